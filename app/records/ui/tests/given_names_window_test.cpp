// The given-names window in an MDI client of the test's own, over a given-names database in a program folder
// of the test's own, driven by messages: opening it once, adding, editing and removing names, Populate from
// a family-history database, and the import and export of given names.
#include "records/ui/given_names_window.h"

#include <commctrl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "exchange/import_log.h"
#include "records/given_names.h"
#include "res/given_names_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/file_contents.h"
#include "tests/support/file_dialog_answers.h"
#include "tests/support/hard_links.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/test_database.h"
#include "ui_common/private_messages.h"

namespace {

using namespace dialog_test;
using test_support::AnsweredBoxes;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::ReadWholeFile;

// Reads every entry of the list box in display order into a 128-byte buffer per entry. An empty
// box gives an empty vector. LB_GETCOUNT returns LB_ERR (-1) on failure, so the loop then does not
// run.
std::vector<std::string> ListBoxTexts(HWND dialog, int item)
{
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, item, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        SendDlgItemMessageA(dialog, item, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// Collects all entries of the combo box in index order. The count is read again on each pass, so
// the loop stays within the entries present at that moment.
std::vector<std::string> ComboTexts(HWND dialog, int item)
{
    std::vector<std::string> texts;
    for (int i = 0; i < ComboCount(dialog, item); ++i)
        texts.push_back(ComboText(dialog, item, i));
    return texts;
}

// Each test gets the path of a fresh given-names file, the master language, a copy of the settings
// it changes, message boxes that are answered and recorded, and file dialogs that are answered
// from a list of paths.
class GivenNamesWindowTest : public test_support::RecordWindowTest {
protected:
    // The window class is registered once for the whole suite, after the base setup, with the
    // given-names window procedure and its extra window bytes.
    static void SetUpTestSuite()
    {
        RecordWindowTest::SetUpTestSuite();
        test_support::RegisterTestWindowClass(GivenNamesWindowClass, GivenNamesWndProc, GivenNamesWindowExtraBytes);
    }

    void SetUp() override
    {
        // The test overrides AppDir and the window position below. Saving the whole Settings value
        // here lets TearDown put every field back.
        saved_ = CurrentSettings;
        const std::string& names = folder_.str();
        // AppDir becomes the folder part of the temporary file's path. For example,
        // `C:\t\x\names.ndb` gives `C:\t\x`. Without a backslash, find_last_of returns npos and
        // the whole path is kept. lstrcpynA cuts the copy to the buffer's size, terminator
        // included.
        lstrcpynA(CurrentSettings.AppDir, names.substr(0, names.find_last_of('\\')).c_str(), sizeof CurrentSettings.AppDir);
        // A fixed position, so the window opens in the same place in every test and every
        // screenshot.
        CurrentSettings.edit.GivenNamesWindowX = 460;
        CurrentSettings.edit.GivenNamesWindowY = 360;
        // Windows opened later become children of MdiClient inside this frame.
        test_support::OpenMdiTestFrame("GivenNamesTestFrame", {IDM_HELP_BUTTON});
    }

    void TearDown() override
    {
        // The base teardown runs before the settings are restored, so it still sees the values
        // this test set.
        RecordWindowTest::TearDown();
        CurrentSettings = saved_;
    }

    // Page is the window's first child, which holds the controls. Names is the list view found on
    // that page.
    static HWND Page(HWND window) { return GetWindow(window, GW_CHILD); }
    static HWND Names(HWND window) { return GetDlgItem(Page(window), IDC_GIVEN_NAMES_LIST); }

    // Lists each MDI child in z-order. The tests count these to check how many given-names windows
    // are open.
    static std::vector<HWND> NameWindows()
    {
        std::vector<HWND> windows;
        for (HWND child = GetWindow(MdiClient, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            windows.push_back(child);
        return windows;
    }

    // Adds a name through the Add button and the edit dialog, choosing `original` (its text) when given.
    static void AddName(HWND window, const char* name, const char* original = nullptr)
    {
        // The handler is registered before the click because the edit dialog opens during the
        // click. The handler fills it in and closes it with OK.
        WhenDialogOpens(FrameWindow, [=](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_GIVEN_NAME_NAME, name);
            // Every entry whose text equals `original` is chosen. With no match the combo keeps
            // its default entry.
            if (original != nullptr)
                for (int i = 0; i < ComboCount(dialog, IDC_GIVEN_NAME_ORIGINAL); ++i)
                    if (ComboText(dialog, IDC_GIVEN_NAME_ORIGINAL, i) == original)
                        ChooseComboEntry(dialog, IDC_GIVEN_NAME_ORIGINAL, i);
            Click(dialog, IDOK);
        });
        Click(Page(window), IDC_GIVEN_NAMES_ADD);
    }

    // Selects the list-view row whose text is `name`. Start index -1 with LVFI_STRING searches the
    // whole list.
    static void SelectName(HWND window, const std::string& name)
    {
        LVFINDINFOA find = {};
        find.flags = LVFI_STRING;
        find.psz = name.c_str();
        const int index = static_cast<int>(SendMessageA(Names(window), LVM_FINDITEMA, -1, reinterpret_cast<LPARAM>(&find)));
        // A fatal assertion in a void helper returns only from the helper. The calling test then
        // goes on with the selection unchanged.
        ASSERT_GE(index, 0) << name;
        SelectListViewRow(Names(window), index);
    }

    // The full path of the given-names file. SetUp derives AppDir from it, and the tests check and
    // delete this same file.
    TempPath folder_{GivenNamesFileName};
    ScopedLanguage language_{ScopedLanguage::Master()};
    Settings saved_;
    // Records each message box's text, caption and type, and answers it with `answer`.
    AnsweredBoxes boxes_;
    // Hands `paths` to the file dialogs in turn and records each dialog's title in `titles`.
    test_support::FileDialogAnswers files_;
};

TEST_F(GivenNamesWindowTest, OneWindowOnAFileMadeOnFirstUseWhosePopulateFollowsTheDatabase)
{
    HWND window = OpenGivenNamesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), GetLanguageText("NAMES_TITLE"));
    // The window creates the file on first open.
    EXPECT_NE(GetFileAttributesA(folder_.c_str()), INVALID_FILE_ATTRIBUTES) << "the file was made";
    // A second open returns the same window instead of making another.
    EXPECT_EQ(OpenGivenNamesWindow(), window);
    EXPECT_EQ(NameWindows().size(), 1u);
    // Each row is read as two columns joined by '|': the name, then its original.
    EXPECT_TRUE(ListViewRows(Names(window), 2).empty());
    EXPECT_FALSE(IsItemEnabled(Page(window), IDC_GIVEN_NAMES_POPULATE)) << "no database is open";
    EXPECT_FALSE(IsItemEnabled(Page(window), IDC_GIVEN_NAMES_EDIT));
    test_support::PauseForScreenshot("given_names_empty");

    // WM_DATABASEOPENED enables Populate. WM_QUERYCLOSECHILD answers 0 and disables it again,
    // without closing the window.
    SendMessageA(window, WM_DATABASEOPENED, 0, 0);
    EXPECT_TRUE(IsItemEnabled(Page(window), IDC_GIVEN_NAMES_POPULATE));
    EXPECT_EQ(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0) << "it never stops a database from closing";
    EXPECT_FALSE(IsItemEnabled(Page(window), IDC_GIVEN_NAMES_POPULATE));
    EXPECT_EQ(NameWindows().size(), 1u);

    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(NameWindows().empty());
    // DeleteFileA fails while an open handle blocks the delete, so success shows that closing
    // released the file.
    EXPECT_TRUE(DeleteFileA(folder_.c_str())) << "the window let go of the file";
}

TEST_F(GivenNamesWindowTest, NamesAreAddedEditedAndRemovedVariantsFirst)
{
    HWND window = OpenGivenNamesWindow();
    ASSERT_NE(window, nullptr);
    // Rows come back sorted by name, with "-" where a name has no original. Jack sorts before
    // John, even though Jack was added later.
    AddName(window, "John");
    AddName(window, "Johnny", "John");
    AddName(window, "Jack", "John");
    // This name is 11 + 1 + 8 + 1 + 10 = 31 characters long. It is read back in full below.
    AddName(window, "Maximiliana Theodora Konstantin");
    EXPECT_EQ(ListViewRows(Names(window), 2),
              (std::vector<std::string>{"Jack|John", "John|-", "Johnny|John", "Maximiliana Theodora Konstantin|-"}));

    // A name with variants cannot become a variant; its variants are listed.
    SelectName(window, "John");
    // Both values start opposite to what is expected, so a handler that never ran fails the
    // checks.
    std::vector<std::string> variants;
    bool originalEnabled = true;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        variants = ListBoxTexts(dialog, IDC_GIVEN_NAME_VARIANTS);
        originalEnabled = IsItemEnabled(dialog, IDC_GIVEN_NAME_ORIGINAL);
        test_support::PauseForScreenshot("given_name_edit");
        Click(dialog, IDCANCEL);
    });
    Click(Page(window), IDC_GIVEN_NAMES_EDIT);
    EXPECT_EQ(variants, (std::vector<std::string>{"Jack", "Johnny"}));
    EXPECT_FALSE(originalEnabled);

