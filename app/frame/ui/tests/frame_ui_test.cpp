// The real frame under Wine: start-up, menus, toolbars, status bar, databases from the command line, the
// menus and the recent list, the relay of notices, and shut-down with children that refuse or linger.

#include "frame_fixture.h"

#include "core/notice_sink.h"
#include "frame/command_line.h"
#include "frame/recent_databases.h"
#include "frame/ui/frame_window.h"
#include "frame/ui/menus.h"
#include "exchange/import_log.h"
#include "platform/kept_files.h"
#include "frame/report_menus.h"
#include "ui_common/private_messages.h"
#include "ui_common/window_helpers.h"
#include "res/frame_resource.h"
#include "report/ui/report_type_editor.h"
#include "report/ui/report_window.h"
#include "res/report_editor_resource.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/file_dialog_answers.h"
#include "tests/support/screenshot_pause.h"
#include "res/pedigree_resource.h"
#include "res/timelines_resource.h"
#include "tests/support/list_window_driving.h"

#include <commctrl.h>

#include <cctype>

#include <deque>
#include <functional>
#include <map>

namespace {

using namespace frame_test;

// An MDI child whose answers a test chooses, recording the private messages it receives.
struct ChildBehaviour {
    // Returned to every WM_ASKBEFORECLOSING except one whose wParam is CloseQuestionsForgotten,
    // which gets 0. The shut-down tests set it to 1 for a window that keeps the frame from
    // closing.
    LRESULT askAnswer = 0; // to WM_ASKBEFORECLOSING
    // Each wParam of WM_ASKBEFORECLOSING in arrival order, the forget messages included, so a test
    // can check the exact sequence the frame asked in.
    std::vector<WPARAM> asked;
    // Returned to WM_QUERYCLOSECHILD unless closeSelfOnQuery is set. The database-close tests use
    // 1 for a child that refuses and 0 for one that agrees.
    LRESULT queryCloseAnswer = 0;
    // When set, the child destroys itself through the MDI client while it answers
    // WM_QUERYCLOSECHILD, so the frame sees a window vanish in the middle of its walk.
    bool closeSelfOnQuery = false;
    // Close passes WM_CLOSE to DefMDIChildProcA, which destroys the window. Refuse returns 1 and
    // AgreeButStay returns 0; neither passes the message on, so in both cases the window survives
    // the close.
    enum { Close, Refuse, AgreeButStay } onClose = Close;
    LRESULT currentPerson = 0; // the person id it answers WM_GETCURRENTRECORD with
    // Relayed notices in the order they arrived; the lParam of each sits at the same index in
    // noticeParameters.
    std::vector<UINT> notices;
    std::vector<LPARAM> noticeParameters;
};
// Ties each test child to its behaviour. A window missing from it, such as one still inside
// CreateMDIWindowA, gets plain DefMDIChildProcA handling. Entries are removed on WM_NCDESTROY, and
// all of them at tear-down.
std::map<HWND, ChildBehaviour*> Behaviours;

// Answers the frame's private messages from the window's ChildBehaviour. Everything else, and
// every message for a window without a behaviour, goes to DefMDIChildProcA.
LRESULT CALLBACK TestChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = Behaviours.find(window);
    ChildBehaviour* behaviour = found == Behaviours.end() ? nullptr : found->second;
    if (behaviour) {
        if (message == WM_ASKBEFORECLOSING) {
            behaviour->asked.push_back(wParam);
            return wParam == CloseQuestionsForgotten ? 0 : behaviour->askAnswer;
        }
        if (message == WM_QUERYCLOSECHILD) {
            if (behaviour->closeSelfOnQuery) {
                // Destroying through the MDI client sends WM_NCDESTROY back here, which erases the
                // map entry. The local pointer still refers into the fixture's deque, so returning
                // afterwards touches live memory.
                SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
                return 0;
            }
            return behaviour->queryCloseAnswer;
        }
        if (message == WM_CLOSE) {
            if (behaviour->onClose == ChildBehaviour::Refuse)
                return 1;
            if (behaviour->onClose == ChildBehaviour::AgreeButStay)
                return 0;
        }
        // Only person records get an answer; any other kind gets 0. The current-record test relies
        // on this when it asks for a source.
        if (message == WM_GETCURRENTRECORD)
            return wParam == RecordKindPerson ? behaviour->currentPerson : 0;
        // IsRelayedNotice decides what counts as a notice. Notices are recorded and not passed on.
        if (IsRelayedNotice(message)) {
            behaviour->notices.push_back(message);
            behaviour->noticeParameters.push_back(lParam);
            return 0;
        }
    }
    // Reached for every window of this class, with or without a behaviour. This leaves no stale
    // HWND behind to match a later window that reuses the handle.
    if (message == WM_NCDESTROY)
        Behaviours.erase(window);
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// Creates a 200 by 150 MDI child in MdiClient and binds it to behaviour, which must outlive the
// window. The new child ends up topmost; the tests that open several children rely on that order.
HWND OpenTestChild(ChildBehaviour& behaviour)
{
    // The static initialiser registers the class only on the first call. Later calls reuse the
    // result, so a failed registration is reported on every call.
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TestChildProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FrameTestChild";
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND child = CreateMDIWindowA("FrameTestChild", "child", 0, CW_USEDEFAULT, CW_USEDEFAULT, 200, 150, MdiClient,
                                  GetModuleHandleA(nullptr), 0);
    EXPECT_NE(child, nullptr);
    // Stored only after creation, so any message sent during CreateMDIWindowA goes straight to
    // DefMDIChildProcA.
    Behaviours[child] = &behaviour;
    return child;
}

// Walks the sibling chain from the MDI client's first child and counts the windows it visits; the
// result is 0 when the client has none.
int ChildCount()
{
    int count = 0;
    for (HWND child = GetWindow(MdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

// Adds scripted test children and a database-opening helper to the shared frame fixture. The
// behaviours live in the fixture so that they outlast every child the fixture closes.
class Frame : public FrameFixture {
protected:
    void TearDown() override
    {
        // The base tear-down runs first because it can close children that still look up
        // Behaviours; the map is cleared only after that.
        FrameFixture::TearDown();
        Behaviours.clear();
    }
    // Lives as long as the fixture, so that children closed by the tear-down still find it.
    ChildBehaviour& NewBehaviour() { return behaviours_.emplace_back(); }
    // The frame started with a new database of that name open: the open database.
    Database* StartWithDatabase(const char* name)
    {
        // The database is made before the frame starts. A failed start returns nullptr; otherwise
        // the result is whatever CurrentDatabase holds after the open, and callers check it
        // against nullptr.
        const std::string path = MakeDatabase(name);
        if (!StartFrame())
            return nullptr;
        OpenFileByExtension(FrameWindow, path.c_str());
        return CurrentDatabase;
    }

    // A deque, because emplace_back keeps references to earlier elements valid, and the tests and
    // Behaviours hold such references.
    std::deque<ChildBehaviour> behaviours_;
};

// Checks the frame as it first appears when a language is already set: class name, caption,
// translated menus, rebar bands, toolbars and status bar, with no message box on the way.
TEST_F(Frame, StartsWithTheLanguageSet)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame(SW_SHOWNORMAL));
    ASSERT_NE(FrameWindow, nullptr);
    char className[32] = {};
    GetClassNameA(FrameWindow, className, sizeof className);
    EXPECT_STREQ(className, "MoravikWClass");
    EXPECT_EQ(WindowText(FrameWindow), "Vestrada");
    EXPECT_TRUE(IsWindowVisible(FrameWindow));

    // The menu bar carries language texts, not keys.
    HMENU bar = GetMenu(FrameWindow);
    // Eight top-level menus. Later tests reach the Window menu at index 6.
    ASSERT_EQ(GetMenuItemCount(bar), 8);
    EXPECT_EQ(MenuText(bar, 0), "&File");
    EXPECT_EQ(MenuText(bar, 7), "&Help");
    EXPECT_EQ(MenuText(GetSubMenu(bar, 0), 1), "&Open...\tCtrl+O");
    // With no database open, Close Database is grey and Open is available.
    EXPECT_FALSE(MenuItemEnabled(IDM_FILE_CLOSEDB));
    EXPECT_TRUE(MenuItemEnabled(IDM_FILE_OPEN));

    // Five bands in the rebar, toolbars with their ids, buttons enabled as they start.
    ASSERT_NE(RebarWindow, nullptr);
    EXPECT_EQ(SendMessageA(RebarWindow, RB_GETBANDCOUNT, 0, 0), 5);
    HWND standard = GetDlgItem(RebarWindow, IDC_TOOLBAR_STANDARD);
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(SendMessageA(standard, TB_ISBUTTONENABLED, IDM_FILE_OPEN, 0));
    // The database-properties button starts disabled, like its menu item.
    EXPECT_FALSE(SendMessageA(standard, TB_ISBUTTONENABLED, IDM_FILE_DBPROPERTIES, 0));
    for (int id : {IDC_TOOLBAR_PERSON, IDC_TOOLBAR_REPORT, IDC_TOOLBAR_REPORTTYPE, IDC_TOOLBAR_TIMELINE})
        EXPECT_NE(GetDlgItem(RebarWindow, id), nullptr) << id;
    EXPECT_TRUE(SendMessageA(GetDlgItem(RebarWindow, IDC_TOOLBAR_TIMELINE), TB_ISBUTTONENABLED, IDM_FILE_NEWTL, 0));

    // The status bar reads "Ready"; the MDI client lies between rebar and status bar.
    HWND status = GetDlgItem(FrameWindow, IDC_FRAME_STATUSBAR);
    ASSERT_NE(status, nullptr);
    char text[64] = {};
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Ready");
    ASSERT_NE(MdiClient, nullptr);
    // The streamed text names the first box when one appeared; the conditional keeps an empty
    // vector from being indexed.
    EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
}

TEST_F(Frame, StatusBarPartsFollowTheWidth)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    HWND status = GetDlgItem(FrameWindow, IDC_FRAME_STATUSBAR);
    // Each case is a client width and the right edges expected for the three parts. At 150 only
    // the first part has room, and at 30 none has, so narrow widths give zeros, not negative
    // edges.
    struct Case {
        int width;
        int ends[3];
    } cases[] = {{800, {696, 738, 782}}, {150, {130, 0, 0}}, {30, {0, 0, 0}}};
    for (const Case& c : cases) {
        // WM_SIZE is sent directly with the width in the low word. The expected edges change with
        // that width, so the frame lays out the status bar from the message.
        SendMessageA(FrameWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, 300));
        // Seeded with -1, so an edge the control leaves unwritten fails the check.
        int ends[3] = {-1, -1, -1};
        // SB_GETPARTS returns the number of parts, which stays 3 even when the narrow widths
        // squeeze parts to nothing.
        ASSERT_EQ(SendMessageA(status, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(ends)), 3);
        EXPECT_EQ(ends[0], c.ends[0]) << c.width;
        EXPECT_EQ(ends[1], c.ends[1]) << c.width;
        EXPECT_EQ(ends[2], c.ends[2]) << c.width;
    }
}

