// The frame's menus while a document window is maximised: the window's system menu then leads the menu bar
// and every menu of the frame stands one place further right.

#include "frame_fixture.h"

#include "res/frame_resource.h"
#include "res/report_editor_resource.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/screenshot_pause.h"

#include <cstdlib>
#include <string>

namespace {

using namespace frame_test;

// The picture's name while the Report menu is dropped for it.
const char* ReportMenuPicture = nullptr;

void CALLBACK TakePictureOfReportMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowExA(nullptr, nullptr, "#32768", nullptr);
    if (popup == nullptr || !IsWindowVisible(popup))
        return;
    KillTimer(nullptr, timer);
    test_support::PauseForScreenshot(ReportMenuPicture);
    EndMenu();
}

class MaximisedWindowMenus : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        InstallLanguage();
        InstallLanguage("MENU_FILE=&Datei\r\nMENU_REPORT=&Berichte\r\n", "Deutsch.lan", false);
        // Shown only for pictures: a shown frame costs every test seconds when it goes.
        ASSERT_TRUE(StartFrame(PicturesTaken() ? SW_SHOWNORMAL : SW_HIDE));
    }

    static bool PicturesTaken()
    {
        const char* folder = std::getenv("VESTRADA_SCREENSHOTS");
        return folder != nullptr && *folder != '\0';
    }

    // Pictures of the frame and of its Report menu dropped from the bar, when pictures are taken.
    void TakePictures(const char* frame, const char* reportMenu)
    {
        if (!PicturesTaken())
            return;
        test_support::PauseForScreenshot(frame);
        HMENU bar = GetMenu(FrameWindow);
        const int report = PositionTitled(bar, "MENU_REPORT");
        RECT title{};
        GetMenuItemRect(FrameWindow, bar, static_cast<UINT>(report), &title);
        ReportMenuPicture = reportMenu;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, TakePictureOfReportMenu);
        TrackPopupMenu(GetSubMenu(bar, report), TPM_LEFTALIGN | TPM_TOPALIGN, title.left, title.bottom, 0,
                       FrameWindow, nullptr);
        KillTimer(nullptr, timer);
    }

    static HWND Maximise(HWND window)
    {
        SendMessageA(MdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(window), 0);
        PumpMessages();
        return window;
    }

    // A new person window of the open database, maximised.
    static HWND OpenMaximisedPerson()
    {
        SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
        return Maximise(GetWindow(MdiClient, GW_CHILD));
    }

    // A new report type in the editor, maximised.
    static HWND OpenMaximisedEditor()
    {
        dialog_test::WhenDialogOpens(FrameWindow, [](HWND properties) {
            SetDlgItemTextA(properties, IDC_RTPROP_NAME, "Maximised");
            PostMessageA(properties, WM_COMMAND, IDOK, 0);
        });
        SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWRT, 0);
        return Maximise(GetWindow(MdiClient, GW_CHILD));
    }

    void OpenDatabase(const std::string& path)
    {
        OpenFileByExtension(FrameWindow, path.c_str());
        ASSERT_NE(CurrentDatabase, nullptr);
        PumpMessages();
    }

    // Whether the Debug submenu of the Report menu is enabled.
    bool DebugMenuEnabled()
    {
        HMENU report = MenuTitled("MENU_REPORT");
        const int debug = PositionTitled(report, "MENU_REPORT_DEBUG");
        EXPECT_GE(debug, 0) << "no Debug submenu";
        return debug >= 0 && !GreyAt(report, debug);
    }

    // The full path a recent-database item of the File menu stands for.
    std::string RecentPath(UINT command)
    {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_DATA;
        if (!GetMenuItemInfoA(MenuTitled("MENU_FILE"), command, FALSE, &item) || item.dwItemData == 0)
            return "";
        return reinterpret_cast<const char*>(item.dwItemData);
    }

    void ChangeToGerman()
    {
        ChangeLanguage("Deutsch");
        ASSERT_STREQ(GetLanguageText("MENU_REPORT"), "&Berichte");
    }
};

TEST_F(MaximisedWindowMenus, ALanguageChangeBesideAMaximisedPersonWindowBuildsTheMenusAgain)
{
    OpenDatabase(MakeDatabase("family.vdb"));
    HWND person = OpenMaximisedPerson();
    ASSERT_TRUE(IsZoomed(person));
    ExpectMenusBesideMaximisedWindow(true);

    ChangeToGerman();
    ASSERT_TRUE(IsZoomed(person));
    ExpectMenusBesideMaximisedWindow(true);
    EXPECT_EQ(GetSubMenu(GetMenu(FrameWindow), 0), GetSystemMenu(person, FALSE));
    TakePictures("frame_maximised_person", "frame_maximised_person_report_menu");
}

// The report-type editor stays open while databases close and open; its Debug submenu follows the database.
TEST_F(MaximisedWindowMenus, DatabasesOpenedAndClosedBesideAMaximisedEditorSetTheRightMenus)
{
    HWND editor = OpenMaximisedEditor();
    ASSERT_TRUE(IsZoomed(editor));
    EXPECT_FALSE(DebugMenuEnabled());

    const std::string family = MakeDatabase("family.vdb");
    OpenDatabase(family);
    ExpectMenusBesideMaximisedWindow(true);
    EXPECT_TRUE(DebugMenuEnabled());
    // The Insert menu stands where the Report menu stands without a maximised window: its items stay as the
    // editor left them.
    EXPECT_FALSE(MenuItemEnabled(IDM_INSERT_NAME));
    TakePictures("frame_maximised_editor", "frame_maximised_editor_report_menu");

    ChangeToGerman();
    ASSERT_TRUE(IsZoomed(editor));
    ExpectMenusBesideMaximisedWindow(true);
    EXPECT_TRUE(DebugMenuEnabled());
    EXPECT_FALSE(MenuItemEnabled(IDM_INSERT_NAME));

    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    PumpMessages();
    ASSERT_EQ(CurrentDatabase, nullptr);
    ASSERT_TRUE(IsZoomed(editor));
    ExpectMenusBesideMaximisedWindow(false);
    EXPECT_FALSE(DebugMenuEnabled());

    const std::string second = MakeDatabase("second.vdb");
    OpenDatabase(second);
    ExpectMenusBesideMaximisedWindow(true);
    EXPECT_TRUE(DebugMenuEnabled());
    EXPECT_EQ(RecentPath(IDM_LASTDATABASE1), second);
    EXPECT_EQ(RecentPath(IDM_LASTDATABASE2), family);
}

} // namespace
