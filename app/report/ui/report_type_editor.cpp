// Before <windows.h>: its ReportEvent macro would rename the report value type of that name.
#include "report/run/report_debugger.h"
#include "report/ui/report_generate_dialog.h"

#include "report/ui/report_type_editor.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/bounded_text.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "records/ui/record_window.h"
#include "report/language/script_colouring.h"
#include "report/language/system_host.h"
#include "report/output/report_type.h"
#include "report/output/script_pages.h"
#include "report/run/script_completion.h"
#include "report/ui/gdi_page_canvas.h"
#include "report/ui/printer_settings.h"
#include "report/ui/report_type_dialogs.h"
#include "report/ui/report_type_file_ui.h"
#include "report/ui/scintilla_control.h"
#include "res/frame_resource.h"
#include "res/report_editor_resource.h"
#include "settings/settings.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/message_box.h"
#include "ui_common/private_messages.h"
#include "ui_common/save_question.h"
#include "ui_common/window_helpers.h"

namespace {

constexpr std::size_t SearchTextSize = 80;
constexpr std::size_t TitleSize = 260; // at most 259 characters
// Notices of the control that change its document: text inserted or deleted, a marker changed.
constexpr WPARAM ModificationEvents = 0x1 | 0x2 | 0x200;
constexpr UINT SciSetModEventMask = 2359;
constexpr UINT SciSetSavePoint = 2014;

// One per editor window: CreateEditor hands it to the window's extra slot 0, InitEditorDialog also
// stores it in the dialog's DWLP_USER, and the WM_NCDESTROY handler deletes it. It holds the
// control handles, the report type being edited, the watch-pane preference, the answers kept
// between close questions, the find and page-setup data that the common dialogs point to, and the
// debugger.
struct EditorState {
    // The MDI child window. The dialog fills its client area, and the script control sits inside
    // the dialog. While dialog or control is null, both procedures pass their messages on
    // unhandled.
    HWND window = nullptr;
    HWND dialog = nullptr;
    HWND control = nullptr;
    std::unique_ptr<ReportType> type;
    // The watch pane's height in pixels. It is read from the settings at creation, changed by
    // splitter drags and written back to the settings on close.
    int watchHeight = 100;
    // The user's choice to see the watch pane. The pane itself shows only while a debugging run is
    // on, so this can be true while the pane is hidden.
    bool watchOn = false;
    // Set by MarkModified on an edit and cleared only by a save that succeeded. It enables Save
    // and makes the close ask the save question.
    bool modified = false;
    // The text is being put into the control: its notices are not the user's edits.
    bool filling = false;
    // Answers given before a close of several windows (WM_ASKBEFORECLOSING), kept for the close itself: the
    // debugging run may be stopped, the unsaved text let go.
    bool stopAgreed = false;
    bool discardAgreed = false;
    // The user's yes to replacing the file chosen by Save as, for the save that the command posts.
    platform::ReplaceConsent saveConsent;
    // At most one of the find and replace dialogs is open at a time, because OpenFindDialog
    // destroys the other before it opens one.
    HWND findDialog = nullptr;
    HWND replaceDialog = nullptr;
    // The modeless find dialog keeps pointing to this structure and to the two buffers below while
    // it is open. As members of the state, they live as long as the editor.
    FINDREPLACEA find{};
    char findText[SearchTextSize] = {};
    char replaceText[SearchTextSize] = {};
    // Carries the printer's device-mode and device-names handles between the page setup and print
    // dialogs. The destructor frees them.
    PAGESETUPDLGA pageSetup{};
    SystemReportHost host;
    ProgramReportRunUi runUi;
    // Members are built in declaration order, so `host` above is constructed before the debugger
    // that receives it.
    ReportDebugger debugger{host};

