// The report-type editor on the real Scintilla control: colouring as the control asks for it, indentation
// and completion as the user types, find and replace, saving and closing, debugging with breakpoints and
// watches; and the properties, input, About and watch dialogs.
#include "report/output/report_type.h"

#include "report/ui/report_type_editor.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/ui/report_type_dialogs.h"
#include "report/ui/report_window.h"
#include "report/ui/scintilla_control.h"
#include "res/frame_resource.h"
#include "res/report_editor_resource.h"
#include "res/report_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scoped_language.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/test_database.h"
#include "tests/support/test_folder.h"
#include "ui_common/custom_controls.h"
#include "ui_common/frame_globals.h"
#include "ui_common/private_messages.h"
#include "ui_common/splitters.h"
#include "ui_common/window_helpers.h"

namespace {

namespace fs = std::filesystem;
using dialog_test::Click;
using dialog_test::ItemText;

constexpr UINT SciNewLine = 2329;
constexpr UINT SciAutoCGetCurrentText = 2610;
constexpr UINT SciAutoCSelect = 2108;
constexpr UINT SciGotoLine = 2024;

// A report-type file of the current layout with `script`.
void WriteReportTypeFile(const std::string& path, const std::string& script, const char* name = "Test report")
{
    // Builds the header in memory, points the type at `path` and saves it; a file written this way
    // shows version 1.4.3 and revision 2 in the About box.
    ReportType type;
    type.Header().version = ReportTypeVersion;
    // The copy stops one byte short of the field size, so a name as long as the field is cut
    // rather than running past it.
    std::strncpy(type.Header().name, name, ReportTypeNameSize - 1);
    type.SetScript(script.c_str());
    type.SaveAsPath(path.c_str());
    ASSERT_TRUE(type.Save());
}

// Fixture that runs the editor inside a real MDI test frame. The suite registers the window
// classes once. Each test pins the editor settings and opens a fresh frame; afterwards the globals
// the editor writes are cleared, so no window handle carries over into the next test.
class ReportTypeEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // These are the common control classes that the editor, its watch list and the dialogs
        // create.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        AppInstance = GetModuleHandleA(nullptr);
        // Loading the DLL registers Scintilla's window class; without it the editor has no control
        // to create, so the whole suite stops here.
        ASSERT_NE(LoadLibraryA("SciLexer.dll"), nullptr);
        RegisterSplitters(AppInstance);
        RegisterCustomControls(AppInstance);
        test_support::RegisterTestWindowClass(EditReportWindowClass, EditReportWndProc, EditReportWindowExtraBytes);
        test_support::RegisterTestWindowClass(ReportWindowClass, ReportWndProc, ReportWindowExtraBytes);
        // The common Find and Replace dialogs notify their owner with the message registered under
        // FINDMSGSTRING; its number is kept in the global FindReplaceMessage.
        FindReplaceMessage = RegisterWindowMessageA(FINDMSGSTRINGA);
    }

    void SetUp() override
    {
        // The user's editor settings are copied before being overwritten and are put back in
        // TearDown. The fixed font, colours, tab width and watch pane height set here therefore
        // hold for every test, whatever the machine had stored.
        saved_ = CurrentSettings.stavic;
        StavicSettings& stavic = CurrentSettings.stavic;
        std::strcpy(stavic.Font, "Courier New");
        stavic.SyntaxColorNormal = 0x000000;
        stavic.SyntaxColorComments = 0x00C800;
        stavic.SyntaxColorKeywords = 0xFF0000;
        stavic.SyntaxColorStrings = 0x808080;
        stavic.SyntaxColorOperators = 0xC00000;
        stavic.SyntaxColorConstants = 0xC00000;
        stavic.TabSpaces = 4;
        stavic.ShowLineNumbers = 1;
        stavic.Watch = 1;
        stavic.WatchHeight = 120;
        // The frame is opened with the commands the editor enables and disables, so
        // FrameCommandEnabled can report their state in each test.
        test_support::OpenMdiTestFrame(
            "EditorTestFrame",
            {IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_CLOSE, IDM_FILE_PAGE, IDM_FILE_PRINT, IDM_EDIT_CUT, IDM_EDIT_COPY,
             IDM_EDIT_PASTE, IDM_EDIT_DELETE, IDM_EDIT_FIND, IDM_EDIT_REPLACE, IDM_REPORT_RUN, IDM_REPORT_PROPERTIES,
             IDM_DEBUG_RUN, IDM_DEBUG_STEPOVER, IDM_DEBUG_STEPINTO, IDM_DEBUG_RUNTOCURSOR, IDM_DEBUG_CANCEL,
             IDM_DEBUG_BREAKPOINT, IDM_DEBUG_WATCH, IDM_HELP_BUTTON});
    }

    void TearDown() override
    {
        // Pending dialog handlers are cancelled first so none fires on a window of the next test.
        // The frame then closes, and the globals that pointed at its windows are reset by hand so
        // they keep no handles to destroyed windows.
        dialog_test::CancelPendingAction();
        test_support::CloseMdiTestFrame();
        ActiveChild = nullptr;
        ActiveDialogHost = nullptr;
        EditorWindow = nullptr;
        FindReplaceDialog = nullptr;
        CurrentDatabase = nullptr;
        CurrentSettings.stavic = saved_;
    }

    // Writes `script` into the test folder and opens it as the user would. The pump delivers what
    // was posted while the window opened. The result is null when no editor opened, and path_
    // keeps the file for tests that read it back.
    HWND Open(const std::string& script, const char* file = "type.rpt")
    {
        path_ = (folder_ / file).string();
        WriteReportTypeFile(path_, script);
        HWND window = OpenReportTypeEditor(path_.c_str());
        test_support::PumpMessages();
        return window;
    }

    // Opens the script with a breakpoint on `line` and starts a debugging run, which pauses there.
    HWND DebugToBreakpoint(const std::string& script, int line)
    {
        HWND window = Open(script);
        if (window == nullptr)
            return nullptr;
        // The breakpoint command works on the caret's line, so the caret goes to the start of
        // `line` first; lines count from 0, as PositionFromLine does.
        HWND control = View(window).control;
        sci::Send(control, sci::GotoPos, sci::Send(control, sci::PositionFromLine, line));
        // Command answers the run's inputs dialog with OK, so the run goes on until it pauses at
        // the breakpoint.
        Command(window, IDM_DEBUG_BREAKPOINT);
        Command(window, IDM_DEBUG_RUN);
        return window;
    }

    // A failed lookup is only an EXPECT, so the test goes on with a default-built view.
    ReportTypeEditorView View(HWND window)
    {
        ReportTypeEditorView view;
        EXPECT_TRUE(GetReportTypeEditorView(window, view));
        return view;
    }

    static int StyleAt(HWND control, long position)
    {
        return static_cast<int>(sci::Send(control, sci::GetStyleAt, position));
    }

    // GetText writes up to the given size including a terminating NUL, so the buffer is one byte
    // longer than the text and the NUL is cut off afterwards; an empty control gives an empty
    // string.
    static std::string Text(HWND control)
    {
        const auto length = sci::Send(control, sci::GetLength);
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        sci::Send(control, sci::GetText, text.size(), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

    // Each character arrives as WM_CHAR, the way a keystroke does, so the editor's reactions to
    // typing (indentation, completion, the modified state) run as they would for a user. The cast
    // keeps bytes above 127 from being sign-extended.
    static void Type(HWND control, const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            SendMessageA(control, WM_CHAR, static_cast<unsigned char>(*c), 0);
    }

    // Sends the command; a run it starts asks for its inputs, and the inputs dialog is answered with OK.
    void Command(HWND window, UINT command, LPARAM lParam = 0)
    {
        // The driver lives only for this call: while the command is sent and messages are pumped,
        // it is set to post IDOK to a dialog that has the inputs-options item. Other dialogs are
        // left to the test's own handlers.
        test_support::DialogDriver inputs(
            [](HWND dialog) { return GetDlgItem(dialog, IDC_REPORT_INPUTS_OPTIONS) != nullptr; },
            [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
        // SendMessage runs the command before returning; the pump then delivers what the command
        // posted, such as the IDOK above.
        SendMessageA(window, WM_COMMAND, command, lParam);
        test_support::PumpMessages();
    }

    void Screenshot(HWND window, const char* name)
    {
        // Maximising and painting the frame first makes the paused screenshot show the editor
        // filling it.
        ShowWindow(window, SW_MAXIMIZE);
        UpdateWindow(FrameWindow);
        test_support::PauseForScreenshot(name);
    }

    // language_ selects the master language, whose GetLanguageText strings the tests compare
    // against. boxes_ answers message boxes with IDOK until a test changes boxes_.answer, and it
    // records each box's text and caption.
    test_support::ScopedLanguage language_{test_support::ScopedLanguage::Master()};
    test_support::AnsweredBoxes boxes_{IDOK};
    test_support::TestFolder folder_;
    std::string path_;
    StavicSettings saved_{};
};

TEST_F(ReportTypeEditorTest, AnOpenedScriptIsColouredAndCountsAsUnchanged)
{
    HWND window = Open("PRINT x ' note\r\n' a comment\r\nX = \"open\r\nIF (A = TRUE) THEN\r\n");
    ASSERT_NE(window, nullptr);
    const ReportTypeEditorView view = View(window);
    HWND control = view.control;
    EXPECT_FALSE(view.modified);
    EXPECT_FALSE(test_support::FrameCommandEnabled(IDM_FILE_SAVE));
    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Test report - [type.rpt]");
    // PRINT fills positions 0 to 4. Positions 5 to 15 run from the space after it through the CR
    // LF that ends the 14-character line, and all of them share one style, the trailing note
    // included.
    for (long i = 0; i < 5; ++i)
        EXPECT_EQ(StyleAt(control, i), 12) << i;
    for (long i = 5; i < 16; ++i)
        EXPECT_EQ(StyleAt(control, i), 32) << i;
    const long comment = static_cast<long>(sci::Send(control, sci::PositionFromLine, 1));
    EXPECT_EQ(StyleAt(control, comment), 11);
    const long open = static_cast<long>(sci::Send(control, sci::PositionFromLine, 2));
    // In X = "open, position 4 is the quote. Position 10 is the LF that ends the line, and it
    // still has the string's style.
    EXPECT_EQ(StyleAt(control, open + 4), 13);
    EXPECT_EQ(StyleAt(control, open + 10), 13) << "the open string takes the line end";
    const long condition = static_cast<long>(sci::Send(control, sci::PositionFromLine, 3));
    // In IF (A = TRUE) THEN, position 8 is the T of TRUE and position 14 the T of THEN, and they
    // get different styles.
    EXPECT_EQ(StyleAt(control, condition + 8), 15);
    EXPECT_EQ(StyleAt(control, condition + 14), 12);
    Screenshot(window, "editor_colours");
}

TEST_F(ReportTypeEditorTest, TypingOneCharacterInALongScriptRestylesOnlyWhatIsShown)
{
    std::string script;
    for (int i = 0; i < 10'000; ++i)
        script += i % 2 == 0 ? "PRINT \"line " + std::to_string(i) + "\"\r\n" : "' a note\r\n";
    HWND window = Open(script);
    ASSERT_NE(window, nullptr);
    HWND control = View(window).control;
    const long length = static_cast<long>(sci::Send(control, sci::GetLength));
    EXPECT_EQ(sci::Send(control, sci::GetEndStyled), length) << "an opened script is coloured whole";

    sci::Send(control, SciGotoLine, 5000);
    UpdateWindow(control);
    const long lineStart = static_cast<long>(sci::Send(control, sci::PositionFromLine, 5000));
    // lineStart + 6 lies just after "PRINT ", in front of the string's opening quote.
    sci::Send(control, sci::GotoPos, lineStart + 6);
    // Inserting a quote there drops the styling back to the change: the styled end may fall back
    // as far as the line start, but no further than the typed position.
    Type(control, "\"");
    const long endStyled = static_cast<long>(sci::Send(control, sci::GetEndStyled));
    EXPECT_GE(endStyled, lineStart);
    EXPECT_LE(endStyled, lineStart + 6) << "the styles from what was typed on are gone";
    UpdateWindow(control);
    const long styledTo = static_cast<long>(sci::Send(control, sci::GetEndStyled));
    const long lines = static_cast<long>(sci::Send(control, sci::LineFromPosition, styledTo)) - 5000;
    EXPECT_GE(lines, 1);
    EXPECT_LT(lines, 200) << "only the lines on show are styled again";
    // The typed quote opens a string and takes the same style the unclosed string had in the first
    // test.
    EXPECT_EQ(StyleAt(control, lineStart + 6), 13);
    EXPECT_TRUE(View(window).modified);
    EXPECT_TRUE(test_support::FrameCommandEnabled(IDM_FILE_SAVE));
}

TEST_F(ReportTypeEditorTest, EnterIndentsAndAFullStopOffersTheMembers)
{
    HWND window = Open("PERSON P\r\n");
    ASSERT_NE(window, nullptr);
    HWND control = View(window).control;
    ShowWindow(window, SW_MAXIMIZE);
    SetFocus(control);
    sci::Send(control, sci::GotoPos, sci::Send(control, sci::GetLength));
    // The line is typed after the existing one with three leading spaces. A new line after this
    // THEN line keeps those spaces and adds a tab, so it starts "   \t".
    Type(control, "   IF (A = 1) THEN");
    sci::Send(control, SciNewLine);
    EXPECT_EQ(Text(control), "PERSON P\r\n   IF (A = 1) THEN\r\n   \t");
    // After ENDIF the next line still starts with "   \t"; typing ENDIF does not remove the tab
    // here.
    Type(control, "ENDIF");
    sci::Send(control, SciNewLine);
    EXPECT_EQ(Text(control), "PERSON P\r\n   IF (A = 1) THEN\r\n   \tENDIF\r\n   \t");

    Type(control, "PRINT DATABASE.");
    ASSERT_NE(sci::Send(control, sci::AutoCActive), 0);
    char current[64] = {};
    sci::Send(control, SciAutoCGetCurrentText, 0, reinterpret_cast<LPARAM>(current));
    EXPECT_STREQ(current, "COPYRIGHT");
    // AutoCSelect moves to the entry that starts with the given text, so SOURCE( becomes current.
    sci::Send(control, SciAutoCSelect, 0, reinterpret_cast<LPARAM>("SOURCE("));
    sci::Send(control, SciAutoCGetCurrentText, 0, reinterpret_cast<LPARAM>(current));
    EXPECT_STREQ(current, "SOURCE(");
    test_support::PauseForScreenshot("editor_completion");
    sci::Send(control, sci::AutoCCancel);

    // P was declared as a PERSON, so its full stop offers members with BIRTH first. After a number
    // such as 3, the full stop opens no list.
    Type(control, " + P.");
    sci::Send(control, SciAutoCGetCurrentText, 0, reinterpret_cast<LPARAM>(current));
    EXPECT_STREQ(current, "BIRTH");
    sci::Send(control, sci::AutoCCancel);
    Type(control, " + 3.");
    EXPECT_EQ(sci::Send(control, sci::AutoCActive), 0);
}

// The replace dialog of the system, as the user fills it in.
void ReplaceInDialog(HWND dialog, const char* what, const char* with, int button)
{
    // Fills the dialog's two text fields, then sends BN_CLICKED with the button's own handle, so
    // the dialog handles it as a click on that button.
    SetDlgItemTextA(dialog, 0x480, what);
    SetDlgItemTextA(dialog, 0x481, with);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

TEST_F(ReportTypeEditorTest, ReplaceAllDoesNotReplaceInsideItsOwnReplacements)
{
    HWND window = Open("PRINT a\r\nPRINT aa\r\n");
    ASSERT_NE(window, nullptr);
    HWND control = View(window).control;
    // Find opens first so the test can check that Replace then closes it.
    Command(window, IDM_EDIT_FIND);
    HWND find = FindReplaceDialog;
    ASSERT_NE(find, nullptr);
    Command(window, IDM_EDIT_REPLACE);
    HWND replace = FindReplaceDialog;
    ASSERT_NE(replace, nullptr);
    EXPECT_FALSE(IsWindow(find)) << "Replace closes the Find dialog";
    Command(window, IDM_EDIT_REPLACE);
    EXPECT_EQ(FindReplaceDialog, replace) << "a second Replace only focuses it";

    ReplaceInDialog(replace, "a", "ba", 0x401); // Replace All
    test_support::PumpMessages();
    EXPECT_EQ(Text(control), "PRINT ba\r\nPRINT baba\r\n");

    // Replace replaces the selection only when it is the text, case counted, and goes on to the next find.
    sci::Send(control, sci::SetSel, 0, 0);
    // The selection is empty at 0, so nothing is replaced and the first ba, at position 6, becomes
    // selected.
    ReplaceInDialog(replace, "ba", "x", 0x400);
    EXPECT_EQ(sci::Send(control, sci::GetSelectionStart), 6);
    ReplaceInDialog(replace, "BA", "x", 0x400);
    EXPECT_EQ(Text(control), "PRINT ba\r\nPRINT baba\r\n");
    EXPECT_EQ(sci::Send(control, sci::GetSelectionStart), 16);
    // The selection now matches exactly and becomes x, which gives PRINT xba.
    ReplaceInDialog(replace, "ba", "x", 0x400);
    EXPECT_EQ(Text(control), "PRINT ba\r\nPRINT xba\r\n");
    EXPECT_TRUE(boxes_.boxes.empty());
    // A search with no match shows exactly one message box, with the program's caption.
    ReplaceInDialog(replace, "zz", "x", IDOK); // Find Next
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("REPORTTYPE_NOTFOUND"));
    EXPECT_EQ(boxes_.boxes[0].caption, "Vestrada");
    // Cancel closes the dialog, and FindReplaceDialog goes back to null.
    SendMessageA(replace, WM_COMMAND, IDCANCEL, 0);
    test_support::PumpMessages();
    EXPECT_EQ(FindReplaceDialog, nullptr);
}

TEST_F(ReportTypeEditorTest, ANewReportTypeWhosePropertiesAreCancelledLeavesNoWindow)
{
    // A new type first opens the properties dialog with an empty name. Cancelling it creates no
    // editor window and leaves the MDI client empty.
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, IDC_RTPROP_NAME), "");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(OpenReportTypeEditor(nullptr), nullptr);
    EXPECT_EQ(GetWindow(MdiClient, GW_CHILD), nullptr);

    // With a name and OK, the window opens titled with that name and with the no-name text in
    // place of a file name.
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_RTPROP_NAME, "Fresh");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    HWND window = OpenReportTypeEditor(nullptr);
    ASSERT_NE(window, nullptr);
    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_EQ(std::string(title), std::string("Fresh - [") + GetLanguageText("REPORTTYPE_NONAME") + "]");
}

TEST_F(ReportTypeEditorTest, ClosingAModifiedWindowKeepsItWhenCancelledOrWhenTheSaveAsIsCancelled)
{
    // The new type has no path, which the Yes case below depends on.
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_RTPROP_NAME, "Unsaved");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    HWND window = OpenReportTypeEditor(nullptr);
    ASSERT_NE(window, nullptr);
    HWND control = View(window).control;
    Type(control, "PRINT 1");
    ASSERT_TRUE(View(window).modified);

    // Cancel keeps it, and so does a question whose box could not be shown.
    for (int answer : {IDCANCEL, 0}) {
        // An answer of 0 stands for a message box that could not be shown; like Cancel, it keeps
        // the window and its text.
        boxes_.answer = answer;
        SendMessageA(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(IsWindow(window)) << answer;
        EXPECT_EQ(Text(control), "PRINT 1");
    }

    // Yes saves, and a report type without a path asks for one: cancelled, the window and its text stay.
    boxes_.answer = IDYES;
    // The Save As dialog opened by Yes is cancelled.
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    SendMessageA(window, WM_CLOSE, 0, 0);
    test_support::PumpMessages();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(View(window).modified);

    // No closes it.
    boxes_.answer = IDNO;
    SendMessageA(window, WM_CLOSE, 0, 0);
    test_support::PumpMessages();
    EXPECT_FALSE(IsWindow(window));
    // Closing leaves the stored watch pane height at the 120 set in SetUp.
    EXPECT_EQ(CurrentSettings.stavic.WatchHeight, 120);
}

TEST_F(ReportTypeEditorTest, SaveWritesTheScriptAndAFailedSaveKeepsTheWindowModified)
{
    HWND window = Open("PRINT 1\r\n");
    ASSERT_NE(window, nullptr);
    HWND control = View(window).control;
    // The typing goes at the end, after "PRINT 1\r\n", so the saved script has no final line
    // ending.
    sci::Send(control, sci::GotoPos, sci::Send(control, sci::GetLength));
    Type(control, "PRINT 2");
    Command(window, IDM_FILE_SAVE);
    EXPECT_FALSE(View(window).modified);
    ReportType saved;
    ASSERT_EQ(saved.Open(path_.c_str()), ReportTypeLoadResult::Loaded);
    EXPECT_STREQ(saved.Script(), "PRINT 1\r\nPRINT 2");
    EXPECT_EQ(saved.Header().revision, 3u); // the file was written at revision 2

    // The file kept open without sharing: the save fails, says why, and the window stays modified.
    Type(control, "3");
    // Share mode 0 denies every other open of the file until the handle closes, so the save below
    // cannot write it.
    HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::size_t before = boxes_.boxes.size();
    Command(window, IDM_FILE_SAVE);
    CloseHandle(held);
    EXPECT_TRUE(View(window).modified);
    // The failed save shows one box whose caption is the save-error text.
    ASSERT_EQ(boxes_.boxes.size(), before + 1);
    EXPECT_EQ(boxes_.boxes.back().caption, GetLanguageText("REPORTTYPE_SAVEERROR"));
}

TEST_F(ReportTypeEditorTest, BareLineFeedsOfAFileBecomeLinesOfTheEditor)
{
    // Three lines joined by bare LFs read back with CR LF between them and nothing added after the
    // last, so the control holds 3 lines, not 4.
    HWND window = Open("PRINT 1\nPRINT 2\nPRINT 3");
    ASSERT_NE(window, nullptr);
    HWND control = View(window).control;
    EXPECT_EQ(Text(control), "PRINT 1\r\nPRINT 2\r\nPRINT 3");
    EXPECT_EQ(sci::Send(control, sci::GetLineCount), 3);
}

// Drives the watch dialog that a double-click on the watch list's last row opens: types `text`, OK.
void AddWatch(HWND dialog, HWND list, const char* text)
{
    // The last row is the placeholder for a new watch (its text is checked in the loop test).
    // Selecting it and double-clicking opens the watch dialog titled for a new watch.
    const int last = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) - 1;
    SelectListRow(list, last);
    // The handler is registered before the notice is sent, so it is in place when the dialog
    // opens.
    dialog_test::WhenDialogOpens(FrameWindow, [text](HWND watch) {
        char title[64] = {};
        GetWindowTextA(watch, title, sizeof title);
        EXPECT_STREQ(title, GetLanguageText("WATCH_TITLE_NEW"));
        test_support::PauseForScreenshot("watch_dialog");
        SetDlgItemTextA(watch, IDC_WATCH_TEXT, text);
        PostMessageA(watch, WM_COMMAND, IDOK, 0);
    });
    // The NM_DBLCLK notice is built by hand and sent to the editor's dialog as the list itself
    // would send it.
    NMHDR notice{list, IDC_EDITOR_WATCHLIST, NM_DBLCLK};
    SendMessageA(dialog, WM_NOTIFY, IDC_EDITOR_WATCHLIST, reinterpret_cast<LPARAM>(&notice));
}

