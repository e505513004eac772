// File > Database properties over a database whose name no longer leads to its file: with its folder moved on the
// host, or the drive letter it was opened through pointed at a folder holding a copy, the sheet of blank counts
// does not open and a box over the frame says why; opened through a folder link that is then pointed at a copy,
// the engine goes on in the database's own file and the sheet tells that file's last write, not the copy's.
#include "frame_fixture.h"

#include "core/engine_transaction.h"
#include "core/write_refusal.h"
#include "frame/ui/database_display.h"
#include "frame/ui/startup.h"
#include "platform/same_file.h"
#include "res/frame_resource.h"
#include "tests/support/linked_folder.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/other_names.h"
#include "tests/support/screenshot_pause.h"

#include <commctrl.h>
#include <prsht.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace frame_test;

// Sets the file's last write to noon of 15 June of `year`, UTC.
void SetWritten(const std::string& path, WORD year)
{
    const SYSTEMTIME noon {year, 6, 0, 15, 12, 0, 0, 0};
    FILETIME written;
    ASSERT_TRUE(SystemTimeToFileTime(&noon, &written));
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

class MovedDatabaseFrame : public FrameFixture {
protected:
    std::string Real() const { return folder_ + "\\real\\db.vdb"; }

    // Opens the database through the link of `folders`, writes two persons, sets its last write to 2011, and
    // points the link at a copy that holds no person and was last written in 2003.
    void OpenThroughALinkPointedAtACopy(test_support::LinkedFolder& folders)
    {
        ASSERT_TRUE(folders.Made()) << "no symbolic link can be made here";
        MakeDatabase("real\\db.vdb");
        OpenFileByExtension(FrameWindow, folders.Linked("db.vdb").c_str());
        ASSERT_NE(CurrentDatabase, nullptr);
        Database& database = *CurrentDatabase;
        ASSERT_TRUE(CopyFileA(folders.Real("db.vdb").c_str(), folders.InCopy("db.vdb").c_str(), TRUE));
        {
            EngineTransaction transaction(database.file, TLV_READWRITE);
            const std::int32_t table = database.TableId(TablePerson);
            unsigned char row[64] = {};
            for (int i = 0; i < 2; ++i)
                ASSERT_EQ(tlvWriteRecord(table, tlvNewID(table, database.file), row, database.file), 0);
        }
        SetWritten(folders.Real("db.vdb"), 2011);
        SetWritten(folders.InCopy("db.vdb"), 2003);
        ASSERT_TRUE(folders.PointAtCopy());
    }

    // File > Database properties; whether a sheet opened (it is closed at once).
    bool PropertiesCommandOpensASheet()
    {
        DialogDriver driver([](HWND sheet) { PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0); });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_DBPROPERTIES, 0);
        return driver.Acted();
    }
};

TEST_F(MovedDatabaseFrame, PropertiesAreToldOverTheFrameAndOpenNoSheetWhileTheNameLeadsElsewhere)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    for (const bool throughDrive : {false, true}) {
        SCOPED_TRACE(throughDrive ? "the drive letter pointed at a folder with a copy" : "the folder moved");
        ASSERT_TRUE(CreateDirectoryA((folder_ + "\\real").c_str(), nullptr));
        MakeDatabase("real\\db.vdb");
        auto names = std::make_unique<test_support::OtherNames>();
        std::string drive;
        std::string opened = Real();
        if (throughDrive) {
            drive = names->Drive(folder_ + "\\real");
            ASSERT_FALSE(drive.empty()) << "no drive letter can be made here";
            opened = drive + "\\db.vdb";
        }
        OpenFileByExtension(FrameWindow, opened.c_str());
        ASSERT_NE(CurrentDatabase, nullptr);
        if (throughDrive) {
            ASSERT_TRUE(CreateDirectoryA((folder_ + "\\other").c_str(), nullptr));
            ASSERT_TRUE(CopyFileA(Real().c_str(), (folder_ + "\\other\\db.vdb").c_str(), TRUE));
            ASSERT_TRUE(test_support::PointDriveLetter(drive, folder_ + "\\other"));
        } else {
            ASSERT_TRUE(test_support::MoveAsTheHost(folder_ + "\\real", folder_ + "\\moved"));
        }

        boxes_.boxes.clear();
        EXPECT_FALSE(PropertiesCommandOpensASheet());
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        const std::string text = SubstituteFirstString(GetLanguageText("DATABASE_READ_MOVED"), opened.c_str());
        EXPECT_NE(text.find(opened), std::string::npos) << "the box names the file: " << text;
        EXPECT_EQ(boxes_.boxes[0].text, text);
        EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("PROPERTIES_TITLE"));
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(boxes_.boxes[0].owner, FrameWindow);

        // Once the name leads to the file again, the sheet opens.
        if (throughDrive)
            ASSERT_TRUE(test_support::PointDriveLetter(drive, folder_ + "\\real"));
        else
            ASSERT_TRUE(test_support::MoveAsTheHost(folder_ + "\\moved", folder_ + "\\real"));
        boxes_.boxes.clear();
        EXPECT_TRUE(PropertiesCommandOpensASheet());
        EXPECT_TRUE(boxes_.boxes.empty());
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
        ASSERT_EQ(CurrentDatabase, nullptr);
        names.reset();
        RemoveTree(folder_ + "\\real");
        RemoveTree(folder_ + "\\other");
    }
}

