// The excerpt dialog and the excerpt selection dialog.
#include "records/ui/excerpt_pages.h"

#include <commctrl.h>
#include <richedit.h>

#include <iterator>
#include <memory>
#include <string>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/ui/note_page.h"
#include "language/language_table.h"
#include "persons/excerpt_usage.h"
#include "records/excerpt_record.h"
#include "records/source_record.h"
#include "records/ui/record_list_view.h"
#include "records/ui/record_list_windows.h"
#include "records/ui/task_dialog.h"
#include "res/excerpts_resource.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/window_helpers.h"

namespace {

// Help topics of the two dialogs: the excerpt dialog hands its topic to AnswerStatefulDialog,
// while the selection dialog shows its own on IDHELP and WM_HELP.
constexpr const char* ExcerptHelpTopic = "Window_SourceCitation.htm";
constexpr const char* SelectHelpTopic = "Window_SourceCitationSelect.htm";
// The quality combo's entries, in this order. An entry's index is the grade stored in the record,
// so reordering these keys would change what stored grades mean.
constexpr const char* const QualityKeys[] = {"EXCERPT_QUALITY_UNKNOWN", "EXCERPT_QUALITY_POOR",
                                             "EXCERPT_QUALITY_QUESTIONABLE", "EXCERPT_QUALITY_GOOD",
                                             "EXCERPT_QUALITY_VERYGOOD"};
// The selection list shows the beginning of each excerpt's text.
constexpr std::size_t TextPreviewLength = 63;

// The text of the source field. It is empty while no database is open.
std::string SourceTitle(std::int32_t sourceId)
{
    return CurrentDatabase != nullptr ? SourceTitleText(sourceId, *CurrentDatabase) : std::string();
}

// The excerpt dialog. The chosen source is kept apart until OK, so that Cancel changes nothing.
struct ExcerptEdit {
    // The record the dialog edits. It is the caller's, and nothing is written to it before OK.
    ExcerptRecord* excerpt;
    // The source chosen so far; 0 while there is none.
    std::int32_t sourceId;
};

// The items that are only usable once a source is chosen. IDOK is among them, so OK stays disabled
// until a source exists.
constexpr int SourceBoundItems[] = {IDC_EXCERPT_QUALITY, IDC_EXCERPT_PAGE, IDC_EXCERPT_TEXT, IDC_EXCERPT_NOTE, IDOK};

void EnableSourceBoundItems(HWND dialog, bool enable)
{
    for (int item : SourceBoundItems)
        EnableWindow(GetDlgItem(dialog, item), enable);
}

// Lists the records that use the excerpt, one row each, with the language text of the user's type
// key and the user's name.
void FillUsage(HWND dialog, ExcerptRecord& excerpt)
{
    HWND list = GetDlgItem(dialog, IDC_EXCERPT_USAGE);
    AddListViewColumn(list, 0, "EXCERPT_USAGE_HEADING1", 100);
    AddListViewColumn(list, 1, "EXCERPT_USAGE_HEADING2", 240);
    std::size_t row = 0;
    for (const ExcerptUsageRow& usage : ListExcerptUsage(excerpt))
        AppendListRow(list, row++, {GetLanguageText(usage.typeKey), usage.name});
}

// The state is attached before the check, so it exists even when the dialog ends at once for lack
// of an excerpt or a database.
INT_PTR InitExcerptDialog(HWND dialog, LPARAM parameter)
{
    auto* excerpt = reinterpret_cast<ExcerptRecord*>(parameter);
    ExcerptEdit& edit = AttachDialogState(dialog, std::make_unique<ExcerptEdit>(ExcerptEdit{excerpt, 0}));
    if (excerpt == nullptr || CurrentDatabase == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    TranslateDialog(dialog);
    HWND quality = GetDlgItem(dialog, IDC_EXCERPT_QUALITY);
    for (const char* key : QualityKeys)
        SendMessageA(quality, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
    const std::uint8_t grade = excerpt->row.quality;
    // A stored grade outside the five entries shows as unknown; for example, a grade of 7 selects
    // ExcerptQualityUnknown.
    SendMessageA(quality, CB_SETCURSEL, grade < std::size(QualityKeys) ? grade : std::uint8_t{ExcerptQualityUnknown}, 0);
    edit.sourceId = excerpt->row.sourceId;
    SetDlgItemTextA(dialog, IDC_EXCERPT_SOURCE, SourceTitle(edit.sourceId).c_str());
    EnableSourceBoundItems(dialog, edit.sourceId != 0);
    // The limit is one below ExcerptPageSize, so the typed page always fits the buffer read at OK,
    // terminator included.
    SendDlgItemMessageA(dialog, IDC_EXCERPT_PAGE, EM_LIMITTEXT, ExcerptPageSize - 1, 0);
    SetDlgItemTextA(dialog, IDC_EXCERPT_PAGE, excerpt->row.page);
    PrepareNoteEdit(GetDlgItem(dialog, IDC_EXCERPT_TEXT), excerpt->Text());
    PrepareNoteEdit(GetDlgItem(dialog, IDC_EXCERPT_NOTE), excerpt->Note());
    FillUsage(dialog, *excerpt);
    CentreOnOwner(dialog);
    // The user starts with the page, or with choosing a source when there is none yet.
    SetFocus(GetDlgItem(dialog, edit.sourceId != 0 ? IDC_EXCERPT_PAGE : IDC_EXCERPT_SELECT));
    // FALSE because focus was set just above; returning TRUE would let the dialog move it to its
    // first control.
    return FALSE;
}

// IDC_EXCERPT_SELECT uses *CurrentDatabase unchecked because InitExcerptDialog has already ended
// the dialog when there is none. If the selection returns 0, the earlier source stays.
void ExcerptDialogCommand(HWND dialog, ExcerptEdit& edit, int command, int)
{
    switch (command) {
    case IDC_EXCERPT_SELECT:
        if (const std::int32_t id = SelectSource(dialog, *CurrentDatabase); id != 0) {
            edit.sourceId = id;
            SetDlgItemTextA(dialog, IDC_EXCERPT_SOURCE, SourceTitle(id).c_str());
            EnableSourceBoundItems(dialog, true);
        }
        return;
    case IDOK: {
        if (edit.sourceId == 0)
            return; // OK waits for a source
        ExcerptRecord& excerpt = *edit.excerpt;
        // The source goes into the record only here, so Cancel leaves the record's source as it
        // was.
        excerpt.row.sourceId = edit.sourceId;
        char page[ExcerptPageSize] = {};
        GetDlgItemTextA(dialog, IDC_EXCERPT_PAGE, page, sizeof page);
        excerpt.SetPage(page);
        const LRESULT grade = SendDlgItemMessageA(dialog, IDC_EXCERPT_QUALITY, CB_GETCURSEL, 0, 0);
        // No selection (-1) and the first entry (0) are both stored as ExcerptQualityUnknown.
        excerpt.row.quality = static_cast<std::uint8_t>(grade > 0 ? grade : LRESULT{ExcerptQualityUnknown});
        // EnsureText and EnsureNote supply the objects that the edit contents are read into, even
        // if the record had none.
        ReadNoteFromEdit(excerpt.EnsureText(), GetDlgItem(dialog, IDC_EXCERPT_TEXT));
        ReadNoteFromEdit(excerpt.EnsureNote(), GetDlgItem(dialog, IDC_EXCERPT_NOTE));
        EndDialog(dialog, 1);
        return;
    }
    default:
        return;
    }
}

INT_PTR ExcerptDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<ExcerptEdit>(dialog, message, wParam, lParam, ExcerptHelpTopic, InitExcerptDialog,
                                             ExcerptDialogCommand);
}

// The selection dialog.

HWND Choices(HWND dialog)
{
    return GetDlgItem(dialog, IDC_EXCERPT_CHOICES);
}

int SelectedChoice(HWND dialog)
{
    // The first selected row, or -1 when none is selected.
    return static_cast<int>(SendMessageA(Choices(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Passes the excerpt id where FillUsage passes a row number. ChoiceExcerptId reads it back from
// the row's data, and 0 marks the row that makes a new excerpt.
void InsertChoice(HWND list, std::int32_t excerptId, std::initializer_list<std::string> cells)
{
    AppendListRow(list, static_cast<std::size_t>(excerptId), cells);
}

// One row per excerpt of the source in its order (the row's data is the excerpt's id), then the row that
// makes a new excerpt (data 0).
void FillChoices(HWND dialog, std::int32_t sourceId)
{
    HWND list = Choices(dialog);
    // The old rows are dropped first, so choosing another source replaces the list rather than
    // adding to it.
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // The source and its excerpts are read again from the database each time a source is chosen.
    SourceRecord source(sourceId, *CurrentDatabase);
    source.LoadExcerpts();
    RecordList<ExcerptRecord>& excerpts = source.Excerpts();
    for (std::size_t i = 0; i < excerpts.Count(); ++i) {
        ExcerptRecord& excerpt = excerpts[i];
        // The preview is empty when the excerpt has no text object or its text is null.
        const char* text = excerpt.Text() != nullptr && excerpt.Text()->Text() != nullptr ? excerpt.Text()->Text() : "";
        InsertChoice(list, excerpt.Id(),
                     {excerpt.row.page, excerpt.GetQualityText(), std::string(text).substr(0, TextPreviewLength)});
    }
    InsertChoice(list, 0, {GetLanguageText("EXCERPT_SELECT_NEW"), "", ""});
    // Refilling leaves no row selected, so OK waits for the next LVN_ITEMCHANGED to enable it.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

std::int32_t ChoiceExcerptId(HWND dialog, int row)
{
    // Only the row's data is asked for. It holds the id InsertChoice gave the row.
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(Choices(dialog), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<std::int32_t>(item.lParam);
}

// The scratch record is kept in DWLP_USER even when the dialog ends at once. SelectDialogMessage
// reads it from there for every later message.
INT_PTR InitSelectDialog(HWND dialog, LPARAM parameter)
{
    auto* scratch = reinterpret_cast<ExcerptRecord*>(parameter);
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    if (scratch == nullptr || CurrentDatabase == nullptr) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    TranslateDialog(dialog);
    SetUpListColumns(Choices(dialog),
                     {{"EXCERPT_HEADING1", 180}, {"EXCERPT_HEADING2", 100}, {"EXCERPT_HEADING4", 100}});
    // The list stays empty, and OK disabled, until a source is chosen.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    CentreOnOwner(dialog);
    SetFocus(GetDlgItem(dialog, IDC_EXCERPT_SELECT));
    return FALSE;
}

// For an existing excerpt, the scratch record is read with its id. For the new-excerpt row, its id
// becomes 0 and the source id set on selection stays. Either way, the dialog ends with 1.
void ConfirmChoice(HWND dialog, ExcerptRecord& scratch)
{
    const int row = SelectedChoice(dialog);
    if (row < 0)
        return;
    if (const std::int32_t id = ChoiceExcerptId(dialog, row); id != 0) {
        // An excerpt that cannot be read is told and the choice stays open: it is never made anew as a new one.
        if (scratch.Read(id) != 0) {
            ShowUnreadableRecord(dialog, LanguageKey("EXCERPT_UNREADABLE"), LanguageKey("EXCERPT_TITLE"), id);
            return;
        }
    } else {
        // Id 0 tells the caller to make a new excerpt of the chosen source.
        scratch.SetId(0);
    }
    EndDialog(dialog, 1);
}

INT_PTR SelectDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return InitSelectDialog(dialog, lParam);
    // Before WM_INITDIALOG has stored it, this reads 0, which is why each handler checks for null.
    auto* scratch = reinterpret_cast<ExcerptRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_EXCERPT_SELECT:
            if (scratch == nullptr || CurrentDatabase == nullptr)
                return TRUE;
            if (const std::int32_t id = SelectSource(dialog, *CurrentDatabase); id != 0) {
                scratch->row.sourceId = id;
                SetDlgItemTextA(dialog, IDC_EXCERPT_SOURCE, SourceTitle(id).c_str());
                FillChoices(dialog, id);
            }
            return TRUE;
        case IDOK:
            if (scratch != nullptr)
                ConfirmChoice(dialog, *scratch);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDHELP:
            ShowHelpTopic(HelpDisplayTopic, SelectHelpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        ShowHelpTopic(HelpDisplayTopic, SelectHelpTopic);
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_EXCERPT_CHOICES || scratch == nullptr)
            return FALSE;
        // Only changes of a row's state count. OK is enabled while any row is selected and
        // disabled when none is.
        if (header->code == LVN_ITEMCHANGED && (reinterpret_cast<const NMLISTVIEW*>(lParam)->uChanged & LVIF_STATE))
            EnableWindow(GetDlgItem(dialog, IDOK), SelectedChoice(dialog) >= 0);
        else if (header->code == NM_DBLCLK)
            ConfirmChoice(dialog, *scratch);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

// The text and note are made to exist before the dialog opens, so its edits always have both to
// show and to fill. The result is 1 after OK.
INT_PTR EditExcerpt(HWND owner, ExcerptRecord& excerpt)
{
    excerpt.EnsureText();
    excerpt.EnsureNote();
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_EXCERPT_EDIT), owner, ExcerptEditDlgProc,
                           reinterpret_cast<LPARAM>(&excerpt));
}

// On confirmation (result 1), the scratch record holds the chosen source and either the read
// excerpt or id 0 for a new one. Cancel gives 0.
INT_PTR SelectExcerpt(HWND owner, ExcerptRecord& scratch)
{
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_EXCERPT_SELECT), owner, ExcerptSelectDlgProc,
                           reinterpret_cast<LPARAM>(&scratch));
}

INT_PTR CALLBACK ExcerptEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both procedures pass their messages through GuardedProcedure, with DialogSafeAnswer as its
    // second argument.
    return GuardedProcedure<ExcerptDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ExcerptSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<SelectDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}
