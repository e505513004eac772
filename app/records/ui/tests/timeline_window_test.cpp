// The timeline window in an MDI client of the test's own, driven by messages: a new and a loaded timeline,
// the event dialog (its date fields with their entry mask, dates that do not read), the list kept in date
// order, saving (the file's form, a failing disk, a name without extension), the close question, and a
// window that stays when the database closes.
#include "records/ui/timeline_window.h"

#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/import_log.h"
#include "records/timeline.h"
#include "records/ui/formatted_edit.h"
#include "res/frame_resource.h"
#include "res/timelines_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/file_contents.h"
#include "tests/support/file_dialog_answers.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/test_database.h"
#include "ui_common/private_messages.h"

namespace {

using test_support::EditorOf;

using namespace dialog_test;
using test_support::AnsweredBoxes;
using test_support::FrameCommandEnabled;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::ReadWholeFile;

std::vector<HWND> TimelineWindows()
{
    std::vector<HWND> windows;
    for (HWND child = GetWindow(MdiClient, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(child, name, sizeof name);
        if (std::string(name) == TimelineWindowClass)
            windows.push_back(child);
    }
    return windows;
}

HWND Events(HWND window)
{
    return GetDlgItem(EditorOf(window), IDC_TIMELINE_EVENTS);
}

int SelectedEvent(HWND window)
{
    return static_cast<int>(SendMessageA(Events(window), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

class TimelineWindowTest : public test_support::RecordWindowTest {
protected:
    static void SetUpTestSuite()
    {
        RecordWindowTest::SetUpTestSuite();
        test_support::RegisterTestWindowClass(TimelineWindowClass, TimelineWndProc, TimelineWindowExtraBytes);
    }

    void SetUp() override
    {
        saved_ = CurrentSettings;
        CurrentSettings.edit.TimelineWindowX = 580;
        CurrentSettings.edit.TimelineWindowY = 400;
        CurrentSettings.dateFormat.InputFormat = 3; // {dd}.{mm}.{yyyy}
        std::strcpy(CurrentSettings.dateFormat.Formats[0], "{dd}.{mm}.{yyyy}");
        CurrentSettings.dateFormat.FormatCount = 1;
        CurrentSettings.dateFormat.OutputFormat = 0;
        test_support::OpenMdiTestFrame("TimelineTestFrame",
                                       {IDM_FILE_SAVE, IDM_FILE_SAVEAS, IDM_FILE_CLOSE, IDM_EDIT_DELETE, IDM_VIEW_DATA,
                                        IDM_INSERT_EVENT, IDM_HELP_BUTTON});
    }

    void TearDown() override
    {
        boxes_.answer = IDNO; // a window still changed closes without saving
        RecordWindowTest::TearDown();
        CurrentSettings = saved_;
    }

    // Adds an event through the event dialog, typing its fields and pressing OK (and Cancel after a date
    // that did not read, which the test then sees).
    void AddEvent(HWND window, const char* from, const char* to, const char* text)
    {
        WhenDialogOpens(FrameWindow, [&](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_FROM, from);
            SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TO, to);
            SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TEXT, text);
            const std::size_t before = boxes_.boxes.size();
            Click(dialog, IDOK);
            EXPECT_EQ(boxes_.boxes.size(), before) << from << " " << to;
            if (boxes_.boxes.size() != before)
                Click(dialog, IDCANCEL);
        });
        SendMessageA(window, WM_COMMAND, IDM_INSERT_EVENT, 0);
    }

    ScopedLanguage language_{ScopedLanguage::Master()};
    Settings saved_;
    AnsweredBoxes boxes_;
    test_support::FileDialogAnswers files_;
};

TEST_F(TimelineWindowTest, ANewTimelineIsTypedAndSavedInTheFileForm)
{
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    Pump();
    const std::string noName = GetLanguageText("TIMELINE_NONAME");
    EXPECT_EQ(WindowText(window), std::string(GetLanguageText("TIMELINE_WINDOWTITLE")) + ":  - [" + noName + "]");
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << "nothing to save yet";
    EXPECT_FALSE(FrameCommandEnabled(IDM_EDIT_DELETE)) << "no event chosen";
    EXPECT_TRUE(FrameCommandEnabled(IDM_INSERT_EVENT));
    test_support::PauseForScreenshot("timeline_window_empty");

    SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_TITLE, "Wars");
    // The caption names the timeline as it was opened or last saved.
    EXPECT_EQ(WindowText(window), std::string(GetLanguageText("TIMELINE_WINDOWTITLE")) + ":  - [" + noName + "]");
    SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_AUTHOR, "Me");
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE));
    AddEvent(window, "01.09.1939", "02.09.1945", "Second World War");
    EXPECT_EQ(ListViewRows(Events(window), 3), (std::vector<std::string>{"01.09.1939|02.09.1945|Second World War"}));

    // Saved under a name typed without its extension.
    TempPath file("wars.vtl");
    files_.paths = {file.str().substr(0, file.str().size() - 4)};
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    ASSERT_EQ(files_.titles.size(), 1u);
    EXPECT_EQ(files_.titles[0], GetLanguageText("TIMELINE_SAVEASTITLE"));
    EXPECT_EQ(ReadWholeFile(file.str()), "Wars\r\nMe\r\n\r\n01-09-1939,02-09-1945,Second World War\r\n");
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE));
    EXPECT_EQ(WindowText(window), std::string(GetLanguageText("TIMELINE_WINDOWTITLE")) + ": Wars - [wars.vtl]");
    EXPECT_TRUE(boxes_.boxes.empty());

    // A second save asks for no name.
    SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_DESCRIPTION, "Of the last century");
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    EXPECT_EQ(files_.titles.size(), 1u);
    EXPECT_EQ(ReadWholeFile(file.str()),
              "Wars\r\nMe\r\nOf the last century\r\n01-09-1939,02-09-1945,Second World War\r\n");
}

