// The import wizard, its progress dialog and its result, driven as a user would drive them.
#include "exchange/ui/import_wizard.h"
#include "build_paths.h"

#include <prsht.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "exchange/tests/import_test_support.h"
#include "exchange/tests/moved_during_import.h"
#include "exchange/ui/tests/fake_frame.h"
#include "exchange/ui/tests/wizard_sheet_test_support.h"
#include "persons/ui/event_type_dialogs.h"
#include "persons/ui/person_window.h"
#include "res/assertions_resource.h"
#include "res/excerpts_resource.h"
#include "res/persons_resource.h"
#include "res/person_window_resource.h"
#include "settings/settings.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "ui_common/custom_controls.h"
#include "platform/kept_files.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/file_dialog_answers.h"
#include "tests/support/gedcom_generate.h"
#include "tests/support/hard_links.h"
#include "tests/support/process_copy.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "res/exchange_resource.h"
#include "ui_common/file_dialog.h"
#include "res/frame_resource.h"

namespace {

using namespace dialog_test;
using exchange_test::FakeFrame;
using namespace import_test;
using namespace wizard_test;
using test_support::CountRows;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

// A file of `count` persons, enough for an import to take several steps of its dialog.
void WritePersons(const std::string& path, int count)
{
    WexmorWriter writer(path);
    for (int id = 1; id <= count; ++id)
        ExportPerson(writer.get(), id, 1 + id % 2, MakeName({{"Given", 6}, {"Surname", 4}}));
}

// Runs `onDialog` for every dialog of this thread that `owner` owns, once, as it comes up: the modal
// dialogs of an import run their own message loops, which serve this timer.
struct OwnedDialogs {
    static inline std::function<void(HWND)> onDialog;
    static inline HWND owner = nullptr;
    static inline std::vector<HWND> seen;
    static inline UINT_PTR timer = 0;

    static BOOL CALLBACK Visit(HWND window, LPARAM)
    {
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        if (std::string(className) == "#32770" && GetWindow(window, GW_OWNER) == owner && IsWindowVisible(window) &&
            std::find(seen.begin(), seen.end(), window) == seen.end()) {
            seen.push_back(window);
            onDialog(window);
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        EnumThreadWindows(GetCurrentThreadId(), Visit, 0);
    }
    OwnedDialogs(HWND ownerWindow, std::function<void(HWND)> action)
    {
        owner = ownerWindow;
        onDialog = std::move(action);
        seen.clear();
        timer = SetTimer(nullptr, 0, 30, Tick);
    }
    ~OwnedDialogs()
    {
        KillTimer(nullptr, timer);
        onDialog = nullptr;
    }
};

class ImportWizardTest : public WizardSheetTest {
protected:
    HWND OpenWizard(const std::string& path)
    {
        EXPECT_TRUE(InitImportWizardData(block_, path.c_str()));
        sheet_ = OpenImportWizardModeless(nullptr, block_);
        EXPECT_NE(sheet_, nullptr);
        return sheet_;
    }

