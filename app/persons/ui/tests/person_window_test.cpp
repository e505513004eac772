// The person window under a frame of the test's own, over a real database, driven by messages as the frame
// and a user would drive it: opening from the person list, editing the name and sex, saving, new
// assertions through the assertion editor, deleting and ordering rows, deleting and merging persons, and
// the notices the windows send each other through the frame.
#include "persons/ui/person_window.h"

#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/date_words.h"
#include "core/event_type.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/write_transaction.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/name_list_state.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "persons/ui/pedigree_window.h"
#include "persons/ui/person_list.h"
#include "records/ui/timeline_window.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/source_record.h"
#include "res/assertions_resource.h"
#include "res/excerpts_resource.h"
#include "res/frame_resource.h"
#include "res/names_resource.h"
#include "res/person_window_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/shown_pixels.h"
#include "ui_common/custom_controls.h"
#include "ui_common/private_messages.h"

namespace {

using namespace dialog_test;
using test_support::AnsweredBoxes;
using test_support::FrameCommandEnabled;
using test_support::Posted;
using test_support::RelayedNotices;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TestDatabase;

// The person window's first child in z-order is the editor dialog holding the name field, the sex
// box, Advanced and the tabs; every helper below starts its search from here.
HWND Editor(HWND window)
{
    return GetWindow(window, GW_CHILD);
}

// The personal-data page: the page with the move buttons but no new-citation button (the other pages' lists
// and the excerpt page's move buttons have the same ids).
HWND DataPage(HWND window)
{
    // Walks the editor's child pages in z-order and returns the first that has the top button but
    // no new-citation button. Both tests are needed because the excerpt page reuses the
    // move-button ids.
    for (HWND child = GetWindow(Editor(window), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, IDC_PERSON_DATA_TOP) != nullptr && GetDlgItem(child, IDC_EXCERPTS_NEW) == nullptr)
            return child;
    // Null when no page matches, for example before the editor has made its pages.
    return nullptr;
}

HWND DataList(HWND window)
{
    return GetDlgItem(DataPage(window), IDC_PERSON_DATA_LIST);
}

// Each row's kind, date and description joined by "|".
std::vector<std::string> DataRows(HWND window)
{
    // Four columns are read, and the first is empty in every row these tests expect, so each row
    // starts with "|". For example, "|Birth|03.05.1901|Bergen, Norway" is an empty first column,
    // then the kind, the date and the description.
    return ListViewRows(DataList(window), 4);
}

// The excerpt-reference page: the page with the new-citation button.
HWND ExcerptPage(HWND window)
{
    // Returns the first child page that has the new-citation button, so it finds the same page
    // that DataPage rules out.
    for (HWND child = GetWindow(Editor(window), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, IDC_EXCERPTS_NEW) != nullptr)
            return child;
    return nullptr;
}

// The colours the window shows, its frame included (read from what the window's painting left): one alone
// where nothing of it was drawn over the dialog's face.
std::set<std::uint32_t> ShownColours(HWND window)
{
    const std::vector<std::uint32_t> pixels = test_support::ShownPixels(window);
    // The set drops repeated pixels, so its size counts distinct colours. The tests read a size
    // above 1 as "something was drawn", because an undrawn control shows only the dialog's face
    // colour.
    return std::set<std::uint32_t>(pixels.begin(), pixels.end());
}

// The event page in the assertion editor: the child dialog holding the type list.
HWND EventPageOf(HWND assertionEditor)
{
    // Searches only the editor's direct children, so it finds the page that owns the type list and
    // not a control nested deeper.
    for (HWND child = GetWindow(assertionEditor, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, IDC_EVENT_TYPE) != nullptr)
            return child;
    return nullptr;
}

// The fixture resets the shared settings and opens a test frame for each test. Its helpers write
// persons, assertions and event types straight into the database through write transactions, so
// each test starts from stored records rather than from the user interface.
class PersonWindowTest : public test_support::RecordWindowTest {
protected:
    static void SetUpTestSuite()
    {
        // The base suite's setup runs first, so AppInstance is ready before custom controls and
        // window classes are registered with it.
        RecordWindowTest::SetUpTestSuite();
        // The multimedia page holds a picture preview.
        RegisterCustomControls(AppInstance);
        // These classes are registered once for the whole suite, before any test opens a window of
        // them. The pedigree and timeline tests recognise the newly active child by these class
        // names.
        test_support::RegisterTestWindowClass("PersonWClass", PersonWndProc, 36);
        test_support::RegisterTestWindowClass("PedigreeWClass", PedigreeWndProc, PedigreeWindowExtraBytes);
        test_support::RegisterTestWindowClass(TimelineWindowClass, TimelineWndProc, TimelineWindowExtraBytes);
    }

    void SetUp() override
    {
        // CurrentSettings is global, so every test sets it again here. Otherwise one test's
        // changes would leak into the next.
        CurrentSettings.name.ListSize = 200;
        CurrentSettings.name.IncludeNew = 0;
        CurrentSettings.name.IncludeOpened = 1;
        CurrentSettings.name.IncludeSelected = 1;
        CurrentSettings.name.ListWindowProperties = {40, 40, 480, 360};
        // The column widths of a new installation.
        CurrentSettings.name.ListAllWidth[0] = 340;
        CurrentSettings.name.ListAllWidth[1] = 50;
        CurrentSettings.name.ListSelectionWidth[0] = 50;
        CurrentSettings.name.ListSelectionWidth[1] = 260;
        CurrentSettings.edit.PersonWindowX = 630;
        CurrentSettings.edit.PersonWindowY = 360;
        // With both warnings on, deletions ask first. The delete tests count and answer exactly
        // these boxes.
        CurrentSettings.edit.DeletePersonWarning = 1;
        CurrentSettings.edit.DeleteAssertionWarning = 1;
        // With a single format at output index 0, a date of 3 May 1901 is written as "03.05.1901",
        // which is the text the row expectations use.
        std::strcpy(CurrentSettings.dateFormat.Formats[0], "{dd}.{mm}.{yyyy}");
        CurrentSettings.dateFormat.FormatCount = 1;
        CurrentSettings.dateFormat.OutputFormat = 0;
        // The global is pointed at this test's own database before the frame or any window opens.
        CurrentDatabase = database_.get();
        // The commands listed here are the ones the tests read back through FrameCommandEnabled,
        // for example Save, Merge, Delete and Convert to Timeline.
        test_support::OpenMdiTestFrame("PersonWindowTestFrame",
                                       {IDM_FILE_SAVE, IDM_EDIT_DELPERSON, IDM_TOOLS_MERGE, IDM_INSERT_EVENT,
                                        IDM_INSERT_TASK, IDM_EDIT_DELETE, IDM_VIEW_DATA, IDM_INSERT_EXCERPTREF,
                                        IDM_TOOLS_CONVTIMELINE});
    }

