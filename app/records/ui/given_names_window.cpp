/*
 * A record window is built here for a separate given-names database, which GivenNamesWindow opens
 * at WM_CREATE and closes in its destructor. Its page lists every name with its main name and
 * writes each add, edit or removal at once, so the window never has anything to save. The edit
 * dialog writes a single name. The populate dialog runs a progress dialog that reads every name
 * record of the open family database, one self-posted step at a time, and collects given names
 * missing from the given-names database; the user then adds them one by one through the edit
 * dialog. Import and export move the list through delimited text files.
 */
#include "records/ui/given_names_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/bounded_text.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/open_filter.h"
#include "core/write_refusal.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "records/delimited_text.h"
#include "records/given_names.h"
#include "records/given_names_exchange.h"
#include "records/ui/record_window.h"
#include "res/frame_resource.h"
#include "res/given_names_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/file_dialog.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"
#include "ui_common/write_target.h"

namespace {

constexpr const char* GivenNamesHelpTopic = "GivenNames.htm";
constexpr const char* ImportHelpTopic = "GivenNamesImport.htm";
// A list cell is read into this buffer, so longer text is cut to 127 characters.
constexpr std::size_t CellTextSize = 128; // a cell of the list: at most 127 characters
constexpr int ColumnWidth = 130;
constexpr int PreviewColumnWidth = 129;
// The import dialog previews this many lines of the chosen file.
constexpr int PreviewLines = 5;
// The populate dialog starts its reading, and the progress dialog each step, with this message.
constexpr UINT PopulateStepMessage = 30208;

// The window holds no unsaved state: every change is written at once.
struct GivenNamesWindow : RecordWindow {
    // The window owns this handle and closes it in its destructor.
    DatabaseFile* names = nullptr;

