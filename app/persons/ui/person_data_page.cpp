/*
 * Shows a person's assertion links as list-view rows and lets the user edit, delete, reorder and
 * add them. The link list belongs to the caller: its address is the dialog's creation parameter
 * and is kept in DWLP_USER. Each row's lParam holds the entry's index in that list, not the row's
 * position, so rows and entries part ways once marked entries are left out. Every change rebuilds
 * all rows through FillPersonDataList, which also sets the move buttons and the frame's edit and
 * delete. Reorders and added names, attributes and infos post WM_PAGECHANGED to the host;
 * deletions are written at once and post nothing.
 */
#include "persons/ui/person_data_page.h"

#include <commctrl.h>

#include <memory>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "language/language_table.h"
#include "core/record_list_moves.h"
#include "persons/person_data.h"
#include "persons/ui/assertion_editor.h"
#include "records/ui/record_list_view.h"
#include "records/ui/record_window.h"
#include "res/button_bitmaps.h"
#include "res/frame_resource.h"
#include "res/person_window_resource.h"
#include "settings/settings.h"
#include "ui_common/bitmap_buttons.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/private_messages.h"
#include "ui_common/question_box.h"
#include "ui_common/window_helpers.h"

namespace {

using Links = RecordList<AssertionLink>;

// Each entry pairs a child button with its bitmap and tooltip key; the same table is attached in
// InitPage, laid out by LayOutPage and detached on WM_DESTROY.
constexpr BitmapButton MoveButtons[] = {
    {IDC_PERSON_DATA_TOP, IDB_BUTTON_TOP, "TOOLTIP_TOP"},
    {IDC_PERSON_DATA_UP, IDB_BUTTON_UP, "TOOLTIP_UP"},
    {IDC_PERSON_DATA_DOWN, IDB_BUTTON_DOWN, "TOOLTIP_DOWN"},
    {IDC_PERSON_DATA_BOTTOM, IDB_BUTTON_BOTTOM, "TOOLTIP_BOTTOM"},
};

// ImageList_LoadImageA cuts the kinds bitmap into images this many pixels wide;
// PersonDataRow::image picks one per row.
constexpr int KindImageSize = 14;
// Both the width of the buttons' column and each button's side; the four stacked buttons take 64
// pixels of height.
constexpr int ButtonColumn = 16;

// Null until InitPage has stored the list, so callers check it before use.
Links* PageLinks(HWND page)
{
    return reinterpret_cast<Links*>(GetWindowLongPtrA(page, DWLP_USER));
}

HWND ListOf(HWND page)
{
    return GetDlgItem(page, IDC_PERSON_DATA_LIST);
}

int RowCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

int SelectedRow(HWND list)
{
    return SelectedListRow(list);
}

// The link-list index AppendRow stored as the row's lParam.
LPARAM RowEntry(HWND list, int row)
{
    return ListRowData(list, row, -1);
}

// The row goes at the end with an empty label, so column 0 shows only the kind's image; the kind,
// date and description fill columns 1 to 3.
void AppendRow(HWND list, std::size_t entry, const PersonDataRow& shown)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = RowCount(list);
    item.lParam = static_cast<LPARAM>(entry);
    item.iImage = shown.image;
    item.pszText = const_cast<char*>("");
    const int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // A failed insert returns a negative index; no cell texts are set then.
    if (at < 0)
        return;
    const std::string* texts[] = {&shown.kind, &shown.date, &shown.description};
    for (int column = 1; column <= 3; ++column) {
        LVITEMA cell = {};
        cell.iSubItem = column;
        cell.pszText = const_cast<char*>(texts[column - 1]->c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&cell));
    }
}