std::string ListCell(HWND list, int row, int column)
{
    // Reads one cell through LVM_GETITEMTEXT into a 64-byte buffer, so longer text comes back cut
    // short.
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

TEST_F(ReportTypeEditorTest, ABreakpointInALoopPausesOnEachRoundWithTheWatchFollowing)
{
    // Runs need an open database; the fixture resets CurrentDatabase after the test.
    test_support::TestDatabase database{true};
    CurrentDatabase = database.get();
    HWND window = Open("INTEGER I\r\nFOR I = 1 TO 3\r\nPRINT I\r\nNEXT\r\nPRINT 9\r\n");
    ASSERT_NE(window, nullptr);
    // Activating the editor makes the frame's commands follow this window's state.
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    ReportTypeEditorView view = View(window);
    HWND control = view.control;
    sci::Send(control, sci::GotoPos, sci::Send(control, sci::PositionFromLine, 2));
    Command(window, IDM_DEBUG_BREAKPOINT);
    EXPECT_EQ(sci::Send(control, sci::MarkerGet, 2) & 1, 1);
    EXPECT_FALSE(test_support::FrameCommandEnabled(IDM_DEBUG_STEPOVER));

    Command(window, IDM_DEBUG_RUN);
    view = View(window);
    ASSERT_TRUE(view.debugging);
    EXPECT_TRUE(view.watchShown);
    EXPECT_NE(sci::Send(control, 2140), 0) << "read-only while debugging"; // SCI_GETREADONLY
    EXPECT_EQ(sci::Send(control, sci::MarkerGet, 2) & 2, 2) << "the current line's arrow";
    EXPECT_TRUE(test_support::FrameCommandEnabled(IDM_DEBUG_STEPOVER));
    EXPECT_TRUE(test_support::FrameCommandEnabled(IDM_REPORT_PROPERTIES));
    EXPECT_FALSE(test_support::FrameCommandEnabled(IDM_REPORT_RUN));
    AddWatch(view.dialog, view.watchList, "I");
    test_support::PumpMessages();
    std::vector<std::string> seen{ListCell(view.watchList, 0, 1)};
    Screenshot(window, "editor_debugging");
    // Two more runs stop at the same breakpoint on rounds 2 and 3. The watch row reads 1, 2, 3 in
    // turn, and the placeholder is row 1.
    for (int round = 0; round < 2; ++round) {
        Command(window, IDM_DEBUG_RUN);
        ASSERT_TRUE(View(window).debugging);
        seen.push_back(ListCell(view.watchList, 0, 1));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ListCell(view.watchList, 1, 0), GetLanguageText("WATCH_ADDNEW"));

    // The run goes to its end: the debugging run closes and its report shows.
    Command(window, IDM_DEBUG_RUN);
    view = View(window);
    EXPECT_FALSE(view.debugging);
    EXPECT_FALSE(view.watchShown);
    EXPECT_EQ(sci::Send(control, 2140), 0);
    EXPECT_EQ(sci::Send(control, sci::MarkerGet, 2), 1) << "the breakpoint stays, the arrow goes";
    EXPECT_NE(FindWindowExA(MdiClient, nullptr, ReportWindowClass, nullptr), nullptr);
}

// The line that carries the current line's arrow; -1 for none.
int ArrowLine(HWND control)
{
    // Scans each line's marker mask for bit 2 and returns the first line that has it.
    const auto lines = static_cast<int>(sci::Send(control, sci::GetLineCount));
    for (int line = 0; line < lines; ++line)
        if ((sci::Send(control, sci::MarkerGet, static_cast<WPARAM>(line)) & 2) != 0)
            return line;
    return -1;
}

TEST_F(ReportTypeEditorTest, StepIntoAndStepOverMoveTheArrowALineAtATime)
{
    test_support::TestDatabase database{true};
    CurrentDatabase = database.get();
    HWND window = DebugToBreakpoint("INTEGER I = 0\r\nGOSUB S\r\nPRINT I\r\nEND\r\n:S\r\nI = I + 1\r\nRETURN\r\n", 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(View(window).debugging);
    HWND control = View(window).control;
    std::vector<int> arrows{ArrowLine(control)};
    // Into the subroutine and back, a line per command.
    for (int step = 0; step < 3; ++step) {
        Command(window, IDM_DEBUG_STEPINTO);
        arrows.push_back(ArrowLine(control));
    }
    Command(window, IDM_DEBUG_STEPOVER);
    arrows.push_back(ArrowLine(control));
    EXPECT_EQ(arrows, (std::vector<int>{1, 5, 6, 2, 3}));
    ASSERT_TRUE(View(window).debugging);
    // The END line: the run comes to its end and its report shows.
    Command(window, IDM_DEBUG_STEPOVER);
    EXPECT_FALSE(View(window).debugging);
    EXPECT_EQ(ArrowLine(control), -1);
    EXPECT_NE(FindWindowExA(MdiClient, nullptr, ReportWindowClass, nullptr), nullptr);
}

TEST_F(ReportTypeEditorTest, CancelWhilePausedEndsTheRunWithoutAReport)
{
    test_support::TestDatabase database{true};
    CurrentDatabase = database.get();
    HWND window = DebugToBreakpoint("PRINT 1\r\nPRINT 2\r\n", 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(View(window).debugging);
    // Closing the database asks; No keeps it open.
    boxes_.answer = IDNO;
    // A nonzero result keeps the window open; with No, the run goes on.
    EXPECT_NE(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    boxes_.answer = IDYES;
    // With Yes the result is 0 and the run stops without creating a report window.
    EXPECT_EQ(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_FALSE(View(window).debugging);
    EXPECT_EQ(FindWindowExA(MdiClient, nullptr, ReportWindowClass, nullptr), nullptr);
}

// Before several windows close, the editor asks its questions and stops or closes nothing yet: an answer is
// kept for the close itself, and forgotten when another window stopped it.
TEST_F(ReportTypeEditorTest, AsksBeforeAClosingOfSeveralWindowsAndKeepsOrForgetsTheAnswer)
{
    test_support::TestDatabase database{true};
    CurrentDatabase = database.get();
    HWND window = DebugToBreakpoint("PRINT 1\r\nPRINT 2\r\n", 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(View(window).debugging);
    boxes_.boxes.clear();
    boxes_.answer = IDYES;
    // ClosingDatabase asks one question and returns 0, but the run is left going until the close
    // itself.
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingDatabase, 0), 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("REPORTTYPE_STOPDEBUG_MSG2"));
    EXPECT_TRUE(View(window).debugging) << "nothing is stopped while the questions are asked";
    // Forgotten: the database's close asks again, and No keeps the run.
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, CloseQuestionsForgotten, 0), 0);
    boxes_.answer = IDNO;
    EXPECT_NE(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_TRUE(View(window).debugging);
    // Agreed and then closed: no second question.
    boxes_.answer = IDYES;
    // A Yes is kept again, so the query that follows ends the run without a new box and the count
    // stays at 3.
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingDatabase, 0), 0);
    EXPECT_EQ(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_EQ(boxes_.boxes.size(), 3u);
    EXPECT_FALSE(View(window).debugging);

    // The program ending: the unsaved text is asked about, and a No holds for the close.
    Type(View(window).control, "PRINT 3\r\n");
    ASSERT_TRUE(View(window).modified);
    // Cancel to that question returns nonzero and No returns 0; each answer takes one box, numbers
    // 4 and 5.
    boxes_.answer = IDCANCEL;
    EXPECT_NE(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingProgram, 0), 0);
    EXPECT_EQ(boxes_.boxes.size(), 4u);
    boxes_.answer = IDNO;
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingProgram, 0), 0);
    EXPECT_EQ(boxes_.boxes.size(), 5u);
    ASSERT_TRUE(IsWindow(window));
    // The close that follows uses the kept No: the window goes away without a sixth box.
    SendMessageA(window, WM_CLOSE, 0, 0);
    test_support::PumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(boxes_.boxes.size(), 5u);
}

