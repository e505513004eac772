// The backup's file dialog and messages, the reminder's question, the restore dialog and its road, and the
// extract's options and progress dialogs, driven as a user would drive them.
#include "exchange/ui/backup_restore.h"
#include "exchange/ui/extract_dialogs.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/database.h"
#include "core/name_record.h"
#include "core/open_create.h"
#include "core/write_transaction.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/held_elsewhere.h"
#include "exchange/tests/import_test_support.h"
#include "exchange/ui/tests/fake_frame.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "platform/file.h"
#include "platform/kept_files.h"
#include "platform/same_file.h"
#include "res/backup_resource.h"
#include "res/frame_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/hard_links.h"
#include "tests/support/other_names.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/file_dialog.h"

namespace {

namespace fs = std::filesystem;
using namespace dialog_test;
using exchange_test::FakeFrame;
using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::CountRows;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

// The save-file dialog answered by the test: what the program proposed, and the file chosen ("" cancels).
struct FileChoice {
    static bool Answer(OPENFILENAMEA& dialog, void* context)
    {
        auto* self = static_cast<FileChoice*>(context);
        ++self->asked;
        self->proposed = dialog.lpstrFile;
        self->title = dialog.lpstrTitle != nullptr ? dialog.lpstrTitle : "";
        self->extension = dialog.lpstrDefExt != nullptr ? dialog.lpstrDefExt : "";
        self->asksBeforeReplacing = (dialog.Flags & OFN_OVERWRITEPROMPT) != 0;
        self->owner = dialog.hwndOwner;
        if (self->chosen.empty())
            return false;
        std::snprintf(dialog.lpstrFile, dialog.nMaxFile, "%s", self->chosen.c_str());
        return true;
    }
    FileChoice() { SetFileDialogAnswerer(Answer, this); }
    ~FileChoice() { SetFileDialogAnswerer(nullptr, nullptr); }
    FileChoice(const FileChoice&) = delete;
    FileChoice& operator=(const FileChoice&) = delete;

    std::string chosen, proposed, title, extension;
    bool asksBeforeReplacing = false;
    HWND owner = nullptr;
    int asked = 0;
};

// Acts on the next dialog that `owner` owns once `ready` holds for it, as often as it is armed again.
void WhenReady(HWND owner, std::function<bool(HWND)> ready, std::function<void(HWND)> action)
{
    WhenDialogOpens(owner, [owner, ready, action](HWND dialog) {
        if (!ready(dialog))
            return WhenReady(owner, ready, action);
        action(dialog);
    });
}

// The language text of `key` with the database's title where it says "%s".
std::string WithTitle(const char* key, const char* title)
{
    std::string text = GetLanguageText(key);
    return text.replace(text.find("%s"), 2, title);
}

class BackupDialogsTest : public DialogTest {
protected:
    std::string Beside(const char* name) { return (fs::path(database_.path().str()).parent_path() / name).string(); }

    ScopedLanguage language_ {ScopedLanguage::Master()};
    TestDatabase database_ {false, "Family.vdb"};
    FakeFrame frame_;
};

TEST_F(BackupDialogsTest, BackupOffersTheDatabaseNameAndSaysItWasWritten)
{
    FileChoice choice;
    choice.chosen = Beside("copy.vbk");
    ASSERT_TRUE(BackupDatabase(*database_, frame_.window));
    EXPECT_EQ(choice.proposed, Beside("Family.vbk"));
    EXPECT_EQ(choice.title, GetLanguageText("BACKUP_SAVETITLE"));
    EXPECT_EQ(choice.extension, "vbk");
    EXPECT_FALSE(choice.asksBeforeReplacing) << "the backup asks itself, after refusing a file it may not write";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("BACKUP_SUCCESS_MESSAGE"));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("BACKUP_SUCCESS_TITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(fs::exists(choice.chosen));
    EXPECT_NE(database_->header.lastBackup, 0u);
}

TEST_F(BackupDialogsTest, BackupThatFailsSaysSoAndCancelDoesNothing)
{
    FileChoice choice;
    EXPECT_FALSE(BackupDatabase(*database_, frame_.window)); // cancelled
    EXPECT_TRUE(boxes_.boxes.empty());

    choice.chosen = Beside("gone") + "\\copy.vbk";
    EXPECT_FALSE(BackupDatabase(*database_, frame_.window));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("BACKUP_FAILURE_MESSAGE"));
    EXPECT_EQ(boxes_.boxes[0].caption, "<null>");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(database_->header.lastBackup, 0u);

