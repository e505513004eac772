/*
 * Runs a modal dialog in which the user picks one place of the open database, and fills the place
 * tree that other windows also use. A tab control switches between two child pages built from
 * dialog resources: a flat list view and a tree view, each shown under the same control id.
 * ShowPlaceList first refuses a database whose file has moved, then runs the dialog on a
 * PlaceListDialog that lives on its own stack. Each page gets a heap copy of a PlacePageState that
 * points back to that dialog state. The flat page is filled when it is created, while the tree is
 * filled the first time it shows. OK or a double click ends the dialog with the chosen row's id
 * and saves the window's placement and its page; Cancel ends it with 0.
 */
#include "records/ui/place_list_window.h"

#include <commctrl.h>

#include <array>
#include <vector>

#include "core/database.h"
#include "core/write_refusal.h"
#include "language/language_table.h"
#include "records/place_list.h"
#include "records/ui/list_window.h"
#include "res/lists_resource.h"
#include "settings/settings.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/window_helpers.h"

namespace {

// Used both for F1 (WM_HELP) and for the Help button.
constexpr const char* HelpTopic = "Window_PlaceList.htm";
// Left, top, width and height, in the order SelectPlace stores them; used when the saved placement
// has no positive width or height.
constexpr WindowPlacement DefaultPlacement = {50, 50, 460, 350};
// The width of the flat page's only column, which has no header.
constexpr int FlatColumnWidth = 200;

// The values serve as tab indices, as indices into PlaceListDialog::pages and as the page stored
// in the database's place settings.
enum PlacePage { FlatPage = 0, TreePage = 1, PageCount = 2 };

// Owned by ShowPlaceList's stack frame; DialogBoxParamA is modal, so this outlives both pages.
struct PlaceListDialog {
    Database* database;
    std::array<HWND, PageCount> pages = {};
    // -1 between TCN_SELCHANGING and TCN_SELCHANGE, when no page is on show; SelectPlace does
    // nothing then.
    int shown = FlatPage;
    int left = FlatPage; // the page on show when the user chose another tab
};

// Page windows copy this at WM_INITDIALOG, because InitPlaceListDialog passes a loop-local one.
struct PlacePageState {
    PlaceListDialog* dialog;
    PlacePage page;
};

// Null until WM_INITDIALOG stores the pointer and after WM_DESTROY clears it.
template <class T> T* StateOf(HWND window)
{
    return reinterpret_cast<T*>(GetWindowLongPtrA(window, DWLP_USER));
}

// The list of `kind`, read first (in the reading dialog over `owner`) when the cache has not kept it.
const std::vector<PlaceListEntry>& PlacesOf(HWND owner, Database& database, PlaceListKind kind)
{
    // Only the first call for each kind reads; later calls return the cached vector at once.
    if (!IsPlaceListLoaded(database, kind))
        RunReadingDialog(owner, "PLACE_LIST_INIT", [&](const std::function<void(int)>& progress) {
            LoadPlaceList(database, kind, progress);
        });
    return CachedPlaceList(database, kind);
}

// Redraw is off while the whole list is replaced. Each item's lParam carries the place's id, which
// is how the chosen item leads back to its row.
void FillPlaceFlatList(HWND list, const std::vector<PlaceListEntry>& places)
{
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // Reserves room for every item before the inserts.
    SendMessageA(list, LVM_SETITEMCOUNT, places.size(), 0);
    int index = 0;
    for (const PlaceListEntry& place : places) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index++;
        // The list view copies the text on insert, so the const_cast does not let it write to the
        // entry.
        item.pszText = const_cast<char*>(place.text);
        item.lParam = static_cast<LPARAM>(place.id);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

// Sets a headerless, full-row-select style with one column, then fills it with the flat places.
// Any reading dialog opens over the place list dialog, which is the page's parent.
void InitFlatPage(HWND page, PlacePageState& state)
{
    PlaceListDialog& dialog = *state.dialog;
    HWND list = GetDlgItem(page, IDC_LIST_VIEW);
    SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_NOCOLUMNHEADER);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = FlatColumnWidth;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    const std::vector<PlaceListEntry>& places = PlacesOf(GetParent(page), *dialog.database, PlaceListKind::Flat);
    // The wait cursor covers only the fill; a read done by PlacesOf shows its own reading dialog.
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    FillPlaceFlatList(list, places);
    SetCursor(previous);
}

// A tree with no items counts as not yet built, so an empty hierarchy is filled again at each
// showing.
bool TreeToBeBuilt(HWND page)
{
    return SendDlgItemMessageA(page, IDC_LIST_VIEW, TVM_GETCOUNT, 0, 0) == 0;
}

// The tree is built the first time its page shows.
void ShowTreePage(HWND page, PlaceListDialog& dialog)
{
    if (TreeToBeBuilt(page))
        FillPlaceTree(GetParent(page), GetDlgItem(page, IDC_LIST_VIEW), *dialog.database);
}

INT_PTR PlacePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    PlacePageState* state = StateOf<PlacePageState>(page);
    switch (message) {
    case WM_INITDIALOG:
        // Copied to the heap because lParam points at a local in InitPlaceListDialog's loop; it is
        // deleted at WM_DESTROY.
        state = new PlacePageState(*reinterpret_cast<PlacePageState*>(lParam));
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        // The tree page is not filled here; WM_SHOWWINDOW fills it when it first shows.
        if (state->page == FlatPage)
            InitFlatPage(page, *state);
        return TRUE;
    case WM_DESTROY:
        delete state;
        SetWindowLongPtrA(page, DWLP_USER, 0);
        return FALSE;
    case WM_SHOWWINDOW:
        // A wParam of FALSE means the page is being hidden, and then there is nothing to build.
        if (state != nullptr && state->page == TreePage && wParam != FALSE)
            ShowTreePage(page, *state->dialog);
        return FALSE;
    case WM_SIZE:
        // The control is 10 pixels narrower than the page, clamped at 0: a width of 300 gives 290
        // and a width of 8 gives 0. Its height is the page's full height.
        MoveWindow(GetDlgItem(page, IDC_LIST_VIEW), 0, 0, LOWORD(lParam) > 10 ? LOWORD(lParam) - 10 : 0,
                   HIWORD(lParam), TRUE);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Posting IDOK sends a double click down the same SelectPlace path as the OK button, after
        // this notification has returned.
        if (header->idFrom == IDC_LIST_VIEW && header->code == NM_DBLCLK)
            PostMessageA(GetParent(page), WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PlacePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PlacePageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}

// Hides every page but `shown`. With -1 (out of range) all pages are hidden and shown becomes -1.
void ShowPlacePage(PlaceListDialog& dialog, int shown)
{
    for (int i = 0; i < PageCount; ++i)
        if (i != shown)
            ShowWindow(dialog.pages[static_cast<std::size_t>(i)], SW_HIDE);
    if (shown >= 0 && shown < PageCount)
        ShowWindow(dialog.pages[static_cast<std::size_t>(shown)], SW_SHOW);
    dialog.shown = shown;
}

// The page of the tab the user chose. The tree is read from the database at its page's first showing: where the
// database's file is no longer at its name there is none to read, and an empty tree would say it has no places.
// The page the user left shows again, its tab chosen, and the box says why.
void ChoosePlacePage(HWND window, PlaceListDialog& dialog, int chosen)
{
    // Only a tree that has not yet been built is refused; a tree built before the file moved keeps
    // showing.
    const bool refused =
        chosen == TreePage && TreeToBeBuilt(dialog.pages[TreePage]) && DatabaseFileMoved(*dialog.database);
    if (refused) {
        // The tab control has already moved its selection, so the tab of the page left is selected
        // again along with its page.
        chosen = dialog.left;
        SendDlgItemMessageA(window, IDC_LIST_TAB, TCM_SETCURSEL, chosen, 0);
    }
    ShowPlacePage(dialog, chosen);
    if (refused)
        TellDatabaseMoved(window, *dialog.database, GetLanguageText("PLACE_LIST_TITLE"));
}

// Builds the tabs, then both pages. It restores the saved size and position, lays the pages out
// and shows the page last used.
void InitPlaceListDialog(HWND window, PlaceListDialog& dialog)
{
    TranslateDialog(window);
    SetWindowTextA(window, GetLanguageText("PLACE_LIST_TITLE"));
    HWND tabs = GetDlgItem(window, IDC_LIST_TAB);
    const char* const tabKeys[PageCount] = {LanguageKey("PLACE_LIST_FLAT"), LanguageKey("PLACE_LIST_HIERARCHY")};
    const int resources[PageCount] = {IDD_LIST_ALL, IDD_LIST_HIERARCHY};
    for (int i = 0; i < PageCount; ++i) {
        TCITEMA tab = {};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(GetLanguageText(tabKeys[i]));
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&tab));
    }
    for (int i = 0; i < PageCount; ++i) {
        // A loop local: the page's WM_INITDIALOG copies it before CreateDialogParamA returns.
        PlacePageState page = {&dialog, static_cast<PlacePage>(i)};
        HWND made = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(resources[i]), window, PlacePageProc,
                                       reinterpret_cast<LPARAM>(&page));
        dialog.pages[static_cast<std::size_t>(i)] = made;
        // Only the position is set here; LayOutListDialog gives the size.
        SetWindowPos(made, nullptr, ListPageLeft, ListPageTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    WindowPlacement placement = CurrentSettings.place.ListWindowProperties;
    // A placement never saved, such as {0, 0, 0, 0}, falls back to 460 by 350 at (50, 50).
    if (placement.width <= 0 || placement.height <= 0)
        placement = DefaultPlacement;
    MoveWindow(window, placement.left, placement.top, placement.width, placement.height, TRUE);
    RECT client = {};
    GetClientRect(window, &client);
    LayOutListDialog(window, dialog.pages, client.right, client.bottom);
    // Any stored value other than TreePage, including one out of range, opens the flat page.
    const int active = dialog.database->Places().activePage == TreePage ? TreePage : FlatPage;
    SendMessageA(tabs, TCM_SETCURSEL, active, 0);
    ShowPlacePage(dialog, active);
}

// Does nothing when no page is on show or the chosen item's id is 0: nothing chosen, or a tree
// item that only holds others. Otherwise it saves the placement and page, then ends the dialog
// with the id.
void SelectPlace(HWND window, PlaceListDialog& dialog)
{
    if (dialog.shown < 0 || dialog.shown >= PageCount)
        return;
    HWND page = dialog.pages[static_cast<std::size_t>(dialog.shown)];
    const std::int32_t id = ChosenItemId(GetDlgItem(page, IDC_LIST_VIEW), dialog.shown == TreePage);
    if (id == 0)
        return;
    RECT rect = {};
    GetWindowRect(window, &rect);
    WindowPlacement& placement = CurrentSettings.place.ListWindowProperties;
    // A window rect of (100, 80, 560, 430) is stored as {100, 80, 460, 350}.
    placement = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    // Written at once, so the next opening starts from this placement even if the program later
    // ends without saving settings.
    Settings::WriteBinary("Place", "ListWindowProperties", &placement, sizeof placement);
    dialog.database->Places().activePage = dialog.shown;
    EndDialog(window, id);
}

INT_PTR PlaceListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for the messages that come before WM_INITDIALOG.
    PlaceListDialog* dialog = StateOf<PlaceListDialog>(window);
    switch (message) {
    case WM_INITDIALOG:
        dialog = reinterpret_cast<PlaceListDialog*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        InitPlaceListDialog(window, *dialog);
        return TRUE;
    case WM_SIZE:
        // Until the pages exist, the layout waits for the explicit call in InitPlaceListDialog.
        if (dialog != nullptr && dialog->pages[0] != nullptr)
            LayOutListDialog(window, dialog->pages, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // The dialog can't be dragged smaller than 200 by 300.
        info->ptMinTrackSize.x = 200;
        info->ptMinTrackSize.y = 300;
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (dialog == nullptr || header->idFrom != IDC_LIST_TAB)
            return FALSE;
        if (header->code == TCN_SELCHANGING) {
            // The check keeps a -1 from overwriting the page to return to.
            if (dialog->shown >= 0)
                dialog->left = dialog->shown;
            ShowPlacePage(*dialog, -1);
        } else if (header->code == TCN_SELCHANGE) {
            ChoosePlacePage(window, *dialog,
                            static_cast<int>(SendDlgItemMessageA(window, IDC_LIST_TAB, TCM_GETCURSEL, 0, 0)));
        }
        // FALSE leaves the notification's result at 0, which lets TCN_SELCHANGING go ahead.
        return FALSE;
    }
    case WM_HELP:
        ShowHelpTopic(HelpDisplayTopic, HelpTopic);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (dialog != nullptr)
                SelectPlace(window, *dialog);
            return TRUE;
        case IDCANCEL:
            // The same 0 as a dialog closed with nothing chosen.
            EndDialog(window, 0);
            return TRUE;
        case IDHELP:
            ShowHelpTopic(HelpDisplayTopic, HelpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PlaceListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PlaceListMessage, DialogSafeAnswer>(window, message, wParam, lParam);
}

} // namespace

// Fills from BuildPlaceTree's flat items. Each item's parent is an index into the same vector and
// must come before the item, because its handle is read from `made`; a negative parent means the
// root. The tree is emptied first, so calling this again rebuilds it.
void FillPlaceTree(HWND owner, HWND tree, Database& database)
{
    const std::vector<PlaceListEntry>& places = PlacesOf(owner, database, PlaceListKind::Hierarchy);
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const std::vector<PlaceTreeItem> items = BuildPlaceTree(places);
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    std::vector<HTREEITEM> made(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PlaceTreeItem& item = items[i];
        TVINSERTSTRUCTA insert = {};
        // With items {A, parent -1} and {B, parent 0}, A goes under the root and B under made[0],
        // A's handle.
        insert.hParent = item.parent < 0 ? TVI_ROOT : made[static_cast<std::size_t>(item.parent)];
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(item.text.c_str());
        // The row id for SelectPlace to read back; per the header, 0 on items that only hold
        // others.
        insert.item.lParam = static_cast<LPARAM>(item.id);
        made[i] = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    SetCursor(previous);
}

std::int32_t ShowPlaceList(HWND owner, Database& database)
{
    // A database whose file is no longer at its name has no places to list: an empty list would say it has
    // none.
    if (RefuseMovedDatabase(owner, database, GetLanguageText("PLACE_LIST_TITLE")))
        return 0;
    // Only the database is given; the pages start null, with the flat page as both shown and left.
    PlaceListDialog dialog = {&database};
    return static_cast<std::int32_t>(DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_LIST), owner, PlaceListProc,
                                                     reinterpret_cast<LPARAM>(&dialog)));
}
