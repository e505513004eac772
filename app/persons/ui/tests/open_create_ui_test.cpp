// Opening and creating databases through the windows side: the message boxes behind the open's prompts and
// the save-file dialog that names a new database.
#include "core/ui/open_create_ui.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/open_create.h"
#include "persons/upgrade.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"

namespace {

using namespace dialog_test;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;
using test_support::Transaction;

// The texts every test here runs under, each one short, so a recorded box's text shows which key
// the code picked: "older" comes from DATABASE_VERSION_OLDER and "not upgraded" from
// DATABASE_UPGRADE_FAILED. STANDARD_ROLES lists a single role, and the creation test counts
// exactly one record in the role table.
constexpr const char* OpenCreateUiTexts = "DATABASE_ERROR=error\n"
                                          "DATABASE_VERSION_OLDER=older\n"
                                          "DATABASE_UPGRADE=upgrade?\n"
                                          "DATABASE_UPGRADE_FAILED=not upgraded\n"
                                          "IDS_DB_FILTERSTRING=Databases (*.vdb)|*.vdb|\n"
                                          "IDS_DB_NEWTITLE=New database\n"
                                          "STANDARD_ROLES=Witness\n";

// The DialogTest base records every message box in boxes_ and gives boxes_.answer as the reply.
// This fixture also swaps in the prompts that turn the open's questions into those boxes.
class OpenCreateUiTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // SetDatabasePrompts hands back the prompts in place before, kept so TearDown can put them
        // back, and InstallDatabasePrompts then puts in the ones these tests look at.
        previous_ = SetDatabasePrompts(nullptr);
        InstallDatabasePrompts();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the prompts go back before the base tears down its
        // box recording.
        SetDatabasePrompts(previous_);
        DialogTest::TearDown();
    }

    // A database whose header says `version`, closed again.
    void SetVersion(TestDatabase& database, std::int16_t version)
    {
        // The header is rewritten as record 1 of TableMain2 inside the transaction. An ASSERT in
        // this void helper returns only from the helper, so the test goes on after a failed write.
        auto transaction = Transaction(*database);
        database->header.version = version;
        ASSERT_EQ(tlvWriteRecord(database->TableId(TableMain2), 1, &database->header, database->file), 0);
    }

    // A member, so the texts are in place from fixture construction, before SetUp, until after
    // TearDown.
    ScopedLanguage language_{OpenCreateUiTexts};
    DatabasePrompts* previous_ = nullptr;
};

TEST_F(OpenCreateUiTest, RefusalsAndTheUpgradeQuestionAreMessageBoxes)
{
    // The test expects header version 96 to be refused with the "older" text and version 9000 to
    // be offered the upgrade question. Both files are closed before the opens so that OpenDatabase
    // reads them afresh.
    auto older = std::make_unique<TestDatabase>(false, "older.vdb");
    SetVersion(*older, 96);
    std::string olderPath = older->path().str();
    auto upgradable = std::make_unique<TestDatabase>(false, "upgradable.vdb");
    SetVersion(*upgradable, 9000);
    std::string upgradablePath = upgradable->path().str();
    // Closed, but kept on disk for the opens below.
    older->Close();
    upgradable->Close();

    // A refusal is one error box with OK only and a caption recorded as "<null>", and the open
    // answers null.
    EXPECT_EQ(OpenDatabase(nullptr, olderPath.c_str(), UpgradeOlderDatabase), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "older");
    EXPECT_EQ(boxes_.boxes[0].caption, "<null>");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));

    boxes_.boxes.clear();
    // With No as the answer there is a single question box captioned with the file name alone,
    // without its folder, and nothing is opened.
    boxes_.answer = IDNO;
    EXPECT_EQ(OpenDatabase(nullptr, upgradablePath.c_str(), UpgradeOlderDatabase), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "upgrade?");
    EXPECT_EQ(boxes_.boxes[0].caption, std::filesystem::path(upgradablePath).filename().string());
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    boxes_.boxes.clear();
    // With Yes the question is followed by a second box, an error saying the upgrade did not
    // happen, and the open still answers null.
    boxes_.answer = IDYES;
    EXPECT_EQ(OpenDatabase(nullptr, upgradablePath.c_str(), UpgradeOlderDatabase), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, "not upgraded");
    EXPECT_EQ(boxes_.boxes[1].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

TEST_F(OpenCreateUiTest, NewDatabaseIsNamedInTheSaveDialogAndCreated)
{
    // The database folder setting is pointed at the temporary folder, so typing only a name in the
    // dialog lands the file there. strncpy copies at most size-1 bytes and leaves the last one
    // untouched, which must already be zero.
    TempPath expected("named.vdb");
    std::string folder = std::filesystem::path(expected.str()).parent_path().string();
    std::strncpy(CurrentSettings.general.DatabaseDir, folder.c_str(), sizeof CurrentSettings.general.DatabaseDir - 1);
    // The save dialog is watched under FrameWindow, so a frame must exist before NewDatabase shows
    // it.
    FrameWindow =
        CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, AppInstance, nullptr);
    std::string title;
    // Runs once the dialog is shown: it reads the title, types the name and posts OK, which lets
    // the modal loop inside NewDatabase return.
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        title = WindowText(dialog);
        // The file name without its extension: the dialog adds the default one.
        std::string name = std::filesystem::path(expected.str()).stem().string();
        HWND field = GetDlgItem(dialog, 0x47c); // the file-name box of the common dialog (cmb13)
        if (field == nullptr)
            field = GetDlgItem(dialog, 0x480); // edt1 of the older style
        SetWindowTextA(field, name.c_str());
        // Posted, not sent, so the dialog handles OK from its own loop after this callback has
        // returned.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    std::unique_ptr<Database> database(NewDatabase(true));
    // The frame and the folder setting are undone before the checks, so a failing ASSERT leaves
    // neither behind.
    DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    CurrentSettings.general.DatabaseDir[0] = 0;

    EXPECT_EQ(title, "New database");
    ASSERT_NE(database, nullptr);
    // equivalent compares the files themselves, so differences of case or separators in the two
    // paths do not matter. It needs both files to exist.
    EXPECT_TRUE(std::filesystem::equivalent(database->path, expected.str())) << database->path;
    auto transaction = Transaction(*database, TLV_READ);
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 1);
}

