/*
 * Runs the modal dialog in which the user picks one record from a list. Its tab control holds an
 * All page, a tree page when the kind has a hierarchy, and a Selection page that a search fills.
 * RunListDialog hands its ListDialog to the dialog by pointer. InitListDialog creates the pages,
 * each with its own copy of a Page that points back to that ListDialog. Commands a page does not
 * handle go up to the list dialog, and OK ends in Select, which stores geometry and the page and
 * returns the chosen id. Search, progress and options share one SearchRun, and the progress dialog
 * steps the search one record per posted message inside a read transaction.
 */
#include "records/ui/list_window.h"

#include <commctrl.h>

#include <algorithm>
#include <span>
#include <string>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "language/language_table.h"
#include "records/list_search.h"
#include "records/record_lists.h"
#include "res/lists_resource.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/dialog_position.h"
#include "ui_common/window_helpers.h"

namespace {

// The role picks the page's dialog resource, whether its control is a tree view or a list view,
// and how the page is laid out.
enum PageRole { PageAll, PageHierarchy, PageSelection };

// Taken when the stored placement has a width or height that is not positive.
constexpr WindowPlacement DefaultPlacement = {50, 50, 460, 350};

// Lives on the stack of RunListDialog for the whole modal dialog, and every page holds a pointer
// to it. Index 0 is always the All page and index pageCount-1 is always the Selection page.
struct ListDialog {
    RecordListModel* model;
    const ListWindowKind* kind;
    const char* title;
    HWND pages[3] = {};
    PageRole roles[3] = {};
    int pageCount = 0;
    // Index of the visible page. It is -1 between TCN_SELCHANGING and TCN_SELCHANGE, when every
    // page is hidden.
    int shown = 0;
};

// What a page is created with. The Page passed to CreateDialogParam is a loop local, so
// WM_INITDIALOG copies it to the heap and WM_DESTROY deletes the copy.
struct Page {
    ListDialog* dialog;
    PageRole role;
};

// What the search, progress and options dialogs work on. The search and options dialogs are forms: they
// show the state when they open and store into it on OK.
struct SearchRun {
    RecordListModel* model;
    const ListWindowKind* kind;
    // show fills the form from the model and store writes it back on OK. Both stay null for the
    // progress dialog, which calls neither.
    void (*show)(HWND dialog, SearchRun& run) = nullptr;
    void (*store)(HWND dialog, SearchRun& run) = nullptr;
    const char* helpTopic = nullptr;
    // Highest record id the progress steps through, taken from SearchTotal. Steps run from 1 to
    // total.
    std::int32_t total = 0;
    bool ended = false; // the search progress ran out or was cancelled
};

// The three controls of criterion i are found at index i of each of these three tables.
const int FieldLists[SearchCriterionCount] = {IDC_SEARCH_FIELD1, IDC_SEARCH_FIELD2, IDC_SEARCH_FIELD3};
const int TextFields[SearchCriterionCount] = {IDC_SEARCH_TEXT1, IDC_SEARCH_TEXT2, IDC_SEARCH_TEXT3};
const int ModeLists[SearchCriterionCount] = {IDC_SEARCH_MODE1, IDC_SEARCH_MODE2, IDC_SEARCH_MODE3};
// Same order as IncludeNew, IncludeOpened, IncludeSelected and as kind.optionKeys.
const int OptionBoxes[3] = {IDC_LIST_INCLUDENEW, IDC_LIST_INCLUDEOPENED, IDC_LIST_INCLUDESELECTED};

// Null until WM_INITDIALOG stores the pointer, which is why the handlers check it.
template <class T> T* UserData(HWND dialog)
{
    return reinterpret_cast<T*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void SetCaptionKey(HWND dialog, const char* key)
{
    SetWindowTextA(dialog, GetLanguageText(key));
}

bool IsChecked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

void Check(HWND dialog, int item, bool checked)
{
    CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The columns whose widths are not saved again (the third) are at least as wide as their headings, which
// the narrow stored width would cut to "..".
constexpr int SavedColumnCount = 2;
// Room added to a measured heading so the heading is not cut.
constexpr int HeadingMargin = 16;

// The widths array must hold at least kind.columns entries. The first two columns take their
// stored widths as they are, and later columns grow to fit their heading: a stored 30 with a
// heading measuring 50 becomes 66.
void AddColumns(HWND list, const ListWindowKind& kind, const char* const* headings, const int* widths)
{
    for (int i = 0; i < kind.columns; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(GetLanguageText(headings[i]));
        column.cx = widths[i];
        if (i >= SavedColumnCount) {
            const int heading = static_cast<int>(
                SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(column.pszText)));
            column.cx = std::max(column.cx, heading + HeadingMargin);
        }
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
}

int ColumnWidthOf(HWND list, int column)
{
    return static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

// Room a list view leaves beside the text of a column, its first one included.
constexpr int IdMargin = 16;

// The id column of a page's list, when it stands after the first column, ends inside the list as it is laid
// out: the first column gives way, down to the width of its heading.
void KeepIdColumnInside(HWND list, const ListWindowKind& kind, int idColumn)
{
    // Only an id column after the first one is handled, since only the first column is made
    // narrower.
    if (idColumn < 1 || idColumn >= kind.columns)
        return;
    RECT client = {};
    GetClientRect(list, &client);
    // end is the right edge of the id column. With widths 200 and 60 and a client right edge of
    // 240, end is 260 and over is 20, so the first column drops to 180.
    int end = 0;
    for (int column = 0; column <= idColumn; ++column)
        end += ColumnWidthOf(list, column);
    const int over = end - static_cast<int>(client.right);
    if (over <= 0)
        return;
    // The heading is read back from the first column itself to find the narrowest width it may
    // take.
    char heading[64] = {};
    LVCOLUMNA first = {};
    first.mask = LVCF_TEXT;
    first.pszText = heading;
    first.cchTextMax = sizeof heading;
    SendMessageA(list, LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&first));
    const int least =
        static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(heading))) + HeadingMargin;
    // Never below the heading's width plus margin, so the id column can still reach past the edge
    // when the first column has no more to give.
    const int width = std::max(least, ColumnWidthOf(list, 0) - over);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, width);
}

