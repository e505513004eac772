/*
 * Two dialog pages share one list view with a column of small bitmap buttons beside it. The
 * reference page shows a RecordList of ExcerptRef that some owner cites, and the excerpt page
 * shows the RecordList of ExcerptRecord belonging to a source. The creator passes the list's
 * address as the dialog parameter, and the page keeps it in DWLP_USER. Each row carries its
 * entry's index in the list, and marked entries get no row, so rows and entries are translated
 * through SelectedListEntry and RowOfEntry. Every change refills the list, updates the buttons and
 * posts WM_PAGECHANGED to the host. A person's reference list and the excerpt page also drive the
 * frame's Edit and Delete commands.
 */
#include "records/ui/excerpt_pages.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/notice_sink.h"
#include "core/record_list_moves.h"
#include "language/language_table.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/source_record.h"
#include "records/ui/record_list_view.h"
#include "records/ui/record_window.h"
#include "res/button_bitmaps.h"
#include "res/excerpts_resource.h"
#include "res/frame_resource.h"
#include "ui_common/bitmap_buttons.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"

namespace {

// Both pages attach all seven buttons. The excerpt page then hides the move buttons, and a
// person's reference page hides the edit buttons.
constexpr BitmapButton PageButtons[] = {
    {IDC_EXCERPTS_NEW, IDB_BUTTON_NEW, "TOOLTIP_NEW"},
    {IDC_EXCERPTS_EDIT, IDB_BUTTON_EDIT, "TOOLTIP_EDIT"},
    {IDC_EXCERPTS_REMOVE, IDB_BUTTON_DELETE, "TOOLTIP_REMOVE"},
    {IDC_EXCERPTS_TOP, IDB_BUTTON_TOP, "TOOLTIP_TOP"},
    {IDC_EXCERPTS_UP, IDB_BUTTON_UP, "TOOLTIP_UP"},
    {IDC_EXCERPTS_DOWN, IDB_BUTTON_DOWN, "TOOLTIP_DOWN"},
    {IDC_EXCERPTS_BOTTOM, IDB_BUTTON_BOTTOM, "TOOLTIP_BOTTOM"},
};
// These groups are laid out and hidden together, and their order here is their order from top to
// bottom beside the list.
constexpr int EditButtons[] = {IDC_EXCERPTS_NEW, IDC_EXCERPTS_EDIT, IDC_EXCERPTS_REMOVE};
constexpr int MoveButtons[] = {IDC_EXCERPTS_TOP, IDC_EXCERPTS_UP, IDC_EXCERPTS_DOWN, IDC_EXCERPTS_BOTTOM};
// This is the side of each square button in pixels. The list gets the page width less one button.
constexpr int ButtonSize = 16;
// These are floors for the list's size. On a page 80 wide the list still takes 100, so the buttons
// sit at x = 100, past the page's edge.
constexpr int SmallestListWidth = 100;
constexpr int SmallestListHeight = 50;

HWND PageList(HWND page)
{
    return GetDlgItem(page, IDC_EXCERPTS_LIST);
}

int RowCount(HWND page)
{
    return static_cast<int>(SendMessageA(PageList(page), LVM_GETITEMCOUNT, 0, 0));
}

int SelectedRow(HWND page)
{
    // Searching from -1 finds the first selected row, and the result is -1 when no row is
    // selected.
    return static_cast<int>(SendMessageA(PageList(page), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectRow(HWND page, int row)
{
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(PageList(page), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    // FALSE asks for the row to be shown whole rather than partly.
    SendMessageA(PageList(page), LVM_ENSUREVISIBLE, row, FALSE);
}

void TellHost(HWND page)
{
    // The message is posted, not sent, so the host sees the change only after the current handler
    // has finished.
    PostMessageA(GetParent(page), WM_PAGECHANGED, 0, 0);
}

// The buttons beside the list: new, edit and remove at the top (when shown), then the move buttons.
void ArrangePage(HWND page, int width, int height, bool withEditButtons, bool withMoveButtons)
{
    // For example, a page of 300 by 200 gives a list of 284 by 200, and the buttons stand in a
    // column at x = 284.
    const int listWidth = std::max(width - ButtonSize, SmallestListWidth);
    const int listHeight = std::max(height, SmallestListHeight);
    MoveWindow(PageList(page), 0, 0, listWidth, listHeight, TRUE);
    // Each placed button pushes the next one 16 pixels down, so when the edit buttons are hidden
    // the move buttons start at the top.
    int y = 0;
    if (withEditButtons)
        for (int item : EditButtons) {
            MoveWindow(GetDlgItem(page, item), listWidth, y, ButtonSize, ButtonSize, TRUE);
            y += ButtonSize;
        }
    if (withMoveButtons)
        for (int item : MoveButtons) {
            MoveWindow(GetDlgItem(page, item), listWidth, y, ButtonSize, ButtonSize, TRUE);
            y += ButtonSize;
        }
}

void ShowItems(HWND page, const int* items, std::size_t count, bool shown)
{
    for (std::size_t i = 0; i < count; ++i)
        ShowWindow(GetDlgItem(page, items[i]), shown ? SW_SHOW : SW_HIDE);
}

// The excerpt-reference page.

using References = RecordList<ExcerptRef>;

References* PageReferences(HWND page)
{
    // The value is null until InitReferencePage stores the dialog parameter here, and every
    // handler below checks for that.
    return reinterpret_cast<References*>(GetWindowLongPtrA(page, DWLP_USER));
}

bool IsPersonList(const References& references)
{
    return references.ownerKind == OwnerPerson;
}

// The first argument to AppendListRow is the entry index i, not the row number. After a removal,
// entry 3 may be shown as row 2.
void FillReferences(HWND page, References& references)
{
    HWND list = PageList(page);
    // The list is emptied first, so without an open database the page shows no rows at all.
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    if (CurrentDatabase == nullptr)
        return;
    Database& database = *CurrentDatabase;
    // A single read transaction covers every source read made for the rows.
    EngineTransaction transaction(database.file, TLV_READ);
    // One SourceRecord is reused for each row, which is why a failed read has to blank its title
    // explicitly.
    SourceRecord source(database);
    for (std::size_t i = 0; i < references.Count(); ++i) {
        // Marked entries are the ones removed through RemoveSelectedReference, and they stay in
        // the list so that later indexes keep their meaning.
        if (references.IsMarked(i))
            continue;
        const ExcerptRecord* excerpt = references[i].Excerpt();
        // A reference whose excerpt is not loaded still gets a blank row, so it can be selected,
        // edited or removed.
        if (excerpt == nullptr) {
            AppendListRow(list, i, {"", "", ""});
            continue;
        }
        // A source that cannot be read leaves an empty title.
        if (excerpt->row.sourceId == 0 || source.Read(excerpt->row.sourceId) != 0)
            source.row.title[0] = '\0';
        AppendListRow(list, i, {excerpt->row.page, excerpt->GetQualityText(), source.Title()});
    }
}

// For example, with 3 rows and row 2 selected, Up and Top are enabled while Down and Bottom are
// not. With nothing selected, every button but New is disabled.
void UpdateReferenceButtons(HWND page)
{
    const int row = SelectedRow(page);
    const int rows = RowCount(page);
    const bool selected = row >= 0;
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_EDIT), selected);
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_REMOVE), selected);
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_UP), selected && row > 0);
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_TOP), selected && row > 0);
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_DOWN), selected && row < rows - 1);
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_BOTTOM), selected && row < rows - 1);
}