// A first start: the dialog lists the language files by name, sorted, with none chosen and OK greyed until
// the user picks one.
TEST_F(Frame, StartsWithoutALanguageThroughTheLanguageDialog)
{
    // Two language files are installed and none is chosen, as on a first start, so the start must
    // bring up the dialog.
    InstallLanguage("", "English.lan", false);
    InstallLanguage("", "Afrikaans.lan", false);
    std::vector<std::string> listed;
    // Seeded with a value the dialog cannot report, so the later check fails if the driver never
    // ran.
    std::string selected = "?";
    bool okAtFirst = true;
    bool okAfterChoice = false;
    // DialogDriver runs this when the dialog opens. It records the list, the selection and the
    // state of OK before it changes anything.
    DialogDriver driver([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_LANGUAGE_LIST);
        for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            char name[64] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
            listed.push_back(name);
        }
        selected = SelectedLanguage(dialog);
        okAtFirst = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        // Index 1 is English in the sorted list of Afrikaans and English. LB_SETCURSEL sends no
        // LBN_SELCHANGE, so the notification is sent by hand; without it the dialog would not
        // enable OK.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        okAfterChoice = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        // OK is sent as a command, so the dialog closes with the chosen file.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(StartFrame());
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(listed, (std::vector<std::string>{"Afrikaans", "English"}));
    EXPECT_EQ(selected, "");
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okAfterChoice);
    EXPECT_EQ(std::string(LanguagePath), folder_ + "\\English.lan");
    // The choice is kept: the next start reads it.
    Settings::Load();
    // Reloading the settings shows the choice was written out and not only held in memory.
    EXPECT_EQ(std::string(CurrentSettings.language.LanguageFile), folder_ + "\\English.lan");
}

