// The frame's backup, restore and extract: the reminder as a database is opened and closed (once the
// database is shown), the Backup command, a backup opened as a file, and the Extract command.
#include "frame_fixture.h"

#include "frame/ui/frame_window.h"
#include "res/backup_resource.h"
#include "res/frame_resource.h"
#include "ui_common/file_dialog.h"

#include <commdlg.h>

#include <cstdio>
#include <string>

namespace {

using namespace frame_test;

// The save-file dialogs answered with `chosen` ("" cancels), counting how often they were asked.
struct ChosenFile {
    static bool Answer(OPENFILENAMEA& dialog, void* context)
    {
        auto* self = static_cast<ChosenFile*>(context);
        ++self->asked;
        if (self->chosen.empty())
            return false;
        std::snprintf(dialog.lpstrFile, dialog.nMaxFile, "%s", self->chosen.c_str());
        return true;
    }
    ChosenFile() { SetFileDialogAnswerer(Answer, this); }
    ~ChosenFile() { SetFileDialogAnswerer(nullptr, nullptr); }
    ChosenFile(const ChosenFile&) = delete;
    ChosenFile& operator=(const ChosenFile&) = delete;
    std::string chosen;
    int asked = 0;
};

class FrameBackup : public FrameFixture {
protected:
    std::string NeverBackedUp(const char* title)
    {
        std::string text = GetLanguageText("BACKUP_CHECK_NEVER");
        return text.replace(text.find("%s"), 2, title);
    }
    // The frame started with the database family.vdb open; its path.
    std::string StartWithDatabase()
    {
        InstallLanguage();
        const std::string path = MakeDatabase("family.vdb");
        EXPECT_TRUE(StartFrame());
        OpenFileByExtension(FrameWindow, path.c_str());
        EXPECT_NE(CurrentDatabase, nullptr);
        return path;
    }
    // The frame started with the reminder on for opening and closing; the path of family.vdb, made, not opened.
    std::string StartReminding()
    {
        InstallLanguage();
        const std::string path = MakeDatabase("family.vdb");
        Settings::WriteDword("General", "BakChkOpen", 1);
        Settings::WriteDword("General", "BakChkClose", 1);
        EXPECT_TRUE(StartFrame());
        return path;
    }
};

TEST_F(FrameBackup, OffersABackupOnOpeningAndClosingAsTheSettingsSay)
{
    const std::string path = StartReminding();
    ASSERT_NE(FrameWindow, nullptr);
    boxes_.answer = IDNO;
    // The question waits until the opening is done and the frame shows the database.
    std::string titleWhenAsked;
    boxes_.whileShown = [&](const test_support::AnsweredBoxes::Box&) { titleWhenAsked = WindowText(FrameWindow); };
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_TRUE(boxes_.boxes.empty());
    PumpMessages();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(titleWhenAsked.find("family"), std::string::npos) << titleWhenAsked;
    boxes_.whileShown = nullptr;
    EXPECT_EQ(boxes_.boxes[0].text, NeverBackedUp("family"));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("BACKUP_CHECK_TITLE"));

    // The menu's backup: written where the user chose, after which closing has nothing to ask.
    ChosenFile file;
    file.chosen = folder_ + "\\family.vbk";
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_BACKUP, 0);
    EXPECT_EQ(file.asked, 1);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, GetLanguageText("BACKUP_SUCCESS_MESSAGE"));
    EXPECT_NE(ReadWholeFile(file.chosen).size(), 0u);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(boxes_.boxes.size(), 2u);

    // A database never backed up is asked about on closing as well; Yes backs it up there and then.
    const std::string other = MakeDatabase("other.vdb");
    OpenFileByExtension(FrameWindow, other.c_str());
    PumpMessages();
    ASSERT_EQ(boxes_.boxes.size(), 3u);
    boxes_.answer = IDYES;
    file.chosen = folder_ + "\\other.vbk";
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 5u);
    EXPECT_EQ(boxes_.boxes[3].text, NeverBackedUp("other"));
    EXPECT_EQ(boxes_.boxes[4].text, GetLanguageText("BACKUP_SUCCESS_MESSAGE"));
    EXPECT_NE(ReadWholeFile(file.chosen).size(), 0u);
}