    Database& db() { return *database_; }

    // LoadLinked comes before Name() and Note() are used, and every record helper here keeps that
    // order. If the save fails, EXPECT_TRUE records the failure but the test goes on, and the
    // returned id may then be 0.
    std::int32_t AddPerson(const char* editText, std::uint8_t sex = SexUnknown, const char* note = "")
    {
        PersonRecord person(db());
        person.LoadLinked();
        person.Name()->ParseEditText(editText);
        person.row.sex = sex;
        person.Note()->SetText(note);
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return person.Save(); }));
        return person.Id();
    }

    // A link of `kind` to the person, ordered after the links made before it.
    std::unique_ptr<AssertionLink> NextLink(std::uint8_t kind, std::int32_t person)
    {
        // The link records its person and kind; the assertion it belongs to is set through the
        // Links() list it is appended to.
        auto link = std::make_unique<AssertionLink>(db());
        link->row.kind = kind;
        link->row.personId = person;
        // order_ belongs to the fixture and grows with every link made in the test. For example,
        // three infos added in a row get orders 1, 2 and 3, and the rows show in that order.
        link->row.order = ++order_;
        return link;
    }

    // Saves an assertion of one person, linked to it; its id.
    std::int32_t SaveLinked(CitedAssertion& assertion, std::int32_t person)
    {
        // The link takes the assertion's own kind, so one helper serves info and name assertions
        // alike.
        assertion.Links().Append(NextLink(assertion.Kind(), person));
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return assertion.Save(); }));
        return assertion.Id();
    }

    std::int32_t AddInfo(std::int32_t person, const char* text)
    {
        InfoAssertion info(db());
        // LoadLinked comes first so that Text() can be used.
        info.LoadLinked();
        info.Text()->SetText(text);
        return SaveLinked(info, person);
    }

    // A further name of the person (a name assertion).
    std::int32_t AddName(std::int32_t person, const char* editText)
    {
        // The alias is parsed from the same slash form as the main name: "Artur/Tudur/" is listed
        // as "Artur Tudur".
        NameAssertion alias(db());
        alias.LoadLinked();
        alias.Name()->ParseEditText(editText);
        return SaveLinked(alias, person);
    }

    std::int32_t AddRelationship(std::int32_t parent, std::int32_t child)
    {
        Relationship relationship(db());
        relationship.LoadLinked();
        // The parent link is made before the child link, so it gets the lower order. Each person's
        // window then shows the other side of the relationship: the child sees "Father", and the
        // father sees "Child".
        for (auto [person, role] : {std::pair{parent, RelationshipParentRole}, std::pair{child, RelationshipChildRole}}) {
            auto link = NextLink(AssertionRelationship, person);
            link->row.roleId = role;
            relationship.Links().Append(std::move(link));
        }
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return relationship.Save(); }));
        return relationship.Id();
    }

    // An event of `type` on 3 May `year` at `place` with the person as its principal.
    std::int32_t AddEvent(std::int32_t person, std::int32_t type, int year, const char* place)
    {
        EventAssertion event(db());
        event.LoadLinked();
        event.row.typeId = type;
        // The range is zeroed, then the first value is filled in as a Gregorian single date. The
        // second value is set to empty, since a single date uses only the first.
        DateRange date = {};
        date.type = DateRangeSingle;
        date.dates.first = EmptyDateValue();
        date.dates.first.calendar = CalendarGregorian;
        date.dates.first.day = 3;
        date.dates.first.month = 5;
        // The year is set through SetYear rather than a field, unlike the day and month.
        date.dates.first.SetYear(year);
        date.dates.second = EmptyDateValue();
        event.SetDate(date);
        // The place text is parsed whole; the row shows it unchanged, for example "Bergen,
        // Norway".
        event.Place()->Parse(place);
        event.Links().Append(NextLink(AssertionEvent, person));
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return event.Save(); }));
        return event.Id();
    }

    std::int32_t AddEventType(const char* name)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(db(), [&] {
            // Returns 0 when no type was made, and that 0 makes the lambda report failure to the
            // transaction.
            id = CreateEventType(name, 0, 0, -1, EventTypeKindEvent, 1, 1, nullptr, nullptr, db());
            return id != 0;
        }));
        return id;
    }

    // Opens the person chosen in the person list, as the frame's command does.
    HWND OpenFromPersonList(const std::string& listed)
    {
        // The handler must be registered before SelectPerson, because SelectPerson shows the
        // person list and waits until it closes. The row is picked by its listed text, surname
        // first, as in "Lind, Ada".
        WhenDialogOpens(FrameWindow, [&](HWND list) {
            SelectRow(ShownPage(list), listed);
            Click(list, IDOK);
        });
        const std::int32_t id = SelectPerson(FrameWindow, db());
        // SelectPerson gives 0 when nothing was chosen; the helper then opens no window and
        // returns null.
        return id != 0 ? OpenPersonWindow(id) : nullptr;
    }

    std::unique_ptr<PersonRecord> Stored(std::int32_t id)
    {
        // The record is read fresh from the database, so the checks see what a save actually
        // wrote, not what a window holds.
        auto person = std::make_unique<PersonRecord>(db());
        person->ReadAndLoad(id);
        return person;
    }

    // Members are built in declaration order: the language, the list states, and then the database
    // that SetUp hands to the global.
    ScopedLanguage language_{ScopedLanguage::Master()};
    ScopedListStates states_{AddListStateMakers};
    TestDatabase database_;
    // Starts at 0 for each test, so link orders in one test begin at 1.
    std::int32_t order_ = 0;
};