// A breakpoint taken off while the run waits on it only leaves the display: the run keeps the breakpoints it
// started with and stops there again on the next round.
TEST_F(ReportTypeEditorTest, ABreakpointRemovedWhilePausedStillStopsTheRun)
{
    test_support::TestDatabase database{true};
    CurrentDatabase = database.get();
    HWND window = DebugToBreakpoint("INTEGER I\r\nFOR I = 1 TO 3\r\nPRINT I\r\nNEXT\r\nPRINT 9\r\n", 2);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(View(window).debugging);
    HWND control = View(window).control;
    ASSERT_EQ(ArrowLine(control), 2);
    // The caret stands on the paused line: F9 takes its breakpoint off.
    Command(window, IDM_DEBUG_BREAKPOINT);
    EXPECT_EQ(sci::Send(control, sci::MarkerGet, 2) & 1, 0);
    Command(window, IDM_DEBUG_RUN);
    ASSERT_TRUE(View(window).debugging) << "the run went past the breakpoint it started with";
    EXPECT_EQ(ArrowLine(control), 2);
    Screenshot(window, "editor_breakpoint_removed");
    // Cancel ends the paused run.
    Command(window, IDM_DEBUG_CANCEL);
    EXPECT_FALSE(View(window).debugging);
}

// After a run the report window is active; once it closes, the editor's own commands are back at once.
TEST_F(ReportTypeEditorTest, ClosingTheReportOfARunLeavesTheEditorsCommandsEnabled)
{
    test_support::TestDatabase database{true};
    CurrentDatabase = database.get();
    HWND window = Open("PRINT 1\r\n");
    ASSERT_NE(window, nullptr);
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    // A typed apostrophe makes the script modified, so Save is enabled before the run.
    Type(View(window).control, "'");
    ASSERT_TRUE(test_support::FrameCommandEnabled(IDM_FILE_SAVE));
    Command(window, IDM_REPORT_RUN);
    // The run's report window becomes the active MDI child.
    HWND report = FindWindowExA(MdiClient, nullptr, ReportWindowClass, nullptr);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(ActiveChild, report);
    EXPECT_EQ(dialog_test::WindowText(report), "Rapport");
    // Destroying the report through the MDI client hands activation back to the editor. The listed
    // commands must be enabled right after the pump.
    SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(report), 0);
    test_support::PumpMessages();
    EXPECT_EQ(ActiveChild, window);
    for (UINT command : {IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_PRINT, IDM_FILE_PAGE, IDM_REPORT_RUN})
        EXPECT_TRUE(test_support::FrameCommandEnabled(command)) << command;
}