TEST_F(FrameBackup, ADatabaseJustMadeIsAskedAboutAsAnyOther)
{
    InstallLanguage();
    Settings::WriteDword("General", "BakChkOpen", 1);
    Settings::WriteDword("General", "BakChkClose", 1);
    ASSERT_TRUE(StartFrame());
    // A database made a moment ago (as New and Extract make them), opened and closed: never backed up, it is
    // asked about both times.
    boxes_.answer = IDNO;
    const std::string path = MakeDatabase("new.vdb");
    OpenFileByExtension(FrameWindow, path.c_str());
    PumpMessages();
    ASSERT_NE(CurrentDatabase, nullptr);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].text, NeverBackedUp("new"));
    EXPECT_EQ(boxes_.boxes[1].text, NeverBackedUp("new"));
}

TEST_F(FrameBackup, ABackupMadeOnOpeningLeavesNothingToAskOnClosing)
{
    const std::string path = StartReminding();
    ASSERT_NE(FrameWindow, nullptr);
    ChosenFile file;
    file.chosen = folder_ + "\\family.vbk";
    boxes_.answer = IDYES;
    OpenFileByExtension(FrameWindow, path.c_str());
    PumpMessages();
    ASSERT_NE(CurrentDatabase, nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 2u); // the question, then the backup's success
    EXPECT_EQ(boxes_.boxes[1].text, GetLanguageText("BACKUP_SUCCESS_MESSAGE"));
    // Longer than the backup's own write of its time may follow that time.
    Sleep(2500);
    PumpMessages();
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(boxes_.boxes.size(), 2u) << boxes_.boxes.back().text;
}

TEST_F(FrameBackup, ABackupOpenedAsAFileIsRestoredAndOpened)
{
    StartWithDatabase();
    ASSERT_NE(CurrentDatabase, nullptr);
    ChosenFile file;
    file.chosen = folder_ + "\\family.vbk";
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_BACKUP, 0);
    const std::string restored = folder_ + "\\restored.vdb";
    DialogDriver driver([&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_RESTORE_TARGET, restored.c_str());
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    OpenFileByExtension(FrameWindow, file.chosen.c_str());
    EXPECT_TRUE(driver.Acted());
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), restored);
    EXPECT_EQ(WindowText(FrameWindow), "Vestrada - family");
    EXPECT_EQ(std::string(CurrentSettings.general.LastDatabase[0]), restored);
}

// Restored from the backup of a database that had never been backed up (a backup copies the database before it
// records its own time), the database is not called one that was never backed up, neither as the restore opens
// it nor when it is closed or opened again: a backup holds it as it is.
TEST_F(FrameBackup, ARestoredDatabaseIsKnownToBeBackedUp)
{
    const std::string path = StartReminding();
    ASSERT_NE(FrameWindow, nullptr);
    boxes_.answer = IDNO;
    OpenFileByExtension(FrameWindow, path.c_str());
    PumpMessages();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, NeverBackedUp("family"));
    ChosenFile file;
    file.chosen = folder_ + "\\family.vbk";
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_BACKUP, 0);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, GetLanguageText("BACKUP_SUCCESS_MESSAGE"));

    const std::string restored = folder_ + "\\restored.vdb";
    DialogDriver driver([&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_RESTORE_TARGET, restored.c_str());
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    OpenFileByExtension(FrameWindow, file.chosen.c_str());
    PumpMessages();
    EXPECT_TRUE(driver.Acted());
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), restored);
    EXPECT_NE(CurrentDatabase->header.lastBackup, 0u);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    OpenFileByExtension(FrameWindow, restored.c_str());
    PumpMessages();
    ASSERT_NE(CurrentDatabase, nullptr);
    for (std::size_t i = 2; i < boxes_.boxes.size(); ++i)
        ADD_FAILURE() << "asked after the restore: " << boxes_.boxes[i].text;
}

TEST_F(FrameBackup, ExtractAsksForTheNewDatabaseAndStopsWhenNoneIsNamed)
{
    const std::string path = StartWithDatabase();
    ASSERT_NE(CurrentDatabase, nullptr);
    ChosenFile file;
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_EXTRACT, 0);
    EXPECT_EQ(file.asked, 1);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(std::string(CurrentDatabase->path), path);

    // Named, the options follow over the frame; Cancel there keeps the open database as it was.
    file.chosen = folder_ + "\\extract.vdb";
    std::string title;
    DialogDriver driver([&](HWND dialog) {
        title = WindowText(dialog);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_EXTRACT, 0);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(title, GetLanguageText("EXTRACT_TITLE"));
    EXPECT_EQ(std::string(CurrentDatabase->path), path);
}

} // namespace
