// Small services that many windows share: help topics, tooltips, the editor's caret position in the
// status bar, system errors, and language texts for dialog items.
#pragma once

#include "engine/tolvane.h"
#include "res/frame_resource.h"

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

class Database;

// HTML Help commands that ShowHelpTopic takes.
inline constexpr UINT HelpDisplayTopic = 0;   // HH_DISPLAY_TOPIC
inline constexpr UINT HelpKeywordLookup = 13; // HH_KEYWORD_LOOKUP

// The help file of the current language: program folder + "\" + the text of HELPFILE_MAIN.
void HelpFilePath(char* path, std::size_t size);
// What HTML Help is asked to display for a topic: the help file, "::/", the page (with its anchor) and the
// window type ">standard"; the file alone without a topic.
std::string HelpTopicTarget(const char* topic);
// Opens the help file at `topic` ("Page.htm" or "Page.htm#anchor"; null for the default page), or looks
// `topic` up as a keyword. 0 when a keyword lookup failed, else 1.
int ShowHelpTopic(UINT command, const char* topic);
// For tests: while a viewer is set, ShowHelpTopic hands it the command and topic in place of HTML Help (and a
// keyword lookup succeeds). Answers the viewer set before; null brings HTML Help back.
using HelpTopicViewer = void (*)(UINT command, const char* topic);
HelpTopicViewer SetHelpTopicViewer(HelpTopicViewer viewer);
// The Help menu's topics: opens the help file at `topic`, or, when the file is not there (no help file
// ships yet), says so in a box over `owner` instead of doing nothing.
void ShowHelpTopicOrSayMissing(HWND owner, const char* topic);

// Gives `control` a tooltip of `text` (which must stay valid while the tool exists) / takes it away.
void AddTooltip(HWND control, const char* text);
void RemoveTooltip(HWND control);

// Status-bar parts 1 and 2: the line and column of the caret in EditorWindow, or empty.
void ShowEditorCaretPosition();
void ClearEditorCaretPosition();

// Creates a document window of the frame (an MDI child of MdiClient) as `create` describes it and shows it
// with `showCommand`; null when it was not made. While the active child is maximised, the new one opens
// maximised too, as the frame's children do on Windows, where shown as asked it would have restored them all.
HWND CreateDocumentWindow(MDICREATESTRUCTA& create, int showCommand);

// The frame's menus are found by a command each holds, never by their place in the menu bar: while a document
// window is maximised, its system menu comes first in the bar and every menu moves one place to the right.
// The position in `menu` of the submenu that holds `command` (among its own items or its submenus'), -1 when
// none does; and that submenu, null when none.
int SubmenuPositionHolding(HMENU menu, UINT command);
HMENU SubmenuHolding(HMENU menu, UINT command);
// The command by which each of the frame's top-level menus is found.
inline constexpr UINT FileMenuCommand = IDM_FILE_OPEN;
inline constexpr UINT ViewMenuCommand = IDM_VIEW_PERSONLIST;
inline constexpr UINT ReportMenuCommand = IDM_REPORT_ALL;
inline constexpr UINT WindowMenuCommand = IDM_WINDOW_CASCADE;

// A message box with the system's text for `errorCode`.
void ShowSystemError(HWND owner, const char* caption, DWORD errorCode);

// Replaces every item text of a dialog (and its caption) that is a language key by that key's text.
void TranslateDialog(HWND dialog);

// Appends a column headed by the language text of `key` to a list view of report style.
void AddListViewColumn(HWND list, int index, const char* key, int width);
// Full-row selection and the columns (language key, width) of a list view of report style.
void SetUpListColumns(HWND list, std::initializer_list<std::pair<const char*, int>> columns);

// The selected row of a single-selection list view, -1 when none; the data of a row (`none` when there is no
// such row); and the choice of a row as a click makes it, selected, focused and scrolled into view.
int SelectedListRow(HWND list);
LPARAM ListRowData(HWND list, int row, LPARAM none);
void SelectListRow(HWND list, int row);

// Sets a dialog item's text to the language text of `key`.
void SetItemLanguageText(HWND dialog, int item, const char* key);

// The box that says a change could not be written to the open database (error icon, no caption); the
// same box wherever a dialog's save fails, the dialog keeping what the user typed. A write refused because the
// database file has another name on the disk (a hard link), or is no longer at the name it was opened by, is told
// as that, with what to do.
void ShowWriteFailure(HWND owner);
// The same for a write to another database file than the open one: `file`, at `path`.
void ShowWriteFailure(HWND owner, DatabaseFile* file, const std::string& path);

// The box that says the record of `id` cannot be read (the text of `key`, whose "%s" takes the id), under the
// caption of `captionKey`, over `owner`: such a record is never shown as a new one. Where the open database's
// file is no longer at the name it was opened by, the box says that instead.
void ShowUnreadableRecord(HWND owner, const char* key, const char* captionKey, std::int32_t id);
// The same for a record of another database file than the open one: `file`, at `path`.
void ShowUnreadableRecord(HWND owner, const char* key, const char* captionKey, std::int32_t id, DatabaseFile* file,
                          const std::string& path);

// Where the file of `database` is no longer at the name it was opened by, says so in a box over `owner` under
// `caption` and answers true: nothing of it can be read, and a list or window of it would show it empty. False,
// and nothing shown, while the engine reads it.
bool RefuseMovedDatabase(HWND owner, const Database& database, const char* caption);
// The box of RefuseMovedDatabase, for a caller that has asked (DatabaseFileMoved) and first puts its window back
// as it was.
void TellDatabaseMoved(HWND owner, const Database& database, const char* caption);
