// The given-names window: the MDI child (GivenNameWClass) in which the user keeps the given-names database,
// a list of every given name with the main name it is a variant of, and the commands to add, edit and
// remove names, to collect the given names of the open family-history database that it lacks, and to
// import and export the list. Its one page holds the list and the buttons.
#pragma once

#include <windows.h>

#include "engine/tolvane.h"

class GivenNameRecord;

inline constexpr const char* GivenNamesWindowClass = "GivenNameWClass";
inline constexpr int GivenNamesWindowExtraBytes = 8;

LRESULT CALLBACK GivenNamesWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GivenNamesPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Activates the given-names window when there is one, else opens it; null when the given-names database
// can be neither opened nor created.
HWND OpenGivenNamesWindow();

// The edit dialog over `owner` for `name` (a new name when its id is 0): 1 after OK with the row written, 0
// after Cancel.
INT_PTR RunGivenNameEditDialog(HWND owner, GivenNameRecord& name);

// Imports a delimited file of names chosen by the user into `names` (the options dialog, then the count
// written); ExportGivenNames writes the rows of the page's list to a file chosen by the user.
void ImportGivenNames(HWND owner, DatabaseFile* names);
void ExportGivenNames(HWND page);