// The id column as wide as the longest id of the rows needs (ids are digits, of one width each).
void WidenIdColumn(HWND list, const ListWindowKind& kind, int idColumn, const std::vector<ListRow>& rows)
{
    // A negative id column, or one past the kind's columns, leaves the widths as they are.
    if (idColumn < 0 || idColumn >= kind.columns)
        return;
    // Longest by character count, which the equal width of digits allows. Among equal lengths the
    // first such row is kept.
    const std::string* longest = nullptr;
    for (const ListRow& row : rows)
        if (longest == nullptr || row.texts[idColumn].size() > longest->size())
            longest = &row.texts[idColumn];
    if (longest == nullptr)
        return;
    const int needed =
        static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(longest->c_str()))) +
        IdMargin;
    // The column only ever grows here, so a wider stored width is kept.
    if (ColumnWidthOf(list, idColumn) < needed)
        SendMessageA(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(idColumn), needed);
}

// Every row must carry at least kind.columns texts. Each item's lParam holds the row's record id,
// which ChosenItemId reads back.
void FillList(HWND list, const ListWindowKind& kind, const std::vector<ListRow>& rows, int idColumn)
{
    // Drawing stays off while the list is emptied and refilled, and LVM_SETITEMCOUNT sizes the
    // list for all the rows ahead of the inserts.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(list, LVM_SETITEMCOUNT, rows.size(), 0);
    int index = 0;
    for (const ListRow& row : rows) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index++;
        item.pszText = const_cast<char*>(row.texts[0].c_str());
        item.lParam = row.id;
        // The sub-item texts go to the index the list view answers rather than to iItem, since a
        // sorting list view places the item where its order puts it.
        const int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (int column = 1; column < kind.columns; ++column) {
            LVITEMA sub = {};
            sub.iSubItem = column;
            sub.pszText = const_cast<char*>(row.texts[column].c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
        }
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Widened after drawing is back on, from the rows just inserted.
    WidenIdColumn(list, kind, idColumn, rows);
}

// Identifies this subclass together with TypeAheadProc when it is removed.
constexpr UINT_PTR TypeAheadSubclass = 1;

// Text of the first column only, up to 255 characters.
std::string RowText(HWND list, int row)
{
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// The list view's own type-ahead, as Wine's list view has it, passes over blanks and apostrophes: every name of
// the person list is "Surname, Given", and typing "Kennedy, Jos" stayed on the first Kennedy, "O'B" found
// Oberg. This one takes every character typed until a pause.
LRESULT CALLBACK TypeAheadProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // The TypeAhead that EnableListTypeAhead allocated. The subclass owns it and deletes it at
    // WM_NCDESTROY.
    auto* typing = reinterpret_cast<TypeAhead*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(list, TypeAheadProc, TypeAheadSubclass);
        delete typing;
    } else if (message == WM_CHAR && (wParam >= 0x20 || wParam == '\b') && wParam < 0x100) {
        try {
            const std::string& typed =
                typing->Type(static_cast<char>(wParam), static_cast<std::uint32_t>(GetMessageTime()));
            const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            // FindTypedRow gets the row count, the current selection, the typed text and a reader
            // of any row's first-column text. It answers -1 when nothing matches, and the
            // selection then stays.
            const int row =
                FindTypedRow(count, SelectedListRow(list), typed, [list](int r) { return RowText(list, r); });
            if (row >= 0)
                SelectListRow(list, row);
        } catch (...) {
            // Out of memory while typing: the key is lost, the list stays as it was.
        }
        return 0;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

// Recursive. Each item's children go under the handle just inserted, and lParam holds the record
// id that ChosenItemId reads back.
void InsertTree(HWND tree, HTREEITEM parent, const std::vector<SourceTreeItem>& items)
{
    for (const SourceTreeItem& item : items) {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST; // the items come sorted among their siblings
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(item.title.c_str());
        insert.item.lParam = item.id;
        HTREEITEM inserted =
            reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        InsertTree(tree, inserted, item.children);
    }
}

// The record id of the page's chosen item, 0 when none is selected.
std::int32_t PageChoice(HWND page, PageRole role)
{
    // The tree page's tree view has the same control id as the list views, so one lookup serves
    // every role.
    return ChosenItemId(GetDlgItem(page, IDC_LIST_VIEW), role == PageHierarchy);
}

void FillSelectionPage(HWND page, const ListDialog& dialog)
{
    // The Selection page uses the second id column. The All page uses idColumn[0].
    FillList(GetDlgItem(page, IDC_LIST_VIEW), *dialog.kind, dialog.model->SelectionRows(), dialog.kind->idColumn[1]);
}

void ReadAllWhenNeeded(HWND page, RecordListModel& model, const ListWindowKind& kind)
{
    // A kind without allNeedReading always has its rows at hand. Otherwise, when the check asks
    // for it, the reading dialog runs readAll with progress before AllRows is taken, and the
    // capture by reference holds because that dialog is modal.
    if (kind.allNeedReading == nullptr || !kind.allNeedReading(model))
        return;
    RunReadingDialog(GetParent(page), kind.readingText,
                     [&](const std::function<void(int)>& progress) { kind.readAll(model, progress); });
}

void InitPage(HWND page, const Page& state)
{
    const ListWindowKind& kind = *state.dialog->kind;
    RecordListModel& model = *state.dialog->model;
    const ListWindowSettings& settings = model.Settings();
    HWND control = GetDlgItem(page, IDC_LIST_VIEW);
    // The tree is built once, when the page is created, under a wait cursor, and gets no columns.
    if (state.role == PageHierarchy) {
        HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        InsertTree(control, TVI_ROOT, kind.hierarchyOf(model));
        SetCursor(previous);
        return;
    }
    SendMessageA(control, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    EnableListTypeAhead(control);
    int widths[ListColumnMost];
    // The Selection page takes its own stored widths for its first two columns.
    for (int i = 0; i < ListColumnMost; ++i) {
        // The third column of both pages takes the All page's third width.
        const bool selectionWidth = state.role == PageSelection && i < 2;
        widths[i] = selectionWidth ? settings.ListSelectionWidth[i] : settings.ListAllWidth[i];
    }
    // The columns come first, then any reading, then the rows.
    if (state.role == PageAll) {
        AddColumns(control, kind, kind.allHeadings, widths);
        ReadAllWhenNeeded(page, model, kind);
        HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
        FillList(control, kind, model.AllRows(), kind.idColumn[0]);
        SetCursor(previous);
    } else {
        AddColumns(control, kind, kind.selectionHeadings, widths);
        TranslateDialog(page);
        FillSelectionPage(page, *state.dialog);
    }
}

// width and height are the page's client size. The All and tree pages give their control the full
// height, less a right margin of 10 unless the All page of a kind with allListFillsPage. On the
// Selection page the list leaves room for a column of buttons: on a page 400 wide with 80-wide
// buttons the list is 310 wide and the buttons stand at x 320.
void LayoutPage(HWND page, const Page& state, int width, int height)
{
    HWND control = GetDlgItem(page, IDC_LIST_VIEW);
    if (state.role != PageSelection) {
        const int margin = state.role == PageAll && state.dialog->kind->allListFillsPage ? 0 : 10;
        // Clamped to 0 when the page is narrower than the margin.
        MoveWindow(control, 0, 0, width - margin > 0 ? width - margin : 0, height, TRUE);
        if (state.role == PageAll)
            KeepIdColumnInside(control, *state.dialog->kind, state.dialog->kind->idColumn[0]);
        return;
    }
    RECT button = {};
    GetWindowRect(GetDlgItem(page, IDC_LIST_SEARCH), &button);
    const int buttonWidth = button.right - button.left;
    const int buttonHeight = button.bottom - button.top;
    const int listWidth = width - buttonWidth - 10;
    MoveWindow(control, 0, 0, listWidth > 0 ? listWidth : 0, height, TRUE);
    KeepIdColumnInside(control, *state.dialog->kind, state.dialog->kind->idColumn[1]);
    // The buttons keep their size from the resource. Search sits at the top and Options one button
    // height plus 10 lower.
    MoveWindow(GetDlgItem(page, IDC_LIST_SEARCH), width - buttonWidth, 0, buttonWidth, buttonHeight, TRUE);
    MoveWindow(GetDlgItem(page, IDC_LIST_OPTIONS), width - buttonWidth, buttonHeight + 10, buttonWidth, buttonHeight,
               TRUE);
}

INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    Page* state = UserData<Page>(page);
    switch (message) {
    case WM_INITDIALOG: {
        // The Page passed in dies when CreateDialogParam returns, so a heap copy is kept.
        state = new Page(*reinterpret_cast<Page*>(lParam));
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        InitPage(page, *state);
        return TRUE;
    }
    case WM_DESTROY:
        delete state;
        SetWindowLongPtrA(page, DWLP_USER, 0);
        return FALSE;
    case WM_SIZE:
        // A size message that arrives while no state is stored is skipped.
        if (state != nullptr)
            LayoutPage(page, *state, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // The tree view shares this id, so a double-click on either control posts IDOK to the list
        // dialog. Choosing by double-click then runs through Select just as OK does. The message
        // is posted so that the notification finishes first.
        if (header->idFrom == IDC_LIST_VIEW && header->code == NM_DBLCLK)
            PostMessageA(GetParent(page), WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    case WM_COMMAND:
        if (state == nullptr)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_LIST_SEARCH:
            // 1 means OK, with the criteria already stored in the model. Cancel changes nothing.
            if (RunSearchDialog(page, *state->dialog->model, *state->dialog->kind) == 1) {
                // A database whose file is no longer at its name has nothing to search: the search would find
                // nothing, and empty the selection first. The selection stays, the criteria are kept for the
                // next search, and the box says why.
                if (RefuseMovedDatabase(GetParent(page), state->dialog->model->OwnerDatabase(), state->dialog->title))
                    return TRUE;
                // The progress result is not checked: after Cancel, the page shows whatever the
                // steps up to that point left.
                RunSearchProgress(page, *state->dialog->model, *state->dialog->kind);
                FillSelectionPage(page, *state->dialog);
            }
            return TRUE;
        case IDC_LIST_OPTIONS:
            RunOptionsDialog(page, *state->dialog->model, *state->dialog->kind);
            return TRUE;
        default:
            // Commands the page does not handle go to the list dialog, which handles OK, Cancel
            // and Help.
            SendMessageA(GetParent(page), WM_COMMAND, wParam, lParam);
            return TRUE;
        }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}

// An index of -1 hides every page.
void ShowPage(ListDialog& dialog, int index)
{
    for (int i = 0; i < dialog.pageCount; ++i)
        ShowWindow(dialog.pages[i], i == index ? SW_SHOW : SW_HIDE);
    dialog.shown = index;
}

// The caption is set again after TranslateDialog, which can replace the window text of the dialog
// it translates.
void InitListDialog(HWND window, ListDialog& dialog)
{
    SetWindowTextA(window, dialog.title);
    TranslateDialog(window);
    SetWindowTextA(window, dialog.title);
    const ListWindowKind& kind = *dialog.kind;
    // roles[2] is set even when only two pages exist, and it is not used then.
    dialog.pageCount = kind.hierarchy ? 3 : 2;
    dialog.roles[0] = PageAll;
    dialog.roles[1] = kind.hierarchy ? PageHierarchy : PageSelection;
    dialog.roles[2] = PageSelection;
    HWND tabs = GetDlgItem(window, IDC_LIST_TAB);
    for (int i = 0; i < dialog.pageCount; ++i) {
        TCITEMA tab = {};
        tab.mask = TCIF_TEXT;
        // kind.tabKeys needs pageCount entries. Tab i shows page i, since tabs and pages are added
        // in the same order.
        tab.pszText = const_cast<char*>(GetLanguageText(kind.tabKeys[i]));
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&tab));
    }
    for (int i = 0; i < dialog.pageCount; ++i) {
        const int resource = dialog.roles[i] == PageAll
                                 ? (kind.sortedAll ? IDD_LIST_ALLSORTED : IDD_LIST_ALL)
                                 : (dialog.roles[i] == PageHierarchy ? IDD_LIST_HIERARCHY : IDD_LIST_SELECTION);
        // The page's WM_INITDIALOG copies this local before CreateDialogParam returns.
        Page page = {&dialog, dialog.roles[i]};
        dialog.pages[i] = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(resource), window, PageProc,
                                             reinterpret_cast<LPARAM>(&page));
        // The pages get their position here and their size from LayOutListDialog.
        SetWindowPos(dialog.pages[i], nullptr, ListPageLeft, ListPageTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    WindowPlacement placement = dialog.model->Settings().ListWindowProperties;
    if (placement.width <= 0 || placement.height <= 0)
        placement = DefaultPlacement;
    MoveWindow(window, placement.left, placement.top, placement.width, placement.height, TRUE);
    RECT client = {};
    GetClientRect(window, &client);
    LayOutListDialog(window, std::span<const HWND>(dialog.pages, dialog.pageCount), client.right, client.bottom);
    // The page stored by an earlier Select. A stored index past this kind's pages, such as 2 for a
    // kind with 2 pages, falls back to the All page.
    const int active = static_cast<int>(dialog.model->activePage) < dialog.pageCount
                           ? static_cast<int>(dialog.model->activePage)
                           : 0;
    SendMessageA(tabs, TCM_SETCURSEL, active, 0);
    ShowPage(dialog, active);
}

// Narrowed to 16 bits for storing.
std::uint16_t ColumnWidth(HWND page, int column)
{
    return static_cast<std::uint16_t>(SendDlgItemMessageA(page, IDC_LIST_VIEW, LVM_GETCOLUMNWIDTH, column, 0));
}

// Stores the window's placement and the first two column widths of the All and Selection pages on
// every OK, with or without a choice. These are the same columns AddColumns leaves at their stored
// width.
void Select(HWND window, ListDialog& dialog)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    const WindowPlacement placement = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    HWND allPage = dialog.pages[0];
    HWND selectionPage = dialog.pages[dialog.pageCount - 1];
    const std::uint16_t allWidths[2] = {ColumnWidth(allPage, 0), ColumnWidth(allPage, 1)};
    const std::uint16_t selectionWidths[2] = {ColumnWidth(selectionPage, 0), ColumnWidth(selectionPage, 1)};
    dialog.model->StoreGeometry(placement, allWidths, selectionWidths);

    const std::int32_t id = PageChoice(dialog.pages[dialog.shown], dialog.roles[dialog.shown]);
    // The shown page is kept for the next opening only when something was chosen, or when the kind
    // asks to keep it regardless.
    if (id != 0 || dialog.kind->pageKeptWithoutChoice)
        dialog.model->activePage = static_cast<std::uint32_t>(dialog.shown);
    // With IncludeSelected set, the chosen id goes to the model's AddChosen under a read
    // transaction on the owner database's file.
    if (id != 0 && dialog.model->Settings().IncludeSelected != 0) {
        EngineTransaction transaction(dialog.model->OwnerDatabase().file, TLV_READ);
        dialog.model->AddChosen(id);
    }
    // The dialog's result is the chosen id. It is 0 when nothing is chosen, the same value Cancel
    // gives.
    EndDialog(window, id);
}

INT_PTR ListDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListDialog* dialog = UserData<ListDialog>(window);
    switch (message) {
    case WM_INITDIALOG:
        // The ListDialog belongs to RunListDialog, so it is never deleted here.
        dialog = reinterpret_cast<ListDialog*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        InitListDialog(window, *dialog);
        return TRUE;
    case WM_SIZE:
        // Skipped until the pointer is stored and the page count is known.
        if (dialog != nullptr && dialog->pageCount > 0)
            LayOutListDialog(window, std::span<const HWND>(dialog->pages, dialog->pageCount), LOWORD(lParam),
                             HIWORD(lParam));
        return TRUE;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = 200;
        info->ptMinTrackSize.y = 300;
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (dialog == nullptr || header->idFrom != IDC_LIST_TAB)
            return FALSE;
        // On TCN_SELCHANGING every page is hidden. On TCN_SELCHANGE the page at the new tab index
        // is shown.
        if (header->code == TCN_SELCHANGING) {
            ShowPage(*dialog, -1);
        } else if (header->code == TCN_SELCHANGE) {
            ShowPage(*dialog, static_cast<int>(SendDlgItemMessageA(window, IDC_LIST_TAB, TCM_GETCURSEL, 0, 0)));
        }
        return FALSE;
    }
    case WM_HELP:
        ShowHelpTopic(HelpDisplayTopic, dialog->kind->helpTopic);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            Select(window, *dialog);
            return TRUE;
        case IDCANCEL:
            // Cancel ends with 0 and stores no geometry and no page.
            EndDialog(window, 0);
            return TRUE;
        case IDHELP:
            ShowHelpTopic(HelpDisplayTopic, dialog->kind->helpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK ListDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ListDialogMessage, DialogSafeAnswer>(window, message, wParam, lParam);
}

// Search dialog.

void FillCombo(HWND dialog, int item, const char* const* keys, int count, std::uint32_t selected)
{
    // A stored selection outside the entries picks the first entry: a field of 7 with 5 fields
    // shows field 0.
    HWND combo = GetDlgItem(dialog, item);
    for (int i = 0; i < count; ++i)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(keys[i])));
    SendMessageA(combo, CB_SETCURSEL, selected < static_cast<std::uint32_t>(count) ? selected : 0, 0);
}

