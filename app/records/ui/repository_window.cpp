/*
 * Edits one repository record in a record window whose dialog holds nine text fields above two
 * tabs: a note tab, and a tab listing the sources that reference the repository.
 * CreateRepositoryWindow loads the record with its linked objects inside a read transaction, and
 * refuses to open when the read fails or the address or note object is missing. StartRecordWindow
 * then builds the dialog, and AnswerTabbedEditorMessage passes its messages through the
 * RepositoryEditor table to InitDialog, LayOutDialog, DialogCommand and DialogNotice. Saving
 * copies the controls into the record, sends IDOK to the note page and writes inside a write
 * transaction. Notices about sources or references reload the record's reference list, which the
 * sources page reads through the pointer it was created with.
 */
#include "records/ui/repository_window.h"

#include <commctrl.h>

#include <iterator>
#include <memory>

#include "core/address_record.h"
#include "core/bounded_text.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/ui/note_page.h"
#include "core/write_transaction.h"
#include "language/language_table.h"
#include "records/record_lists.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/ui/record_list_view.h"
#include "records/ui/record_window.h"
#include "records/ui/source_window.h"
#include "res/core_resource.h"
#include "res/frame_resource.h"
#include "res/sources_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/private_messages.h"
#include "ui_common/question_box.h"
#include "ui_common/window_helpers.h"

namespace {

// Used both by HelpTopic and by the help command in DialogCommand, so both open the same page.
constexpr const char* RepositoryHelpTopic = "Window_Repository.htm";

// Each tab carries its value as tab data, and TabCount sizes the pages array, so a tab value is
// also an index into pages.
enum RepositoryTab : int { TabNote, TabSources, TabCount };

// Editor state shared by the record window and its dialog; every override dereferences repository,
// which CreateRepositoryWindow sets and checks before the window is started.
struct RepositoryWindow : RecordWindow {
    // Child page dialogs, indexed by RepositoryTab; null until InitDialog creates them.
    HWND pages[TabCount] = {};
    // The edited record, owned by the window; the note page and the sources page are created over
    // the note and the reference list obtained from it.
    std::unique_ptr<RepositoryRecord> repository;

