// The place view over a real database in an MDI client of the test's own, driven by messages: the persons of
// the place's events and attributes, a typed place shown read-only, opening a person, and renaming or
// removing the place on every event and attribute that carries its name.
#include "persons/ui/place_view.h"

#include <string>
#include <vector>

#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/place_record.h"
#include "core/write_transaction.h"
#include "persons/event_assertion.h"
#include "persons/person_record.h"
#include "persons/ui/person_window.h"
#include "res/assertions_resource.h"
#include "res/places_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/screenshot_pause.h"

namespace {

using namespace dialog_test;
using test_support::AnsweredBoxes;
using test_support::ScopedLanguage;
using test_support::TestDatabase;

// Collects the text of each entry in the view's person list, in the list box's own order. The
// tests compare that order, sorted as "Berg, Anna" before "Dahl, Nils", as a whole vector.
std::vector<std::string> Persons(HWND dialog)
{
    std::vector<std::string> names;
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, IDC_PLACE_VIEW_PERSONS, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        SendDlgItemMessageA(dialog, IDC_PLACE_VIEW_PERSONS, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        names.push_back(text);
    }
    return names;
}

// Fixture for tests that open the place view modally over a fresh database. Each test first stores
// persons and events, then sets a callback that drives the dialog while ShowPlaceView waits.
class PlaceViewTest : public test_support::RecordWindowTest {
protected:
    static void SetUpTestSuite()
    {
        RecordWindowTest::SetUpTestSuite();
        // Choosing a person in the view opens a person window in the MDI client. That window needs
        // this class, so without the registration the first test would find no active child.
        test_support::RegisterTestWindowClass("PersonWClass", PersonWndProc, 36);
    }

    void SetUp() override
    {
        // The database is made current before the frame opens, so the view and any person window
        // it opens both read the test's database.
        CurrentDatabase = database_.get();
        CurrentSettings.edit.PersonWindowX = 630;
        CurrentSettings.edit.PersonWindowY = 360;
        test_support::OpenMdiTestFrame("PlaceViewTestFrame", {IDM_FILE_SAVE});
    }

    Database& db() { return *database_; }

    // The name is parsed from edit text of the form "given/surname/". "Anna/Berg/" is later listed
    // as "Berg, Anna". EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's fatal
    // assertions only compile in functions returning void.
    std::int32_t AddPerson(const char* editText)
    {
        PersonRecord person(db());
        person.LoadLinked();
        person.Name()->ParseEditText(editText);
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return person.Save(); }));
        return person.Id();
    }

    // An event at `place` with the persons as its principals; the id of its place row.
    std::int32_t AddEvent(const char* place, std::initializer_list<std::int32_t> persons, bool typed = false)
    {
        // LoadLinked gives the new event a place and a link list to fill before Save.
        EventAssertion event(db());
        event.LoadLinked();
        event.Place()->Parse(place);
        // A typed place keeps only the first parsed part, re-added as a town part.
        // AddEvent("Bergen", ..., true) and AddEvent("Bergen", ...) therefore end up as different
        // places, as the last test relies on.
        if (typed) {
            const std::string first = event.Place()->GetPartText(0);
            event.Place()->ClearParts();
            event.Place()->AppendPart(PlacePartTown, first.c_str());
        }
        // Each person becomes an event link, so the person counts among the persons the view lists
        // for the place.
        for (std::int32_t person : persons) {
            auto link = std::make_unique<AssertionLink>(db());
            link->row.kind = AssertionEvent;
            link->row.personId = person;
            event.Links().Append(std::move(link));
        }
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return event.Save(); }));
        // Save has filled placeId by now; the tests pass it to ShowPlaceView and PlaceText.
        return event.row.placeId;
    }

    std::string PlaceText(std::int32_t id)
    {
        // The read transaction lasts until the function returns, which covers both Read and
        // Format.
        EngineTransaction transaction(db().file, TLV_READ);
        PlaceRecord place(db());
        // "<gone>" marks a place row that no longer reads, which is how the removal test checks
        // that the place was deleted.
        if (place.Read(id) != 0)
            return "<gone>";
        char text[256];
        // The formatted text is copied into the returned std::string before the local buffer goes
        // out of scope.
        return place.Format(text, sizeof text);
    }

    // The master language is set for every test, so the view shows the texts the code itself
    // holds. boxes_ records each message box, which the rename test checks stays empty.
    ScopedLanguage language_{ScopedLanguage::Master()};
    TestDatabase database_;
    AnsweredBoxes boxes_;
};