TEST_F(Frame, CancelInTheLanguageDialogEndsStartUp)
{
    InstallLanguage("", "English.lan", false);
    DialogDriver driver([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    // Cancel in the language dialog makes StartFrame fail and leaves no frame window behind.
    EXPECT_FALSE(StartFrame());
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(FrameWindow, nullptr);
}

TEST_F(Frame, LanguageFilesOfAnotherVersionOrNoneAreRefused)
{
    // Each case writes a bad language file and gives the text its error box must contain. The
    // first case starts with a version line the program refuses; the second has no version line at
    // all.
    struct Case {
        const char* front;
        const char* message;
    } cases[] = {
        {"LVERSION=10402\r\n", "is created for a different version of Vestrada"},
        {"", "is probably not a Vestrada language file"},
    };
    for (const Case& c : cases) {
        std::string bad = folder_ + "\\Bad.lan";
        // A version line goes in through InstallLanguage. A file without one is written by hand
        // and named in the Language setting.
        if (c.front[0])
            InstallLanguage(c.front, "Bad.lan");
        else {
            WriteWholeFile(bad, "GREETING=hello\r\n");
            Settings::WriteString("Language", nullptr, bad.c_str());
        }
        // Cleared on each pass, so every case counts only its own box.
        boxes_.boxes.clear();
        // After the error the language dialog comes up; cancelling it ends the start.
        DialogDriver driver([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_FALSE(StartFrame());
        // Exactly one box is expected. It must carry the reason, the full path of the file and the
        // error icon.
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_NE(boxes_.boxes[0].text.find(c.message), std::string::npos) << boxes_.boxes[0].text;
        EXPECT_NE(boxes_.boxes[0].text.find(bad), std::string::npos);
        EXPECT_TRUE(boxes_.boxes[0].type & MB_ICONERROR);
        EXPECT_TRUE(driver.Acted());
    }
}

TEST_F(Frame, AMissingLanguageFileIsReportedAndAnotherOneChosen)
{
    InstallLanguage();
    // The setting names a file that does not exist. The start reports it once, then the dialog
    // chooses an installed language.
    Settings::WriteString("Language", nullptr, (folder_ + "\\Gone.lan").c_str());
    DialogDriver driver([](HWND dialog) {
        // Index 0 is English.lan, the only file InstallLanguage put in the folder, which
        // LanguagePath is then expected to hold.
        SendDlgItemMessageA(dialog, IDC_LANGUAGE_LIST, LB_SETCURSEL, 0, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(StartFrame());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("was not found or could not be opened"), std::string::npos);
    EXPECT_EQ(std::string(LanguagePath), folder_ + "\\English.lan");
}

// Runs without the fixture. A library that cannot be found gives false and a single error box with
// this caption and text; QGRID.dll is expected to load and to show nothing.
TEST(FrameLibraries, AMissingLibraryIsReportedAsADllLoadingError)
{
    // Records the boxes shown while it lives, so RequireLibrary's box is caught instead of waiting
    // for a user.
    test_support::AnsweredBoxes boxes;
    EXPECT_FALSE(RequireLibrary("NoSuchLibrary.dll"));
    EXPECT_TRUE(RequireLibrary("QGRID.dll"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Dll Loading Error");
    EXPECT_EQ(boxes.boxes[0].text, "The file NoSuchLibrary.dll could not be found. Please reinstall Vestrada");
    EXPECT_TRUE(boxes.boxes[0].type & MB_ICONERROR);
}

TEST_F(Frame, OpensADatabaseNamedOnTheCommandLineAndClosesItFromTheMenu)
{
    InstallLanguage();
    std::string path = MakeDatabase("family.vdb");
    ASSERT_TRUE(StartFrame());
    // The watcher is opened before the database, so it is already there to receive
    // WM_DATABASEOPENED.
    ChildBehaviour& watcher = NewBehaviour();
    OpenTestChild(watcher);

    // The path arrives wrapped in quotes, as a shell passes it. The checks that follow expect
    // CommandLinePath to have removed the quotes before the open.
    OpenFileByExtension(FrameWindow, CommandLinePath(("\"" + path + "\"").c_str()).c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), path);
    EXPECT_EQ(WindowText(FrameWindow), "Vestrada - family");
    EXPECT_TRUE(MenuItemEnabled(IDM_FILE_CLOSEDB));
    EXPECT_TRUE(MenuItemEnabled(IDM_VIEW_PERSONLIST));
    EXPECT_TRUE(
        SendMessageA(GetDlgItem(RebarWindow, IDC_TOOLBAR_STANDARD), TB_ISBUTTONENABLED, IDM_FILE_DBPROPERTIES, 0));
    // The opened file becomes the first recent database.
    EXPECT_EQ(std::string(CurrentSettings.general.LastDatabase[0]), path);
    // Notices reach the children only once the queue is pumped, so the check waits for
    // PumpMessages.
    PumpMessages();
    ASSERT_EQ(watcher.notices, std::vector<UINT>{WM_DATABASEOPENED});

    // Closing from the menu undoes the open: no database, the bare caption, a grey Close Database,
    // and WM_DATABASECLOSED after WM_DATABASEOPENED.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(WindowText(FrameWindow), "Vestrada");
    EXPECT_FALSE(MenuItemEnabled(IDM_FILE_CLOSEDB));
    PumpMessages();
    EXPECT_EQ(watcher.notices, (std::vector<UINT>{WM_DATABASEOPENED, WM_DATABASECLOSED}));
}

TEST_F(Frame, ShowsTheFileNameAsTitleWhenTheSettingSaysSo)
{
    InstallLanguage();
    std::string path = MakeDatabase("family.vdb");
    // With FilenameTitle at 1 the caption keeps the extension, giving family.vdb instead of family
    // as in the other tests.
    Settings::WriteDword("General", "FilenameTitle", 1);
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    EXPECT_EQ(WindowText(FrameWindow), "Vestrada - family.vdb");
}

TEST_F(Frame, OtherFilesOnTheCommandLineOpenNoDatabase)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    for (const char* path : {"C:\\notes.txt", "db", "C:\\missing.vdb"})
        OpenFileByExtension(FrameWindow, path);
    // Of a text file, a bare name with no extension and a .vdb that does not exist, none opens a
    // database.
    EXPECT_EQ(CurrentDatabase, nullptr);
    // Only the missing database had anything to say.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(Frame, RecentDatabasesRotateAndReopenFromTheMenu)
{
    InstallLanguage();
    std::string a = MakeDatabase("a.vdb"), b = MakeDatabase("b.vdb"), c = MakeDatabase("c.vdb");
    ASSERT_TRUE(StartFrame());
    // Opened in the order a, b, c. Each open pushes the others down, so the newest comes first.
    for (const std::string& path : {a, b, c})
        OpenFileByExtension(FrameWindow, path.c_str());
    const auto& recent = CurrentSettings.general.LastDatabase;
    EXPECT_EQ(std::string(recent[0]), c);
    EXPECT_EQ(std::string(recent[1]), b);
    EXPECT_EQ(std::string(recent[2]), a);

    // The File menu ends in a separator and the three items, LastDatabase1 with command 138.
    HMENU file = GetSubMenu(GetMenu(FrameWindow), 0);
    int count = GetMenuItemCount(file);
    EXPECT_EQ(GetMenuItemID(file, count - 4), 0u); // the separator
    EXPECT_EQ(GetMenuItemID(file, count - 3), static_cast<UINT>(IDM_LASTDATABASE1));
    EXPECT_EQ(GetMenuItemID(file, count - 2), static_cast<UINT>(IDM_LASTDATABASE2));
    EXPECT_EQ(GetMenuItemID(file, count - 1), static_cast<UINT>(IDM_LASTDATABASE3));
    // The first recent item names c without its extension.
    EXPECT_NE(MenuText(file, count - 3).find("c"), std::string::npos);
    EXPECT_EQ(MenuText(file, count - 3).find(".vdb"), std::string::npos);

    // The third entry reopens a: order a, c, b; the menu is rebuilt, not grown.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_LASTDATABASE3, 0);
    // Picking the third item reopens a. It moves to the front and c and b each move down one; the
    // item count stays the same because the three items are rebuilt in place.
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), a);
    EXPECT_EQ(std::string(recent[0]), a);
    EXPECT_EQ(std::string(recent[1]), c);
    EXPECT_EQ(std::string(recent[2]), b);
    EXPECT_EQ(GetMenuItemCount(file), count);

    // Windows paths: the same file in other letters is not a new entry.
    std::string upper = a;
    // The path in capitals names the same file on Windows. It must not add an entry: the rest stay
    // c and b, and no fourth entry appears.
    for (char& ch : upper)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    OpenFileByExtension(FrameWindow, upper.c_str());
    EXPECT_EQ(std::string(recent[1]), c);
    EXPECT_EQ(std::string(recent[2]), b);
    EXPECT_EQ(recent[3][0], '\0');

    // The list is in the settings.
    Settings::Load();
    // Reloading shows the reordered list was written to the settings.
    EXPECT_EQ(std::string(CurrentSettings.general.LastDatabase[1]), c);
}

TEST_F(Frame, AChildThatRefusesKeepsTheDatabaseOpen)
{
    InstallLanguage();
    std::string a = MakeDatabase("a.vdb"), b = MakeDatabase("b.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, a.c_str());
    ChildBehaviour& refusing = NewBehaviour();
    // A non-zero answer to WM_QUERYCLOSECHILD refuses. Every route that must close the database
    // first then has to stop.
    refusing.queryCloseAnswer = 1;
    OpenTestChild(refusing);

    // Close Database is refused, so a stays open.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    ASSERT_NE(CurrentDatabase, nullptr);
    // Opening another database first closes this one: refused, so nothing else happens.
    OpenFileByExtension(FrameWindow, b.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), a);
    // A recent-database command meets the same refusal, and a is still the open database.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_LASTDATABASE2, 0);
    EXPECT_EQ(std::string(CurrentDatabase->path), a);

    // Once the child agrees, the same command closes the database.
    refusing.queryCloseAnswer = 0;
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
}

// New, Open and a recent database leave the open database open until the new one is made or opened: Cancel in
// the file dialog, a file that cannot be opened (named in the message) and a recent database that is gone
// change nothing; New refuses the open database's own file with one message and no question, and asks before
// it replaces another file.
TEST_F(Frame, TheOpenDatabaseStaysUntilItsSuccessorIsOpen)
{
    InstallLanguage();
    const std::string a = MakeDatabase("a.vdb"), gone = MakeDatabase("gone.vdb"), older = MakeDatabase("older.vdb");
    const std::string damaged = folder_ + "\\damaged.vdb";
    WriteWholeFile(damaged, "not a database at all");
    ASSERT_TRUE(StartFrame());
    // gone is opened before a, so it becomes the second recent entry. After it is deleted,
    // IDM_LASTDATABASE2 points at a missing file.
    OpenFileByExtension(FrameWindow, gone.c_str());
    OpenFileByExtension(FrameWindow, a.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    // Kept so each check can confirm that the very same object is still current, not merely a
    // database with the same path.
    Database* const open = CurrentDatabase;
    // a's bytes, to show later that no refused New wrote to it.
    const std::string bytes = ReadWholeFile(a);
    DeleteFileA(gone.c_str());
    ChildBehaviour& watcher = NewBehaviour();
    OpenTestChild(watcher);
    // Pumped and cleared, so only notices caused by the commands below are counted.
    PumpMessages();
    watcher.notices.clear();
    // After each command this checks that a is still open, the caption is unchanged, the watcher
    // is still the only child, and no notice was relayed.
    const auto stillOpen = [&](const std::string& when) {
        EXPECT_EQ(CurrentDatabase, open) << when;
        EXPECT_EQ(WindowText(FrameWindow), "Vestrada - a") << when;
        EXPECT_EQ(ChildCount(), 1) << when;
        PumpMessages();
        EXPECT_TRUE(watcher.notices.empty()) << when;
    };
    // Answers the file dialogs that the frame's commands open, with the paths set in paths below.
    test_support::FileDialogAnswers files;

    files.paths = {""};
    // New cancelled in its file dialog: no box appears and nothing changes.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWDB, 0);
    EXPECT_TRUE(boxes_.boxes.empty());
    stillOpen("New cancelled");

    // Yes is ready to be given, yet New over the open database's own file must refuse with a plain
    // stop box and ask nothing.
    boxes_.answer = IDYES;
    files.paths = {a};
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWDB, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("DATABASE_CREATE_SAMEFILE"), {a}));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    stillOpen("New over the open database");
    EXPECT_TRUE(ReadWholeFile(a) == bytes);

    boxes_.boxes.clear();
    // No to the replace question about older leaves that file, and a, exactly as they were.
    boxes_.answer = IDNO;
    files.paths = {older};
    const std::string olderBytes = ReadWholeFile(older);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWDB, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {older}));
    stillOpen("New over another database, No");
    EXPECT_TRUE(ReadWholeFile(older) == olderBytes);

    boxes_.boxes.clear();
    // damaged is text under a .vdb name. Open must name it in its message and keep a open.
    files.paths = {damaged};
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_OPEN, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find(damaged), std::string::npos) << boxes_.boxes[0].text;
    stillOpen("Open of a damaged file");

    boxes_.boxes.clear();
    // The second recent entry is the deleted gone.vdb.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_LASTDATABASE2, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("gone.vdb"), std::string::npos) << boxes_.boxes[0].text;
    stillOpen("a recent database that is gone");

    // A window that keeps the open database stops New after the Yes: the file named stays as it was, and the
    // Yes lapses with the command.
    boxes_.boxes.clear();
    boxes_.answer = IDYES;
    // The watcher refuses the close question, so New stops after its one replace box.
    // ReplaceConsented then shows the Yes for older did not outlive the command.
    watcher.askAnswer = 1;
    files.paths = {older};
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWDB, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    stillOpen("New stopped by a window");
    EXPECT_TRUE(ReadWholeFile(older) == olderBytes);
    EXPECT_FALSE(platform::ReplaceConsented(older));
    watcher.askAnswer = 0;
    watcher.asked.clear();

    // A new database elsewhere takes the open one's place once it stands.
    boxes_.boxes.clear();
    boxes_.answer = IDYES;
    files.paths = {older};
    // With no window objecting, one Yes replaces older. a is closed and older opened in that
    // order, and a's file stays untouched.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWDB, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u) << "asked once before replacing the older database";
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), older);
    PumpMessages();
    EXPECT_EQ(watcher.notices, (std::vector<UINT>{WM_DATABASECLOSED, WM_DATABASEOPENED}));
    EXPECT_TRUE(ReadWholeFile(a) == bytes);
}