    // A variant's originals are the main names, never itself; an empty name cannot be stored.
    SelectName(window, "Maximiliana Theodora Konstantin");
    std::vector<std::string> originals;
    std::string kept;
    bool okWhenEmpty = true;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        originals = ComboTexts(dialog, IDC_GIVEN_NAME_ORIGINAL);
        kept = ItemText(dialog, IDC_GIVEN_NAME_NAME);
        SetDlgItemTextA(dialog, IDC_GIVEN_NAME_NAME, "");
        okWhenEmpty = IsItemEnabled(dialog, IDOK);
        SetDlgItemTextA(dialog, IDC_GIVEN_NAME_NAME, kept.c_str());
        // Entry 0 is the "none" text and entry 1 is John, the only main name offered besides it.
        ChooseComboEntry(dialog, IDC_GIVEN_NAME_ORIGINAL, 1);
        Click(dialog, IDOK);
    });
    Click(Page(window), IDC_GIVEN_NAMES_EDIT);
    EXPECT_EQ(originals, (std::vector<std::string>{GetLanguageText("NAMES_EDIT_NONE"), "John"}));
    EXPECT_EQ(kept, "Maximiliana Theodora Konstantin") << "all 31 characters";
    EXPECT_FALSE(okWhenEmpty);
    EXPECT_EQ(ListViewRows(Names(window), 2).back(), "Maximiliana Theodora Konstantin|John");

    // The main name goes only once its variants are gone.
    SelectName(window, "John");
    Click(Page(window), IDC_GIVEN_NAMES_REMOVE);
    // The first removal of John is refused with a warning while Jack and Johnny still point to it,
    // and all four rows stay.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("NAMES_DELETEWARNING"));
    EXPECT_EQ(ListViewRows(Names(window), 2).size(), 4u);
    // The variants are removed before John, the main name, so no further warning appears and the
    // box count stays at 1.
    for (const char* name : {"Jack", "Johnny", "Maximiliana Theodora Konstantin", "John"}) {
        SelectName(window, name);
        Click(Page(window), IDC_GIVEN_NAMES_REMOVE);
    }
    EXPECT_TRUE(ListViewRows(Names(window), 2).empty());
    EXPECT_EQ(boxes_.boxes.size(), 1u);
}

