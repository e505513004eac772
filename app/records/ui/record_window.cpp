/*
 * Implements what all record windows share: MDI children whose extra bytes hold a RecordWindow
 * state and that host a modeless editor dialog. OpenRecordWindow first asks each MDI child through
 * WM_SHOWSRECORD whether it already shows the record, then tests that a stored record reads, and
 * only then creates a child whose creation parameter carries the id. AnswerRecordWindowMessage is
 * the common window procedure. It keeps ActiveChild and ActiveDialogHost in step with MDI
 * activation, passes commands and editor notices to the editor, asks the save question on close,
 * and deletes the state at WM_NCDESTROY. The rest lay out, switch and answer the tab pages of
 * tabbed editors.
 */
#include "records/ui/record_window.h"

#include <commctrl.h>

#include <algorithm>

#include "core/bounded_text.h"
#include "language/language_table.h"
#include "res/sources_resource.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/message_box.h"
#include "ui_common/private_messages.h"
#include "ui_common/save_question.h"
#include "ui_common/window_helpers.h"

// Walks the MDI client's children in Z order and skips any child that has an owner. The first
// child that answers non-zero is returned before it is active, because it only posts its own
// activation.
HWND ActivateWindowShowing(WPARAM kind, std::int32_t id)
{
    if (MdiClient == nullptr)
        return nullptr;
    for (HWND child = GetWindow(MdiClient, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindow(child, GW_OWNER) != nullptr)
            continue;
        // The id travels as the lParam; RecordWindow::Shows casts it back to 32 bits before
        // comparing.
        if (SendMessageA(child, WM_SHOWSRECORD, kind, static_cast<LPARAM>(id)) != 0)
            return child;
    }
    return nullptr;
}

HWND OpenRecordWindow(WPARAM kind, const char* className, const char* titleKey, int width, int height, std::int32_t id,
                      const RecordReading& reading, int showCommand)
{
    // Id 0 is a new record, which skips both the search and the read test, so each request for a
    // new record opens a fresh window.
    if (id != 0) {
        if (HWND showing = ActivateWindowShowing(kind, id))
            return showing;
        // The read test runs only while a database is open; with none, the window is created
        // untested.
        if (CurrentDatabase != nullptr && !reading.readable(id, *CurrentDatabase)) {
            // The window that asked is the active one: the frame, or the dialog that offered the record.
            HWND asking = GetActiveWindow();
            ShowUnreadableRecord(asking != nullptr ? asking : FrameWindow, reading.unreadableKey, titleKey, id);
            return nullptr;
        }
    }
    return CreateRecordWindow(className, titleKey, width, height, id, showCommand);
}

HWND CreateRecordWindow(const char* className, const char* titleKey, int width, int height, std::int32_t id,
                        int showCommand)
{
    if (MdiClient == nullptr)
        return nullptr;
    MDICREATESTRUCTA create = {};
    create.szClass = className;
    create.szTitle = GetLanguageText(titleKey);
    create.hOwner = AppInstance;
    create.x = CW_USEDEFAULT;
    create.y = CW_USEDEFAULT;
    create.cx = width;
    create.cy = height;
    // CreationRecordId reads this back during WM_CREATE through the MDICREATESTRUCT.
    create.lParam = static_cast<LPARAM>(id);
    return CreateDocumentWindow(create, showCommand);
}

std::int32_t CreationRecordId(LPARAM createStruct)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(createStruct);
    // For an MDI child, lpCreateParams points at the MDICREATESTRUCT given to the client, whose
    // lParam carries the id; a null pointer gives 0, a new record.
    const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams);
    return mdi != nullptr ? static_cast<std::int32_t>(mdi->lParam) : 0;
}