TEST_F(TimelineWindowTest, EventsStayInDateOrderAndAreEditedAndDeleted)
{
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    AddEvent(window, "01.01.1900", "", "b");
    AddEvent(window, "01.01.1950", "", "c");
    AddEvent(window, "01.01.1800", "31.12.1801", "earlier than all");
    EXPECT_EQ(ListViewRows(Events(window), 3),
              (std::vector<std::string>{"01.01.1800|31.12.1801|earlier than all", "01.01.1900||b", "01.01.1950||c"}));

    // Edited to a later date, the event moves down.
    SelectListViewRow(Events(window), 0);
    EXPECT_TRUE(FrameCommandEnabled(IDM_VIEW_DATA));
    WhenDialogOpens(FrameWindow, [](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, IDC_TIMELINE_EVENT_FROM), "01.01.1800");
        EXPECT_EQ(ItemText(dialog, IDC_TIMELINE_EVENT_TEXT), "earlier than all");
        SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_FROM, "01.01.2000");
        SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TO, "");
        Click(dialog, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_VIEW_DATA, 0);
    EXPECT_EQ(ListViewRows(Events(window), 3),
              (std::vector<std::string>{"01.01.1900||b", "01.01.1950||c", "01.01.2000||earlier than all"}));

    // Deleting the last of several selects the new last; deleting the only one leaves nothing selected.
    SelectListViewRow(Events(window), 2);
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELETE, 0);
    EXPECT_EQ(ListViewRows(Events(window), 3), (std::vector<std::string>{"01.01.1900||b", "01.01.1950||c"}));
    EXPECT_EQ(SelectedEvent(window), 1);
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELETE, 0);
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELETE, 0);
    EXPECT_TRUE(ListViewRows(Events(window), 3).empty());
    EXPECT_EQ(SelectedEvent(window), -1);
    EXPECT_FALSE(FrameCommandEnabled(IDM_EDIT_DELETE));
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE));
}