TEST_F(ReportTypeEditorTest, APlainRunThatFailsSelectsTheLineOfTheError)
{
    test_support::TestDatabase database{true};
    CurrentDatabase = database.get();
    HWND window = Open("PRINT 1\r\nPRINT NOTDECLARED\r\nPRINT 3\r\n");
    ASSERT_NE(window, nullptr);
    HWND control = View(window).control;
    // IDYES answers the error question and stops the run at the error.
    boxes_.answer = IDYES; // stop at the error
    Command(window, IDM_REPORT_RUN);
    EXPECT_EQ(sci::Send(control, sci::GetSelectionStart), 9);
    EXPECT_EQ(sci::Send(control, sci::GetSelectionEnd), 27);
}

// ---- the dialogs ----

class ReportTypeDialogTest : public ReportTypeEditorTest {};

int InputRows(HWND dialog)
{
    // Counts the rows in the properties dialog's inputs list.
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_RTPROP_INPUTS, LVM_GETITEMCOUNT, 0, 0));
}

std::string InputCell(HWND dialog, int row, int column)
{
    return ListCell(GetDlgItem(dialog, IDC_RTPROP_INPUTS), row, column);
}

void SelectInput(HWND dialog, int row)
{
    SelectListRow(GetDlgItem(dialog, IDC_RTPROP_INPUTS), row);
}