// Sets the move buttons and, while the page is on show in the active window, the frame's edit and delete.
// `showing`: the page is being shown, before it is visible.
void UpdateCommands(HWND page, bool showing = false)
{
    HWND list = ListOf(page);
    const int selected = SelectedRow(list);
    const int rows = RowCount(list);
    // With 3 rows and row 2 selected, top and up are enabled while down and bottom are not, since
    // 2 < 2 fails; with no selection (-1) all four are disabled.
    EnableWindow(GetDlgItem(page, IDC_PERSON_DATA_TOP), selected > 0);
    EnableWindow(GetDlgItem(page, IDC_PERSON_DATA_UP), selected > 0);
    EnableWindow(GetDlgItem(page, IDC_PERSON_DATA_DOWN), selected >= 0 && selected < rows - 1);
    EnableWindow(GetDlgItem(page, IDC_PERSON_DATA_BOTTOM), selected >= 0 && selected < rows - 1);
    // While WM_SHOWWINDOW is handled the page is not visible yet, so `showing` takes the place of
    // IsWindowVisible; a hidden page, or one in a window that is not active, leaves the frame's
    // commands alone.
    if ((showing || IsWindowVisible(page)) && IsInActiveRecordWindow(page))
        EnableFrameEditAndDelete(selected >= 0);
}

// Rebuilds every row from the link list and skips marked entries. The selection is kept by row
// position, not by entry.
void FillPersonDataList(HWND page)
{
    HWND list = ListOf(page);
    const int selectedBefore = SelectedRow(list);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    Links* links = PageLinks(page);
    if (links != nullptr && CurrentDatabase != nullptr) {
        // The transaction lasts until the loop ends, so all rows are described under one read.
        EngineTransaction transaction(CurrentDatabase->file, TLV_READ);
        for (std::size_t i = 0; i < links->Count(); ++i)
            if (!links->IsMarked(i))
                AppendRow(list, i, DescribePersonDataLink((*links)[i], *CurrentDatabase));
    }
    // RowAfterRefill maps the old row and the new row count to the row to select, or to a negative
    // value for none.
    if (const int row = RowAfterRefill(selectedBefore, RowCount(list)); row >= 0)
        SelectListRow(list, row);
    UpdateCommands(page);
}

// The row that shows the list's entry `entry`, or -1.
int RowOfEntry(HWND list, std::size_t entry)
{
    const int rows = RowCount(list);
    for (int row = 0; row < rows; ++row)
        if (RowEntry(list, row) == static_cast<LPARAM>(entry))
            return row;
    return -1;
}

// The selected row's entry; -1 without a selection.
int SelectedEntry(HWND page)
{
    Links* links = PageLinks(page);
    return links != nullptr ? SelectedListEntry(ListOf(page), *links) : -1;
}

// Posted rather than sent, so the host marks the record changed only after the current command has
// finished.
void TellHostChanged(HWND page)
{
    PostMessageA(GetParent(page), WM_PAGECHANGED, 0, 0);
}

// The kind and the person's role of the link a new-assertion command makes; false for other commands.
bool NewLinkKind(UINT command, std::uint8_t& kind, std::int32_t& role)
{
    // Reset first, so every kind except a child relationship carries role 0.
    role = 0;
    switch (command) {
    case IDM_INSERT_EVENT:
        kind = AssertionEvent;
        return true;
    case IDM_INSERT_ATTRIBUTE:
        kind = AssertionAttribute;
        return true;
    case IDM_INSERT_INFO:
        kind = AssertionInfo;
        return true;
    case IDM_INSERT_NAME:
        kind = AssertionName;
        return true;
    case IDM_INSERT_PARENT: // this person is the child
        kind = AssertionRelationship;
        role = 0;
        return true;
    case IDM_INSERT_CHILD: // this person is the parent
        kind = AssertionRelationship;
        role = 1;
        return true;
    default:
        return false;
    }
}

// The person's id arrives as the command's lParam. The editor returns 1 when the link was saved;
// any other result leaves the list untouched.
void NewAssertion(HWND page, UINT command, std::int32_t personId)
{
    Links* links = PageLinks(page);
    std::uint8_t kind = 0;
    std::int32_t role = 0;
    if (links == nullptr || CurrentDatabase == nullptr || !NewLinkKind(command, kind, role))
        return;
    auto link = std::make_unique<AssertionLink>(*CurrentDatabase);
    link->row.kind = kind;
    link->row.personId = personId;
    link->row.roleId = role;
    if (EditAssertion(page, *link) != 1)
        return;
    // An event's or relationship's save announced its links; the notice appends the stored link.
    if (kind == AssertionEvent || kind == AssertionRelationship)
        return;
    // The link is skipped when the list already holds one with its id, so it is never listed
    // twice.
    if (FindLinkEntry(*links, link->Id()) < 0)
        links->Append(std::move(link));
    FillPersonDataList(page);
    TellHostChanged(page);
}