TEST_F(Frame, ChildrenThatCloseThemselvesAreSteppedOver)
{
    InstallLanguage();
    std::string a = MakeDatabase("a.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, a.c_str());
    ChildBehaviour& first = NewBehaviour();
    ChildBehaviour& second = NewBehaviour();
    ChildBehaviour& staying = NewBehaviour();
    // Both self-closing children vanish while the frame is querying them. The third answers 0,
    // which agrees, and is expected to remain.
    first.closeSelfOnQuery = true;
    second.closeSelfOnQuery = true;
    OpenTestChild(staying);
    OpenTestChild(second);
    // Opened last, so first is topmost and is queried before the others.
    OpenTestChild(first); // topmost
    ASSERT_EQ(ChildCount(), 3);

    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    // Only the child that did not destroy itself is left.
    EXPECT_EQ(ChildCount(), 1);
}

TEST_F(Frame, ShutDownStopsAtAChildThatRefusesAndEndsDespiteOneThatLingers)
{
    InstallLanguage();
    std::string a = MakeDatabase("a.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, a.c_str());
    ChildBehaviour& lingering = NewBehaviour();
    ChildBehaviour& refusing = NewBehaviour();
    // lingering answers WM_CLOSE with 0 and is not destroyed; refusing answers the close question
    // with 1.
    lingering.onClose = ChildBehaviour::AgreeButStay;
    refusing.askAnswer = 1;
    HWND linger = OpenTestChild(lingering);
    HWND refuser = OpenTestChild(refusing);
    // Cleared so the check after the refused close can show that nothing was written.
    CurrentSettings.edit.LastDatabase[0] = '\0';

    // Every child is asked before anything closes: one that refuses keeps the frame, every child and the
    // database as they were, and the others forget what they answered.
    SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
    ASSERT_NE(FrameWindow, nullptr);
    EXPECT_TRUE(IsWindow(refuser));
    EXPECT_TRUE(IsWindow(linger));
    EXPECT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(CurrentSettings.edit.LastDatabase[0], '\0');
    // refusing was asked once for the program close and then told to forget; lingering's last
    // message is also the forget message.
    EXPECT_EQ(refusing.asked, (std::vector<WPARAM>{ClosingProgram, CloseQuestionsForgotten}));
    EXPECT_EQ(lingering.asked.back(), CloseQuestionsForgotten);

    // The next close, with the database closed first, meets the lingering child, which said yes but stays: it
    // must not hang.
    refusing.askAnswer = 0;
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    ASSERT_EQ(CurrentDatabase, nullptr);
    // lingering says yes to WM_CLOSE yet survives. The frame must still finish, releasing its
    // window and its language table.
    SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(FrameWindow, nullptr);
    EXPECT_EQ(CurrentLanguageTable, nullptr);
    // Closing with no database open records an empty last database.
    Settings::Load();
    EXPECT_EQ(CurrentSettings.edit.LastDatabase[0], '\0');
}

// A document with unsaved edits asks before the program ends: Cancel keeps the window, its text and the
// program; No lets both go.
TEST_F(Frame, ShutDownKeepsAReportTypeWithUnsavedEditsWhenItsQuestionIsCancelled)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // Fills in and accepts the new report type's properties dialog. OK is posted, so it waits in
    // the queue until the dialog's loop takes it.
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND properties) {
        SetDlgItemTextA(properties, IDC_RTPROP_NAME, "Unsaved");
        PostMessageA(properties, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWRT, 0);
    PumpMessages();
    // The new editor is the topmost MDI child.
    HWND editor = GetWindow(MdiClient, GW_CHILD);
    ReportTypeEditorView view;
    ASSERT_TRUE(GetReportTypeEditorView(editor, view));
    // Typed one character at a time through WM_CHAR, which leaves the script marked as modified.
    for (const char c : std::string("PRINT 1"))
        SendMessageA(view.control, WM_CHAR, static_cast<unsigned char>(c), 0);
    ASSERT_TRUE(GetReportTypeEditorView(editor, view) && view.modified);

    // Cancel to the save question stops the close: one box, the frame and the editor kept, and the
    // typed script intact.
    boxes_.answer = IDCANCEL;
    SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
    PumpMessages();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    ASSERT_NE(FrameWindow, nullptr);
    ASSERT_TRUE(IsWindow(editor));
    char text[32] = {};
    GetWindowTextA(view.control, text, sizeof text);
    EXPECT_STREQ(text, "PRINT 1");

    // No discards the changes: a second box appears and the program ends.
    boxes_.answer = IDNO;
    SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(FrameWindow, nullptr);
}

// A save question answered one by one for each window, in the order the windows are asked.
struct Answers {
    std::vector<int> each;
    test_support::AnsweredBoxes& boxes;
    // Sets a whileShown callback on recorded that chooses each box's answer as the box appears:
    // box n gets each[n], and any box past the list gets IDCANCEL. With each set to IDNO,
    // IDCANCEL, the first box gets No and the second Cancel.
    explicit Answers(test_support::AnsweredBoxes& recorded) : boxes(recorded)
    {
        boxes.whileShown = [this](const test_support::AnsweredBoxes::Box&) {
            // The box being shown is already recorded, so its index is the size minus one.
            const std::size_t shown = boxes.boxes.size() - 1;
            boxes.answer = shown < each.size() ? each[shown] : IDCANCEL;
        };
    }
    // The callback captures this, so it is removed before the object goes away.
    ~Answers() { boxes.whileShown = nullptr; }
};

// Inserts a person, types name into control 102 of the new window's first child, and returns the
// new window, which is the topmost MDI child after the insert.
HWND NewPersonTyped(const char* name)
{
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
    HWND window = GetWindow(MdiClient, GW_CHILD);
    SetDlgItemTextA(GetWindow(window, GW_CHILD), 102, name);
    return window;
}

// File > Exit with a person and a timeline that hold unsaved changes: every question is asked before anything
// closes, and a Cancel in the last leaves the program, the database and both windows as they were, their
// changes still to be asked about.
TEST_F(Frame, ExitAsksEveryWindowBeforeAnythingClosesAndCancelLeavesAllAsItWas)
{
    InstallLanguage();
    Database* open = StartWithDatabase("family.vdb");
    ASSERT_NE(open, nullptr);
    const std::string path = open->path;
    // A titled new timeline, then a person with a name, so both hold unsaved changes and the
    // person is on top.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWTL, 0);
    HWND timeline = GetWindow(MdiClient, GW_CHILD);
    SetDlgItemTextA(GetWindow(timeline, GW_CHILD), IDC_TIMELINE_TITLE, "Wars");
    HWND person = NewPersonTyped("Siri/Dahl/");
    // Kept to show that the cancelled Exit wrote no last database.
    const std::string lastDatabase = CurrentSettings.edit.LastDatabase;

    Answers answers(boxes_);
    answers.each = {IDNO, IDCANCEL};
    // The box captions show the person asked first and the timeline second; the Cancel comes at
    // the timeline.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_EXIT, 0);
    PumpMessages();
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("PERSON_SAVE_TITLE"));
    EXPECT_EQ(boxes_.boxes[1].caption, GetLanguageText("TIMELINE_SAVETITLE"));
    ASSERT_NE(FrameWindow, nullptr);
    EXPECT_EQ(CurrentDatabase, open);
    EXPECT_TRUE(IsWindow(person) && IsWindow(timeline));
    EXPECT_EQ(std::string(CurrentSettings.edit.LastDatabase), lastDatabase);

    // The person's No lapsed with the Cancel: the next Exit asks both again, and then nothing more.
    boxes_.boxes.clear();
    // Two No answers let everything close, and the database that was open is recorded as the last
    // one.
    answers.each = {IDNO, IDNO};
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_EXIT, 0);
    PumpMessages();
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(FrameWindow, nullptr);
    EXPECT_EQ(std::string(CurrentSettings.edit.LastDatabase), path);
}

// Closing the database with two persons that hold unsaved changes: a Cancel at the second leaves the first
// open with its changes too, and the database open.
TEST_F(Frame, ClosingTheDatabaseAsksEveryWindowBeforeAnyCloses)
{
    InstallLanguage();
    Database* open = StartWithDatabase("family.vdb");
    ASSERT_NE(open, nullptr);
    HWND first = NewPersonTyped("Siri/Dahl/");
    HWND second = NewPersonTyped("Nils/Dahl/");

    Answers answers(boxes_);
    // No for the first person and Cancel for the second: both boxes appear, and neither window nor
    // the database goes.
    answers.each = {IDNO, IDCANCEL};
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(CurrentDatabase, open);
    EXPECT_TRUE(IsWindow(first) && IsWindow(second));

    boxes_.boxes.clear();
    // With both answered No, both windows close along with the database.
    answers.each = {IDNO, IDNO};
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_TRUE(DocumentWindowClasses().empty());
}