    ~GivenNamesWindow() override { CloseGivenNamesDatabase(names); }
    WPARAM RecordKind() const override { return RecordKindGivenNames; }
    // Every given-names window answers id 0, so OpenGivenNamesWindow finds the single existing one
    // with ActivateWindowShowing.
    std::int32_t RecordId() const override { return 0; }
    UINT DeletedNotice() const override { return 0; }
    // WM_DATABASEOPENED is passed on to the page, which enables Populate again.
    bool IsEditorNotice(UINT message) const override { return message == WM_DATABASEOPENED; }
    HWND CurrentPage() const override { return nullptr; }
    void EnableCommands() override {}
    void DisableCommands() override {}
    bool Save() override { return true; }
    const char* SaveQuestionKey() const override { return "NAMES_TITLE"; }
    const char* SaveTitleKey() const override { return "NAMES_TITLE"; }
    const char* HelpTopic() const override { return GivenNamesHelpTopic; }
    bool Shows(WPARAM kind, LPARAM) const override { return kind == RecordKindGivenNames; }
    // The page gives up Populate; the family-history database may close.
    LRESULT AnswerDatabaseClosing() override
    {
        // The page answers WM_QUERYCLOSECHILD by disabling Populate.
        SendMessageA(editor, WM_QUERYCLOSECHILD, 0, 0);
        return 0;
    }
    // This window stays open when the family-history database closes, since its own database is a
    // different file.
    bool ClosesWithDatabase() const override { return false; }
};

HWND NameList(HWND page)
{
    return GetDlgItem(page, IDC_GIVEN_NAMES_LIST);
}

// The id of the name of the selected row, 0 when none is selected.
std::int32_t SelectedNameId(HWND page)
{
    HWND list = NameList(page);
    // The row's data is the name id that FillGivenNamesList stored as its lParam.
    return static_cast<std::int32_t>(ListRowData(list, SelectedListRow(list), 0));
}

// The returned text is at most 127 characters, the cell buffer less its terminator.
std::string ItemText(HWND list, int item, int column)
{
    char text[CellTextSize] = {};
    LVITEMA cell = {};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
    return text;
}

std::string RowName(const GivenNameRow& row)
{
    // The name field need not end in a NUL, so strnlen keeps the copy within the field.
    return std::string(row.name, strnlen(row.name, sizeof row.name));
}

void EnableNameButtons(HWND page)
{
    const bool selected = SelectedListRow(NameList(page)) >= 0;
    EnableWindow(GetDlgItem(page, IDC_GIVEN_NAMES_EDIT), selected);
    EnableWindow(GetDlgItem(page, IDC_GIVEN_NAMES_REMOVE), selected);
}

// A write to the given-names database that failed, told over `owner` as the open database's are.
void ShowNamesWriteFailure(HWND owner, DatabaseFile* names)
{
    ShowWriteFailure(owner, names, GivenNamesPath(CurrentSettings.AppDir));
}

// Every record is read in a single transaction with redraw turned off. The index of the old
// selection, not its id, is kept. For example, if row 9 was selected and the list now has 7 rows,
// row 6 is selected.
void FillGivenNamesList(HWND page, DatabaseFile* names)
{
    HWND list = NameList(page);
    const int selected = SelectedListRow(list);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    {
        EngineTransaction transaction(names, TLV_READ);
        GivenNameRow row = {};
        for (std::int32_t id = tlvReadNextRecord(GivenNamesTable, 1, 1, &row, names); id > 0;
             id = tlvReadNextRecord(GivenNamesTable, id + 1, 1, &row, names)) {
            const std::string name = RowName(row);
            std::string main = "-";
            GivenNameRow mainRow = {};
            if (row.mainId != 0)
                main = tlvReadRecord(GivenNamesTable, row.mainId, &mainRow, names) == 0 ? RowName(mainRow) : "";
            LVITEMA item = {};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            item.pszText = const_cast<char*>(name.c_str());
            item.lParam = id;
            const int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
            LVITEMA cell = {};
            cell.iSubItem = 1;
            cell.pszText = const_cast<char*>(main.c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&cell));
        }
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    if (selected >= 0 && count > 0)
        SelectListRow(list, std::min(selected, count - 1));
    EnableNameButtons(page);
}

void LayOutPage(HWND page, int width, int height)
{
    // Sizes are held at 200 at least. For example, with a width of 400 and buttons 80 wide, the
    // list is 290 wide and the buttons stand at x = 310, each 10 pixels below the one before.
    width = std::max(width, 200);
    height = std::max(height, 200);
    RECT button = {};
    GetWindowRect(GetDlgItem(page, IDC_GIVEN_NAMES_ADD), &button);
    const int bw = button.right - button.left;
    const int bh = button.bottom - button.top;
    // The 7 placements are the list and its six buttons.
    ItemPlacement items(page, 7);
    items.Place(IDC_GIVEN_NAMES_LIST, 10, 12, width - bw - 30, height - 24);
    const int buttons[] = {IDC_GIVEN_NAMES_ADD,      IDC_GIVEN_NAMES_EDIT,   IDC_GIVEN_NAMES_REMOVE,
                           IDC_GIVEN_NAMES_POPULATE, IDC_GIVEN_NAMES_IMPORT, IDC_GIVEN_NAMES_EXPORT};
    for (int i = 0; i < 6; ++i)
        items.Place(buttons[i], width - bw - 10, 12 + i * (bh + 10), bw, bh);
}

void EditName(HWND page, GivenNamesWindow& state, std::int32_t id)
{
    // With id 0 the record starts blank and is saved as a new name.
    GivenNameRecord name(state.names);
    if (id != 0) {
        EngineTransaction transaction(state.names, TLV_READ);
        // A name that cannot be read is never edited as a new one.
        if (!transaction.Running() || tlvReadRecord(GivenNamesTable, id, &name.row, state.names) != 0) {
            transaction.End(false);
            ShowUnreadableRecord(page, LanguageKey("NAMES_UNREADABLE"), LanguageKey("NAMES_TITLE"), id, state.names,
                                 GivenNamesPath(CurrentSettings.AppDir));
            return;
        }
        // The read fills only the row, so the id is set separately so that the dialog updates this
        // name.
        name.SetId(id);
    }
    // The list is refilled only when the dialog returns 1, that is, after the name has been
    // written.
    if (RunGivenNameEditDialog(page, name) == 1)
        FillGivenNamesList(page, state.names);
}

void RemoveName(HWND page, GivenNamesWindow& state)
{
    const std::int32_t id = SelectedNameId(page);
    if (id == 0)
        return;
    // A name that still has variants is never deleted, and the warning about it is shown only
    // after the transaction's scope has ended.
    bool hasVariants = false;
    {
        EngineTransaction transaction(state.names, TLV_READWRITE);
        GivenNameRecord name(state.names);
        // If no transaction starts, a write failure is shown. If the name cannot be read, nothing
        // is shown and the list is simply refilled.
        if (!transaction.Running()) {
            ShowNamesWriteFailure(page, state.names);
        } else if (tlvReadRecord(GivenNamesTable, id, &name.row, state.names) == 0) {
            name.SetId(id);
            name.LoadVariants();
            hasVariants = !name.Variants().empty();
            if (!hasVariants && tlvDeleteRecord(GivenNamesTable, id, state.names) != 0) {
                // The transaction is ended without committing, so a failed delete leaves nothing
                // half done.
                transaction.End(false);
                ShowNamesWriteFailure(page, state.names);
            }
        }
    }
    if (hasVariants)
        ShowMessageBox(page, GetLanguageText("NAMES_DELETEWARNING"), nullptr, MB_OK | MB_ICONSTOP);
    FillGivenNamesList(page, state.names);
}

INT_PTR RunPopulateDialog(HWND owner, DatabaseFile* names);

void PageCommand(HWND page, GivenNamesWindow& state, UINT command)
{
    switch (command) {
    case IDC_GIVEN_NAMES_ADD:
        EditName(page, state, 0);
        return;
    case IDC_GIVEN_NAMES_EDIT:
        if (const std::int32_t id = SelectedNameId(page); id != 0)
            EditName(page, state, id);
        return;
    case IDC_GIVEN_NAMES_REMOVE:
        RemoveName(page, state);
        return;
    case IDC_GIVEN_NAMES_POPULATE:
        // Populate reads the open family database, so it does nothing when no database is open.
        if (CurrentDatabase != nullptr) {
            RunPopulateDialog(page, state.names);
            FillGivenNamesList(page, state.names);
        }
        return;
    case IDC_GIVEN_NAMES_IMPORT:
        // The list is refilled after an import whether or not anything was added.
        ImportGivenNames(page, state.names);
        FillGivenNamesList(page, state.names);
        return;
    case IDC_GIVEN_NAMES_EXPORT:
        ExportGivenNames(page);
        return;
    case IDM_HELP_BUTTON:
        ShowHelpTopic(HelpDisplayTopic, GivenNamesHelpTopic);
        return;
    default:
        return;
    }
}

void InitPage(HWND page, GivenNamesWindow& state)
{
    AttachEditor(page, state);
    SetUpListColumns(NameList(page), {{"NAMES_HEADING1", ColumnWidth}, {"NAMES_HEADING2", ColumnWidth}});
    FillGivenNamesList(page, state.names);
    // Populate is enabled only while a family database is open. WM_QUERYCLOSECHILD and
    // WM_DATABASEOPENED later switch it off and on.
    EnableWindow(GetDlgItem(page, IDC_GIVEN_NAMES_POPULATE), CurrentDatabase != nullptr);
}

INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        InitPage(page, *reinterpret_cast<GivenNamesWindow*>(lParam));
        // Returning FALSE from WM_INITDIALOG keeps the dialog manager from setting the focus.
        return FALSE;
    }
    GivenNamesWindow* state = DialogStateOf<GivenNamesWindow>(page);
    if (state == nullptr)
        return FALSE;
    switch (message) {
    case WM_SIZE:
        LayOutPage(page, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_COMMAND:
        PageCommand(page, *state, LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_GIVEN_NAMES_LIST)
            return FALSE;
        // Double-click and Delete are posted as the button commands, so they run after the
        // notification returns and take the same path as the buttons.
        if (header->code == LVN_ITEMCHANGED)
            EnableNameButtons(page);
        else if (header->code == NM_DBLCLK)
            PostMessageA(page, WM_COMMAND, IDC_GIVEN_NAMES_EDIT, 0);
        else if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
            PostMessageA(page, WM_COMMAND, IDC_GIVEN_NAMES_REMOVE, 0);
        return TRUE;
    }
    case WM_QUERYCLOSECHILD:
        EnableWindow(GetDlgItem(page, IDC_GIVEN_NAMES_POPULATE), FALSE);
        // A dialog procedure gives its message result through DWLP_MSGRESULT, here 0.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_DATABASEOPENED:
        EnableWindow(GetDlgItem(page, IDC_GIVEN_NAMES_POPULATE), TRUE);
        return TRUE;
    case WM_HELP:
        ShowHelpTopic(HelpDisplayTopic, GivenNamesHelpTopic);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        DatabaseFile* names = OpenGivenNamesDatabase(CurrentSettings.AppDir);
        // Returning -1 from WM_CREATE makes the window's creation fail when the given-names
        // database cannot be opened.
        if (names == nullptr)
            return -1;
        auto state = std::make_unique<GivenNamesWindow>();
        state->names = names;
        // The setup function passed here does nothing, because InitPage does all the page's setup.
        return StartRecordWindow(
            window, std::move(state), [](HWND, GivenNamesWindow&) {}, IDD_GIVEN_NAMES_PAGE, GivenNamesPageDlgProc);
    }
    return AnswerRecordWindowMessage(window, message, wParam, lParam);
}

