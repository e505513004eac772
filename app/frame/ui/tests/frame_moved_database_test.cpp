// File > Database properties over a database whose name no longer leads to its file: with its folder moved on the
// host, or the drive letter it was opened through pointed at a folder holding a copy, the sheet of blank counts
// does not open and a box over the frame says why; opened through a folder link that is then pointed at a copy,
// the engine goes on in the database's own file and the sheet tells that file's last write, not the copy's. Views
// opened while the file was at its name, then the folder moved: a tab whose page reads the database at its first
// showing says why and the view stays on the page the user left, until the folder is back; File > Open of the
// open database where it went says that it is open already by the name that no longer leads to it.
#include "frame_fixture.h"

#include "core/engine_transaction.h"
#include "core/place_record.h"
#include "core/write_refusal.h"
#include "exchange/import_log.h"
#include "frame/ui/database_display.h"
#include "frame/ui/startup.h"
#include "platform/same_file.h"
#include "records/place_list.h"
#include "res/frame_resource.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/file_dialog_answers.h"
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

// Counts the dialog windows of their own (class #32770, not a page inside another) this thread makes while it
// stands: what a command opened, boxes answered by the test aside.
class DialogsMade {
public:
    DialogsMade()
    {
        count_ = 0;
        hook_ = SetWindowsHookExA(WH_CBT, Made, nullptr, GetCurrentThreadId());
    }
    ~DialogsMade()
    {
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    DialogsMade(const DialogsMade&) = delete;
    DialogsMade& operator=(const DialogsMade&) = delete;
    int Count() const { return count_; }

private:
    static LRESULT CALLBACK Made(int code, WPARAM wParam, LPARAM lParam)
    {
        char name[16] = {};
        if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name) > 0 &&
            std::string(name) == "#32770" && (reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD) == 0)
            ++count_;
        return CallNextHookEx(hook_, code, wParam, lParam);
    }
    static inline HHOOK hook_ = nullptr;
    static inline int count_ = 0;
};

// Cancels the dialog a driver acts on once the action ends, also where one of its assertions ends it early.
struct CancelledAtTheEnd {
    HWND dialog;
    ~CancelledAtTheEnd() { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }
};