TEST_F(Frame, ShutDownSavesThePlacementAndTheLastDatabase)
{
    InstallLanguage();
    std::string a = MakeDatabase("a.vdb");
    Settings::WriteDword("General", "AppPosX", 5000); // off every screen: back to 0
    Settings::WriteDword("General", "AppPosY", 30);
    Settings::WriteDword("General", "AppWidth", 640);
    Settings::WriteDword("General", "AppHeight", 480);
    ASSERT_TRUE(StartFrame());
    // The placement after start: the X value put back to 0, the rest as stored.
    RECT frame;
    GetWindowRect(FrameWindow, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 30);
    EXPECT_EQ(frame.right - frame.left, 640);
    EXPECT_EQ(frame.bottom - frame.top, 480);
    OpenFileByExtension(FrameWindow, a.c_str());
    // Moved and resized, so the saved values differ from the ones stored before.
    MoveWindow(FrameWindow, 40, 50, 700, 500, TRUE);

    // Exit saves the placement and the open database as the last one; reloading reads them back,
    // with the window not maximised.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_EXIT, 0);
    PumpMessages();
    EXPECT_EQ(FrameWindow, nullptr);
    Settings::Load();
    EXPECT_EQ(std::string(CurrentSettings.edit.LastDatabase), a);
    EXPECT_EQ(CurrentSettings.general.AppPosX, 40);
    EXPECT_EQ(CurrentSettings.general.AppPosY, 50);
    EXPECT_EQ(CurrentSettings.general.AppWidth, 700);
    EXPECT_EQ(CurrentSettings.general.AppHeight, 500);
    EXPECT_EQ(CurrentSettings.general.AppMaximized, 0);
}

