// The assertion editor on events over a real database, driven by messages: the event page, the roles
// page and role dialog, the formatting page, and the save that writes everything in one transaction.
#include "persons/ui/assertion_editor.h"

#include <commctrl.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/event_type.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/notice_sink.h"
#include "core/place_record.h"
#include "core/role.h"
#include "core/write_transaction.h"
#include "persons/assertion_fields.h"
#include "persons/event_assertion.h"
#include "persons/name_list_state.h"
#include "persons/person_record.h"
#include "persons/sentence_format.h"
#include "persons/ui/roles_page.h"
#include "persons/ui/tests/assertion_editor_driving.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/source_record.h"
#include "res/excerpts_resource.h"
#include "res/assertions_resource.h"
#include "res/core_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/hard_links.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/source_tree.h"

namespace {

using namespace dialog_test;
using namespace assertion_editor_test;
using test_support::Transaction;

constexpr const char* AssertionEditorTexts = "EVENT_TITLE=Event\n"
                                             "ASSERTION_ROLE_PRINCIPAL=Principal\n"
                                             "ASSERTION_NOROLES_TEXT=no participants\n"
                                             "ASSERTION_NOROLES_TITLE=Roles\n"
                                             "ASSERTION_WRITE_ERROR=not saved\n"
                                             "ASSERTION_WRITE_LINKS=not saved: %s has another name\n"
                                             "PLACE_PREFIX=in,at\n"
                                             "PRIVACY_PUBLIC=Public\nPRIVACY_FAMILY=Family\nPRIVACY_IMMFAMILY=Close\n"
                                             "PRIVACY_PRIVATE=Private\nPRIVACY_INFO=Info\n";

// Fixture for every editor test here. It creates three event types in the order C, A, B, plus one
// attribute type, and two persons, Anna Berg and Per Aas. Its helpers build an unstored link,
// store events with participants, count stored events and add roles. Because the ids follow
// creation order and the lists sort by name, a test can tell list order from id order.
class AssertionEditorTest : public EditorTest {
protected:
    // The texts become the test language, so the boxes and rows the tests compare against read
    // "not saved", "no participants", "Principal" and so on.
    AssertionEditorTest() : EditorTest(AssertionEditorTexts) {}

    void SetUp() override
    {
        EditorTest::SetUp();
        // Created out of alphabetical order, so that the list's order is not the id order.
        typeC_ = Type("Cc census", 1, "C {d}", "witness of C");
        // Each call commits in its own transaction. The stored id goes to a field that later tests
        // compare with `event.row.typeId`.
        typeA_ = Type("Aa arrival", 1, "A {d}", "");
        typeB_ = Type("Bb birth", 1, "B {d}", "witness of B");
        // "Ab attribute" would sort between "Aa arrival" and "Bb birth". Its absence from the type
        // list therefore shows a filter on the kind, not an effect of sorting.
        EXPECT_TRUE(RunWriteTransaction(*database_, [&] {
            return CreateEventType("Ab attribute", 0, 0, -1, EventTypeKindAttribute, 1, 0, "", "", *database_) != 0;
        }));
        // The edit text is parsed into a name. The roles page later shows it as "Anna Berg", and
        // the person selector lists the other person as "Aas, Per".
        anna_ = AddPerson("Anna/Berg/");
        per_ = AddPerson("Per/Aas/");
    }
    // Creates an event type with `principals` principal places and the given principal and witness
    // formatting texts. The lambda writes the new id into `id` by reference and reports whether an
    // id was given. An id of 0 makes the EXPECT fail, and the 0 is returned as it is.
    std::int32_t Type(const char* name, int principals, const char* principal, const char* witness)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(*database_, [&] {
            id = CreateEventType(name, 0, 0, -1, EventTypeKindEvent, principals, 0, principal, witness, *database_);
            return id != 0;
        }));
        return id;
    }
    // A link that is not yet stored: both its assertion id and its own id stay 0 until a save
    // fills them. Role 0 is the principal role; the roles page and role dialog show it as
    // "Principal". Order 7 is an arbitrary value that the first test checks survives the save
    // unchanged.
    AssertionLink NewEventLink(std::int32_t person)
    {
        AssertionLink link(*database_);
        link.row.kind = AssertionEvent;
        link.row.personId = person;
        link.row.roleId = 0;
        link.row.order = 7;
        return link;
    }
    // A stored event of `type` with the given participants (person, role).
    std::int32_t StoredEvent(std::int32_t type, const std::vector<std::pair<std::int32_t, std::int32_t>>& people)
    {
        EventAssertion event(*database_);
        event.LoadLinked();
        event.row.typeId = type;
        for (auto [person, role] : people) {
            auto link = std::make_unique<AssertionLink>(*database_);
            link->row.personId = person;
            link->row.roleId = role;
            event.Links().Append(std::move(link));
        }
        EXPECT_TRUE(RunWriteTransaction(*database_, [&] { return event.Save(); }));
        return event.Id();
    }
    // Counts the stored events. It tries each record id from 1 to the table's record count and
    // counts only the ids whose read returns 0. The tests use it to prove that a cancelled or
    // failed save left no event row.
    std::int32_t EventCount()
    {
        // One read transaction covers the record count and every read in the loop.
        auto transaction = Transaction(*database_, TLV_READ);
        std::int32_t count = 0;
        EventAssertion event(*database_);
        for (std::int32_t id = 1; id <= tlvNumberOfRecords(database_->TableId(TableEvent2), database_->file); ++id)
            count += tlvReadRecord(database_->TableId(TableEvent2), id, &event.row, database_->file) == 0 ? 1 : 0;
        return count;
    }
    // Stores a role named `name` and returns its id, which the role tests compare with
    // `link.row.roleId`.
    std::int32_t AddRole(const char* name)
    {
        RoleRecord role(*database_);
        role.SetName(name);
        EXPECT_TRUE(RunWriteTransaction(*database_, [&] { return role.Save(); }));
        return role.Id();
    }

    // Filled by SetUp; 0 only if creation failed.
    std::int32_t typeA_ = 0, typeB_ = 0, typeC_ = 0;
    std::int32_t anna_ = 0, per_ = 0;
};