// A person's page follows the frame's commands while it is shown.
void UpdatePersonCommands(HWND page, bool shown)
{
    // The frame's commands are touched only from the active record window, so pages in background
    // windows leave them alone.
    if (IsInActiveRecordWindow(page))
        EnableFrameEditAndDelete(shown && SelectedRow(page) >= 0);
}

// The list is filled before the buttons are updated because the fill clears the selection, which
// leaves Edit and Remove disabled.
void RefillReferences(HWND page, References& references)
{
    FillReferences(page, references);
    UpdateReferenceButtons(page);
    if (IsPersonList(references))
        UpdatePersonCommands(page, IsWindowVisible(page) != FALSE);
}

// The user either picks an existing excerpt or asks for a new one. Only a picked or successfully
// saved excerpt becomes a new reference at the end of the list, which is left unselected.
void AddReference(HWND page, References& references)
{
    if (CurrentDatabase == nullptr)
        return;
    // The scratch record gets its text and note parts before either dialog sees it.
    ExcerptRecord scratch(*CurrentDatabase);
    scratch.EnsureText();
    scratch.EnsureNote();
    if (SelectExcerpt(page, scratch) != 1)
        return;
    // An excerpt without an id has not been stored yet. It is edited here, and a cancel adds no
    // reference.
    if (scratch.Id() == 0) {
        if (EditExcerpt(page, scratch) != 1)
            return;
        // The new excerpt is stored at once: the reference only names it.
        if (!scratch.Save()) {
            ShowWriteFailure(page);
            return;
        }
        // A window showing the source lists its new excerpt too.
        if (CurrentNoticeSink != nullptr)
            CurrentNoticeSink->Post(NoticeExcerptStored, static_cast<std::uint32_t>(scratch.row.sourceId), scratch.Id());
    }
    auto reference = std::make_unique<ExcerptRef>(*CurrentDatabase);
    reference->row.excerptId = scratch.Id();
    // Only the excerpt id is set, and LoadExcerpt then reads the excerpt for that id.
    reference->LoadExcerpt();
    references.Append(std::move(reference));
    RefillReferences(page, references);
    TellHost(page);
}