std::uint32_t ComboChoice(HWND dialog, int item)
{
    // CB_ERR, when nothing is chosen, reads as entry 0.
    const LRESULT index = SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0 : static_cast<std::uint32_t>(index);
}

// Hides the person list's two check boxes and closes the gap they leave above the buttons.
void DropNameOptions(HWND dialog)
{
    RECT clear = {};
    RECT variants = {};
    GetWindowRect(GetDlgItem(dialog, IDC_SEARCH_CLEARLIST), &clear);
    GetWindowRect(GetDlgItem(dialog, IDC_SEARCH_VARIANTS), &variants);
    // The gap is the distance between the bottoms of the clear-list box and the variants box. With
    // bottoms at 120 and 160, the buttons move up 40 and the dialog becomes 40 shorter.
    const int gap = variants.bottom - clear.bottom;
    ShowWindow(GetDlgItem(dialog, IDC_SEARCH_SOUNDEX), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_SEARCH_VARIANTS), SW_HIDE);
    for (int button : {IDOK, IDCANCEL, IDHELP}) {
        HWND control = GetDlgItem(dialog, button);
        RECT place = {};
        GetWindowRect(control, &place);
        // Turns screen coordinates into the dialog's client coordinates, which SetWindowPos
        // expects for a child.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        SetWindowPos(control, nullptr, place.left, place.top - gap, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT whole = {};
    GetWindowRect(dialog, &whole);
    SetWindowPos(dialog, nullptr, 0, 0, whole.right - whole.left, whole.bottom - whole.top - gap,
                 SWP_NOMOVE | SWP_NOZORDER);
}