    // Over the database itself, under any spelling of its path: refused, and said so.
    std::string shouting = database_.path().str();
    for (char& c : shouting)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string bytes = ReadWholeFile(database_.path().str());
    for (const std::string& path : {database_.path().str(), shouting}) {
        choice.chosen = path;
        const std::size_t before = boxes_.boxes.size();
        EXPECT_FALSE(BackupDatabase(*database_, frame_.window));
        ASSERT_EQ(boxes_.boxes.size(), before + 1);
        EXPECT_EQ(boxes_.boxes.back().text, SubstituteText(GetLanguageText("BACKUP_SAMEFILE"), {path}));
        EXPECT_EQ(boxes_.boxes.back().type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    }
    EXPECT_TRUE(ReadWholeFile(database_.path().str()) == bytes);
    EXPECT_EQ(database_->header.lastBackup, 0u);
}

// A backup of that name that is there (last week's) is replaced only after Yes; No keeps it byte for byte.
TEST_F(BackupDialogsTest, AnEarlierBackupIsReplacedOnlyAfterYes)
{
    FileChoice choice;
    choice.chosen = Beside("copy.vbk");
    WriteWholeFile(choice.chosen, "last week's backup");
    boxes_.answer = IDNO;
    EXPECT_FALSE(BackupDatabase(*database_, frame_.window));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {choice.chosen}));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("BACKUP_SAVETITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(ReadWholeFile(choice.chosen), "last week's backup");
    EXPECT_EQ(database_->header.lastBackup, 0u);
    boxes_.answer = IDYES;
    EXPECT_TRUE(BackupDatabase(*database_, frame_.window));
    ASSERT_EQ(boxes_.boxes.size(), 3u) << "the question and the box that says it was written";
    BackupHeader header;
    EXPECT_TRUE(ReadBackupHeader(choice.chosen, header));
}

// A database file given a second name (a hard link) while it is open is still backed up whole, but the time
// of the backup cannot be written into it: the box says so, and why, in place of the plain success; once the
// other name is gone the time is kept again.
TEST_F(BackupDialogsTest, ABackupWhoseTimeTheDatabaseCannotKeepSaysWhy)
{
    test_support::HardLink otherName(database_.path().str(), Beside("Family copy.vdb"));
    ASSERT_TRUE(otherName.Made());
    FileChoice choice;
    choice.chosen = Beside("copy.vbk");
    EXPECT_TRUE(BackupDatabase(*database_, frame_.window));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("BACKUP_TIME_LINKS"), {database_->path}));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("BACKUP_SUCCESS_TITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    BackupHeader header;
    EXPECT_TRUE(ReadBackupHeader(choice.chosen, header));
    EXPECT_EQ(database_->header.lastBackup, 0u);

    otherName.Remove();
    choice.chosen = Beside("again.vbk");
    EXPECT_TRUE(BackupDatabase(*database_, frame_.window));
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, GetLanguageText("BACKUP_SUCCESS_MESSAGE"));
    EXPECT_NE(database_->header.lastBackup, 0u);
}

