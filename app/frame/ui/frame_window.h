// The frame window (class MoravikWClass): layout, command dispatch and the relay of notices.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui_common/private_messages.h"

class Database;

LRESULT CALLBACK FrameWndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the frame's and the document windows' classes; false when one fails.
bool RegisterWindowClasses(HINSTANCE instance);

// Creates the frame window at the saved position; null on failure.
HWND CreateFrameWindow();

// The frame's own commands and the forwarding of the others (WM_COMMAND).
// False for an id the frame leaves to default processing (the Window menu's child entries among them).
bool HandleFrameCommand(HWND frame, WPARAM wParam, LPARAM lParam);

// Whether a command belongs to the active document window.
bool IsForwardedCommand(UINT command);

// Closes the open database unless a child window refuses; true when none is open afterwards. Every question
// of the windows is asked before anything closes.
bool CloseCurrentDatabase(HWND frame);

// Asks every MDI child its questions about unsaved work before `closing` (ClosingDatabase or ClosingProgram,
// WM_ASKBEFORECLOSING), closing nothing; false, with every answer forgotten again, when one stops the close.
bool AskChildrenBeforeClosing(WPARAM closing);
// The close was stopped after the children answered: their answers lapse.
void ForgetCloseAnswers();

// Puts the database that `successor` makes in the open one's place (WM_REPLACEDATABASE): every window's
// questions first, then the successor; the open database closes only once the successor stands.
Succession ReplaceOpenDatabaseOf(HWND frame, const DatabaseSuccession& successor);

// Opens the database file and shows it in the open one's place, which stays open when the file cannot be
// opened (the user is told why, the file named) or a window keeps it; the open database's own file is left
// open as it is. False when the file was not opened.
bool OpenAndShowDatabase(HWND frame, const char* path);

// The backup reminder of a database being opened, kept until the database is shown: the frame asks once the
// database's windows have had its notice and the frame has painted, never while the opening is still under
// way. A database closed or replaced meanwhile is not asked about.
void RemindOfBackupWhenShown(Database& database, HWND owner, std::int32_t* flag, const char* section,
                             const char* valueName);