void ShowSearch(HWND dialog, SearchRun& run)
{
    const ListWindowKind& kind = *run.kind;
    // The form shows the model's stored search, so a search opens with the criteria of the last
    // one.
    const SearchSettings& search = run.model->search;
    SetCaptionKey(dialog, kind.searchTitle);
    for (int i = 0; i < SearchCriterionCount; ++i) {
        const SearchCriterion& criterion = search.criteria[i];
        FillCombo(dialog, FieldLists[i], kind.fieldKeys, kind.fieldCount, criterion.field);
        // Four match modes are offered for every kind.
        FillCombo(dialog, ModeLists[i], kind.modeKeys, 4, criterion.mode);
        // The criterion keeps 63 characters and its terminator.
        SendDlgItemMessageA(dialog, TextFields[i], EM_LIMITTEXT, SearchTextSize - 1, 0);
        SetDlgItemTextA(dialog, TextFields[i], criterion.text);
    }
    SetItemLanguageText(dialog, IDC_SEARCH_CLEARLIST, kind.clearKey);
    SetItemLanguageText(dialog, IDC_SEARCH_AND, kind.andKey);
    SetItemLanguageText(dialog, IDC_SEARCH_OR, kind.orKey);
    Check(dialog, IDC_SEARCH_CLEARLIST, search.clearFirst != 0);
    Check(dialog, search.combineAnd != 0 ? IDC_SEARCH_AND : IDC_SEARCH_OR, true);
    // A kind with no soundex key has no name options, and the two boxes that offer them are
    // dropped.
    const bool nameOptions = kind.soundexKey != nullptr;
    if (nameOptions) {
        SetItemLanguageText(dialog, IDC_SEARCH_SOUNDEX, kind.soundexKey);
        SetItemLanguageText(dialog, IDC_SEARCH_VARIANTS, kind.variantsKey);
    }
    if (!nameOptions)
        DropNameOptions(dialog);
}