void EditSelectedReference(HWND page, References& references)
{
    // The index is the entry behind the selected row, and it is -1 when no row is selected.
    const int entry = SelectedListEntry(PageList(page), references);
    if (entry < 0)
        return;
    ExcerptRef& reference = references[static_cast<std::size_t>(entry)];
    const std::int32_t excerptId = reference.row.excerptId;
    // The excerpt is reloaded when it is missing, or when the reference names a stored excerpt but
    // the loaded copy has no id.
    if (reference.Excerpt() == nullptr || (excerptId != 0 && reference.Excerpt()->Id() == 0))
        reference.LoadExcerpt();
    // An excerpt that cannot be read is told: edited, it would be stored as a new excerpt in its place.
    if (excerptId != 0 && reference.Excerpt()->Id() == 0) {
        ShowUnreadableRecord(page, LanguageKey("EXCERPT_UNREADABLE"), LanguageKey("EXCERPT_TITLE"), excerptId);
        return;
    }
    // The dialog changes the excerpt only on OK; only then is the excerpt to be written with the reference,
    // so that a cancelled edit cannot overwrite changes made to the excerpt elsewhere.
    if (EditExcerpt(page, *const_cast<ExcerptRecord*>(reference.Excerpt())) != 1)
        return;
    reference.EditExcerpt();
    RefillReferences(page, references);
    // The same entry is selected again at whatever row the refill has given it.
    SelectRow(page, RowOfEntry(references, static_cast<std::size_t>(entry)));
    // Only a person's reference list tells its host about an edited excerpt.
    if (IsPersonList(references))
        TellHost(page);
}

void RemoveSelectedReference(HWND page, References& references)
{
    const int entry = SelectedListEntry(PageList(page), references);
    if (entry < 0)
        return;
    // The entry is marked with 1, not erased, so the indexes carried by the other rows stay valid.
    references.SetMark(static_cast<std::size_t>(entry), 1);
    RefillReferences(page, references);
    TellHost(page);
}