// The place list itself, not the dialog that reads the places as its first page is made.
bool IsPlaceList(HWND dialog)
{
    return GetDlgItem(dialog, IDC_LIST_TAB) != nullptr;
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

    std::string Moved() const { return folder_ + "\\moved\\db.vdb"; }

    // Moves the database's folder away as the host moves it, or back.
    void MoveFolder(bool away)
    {
        const std::string real = folder_ + "\\real", moved = folder_ + "\\moved";
        ASSERT_TRUE(away ? test_support::MoveAsTheHost(real, moved) : test_support::MoveAsTheHost(moved, real));
    }

    // Opens the database of the folder "real" by its own name, or through a drive letter of `names` made for that
    // folder (`drive`), then leads that name elsewhere: the folder moved as the host moves it, or the drive letter
    // pointed at a folder holding a copy. `opened` takes the name it was opened by.
    void OpenThenLeadTheNameElsewhere(bool throughDrive, test_support::OtherNames& names, std::string& opened,
                                      std::string& drive)
    {
        ASSERT_TRUE(CreateDirectoryA((folder_ + "\\real").c_str(), nullptr));
        MakeDatabase("real\\db.vdb");
        opened = Real();
        if (throughDrive) {
            drive = names.Drive(folder_ + "\\real");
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
            ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
        }
    }

    // In a frame started anew, for each way the name the database is opened by comes to lead elsewhere (the folder
    // moved, the drive letter pointed at a folder holding a copy: OpenThenLeadTheNameElsewhere), `then`
    // (throughDrive, opened, drive); the case's folders removed after it.
    template <typename Then> void ForEachNameLedElsewhere(const Then& then)
    {
        InstallLanguage();
        ASSERT_TRUE(StartFrame());
        for (const bool throughDrive : {false, true}) {
            SCOPED_TRACE(throughDrive ? "the drive letter pointed at a folder with a copy" : "the folder moved");
            auto names = std::make_unique<test_support::OtherNames>();
            std::string opened, drive;
            ASSERT_NO_FATAL_FAILURE(OpenThenLeadTheNameElsewhere(throughDrive, *names, opened, drive));
            ASSERT_NO_FATAL_FAILURE(then(throughDrive, opened, drive));
            RemoveCaseFolders(names);
        }
    }

    // The folders of a case gone, after the drive letters made for them.
    void RemoveCaseFolders(std::unique_ptr<test_support::OtherNames>& names)
    {
        names.reset();
        for (const char* folder : {"\\real", "\\moved", "\\other"})
            RemoveTree(folder_ + folder);
    }

    // The database of the folder "real", open in the frame, with two persons and the places of `places`.
    void OpenWithPersonsAndPlaces(const std::vector<std::string>& places)
    {
        ASSERT_TRUE(CreateDirectoryA((folder_ + "\\real").c_str(), nullptr));
        MakeDatabase("real\\db.vdb");
        OpenFileByExtension(FrameWindow, Real().c_str());
        ASSERT_NE(CurrentDatabase, nullptr);
        Database& database = *CurrentDatabase;
        EngineTransaction transaction(database.file, TLV_READWRITE);
        const std::int32_t table = database.TableId(TablePerson);
        unsigned char row[64] = {};
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(tlvWriteRecord(table, tlvNewID(table, database.file), row, database.file), 0);
        std::int32_t event = 0;
        for (const std::string& text : places) {
            PlaceRecord place(database);
            place.Parse(text.c_str());
            place.row.eventId = ++event;
            ASSERT_TRUE(place.SaveOrDelete());
        }
    }

    // The box that says the open database, opened by `opened`, cannot be read, under `captionKey`'s text, over
    // `owner`.
    void ExpectToldMoved(const std::vector<test_support::AnsweredBoxes::Box>& boxes, const char* captionKey, HWND owner,
                         const std::string& opened)
    {
        ASSERT_EQ(boxes.size(), 1u);
        const std::string text = SubstituteFirstString(GetLanguageText("DATABASE_READ_MOVED"), opened.c_str());
        EXPECT_NE(text.find(opened), std::string::npos) << "the box names the file: " << text;
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, GetLanguageText(captionKey));
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(boxes[0].owner, owner);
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
    ForEachNameLedElsewhere([&](bool throughDrive, const std::string& opened, const std::string& drive) {
        boxes_.boxes.clear();
        EXPECT_FALSE(PropertiesCommandOpensASheet());
        ExpectToldMoved(boxes_.boxes, "PROPERTIES_TITLE", FrameWindow, opened);

        // Once the name leads to the file again, the sheet opens.
        if (throughDrive)
            ASSERT_TRUE(test_support::PointDriveLetter(drive, folder_ + "\\real"));
        else
            ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
        boxes_.boxes.clear();
        EXPECT_TRUE(PropertiesCommandOpensASheet());
        EXPECT_TRUE(boxes_.boxes.empty());
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
        ASSERT_EQ(CurrentDatabase, nullptr);
    });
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

// The place list opened while the file was at its name, then the folder moved: a click on Hierarchy, whose tree is
// read at its page's first showing, says why over the list, and the list goes back to the flat page it showed,
// never an empty tree, nothing read. Once the folder is back the tab shows the hierarchy. A second opening while
// the folder is away, both lists kept from the first, is refused over the frame as the first would be.
TEST_F(MovedDatabaseFrame, TheHierarchyTabOfAPlaceListOpenBeforeTheFolderMovedSaysWhyAndKeepsTheFlatPage)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    ASSERT_NO_FATAL_FAILURE(OpenWithPersonsAndPlaces({"Oslo, Norway", "Asker, Akershus, Norway", "Lund, Sweden"}));
    Database& database = *CurrentDatabase;
    const std::vector<std::string> flat = {"Asker, Akershus, Norway", "Lund, Sweden", "Oslo, Norway"};
    std::vector<test_support::AnsweredBoxes::Box> told, toldWhenBack;
    HWND list = nullptr, flatPage = nullptr, pageWhileTold = nullptr, pageAfter = nullptr;
    int tabWhileTold = -1, tabAfter = -1, tabWhenBack = -1, dialogsMade = -1;
    std::vector<std::string> flatBefore, flatAfter, treeWhenBack;
    DialogDriver driver(IsPlaceList, [&](HWND shown) {
        const CancelledAtTheEnd cancel{shown};
        list = shown;
        HWND tabs = GetDlgItem(list, IDC_LIST_TAB);
        flatPage = dialog_test::ShownPage(list);
        flatBefore = dialog_test::ListTexts(flatPage);
        ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
        boxes_.boxes.clear();
        boxes_.whileShown = [&](const test_support::AnsweredBoxes::Box&) {
            tabWhileTold = TabCtrl_GetCurSel(tabs);
            pageWhileTold = dialog_test::ShownPage(list);
        };
        {
            DialogsMade made;
            dialog_test::ClickTab(tabs, 1);
            dialogsMade = made.Count();
        }
        boxes_.whileShown = nullptr;
        told = boxes_.boxes;
        tabAfter = TabCtrl_GetCurSel(tabs);
        pageAfter = dialog_test::ShownPage(list);
        flatAfter = dialog_test::ListTexts(pageAfter);

        ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
        boxes_.boxes.clear();
        dialog_test::ClickTab(tabs, 1);
        toldWhenBack = boxes_.boxes;
        tabWhenBack = TabCtrl_GetCurSel(tabs);
        treeWhenBack = dialog_test::TreeTexts(GetDlgItem(dialog_test::ShownPage(list), IDC_LIST_VIEW), nullptr);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEW_PLACELIST, 0);
    ASSERT_TRUE(driver.Acted());
    EXPECT_EQ(flatBefore, flat);

    ExpectToldMoved(told, "PLACE_LIST_TITLE", list, Real());
    EXPECT_EQ(tabWhileTold, 0) << "the tab the user left is chosen again before the box";
    EXPECT_EQ(pageWhileTold, flatPage);
    EXPECT_EQ(tabAfter, 0);
    EXPECT_EQ(pageAfter, flatPage) << "the list stays on the flat page, not an empty tree";
    EXPECT_EQ(flatAfter, flat) << "which shows what it read while the file was at its name";
    EXPECT_EQ(dialogsMade, 0) << "no reading of the places begun";

    EXPECT_TRUE(toldWhenBack.empty()) << toldWhenBack[0].text;
    EXPECT_EQ(tabWhenBack, 1);
    EXPECT_EQ(treeWhenBack, (std::vector<std::string>{"Norway", "  Akershus", "    Asker", "  Oslo", "Sweden", "  Lund"}));

    ASSERT_TRUE(IsPlaceListLoaded(database, PlaceListKind::Flat) && IsPlaceListLoaded(database, PlaceListKind::Hierarchy));
    ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
    boxes_.boxes.clear();
    DialogDriver again(IsPlaceList, [](HWND shown) { PostMessageA(shown, WM_COMMAND, IDCANCEL, 0); });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEW_PLACELIST, 0);
    EXPECT_FALSE(again.Acted()) << "no list of the places kept from before";
    ExpectToldMoved(boxes_.boxes, "PLACE_LIST_TITLE", FrameWindow, Real());
    ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
}