// A new event link run through the editor and confirmed: checks the title, the offered types, the
// preselected type, the stored rows and the posted notice.
TEST_F(AssertionEditorTest, ANewEventIsSavedWithTheSecondTypeAndThePersonAsPrincipal)
{
    AssertionLink link = NewEventLink(anna_);
    std::vector<std::string> types;
    std::string title, selected;
    // Edit returns 1 when the dialog ends with OK, and 0 on Cancel or a failed save, as the later
    // tests show.
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       title = WindowText(editor);
                       HWND page = PageWith(editor, IDC_EVENT_TYPE);
                       for (int i = 0; i < ComboCount(page, IDC_EVENT_TYPE); ++i)
                           types.push_back(ComboText(page, IDC_EVENT_TYPE, i));
                       // The preselected entry is read before OK, so it is the editor's default
                       // choice, not one the test made.
                       selected = ComboText(page, IDC_EVENT_TYPE, ComboSelection(page, IDC_EVENT_TYPE));
                       Click(editor, IDOK);
                   }),
              1);
    EXPECT_EQ(title, "Event");
    // Attribute types are not offered.
    EXPECT_EQ(types, (std::vector<std::string>{"Aa arrival", "Bb birth", "Cc census"}));
    EXPECT_EQ(selected, "Bb birth");

    // On a successful save the editor writes the new event id and the link's own id back into the
    // caller's link.
    ASSERT_NE(link.row.assertionId, 0);
    ASSERT_NE(link.Id(), 0);
    EventAssertion event(link.row.assertionId, *database_);
    event.LoadLinked();
    EXPECT_EQ(event.row.typeId, typeB_);
    ASSERT_EQ(event.Links().Count(), 1u);
    EXPECT_EQ(event.Links()[0].Id(), link.Id());
    EXPECT_EQ(event.Links()[0].row.personId, anna_);
    EXPECT_EQ(event.Links()[0].row.roleId, 0);
    EXPECT_EQ(event.Links()[0].row.order, 7);
    // Nothing owned was typed, so no place, address, note or override rows.
    EXPECT_EQ(event.row.placeId, 0);
    EXPECT_EQ(event.row.addressId, 0);
    EXPECT_EQ(event.row.noteId, 0);
    EXPECT_EQ(event.row.principalFormattingId, 0);
    // The link notice was posted once the save was committed.
    ASSERT_EQ(sink_.posted.size(), 1u);
    EXPECT_EQ(sink_.posted[0].notice, NoticeAssertionLinkAdded);
    EXPECT_EQ(sink_.posted[0].wParam, static_cast<std::uint32_t>(anna_));
    EXPECT_EQ(sink_.posted[0].lParam, link.Id());
}