// The entry is edited in place, and the list is rebuilt only on result 1; no change notice goes to
// the host.
void EditSelected(HWND page)
{
    const int entry = SelectedEntry(page);
    if (entry < 0)
        return;
    if (EditAssertion(page, (*PageLinks(page))[static_cast<std::size_t>(entry)]) == 1)
        FillPersonDataList(page);
}

// Events, and any kind not named here, share the event question.
const char* DeleteQuestionKey(std::uint8_t kind)
{
    switch (kind) {
    case AssertionName:
        return "PERSON_DELETENAME";
    case AssertionInfo:
        return "PERSON_DELETEINFO";
    case AssertionAttribute:
        return "PERSON_DELETEATTRIBUTE";
    case AssertionRelationship:
        return "PERSON_DELETEASSOCIATION";
    default:
        return "PERSON_DELETEEVENT";
    }
}

void DeleteSelected(HWND page)
{
    const int entry = SelectedEntry(page);
    if (entry < 0 || CurrentDatabase == nullptr)
        return;
    Links& links = *PageLinks(page);
    AssertionLink& link = links[static_cast<std::size_t>(entry)];
    // The question is asked only while the warning setting is non-zero; it defaults to No and gets
    // the setting's address with its section and name.
    if (CurrentSettings.edit.DeleteAssertionWarning != 0 &&
        AskQuestion(page, GetLanguageText(DeleteQuestionKey(link.row.kind)), GetLanguageText("PERSON_DELETEASSERTION"),
                    IDNO, &CurrentSettings.edit.DeleteAssertionWarning, "Edit", "DeleteAssertionWarning") != IDYES)
        return;
    // The database is written first; on failure the list keeps the entry.
    if (!DeleteAssertion(link, *CurrentDatabase)) {
        ShowWriteFailure(page);
        return;
    }
    // Written already: the person has nothing new to save.
    links.Remove(static_cast<std::size_t>(entry));
    FillPersonDataList(page);
}

// MoveListEntry returns the entry's new index. The same index means nothing moved, for example the
// top entry moved up, so there is no refill and no change notice.
void MoveSelected(HWND page, ListMove move)
{
    const int entry = SelectedEntry(page);
    if (entry < 0)
        return;
    const std::size_t movedTo = MoveListEntry(*PageLinks(page), static_cast<std::size_t>(entry), move);
    if (movedTo == static_cast<std::size_t>(entry))
        return;
    FillPersonDataList(page);
    HWND list = ListOf(page);
    // The row that now shows the moved entry is selected in place of the positional choice the
    // refill made; the buttons are then set again for that row.
    if (const int row = RowOfEntry(list, movedTo); row >= 0)
        SelectListRow(list, row);
    UpdateCommands(page);
    TellHostChanged(page);
}

void PageCommand(HWND page, UINT command, UINT notification, LPARAM parameter)
{
    switch (command) {
    case IDM_VIEW_DATA:
        EditSelected(page);
        return;
    case IDM_EDIT_DELETE:
        DeleteSelected(page);
        return;
    case IDC_PERSON_DATA_TOP:
    case IDC_PERSON_DATA_UP:
    case IDC_PERSON_DATA_DOWN:
    case IDC_PERSON_DATA_BOTTOM:
        // Only clicks move an entry; other button notifications are ignored.
        if (notification == BN_CLICKED)
            MoveSelected(page, command == IDC_PERSON_DATA_TOP    ? ListMove::Top
                               : command == IDC_PERSON_DATA_UP   ? ListMove::Up
                               : command == IDC_PERSON_DATA_DOWN ? ListMove::Down
                                                                 : ListMove::Bottom);
        return;
    default:
        // Any other command is tried as a new-assertion command, with lParam taken as the person's
        // id; NewLinkKind turns away the rest.
        NewAssertion(page, command, static_cast<std::int32_t>(parameter));
        return;
    }
}

