/*
 * Runs the modal dialog that edits one assertion, from opening it to writing the result.
 * EditAssertion asks CreateAssertionEditor for an editor matching the link's kind and id, seeds a
 * first participant when the editor has none, and opens the dialog with the editor as its
 * parameter. The dialog places the editor's kind page above a tab control of roles, excerpts,
 * address, note and formatting pages, as the editor has them. It keeps them all in an EditorState
 * attached to the dialog and sizes them in LayOut. OK asks the kind page, then each tab page, to
 * store its fields. Only after the dialog returns 1 is the editor saved in a write transaction and
 * the new ids copied back to the caller's link.
 */
#include "persons/ui/assertion_editor.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/notice_sink.h"
#include "core/write_refusal.h"
#include "core/write_transaction.h"
#include "language/language_table.h"
#include "persons/assertion_editing.h"
#include "persons/ui/assertion_editors.h"
#include "persons/ui/roles_page.h"
#include "records/ui/excerpt_pages.h"
#include "core/ui/address_page.h"
#include "core/ui/note_page.h"
#include "res/assertions_resource.h"
#include "res/core_resource.h"
#include "res/excerpts_resource.h"
#include "ui_common/dialog_position.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"

namespace {

// The tab pages need at least this many dialog units of height: the address page's six rows.
constexpr int PageContentHeightUnits = 116;
// What the tab control takes above and below its pages (its tabs and the page margins).
constexpr int TabFrameHeight = 36;

// Holds what the dialog keeps between messages; it is attached in InitEditor and freed on
// WM_NCDESTROY. pages[i] is the page of tab i, because a tab is inserted only for a page that was
// actually created.
struct EditorState {
    AssertionEditor* editor = nullptr;
    HWND kindPage = nullptr;
    std::vector<HWND> pages; // in creation order, one per tab
};

// Describes one tab to create: its dialog resource, its procedure, the value its WM_INITDIALOG
// receives as lParam, and the language key of its caption.
struct TabPage {
    int dialog;
    DLGPROC procedure;
    LPARAM parameter;
    const char* tabKey;
};

// The pages the kind has, in tab order.
std::vector<TabPage> PagesOf(AssertionEditor& editor)
{
    // Excerpts and note pages are always listed; roles, address and formatting pages depend on the
    // editor. Each page gets the object it edits as its parameter: the editor itself for roles and
    // formatting, otherwise the excerpt list, the address or the note.
    std::vector<TabPage> pages;
    if (editor.HasRolesPage())
        pages.push_back({IDD_ROLES_PAGE, RolesPageDlgProc, reinterpret_cast<LPARAM>(&editor), "ASSERTION_ROLES"});
    pages.push_back({IDD_EXCERPTREF_PAGE, ExcerptRefPageDlgProc, reinterpret_cast<LPARAM>(&editor.GetExcerptRefList()),
                     "ASSERTION_EXCERPTS"});
    if (AddressRecord* address = editor.GetAddress())
        pages.push_back({IDD_ADDRESS_PAGE, AddressPageDlgProc, reinterpret_cast<LPARAM>(address), "ADDRESS_TITLE"});
    pages.push_back({IDD_NOTE_PAGE, NotePageDlgProc, reinterpret_cast<LPARAM>(&editor.GetNote()), "ASSERTION_NOTE"});
    if (editor.HasFormattingPage())
        pages.push_back(
            {IDD_FORMATTING_PAGE, FormattingPageDlgProc, reinterpret_cast<LPARAM>(&editor), "ASSERTION_FORMATTING"});
    return pages;
}

int ClientHeight(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    // The client rectangle starts at 0,0, so its bottom is the height.
    return client.bottom;
}

void PlaceItem(HWND dialog, int item, int x, int y)
{
    // Moves the control without resizing it, changing its z-order or activating it.
    SetWindowPos(GetDlgItem(dialog, item), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowPage(EditorState& state, int index)
{
    // Shows only the page at index. Passing -1, or any index past the end, hides them all.
    for (std::size_t i = 0; i < state.pages.size(); ++i)
        ShowWindow(state.pages[i], static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

void LayOut(HWND dialog, EditorState& state)
{
    RECT client{};
    GetClientRect(dialog, &client);
    RECT save{};
    GetWindowRect(GetDlgItem(dialog, IDOK), &save);
    RECT units{0, 0, 0, PageContentHeightUnits};
    MapDialogRect(dialog, &units);
    // The tab height in pixels is the page height mapped with the dialog's font plus the tab
    // frame, but never below SmallestAssertionTabHeight. For example, with a font that maps 8
    // vertical units to 16 pixels, 116 units become 232 pixels and the tab asks for 268.
    const int tabHeight = std::max(SmallestAssertionTabHeight, static_cast<int>(units.bottom) + TabFrameHeight);

    // Without a kind page, the layout gets a kind height of 0.
    const int kindHeight = state.kindPage ? ClientHeight(state.kindPage) : 0;
    // A kind page wider than the dialog widens it, so that none of the page's controls is cut off.
    RECT kind{};
    if (state.kindPage)
        GetClientRect(state.kindPage, &kind);
    const int width = std::max(static_cast<int>(client.right), static_cast<int>(kind.right));
    // The button width is taken from the OK button's current window rectangle. The layout returns
    // where the tab control and buttons go and the client size the dialog must have.
    const AssertionEditorLayout layout = LayOutAssertionEditor(kindHeight, width, save.right - save.left, tabHeight);
    HWND tabs = GetDlgItem(dialog, IDC_ASSERTION_TABS);
    SetWindowPos(tabs, nullptr, layout.tab.x, layout.tab.y, layout.tab.width, layout.tab.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceItem(dialog, IDCANCEL, layout.cancelX, layout.buttonY);
    PlaceItem(dialog, IDOK, layout.saveX, layout.buttonY);
    PlaceItem(dialog, IDHELP, layout.helpX, layout.buttonY);

    RECT frame{0, 0, layout.clientWidth, layout.clientHeight};
    // AdjustWindowRectEx turns the wanted client size into a window size for this dialog's styles,
    // so the client area comes out exactly as the layout asked.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    RECT display{};
    // The tab's rectangle is read after the tab control has its new size, because the display area
    // depends on it. TabCtrl_AdjustRect with FALSE shrinks it to the area below the tabs where
    // pages go.
    GetClientRect(tabs, &display);
    TabCtrl_AdjustRect(tabs, FALSE, &display);
    const LayoutBox box = AssertionPageBox(kindHeight, display.left, display.top, display.right, display.bottom);
    // HWND_TOP puts each page above the tab control in the z-order, so the control does not paint
    // over it.
    for (HWND page : state.pages)
        SetWindowPos(page, HWND_TOP, box.x, box.y, box.width, box.height, SWP_NOACTIVATE);
    // Created after the dialog's own controls, the kind page would lie under the tab control and every page:
    // painted last, after siblings free to paint over its rows, and last in the tab order, so that the caret
    // started in the roles list. On top, its fields come first and nothing of the dialog lies over them.
    if (state.kindPage != nullptr)
        SetWindowPos(state.kindPage, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL InitEditor(HWND dialog, LPARAM parameter)
{
    auto* editor = reinterpret_cast<AssertionEditor*>(parameter);
    if (editor == nullptr) {
        // With no editor, the dialog closes at once with 0, which EditAssertion treats as cancel.
        EndDialog(dialog, 0);
        return TRUE;
    }
    // The state is attached before the kind page is created, so any message the page sends to the
    // dialog while it is being created already finds the state.
    EditorState& state = AttachDialogState(dialog, std::make_unique<EditorState>());
    state.editor = editor;
    state.kindPage = editor->CreateKindPage(dialog);
    SetItemLanguageText(dialog, IDOK, "BUTTON_SAVE");
    SetItemLanguageText(dialog, IDCANCEL, "BUTTON_CANCEL");
    SetItemLanguageText(dialog, IDHELP, "BUTTON_HELP");

    HWND tabs = GetDlgItem(dialog, IDC_ASSERTION_TABS);
    for (const TabPage& entry : PagesOf(*editor)) {
        HWND page = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(entry.dialog), dialog, entry.procedure,
                                       entry.parameter);
        // A page that fails to create gets no tab, which keeps tab indices and state.pages in
        // step.
        if (page == nullptr)
            continue;
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(GetLanguageText(entry.tabKey));
        // Inserting at the current page count appends the tab at the end.
        SendMessageA(tabs, TCM_INSERTITEMA, state.pages.size(), reinterpret_cast<LPARAM>(&tab));
        state.pages.push_back(page);
    }
    // Layout runs only once every page exists, since it places all of them.
    LayOut(dialog, state);
    if (state.kindPage != nullptr)
        ShowWindow(state.kindPage, SW_SHOW);
    // Tab 0 starts selected, so its page is the one shown.
    ShowPage(state, 0);
    CentreOnOwner(dialog);
    // TRUE lets the dialog manager put the focus on the control it proposes.
    return TRUE;
}

// The kind page first: it may refuse. Then every page stores what it shows.
void SaveAndEnd(HWND dialog, EditorState& state)
{
    // If the kind page answers 0, the dialog stays open and the tab pages store nothing. The tab
    // pages' own answers are not checked.
    if (state.kindPage != nullptr && SendMessageA(state.kindPage, WM_COMMAND, IDOK, 0) == 0)
        return;
    for (HWND page : state.pages)
        SendMessageA(page, WM_COMMAND, IDOK, 0);
    // 1 is the only result EditAssertion takes as a request to save.
    EndDialog(dialog, 1);
}

INT_PTR EditorMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is null until WM_INITDIALOG attaches it and again after WM_NCDESTROY frees it, so
    // each branch that uses it checks first.
    EditorState* state = DialogStateOf<EditorState>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return InitEditor(dialog, lParam);
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (state == nullptr || header->idFrom != IDC_ASSERTION_TABS)
            return FALSE;
        // Every page is hidden while the selection is changing; the new page is shown once
        // TCN_SELCHANGE gives its index.
        if (header->code == TCN_SELCHANGING)
            ShowPage(*state, -1);
        else if (header->code == TCN_SELCHANGE)
            ShowPage(*state, TabCtrl_GetCurSel(header->hwndFrom));
        return TRUE;
    }
    // WM_HELP is answered here without any action; the Help button is forwarded to the kind page
    // instead.
    case WM_HELP:
        return TRUE;
    case WM_COMMAND:
        if (state == nullptr)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            SaveAndEnd(dialog, *state);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDHELP:
            if (state->kindPage != nullptr)
                SendMessageA(state->kindPage, WM_COMMAND, IDHELP, 0);
            return TRUE;
        default:
            return FALSE;
        }
    // A type change is passed to the tab pages but not to the kind page, so the formatting page
    // can follow the new type's templates.
    case WM_ASSERTIONTYPECHANGED:
        if (state != nullptr)
            for (HWND page : state->pages)
                SendMessageA(page, WM_ASSERTIONTYPECHANGED, wParam, lParam);
        return TRUE;
    case WM_NCDESTROY:
        // Frees the state; returning FALSE lets default handling continue.
        DestroyDialogState<EditorState>(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// The formatting page.

AssertionEditor* FormattingEditor(HWND page)
{
    // Returns null until InitFormatting has stored the editor in DWLP_USER.
    return reinterpret_cast<AssertionEditor*>(GetWindowLongPtrA(page, DWLP_USER));
}

void ShowTemplate(HWND page, int item, const char* text)
{
    SetDlgItemTextA(page, item, text != nullptr ? text : "");
    // Clearing the modify flag makes text the program puts here count as untouched. That flag
    // decides what RefreshUntouchedTemplates replaces and what StoreModifiedTemplates writes.
    SendDlgItemMessageA(page, item, EM_SETMODIFY, FALSE, 0);
}

bool IsModified(HWND page, int item)
{
    return SendDlgItemMessageA(page, item, EM_GETMODIFY, 0, 0) != 0;
}

// Edits the user has not touched follow the templates of the type now chosen.
void RefreshUntouchedTemplates(HWND page, AssertionEditor& editor)
{
    if (!IsModified(page, IDC_FORMATTING_PRINCIPAL))
        ShowTemplate(page, IDC_FORMATTING_PRINCIPAL, editor.GetPrincipalTemplate());
    // The witness edit is only refreshed while the editor has a witness template; otherwise it
    // stays hidden.
    if (editor.GetWitnessTemplate() != nullptr && !IsModified(page, IDC_FORMATTING_WITNESS))
        ShowTemplate(page, IDC_FORMATTING_WITNESS, editor.GetWitnessTemplate());
}

BOOL InitFormatting(HWND page, LPARAM parameter)
{
    auto* editor = reinterpret_cast<AssertionEditor*>(parameter);
    // The pointer is stored before the null check, so a null editor leaves DWLP_USER null and
    // FormattingMessage then handles nothing.
    SetWindowLongPtrA(page, DWLP_USER, parameter);
    TranslateDialog(page);
    // Both edits are limited to TemplateEditLimit characters, which the buffer in
    // StoreModifiedTemplates holds with its terminator.
    SendDlgItemMessageA(page, IDC_FORMATTING_PRINCIPAL, EM_LIMITTEXT, TemplateEditLimit, 0);
    SendDlgItemMessageA(page, IDC_FORMATTING_WITNESS, EM_LIMITTEXT, TemplateEditLimit, 0);
    if (editor == nullptr)
        return TRUE;
    ShowTemplate(page, IDC_FORMATTING_PRINCIPAL, editor->GetPrincipalTemplate());
    if (const char* witness = editor->GetWitnessTemplate()) {
        ShowTemplate(page, IDC_FORMATTING_WITNESS, witness);
    } else {
        // Without a witness template, the whole witness row is hidden: label, edit and standard
        // button.
        for (int item : {IDC_FORMATTING_WITNESS_LABEL, IDC_FORMATTING_WITNESS, IDC_FORMATTING_WITNESS_STANDARD})
            ShowWindow(GetDlgItem(page, item), SW_HIDE);
    }
    return TRUE;
}

void StoreModifiedTemplates(HWND page, AssertionEditor& editor)
{
    char text[TemplateEditLimit + 1];
    // Only edits the user changed are written back, so an untouched template is never replaced by
    // the text it was shown with.
    if (IsModified(page, IDC_FORMATTING_PRINCIPAL)) {
        GetDlgItemTextA(page, IDC_FORMATTING_PRINCIPAL, text, sizeof text);
        editor.SetPrincipalTemplate(text);
    }
    if (editor.GetWitnessTemplate() != nullptr && IsModified(page, IDC_FORMATTING_WITNESS)) {
        GetDlgItemTextA(page, IDC_FORMATTING_WITNESS, text, sizeof text);
        editor.SetWitnessTemplate(text);
    }
}

INT_PTR FormattingMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_INITDIALOG arrives before the editor pointer is stored, so it is handled ahead of the
    // lookup.
    if (message == WM_INITDIALOG)
        return InitFormatting(page, lParam);
    AssertionEditor* editor = FormattingEditor(page);
    if (editor == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            StoreModifiedTemplates(page, *editor);
            return TRUE;
        case IDC_FORMATTING_PRINCIPAL_STANDARD:
            // The standard button sets an empty template and shows whatever the editor then
            // reports, with the edit marked untouched.
            editor->SetPrincipalTemplate("");
            ShowTemplate(page, IDC_FORMATTING_PRINCIPAL, editor->GetPrincipalTemplate());
            return TRUE;
        case IDC_FORMATTING_WITNESS_STANDARD:
            editor->SetWitnessTemplate("");
            ShowTemplate(page, IDC_FORMATTING_WITNESS, editor->GetWitnessTemplate());
            return TRUE;
        default:
            return FALSE;
        }
    case WM_ASSERTIONTYPECHANGED:
        RefreshUntouchedTemplates(page, *editor);
        return TRUE;
    default:
        return FALSE;
    }
}

// The first participant, which a new assertion's caller is told about.
void TellCallerTheNewRows(AssertionLink& link, AssertionEditor& editor)
{
    RecordList<AssertionLink>& links = editor.GetLinkList();
    // Only a new assertion, one with no assertion id yet, that has at least one participant is
    // updated; an existing one keeps its ids.
    if (link.row.assertionId != 0 || links.Empty())
        return;
    // Copies the first link's id and assertion id, as they stand after the save, into the caller's
    // link.
    link.SetId(links[0].Id());
    link.row.assertionId = links[0].row.assertionId;
}

} // namespace

INT_PTR EditAssertion(HWND parent, AssertionLink& link)
{
    // With no open database, nothing is edited and 0 is returned.
    if (CurrentDatabase == nullptr)
        return 0;
    Database& database = *CurrentDatabase;
    std::unique_ptr<AssertionEditor> editor = CreateAssertionEditor(link.row.kind, link.row.assertionId, database);
    if (!editor)
        return 0;
    editor->initiatingLink = &link;
    // A new assertion starts with one participant copied from the caller's link: its kind, order,
    // person and role.
    if (editor->GetLinkList().Empty()) {
        auto first = std::make_unique<AssertionLink>(database);
        first->row.kind = link.row.kind;
        first->row.order = link.row.order;
        first->row.personId = link.row.personId;
        first->row.roleId = link.row.roleId;
        editor->GetLinkList().Append(std::move(first));
    }
    const INT_PTR result = DialogBoxParamA(AppInstance, "ASSERTION_EDIT", parent, AssertionEditDlgProc,
                                           reinterpret_cast<LPARAM>(editor.get()));
    // Any result other than 1, including a dialog that failed to open, means nothing is saved.
    if (result != 1)
        return 0;
    PendingNotices notices;
    // The save runs inside RunWriteTransaction, which also receives the notices the save collects.
    // A false answer leads to the error box below.
    if (!RunWriteTransaction(database, [&] { return editor->Save(notices); }, &notices)) {
        // The editor is gone with what the user entered: the box says the change was not saved, and why when
        // the file's other names, or a file no longer at its name, are why.
        const std::string text =
            WriteFailureText(database, {LanguageKey("ASSERTION_WRITE_ERROR"), LanguageKey("ASSERTION_WRITE_LINKS"),
                                        LanguageKey("ASSERTION_WRITE_MOVED")});
        ShowMessageBox(parent, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
        return 0;
    }
    // This is reached only after a successful save, so the ids copied are the ones just written.
    TellCallerTheNewRows(link, *editor);
    return 1;
}

INT_PTR CALLBACK AssertionEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Hands each message to EditorMessage through GuardedProcedure.
    return GuardedProcedure<EditorMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

INT_PTR CALLBACK FormattingPageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<FormattingMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}