    ScopedLanguage language_ {ScopedLanguage::Master()};
    TestDatabase database_ {true};
    TempPath file_ {"family.wmx", "vestrada_import_wizard_"};
    ImportWizardData block_;
};

TEST_F(ImportWizardTest, WexmorPagesFillTheBlockAndSkipTheGedcomOptions)
{
    CurrentDatabase = database_.get();
    OpenWizard(file_.str());
    EXPECT_EQ(ItemText(Page(), IDC_IMPORT_PATH), file_.str());
    EXPECT_EQ(ItemText(Page(), IDC_IMPORT_FORMAT), GetLanguageText("IMPORT_FILE_WEXMOR20"));
    EXPECT_EQ(ItemText(Page(), IDC_IMPORT_INTRO), GetLanguageText("IMPORT_FILE_INTRO"));
    EXPECT_TRUE(ButtonEnabled(WizardNext));
    // The title bar shows the title of the page on show, as the export wizard's does.
    EXPECT_EQ(WindowText(sheet_), GetLanguageText("IMPORT_FILE_TITLE"));
    test_support::PauseForScreenshot("import_file_page");

    Press(PSBTN_NEXT);
    HWND database = Page();
    EXPECT_EQ(WindowText(sheet_), GetLanguageText("IMPORT_DATABASE_TITLE"));
    test_support::PauseForScreenshot("import_database_page");
    EXPECT_TRUE(IsItemEnabled(database, IDC_IMPORT_EXISTING));
    EXPECT_EQ(IsDlgButtonChecked(database, IDC_IMPORT_NEW), BST_CHECKED);
    EXPECT_EQ(ItemText(database, IDC_IMPORT_OPENPATH), database_->path);
    EXPECT_FALSE(ButtonEnabled(WizardNext)) << "no new file named yet";
    CheckRadioButton(database, IDC_IMPORT_EXISTING, IDC_IMPORT_NEW, IDC_IMPORT_EXISTING);
    Click(database, IDC_IMPORT_EXISTING);
    EXPECT_TRUE(ButtonEnabled(WizardNext));
    EXPECT_EQ(block_.createNewDatabase, 0u);

    Press(PSBTN_NEXT);
    EXPECT_EQ(ItemText(Page(), IDC_IMPORT_LOGPATH), block_.logPath);
    Press(PSBTN_NEXT);
    HWND data = Page();
    CheckDlgButton(data, IDC_IMPORT_RESEARCH, BST_CHECKED);
    Click(data, IDC_IMPORT_RESEARCH);
    CheckDlgButton(data, IDC_IMPORT_OBJECT, BST_CHECKED);
    Click(data, IDC_IMPORT_OBJECT);
    EXPECT_EQ(block_.importResearch, 0u);
    EXPECT_EQ(block_.importObjects, 0u);
    EXPECT_EQ(block_.importSources, 1u);

    Press(PSBTN_NEXT);
    HWND finish = Page();
    EXPECT_NE(GetDlgItem(finish, IDC_IMPORT_FINISHTEXT), nullptr) << "a Wexmor import skips the GEDCOM options";
    const std::string text = ItemText(finish, IDC_IMPORT_FINISHTEXT);
    EXPECT_NE(text.find("family.wmx"), std::string::npos) << text;
    EXPECT_NE(text.find("test.vdb"), std::string::npos) << text;
    EXPECT_TRUE(ButtonEnabled(WizardFinish) || ButtonEnabled(WizardNext));
    // Back goes through the pages in their order: the GEDCOM options come before the finish page.
    Press(PSBTN_BACK);
    EXPECT_NE(GetDlgItem(Page(), IDC_IMPORT_GIVENNAME), nullptr) << "Back leads to the page before the finish";
    Press(PSBTN_BACK);
    EXPECT_NE(GetDlgItem(Page(), IDC_IMPORT_RESEARCH), nullptr) << "and then to the data page";
    Press(PSBTN_NEXT);
    EXPECT_NE(GetDlgItem(Page(), IDC_IMPORT_FINISHTEXT), nullptr) << "Next from the data page skips the options again";
    Press(PSBTN_FINISH);
    EXPECT_EQ(block_.finished, 1u);
}

// Browse on the log page: the save-file dialog proposes the derived log, and the file chosen becomes the
// log; Cancel keeps the log as it was, and the imported file itself is never taken as its log.
TEST_F(ImportWizardTest, BrowseChoosesTheLogFile)
{
    struct Choice {
        static bool Answer(OPENFILENAMEA& dialog, void* context)
        {
            auto* self = static_cast<Choice*>(context);
            self->proposed = dialog.lpstrFile;
            self->title = dialog.lpstrTitle != nullptr ? dialog.lpstrTitle : "";
            self->defaultExtension = dialog.lpstrDefExt != nullptr ? dialog.lpstrDefExt : "";
            self->asksBeforeReplacing = (dialog.Flags & OFN_OVERWRITEPROMPT) != 0;
            if (self->chosen.empty())
                return false;
            std::snprintf(dialog.lpstrFile, dialog.nMaxFile, "%s", self->chosen.c_str());
            return true;
        }
        std::string chosen, proposed, title, defaultExtension;
        bool asksBeforeReplacing = false;
    } choice;
    SetFileDialogAnswerer(Choice::Answer, &choice);
    CurrentDatabase = database_.get();
    OpenWizard(file_.str());
    const std::string derived = block_.logPath;
    Press(PSBTN_NEXT);
    Press(PSBTN_NEXT);
    HWND logPage = Page();
    ASSERT_NE(GetDlgItem(logPage, IDC_IMPORT_LOGBROWSE), nullptr);
    EXPECT_EQ(ItemText(logPage, IDC_IMPORT_LOGBROWSE), GetLanguageText("BUTTON_BROWSE"));

    Click(logPage, IDC_IMPORT_LOGBROWSE); // cancelled
    EXPECT_EQ(choice.proposed, derived);
    EXPECT_EQ(choice.title, GetLanguageText("IMPORT_LOGFILE_BROWSE"));
    EXPECT_EQ(choice.defaultExtension, "log");
    EXPECT_FALSE(choice.asksBeforeReplacing) << "the wizard asks itself, after refusing a file it may not write";
    EXPECT_EQ(std::string(block_.logPath), derived);

    const std::string elsewhere = (std::filesystem::temp_directory_path() / "elsewhere.log").string();
    choice.chosen = elsewhere;
    Click(logPage, IDC_IMPORT_LOGBROWSE);
    EXPECT_EQ(std::string(block_.logPath), elsewhere);
    EXPECT_EQ(ItemText(logPage, IDC_IMPORT_LOGPATH), elsewhere);

    choice.chosen = file_.str();
    Click(logPage, IDC_IMPORT_LOGBROWSE);
    EXPECT_EQ(choice.proposed, elsewhere) << "the next Browse starts from the chosen log";
    EXPECT_EQ(std::string(block_.logPath), file_.str() + ".log");

    // The open database is no log: the wizard says so and keeps the log it had.
    const std::filesystem::path open = database_->path;
    choice.chosen = (open.parent_path() / "." / open.filename()).string();
    boxes_.boxes.clear();
    Click(logPage, IDC_IMPORT_LOGBROWSE);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("IMPORT_LOGFILE_SAMEFILE"), {choice.chosen}));
    EXPECT_EQ(std::string(block_.logPath), file_.str() + ".log");
    SetFileDialogAnswerer(nullptr, nullptr);
    Press(PSBTN_NEXT);
    EXPECT_NE(GetDlgItem(Page(), IDC_IMPORT_RESEARCH), nullptr) << "Next goes on to the data page";
}

// A log of that name that is there (the log of an earlier import, or a file of the user's) is replaced only
// after Yes, asked once: on leaving the log page for the derived log, on Browse for a chosen one. No keeps the
// page, to choose another file, and the file as it was.
TEST_F(ImportWizardTest, AnExistingLogIsReplacedOnlyAfterYes)
{
    CurrentDatabase = database_.get();
    OpenWizard(file_.str());
    const std::string derived = block_.logPath;
    WriteWholeFile(derived, "the user's own notes");
    Press(PSBTN_NEXT);
    Press(PSBTN_NEXT);
    const auto onLogPage = [&] { return GetDlgItem(Page(), IDC_IMPORT_LOGBROWSE) != nullptr; };
    ASSERT_TRUE(onLogPage());
    boxes_.boxes.clear();
    boxes_.answer = IDNO;
    Press(PSBTN_NEXT);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("IMPORT_LOGFILE_REPLACE"), {derived}));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_TRUE(onLogPage()) << "No keeps the page";

    // Browse to another file that is there: asked at once; No keeps the log as it was.
    const std::string other = derived + ".old";
    WriteWholeFile(other, "another file of the user's");
    test_support::FileDialogAnswers answers;
    answers.paths = {other};
    Click(Page(), IDC_IMPORT_LOGBROWSE);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, SubstituteText(GetLanguageText("IMPORT_LOGFILE_REPLACE"), {other}));
    EXPECT_EQ(std::string(block_.logPath), derived);

    boxes_.answer = IDYES;
    Press(PSBTN_NEXT);
    EXPECT_EQ(boxes_.boxes.size(), 3u);
    EXPECT_FALSE(onLogPage()) << "Yes goes on";
    Press(PSBTN_BACK);
    Press(PSBTN_NEXT);
    EXPECT_EQ(boxes_.boxes.size(), 3u) << "asked once for that file";
    EXPECT_FALSE(onLogPage());
    EXPECT_EQ(ReadWholeFile(derived), "the user's own notes") << "nothing is written before Finish";
    EXPECT_EQ(ReadWholeFile(other), "another file of the user's");

    // The wizard cancelled: its Yes went with its block, and the next import asks again.
    Press(PSBTN_CANCEL);
    DestroyWindow(sheet_);
    OpenWizard(file_.str());
    EXPECT_FALSE(platform::ReplaceConsented(derived));
    Press(PSBTN_NEXT);
    Press(PSBTN_NEXT);
    ASSERT_TRUE(onLogPage());
    boxes_.answer = IDNO;
    Press(PSBTN_NEXT);
    ASSERT_EQ(boxes_.boxes.size(), 4u);
    EXPECT_EQ(boxes_.boxes[3].text, SubstituteText(GetLanguageText("IMPORT_LOGFILE_REPLACE"), {derived}));
    EXPECT_TRUE(onLogPage());
    CurrentDatabase = nullptr;
}

