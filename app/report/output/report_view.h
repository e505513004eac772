// The decisions of the report window that need no window: the page size it lays a document out on, where
// a page stands on the screen at a zoom, the scroll ranges, which page a navigation command shows and which
// commands it leaves enabled, the page number in the status bar, how a page larger than the paper is
// printed as tiles, and which output a file name chosen for saving asks for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/output/page_canvas.h"
#include "report/output/report_document.h"

// The page size when there is no printer, or it tells none.
inline constexpr std::int32_t DefaultPageWidth = 2100;
inline constexpr std::int32_t DefaultPageHeight = 2970;

struct PageSize {
    std::int32_t width = DefaultPageWidth; // tenths of a millimetre
    std::int32_t height = DefaultPageHeight;
    bool operator==(const PageSize&) const = default;
};

// The paper a document asks the printer for: the paper code (0: none, the size is given as a custom paper)
// and the orientation.
struct PaperRequest {
    bool fixed = false; // the document chooses its page size
    bool landscape = false;
    std::uint16_t paperCode = 0;
    PageSize size;
};

// The page size of a document on a printer whose paper is `paperWidth` x `paperLength` (tenths of a
// millimetre; 0 when there is no printer): a graphics report that chooses a page size has that size,
// turned for landscape; every other report takes the paper, or A4 without one.
PageSize DocumentPageSize(const ReportDocumentHeader& header, std::int32_t paperWidth, std::int32_t paperLength);
PaperRequest DocumentPaper(const ReportDocumentHeader& header);

// The window's zoom: a divisor of the page's size in tenths of a millimetre to pixels, 1 to 10.
inline constexpr int MinZoom = 1;
inline constexpr int MaxZoom = 10;
inline constexpr int OpeningZoom = 4;
// The page stands this many pixels from the window's left and top edges.
inline constexpr int PageMargin = 20;

struct ScreenRect {
    std::int32_t left, top, right, bottom;
    bool operator==(const ScreenRect&) const = default;
};

// The size of the page's picture as it shows, in tenths of a millimetre: the page's, or the frame of an
// unlimited page's picture.
PageSize ShownPageSize(PageSize size, const PageFrame* unlimitedFrame = nullptr);
// Where the page shows, in pixels of the scrolled client area. An unlimited page (the frame of its picture
// not at the origin) is moved by its frame's corner.
ScreenRect PageRectangle(PageSize size, int zoom, const PageFrame* unlimitedFrame = nullptr);
// The scroll ranges: 0 to the page's pixels and the margins on both sides.
std::int32_t VerticalScrollRange(PageSize size, int zoom);
std::int32_t HorizontalScrollRange(PageSize size, int zoom);
// A scroll position kept within 0 and the range less the page shown (never below 0).
std::int32_t ClampScroll(std::int64_t position, std::int32_t range, std::int32_t shown);

enum class ReportNavigation { First, Last, Next, Previous, TenForward, TenBack, ZoomIn, ZoomOut };

struct ReportViewState {
    int page = 0; // from 0
    int pageCount = 0;
    int zoom = OpeningZoom;
};

// The view after a navigation or zoom command.
ReportViewState Navigate(ReportViewState state, ReportNavigation command);
// Whether a command can do anything from this state: the page commands toward an end not yet reached, the
// zoom commands short of their limit.
bool NavigationEnabled(const ReportViewState& state, ReportNavigation command);
// "3/12" for the third page of twelve.
std::string PageNumberText(const ReportViewState& state);

// A page printed on sheets of paper: its offset on each sheet (tenths of a millimetre, the page moved left
// and up by a whole printable width and height per column and row), columns left to right and in each the
// sheets top to bottom. A page that fits the paper is one sheet at (0, 0); a page larger than the paper is
// covered by tiles of the printable area, one tile when that area is empty.
struct PrintTile {
    std::int32_t offsetX;
    std::int32_t offsetY;
    bool operator==(const PrintTile&) const = default;
};
std::vector<PrintTile> PrintTiles(PageSize page, PageSize paper, PageSize printable);

// What a file name chosen in the save dialog writes, by its extension in any letter case (as the system and
// the dialog's list of types match names): "rtf", "tex", "htm" and "txt" for a text report (rtf also for a
// graphics one), "emf" and "wmf" for the page shown of either. None for any other extension, or none at all.
enum class ReportSaveFormat { None, Rtf, Latex, Html, Text, Emf, Wmf };
ReportSaveFormat SaveFormatFor(std::string_view path, bool graphics);
// The extension of a file name, without its point; empty when it has none.
std::string_view FileExtension(std::string_view path);