// The given-names database given another name on the disk (a hard link) while its window is open: a name's save
// and its removal are refused and told, naming the file; the edit dialog stays with what was typed and the list as
// it was. Once the other name is gone both go through.
TEST_F(GivenNamesWindowTest, AFileOfSeveralNamesRefusesChangesAndSaysWhy)
{
    HWND window = OpenGivenNamesWindow();
    ASSERT_NE(window, nullptr);
    AddName(window, "John");
    // A second directory entry, other.ndb, is made in the same folder for the same file.
    test_support::HardLink other(folder_.str(),
                                 (std::filesystem::path(folder_.str()).parent_path() / "other.ndb").string());
    ASSERT_TRUE(other.Made());
    // The expected refusal is the language text with its first placeholder replaced by the file's
    // path.
    const std::string refusal = SubstituteFirstString(GetLanguageText("DATABASE_WRITE_LINKS"), folder_.c_str());

    std::string kept;
    // This is read inside the handler, right after OK. A count of 1 there shows the refusal
    // appeared while the dialog was still open.
    std::size_t boxesWhileOpen = 0;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_GIVEN_NAME_NAME, "Jack");
        Click(dialog, IDOK);
        boxesWhileOpen = boxes_.boxes.size();
        kept = ItemText(dialog, IDC_GIVEN_NAME_NAME);
        Click(dialog, IDCANCEL);
    });
    Click(Page(window), IDC_GIVEN_NAMES_ADD);
    EXPECT_EQ(boxesWhileOpen, 1u) << "the dialog stays open after the refusal";
    EXPECT_EQ(kept, "Jack");
    SelectName(window, "John");
    Click(Page(window), IDC_GIVEN_NAMES_REMOVE);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    // The refused save and the refused removal both show the same text with OK and an error icon.
    for (const AnsweredBoxes::Box& box : boxes_.boxes) {
        EXPECT_EQ(box.text, refusal);
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    EXPECT_EQ(ListViewRows(Names(window), 2), (std::vector<std::string>{"John|-"}));

    // With the extra name gone, both the add and the removal go through and no new box appears.
    other.Remove();
    AddName(window, "Jack");
    SelectName(window, "John");
    Click(Page(window), IDC_GIVEN_NAMES_REMOVE);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(ListViewRows(Names(window), 2), (std::vector<std::string>{"Jack|-"}));
}