// ---- the edit dialog ----

bool HasVariants(GivenNameRecord& name)
{
    const std::int32_t id = name.Id();
    if (id == 0)
        return false;
    name.LoadVariants();
    name.SetId(id);
    return !name.Variants().empty();
}

void AddOriginal(HWND combo, const char* text, std::int32_t id, bool selected)
{
    // The index that CB_ADDSTRING returns is used, so each item's data, a name id, stays with its
    // text even in a sorted combo.
    const auto index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(id));
    if (selected)
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The state of a modal dialog that works on an object its caller owns: the edit dialog's name, the populate
// dialog's given-names database, the import options' reader.
template <class T> struct Borrowed {
    // The dialog's state only points at the object, and the caller keeps ownership.
    T* object;
};
using NameEdit = Borrowed<GivenNameRecord>;
using PopulateState = Borrowed<DatabaseFile>;
using ImportOptions = Borrowed<DelimitedTextReader>;

INT_PTR InitEditDialog(HWND dialog, LPARAM parameter)
{
    // The caller's record is borrowed, and it is changed only by AcceptName after a successful
    // write.
    auto& name = *reinterpret_cast<GivenNameRecord*>(parameter);
    AttachDialogState(dialog, std::make_unique<NameEdit>(NameEdit {&name}));
    TranslateDialog(dialog);
    // The text is limited to one character less than GivenNameSize, which leaves room for the
    // terminator in the field.
    SendDlgItemMessageA(dialog, IDC_GIVEN_NAME_NAME, EM_LIMITTEXT, GivenNameSize - 1, 0);
    SetDlgItemTextA(dialog, IDC_GIVEN_NAME_NAME, RowName(name.row).c_str());
    HWND combo = GetDlgItem(dialog, IDC_GIVEN_NAME_ORIGINAL);
    // Variants are loaded here, before the list box is filled from them.
    const bool hasVariants = HasVariants(name);
    for (const GivenNameRow& variant : name.Variants())
        SendDlgItemMessageA(dialog, IDC_GIVEN_NAME_VARIANTS, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(RowName(variant).c_str()));
    // The first choice, "none", carries id 0, which makes the name a main name.
    AddOriginal(combo, GetLanguageText("NAMES_EDIT_NONE"), 0, name.row.mainId == 0);
    {
        // Every main name but this one: the rows whose main-name id is 0.
        const std::int32_t main = 0;
        EngineTransaction transaction(name.OwnerFile(), TLV_READ);
        RecordCollection* all = tlvFindAll(GivenNamesTable, GivenNameMainColumn, &main, name.OwnerFile());
        // When no collection is found, the loop does not run.
        for (std::int32_t id = all != nullptr ? tlvGetFirstCollRecord(all) : 0; id > 0; id = tlvGetNextCollRecord(all)) {
            GivenNameRow row = {};
            if (id != name.Id() && tlvReadRecord(GivenNamesTable, id, &row, name.OwnerFile()) == 0)
                AddOriginal(combo, RowName(row).c_str(), id, id == name.row.mainId);
        }
        tlvDeleteColl(all);
    }
    // A name that has variants is itself a main name, so it cannot be given one of its own.
    EnableWindow(combo, !hasVariants);
    EnableWindow(GetDlgItem(dialog, IDOK), !RowName(name.row).empty());
    CentreOnOwner(dialog);
    return TRUE;
}