TEST_F(PlaceViewTest, ThePersonsOfThePlaceAreListedOnceAndOpenInTheirWindows)
{
    const std::int32_t anna = AddPerson("Anna/Berg/");
    const std::int32_t nils = AddPerson("Nils/Dahl/");
    // Anna is in both Lund events but must appear once. Per is only at Malmo, so he must not
    // appear at all.
    const std::int32_t place = AddEvent("Lund, Sweden", {anna, nils});
    AddEvent("Lund, Sweden", {anna});
    AddEvent("Malmo, Sweden", {AddPerson("Per/Holm/")});
    std::vector<std::string> listed;
    std::string name;
    bool selectBefore = true;
    bool selectAfter = false;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        listed = Persons(dialog);
        name = ItemText(dialog, IDC_PLACE_VIEW_NAME);
        selectBefore = IsItemEnabled(dialog, IDOK);
        // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand, as a
        // click would send it. Index 1 is Nils.
        SendDlgItemMessageA(dialog, IDC_PLACE_VIEW_PERSONS, LB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PLACE_VIEW_PERSONS, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PLACE_VIEW_PERSONS)));
        selectAfter = IsItemEnabled(dialog, IDOK);
        EXPECT_FALSE(IsItemEnabled(dialog, IDC_PLACE_VIEW_USE));
        test_support::PauseForScreenshot("place_view");
        // OK opens the selected person while the view stays open. Only Cancel closes the view and
        // lets ShowPlaceView return.
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the view stays open";
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ShowPlaceView(FrameWindow, db(), place), 0);
    EXPECT_EQ(listed, (std::vector<std::string>{"Berg, Anna", "Dahl, Nils"}));
    EXPECT_EQ(name, "Lund, Sweden");
    EXPECT_FALSE(selectBefore);
    EXPECT_TRUE(selectAfter);
    // The person window opened from the view is now the active MDI child, and it must hold Nils's
    // record.
    HWND opened = reinterpret_cast<HWND>(SendMessageA(MdiClient, WM_MDIGETACTIVE, 0, 0));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(SendMessageA(opened, WM_GETCURRENTRECORD, RecordKindPerson, 0), nils);
    // Place id 0 returns 0 at once. No dialog opens, so the callback, which has already run, is
    // not needed.
    EXPECT_EQ(ShowPlaceView(FrameWindow, db(), 0), 0) << "no place: no view";
}