TEST_F(GivenNamesWindowTest, PopulateOffersTheGivenNamesTheListLacks)
{
    test_support::TestDatabase family;
    // Each given part holds two words. The words the list lacks are what Populate offers.
    for (const char* given : {"Anna Maria", "Karl Johan", "ANNA Lisa"}) {
        // Each name is saved in its own read-write transaction.
        EngineTransaction transaction(family->file, TLV_READWRITE);
        NameRecord name(*family);
        name.AppendPart(NamePartGiven, given);
        name.AppendPart(NamePartSurname, "Berg");
        ASSERT_TRUE(name.Save());
    }
    // The global database is set before the window opens and cleared at the end, so later tests
    // see no database.
    CurrentDatabase = family.get();
    HWND window = OpenGivenNamesWindow();
    ASSERT_NE(window, nullptr);
    AddName(window, "Anna");
    std::vector<std::string> offered;
    std::vector<std::string> left;
    // The driver acts only once the populate dialog has this title and its word list is filled.
    // Acted() reports whether the action ran.
    test_support::DialogDriver driver(
        [](HWND dialog) {
            return WindowText(dialog) == GetLanguageText("NAMES_NEWLIST_TITLE") &&
                   SendDlgItemMessageA(dialog, IDC_POPULATE_WORDS, LB_GETCOUNT, 0, 0) > 0;
        },
        [&](HWND dialog) {
            offered = ListBoxTexts(dialog, IDC_POPULATE_WORDS);
            test_support::PauseForScreenshot("given_names_populate");
            // Entry 1 is Karl. Its Add opens the edit dialog, which is accepted, and Karl leaves
            // the offer list. The selection stays at index 1, which is now Lisa.
            SendDlgItemMessageA(dialog, IDC_POPULATE_WORDS, LB_SETCURSEL, 1, 0);
            WhenDialogOpens(dialog, [](HWND edit) { Click(edit, IDOK); });
            Click(dialog, IDC_POPULATE_ADD);
            left = ListBoxTexts(dialog, IDC_POPULATE_WORDS);
            EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_POPULATE_WORDS, LB_GETCURSEL, 0, 0), 1);
            Click(dialog, IDCANCEL);
        });
    Click(Page(window), IDC_GIVEN_NAMES_POPULATE);
    EXPECT_TRUE(driver.Acted());
    // The words are Anna, Maria, Karl, Johan, ANNA and Lisa. Anna is already listed, and ANNA goes
    // with it, so case is ignored. The rest appear sorted.
    EXPECT_EQ(offered, (std::vector<std::string>{"Johan", "Karl", "Lisa", "Maria"}));
    EXPECT_EQ(left, (std::vector<std::string>{"Johan", "Lisa", "Maria"}));
    EXPECT_EQ(ListViewRows(Names(window), 2), (std::vector<std::string>{"Anna|-", "Karl|-"}));
    SendMessageA(window, WM_CLOSE, 0, 0);
    CurrentDatabase = nullptr;
}