void AcceptName(HWND dialog, GivenNameRecord& name)
{
    char text[GivenNameSize] = {};
    GetDlgItemTextA(dialog, IDC_GIVEN_NAME_NAME, text, sizeof text);
    // Empty text ends nothing, and OK is disabled for empty text anyway.
    if (text[0] == '\0')
        return;
    GivenNameRow row = name.row;
    StoreField(row.name, sizeof row.name, text);
    HWND combo = GetDlgItem(dialog, IDC_GIVEN_NAME_ORIGINAL);
    const auto selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // When nothing is chosen, CB_GETCURSEL gives -1, and the name becomes a main name with id 0.
    row.mainId = selected >= 0
                     ? static_cast<std::int32_t>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0))
                     : 0;
    DatabaseFile* file = name.OwnerFile();
    EngineTransaction transaction(file, TLV_READWRITE);
    std::int32_t id = name.Id();
    // A new name gets its id inside the same write transaction.
    if (id == 0 && transaction.Running())
        id = tlvNewID(GivenNamesTable, file);
    const bool written = transaction.Running() && id > 0 && tlvWriteRecord(GivenNamesTable, id, &row, file) == 0;
    // The transaction commits only if the write succeeded. On any failure the dialog stays open
    // and the caller's record is unchanged.
    if (transaction.End(written) != 0 || !written) {
        ShowNamesWriteFailure(dialog, file);
        return;
    }
    // The record is updated only now, after a successful commit, and then the dialog returns 1.
    name.row = row;
    name.SetId(id);
    EndDialog(dialog, 1);
}