// Builds an input with every field zeroed except those given; the name and label are cut one byte
// short of their fields.
ReportTypeInput MakeInput(std::uint8_t kind, const char* variable, const char* label, std::uint32_t initial = 0)
{
    ReportTypeInput input{};
    input.kind = kind;
    std::strncpy(input.variableName, variable, ReportTypeVariableNameSize - 1);
    std::strncpy(input.label, label, ReportTypeInputLabelSize - 1);
    input.initialValue = initial;
    return input;
}

TEST_F(ReportTypeDialogTest, ThePropertiesListTheInputsAndMoveThemAndCancelKeepsTheTexts)
{
    ReportType type;
    ReportTypeHeader& header = type.Header();
    std::strcpy(header.name, "Ancestors");
    // There are three inputs: a current person, a colour and a flag.
    header.inputCount = 3;
    header.inputs[0] = MakeInput(InputCurrentPerson, "ORIGIN", "Start person");
    header.inputs[1] = MakeInput(InputColor, "TINT", "Colour of lines", 0x0000FF);
    header.inputs[2] = MakeInput(InputFlag, "SHOWALL", "Show all", 1);
    dialog_test::OwnerWindow owner;
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        // Column 0 of the current-person row shows the default-person text. Column 3 shows the
        // colour 0x0000FF as #ff and the flag 1 as True.
        EXPECT_EQ(InputRows(dialog), 3);
        EXPECT_EQ(InputCell(dialog, 0, 0), GetLanguageText("REPORTTYPE_INPUTDEFPERSON"));
        EXPECT_EQ(InputCell(dialog, 1, 3), "#ff");
        EXPECT_EQ(InputCell(dialog, 2, 3), "True");
        // Page size stays off because the type is not a graphics report, and Edit stays off while
        // no row is selected.
        EXPECT_FALSE(dialog_test::IsItemEnabled(dialog, IDC_RTPROP_PAGESIZE)) << "only for graphics reports";
        EXPECT_FALSE(dialog_test::IsItemEnabled(dialog, IDC_RTPROP_EDIT));
        SelectInput(dialog, 0);
        EXPECT_FALSE(dialog_test::IsItemEnabled(dialog, IDC_RTPROP_UP));
        EXPECT_TRUE(dialog_test::IsItemEnabled(dialog, IDC_RTPROP_DOWN));
        SelectInput(dialog, 1);
        // Moving row 1 up puts TINT (column 2) on row 0 and keeps that row selected.
        Click(dialog, IDC_RTPROP_UP);
        EXPECT_EQ(InputCell(dialog, 0, 2), "TINT");
        EXPECT_EQ(SelectedListRow(GetDlgItem(dialog, IDC_RTPROP_INPUTS)), 0);
        SelectInput(dialog, 2);
        EXPECT_FALSE(dialog_test::IsItemEnabled(dialog, IDC_RTPROP_DOWN));
        // Graphics is clicked, then checked by message and clicked again, so the dialog handles
        // the box in both states.
        Click(dialog, IDC_RTPROP_GRAPHICS);
        SendDlgItemMessageA(dialog, IDC_RTPROP_GRAPHICS, BM_SETCHECK, BST_CHECKED, 0);
        Click(dialog, IDC_RTPROP_GRAPHICS);
        SetDlgItemTextA(dialog, IDC_RTPROP_NAME, "Changed");
        test_support::PauseForScreenshot("properties_dialog");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel returns 0 and drops the typed name, but the reordering has already been written into
    // the header.
    EXPECT_EQ(RunReportTypePropertiesDialog(owner.get(), type, nullptr), 0);
    EXPECT_STREQ(header.name, "Ancestors");
    EXPECT_STREQ(header.inputs[0].variableName, "TINT") << "input changes stay";
}