// Adds a citation through the excerpt chooser and the source list it opens, takes a screenshot of
// the citations page, and checks the stored reference.
TEST_F(AssertionEditorTest, AnEventCitesAnExcerptChosenOnItsCitationsPage)
{
    // The program's own texts, for the picture of the page.
    test_support::ScopedLanguage english{LanguageTable::LoadFile(test_support::SourceFile("lang/English.lan").c_str())};
    // A source and one excerpt of it, so that the chooser has exactly one row to offer.
    SourceRecord source(*database_);
    source.SetTitle("Parish register");
    ASSERT_TRUE(source.Save());
    ExcerptRecord excerpt(*database_);
    excerpt.row.sourceId = source.Id();
    excerpt.row.quality = ExcerptQualityGood;
    excerpt.SetPage("fol. 12");
    ASSERT_TRUE(excerpt.Save());

    AssertionLink link = NewEventLink(anna_);
    std::vector<std::string> citations;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       // The citations page is found by a control only it holds.
                       HWND page = PageWith(editor, IDC_EXCERPTS_BOTTOM);
                       ASSERT_NE(page, nullptr);
                       // Handlers are registered before the click that opens their dialog, because
                       // the click does not return until that modal dialog closes. The excerpt
                       // dialog's handler in turn registers the source list's handler before it
                       // clicks IDC_EXCERPT_SELECT.
                       WhenDialogOpens(editor, [&](HWND select) {
                           WhenDialogOpens(select, [](HWND sources) {
                               SelectRow(ShownPage(sources), "Parish register");
                               Click(sources, IDOK);
                           });
                           Click(select, IDC_EXCERPT_SELECT);
                           // Once the source is chosen, the excerpt of that source is the first
                           // row of the choices list.
                           SelectListViewRow(GetDlgItem(select, IDC_EXCERPT_CHOICES), 0);
                           Click(select, IDOK);
                       });
                       Click(page, IDC_EXCERPTS_NEW);
                       // Each row joins its first three columns with '|', giving "fol.
                       // 12|Good|Parish register".
                       citations = ListViewRows(GetDlgItem(page, IDC_EXCERPTS_LIST), 3);
                       // TabCtrl_SetCurSel does not send the selection-change notification. The
                       // loop therefore shows the citations page by hand and hides the other tab
                       // pages, leaving the kind page, the one holding IDC_EVENT_TYPE, as it is.
                       TabCtrl_SetCurSel(GetDlgItem(editor, IDC_ASSERTION_TABS), 1); // after the roles
                       for (HWND child = FindWindowExA(editor, nullptr, "#32770", nullptr); child != nullptr;
                            child = FindWindowExA(editor, child, "#32770", nullptr))
                           if (child != PageWith(editor, IDC_EVENT_TYPE))
                               ShowWindow(child, child == page ? SW_SHOW : SW_HIDE);
                       test_support::PauseForScreenshot("assertion_citations");
                       Click(editor, IDOK);
                   }),
              1);
    EXPECT_EQ(citations, (std::vector<std::string>{"fol. 12|Good|Parish register"}));
    RecordList<ExcerptRef> stored;
    // References are loaded by owner id and the event owner kind; the one chosen reference is
    // stored with order 1.
    LoadOwnerExcerptRefs(stored, link.row.assertionId, OwnerEvent, *database_);
    ASSERT_EQ(stored.Count(), 1u);
    EXPECT_EQ(stored[0].row.excerptId, excerpt.Id());
    EXPECT_EQ(stored[0].row.order, 1);
}

// A date is typed and then Cancel is pressed. The typed date must not reach the database, and the
// link must keep its zero ids.
TEST_F(AssertionEditorTest, CancelWritesNothingAndLeavesTheLinkAlone)
{
    AssertionLink link = NewEventLink(anna_);
    EXPECT_EQ(Edit(link,
                   [&](HWND editor) {
                       SetDlgItemTextA(PageWith(editor, IDC_EVENT_DATE), IDC_EVENT_DATE, "1900");
                       Click(editor, IDCANCEL);
                   }),
              0);
    // No event row, no ids written back and no notice: nothing of the edit survives Cancel.
    EXPECT_EQ(EventCount(), 0);
    EXPECT_EQ(link.row.assertionId, 0);
    EXPECT_EQ(link.Id(), 0);
    EXPECT_TRUE(sink_.posted.empty());
}

