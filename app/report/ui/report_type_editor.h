// The report-type editor (class EditReportWClass): the MDI child in which a report type's script is
// written with colouring, indentation and member completion, searched and replaced, printed, run, and
// debugged with breakpoints, stepping, run to the cursor and watches. The window hosts one modeless dialog
// holding the Scintilla control, the splitter and the watch list.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

inline constexpr const char* EditReportWindowClass = "EditReportWClass";
inline constexpr int EditReportWindowExtraBytes = 40;

LRESULT CALLBACK EditReportWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EditReportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Opens an editor window on the report-type file at `path`, or on a new report type (whose properties are
// asked first) when `path` is null or empty. Null when the file does not load (the user was told why) or the
// properties of a new one were cancelled.
HWND OpenReportTypeEditor(const char* path);

// What an editor window holds, for its tests and neighbours: its Scintilla control and whether its text
// or properties changed since the last load or save, and whether a debugging run is open.
struct ReportTypeEditorView {
    HWND dialog = nullptr;
    HWND control = nullptr;
    HWND watchList = nullptr;
    bool modified = false;
    bool debugging = false;
    bool watchShown = false;
    int watchHeight = 0;
};
bool GetReportTypeEditorView(HWND window, ReportTypeEditorView& view);

// Prints a script on the printer of `dc` within the margins of the page setup: Courier New of 10 points, its
// lines broken at words, each page printed to its last whole line and the next going on from there.
void PrintReportScript(HDC dc, const std::string& script, const PAGESETUPDLGA& setup);