TEST_F(GivenNamesWindowTest, AFileOfNamesIsImportedAndTheListExportedAsItReadsBack)
{
    TempPath csv("names.csv");
    // The file has a header line, comma-separated fields and a quoted field that contains a comma.
    std::ofstream(csv.str(), std::ios::binary) << "Name,Original\r\nJOHNNY,JOHN\r\n\"Mary, Ann\",\r\n";
    HWND window = OpenGivenNamesWindow();
    ASSERT_NE(window, nullptr);
    files_.paths = {csv.str()};
    std::vector<std::string> previewBefore;
    std::vector<std::string> previewAfter;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        // The default delimiter is ';' and the header is skipped. Each line therefore previews as
        // one field, with the quotes already removed.
        EXPECT_EQ(ItemText(dialog, IDC_NAMES_IMPORT_DELIMITER), ";");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_NAMES_IMPORT_SKIPHEADER), BST_CHECKED);
        previewBefore = ListViewRows(GetDlgItem(dialog, IDC_NAMES_IMPORT_PREVIEW), 2);
        SetDlgItemTextA(dialog, IDC_NAMES_IMPORT_DELIMITER, ",");
        // After switching to ',' and pressing Update, the columns split and the quoted comma stays
        // inside the name.
        Click(dialog, IDC_NAMES_IMPORT_UPDATE);
        previewAfter = ListViewRows(GetDlgItem(dialog, IDC_NAMES_IMPORT_PREVIEW), 2);
        test_support::PauseForScreenshot("given_names_import");
        Click(dialog, IDOK);
    });
    Click(Page(window), IDC_GIVEN_NAMES_IMPORT);
    EXPECT_EQ(files_.titles.back(), GetLanguageText("NAMES_IMPORT_TITLE"));
    EXPECT_EQ(previewBefore, (std::vector<std::string>{"JOHNNY,JOHN|", "Mary, Ann,|"}));
    EXPECT_EQ(previewAfter, (std::vector<std::string>{"JOHNNY|JOHN", "Mary, Ann|"}));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // Three names were added, JOHNNY, JOHN and "Mary, Ann", so the count 3 appears in the result
    // text.
    EXPECT_NE(boxes_.boxes[0].text.find('3'), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("NAMES_IMPORT_RESULTTITLE"));
    // Imported names are stored with only the first letter upper case, so JOHNNY becomes Johnny
    // and "Mary, Ann" becomes "Mary, ann". JOHN, given as an original, becomes its own main name.
    EXPECT_EQ(ListViewRows(Names(window), 2), (std::vector<std::string>{"John|-", "Johnny|John", "Mary, ann|-"}));
    test_support::PauseForScreenshot("given_names_full");

    // The export writes the list as it stands, under a name given without extension.
    TempPath exported("export.csv");
    // Four characters are cut from the path, which drops ".csv". The export still writes
    // export.csv, so the extension is added.
    files_.paths = {exported.str().substr(0, exported.str().size() - 4)};
    Click(Page(window), IDC_GIVEN_NAMES_EXPORT);
    EXPECT_EQ(files_.titles.back(), GetLanguageText("NAMES_EXPORT_TITLE"));
    // The export writes the two headings and then one line per row, separated by ';' and ended
    // with CRLF. An empty original is written as an empty field.
    EXPECT_EQ(ReadWholeFile(exported.str()), std::string(GetLanguageText("NAMES_HEADING1")) + ";" +
                                            GetLanguageText("NAMES_HEADING2") +
                                            "\r\nJohn;\r\nJohnny;John\r\nMary, ann;\r\n");
    // A successful export shows no message box.
    EXPECT_EQ(boxes_.boxes.size(), 1u);

    // A file that cannot be opened is told with the system's reason; nothing is added.
    files_.paths = {csv.str() + ".missing"};
    WhenDialogOpens(FrameWindow, [](HWND dialog) { Click(dialog, IDOK); });
    Click(Page(window), IDC_GIVEN_NAMES_IMPORT);
    CancelPendingAction();
    // At least one more box tells of the file that cannot be opened, under the import dialog's
    // title.
    EXPECT_GE(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes.back().caption, GetLanguageText("NAMES_IMPORT_TITLE"));
    EXPECT_EQ(ListViewRows(Names(window), 2).size(), 3u);

    // A file of another kind is refused by its name; a file without a name is an import of none, told as any
    // import's count. Nothing is added.
    TempPath binary("picture.csv");
    // A .csv name over bytes that are not text.
    std::ofstream(binary.str(), std::ios::binary) << std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    TempPath empty("empty.csv");
    // A file of zero bytes.
    std::ofstream(empty.str(), std::ios::binary).flush();
    TempPath header("header.csv");
    // A file holding only the header line.
    std::ofstream(header.str(), std::ios::binary) << "Name;Original\r\n";
    const struct {
        std::string path;
        std::string text;
        std::string caption;
        UINT icon;
    } told[] = {
        {binary.str(), SubstituteText(GetLanguageText("NAMES_IMPORT_NOTTEXT"), {binary.str()}),
         GetLanguageText("NAMES_IMPORT_RESULTTITLE"), MB_ICONSTOP},
        {empty.str(), SubstituteText(GetLanguageText("NAMES_IMPORT_RESULT"), {"0"}),
         GetLanguageText("NAMES_IMPORT_RESULTTITLE"), MB_ICONINFORMATION},
        {header.str(), SubstituteText(GetLanguageText("NAMES_IMPORT_RESULT"), {"0"}),
         GetLanguageText("NAMES_IMPORT_RESULTTITLE"), MB_ICONINFORMATION},
    };
    // Each file goes through the import dialog with its defaults. The test expects exactly one new
    // box, with the given text and caption, and the list still at three names.
    for (const auto& t : told) {
        files_.paths = {t.path};
        const std::size_t before = boxes_.boxes.size();
        WhenDialogOpens(FrameWindow, [](HWND dialog) { Click(dialog, IDOK); });
        Click(Page(window), IDC_GIVEN_NAMES_IMPORT);
        ASSERT_EQ(boxes_.boxes.size(), before + 1) << t.path;
        EXPECT_EQ(boxes_.boxes.back().text, t.text) << t.path;
        EXPECT_EQ(boxes_.boxes.back().caption, t.caption) << t.path;
        // Only the icon bits of the box type are compared.
        EXPECT_EQ(boxes_.boxes.back().type & MB_ICONMASK, t.icon) << t.path;
        EXPECT_EQ(ListViewRows(Names(window), 2).size(), 3u) << t.path;
    }
}