// The list fills the page but for a column of the buttons' width on the right, where the move buttons
// stand one below the other from the top.
void LayOutPage(HWND page, int width, int height)
{
    // For example, a width of 300 gives a list 284 wide with the buttons at x 284. Below 116 the
    // list keeps 100, and the buttons stand at x 100 whatever the width; the height is at least
    // 50.
    int listWidth = width - ButtonColumn;
    if (listWidth < 100)
        listWidth = 100;
    MoveWindow(ListOf(page), 0, 0, listWidth, height < 50 ? 50 : height, TRUE);
    int y = 0;
    for (const BitmapButton& button : MoveButtons) {
        MoveWindow(GetDlgItem(page, button.item), listWidth, y, ButtonColumn, ButtonColumn, TRUE);
        y += ButtonColumn;
    }
}

void InitPage(HWND page, LPARAM links)
{
    // Stored first, because FillPersonDataList at the end reads the list through PageLinks.
    SetWindowLongPtrA(page, DWLP_USER, links);
    HWND list = ListOf(page);
    SetUpListColumns(list, {{"PERSON_EVENTHEADING1", 20},
                            {"PERSON_EVENTHEADING2", 75},
                            {"PERSON_EVENTHEADING3", 130},
                            {"PERSON_EVENTHEADING4", 320}});
    // The list view destroys its image list with itself.
    HIMAGELIST kinds = ImageList_LoadImageA(AppInstance, MAKEINTRESOURCEA(IDB_PERSON_DATA_KINDS), KindImageSize, 0,
                                            RGB(255, 255, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (kinds != nullptr)
        SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(kinds));
    AttachBitmapButtons(page, MoveButtons);
    FillPersonDataList(page);
}

// The link notices: (person id, link id) of this page's person, as the person dialog passes them on.
bool LinkNotice(HWND page, UINT message, LPARAM linkId)
{
    Links* links = PageLinks(page);
    if (links == nullptr || CurrentDatabase == nullptr)
        return false;
    // A date-format change or a refresh only rebuilds the rows. Any other message returns false,
    // so the dialog's default handling applies.
    const auto id = static_cast<std::int32_t>(linkId);
    if (message == WM_ASSERTIONLINKCHANGED)
        RereadLink(*links, id);
    else if (message == WM_ASSERTIONLINKADDED)
        AppendAddedLink(*links, id, *CurrentDatabase);
    else if (message == WM_ASSERTIONLINKREMOVED)
        DropRemovedLink(*links, id);
    else if (message != WM_DATEFORMATCHANGED && message != WM_PAGEREFRESH)
        return false;
    FillPersonDataList(page);
    return true;
}

INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitPage(page, lParam);
        return TRUE;
    case WM_SIZE:
        // WM_SIZE carries the client width in the low word and the height in the high word.
        LayOutPage(page, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_COMMAND:
        PageCommand(page, LOWORD(wParam), HIWORD(wParam), lParam);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_PERSON_DATA_LIST)
            return FALSE;
        // PostListPageShortcut gets each list notification first; when it takes none, a change of
        // item state sets the commands again.
        if (!PostListPageShortcut(page, header) && header->code == LVN_ITEMCHANGED)
            UpdateCommands(page);
        return TRUE;
    }
    case WM_SHOWWINDOW:
        if (wParam)
            UpdateCommands(page, true);
        else if (IsInActiveRecordWindow(page))
            EnableFrameEditAndDelete(false);
        return FALSE;
    case WM_DESTROY:
        DetachBitmapButtons(page, MoveButtons);
        return FALSE;
    default:
        return LinkNotice(page, message, lParam) ? TRUE : FALSE;
    }
}

} // namespace

// A modeless page that keeps only the list's address, so the list must outlive the page.
HWND CreatePersonDataPage(HWND host, RecordList<AssertionLink>& links)
{
    return CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_PERSON_DATA_PAGE), host, PersonDataPageDlgProc,
                              reinterpret_cast<LPARAM>(&links));
}

INT_PTR CALLBACK PersonDataPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}