TEST_F(TimelineWindowTest, ADateThatDoesNotReadKeepsTheDialogAndTheEventAsTheyWere)
{
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    AddEvent(window, "05.05.1805", "06.06.1806", "kept");
    SelectListViewRow(Events(window), 0);
    std::string stillOpen;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_FROM, "01.01.1900");
        SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TO, "soon");
        SetDlgItemTextA(dialog, IDC_TIMELINE_EVENT_TEXT, "changed");
        Click(dialog, IDOK);
        stillOpen = IsWindow(dialog) ? "open" : "closed";
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_TIMELINE_EVENT_TO));
        Click(dialog, IDCANCEL);
    });
    SendMessageA(window, WM_COMMAND, IDM_VIEW_DATA, 0);
    EXPECT_EQ(stillOpen, "open");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The message names the input picture the dates are read in.
    EXPECT_EQ(boxes_.boxes[0].text,
              "The date cannot be read. Please type it in the order {dd}.{mm}.{yyyy}, or leave the field empty.");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    // The accepted from-date did not reach the event either.
    EXPECT_EQ(ListViewRows(Events(window), 3), (std::vector<std::string>{"05.05.1805|06.06.1806|kept"}));
}

TEST_F(TimelineWindowTest, TheDateFieldsTakeTheMaskOfTheInputPicture)
{
    const struct {
        int inputFormat;
        const char* typed;
        const char* shown;
    } cases[] = {
        {3, "12031900", "12.03.1900"},
        {5, "19000312", "1900.03.12"},
        {6, "1203", "12-03-"},
        {0, "12031900", "12031900"}, // a picture without separators: a mask of digit places only
        {2, "19000312", "19000312"},
        {0, "2-3-1900", "2-3-1900"}, // separators of the user's own, where the mask has none
        {3, "2/3/1900", "02.03.1900"}, // typed separators take the mask's, short parts filled up
    };
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    for (const auto& c : cases) {
        CurrentSettings.dateFormat.InputFormat = c.inputFormat;
        std::string shown;
        WhenDialogOpens(FrameWindow, [&](HWND dialog) {
            HWND from = GetDlgItem(dialog, IDC_TIMELINE_EVENT_FROM);
            SetFocus(from);
            for (const char* p = c.typed; *p != '\0'; ++p)
                SendMessageA(from, WM_CHAR, static_cast<WPARAM>(*p), 1);
            shown = WindowText(from);
            if (c.inputFormat == 3 && std::string(c.typed) == "2/3/1900")
                test_support::PauseForScreenshot("timeline_event_dialog");
            Click(dialog, IDCANCEL);
        });
        SendMessageA(window, WM_COMMAND, IDM_INSERT_EVENT, 0);
        EXPECT_EQ(shown, c.shown) << c.typed;
    }
    // A modifier word is typed as it stands.
    RegisterFormattedEditClass();
    HWND field = CreateWindowA(FormattedEditClass, "", WS_CHILD, 0, 0, 100, 20, FrameWindow, nullptr, AppInstance,
                               nullptr);
    SendMessageA(field, FormattedEditSetMask, 0, reinterpret_cast<LPARAM>("##.##.####"));
    for (const char* p = "abt 12"; *p != '\0'; ++p)
        SendMessageA(field, WM_CHAR, static_cast<WPARAM>(*p), 1);
    EXPECT_EQ(WindowText(field), "abt 12");
    DestroyWindow(field);
}

TEST_F(TimelineWindowTest, DatesAreTakenAsTheUserTypesThem)
{
    CurrentSettings.dateFormat.InputFormat = 0; // {dd}{mm}{yyyy}
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    AddEvent(window, "20 Jan 1961", "20-01-1963", "typed with separators");
    AddEvent(window, "22111963", "", "typed as digits");
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(ListViewRows(Events(window), 3),
              (std::vector<std::string>{"20.01.1961|20.01.1963|typed with separators", "22.11.1963||typed as digits"}));
    // The dialog shows a date in the input picture, and reads it back so.
    SelectListViewRow(Events(window), 0);
    std::string shown;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        shown = ItemText(dialog, IDC_TIMELINE_EVENT_FROM);
        test_support::PauseForScreenshot("timeline_event_dialog_digits");
        Click(dialog, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_VIEW_DATA, 0);
    EXPECT_EQ(shown, "20011961");
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(ListViewRows(Events(window), 3)[0], "20.01.1961|20.01.1963|typed with separators");
}