void StoreSearch(HWND dialog, SearchRun& run)
{
    SearchSettings& search = run.model->search;
    for (int i = 0; i < SearchCriterionCount; ++i) {
        char text[SearchTextSize] = {};
        // Each text is read up to SearchTextSize-1 characters. A combo with nothing chosen counts
        // as 0.
        GetDlgItemTextA(dialog, TextFields[i], text, sizeof text);
        search.SetCriterion(i, ComboChoice(dialog, FieldLists[i]), text, ComboChoice(dialog, ModeLists[i]));
    }
    search.clearFirst = IsChecked(dialog, IDC_SEARCH_CLEARLIST) ? 1 : 0;
    // 0 stands for OR, since the two buttons are a pair.
    search.combineAnd = IsChecked(dialog, IDC_SEARCH_AND) ? 1 : 0;
    // optionFlag answers where flag 0 (soundex) and flag 1 (variants) are kept. A kind without it
    // has neither.
    if (run.kind->optionFlag != nullptr) {
        *run.kind->optionFlag(*run.model, 0) = IsChecked(dialog, IDC_SEARCH_SOUNDEX) ? 1 : 0;
        *run.kind->optionFlag(*run.model, 1) = IsChecked(dialog, IDC_SEARCH_VARIANTS) ? 1 : 0;
    }
}