    WPARAM RecordKind() const override { return RecordKindRepository; }
    std::int32_t RecordId() const override { return repository->Id(); }
    UINT DeletedNotice() const override { return WM_REPOSITORYDELETED; }
    // A deleted source took its references along; a saved one may have a new title.
    bool IsEditorNotice(UINT message) const override
    {
        return message == WM_SOURCEDELETED || message == WM_REPREFSCHANGED || message == WM_SOURCESAVED;
    }
    HWND CurrentPage() const override;
    // EnableCommands calls UpdateRepositoryCommands, which acts only while this window is the
    // active child.
    void EnableCommands() override { UpdateRepositoryCommands(window); }
    void DisableCommands() override { DisableRepositoryCommands(); }
    bool Save() override;
    // Language-table keys for the save question and its title, handed to the shared record window
    // code.
    const char* SaveQuestionKey() const override { return "REPOS_SAVE_QUESTION"; }
    const char* SaveTitleKey() const override { return "REPOS_SAVE_TITLE"; }
    const char* HelpTopic() const override { return RepositoryHelpTopic; }
};

// The nine fields: where each is kept and how many characters it keeps.
struct Field {
    // Dialog id of the field's edit control; LayOutDialog finds the field's label at this id plus
    // IDC_REPOSITORY_FIELD_LABEL_OFFSET.
    int item;
    // Returns the row buffer the field is stored in, either in the record's own row or in its
    // address object's row.
    char* (*text)(RepositoryRecord& repository);
    // Characters the buffer holds without its terminator, sizeof minus 1: a 41-byte buffer gives
    // 40.
    int limit;
};

// The order matters: LayOutDialog puts indexes 1 to 6 inside the address group, so the six address
// entries must stay together in that range. The address entries call Address() without a check and
// rely on CreateRepositoryWindow refusing a record whose Address() is null.
const Field Fields[] = {
    {IDC_REPOSITORY_NAME, [](RepositoryRecord& r) { return r.row.name; }, sizeof RepositoryRow::name - 1},
    {IDC_REPOSITORY_LINE1, [](RepositoryRecord& r) { return r.Address()->row.line1; }, sizeof AddressRow::line1 - 1},
    {IDC_REPOSITORY_LINE2, [](RepositoryRecord& r) { return r.Address()->row.line2; }, sizeof AddressRow::line2 - 1},
    {IDC_REPOSITORY_CITY, [](RepositoryRecord& r) { return r.Address()->row.city; }, sizeof AddressRow::city - 1},
    {IDC_REPOSITORY_COUNTRY, [](RepositoryRecord& r) { return r.Address()->row.country; }, sizeof AddressRow::country - 1},
    {IDC_REPOSITORY_PHONE, [](RepositoryRecord& r) { return r.Address()->row.phone; }, sizeof AddressRow::phone - 1},
    {IDC_REPOSITORY_FAX, [](RepositoryRecord& r) { return r.Address()->row.fax; }, sizeof AddressRow::fax - 1},
    {IDC_REPOSITORY_EMAIL, [](RepositoryRecord& r) { return r.row.email; }, sizeof RepositoryRow::email - 1},
    {IDC_REPOSITORY_URL, [](RepositoryRecord& r) { return r.row.url; }, sizeof RepositoryRow::url - 1},
};

// Writes each stored text into its control, with filling raised only while the writes run, so
// anything that checks the flag can tell these changes apart from the user's typing.
void FillRepositoryFields(RepositoryWindow& state)
{
    state.filling = true;
    for (const Field& field : Fields)
        SetDlgItemTextA(state.editor, field.item, field.text(*state.repository));
    state.filling = false;
}

// Copies every control back into its row buffer. GetDlgItemTextA is given limit + 1, so it reads
// at most limit characters plus the terminator, and StoreField gets the buffer's full size. The
// scratch array of RepositoryTextSize must be at least the largest limit + 1.
void ReadRepositoryFields(RepositoryWindow& state)
{
    for (const Field& field : Fields) {
        char* stored = field.text(*state.repository);
        char text[RepositoryTextSize] = {};
        GetDlgItemTextA(state.editor, field.item, text, field.limit + 1);
        StoreField(stored, static_cast<std::size_t>(field.limit) + 1, text);
    }
}

HWND TabsOf(HWND dialog)
{
    return GetDlgItem(dialog, IDC_REPOSITORY_TABS);
}

HWND RepositoryWindow::CurrentPage() const
{
    // Any tab data other than TabSources, including the TabNote fallback used when no tab is
    // selected, gives the note page.
    return SelectedTabData(TabsOf(editor), TabNote) == TabSources ? pages[TabSources] : pages[TabNote];
}

// Clamps the size to at least 200 by 350, then stacks the fields in 26-pixel rows starting at y =
// 10. Before index 1, the address group box is placed around the next six rows and y steps 20 into
// it. Address rows are indented 10 and narrowed 10, and a 10-pixel gap follows index 6. Traced:
// name at 10, group at 36 with height 180 (ending at 216), address rows at 56 to 186, email at
// 222, url at 248. The tab control starts at the fixed y of 290 with height h - 300.
void LayOutDialog(const RepositoryWindow& state, int w, int h)
{
    if (w < 200)
        w = 200;
    if (h < 350)
        h = 350;
    constexpr int LabelWidth = 100;
    constexpr int FieldLeft = 115;
    constexpr int RowHeight = 26;
    ItemPlacement items(state.editor, 24);
    int y = 10;
    for (std::size_t i = 0; i < std::size(Fields); ++i) {
        const bool inAddress = i >= 1 && i <= 6;
        if (i == 1) {
            items.Place(IDC_REPOSITORY_ADDRESS_GROUP, 10, y, w - 20, 6 * RowHeight + 24);
            y += 20;
        }
        const int labelLeft = inAddress ? 20 : 10;
        const int fieldWidth = inAddress ? w - FieldLeft - 20 : w - FieldLeft - 10;
        // The label width of 100 - labelLeft + 10 makes every label end at x 110, 5 pixels before
        // the fields at 115, whether it starts at 10 or 20.
        items.Place(Fields[i].item + IDC_REPOSITORY_FIELD_LABEL_OFFSET, labelLeft, y + 3, LabelWidth - labelLeft + 10,
                    14);
        items.Place(Fields[i].item, FieldLeft, y, fieldWidth, 20);
        y += RowHeight;
        if (i == 6)
            y += 10;
    }
    items.Place(IDC_REPOSITORY_TABS, 10, 300 - 10, w - 24, h - 300);
}

// The controls are read and the note page is sent IDOK before the write, so the stored record
// holds what is on screen. A failed write reports and returns false with changed still set, so
// Save stays enabled.
bool SaveRepository(RepositoryWindow& state)
{
    RepositoryRecord& repository = *state.repository;
    ReadRepositoryFields(state);
    SendMessageA(state.pages[TabNote], WM_COMMAND, IDOK, 0);
    if (!RunWriteTransaction(repository.OwnerDatabase(), [&] { return repository.Save(); })) {
        ShowWriteFailure(state.editor);
        return false;
    }
    // With the IncludeNew setting on, the saved repository is passed to the database's repository
    // list, if one exists, on every successful save and not only the first.
    if (CurrentSettings.repository.IncludeNew != 0)
        if (RepositoryListState* list = RepositoryListOf(repository.OwnerDatabase()))
            list->AddOpened(repository);
    // The caption is rebuilt because a first save gives the record a nonzero id, which ends the
    // new-record caption form.
    SetRepositoryWindowTitle(state.window, repository);
    state.changed = false;
    UpdateRepositoryCommands(state.window);
    return true;
}

bool RepositoryWindow::Save()
{
    return SaveRepository(*this);
}

// Asks through ConfirmDeletion, which is given the DeleteRepositoryWarning setting and its name.
// An id of 0 means the record was never stored, so nothing is deleted or removed from the list and
// the window just closes. A failed delete reports the error and keeps the window open.
void DeleteRepository(RepositoryWindow& state)
{
    if (!ConfirmDeletion(state.editor, "REPOS_DELETE_MSG", "REPOS_DELETE_TITLE",
                         CurrentSettings.edit.DeleteRepositoryWarning, "DeleteRepositoryWarning"))
        return;
    RepositoryRecord& repository = *state.repository;
    const std::int32_t id = repository.Id();
    if (id != 0 && !repository.Delete()) {
        ShowWriteFailure(state.editor);
        return;
    }
    if (id != 0)
        if (RepositoryListState* list = RepositoryListOf(repository.OwnerDatabase()))
            list->RemoveOpened(id);
    CloseAfterDeletion(state, id);
}

// The modal merge dialog runs over the record only after StoreBeforeMerge returns true. changed is
// cleared afterwards, because the controls are refilled from the record.
void MergeRepository(RepositoryWindow& state)
{
    RepositoryRecord& repository = *state.repository;
    if (!StoreBeforeMerge(state, "REPOS_MERGE_SAVE"))
        return;
    DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPOSITORY_MERGE), state.editor, RepositoryMergeDlgProc,
                    reinterpret_cast<LPARAM>(&repository));
    // A merge, or one the engine refused, may have given the repository new objects: show them again.
    FillRepositoryFields(state);
    SendMessageA(state.pages[TabNote], WM_PAGEREFRESH, 0, reinterpret_cast<LPARAM>(repository.Note()));
    SendMessageA(state.pages[TabSources], WM_PAGEREFRESH, 0, 0);
    SetRepositoryWindowTitle(state.window, repository);
    state.changed = false;
    UpdateRepositoryCommands(state.window);
}