TEST_F(PersonWindowTest, APersonOpensFromThePersonListWithItsNameSexAndRows)
{
    const std::int32_t father = AddPerson("Ole/Lind/", SexMale);
    const std::int32_t ada = AddPerson("Ada/Lind/", SexFemale, "born at sea");
    // The event link is made first (order 1), then the relationship's two links and then the info.
    // That is why Birth, Father and Information are the expected row order.
    AddEvent(ada, AddEventType("Birth"), 1901, "Bergen, Norway");
    AddRelationship(father, ada);
    AddInfo(ada, "sailed to Bergen\r\nand back");

    HWND window = OpenFromPersonList("Lind, Ada");
    ASSERT_NE(window, nullptr);
    HWND editor = Editor(window);
    EXPECT_EQ(WindowText(window), "Person - Ada Lind [#" + std::to_string(ada) + "]");
    EXPECT_EQ(ItemText(editor, IDC_PERSON_NAME), "Ada/Lind/");
    EXPECT_TRUE(IsItemEnabled(editor, IDC_PERSON_NAME));
    EXPECT_EQ(ComboSelection(editor, IDC_PERSON_SEX), SexFemale);
    // Only the first line of a multi-line info text shows in its row: "sailed to Bergen\r\nand
    // back" appears as "sailed to Bergen". Ada's note "born at sea" makes no row at all.
    EXPECT_EQ(DataRows(window), (std::vector<std::string>{"|Birth|03.05.1901|Bergen, Norway", "|Father||Ole Lind",
                                                          "|Information||sailed to Bergen"}));
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << "nothing changed yet";
    EXPECT_TRUE(FrameCommandEnabled(IDM_TOOLS_MERGE));
    // Row 1 of 3 has a row above and a row below it, so both Up and Down are enabled.
    SelectListViewRow(DataList(window), 1);
    EXPECT_TRUE(IsItemEnabled(DataPage(window), IDC_PERSON_DATA_UP));
    EXPECT_TRUE(IsItemEnabled(DataPage(window), IDC_PERSON_DATA_DOWN));
    test_support::PauseForScreenshot("person_full");

    // The pedigree command opens the person's pedigree beside the window.
    SendMessageA(window, WM_COMMAND, IDM_VIEW_PEDIGREE, 0);
    // The pedigree is found as the frame's active MDI child right after the command.
    HWND pedigree = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
    char className[32] = {};
    GetClassNameA(pedigree, className, sizeof className);
    EXPECT_STREQ(className, "PedigreeWClass");
    EXPECT_EQ(WindowText(pedigree), "Pedigree - Ada Lind [#" + std::to_string(ada) + "]");
    test_support::PauseForScreenshot("pedigree_of_person");
    // The person window is made active again so that the later calls run with it in front, as a
    // user would return to it.
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);

    // Opening an already open person gives back its existing window, not a second one.
    EXPECT_EQ(OpenPersonWindow(ada), window) << "a person is shown in one window only";
    EXPECT_EQ(SendMessageA(window, WM_GETCURRENTRECORD, RecordKindPerson, 0), ada);
    // The father's window shows the same relationship from his side, as a Child row.
    HWND fatherWindow = OpenPersonWindow(father);
    EXPECT_EQ(DataRows(fatherWindow), (std::vector<std::string>{"|Child||Ada Lind"}));
}

TEST_F(PersonWindowTest, ConvertToTimelineShowsThePersonsDatedEventsInATimelineWindow)
{
    const std::int32_t ada = AddPerson("Ada/Lind/", SexFemale);
    AddEvent(ada, AddEventType("Wedding"), 1925, "Oslo");
    AddEvent(ada, AddEventType("Birth"), 1901, "Bergen");
    HWND window = OpenPersonWindow(ada);
    ASSERT_NE(window, nullptr);
    // The frame enables commands for the active child, so the person window is activated before
    // the command state is read.
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    EXPECT_TRUE(FrameCommandEnabled(IDM_TOOLS_CONVTIMELINE)) << "offered while a person window is active";

    SendMessageA(window, WM_COMMAND, IDM_TOOLS_CONVTIMELINE, 0);
    HWND timeline = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
    char className[32] = {};
    GetClassNameA(timeline, className, sizeof className);
    ASSERT_STREQ(className, TimelineWindowClass);
    // Three columns are read from the timeline's list. Two rows are expected, one for each dated
    // event.
    const std::vector<std::string> rows = ListViewRows(GetDlgItem(GetWindow(timeline, GW_CHILD), 1131), 3);
    ASSERT_EQ(rows.size(), 2u);
    // The timeline's list writes dates as its file does: a Gregorian date with its calendar's letter.
    const std::string birth = std::string(1, DateCalendarLetter(CalendarGregorian)) + "03.05.1901||";
    // Birth (1901) comes first although the wedding (1925) was added first, so the timeline orders
    // by date, not by insertion. The prefix is the first column (letter and date) followed by an
    // empty second column.
    EXPECT_EQ(rows[0].substr(0, birth.size()), birth) << rows[0];
    EXPECT_NE(rows[0].find("Birth"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("Wedding"), std::string::npos) << rows[1];
    EXPECT_NE(WindowText(timeline).find("Ada Lind"), std::string::npos) << WindowText(timeline);
    // The person window's commands give way to the timeline's.
    EXPECT_FALSE(FrameCommandEnabled(IDM_TOOLS_CONVTIMELINE));
}

TEST_F(PersonWindowTest, ANewPersonIsTypedSavedAndTitledWithItsId)
{
    // Id 0 opens a window for a person not yet saved, titled "(new person)".
    HWND window = OpenPersonWindow(0);
    ASSERT_NE(window, nullptr);
    HWND editor = Editor(window);
    EXPECT_EQ(WindowText(window), "Person - (new person)");
    EXPECT_TRUE(DataRows(window).empty());
    // The caret stands in Name, so that the first letters typed are not lost.
    EXPECT_EQ(GetFocus(), GetDlgItem(editor, IDC_PERSON_NAME));
    test_support::PauseForScreenshot("person_empty");
    SetDlgItemTextA(editor, IDC_PERSON_NAME, "Kari Anne/Berg/ jr.");
    // The sex box's entry index equals the sex value, which is why the same constant serves for
    // choosing and for reading back.
    ChooseComboEntry(editor, IDC_PERSON_SEX, SexFemale);
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE));

    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    const auto id = static_cast<std::int32_t>(SendMessageA(window, WM_GETCURRENTRECORD, RecordKindPerson, 0));
    ASSERT_NE(id, 0);
    // The slashes only mark the surname: "Kari Anne/Berg/ jr." is shown as "Kari Anne Berg jr.",
    // and the stored surname is "Berg".
    EXPECT_EQ(WindowText(window), "Person - Kari Anne Berg jr. [#" + std::to_string(id) + "]");
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE));
    auto stored = Stored(id);
    char surname[64];
    EXPECT_STREQ(stored->Name()->GetSurname(surname, sizeof surname), "Berg");
    EXPECT_EQ(stored->row.sex, SexFemale);
    EXPECT_EQ(stored->row.reserved1, PersonReservedByte);

    // The citations page was a person's from the start: it shows no add, edit or remove button, over which a
    // person's page lays its move buttons when it is sized.
    SetWindowPos(window, nullptr, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER);
    HWND page = ExcerptPage(window);
    ASSERT_NE(page, nullptr);
    for (int button : {IDC_EXCERPTS_NEW, IDC_EXCERPTS_EDIT, IDC_EXCERPTS_REMOVE})
        EXPECT_EQ(GetWindowLongA(GetDlgItem(page, button), GWL_STYLE) & WS_VISIBLE, 0) << button;
}