TEST_F(PlaceViewTest, UseRenamesThePlaceOnEveryEventOfItsName)
{
    const std::int32_t anna = AddPerson("Anna/Berg/");
    const std::int32_t first = AddEvent("Kristiania, Norway", {anna});
    const std::int32_t second = AddEvent("Kristiania, Norway", {anna});
    // Only the case differs from the other two events' name, so this event must keep its place:
    // the rename matches the name exactly.
    const std::int32_t other = AddEvent("KRISTIANIA, Norway", {anna});
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_PLACE_VIEW_NAME, "Oslo ,  Norway");
        EXPECT_TRUE(IsItemEnabled(dialog, IDC_PLACE_VIEW_USE));
        Click(dialog, IDC_PLACE_VIEW_USE);
        // Use is disabled again once the rows carry the typed name.
        EXPECT_FALSE(IsItemEnabled(dialog, IDC_PLACE_VIEW_USE));
        // A second rename starts from the name the rows carry now.
        SetDlgItemTextA(dialog, IDC_PLACE_VIEW_NAME, "Oslo, Akershus, Norway");
        Click(dialog, IDC_PLACE_VIEW_USE);
        Click(dialog, IDCANCEL);
    });
    // The view is opened from the second event alone, yet both events with that name must be
    // renamed.
    ShowPlaceView(FrameWindow, db(), second);
    EXPECT_EQ(PlaceText(first), "Oslo, Akershus, Norway");
    EXPECT_EQ(PlaceText(second), "Oslo, Akershus, Norway");
    EXPECT_EQ(PlaceText(other), "KRISTIANIA, Norway");
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PlaceViewTest, AnEmptiedNameTakesThePlaceFromEveryEvent)
{
    const std::int32_t anna = AddPerson("Anna/Berg/");
    const std::int32_t first = AddEvent("Lund", {anna});
    const std::int32_t second = AddEvent("Lund", {anna});
    bool nameAfter = true;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        // An emptied name with Use removes the place instead of renaming it.
        SetDlgItemTextA(dialog, IDC_PLACE_VIEW_NAME, "");
        Click(dialog, IDC_PLACE_VIEW_USE);
        // Neither the name field nor Advanced may stay enabled once the place is gone.
        nameAfter = IsItemEnabled(dialog, IDC_PLACE_VIEW_NAME) || IsItemEnabled(dialog, IDC_PLACE_VIEW_ADVANCED);
        Click(dialog, IDCANCEL);
    });
    ShowPlaceView(FrameWindow, db(), first);
    EXPECT_EQ(PlaceText(first), "<gone>");
    EXPECT_EQ(PlaceText(second), "<gone>");
    EXPECT_FALSE(nameAfter) << "nothing is left to rename";
    PersonRecord person(db());
    person.ReadAndLoad(anna);
    // Each of Anna's events must be left with no place id at all, not an id pointing at a deleted
    // row.
    for (std::size_t i = 0; i < person.Links().Count(); ++i) {
        EventAssertion event(db());
        event.Read(person.Links()[i].row.assertionId);
        EXPECT_EQ(event.row.placeId, 0);
    }
}

TEST_F(PlaceViewTest, ATypedPlaceIsChangedThroughAdvancedOnly)
{
    const std::int32_t anna = AddPerson("Anna/Berg/");
    const std::int32_t typed = AddEvent("Bergen", {anna}, true);
    const std::int32_t untyped = AddEvent("Bergen", {anna});
    bool nameEnabled = true;
    WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        // A typed place is shown read-only, so its name field starts disabled.
        nameEnabled = IsItemEnabled(dialog, IDC_PLACE_VIEW_NAME);
        // Advanced opens a place editor modally, so the handler for that editor must be set before
        // the click.
        WhenDialogOpens(dialog, [](HWND editor) {
            SetDlgItemTextA(editor, IDC_PLACEEDIT_TEXT, "Bergenhus");
            Click(editor, IDOK);
        });
        Click(dialog, IDC_PLACE_VIEW_ADVANCED);
        // Text accepted in the editor is copied into the name field and enables Use, which still
        // has to be clicked to store it.
        EXPECT_EQ(ItemText(dialog, IDC_PLACE_VIEW_NAME), "Bergenhus");
        EXPECT_TRUE(IsItemEnabled(dialog, IDC_PLACE_VIEW_USE));
        Click(dialog, IDC_PLACE_VIEW_USE);
        Click(dialog, IDCANCEL);
    });
    ShowPlaceView(FrameWindow, db(), typed);
    EXPECT_FALSE(nameEnabled);
    EXPECT_EQ(PlaceText(typed), "Bergenhus");
    // The untyped "Bergen" is a different place and is not touched.
    EXPECT_EQ(PlaceText(untyped), "Bergen") << "the untyped name is another name";
    EngineTransaction transaction(db().file, TLV_READ);
    PlaceRecord place(typed, db());
    // The rename keeps the part's town type; only its text changes.
    EXPECT_EQ(place.GetPartType(0), PlacePartTown);
}

} // namespace
