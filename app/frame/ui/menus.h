// The frame's menu bar: language texts for its items, their status-bar help and the Report submenus.
#pragma once

#include "frame/report_menus.h"

#include <windows.h>

// The entries of the six Report submenus, by submenu and command offset.
extern ReportMenuEntry ReportMenuEntries[ReportSubmenuCount][ReportMenuCapacity];

// Replaces every item text of `menu` and its submenus (a language key) by the key's text, and keeps the
// text of key + "_HELP", when there is one, as the item's data.
void TranslateMenu(HMENU menu);
// WM_MENUSELECT: the selected item's data (its help text, a recent path, a report description) in part 0
// of the status bar.
void ShowMenuHelp(UINT item, UINT flags, HMENU menu);
// The system menu of a maximised document window, which leads the menu bar. Wine takes a choice in it
// (Restore, Minimize, Close, ...) for a choice in the frame's own system menu and posts the frame the
// command, where Windows has the document window carry it out; Alt+- finds no item in the bar. The frame
// notes in which menu each highlighted item stands (WM_MENUSELECT) and, when the menu closes after a choice
// in that window's system menu (WM_EXITMENULOOP), hands the window the command left for the frame. The
// frame's own system menu and its commands stay the frame's.
void NoteMenuSelection(WPARAM wParam, LPARAM lParam);
void PassChildSystemMenuChoice(HWND frame);
// WM_MENUCHAR: Alt+- opens the maximised window's system menu, as it opens the menu of a window that is not
// maximised; 0 for any other key, which the default processing answers.
LRESULT OpenChildSystemMenuByKey(HWND frame, WPARAM wParam, LPARAM lParam);
// Shows the ready text in part 0 of the status bar.
void ShowStatusReady();
// (Re)builds the six Report submenus of the frame's menu from the language texts and the settings. Each
// file that cannot be read is told in a box of its own and gets no item.
void FillReportSubmenus(HWND frame);
// The name and description of a report type that a list names; a file that cannot be read is told with the
// load's own message (stop icon, no caption of its own) over `owner`, and gives false.
bool ReadListedReportType(const char* path, ReportTypeHeading* heading, HWND owner);