// Drives the event page key by key and by combo choices, then checks every field of the stored
// event against what the page showed.
TEST_F(AssertionEditorTest, TheEventPageStoresDateTypePrivacyPlaceAndPrefix)
{
    // With day-month-year input, "15.03.1901" is read as 15 March 1901.
    CurrentSettings.dateFormat.InputFormat = 3; // {dd}.{mm}.{yyyy}
    AssertionLink link = NewEventLink(anna_);
    std::vector<std::string> formatted;
    std::string prefixField;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       HWND page = PageWith(editor, IDC_EVENT_DATE);
                       // The formatted date follows every key.
                       HWND date = GetDlgItem(page, IDC_EVENT_DATE);
                       // Selecting all first makes the typed keys replace whatever the date field
                       // held.
                       SendMessageA(date, EM_SETSEL, 0, -1);
                       for (char key : std::string("15.03.1901")) {
                           SendMessageA(date, WM_CHAR, static_cast<unsigned char>(key), 0);
                           // One snapshot after each key, so "15.03.1901" yields 10 snapshots:
                           // after "1" the field shows "1", and after the sixth key it shows
                           // "15.03.".
                           formatted.push_back(ItemText(page, IDC_EVENT_DATEFORMATTED));
                       }
                       // Index 2 in the sorted list A, B, C is "Cc census", which is why typeC_ is
                       // expected.
                       ChooseComboEntry(page, IDC_EVENT_TYPE, 2);
                       ChooseComboEntry(page, IDC_EVENT_PRIVACY, 3);
                       // The blank before the second comma is trimmed when the text is split into
                       // parts: it is stored as "Oslo, Akershus, Norway".
                       SetDlgItemTextA(page, IDC_EVENT_PLACE, "Oslo, Akershus , Norway");
                       HWND prefix = GetDlgItem(page, IDC_EVENT_PREFIX);
                       // The prefix control is a combo box; keys go to its edit child. Of the 20
                       // letters typed, the field keeps only the first 15.
                       HWND prefixEdit = FindWindowExA(prefix, nullptr, "Edit", nullptr);
                       TypeKeys(prefixEdit, "abcdefghijklmnopqrst");
                       prefixField = WindowText(prefix);
                       Click(editor, IDOK);
                   }),
              1);
    // One snapshot per key of "15.03.1901".
    ASSERT_EQ(formatted.size(), 10u);
    EXPECT_EQ(formatted[0], "1");
    EXPECT_EQ(formatted[5], "15.03.");
    // The prefix field takes only what is stored.
    EXPECT_EQ(prefixField, "abcdefghijklmno");

    EventAssertion event(link.row.assertionId, *database_);
    event.LoadLinked();
    EXPECT_EQ(event.row.typeId, typeC_);
    EXPECT_EQ(event.row.privacy, 3);
    EXPECT_EQ(event.Date().type, DateRangeSingle);
    EXPECT_EQ(event.Date().dates.first.Year(), 1901);
    EXPECT_EQ(event.Date().dates.first.month, 3);
    EXPECT_EQ(event.Date().dates.first.day, 15);
    char shown[128];
    WriteDateField(shown, sizeof shown, event.Date(), ScreenDatePicture());
    // The last snapshot must equal the stored date written back in the screen picture, so what was
    // shown is what was saved.
    EXPECT_EQ(formatted[9], shown); // the stored date is the one the page showed
    char place[256];
    EXPECT_STREQ(event.Place()->Format(place, sizeof place), "Oslo, Akershus, Norway");
    EXPECT_STREQ(event.Place()->row.prefix, "abcdefghijklmno");
}

// A typed place is saved as the field shows it: the field takes no more than the parts can keep.
TEST_F(AssertionEditorTest, ATypedPlaceIsSavedAsTheFieldShowsIt)
{
    // Builds "Farm 1001, Farm 1002, …, Farm 1020": 9 characters for the first farm and 11 for each
    // of the other 19, 218 in all.
    AssertionLink link = NewEventLink(anna_);
    std::string typed;
    for (int farm = 1; farm <= 20; ++farm)
        typed += (farm > 1 ? ", Farm " : "Farm ") + std::to_string(1000 + farm);
    std::string shown;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       HWND page = PageWith(editor, IDC_EVENT_PLACE);
                       // Typed key by key, so the edit's own limit cuts the text, as it would for
                       // a user.
                       TypeKeys(GetDlgItem(page, IDC_EVENT_PLACE), typed);
                       shown = ItemText(page, IDC_EVENT_PLACE);
                       Click(editor, IDOK);
                   }),
              1);
    // The field holds exactly the first PlaceTextLimit characters of the typed text.
    EXPECT_EQ(shown, typed.substr(0, PlaceTextLimit));
    EventAssertion event(link.row.assertionId, *database_);
    event.LoadLinked();
    char place[256];
    // The cut leaves "..., Farm " at the end, whose blank the parsing trims.
    EXPECT_EQ(std::string(event.Place()->Format(place, sizeof place)) + " ", shown);
}

// An event stored with a place made of parts, town and country, opened by its link.
TEST_F(AssertionEditorTest, TheEventsOwnTypeIsSelectedAndATypedPlaceIsReadOnly)
{
    const std::int32_t id = StoredEvent(typeA_, {{anna_, 0}});
    {
        EventAssertion event(id, *database_);
        event.LoadLinked();
        // The place is given as separate parts rather than typed text.
        event.Place()->AppendPart(PlacePartTown, "Oslo");
        event.Place()->AppendPart(PlacePartCountry, "Norway");
        // Saved in its own transaction. The block scope ends this event object before the editor
        // opens the same event.
        ASSERT_TRUE(RunWriteTransaction(*database_, [&] { return event.Save(); }));
    }
    AssertionLink link(*database_);
    { auto t = Transaction(*database_); ASSERT_EQ(link.Read(1), 0); }
    std::string selected, place;
    bool placeEnabled = true;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       HWND page = PageWith(editor, IDC_EVENT_TYPE);
                       selected = ComboText(page, IDC_EVENT_TYPE, ComboSelection(page, IDC_EVENT_TYPE));
                       place = ItemText(page, IDC_EVENT_PLACE);
                       placeEnabled = IsItemEnabled(page, IDC_EVENT_PLACE);
                       Click(editor, IDOK);
                   }),
              1);
    EXPECT_EQ(selected, "Aa arrival");
    // The parts are shown joined, but the disabled field cannot change them, and the save keeps
    // the first part a town.
    EXPECT_EQ(place, "Oslo, Norway");
    EXPECT_FALSE(placeEnabled);
    EventAssertion event(id, *database_);
    event.LoadLinked();
    EXPECT_EQ(event.row.typeId, typeA_);
    EXPECT_EQ(event.Place()->GetPartType(0), PlacePartTown);
    EXPECT_EQ(event.Links().Count(), 1u);
}