// The box of a backup whose time cannot be kept, as a user meets it: run by hand with
// --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(BackupDialogsTest, DISABLED_ShowTheBackupTimeRefusalForScreenshots)
{
    test_support::HardLink otherName(database_.path().str(), Beside("Family copy.vdb"));
    ASSERT_TRUE(otherName.Made());
    FileChoice choice;
    choice.chosen = Beside("copy.vbk");
    SetMessageBoxAnswerer(nullptr, nullptr);
    ShowWindow(frame_.window, SW_SHOW);
    WhenDialogOpens(frame_.window, [](HWND box) {
        test_support::PauseForScreenshot("backup_time_links");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(BackupDatabase(*database_, frame_.window));
}

TEST_F(BackupDialogsTest, ReminderAsksWithTheTitleAndYesBacksUp)
{
    std::snprintf(database_->header.title, sizeof database_->header.title, "%s", "Lind family");
    // Made a moment ago and never backed up: asked about.
    std::int32_t flag = 1;
    boxes_.answer = IDNO;
    CheckBackupReminder(*database_, frame_.window, &flag, "General", "BakChkOpen");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("BACKUP_CHECK_NEVER", "Lind family"));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("BACKUP_CHECK_TITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1));

    FileChoice choice;
    choice.chosen = Beside("reminded.vbk");
    boxes_.answer = IDYES;
    CheckBackupReminder(*database_, frame_.window, &flag, "General", "BakChkOpen");
    EXPECT_EQ(choice.asked, 1);
    EXPECT_TRUE(fs::exists(choice.chosen));
    ASSERT_EQ(boxes_.boxes.size(), 3u); // the question, then the backup's success
    EXPECT_EQ(boxes_.boxes[2].text, GetLanguageText("BACKUP_SUCCESS_MESSAGE"));

    // Just backed up: nothing to ask. Backed up long before the file's last write: asked again.
    CheckBackupReminder(*database_, frame_.window, &flag, "General", "BakChkOpen");
    EXPECT_EQ(boxes_.boxes.size(), 3u);
    database_->header.lastBackup -= 24ull * 3600 * 10000000;
    boxes_.answer = IDNO;
    CheckBackupReminder(*database_, frame_.window, &flag, "General", "BakChkOpen");
    ASSERT_EQ(boxes_.boxes.size(), 4u);
    EXPECT_EQ(boxes_.boxes[3].text, WithTitle("BACKUP_CHECK_MESSAGE", "Lind family"));
    EXPECT_EQ(flag, 1);
}

class RestoreDialogsTest : public BackupDialogsTest {
protected:
    void SetUp() override
    {
        extract_test::FamilyBuilder(*database_).Person("Karin/Lind/");
        backup_ = Beside("family.vbk");
        ASSERT_EQ(WriteBackupFile(database_.path().str(), backup_, {2023, 11, 4, 18, 20, 5, 0, 0}),
                  BackupResult::Written);
    }
    // Answers the restore dialog: the target typed (empty: left as shown) and the open box as given.
    void AnswerRestore(const std::string& target, bool open, bool ok = true)
    {
        WhenDialogOpens(frame_.window, [this, target, open, ok](HWND dialog) {
            shown_.backup = ItemText(dialog, IDC_RESTORE_BACKUP);
            shown_.origin = ItemText(dialog, IDC_RESTORE_ORIGIN);
            shown_.date = ItemText(dialog, IDC_RESTORE_DATE);
            shown_.target = ItemText(dialog, IDC_RESTORE_TARGET);
            shown_.open = IsDlgButtonChecked(dialog, IDC_RESTORE_OPEN) == BST_CHECKED;
            if (!target.empty())
                SetDlgItemTextA(dialog, IDC_RESTORE_TARGET, target.c_str());
            CheckDlgButton(dialog, IDC_RESTORE_OPEN, open ? BST_CHECKED : BST_UNCHECKED);
            Click(dialog, ok ? IDOK : IDCANCEL);
        });
    }
    static void Opened(Database& database) { ++openedCount; openedPath = database.path; }
    // A new database at `path`, closed here, that another copy of the program holds open.
    static std::unique_ptr<held_elsewhere::DatabaseHeldElsewhere> HeldByAnotherCopy(const std::string& path)
    {
        EXPECT_NE(std::unique_ptr<Database>(CreateDatabase(path.c_str(), true)), nullptr) << path;
        return std::make_unique<held_elsewhere::DatabaseHeldElsewhere>(path);
    }
    // The database at `path` is the backup's, of its one person, and knows that a backup holds it.
    static void ExpectRestored(const std::string& path)
    {
        std::unique_ptr<Database> restored(OpenDatabase(nullptr, path.c_str(), nullptr));
        ASSERT_NE(restored, nullptr) << path;
        EXPECT_EQ(CountRows(*restored, TablePerson), 1) << path;
        EXPECT_NE(restored->header.lastBackup, 0u) << path;
        EXPECT_EQ(BackupReminderOf(*restored), BackupReminder::None) << path;
    }

    struct Shown {
        std::string backup, origin, date, target;
        bool open = false;
    } shown_;
    std::string backup_;
    static inline int openedCount = 0;
    static inline std::string openedPath;
};

TEST_F(RestoreDialogsTest, DialogShowsTheBackupAndTakesTheTargetAndTheChoice)
{
    RestoreDialogData data;
    std::snprintf(data.backupPath, sizeof data.backupPath, "%s", backup_.c_str());
    std::snprintf(data.originPath, sizeof data.originPath, "%s", database_.path().c_str());
    std::snprintf(data.targetPath, sizeof data.targetPath, "%s", database_.path().c_str());
    data.time = {2023, 11, 4, 18, 20, 5, 0, 0};
    data.owner = frame_.window;
    FileChoice choice;
    choice.chosen = Beside("browsed.vdb");
    WhenDialogOpens(frame_.window, [&](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), GetLanguageText("RESTORE_TITLE"));
        EXPECT_EQ(ItemText(dialog, IDC_RESTORE_BACKUP), backup_);
        EXPECT_EQ(ItemText(dialog, IDC_RESTORE_ORIGIN), database_.path().str());
        EXPECT_EQ(ItemText(dialog, IDC_RESTORE_DATE), FormatBackupTime(data.time));
        EXPECT_NE(ItemText(dialog, IDC_RESTORE_DATE).find("2023"), std::string::npos);
        EXPECT_EQ(ItemText(dialog, IDC_RESTORE_TARGET), database_.path().str());
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESTORE_OPEN), BST_CHECKED);
        EXPECT_EQ(ItemText(dialog, IDC_RESTORE_BROWSE), GetLanguageText("BUTTON_BROWSE"));
        EXPECT_EQ(static_cast<int>(SendMessageA(dialog, DM_GETDEFID, 0, 0) & 0xFFFF), IDOK);
        test_support::PauseForScreenshot("restore_dialog");
        Click(dialog, IDC_RESTORE_BROWSE);
        EXPECT_EQ(choice.owner, dialog) << "the frame stays disabled behind the dialog";
        EXPECT_EQ(choice.proposed, database_.path().str());
        EXPECT_EQ(choice.title, GetLanguageText("IDS_DB_NEWTITLE"));
        EXPECT_EQ(choice.extension, "vdb");
        EXPECT_EQ(ItemText(dialog, IDC_RESTORE_TARGET), choice.chosen);
        CheckDlgButton(dialog, IDC_RESTORE_OPEN, BST_UNCHECKED);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunRestoreDialog(data), 1);
    EXPECT_EQ(std::string(data.targetPath), choice.chosen);
    EXPECT_EQ(data.openAfterRestore, 0);

    WhenDialogOpens(frame_.window, [](HWND dialog) { Click(dialog, IDCANCEL); });
    EXPECT_EQ(RunRestoreDialog(data), 0);
}