TEST_F(PersonWindowTest, ClosingAChangedPersonAsksAndCancelKeepsTheWindow)
{
    const std::int32_t id = AddPerson("Per/Aas/");
    HWND window = OpenPersonWindow(id);
    ChooseComboEntry(Editor(window), IDC_PERSON_SEX, SexMale);
    {
        AnsweredBoxes boxes(IDCANCEL);
        // With Cancel answered, the query returns nonzero and the window stays. Exactly one box is
        // asked, with the save question as a Yes/No/Cancel question.
        EXPECT_NE(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
        EXPECT_TRUE(IsWindow(window));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("PERSON_SAVE_QUESTION"));
        EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    }
    // Yes answers the save question raised by WM_CLOSE, so the change is stored before the window
    // is destroyed.
    AnsweredBoxes boxes(IDYES);
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Stored(id)->row.sex, SexMale) << "Yes saved before closing";
}

TEST_F(PersonWindowTest, ANewEventOnANewPersonSavesThePersonFirstAndShowsTheRowOnItsNotice)
{
    AddEventType("Birth");
    HWND window = OpenPersonWindow(0);
    HWND editor = Editor(window);
    SetDlgItemTextA(editor, IDC_PERSON_NAME, "Eva/Moe/");
    {
        // The new person must be saved before an assertion can link to it. Answering No leaves the
        // person unsaved, so the current record is still 0.
        AnsweredBoxes boxes(IDNO);
        SendMessageA(window, WM_COMMAND, IDM_INSERT_EVENT, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("PERSON_ASSERTION_SAVE"));
        EXPECT_EQ(SendMessageA(window, WM_GETCURRENTRECORD, RecordKindPerson, 0), 0) << "No saves nothing";
    }
    AnsweredBoxes boxes(IDYES);
    bool editorOpened = false;
    // OK is clicked without any change to the editor. The row then shows "Birth" with no date or
    // place, and Birth is the only type this test created.
    WhenDialogOpens(FrameWindow, [&](HWND assertionEditor) {
        editorOpened = true;
        Click(assertionEditor, IDOK);
    });
    SendMessageA(window, WM_COMMAND, IDM_INSERT_EVENT, 0);
    EXPECT_TRUE(editorOpened);
    const auto id = static_cast<std::int32_t>(SendMessageA(window, WM_GETCURRENTRECORD, RecordKindPerson, 0));
    ASSERT_NE(id, 0);
    // The row arrives with the posted notice, so messages are pumped before the list is read.
    // Exactly one notice is relayed, carrying the new person's id as wParam.
    Pump();
    ASSERT_EQ(DataRows(window).size(), 1u);
    EXPECT_EQ(DataRows(window)[0], "|Birth||");
    ASSERT_EQ(RelayedNotices.size(), 1u);
    EXPECT_EQ(RelayedNotices[0].message, WM_ASSERTIONLINKADDED);
    EXPECT_EQ(RelayedNotices[0].wParam, static_cast<WPARAM>(id));
    EXPECT_EQ(Stored(id)->Links().Count(), 1u);
}

// A new name joins the data page's list at once, from the page itself: its save tells no window, and the
// person is changed (its save writes the link's order).
TEST_F(PersonWindowTest, ANewNameIsListedByThePageWithoutANoticeAndChangesThePerson)
{
    const std::int32_t id = AddPerson("Ada/Lind/");
    HWND window = OpenPersonWindow(id);
    ASSERT_TRUE(DataRows(window).empty());
    WhenDialogOpens(FrameWindow, [&](HWND assertionEditor) {
        // The name page is found by its name field among the editor's child pages, and the new
        // name is typed there before OK.
        for (HWND child = GetWindow(assertionEditor, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, IDC_NAME_NAME) != nullptr)
                SetDlgItemTextA(child, IDC_NAME_NAME, "Ada/Berg/");
        Click(assertionEditor, IDOK);
    });
    // The person's id travels in lParam with the insert-name command.
    SendMessageA(window, WM_COMMAND, IDM_INSERT_NAME, id);
    Pump();
    EXPECT_EQ(DataRows(window), std::vector<std::string>{std::string("|") + GetLanguageText("PERSON_DATA_NAME") +
                                                         "||Ada Berg"});
    // No notice was relayed, yet the row is listed and Save is enabled. The page adds the row
    // itself, and the person still has the link order to write.
    EXPECT_TRUE(RelayedNotices.empty());
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE));
}

// The editor opened for a new person shows the rows under the type list at once: each on the screen, in
// the dialog, with nothing of the dialog over it, still there after the tab control and the pages paint
// again on their own; and the caret starts in the type list.
TEST_F(PersonWindowTest, TheEventEditorOfANewPersonShowsItsDatePlaceRowsAndStartsInTheTypeList)
{
    AddEventType("Birth");
    AddEventType("Death");
    HWND window = OpenPersonWindow(0);
    SetDlgItemTextA(Editor(window), IDC_PERSON_NAME, "Eva/Moe/");
    // Yes answers the save question, so the new person is saved before the event editor opens.
    AnsweredBoxes boxes(IDYES);
    constexpr int RowItems[] = {IDC_EVENT_DATE_LABEL,
                                IDC_EVENT_DATE,
                                IDC_EVENT_DATECALC,
                                IDC_EVENT_DATEEDIT,
                                IDC_EVENT_DATEFORMATTED_LABEL,
                                IDC_EVENT_DATEFORMATTED,
                                IDC_EVENT_PLACE_LABEL,
                                IDC_EVENT_PREFIX,
                                IDC_EVENT_PLACE,
                                IDC_EVENT_PLACEEDIT};
    bool editorOpened = false;
    WhenDialogOpens(FrameWindow, [&](HWND assertionEditor) {
        editorOpened = true;
        HWND page = EventPageOf(assertionEditor);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_EVENT_TYPE));
        RECT client{};
        GetClientRect(assertionEditor, &client);
        // Each row control must be visible, lie inside the editor's client area, and be what a hit
        // test at its centre finds, first the page in the editor and then the control in the page.
        // It must also show more than one colour.
        const auto rowsShow = [&](const char* when) {
            // Every paint still pending is done first: what shows then stays until something changes.
            RedrawWindow(assertionEditor, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            for (int item : RowItems) {
                HWND control = GetDlgItem(page, item);
                EXPECT_TRUE(IsWindowVisible(control)) << item;
                RECT box{};
                GetWindowRect(control, &box);
                MapWindowPoints(nullptr, assertionEditor, reinterpret_cast<POINT*>(&box), 2);
                EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= client.right && box.bottom <= client.bottom)
                    << item;
                const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
                EXPECT_EQ(ChildWindowFromPointEx(assertionEditor, centre, CWP_SKIPINVISIBLE), page) << item;
                POINT inPage = centre;
                MapWindowPoints(assertionEditor, page, &inPage, 1);
                EXPECT_EQ(ChildWindowFromPointEx(page, inPage, CWP_SKIPINVISIBLE), control) << item;
                EXPECT_GT(ShownColours(control).size(), 1u) << item << " is not drawn " << when;
            }
        };
        rowsShow("when the editor opens");
        // Every visible sibling of the page, the tab control included, is invalidated and painted
        // again. The second check shows that their painting does not cover the page's rows.
        for (HWND sibling = GetWindow(assertionEditor, GW_CHILD); sibling != nullptr;
             sibling = GetWindow(sibling, GW_HWNDNEXT))
            if (sibling != page && IsWindowVisible(sibling))
                RedrawWindow(sibling, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        rowsShow("after the tab control and the page repainted");
        test_support::PauseForScreenshot("event_editor_new_person");
        // Cancel leaves the person with no new event.
        Click(assertionEditor, IDCANCEL);
    });
    SendMessageA(window, WM_COMMAND, IDM_INSERT_EVENT, 0);
    EXPECT_TRUE(editorOpened);
}