void MoveSelectedReference(HWND page, References& references, int button)
{
    const int entry = SelectedListEntry(PageList(page), references);
    if (entry < 0)
        return;
    const auto from = static_cast<std::size_t>(entry);
    // When the first row is selected, Up and Top return before any move, so nothing is refilled
    // and the host is not told.
    if ((button == IDC_EXCERPTS_UP || button == IDC_EXCERPTS_TOP) && SelectedRow(page) == 0)
        return; // nothing above the first row
    std::size_t to = from;
    switch (button) {
    case IDC_EXCERPTS_DOWN:
        // Each Move helper returns the entry's new index. Bottom on an entry that is already last
        // gives an index that selects the same row again.
        to = MoveEntryDown(references, from);
        break;
    case IDC_EXCERPTS_UP:
        to = MoveEntryUp(references, from);
        break;
    case IDC_EXCERPTS_BOTTOM:
        to = MoveEntryToBottom(references, from);
        break;
    case IDC_EXCERPTS_TOP:
        to = MoveEntryToTop(references, from);
        break;
    default:
        // Any other button returns without refilling the list or telling the host.
        return;
    }
    // The list is refilled, the moved entry is selected, and only then are the buttons updated, so
    // that they match the entry's new position.
    FillReferences(page, references);
    SelectRow(page, RowOfEntry(references, to));
    UpdateReferenceButtons(page);
    TellHost(page);
}

BOOL InitReferencePage(HWND page, LPARAM parameter)
{
    // The pointer is stored first, because every later step and handler reads it back through
    // PageReferences.
    SetWindowLongPtrA(page, DWLP_USER, parameter);
    AttachBitmapButtons(page, PageButtons);
    SetUpListColumns(PageList(page),
                     {{"EXCERPTREF_HEADING1", 160}, {"EXCERPTREF_HEADING2", 80}, {"EXCERPTREF_HEADING3", 230}});
    References* references = PageReferences(page);
    // With a null list the page keeps its columns and buttons but stays empty.
    if (references == nullptr)
        return TRUE;
    // A person's list hides New, Edit and Remove. Those actions then arrive as the frame's menu
    // commands, which ReferenceCommand maps to the same functions.
    if (IsPersonList(*references))
        ShowItems(page, EditButtons, std::size(EditButtons), false);
    FillReferences(page, *references);
    UpdateReferenceButtons(page);
    return TRUE;
}

