// The frame's menus while a document window is maximised: the window's system menu then leads the menu bar
// and every menu of the frame stands one place further right; its items act on the window, the frame's own
// system menu on the frame. And the maximised window drawn whole as the windows around it come and go.

#include "frame_fixture.h"

#include "report/ui/report_window.h"
#include "res/frame_resource.h"
#include "res/person_window_resource.h"
#include "res/report_editor_resource.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/shown_pixels.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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

namespace {

using namespace frame_test;

// A shown frame with a database open: the menus are driven by keys typed as a user types them, which reach
// only the window in front.
// Closes the menu once it is on the screen.
void CALLBACK CloseMenuWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowExA(nullptr, nullptr, "#32768", nullptr);
    if (popup == nullptr || !IsWindowVisible(popup))
        return;
    KillTimer(nullptr, timer);
    EndMenu();
}

class MaximisedWindowOnScreen : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        InstallLanguage();
        ASSERT_TRUE(StartFrame(SW_SHOWNORMAL));
        OpenFileByExtension(FrameWindow, MakeDatabase("family.vdb").c_str());
        ASSERT_NE(CurrentDatabase, nullptr);
        PumpMessages();
    }

    // A new person window, maximised, with the focus on its tabs (no caret blinking in the pictures).
    static HWND OpenMaximisedPerson()
    {
        SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
        HWND person = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
        SendMessageA(MdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(person), 0);
        PumpMessages();
        SetFocus(GetDlgItem(GetWindow(person, GW_CHILD), IDC_PERSON_TABS));
        return person;
    }

    struct Key {
        WORD key;
        bool up;
    };
    // Presses and lets go of each key, from a thread of their own as a keyboard would, while this thread
    // serves its messages (and any menu the keys open); then serves them until `done` holds, or for ten
    // seconds at most.
    template <class Done> static void Type(const std::vector<Key>& keys, Done done)
    {
        SetForegroundWindow(FrameWindow);
        PumpMessages();
        std::atomic<bool> typed{false};
        std::thread keyboard([&] {
            for (const Key& key : keys) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                input.ki.wVk = key.key;
                input.ki.dwFlags = key.up ? KEYEVENTF_KEYUP : 0;
                SendInput(1, &input, sizeof input);
                Sleep(20);
            }
            typed = true;
        });
        const DWORD until = GetTickCount() + 10000;
        while ((!typed || !done()) && GetTickCount() < until) {
            PumpMessages();
            Sleep(10);
        }
        keyboard.join();
        PumpMessages();
    }
    static std::vector<Key> Press(std::initializer_list<WORD> keys)
    {
        std::vector<Key> pressed;
        for (WORD key : keys)
            pressed.push_back({key, false});
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            pressed.push_back({*key, true});
        return pressed;
    }
    static std::vector<Key> Then(std::vector<Key> first, const std::vector<Key>& second)
    {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
    // The key of the item of `command` in `menu`, as its text offers it.
    static WORD KeyOf(HMENU menu, UINT command)
    {
        char text[128] = {};
        GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
        const char key = Mnemonic(text);
        EXPECT_NE(key, 0) << text;
        return static_cast<WORD>(std::toupper(static_cast<unsigned char>(key)));
    }

    struct FrameState {
        RECT place;
        bool zoomed;
        bool iconic;
        bool operator==(const FrameState& other) const
        {
            return EqualRect(&place, &other.place) && zoomed == other.zoomed && iconic == other.iconic;
        }
    };
    static FrameState StateOfFrame()
    {
        FrameState state{};
        GetWindowRect(FrameWindow, &state.place);
        state.zoomed = IsZoomed(FrameWindow) != 0;
        state.iconic = IsIconic(FrameWindow) != 0;
        return state;
    }
};