TEST_F(PersonWindowTest, DeletingARelationshipDropsItsRowInTheOtherPersonsWindowToo)
{
    const std::int32_t parent = AddPerson("Ole/Lind/", SexMale);
    const std::int32_t child = AddPerson("Tor/Lind/", SexMale);
    const std::int32_t relationship = AddRelationship(parent, child);
    AddInfo(parent, "farmer");
    HWND childWindow = OpenPersonWindow(child);
    HWND parentWindow = OpenPersonWindow(parent);
    ASSERT_EQ(DataRows(childWindow).size(), 1u);

    // The relationship's links were made before the info's, so the relationship is row 0.
    SelectListViewRow(DataList(parentWindow), 0);
    EXPECT_TRUE(FrameCommandEnabled(IDM_EDIT_DELETE));
    // No deletes nothing, and neither does a question whose box could not be shown (0, or -1 for a dialog).
    for (int answer : {IDNO, 0, -1}) {
        AnsweredBoxes boxes(answer);
        SendMessageA(parentWindow, WM_COMMAND, IDM_EDIT_DELETE, 0);
        Pump();
        ASSERT_EQ(boxes.boxes.size(), 1u) << answer;
        EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("PERSON_DELETEASSOCIATION"));
        EXPECT_EQ(DataRows(parentWindow).size(), 2u) << answer;
        // The constructor reads the record by id; an Id() of 0 afterwards means no such record
        // exists.
        EXPECT_NE(Relationship(relationship, db()).Id(), 0) << answer;
    }
    AnsweredBoxes boxes(IDYES);
    SendMessageA(parentWindow, WM_COMMAND, IDM_EDIT_DELETE, 0);
    Pump();
    EXPECT_EQ(DataRows(parentWindow), (std::vector<std::string>{"|Information||farmer"}));
    // Only one row remains, so the selection moves to index 0.
    EXPECT_EQ(ListView_GetNextItem(DataList(parentWindow), -1, LVNI_SELECTED), 0) << "the new last row is selected";
    // The child's window loses its Father row too, through the notice the deletion sends.
    EXPECT_TRUE(DataRows(childWindow).empty());
    EXPECT_EQ(Relationship(relationship, db()).Id(), 0);
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << "the deletion is written at once";
}

TEST_F(PersonWindowTest, MovingRowsFollowsTheRowAndTheSaveWritesTheOrder)
{
    const std::int32_t id = AddPerson("Ada/Lind/");
    const std::int32_t a = AddInfo(id, "A");
    const std::int32_t b = AddInfo(id, "B");
    const std::int32_t c = AddInfo(id, "C");
    HWND window = OpenPersonWindow(id);
    HWND page = DataPage(window);
    HWND list = DataList(window);

    // The first row can only go down, so Top and Up are disabled while Bottom is enabled.
    SelectListViewRow(list, 0);
    EXPECT_FALSE(IsItemEnabled(page, IDC_PERSON_DATA_UP));
    EXPECT_FALSE(IsItemEnabled(page, IDC_PERSON_DATA_TOP));
    EXPECT_TRUE(IsItemEnabled(page, IDC_PERSON_DATA_BOTTOM));
    // Bottom moves A from index 0 to 2, giving B, C, A. The selection follows A to index 2, so
    // Down turns off.
    Click(page, IDC_PERSON_DATA_BOTTOM);
    Pump();
    EXPECT_EQ(DataRows(window), (std::vector<std::string>{"|Information||B", "|Information||C", "|Information||A"}));
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 2);
    EXPECT_FALSE(IsItemEnabled(page, IDC_PERSON_DATA_DOWN));
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE)) << "the order waits for the save";
    // Up moves A from 2 to 1, giving B, A, C, and the selection stays on A.
    Click(page, IDC_PERSON_DATA_UP);
    EXPECT_EQ(DataRows(window), (std::vector<std::string>{"|Information||B", "|Information||A", "|Information||C"}));
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 1);

    // The links were stored with orders 1, 2, 3 for A, B, C. The save rewrites them in the shown
    // order, so B, A, C get 1, 2, 3.
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    auto stored = Stored(id);
    ASSERT_EQ(stored->Links().Count(), 3u);
    const std::int32_t expected[] = {b, a, c};
    for (std::size_t i = 0; i < 3; ++i) {
        // The unary plus gives the field's plain value for the comparison.
        EXPECT_EQ(+stored->Links()[i].row.assertionId, expected[i]);
        EXPECT_EQ(+stored->Links()[i].row.order, static_cast<std::int32_t>(i + 1));
    }
}