BOOL ReferenceCommand(HWND page, References& references, int command)
{
    // Each page button shares its case with a frame menu command. FALSE leaves any other command
    // to default handling.
    switch (command) {
    case IDC_EXCERPTS_NEW:
    case IDM_INSERT_EXCERPTREF:
        AddReference(page, references);
        return TRUE;
    case IDC_EXCERPTS_EDIT:
    case IDM_VIEW_DATA:
        EditSelectedReference(page, references);
        return TRUE;
    case IDC_EXCERPTS_REMOVE:
    case IDM_EDIT_DELETE:
        RemoveSelectedReference(page, references);
        return TRUE;
    case IDC_EXCERPTS_TOP:
    case IDC_EXCERPTS_UP:
    case IDC_EXCERPTS_DOWN:
    case IDC_EXCERPTS_BOTTOM:
        MoveSelectedReference(page, references, command);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL ReferenceNotice(HWND page, References& references, const NMHDR& header)
{
    if (header.idFrom != IDC_EXCERPTS_LIST)
        return FALSE;
    switch (header.code) {
    case NM_DBLCLK:
        EditSelectedReference(page, references);
        return TRUE;
    case LVN_KEYDOWN:
        // Only the Delete key acts, but every key notification is answered TRUE.
        if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_DELETE)
            RemoveSelectedReference(page, references);
        return TRUE;
    case LVN_ITEMCHANGED:
        // Only changes to an item's state, such as selection or focus, affect the buttons, so text
        // changes are ignored.
        if ((reinterpret_cast<const NMLISTVIEW&>(header).uChanged & LVIF_STATE) != 0) {
            UpdateReferenceButtons(page);
            if (IsPersonList(references))
                UpdatePersonCommands(page, IsWindowVisible(page) != FALSE);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ReferencePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // AnswerButtonPageLifetime answers the messages that start and end the page, calling
    // InitReferencePage. Whenever it answers, its result is returned unchanged.
    if (INT_PTR answer = FALSE; AnswerButtonPageLifetime(page, message, lParam, PageButtons, InitReferencePage, answer))
        return answer;
    References* references = PageReferences(page);
    if (references == nullptr)
        return FALSE;
    switch (message) {
    case WM_SIZE:
        // The edit buttons are laid out only for lists that are not a person's, while the move
        // buttons are always placed.
        ArrangePage(page, LOWORD(lParam), HIWORD(lParam), !IsPersonList(*references), true);
        return TRUE;
    case WM_SHOWWINDOW:
        // FALSE lets default processing of WM_SHOWWINDOW go on. wParam tells whether the page is
        // being shown or hidden.
        if (IsPersonList(*references)) {
            UpdateReferenceButtons(page);
            UpdatePersonCommands(page, wParam != FALSE);
        }
        return FALSE;
    case WM_COMMAND:
        return ReferenceCommand(page, *references, LOWORD(wParam));
    case WM_NOTIFY:
        return ReferenceNotice(page, *references, *reinterpret_cast<const NMHDR*>(lParam));
    default:
        // The host sends WM_PAGEREFRESH after changing the list itself, so the rows and buttons
        // are built again.
        if (message == WM_PAGEREFRESH) {
            RefillReferences(page, *references);
            return TRUE;
        }
        return FALSE;
    }
}

// The excerpt page of a source.

using Excerpts = RecordList<ExcerptRecord>;

Excerpts* PageExcerpts(HWND page)
{
    return reinterpret_cast<Excerpts*>(GetWindowLongPtrA(page, DWLP_USER));
}

// Unlike the reference page, this fill needs no database, because every column comes from the
// records in the list.
void FillExcerpts(HWND page, Excerpts& excerpts)
{
    HWND list = PageList(page);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < excerpts.Count(); ++i) {
        if (excerpts.IsMarked(i))
            continue;
        ExcerptRecord& excerpt = excerpts[i];
        // The third column reads yes or no, depending on whether the excerpt's Usage is empty.
        const char* cited = GetLanguageText(excerpt.Usage().Empty() ? "STANDARD_SNO" : "STANDARD_SYES");
        AppendListRow(list, i, {excerpt.row.page, excerpt.GetQualityText(), cited});
    }
}

// This page has no move buttons, so only Edit and Remove depend on the selection, and the frame's
// Edit and Delete follow them while the page is shown.
void UpdateExcerptCommands(HWND page, bool shown)
{
    const bool selected = SelectedRow(page) >= 0;
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_EDIT), selected);
    EnableWindow(GetDlgItem(page, IDC_EXCERPTS_REMOVE), selected);
    if (IsInActiveRecordWindow(page))
        EnableFrameEditAndDelete(shown && selected);
}

void RefillExcerpts(HWND page, Excerpts& excerpts)
{
    FillExcerpts(page, excerpts);
    UpdateExcerptCommands(page, IsWindowVisible(page) != FALSE);
}

// The new excerpt belongs to the page's source through keyId. It is appended only after the dialog
// returns 1, and then its row is selected.
void AddExcerpt(HWND page, Excerpts& excerpts)
{
    if (CurrentDatabase == nullptr)
        return;
    auto excerpt = std::make_unique<ExcerptRecord>(*CurrentDatabase);
    excerpt->row.sourceId = excerpts.keyId;
    excerpt->EnsureText();
    excerpt->EnsureNote();
    if (EditExcerpt(page, *excerpt) != 1)
        return;
    const std::size_t entry = excerpts.Append(std::move(excerpt));
    RefillExcerpts(page, excerpts);
    SelectRow(page, RowOfEntry(excerpts, entry));
    TellHost(page);
}

// The record in the list is edited in place, and its row is selected again after the refill.
void EditSelectedExcerpt(HWND page, Excerpts& excerpts)
{
    const int entry = SelectedListEntry(PageList(page), excerpts);
    if (entry < 0)
        return;
    if (EditExcerpt(page, excerpts[static_cast<std::size_t>(entry)]) != 1)
        return;
    RefillExcerpts(page, excerpts);
    SelectRow(page, RowOfEntry(excerpts, static_cast<std::size_t>(entry)));
    TellHost(page);
}

void RemoveSelectedExcerpt(HWND page, Excerpts& excerpts)
{
    const int entry = SelectedListEntry(PageList(page), excerpts);
    if (entry < 0)
        return;
    // As on the reference page, the entry is only marked, so the other rows keep their indexes.
    excerpts.SetMark(static_cast<std::size_t>(entry), 1);
    RefillExcerpts(page, excerpts);
    TellHost(page);
}