// Menu commands go to their handlers. Any other command counts only as an EN_CHANGE from one of
// the nine field edits, which marks the record changed; other notifications from those controls
// are ignored.
void DialogCommand(RepositoryWindow& state, UINT command, UINT notification, LPARAM)
{
    switch (command) {
    case IDM_FILE_SAVE:
        SaveRepository(state);
        return;
    case IDM_EDIT_DELREPOSITORY:
        DeleteRepository(state);
        return;
    case IDM_TOOLS_MERGE:
        MergeRepository(state);
        return;
    case IDM_HELP_BUTTON:
        ShowHelpTopic(HelpDisplayTopic, RepositoryHelpTopic);
        return;
    default:
        for (const Field& field : Fields)
            if (field.item == static_cast<int>(command) && notification == EN_CHANGE)
                MarkRecordChanged(state);
        return;
    }
}

// Setup runs in this order: it attaches the state and caps each edit at its field limit, so typing
// cannot exceed the row buffer. It then fills the fields, adds both tabs with their RepositoryTab
// values, and creates the pages with the note object and the reference list as their creation
// parameters. The note tab is selected and shown. changed is cleared last, after everything the
// setup did to the controls.
void InitDialog(HWND dialog, RepositoryWindow& state)
{
    AttachEditor(dialog, state);
    for (const Field& field : Fields)
        SendDlgItemMessageA(dialog, field.item, EM_LIMITTEXT, field.limit, 0);
    FillRepositoryFields(state);
    HWND tabs = TabsOf(dialog);
    AddTab(tabs, "REPOS_NOTE", TabNote);
    AddTab(tabs, "REPOS_SOURCES", TabSources);
    state.pages[TabNote] = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_NOTE_PAGE), dialog, NotePageDlgProc,
                                              reinterpret_cast<LPARAM>(state.repository->Note()));
    state.pages[TabSources] =
        CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPOSITORY_REFS), dialog, RepositorySourcesPageDlgProc,
                           reinterpret_cast<LPARAM>(&state.repository->References()));
    RaisePages(tabs, state.pages);
    PlacePages(tabs, state.pages);
    SendMessageA(tabs, TCM_SETCURSEL, TabNote, 0);
    ShowWindow(state.pages[TabNote], SW_SHOW);
    state.changed = false;
}