TEST_F(PersonWindowTest, TheMoveButtonsStandInTheColumnRightOfTheList)
{
    const std::int32_t id = AddPerson("Ada/Lind/");
    AddInfo(id, "A");
    HWND window = OpenPersonWindow(id);
    HWND page = DataPage(window);
    RECT pageRect = {};
    GetClientRect(page, &pageRect);
    RECT list = {};
    GetWindowRect(DataList(window), &list);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&list), 2);
    // The list fills the page but for a 16-pixel column on the right.
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.top, 0);
    // The list spans the whole page except a 16-pixel strip on the right.
    EXPECT_EQ(list.right, pageRect.right - 16);
    EXPECT_EQ(list.bottom, pageRect.bottom);
    int top = 0;
    // The four buttons are stacked 16 by 16 in that strip, at y = 0, 16, 32 and 48 in this order.
    for (int item : {IDC_PERSON_DATA_TOP, IDC_PERSON_DATA_UP, IDC_PERSON_DATA_DOWN, IDC_PERSON_DATA_BOTTOM}) {
        RECT button = {};
        GetWindowRect(GetDlgItem(page, item), &button);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&button), 2);
        EXPECT_EQ(button.left, list.right) << item;
        EXPECT_EQ(button.right, pageRect.right) << item;
        EXPECT_EQ(button.top, top) << item << ": 16 pixels apart from the top";
        EXPECT_EQ(button.bottom, top + 16) << item;
        top += 16;
    }
    test_support::PauseForScreenshot("person_data_buttons");
}

// The name field, Advanced and the tabs follow the dialog's client size, which counts as at least 350 by 250.
TEST_F(PersonWindowTest, TheDialogLaysOutItsFieldsForItsClientSize)
{
    HWND window = OpenPersonWindow(AddPerson("Ada/Lind/"));
    ASSERT_NE(window, nullptr);
    HWND editor = Editor(window);
    auto box = [editor](int item) {
        RECT r = {};
        GetWindowRect(GetDlgItem(editor, item), &r);
        MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // The Advanced button's size is read once and expected to stay the same at every client size.
    const RECT before = box(IDC_PERSON_ADVANCED);
    const int buttonWidth = before.right - before.left;
    const int buttonHeight = before.bottom - before.top;
    const struct {
        int width, height; // the client size given
        int w, h;          // the size laid out for
    } cases[] = {{600, 320, 600, 320}, {200, 100, 350, 250}};
    for (const auto& c : cases) {
        SendMessageA(editor, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, c.height));
        SCOPED_TRACE(c.width);
        const RECT name = box(IDC_PERSON_NAME);
        EXPECT_EQ(name.left, 80);
        EXPECT_EQ(name.top, 10);
        // With a 600-wide client and button width b, the name spans 80 to 580 - b and Advanced
        // starts at 590 - b. That leaves 10 pixels between them and 10 to the right edge.
        EXPECT_EQ(name.right - name.left, c.w - buttonWidth - 100);
        EXPECT_EQ(name.bottom - name.top, 20);
        const RECT advanced = box(IDC_PERSON_ADVANCED);
        EXPECT_EQ(advanced.left, c.w - buttonWidth - 10);
        EXPECT_EQ(advanced.top, 10);
        EXPECT_EQ(advanced.right - advanced.left, buttonWidth);
        EXPECT_EQ(advanced.bottom - advanced.top, buttonHeight);
        const RECT tabs = box(IDC_PERSON_TABS);
        EXPECT_EQ(tabs.left, 10);
        EXPECT_EQ(tabs.top, 70);
        EXPECT_EQ(tabs.right - tabs.left, c.w - 20);
        EXPECT_EQ(tabs.bottom - tabs.top, c.h - 80);
        // Every page stands in the tabs' display area, 4 pixels narrower and 24 lower than it.
        RECT display = tabs;
        // TCM_ADJUSTRECT with FALSE turns the tab control's rectangle into its display area, the
        // space the pages are checked against.
        SendMessageA(GetDlgItem(editor, IDC_PERSON_TABS), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
        int pages = 0;
        for (HWND page = GetWindow(editor, GW_CHILD); page != nullptr; page = GetWindow(page, GW_HWNDNEXT)) {
            char className[16] = {};
            GetClassNameA(page, className, sizeof className);
            // Only children of the standard dialog class "#32770" count as pages; the editor's
            // other controls are skipped.
            if (std::strcmp(className, "#32770") != 0)
                continue;
            ++pages;
            RECT r = {};
            GetWindowRect(page, &r);
            MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, display.left);
            EXPECT_EQ(r.top, display.top);
            EXPECT_EQ(r.right - r.left, display.right - display.left - 4);
            EXPECT_EQ(r.bottom - r.top, display.bottom - display.top - 24);
        }
        // The editor holds five such pages.
        EXPECT_EQ(pages, 5);
    }
}

TEST_F(PersonWindowTest, DeletingAPersonClosesItsWindowAndTellsTheOthers)
{
    const std::int32_t id = AddPerson("Per/Aas/");
    AddInfo(id, "gone");
    HWND window = OpenPersonWindow(id);
    // The change makes the person dirty. The later check that only one box appears shows that
    // deletion does not also ask to save.
    ChooseComboEntry(Editor(window), IDC_PERSON_SEX, SexMale);
    {
        // A question whose box could not be shown was answered by no one: nothing is deleted.
        AnsweredBoxes failed(0);
        SendMessageA(window, WM_COMMAND, IDM_EDIT_DELPERSON, 0);
        Pump();
        ASSERT_EQ(failed.boxes.size(), 1u);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(PersonRecord(id, db()).Id(), id);
        EXPECT_TRUE(RelayedNotices.empty());
    }
    AnsweredBoxes boxes(IDYES);
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELPERSON, 0);
    Pump();
    ASSERT_EQ(boxes.boxes.size(), 1u) << "only the delete question, no save question";
    EXPECT_EQ(boxes.boxes[0].text, GetLanguageText("PERSON_DELETEWARNING"));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(PersonRecord(id, db()).Id(), 0);
    // Exactly one notice is relayed, WM_PERSONDELETED with 0 in wParam and the deleted id in
    // lParam.
    EXPECT_EQ(RelayedNotices, (std::vector<Posted>{{WM_PERSONDELETED, 0, id}}));
}