void DestroyRecordWindow(HWND window)
{
    // The MDI client destroys the child directly, with no WM_CLOSE, so AgreeToClose is never
    // consulted.
    SendMessageA(GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
}

// For example, a title text "Repository" and a name "City Archive" give "Repository - City
// Archive". When isNew is set, `name` is not read. Text beyond the 256-byte buffer is cut.
std::string RecordWindowCaption(const char* titleKey, const char* name, bool isNew, const char* newKey)
{
    char caption[256] = {};
    CopyBounded(caption, sizeof caption, GetLanguageText(titleKey));
    AppendBounded(caption, sizeof caption, " - ");
    AppendBounded(caption, sizeof caption, isNew ? GetLanguageText(newKey) : name);
    return caption;
}

// A deactivation clears the globals only while they still name this window, so a late deactivation
// leaves a window that has since taken over alone.
void SetActiveRecordWindow(HWND window, bool active)
{
    if (active) {
        ActiveChild = window;
        ActiveDialogHost = window;
    } else if (ActiveChild == window) {
        ActiveChild = nullptr;
        ActiveDialogHost = nullptr;
    }
}

bool IsInActiveRecordWindow(HWND control)
{
    // IsChild covers every descendant, so controls on the editor's tab pages count as in the
    // window.
    return ActiveChild != nullptr && (control == ActiveChild || IsChild(ActiveChild, control));
}

ItemPlacement::~ItemPlacement()
{
    // EndDeferWindowPos applies all deferred moves at once; it is skipped when BeginDeferWindowPos
    // or a DeferWindowPos failed and left the handle null.
    if (positions_ != nullptr)
        EndDeferWindowPos(positions_);
}

void ItemPlacement::Place(int item, int x, int y, int width, int height)
{
    // A failed deferral has dropped the whole set; the rest are not placed either.
    if (positions_ != nullptr)
        positions_ = DeferWindowPos(positions_, GetDlgItem(dialog_, item), nullptr, x, y, width, height,
                                    SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TabPageArea(HWND tabs)
{
    RECT area;
    // GetWindowRect gives screen coordinates; MapWindowPoints treats the RECT as two POINTs and
    // maps them into the parent's client area; TCM_ADJUSTRECT with FALSE then shrinks the window
    // rectangle to the display area.
    GetWindowRect(tabs, &area);
    MapWindowPoints(nullptr, GetParent(tabs), reinterpret_cast<POINT*>(&area), 2);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    return area;
}

void AddTab(HWND tabs, const char* key, LPARAM data)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>(GetLanguageText(key));
    item.lParam = data;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    // Inserting at the current count appends, so tabs appear in the order of the calls.
    SendMessageA(tabs, TCM_INSERTITEMA, count, reinterpret_cast<LPARAM>(&item));
}

LPARAM SelectedTabData(HWND tabs, LPARAM none)
{
    // TCM_GETCURSEL answers -1 with no selection; that and a failed TCM_GETITEM both give `none`.
    const int selected = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
    if (selected < 0)
        return none;
    TCITEMA item = {};
    item.mask = TCIF_PARAM;
    if (!SendMessageA(tabs, TCM_GETITEMA, selected, reinterpret_cast<LPARAM>(&item)))
        return none;
    return item.lParam;
}

bool SelectTabByData(HWND tabs, LPARAM data)
{
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TCITEMA item = {};
        item.mask = TCIF_PARAM;
        if (SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item)) && item.lParam == data) {
            // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so callers such as
            // SwitchToTab hide and show the pages themselves.
            SendMessageA(tabs, TCM_SETCURSEL, i, 0);
            return true;
        }
    }
    return false;
}