TEST_F(ReportTypeDialogTest, OkNeedsANameAndStoresTheFieldsAndDeletingTheOnlyInputLeavesNone)
{
    ReportType type;
    ReportTypeHeader& header = type.Header();
    header.inputCount = 1;
    header.inputs[0] = MakeInput(InputPerson, "P", "Person");
    dialog_test::OwnerWindow owner;
    dialog_test::WhenDialogOpens(owner.get(), [&](HWND dialog) {
        SelectInput(dialog, 0);
        // The Delete key arrives as an LVN_KEYDOWN notice, as the list would send it, and removes
        // the only row.
        NMLVKEYDOWN key{{GetDlgItem(dialog, IDC_RTPROP_INPUTS), IDC_RTPROP_INPUTS, LVN_KEYDOWN}, VK_DELETE, 0};
        SendMessageA(dialog, WM_NOTIFY, IDC_RTPROP_INPUTS, reinterpret_cast<LPARAM>(&key));
        EXPECT_EQ(InputRows(dialog), 0);
        // OK without a name shows the name-error box and leaves the dialog open. The message is
        // sent rather than posted, so the check runs after it has been handled.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(dialog)) << "no name: the dialog stays";
        SetDlgItemTextA(dialog, IDC_RTPROP_NAME, "Named");
        SetDlgItemTextA(dialog, IDC_RTPROP_TITLE, "The title");
        // Page size depends on the graphics box, so graphics is checked and clicked before the
        // combos are set. Entries 5 and 1 are stored as pageSize 5 and orientation 1.
        SendDlgItemMessageA(dialog, IDC_RTPROP_GRAPHICS, BM_SETCHECK, BST_CHECKED, 0);
        Click(dialog, IDC_RTPROP_GRAPHICS);
        dialog_test::ChooseComboEntry(dialog, IDC_RTPROP_PAGESIZE, 5);
        dialog_test::ChooseComboEntry(dialog, IDC_RTPROP_ORIENTATION, 1);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // OK returns 1 and writes every field back, with no inputs left.
    EXPECT_EQ(RunReportTypePropertiesDialog(owner.get(), type, nullptr), 1);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("REPORTTYPE_PROPERTIES_NAMEERROR"));
    EXPECT_EQ(header.inputCount, 0);
    EXPECT_STREQ(header.name, "Named");
    EXPECT_STREQ(header.reportTitle, "The title");
    EXPECT_EQ(header.graphics, 1u);
    EXPECT_EQ(header.pageSize, 5u);
    EXPECT_EQ(header.orientation, 1u);
}

TEST_F(ReportTypeDialogTest, NewStartsFromAnEmptySlotAndCancelAddsNothing)
{
    ReportType type;
    ReportTypeHeader& header = type.Header();
    std::strcpy(header.name, "N");
    header.inputCount = 1;
    header.inputs[0] = MakeInput(InputPerson, "P", "Person");
    // A slot left over from an input deleted before.
    header.inputs[1] = MakeInput(InputSmallInteger, "OLD", "Old input", 7);
    header.inputs[1].maximum = 99;
    dialog_test::OwnerWindow owner;
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        // The input dialog is opened from the properties dialog, so its handler is registered on
        // that dialog. It shows empty fields rather than the slot's old values, and OK stays off
        // until a variable name is typed.
        dialog_test::WhenDialogOpens(dialog, [](HWND input) {
            EXPECT_EQ(ItemText(input, IDC_RTINPUT_VARIABLE), "");
            EXPECT_EQ(ItemText(input, IDC_RTINPUT_LABEL), "");
            EXPECT_EQ(ItemText(input, IDC_RTINPUT_MAXIMUM), "");
            EXPECT_FALSE(dialog_test::IsItemEnabled(input, IDOK)) << "no variable name yet";
            SetDlgItemTextA(input, IDC_RTINPUT_VARIABLE, "WHO");
            EXPECT_TRUE(dialog_test::IsItemEnabled(input, IDOK));
            PostMessageA(input, WM_COMMAND, IDOK, 0);
        });
        // The new input is added as row 1 and selected.
        Click(dialog, IDC_RTPROP_NEW);
        EXPECT_EQ(InputRows(dialog), 2);
        EXPECT_EQ(SelectedListRow(GetDlgItem(dialog, IDC_RTPROP_INPUTS)), 1);
        dialog_test::WhenDialogOpens(dialog, [](HWND input) { PostMessageA(input, WM_COMMAND, IDCANCEL, 0); });
        // A cancelled New adds no row.
        Click(dialog, IDC_RTPROP_NEW);
        EXPECT_EQ(InputRows(dialog), 2);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunReportTypePropertiesDialog(owner.get(), type, nullptr), 1);
    // Slot 1 now holds only the new name: kind InputPerson replaces the leftover small integer,
    // and the label, initial value, maximum and flags are zero.
    ASSERT_EQ(header.inputCount, 2);
    EXPECT_EQ(header.inputs[1].kind, InputPerson);
    EXPECT_STREQ(header.inputs[1].variableName, "WHO");
    EXPECT_STREQ(header.inputs[1].label, "");
    EXPECT_EQ(header.inputs[1].initialValue, 0u);
    EXPECT_EQ(header.inputs[1].maximum, 0u);
    EXPECT_EQ(header.inputs[1].flags, 0u);
}