void EditDialogCommand(HWND dialog, NameEdit& edit, int command, int notification)
{
    if (command == IDC_GIVEN_NAME_NAME && notification == EN_CHANGE)
        EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_GIVEN_NAME_NAME)) > 0);
    else if (command == IDOK)
        AcceptName(dialog, *edit.object);
}

INT_PTR EditDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<NameEdit>(dialog, message, wParam, lParam, GivenNamesHelpTopic, InitEditDialog,
                                          EditDialogCommand);
}

INT_PTR CALLBACK GivenNameEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<EditDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

// ---- populate ----

struct Population {
    DatabaseFile* names = nullptr;
    // These are the given names found missing from the given-names database, added in step order.
    std::vector<std::string> words;
    // This is the record count of the family database's TableName table, and the steps read ids 1
    // to total.
    std::int32_t total = 0;
    // The flag is set when the run ends, so steps still in the queue do nothing.
    bool ended = false;
};

void EndPopulation(HWND dialog, Population& run)
{
    run.ended = true;
    EndDialog(dialog, 1);
}

INT_PTR ProgressMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto& run = *reinterpret_cast<Population*>(lParam);
        TranslateDialog(dialog);
        CentreOnOwner(dialog);
        // The dialog is shown and painted before the first step is posted, so it is visible while
        // the work runs.
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
        run.total = tlvNumberOfRecords(CurrentDatabase->TableId(TableName), CurrentDatabase->file);
        SendDlgItemMessageA(dialog, IDC_POPULATE_PROGRESS, PBM_SETRANGE32, 0, 100);
        // The first step starts with id 1.
        PostMessageA(dialog, PopulateStepMessage, 1, 0);
        return TRUE;
    }
    auto* run = reinterpret_cast<Population*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (run == nullptr)
        return FALSE;
    switch (message) {
    case PopulateStepMessage: {
        const auto id = static_cast<std::int32_t>(wParam);
        if (run->ended)
            return TRUE;
        // With a total of 0, the first step ends the run before the division below is reached.
        if (id > run->total) {
            EndPopulation(dialog, *run);
            return TRUE;
        }
        // An id whose record reads back with id 0 adds no words, but the progress bar and the next
        // step still go on.
        NameRecord name(id, *CurrentDatabase);
        if (name.Id() != 0) {
            char given[CellTextSize] = {};
            name.GetGivenNames(given, sizeof given);
            CollectMissingGivenNames(run->names, given, run->words);
        }
        // The product is taken in 64 bits so that a large id times 100 cannot overflow. For
        // example, id 50 of 250 gives 20 percent.
        SendDlgItemMessageA(dialog, IDC_POPULATE_PROGRESS, PBM_SETPOS,
                            static_cast<WPARAM>(static_cast<std::int64_t>(id) * 100 / run->total), 0);
        PostMessageA(dialog, PopulateStepMessage, static_cast<WPARAM>(id) + 1, 0);
        return TRUE;
    }
    case WM_SETCURSOR:
        // A wait cursor is shown over the dialog for as long as it runs.
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_COMMAND:
        // Cancel ends the run early, and the words found so far are kept.
        if (LOWORD(wParam) == IDCANCEL && !run->ended) {
            EndPopulation(dialog, *run);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PopulateProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ProgressMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

void CollectWords(HWND dialog, DatabaseFile* names)
{
    if (CurrentDatabase == nullptr)
        return;
    Population run;
    run.names = names;
    {
        // Both read transactions stay open for the whole modal progress dialog, which reads
        // through them.
        EngineTransaction namesRead(names, TLV_READ);
        EngineTransaction databaseRead(CurrentDatabase->file, TLV_READ);
        DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GIVEN_NAMES_PROGRESS), dialog, PopulateProgressDlgProc,
                        reinterpret_cast<LPARAM>(&run));
    }
    // The words are added to the list box after the progress dialog and its transactions have
    // ended.
    for (const std::string& word : run.words)
        SendDlgItemMessageA(dialog, IDC_POPULATE_WORDS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
}

void AddPopulatedWord(HWND dialog, DatabaseFile* names)
{
    HWND list = GetDlgItem(dialog, IDC_POPULATE_WORDS);
    const auto selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    // The buffer has room for the terminator, and the string is then cut to the length LB_GETTEXT
    // reports.
    std::string word(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0)) + 1,
                     '\0');
    word.resize(static_cast<std::size_t>(
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(word.data()))));
    GivenNameRecord name(names);
    StoreField(name.row.name, sizeof name.row.name, word.c_str());
    if (RunGivenNameEditDialog(dialog, name) != 1)
        return;
    // Only a word saved with OK is removed from the list, and the selection moves to the row that
    // now holds its place, or to the last row.
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(std::min<LRESULT>(selected, count - 1)), 0);
}