BOOL InitExcerptPage(HWND page, LPARAM parameter)
{
    SetWindowLongPtrA(page, DWLP_USER, parameter);
    AttachBitmapButtons(page, PageButtons);
    // The excerpts of a source have no order to change, so their move buttons are hidden.
    ShowItems(page, MoveButtons, std::size(MoveButtons), false);
    SetUpListColumns(PageList(page), {{"EXCERPT_HEADING1", 200}, {"EXCERPT_HEADING2", 100}, {"EXCERPT_HEADING3", 40}});
    if (Excerpts* excerpts = PageExcerpts(page))
        RefillExcerpts(page, *excerpts);
    return TRUE;
}

BOOL ExcerptCommand(HWND page, Excerpts& excerpts, int command)
{
    switch (command) {
    case IDC_EXCERPTS_NEW:
        // A source takes excerpts once it is stored: its window asks to save a new one first and then
        // sends the command back.
        if (excerpts.keyId == 0)
            SendMessageA(GetParent(page), WM_COMMAND, IDM_INSERT_EXCERPTREF, 0);
        else
            AddExcerpt(page, excerpts);
        return TRUE;
    // This command, whether sent back by the host or chosen from the frame, adds directly and does
    // not check keyId as the New button does.
    case IDM_INSERT_EXCERPTREF:
        AddExcerpt(page, excerpts);
        return TRUE;
    case IDC_EXCERPTS_EDIT:
    case IDM_VIEW_DATA:
        EditSelectedExcerpt(page, excerpts);
        return TRUE;
    case IDC_EXCERPTS_REMOVE:
    case IDM_EDIT_DELETE:
        RemoveSelectedExcerpt(page, excerpts);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ExcerptPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (INT_PTR answer = FALSE; AnswerButtonPageLifetime(page, message, lParam, PageButtons, InitExcerptPage, answer))
        return answer;
    Excerpts* excerpts = PageExcerpts(page);
    if (excerpts == nullptr)
        return FALSE;
    switch (message) {
    case WM_SIZE:
        ArrangePage(page, LOWORD(lParam), HIWORD(lParam), true, false);
        return TRUE;
    case WM_SHOWWINDOW:
        UpdateExcerptCommands(page, wParam != FALSE);
        return FALSE;
    case WM_COMMAND:
        return ExcerptCommand(page, *excerpts, LOWORD(wParam));
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_EXCERPTS_LIST)
            return FALSE;
        // List notifications that PostListPageShortcut takes end here as answered.
        if (PostListPageShortcut(page, header))
            return TRUE;
        // As on the reference page, only state changes update the commands.
        if (header->code == LVN_ITEMCHANGED && (reinterpret_cast<const NMLISTVIEW*>(lParam)->uChanged & LVIF_STATE))
            UpdateExcerptCommands(page, IsWindowVisible(page) != FALSE);
        return TRUE;
    }
    default:
        // The rows carry positions in the list; whenever the host may have changed the list, they are
        // made again, so that no row names a position that now holds another excerpt or none.
        if (message == WM_PAGEREFRESH || message == WM_SOURCEDELETED) {
            RefillExcerpts(page, *excerpts);
            return TRUE;
        }
        return FALSE;
    }
}

} // namespace

// Every message passes through GuardedProcedure, with DialogSafeAnswer as its fallback answer.
INT_PTR CALLBACK ExcerptRefPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ReferencePageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}

// The page keeps only the list's address, so references must outlive the page.
HWND CreateExcerptRefPage(HWND host, RecordList<ExcerptRef>& references)
{
    return CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_EXCERPTREF_PAGE), host, ExcerptRefPageDlgProc,
                              reinterpret_cast<LPARAM>(&references));
}

// This procedure expects its dialog parameter to be the address of a RecordList of ExcerptRecord,
// which PageExcerpts reads back.
INT_PTR CALLBACK ExcerptListPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ExcerptPageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}