// The search and options dialogs.
INT_PTR FormMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    SearchRun* run = UserData<SearchRun>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        run = reinterpret_cast<SearchRun*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        TranslateDialog(dialog);
        // show runs after translation, so the caption and item texts it sets stay as set.
        run->show(dialog, *run);
        // Centred after show, since DropNameOptions can make the dialog shorter.
        CentreOnOwner(dialog);
        return TRUE;
    case WM_HELP:
        // The options form has no help topic, so Help does nothing there.
        if (run->helpTopic != nullptr)
            ShowHelpTopic(HelpDisplayTopic, run->helpTopic);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            run->store(dialog, *run);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDHELP:
            if (run->helpTopic != nullptr)
                ShowHelpTopic(HelpDisplayTopic, run->helpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK FormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<FormMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

// Search progress: one record per posted step, so that the dialog paints and Cancel is heard between them.

INT_PTR ProgressMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    SearchRun* run = UserData<SearchRun>(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        run = reinterpret_cast<SearchRun*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        TranslateDialog(dialog);
        SetCaptionKey(dialog, run->kind->progressTitle);
        CentreOnOwner(dialog);
        // The steps keep the queue busy, so the dialog manager would never find the moment to show it.
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        // The total is read after BeginSearch.
        run->model->BeginSearch();
        run->total = run->model->SearchTotal();
        SendDlgItemMessageA(dialog, IDC_LIST_PROGRESS, PBM_SETRANGE32, 0, run->total);
        SendDlgItemMessageA(dialog, IDC_LIST_PROGRESS, PBM_SETPOS, 0, 0);
        // The first step is record 1.
        PostMessageA(dialog, SearchStepMessage, 1, 0);
        return TRUE;
    }
    case SearchStepMessage: {
        const auto id = static_cast<std::int32_t>(wParam);
        // A step still queued after Cancel or the end is ignored.
        if (run->ended)
            return TRUE;
        // Past the last record the search ends normally, with result 1.
        if (id > run->total) {
            run->ended = true;
            run->model->EndSearch();
            EndDialog(dialog, 1);
            return TRUE;
        }
        run->model->SearchStep(id);
        SendDlgItemMessageA(dialog, IDC_LIST_PROGRESS, PBM_SETPOS, id, 0);
        // A posted step is always waiting, and posted messages come before the user's input and painting:
        // those that came meanwhile are served before the next step is posted, so that Cancel is heard.
        MSG pending;
        // The loop stops as soon as a Cancel dispatched inside it sets ended, and then no further
        // step is posted.
        while (!run->ended && PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &pending)) {
                TranslateMessage(&pending);
                DispatchMessageA(&pending);
            }
        }
        if (!run->ended)
            PostMessageA(dialog, SearchStepMessage, static_cast<WPARAM>(id) + 1, 0);
        return TRUE;
    }
    case WM_COMMAND:
        // Cancel ends the search in the model and the dialog with 0. Once ended, a later Cancel is
        // left to the default.
        if (LOWORD(wParam) == IDCANCEL && !run->ended) {
            run->ended = true;
            run->model->EndSearch();
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ProgressMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

// Options.

void ShowOptions(HWND dialog, SearchRun& run)
{
    SetCaptionKey(dialog, run.kind->optionsTitle);
    const ListWindowSettings& settings = run.model->Settings();
    // The boxes show the model's stored include settings.
    const bool values[3] = {settings.IncludeNew != 0, settings.IncludeOpened != 0, settings.IncludeSelected != 0};
    for (int i = 0; i < 3; ++i) {
        SetItemLanguageText(dialog, OptionBoxes[i], run.kind->optionKeys[i]);
        Check(dialog, OptionBoxes[i], values[i]);
    }
}

void StoreOptions(HWND dialog, SearchRun& run)
{
    // The box states go to the model's StoreOptions in the same order as ShowOptions reads them.
    run.model->StoreOptions(IsChecked(dialog, IDC_LIST_INCLUDENEW), IsChecked(dialog, IDC_LIST_INCLUDEOPENED),
                            IsChecked(dialog, IDC_LIST_INCLUDESELECTED));
}

INT_PTR RunDialog(HWND owner, int resource, DLGPROC procedure, SearchRun& run)
{
    // run is passed by address. The dialog is modal, so the caller's stack holds it for the
    // dialog's whole life.
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(resource), owner, procedure, reinterpret_cast<LPARAM>(&run));
}

} // namespace