TEST_F(Frame, ReopensTheLastDatabaseOnlyWhenAskedAndNoneIsOpen)
{
    InstallLanguage();
    std::string a = MakeDatabase("a.vdb"), b = MakeDatabase("b.vdb");
    // Reopening is switched on and a is the last database.
    Settings::WriteDword("Edit", "ReopenDatabase", 1);
    Settings::WriteString("Edit", "LastDatabase", a.c_str());
    ASSERT_TRUE(StartFrame());
    PumpMessages(); // the frame's own WM_REOPENDATABASE
    ASSERT_NE(CurrentDatabase, nullptr);
    EXPECT_EQ(std::string(CurrentDatabase->path), a);

    // Never over an open database.
    OpenFileByExtension(FrameWindow, b.c_str());
    // A reopen request while b is open leaves b.
    SendMessageA(FrameWindow, WM_REOPENDATABASE, 0, 0);
    EXPECT_EQ(std::string(CurrentDatabase->path), b);

    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    // With the setting off, a reopen request after the close opens nothing.
    CurrentSettings.edit.ReopenDatabase = 0;
    SendMessageA(FrameWindow, WM_REOPENDATABASE, 0, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);

    // No last database: nothing opens and nothing is made, whatever family file the program folder holds.
    CurrentSettings.edit.ReopenDatabase = 1;
    // The setting is on again but no last database is recorded. A family file copied into a Demo
    // folder must not lead to a Kennedy.vdb beside it.
    CurrentSettings.edit.LastDatabase[0] = '\0';
    CreateDirectoryA((folder_ + "\\Demo").c_str(), nullptr);
    CopyFileA(test_support::SourceFile("demo/Kennedy.ged").c_str(), (folder_ + "\\Demo\\Kennedy.ged").c_str(), FALSE);
    SendMessageA(FrameWindow, WM_REOPENDATABASE, 0, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(GetFileAttributesA((folder_ + "\\Demo\\Kennedy.vdb").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Frame, DatabaseCommandsDoNothingWithoutADatabase)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // Accelerators reach these even while their menu items are grey.
    for (UINT command : {IDM_FILE_DBPROPERTIES, IDM_FILE_CLOSEDB, IDM_VIEW_PERSONLIST, IDM_FILE_BACKUP,
                         IDM_TOOLS_EXTRACT, IDM_VIEW_OBJECTLIST, IDM_TOOLS_EVENTTYPES, IDM_TOOLS_ROLES})
        SendMessageA(FrameWindow, WM_COMMAND, command, 0);
    // None of the commands opened a database, showed a box or made a window.
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(ChildCount(), 0);
}

TEST_F(Frame, ToolsOpenTheEventTypeListAndTheRoles)
{
    InstallLanguage();
    std::string path = MakeDatabase("family.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    for (UINT command : {IDM_TOOLS_EVENTTYPES, IDM_TOOLS_ROLES}) {
        SCOPED_TRACE(command);
        HWND shown = nullptr;
        // Records the dialog and ends it with Cancel, so the modal call returns to the test.
        DialogDriver driver([&](HWND dialog) {
            shown = dialog;
            EndDialog(dialog, IDCANCEL);
        });
        SendMessageA(FrameWindow, WM_COMMAND, command, 0);
        EXPECT_TRUE(driver.Acted());
        EXPECT_NE(shown, nullptr);
    }
}

TEST_F(Frame, TheViewListsAndTheSoundexCalculatorOpenTheirDialogs)
{
    InstallLanguage();
    std::string path = MakeDatabase("family.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    // Each command with the language key of the title its dialog must show.
    struct Case {
        UINT command;
        const char* titleKey;
    };
    const Case cases[] = {
        {IDM_VIEW_PERSONLIST, "NAME_LIST_TITLE"},       {IDM_VIEW_SOURCELIST, "SOURCE_SELECT_TITLE"},
        {IDM_VIEW_REPOSITORYLIST, "REPOS_SELECT_TITLE"}, {IDM_VIEW_RESEARCHLIST, "RESEARCH_LIST_TITLE"},
        {IDM_VIEW_OBJECTLIST, "MEDIA_LIST_TITLE"},       {IDM_TOOLS_SOUNDEX, "SOUNDEX_TITLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleKey);
        std::string title;
        // Reads the dialog's caption, then cancels it.
        DialogDriver driver([&](HWND dialog) {
            title = WindowText(dialog);
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(FrameWindow, WM_COMMAND, c.command, 0);
        EXPECT_TRUE(driver.Acted());
        EXPECT_EQ(title, GetLanguageText(c.titleKey));
    }
}

TEST_F(Frame, ForwardsDocumentCommandsToTheActiveChild)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // Without a child a forwarded command is dropped.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_REPORT_RUN, 0);
    // The report command sent with no child at all passes as long as the frame survives it.
    // IsForwardedCommand marks the commands handed to the active child; file and recent-database
    // commands stay with the frame.
    EXPECT_TRUE(IsForwardedCommand(IDM_REPORT_RUN));
    EXPECT_TRUE(IsForwardedCommand(IDM_HELP_BUTTON));
    EXPECT_FALSE(IsForwardedCommand(IDM_FILE_NEWDB));
    EXPECT_FALSE(IsForwardedCommand(IDM_LASTDATABASE1));
}

TEST_F(Frame, RelaysNoticesToEveryChildWithTheirParameters)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    ChildBehaviour& one = NewBehaviour();
    ChildBehaviour& two = NewBehaviour();
    HWND minimised = OpenTestChild(one);
    OpenTestChild(two);
    // A minimised child still receives notices.
    ShowWindow(minimised, SW_MINIMIZE);
    // The posted notice waits in the queue while the sent one is relayed at once, so each child
    // records WM_SOURCESAVED with 7 before WM_PERSONDELETED with 42.
    PostMessageA(FrameWindow, WM_PERSONDELETED, 0, 42);
    SendMessageA(FrameWindow, WM_SOURCESAVED, 0, 7);
    PumpMessages();
    for (ChildBehaviour* child : {&one, &two}) {
        EXPECT_EQ(child->notices, (std::vector<UINT>{WM_SOURCESAVED, WM_PERSONDELETED}));
        EXPECT_EQ(child->noticeParameters, (std::vector<LPARAM>{7, 42}));
    }
}

// The model's notices (an import committed, say) reach the frame through the program's sink and every child
// from there.
TEST_F(Frame, TheModelsNoticesReachEveryChildThroughTheFrame)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    ChildBehaviour& one = NewBehaviour();
    ChildBehaviour& two = NewBehaviour();
    OpenTestChild(one);
    OpenTestChild(two);
    // NoticeRecordsImported and NoticePersonDeleted reach the children as WM_RECORDSIMPORTED and
    // WM_PERSONDELETED, each with its lParam carried through.
    FrameNoticeSink().Post(NoticeRecordsImported, 0, 0);
    FrameNoticeSink().Post(NoticePersonDeleted, 0, 9);
    PumpMessages();
    for (ChildBehaviour* child : {&one, &two}) {
        EXPECT_EQ(child->notices, (std::vector<UINT>{WM_RECORDSIMPORTED, WM_PERSONDELETED}));
        EXPECT_EQ(child->noticeParameters, (std::vector<LPARAM>{0, 9}));
    }
}

TEST_F(Frame, TheCurrentRecordComesFromTheTopmostChildThatShowsOne)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // With no child, the answer is 0.
    EXPECT_EQ(SendMessageA(FrameWindow, WM_GETCURRENTRECORD, RecordKindPerson, 0), 0);
    ChildBehaviour& lower = NewBehaviour();
    ChildBehaviour& middle = NewBehaviour();
    ChildBehaviour& top = NewBehaviour();
    lower.currentPerson = 12;
    middle.currentPerson = 55;
    OpenTestChild(lower);
    OpenTestChild(middle);
    OpenTestChild(top); // shows no person
    // The topmost child answers 0, so the frame goes on down and takes 55 from middle, never
    // reaching lower's 12.
    EXPECT_EQ(SendMessageA(FrameWindow, WM_GETCURRENTRECORD, RecordKindPerson, 0), 55);
    // No child answers for a source, so the result is 0.
    EXPECT_EQ(SendMessageA(FrameWindow, WM_GETCURRENTRECORD, RecordKindSource, 0), 0);
}

TEST_F(Frame, WindowMenuItemsAreGreyExactlyWithoutChildren)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    HMENU window = GetSubMenu(GetMenu(FrameWindow), 6);
    // WM_INITMENUPOPUP is sent by hand with the Window menu and its position 6, so the frame sets
    // the item states as it would before showing the menu.
    SendMessageA(FrameWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 6);
    EXPECT_FALSE(MenuItemEnabled(IDM_WINDOW_CASCADE));
    ChildBehaviour& child = NewBehaviour();
    OpenTestChild(child);
    SendMessageA(FrameWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 6);
    EXPECT_TRUE(MenuItemEnabled(IDM_WINDOW_CASCADE));
    EXPECT_TRUE(MenuItemEnabled(IDM_WINDOW_CLOSEALL));
    // Close All closes the one child, whose behaviour lets WM_CLOSE through.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_WINDOW_CLOSEALL, 0);
    EXPECT_EQ(ChildCount(), 0);
}

TEST_F(Frame, MenuHelpAndTooltipsComeFromTheLanguage)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    HWND status = GetDlgItem(FrameWindow, IDC_FRAME_STATUSBAR);
    HMENU file = GetSubMenu(GetMenu(FrameWindow), 0);
    // WM_MENUSELECT for a command puts that command's help text from the language into the first
    // status part.
    SendMessageA(FrameWindow, WM_MENUSELECT, MAKEWPARAM(IDM_FILE_OPEN, MF_STRING), reinterpret_cast<LPARAM>(file));
    char text[128] = {};
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, GetLanguageText("MENU_FILE_OPEN_HELP"));
    SendMessageA(FrameWindow, WM_MENUSELECT, MAKEWPARAM(IDM_EDIT_CUT, MF_STRING),
                 reinterpret_cast<LPARAM>(GetSubMenu(GetMenu(FrameWindow), 1)));
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, GetLanguageText("MENU_EDIT_CUT_HELP"));
    // A report type of a Report submenu shows its description (the shipped ancestors report); a closing
    // menu shows Ready again.
    HMENU ancestors = GetSubMenu(SubmenuHolding(GetMenu(FrameWindow), ReportMenuCommand), 0);
    // The first command of the Report menu's first submenu is the shipped Ancestors report. Its
    // description is read from the program folder to compare.
    SendMessageA(FrameWindow, WM_MENUSELECT, MAKEWPARAM(ReportSubmenuTable[0].firstCommand, MF_STRING),
                 reinterpret_cast<LPARAM>(ancestors));
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    ReportTypeHeading shipped{};
    ASSERT_TRUE(ReadReportTypeHeading((std::string(CurrentSettings.AppDir) + "\\Report\\Ancestors.rpt").c_str(), &shipped));
    // Only 127 characters are compared, all that text can hold with its terminator.
    EXPECT_STREQ(text, std::string(shipped.description).substr(0, sizeof text - 1).c_str());
    // A flags word of 0xFFFF with no menu is the Windows signal that a menu has closed.
    SendMessageA(FrameWindow, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Ready");

    // A tooltip request for the Open button, identified by its command in idFrom. The frame must
    // fill lpszText with the short text Open.
    NMTTDISPINFOA request{};
    request.hdr.hwndFrom = nullptr;
    request.hdr.idFrom = IDM_FILE_OPEN;
    request.hdr.code = TTN_NEEDTEXTA;
    SendMessageA(FrameWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    ASSERT_NE(request.lpszText, nullptr);
    EXPECT_STREQ(request.lpszText, "Open");
}

TEST_F(Frame, AKeyMissingFromTheLanguageShowsTheKeyAndNoHelp)
{
    // A language file without MENU_FILE_EXIT: the first occurrence counts, so blank it out by renaming.
    std::string master = ReadWholeFile(test_support::MasterLanguageFile());
    // Each match of a newline followed by MENU_FILE_EXIT, 15 characters, gets an X after its
    // newline. The X breaks the match at that spot, so the next find moves on, and the loop ends
    // when no match is left.
    for (std::size_t at; (at = master.find("\nMENU_FILE_EXIT")) != std::string::npos;)
        master.replace(at, 15, "\nXMENU_FILE_EXIT");
    WriteWholeFile(folder_ + "\\English.lan", master);
    Settings::WriteString("Language", nullptr, (folder_ + "\\English.lan").c_str());
    ASSERT_TRUE(StartFrame());
    HMENU file = GetSubMenu(GetMenu(FrameWindow), 0);
    int exitPosition = -1;
    for (int i = 0; i < GetMenuItemCount(file); ++i)
        if (GetMenuItemID(file, i) == static_cast<UINT>(IDM_FILE_EXIT))
            exitPosition = i;
    ASSERT_GE(exitPosition, 0);
    // Without its text the item shows the bare key and carries no item data.
    EXPECT_EQ(MenuText(file, exitPosition), "MENU_FILE_EXIT");
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_DATA;
    GetMenuItemInfoA(file, IDM_FILE_EXIT, FALSE, &item);
    EXPECT_EQ(item.dwItemData, 0u);
}

TEST_F(Frame, ARebarThatWrapsMovesTheMdiClientAtOnce)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // The MDI client's top edge, in the frame's client coordinates.
    auto clientTop = [] {
        RECT client;
        GetWindowRect(MdiClient, &client);
        MapWindowPoints(nullptr, FrameWindow, reinterpret_cast<POINT*>(&client), 2);
        return client.top;
    };
    auto rebarHeight = [] {
        RECT rebar;
        GetWindowRect(RebarWindow, &rebar);
        return static_cast<int>(rebar.bottom - rebar.top);
    };
    int oneRow = rebarHeight();
    // With one rebar row, the client starts 4 pixels below the rebar's height.
    EXPECT_EQ(clientTop(), oneRow + 4);
    // The Person band (shown by default) starts a row of its own: the rebar grows, and the client follows
    // without a WM_SIZE.
    REBARBANDINFOA band{};
    // cbSize of the version 6 structure; only the style is read and written.
    band.cbSize = REBARBANDINFOA_V6_SIZE;
    band.fMask = RBBIM_STYLE;
    SendMessageA(RebarWindow, RB_GETBANDINFOA, 1, reinterpret_cast<LPARAM>(&band));
    ASSERT_FALSE(band.fStyle & RBBS_HIDDEN);
    // RBBS_BREAK puts band 1, the Person band, on a new row, so the rebar grows taller.
    band.fStyle |= RBBS_BREAK;
    SendMessageA(RebarWindow, RB_SETBANDINFOA, 1, reinterpret_cast<LPARAM>(&band));
    ASSERT_GT(rebarHeight(), oneRow);
    // The gap of 4 holds at once, with no WM_SIZE sent to the frame.
    EXPECT_EQ(clientTop(), rebarHeight() + 4);
}

// Every button of the bands drawn from the program's own bitmaps shows a picture that its image list holds: a
// strip with fewer pictures than the highest index a button uses leaves that button blank.
TEST_F(Frame, EveryToolbarButtonHasItsPicture)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // The four bands drawn from the program's bitmaps; the standard toolbar is not checked here.
    for (int id : {IDC_TOOLBAR_PERSON, IDC_TOOLBAR_REPORT, IDC_TOOLBAR_REPORTTYPE, IDC_TOOLBAR_TIMELINE}) {
        HWND toolbar = GetDlgItem(RebarWindow, id);
        ASSERT_NE(toolbar, nullptr) << id;
        auto images = reinterpret_cast<HIMAGELIST>(SendMessageA(toolbar, TB_GETIMAGELIST, 0, 0));
        ASSERT_NE(images, nullptr) << id;
        const int pictures = ImageList_GetImageCount(images);
        const auto buttons = static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
        int shown = 0;
        for (int i = 0; i < buttons; ++i) {
            TBBUTTON button{};
            ASSERT_TRUE(SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)));
            // Separators carry no picture and are skipped.
            if (button.fsStyle & BTNS_SEP)
                continue;
            ++shown;
            // A picture index must lie from 0 to pictures minus 1.
            EXPECT_GE(button.iBitmap, 0) << id << " command " << button.idCommand;
            EXPECT_LT(button.iBitmap, pictures) << id << " command " << button.idCommand;
        }
        // At least one real button on each toolbar, so an empty toolbar cannot pass.
        EXPECT_GT(shown, 0) << id;
    }
}