INT_PTR InitPopulateDialog(HWND dialog, LPARAM parameter)
{
    AttachDialogState(dialog, std::make_unique<PopulateState>(PopulateState {reinterpret_cast<DatabaseFile*>(parameter)}));
    TranslateDialog(dialog);
    CentreOnOwner(dialog);
    // Words are gathered only after the dialog has been set up, when this posted message arrives.
    PostMessageA(dialog, PopulateStepMessage, 0, 0);
    return TRUE;
}

void PopulateCommand(HWND dialog, PopulateState& state, int command, int notification)
{
    if (command == IDC_POPULATE_ADD || (command == IDC_POPULATE_WORDS && notification == LBN_DBLCLK))
        AddPopulatedWord(dialog, state.object);
}

INT_PTR PopulateMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The populate dialog receives the same step message value, and it is handled here before the
    // dialog's shared handling.
    if (message == PopulateStepMessage) {
        if (PopulateState* state = DialogStateOf<PopulateState>(dialog))
            CollectWords(dialog, state->object);
        return TRUE;
    }
    return AnswerStatefulDialog<PopulateState>(dialog, message, wParam, lParam, GivenNamesHelpTopic,
                                               InitPopulateDialog, PopulateCommand);
}

INT_PTR CALLBACK PopulateNamesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PopulateMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR RunPopulateDialog(HWND owner, DatabaseFile* names)
{
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GIVEN_NAMES_POPULATE), owner, PopulateNamesDlgProc,
                           reinterpret_cast<LPARAM>(names));
}

// ---- import and export ----

// A file dialog's structure for the delimited files of given names.
struct NamesFileDialog {
    // Members are initialized in declaration order, so the filter and path exist before the
    // constructor points the dialog structure at them. The structure points into the object
    // itself, so the object must stay where it is.
    std::string filter = BuildOpenFilter({GetLanguageText("NAMES_CSV_FILTER")});
    char path[MAX_PATH] = {};
    OPENFILENAMEA dialog = {};

