/*
 * Runs the frame's menu bar. TranslateMenu replaces each item's language key with its text and
 * attaches the help text as the item's data, which ShowMenuHelp puts in part 0 of the status bar.
 * Each readable file in the report-type lists becomes an item of a Report submenu. Its command is
 * the submenu's first command plus the file's index, and its data points into ReportMenuEntries.
 * NoteMenuSelection records each highlighted item in LastChildSystemMenuItem, and
 * PassChildSystemMenuChoice uses that record when the menu loop ends.
 */
#include "frame/ui/menus.h"

#include "core/bounded_text.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "ui_common/frame_globals.h"
#include "ui_common/message_box.h"
#include "ui_common/window_helpers.h"

#include <commctrl.h>

#include <cstring>
#include <string>

// Global, so the description that each report item's data points to stays valid as long as the
// menu exists.
ReportMenuEntry ReportMenuEntries[ReportSubmenuCount][ReportMenuCapacity];

namespace {

constexpr std::size_t MenuKeySize = LanguageKeySize; // 47 characters of a key and its terminator

// The document window that is maximised, null when none is.
HWND MaximisedChild()
{
    if (MdiClient == nullptr)
        return nullptr;
    BOOL maximised = FALSE;
    HWND active =
        reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
    return maximised ? active : nullptr;
}

// The item last highlighted in the system menu of the maximised window; no window when the last highlighted
// item stood in another menu.
struct ChildSystemMenuItem {
    HWND window = nullptr;
    UINT command = 0;
};
ChildSystemMenuItem LastChildSystemMenuItem;

void SetStatusPart0(const char* text)
{
    if (StatusBarWindow)
        SendMessageA(StatusBarWindow, SB_SETTEXTA, 0 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(text));
}

void FillReportSubmenu(HWND frame, HMENU submenu, int index)
{
    while (GetMenuItemCount(submenu) > 0)
        DeleteMenu(submenu, 0, MF_BYPOSITION);

    const ReportSubmenu& table = ReportSubmenuTable[index];
    char builtIn[ReportTypeListSize];
    const char* text = GetLanguageText(table.builtInListKey);
    // When the pointer returned equals the key itself, the code treats it as no built-in list, so
    // the key never reaches ReportMenuPaths.
    CopyBounded(builtIn, sizeof builtIn, text == table.builtInListKey ? "" : text);

    std::vector<std::string> paths =
        ReportMenuPaths(CurrentSettings.AppDir, builtIn, CurrentSettings.reportTypes.Lists[index]);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Entry i goes with command firstCommand + i. For example, the third path (i = 2) gets
        // firstCommand + 2 whether or not the earlier files could be read.
        ReportMenuEntry& entry = ReportMenuEntries[index][i];
        CopyBounded(entry.path, sizeof entry.path, paths[i].c_str());
        entry.description[0] = '\0';
        ReportTypeHeading heading{};
        if (!ReadListedReportType(entry.path, &heading, frame))
            continue; // the entry keeps its index, so the next file keeps its command
        CopyBounded(entry.description, sizeof entry.description, heading.description);
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_FTYPE;
        item.fType = MFT_STRING;
        item.wID = static_cast<UINT>(table.firstCommand + static_cast<int>(i));
        item.dwTypeData = heading.name;
        item.dwItemData = reinterpret_cast<ULONG_PTR>(entry.description);
        InsertMenuItemA(submenu, static_cast<UINT>(GetMenuItemCount(submenu)), TRUE, &item);
    }
    // Entries past the listed paths are cleared, so a shorter list leaves no old path from the
    // previous fill.
    for (std::size_t i = paths.size(); i < static_cast<std::size_t>(ReportMenuCapacity); ++i)
        ReportMenuEntries[index][i] = ReportMenuEntry{};
    // The placeholder borrows firstCommand but is greyed, so it cannot be chosen.
    if (paths.empty())
        AppendMenuA(submenu, MF_STRING | MF_GRAYED, static_cast<UINT_PTR>(table.firstCommand),
                    GetLanguageText("REPORT_NONE"));
}

} // namespace