// The property sheet opened while the file was at its name, then the folder moved: a click on Records, whose counts
// are read as its page first shows, says why over the sheet, and the sheet goes back to the page the user left
// (the general or the owner page), never a page of blank counts. Once the folder is back the tab shows the counts.
TEST_F(MovedDatabaseFrame, TheRecordsTabOfPropertiesOpenBeforeTheFolderMovedSaysWhyAndKeepsThePageLeft)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    ASSERT_NO_FATAL_FAILURE(OpenWithPersonsAndPlaces({"Oslo, Norway", "Lund, Sweden", "Asker, Norway"}));
    const std::pair<const char*, const char*> counted[] = {
        {"PROPERTIES_RECORDS_PERSONS", "2"},    {"PROPERTIES_RECORDS_REPOSITORIES", "0"},
        {"PROPERTIES_RECORDS_SOURCES", "0"},    {"PROPERTIES_RECORDS_EXCERPTREFS", "0"},
        {"PROPERTIES_RECORDS_OBJECTIVES", "0"}, {"PROPERTIES_RECORDS_NAMES", "0"},
        {"PROPERTIES_RECORDS_EVENTS", "0"},     {"PROPERTIES_RECORDS_ATTRIBUTES", "0"},
        {"PROPERTIES_RECORDS_PLACES", "3"},     {"PROPERTIES_RECORDS_OBJECTS", "0"},
    };
    std::vector<std::string> counts;
    for (const auto& [key, count] : counted)
        counts.push_back(std::string(GetLanguageText(key)) + "|" + count);
    constexpr int RecordsTab = 1;
    for (const int left : {0, 2}) {
        SCOPED_TRACE(left == 0 ? "from the general page" : "from the owner page");
        std::vector<test_support::AnsweredBoxes::Box> told, toldWhenBack;
        HWND sheet = nullptr, leftPage = nullptr, pageAfter = nullptr, recordsPage = nullptr, pageWhenBack = nullptr;
        int tabWhileTold = -1, tabAfter = -1, tabWhenBack = -1, dialogsMade = -1;
        bool leftShownWhileTold = false, recordsShownWhileTold = true, recordsShownAfter = true;
        std::vector<std::string> rowsAfter, rowsWhenBack;
        DialogDriver driver([&](HWND shown) {
            const CancelledAtTheEnd cancel{shown};
            sheet = shown;
            HWND tabs = PropSheet_GetTabControl(sheet);
            if (left != 0)
                dialog_test::ClickTab(tabs, left);
            leftPage = PropSheet_GetCurrentPageHwnd(sheet);
            ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
            boxes_.boxes.clear();
            boxes_.whileShown = [&](const test_support::AnsweredBoxes::Box&) {
                tabWhileTold = TabCtrl_GetCurSel(tabs);
                leftShownWhileTold = IsWindowVisible(leftPage) != FALSE;
                HWND records = PropSheet_IndexToHwnd(sheet, RecordsTab);
                recordsShownWhileTold = records != nullptr && IsWindowVisible(records);
            };
            {
                DialogsMade made;
                dialog_test::ClickTab(tabs, RecordsTab);
                dialogsMade = made.Count();
            }
            boxes_.whileShown = nullptr;
            told = boxes_.boxes;
            tabAfter = TabCtrl_GetCurSel(tabs);
            pageAfter = PropSheet_GetCurrentPageHwnd(sheet);
            recordsPage = PropSheet_IndexToHwnd(sheet, RecordsTab);
            recordsShownAfter = recordsPage != nullptr && IsWindowVisible(recordsPage);
            if (recordsPage != nullptr)
                rowsAfter = dialog_test::ListViewRows(GetDlgItem(recordsPage, IDC_PROPERTIES_RECORDLIST), 2);

            ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
            boxes_.boxes.clear();
            dialog_test::ClickTab(tabs, RecordsTab);
            toldWhenBack = boxes_.boxes;
            tabWhenBack = TabCtrl_GetCurSel(tabs);
            pageWhenBack = PropSheet_GetCurrentPageHwnd(sheet);
            rowsWhenBack = dialog_test::ListViewRows(GetDlgItem(pageWhenBack, IDC_PROPERTIES_RECORDLIST), 2);
        });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_DBPROPERTIES, 0);
        ASSERT_TRUE(driver.Acted());
        ASSERT_NE(leftPage, nullptr);

        ExpectToldMoved(told, "PROPERTIES_TITLE", sheet, Real());
        EXPECT_EQ(tabWhileTold, left) << "the tab the user left is chosen again before the box";
        EXPECT_TRUE(leftShownWhileTold);
        EXPECT_FALSE(recordsShownWhileTold);
        EXPECT_EQ(tabAfter, left);
        EXPECT_EQ(pageAfter, leftPage) << "the sheet stays on the page the user left";
        EXPECT_FALSE(recordsShownAfter) << "no page of blank counts";
        EXPECT_TRUE(rowsAfter.empty()) << testing::PrintToString(rowsAfter);
        EXPECT_EQ(dialogsMade, 0);

        EXPECT_TRUE(toldWhenBack.empty()) << toldWhenBack[0].text;
        EXPECT_EQ(tabWhenBack, RecordsTab);
        EXPECT_EQ(pageWhenBack, recordsPage);
        EXPECT_EQ(rowsWhenBack, counts);
    }
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
}