TEST_F(ReportTypeDialogTest, TheInputDialogFollowsTheKindAndCancelLeavesTheInput)
{
    ReportTypeInput input = MakeInput(InputSmallInteger, "GENS", "Generations", 4);
    input.minimum = 1;
    input.maximum = 20;
    dialog_test::OwnerWindow owner;
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        // The dialog opens on the small-integer values, with Required off for this kind.
        EXPECT_EQ(ItemText(dialog, IDC_RTINPUT_INITIAL), "4");
        EXPECT_EQ(ItemText(dialog, IDC_RTINPUT_MAXIMUM), "20");
        EXPECT_FALSE(dialog_test::IsItemEnabled(dialog, IDC_RTINPUT_REQUIRED));
        // Switching to the current person clears the maximum, turns Minimum off and turns Required
        // on.
        dialog_test::ChooseComboEntry(dialog, IDC_RTINPUT_KIND, 0); // the current person
        EXPECT_EQ(ItemText(dialog, IDC_RTINPUT_MAXIMUM), "");
        EXPECT_FALSE(dialog_test::IsItemEnabled(dialog, IDC_RTINPUT_MINIMUM));
        EXPECT_TRUE(dialog_test::IsItemEnabled(dialog, IDC_RTINPUT_REQUIRED));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel returns 0, and the input keeps its kind and maximum.
    EXPECT_EQ(RunReportTypeInputDialog(owner.get(), input), 0);
    EXPECT_EQ(input.kind, InputSmallInteger);
    EXPECT_EQ(input.maximum, 20u);

    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        dialog_test::ChooseComboEntry(dialog, IDC_RTINPUT_KIND, 0);
        // With Required unchecked, OK stores InputOptional and bounds of 0.
        SendDlgItemMessageA(dialog, IDC_RTINPUT_REQUIRED, BM_SETCHECK, BST_UNCHECKED, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunReportTypeInputDialog(owner.get(), input), 1);
    EXPECT_EQ(input.kind, InputCurrentPerson);
    EXPECT_EQ(input.minimum, 0u);
    EXPECT_EQ(input.maximum, 0u);
    EXPECT_EQ(input.flags, InputOptional);

    // The colour kind shows its swatch in place of the number.
    ReportTypeInput colour = MakeInput(InputColor, "TINT", "Tint", 0x0000FF);
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        // For the colour kind, the initial-value edit is hidden and the colour control shown.
        // ControlSetMessage sets the control's value, which OK stores as initialValue.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_RTINPUT_INITIAL)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_RTINPUT_COLOR)));
        SendDlgItemMessageA(dialog, IDC_RTINPUT_COLOR, ControlSetMessage, 0, 0x00FF00);
        test_support::PauseForScreenshot("input_dialog");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunReportTypeInputDialog(owner.get(), colour), 1);
    EXPECT_EQ(colour.initialValue, 0x00FF00u);

    // The select kind keeps its choices text.
    ReportTypeInput select = MakeInput(InputSelect, "SORT", "Sort by");
    std::strcpy(select.choices, "Name;Date");
    // For the select kind, the initial-value edit holds the choices text, and OK stores it back
    // into choices.
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, IDC_RTINPUT_INITIAL), "Name;Date");
        SetDlgItemTextA(dialog, IDC_RTINPUT_INITIAL, "Name;Date;Place");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunReportTypeInputDialog(owner.get(), select), 1);
    EXPECT_STREQ(select.choices, "Name;Date;Place");
}