// A date stored as free text opens the date calculator with an empty year, and a cancelled
// calculator leaves the text date as stored.
TEST_F(AssertionEditorTest, TheDateCalculatorStartsEmptyOnATextDateAndLeavesTheTextAlone)
{
    const std::int32_t id = StoredEvent(typeB_, {{anna_, 0}});
    {
        EventAssertion event(id, *database_);
        event.LoadLinked();
        // A date range holding only text, with no parsed dates.
        DateRange text{};
        text.SetText("some time in spring");
        event.SetDate(text);
        ASSERT_TRUE(RunWriteTransaction(*database_, [&] { return event.Save(); }));
    }
    AssertionLink link(*database_);
    { auto t = Transaction(*database_); ASSERT_EQ(link.Read(1), 0); }
    std::string year;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       // The page holding the calculator button.
                       HWND page = PageWith(editor, IDC_EVENT_DATECALC);
                       // Registered before the button click, which blocks while the calculator
                       // dialog runs.
                       WhenDialogOpens(editor, [&](HWND calculator) {
                           year = ItemText(calculator, IDC_CALC_YEAR);
                           Click(calculator, IDCANCEL);
                       });
                       Click(page, IDC_EVENT_DATECALC);
                       Click(editor, IDOK);
                   }),
              1);
    // Not the text's characters read as a date.
    EXPECT_EQ(year, "0");
    EventAssertion event(id, *database_);
    // Type 0 with the text kept: the stored date is still the text date.
    EXPECT_EQ(event.Date().type, 0);
    EXPECT_EQ(event.Date().Text(), "some time in spring");
}

// A save that cannot open the database: one error box, no stored rows, no notice, and the link
// untouched.
TEST_F(AssertionEditorTest, AFailedSaveIsReportedStoresNothingAndPostsNoNotice)
{
    AssertionLink link = NewEventLink(anna_);
    HANDLE holder = INVALID_HANDLE_VALUE;
    const INT_PTR result = Edit(link, [&](HWND editor) {
        // Opened with share mode 0 while the dialog is up, so the save that OK triggers cannot
        // open the file. The handle is closed only after Edit returns, and EventCount runs after
        // that.
        holder = CreateFileA(database_.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        Click(editor, IDOK);
    });
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    CloseHandle(holder);
    EXPECT_EQ(result, 0);
    // boxes_ is the message-box record of the dialog test base; exactly one box must have been
    // shown.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "not saved");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(sink_.posted.empty());
    EXPECT_EQ(EventCount(), 0);
    EXPECT_EQ(link.row.assertionId, 0);
    EXPECT_EQ(link.Id(), 0);
}

// A file given another name on the disk (a hard link) while the editor was open: the box says that, naming the
// file, and not the causes that do not apply; nothing is stored.
TEST_F(AssertionEditorTest, ASaveRefusedForTheFilesOtherNameIsToldAsSuch)
{
    AssertionLink link = NewEventLink(anna_);
    // The second name lies in the same folder as the database, since a hard link must stay on the
    // same volume.
    const std::string other = (std::filesystem::path(database_.path().str()).parent_path() / "other.vdb").string();
    std::unique_ptr<test_support::HardLink> otherName;
    const INT_PTR result = Edit(link, [&](HWND editor) {
        // The link is made while the editor is up, between opening and OK.
        otherName = std::make_unique<test_support::HardLink>(database_.path().str(), other);
        Click(editor, IDOK);
    });
    ASSERT_TRUE(otherName && otherName->Made());
    // Dropped before the counts, which read the database under its first name.
    otherName.reset();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // "%s" in the text is replaced by the database path.
    EXPECT_EQ(boxes_.boxes[0].text, "not saved: " + database_.path().str() + " has another name");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(sink_.posted.empty());
    EXPECT_EQ(EventCount(), 0);
}

// Kinds 0 and 9 have no editor. EditAssertion must return 0 at once, without a dialog, and store
// nothing.
TEST_F(AssertionEditorTest, KindsWithoutAnEditorFailCleanly)
{
    // Each kind uses a fresh link, so one pass cannot leave an id behind for the next.
    for (std::uint8_t kind : {static_cast<AssertionKind>(0), static_cast<AssertionKind>(9)}) {
        AssertionLink link = NewEventLink(anna_);
        link.row.kind = kind;
        EXPECT_EQ(EditAssertion(nullptr, link), 0) << int(kind);
        EXPECT_EQ(link.row.assertionId, 0);
    }
    EXPECT_EQ(EventCount(), 0);
}

// The formatting page shows the type's default texts until the user types in a field; after that
// the typed text stays through type changes and is saved as an override.
TEST_F(AssertionEditorTest, TheFormattingPageFollowsTheTypeUntilTypedAndStoresAtMost63Characters)
{
    AssertionLink link = NewEventLink(anna_);
    std::string before, afterTypeChange, witnessAfterTypeChange, typed;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       HWND kind = PageWith(editor, IDC_EVENT_TYPE);
                       HWND formatting = PageWith(editor, IDC_FORMATTING_PRINCIPAL);
                       // Before any choice the preselected type is "Bb birth", so the principal
                       // text is "B {d}".
                       before = ItemText(formatting, IDC_FORMATTING_PRINCIPAL);
                       ChooseComboEntry(kind, IDC_EVENT_TYPE, 2); // Cc census
                       // The pump dispatches any messages the type change posted, so the page is
                       // read only after they are handled.
                       MSG message;
                       while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                           DispatchMessageA(&message);
                       afterTypeChange = ItemText(formatting, IDC_FORMATTING_PRINCIPAL);
                       // The witness edit is typed in: it keeps the user's text from now on.
                       HWND witness = GetDlgItem(formatting, IDC_FORMATTING_WITNESS);
                       SendMessageA(witness, EM_SETSEL, 0, -1);
                       // 70 keys against a field that keeps 63.
                       TypeKeys(witness, std::string(70, 'w'));
                       typed = WindowText(witness);
                       // Index 1 is "Bb birth": switching back must not overwrite the typed
                       // witness text.
                       ChooseComboEntry(kind, IDC_EVENT_TYPE, 1); // Bb birth
                       while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                           DispatchMessageA(&message);
                       witnessAfterTypeChange = WindowText(witness);
                       Click(editor, IDOK);
                   }),
              1);
    EXPECT_EQ(before, "B {d}");
    EXPECT_EQ(afterTypeChange, "C {d}");
    EXPECT_EQ(typed, std::string(63, 'w'));
    EXPECT_EQ(witnessAfterTypeChange, std::string(63, 'w'));

    EventAssertion event(link.row.assertionId, *database_);
    event.LoadLinked();
    // The principal field only followed the type and was never typed, so no override row is stored
    // for it.
    EXPECT_EQ(event.row.principalFormattingId, 0); // never touched: no override
    ASSERT_NE(event.row.witnessFormattingId, 0);
    EXPECT_EQ(std::string(event.WitnessFormatting()->Text()), std::string(63, 'w'));
}