TEST_F(RestoreDialogsTest, AFileThatIsNoBackupIsReportedWithoutTheDialog)
{
    const std::string plain = Beside("notes.vbk");
    WriteWholeFile(plain, "not a backup at all");
    bool dialogShown = false;
    WhenDialogOpens(frame_.window, [&](HWND dialog) {
        dialogShown = true;
        Click(dialog, IDCANCEL);
    });
    RestoreBackup(frame_.window, plain.c_str(), Opened);
    CancelPendingAction();
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("RESTORE_ERROR"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
}

TEST_F(RestoreDialogsTest, IntoAnotherPathLeavesTheOpenDatabaseOpen)
{
    CurrentDatabase = database_.get();
    const std::string target = Beside("second.vdb");
    AnswerRestore(target, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    EXPECT_EQ(shown_.origin, database_.path().str());
    EXPECT_EQ(shown_.target, database_.path().str());
    EXPECT_TRUE(shown_.open);
    EXPECT_EQ(FakeFrame::asked, 0);
    EXPECT_EQ(CurrentDatabase, database_.get());
    ExpectRestored(target);
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(RestoreDialogsTest, IntoTheOpenDatabaseClosesItFirstUnlessAWindowRefuses)
{
    extract_test::FamilyBuilder(*database_).Person("Later/Addition/");
    database_.Close();
    const std::string path = database_.path().str();
    const std::string changed = ReadWholeFile(path);
    // Its own name in other letters is still the open database.
    std::string sameFile = path;
    for (char& c : sameFile)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    CurrentDatabase = OpenDatabase(nullptr, path.c_str(), nullptr);
    ASSERT_NE(CurrentDatabase, nullptr);
    Database* open = CurrentDatabase;
    // The open database is a file that exists: replacing it is asked first, saying that it is the open
    // database, which closes; No leaves everything.
    boxes_.answer = IDNO;
    AnswerRestore(sameFile, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("RESTORE_REPLACE_OPEN", sameFile.c_str()));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("RESTORE_TITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(FakeFrame::asked, 0);
    EXPECT_EQ(CurrentDatabase, open);
    boxes_.answer = IDYES;
    FakeFrame::refuse = true;
    AnswerRestore(sameFile, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    EXPECT_EQ(FakeFrame::asked, 1);
    EXPECT_EQ(CurrentDatabase, open);
    EXPECT_EQ(ReadWholeFile(path), changed) << "a window kept the database: nothing restored";

    FakeFrame::refuse = false;
    FakeFrame::closes = true;
    openedCount = 0;
    AnswerRestore(sameFile, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    EXPECT_EQ(FakeFrame::asked, 2);
    EXPECT_EQ(CurrentDatabase, nullptr);
    ExpectRestored(path);
    EXPECT_EQ(openedCount, 0);
}

// A backup that is refused (cut short) is found out before anything is closed: the open database stays open,
// whether it was to be replaced or only to give way to the restored one.
TEST_F(RestoreDialogsTest, ARefusedBackupLeavesTheOpenDatabaseOpen)
{
    database_.Close();
    const std::string path = database_.path().str();
    CurrentDatabase = OpenDatabase(nullptr, path.c_str(), nullptr);
    ASSERT_NE(CurrentDatabase, nullptr);
    Database* open = CurrentDatabase;
    const std::string before = ReadWholeFile(path);
    FakeFrame::closes = true;
    const std::string whole = ReadWholeFile(backup_);
    const std::string cut = Beside("cut.vbk");
    boxes_.answer = IDYES;
    openedCount = 0;
    for (const std::size_t length : {std::size_t {512}, whole.size() / 2})
        for (const std::string& target : {path, Beside("elsewhere.vdb")}) {
            WriteWholeFile(cut, whole.substr(0, length));
            boxes_.boxes.clear();
            AnswerRestore(target, true);
            RestoreBackup(frame_.window, cut.c_str(), Opened);
            EXPECT_EQ(FakeFrame::asked, 0) << length << " " << target;
            EXPECT_EQ(CurrentDatabase, open) << length << " " << target;
            // One box: the backup is found cut before the user is asked to replace anything.
            ASSERT_EQ(boxes_.boxes.size(), 1u) << length << " " << target;
            EXPECT_EQ(boxes_.boxes.back().text, GetLanguageText("RESTORE_FAILURE"));
            EXPECT_TRUE(ReadWholeFile(path) == before);
            EXPECT_FALSE(fs::exists(Beside("elsewhere.vdb")));
        }
    EXPECT_EQ(openedCount, 0);
}

// A restore that fails after the open database gave way (the file cannot be put in place) opens it again.
TEST_F(RestoreDialogsTest, ARestoreThatFailsAfterTheCloseOpensTheDatabaseAgain)
{
    database_.Close();
    const std::string path = database_.path().str();
    CurrentDatabase = OpenDatabase(nullptr, path.c_str(), nullptr);
    ASSERT_NE(CurrentDatabase, nullptr);
    FakeFrame::closes = true;
    // Once the database is closed, the disk fails the next write.
    FakeFrame::afterClose = [] { platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, 1); };
    boxes_.answer = IDYES;
    openedCount = 0;
    AnswerRestore(path, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    // The close, then the database opened again in its place through the frame.
    EXPECT_EQ(FakeFrame::asked, 2);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes.back().type, static_cast<UINT>(MB_OK | MB_ICONSTOP)) << boxes_.boxes.back().text;
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_TRUE(platform::SameFile(CurrentDatabase->path, path));
    EXPECT_EQ(openedCount, 1);
}

TEST_F(RestoreDialogsTest, AsksBeforeReplacingADatabaseAndNeverReplacesAnotherFile)
{
    CurrentDatabase = nullptr;
    // A database of that name: asked, and No keeps it.
    const std::string older = Beside("older.vdb");
    {
        std::unique_ptr<Database> made(CreateDatabase(older.c_str(), true));
        ASSERT_NE(made, nullptr);
    }
    const std::string olderBytes = ReadWholeFile(older);
    // Beside it the journal of a save that was cut short: nothing touches either before the user's Yes.
    const std::string journal = older + TLV_JOURNAL_SUFFIX;
    const std::string journalBytes(100, 'j');
    WriteWholeFile(journal, journalBytes);
    boxes_.answer = IDNO;
    AnswerRestore(older, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("RESTORE_REPLACE", older.c_str()));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("RESTORE_TITLE"));
    EXPECT_EQ(ReadWholeFile(older), olderBytes);
    EXPECT_EQ(ReadWholeFile(journal), journalBytes);
    EXPECT_FALSE(fs::exists(older + platform::LockSuffix));
    boxes_.answer = IDYES;
    AnswerRestore(older, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    ExpectRestored(older);
    EXPECT_FALSE(fs::exists(journal)) << "it went with the file it belonged to";

    // Any other file is refused, with the reason, and kept.
    const std::string letter = Beside("letter.doc");
    WriteWholeFile(letter, "Dear Sir, ...");
    AnswerRestore(letter, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_EQ(boxes_.boxes.size(), 3u);
    EXPECT_EQ(boxes_.boxes[2].text, WithTitle("RESTORE_NOTDATABASE", letter.c_str()));
    EXPECT_EQ(boxes_.boxes[2].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(ReadWholeFile(letter), "Dear Sir, ...");
    EXPECT_EQ(CurrentDatabase, nullptr);
}

TEST_F(RestoreDialogsTest, OpensTheRestoredDatabaseWhenAsked)
{
    CurrentDatabase = nullptr;
    openedCount = 0;
    const std::string target = Beside("opened.vdb");
    AnswerRestore(target, true);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), target);
    EXPECT_EQ(openedCount, 1);
    EXPECT_EQ(openedPath, target);
    EXPECT_EQ(CountRows(*CurrentDatabase, TablePerson), 1);
    EXPECT_EQ(BackupReminderOf(*CurrentDatabase), BackupReminder::None) << "a backup holds it as it is";
    delete CurrentDatabase;
    CurrentDatabase = nullptr;

    // A target that another program holds is refused, and it stays as it was.
    DatabaseFile* other = tlvOpenDatabaseEx(target.c_str(), 0);
    ASSERT_NE(other, nullptr);
    AnswerRestore(target, true);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    tlvCloseDatabase(other);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("RESTORE_INUSE", target.c_str()));
    EXPECT_EQ(CurrentDatabase, nullptr);
}

// A restore into a symbolic link in another folder, as the user names it: the question names the link, and the
// database the link reaches is restored, the link staying a link of it, nothing left beside either.
TEST_F(RestoreDialogsTest, IntoALinkRestoresTheDatabaseItReaches)
{
    CurrentDatabase = nullptr;
    test_support::LinksFromOtherFolder links(fs::path(database_.path().str()).parent_path());
    const std::string real = links.InData("db.vdb");
    ASSERT_NE(std::unique_ptr<Database>(CreateDatabase(real.c_str(), false)), nullptr);
    const std::string link = links.Link("db.vdb", "sym.vdb");
    ASSERT_FALSE(link.empty());
    boxes_.answer = IDYES;
    AnswerRestore(link, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("RESTORE_REPLACE", link.c_str()));
    ExpectRestored(real);
    EXPECT_TRUE(platform::SameFile(link, real));
    EXPECT_EQ(test_support::NamesIn(links.data), std::vector<std::string>({"db.vdb"}));
    EXPECT_EQ(test_support::NamesIn(links.other), std::vector<std::string>({"sym.vdb"}));
}

// The other copy of the program of the tests below: this test program started again.
TEST(DatabaseHolder, HoldsTheDatabaseWhenStartedAsOne)
{
    held_elsewhere::HoldDatabaseAsChild();
}

// A restore into a companion's name of a database that another copy of the program holds (the queue of its
// lock, its journal, its lock) is refused as every writer refuses it, naming the file, whether a file stands
// there or not, and nothing is made; into that database itself, it is in use there. The backup is whole: it
// restores into a new name at once.
TEST_F(RestoreDialogsTest, ACompanionOfADatabaseAnotherCopyHoldsIsRefusedNamingIt)
{
    CurrentDatabase = nullptr;
    const std::string held = Beside("held.vdb");
    const auto other = HeldByAnotherCopy(held);
    ASSERT_TRUE(other->Holds());
    const auto standing = [&] { return test_support::NamesIn(fs::path(held).parent_path()); };
    const std::vector<std::string> before = standing();
    for (const std::string& target : {held + platform::LockQueueSuffix, held + TLV_JOURNAL_SUFFIX,
                                      held + platform::LockSuffix}) {
        boxes_.boxes.clear();
        AnswerRestore(target, true);
        RestoreBackup(frame_.window, backup_.c_str(), Opened);
        ASSERT_EQ(boxes_.boxes.size(), 1u) << target;
        EXPECT_EQ(boxes_.boxes[0].text, WithTitle("FILE_INUSE", target.c_str()));
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(boxes_.boxes[0].owner, frame_.window);
        EXPECT_EQ(standing(), before) << target;
    }
    boxes_.boxes.clear();
    AnswerRestore(held, true);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("RESTORE_INUSE", held.c_str()));
    EXPECT_EQ(standing(), before);
    EXPECT_EQ(CurrentDatabase, nullptr);

    boxes_.boxes.clear();
    const std::string fresh = Beside("fresh.vdb");
    AnswerRestore(fresh, false);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    EXPECT_TRUE(boxes_.boxes.empty());
    ExpectRestored(fresh);
}

// A companion of the open database, or another file the program works on, is refused as the restore's target,
// naming it; the open database stays open.
TEST_F(RestoreDialogsTest, AFileTheProgramKeepsIsRefusedNamingIt)
{
    database_.Close();
    const std::string path = database_.path().str();
    CurrentDatabase = OpenDatabase(nullptr, path.c_str(), nullptr);
    ASSERT_NE(CurrentDatabase, nullptr);
    Database* open = CurrentDatabase;
    FakeFrame::closes = true;
    const std::string journal = path + TLV_JOURNAL_SUFFIX;
    AnswerRestore(journal, true);
    RestoreBackup(frame_.window, backup_.c_str(), Opened);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("RESTORE_SAMEFILE", journal.c_str()));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(FakeFrame::asked, 0);
    EXPECT_EQ(CurrentDatabase, open);
    EXPECT_FALSE(fs::exists(journal));
}

// The refusals of a restore's target as the user meets them, real boxes over the frame, for screenshots: run by
// hand with --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(RestoreDialogsTest, DISABLED_ShowTheRefusalsForScreenshots)
{
    CurrentDatabase = nullptr;
    const std::string held = Beside("held.vdb");
    const auto other = HeldByAnotherCopy(held);
    ASSERT_TRUE(other->Holds());
    SetMessageBoxAnswerer(nullptr, nullptr);
    ShowWindow(frame_.window, SW_SHOW);
    for (const auto& [target, name] : {std::pair {held + platform::LockQueueSuffix, "restore_companion_in_use"},
                                       std::pair {held, "restore_database_in_use"},
                                       std::pair {database_.path().str() + TLV_JOURNAL_SUFFIX, "restore_kept_here"}}) {
        WhenDialogOpens(frame_.window, [this, target, name](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_RESTORE_TARGET, target.c_str());
            Click(dialog, IDOK);
            // Then the box, the restore dialog gone.
            WhenReady(
                frame_.window, [](HWND box) { return GetDlgItem(box, IDC_RESTORE_TARGET) == nullptr; },
                [name](HWND box) {
                    test_support::PauseForScreenshot(name);
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                });
        });
        RestoreBackup(frame_.window, backup_.c_str(), Opened);
    }
}

// A source database of a small family for the extract's dialogs.
class ExtractDialogsTest : public BackupDialogsTest {
protected:
    void SetUp() override
    {
        saved_ = CurrentSettings.extract;
        extract_test::FamilyBuilder family(*database_);
        child_ = family.Person("Ann/Ryan/");
        family.Parent(family.Person("John/Ryan/"), child_);
        family.Parent(family.Person("Mary/Doyle/"), child_);
        CurrentSettings.extract.AncestorGenerations = 4;
        CurrentSettings.extract.DescendantGenerations = 2;
    }
    void TearDown() override
    {
        CurrentSettings.extract = saved_;
        BackupDialogsTest::TearDown();
    }
    static std::int32_t SpinPosition(HWND dialog, int spin)
    {
        return static_cast<std::int32_t>(SendDlgItemMessageA(dialog, spin, UDM_GETPOS32, 0, 0));
    }

    ExtractSettings saved_ {};
    std::int32_t child_ = 0;
};

TEST_F(ExtractDialogsTest, OptionsShowTheDatabasesAndTheStartPersonAndTakeTheChoices)
{
    TestDatabase target(false, "target.vdb");
    ExtractOptionsData data;
    data.source = database_.get();
    data.targetPath = target.path().str();
    data.options.startPerson = 1;
    data.options.ancestors = true;
    data.options.ancestorGenerations = 4;
    data.options.descendantGenerations = 2;
    WhenDialogOpens(frame_.window, [&](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), GetLanguageText("EXTRACT_TITLE"));
        EXPECT_EQ(ItemText(dialog, IDC_EXTRACT_FROM), database_.path().str());
        EXPECT_EQ(ItemText(dialog, IDC_EXTRACT_TO), target.path().str());
        EXPECT_EQ(ItemText(dialog, IDC_EXTRACT_START), "Ann Ryan [ID#1]");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EXTRACT_ANCESTORS), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EXTRACT_DESCENDANTS), BST_UNCHECKED);
        EXPECT_EQ(SpinPosition(dialog, IDC_EXTRACT_ANCESTORSPIN), 4);
        EXPECT_EQ(ItemText(dialog, IDC_EXTRACT_ANCESTORGENS), "4");
        EXPECT_EQ(SpinPosition(dialog, IDC_EXTRACT_DESCENDANTSPIN), 2);
        EXPECT_EQ(static_cast<int>(SendMessageA(dialog, DM_GETDEFID, 0, 0) & 0xFFFF), IDOK);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_EXTRACT_ANCESTORS));
        test_support::PauseForScreenshot("extract_options");
        CheckDlgButton(dialog, IDC_EXTRACT_ANCESTORS, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_EXTRACT_DESCENDANTS, BST_CHECKED);
        SetDlgItemTextA(dialog, IDC_EXTRACT_DESCENDANTGENS, "7");
        SetDlgItemTextA(dialog, IDC_EXTRACT_ANCESTORGENS, "99999"); // past the range: its end
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunExtractOptionsDialog(frame_.window, data), 1);
    EXPECT_FALSE(data.options.ancestors);
    EXPECT_TRUE(data.options.descendants);
    EXPECT_EQ(data.options.descendantGenerations, 7);
    EXPECT_EQ(data.options.ancestorGenerations, 32767);

    // A start person without a name, or none at all, shows as none.
    data.options.startPerson = 99;
    WhenDialogOpens(frame_.window, [&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, IDC_EXTRACT_START), GetLanguageText("EXTRACT_OPTIONS_NONE"));
        test_support::PauseForScreenshot("extract_options_none");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(RunExtractOptionsDialog(frame_.window, data), 0);
}