void TranslateMenu(HMENU menu)
{
    // Walks the items by position until GetMenuItemInfoA fails past the last one. The text read
    // back is the item's language key, cut to fit the key buffer.
    for (int position = 0;; ++position) {
        char key[MenuKeySize] = {};
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = key;
        item.cch = sizeof key;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &item))
            return;
        if (item.fType & (MFT_BITMAP | MFT_SEPARATOR))
            continue;
        HMENU submenu = item.hSubMenu;
        const char* text = GetLanguageText(key);
        std::string helpKey = std::string(key) + "_HELP";
        // A help key longer than the buffer is cut to MenuKeySize - 1 characters, losing the end
        // of "_HELP".
        if (helpKey.size() >= MenuKeySize)
            helpKey.resize(MenuKeySize - 1);
        const char* help = GetLanguageText(helpKey.c_str());

        MENUITEMINFOA update{};
        update.cbSize = sizeof update;
        update.fMask = MIIM_STRING;
        update.dwTypeData = const_cast<char*>(text);
        // A pointer different from the key means a help text exists. Without one, the item's
        // earlier data is left as it was.
        if (help != helpKey.c_str()) {
            update.fMask |= MIIM_DATA;
            update.dwItemData = reinterpret_cast<ULONG_PTR>(help);
        }
        SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &update);
        if (submenu)
            TranslateMenu(submenu);
    }
}

void ShowMenuHelp(UINT item, UINT flags, HMENU menu)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // Popup items arrive by position and command items by id, so the lookup mode follows MF_POPUP.
    BOOL byPosition = (flags & MF_POPUP) ? TRUE : FALSE;
    const char* text = "";
    if (GetMenuItemInfoA(menu, item, byPosition, &info) && info.dwItemData)
        text = reinterpret_cast<const char*>(info.dwItemData);
    SetStatusPart0(text);
}

void NoteMenuSelection(WPARAM wParam, LPARAM lParam)
{
    // The menu closing: the item highlighted last is the one that may have been chosen.
    if (lParam == 0 && HIWORD(wParam) == 0xFFFF)
        return;
    // Any other highlight first clears the note, so a choice made in another menu is never passed
    // to a child.
    LastChildSystemMenuItem = {};
    HWND child = MaximisedChild();
    // Submenu entries, and menus other than the maximised child's system menu, leave the note
    // empty.
    if (child == nullptr || lParam == 0 || (HIWORD(wParam) & MF_POPUP) != 0)
        return;
    if (reinterpret_cast<HMENU>(lParam) == GetSystemMenu(child, FALSE))
        LastChildSystemMenuItem = {child, LOWORD(wParam)};
}

void PassChildSystemMenuChoice(HWND frame)
{
    const ChildSystemMenuItem item = LastChildSystemMenuItem;
    LastChildSystemMenuItem = {};
    if (item.window == nullptr)
        return;
    // The choice, if one was made, is posted before the menu closes: it waits in the queue now.
    MSG command;
    // A waiting WM_SYSCOMMAND is taken only when it carries the noted command. A command from the
    // frame's own system menu stays queued for the frame.
    if (!PeekMessageA(&command, frame, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) ||
        LOWORD(command.wParam) != item.command)
        return;
    PeekMessageA(&command, frame, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE);
    // If the child was destroyed meanwhile, the command has already been removed and is dropped.
    if (IsWindow(item.window))
        PostMessageA(item.window, WM_SYSCOMMAND, command.wParam, command.lParam);
}

LRESULT OpenChildSystemMenuByKey(HWND frame, WPARAM wParam, LPARAM lParam)
{
    HWND child = MaximisedChild();
    HMENU bar = GetMenu(frame);
    // Only '-' pressed on the frame's own bar, when that bar's first submenu is the maximised
    // child's system menu, is answered with MNC_EXECUTE on item 0, which opens that menu.
    if (LOWORD(wParam) != '-' || child == nullptr || reinterpret_cast<HMENU>(lParam) != bar ||
        GetSubMenu(bar, 0) != GetSystemMenu(child, FALSE))
        return 0;
    return MAKELRESULT(0, MNC_EXECUTE);
}

void ShowStatusReady()
{
    SetStatusPart0(GetLanguageText("STATUSBAR_READY"));
}

void FillReportSubmenus(HWND frame)
{
    HMENU reportMenu = SubmenuHolding(GetMenu(frame), ReportMenuCommand);
    if (!reportMenu)
        return;
    for (int i = 0; i < ReportSubmenuCount; ++i) {
        if (HMENU submenu = GetSubMenu(reportMenu, i))
            FillReportSubmenu(frame, submenu, i);
    }
}

bool ReadListedReportType(const char* path, ReportTypeHeading* heading, HWND owner)
{
    ReportTypeLoadResult result = ReportTypeLoadResult::Loaded;
    // result is read only when reading fails. A failure with no message key gives false without a
    // box.
    if (ReadReportTypeHeading(path, heading, &result))
        return true;
    if (const char* key = ReportTypeLoadMessageKey(result))
        ShowMessageBox(owner, GetLanguageText(key), nullptr, MB_OK | MB_ICONSTOP);
    return false;
}
