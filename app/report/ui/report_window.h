// The report window (class ReportWClass): the MDI child that shows a finished report document page by
// page. It lays the document out when it opens and after every page setup, shows a page at a zoom with
// scrolling, turns pages, prints a range of pages, saves the report in other formats, and deletes the
// document file when it closes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class ReportPageLayout;
class ReportPagePictures;

inline constexpr const char* ReportWindowClass = "ReportWClass";
// The window keeps its state in its first extra slot.
inline constexpr int ReportWindowExtraBytes = 20;
static_assert(ReportWindowExtraBytes >= static_cast<int>(sizeof(LONG_PTR)));

LRESULT CALLBACK ReportWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Opens a report window on a finished report document, which the window takes over. Null when the document
// cannot be shown: the user was told why, and the document is deleted.
HWND OpenReportWindow(const std::string& path);

// Lays the document out in the progress dialog (IDD_REPORT_PROGRESS) over `owner`: 1 when the layout reached
// the end of the document, 0 when the user cancelled it.
int FormatReportPages(HWND owner, ReportPageLayout& layout);

// The converters a text report is saved with in the other formats (report_converter_dialog.h's unless set
// otherwise; a null one saves nothing). A converter reads the document and writes the output file, and
// answers 1 when it wrote the whole output.
using ReportDocumentConverter = int (*)(HWND owner, const char* document, const char* output);
struct ReportConverters {
    ReportDocumentConverter rtf = nullptr;
    ReportDocumentConverter latex = nullptr;
    ReportDocumentConverter html = nullptr;
    ReportDocumentConverter text = nullptr;
};
void SetReportConverters(const ReportConverters& converters);

// What a report window shows now, for its tests and its neighbours.
struct ReportWindowView {
    int page = 0; // from 0
    int pageCount = 0;
    int zoom = 0;
    std::int32_t width = 0; // of the page, tenths of a millimetre
    std::int32_t height = 0;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    bool graphics = false;
    std::string document;
};
bool GetReportWindowView(HWND window, ReportWindowView& view);
// The window's pages; null for a window that is not a report window.
ReportPagePictures* ReportWindowPages(HWND window);