void RaisePages(HWND tabs, std::span<const HWND> pages)
{
    // Once the first page has moved, it is the window just above the tabs, so the next page lands
    // between it and the tabs. Pages A and B end as "…, A, B, tabs".
    for (HWND page : pages) {
        if (page == nullptr)
            continue;
        // Placed under the window just above the tab control, in the order of the pages.
        HWND above = GetWindow(tabs, GW_HWNDPREV);
        SetWindowPos(page, above != nullptr ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void PlacePages(HWND tabs, std::span<const HWND> pages, SIZE trim)
{
    const RECT area = TabPageArea(tabs);
    // Clamped at zero: a 300-pixel-wide area with a trim of 320 gives a width of 0, not -20.
    const int width = std::max(0, static_cast<int>(area.right - area.left - trim.cx));
    const int height = std::max(0, static_cast<int>(area.bottom - area.top - trim.cy));
    for (HWND page : pages)
        if (page != nullptr)
            MoveWindow(page, area.left, area.top, width, height, TRUE);
}

void HidePages(std::span<const HWND> pages)
{
    for (HWND page : pages)
        if (page != nullptr)
            ShowWindow(page, SW_HIDE);
}

void FitListToPage(HWND page, int width, int height)
{
    // Below the minimum, the list overflows its page: a 60 by 40 page gets a 100 by 50 list.
    MoveWindow(GetDlgItem(page, IDC_RECORD_PAGE_LIST), 0, 0, width < 100 ? 100 : width, height < 50 ? 50 : height,
               TRUE);
}

void AttachRecordWindow(HWND window, std::unique_ptr<RecordWindow> state)
{
    state->window = window;
    // Ownership leaves the unique_ptr here and is taken back by the delete at WM_NCDESTROY. Offset
    // 0 needs the window class to reserve room for a pointer in its extra bytes.
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state.release()));
}

RecordWindow* RecordWindowOf(HWND window)
{
    // Null before AttachRecordWindow and after WM_NCDESTROY zeroes the slot.
    return reinterpret_cast<RecordWindow*>(GetWindowLongPtrA(window, 0));
}

void MarkRecordChanged(RecordWindow& state)
{
    // Change notices that arrive while the fields are being filled are ignored. A real edit also
    // withdraws an earlier No, so the next close asks again.
    if (state.filling)
        return;
    state.changed = true;
    state.closeAgreed = false;
    state.EnableCommands();
}

bool EnsureRecordStored(RecordWindow& state, const char* questionKey, UINT icon)
{
    // A stored record passes unasked. Otherwise No answers false without saving, and Yes answers
    // whatever Save gives.
    if (state.RecordId() != 0)
        return true;
    if (ShowMessageBox(state.editor, GetLanguageText(questionKey), GetLanguageText(state.SaveTitleKey()),
                       MB_YESNO | icon) != IDYES)
        return false;
    return state.Save();
}

bool StoreBeforeMerge(RecordWindow& state, const char* newQuestionKey)
{
    if (state.RecordId() == 0)
        return EnsureRecordStored(state, newQuestionKey, MB_ICONEXCLAMATION);
    // A stored record is saved without asking, and only when it has unsaved changes.
    return !state.changed || state.Save();
}

void CloseAfterDeletion(RecordWindow& state, std::int32_t id)
{
    // Both flags are set before the close is posted, so AgreeToClose lets the window go without
    // the save question.
    state.changed = false;
    state.deleted = true;
    PostMessageA(state.window, WM_CLOSE, 0, 0);
    if (id != 0)
        PostNoticeToFrame(state.DeletedNotice(), 0, static_cast<LPARAM>(id));
}

void SwitchToTab(RecordWindow& state, HWND tabs, std::span<const HWND> pages, int tab)
{
    HidePages(pages);
    SelectTabByData(tabs, tab);
    // `tab` must be a valid index into `pages`.
    if (HWND page = pages[static_cast<std::size_t>(tab)])
        ShowWindow(page, SW_SHOW);
    state.EnableCommands();
}

void PassCommandToTab(RecordWindow& state, HWND tabs, std::span<const HWND> pages, int tab, UINT command,
                      LPARAM parameter)
{
    HWND page = pages[static_cast<std::size_t>(tab)];
    // A null page returns before switching, so the selected tab stays as it was.
    if (page == nullptr)
        return;
    SwitchToTab(state, tabs, pages, tab);
    SendMessageA(page, WM_COMMAND, command, parameter);
}

void AnswerTabNotice(RecordWindow& state, std::span<const HWND> pages, const NMHDR& header)
{
    if (header.code == TCN_SELCHANGING) {
        HidePages(pages);
    } else if (header.code == TCN_SELCHANGE) {
        // At TCN_SELCHANGE the new selection is in place, so CurrentPage gives the chosen page.
        if (HWND page = state.CurrentPage())
            ShowWindow(page, SW_SHOW);
        state.EnableCommands();
    }
}

std::string RecordWindow::SaveQuestion() const
{
    return GetLanguageText(SaveQuestionKey());
}

bool RecordWindow::Shows(WPARAM kind, LPARAM id) const
{
    const std::int32_t shown = RecordId();
    // Id 0 never matches, so an unsaved new record is never reused by ActivateWindowShowing.
    return kind == RecordKind() && shown != 0 && static_cast<std::int32_t>(id) == shown;
}

LRESULT RecordWindow::AnswerDatabaseClosing()
{
    // WM_CLOSE goes through CloseRecordWindow and answers 1 when the user keeps the window open,
    // which stops the database close.
    return SendMessageA(window, WM_CLOSE, 0, 0);
}

namespace {

// The save question of a window with unsaved changes; true when it may close: nothing to save, saved, or let
// go (then kept in closeAgreed).
bool AgreeToClose(RecordWindow& state)
{
    // A deleted record, or a window already let go, closes without asking.
    if (!state.changed || state.deleted || state.closeAgreed)
        return true;
    const int answer = ShowMessageBox(state.window, state.SaveQuestion().c_str(), GetLanguageText(state.SaveTitleKey()),
                                      MB_YESNOCANCEL | state.SaveQuestionIcon());
    switch (ReadSaveAnswer(answer)) {
    case SaveAnswer::KeepOpen:
        return false;
    case SaveAnswer::Save:
        // A save that failed keeps the window, and what was typed, open.
        return state.Save();
    case SaveAnswer::LetGo:
        break;
    }
    // Remembering the No means a WM_CLOSE later in the same close round does not ask again.
    state.closeAgreed = true;
    return true;
}

// Answers non-zero when the window stays open.
LRESULT CloseRecordWindow(RecordWindow& state)
{
    if (!AgreeToClose(state))
        return 1;
    DestroyRecordWindow(state.window);
    return 0;
}

// WM_ASKBEFORECLOSING: the save question now, of a window that is about to close; nothing closes yet.
LRESULT AskBeforeClosing(RecordWindow& state, WPARAM closing)
{
    if (closing == CloseQuestionsForgotten) {
        // The close round was stopped, so the next close asks again.
        state.closeAgreed = false;
        return 0;
    }
    // A window not tied to the database answers 0 and is not asked.
    if (closing == ClosingDatabase && !state.ClosesWithDatabase())
        return 0;
    return AgreeToClose(state) ? 0 : 1;
}

} // namespace

LRESULT AnswerRecordWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RecordWindow* state = RecordWindowOf(window);
    if (state != nullptr && message == WM_NCDESTROY) {
        // The frame must not go on naming a window that is being destroyed, so the globals are
        // cleared and the commands disabled. The slot is zeroed before the delete.
        if (ActiveChild == window) {
            SetActiveRecordWindow(window, false);
            state->DisableCommands();
        }
        SetWindowLongPtrA(window, 0, 0);
        delete state;
        return DefMDIChildProcA(window, message, wParam, lParam);
    }
    // Handled before the state check, so titles set during creation also reach the Window menu.
    if (message == WM_SETTEXT) {
        // The Window menu lists the windows by their titles: a new title (a new record saved) shows there too.
        const LRESULT result = DefMDIChildProcA(window, message, wParam, lParam);
        SendMessageA(GetParent(window), WM_MDIREFRESHMENU, 0, 0);
        // The parent of the MDI client is the frame, whose menu bar is redrawn.
        DrawMenuBar(GetParent(GetParent(window)));
        return result;
    }
    // During creation, until the editor exists, every message takes the MDI child's default.
    if (state == nullptr || state->editor == nullptr)
        return DefMDIChildProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE: {
        const SIZE least = state->MinimumEditorSize();
        // For example, a 300 by 200 client with a 400 by 150 minimum gives a 400 by 200 editor
        // that runs past the client.
        MoveWindow(state->editor, 0, 0, std::max<int>(LOWORD(lParam), least.cx),
                   std::max<int>(HIWORD(lParam), least.cy), TRUE);
        break;
    }
    case WM_MDIACTIVATE:
        // In an MDI child's WM_MDIACTIVATE, lParam is the window being activated and wParam the
        // one being deactivated. The page's WM_SHOWWINDOW lets it set its own commands.
        if (reinterpret_cast<HWND>(lParam) == window) {
            SetActiveRecordWindow(window, true);
            state->EnableCommands();
            if (HWND page = state->CurrentPage())
                SendMessageA(page, WM_SHOWWINDOW, TRUE, 0);
        } else if (reinterpret_cast<HWND>(wParam) == window) {
            SetActiveRecordWindow(window, false);
            state->DisableCommands();
        }
        break;
    case WM_MOUSEACTIVATE:
        // Activation is asked of the MDI client. The break leads on to DefMDIChildProcA, whose
        // answer decides the mouse activation.
        SendMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        break;
    case WM_SETFOCUS:
        // Focus goes on to the editor so that keystrokes reach its fields.
        SetFocus(state->editor);
        return 0;
    case WM_CLOSE:
        return CloseRecordWindow(*state);
    case WM_COMMAND:
        SendMessageA(state->editor, message, wParam, lParam);
        return 0;
    case WM_HELP:
        ShowHelpTopic(HelpDisplayTopic, state->HelpTopic());
        return TRUE;
    default: {
        const std::int32_t id = state->RecordId();
        if (message == WM_QUERYCLOSECHILD)
            return state->AnswerDatabaseClosing();
        if (message == WM_ASKBEFORECLOSING)
            return AskBeforeClosing(*state, wParam);
        if (message == WM_SHOWSRECORD) {
            if (!state->Shows(wParam, lParam))
                return 0;
            // Asked for, not done here: the opener may still be walking the MDI children.
            PostMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
            return 1;
        }
        if (message == WM_GETCURRENTRECORD)
            return wParam == state->RecordKind() ? id : 0;
        // lParam 0 never matches. Setting deleted first lets the posted close skip the save
        // question.
        if (message == state->DeletedNotice() && lParam != 0 && static_cast<std::int32_t>(lParam) == id) {
            state->deleted = true;
            PostMessageA(window, WM_CLOSE, 0, 0);
            return 1;
        }
        // The editor takes these notices, and the window answers 1 whatever the editor did.
        if (state->IsEditorNotice(message)) {
            SendMessageA(state->editor, message, wParam, lParam);
            return 1;
        }
        break;
    }
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}
