// The frame's commands of places, given names and timelines under Wine: the place list and the place view
// on its choice, the given-names window opened once, new and opened timelines whose windows outlive the
// database, and Convert to timeline from an active person window.
#include "frame_fixture.h"

#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/place_record.h"
#include "core/write_transaction.h"
#include "persons/event_assertion.h"
#include "persons/person_record.h"
#include "persons/ui/person_window.h"
#include "res/frame_resource.h"
#include "res/lists_resource.h"
#include "res/places_resource.h"
#include "tests/support/dialog_driving.h"
#include "tests/support/list_window_driving.h"

#include <string>
#include <vector>

namespace {

using namespace frame_test;

// Asks the MDI client for its active child; WM_MDIGETACTIVE hands the window back in the result,
// which is cast to HWND, and this gives nullptr while no document window is open.
HWND ActiveDocument()
{
    return reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
}

class FrameRecords : public FrameFixture {
protected:
    // Every test here calls this first: the language is installed, a fresh family.vdb is made, the
    // frame is started and the file is opened by its extension. A failed ASSERT returns only from
    // this helper, not from the test.
    void OpenDatabase()
    {
        InstallLanguage();
        const std::string path = MakeDatabase("family.vdb");
        ASSERT_TRUE(StartFrame());
        OpenFileByExtension(FrameWindow, path.c_str());
        ASSERT_NE(CurrentDatabase, nullptr);
    }

    // A person with one event at `place`; the person's id.
    std::int32_t AddPersonAt(const char* editText, const char* place, int year)
    {
        // The person is saved in a write transaction of its own before the event is built; the
        // event's link then takes person.Id().
        Database& db = *CurrentDatabase;
        PersonRecord person(db);
        person.LoadLinked();
        person.Name()->ParseEditText(editText);
        EXPECT_TRUE(RunWriteTransaction(db, [&] { return person.Save(); }));
        EventAssertion event(db);
        event.LoadLinked();
        // A single Gregorian date holding only a year, with the second date left empty:
        // AddPersonAt(..., 1850) gives an event dated 1850.
        DateRange date = {};
        date.type = DateRangeSingle;
        date.dates.first = EmptyDateValue();
        date.dates.first.calendar = CalendarGregorian;
        date.dates.first.SetYear(year);
        date.dates.second = EmptyDateValue();
        event.SetDate(date);
        event.Place()->Parse(place);
        // The link of kind AssertionEvent ties the event to the person; Links() takes ownership of
        // it.
        auto link = std::make_unique<AssertionLink>(db);
        link->row.kind = AssertionEvent;
        link->row.personId = person.Id();
        event.Links().Append(std::move(link));
        EXPECT_TRUE(RunWriteTransaction(db, [&] { return event.Save(); }));
        return person.Id();
    }
};

// Answers the place list by choosing a place, then the place view that opens on it by closing it.
struct PlaceDialogs {
    // Static because a timer callback gets no pointer of the test's own; the results are read back
    // through these fields once the modal command has returned.
    static inline std::string listTitle;
    static inline std::vector<std::string> listed;
    static inline std::string viewed;
    static inline std::vector<std::string> persons;