// File > Open of the open database's own file by a name that reaches it, while the name it was opened by leads to
// no file (the folder moved, the file opened where it went) or to a copy (the drive letter it was opened through
// pointed at another folder, the file opened by its real name): a box over the frame names both and says what to
// do; nothing else opens or closes. Done as the box says, the database opens by the name chosen.
TEST_F(MovedDatabaseFrame, FileOpenOfTheOpenDatabaseWhereItWentSaysItIsOpenByTheNameItLeft)
{
    ForEachNameLedElsewhere([&](bool throughDrive, const std::string& opened, const std::string&) {
        // Where the database's own file is now reached.
        const std::string where = throughDrive ? Real() : Moved();
        Database* const open = CurrentDatabase;
        const std::string title = WindowText(FrameWindow);

        test_support::FileDialogAnswers files;
        files.paths = {where};
        boxes_.boxes.clear();
        {
            DialogsMade made;
            SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_OPEN, 0);
            EXPECT_EQ(made.Count(), 0);
        }
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        const std::string text = SubstituteText(GetLanguageText("DATABASE_OPEN_MOVED"), {where, opened});
        EXPECT_NE(text.find(where), std::string::npos) << "the box names the file chosen: " << text;
        EXPECT_NE(text.find(opened), std::string::npos) << "and the name it was opened by: " << text;
        EXPECT_EQ(boxes_.boxes[0].text, text);
        EXPECT_EQ(boxes_.boxes[0].caption, "db.vdb");
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(boxes_.boxes[0].owner, FrameWindow);
        EXPECT_EQ(CurrentDatabase, open) << "the open database stays";
        EXPECT_EQ(std::string(CurrentDatabase->path), opened);
        EXPECT_EQ(WindowText(FrameWindow), title);
        EXPECT_TRUE(DocumentWindowClasses().empty()) << "no window opened";

        // What the box says to do.
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
        ASSERT_EQ(CurrentDatabase, nullptr);
        boxes_.boxes.clear();
        files.paths = {where};
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_OPEN, 0);
        EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
        ASSERT_NE(CurrentDatabase, nullptr);
        EXPECT_EQ(std::string(CurrentDatabase->path), where);
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
        ASSERT_EQ(CurrentDatabase, nullptr);
    });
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