TEST_F(TimelineWindowTest, CtrlASelectsAFieldsWholeText)
{
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    std::vector<std::string> failures;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        for (int item : {IDC_TIMELINE_EVENT_FROM, IDC_TIMELINE_EVENT_TO, IDC_TIMELINE_EVENT_TEXT}) {
            HWND field = GetDlgItem(dialog, item);
            SetWindowTextA(field, "01.02.1903");
            SetFocus(field);
            SendMessageA(field, EM_SETSEL, 3, 3);
            // Ctrl+A as the keyboard gives it: the key downs, the character 1, the key ups.
            SendMessageA(field, WM_KEYDOWN, VK_CONTROL, 1);
            SendMessageA(field, WM_KEYDOWN, 'A', 1);
            SendMessageA(field, WM_CHAR, 1, 1);
            SendMessageA(field, WM_KEYUP, 'A', 1);
            SendMessageA(field, WM_KEYUP, VK_CONTROL, 1);
            DWORD start = 0;
            DWORD end = 0;
            SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (start != 0 || end != 10 || WindowText(field) != "01.02.1903")
                failures.push_back(std::to_string(item) + ": " + std::to_string(start) + "-" + std::to_string(end) +
                                   " " + WindowText(field));
        }
        Click(dialog, IDCANCEL);
    });
    SendMessageA(window, WM_COMMAND, IDM_INSERT_EVENT, 0);
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(TimelineWindowTest, TheDialogKeepsItsLeastSize)
{
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    RECT frame = {};
    GetWindowRect(window, &frame);
    RECT client = {};
    GetClientRect(window, &client);
    // A window whose client area is 10 by 10 pixels: its dialog stays 40 by 40.
    const int borderX = (frame.right - frame.left) - client.right;
    const int borderY = (frame.bottom - frame.top) - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, borderX + 10, borderY + 10, SWP_NOMOVE | SWP_NOZORDER);
    test_support::PauseForScreenshot("timeline_window_least_size");
    GetClientRect(window, &client);
    RECT dialog = {};
    GetClientRect(EditorOf(window), &dialog);
    if (client.right < 40) {
        EXPECT_EQ(dialog.right, 40);
    }
    if (client.bottom < 40) {
        EXPECT_EQ(dialog.bottom, 40);
    }
    EXPECT_TRUE(client.right < 40 || client.bottom < 40) << client.right << " x " << client.bottom;
    // Large again, the dialog takes the client area.
    SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    test_support::PauseForScreenshot("timeline_window_large_again");
    GetClientRect(window, &client);
    GetClientRect(EditorOf(window), &dialog);
    EXPECT_EQ(dialog.right, client.right);
    EXPECT_EQ(dialog.bottom, client.bottom);
}

TEST_F(TimelineWindowTest, AFailedSaveIsToldAndTheChangesStayToBeSaved)
{
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_TITLE, "Lost?");
    TempPath folder("none");
    files_.paths = {folder.str() + "\\missing folder\\x.vtl"};
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("TIMELINE_SAVEERROR"));
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE)) << "still changed";

    // Closing asks again; Yes saves, fails again, and the window stays.
    boxes_.boxes.clear();
    boxes_.answer = IDYES;
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(TimelineWindows().size(), 1u);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].text, std::string(GetLanguageText("TIMELINE_SAVE")) + " x.vtl?");
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("TIMELINE_SAVETITLE"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
}