TEST_F(PersonWindowTest, AMergeMovesTheOthersRowsAndClosesItsChangedWindowWithoutWritingItBack)
{
    const std::int32_t kept = AddPerson("Anders/Holm/", SexMale, "A");
    const std::int32_t other = AddPerson("Bernt/Holm/", SexUnknown, "B");
    AddInfo(kept, "kept's info");
    AddInfo(other, "other's info");
    HWND otherWindow = OpenPersonWindow(other);
    // Unsaved changes in the merged-away person's window must not bring it back.
    ChooseComboEntry(Editor(otherWindow), IDC_PERSON_SEX, SexFemale);
    HWND window = OpenPersonWindow(kept);

    std::string mergeTitle, otherNameShown;
    // The list's handler registers the merge dialog's handler before clicking OK, since the merge
    // dialog opens only after the list closes.
    WhenDialogOpens(FrameWindow, [&](HWND list) {
        SelectRow(ShownPage(list), "Holm, Bernt");
        WhenDialogOpens(FrameWindow, [&](HWND merge) {
            mergeTitle = WindowText(merge);
            otherNameShown = ItemText(merge, IDC_PMERGE_NAME_OTHER);
            RedrawWindow(merge, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            test_support::PauseForScreenshot("person_merge");
            Click(merge, IDOK);
        });
        Click(list, IDOK);
    });
    AnsweredBoxes boxes(IDYES);
    SendMessageA(window, WM_COMMAND, IDM_TOOLS_MERGE, 0);
    Pump();

    EXPECT_EQ(mergeTitle, GetLanguageText("PERSON_MERGE_TITLE"));
    EXPECT_EQ(otherNameShown, "Bernt Holm");
    EXPECT_FALSE(IsWindow(otherWindow));
    EXPECT_TRUE(boxes.boxes.empty()) << "the merged-away window closed without a save question";
    EXPECT_EQ(PersonRecord(other, db()).Id(), 0) << "nothing wrote the merged-away person back";
    EXPECT_EQ(DataRows(window), (std::vector<std::string>{"|Information||kept's info", "|Information||other's info"}));
    auto stored = Stored(kept);
    // The two notes are joined with an empty line between them: "A" and "B" become "A\r\n\r\nB".
    EXPECT_STREQ(stored->Note()->Text(), "A\r\n\r\nB");
    ASSERT_EQ(stored->Links().Count(), 2u);
    // The other person's info link now points at the kept person, and its row follows the kept
    // person's own.
    EXPECT_EQ(+stored->Links()[1].row.personId, kept);
    EXPECT_EQ(RelayedNotices.back(), (Posted{WM_PERSONDELETED, 0, other}));
}

TEST_F(PersonWindowTest, AMergeShowsWhatItWroteAndThePersonListNoLongerOffersTheOther)
{
    struct Case {
        const char* typed; // into the kept person's name field before the merge; none: left as shown
        bool asAUser;      // the kept person opened from the person list, the other's window open, the field focused
        int nameChoice;
        const char* field; // the name field after the merge, and the name stored after a save
        const char* title;
        const char* listed;
    };
    // In the first case a user opens both windows and keeps the other's name. In the second,
    // "Harry" is typed but the other's name is chosen, so the typed text is dropped. In the third,
    // keeping the kept name keeps what was typed ("Harry"), not the stored "Henry".
    const Case cases[] = {
        {nullptr, true, IDC_PMERGE_NAME_OTHER, "Arthur/Tudor/", "Arthur Tudor", "Tudor, Arthur"},
        {"Harry/Tudor/", false, IDC_PMERGE_NAME_OTHER, "Arthur/Tudor/", "Arthur Tudor", "Tudor, Arthur"},
        {"Harry/Tudor/", false, IDC_PMERGE_NAME_KEPT, "Harry/Tudor/", "Harry Tudor", "Tudor, Harry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "as shown");
        const std::int32_t kept = AddPerson("Henry/Tudor/", SexMale);
        const std::int32_t other = AddPerson("Arthur/Tudor/", SexMale);
        AddName(other, "Artur/Tudur/");
        AddName(other, "Arthurus/Tudorus/");
        HWND otherWindow = c.asAUser ? OpenPersonWindow(other) : nullptr;
        // In the user case the other's window is open first and the kept person is opened from the
        // list, which leaves the name field active as a user would have it.
        HWND window = c.asAUser ? OpenFromPersonList("Tudor, Henry") : OpenPersonWindow(kept);
        ASSERT_NE(window, nullptr);
        HWND editor = Editor(window);
        if (c.asAUser) {
            SetFocus(GetDlgItem(editor, IDC_PERSON_NAME));
            SendDlgItemMessageA(editor, IDC_PERSON_NAME, EM_SETSEL, 0, -1);
        }
        if (c.typed != nullptr)
            SetDlgItemTextA(editor, IDC_PERSON_NAME, c.typed);

        WhenDialogOpens(FrameWindow, [&](HWND list) {
            SelectRow(ShownPage(list), "Tudor, Arthur");
            WhenDialogOpens(FrameWindow, [&](HWND merge) {
                SendDlgItemMessageA(merge, c.nameChoice, BM_CLICK, 0, 0);
                Click(merge, IDOK);
            });
            Click(list, IDOK);
        });
        AnsweredBoxes boxes(IDYES);
        SendMessageA(window, WM_COMMAND, IDM_TOOLS_MERGE, 0);
        Pump();
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_TRUE(otherWindow == nullptr || !IsWindow(otherWindow));

        const std::string title = "Person - " + std::string(c.title) + " [#" + std::to_string(kept) + "]";
        EXPECT_EQ(WindowText(window), title);
        EXPECT_EQ(ItemText(editor, IDC_PERSON_NAME), c.field);
        EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE)) << "nothing is left unsaved after the merge";
        // The other person's two aliases become Name rows of the kept person in their stored
        // order.
        EXPECT_EQ(DataRows(window), (std::vector<std::string>{"|Name||Artur Tudur", "|Name||Arthurus Tudorus"}));
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (c.asAUser)
            test_support::PauseForScreenshot("person_window_after_merge");
        // A save after the merge writes what the window shows, not the name of before.
        SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
        char stored[128] = {};
        Stored(kept)->Name()->FormatEditText(stored, sizeof stored);
        EXPECT_STREQ(stored, c.field);
        EXPECT_EQ(WindowText(window), title);

        // The person list offers every name of the merged person under the kept one, and the merged one no more.
        std::vector<std::string> offered;
        WhenDialogOpens(FrameWindow, [&](HWND list) {
            offered = ListViewRows(GetDlgItem(ShownPage(list), IDC_LIST_VIEW), 2);
            if (c.asAUser)
                test_support::PauseForScreenshot("person_list_after_merge");
            Click(list, IDCANCEL);
        });
        SelectPerson(FrameWindow, db());
        const std::string keptId = std::to_string(kept);
        // The list is sorted by its text, and every entry, the kept name and both aliases, carries
        // the kept person's id. No entry remains for the merged-away person.
        EXPECT_EQ(offered, (std::vector<std::string>{std::string(c.listed) + "|" + keptId,
                                                     "Tudorus, Arthurus|" + keptId, "Tudur, Artur|" + keptId}));
        SendMessageA(window, WM_CLOSE, 0, 0);
        Pump();
        // The kept person is deleted at the end of each case, so the next case's "Tudor, Henry"
        // and "Tudor, Arthur" select only the persons made for it.
        ASSERT_TRUE(RunWriteTransaction(db(), [&] {
            PersonRecord merged(db());
            merged.ReadAndLoad(kept);
            return merged.Delete(nullptr);
        }));
    }
}

