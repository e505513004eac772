// The translation tool's window under Wine: files opened through the commands, the list's four columns, the
// menu's state, translating by activating a row, the searches, saving and closing with their questions.
// File dialogs, message boxes and help are answered by the test; the tool's own dialogs are driven.
#include "langtool/ui/translation_window.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "langtool/res/langtool_resource.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_folder.h"
#include "tests/support/file_contents.h"

namespace {

// Takes a path, so tests can pass `folder_ / name` straight in and compare exact CRLF bytes.
std::string ReadAll(const std::filesystem::path& path)
{
    return test_support::ReadWholeFile(path.string());
}

// One message box as the window asked for it. `type` holds the MB_ flags, compared whole or
// through MB_ICONMASK.
struct Box {
    std::string text, caption;
    UINT type;
};

// Installs prompts that record every file dialog, message box and help request, then registers the
// class and creates a fresh window for each test.
class TranslationWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts_.chooseFile = [this](HWND, bool save, const char* title, std::string& path) {
            chosen_.push_back({save, title != nullptr ? title : "<none>"});
            if (files_.empty() || files_.front().empty()) {
                if (!files_.empty())
                    files_.pop_front();
                return false;
            }
            path = files_.front();
            files_.pop_front();
            return true;
        };
        // Every box is answered with answer_, which a test sets before the command. Returning 0
        // models a box that could not be shown.
        prompts_.messageBox = [this](HWND, const char* text, const char* caption, UINT type) {
            boxes_.push_back({text, caption != nullptr ? caption : "<null>", type});
            return answer_;
        };
        prompts_.showHelp = [this](HWND, const std::string& target) { help_.push_back(target); };
        // The tool keeps the address of prompts_. TearDown clears it so no later code reaches this
        // fixture's members.
        SetTranslationToolPrompts(&prompts_);
        ASSERT_TRUE(RegisterTranslationWindowClass());
        window_ = CreateTranslationWindow(SW_SHOW);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(window_)) {
            // If the window asks to save while it goes, No is answered, so nothing more is written
            // into the folder.
            answer_ = IDNO;
            DestroyWindow(window_);
        }
        // The window ends the program when it goes: its WM_QUIT would end the next test's first dialog.
        MSG quit;
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        SetTranslationToolPrompts(nullptr);
    }

    std::string Write(const char* name, const std::string& bytes)
    {
        const std::filesystem::path path = folder_ / name;
        // Binary mode keeps "\r\n" as two bytes and keeps the embedded zeros of the picture file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Runs a command that asks for a file, answering with `path` ("" cancels).
    void CommandWithFile(int command, const std::string& path)
    {
        // The answer must be queued before the command, because the prompt is called inside the
        // SendMessageA below.
        files_.push_back(path);
        Command(command);
    }
    // SendMessageA returns only after the command has been handled, modal dialogs included. A
    // notification code of 0 makes it look like a menu command.
    void Command(int command) { SendMessageA(window_, WM_COMMAND, command, 0); }

    // Dereferenced without a check: the window must still exist.
    const TranslationWindowState& State() const { return *TranslationStateOf(window_); }
    HWND List() const { return TranslationList(window_); }
    // Returns -1 when no row is selected.
    int Selected() const { return ListView_GetNextItem(List(), -1, LVNI_SELECTED); }
    void SelectRow(int row) const
    {
        // Clears selection and focus on every row first, so at most one row is selected. A row of
        // -1 leaves none, and searches then start from the top.
        ListView_SetItemState(List(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (row >= 0)
            ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // A cell as the list shows it.
    std::string Cell(int row, int column) const
    {
        // Text longer than 599 characters comes back cut at the buffer's end.
        char text[600] = {};
        ListView_GetItemText(List(), row, column, text, sizeof text);
        return text;
    }
    std::string Title() const
    {
        char text[256] = {};
        GetWindowTextA(window_, text, sizeof text);
        return text;
    }
    bool Enabled(int command) const
    {
        // GetMenuState returns -1 for an unknown command, which has the grey bits set, so a
        // command missing from the menu counts as disabled.
        return !(GetMenuState(GetMenu(window_), command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    // The list tells its window that a row was double-clicked.
    void DoubleClick(int row)
    {
        // Both the selection and iItem point at the row, so the window finds it whichever one it
        // reads.
        SelectRow(row);
        NMITEMACTIVATE activate {};
        activate.hdr.hwndFrom = List();
        activate.hdr.idFrom = IDC_TRANSLATION_LIST;
        activate.hdr.code = NM_DBLCLK;
        activate.iItem = row;
        // The notification goes straight to the window; idFrom must match the list's control id.
        SendMessageA(window_, WM_NOTIFY, IDC_TRANSLATION_LIST, reinterpret_cast<LPARAM>(&activate));
    }
    // Types `text` as the translation of `row` in the dialog that activating the row opens.
    void Translate(int row, const char* text)
    {
        // The driver must exist before the double-click, because the dialog is modal and the
        // double-click returns only after it ends.
        test_support::DialogDriver driver([text](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_TRANSLATE_TEXT, text);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        DoubleClick(row);
        EXPECT_TRUE(driver.Acted());
    }
    // The reference "A=Hello, #c, B=x=y" with "b=Bee, Z=zz" as the translation.
    void OpenExample()
    {
        // The blank line gives no row. "b" lands under "B" because the key matches regardless of
        // case. "Z" is not in the reference, so it is dropped, and the tool reports that strings
        // were removed.
        CommandWithFile(IDM_OPEN_REFERENCE, Write("English.lan", "A=Hello\r\n#c\r\n\r\nB=x=y\r\n"));
        CommandWithFile(IDM_OPEN, Write("Deutsch.lan", "b=Bee\r\nZ=zz\r\n"));
    }

    TranslationToolPrompts prompts_;
    // Queued answers for file dialogs, consumed front first.
    std::deque<std::string> files_;
    // For each file dialog: whether it was a save dialog, and its title.
    std::vector<std::pair<bool, std::string>> chosen_;
    std::vector<Box> boxes_;
    std::vector<std::string> help_;
    // IDOK by default, so the informational boxes in most tests are simply acknowledged.
    int answer_ = IDOK;
    HWND window_ = nullptr;
    // Used with PM_NOREMOVE, so a WM_QUIT seen here stays queued until TearDown removes it.
    MSG quit_ {};
    test_support::TestFolder folder_;
};

// Reads a control of a dialog from inside a driver callback, up to 1023 characters.
std::string ItemText(HWND dialog, int item)
{
    char text[1024] = {};
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

TEST_F(TranslationWindowTest, TheReferenceAndATranslationInFourColumnsSavedInTheReferencesOrder)
{
    EXPECT_EQ(Title(), "Translation Tool");
    OpenExample();
    ASSERT_EQ(ListView_GetItemCount(List()), 3);
    const std::vector<std::vector<std::string>> cells = {
        {"A", "Hello", "", ""}, {"#c", "", "", ""}, {"B", "x=y", "", "Bee"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(Cell(row, column), cells[row][column]) << row << ", " << column;
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Some strings have been removed from the file.");
    EXPECT_EQ(boxes_[0].caption, "");
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(Title(), "Translation Tool - Deutsch.lan");
    EXPECT_EQ(chosen_[0], (std::pair<bool, std::string> {false, "Open Reference File"}));
    // Open Reference passes a title, and Open passes none.
    EXPECT_EQ(chosen_[1], (std::pair<bool, std::string> {false, "<none>"}));

    const std::string saved = (folder_ / "Saved.lan").string();
    CommandWithFile(IDM_SAVE_AS, saved);
    EXPECT_EQ(chosen_.back().first, true);
    // Saving follows the reference: "A=" for the untranslated row, the comment kept, the blank
    // line dropped, and "B" in the reference's case.
    EXPECT_EQ(ReadAll(saved), "A=\r\n#c\r\nB=Bee\r\n");
    EXPECT_EQ(Title(), "Translation Tool - Saved.lan");
    EXPECT_EQ(State().translationPath, saved);
}

// Save as: the reference file the translation is made from is refused with one message and no question;
// another file that is there is replaced only after Yes, No keeping it byte for byte; the translation's own
// file (the one it was read from) needs no question.
TEST_F(TranslationWindowTest, SaveAsNeverReplacesTheReferenceAndAsksBeforeReplacingAFile)
{
    OpenExample();
    boxes_.clear();
    const std::string reference = (folder_ / "English.lan").string();
    // Yes would accept any replace question, so the unchanged reference below shows that the
    // refusal does not rest on the answer.
    answer_ = IDYES;
    CommandWithFile(IDM_SAVE_AS, reference);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "The translation cannot be saved as " + reference +
                                  ": that is the reference file or its previous version. Choose another file name.");
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(ReadAll(reference), "A=Hello\r\n#c\r\n\r\nB=x=y\r\n");

    boxes_.clear();
    // Rewritten with no question, although the file exists.
    CommandWithFile(IDM_SAVE_AS, (folder_ / "Deutsch.lan").string());
    EXPECT_TRUE(boxes_.empty()) << "the file the translation was read from";
    EXPECT_EQ(ReadAll(folder_ / "Deutsch.lan"), "A=\r\n#c\r\nB=Bee\r\n");

    const std::string other = Write("Francais.lan", "A=Bonjour\r\n");
    // No comes first, so that pass still finds the original bytes.
    for (const int answer : {IDNO, IDYES}) {
        boxes_.clear();
        answer_ = answer;
        CommandWithFile(IDM_SAVE_AS, other);
        ASSERT_EQ(boxes_.size(), 1u) << answer;
        EXPECT_EQ(boxes_[0].text, "The file " + other + " exists. Do you want to replace it?");
        // MB_DEFBUTTON2 makes No the default button.
        EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(ReadAll(other), answer == IDNO ? "A=Bonjour\r\n" : "A=\r\n#c\r\nB=Bee\r\n") << answer;
    }
    answer_ = IDNO;
}

// Save as onto a database that another program holds open, under any of its names: refused, and the message
// says why (it is no file of the tool's).
TEST_F(TranslationWindowTest, SaveAsRefusesAFileAnotherProgramHoldsOpen)
{
    OpenExample();
    const std::string database = Write("family.vdb", "a database");
    const std::string hard = (folder_ / "hard.vdb").string();
    // A second name for the same file, so the refusal must hold under either name.
    std::filesystem::create_hard_link(database, hard);
    held_elsewhere::LockHeldElsewhere other(database);
    // Confirms that the other process has the lock before any save is tried.
    ASSERT_TRUE(other.Holds());
    answer_ = IDYES;
    for (const std::string& target : {database, hard}) {
        boxes_.clear();
        CommandWithFile(IDM_SAVE_AS, target);
        ASSERT_EQ(boxes_.size(), 1u) << target;
        EXPECT_EQ(boxes_[0].text, "The translation cannot be saved as " + target +
                                      ": the file is open in another program, or belongs to a database that is "
                                      "open there. Close it there, or choose another file name.");
        EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
        // Checked through the first name on both passes, so a write made through the hard link
        // would show here too.
        EXPECT_EQ(ReadAll(database), "a database");
    }
    answer_ = IDNO;
}

// The other process of SaveAsRefusesAFileAnotherProgramHoldsOpen: this test program started again.
TEST(LockHolder, HoldsTheLockWhenStartedAsOne)
{
    // Run as the lock holder's child process, this test takes the lock that the test above checks
    // for.
    held_elsewhere::HoldAsChild(held_elsewhere::TakeLock);
}

TEST_F(TranslationWindowTest, TheMenuFollowsWhatIsOpen)
{
    // enabled() reports commands in this order, so every expected vector must follow it.
    const int all[] = {IDM_OPEN_REFERENCE, IDM_CLOSE_REFERENCE, IDM_OPEN_PREVIOUS, IDM_CLOSE_PREVIOUS, IDM_NEW,
                       IDM_OPEN,           IDM_CLOSE,           IDM_SAVE,          IDM_SAVE_AS,        IDM_EXIT,
                       IDM_FIND_MISSING,   IDM_FIND_CHANGED,    IDM_FIND_KEY,      IDM_HELP_TOPICS,    IDM_ABOUT};
    auto enabled = [&] {
        std::vector<int> on;
        for (int command : all)
            if (Enabled(command))
                on.push_back(command);
        return on;
    };
    const std::vector<int> always = {IDM_OPEN_REFERENCE, IDM_EXIT, IDM_HELP_TOPICS, IDM_ABOUT};
    EXPECT_EQ(enabled(), (std::vector<int> {IDM_OPEN_REFERENCE, IDM_EXIT, IDM_HELP_TOPICS, IDM_ABOUT}));
    CommandWithFile(IDM_OPEN_REFERENCE, Write("English.lan", "A=1\r\n"));
    // With only a reference open, the commands that need a translation or a previous version stay
    // grey.
    EXPECT_EQ(enabled(), (std::vector<int> {IDM_OPEN_REFERENCE, IDM_CLOSE_REFERENCE, IDM_OPEN_PREVIOUS, IDM_NEW,
                                            IDM_OPEN, IDM_EXIT, IDM_FIND_KEY, IDM_HELP_TOPICS, IDM_ABOUT}));
    CommandWithFile(IDM_OPEN_PREVIOUS, Write("Old.lan", "A=0\r\n"));
    Command(IDM_NEW);
    EXPECT_EQ(Title(), "Translation Tool - (New)");
    // Reference, previous version and a new translation together enable all fifteen commands.
    EXPECT_EQ(enabled(), (std::vector<int> {IDM_OPEN_REFERENCE, IDM_CLOSE_REFERENCE, IDM_OPEN_PREVIOUS,
                                            IDM_CLOSE_PREVIOUS, IDM_NEW, IDM_OPEN, IDM_CLOSE, IDM_SAVE, IDM_SAVE_AS,
                                            IDM_EXIT, IDM_FIND_MISSING, IDM_FIND_CHANGED, IDM_FIND_KEY,
                                            IDM_HELP_TOPICS, IDM_ABOUT}));
    Command(IDM_CLOSE_PREVIOUS);
    Command(IDM_CLOSE);
    EXPECT_EQ(Title(), "Translation Tool");
    EXPECT_EQ(enabled(), (std::vector<int> {IDM_OPEN_REFERENCE, IDM_CLOSE_REFERENCE, IDM_OPEN_PREVIOUS, IDM_NEW,
                                            IDM_OPEN, IDM_EXIT, IDM_FIND_KEY, IDM_HELP_TOPICS, IDM_ABOUT}));
    Command(IDM_CLOSE_REFERENCE);
    EXPECT_EQ(enabled(), always);
    EXPECT_EQ(ListView_GetItemCount(List()), 0);
    // Closing the reference leaves the previous version's two commands as they were.
    CommandWithFile(IDM_OPEN_REFERENCE, Write("English.lan", "A=1\r\n"));
    CommandWithFile(IDM_OPEN_PREVIOUS, Write("Old.lan", "A=0\r\n"));
    Command(IDM_CLOSE_REFERENCE);
    // Close Previous and Find Changed stay on once the reference is gone.
    EXPECT_EQ(enabled(), (std::vector<int> {IDM_OPEN_REFERENCE, IDM_CLOSE_PREVIOUS, IDM_EXIT, IDM_FIND_CHANGED,
                                            IDM_HELP_TOPICS, IDM_ABOUT}));
}

TEST_F(TranslationWindowTest, CancelledOrUnreadableFilesChangeNothing)
{
    // "" cancels the file dialog, and the missing file fails without any message box, as the check
    // at the end shows.
    CommandWithFile(IDM_OPEN_REFERENCE, "");
    CommandWithFile(IDM_OPEN_REFERENCE, (folder_ / "missing.lan").string());
    EXPECT_FALSE(State().referenceOpen);
    EXPECT_FALSE(Enabled(IDM_NEW));
    CommandWithFile(IDM_OPEN_REFERENCE, Write("English.lan", "A=1\r\n"));
    CommandWithFile(IDM_OPEN, (folder_ / "missing.lan").string());
    EXPECT_FALSE(State().translationOpen);
    EXPECT_TRUE(State().translationPath.empty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TranslationWindowTest, FilesOfAnotherKindAreRefusedByNameAndEmptyOnesTold)
{
    // The length 16 keeps the embedded zeros that a C string would stop at.
    const std::string picture = Write("picture.lan", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    const std::string prose = Write("prose.lan", "Dear John,\r\nthe weather is fine.\r\n");
    const std::string empty = Write("empty.lan", "");
    // None of them is a reference: nothing opens, and each is named.
    for (const std::string& path : {picture, prose, empty}) {
        boxes_.clear();
        CommandWithFile(IDM_OPEN_REFERENCE, path);
        EXPECT_FALSE(State().referenceOpen) << path;
        // The check guards against the list not existing yet.
        EXPECT_EQ(List() != nullptr ? ListView_GetItemCount(List()) : -1, 0) << path;
        ASSERT_EQ(boxes_.size(), 1u) << path;
        EXPECT_NE(boxes_[0].text.find(path), std::string::npos) << boxes_[0].text;
        // Only the icon bits are compared, so the buttons may vary.
        EXPECT_EQ(boxes_[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP)) << path;
    }
    CommandWithFile(IDM_OPEN_REFERENCE, Write("English.lan", "A=1\r\nB=2\r\n"));
    ASSERT_TRUE(State().referenceOpen);
    // A translation of another kind opens nothing; an empty one opens untranslated, and the user is told.
    boxes_.clear();
    CommandWithFile(IDM_OPEN, picture);
    EXPECT_FALSE(State().translationOpen);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find(picture), std::string::npos) << boxes_[0].text;
    boxes_.clear();
    CommandWithFile(IDM_OPEN, empty);
    EXPECT_TRUE(State().translationOpen);
    EXPECT_EQ(State().translationPath, empty);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find(empty), std::string::npos) << boxes_[0].text;
    EXPECT_EQ(boxes_[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // An empty translation opens with every row untranslated.
    EXPECT_EQ(Cell(0, 3), "");
    // The previous version likewise.
    boxes_.clear();
    CommandWithFile(IDM_OPEN_PREVIOUS, prose);
    // Close Previous stays grey, so the refused previous version was not opened.
    EXPECT_FALSE(Enabled(IDM_CLOSE_PREVIOUS));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find(prose), std::string::npos) << boxes_[0].text;
}

TEST_F(TranslationWindowTest, ActivatingARowTranslatesIt)
{
    OpenExample();
    boxes_.clear();
    std::string key, original, typedBefore;
    LRESULT limit = 0;
    test_support::DialogDriver driver([&](HWND dialog) {
        key = ItemText(dialog, IDC_TRANSLATE_KEY);
        original = ItemText(dialog, IDC_TRANSLATE_ORIGINAL);
        typedBefore = ItemText(dialog, IDC_TRANSLATE_TEXT);
        // The typing limit of the edit control, set by the dialog from TranslationTypedLimit.
        limit = SendDlgItemMessageA(dialog, IDC_TRANSLATE_TEXT, EM_GETLIMITTEXT, 0, 0);
        SetDlgItemTextA(dialog, IDC_TRANSLATE_TEXT, "Biene");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    DoubleClick(2);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(key, "B");
    EXPECT_EQ(original, "x=y");
    // The dialog opens with the row's current translation, which came from "b=Bee".
    EXPECT_EQ(typedBefore, "Bee");
    EXPECT_EQ(limit, 512);
    EXPECT_EQ(Cell(2, 3), "Biene");
    EXPECT_TRUE(State().changed);
}

TEST_F(TranslationWindowTest, ACancelledTranslationAndAWindowWithoutTranslationKeepTheText)
{
    CommandWithFile(IDM_OPEN_REFERENCE, Write("English.lan", "A=Hello\r\n"));
    {
        // This driver lives in its own scope, so it is gone before the second one is made.
        test_support::DialogDriver driver([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        DoubleClick(0);
        // No translation is open: no dialog.
        EXPECT_FALSE(driver.Acted());
    }
    // The save question that New might ask does not arise, since nothing has changed yet.
    Command(IDM_NEW);
    test_support::DialogDriver driver([](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_TRANSLATE_TEXT, "Hallo");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    DoubleClick(0);
    EXPECT_TRUE(driver.Acted());
    // Cancel drops the typed "Hallo": the cell stays empty and nothing counts as changed.
    EXPECT_EQ(Cell(0, 3), "");
    EXPECT_FALSE(State().changed);
}

TEST_F(TranslationWindowTest, ACommentRowShowsTheComment)
{
    OpenExample();
    std::string shown;
    test_support::DialogDriver driver([&](HWND dialog) {
        shown = ItemText(dialog, IDC_COMMENT_TEXT);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    DoubleClick(1);
    EXPECT_TRUE(driver.Acted());
    // The dialog shows the row's key column, which for a comment row is the comment itself.
    EXPECT_EQ(shown, "#c");
    EXPECT_FALSE(State().changed);
}

TEST_F(TranslationWindowTest, FindMissingAndFindChangedSelectTheNextRow)
{
    // Rows are 0 "#h", 1 A, 2 B, 3 C and 4 D. The translation lacks B and D, and the previous
    // version differs from the reference at B and D, so both searches find 2 and then 4.
    CommandWithFile(IDM_OPEN_REFERENCE, Write("English.lan", "#h\r\nA=a\r\nB=b\r\nC=c\r\nD=d\r\n"));
    CommandWithFile(IDM_OPEN_PREVIOUS, Write("Old.lan", "A=a\r\nB=bb\r\nD=dd\r\n"));
    CommandWithFile(IDM_OPEN, Write("Deutsch.lan", "A=x\r\nC=z\r\n"));
    const struct {
        int command, selected, found;
    } cases[] = {
        {IDM_FIND_MISSING, -1, 2}, {IDM_FIND_MISSING, 2, 4}, {IDM_FIND_MISSING, 4, 4}, // the last row: nothing
        {IDM_FIND_CHANGED, -1, 2}, {IDM_FIND_CHANGED, 2, 4}, {IDM_FIND_CHANGED, 4, 4},
    };
    for (const auto& c : cases) {
        SelectRow(c.selected);
        Command(c.command);
        EXPECT_EQ(Selected(), c.found) << c.command << " after " << c.selected;
        // Focus moves together with the selection.
        EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), c.found);
    }
}

TEST_F(TranslationWindowTest, FindKeyRemembersWhatItLookedFor)
{
    CommandWithFile(IDM_OPEN_REFERENCE,
                    Write("English.lan", "#c\r\nMENU_FILE=File\r\nMENU_EDIT=Edit\r\nBUTTON_OK=OK\r\n"));
    const struct {
        const char* text;
        bool startsWith, fromTop;
        int selected, found;
    } cases[] = {
        {"menu", true, true, 3, 1},
        {"menu", true, false, 1, 2},
        {"button_ok", false, false, 0, 3},
        {"menu", false, true, 0, -1}, // no key is "menu" itself
        {"MENU_FILE", false, false, 2, -1}, // the search does not wrap
    };
    for (const auto& c : cases) {
        boxes_.clear();
        SelectRow(c.selected);
        std::string shownText;
        test_support::DialogDriver driver([&](HWND dialog) {
            shownText = ItemText(dialog, IDC_FINDKEY_TEXT);
            SetDlgItemTextA(dialog, IDC_FINDKEY_TEXT, c.text);
            CheckRadioButton(dialog, IDC_FINDKEY_EXACT, IDC_FINDKEY_STARTSWITH,
                             c.startsWith ? IDC_FINDKEY_STARTSWITH : IDC_FINDKEY_EXACT);
            CheckDlgButton(dialog, IDC_FINDKEY_FROMTOP, c.fromTop ? BST_CHECKED : BST_UNCHECKED);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        const std::string before = State().find.text;
        Command(IDM_FIND_KEY);
        EXPECT_TRUE(driver.Acted());
        // The dialog opens with the text of the previous search, so the settings carry from one
        // search to the next.
        EXPECT_EQ(shownText, before);
        EXPECT_EQ(State().find.text, c.text);
        if (c.found < 0) {
            // A failed search leaves the selection where it was.
            EXPECT_EQ(Selected(), c.selected);
            ASSERT_EQ(boxes_.size(), 1u) << c.text;
            EXPECT_EQ(boxes_[0].text, "Key not found");
            EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        } else {
            EXPECT_EQ(Selected(), c.found) << c.text;
            EXPECT_TRUE(boxes_.empty());
        }
    }
}

// Only a chosen No lets the changes go: Cancel keeps them, and so does a question box that could not be shown
// (it answers 0).
TEST_F(TranslationWindowTest, ClosingAChangedTranslationAsksFirst)
{
    const struct {
        int answer;
        bool saveFails, closed;
    } cases[] = {{IDNO, false, true},  {IDCANCEL, false, false}, {0, false, false},
                 {IDYES, true, false}, {IDYES, false, true}};
    // OpenExample rewrites both files on each pass, so every case starts from the same bytes. The
    // pass ends by closing the reference with No.
    for (const auto& c : cases) {
        OpenExample();
        const std::string path = State().translationPath;
        Translate(0, "Hallo");
        boxes_.clear();
        answer_ = c.answer;
        // A save that fails: the file is held open by another program that shares it with nobody.
        HANDLE holder = c.saveFails ? CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                    : INVALID_HANDLE_VALUE;
        Command(IDM_CLOSE);
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        EXPECT_EQ(State().translationOpen, !c.closed) << c.answer;
        EXPECT_EQ(boxes_[0].text, "Do you want to save your changes?");
        EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        if (c.saveFails) {
            ASSERT_EQ(boxes_.size(), 2u);
            EXPECT_EQ(boxes_[1].text, "Error opening file");
            EXPECT_EQ(boxes_[1].caption, "File Error");
            EXPECT_EQ(boxes_[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
            EXPECT_EQ(ReadAll(path), "b=Bee\r\nZ=zz\r\n");
            EXPECT_TRUE(State().changed);
            EXPECT_EQ(Cell(0, 3), "Hallo");
        }
        if (c.answer == IDYES && !c.saveFails) {
            EXPECT_EQ(ReadAll(path), "A=Hallo\r\n#c\r\nB=Bee\r\n");
        }
        // No, or a close that did not happen, leaves the file as it was first written.
        if (c.answer == IDNO || !c.closed) {
            EXPECT_EQ(ReadAll(path), "b=Bee\r\nZ=zz\r\n") << c.answer;
        }
        if (!c.closed) {
            EXPECT_TRUE(State().changed) << c.answer;
            EXPECT_EQ(Cell(0, 3), "Hallo") << c.answer;
            EXPECT_EQ(State().translationPath, path) << c.answer;
        }
        answer_ = IDNO;
        Command(IDM_CLOSE_REFERENCE);
    }
}

TEST_F(TranslationWindowTest, SavingAgainStillAsksOnClose)
{
    OpenExample();
    Translate(0, "Hallo");
    // Save writes to the path the translation was read from, with no file dialog.
    Command(IDM_SAVE);
    EXPECT_EQ(ReadAll(State().translationPath), "A=Hallo\r\n#c\r\nB=Bee\r\n");
    boxes_.clear();
    answer_ = IDCANCEL;
    Command(IDM_CLOSE);
    // The close still asks after the save, and Cancel keeps the translation open.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(State().translationOpen);
    // A new translation is saved through Save As; its dialog cancelled, nothing is written.
    answer_ = IDNO;
    // No answers any question that New asks about the open translation.
    Command(IDM_NEW);
    EXPECT_EQ(Title(), "Translation Tool - (New)");
    // A new translation has no path, so Save opens a save dialog. "" cancels it, and the path
    // stays empty.
    CommandWithFile(IDM_SAVE, "");
    EXPECT_TRUE(chosen_.back().first);
    EXPECT_TRUE(State().translationPath.empty());
}

TEST_F(TranslationWindowTest, ClosingTheWindowPassesThroughTheCloses)
{
    OpenExample();
    Translate(0, "Hallo");
    for (const int answer : {IDCANCEL, 0}) {
        answer_ = answer;
        // Cancel and 0 both keep the window and post no WM_QUIT.
        SendMessageA(window_, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(window_)) << answer;
        EXPECT_FALSE(PeekMessageA(&quit_, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << answer;
        EXPECT_EQ(Cell(0, 3), "Hallo") << answer;
    }
    answer_ = IDNO;
    // Exit with No closes without saving, destroys the window and posts WM_QUIT, which TearDown
    // then removes.
    Command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(PeekMessageA(&quit_, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(TranslationWindowTest, HelpOpensTheFileBesideTheProgram)
{
    Command(IDM_HELP_TOPICS);
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string folder = program;
    // Cut after the last backslash, keeping it. Without any backslash, npos + 1 wraps to 0 and the
    // folder is "".
    folder.resize(folder.find_last_of('\\') + 1);
    EXPECT_EQ(help_, (std::vector<std::string> {folder + "Translation.chm::/Translation.htm>standard"}));
}

TEST_F(TranslationWindowTest, TheAcceleratorsGiveTheirCommands)
{
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_TRANSLATION));
    ASSERT_NE(table, nullptr);
    // Room for 16 entries; the count returned is the number actually copied.
    ACCEL entries[16] = {};
    const int count = CopyAcceleratorTableA(table, entries, 16);
    std::vector<std::tuple<int, int, int>> found;
    for (int i = 0; i < count; ++i)
        found.emplace_back(entries[i].key, entries[i].fVirt & (FCONTROL | FALT | FVIRTKEY), entries[i].cmd);
    const std::vector<std::tuple<int, int, int>> expected = {
        {'N', FCONTROL | FVIRTKEY, IDM_NEW},          {'O', FCONTROL | FVIRTKEY, IDM_OPEN},
        {'S', FCONTROL | FVIRTKEY, IDM_SAVE},         {'F', FCONTROL | FVIRTKEY, IDM_FIND_MISSING},
        {'G', FCONTROL | FVIRTKEY, IDM_FIND_CHANGED}, {'K', FCONTROL | FVIRTKEY, IDM_FIND_KEY},
        {VK_F1, FVIRTKEY, IDM_HELP_TOPICS},           {'/', FALT, IDM_ABOUT},
        {'?', FALT, IDM_ABOUT},
    };
    EXPECT_EQ(found, expected);
}

TEST_F(TranslationWindowTest, TheMasterLanguageFileFillsTheList)
{
    const std::string master = test_support::SourceFile("lang/English.lan");
    CommandWithFile(IDM_OPEN_REFERENCE, master);
    std::string bytes;
    ASSERT_TRUE(ReadLanguageFile(master, bytes));
    const int lines = static_cast<int>(ReadLanguageFileLines(bytes).size());
    // One row for each line that ReadLanguageFileLines returns from the master file.
    EXPECT_EQ(ListView_GetItemCount(List()), lines);
    const int ok = State().document.RowOfKey("BUTTON_OK");
    EXPECT_EQ(Cell(ok, 0), "BUTTON_OK");
    EXPECT_EQ(Cell(ok, 1), "OK");
    EXPECT_EQ(Cell(0, 0).rfind("# Vestrada language file", 0), 0u);
}

// For a look at the window and its dialogs: run with --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS.
TEST_F(TranslationWindowTest, DISABLED_ShowForScreenshots)
{
    test_support::PauseForScreenshot("langtool_empty");
    const std::string master = test_support::SourceFile("lang/English.lan");
    std::string bytes;
    ASSERT_TRUE(ReadLanguageFile(master, bytes));
    // The previous version differs in a few texts; the translation covers every other entry.
    std::string previous, translation;
    int entry = 0;
    for (const LanguageFileLine& line : ReadLanguageFileLines(bytes)) {
        if (line.comment)
            continue;
        // Every seventh entry, starting at entry 3, gets "Old " so that it differs from the
        // reference. Comment lines are skipped and do not count.
        previous += std::string(line.key) + "=" + (entry % 7 == 3 ? "Old " : "") + std::string(line.text) + "\r\n";
        // Only even entries are translated, so missing rows alternate.
        if (entry++ % 2 == 0)
            translation += std::string(line.key) + "=[de] " + std::string(line.text) + "\r\n";
    }
    CommandWithFile(IDM_OPEN_REFERENCE, master);
    CommandWithFile(IDM_OPEN_PREVIOUS, Write("Previous.lan", previous));
    CommandWithFile(IDM_OPEN, Write("Deutsch.lan", translation));
    Command(IDM_FIND_MISSING);
    // The second search moves on from the first missing row to the next one.
    Command(IDM_FIND_MISSING);
    test_support::PauseForScreenshot("langtool_full");
    test_support::DialogDriver translate([](HWND dialog) {
        test_support::PauseForScreenshot("langtool_translate");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Opens the translate dialog on the row the searches found.
    DoubleClick(Selected());
    test_support::DialogDriver find([](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_FINDKEY_TEXT, "MENU_");
        test_support::PauseForScreenshot("langtool_findkey");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(IDM_FIND_KEY);
    test_support::DialogDriver about([](HWND dialog) {
        test_support::PauseForScreenshot("langtool_about");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(IDM_ABOUT);
    test_support::DialogDriver comment([](HWND dialog) {
        test_support::PauseForScreenshot("langtool_comment");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    // Row 0 is a comment row, as TheMasterLanguageFileFillsTheList checks, so the comment dialog
    // opens.
    DoubleClick(0);
}

} // namespace