// Save as over the open database: refused with one message and no question, the database left byte for byte,
// and the file dialog back for another name; Cancel there leaves the timeline still to be saved. Over another
// file that is there: asked once; No keeps it byte for byte and brings the dialog back, where another name
// saves the timeline. Over the timeline's own file, no question.
TEST_F(TimelineWindowTest, SaveAsRefusesTheOpenDatabaseAndAsksBeforeReplacingAFile)
{
    test_support::TestDatabase database {false, "family.vdb"};
    const std::string path = database.path().str();
    const std::string before = ReadWholeFile(path);
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_TITLE, "Wars");
    files_.paths = {path};
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVEAS, 0);
    Pump();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("TIMELINE_SAVE_SAMEFILE"), {path}));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(files_.titles.size(), 2u) << "the dialog came back after the refusal, and was cancelled";
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE)) << "still changed";

    TempPath other("other.vtl");
    TempPath another("another.vtl");
    std::ofstream(other.str(), std::ios::binary) << "the user's other timeline";
    boxes_.boxes.clear();
    files_.titles.clear();
    boxes_.answer = IDNO;
    files_.paths = {other.str(), another.str()};
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVEAS, 0);
    Pump();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {other.str()}));
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("TIMELINE_SAVEASTITLE"));
    EXPECT_EQ(files_.titles, (std::vector<std::string>(2, GetLanguageText("TIMELINE_SAVEASTITLE"))))
        << "No brings the dialog back for another name";
    EXPECT_EQ(ReadWholeFile(other.str()), "the user's other timeline");
    EXPECT_EQ(ReadWholeFile(another.str()), "Wars\r\n\r\n\r\n");
    EXPECT_NE(WindowText(window).find("another.vtl"), std::string::npos) << WindowText(window);

    boxes_.boxes.clear();
    boxes_.answer = IDYES;
    files_.paths = {other.str()};
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVEAS, 0);
    Pump();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {other.str()}));
    EXPECT_EQ(ReadWholeFile(other.str()).substr(0, 6), "Wars\r\n");
    boxes_.boxes.clear();
    SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_AUTHOR, "Me");
    files_.paths = {other.str()};
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVEAS, 0);
    Pump();
    EXPECT_TRUE(boxes_.boxes.empty()) << "the timeline's own file";
    EXPECT_EQ(ReadWholeFile(other.str()), "Wars\r\nMe\r\n\r\n");
    boxes_.answer = IDNO;
}

TEST_F(TimelineWindowTest, TheCloseQuestionKeepsTheWindowUnlessTheChangesAreSavedOrDropped)
{
    const struct {
        const char* what;
        int answer;
        const char* savePath; // "" cancels the save dialog
        std::size_t windows;
    } cases[] = {
        {"Cancel", IDCANCEL, "", 1},
        {"Yes, then Cancel in the save dialog", IDYES, "", 1},
        {"No", IDNO, "", 0},
        {"Yes, and a name", IDYES, "saved.vtl", 0},
    };
    for (const auto& c : cases) {
        HWND window = OpenTimelineFile(nullptr);
        ASSERT_NE(window, nullptr);
        SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_TITLE, "Changed");
        TempPath file("saved.vtl");
        files_.paths = {c.savePath[0] != '\0' ? file.str() : ""};
        boxes_.boxes.clear();
        boxes_.answer = c.answer;
        SendMessageA(window, WM_CLOSE, 0, 0);
        Pump();
        ASSERT_FALSE(boxes_.boxes.empty()) << c.what;
        EXPECT_EQ(boxes_.boxes[0].text, std::string(GetLanguageText("TIMELINE_SAVE")) + " " +
                                            GetLanguageText("TIMELINE_NONAME") + "?")
            << c.what;
        EXPECT_EQ(TimelineWindows().size(), c.windows) << c.what;
        if (c.savePath[0] != '\0') {
            EXPECT_EQ(ReadWholeFile(file.str()).substr(0, 9), "Changed\r\n") << c.what;
        }
        if (c.windows != 0) {
            boxes_.answer = IDNO;
            SendMessageA(window, WM_CLOSE, 0, 0);
        }
        EXPECT_TRUE(TimelineWindows().empty()) << c.what;
    }
}