// The bounds are stored as typed, also the wrong way round: the inputs dialog of a run brings a number within
// them as best it can.
TEST_F(ReportTypeDialogTest, TheInputDialogStoresTheBoundsAsTyped)
{
    ReportTypeInput input = MakeInput(InputSmallInteger, "GENS", "Generations", 4);
    input.minimum = 1;
    input.maximum = 20;
    dialog_test::OwnerWindow owner;
    dialog_test::WhenDialogOpens(owner.get(), [&](HWND dialog) {
        // A minimum of 10 and a maximum of 1 are kept as typed, and OK shows no box.
        SetDlgItemTextA(dialog, IDC_RTINPUT_MINIMUM, "10");
        SetDlgItemTextA(dialog, IDC_RTINPUT_MAXIMUM, "1");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunReportTypeInputDialog(owner.get(), input), 1);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(input.minimum, 10u);
    EXPECT_EQ(input.maximum, 1u);

    // A new input of the kind starts at 0 and 0.
    ReportTypeInput fresh = MakeInput(InputPerson, "N", "Number");
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        // Switching a person input to the small integer shows a minimum of 0, and OK stores 0 and
        // 0.
        dialog_test::ChooseComboEntry(dialog, IDC_RTINPUT_KIND, 14); // the small integer
        EXPECT_EQ(ItemText(dialog, IDC_RTINPUT_MINIMUM), "0");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunReportTypeInputDialog(owner.get(), fresh), 1);
    EXPECT_EQ(fresh.kind, InputSmallInteger);
    EXPECT_EQ(fresh.minimum, 0u);
    EXPECT_EQ(fresh.maximum, 0u);
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(ReportTypeDialogTest, TheAboutBoxShowsVersionRevisionAndLines)
{
    // Version numbers read as groups of two digits: 95 shows as 0.95, 10103 as 1.1.3 and 10403 as
    // 1.4.3.
    EXPECT_EQ(ReportTypeVersionText(95), "0.95");
    EXPECT_EQ(ReportTypeVersionText(10103), "1.1.3");
    EXPECT_EQ(ReportTypeVersionText(10403), "1.4.3");
    HWND window = Open("PRINT 1\r\nPRINT 2\r\nPRINT 3");
    ASSERT_NE(window, nullptr);
    ReportType type;
    // The file is read back so the box gets the saved header: version 1.4.3, revision 2 and 3
    // lines. The editor's control is passed in along with the type.
    ASSERT_EQ(type.Open(path_.c_str()), ReportTypeLoadResult::Loaded);
    dialog_test::OwnerWindow owner;
    dialog_test::WhenDialogOpens(owner.get(), [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, IDC_RTABOUT_VERSION), "1.4.3");
        EXPECT_EQ(ItemText(dialog, IDC_RTABOUT_REVISION), "2");
        EXPECT_EQ(ItemText(dialog, IDC_RTABOUT_LINES), "3");
        EXPECT_FALSE(ItemText(dialog, IDC_RTABOUT_LASTCHANGE).empty());
        test_support::PauseForScreenshot("about_box");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunReportTypeAboutBox(owner.get(), type, View(window).control), 1);
}

} // namespace