// The boxes of the views opened before the folder moved and of File > Open where it went, real ones, over the place
// list, the sheet and the frame, and what each shows once its box is closed. Run by hand with
// --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(MovedDatabaseFrame, DISABLED_ShowTheViewBoxesForScreenshots)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame(SW_SHOW));
    MoveWindow(FrameWindow, 120, 80, 760, 520, TRUE);
    ASSERT_NO_FATAL_FAILURE(OpenWithPersonsAndPlaces({"Oslo, Norway", "Asker, Akershus, Norway", "Lund, Sweden"}));
    SetMessageBoxAnswerer(nullptr, nullptr);
    const auto shootBoxOver = [](HWND owner, const char* name) {
        dialog_test::WhenDialogOpens(owner, [name](HWND box) {
            test_support::PauseForScreenshot(name);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
    };
    {
        DialogDriver places(IsPlaceList, [&](HWND list) {
            const CancelledAtTheEnd cancel{list};
            ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
            shootBoxOver(list, "places_hierarchy_moved");
            dialog_test::ClickTab(GetDlgItem(list, IDC_LIST_TAB), 1);
            test_support::PauseForScreenshot("places_hierarchy_moved_after");
            ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
        });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEW_PLACELIST, 0);
        EXPECT_TRUE(places.Acted());
    }
    {
        DialogDriver sheet([&](HWND shown) {
            const CancelledAtTheEnd cancel{shown};
            HWND tabs = PropSheet_GetTabControl(shown);
            dialog_test::ClickTab(tabs, 2);
            ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
            shootBoxOver(shown, "properties_records_moved");
            dialog_test::ClickTab(tabs, 1);
            test_support::PauseForScreenshot("properties_records_moved_after");
            ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
        });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_DBPROPERTIES, 0);
        EXPECT_TRUE(sheet.Acted());
    }
    ASSERT_NO_FATAL_FAILURE(MoveFolder(true));
    test_support::FileDialogAnswers files;
    files.paths = {Moved()};
    shootBoxOver(FrameWindow, "open_where_it_went");
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_OPEN, 0);
    dialog_test::CancelPendingAction();
    ASSERT_NO_FATAL_FAILURE(MoveFolder(false));
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
}

} // namespace