TEST_F(ImportWizardTest, GedcomOptionsAndNoOpenDatabase)
{
    CurrentDatabase = nullptr;
    TempPath gedcom("tree.GED", "vestrada_import_wizard_ged_");
    OpenWizard(gedcom.str());
    EXPECT_EQ(ItemText(Page(), IDC_IMPORT_FORMAT), GetLanguageText("IMPORT_FILE_GEDCOM"));
    Press(PSBTN_NEXT);
    HWND database = Page();
    EXPECT_FALSE(IsItemEnabled(database, IDC_IMPORT_EXISTING));
    EXPECT_FALSE(IsItemEnabled(database, IDC_IMPORT_NEW));
    EXPECT_EQ(IsDlgButtonChecked(database, IDC_IMPORT_NEW), BST_CHECKED);
    EXPECT_FALSE(ButtonEnabled(WizardNext)) << "only a new database can take the import";
    EXPECT_TRUE(ButtonEnabled(WizardBack));
    // As if a name had been browsed.
    std::snprintf(block_.newDatabasePath, sizeof block_.newDatabasePath, "%s", "C:\\trees\\new.vdb");
    Click(database, IDC_IMPORT_NEW);
    EXPECT_TRUE(ButtonEnabled(WizardNext));
    EXPECT_EQ(block_.createNewDatabase, 1u);
    Press(PSBTN_NEXT);
    Press(PSBTN_NEXT);
    Press(PSBTN_NEXT);
    HWND options = Page();
    ASSERT_NE(GetDlgItem(options, IDC_IMPORT_GIVENNAME), nullptr) << "a GEDCOM import shows its options";
    EXPECT_EQ(IsDlgButtonChecked(options, IDC_IMPORT_USERDEFINED), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(options, IDC_IMPORT_GREGORIAN), BST_UNCHECKED);
    EXPECT_EQ(ComboCount(options, IDC_IMPORT_PERSONADD), 3);
    EXPECT_EQ(ComboText(options, IDC_IMPORT_EVENTADD, 2), GetLanguageText("IMPORT_GEDCOM_EVENTADD2"));
    CheckDlgButton(options, IDC_IMPORT_GREGORIAN, BST_CHECKED);
    Click(options, IDC_IMPORT_GREGORIAN);
    ChooseComboEntry(options, IDC_IMPORT_PERSONADD, 2);
    ChooseComboEntry(options, IDC_IMPORT_EVENTADD, 1);
    EXPECT_EQ(block_.gedcomGregorian, 1u);
    EXPECT_EQ(block_.gedcomPersonAdd, 2u);
    EXPECT_EQ(block_.gedcomEventAdd, 1u);
    Press(PSBTN_NEXT);
    const std::string text = ItemText(Page(), IDC_IMPORT_FINISHTEXT);
    EXPECT_NE(text.find("tree.GED"), std::string::npos);
    EXPECT_NE(text.find("new.vdb"), std::string::npos);
}

// Serves this thread's messages until the progress dialog's timer, which runs its steps, has come many times
// (a dialog whose work runs without a timer: until other timers or an empty queue have come as many times
// over), and answers whether the dialog's bar stayed where it was meanwhile.
bool ProgressStaysWhileServing(HWND progress)
{
    const auto position = [progress] { return SendDlgItemMessageA(progress, IDC_IMPORT_PROGRESS, PBM_GETPOS, 0, 0); };
    const LRESULT before = position();
    int steps = 0;
    int others = 0;
    MSG message;
    while (steps < 25 && others < 100 && position() == before) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT)
                ++others;
            continue;
        }
        if (message.message == WM_TIMER)
            ++(message.hwnd == progress ? steps : others);
        DispatchMessageA(&message);
    }
    return position() == before;
}

// The progress dialog: Cancel asks, and nothing is read while the question is open; No goes on, Yes keeps
// nothing; Enter never ends the import early.
TEST_F(ImportWizardTest, ProgressDialogPausesForItsQuestion)
{
    // Enough persons that the import outlasts the driver's look for the dialog (every 30 ms) many times over.
    constexpr int persons = 40000;
    WritePersons(file_.str(), persons);
    struct Case {
        const char* name;
        int answer;
        bool sendEnter;
        bool stored;
    } cases[] = {{"No", IDNO, true, true}, {"Yes", IDYES, false, false}};
    for (const Case& c : cases) {
        TestDatabase database(true);
        FakeFrame owner;
        ImportWizardData block;
        ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
        boxes_.answer = c.answer;
        boxes_.boxes.clear();
        bool stillWhileAsked = false;
        HWND progress = nullptr;
        boxes_.whileShown = [&](const test_support::AnsweredBoxes::Box&) {
            stillWhileAsked = ProgressStaysWhileServing(progress);
        };
        OwnedDialogs driver(owner.window, [&](HWND dialog) {
            progress = dialog;
            EXPECT_EQ(WindowText(dialog), GetLanguageText("IMPORT_EXECUTE_TITLE"));
            if (c.sendEnter)
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        const bool stored = RunWexmorImportDialog(owner.window, *database, block);
        EXPECT_EQ(stored, c.stored) << c.name;
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("WEXMOR_IMPORT_WARNING"));
        EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("WEXMOR_IMPORT_WTITLE"));
        EXPECT_TRUE(stillWhileAsked) << c.name;
        EXPECT_EQ(CountRows(*database, TablePerson), c.stored ? persons : 0) << c.name;
        EXPECT_EQ(block.failed, c.stored ? 0u : 1u) << c.name;
    }
    boxes_.whileShown = nullptr;
}