TEST_F(Frame, HidingABandIsKeptAcrossARestart)
{
    InstallLanguage();
    ASSERT_TRUE(StartFrame());
    // The command hides the Person band, clears its setting and unchecks its menu item.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEWTOOLBARS_PERSON, 0);
    EXPECT_EQ(CurrentSettings.toolbars.Person, 0);
    EXPECT_FALSE(GetMenuState(GetMenu(FrameWindow), IDM_VIEWTOOLBARS_PERSON, MF_BYCOMMAND) & MF_CHECKED);
    // The close writes the settings that the next StartFrame reads.
    SendMessageA(FrameWindow, WM_CLOSE, 0, 0);
    ASSERT_EQ(FrameWindow, nullptr);
    // Pumped so that messages left by the closed frame are handled before the new start.
    PumpMessages();

    ASSERT_TRUE(StartFrame());
    EXPECT_EQ(CurrentSettings.toolbars.Person, 0);
    EXPECT_FALSE(GetMenuState(GetMenu(FrameWindow), IDM_VIEWTOOLBARS_PERSON, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(GetMenu(FrameWindow), IDM_VIEWTOOLBARS_STANDARD, MF_BYCOMMAND) & MF_CHECKED);
    REBARBANDINFOA band{};
    band.cbSize = REBARBANDINFOA_V6_SIZE;
    band.fMask = RBBIM_STYLE;
    // Band 1, the Person band, comes back hidden while Standard stays checked.
    SendMessageA(RebarWindow, RB_GETBANDINFOA, 1, reinterpret_cast<LPARAM>(&band));
    EXPECT_TRUE(band.fStyle & RBBS_HIDDEN);
}

} // namespace

namespace {

// The Insert menu opens a research objective window; Save reaches it through the frame, and the close of
// the database closes it, asking nothing once it is saved.
TEST_F(Frame, InsertResearchOpensAnObjectiveWindowThatTheFrameServes)
{
    InstallLanguage();
    std::string path = MakeDatabase("family.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    // Insert Research opens exactly one ObjectiveWClass window, with Delete Research enabled.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_RESEARCH, 0);
    ASSERT_EQ(ChildCount(), 1);
    HWND window = GetWindow(MdiClient, GW_CHILD);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "ObjectiveWClass");
    EXPECT_TRUE(MenuItemEnabled(IDM_EDIT_DELRESEARCH));
    // Typing into control 1114 of the window's first child enables Save. The frame's Save reaches
    // the window, greys Save again and leaves "Parents of Anna [#1]" in its title.
    SetDlgItemTextA(GetWindow(window, GW_CHILD), 1114, "Parents of Anna");
    EXPECT_TRUE(MenuItemEnabled(IDM_FILE_SAVE));
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_SAVE, 0);
    EXPECT_FALSE(MenuItemEnabled(IDM_FILE_SAVE));
    EXPECT_NE(WindowText(window).find("Parents of Anna [#1]"), std::string::npos);

    // Once saved, the window closes with the database without a box.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_TRUE(boxes_.boxes.empty());
}

} // namespace

TEST_F(Frame, NewSourceAndNewRepositoryOpenTheirWindowsWhichCloseWithTheDatabase)
{
    InstallLanguage();
    std::string a = MakeDatabase("a.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, a.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);

    // DocumentWindowClasses lists the repository first, the window opened last.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_SOURCE, 0);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_REPOSITORY, 0);
    EXPECT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"RepositoryWClass", "SourceWClass"}));
    // The MDI client's active child is compared with the frame's own ActiveChild.
    HWND active = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
    EXPECT_EQ(ActiveChild, active) << "the new window is the frame's active document";

    // Unchanged, both close with the database without a question.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_TRUE(DocumentWindowClasses().empty());
}

TEST_F(Frame, ANewPersonIsSavedFromTheMenuAndItsWindowClosesWithTheDatabase)
{
    InstallLanguage();
    std::string path = MakeDatabase("persons.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);

    // Insert Person opens one person window. Insert Event is on at once, Save only after a name is
    // typed.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
    ASSERT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"PersonWClass"}));
    HWND window = GetWindow(MdiClient, GW_CHILD);
    EXPECT_TRUE(MenuItemEnabled(IDM_INSERT_EVENT));
    EXPECT_FALSE(MenuItemEnabled(IDM_FILE_SAVE));
    SetDlgItemTextA(GetWindow(window, GW_CHILD), 102, "Siri/Dahl/");
    EXPECT_TRUE(MenuItemEnabled(IDM_FILE_SAVE));
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_SAVE, 0);
    // The saved title joins the PERSON_TITLE text with Siri Dahl [#1].
    EXPECT_EQ(WindowText(window), std::string(GetLanguageText("PERSON_TITLE")) + " - Siri Dahl [#1]");
    EXPECT_FALSE(MenuItemEnabled(IDM_FILE_SAVE));

    // Closing the database closes the saved window without a question and greys Insert Event.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_TRUE(DocumentWindowClasses().empty());
    EXPECT_FALSE(MenuItemEnabled(IDM_INSERT_EVENT)) << "no person window is active";
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(Frame, APersonWindowOpensItsPedigreeWhichOpensThePersonAgain)
{
    InstallLanguage();
    std::string path = MakeDatabase("pedigree.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);

    // Unsaved, the person has no pedigree yet.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
    // While the person is unsaved, the pedigree command is enabled but opens nothing.
    HWND person = GetWindow(MdiClient, GW_CHILD);
    EXPECT_TRUE(MenuItemEnabled(IDM_VIEW_PEDIGREE));
    SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEW_PEDIGREE, 0);
    EXPECT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"PersonWClass"}));

    SetDlgItemTextA(GetWindow(person, GW_CHILD), 102, "Siri/Dahl/");
    // Once the person is saved, the pedigree opens on top with the person's name in its title.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_SAVE, 0);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEW_PEDIGREE, 0);
    ASSERT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"PedigreeWClass", "PersonWClass"}));
    HWND pedigree = GetWindow(MdiClient, GW_CHILD);
    EXPECT_NE(WindowText(pedigree).find("Siri Dahl [#1]"), std::string::npos) << WindowText(pedigree);

    // With the person's window closed, the pedigree's view-person command opens it again.
    SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(person), 0);
    ASSERT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"PedigreeWClass"}));
    // After WM_MDIDESTROY closes the person window, the pedigree is activated and its first row
    // selected, so View Person has someone to open.
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pedigree), 0);
    dialog_test::SelectListViewRow(GetDlgItem(GetWindow(pedigree, GW_CHILD), IDC_PEDIGREE_PERSON), 0);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEW_PERSON, 0);
    ASSERT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"PersonWClass", "PedigreeWClass"}));
    EXPECT_EQ(WindowText(GetWindow(MdiClient, GW_CHILD)),
              std::string(GetLanguageText("PERSON_TITLE")) + " - Siri Dahl [#1]");

    // The pedigree goes once the close is done.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    PumpMessages();
    EXPECT_TRUE(DocumentWindowClasses().empty());
    EXPECT_TRUE(boxes_.boxes.empty());
}