TEST_F(PersonWindowTest, AMergeWithoutAChoiceChangesNothing)
{
    const std::int32_t kept = AddPerson("Anders/Holm/", SexMale, "A");
    HWND window = OpenPersonWindow(kept);
    // Cancelling the person list chooses no one, so the merge stops before writing or sending
    // anything.
    WhenDialogOpens(FrameWindow, [&](HWND list) { Click(list, IDCANCEL); });
    SendMessageA(window, WM_COMMAND, IDM_TOOLS_MERGE, 0);
    Pump();
    EXPECT_TRUE(RelayedNotices.empty());
    EXPECT_STREQ(Stored(kept)->Note()->Text(), "A");
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(PersonWindowTest, AdvancedEditsTheNamePartByPartStartingFromTheTypedText)
{
    struct Case {
        const char* typed;  // into the name field before Advanced; none: left as shown
        bool asTitle;       // the first part becomes a title, which the name field cannot hold
        int button;
        const char* formattedInDialog;
        const char* field;
        bool fieldEnabled;
        bool changed;
    };
    // Cancel changes nothing. OK after typing starts the dialog from the typed text and marks a
    // change. A title as the first part disables the name field, which cannot show it.
    const Case cases[] = {
        {nullptr, false, IDCANCEL, "Ada Lind", "Ada/Lind/", true, false},
        {"Eva/Lind/", false, IDOK, "Eva Lind", "Eva/Lind/", true, true},
        {nullptr, true, IDOK, "Ada Lind", "Ada/Lind/", false, true},
    };
    for (const Case& c : cases) {
        const std::int32_t id = AddPerson("Ada/Lind/", SexFemale);
        HWND window = OpenPersonWindow(id);
        ASSERT_NE(window, nullptr);
        HWND editor = Editor(window);
        if (c.typed != nullptr)
            SetDlgItemTextA(editor, IDC_PERSON_NAME, c.typed);
        std::string formatted;
        WhenDialogOpens(FrameWindow, [&](HWND dialog) {
            formatted = ItemText(dialog, IDC_ADVNAME_FORMATTED);
            if (c.asTitle)
                ChooseComboEntry(dialog, IDC_ADVNAME_TYPE, NamePartPrefix - 1);
            Click(dialog, c.button);
        });
        Click(editor, IDC_PERSON_ADVANCED);
        EXPECT_EQ(formatted, c.formattedInDialog) << c.field;
        EXPECT_EQ(ItemText(editor, IDC_PERSON_NAME), c.field);
        EXPECT_EQ(IsItemEnabled(editor, IDC_PERSON_NAME), c.fieldEnabled) << c.field;
        EXPECT_EQ(FrameCommandEnabled(IDM_FILE_SAVE), c.changed) << c.field;

        // The save keeps the name as the dialog left it, even where the field cannot show it.
        SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
        auto stored = Stored(id);
        EXPECT_EQ(stored->Name()->IsSimple(), c.fieldEnabled) << c.field;
        if (c.fieldEnabled) {
            char text[128] = {};
            stored->Name()->FormatEditText(text, sizeof text);
            EXPECT_STREQ(text, c.field);
        }
        SendMessageA(window, WM_CLOSE, 0, 0);
    }
}

TEST_F(PersonWindowTest, TheExcerptsTabListsThePersonsCitationsAndServesTheFrameCommands)
{
    const std::int32_t id = AddPerson("Ada/Lind/", SexFemale);
    // The source, the excerpt and the person's citation are written in one transaction. Any failed
    // save returns false, so the transaction fails as a whole.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] {
        SourceRecord source(db());
        source.SetTitle("Parish register");
        if (!source.Save())
            return false;
        ExcerptRecord excerpt(db());
        excerpt.row.sourceId = source.Id();
        excerpt.SetPage("p. 7");
        if (!excerpt.Save())
            return false;
        PersonRecord person(db());
        person.ReadAndLoad(id);
        auto reference = std::make_unique<ExcerptRef>(db());
        reference->row.excerptId = excerpt.Id();
        person.ExcerptRefs().Append(std::move(reference));
        return person.Save();
    }));

    HWND window = OpenPersonWindow(id);
    ASSERT_NE(window, nullptr);
    HWND page = ExcerptPage(window);
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, IDC_EXCERPTS_LIST);
    EXPECT_EQ(ListViewRows(list, 1), (std::vector<std::string>{"p. 7"}));
    // A person's citations are added, edited and removed through the frame's commands only.
    for (int button : {IDC_EXCERPTS_NEW, IDC_EXCERPTS_EDIT, IDC_EXCERPTS_REMOVE})
        EXPECT_EQ(GetWindowLongA(GetDlgItem(page, button), GWL_STYLE) & WS_VISIBLE, 0) << button;
    EXPECT_TRUE(FrameCommandEnabled(IDM_INSERT_EXCERPTREF));

    // The insert command shows the tab and asks for the excerpt to cite; Cancel adds nothing.
    bool asked = false;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        asked = true;
        Click(dialog, IDCANCEL);
    });
    SendMessageA(window, WM_COMMAND, IDM_INSERT_EXCERPTREF, 0);
    EXPECT_TRUE(asked);
    // The insert command switches to the citations tab (index 2) before asking for the excerpt.
    // After Cancel the list still holds only "p. 7", and Save stays off.
    EXPECT_EQ(SendDlgItemMessageA(Editor(window), IDC_PERSON_TABS, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(IsWindowVisible(page));
    test_support::PauseForScreenshot("person_excerpts");
    EXPECT_EQ(ListViewRows(list, 1), (std::vector<std::string>{"p. 7"}));
    EXPECT_FALSE(FrameCommandEnabled(IDM_FILE_SAVE));

    SelectListViewRow(list, 0);
    // With a citation selected, the frame's Delete removes it from the list and enables Save.
    // Unlike a deleted relationship, it leaves the database only when the save writes the person.
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELETE, 0);
    Pump();
    EXPECT_TRUE(ListViewRows(list, 1).empty());
    EXPECT_TRUE(FrameCommandEnabled(IDM_FILE_SAVE));
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);
    EXPECT_EQ(Stored(id)->ExcerptRefs().Count(), 0u);
}

} // namespace
