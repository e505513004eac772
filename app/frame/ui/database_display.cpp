/*
 * Keeps the frame's menus, toolbar and title in step with whether a database is open, and lists
 * recently opened databases at the end of the File menu. ShowOpenedDatabase enables the commands,
 * promotes the path in the recent list held in CurrentSettings, writes that list to the settings
 * and rebuilds the menu from it. ShowNoDatabase greys the same commands. RebuildRecentDatabaseMenu
 * first removes the items and separator it added before, then appends new ones, so it can run any
 * number of times.
 */
#include "frame/ui/database_display.h"

#include "core/database.h"
#include "core/database_properties.h"
#include "frame/recent_databases.h"
#include "settings/settings.h"
#include "ui_common/frame_globals.h"
#include "frame/ui/menus.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"
#include "frame/ui/toolbars.h"
#include "res/frame_resource.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <iterator>

namespace {

// The menu items that need an open database.
constexpr UINT DatabaseCommands[] = {
    IDM_FILE_DBPROPERTIES, IDM_INSERT_PERSON,     IDM_INSERT_SOURCE,       IDM_VIEW_SOURCELIST, IDM_VIEW_PLACELIST,
    IDM_FILE_CLOSEDB,      IDM_TOOLS_EVENTTYPES,  IDM_VIEW_PERSONLIST,     IDM_TOOLS_EXTRACT,   IDM_REPORT_ALL,
    IDM_FILE_EXPORT,       IDM_INSERT_REPOSITORY, IDM_VIEW_REPOSITORYLIST, IDM_TOOLS_ROLES,     IDM_INSERT_RESEARCH,
    IDM_VIEW_RESEARCHLIST, IDM_FILE_BACKUP,       IDM_VIEW_OBJECTLIST,
};
// The first six positions of the Report menu are enabled or greyed by position, not by command.
constexpr int ReportSubmenusEnabled = 6;

// The recent items' commands, LastDatabase1 .. 4.
constexpr UINT RecentCommands[RecentDatabaseCount] = {IDM_LASTDATABASE1, IDM_LASTDATABASE2, IDM_LASTDATABASE3,
                                                      IDM_LASTDATABASE4};
// PathCompactPathExA shortens each recent path to fit 34 characters, terminating NUL included,
// before it becomes menu text.
constexpr std::size_t RecentMenuWidth = 34;

void EnableDatabaseCommands(bool enable)
{
    HMENU menu = GetMenu(FrameWindow);
    UINT state = enable ? MF_ENABLED : MF_GRAYED;
    for (UINT command : DatabaseCommands)
        EnableMenuItem(menu, command, MF_BYCOMMAND | state);
    EnableToolbarButton(IDC_TOOLBAR_STANDARD, IDM_FILE_DBPROPERTIES, enable);
    HMENU reportMenu = SubmenuHolding(menu, ReportMenuCommand);
    for (int i = 0; i < ReportSubmenusEnabled; ++i)
        EnableMenuItem(reportMenu, static_cast<UINT>(i), MF_BYPOSITION | state);
}

void WriteRecentDatabases()
{
    static const char* const names[RecentDatabaseCount] = {"LastDatabase1", "LastDatabase2", "LastDatabase3",
                                                           "LastDatabase4"};
    for (int i = 0; i < RecentDatabaseCount; ++i)
        Settings::WriteString("General", names[i], CurrentSettings.general.LastDatabase[i]);
}

} // namespace

void ShowOpenedDatabase(Database& database)
{
    EnableDatabaseCommands(true);
    // The path is promoted before the list is written and the menu rebuilt, so both show the new
    // order.
    PromoteRecentDatabase(CurrentSettings.general.LastDatabase, database.path);
    WriteRecentDatabases();
    SHAddToRecentDocs(SHARD_PATHA, database.path);
    RebuildRecentDatabaseMenu();
    std::string title =
        DatabaseFrameTitle(database.path, database.header.title, CurrentSettings.general.FilenameTitle != 0);
    SetWindowTextA(FrameWindow, title.c_str());
    // The message is posted rather than sent, so WM_DATABASEOPENED is handled after the message
    // now being handled is done.
    PostMessageA(FrameWindow, WM_DATABASEOPENED, 0, 0);
}

void ShowNoDatabase()
{
    EnableDatabaseCommands(false);
    SetWindowTextA(FrameWindow, ProductName);
}

void RebuildRecentDatabaseMenu()
{
    HMENU fileMenu = SubmenuHolding(GetMenu(FrameWindow), FileMenuCommand);
    if (!fileMenu)
        return;
    // The items are met from the bottom in the order 4, 3, 2, 1.
    bool removed = false;
    // Only recent items at the very bottom are removed, met in the order 4, 3, 2, 1. Each pass
    // looks at whatever is now last, so a missing number is just skipped: with items 1 and 2
    // present, passes 4 and 3 find nothing and passes 2 and 1 delete them.
    for (int i = RecentDatabaseCount - 1; i >= 0; --i) {
        int last = GetMenuItemCount(fileMenu) - 1;
        if (last >= 0 && GetMenuItemID(fileMenu, last) == RecentCommands[i]) {
            DeleteMenu(fileMenu, static_cast<UINT>(last), MF_BYPOSITION);
            removed = true;
        }
    }
    // The separator above the removed items is now the last item. When no recent item was found
    // nothing is deleted, so the File menu's own items stay.
    if (removed)
        DeleteMenu(fileMenu, static_cast<UINT>(GetMenuItemCount(fileMenu) - 1), MF_BYPOSITION);

    // A separator only above items: one left alone would never be removed again.
    bool anyShown = false;
    for (const char* path : CurrentSettings.general.LastDatabase)
        anyShown = anyShown || IsShownAsRecentDatabase(path);
    if (anyShown) {
        AppendMenuA(fileMenu, MF_SEPARATOR, 0, nullptr);
        for (int i = 0; i < RecentDatabaseCount; ++i) {
            char* path = CurrentSettings.general.LastDatabase[i];
            if (!IsShownAsRecentDatabase(path))
                continue;
            char shortened[MAX_PATH];
            // When compacting fails, the path is copied whole, cut to MAX_PATH - 1 characters.
            if (!PathCompactPathExA(shortened, path, RecentMenuWidth, 0))
                lstrcpynA(shortened, path, sizeof shortened);
            std::string text = RecentDatabaseMenuText(shortened);
            MENUITEMINFOA item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_FTYPE;
            item.fType = MFT_STRING;
            item.wID = RecentCommands[i];
            item.dwTypeData = text.data();
            // The item data is the address of the path's slot in CurrentSettings, not of the
            // shortened menu text.
            item.dwItemData = reinterpret_cast<ULONG_PTR>(path);
            // Inserting at the item count appends the item after the separator just added and
            // after any recent items already placed.
            InsertMenuItemA(fileMenu, static_cast<UINT>(GetMenuItemCount(fileMenu)), TRUE, &item);
        }
    }
    DrawMenuBar(FrameWindow);
}