TEST_F(ExtractDialogsTest, RunsToTheEndAndWaitsForOk)
{
    FileChoice choice;
    choice.chosen = Beside("extract.vdb");
    bool progressSeen = false;
    WhenReady(
        frame_.window, [](HWND dialog) { return GetDlgItem(dialog, IDC_EXTRACT_ANCESTORS) != nullptr; },
        [&](HWND options) {
            Click(options, IDOK);
            WhenReady(
                frame_.window,
                [](HWND dialog) {
                    return GetDlgItem(dialog, IDC_EXTRACT_DONE) != nullptr && IsItemEnabled(dialog, IDOK);
                },
                [&](HWND progress) {
                    progressSeen = true;
                    EXPECT_EQ(ItemText(progress, IDC_EXTRACT_TODO), "3");
                    EXPECT_EQ(ItemText(progress, IDC_EXTRACT_DONE), "3");
                    EXPECT_TRUE(IsWindowVisible(GetDlgItem(progress, IDC_EXTRACT_TODOTICK)));
                    EXPECT_TRUE(IsWindowVisible(GetDlgItem(progress, IDC_EXTRACT_DONETICK)));
                    EXPECT_EQ(GetFocus(), GetDlgItem(progress, IDOK));
                    test_support::PauseForScreenshot("extract_progress");
                    Click(progress, IDOK);
                });
        });
    RunExtract(*database_);
    CancelPendingAction();
    EXPECT_TRUE(progressSeen);
    // The file dialog names the new database the extract goes into.
    EXPECT_EQ(choice.title, GetLanguageText("IDS_DB_NEWTITLE"));
    EXPECT_EQ(choice.owner, frame_.window);
    EXPECT_TRUE(boxes_.boxes.empty());
    // The settings keep the generations chosen.
    EXPECT_EQ(CurrentSettings.extract.AncestorGenerations, 4);
    std::unique_ptr<Database> extracted(OpenDatabase(nullptr, choice.chosen.c_str(), nullptr));
    ASSERT_NE(extracted, nullptr);
    EXPECT_EQ(CountRows(*extracted, TablePerson), 3);
}