TEST_F(MovedDatabaseFrame, PropertiesOfADatabaseOpenedThroughALinkPointedAtACopyTellTheOwnFilesLastWrite)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    test_support::LinkedFolder folders(folder_);
    ASSERT_NO_FATAL_FAILURE(OpenThroughALinkPointedAtACopy(folders));
    Database& database = *CurrentDatabase;

    boxes_.boxes.clear();
    HWND sheet = OpenDatabasePropertiesModeless(database, FrameWindow);
    ASSERT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
    ASSERT_NE(sheet, nullptr);
    char changed[128] = {};
    GetDlgItemTextA(PropSheet_GetCurrentPageHwnd(sheet), IDC_PROPERTIES_CHANGED, changed, sizeof changed);
    EXPECT_NE(std::string(changed).find("2011"), std::string::npos) << changed;
    EXPECT_EQ(std::string(changed).find("2003"), std::string::npos) << "the copy's time: " << changed;
    PropSheet_SetCurSel(sheet, nullptr, 1);
    const std::vector<std::string> counts =
        dialog_test::ListViewRows(GetDlgItem(PropSheet_GetCurrentPageHwnd(sheet), IDC_PROPERTIES_RECORDLIST), 2);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts[0], std::string(GetLanguageText("PROPERTIES_RECORDS_PERSONS")) + "|2")
        << "the persons of the database's own file";
    DestroyWindow(sheet);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    ASSERT_TRUE(folders.PointAtReal());
}

// File > Open of a name while a database is open: the open database is the file the engine opened, not whatever
// the name it was opened by leads to now. Its own file, by its real name, is open already and stays so, without a
// word; the copy under the name it was opened by (a folder link pointed at it) is another file, opened in its place.
TEST_F(MovedDatabaseFrame, TheNameOfACopyIsNotTakenForTheOpenDatabase)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    test_support::LinkedFolder folders(folder_);
    ASSERT_NO_FATAL_FAILURE(OpenThroughALinkPointedAtACopy(folders));
    const platform::same_file_detail::Identity own = CurrentDatabase->identity;
    const platform::same_file_detail::Identity copy = platform::same_file_detail::IdentityOf(folders.InCopy("db.vdb"));
    ASSERT_TRUE(own.known && copy.known);
    ASSERT_FALSE(platform::same_file_detail::SameIdentity(own, copy));

    boxes_.boxes.clear();
    OpenFileByExtension(FrameWindow, folders.Real("db.vdb").c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_TRUE(platform::same_file_detail::SameIdentity(CurrentDatabase->identity, own));
    EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;

    OpenFileByExtension(FrameWindow, folders.Linked("db.vdb").c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_TRUE(platform::same_file_detail::SameIdentity(CurrentDatabase->identity, copy));
    EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    ASSERT_TRUE(folders.PointAtReal());
}

// The box as a user meets it, over the frame, and the sheet of a database opened through a link pointed at a copy.
// Run by hand with --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(MovedDatabaseFrame, DISABLED_ShowTheBoxForScreenshots)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame(SW_SHOW));
    MoveWindow(FrameWindow, 120, 80, 760, 520, TRUE);
    ASSERT_TRUE(CreateDirectoryA((folder_ + "\\real").c_str(), nullptr));
    MakeDatabase("real\\db.vdb");
    OpenFileByExtension(FrameWindow, Real().c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    ASSERT_TRUE(test_support::MoveAsTheHost(folder_ + "\\real", folder_ + "\\moved"));
    SetMessageBoxAnswerer(nullptr, nullptr);
    DialogDriver driver([](HWND box) {
        test_support::PauseForScreenshot("properties_moved");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_DBPROPERTIES, 0);
    EXPECT_TRUE(driver.Acted());
    ASSERT_TRUE(test_support::MoveAsTheHost(folder_ + "\\moved", folder_ + "\\real"));
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    RemoveTree(folder_ + "\\real");

    test_support::LinkedFolder folders(folder_);
    ASSERT_NO_FATAL_FAILURE(OpenThroughALinkPointedAtACopy(folders));
    DialogDriver sheet([](HWND shown) {
        test_support::PauseForScreenshot("properties_own_file_time");
        PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_DBPROPERTIES, 0);
    EXPECT_TRUE(sheet.Acted());
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    ASSERT_TRUE(folders.PointAtReal());
}

} // namespace
