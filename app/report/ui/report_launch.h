// Running a report type straight from its file: the frame's Report submenus and its command that lets the
// user choose any report-type file, and the report-type editor, which chooses a file to open.
#pragma once

#include <windows.h>

#include <cstddef>

// The open dialog for a report-type file (filter REPORTTYPE_FILTER, title REPORTTYPE_OPENTITLE, extension
// "rpt", the file must exist). The chosen path goes into `path` of `size` characters (emptied first).
// 1 when a file was chosen, else 0.
int ChooseReportTypeFile(HWND owner, char* path, std::size_t size);

// Loads the report type at `path` and runs it on the open database, the frame window owning the run's
// dialogs. A path "#KEY" stands for the file named by the language text of KEY. A file that does not load
// gets the load's own message over the frame and nothing runs. 1 when the report type loaded (whatever the
// run then did), 0 when it did not.
int RunReportTypeFile(const char* path);