// A file whose header cannot be read is told over the progress dialog, shown by then; nothing is imported.
TEST_F(ImportWizardTest, AHeaderThatCannotBeReadIsToldOverTheProgressDialog)
{
    WriteWholeFile(file_.str(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmor>"
                                "<file><version>200</version></file><header></header></wexmor>");
    TestDatabase database(true);
    FakeFrame owner;
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
    boxes_.boxes.clear();
    HWND progress = nullptr;
    bool progressShown = false;
    boxes_.whileShown = [&](const test_support::AnsweredBoxes::Box& box) {
        progress = box.owner;
        progressShown = box.owner != nullptr && IsWindowVisible(box.owner) &&
                        GetWindow(box.owner, GW_OWNER) == owner.window &&
                        WindowText(box.owner) == GetLanguageText("IMPORT_EXECUTE_TITLE");
    };
    EXPECT_FALSE(RunWexmorImportDialog(owner.window, *database, block));
    boxes_.whileShown = nullptr;
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("WEXMOR_IMPORT_ERROR"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_NE(progress, owner.window);
    EXPECT_TRUE(progressShown) << "the box stands over the progress dialog";
    EXPECT_FALSE(IsWindow(progress)) << "the dialog ends with the box";
    EXPECT_EQ(block.failed, 1u);
    EXPECT_EQ(CountRows(*database, TablePerson), 0);
}

// A database whose file was given another name on the disk (a hard link) refuses the import's transaction: the
// box over the progress dialog and the log say so, naming the file, never that the file's header is damaged, and
// nothing is imported. Once the other name is gone the same file imports.
TEST_F(ImportWizardTest, ADatabaseOfSeveralNamesIsToldAsWhatRefusedTheImport)
{
    WritePersons(file_.str(), 2);
    TestDatabase database(true);
    test_support::HardLink other(database.path().str(),
                                 (std::filesystem::path(database.path().str()).parent_path() / "other.vdb").string());
    ASSERT_TRUE(other.Made());
    FakeFrame owner;
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
    {
        ImportLog log;
        ASSERT_TRUE(log.Create(block.logPath));
        block.log = &log;
        boxes_.boxes.clear();
        HWND progress = nullptr;
        boxes_.whileShown = [&](const test_support::AnsweredBoxes::Box& box) { progress = box.owner; };
        EXPECT_FALSE(RunWexmorImportDialog(owner.window, *database, block));
        boxes_.whileShown = nullptr;
        block.log = nullptr;
        log.Close();
        const std::string refusal = SubstituteText(GetLanguageText("IMPORT_DATABASE_LINKS"), {database->path});
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, refusal);
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
        EXPECT_NE(progress, nullptr);
        EXPECT_NE(progress, owner.window) << "the box stands over the progress dialog";
        EXPECT_NE(ReadWholeFile(block.logPath).find(refusal), std::string::npos) << ReadWholeFile(block.logPath);
        EXPECT_EQ(block.failed, 1u);
        EXPECT_EQ(CountRows(*database, TablePerson), 0);
    }

    other.Remove();
    ImportWizardData again;
    ASSERT_TRUE(InitImportWizardData(again, file_.c_str()));
    boxes_.boxes.clear();
    EXPECT_TRUE(RunWexmorImportDialog(owner.window, *database, again));
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(CountRows(*database, TablePerson), 2);
}

// What follows a wizard that ended with Finish for the file at `path`, as a user meets it: over a frame of its
// own, into the current database, up to the result, which OK closes (paused for the screenshot `picture`).
struct ImportAfterWizard {
    ImportWizardData block;
    bool imported = false;
    std::string result; // the result's text

    ImportAfterWizard(const std::string& path, const char* picture)
    {
        FakeFrame owner;
        ShowWindow(owner.window, SW_SHOW);
        EXPECT_TRUE(InitImportWizardData(block, path.c_str()));
        block.finished = 1;
        OwnedDialogs closer(owner.window, [&](HWND dialog) {
            if (GetDlgItem(dialog, IDC_IMPORT_RESULTTEXT) == nullptr)
                return;
            result = ItemText(dialog, IDC_IMPORT_RESULTTEXT);
            test_support::PauseForScreenshot(picture);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        imported = RunImportAfterWizard(owner.window, block, nullptr);
    }
};

// A file whose header cannot be read, or whose root element cannot, imported as a user meets it after the
// wizard: the box, the result that says the import failed, and a log that tells why, as it does for every other
// element: the error's text and where the reader stopped.
TEST_F(ImportWizardTest, AFileThatCannotBeReadIsToldInTheLogToo)
{
    struct Case {
        const char* name;
        const char* bytes;
        const char* boxKey;
        const char* errorKey; // the log's entry begins with its text
        const char* picture;
    } cases[] = {
        {"a header without the exporting system",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmor>"
         "<file><version>200</version><level>3</level></file><header></header></wexmor>",
         "WEXMOR_IMPORT_ERROR", "IMPORT_ERROR24", "import_header_error_result"},
        {"another root element", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmr>", "WEXMOR_IMPORT_OPENERROR",
         "WEXMOR_OPENERROR_ROOT", "import_open_error_result"},
    };
    CurrentDatabase = database_.get();
    for (const Case& c : cases) {
        TempPath file("unreadable.wmx", "vestrada_import_unreadable_");
        WriteWholeFile(file.str(), c.bytes);
        boxes_.boxes.clear();
        const ImportAfterWizard run(file.str(), c.picture);
        EXPECT_TRUE(run.imported) << c.name;
        EXPECT_EQ(run.block.failed, 1u) << c.name;
        // No ASSERT in the loop: the current database must be reset after it.
        EXPECT_EQ(boxes_.boxes.size(), 1u) << c.name;
        if (!boxes_.boxes.empty()) {
            EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText(c.boxKey)) << c.name;
            EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP)) << c.name;
        }
        EXPECT_EQ(run.result, GetLanguageText("IMPORT_FAILED")) << c.name;
        const std::string log = ReadWholeFile(run.block.logPath);
        EXPECT_EQ(log.rfind(std::string(GetLanguageText(c.errorKey)) + "\r\n\r\n", 0), 0u) << c.name << "\n" << log;
        EXPECT_NE(log.find("^\r\n\r\n"), std::string::npos) << c.name << ": where the reader stopped\n" << log;
    }
    CurrentDatabase = nullptr;
    EXPECT_EQ(CountRows(*database_, TablePerson), 0);
}