// The export names a file: the open database and the given-names database are refused with one message and no
// question; a file that is there is replaced only after Yes, No keeping it byte for byte.
TEST_F(GivenNamesWindowTest, TheExportReplacesAFileOnlyAfterYesAndNeverAKeptOne)
{
    HWND window = OpenGivenNamesWindow();
    ASSERT_NE(window, nullptr);
    AddName(window, "Anne");
    // The text the export writes for the single name Anne.
    const std::string listed = std::string(GetLanguageText("NAMES_HEADING1")) + ";" +
                               GetLanguageText("NAMES_HEADING2") + "\r\nAnne;\r\n";
    test_support::TestDatabase database {false, "family.vdb"};
    KeepGivenNamesDatabase(CurrentSettings.AppDir);
    // The bytes are read before the attempts, so the checks after them show both files untouched.
    const std::string databaseBytes = ReadWholeFile(database.path().str());
    const std::string namesBytes = ReadWholeFile(folder_.str());
    for (const std::string& kept : {database.path().str(), folder_.str()}) {
        boxes_.boxes.clear();
        // The answer is set to Yes. A single box with OK and a stop icon then shows that no
        // question was asked, so no Yes could replace the file.
        boxes_.answer = IDYES;
        files_.paths = {kept};
        Click(Page(window), IDC_GIVEN_NAMES_EXPORT);
        ASSERT_EQ(boxes_.boxes.size(), 1u) << kept;
        EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("EXPORT_SAMEFILE"), {kept}));
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    }
    KeepGivenNamesDatabase("");
    EXPECT_EQ(ReadWholeFile(database.path().str()), databaseBytes);
    EXPECT_EQ(ReadWholeFile(folder_.str()), namesBytes);

    TempPath exported("export.csv");
    std::ofstream(exported.str(), std::ios::binary) << "the user's own list";
    // No comes first. The file then still holds its own text, and only the later Yes replaces it
    // with the list. The question's default button is the second one, No.
    for (const int answer : {IDNO, IDYES}) {
        boxes_.boxes.clear();
        boxes_.answer = answer;
        files_.paths = {exported.str()};
        Click(Page(window), IDC_GIVEN_NAMES_EXPORT);
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {exported.str()}));
        EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("NAMES_EXPORT_TITLE"));
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(ReadWholeFile(exported.str()), answer == IDNO ? "the user's own list" : listed);
    }
}

} // namespace