    // Fires every 50 ms while the dialogs' own message loops run inside SendMessageA. The place
    // list (it has IDC_LIST_TAB) is handled only while listTitle is still empty, so a tick that
    // finds it still up after OK skips it. The place view (it has IDC_PLACE_VIEW_PERSONS) stops
    // the timer, is read and is cancelled.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
    {
        // A dialog that is found but not yet shown is left for a later tick.
        HWND dialog = FindWindowA("#32770", nullptr);
        if (dialog == nullptr || !IsWindowVisible(dialog))
            return;
        if (GetDlgItem(dialog, IDC_LIST_TAB) != nullptr && listTitle.empty()) {
            listTitle = dialog_test::WindowText(dialog);
            HWND page = dialog_test::ShownPage(dialog);
            listed = dialog_test::ListTexts(page);
            dialog_test::SelectRow(page, "Lund, Sweden");
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        } else if (GetDlgItem(dialog, IDC_PLACE_VIEW_PERSONS) != nullptr) {
            KillTimer(nullptr, timer);
            char text[256] = {};
            GetDlgItemTextA(dialog, IDC_PLACE_VIEW_NAME, text, sizeof text);
            viewed = text;
            const int count = static_cast<int>(SendDlgItemMessageA(dialog, IDC_PLACE_VIEW_PERSONS, LB_GETCOUNT, 0, 0));
            // Each person row of the view's list box is copied in turn, LB_GETCOUNT giving the
            // number of rows.
            for (int i = 0; i < count; ++i) {
                char name[128] = {};
                SendDlgItemMessageA(dialog, IDC_PLACE_VIEW_PERSONS, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
                persons.push_back(name);
            }
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }
};

TEST_F(FrameRecords, ThePlaceListOpensThePlaceViewOnItsChoice)
{
    OpenDatabase();
    AddPersonAt("Anna/Berg/", "Lund, Sweden", 1850);
    AddPersonAt("Nils/Dahl/", "Malmo, Sweden", 1852);
    // The timer has no window, so the system picks its id and it is killed by that returned id
    // once the list and the view have both closed.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, PlaceDialogs::Tick);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_VIEW_PLACELIST, 0);
    KillTimer(nullptr, timer);
    EXPECT_EQ(PlaceDialogs::listTitle, GetLanguageText("PLACE_LIST_TITLE"));
    EXPECT_EQ(PlaceDialogs::listed, (std::vector<std::string>{"Lund, Sweden", "Malmo, Sweden"}));
    EXPECT_EQ(PlaceDialogs::viewed, "Lund, Sweden");
    // The person entered as "Anna/Berg/" is listed surname first, as "Berg, Anna".
    EXPECT_EQ(PlaceDialogs::persons, (std::vector<std::string>{"Berg, Anna"}));
}

TEST_F(FrameRecords, GivenNamesOpenInOneWindowThatStaysWithoutTheDatabase)
{
    OpenDatabase();
    // Sent twice, yet the document list must show a single given-names window.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_NAMES, 0);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_NAMES, 0);
    EXPECT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"GivenNameWClass"}));
    EXPECT_EQ(WindowText(ActiveDocument()), GetLanguageText("NAMES_TITLE"));
    // Opening given names leaves Vestrada.ndb in the test folder.
    EXPECT_NE(GetFileAttributesA((folder_ + "\\Vestrada.ndb").c_str()), INVALID_FILE_ATTRIBUTES);
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr) << "the window does not stop the close";
    EXPECT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"GivenNameWClass"}));
}

TEST_F(FrameRecords, TimelinesOpenNewFromFilesAndFromAPersonAndOutliveTheDatabase)
{
    OpenDatabase();
    const std::int32_t anna = AddPersonAt("Anna/Berg/", "Lund", 1850);
    const std::string file = folder_ + "\\wars.vtl";
    // A timeline file: title line, second line, blank line, then one event per line as start date,
    // end date, text.
    WriteWholeFile(file, "Wars\r\nMe\r\n\r\n01-09-1939,02-09-1945,Second World War\r\n");

    // A new timeline window offers Insert Event but not Save.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_NEWTL, 0);
    EXPECT_TRUE(MenuItemEnabled(IDM_INSERT_EVENT));
    EXPECT_FALSE(MenuItemEnabled(IDM_FILE_SAVE));
    OpenFileByExtension(FrameWindow, file.c_str());
    // The opened window's title carries the file's first line and its file name.
    EXPECT_NE(WindowText(ActiveDocument()).find("Wars - [wars.vtl]"), std::string::npos) << WindowText(ActiveDocument());

    // Convert to timeline is offered while a person window is active, and passed on to it.
    EXPECT_FALSE(MenuItemEnabled(IDM_TOOLS_CONVTIMELINE));
    HWND person = OpenPersonWindow(anna);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(ActiveDocument(), person);
    EXPECT_TRUE(MenuItemEnabled(IDM_TOOLS_CONVTIMELINE));
    // Passed on to the active person window, which opens a timeline titled with the person's name.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_TOOLS_CONVTIMELINE, 0);
    EXPECT_NE(WindowText(ActiveDocument()).find("Anna Berg"), std::string::npos) << WindowText(ActiveDocument());

    // The person goes with the database; the timelines stay.
    SendMessageA(FrameWindow, WM_COMMAND, IDM_FILE_CLOSEDB, 0);
    EXPECT_EQ(CurrentDatabase, nullptr);
    // Three timelines stay after the close: the new one, wars.vtl and Anna's; the person window is
    // gone.
    EXPECT_EQ(DocumentWindowClasses(), (std::vector<std::string>{"TimelineWClass", "TimelineWClass", "TimelineWClass"}));
    // No message box came up at any point of the test.
    EXPECT_TRUE(boxes_.boxes.empty());
}

} // namespace