    // Frees the global handles that the page setup or print dialogs left in `pageSetup`. Either
    // one may still be null.
    ~EditorState()
    {
        if (pageSetup.hDevMode != nullptr)
            GlobalFree(pageSetup.hDevMode);
        if (pageSetup.hDevNames != nullptr)
            GlobalFree(pageSetup.hDevNames);
    }
};

// Reads slot 0 of the window's extra bytes. It is null before CreateEditor stores the state and
// after WM_NCDESTROY zeroes the slot.
EditorState* StateOf(HWND window)
{
    return reinterpret_cast<EditorState*>(GetWindowLongPtrA(window, 0));
}

// Null for messages that come before WM_INITDIALOG has stored the pointer.
EditorState* DialogState(HWND dialog)
{
    return reinterpret_cast<EditorState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Message boxes and common dialogs are owned by the frame when there is one, and otherwise by the
// editor's top-level window.
HWND DialogOwner(HWND window)
{
    return FrameWindow != nullptr ? FrameWindow : GetAncestor(window, GA_ROOT);
}

HWND WatchList(const EditorState& state)
{
    return GetDlgItem(state.dialog, IDC_EDITOR_WATCHLIST);
}

bool Debugging(const EditorState& state)
{
    return state.debugger.Debugging();
}

// ---- title, commands ----

std::string ShownFileName(const ReportType& type)
{
    // Takes the part after the last backslash, so "C:\a\b.txt" shows as "b.txt". A path with no
    // backslash, such as the empty path of a new type, shows the no-name text instead.
    const char* path = type.Path();
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : GetLanguageText("REPORTTYPE_NONAME");
}

void UpdateEditorTitle(const EditorState& state)
{
    char title[TitleSize] = {};
    const ReportTypeHeader& header = state.type->Header();
    // The header's name array may fill up with no terminator, so strnlen bounds the copy to the
    // array. The title reads "name - [file]" and is cut to 259 characters.
    CopyBounded(title, sizeof title, std::string(header.name, strnlen(header.name, sizeof header.name)).c_str());
    AppendBounded(title, sizeof title, " - [");
    AppendBounded(title, sizeof title, ShownFileName(*state.type).c_str());
    AppendBounded(title, sizeof title, "]");
    SetWindowTextA(state.window, title);
    // Asks the MDI client to rebuild its window menu, so the list of children shows the new title.
    if (MdiClient != nullptr)
        SendMessageA(MdiClient, WM_MDIREFRESHMENU, 0, 0);
}

// The Debug submenu of the frame's Report menu, enabled or greyed as a whole.
void EnableDebugMenu(bool enable)
{
    // Finds the Report submenu by a command it holds, and then finds the Debug submenu's position
    // inside it by IDM_DEBUG_RUN. A submenu has no command of its own, so it is enabled by
    // position. When no position is found (a negative answer), nothing changes.
    HMENU report = FrameWindow != nullptr ? SubmenuHolding(GetMenu(FrameWindow), ReportMenuCommand) : nullptr;
    const int debug = SubmenuPositionHolding(report, IDM_DEBUG_RUN);
    if (debug >= 0)
        EnableMenuItem(report, static_cast<UINT>(debug), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
}

// Sets the Watch check in the frame's menu and on each toolbar in the rebar. A toolbar without
// that button ignores the message.
void CheckWatchCommand(bool checked)
{
    if (FrameWindow == nullptr)
        return;
    if (HMENU menu = GetMenu(FrameWindow))
        CheckMenuItem(menu, IDM_DEBUG_WATCH, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    if (RebarWindow == nullptr)
        return;
    for (HWND toolbar = GetWindow(RebarWindow, GW_CHILD); toolbar != nullptr; toolbar = GetWindow(toolbar, GW_HWNDNEXT))
        SendMessageA(toolbar, TB_CHECKBUTTON, IDM_DEBUG_WATCH, MAKELPARAM(checked ? TRUE : FALSE, 0));
}

// Every command the editor controls. GrayEditorCommands turns them all off when the editor is no
// longer the active child.
constexpr UINT EditorCommands[] = {
    IDM_FILE_SAVE,   IDM_FILE_SAVEAS,     IDM_FILE_CLOSE,       IDM_FILE_PAGE,     IDM_FILE_PRINT,
    IDM_EDIT_CUT,    IDM_EDIT_COPY,       IDM_EDIT_PASTE,       IDM_EDIT_DELETE,   IDM_EDIT_FIND,
    IDM_EDIT_REPLACE, IDM_REPORT_RUN,     IDM_REPORT_PROPERTIES, IDM_HELP_BUTTON,  IDM_DEBUG_BREAKPOINT,
    IDM_DEBUG_RUN,   IDM_DEBUG_STEPOVER,  IDM_DEBUG_STEPINTO,   IDM_DEBUG_RUNTOCURSOR, IDM_DEBUG_CANCEL,
    IDM_DEBUG_WATCH,
};

void UpdateEditorCommands(const EditorState& state)
{
    // Only the active child sets the frame's commands, so an editor in the background does not
    // overwrite another window's state.
    if (ActiveChild != state.window)
        return;
    const bool database = CurrentDatabase != nullptr;
    const bool debugging = Debugging(state);
    for (UINT command : {IDM_FILE_SAVEAS, IDM_FILE_CLOSE, IDM_FILE_PAGE, IDM_FILE_PRINT, IDM_EDIT_FIND,
                         IDM_EDIT_REPLACE, IDM_REPORT_PROPERTIES, IDM_DEBUG_BREAKPOINT, IDM_HELP_BUTTON, IDM_EDIT_CUT,
                         IDM_EDIT_COPY, IDM_EDIT_PASTE, IDM_EDIT_DELETE})
        EnableFrameCommand(command, true);
    EnableFrameCommand(IDM_FILE_SAVE, state.modified);
    // A plain run needs a database and no debugging run. IDM_DEBUG_RUN stays enabled during a run
    // because it continues that run.
    EnableFrameCommand(IDM_REPORT_RUN, database && !debugging);
    EnableFrameCommand(IDM_DEBUG_RUN, database);
    EnableDebugMenu(database);
    for (UINT command : {IDM_DEBUG_STEPOVER, IDM_DEBUG_STEPINTO, IDM_DEBUG_RUNTOCURSOR, IDM_DEBUG_CANCEL, IDM_DEBUG_WATCH})
        EnableFrameCommand(command, debugging);
    // The Watch command is checked only when the pane can actually show, which needs both a
    // debugging run and the user's choice.
    CheckWatchCommand(debugging && state.watchOn);
}

void GrayEditorCommands()
{
    for (UINT command : EditorCommands)
        EnableFrameCommand(command, false);
    EnableDebugMenu(false);
    CheckWatchCommand(false);
}

void MarkModified(EditorState& state)
{
    state.modified = true;
    // Also refreshes Save's enabled state through UpdateEditorCommands.
    state.discardAgreed = false; // a close agreed before this edit must ask again
    UpdateEditorCommands(state);
}

// ---- the control ----

void ApplyEditorSettings(const EditorState& state)
{
    const StavicSettings& settings = CurrentSettings.stavic;
    // An empty font name falls back to Courier New and a tab width of zero or less falls back to
    // 4. Each of the six styles gets the same font at size 10 and its own colour from the
    // settings.
    const char* font = settings.Font[0] != '\0' ? settings.Font : "Courier New";
    const std::pair<int, std::uint32_t> styles[] = {
        {ScriptStyleDefault, settings.SyntaxColorNormal},     {ScriptStyleComment, settings.SyntaxColorComments},
        {ScriptStyleKeyword, settings.SyntaxColorKeywords},   {ScriptStyleString, settings.SyntaxColorStrings},
        {ScriptStyleOperator, settings.SyntaxColorOperators}, {ScriptStyleConstant, settings.SyntaxColorConstants},
    };
    for (const auto& [style, colour] : styles) {
        sci::Send(state.control, sci::StyleSetFont, style, reinterpret_cast<LPARAM>(font));
        sci::Send(state.control, sci::StyleSetSize, style, 10);
        sci::Send(state.control, sci::StyleSetFore, style, colour);
    }
    sci::Send(state.control, sci::SetTabWidth, settings.TabSpaces > 0 ? settings.TabSpaces : 4);
    sci::Send(state.control, sci::SetMarginTypeN, 0, sci::MarginNumber);
    // Margin 0 shows line numbers 50 pixels wide, or is hidden at width 0 when the setting is off.
    sci::Send(state.control, sci::SetMarginWidthN, 0, settings.ShowLineNumbers != 0 ? 50 : 0);
}

void ColourWholeText(const EditorState& state)
{
    // Styles from position 0 to the end of the text. A negative end stands for the document's end
    // in the control's Colourise message.
    sci::Send(state.control, sci::Colourise, 0, static_cast<LPARAM>(-1));
}

std::string ControlText(HWND control)
{
    const auto length = static_cast<std::size_t>(sci::Send(control, sci::GetLength));
    // One byte more than the length, for the terminator the control writes. It is then cut back to
    // the length, so the string holds no terminator of its own.
    std::string text(length + 1, '\0');
    sci::Send(control, sci::GetText, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

long CaretPosition(HWND control)
{
    return static_cast<long>(sci::Send(control, sci::GetCurrentPos));
}

int CaretLine(HWND control)
{
    // The line is counted from 0, as the control counts lines.
    return static_cast<int>(sci::Send(control, sci::LineFromPosition, CaretPosition(control)));
}

std::string WithoutLineEnd(std::string line)
{
    // Strips every trailing CR and LF, so "if x\r\n" becomes "if x".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

void AutoIndent(const EditorState& state)
{
    const int line = CaretLine(state.control);
    if (line < 1)
        return;
    const std::string above = ScintillaLine(state.control, static_cast<std::size_t>(line - 1));
    if (above.empty())
        return;
    const std::string indentation = IndentationAfter(WithoutLineEnd(above));
    if (!indentation.empty())
        sci::Send(state.control, sci::ReplaceSel, 0, reinterpret_cast<LPARAM>(indentation.c_str()));
}

void ShowCompletion(const EditorState& state)
{
    const long caret = CaretPosition(state.control);
    const long lineStart = static_cast<long>(sci::Send(state.control, sci::PositionFromLine, CaretLine(state.control)));
    // The line up to the full stop just typed, without it.
    const std::string line = ScintillaTextRange(state.control, lineStart, caret - 1);
    // The whole script goes to MemberCompletion along with the line before the dot. A null answer
    // shows no list.
    const std::string script = ControlText(state.control);
    if (const char* members = MemberCompletion(state.type->Header(), script, line))
        sci::Send(state.control, sci::AutoCShow, 0, reinterpret_cast<LPARAM>(members));
}

// ---- layout ----

void LayoutEditorPanes(const EditorState& state)
{
    // Without the watch pane, the control fills the client area. With it, the control, a 4-pixel
    // splitter and the list are stacked. For a client height of 500 and a watchHeight of 100, the
    // control takes 0–396, the splitter 396–400 and the list 400–500. With a watchHeight of 600,
    // the clamp gives the control 0 pixels and the list 496.
    RECT client{};
    GetClientRect(state.dialog, &client);
    const int width = client.right;
    const int height = client.bottom;
    HWND splitter = GetDlgItem(state.dialog, IDC_EDITOR_SPLITTER);
    HWND list = WatchList(state);
    const bool panes = Debugging(state) && state.watchOn;
    if (!panes) {
        MoveWindow(state.control, 0, 0, width, height, TRUE);
        return;
    }
    const int controlHeight = std::clamp(height - state.watchHeight - 4, 0, std::max(height - 4, 0));
    MoveWindow(state.control, 0, 0, width, controlHeight, TRUE);
    MoveWindow(splitter, 0, controlHeight, width, 4, TRUE);
    MoveWindow(list, 0, controlHeight + 4, width, std::max(height - controlHeight - 4, 0), TRUE);
    // The list's header is a window of its own that a move of the list does not repaint.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void ShowWatchPane(const EditorState& state, bool show)
{
    // Shows or hides the splitter and the list only. The callers run LayoutEditorPanes afterwards
    // to place them.
    ShowWindow(GetDlgItem(state.dialog, IDC_EDITOR_SPLITTER), show ? SW_SHOW : SW_HIDE);
    ShowWindow(WatchList(state), show ? SW_SHOW : SW_HIDE);
}

// ---- the watch list ----

std::string ListText(HWND list, int row, int column)
{
    // Reads at most 63 characters of a cell. Longer text comes back cut.
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

void SetListText(HWND list, int row, int column, const char* text)
{
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Inserts at `row`, and rows from there on move down one.
void InsertListRow(HWND list, int row, const char* text)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(text);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

int ListRows(HWND list)
{
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// The last row is the add-new placeholder, so `row + 1 < rows` skips it. Each expression in column
// 0 goes to the debugger's Watch, and the answer goes to column 1, cut to 255 characters. Outside
// a debugging run, the values shown are left as they were.
void UpdateWatchList(EditorState& state)
{
    if (!Debugging(state))
        return;
    HWND list = WatchList(state);
    const int rows = ListRows(list);
    for (int row = 0; row + 1 < rows; ++row) {
        const std::string value = state.debugger.Watch(ListText(list, row, 0).c_str());
        char shown[256] = {};
        CopyBounded(shown, sizeof shown, value.c_str());
        SetListText(list, row, 1, shown);
    }
}

// A double-click on the placeholder adds an expression and one on any other row edits that row;
// Cancel changes nothing. With two watches and the placeholder, row 2 is the placeholder, so the
// new text is inserted at 2 and the placeholder moves to 3, staying last. The 64-byte buffer is
// the size RunWatchDialog expects.
void EditWatch(EditorState& state)
{
    HWND list = WatchList(state);
    const int row = SelectedListRow(list);
    if (row < 0)
        return;
    const bool addNew = row == ListRows(list) - 1;
    char text[64] = {};
    if (!addNew)
        CopyBounded(text, sizeof text, ListText(list, row, 0).c_str());
    if (RunWatchDialog(state.dialog, text) != 1)
        return;
    if (addNew)
        InsertListRow(list, row, text);
    else
        SetListText(list, row, 0, text);
    UpdateWatchList(state);
}

void DeleteWatch(const EditorState& state)
{
    HWND list = WatchList(state);
    const int row = SelectedListRow(list);
    // The placeholder row, which is the last row, can never be deleted.
    if (row >= 0 && row < ListRows(list) - 1)
        SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

// ---- running and debugging ----

void SelectScriptLine(const EditorState& state, int line)
{
    // Line `line` counts from 1: from its start to one character before the start of the next.
    const auto start = sci::Send(state.control, sci::PositionFromLine, line - 1);
    auto end = sci::Send(state.control, sci::PositionFromLine, line) - 1;
    if (end < start)
        end = sci::Send(state.control, sci::GetLength);
    sci::Send(state.control, sci::SetSel, start, end);
    sci::Send(state.control, sci::ScrollCaret);
    SetFocus(state.control);
}

// The control's text goes into the type before Run. A positive answer from Run is a script line
// counted from 1, and that line is then selected.
void PlainRun(EditorState& state)
{
    if (CurrentDatabase == nullptr || Debugging(state))
        return;
    CopyScriptFromEditor(*state.type, state.control);
    if (const std::int32_t line = state.debugger.Run(CurrentDatabase, *state.type, state.runUi); line > 0)
        SelectScriptLine(state, line);
}

// Refreshes the watch values first. Then the caret moves to the debugger's current line, and the
// arrow marker 1 is cleared everywhere and set on that line, so only one line ever shows it.
void ShowPausedLine(EditorState& state)
{
    UpdateWatchList(state);
    const std::int32_t line = state.debugger.CurrentLine();
    sci::Send(state.control, sci::GotoPos, sci::Send(state.control, sci::PositionFromLine, line));
    sci::Send(state.control, sci::MarkerDeleteAll, 1);
    sci::Send(state.control, sci::MarkerAdd, line, 1);
    sci::Send(state.control, sci::ScrollCaret);
    SetFocus(state.control);
}

// A pause shows its line. Any other outcome posts IDM_DEBUG_CANCEL with lParam 1, which
// CancelDebugging receives as byUser false. Because it is posted, the cancel runs only after this
// handler has returned.
void Resume(EditorState& state, std::uint32_t mode, std::int32_t stopLine)
{
    if (!Debugging(state))
        return;
    if (state.debugger.Resume(mode, stopLine, state.runUi) == GenerationPaused)
        ShowPausedLine(state);
    else
        PostMessageA(state.dialog, WM_COMMAND, IDM_DEBUG_CANCEL, 1);
}

// The first call copies the script, records the breakpoints, starts the debugger, makes the
// control read-only and shows the watch pane if chosen. Then it runs to the next stop. Later calls
// only resume. If Start fails, nothing changes.
void StartOrContinueDebugging(EditorState& state)
{
    if (CurrentDatabase == nullptr)
        return;
    if (!Debugging(state)) {
        CopyScriptFromEditor(*state.type, state.control);
        // The breakpoints are the run's as they stand now; later ones only show.
        const auto lines = static_cast<std::size_t>(sci::Send(state.control, sci::GetLineCount));
        // One entry per line, 1 where marker 0 (the breakpoint, bit 1 of MarkerGet) is set. For a
        // 5-line text with a breakpoint on line index 2, this gives {0,0,1,0,0}.
        std::vector<std::int32_t> breakpoints(lines, 0);
        for (std::size_t line = 0; line < lines; ++line)
            breakpoints[line] = (sci::Send(state.control, sci::MarkerGet, line) & 1) != 0 ? 1 : 0;
        if (!state.debugger.Start(CurrentDatabase, *state.type, std::move(breakpoints), state.runUi))
            return;
        sci::Send(state.control, sci::SetReadOnly, 1);
        if (state.watchOn)
            ShowWatchPane(state, true);
        LayoutEditorPanes(state);
        UpdateEditorCommands(state);
    }
    Resume(state, DebugRun, state.debugger.CurrentLine() + 1);
}

void CancelDebugging(EditorState& state, bool byUser)
{
    // The run's end uses up an agreement to stop it, even when no run was on.
    state.stopAgreed = false;
    if (!Debugging(state))
        return;
    // Undoes what the start of a run did: the text becomes writable again, the paused-line arrow
    // goes and the watch pane hides. `watchOn` stays as it is for the next run.
    sci::Send(state.control, sci::SetReadOnly, 0);
    sci::Send(state.control, sci::MarkerDeleteAll, 1);
    state.debugger.Finish(byUser, state.runUi);
    ShowWatchPane(state, false);
    LayoutEditorPanes(state);
    UpdateEditorCommands(state);
}

void ToggleBreakpoint(const EditorState& state)
{
    // During a debugging run only the display changes: the run keeps the breakpoints it started with.
    const int line = CaretLine(state.control);
    // Adds or removes marker 0, the breakpoint, on the caret's line.
    if ((sci::Send(state.control, sci::MarkerGet, line) & 1) == 0)
        sci::Send(state.control, sci::MarkerAdd, line, 0);
    else
        sci::Send(state.control, sci::MarkerDelete, line, 0);
}

void ToggleWatchPane(EditorState& state)
{
    // Does nothing outside a debugging run. Inside one, it flips the choice, and a pane being
    // shown gets fresh values before the layout.
    if (!Debugging(state))
        return;
    state.watchOn = !state.watchOn;
    ShowWatchPane(state, state.watchOn);
    if (state.watchOn)
        UpdateWatchList(state);
    LayoutEditorPanes(state);
    UpdateEditorCommands(state);
}

// ---- saving, printing ----

bool SaveReportType(EditorState& state)
{
    // A yes given for this save goes with it, whatever becomes of it.
    const platform::ReplaceConsent consent = std::move(state.saveConsent);
    // A new type has no path yet, so the save first asks for one. A cancel returns false and
    // leaves `modified` and the window as they were.
    if (state.type->Path()[0] == '\0' && ChooseReportTypeSavePath(*state.type, state.dialog, state.saveConsent) != 1)
        return false;
    // The file is written from the type, so the control's text must be copied into it first.
    CopyScriptFromEditor(*state.type, state.control);
    const bool saved = SaveReportTypeFile(*state.type, state.dialog);
    state.saveConsent.Withdraw();
    // Only a save that succeeded clears `modified`. The title is refreshed either way, because the
    // chosen path may be new.
    if (saved)
        state.modified = false;
    UpdateEditorTitle(state);
    UpdateEditorCommands(state);
    return saved;
}

void PageSetup(EditorState& state)
{
    PAGESETUPDLGA& setup = state.pageSetup;
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = DialogOwner(state.window);
    // Keeps only the unit flag from the earlier call and adds PSD_MARGINS, so the dialog starts
    // from the stored margins. The device handles in `setup` carry over.
    setup.Flags = (setup.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) | PSD_MARGINS;
    ChoosePageSetup(setup);
}

// The margins of the page setup in device pixels of `dc`, at least the part the printer cannot reach.
RECT PrintableRect(HDC dc, const PAGESETUPDLGA& setup)
{
    // A resolution of at least 1 keeps the conversions defined. Margins are in thousandths of an
    // inch or hundredths of a millimetre, and there are 2540 hundredths of a millimetre in an
    // inch. At 600 dpi, a margin of 1000 (inches) or 2540 (millimetres) is 600 pixels either way.
    const int dpiX = std::max(GetDeviceCaps(dc, LOGPIXELSX), 1);
    const int dpiY = std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
    const bool inches = (setup.Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
    auto pixels = [&](LONG value, int dpi) { return inches ? MulDiv(value, dpi, 1000) : MulDiv(value, dpi, 2540); };
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int paperWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    const int paperHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    // Each margin is at least the unprintable edge of the paper. For a paper width of 5100, an
    // offset of 100, a HORZRES of 4900 and 600-pixel margins, the rectangle runs from 500 to 4400.
    const int left = std::max(pixels(setup.rtMargin.left, dpiX), offsetX);
    const int top = std::max(pixels(setup.rtMargin.top, dpiY), offsetY);
    const int right = std::max(pixels(setup.rtMargin.right, dpiX), paperWidth - offsetX - GetDeviceCaps(dc, HORZRES));
    const int bottom = std::max(pixels(setup.rtMargin.bottom, dpiY), paperHeight - offsetY - GetDeviceCaps(dc, VERTRES));
    // Drawing is relative to the printable area's corner.
    return RECT{left - offsetX, top - offsetY, paperWidth - right - offsetX, paperHeight - bottom - offsetY};
}

} // namespace

// Prints the script in Courier New of 10 points, its lines broken at words to the margins of the page setup.
// Each page is printed to its last whole line with the rest of the script, and the next page begins with the
// first character not printed: a line broken at words that does not fit whole goes on at the top of the next
// page.
void PrintReportScript(HDC dc, const std::string& script, const PAGESETUPDLGA& setup)
{
    RECT area = PrintableRect(dc, setup);
    // An empty or inverted area prints nothing and starts no document.
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    LOGFONTA face{};
    // A negative height asks for the character height. Ten points at a LOGPIXELSY of 600 gives
    // MulDiv(10,600,72) = 83, so the height is -83.
    face.lfHeight = -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);
    face.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    face.lfQuality = PROOF_QUALITY;
    CopyBounded(face.lfFaceName, sizeof face.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirectA(&face);
    DOCINFOA document{};
    document.cbSize = sizeof document;
    // A job without a name is dropped by some print systems (CUPS under Wine among them).
    document.lpszDocName = "Vestrada Report Type";
    // When StartDoc fails, nothing is printed and the font is freed.
    if (StartDocA(dc, &document) <= 0) {
        DeleteObject(font);
        return;
    }
    // Tabs of four average character widths: given apart from the flags, whose high byte would otherwise
    // hold the tab length over DT_CALCRECT and DT_NOPREFIX.
    constexpr UINT Format = DT_WORDBREAK | DT_EXPANDTABS | DT_TABSTOP | DT_NOPREFIX | DT_LEFT;
    // DT_TABSTOP takes its tab length from these parameters, here 4.
    DRAWTEXTPARAMS tabs{};
    tabs.cbSize = sizeof tabs;
    tabs.iTabLength = 4;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int lineHeight = std::max<int>(metrics.tmHeight, 1);
    // Whole lines only: a line the page's bottom would cut goes to the next page.
    const int pageLines = std::max<int>((area.bottom - area.top) / lineHeight, 1);
    area.bottom = area.top + pageLines * lineHeight;
    const PrintedLineCount linesOf = [&](std::string_view text) {
        if (text.empty())
            return 0;
        RECT measure{area.left, 0, area.right, 0};
        DrawTextExA(dc, const_cast<char*>(text.data()), static_cast<int>(text.size()), &measure, Format | DT_CALCRECT,
                    &tabs);
        return static_cast<int>((measure.bottom - measure.top + lineHeight - 1) / lineHeight);
    };
    // Line ends and blanks that are left print nothing: no empty page after the last line of text.
    for (std::size_t next = 0; script.find_first_not_of(" \r\n", next) != std::string::npos;) {
        // The page's byte count from ScriptPageLength, which gets the page's line count and the
        // measure above. Each page then draws from `next` and moves `next` on by that count.
        const std::size_t length = ScriptPageLength(std::string_view(script).substr(next), pageLines, linesOf);
        if (StartPage(dc) <= 0)
            break;
        // Selects the font again on each page, so every page draws in the script font even if
        // starting the page reset the device context.
        SelectObject(dc, font);
        RECT place = area;
        DrawTextExA(dc, const_cast<char*>(script.data() + next), static_cast<int>(length), &place, Format, &tabs);
        // A failed page ends the loop, but the font is still restored, the document ended and the
        // font freed.
        if (EndPage(dc) <= 0)
            break;
        next += length;
    }
    SelectObject(dc, old);
    EndDoc(dc);
    DeleteObject(font);
}

namespace {

// The text is read before any dialog opens. With no default printer and no printer chosen earlier,
// only the warning shows.
void PrintScript(EditorState& state)
{
    const std::string script = ControlText(state.control);
    if (!HasDefaultPrinter() && state.pageSetup.hDevNames == nullptr) {
        ShowMessageBox(DialogOwner(state.window), GetLanguageText("REPORT_NOPRINTER"), "", MB_ICONWARNING | MB_OK);
        return;
    }
    PRINTDLGA print{};
    print.lStructSize = sizeof print;
    print.hwndOwner = DialogOwner(state.window);
    print.hDevMode = state.pageSetup.hDevMode;
    print.hDevNames = state.pageSetup.hDevNames;
    // The script prints whole, on as many pages as it takes: there is no range to choose.
    print.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE |
                  PD_NOWARNING;
    // The whole script always prints, so page 1 to 1 only fills the fields the dialog requires,
    // and one copy is the start.
    print.nFromPage = print.nToPage = print.nMinPage = print.nMaxPage = 1;
    print.nCopies = 1;
    const BOOL chosen = ChoosePrinter(print);
    // The handles the print dialog returns replace the stored ones in either outcome, so the
    // destructor frees them and the next dialog starts from them.
    state.pageSetup.hDevMode = print.hDevMode;
    state.pageSetup.hDevNames = print.hDevNames;
    // A cancel leaves no extended error and returns quietly. A failure, or an OK that produced no
    // DC, shows the warning.
    if (!chosen && CommDlgExtendedError() == 0)
        return;
    if (!chosen || print.hDC == nullptr) {
        ShowMessageBox(DialogOwner(state.window), GetLanguageText("REPORT_NOPRINTER"), "", MB_ICONWARNING | MB_OK);
        return;
    }
    PrintReportScript(print.hDC, script, state.pageSetup);
    DeleteDC(print.hDC);
}

// ---- find and replace ----

void OpenFindDialog(EditorState& state, bool replace)
{
    // A second Find or Replace only focuses the dialog already open. The other kind is closed
    // first, because both share the one FINDREPLACEA and its two buffers. The structure is reset
    // each time, but the buffers keep the last texts. The open dialog is recorded in
    // FindReplaceDialog, which is cleared again on FR_DIALOGTERM.
    HWND& open = replace ? state.replaceDialog : state.findDialog;
    HWND& other = replace ? state.findDialog : state.replaceDialog;
    if (open != nullptr) {
        SetFocus(open);
        return;
    }
    if (other != nullptr) {
        DestroyWindow(other);
        other = nullptr;
    }
    FINDREPLACEA& find = state.find;
    find = FINDREPLACEA{};
    find.lStructSize = sizeof find;
    find.hwndOwner = state.dialog;
    find.Flags = FR_DOWN;
    find.lpstrFindWhat = state.findText;
    find.wFindWhatLen = SearchTextSize;
    find.lpstrReplaceWith = state.replaceText;
    find.wReplaceWithLen = SearchTextSize;
    open = replace ? ReplaceTextA(&find) : FindTextA(&find);
    FindReplaceDialog = open;
}

int SearchFlags(const FINDREPLACEA& find)
{
    return ((find.Flags & FR_MATCHCASE) != 0 ? sci::FindMatchCase : 0) |
           ((find.Flags & FR_WHOLEWORD) != 0 ? sci::FindWholeWord : 0);
}

// The next find of the search text between two positions (backwards when `from` > `to`): its start and end,
// or a start of -1.
std::pair<long, long> FindInControl(const EditorState& state, long from, long to)
{
    // The control fills `chrgText` with the range of the match it finds.
    sci::TextToFind find{{from, to}, state.findText, {0, 0}};
    const auto found = sci::Send(state.control, sci::FindText, SearchFlags(state.find), reinterpret_cast<LPARAM>(&find));
    if (found < 0)
        return {-1, -1};
    return {find.chrgText.cpMin, find.chrgText.cpMax};
}

void FindNext(EditorState& state)
{
    const long start = static_cast<long>(sci::Send(state.control, sci::GetSelectionStart));
    const long end = static_cast<long>(sci::Send(state.control, sci::GetSelectionEnd));
    const long length = static_cast<long>(sci::Send(state.control, sci::GetLength));
    std::pair<long, long> found;
    // Going down with a selection, the search starts one past the selection's start, so the
    // selected match is not found again: a selection of 10–15 searches from 11 to the end. Without
    // a selection it starts at the caret. Going up, it searches from the selection's start back to
    // 0.
    if ((state.find.Flags & FR_DOWN) != 0)
        found = FindInControl(state, end > start ? start + 1 : start, length);
    else
        found = FindInControl(state, start, 0);
    if (found.first < 0) {
        // The warning is owned by whichever find dialog is open, or by the editor when neither is.
        ShowMessageBox(state.findDialog != nullptr ? state.findDialog : state.replaceDialog != nullptr ? state.replaceDialog : state.dialog,
                       GetLanguageText("REPORTTYPE_NOTFOUND"), ProductName, MB_OK | MB_ICONWARNING);
        return;
    }
    sci::Send(state.control, sci::SetSel, found.first, found.second);
    sci::Send(state.control, sci::ScrollCaret);
}

void ReplaceSelection(EditorState& state)
{
    const long start = static_cast<long>(sci::Send(state.control, sci::GetSelectionStart));
    const long end = static_cast<long>(sci::Send(state.control, sci::GetSelectionEnd));
    // Case always counts here: the selection must be the search text byte for byte.
    if (ScintillaTextRange(state.control, start, end) == state.findText && end > start)
        sci::Send(state.control, sci::ReplaceSel, 0, reinterpret_cast<LPARAM>(state.replaceText));
    // Replaces only a selection that is not empty and is exactly the search text. In every case it
    // then goes on to the next match.
    FindNext(state);
}

void ReplaceAll(EditorState& state)
{
    const long inserted = static_cast<long>(std::strlen(state.replaceText));
    long from = 0;
    for (;;) {
        // Each search starts after the text just put in and runs to the end the text has now, so a
        // replacement that holds the search text is not replaced again.
        const long length = static_cast<long>(sci::Send(state.control, sci::GetLength));
        // Searches from `from` to the current end. For a search of "a" and a replacement of "ab"
        // in "aa", the first pass replaces at 0 and gives "aba", the next search starts at 2, and
        // the result is "abab". An empty match ends the loop, which keeps it from running on the
        // same spot.
        const std::pair<long, long> found = FindInControl(state, from, length);
        if (found.first < 0 || found.second == found.first)
            break;
        sci::Send(state.control, sci::SetSel, found.first, found.second);
        sci::Send(state.control, sci::ReplaceSel, 0, reinterpret_cast<LPARAM>(state.replaceText));
        from = found.first + inserted;
    }
}

void AnswerFindMessage(EditorState& state, const FINDREPLACEA& find)
{
    // The dialog is closing, so both handles and the global are cleared and nothing is searched.
    if ((find.Flags & FR_DIALOGTERM) != 0) {
        state.findDialog = nullptr;
        state.replaceDialog = nullptr;
        FindReplaceDialog = nullptr;
        return;
    }
    // Searching still works during a debugging run. Only replacing is refused.
    if (Debugging(state) && (find.Flags & (FR_REPLACE | FR_REPLACEALL)) != 0)
        return; // the text is read-only while debugging
    if ((find.Flags & FR_REPLACEALL) != 0)
        ReplaceAll(state);
    else if ((find.Flags & FR_REPLACE) != 0)
        ReplaceSelection(state);
    else if ((find.Flags & FR_FINDNEXT) != 0)
        FindNext(state);
}

// ---- keyword help ----

void KeywordHelp(const EditorState& state)
{
    // Reads up to 32 characters on each side of the selection's start. KeywordAt gets the caret's
    // offset within that text: for caret 10 the text starts at 0 and the offset is 10, and for
    // caret 100 it starts at 68 and the offset is 32.
    const long caret = static_cast<long>(sci::Send(state.control, sci::GetSelectionStart));
    const long length = static_cast<long>(sci::Send(state.control, sci::GetLength));
    const long from = std::max(0L, caret - 32);
    const std::string text = ScintillaTextRange(state.control, from, std::min(length, caret + 32));
    const std::string word(KeywordAt(text, static_cast<std::size_t>(caret - from)));
    // A non-zero answer means the help was shown. Otherwise the keyword goes into the not-found
    // message, which is cut to 128 characters.
    if (ShowHelpTopic(HelpKeywordLookup, word.c_str()) != 0)
        return;
    char message[129] = {};
    CopyBounded(message, sizeof message, SubstituteText(GetLanguageText("REPORTTYPE_KEYWORDNOTFOUND"), {word}).c_str());
    ShowMessageBox(state.dialog, message, nullptr, MB_OK | MB_ICONSTOP);
}

// ---- the context menu ----

void ShowContextMenu(EditorState& state, LPARAM at)
{
    // The menu is built on each call, enabled from the current selection, clipboard, database and
    // debugging run. Its commands go to the dialog and reach EditorCommand. The position comes in
    // screen coordinates, cast to short so negative positions on other monitors keep their sign.
    HMENU menu = CreatePopupMenu();
    const bool selection = sci::Send(state.control, sci::GetSelectionEnd) != sci::Send(state.control, sci::GetSelectionStart);
    const bool paste = IsClipboardFormatAvailable(CF_TEXT) != FALSE;
    const bool database = CurrentDatabase != nullptr;
    const bool debugging = Debugging(state);
    auto add = [&](UINT command, const char* key, bool enabled) {
        AppendMenuA(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, GetLanguageText(key));
    };
    add(IDM_FILE_SAVE, LanguageKey("MENU_FILE_SAVE"), state.modified);
    add(IDM_FILE_SAVEAS, LanguageKey("MENU_FILE_SAVEAS"), true);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(IDM_EDIT_CUT, LanguageKey("MENU_EDIT_CUT"), selection);
    add(IDM_EDIT_COPY, LanguageKey("MENU_EDIT_COPY"), selection);
    add(IDM_EDIT_DELETE, LanguageKey("MENU_EDIT_DELETE"), selection);
    add(IDM_EDIT_PASTE, LanguageKey("MENU_EDIT_PASTE"), paste);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(IDM_EDIT_FIND, LanguageKey("MENU_EDIT_FIND"), true);
    add(IDM_EDIT_REPLACE, LanguageKey("MENU_EDIT_REPLACE"), true);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(IDM_REPORT_RUN, LanguageKey("MENU_REPORT_RUN"), database && !debugging);
    add(IDM_DEBUG_RUN, LanguageKey("MENU_DEBUG_RUN"), database && !debugging);
    add(IDM_DEBUG_STEPOVER, LanguageKey("MENU_DEBUG_STEPOVER"), database && debugging);
    add(IDM_DEBUG_STEPINTO, LanguageKey("MENU_DEBUG_STEPINTO"), database && debugging);
    add(IDM_DEBUG_RUNTOCURSOR, LanguageKey("MENU_DEBUG_RUNTOCURSOR"), database && debugging);
    add(IDM_DEBUG_CANCEL, LanguageKey("MENU_DEBUG_CANCEL"), database && debugging);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    add(IDM_REPORT_PROPERTIES, LanguageKey("MENU_REPORT_PROPERTIES"), true);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)), 0,
                   state.dialog, nullptr);
    DestroyMenu(menu);
}

// ---- the dialog ----

void EditorCommand(EditorState& state, UINT command, UINT notification, LPARAM lParam)
{
    // Takes the frame's commands forwarded by the window, the context menu's commands, the
    // control's focus notices and the splitter's moves.
    switch (command) {
    case IDC_EDITOR_SCRIPT:
        // EditorWindow follows the control holding the focus, and the caret position is shown or
        // cleared with it.
        if (notification == sci::FocusGained) {
            EditorWindow = state.control;
            ShowEditorCaretPosition();
        } else if (notification == sci::FocusLost) {
            if (EditorWindow == state.control)
                EditorWindow = nullptr;
            ClearEditorCaretPosition();
        }
        return;
    case IDC_EDITOR_SPLITTER: {
        RECT client{};
        GetClientRect(state.dialog, &client);
        // The low word of lParam is a signed change in height that is taken away from the pane's
        // height: a watchHeight of 100 and a change of -30 give 130. The result is kept between 0
        // and the client height.
        state.watchHeight = std::clamp(state.watchHeight - static_cast<int>(static_cast<short>(LOWORD(lParam))), 0,
                                       static_cast<int>(client.bottom));
        LayoutEditorPanes(state);
        return;
    }
    case IDM_FILE_SAVE:
        SaveReportType(state);
        return;
    case IDM_FILE_SAVEAS:
        // Once a path is chosen, the save is posted and runs after this command returns. It uses
        // the consent kept in `saveConsent`.
        if (ChooseReportTypeSavePath(*state.type, state.dialog, state.saveConsent) == 1)
            PostMessageA(state.dialog, WM_COMMAND, IDM_FILE_SAVE, 0);
        return;
    case IDM_FILE_CLOSE:
        // Posted, so the close questions in WM_CLOSE run after this command has finished.
        PostMessageA(state.window, WM_CLOSE, 0, 0);
        return;
    case IDM_FILE_PAGE:
        PageSetup(state);
        return;
    case IDM_FILE_PRINT:
        PrintScript(state);
        return;
    case IDM_EDIT_CUT:
        sci::Send(state.control, sci::Cut);
        return;
    case IDM_EDIT_COPY:
        sci::Send(state.control, sci::Copy);
        return;
    case IDM_EDIT_PASTE:
        sci::Send(state.control, sci::Paste);
        return;
    case IDM_EDIT_DELETE:
        // Delete replaces the selection with empty text.
        sci::Send(state.control, sci::ReplaceSel, 0, reinterpret_cast<LPARAM>(""));
        return;
    case IDM_EDIT_FIND:
        OpenFindDialog(state, false);
        return;
    case IDM_EDIT_REPLACE:
        OpenFindDialog(state, true);
        return;
    case IDM_HELP_BUTTON:
        KeywordHelp(state);
        return;
    case IDM_REPORT_PROPERTIES:
        // A debugging run goes on with the header it started with (the debugger's copy).
        if (RunReportTypePropertiesDialog(DialogOwner(state.window), *state.type, state.control) == 1)
            MarkModified(state);
        // The title is refreshed even after Cancel, because changes to the inputs stay in the
        // header either way. Only OK marks the text as modified.
        UpdateEditorTitle(state);
        return;
    case IDM_REPORT_RUN:
        PlainRun(state);
        return;
    case IDM_DEBUG_RUN:
        StartOrContinueDebugging(state);
        return;
    case IDM_DEBUG_STEPOVER:
        // Step over and step into both pass the line after the debugger's current one.
        Resume(state, DebugStepOver, state.debugger.CurrentLine() + 1);
        return;
    case IDM_DEBUG_STEPINTO:
        Resume(state, DebugStepInto, state.debugger.CurrentLine() + 1);
        return;
    case IDM_DEBUG_RUNTOCURSOR:
        // Run to cursor stops at the caret's line, which the control counts from 0.
        Resume(state, DebugRunToCursor, CaretLine(state.control));
        return;
    case IDM_DEBUG_CANCEL:
        // lParam is 0 for a command from a menu or toolbar, so the user cancelled. Resume posts 1
        // when the run has ended by itself.
        CancelDebugging(state, lParam == 0);
        return;
    case IDM_DEBUG_BREAKPOINT:
        ToggleBreakpoint(state);
        return;
    case IDM_DEBUG_WATCH:
        ToggleWatchPane(state);
        return;
    default:
        return;
    }
}

bool EditorNotice(EditorState& state, const NMHDR& header, LPARAM lParam)
{
    // True marks a notice as handled. Notices from the control that are not named here go back
    // unhandled.
    if (header.idFrom == IDC_EDITOR_SCRIPT) {
        const auto& notice = *reinterpret_cast<const sci::NotificationHeader*>(lParam);
        switch (header.code) {
        // Styling happens here because no lexer is set, so the control asks its container.
        // ColouriseScript styles up to the position the notice gives.
        case sci::StyleNeeded: {
            ScintillaStyleTarget target(state.control);
            ColouriseScript(target, static_cast<std::size_t>(notice.position));
            return true;
        }
        case sci::Modified:
            // SetText during InitEditorDialog runs with `filling` set, so loading the text does
            // not count as an edit.
            if (!state.filling)
                MarkModified(state);
            return true;
        case sci::CharAdded:
            // A typed newline indents the new line, and a typed full stop offers the members.
            if (notice.ch == '\n')
                AutoIndent(state);
            else if (notice.ch == '.')
                ShowCompletion(state);
            return true;
        default:
            return false;
        }
    }
    if (header.idFrom == IDC_EDITOR_WATCHLIST) {
        // A double-click edits or adds a watch, and the Delete key removes the selected one. Every
        // other notice from the list is treated as handled too.
        if (header.code == NM_DBLCLK)
            EditWatch(state);
        else if (header.code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
            DeleteWatch(state);
        return true;
    }
    return false;
}

void InitEditorDialog(HWND dialog, EditorState& state)
{
    // The state is stored before the control is created, so messages the creation sends to the
    // dialog already find it.
    state.dialog = dialog;
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
    TranslateDialog(dialog);
    state.control = CreateWindowExA(WS_EX_CLIENTEDGE, sci::ClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 300,
                                    200, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_EDITOR_SCRIPT)),
                                    AppInstance, nullptr);
    // If the control cannot be created, the setup stops here. CreateEditor then sees the null
    // control and fails the window.
    if (state.control == nullptr)
        return;
    // Turns off the control's own popup menu, so WM_CONTEXTMENU reaches ShowContextMenu.
    sci::Send(state.control, sci::UsePopup, 0);
    // The control styles through its container unless a lexer is set: no lexer is.
    ApplyEditorSettings(state);
    // Marker 0 is the breakpoint and marker 1 the paused-line arrow. MarkerGet's bit 1 tests the
    // breakpoint, and MarkerDeleteAll(1) clears the arrow.
    sci::Send(state.control, sci::MarkerDefine, 0, sci::MarkCircle);
    sci::Send(state.control, sci::MarkerSetFore, 0, 0x000080);
    sci::Send(state.control, sci::MarkerSetBack, 0, 0x000080);
    sci::Send(state.control, sci::MarkerDefine, 1, sci::MarkArrow);
    sci::Send(state.control, sci::MarkerSetFore, 1, 0xC00000);
    sci::Send(state.control, sci::MarkerSetBack, 1, 0xC00000);
    // Limits the Modified notices to the kinds in ModificationEvents.
    sci::Send(state.control, SciSetModEventMask, ModificationEvents);
    state.filling = true;
    // An empty script loads nothing. Otherwise the text is styled, its load is removed from the
    // undo history so Undo cannot empty it, and it is marked as saved.
    if (state.type->Script()[0] != '\0') {
        sci::Send(state.control, sci::SetText, 0, reinterpret_cast<LPARAM>(state.type->Script()));
        ColourWholeText(state);
        sci::Send(state.control, sci::EmptyUndoBuffer);
        sci::Send(state.control, SciSetSavePoint);
    }
    state.filling = false;
    state.modified = false;

    HWND list = WatchList(state);
    // Row 0 is the add-new placeholder. Every watch is inserted above it, so it always stays the
    // last row.
    SetUpListColumns(list, {{LanguageKey("WATCH_HEADING1"), 200}, {LanguageKey("WATCH_HEADING2"), 200}});
    InsertListRow(list, 0, GetLanguageText("WATCH_ADDNEW"));

    // The default printer's page, without showing anything.
    state.pageSetup.lStructSize = sizeof state.pageSetup;
    state.pageSetup.hwndOwner = DialogOwner(state.window);
    // PSD_RETURNDEFAULT fills in the default printer's page without showing a dialog, and only
    // when a default printer exists. Afterwards only the unit flag is kept, so a later PageSetup
    // does not pass on PSD_RETURNDEFAULT.
    state.pageSetup.Flags = PSD_RETURNDEFAULT | PSD_NOWARNING;
    if (HasDefaultPrinter())
        PageSetupDlgA(&state.pageSetup);
    state.pageSetup.Flags &= PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS;
    SetFocus(state.control);
}

INT_PTR EditorDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        InitEditorDialog(dialog, *reinterpret_cast<EditorState*>(lParam));
        // lParam is the state passed to CreateDialogParamA. The answer FALSE leaves the focus
        // where InitEditorDialog put it.
        return FALSE;
    }
    EditorState* state = DialogState(dialog);
    if (state == nullptr || state->control == nullptr)
        return FALSE;
    // The find message's number is registered at run time. The check for non-zero keeps an
    // unregistered 0 from matching.
    if (message == FindReplaceMessage && FindReplaceMessage != 0) {
        AnswerFindMessage(*state, *reinterpret_cast<const FINDREPLACEA*>(lParam));
        return TRUE;
    }
    switch (message) {
    case WM_SIZE:
        LayoutEditorPanes(*state);
        return TRUE;
    case WM_COMMAND:
        EditorCommand(*state, LOWORD(wParam), HIWORD(wParam), lParam);
        return TRUE;
    case WM_NOTIFY:
        return EditorNotice(*state, *reinterpret_cast<const NMHDR*>(lParam), lParam) ? TRUE : FALSE;
    case WM_CONTEXTMENU:
        ShowContextMenu(*state, lParam);
        return TRUE;
    case WM_GETDLGCODE:
        // A dialog procedure gives a message's result through DWLP_MSGRESULT and returns TRUE.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, DLGC_WANTALLKEYS);
        return TRUE;
    case WM_SETFOCUS:
        SetFocus(state->control);
        return TRUE;
    // After a change of settings, the fonts, colours, tabs and margin are applied again and the
    // whole text is restyled.
    case WM_EDITORSETTINGSCHANGED:
        ApplyEditorSettings(*state);
        ColourWholeText(*state);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the window ----

void NewReportTypeHeader(ReportType& type)
{
    ReportTypeHeader& header = type.Header();
    // A fresh header: the current version, no margins, and one input of the current-person kind
    // named ORIGIN, labelled in the program's language.
    header = ReportTypeHeader{};
    header.version = ReportTypeVersion;
    header.noMargins = 1;
    header.inputCount = 1;
    ReportTypeInput& origin = header.inputs[0];
    origin.kind = InputCurrentPerson;
    StoreField(origin.variableName, sizeof origin.variableName, "ORIGIN");
    StoreField(origin.label, sizeof origin.label, GetLanguageText("REPORTTYPE_DEFAULTINPUTNAME"));
}

LRESULT CreateEditor(HWND window, const CREATESTRUCTA& create)
{
    const auto* mdi = static_cast<const MDICREATESTRUCTA*>(create.lpCreateParams);
    // The path comes from the lParam of the MDICREATESTRUCTA that OpenReportTypeEditor filled in.
    // Null or empty starts a new type.
    const char* path = mdi != nullptr ? reinterpret_cast<const char*>(mdi->lParam) : nullptr;
    auto state = std::make_unique<EditorState>();
    state->window = window;
    state->type = std::make_unique<ReportType>();
    if (path != nullptr && path[0] != '\0') {
        // A file that does not open, or a Cancel in the properties dialog of a new type, returns
        // -1 and the window is not created. The state is still held by `state` then and is freed
        // with it.
        if (OpenReportTypeFile(*state->type, path, DialogOwner(window)) != 1)
            return -1;
        EnableFrameCommand(IDM_FILE_SAVE, false);
    } else {
        NewReportTypeHeader(*state->type);
        if (RunReportTypePropertiesDialog(DialogOwner(window), *state->type, nullptr) != 1)
            return -1;
    }
    state->watchHeight = CurrentSettings.stavic.WatchHeight;
    state->watchOn = CurrentSettings.stavic.Watch != 0;
    EditorState& attached = *state;
    // From here on the window owns the state. It is freed in the WM_NCDESTROY handler.
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state.release()));
    UpdateEditorTitle(attached);
    CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_REPORTTYPE_EDITOR), window, EditReportDlgProc,
                       reinterpret_cast<LPARAM>(&attached));
    // InitEditorDialog sets `dialog` and `control`. If either is missing, the window's creation
    // fails.
    if (attached.dialog == nullptr || attached.control == nullptr)
        return -1;
    ShowWindow(attached.dialog, SW_SHOW);
    return 0;
}

// False when the window stays open.
// The question whether a debugging run may be stopped for a close (`messageKey`: of the window, or of the
// database); true when there is none or the user agreed. The answer holds until the run ends or is forgotten.
bool AgreeToStopDebugging(EditorState& state, const char* messageKey)
{
    // The question is asked once. A yes is kept in `stopAgreed` until CancelDebugging or
    // ForgetCloseAnswers clears it.
    if (!Debugging(state) || state.stopAgreed)
        return true;
    if (ShowMessageBox(state.window, GetLanguageText(messageKey), GetLanguageText("REPORTTYPE_STOPDEBUG_TITLE"),
                       MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return false;
    state.stopAgreed = true;
    return true;
}

// The save question of unsaved text before the window closes; true when it may close (the text saved, or let
// go).
bool AgreeToLetTextGo(EditorState& state)
{
    // With nothing unsaved, or after the text was already let go for this close, there is no
    // question.
    if (!state.modified || state.discardAgreed)
        return true;
    char question[256] = {};
    CopyBounded(question, sizeof question, GetLanguageText("REPORTTYPE_SAVE"));
    const std::string text = std::string(question) + " " + ShownFileName(*state.type);
    const int answer = ShowMessageBox(state.window, text.c_str(), GetLanguageText("REPORTTYPE_SAVETITLE"),
                                      MB_YESNOCANCEL | MB_ICONQUESTION);
    switch (ReadSaveAnswer(answer)) {
    case SaveAnswer::KeepOpen:
        return false;
    // Save returns what SaveReportType returned, without setting `discardAgreed`.
    case SaveAnswer::Save:
        // A save that was not made (its Save As cancelled, or the file not written) keeps the window and its
        // text.
        return SaveReportType(state);
    case SaveAnswer::LetGo:
        break;
    }
    state.discardAgreed = true;
    return true;
}

void ForgetCloseAnswers(EditorState& state)
{
    state.stopAgreed = false;
    state.discardAgreed = false;
}

// The questions asked before anything closes (WM_ASKBEFORECLOSING); non-zero stops the close.
LRESULT AskBeforeClosing(EditorState& state, WPARAM closing)
{
    // The database closing asks only about the debugging run. The program closing asks about the
    // run and then about the text. Any other value clears the kept answers, so a later close asks
    // again.
    switch (closing) {
    case ClosingDatabase:
        // The window stays open without the database; only a debugging run of it must end.
        return AgreeToStopDebugging(state, LanguageKey("REPORTTYPE_STOPDEBUG_MSG2")) ? 0 : 1;
    case ClosingProgram:
        // The text question comes only after a yes to stopping the run, because `&&` stops at the
        // first false.
        return AgreeToStopDebugging(state, LanguageKey("REPORTTYPE_STOPDEBUG_MSG")) && AgreeToLetTextGo(state) ? 0 : 1;
    default:
        ForgetCloseAnswers(state);
        return 0;
    }
}

bool CloseEditor(EditorState& state)
{
    // A no to either question keeps the window and clears both answers, so the next close asks
    // afresh.
    if (!AgreeToStopDebugging(state, LanguageKey("REPORTTYPE_STOPDEBUG_MSG")) || !AgreeToLetTextGo(state)) {
        ForgetCloseAnswers(state);
        return false;
    }
    // Ends any run and closes an open find dialog before the watch choices are saved under
    // "Stavic".
    CancelDebugging(state, true);
    for (HWND* open : {&state.findDialog, &state.replaceDialog})
        if (*open != nullptr) {
            DestroyWindow(*open);
            *open = nullptr;
            FindReplaceDialog = nullptr;
        }
    CurrentSettings.stavic.Watch = state.watchOn ? 1 : 0;
    CurrentSettings.stavic.WatchHeight = state.watchHeight;
    Settings::WriteDword("Stavic", "Watch", static_cast<std::uint32_t>(CurrentSettings.stavic.Watch));
    Settings::WriteDword("Stavic", "WatchHeight", static_cast<std::uint32_t>(CurrentSettings.stavic.WatchHeight));
    return true;
}

LRESULT EditorWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return CreateEditor(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    EditorState* state = StateOf(window);
    // The last message the window receives. If the window is active, the commands are greyed; the
    // caret display is cleared if it belonged to this control; the debugger finishes; and the
    // state is deleted. The slot is then zeroed, so StateOf finds nothing afterwards.
    if (message == WM_NCDESTROY) {
        if (state != nullptr) {
            if (ActiveChild == window) {
                SetActiveRecordWindow(window, false);
                GrayEditorCommands();
            }
            if (EditorWindow == state->control && EditorWindow != nullptr) {
                EditorWindow = nullptr;
                ClearEditorCaretPosition();
            }
            state->debugger.Finish(true, state->runUi);
            delete state;
            SetWindowLongPtrA(window, 0, 0);
        }
        return DefMDIChildProcA(window, message, wParam, lParam);
    }
    // Until creation has finished, or after it failed, messages get the default MDI handling.
    if (state == nullptr || state->dialog == nullptr || state->control == nullptr)
        return DefMDIChildProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        // The dialog fills the client area and is never less than 40 pixels high.
        MoveWindow(state->dialog, 0, 0, LOWORD(lParam), std::max<int>(HIWORD(lParam), 40), TRUE);
        break;
    case WM_MDIACTIVATE:
        // In WM_MDIACTIVATE, lParam is the window being activated and wParam the one being
        // deactivated.
        if (reinterpret_cast<HWND>(lParam) == window) {
            SetActiveRecordWindow(window, true);
            UpdateEditorCommands(*state);
            SetFocus(state->dialog);
        } else if (reinterpret_cast<HWND>(wParam) == window) {
            SetActiveRecordWindow(window, false);
            GrayEditorCommands();
        }
        break;
    case WM_MOUSEACTIVATE:
        // A click into the window asks the MDI client to activate it.
        SendMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        break;
    case WM_SETFOCUS:
        SetFocus(state->control);
        return 0;
    case WM_COMMAND:
        // Frame commands go to the dialog, where EditorCommand handles them.
        SendMessageA(state->dialog, message, wParam, lParam);
        return 0;
    case WM_INITMENU: {
        // Just before a menu opens, the edit commands are set from the selection and the
        // clipboard.
        const bool selection = sci::Send(state->control, sci::GetSelectionEnd) != sci::Send(state->control, sci::GetSelectionStart);
        for (UINT command : {IDM_EDIT_CUT, IDM_EDIT_COPY, IDM_EDIT_DELETE})
            EnableFrameCommand(command, selection);
        EnableFrameCommand(IDM_EDIT_PASTE, IsClipboardFormatAvailable(CF_TEXT) != FALSE);
        break;
    }
    case WM_CLOSE:
        // Non-zero when the window stays: whoever closes all windows (the frame's shut-down) stops there
        // instead of taking the window and its unsaved text away.
        if (!CloseEditor(*state))
            return 1;
        // A child of the MDI client is destroyed through WM_MDIDESTROY, any other window with
        // DestroyWindow.
        if (MdiClient != nullptr && GetParent(window) == MdiClient)
            SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        else
            DestroyWindow(window);
        return 0;
    case WM_QUERYCLOSECHILD:
        // Uses the database's message. On a yes the run ends at once and the window stays open.
        if (!AgreeToStopDebugging(*state, LanguageKey("REPORTTYPE_STOPDEBUG_MSG2")))
            return 1;
        CancelDebugging(*state, true);
        return 0;
    case WM_ASKBEFORECLOSING:
        return AskBeforeClosing(*state, wParam);
    case WM_DATABASEOPENED:
    case WM_DATABASECLOSED:
        // Run and Debug depend on whether a database is open.
        UpdateEditorCommands(*state);
        return 0;
    case WM_EDITORSETTINGSCHANGED:
        SendMessageA(state->dialog, message, wParam, lParam);
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK EditReportWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both procedures go through GuardedProcedure, each with its own fallback answer.
    return GuardedProcedure<EditorWindowMessage, WindowSafeAnswer>(window, message, wParam, lParam);
}

INT_PTR CALLBACK EditReportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<EditorDialogMessage, DialogSafeAnswer>(dialog, message, wParam, lParam);
}

HWND OpenReportTypeEditor(const char* path)
{
    if (MdiClient == nullptr)
        return nullptr;
    // A null path becomes "", which CreateEditor reads as a new type. The same text serves as the
    // title and as the creation lParam.
    const char* given = path != nullptr ? path : "";
    MDICREATESTRUCTA create{};
    create.szClass = EditReportWindowClass;
    create.szTitle = given;
    create.hOwner = AppInstance;
    create.x = CW_USEDEFAULT;
    create.y = CW_USEDEFAULT;
    create.cx = CW_USEDEFAULT;
    create.cy = CW_USEDEFAULT;
    create.lParam = reinterpret_cast<LPARAM>(given);
    return CreateDocumentWindow(create, SW_SHOW);
}

bool GetReportTypeEditorView(HWND window, ReportTypeEditorView& view)
{
    char name[32] = {};
    // The class name is checked before slot 0 is read, so the extra bytes of any other window are
    // never taken for an editor's state. Any other window gives false.
    GetClassNameA(window, name, sizeof name);
    const EditorState* state = std::strcmp(name, EditReportWindowClass) == 0 ? StateOf(window) : nullptr;
    if (state == nullptr)
        return false;
    view.dialog = state->dialog;
    view.control = state->control;
    view.watchList = WatchList(*state);
    view.modified = state->modified;
    view.debugging = Debugging(*state);
    view.watchShown = IsWindowVisible(view.watchList) != FALSE;
    view.watchHeight = state->watchHeight;
    return true;
}