// Runs `action` with the position of its bar each time the progress dialog of the import's database writes is about
// to take its next steps, at its timer: between two of the import's elements. The dialogs this thread makes meanwhile
// are subclassed as they are created (a hook on every message sent would slow each one down under Wine).
struct BeforeImportSteps {
    static inline std::function<void(int)> action;
    static inline HHOOK hook = nullptr;
    static inline WNDPROC dialogProcedure = nullptr;
    static LRESULT CALLBACK Dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_TIMER && action &&
            ItemText(dialog, IDC_IMPORT_MESSAGE) == GetLanguageText("IMPORT_EXECUTE_MESSAGE"))
            action(static_cast<int>(SendDlgItemMessageA(dialog, IDC_IMPORT_PROGRESS, PBM_GETPOS, 0, 0)));
        return CallWindowProcA(dialogProcedure, dialog, message, wParam, lParam);
    }
    static LRESULT CALLBACK Created(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[16] = {};
        if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name) > 0 &&
            std::string(name) == "#32770")
            dialogProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(reinterpret_cast<HWND>(wParam), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Dialog)));
        return CallNextHookEx(hook, code, wParam, lParam);
    }
    explicit BeforeImportSteps(std::function<void(int)> what)
    {
        action = std::move(what);
        hook = SetWindowsHookExA(WH_CBT, Created, nullptr, GetCurrentThreadId());
    }
    ~BeforeImportSteps()
    {
        UnhookWindowsHookEx(hook);
        action = nullptr;
    }
    BeforeImportSteps(const BeforeImportSteps&) = delete;
    BeforeImportSteps& operator=(const BeforeImportSteps&) = delete;
};

// A large GEDCOM import after the wizard into the open database of many persons, opened as the program opens it,
// while the database's folder is moved as the host moves it (its mv) between two steps of the progress dialog, once
// the import has written early or before, or to another file system: the result the user sees tells what became of
// the import, and nothing of it is lost without a word, at the next open where the file went, nor through the same
// handle once the folder is back. One case of the table each, so that their shards share them out.
class FolderMovedDuringImport : public ImportWizardTest, public ::testing::WithParamInterface<int> {};

TEST_P(FolderMovedDuringImport, LosesNothingSilently)
{
    test_support::ScopedListStates lists{AddListStateMakers};
    const moved_during_import::Moving& moving = moved_during_import::Cases[GetParam()];
    SCOPED_TRACE(moving.name);
    moved_during_import::MovingCase c(moving);
    ASSERT_TRUE(c.Ready());
    CurrentDatabase = &c.Opened();
    boxes_.boxes.clear();
    const BeforeImportSteps mover([&](int read) { c.MoveWhenItsTime(read); });
    const std::string picture = "import_moved_result" + std::to_string(GetParam() + 1);
    const ImportAfterWizard run(c.Gedcom(), picture.c_str());
    CurrentDatabase = nullptr;
    EXPECT_TRUE(run.imported);
    ASSERT_TRUE(c.MovedInTime()) << "the folder moved at its moment, while the import ran";
    const bool stored = run.block.failed == 0;
    EXPECT_EQ(run.result, GetLanguageText(stored ? "IMPORT_OK" : "IMPORT_FAILED"));
    // A refusal is told as the file no longer at its name, nothing else.
    for (const test_support::AnsweredBoxes::Box& box : boxes_.boxes)
        EXPECT_EQ(box.text, c.Refusal());
    if (stored) {
        EXPECT_TRUE(boxes_.boxes.empty());
    }
    c.ExpectNothingLostSilently(stored, run.block);
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, FolderMovedDuringImport,
                         ::testing::Range(0, static_cast<int>(std::size(moved_during_import::Cases))));

// A family as a user meets it: a GEDCOM file of a couple with a child, a source the family cites, a FACT without
// TYPE and a header that names its owner, imported into a database that has an owner of its own. The result
// says that it was imported; the event-type list shows the fact's type; each partner's window shows the
// marriage and the family's note; the owner is the file's, whole.
const char* const FamilyFile =
    "0 HEAD\r\n1 SOUR Kith\r\n1 CHAR ANSI\r\n1 SUBM @U1@\r\n"
    "0 @U1@ SUBM\r\n1 NAME Jane Owner\r\n1 ADDR 2 Mill Lane\r\n2 CONT Bath\r\n1 PHON 01225 100\r\n"
    "0 @I1@ INDI\r\n1 NAME Tom /Ash/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 12 MAR 1870\r\n1 FACT Blue eyes\r\n"
    "0 @I2@ INDI\r\n1 NAME Ann /Birch/\r\n1 SEX F\r\n0 @I3@ INDI\r\n1 NAME Sam /Ash/\r\n1 SEX M\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 MARR\r\n2 DATE 4 MAY 1899\r\n"
    "2 PLAC Bath\r\n1 SOUR @S1@\r\n2 PAGE folio 12\r\n1 NOTE Married in secret\r\n"
    "0 @S1@ SOUR\r\n1 TITL Parish register of Bath\r\n0 TRLR\r\n";

