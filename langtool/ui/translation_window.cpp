/*
 * Shows a TranslationDocument in a Win32 main window whose list view holds no text of its own, and
 * drives the reference, previous-version and translation files through the menu commands. A
 * TranslationWindow is created on WM_CREATE, hung on the window's GWLP_USERDATA, reached through
 * WindowOf by every later message, and deleted on WM_DESTROY. A translation can only be opened
 * while a reference is open, and closing the reference closes the translation first. Each open or
 * close updates the state flags, the kept files and the enabled menu items together. File dialogs,
 * message boxes and help go through CurrentPrompts when a replacement is set, and to the real
 * dialogs otherwise.
 */
#include "langtool/ui/translation_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "langtool/res/langtool_resource.h"
#include "platform/file.h"
#include "platform/kept_files.h"
#include "ui_common/message_box.h"
#include "ui_common/save_question.h"
#include "ui_common/write_question.h"

namespace {

// Set by SetTranslationToolPrompts and not owned here: the pointed-to prompts must outlive their
// use. An empty function member falls back to the real dialog or box, just as a null pointer does.
const TranslationToolPrompts* CurrentPrompts = nullptr;

// Reads a string resource of this module into 512 characters, so longer texts come back cut to
// 511.
std::string ResourceText(UINT id)
{
    char text[512] = {};
    LoadStringA(TranslationToolInstance(), id, text, sizeof text);
    return text;
}

// Answers the pressed button's ID, such as IDYES, whether the box is real or a replacement.
int AskOrTell(HWND owner, const std::string& text, const char* caption, UINT type)
{
    if (CurrentPrompts != nullptr && CurrentPrompts->messageBox)
        return CurrentPrompts->messageBox(owner, text.c_str(), caption, type);
    return ShowMessageBox(owner, text.c_str(), caption, type);
}

// A resource text with its "%s" replaced by `value`.
std::string ResourceTextWith(UINT id, const std::string& value)
{
    std::string text = ResourceText(id);
    // Only the first "%s" is replaced, and a text without one comes back unchanged.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// The bytes of a language file chosen for a column. A file of another kind is refused, naming it; so is a
// reference without entries, which leaves nothing to translate. A previous version or a translation
// without entries is read as empty, and the user is told.
bool ReadChosenLanguageFile(HWND owner, const std::string& path, bool reference, std::string& bytes)
{
    // A read failure comes back as false with no message from this function.
    if (!ReadLanguageFile(path, bytes))
        return false;
    switch (CheckLanguageFile(bytes)) {
    case LanguageFileKind::Entries:
        return true;
    case LanguageFileKind::NotALanguageFile:
        AskOrTell(owner, ResourceTextWith(IDS_NOT_LANGUAGE_FILE, path), "", MB_OK | MB_ICONSTOP);
        return false;
    case LanguageFileKind::NoEntries:
        break;
    }
    // Reached only for NoEntries: a reference gets a stop icon and false, while any other column
    // gets an information icon and true with its bytes.
    AskOrTell(owner, ResourceTextWith(IDS_NO_ENTRIES, path), "", MB_OK | (reference ? MB_ICONSTOP : MB_ICONINFORMATION));
    return !reference;
}

// Leaves `path` untouched when the dialog is cancelled; the chosen path is limited to MAX_PATH
// characters.
bool ChooseFile(HWND owner, bool save, const char* title, std::string& path)
{
    if (CurrentPrompts != nullptr && CurrentPrompts->chooseFile)
        return CurrentPrompts->chooseFile(owner, save, title, path);
    // The filter's pairs are separated by "|" in the resources, by NULs for the dialog.
    std::string filter = ResourceText(IDS_FILE_FILTER);
    for (char& c : filter)
        if (c == '|')
            c = '\0';
    char chosen[MAX_PATH] = {};
    OPENFILENAMEA dialog {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    // The index is 1-based: saving preselects the filter's first pair and opening preselects its
    // second.
    dialog.nFilterIndex = save ? 1 : 2;
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = sizeof chosen;
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = "lan";
    // The save dialog does not ask about a file that is there: the tool asks itself once the file is chosen, after
    // refusing a file it works on (MayWriteTranslation).
    dialog.Flags = OFN_HIDEREADONLY | (save ? 0 : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    if (!(save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog)))
        return false;
    path = chosen;
    return true;
}

void ShowHelp(HWND owner, const std::string& target)
{
    if (CurrentPrompts != nullptr && CurrentPrompts->showHelp) {
        CurrentPrompts->showHelp(owner, target);
        return;
    }
    using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    // Loaded once, on the first call, and never freed. If the library or its function is missing,
    // help stays null for the rest of the run and help requests do nothing.
    static HtmlHelpFunction help = [] {
        HMODULE module = LoadLibraryA("hhctrl.ocx");
        return module ? reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")))
                      : nullptr;
    }();
    if (help != nullptr)
        help(owner, target.c_str(), 0 /* HH_DISPLAY_TOPIC */, 0);
}

class TranslationWindow {
public:
    explicit TranslationWindow(HWND window) : window_(window) {}

    // Public so that TranslationStateOf can hand it out read-only.
    TranslationWindowState state;

    bool Create()
    {
        // LVS_OWNERDATA: the list stores no rows. It asks for each cell through LVN_GETDISPINFO,
        // which CellText answers, and learns its row count from Refill.
        list_ = CreateWindowExA(0, WC_LISTVIEWA, "",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                    LVS_OWNERDATA,
                                0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TRANSLATION_LIST)),
                                TranslationToolInstance(), nullptr);
        if (list_ == nullptr)
            return false;
        ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
        const UINT headings[] = {IDS_COLUMN_KEY, IDS_COLUMN_REFERENCE, IDS_COLUMN_PREVIOUS, IDS_COLUMN_TEXT};
        // Four columns, 140 pixels each, whose subitem indexes 0 to 3 match the cases of
        // CellText's switch.
        for (int i = 0; i < 4; ++i) {
            std::string heading = ResourceText(headings[i]);
            LVCOLUMNA column {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.cx = 140;
            column.pszText = heading.data();
            column.iSubItem = i;
            SendMessageA(list_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
        }
        // The list was created with zero size, so it is stretched to the client area here and on
        // each WM_SIZE.
        Fit();
        return true;
    }

    HWND List() const { return list_; }

    void Fit()
    {
        RECT client {};
        GetClientRect(window_, &client);
        MoveWindow(list_, 0, 0, client.right, client.bottom, TRUE);
    }

    void Command(int command)
    {
        // Unknown command IDs are ignored. Both searches start from the selected row (-1 when
        // none), and a None result leaves the selection as it was.
        switch (command) {
        case IDM_OPEN_REFERENCE: OpenReference(); break;
        case IDM_CLOSE_REFERENCE: CloseReference(); break;
        case IDM_OPEN_PREVIOUS: OpenPrevious(); break;
        case IDM_CLOSE_PREVIOUS: ClosePrevious(); break;
        case IDM_NEW: New(); break;
        case IDM_OPEN: Open(); break;
        case IDM_CLOSE: CloseTranslation(); break;
        case IDM_SAVE: Save(); break;
        case IDM_SAVE_AS: SaveAs(); break;
        case IDM_FIND_MISSING:
            if (state.translationOpen)
                Select(state.document.FindMissing(Selected()));
            break;
        case IDM_FIND_CHANGED:
            if (state.referenceOpen)
                Select(state.document.FindChanged(Selected()));
            break;
        case IDM_FIND_KEY: FindKey(); break;
        case IDM_HELP_TOPICS: Help(); break;
        case IDM_ABOUT: RunAboutDialog(window_); break;
        case IDM_EXIT: Exit(); break;
        default: break;
        }
    }

    // Double-click or Enter on a row.
    void Activate()
    {
        // A comment row opens the comment dialog even without a translation, since its key holds
        // the comment line. Any other row needs an open translation.
        const int row = Selected();
        if (row == TranslationDocument::None)
            return;
        const TranslationRow& r = state.document.Row(row);
        if (r.comment) {
            RunCommentDialog(window_, r.key);
            return;
        }
        if (!state.translationOpen)
            return;
        std::string text = r.translation;
        if (!RunTranslateDialog(window_, r, text))
            return;
        // OK marks the translation changed even when the text is unchanged, while Cancel changes
        // nothing.
        state.document.SetTranslation(row, text);
        state.changed = true;
        // The owner-data list keeps no copy of the text, so redrawing this one row makes it ask
        // CellText again.
        ListView_RedrawItems(list_, row, row);
    }

    // The text of a cell, for the list's display.
    void CellText(NMLVDISPINFOA& info) const
    {
        if (!(info.item.mask & LVIF_TEXT) || info.item.pszText == nullptr || info.item.cchTextMax <= 0)
            return;
        // Cleared first so that every early return below shows an empty cell.
        info.item.pszText[0] = '\0';
        if (info.item.iItem < 0 || info.item.iItem >= state.document.RowCount())
            return;
        const TranslationRow& row = state.document.Row(info.item.iItem);
        const std::string* text = nullptr;
        switch (info.item.iSubItem) {
        case 0: text = &row.key; break;
        case 1: text = &row.reference; break;
        case 2: text = &row.previous; break;
        case 3: text = &row.translation; break;
        default: break;
        }
        // Comment rows show text only in the key column.
        if (text == nullptr || (row.comment && info.item.iSubItem != 0))
            return;
        // Cut to fit the list's buffer with its NUL. For example, a 300-character text with
        // cchTextMax 260 gives 259 characters.
        const std::size_t length = std::min(text->size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
        std::memcpy(info.item.pszText, text->data(), length);
        info.item.pszText[length] = '\0';
    }

    // Closes what is open, asking to save a changed translation; false when the user refused.
    bool Exit()
    {
        // A translation is only open while a reference is open, so closing the reference also asks
        // about the translation.
        if (state.referenceOpen && !CloseReference())
            return false;
        // DestroyWindow sends WM_DESTROY, which deletes this object, so no member may be used
        // after this call.
        DestroyWindow(window_);
        return true;
    }

private:
    void Enable(std::initializer_list<int> commands, bool enabled)
    {
        HMENU menu = GetMenu(window_);
        for (int command : commands)
            EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }

    // Shows the document's rows again. A new count is told to the list only when it changed: the list
    // redoes its scroll bars then, which costs the time of a whole reload under Wine.
    void Refill()
    {
        if (ListView_GetItemCount(list_) != state.document.RowCount())
            ListView_SetItemCountEx(list_, state.document.RowCount(), 0);
        // Repaints every visible row even when the count is unchanged, because the same count can
        // hold new contents.
        InvalidateRect(list_, nullptr, TRUE);
    }

    void Retitle() { SetWindowTextA(window_, TranslationWindowTitle(state.translationOpen, state.translationPath).c_str()); }

    // Answers -1 when no row is selected.
    int Selected() const { return ListView_GetNextItem(list_, -1, LVNI_SELECTED); }

    void Select(int row)
    {
        if (row == TranslationDocument::None)
            return;
        // The list takes one row only: selecting a row deselects the one before.
        ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list_, row, FALSE);
        SetFocus(list_);
    }

    void OpenReference()
    {
        // If the user refuses to close the current reference, nothing changes. Once it is closed,
        // a cancelled dialog or a refused file leaves no reference open.
        if (state.referenceOpen && !CloseReference())
            return;
        std::string path;
        const std::string title = ResourceText(IDS_OPEN_REFERENCE_TITLE);
        std::string bytes;
        if (!ChooseFile(window_, false, title.c_str(), path) || !ReadChosenLanguageFile(window_, path, true, bytes))
            return;
        state.document.LoadReference(bytes);
        // Kept so that a save cannot write over the reference file.
        state.reference.Keep(path);
        Refill();
        Enable({IDM_CLOSE_REFERENCE, IDM_OPEN_PREVIOUS, IDM_NEW, IDM_OPEN, IDM_FIND_KEY}, true);
        state.referenceOpen = true;
        state.translationOpen = false;
    }

    bool CloseReference()
    {
        // Fails only when the user keeps the translation open. After that the document and both
        // kept reference files are let go.
        if (state.translationOpen && !CloseTranslation())
            return false;
        state.document.Clear();
        state.reference.Release();
        state.previous.Release();
        Refill();
        Enable({IDM_CLOSE_REFERENCE, IDM_OPEN_PREVIOUS, IDM_NEW, IDM_OPEN, IDM_FIND_KEY}, false);
        state.referenceOpen = false;
        return true;
    }

    void OpenPrevious()
    {
        if (!state.referenceOpen)
            return;
        // Closed before the dialog, so a cancel leaves no previous version open.
        ClosePrevious();
        std::string path, bytes;
        // A null title lets the dialog show its own title.
        if (!ChooseFile(window_, false, nullptr, path) || !ReadChosenLanguageFile(window_, path, false, bytes))
            return;
        state.document.LoadPrevious(bytes);
        state.previous.Keep(path);
        Refill();
        Enable({IDM_CLOSE_PREVIOUS, IDM_FIND_CHANGED}, true);
    }

    // Also safe to call when no previous version is open: it clears, releases and greys the items
    // all the same.
    void ClosePrevious()
    {
        state.document.ClearPrevious();
        state.previous.Release();
        Refill();
        Enable({IDM_CLOSE_PREVIOUS, IDM_FIND_CHANGED}, false);
    }

    void Opened(std::string path)
    {
        // An empty path means a new translation, which has no file of its own to keep.
        if (path.empty())
            state.translation.Release();
        else
            state.translation.Keep(path);
        state.translationPath = std::move(path);
        state.translationOpen = true;
        state.changed = false;
        Retitle();
        Enable({IDM_CLOSE, IDM_SAVE, IDM_SAVE_AS, IDM_FIND_MISSING}, true);
    }

    void New()
    {
        // A translation needs an open reference, and any open translation is closed first, with
        // its save question.
        if (!state.referenceOpen || (state.translationOpen && !CloseTranslation()))
            return;
        Opened("");
    }

    void Open()
    {
        if (!state.referenceOpen || (state.translationOpen && !CloseTranslation()))
            return;
        std::string path, bytes;
        // A file that cannot be read opens nothing, so that no later save replaces what could not be read.
        if (!ChooseFile(window_, false, nullptr, path) || !ReadChosenLanguageFile(window_, path, false, bytes))
            return;
        // The rows are loaded before Opened, so the list already shows the translation when the
        // notice about removed strings appears. The notice comes only for a positive count.
        const int absent = state.document.LoadTranslation(bytes);
        Refill();
        Opened(path);
        if (absent > 0)
            AskOrTell(window_, ResourceText(IDS_STRINGS_REMOVED), "", MB_OK | MB_ICONINFORMATION);
    }

    bool CloseTranslation()
    {
        // Nothing open counts as closed, which lets callers chain this call without checking
        // first.
        if (!state.translationOpen)
            return true;
        if (state.changed) {
            const int answer = AskOrTell(window_, ResourceText(IDS_SAVE_CHANGES), "", MB_YESNOCANCEL | MB_ICONQUESTION);
            switch (ReadSaveAnswer(answer)) {
            case SaveAnswer::KeepOpen:
                return false;
            // A new translation has no path, so Save goes on to Save As here.
            case SaveAnswer::Save:
                // A save that was cancelled or failed keeps the translation open with its changes.
                if (!Save())
                    return false;
                break;
            case SaveAnswer::LetGo:
                break;
            }
        }
        state.document.ClearTranslation();
        Refill();
        state.translationOpen = false;
        state.changed = false;
        state.translationPath.clear();
        // Releasing the kept file lets any file, this one included, be chosen for writing again.
        state.translation.Release();
        Retitle();
        Enable({IDM_CLOSE, IDM_SAVE, IDM_SAVE_AS, IDM_FIND_MISSING}, false);
        return true;
    }

    // False when cancelled or when the file could not be written.
    bool Save()
    {
        if (!state.translationOpen)
            return false;
        // A new translation has no path yet, so it is saved through Save As.
        if (state.translationPath.empty())
            return SaveAs();
        return WriteTo(state.translationPath);
    }

    // Says why the translation may not be written to `path`: a file the tool works on, or one that another
    // program holds open (a database of the program's, say).
    void RefuseKeptFile(const std::string& path)
    {
        const std::string caption = ResourceText(IDS_FILE_ERROR_CAPTION);
        // The message depends on whether another program holds the file or the tool itself keeps
        // it.
        const UINT text = platform::KeptByAnotherProgram(path, &state.translation) ? IDS_FILE_IN_USE : IDS_FILE_KEPT;
        AskOrTell(window_, ResourceTextWith(text, path), caption.c_str(), MB_OK | MB_ICONSTOP);
    }

    // Whether the translation may be written to `path`, chosen in the save dialog: the reference file and its
    // previous version are refused without a question; another file that is there is replaced only after Yes,
    // the translation's own file without a question.
    bool MayWriteTranslation(const std::string& path, platform::ReplaceConsent& consent)
    {
        // DecideWriteOf gets two callbacks: one explains a refusal, and the other asks whether to
        // replace the file, with No as the default button.
        return DecideWriteOf(
            path, &state.translation, consent,
            [&] { RefuseKeptFile(path); },
            [&] {
                const std::string title = ResourceText(IDS_APP_TITLE);
                return AskOrTell(window_, ResourceTextWith(IDS_FILE_REPLACE, path), title.c_str(),
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
            });
    }

    bool SaveAs()
    {
        if (!state.translationOpen)
            return false;
        std::string path;
        platform::ReplaceConsent consent;
        // A cancel, a refusal or a failed write at any step leaves the path and the title as they
        // were. The changed flag is not cleared on success either.
        if (!ChooseFile(window_, true, nullptr, path) || !MayWriteTranslation(path, consent) || !WriteTo(path))
            return false;
        state.translationPath = path;
        Retitle();
        return true;
    }

    // Writes the translation; on failure says so, and the translation stays as it is.
    bool WriteTo(const std::string& path)
    {
        platform::WriteRefusal refusal = platform::WriteRefusal::None;
        // The translation's own kept file is passed so that its file may be replaced. On success
        // the kept file moves to `path`, so after Save As the old file is no longer held.
        if (WriteLanguageFile(path, state.document.TranslationFileText(), nullptr, &refusal, &state.translation)) {
            state.translation.Keep(path);
            return true;
        }
        // A kept file gets an explanation of why it is refused; any other failure gets the generic
        // file error.
        if (refusal == platform::WriteRefusal::Kept) {
            RefuseKeptFile(path);
            return false;
        }
        const std::string caption = ResourceText(IDS_FILE_ERROR_CAPTION);
        AskOrTell(window_, ResourceText(IDS_FILE_ERROR), caption.c_str(), MB_OK | MB_ICONERROR);
        return false;
    }

    void FindKey()
    {
        // The dialog edits `state.find` in place, so the last search settings are offered again
        // next time.
        if (!state.referenceOpen || !RunFindKeyDialog(window_, state.find))
            return;
        // Starts at the row after the selection: with row 5 selected the search begins at 6, and
        // with none selected at -1 + 1 = 0.
        const int from = state.find.fromTop ? 0 : Selected() + 1;
        const int row = state.document.FindKey(state.find.text, state.find.startsWith, from);
        if (row == TranslationDocument::None) {
            AskOrTell(window_, ResourceText(IDS_KEY_NOT_FOUND), "", MB_OK | MB_ICONERROR);
            return;
        }
        Select(row);
    }

    void Help()
    {
        char program[MAX_PATH] = {};
        // The help target is derived from this program's own file path, cut at MAX_PATH.
        GetModuleFileNameA(nullptr, program, sizeof program);
        ShowHelp(window_, TranslationHelpTarget(program));
    }

    HWND window_;
    HWND list_ = nullptr;
};

TranslationWindow* WindowOf(HWND window)
{
    // Null before WM_CREATE stores the object and after WM_DESTROY clears it, so every handler
    // checks for null.
    return reinterpret_cast<TranslationWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

std::string ClassName()
{
    return ResourceText(IDC_TRANSLATION);
}

LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TranslationWindow* self = WindowOf(window);
    switch (message) {
    case WM_CREATE: {
        // If Create fails, the unique_ptr deletes the object, and -1 makes CreateWindowEx fail.
        auto created = std::make_unique<TranslationWindow>(window);
        if (!created->Create())
            return -1;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created.release()));
        // Replaces the title given to CreateWindowExA with the one for "no translation open".
        SetWindowTextA(window, TranslationWindowTitle(false, "").c_str());
        return 0;
    }
    case WM_SIZE:
        if (self != nullptr)
            self->Fit();
        return 0;
    case WM_SETFOCUS:
        if (self != nullptr)
            SetFocus(self->List());
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications from anything other than the list go to DefWindowProcA.
        if (self == nullptr || header->idFrom != IDC_TRANSLATION_LIST)
            break;
        if (header->code == LVN_GETDISPINFOA) {
            self->CellText(*reinterpret_cast<NMLVDISPINFOA*>(lParam));
            return 0;
        }
        if (header->code == NM_DBLCLK || header->code == NM_RETURN) {
            self->Activate();
            return 0;
        }
        break;
    }
    case WM_COMMAND:
        // A zero lParam means a menu item or an accelerator, not a control.
        if (self != nullptr && lParam == 0) {
            self->Command(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_CLOSE:
        // Exit may be refused, and answering 0 keeps the window open in that case.
        if (self != nullptr)
            self->Exit();
        else
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        delete self;
        // Cleared so that any later message finds no object. PostQuitMessage(0) ends the loop in
        // RunTranslationTool with exit code 0.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Nothing a handler throws may unwind into USER32: the message is answered as if unhandled.
LRESULT CALLBACK TranslationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return Handle(window, message, wParam, lParam);
    } catch (...) {
        // -1 for WM_CREATE makes the window's creation fail.
        return message == WM_CREATE ? -1 : DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

void SetTranslationToolPrompts(const TranslationToolPrompts* prompts)
{
    CurrentPrompts = prompts;
}

// Registering the same class a second time counts as success, because GetClassInfoExA finds it
// already there.
bool RegisterTranslationWindowClass()
{
    INITCOMMONCONTROLSEX controls {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // Kept static so that the class name read from the resources is computed once per run.
    static const std::string name = ClassName();
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = TranslationWndProc;
    windowClass.hInstance = TranslationToolInstance();
    windowClass.hIcon = LoadIconA(TranslationToolInstance(), MAKEINTRESOURCEA(IDI_TRANSLATION));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageA(TranslationToolInstance(), MAKEINTRESOURCEA(IDI_SMALL), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    // The system colour index plus one, as WNDCLASSEXA expects for a system colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDC_TRANSLATION);
    windowClass.lpszClassName = name.c_str();
    WNDCLASSEXA existing {};
    existing.cbSize = sizeof existing;
    return GetClassInfoExA(TranslationToolInstance(), name.c_str(), &existing) || RegisterClassExA(&windowClass) != 0;
}

HWND CreateTranslationWindow(int show)
{
    const std::string title = ResourceText(IDS_APP_TITLE);
    HWND window = CreateWindowExA(WS_EX_CLIENTEDGE, ClassName().c_str(), title.c_str(), WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, 0, 580, 360, nullptr, nullptr, TranslationToolInstance(), nullptr);
    if (window != nullptr) {
        ShowWindow(window, show);
        UpdateWindow(window);
    }
    return window;
}

const TranslationWindowState* TranslationStateOf(HWND window)
{
    const TranslationWindow* self = WindowOf(window);
    return self != nullptr ? &self->state : nullptr;
}

HWND TranslationList(HWND window)
{
    const TranslationWindow* self = WindowOf(window);
    return self != nullptr ? self->List() : nullptr;
}

int RunTranslationTool(int show)
{
    // Exit code 1 when the class cannot be registered or the window cannot be created.
    if (!RegisterTranslationWindowClass())
        return 1;
    HWND window = CreateTranslationWindow(show);
    if (window == nullptr)
        return 1;
    HACCEL accelerators = LoadAcceleratorsA(TranslationToolInstance(), MAKEINTRESOURCEA(IDC_TRANSLATION));
    MSG message;
    // The loop ends on WM_QUIT, for which GetMessageA answers 0, or on an error, for which it
    // answers -1. Accelerator keys are translated for the main window before normal dispatch.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorA(window, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