    NamesFileDialog(HWND owner, const char* titleKey, DWORD flags)
    {
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFilter = filter.c_str();
        dialog.lpstrFile = path;
        dialog.nMaxFile = sizeof path;
        dialog.lpstrTitle = GetLanguageText(titleKey);
        dialog.lpstrInitialDir = CurrentSettings.general.CurrentDir;
        dialog.lpstrDefExt = "csv";
        dialog.Flags = flags | OFN_HIDEREADONLY;
    }
};

void ShowPreview(HWND dialog, DelimitedTextReader& reader)
{
    HWND list = GetDlgItem(dialog, IDC_NAMES_IMPORT_PREVIEW);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    std::uint32_t error = 0;
    // Only the first PreviewLines lines are read. On failure the system error is shown and the
    // preview stays empty.
    const auto preview = PreviewDelimitedText(reader, PreviewLines, &error);
    if (!preview) {
        ShowSystemError(dialog, GetLanguageText("NAMES_IMPORT_TITLE"), error);
        return;
    }
    int row = 0;
    for (const auto& [name, main] : *preview) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row++;
        item.pszText = const_cast<char*>(name.c_str());
        const int at = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMA cell = {};
        cell.iSubItem = 1;
        cell.pszText = const_cast<char*>(main.c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&cell));
    }
}

void TakeImportOptions(HWND dialog, DelimitedTextReader& reader)
{
    char delimiter[2] = {};
    GetDlgItemTextA(dialog, IDC_NAMES_IMPORT_DELIMITER, delimiter, sizeof delimiter);
    // An empty field gives a delimiter of '\0'.
    reader.delimiter = delimiter[0];
    reader.skipHeader = IsDlgButtonChecked(dialog, IDC_NAMES_IMPORT_SKIPHEADER) == BST_CHECKED;
}

INT_PTR InitImportOptions(HWND dialog, LPARAM parameter)
{
    auto& reader = *reinterpret_cast<DelimitedTextReader*>(parameter);
    // The fields start from the reader's current settings, and the preview is shown at once.
    AttachDialogState(dialog, std::make_unique<ImportOptions>(ImportOptions {&reader}));
    TranslateDialog(dialog);
    SetUpListColumns(GetDlgItem(dialog, IDC_NAMES_IMPORT_PREVIEW),
                     {{"NAMES_HEADING1", PreviewColumnWidth}, {"NAMES_HEADING2", PreviewColumnWidth}});
    SendDlgItemMessageA(dialog, IDC_NAMES_IMPORT_DELIMITER, EM_LIMITTEXT, 1, 0);
    const char delimiter[2] = {reader.delimiter, '\0'};
    SetDlgItemTextA(dialog, IDC_NAMES_IMPORT_DELIMITER, delimiter);
    CheckDlgButton(dialog, IDC_NAMES_IMPORT_SKIPHEADER, reader.skipHeader ? BST_CHECKED : BST_UNCHECKED);
    ShowPreview(dialog, reader);
    CentreOnOwner(dialog);
    return TRUE;
}

void ImportOptionsCommand(HWND dialog, ImportOptions& options, int command, int)
{
    // Update applies the options to the reader and reads the preview again. OK applies them and
    // returns 1.
    if (command == IDC_NAMES_IMPORT_UPDATE) {
        TakeImportOptions(dialog, *options.object);
        ShowPreview(dialog, *options.object);
    } else if (command == IDOK) {
        TakeImportOptions(dialog, *options.object);
        EndDialog(dialog, 1);
    }
}

INT_PTR ImportOptionsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerStatefulDialog<ImportOptions>(dialog, message, wParam, lParam, ImportHelpTopic, InitImportOptions,
                                               ImportOptionsCommand);
}

INT_PTR CALLBACK GivenNamesImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ImportOptionsMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK GivenNamesWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<WindowMessage, WindowSafeAnswer>(window, message, wParam, lParam);
}

INT_PTR CALLBACK GivenNamesPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<PageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}

HWND OpenGivenNamesWindow()
{
    // Only one given-names window exists, and an existing one is activated rather than opened
    // again.
    if (HWND shown = ActivateWindowShowing(RecordKindGivenNames, 0))
        return shown;
    return CreateRecordWindow(GivenNamesWindowClass, "NAMES_TITLE", CurrentSettings.edit.GivenNamesWindowX,
                              CurrentSettings.edit.GivenNamesWindowY, 0);
}