// The personal-data page of a person window: the page with the move buttons and the list of assertions.
HWND PersonDataList(HWND window)
{
    HWND editor = GetWindow(window, GW_CHILD);
    for (HWND page = GetWindow(editor, GW_CHILD); page != nullptr; page = GetWindow(page, GW_HWNDNEXT))
        if (GetDlgItem(page, IDC_PERSON_DATA_TOP) != nullptr && GetDlgItem(page, IDC_PERSON_DATA_LIST) != nullptr)
            return GetDlgItem(page, IDC_PERSON_DATA_LIST);
    return nullptr;
}

TEST_F(ImportWizardTest, AFamilyFileAsTheUserMeetsIt)
{
    TempPath gedcom("family.ged", "vestrada_import_family_");
    WriteWholeFile(gedcom.str(), FamilyFile);
    DatabaseHeader& header = database_->header;
    std::snprintf(header.ownerName, sizeof header.ownerName, "Old Owner");
    std::snprintf(header.ownerAddress1, sizeof header.ownerAddress1, "1 Old Road");
    std::snprintf(header.ownerAddress2, sizeof header.ownerAddress2, "Oldham");
    std::snprintf(header.ownerCity, sizeof header.ownerCity, "Lancashire");
    std::snprintf(header.ownerPhone, sizeof header.ownerPhone, "0161 000");
    {
        EngineTransaction transaction(database_->file, TLV_READWRITE);
        ASSERT_EQ(tlvWriteRecord(database_->TableId(TableMain2), 1, &header, database_->file), 0);
    }
    CurrentDatabase = database_.get();
    {
        const ImportAfterWizard run(gedcom.str(), "import_family_result");
        ASSERT_TRUE(run.imported);
        EXPECT_EQ(run.block.failed, 0u) << ReadWholeFile(run.block.logPath);
        EXPECT_EQ(run.result, GetLanguageText("IMPORT_OK"));
    }
    EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
    EXPECT_STREQ(header.ownerName, "Jane Owner");
    EXPECT_STREQ(header.ownerAddress1, "2 Mill Lane");
    EXPECT_STREQ(header.ownerAddress2, "Bath");
    EXPECT_STREQ(header.ownerCity, "");
    EXPECT_STREQ(header.ownerPhone, "01225 100");

    // The event-type list: the fact's type by the name the list shows, with its tag.
    HWND types = CreateDialogParamA(AppInstance, EventTypeListResource, nullptr, EventTypeListDlgProc, 0);
    ASSERT_NE(types, nullptr);
    HWND typeList = GetDlgItem(types, IDC_EVENTTYPE_LIST);
    const std::vector<std::string> rows = ListViewRows(typeList, 4);
    const auto fact =
        std::find_if(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind("Fact|", 0) == 0; });
    ASSERT_NE(fact, rows.end()) << ::testing::PrintToString(rows);
    EXPECT_EQ(*fact, std::string("Fact|") + GetLanguageText("EVENTTYPE_ATTRIBUTE") + "|other|FACT");
    const int row = static_cast<int>(fact - rows.begin());
    LVITEMA selected {};
    selected.stateMask = selected.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(typeList, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&selected));
    SendMessageA(typeList, LVM_ENSUREVISIBLE, row, FALSE);
    ShowWindow(types, SW_SHOW);
    test_support::PauseForScreenshot("import_family_eventtypes");
    DestroyWindow(types);

    // The partners' windows: the marriage and the family's note in each; the fact in Tom's.
    RegisterCustomControls(AppInstance);
    test_support::RegisterTestWindowClass("PersonWClass", PersonWndProc, 36);
    std::strcpy(CurrentSettings.dateFormat.Formats[0], "{dd}.{mm}.{yyyy}");
    CurrentSettings.dateFormat.FormatCount = 1;
    CurrentSettings.dateFormat.OutputFormat = 0;
    test_support::OpenMdiTestFrame("ImportFamilyFrame", {IDM_FILE_SAVE});
    for (const std::int32_t person : {1, 2}) {
        HWND window = OpenPersonWindow(person);
        ASSERT_NE(window, nullptr);
        test_support::PumpMessages();
        HWND dataList = PersonDataList(window);
        const std::vector<std::string> data = ListViewRows(dataList, 4);
        const std::string shown = ::testing::PrintToString(data);
        EXPECT_NE(shown.find("Married in secret"), std::string::npos) << person << shown;
        EXPECT_EQ(shown.find("Blue eyes") != std::string::npos, person == 1) << person << shown;
        test_support::PauseForScreenshot(person == 1 ? "import_family_tom" : "import_family_ann");
        // The marriage cites what the family record cites.
        const auto marriage = std::find_if(data.begin(), data.end(), [](const std::string& row) {
            return row.find("04.05.1899") != std::string::npos;
        });
        ASSERT_NE(marriage, data.end()) << person << shown;
        SelectListViewRow(dataList, static_cast<int>(marriage - data.begin()));
        std::vector<std::string> citations;
        WhenDialogOpens(FrameWindow, [&](HWND editor) {
            HWND excerpts = nullptr;
            for (HWND page = FindWindowExA(editor, nullptr, "#32770", nullptr); page != nullptr;
                 page = FindWindowExA(editor, page, "#32770", nullptr))
                if (GetDlgItem(page, IDC_EXCERPTS_BOTTOM) != nullptr)
                    excerpts = page;
            if (excerpts != nullptr) {
                citations = ListViewRows(GetDlgItem(excerpts, IDC_EXCERPTS_LIST), 3);
                if (person == 1) {
                    // The excerpts' tab, after the roles', shown for the picture.
                    TabCtrl_SetCurSel(GetDlgItem(editor, IDC_ASSERTION_TABS), 1);
                    for (HWND page = FindWindowExA(editor, nullptr, "#32770", nullptr); page != nullptr;
                         page = FindWindowExA(editor, page, "#32770", nullptr))
                        if (GetDlgItem(page, IDC_EVENT_TYPE) == nullptr)
                            ShowWindow(page, page == excerpts ? SW_SHOW : SW_HIDE);
                    test_support::PauseForScreenshot("import_family_marriage_citations");
                }
            }
            Click(editor, IDCANCEL);
        });
        SendMessageA(GetParent(dataList), WM_COMMAND, IDM_VIEW_DATA, 0);
        EXPECT_EQ(citations, (std::vector<std::string> {"folio 12|Unknown|Parish register of Bath"})) << person;
        SendMessageA(window, WM_CLOSE, 0, 0);
    }
    test_support::CloseMdiTestFrame();
    CurrentDatabase = nullptr;
}

