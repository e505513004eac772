// The inputs dialog that begins every report run (IDD_REPORT_INPUTS): one row per input of the report type,
// with the record selectors, the report options behind its Options button, and OK once every required
// record is chosen.
#pragma once

#include <windows.h>

// The dialog procedure; the creation parameter is the ReportRun. Ends with 1 after OK, 0 after Cancel or
// when the run has no database.
INT_PTR CALLBACK ReportInputsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