INT_PTR RunGivenNameEditDialog(HWND owner, GivenNameRecord& name)
{
    return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GIVEN_NAME_EDIT), owner, GivenNameEditDlgProc,
                           reinterpret_cast<LPARAM>(&name));
}

void ImportGivenNames(HWND owner, DatabaseFile* names)
{
    NamesFileDialog file(owner, "NAMES_IMPORT_TITLE", OFN_FILEMUSTEXIST);
    if (!ShowOpenFileDialog(file.dialog))
        return;
    DelimitedTextReader reader(file.path);
    // The import runs only when the options dialog returns 1.
    if (DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_GIVEN_NAMES_IMPORT), owner, GivenNamesImportDlgProc,
                        reinterpret_cast<LPARAM>(&reader)) != 1)
        return;
    // The result is checked in order: file not opened, too many names, not a text file, not
    // stored. Only when all pass is the count of added names reported.
    const GivenNamesImport result = ImportGivenNames(names, reader);
    if (!result.opened) {
        ShowSystemError(owner, GetLanguageText("NAMES_IMPORT_TITLE"), result.systemError);
        return;
    }
    if (result.tooMany) {
        const std::string text =
            SubstituteText(GetLanguageText("NAMES_IMPORT_TOOMANY"), {reader.Path(), std::to_string(result.room)});
        ShowMessageBox(owner, text.c_str(), GetLanguageText("NAMES_IMPORT_RESULTTITLE"), MB_OK | MB_ICONSTOP);
        return;
    }
    if (result.notText) {
        // A file of another kind: the user is told which file it was.
        const std::string text = SubstituteText(GetLanguageText("NAMES_IMPORT_NOTTEXT"), {reader.Path()});
        ShowMessageBox(owner, text.c_str(), GetLanguageText("NAMES_IMPORT_RESULTTITLE"), MB_OK | MB_ICONSTOP);
        return;
    }
    if (!result.stored) {
        const std::string text =
            WriteFailureText(names, GivenNamesPath(CurrentSettings.AppDir).c_str(),
                             {LanguageKey("NAMES_IMPORT_ERROR"), LanguageKey("IMPORT_DATABASE_LINKS"),
                              LanguageKey("IMPORT_DATABASE_MOVED")});
        ShowMessageBox(owner, text.c_str(), GetLanguageText("NAMES_IMPORT_RESULTTITLE"), MB_OK | MB_ICONSTOP);
        return;
    }
    // The result message is cut to 127 characters.
    char text[CellTextSize] = {};
    CopyBounded(text, sizeof text,
                SubstituteText(GetLanguageText("NAMES_IMPORT_RESULT"), {std::to_string(result.added)}).c_str());
    ShowMessageBox(owner, text, GetLanguageText("NAMES_IMPORT_RESULTTITLE"), MB_OK | MB_ICONINFORMATION);
}

void ExportGivenNames(HWND page)
{
    NamesFileDialog file(page, "NAMES_EXPORT_TITLE", OFN_PATHMUSTEXIST);
    if (!ShowSaveFileDialog(file.dialog))
        return;
    // The export takes the rows as the list shows them, so a main name's second column is written
    // as "-".
    HWND list = NameList(page);
    std::vector<GivenNameListRow> rows;
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item)
        rows.push_back({ItemText(list, item, 0), ItemText(list, item, 1)});
    const std::string text =
        GivenNamesExportText(GetLanguageText("NAMES_HEADING1"), GetLanguageText("NAMES_HEADING2"), rows);
    // The path gets a "csv" extension when it has none, within the size of the path buffer.
    const std::string path = WithDefaultExtension(file.path, "csv", sizeof file.path);
    // The list is never written over the given-names database it shows, nor over the open database; a file
    // that is there is replaced only after Yes.
    platform::ReplaceConsent consent;
    if (!MayWriteFile(page, path,
                      {LanguageKey("EXPORT_SAMEFILE"), LanguageKey("FILE_REPLACE"), GetLanguageText("NAMES_EXPORT_TITLE")},
                      consent))
        return;
    std::uint32_t error = 0;
    // A failed write is reported with the system error code that ReplaceFileContent sets.
    if (!platform::ReplaceFileContent(path, text.data(), text.size(), &error))
        ShowSystemError(page, GetLanguageText("NAMES_EXPORT_TITLE"), error);
}