// Shows the box of a header that cannot be read, a real one, over its progress dialog, for a screenshot: run by
// hand with --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(ImportWizardTest, DISABLED_ShowTheHeaderErrorForScreenshots)
{
    WriteWholeFile(file_.str(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmor>"
                                "<file><version>200</version></file><header></header></wexmor>");
    SetMessageBoxAnswerer(nullptr, nullptr);
    FakeFrame owner;
    ShowWindow(owner.window, SW_SHOW);
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
    // First the progress dialog comes, then the box that it owns.
    OwnedDialogs watcher(owner.window, [](HWND dialog) {
        if (GetDlgItem(dialog, IDC_IMPORT_PROGRESS) != nullptr) {
            OwnedDialogs::owner = dialog;
            return;
        }
        test_support::PauseForScreenshot("import_header_error");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(RunWexmorImportDialog(owner.window, *database_, block));
}

// The converted files of the temporary folder (the conversion names them VES*.tmp).
std::vector<std::string> ConvertedFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("VES", 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Cancel during a GEDCOM conversion stops it at once, without a question: nothing was imported yet. The abort
// is said, and nothing is kept: no record in the database, no converted file.
TEST_F(ImportWizardTest, CancelDuringAConversionStopsItAndKeepsNothing)
{
    const std::string folder = test_support::GedcomTestData().string() + "/";
    const std::string gedcom = bench::MakeLargeFile(ReadWholeFile(folder + "royal92.ged"),
                                                    ReadWholeFile(folder + "pres2020.ged"), 20'000);
    TempPath file("large.ged", "vestrada_import_convert_");
    WriteWholeFile(file.str(), gedcom);
    TestDatabase database(true);
    FakeFrame owner;
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, file.c_str()));
    ImportLog log;
    ASSERT_TRUE(log.Create(block.logPath));
    block.log = &log;
    const std::vector<std::string> convertedBefore = ConvertedFiles();
    boxes_.boxes.clear();
    HWND conversion = nullptr;
    OwnedDialogs driver(owner.window, [&](HWND dialog) {
        if (ItemText(dialog, IDC_IMPORT_MESSAGE) != GetLanguageText("GEDCOM_IMPORT_MESSAGE"))
            return;
        conversion = dialog;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const bool stored = RunGedcomImportDialogs(owner.window, *database, block);
    block.log = nullptr;
    log.Close();
    ASSERT_NE(conversion, nullptr) << "the conversion was over before its dialog was seen";
    EXPECT_FALSE(stored);
    ASSERT_EQ(boxes_.boxes.size(), 1u) << boxes_.boxes[0].text;
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("GEDCOM_IMPORT_ABORT"));
    EXPECT_EQ(CountRows(*database, TablePerson), 0);
    EXPECT_EQ(block.failed, 1u);
    EXPECT_EQ(ConvertedFiles(), convertedBefore) << "the converted file is left behind";
}

// The wizard's answers at Finish: `input` imported into a new database at `path`.
void FinishIntoNewDatabase(ImportWizardData& block, const char* input, const std::string& path)
{
    ASSERT_TRUE(InitImportWizardData(block, input));
    std::snprintf(block.newDatabasePath, sizeof block.newDatabasePath, "%s", path.c_str());
    block.createNewDatabase = 1;
    block.finished = 1;
}

TEST_F(ImportWizardTest, NewDatabaseOnlyWhenTheOpenOneCloses)
{
    WritePersons(file_.str(), 3);
    TempPath target("imported.vdb", "vestrada_import_target_");
    for (bool refuse : {true, false}) {
        TestDatabase open(true, "open.vdb");
        CurrentDatabase = open.get();
        FakeFrame frame;
        FakeFrame::refuse = refuse;
        ImportWizardData block;
        ASSERT_NO_FATAL_FAILURE(FinishIntoNewDatabase(block, file_.c_str(), target.str()));
        boxes_.boxes.clear();
        std::string result;
        OwnedDialogs driver(frame.window, [&](HWND dialog) {
            if (GetDlgItem(dialog, IDC_IMPORT_RESULTTEXT) != nullptr) {
                result = ItemText(dialog, IDC_IMPORT_RESULTTEXT);
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
        });
        static Database* shown = nullptr;
        shown = nullptr;
        const bool imported = RunImportAfterWizard(frame.window, block, [](Database& database) { shown = &database; });
        EXPECT_TRUE(FakeFrame::asked);
        if (refuse) {
            EXPECT_FALSE(imported);
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("IMPORT_DATABASE_NOTCLOSED"));
            EXPECT_EQ(CurrentDatabase, open.get());
            EXPECT_FALSE(std::filesystem::exists(target.str()));
            continue;
        }
        EXPECT_TRUE(imported);
        ASSERT_NE(CurrentDatabase, nullptr);
        EXPECT_EQ(shown, CurrentDatabase);
        EXPECT_EQ(CountRows(*CurrentDatabase, TablePerson), 3);
        EXPECT_EQ(result, GetLanguageText("IMPORT_OK"));
        EXPECT_TRUE(std::filesystem::exists(block.logPath));
        delete CurrentDatabase;
        CurrentDatabase = nullptr;
    }
}

// "A new database" named as the open database or as the file being imported, chosen in the wizard or given
// to its end: refused with one message that says so, even after the user said Yes to replacing it; the open
// database stays open as it was, the imported file as it was, and nothing is imported.
TEST_F(ImportWizardTest, TheOpenDatabaseAndTheImportedFileAreNoNewDatabase)
{
    WritePersons(file_.str(), 3);
    CurrentDatabase = database_.get();
    const std::string input = file_.str();
    const std::string inputBytes = ReadWholeFile(input);
    for (const std::string& path : {std::string(database_->path), input}) {
        const std::string before = ReadWholeFile(path);
        FakeFrame frame;
        OpenWizard(input);
        Press(PSBTN_NEXT);
        test_support::FileDialogAnswers answers;
        answers.paths = {path};
        boxes_.boxes.clear();
        boxes_.answer = IDYES;
        Click(Page(), IDC_IMPORT_BROWSE);
        ASSERT_EQ(boxes_.boxes.size(), 1u) << path;
        EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("IMPORT_NEWDATABASE_SAMEFILE"), {path}));
        EXPECT_EQ(std::string(block_.newDatabasePath), "") << "the choice is not taken";
        EXPECT_FALSE(ButtonEnabled(WizardNext));
        DestroyWindow(sheet_);
        sheet_ = nullptr;

        ImportWizardData block;
        ASSERT_NO_FATAL_FAILURE(FinishIntoNewDatabase(block, input.c_str(), path));
        block.newDatabaseConsent.Give(path);
        boxes_.boxes.clear();
        EXPECT_FALSE(RunImportAfterWizard(frame.window, block, nullptr));
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("DATABASE_CREATE_SAMEFILE"), {path}));
        EXPECT_EQ(CurrentDatabase, database_.get());
        EXPECT_EQ(CountRows(*database_, TablePerson), 0);
        EXPECT_TRUE(ReadWholeFile(path) == before) << path;
        EXPECT_TRUE(ReadWholeFile(input) == inputBytes) << path;
        EXPECT_FALSE(std::filesystem::exists(block.logPath)) << path;
    }
    CurrentDatabase = nullptr;
}