// Answers the chosen record's id, or 0 when the database is refused, the user cancels, or nothing
// is chosen.
std::int32_t RunListDialog(HWND owner, RecordListModel& model, const ListWindowKind& kind, const char* title)
{
    // A database whose file is no longer at its name has no records to list: an empty list would say it has
    // none.
    if (RefuseMovedDatabase(owner, model.OwnerDatabase(), title))
        return 0;
    model.title = title;
    // The remaining fields start at their defaults, and InitListDialog fills them.
    ListDialog dialog = {&model, &kind, title};
    return static_cast<std::int32_t>(DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_LIST), owner, ListDialogProc,
                                                     reinterpret_cast<LPARAM>(&dialog)));
}

INT_PTR RunSearchDialog(HWND owner, RecordListModel& model, const ListWindowKind& kind)
{
    SearchRun run = {&model, &kind, ShowSearch, StoreSearch, kind.searchHelpTopic};
    return RunDialog(owner, IDD_LIST_SEARCH, FormProc, run);
}

INT_PTR RunSearchProgress(HWND owner, RecordListModel& model, const ListWindowKind& kind)
{
    // No show or store here. The read transaction stays open across every step of the progress
    // dialog.
    SearchRun run = {&model, &kind};
    EngineTransaction transaction(model.OwnerDatabase().file, TLV_READ);
    return RunDialog(owner, IDD_LIST_PROGRESS, ProgressProc, run);
}

INT_PTR RunOptionsDialog(HWND owner, RecordListModel& model, const ListWindowKind& kind)
{
    // No help topic, so Help does nothing in this form.
    SearchRun run = {&model, &kind, ShowOptions, StoreOptions};
    return RunDialog(owner, IDD_LIST_OPTIONS, FormProc, run);
}

