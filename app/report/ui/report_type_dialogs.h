// The dialogs of a report type's header: the properties with the list of inputs, the input dialog, the
// About box; and the watch dialog of the debugger.
#pragma once

#include <windows.h>

#include <string>

class ReportType;
struct ReportTypeInput;

// The properties dialog on the report type's header. `editor` is the script control whose lines the About
// box counts (null before the editor exists). 1 after OK, which stored the texts, flags and page options;
// 0 after Cancel. The inputs made, changed, deleted and moved stay in the header either way.
INT_PTR RunReportTypePropertiesDialog(HWND owner, ReportType& type, HWND editor);
INT_PTR CALLBACK ReportTypePropertiesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The input dialog on one input record: 1 after OK, which stored what the dialog shows into it; 0 after
// Cancel, which leaves it as it was.
INT_PTR RunReportTypeInputDialog(HWND owner, ReportTypeInput& input);
INT_PTR CALLBACK ReportTypeInputDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The About box: the file's last change, the version that saved it, its revision and the script's lines.
INT_PTR RunReportTypeAboutBox(HWND owner, const ReportType& type, HWND editor);
INT_PTR CALLBACK ReportTypeAboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// "1.4.3" for version 10403, "0.95" for version 95.
std::string ReportTypeVersionText(int version);

// The watch dialog: `text` (64 bytes) shown and, after OK (answer 1), replaced by what was typed.
INT_PTR RunWatchDialog(HWND owner, char* text);
INT_PTR CALLBACK WatchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The text the input list shows as an input's initial value: the number of the integer kind, True or
// False for the flag, "#" and lower-case hexadecimal for the colour, nothing for the others.
std::string InputInitialValueText(const ReportTypeInput& input);