TEST_F(OpenCreateUiTest, ACreationThatFailsSaysWhyOnce)
{
    // The program's own texts are used here, since the error text is built from
    // DATABASE_CREATE_ERROR with its "%s".
    ScopedLanguage master{ScopedLanguage::Master()};
    TempPath held("held.vdb");
    // Another program holds a file of that name, sharing it with nobody.
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    TempPath folderless("gone");
    const std::string missingFolder = folderless.str() + "\\no such folder\\family.vdb";
    TempPath good("good.vdb");

    struct Case {
        const char* what;
        std::string path;
        bool created;
    };
    const Case cases[] = {
        {"held by another program", held.str(), false},
        {"in a missing folder", missingFolder, false},
        {"where it can be written", good.str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.boxes.clear();
        // Each failing case must give exactly one error box, and the writable case none at all.
        std::unique_ptr<Database> database(CreateDatabaseAt(nullptr, c.path.c_str(), false));
        EXPECT_EQ(database != nullptr, c.created);
        if (c.created) {
            EXPECT_TRUE(boxes_.boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        std::string expected = GetLanguageText("DATABASE_CREATE_ERROR");
        // The expected text is the key's text with its first "%s" replaced by the path. This needs
        // "%s" in the text: without it find gives npos and replace throws.
        expected.replace(expected.find("%s"), 2, c.path);
        EXPECT_EQ(boxes_.boxes[0].text, expected);
        EXPECT_EQ(boxes_.boxes[0].caption, "<null>");
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    CloseHandle(holder);
}

// A database file cut short (a copy that stopped half-way) is refused with the program's message, and
// nothing of it is changed.
TEST_F(OpenCreateUiTest, AFileCutToHalfItsLengthIsRefused)
{
    // The whole database is written and closed before it is measured. At least four 8192-byte
    // blocks are required, so that half of it is still a real file.
    auto whole = std::make_unique<TestDatabase>(true, "cut.vdb");
    std::string path = whole->path().str();
    whole->Close();
    std::uintmax_t length = std::filesystem::file_size(path);
    ASSERT_GT(length, 4u * 8192u);
    // The file is cut to half its whole blocks. For example, 90000 bytes is 90000/8192 = 10
    // blocks, half of that is 5, and 5 * 8192 = 40960 bytes remain.
    std::filesystem::resize_file(path, (length / 8192 / 2) * 8192);
    const std::uintmax_t cut = std::filesystem::file_size(path);

    EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "error");
    EXPECT_EQ(boxes_.boxes[0].caption, "<null>");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // The refused open leaves the size as cut: it neither grows nor repairs the file.
    EXPECT_EQ(std::filesystem::file_size(path), cut);
}

} // namespace