namespace {

// Reading a list that is kept once read: a dialog with the text and a progress bar, which does the work once
// it has painted.
struct Reading {
    const char* textKey;
    // Points at the caller's function, which lives while the modal reading dialog runs.
    const std::function<void(const std::function<void(int)>&)>* read;
};

// Unlike the progress dialog's loop, this one skips IsDialogMessage, so keyboard navigation of the
// reading dialog is not served while it pumps.
void PumpPendingMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

INT_PTR ReadingMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    Reading* reading = UserData<Reading>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        reading = reinterpret_cast<Reading*>(lParam);
        SetDlgItemTextA(dialog, IDC_READ_TEXT, GetLanguageText(reading->textKey));
        SendDlgItemMessageA(dialog, IDC_LIST_PROGRESS, PBM_SETRANGE32, 0, 100);
        CentreOnOwner(dialog);
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        // Posted so that the reading starts only after the dialog is shown and painted. The work
        // then runs inside the handler of this message.
        PostMessageA(dialog, ReadDataMessage, 0, 0);
        return TRUE;
    case ReadDataMessage: {
        HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
        SetCursor(wait);
        // Starts at -1 so that the first report, even 0, moves the bar.
        int shown = -1;
        DWORD answered = GetTickCount();
        (*reading->read)([&](int percent) {
            const bool moved = percent != shown;
            if (moved) {
                shown = percent;
                SendDlgItemMessageA(dialog, IDC_LIST_PROGRESS, PBM_SETPOS, percent, 0);
            } else if (GetTickCount() - answered < ReadingAnswerInterval) {
                return;
            }
            PumpPendingMessages();
            SetCursor(wait);
            answered = GetTickCount();
        });
        // The bar is shown full at the end. The dialog always ends with 1, since it offers no
        // Cancel.
        SendDlgItemMessageA(dialog, IDC_LIST_PROGRESS, PBM_SETPOS, 100, 0);
        EndDialog(dialog, 1);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK ReadingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ReadingMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

} // namespace

void RunReadingDialog(HWND owner, const char* textKey, const std::function<void(const std::function<void(int)>&)>& read)
{
    Reading reading = {textKey, &read};
    DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_READ_DATA), owner, ReadingProc,
                    reinterpret_cast<LPARAM>(&reading));
}

void EnableListTypeAhead(HWND list)
{
    // The subclass owns the TypeAhead and frees it at WM_NCDESTROY. When subclassing fails it is
    // deleted here at once.
    auto* typing = new TypeAhead();
    if (!SetWindowSubclass(list, TypeAheadProc, TypeAheadSubclass, reinterpret_cast<DWORD_PTR>(typing)))
        delete typing;
}

void LayOutListDialog(HWND window, std::span<const HWND> pages, int width, int height)
{
    // width and height are the client size. The tab is 2 narrower and 44 shorter, leaving a strip
    // for the buttons. The pages are 50 narrower and 84 shorter, so a 440 by 310 client gives a
    // 438 by 266 tab and 390 by 226 pages.
    MoveWindow(GetDlgItem(window, IDC_LIST_TAB), 0, 0, width - 2, height - 44, TRUE);
    for (HWND page : pages)
        MoveWindow(page, ListPageLeft, ListPageTop, width - 50, height - 84, TRUE);
    RECT button = {};
    GetWindowRect(GetDlgItem(window, IDOK), &button);
    const int buttonWidth = button.right - button.left;
    const int buttonHeight = button.bottom - button.top;
    // OK stands 10 from the left and Help 10 from the right, both 10 above the bottom. Help takes
    // OK's height.
    MoveWindow(GetDlgItem(window, IDOK), 10, height - buttonHeight - 10, buttonWidth, buttonHeight, TRUE);
    GetWindowRect(GetDlgItem(window, IDHELP), &button);
    MoveWindow(GetDlgItem(window, IDHELP), width - (button.right - button.left) - 10, height - buttonHeight - 10,
               button.right - button.left, buttonHeight, TRUE);
    // The items moved while the window itself changed size: the bits kept of the old window hold nothing of
    // them at their new places (a widened list showed only the tail of its names, the Help button not at all),
    // so the whole window is drawn afresh.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// For a tree, the caret item's lParam. For a list view, the first selected row's lParam. Either
// way the value is the record id stored at insertion, and 0 when nothing is selected.
std::int32_t ChosenItemId(HWND control, bool tree)
{
    if (tree) {
        TVITEMA item = {};
        item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(control, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (item.hItem == nullptr)
            return 0;
        item.mask = TVIF_PARAM;
        SendMessageA(control, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return static_cast<std::int32_t>(item.lParam);
    }
    const int selected = static_cast<int>(SendMessageA(control, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
    if (selected < 0)
        return 0;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = selected;
    SendMessageA(control, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<std::int32_t>(item.lParam);
}
