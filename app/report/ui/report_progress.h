// The progress dialog of the report's long jobs (IDD_REPORT_PROGRESS in res/report_resource.h: a progress
// bar IDC_REPORT_PROGRESS and Cancel): the page layout and the conversions of a report do one step of their
// work per WM_REPORTSTEP that their dialog posts to itself, finish with WM_REPORTDONE, and serve the waiting
// messages between steps so that the program stays live and a click on Cancel is seen.
#pragma once

#include <windows.h>

#include <string>

inline constexpr UINT WM_REPORTSTEP = 0x1F5F;
inline constexpr UINT WM_REPORTDONE = 0x1F60;

// Dispatches every waiting message of the thread, the dialog's keys through `dialog`. False when the program
// is closing: the WM_QUIT is put back for the main loop, and the job should stop.
bool DispatchWaitingMessages(HWND dialog);

// The language text of `key` with the file's path where it says "%s": what a job that cannot write its file
// tells the user.
std::string LanguageTextWithPath(const char* key, const std::string& path);

// Readies the dialog for a job: its caption the language text of `captionKey`, Cancel translated, the bar from
// 0 to 100, centred over its owner.
void StartReportProgress(HWND dialog, const char* captionKey);