// The list is cleared and read again before the page is told, so the page refills from the new
// entries. The page's stored pointer stays valid because the same list object is refilled.
void ReloadReferences(RepositoryWindow& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    state.repository->References().Clear();
    state.repository->LoadReferences();
    SendMessageA(state.pages[TabSources], message, wParam, lParam);
}

bool DialogNotice(RepositoryWindow& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A page reports an edit with WM_PAGECHANGED, which marks the whole record changed.
    if (message == WM_PAGECHANGED) {
        MarkRecordChanged(state);
        return true;
    }
    // A deleted source took its references along; a saved one may have a new title.
    if (message == WM_REPREFSCHANGED || message == WM_SOURCEDELETED || message == WM_SOURCESAVED) {
        ReloadReferences(state, message, wParam, lParam);
        return true;
    }
    return false;
}

// Binds the tab control id and the four handlers that AnswerTabbedEditorMessage calls for this
// dialog.
constexpr TabbedEditor<RepositoryWindow> RepositoryEditor = {IDC_REPOSITORY_TABS, InitDialog, LayOutDialog,
                                                             DialogCommand, DialogNotice, {0, 0}};

INT_PTR DialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AnswerTabbedEditorMessage(RepositoryEditor, dialog, message, wParam, lParam);
}

// Reads inside one read transaction; id 0 makes a new, unsaved record. A failed read still returns
// a record, with Id() 0, which CreateRepositoryWindow detects. Only a record with a nonzero id
// joins the repository list, and only when the IncludeOpened setting is on.
std::unique_ptr<RepositoryRecord> LoadRepository(std::int32_t id, Database& database)
{
    EngineTransaction transaction(database.file, TLV_READ);
    auto repository = id != 0 ? std::make_unique<RepositoryRecord>(id, database)
                              : std::make_unique<RepositoryRecord>(database);
    if (repository->Id() != 0 && CurrentSettings.repository.IncludeOpened != 0)
        if (RepositoryListState* list = RepositoryListOf(database))
            list->AddOpened(*repository);
    repository->LoadLinked();
    return repository;
}

// Returning -1 from WM_CREATE makes window creation fail. That happens with no database open, when
// a nonzero id reads back as 0, or when the address or note object is missing, since the fields
// and the note page use both without checks.
LRESULT CreateRepositoryWindow(HWND window, LPARAM createStruct)
{
    if (CurrentDatabase == nullptr)
        return -1;
    auto state = std::make_unique<RepositoryWindow>();
    const std::int32_t id = CreationRecordId(createStruct);
    state->repository = LoadRepository(id, *CurrentDatabase);
    // A repository that cannot be read is never shown as a new one (OpenRecordWindow has told the user).
    if ((id != 0 && state->repository->Id() == 0) || state->repository->Address() == nullptr ||
        state->repository->Note() == nullptr)
        return -1;
    return StartRecordWindow(
        window, std::move(state),
        [](HWND captioned, const RepositoryWindow& shown) { SetRepositoryWindowTitle(captioned, *shown.repository); },
        IDD_REPOSITORY, RepositoryDlgProc);
}

LRESULT RepositoryWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only creation is handled here; every other message goes to the shared record window handler.
    if (message == WM_CREATE)
        return CreateRepositoryWindow(window, lParam);
    return AnswerRecordWindowMessage(window, message, wParam, lParam);
}

// The sources page.
using References = RecordList<RepositoryRef>;

// The page's reference list, stored in DWLP_USER at WM_INITDIALOG; null before that.
References* PageReferences(HWND page)
{
    return reinterpret_cast<References*>(GetWindowLongPtrA(page, DWLP_USER));
}