// An event with a stored principal override. Pressing Standard shows the type's text again and
// drops the override on save.
TEST_F(AssertionEditorTest, StandardRemovesTheOverride)
{
    const std::int32_t id = StoredEvent(typeB_, {{anna_, 0}});
    {
        EventAssertion event(id, *database_);
        event.LoadLinked();
        // The override text replaces the type's "B {d}".
        event.PrincipalFormatting()->SetText("my own {d}");
        ASSERT_TRUE(RunWriteTransaction(*database_, [&] { return event.Save(); }));
        ASSERT_NE(event.row.principalFormattingId, 0);
    }
    AssertionLink link(*database_);
    { auto t = Transaction(*database_); ASSERT_EQ(link.Read(1), 0); }
    std::string shown, standard;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       HWND formatting = PageWith(editor, IDC_FORMATTING_PRINCIPAL);
                       shown = ItemText(formatting, IDC_FORMATTING_PRINCIPAL);
                       // Standard puts back the text of the event's type, "B {d}" for the birth
                       // type.
                       Click(formatting, IDC_FORMATTING_PRINCIPAL_STANDARD);
                       standard = ItemText(formatting, IDC_FORMATTING_PRINCIPAL);
                       Click(editor, IDOK);
                   }),
              1);
    EXPECT_EQ(shown, "my own {d}");
    EXPECT_EQ(standard, "B {d}");
    EventAssertion event(id, *database_);
    // The override id is cleared on save, so the event again uses the type's text.
    EXPECT_EQ(event.row.principalFormattingId, 0);
}