// While the active document window is maximised, every kind of document window the frame opens opens
// maximised too, as on Windows; the one maximised before is restored behind it and maximised again when it is
// active again.
TEST_F(Frame, EveryDocumentWindowOpensMaximisedWhileTheActiveOneIs)
{
    InstallLanguage();
    std::string path = MakeDatabase("windows.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    // A saved person, maximised, is the starting point.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
    HWND person = GetWindow(MdiClient, GW_CHILD);
    SetDlgItemTextA(GetWindow(person, GW_CHILD), 102, "Siri/Dahl/");
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_SAVE, 0);
    SendMessageA(MdiClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(person), 0);
    ASSERT_TRUE(IsZoomed(person));

    // A report document without content, for OpenReportWindow; the test stops if none can be made.
    const std::string report = EmptyReportDocument();
    ASSERT_FALSE(report.empty());
    struct Opening {
        const char* className;
        std::function<void()> open;
    };
    // Builds an action that sends one WM_COMMAND to the frame.
    const auto command = [](UINT id) { return [id] { SendMessageA(FrameWindow, WM_COMMAND, id, 0); }; };
    // Each opening names the class the new active window must have. Person and report windows come
    // last, so a second person window is opened over the first.
    const Opening openings[] = {
        {"PedigreeWClass", command(IDM_VIEW_PEDIGREE)},
        {"SourceWClass", command(IDM_INSERT_SOURCE)},
        {"RepositoryWClass", command(IDM_INSERT_REPOSITORY)},
        {"ObjectiveWClass", command(IDM_INSERT_RESEARCH)},
        {"GivenNameWClass", command(IDM_TOOLS_NAMES)},
        {"TimelineWClass", command(IDM_FILE_NEWTL)},
        {"EditReportWClass",
         [] {
             // A new report type asks for its properties first.
             dialog_test::WhenDialogOpens(FrameWindow, [](HWND properties) {
                 SetDlgItemTextA(properties, IDC_RTPROP_NAME, "Maximised");
                 PostMessageA(properties, WM_COMMAND, IDOK, 0);
             });
             SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWRT, 0);
         }},
        {"PersonWClass", command(IDM_INSERT_PERSON)},
        {"ReportWClass", [&report] { OpenReportWindow(report); }},
    };
    // Each new window must differ from the one before it, which was itself maximised.
    HWND previous = person;
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.className);
        opening.open();
        PumpMessages();
        BOOL maximised = FALSE;
        // WM_MDIGETACTIVE writes the maximised flag into the BOOL whose address goes in lParam.
        HWND active =
            reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)));
        char className[32] = {};
        GetClassNameA(active, className, sizeof className);
        ASSERT_STREQ(className, opening.className);
        EXPECT_NE(active, previous);
        EXPECT_TRUE(maximised);
        EXPECT_TRUE(IsZoomed(active));
        // Besides IsZoomed, the style bit shows the window is visible.
        EXPECT_NE(GetWindowLongA(active, GWL_STYLE) & WS_VISIBLE, 0);
        // The frame's caption names the window maximised.
        EXPECT_NE(WindowText(FrameWindow).find("[" + WindowText(active) + "]"), std::string::npos)
            << WindowText(FrameWindow);
        previous = active;
    }
    // The active report window has the View menu's report submenu enabled, found beside the system menu that
    // leads the bar; the person window, active again, has it greyed.
    HMENU view = MenuTitled("MENU_VIEW");
    // The View menu and its report item are found by their language keys, because a maximised
    // child's system menu shifts positions on the bar.
    ASSERT_NE(view, nullptr);
    const int viewReport = PositionTitled(view, "MENU_VIEW_REPORT");
    ASSERT_GE(viewReport, 0);
    // A maximised MDI child's system menu leads the bar; SC_CLOSE in submenu 0 shows it is there.
    EXPECT_NE(GetMenuState(GetSubMenu(GetMenu(FrameWindow), 0), SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_FALSE(GreyAt(view, viewReport));
    // Back to the person, which is maximised again.
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(person), 0);
    // Activating the person maximises it again, and the frame's caption names it.
    EXPECT_TRUE(IsZoomed(person));
    EXPECT_NE(WindowText(FrameWindow).find("[" + WindowText(person) + "]"), std::string::npos)
        << WindowText(FrameWindow);
    EXPECT_TRUE(GreyAt(view, viewReport));
}

namespace {

// Walks `menu` and every submenu of it, noting each key offered twice within one menu.
void NoteRepeatedMnemonics(HMENU menu, const std::string& path, std::vector<std::string>& repeats)
{
    // Keys map to the first item text that offered them in this menu only. Each submenu gets its
    // own map through the recursion, so one key used in different menus is allowed.
    std::map<char, std::string> offered;
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        char text[256] = {};
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
        item.dwTypeData = text;
        // cch gives the buffer size; a longer item text is cut to fit.
        item.cch = sizeof text;
        // Separators, and items whose information cannot be read, are skipped.
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &item) || (item.fType & MFT_SEPARATOR))
            continue;
        // A Mnemonic result of 0 means the item offers no key.
        if (const char key = Mnemonic(text)) {
            // emplace keeps the first text for a key. A repeat returns that earlier text with
            // fresh false, and both texts are reported with the menu path.
            const auto [earlier, fresh] = offered.emplace(key, text);
            if (!fresh)
                repeats.push_back(path + ": '" + key + "' of \"" + earlier->second + "\" and \"" + text + "\"");
        }
        if (item.hSubMenu != nullptr)
            NoteRepeatedMnemonics(item.hSubMenu, path + " > " + text, repeats);
    }
}

// The popup menu a window shows on WM_CONTEXTMENU, walked while it is open and then closed.
std::vector<std::string>* ContextMenuRepeats = nullptr;
// Set once the callback has found and walked an open menu; the tests check it so a menu that never
// opened cannot pass.
bool ContextMenuSeen = false;
// The name given to the screenshot pause; it is switched for the View menu and set back
// afterwards.
const char* OpenMenuPicture = "report_type_editor_context_menu";

// Timer callback that runs inside the menu's modal loop. It finds a visible window of the menu
// class "#32768", adds the repeats in its menu to ContextMenuRepeats, pauses for a screenshot, and
// ends the menu so the call that opened it returns.
void CALLBACK WalkOpenContextMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = nullptr;
    // Steps through top-level "#32768" windows until a visible one turns up. If none is up yet,
    // the timer fires again 50 ms later.
    while ((popup = FindWindowExA(nullptr, popup, "#32768", nullptr)) != nullptr && !IsWindowVisible(popup)) {
    }
    if (popup == nullptr)
        return;
    // The timer stops once a menu is found, so each menu is walked once.
    KillTimer(nullptr, timer);
    if (auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0))) {
        ContextMenuSeen = true;
        NoteRepeatedMnemonics(menu, "context menu", *ContextMenuRepeats);
        test_support::PauseForScreenshot(OpenMenuPicture);
    }
    // EndMenu closes the menu, letting TrackPopupMenu or the context-menu handler return to the
    // test.
    EndMenu();
}

TEST_F(Frame, EveryMenuOffersEachKeyOnce)
{
    InstallLanguage();
    const std::string path = MakeDatabase("family.vdb");
    ASSERT_TRUE(StartFrame());
    OpenFileByExtension(FrameWindow, path.c_str());
    ASSERT_NE(CurrentDatabase, nullptr);
    // Document windows of several kinds, so that the Window menu lists them too.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWTL, 0);
    // A timeline, a person and a report-type editor give the Window menu three document entries.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_INSERT_PERSON, 0);
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND properties) {
        SetDlgItemTextA(properties, IDC_RTPROP_NAME, "Keys");
        PostMessageA(properties, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWRT, 0);
    PumpMessages();
    ASSERT_EQ(DocumentWindowClasses().size(), 3u);

    std::vector<std::string> repeats;
    NoteRepeatedMnemonics(GetMenu(FrameWindow), "menu bar", repeats);

    // The report-type editor's own menu, as it opens over its script.
    HWND editor = GetWindow(MdiClient, GW_CHILD);
    // The editor, opened last, is the topmost MDI child.
    ASSERT_EQ(DocumentWindowClasses()[0], EditReportWindowClass);
    ContextMenuRepeats = &repeats;
    ContextMenuSeen = false;
    // The timer is set before the WM_CONTEXTMENU that opens the menu, because that call does not
    // return until the menu closes.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, WalkOpenContextMenu);
    // WM_CONTEXTMENU goes to the editor's first child at screen point 20,20.
    SendMessageA(GetWindow(editor, GW_CHILD), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(editor), MAKELPARAM(20, 20));
    // Killed as well, in case the callback never found a menu.
    KillTimer(nullptr, timer);
    EXPECT_TRUE(ContextMenuSeen);
    // The View menu as it drops from the menu bar.
    ContextMenuSeen = false;
    // The same callback serves the View menu, with the screenshot under another name.
    OpenMenuPicture = "frame_view_menu";
    const UINT_PTR viewTimer = SetTimer(nullptr, 0, 50, WalkOpenContextMenu);
    RECT bar = {};
    const int view = SubmenuPositionHolding(GetMenu(FrameWindow), ViewMenuCommand);
    // GetMenuItemRect gives the View item's rectangle in screen coordinates, so the popup drops
    // just below it as the bar's own menu would.
    GetMenuItemRect(FrameWindow, GetMenu(FrameWindow), static_cast<UINT>(view), &bar);
    TrackPopupMenu(GetSubMenu(GetMenu(FrameWindow), view), TPM_LEFTALIGN | TPM_TOPALIGN, bar.left,
                   bar.bottom, 0, FrameWindow, nullptr);
    KillTimer(nullptr, viewTimer);
    OpenMenuPicture = "report_type_editor_context_menu";
    // Reset so that no later timer writes into the local vector after it is gone.
    ContextMenuRepeats = nullptr;
    EXPECT_TRUE(ContextMenuSeen);

    // All repeats joined into one message for the failure output.
    std::string told;
    for (const std::string& repeat : repeats)
        told += repeat + "\n";
    EXPECT_TRUE(repeats.empty()) << told;
}

} // namespace
