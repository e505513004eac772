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
// Shows the ready text in part 0 of the status bar.
void ShowStatusReady();
// (Re)builds the six Report submenus of the frame's menu from the language texts and the settings. Each
// file that cannot be read is told in a box of its own and gets no item.
void FillReportSubmenus(HWND frame);
// The name and description of a report type that a list names; a file that cannot be read is told with the
// load's own message (stop icon, no caption of its own) over `owner`, and gives false.
bool ReadListedReportType(const char* path, ReportTypeHeading* heading, HWND owner);