// Removing the only participant and pressing OK shows a warning box, saves the event with no
// links, and posts one removal notice.
TEST_F(AssertionEditorTest, RemovingTheLastParticipantWarnsAndSavesAnEventWithoutParticipants)
{
    const std::int32_t id = StoredEvent(typeB_, {{anna_, 0}});
    AssertionLink link(*database_);
    { auto t = Transaction(*database_); ASSERT_EQ(link.Read(1), 0); }
    std::vector<std::string> rows;
    bool editEnabledBefore = true;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       // The roles page and the citations page share control ids; excluding the
                       // page that holds IDC_EXCERPTS_BOTTOM picks the roles page.
                       HWND roles = PageWith(editor, IDC_ROLESPAGE_LIST, IDC_EXCERPTS_BOTTOM);
                       HWND list = GetDlgItem(roles, IDC_ROLESPAGE_LIST);
                       char role[64] = {}, name[128] = {};
                       ListView_GetItemText(list, 0, 0, role, sizeof role);
                       ListView_GetItemText(list, 0, 1, name, sizeof name);
                       rows.push_back(std::string(role) + "|" + name);
                       // Read before any row is selected; Edit is disabled while nothing is
                       // selected.
                       editEnabledBefore = IsItemEnabled(roles, IDC_ROLESPAGE_EDIT);
                       // Selects the only row so that Remove has something to act on.
                       ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
                       Click(roles, IDC_ROLESPAGE_REMOVE);
                       rows.push_back(std::to_string(ListView_GetItemCount(list)));
                       Click(editor, IDOK);
                   }),
              1);
    EXPECT_EQ(rows, (std::vector<std::string>{"Principal|Anna Berg", "0"}));
    EXPECT_FALSE(editEnabledBefore);
    // The box warns only. The dialog still ends with 1 and the event is saved.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "no participants");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EventAssertion event(id, *database_);
    event.LoadLinked();
    // The event keeps its id; only its links are gone.
    EXPECT_EQ(event.Id(), id);
    EXPECT_EQ(event.Links().Count(), 0u);
    ASSERT_EQ(sink_.posted.size(), 1u);
    EXPECT_EQ(sink_.posted[0].notice, NoticeAssertionLinkRemoved);
}

// Adding Per through the person selector and the role dialog gives him the one role the birth type
// still allows, and the save stores the new link.
TEST_F(AssertionEditorTest, ANewParticipantIsChosenWithTheSelectorAndTheRoleDialog)
{
    // Witness is the only role besides the principal one, so it is the only role that can be
    // offered here.
    const std::int32_t witness = AddRole("Witness");
    const std::int32_t id = StoredEvent(typeB_, {{anna_, 0}});
    AssertionLink link(*database_);
    { auto t = Transaction(*database_); ASSERT_EQ(link.Read(1), 0); }
    std::vector<std::string> offered, rows;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       HWND roles = PageWith(editor, IDC_ROLESPAGE_LIST, IDC_EXCERPTS_BOTTOM);
                       WhenDialogOpens(editor, [&](HWND selector) {
                           SelectRow(ShownPage(selector), "Aas, Per");
                           // The role dialog opens after the selector closes, so its handler is
                           // registered inside the selector's handler, before the selector's OK.
                           WhenDialogOpens(editor, [&](HWND role) {
                               for (int i = 0; i < ComboCount(role, IDC_ROLE_ROLE); ++i)
                                   offered.push_back((i == ComboSelection(role, IDC_ROLE_ROLE) ? "*" : "") +
                                                     ComboText(role, IDC_ROLE_ROLE, i));
                               Click(role, IDOK);
                           });
                           Click(selector, IDOK);
                       });
                       Click(roles, IDC_ROLESPAGE_NEW);
                       HWND list = GetDlgItem(roles, IDC_ROLESPAGE_LIST);
                       // Reads every row as "role|name" after the new participant was added.
                       for (int i = 0; i < ListView_GetItemCount(list); ++i) {
                           char role[64] = {}, name[128] = {};
                           ListView_GetItemText(list, i, 0, role, sizeof role);
                           ListView_GetItemText(list, i, 1, name, sizeof name);
                           rows.push_back(std::string(role) + "|" + name);
                       }
                       Click(editor, IDOK);
                   }),
              1);
    // The birth's one principal is taken: the principal role is not offered, the first role is chosen.
    EXPECT_EQ(offered, (std::vector<std::string>{"*Witness"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"Principal|Anna Berg", "Witness|Per Aas"}));
    EventAssertion event(id, *database_);
    event.LoadLinked();
    ASSERT_EQ(event.Links().Count(), 2u);
    // The new link comes second, after Anna's, and carries the event's kind and id.
    EXPECT_EQ(event.Links()[1].row.personId, per_);
    EXPECT_EQ(event.Links()[1].row.roleId, witness);
    EXPECT_EQ(event.Links()[1].row.kind, AssertionEvent);
    EXPECT_EQ(event.Links()[1].row.assertionId, id);
}

// Cancelling the person selector adds no row to the roles page.
TEST_F(AssertionEditorTest, CancellingThePersonSelectorAddsNobody)
{
    StoredEvent(typeB_, {{anna_, 0}});
    AssertionLink link(*database_);
    { auto t = Transaction(*database_); ASSERT_EQ(link.Read(1), 0); }
    int rows = -1;
    ASSERT_EQ(Edit(link,
                   [&](HWND editor) {
                       HWND roles = PageWith(editor, IDC_ROLESPAGE_LIST, IDC_EXCERPTS_BOTTOM);
                       // Registered before the New click, which blocks while the selector runs.
                       WhenDialogOpens(editor, [&](HWND selector) { Click(selector, IDCANCEL); });
                       Click(roles, IDC_ROLESPAGE_NEW);
                       rows = ListView_GetItemCount(GetDlgItem(roles, IDC_ROLESPAGE_LIST));
                       Click(editor, IDCANCEL);
                   }),
              0);
    // Still only the stored participant.
    EXPECT_EQ(rows, 1);
}