// The Yes to replacing the file chosen as "a new database" serves that import only: the wizard cancelled
// after it leaves the file as it was, and the Yes lapses with the command.
TEST_F(ImportWizardTest, AYesGivenBeforeACancelLapsesWithTheWizard)
{
    WritePersons(file_.str(), 3);
    TestDatabase older(false, "older.vdb");
    older.Close();
    const std::string path = older.path().str();
    const std::string before = ReadWholeFile(path);
    test_support::FileDialogAnswers answers;
    answers.paths = {path};
    boxes_.answer = IDYES;
    bool consented = false;
    test_support::DialogDriver driver([&](HWND sheet) {
        sheet_ = sheet;
        Press(PSBTN_NEXT);
        Click(Page(), IDC_IMPORT_BROWSE);
        consented = platform::ReplaceConsented(path);
        Press(PSBTN_CANCEL);
    });
    RunImportWizard(nullptr, file_.c_str(), nullptr);
    sheet_ = nullptr;
    EXPECT_TRUE(driver.Acted());
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {path}));
    EXPECT_TRUE(consented) << "the Yes, while the wizard runs";
    EXPECT_FALSE(platform::ReplaceConsented(path));
    EXPECT_TRUE(ReadWholeFile(path) == before);
}

// A path too long to be held whole is refused by name, before any wizard: cut, it would name another file. A
// file name without an extension opens nothing and says nothing.
TEST_F(ImportWizardTest, APathTooLongIsRefusedByNameAndOpensNoWizard)
{
    CurrentDatabase = database_.get();
    const std::string folder(ImportFolderOf(file_.str()));
    const std::string name = std::string(ImportPathSize - folder.size(), 'n') + ".ged";
    const std::string tooLong = folder + name;
    test_support::DialogDriver driver([&](HWND sheet) {
        sheet_ = sheet;
        Press(PSBTN_CANCEL);
    });
    boxes_.boxes.clear();
    RunImportWizard(nullptr, tooLong.c_str(), nullptr);
    EXPECT_FALSE(driver.Acted()) << "no wizard";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("IMPORT_PATH_TOOLONG"), {ShownImportPath(tooLong)}));
    EXPECT_NE(boxes_.boxes[0].text.find(name.substr(name.size() - 40)), std::string::npos) << "the file's name shows";
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));

    RunImportWizard(nullptr, (folder + "family").c_str(), nullptr);
    EXPECT_FALSE(driver.Acted());
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    sheet_ = nullptr;
}

void CALLBACK CloseResult(HWND result, UINT, UINT_PTR, DWORD)
{
    PostMessageA(result, WM_COMMAND, IDOK, 0);
}

// Shows each page, the progress dialog and the result for a while, so that screenshots can be taken of
// them: run by hand with --gtest_also_run_disabled_tests.
TEST_F(ImportWizardTest, DISABLED_ShowForScreenshots)
{
    CurrentDatabase = database_.get();
    TempPath gedcom("kennedy.ged", "vestrada_import_screens_");
    OpenWizard(gedcom.str());
    auto pause = [](DWORD milliseconds) {
        const DWORD until = GetTickCount() + milliseconds;
        MSG message;
        while (GetTickCount() < until) {
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            Sleep(20);
        }
    };
    for (int page = 0; page < 6; ++page) {
        pause(2500);
        if (page == 1) {
            CheckRadioButton(Page(), IDC_IMPORT_EXISTING, IDC_IMPORT_NEW, IDC_IMPORT_EXISTING);
            Click(Page(), IDC_IMPORT_EXISTING);
        }
        Press(PSBTN_NEXT);
    }
    DestroyWindow(sheet_);
    sheet_ = nullptr;
    WritePersons(file_.str(), 30000);
    FakeFrame owner;
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
    OwnedDialogs closer(owner.window, [](HWND dialog) {
        if (GetDlgItem(dialog, IDC_IMPORT_RESULTTEXT) != nullptr)
            SetTimer(dialog, 77, 3000, CloseResult);
    });
    RunWexmorImportDialog(owner.window, *database_, block);
    ShowImportResult(owner.window, block);
}

} // namespace