// Empties the list view, then, inside a read transaction, reads the source of each unmarked
// reference into one reused SourceRecord. A non-zero Read result empties the row, so that line
// shows a blank title and author but still the call number. Each row carries its reference index
// i, so skipped marked entries leave gaps: references A, B (marked) and C give rows with data 0
// and 2.
void FillSourcesList(HWND page)
{
    HWND list = GetDlgItem(page, IDC_RECORD_PAGE_LIST);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    References* references = PageReferences(page);
    if (references == nullptr || CurrentDatabase == nullptr)
        return;
    EngineTransaction transaction(CurrentDatabase->file, TLV_READ);
    SourceRecord source(*CurrentDatabase);
    for (std::size_t i = 0; i < references->Count(); ++i) {
        if (references->IsMarked(i))
            continue;
        const RepositoryRef& reference = (*references)[i];
        if (source.Read(reference.row.sourceId) != 0)
            source.row = {};
        AppendListRow(list, i, {source.row.title, source.row.author, reference.row.callNumber});
    }
}

// SelectedListEntry maps the selected row back to a reference index, or gives -1; a reference
// whose source id is 0 opens nothing.
void OpenSelectedSource(HWND page)
{
    References* references = PageReferences(page);
    const int selected = references != nullptr ? SelectedListEntry(GetDlgItem(page, IDC_RECORD_PAGE_LIST), *references) : -1;
    if (selected < 0)
        return;
    if (const std::int32_t id = (*references)[static_cast<std::size_t>(selected)].row.sourceId; id != 0)
        OpenSourceWindow(id);
}

// The creation parameter is the record's reference list; the page only reads it, and refills on
// WM_PAGEREFRESH and the three notices.
INT_PTR SourcesPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetUpListColumns(GetDlgItem(page, IDC_RECORD_PAGE_LIST), {{"REPOS_SOURCES_TITLE", 150},
                                                                   {"REPOS_SOURCES_AUTHOR", 150},
                                                                   {"REPOS_SOURCES_CALLNUMBER", 100}});
        SetWindowLongPtrA(page, DWLP_USER, lParam);
        FillSourcesList(page);
        return TRUE;
    case WM_SIZE:
        FitListToPage(page, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_RECORD_PAGE_LIST && header->code == NM_DBLCLK)
            OpenSelectedSource(page);
        // Every notification is reported as handled; only a double click on the list acts.
        return TRUE;
    }
    default:
        if (message == WM_PAGEREFRESH || message == WM_REPREFSCHANGED || message == WM_SOURCEDELETED ||
            message == WM_SOURCESAVED) {
            FillSourcesList(page);
            return TRUE;
        }
        return FALSE;
    }
}

} // namespace

// Gives the shared opener a read check for the record, the message key used when it is unreadable,
// and the window position kept in the settings.
HWND OpenRepositoryWindow(std::int32_t id)
{
    constexpr RecordReading Reading = {RecordReads<RepositoryRecord>, LanguageKey("REPOS_UNREADABLE")};
    return OpenRecordWindow(RecordKindRepository, "RepositoryWClass", "REPOSITORY_TITLE",
                            CurrentSettings.edit.RepositoryWindowX, CurrentSettings.edit.RepositoryWindowY, id,
                            Reading);
}

void SetRepositoryWindowTitle(HWND window, const RepositoryRecord& repository)
{
    // With id 0, the caption takes the REPOS_EDIT_NEW form instead of the name.
    SetWindowTextA(window, RecordWindowCaption("REPOS_EDIT_TITLE", repository.row.name, repository.Id() == 0,
                                               "REPOS_EDIT_NEW")
                               .c_str());
}

// Acts only for the active child window. Save is enabled only while the record has unsaved
// changes; the other three commands are always enabled.
void UpdateRepositoryCommands(HWND window)
{
    if (ActiveChild != window)
        return;
    const RepositoryWindow* state = RecordWindowOf<RepositoryWindow>(window);
    if (state == nullptr)
        return;
    EnableFrameCommand(IDM_TOOLS_MERGE, true);
    EnableFrameCommand(IDM_EDIT_DELREPOSITORY, true);
    EnableFrameCommand(IDM_FILE_SAVE, state->changed);
    EnableFrameCommand(IDM_HELP_BUTTON, true);
}

// Turns off the same four commands that UpdateRepositoryCommands turns on.
void DisableRepositoryCommands()
{
    for (UINT command : {IDM_FILE_SAVE, IDM_EDIT_DELREPOSITORY, IDM_TOOLS_MERGE, IDM_HELP_BUTTON})
        EnableFrameCommand(command, false);
}

// The three exported procedures run the handlers above through GuardedProcedure, each with the
// answer type for its kind of window.
LRESULT CALLBACK RepositoryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<RepositoryWindowMessage, WindowSafeAnswer>(window, message, wParam, lParam);
}

INT_PTR CALLBACK RepositoryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<DialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK RepositorySourcesPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<SourcesPageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}