// Runs the role dialog alone, outside the editor, on a hand-built role choice.
class RoleDialogTest : public AssertionEditorTest {
protected:
    // The entries the role dialog offers for `choice`, the selected one marked with '*', and whether OK
    // may be pressed; then `answer` (IDOK or IDCANCEL).
    std::vector<std::string> Offered(RoleChoice& choice, int answer, bool* okEnabled = nullptr, INT_PTR* result = nullptr)
    {
        // Collects the role entries, with '*' marking the selected one, then the person's name as
        // the last entry.
        std::vector<std::string> offered;
        WhenDialogOpens(nullptr, [&](HWND dialog) {
            test_support::PauseForScreenshot("role_dialog");
            for (int i = 0; i < ComboCount(dialog, IDC_ROLE_ROLE); ++i)
                offered.push_back((i == ComboSelection(dialog, IDC_ROLE_ROLE) ? "*" : "") +
                                  ComboText(dialog, IDC_ROLE_ROLE, i));
            offered.push_back(ItemText(dialog, IDC_ROLE_NAME));
            const bool enabled = IsItemEnabled(dialog, IDOK);
            if (okEnabled)
                *okEnabled = enabled;
            // Pressing IDOK while OK is disabled leaves the dialog open, so Cancel is pressed to
            // end it.
            Click(dialog, answer);
            // OK without a choice does nothing: the dialog is closed as the user would, by Cancel.
            if (answer == IDOK && !enabled)
                Click(dialog, IDCANCEL);
        });
        // The handler is already registered and runs while this call's modal dialog is up.
        const INT_PTR answered = ChooseRole(nullptr, choice);
        if (result)
            *result = answered;
        return offered;
    }

    // The program's own texts, for the picture of the dialog.
    test_support::ScopedLanguage english_{test_support::ScopedLanguage::Master()};
};

// The entries are sorted by name. "Principal" appears only when the choice allows it or when the
// link already holds role 0.
TEST_F(RoleDialogTest, OffersThePrincipalRoleOnlyWhenAllowedOrAlreadyHeld)
{
    const std::int32_t witness = AddRole("Witness");
    AddRole("Godparent");
    AssertionLink link = NewEventLink(per_);
    link.row.roleId = witness;
    // The principal role is not allowed, and the link holds Witness.
    RoleChoice choice{&link, false};
    EXPECT_EQ(Offered(choice, IDCANCEL), (std::vector<std::string>{"Godparent", "*Witness", "Per Aas"}));

    choice.principalAllowed = true;
    INT_PTR result = 0;
    // With the principal allowed, "Principal" sorts between the two named roles. OK keeps the
    // preselected Witness and returns 1.
    EXPECT_EQ(Offered(choice, IDOK, nullptr, &result),
              (std::vector<std::string>{"Godparent", "Principal", "*Witness", "Per Aas"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(link.row.roleId, witness);

    // The one principal of a one-principal type keeps its role on offer.
    link.row.roleId = 0;
    choice.principalAllowed = false;
    // A link already holding role 0 keeps "Principal" on offer, preselected, even when the choice
    // does not allow it.
    EXPECT_EQ(Offered(choice, IDCANCEL), (std::vector<std::string>{"Godparent", "*Principal", "Witness", "Per Aas"}));
}

// A link whose role id is not a stored role: OK stays disabled, and the role changes only when the
// user picks an entry.
TEST_F(RoleDialogTest, NothingToChooseKeepsOkDisabledAndTheRoleUnchanged)
{
    AssertionLink link = NewEventLink(per_);
    // No roles exist in this test yet, so id 5 is not a stored role.
    link.row.roleId = 5; // a role that is gone
    RoleChoice choice{&link, false};
    bool okEnabled = true;
    INT_PTR result = -1;
    // With no role stored, only the person's name is collected.
    EXPECT_EQ(Offered(choice, IDOK, &okEnabled, &result), (std::vector<std::string>{"Per Aas"}));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(link.row.roleId, 5);

    // An entry that is not the link's role is offered, not chosen: OK waits for the user's choice.
    const std::int32_t witness = AddRole("Witness");
    // Witness is now listed but not preselected, since the link's role is still 5.
    EXPECT_EQ(Offered(choice, IDOK, &okEnabled, &result), (std::vector<std::string>{"Witness", "Per Aas"}));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(link.row.roleId, 5);
    bool enabledOnChoice = false;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        // Choosing the first entry, Witness, is what enables OK.
        ChooseComboEntry(dialog, IDC_ROLE_ROLE, 0);
        enabledOnChoice = IsItemEnabled(dialog, IDOK);
        Click(dialog, IDOK);
    });
    // The role is written to the link only on this OK.
    EXPECT_EQ(ChooseRole(nullptr, choice), 1);
    EXPECT_TRUE(enabledOnChoice);
    EXPECT_EQ(link.row.roleId, witness);
}

} // namespace