// Nothing is made before the options' OK: Cancel there leaves a database the user agreed to replace as it
// was, byte for byte, and makes no file where none was.
TEST_F(ExtractDialogsTest, CancelInTheOptionsLeavesTheChosenFileAsItWas)
{
    const std::string older = Beside("older.vdb");
    {
        TestDatabase made(true, "older.vdb");
        extract_test::FamilyBuilder(*made).Person("Kept/Person/");
        made.Close();
        fs::copy_file(made.path().str(), older);
    }
    const std::string before = ReadWholeFile(older);
    for (const std::string& chosen : {older, Beside("cancelled.vdb")}) {
        FileChoice choice;
        choice.chosen = chosen;
        boxes_.boxes.clear();
        boxes_.answer = IDYES;
        WhenReady(
            frame_.window, [](HWND dialog) { return GetDlgItem(dialog, IDC_EXTRACT_ANCESTORS) != nullptr; },
            [](HWND options) { Click(options, IDCANCEL); });
        RunExtract(*database_);
        CancelPendingAction();
        ASSERT_EQ(boxes_.boxes.size(), chosen == older ? 1u : 0u) << "asked before replacing " << chosen;
        if (chosen == older) {
            EXPECT_EQ(boxes_.boxes[0].text, WithTitle("FILE_REPLACE", older.c_str()));
            EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("EXTRACT_TITLE"));
        }
        for (const auto& entry : fs::directory_iterator(fs::path(older).parent_path()))
            EXPECT_EQ(entry.path().string().find(".~new"), std::string::npos) << entry.path().string();
    }
    EXPECT_TRUE(ReadWholeFile(older) == before);
    EXPECT_FALSE(fs::exists(Beside("cancelled.vdb")));
    EXPECT_FALSE(platform::ReplaceConsented(older)) << "the Yes lapsed with the cancelled command";
}

// The extract never goes into the open database: the file dialog's choice is refused with one message that
// says so, before any question or the options, and the database stays as it was.
TEST_F(ExtractDialogsTest, TheOpenDatabaseIsRefusedAsItsTarget)
{
    CurrentDatabase = database_.get();
    const std::string path = database_.path().str();
    const std::string before = ReadWholeFile(path);
    FileChoice choice;
    choice.chosen = path;
    bool optionsShown = false;
    WhenReady(
        frame_.window, [](HWND dialog) { return GetDlgItem(dialog, IDC_EXTRACT_ANCESTORS) != nullptr; },
        [&](HWND options) {
            optionsShown = true;
            Click(options, IDCANCEL);
        });
    boxes_.answer = IDYES;
    RunExtract(*database_);
    CancelPendingAction();
    EXPECT_FALSE(optionsShown);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, WithTitle("DATABASE_CREATE_SAMEFILE", path.c_str()));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("EXTRACT_TITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(CurrentDatabase, database_.get());
    EXPECT_TRUE(ReadWholeFile(path) == before);
    CurrentDatabase = nullptr;
}

} // namespace