// Restore, Minimize and Close chosen in the maximised window's system menu at the left of the menu bar, opened
// with Alt and the down arrow or with Alt+-, act on the window as on Windows: the frame stays as it was, and
// Close closes the window only.
TEST_F(MaximisedWindowOnScreen, TheWindowsSystemMenuActsOnTheWindowAndNotOnTheFrame)
{
    enum class Opened { ByTheBar, ByAltMinus };
    struct Case {
        const char* name;
        UINT command;
        Opened opened;
    };
    const Case cases[] = {
        {"Restore", SC_RESTORE, Opened::ByTheBar},
        {"Minimize", SC_MINIMIZE, Opened::ByTheBar},
        {"Close", SC_CLOSE, Opened::ByTheBar},
        {"Restore after Alt+-", SC_RESTORE, Opened::ByAltMinus},
        {"Close after Alt+-", SC_CLOSE, Opened::ByAltMinus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND person = OpenMaximisedPerson();
        ASSERT_TRUE(IsZoomed(person));
        ASSERT_EQ(GetSubMenu(GetMenu(FrameWindow), 0), GetSystemMenu(person, FALSE));
        const FrameState frame = StateOfFrame();
        const std::vector<Key> opening =
            c.opened == Opened::ByTheBar ? Then(Press({VK_MENU}), Press({VK_DOWN})) : Press({VK_MENU, VK_OEM_MINUS});
        const WORD item = KeyOf(GetSystemMenu(person, FALSE), c.command);
        const auto acted = [&] {
            return c.command == SC_CLOSE ? !IsWindow(person)
                                         : !IsZoomed(person) && (c.command != SC_MINIMIZE || IsIconic(person));
        };
        Type(Then(opening, Press({item})), acted);
        switch (c.command) {
        case SC_RESTORE:
            EXPECT_TRUE(IsWindow(person) && !IsZoomed(person) && !IsIconic(person));
            break;
        case SC_MINIMIZE:
            EXPECT_TRUE(IsWindow(person) && IsIconic(person));
            break;
        default:
            EXPECT_FALSE(IsWindow(person));
            break;
        }
        EXPECT_TRUE(IsWindow(FrameWindow));
        EXPECT_TRUE(IsWindowVisible(FrameWindow));
        EXPECT_TRUE(StateOfFrame() == frame) << "the frame moved, was sized, minimised or maximised";
        EXPECT_NE(CurrentDatabase, nullptr);
        if (IsWindow(person))
            SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(person), 0);
        PumpMessages();
    }
}

// Beside a maximised window the frame's own system menu (Alt+Space) still acts on the frame.
TEST_F(MaximisedWindowOnScreen, TheFramesOwnSystemMenuActsOnTheFrame)
{
    HWND person = OpenMaximisedPerson();
    const WORD minimize = KeyOf(GetSystemMenu(FrameWindow, FALSE), SC_MINIMIZE);
    Type(Then(Press({VK_MENU, VK_SPACE}), Press({minimize})), [] { return IsIconic(FrameWindow) != 0; });
    EXPECT_TRUE(IsIconic(FrameWindow));
    EXPECT_TRUE(IsWindow(person) && IsZoomed(person));
    ShowWindow(FrameWindow, SW_RESTORE);
    PumpMessages();
}

// The maximised person window is drawn whole, its fields, its tabs and the move buttons beside its list,
// whatever comes and goes around it: a menu dropped over it, another maximised window closed over it (a
// person's, a report's), the frame made larger and smaller again. What it shows is what it shows once it is
// drawn afresh.
TEST_F(MaximisedWindowOnScreen, AMaximisedPersonWindowIsDrawnWhole)
{
    HWND person = OpenMaximisedPerson();
    auto expectDrawnWhole = [&](const char* after, const char* picture) {
        // The window active again put the focus into the name field, where the caret blinks.
        SetFocus(GetDlgItem(GetWindow(person, GW_CHILD), IDC_PERSON_TABS));
        test_support::ServeWaitingMessages();
        test_support::PauseForScreenshot(picture);
        EXPECT_EQ(test_support::PixelsUnlikeAFreshPaint(person), 0u) << after;
    };
    expectDrawnWhole("maximised", "person_maximised");

    HMENU bar = GetMenu(FrameWindow);
    const int view = PositionTitled(bar, "MENU_VIEW");
    RECT title{};
    GetMenuItemRect(FrameWindow, bar, static_cast<UINT>(view), &title);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseMenuWhenShown);
    TrackPopupMenu(GetSubMenu(bar, view), TPM_LEFTALIGN | TPM_TOPALIGN, title.left, title.bottom, 0, FrameWindow,
                   nullptr);
    KillTimer(nullptr, timer);
    expectDrawnWhole("a menu dropped over it", "person_maximised_after_menu");

    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
    HWND second = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
    ASSERT_NE(second, person);
    PumpMessages();
    SendMessageA(second, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsZoomed(person));
    expectDrawnWhole("another person window closed over it", "person_maximised_after_person");

    const std::string document = EmptyReportDocument();
    ASSERT_FALSE(document.empty());
    HWND report = OpenReportWindow(document);
    ASSERT_NE(report, nullptr);
    PumpMessages();
    SendMessageA(report, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsZoomed(person));
    expectDrawnWhole("a report window closed over it", "person_maximised_after_report");

    RECT place{};
    GetWindowRect(FrameWindow, &place);
    MoveWindow(FrameWindow, place.left, place.top, place.right - place.left + 200, place.bottom - place.top + 150,
               TRUE);
    expectDrawnWhole("the frame made larger", "person_maximised_frame_larger");
    MoveWindow(FrameWindow, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    expectDrawnWhole("the frame made smaller again", "person_maximised_frame_smaller");
}

} // namespace