// Before several windows close, each asks its question first and closes nothing: a timeline only when the
// program ends (it stays when the database closes). A No is kept for the close itself; a close that was
// stopped forgets it, and the next close asks again.
TEST_F(TimelineWindowTest, AsksBeforeAClosingOfSeveralWindowsAndKeepsOrForgetsTheAnswer)
{
    HWND window = OpenTimelineFile(nullptr);
    ASSERT_NE(window, nullptr);
    SetDlgItemTextA(EditorOf(window), IDC_TIMELINE_TITLE, "Changed");
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingDatabase, 0), 0);
    EXPECT_TRUE(boxes_.boxes.empty()) << "the database closing does not close a timeline";

    boxes_.answer = IDCANCEL;
    EXPECT_NE(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingProgram, 0), 0);
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    boxes_.answer = IDNO;
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingProgram, 0), 0);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(TimelineWindows().size(), 1u) << "nothing closes while the questions are asked";

    // Stopped by another window: the No lapses, and a close asks again.
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, CloseQuestionsForgotten, 0), 0);
    boxes_.answer = IDCANCEL;
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes_.boxes.size(), 3u);
    EXPECT_EQ(TimelineWindows().size(), 1u);

    // Agreed, and then closed: no second question.
    boxes_.answer = IDNO;
    EXPECT_EQ(SendMessageA(window, WM_ASKBEFORECLOSING, ClosingProgram, 0), 0);
    EXPECT_EQ(boxes_.boxes.size(), 4u);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(boxes_.boxes.size(), 4u);
    EXPECT_TRUE(TimelineWindows().empty());
}

TEST_F(TimelineWindowTest, ATimelineFileOpensInAWindowThatStaysWhenTheDatabaseCloses)
{
    TempPath file("history.vtl");
    std::ofstream(file.str(), std::ios::binary)
        << "Nordic history\nKari\nWars and treaties\n01-01-1700,10-09-1721,The Great Northern War\n"
           "08-07-1709,,Poltava\n";
    HWND window = OpenTimelineFile(file.c_str());
    ASSERT_NE(window, nullptr);
    Pump();
    EXPECT_EQ(WindowText(window),
              std::string(GetLanguageText("TIMELINE_WINDOWTITLE")) + ": Nordic history - [history.vtl]");
    EXPECT_EQ(ItemText(EditorOf(window), IDC_TIMELINE_AUTHOR), "Kari");
    EXPECT_EQ(ItemText(EditorOf(window), IDC_TIMELINE_DESCRIPTION), "Wars and treaties");
    EXPECT_EQ(ListViewRows(Events(window), 3),
              (std::vector<std::string>{"01.01.1700|10.09.1721|The Great Northern War", "08.07.1709||Poltava"}));
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << "a file just read has nothing to save";
    SelectListViewRow(Events(window), 1);
    test_support::PauseForScreenshot("timeline_window_full");

    // The database closing asks each window; this one neither closes nor stops the close.
    EXPECT_EQ(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_EQ(TimelineWindows().size(), 1u);

    // A file that cannot be read makes no window, and the user is told.
    EXPECT_EQ(OpenTimelineFile((file.str() + ".missing").c_str()), nullptr);
    EXPECT_EQ(TimelineWindows().size(), 1u);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetLanguageText("TIMELINE_OPENERROR_INVALIDPATH"));
}

TEST_F(TimelineWindowTest, AWindowTakesATimelineMadeElsewhere)
{
    auto timeline = std::make_unique<Timeline>();
    timeline->SetTitle("Timeline of Anna");
    TimelineEvent event = {};
    event.from = EmptyDateValue();
    event.from.day = 3;
    event.from.month = 4;
    event.from.SetYear(1850);
    event.to = EmptyDateValue();
    std::strcpy(event.text, "Birth");
    timeline->AddEvent(event);
    // The list writes dates in the form of the file and the date fields: a year of the first century as
    // four digits, without the era word of the display form.
    event.from.SetYear(44);
    std::strcpy(event.text, "Early");
    timeline->AddEvent(event);
    HWND window = CreateTimelineWindow(std::move(timeline));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ItemText(EditorOf(window), IDC_TIMELINE_TITLE), "Timeline of Anna");
    EXPECT_EQ(ListViewRows(Events(window), 3),
              (std::vector<std::string>{"03.04.0044||Early", "03.04.1850||Birth"}));
    test_support::PauseForScreenshot("timeline_window_made_elsewhere");
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << "nothing changed in the window";
    EXPECT_EQ(CreateTimelineWindow(nullptr), nullptr);
    // Unchanged in the window: it closes without a question.
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
