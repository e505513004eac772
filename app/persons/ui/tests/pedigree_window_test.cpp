// The pedigree window under a frame of the test's own, over a real database: what its boxes show,
// moving the chart by double-clicks, the one selection of the chart and the person command, and its
// answer when the database closes.
#include "persons/ui/pedigree_window.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/date_value.h"
#include "core/engine_transaction.h"
#include "core/event_type.h"
#include "core/event_type_row.h"
#include "core/event_type_tables.h"
#include "core/name_record.h"
#include "core/write_transaction.h"
#include "persons/event_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "res/frame_resource.h"
#include "res/pedigree_resource.h"
#include "settings/settings.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/mdi_test_frame.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/private_messages.h"

namespace {

using namespace dialog_test;
using test_support::RegisterTestWindowClass;
using test_support::ScopedLanguage;
using test_support::TestDatabase;
using Rows = std::vector<std::string>;

// The only text the window needs: the prefix of its title.
constexpr const char* PedigreeWindowTexts = "PEDIGREE_TITLE=Pedigree\n";

// The ids the pedigree asked to open, in order. SetUp clears it for each test.
std::vector<std::int32_t> OpenedPersons;

// Put in as the pedigree's person opener. It only records the id and returns no window, so a test
// can check which person the command asked for without opening a person window.
HWND RecordOpenedPerson(std::int32_t id)
{
    OpenedPersons.push_back(id);
    return nullptr;
}

// The boxes in the order children, person, father, mother, then the four grandparents.
constexpr int Boxes[] = {IDC_PEDIGREE_CHILDREN,        IDC_PEDIGREE_PERSON,          IDC_PEDIGREE_FATHER,
                         IDC_PEDIGREE_MOTHER,          IDC_PEDIGREE_GRANDPARENT + 0, IDC_PEDIGREE_GRANDPARENT + 1,
                         IDC_PEDIGREE_GRANDPARENT + 2, IDC_PEDIGREE_GRANDPARENT + 3};

class PedigreeWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // List views and standard controls must be registered before any chart is made. The window
        // class is registered once per suite with the window's extra bytes.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        AppInstance = GetModuleHandleA(nullptr);
        RegisterTestWindowClass("PedigreeWClass", PedigreeWndProc, PedigreeWindowExtraBytes);
    }

    void SetUp() override
    {
        // Fixed window settings, so the layout measured in the first test is the same on every
        // run.
        CurrentSettings.edit.PedigreeWindowX = 630;
        CurrentSettings.edit.PedigreeWindowY = 300;
        CurrentDatabase = database_.get();
        OpenedPersons.clear();
        SetPedigreePersonOpener(RecordOpenedPerson);
        // The frame offers IDM_VIEW_PERSON, so the tests can read whether the frame enables it for
        // the active window.
        test_support::OpenMdiTestFrame("PedigreeTestFrame", {IDM_VIEW_PERSON});

        // Sex 1 persons fill the father's places and sex 2 the mother's. Jakob's parents are Nils
        // and Ida, Nils's are Per and Anna, Ida has only her father Ole, Per has only his mother
        // Eva, and Karl is Jakob's child.
        jakob_ = AddPerson(1, "Jakob", "Holm");
        nils_ = AddPerson(1, "Nils", "Holm");
        ida_ = AddPerson(2, "Ida", "Berg");
        per_ = AddPerson(1, "Per", "Holm");
        anna_ = AddPerson(2, "Anna", "Lund");
        ole_ = AddPerson(1, "Ole", "Berg");
        eva_ = AddPerson(2, "Eva", "Holm");
        karl_ = AddPerson(1, "Karl", "Holm");
        Relate(nils_, jakob_);
        Relate(ida_, jakob_);
        Relate(per_, nils_);
        Relate(anna_, nils_);
        Relate(ole_, ida_);
        Relate(eva_, per_);
        Relate(jakob_, karl_);
        // These events give the years in the entries: "Jakob Holm (1850-1910)", "Nils Holm
        // (1821-)" and "Ida Berg (-1899)", and "(-)" for everyone without events.
        const std::int32_t birth = AddEventType("Birth", EventClassBirth);
        const std::int32_t death = AddEventType("Death", EventClassDeath);
        AddEvent(birth, jakob_, 1850);
        AddEvent(death, jakob_, 1910);
        AddEvent(birth, nils_, 1821);
        AddEvent(death, ida_, 1899);
    }

    void TearDown() override
    {
        // The frame and its windows are closed while CurrentDatabase still points at the database.
        test_support::CloseMdiTestFrame();
        CurrentDatabase = nullptr;
        SetPedigreePersonOpener(nullptr);
    }

    static void Pump() { test_support::PumpMessages(); }

    Database& db() { return *database_; }

    // The name is saved first so that the person can refer to its id. A NewId of 0 or a failed
    // write rolls back the whole transaction, and the helper then returns 0.
    std::int32_t AddPerson(std::uint8_t sex, const char* given, const char* surname)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(db(), [&] {
            NameRecord name(db());
            name.AppendPart(NamePartGiven, given);
            name.AppendPart(NamePartSurname, surname);
            if (!name.Save())
                return false;
            PersonRecord person(db());
            person.row.nameId = name.Id();
            person.row.sex = sex;
            if (person.NewId() == 0)
                return false;
            id = person.Id();
            return person.Write() == 0;
        }));
        return id;
    }

    std::int32_t AddEventType(const char* name, int classCode)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(db(), [&] {
            // CreateEventType answers 0 on failure, which fails the transaction and the EXPECT.
            id = CreateEventType(name, 0, classCode, -1, EventTypeKindEvent, 1, 1, nullptr, nullptr, db());
            return id != 0;
        }));
        return id;
    }

    void AddEvent(std::int32_t type, std::int32_t person, int year)
    {
        // The date has one Gregorian value with only its year set, and an empty second value for a
        // single date.
        EventAssertion event(db());
        event.LoadLinked();
        event.row.typeId = type;
        DateRange date = {};
        date.type = DateRangeSingle;
        date.dates.first = EmptyDateValue();
        date.dates.first.calendar = CalendarGregorian;
        date.dates.first.SetYear(year);
        date.dates.second = EmptyDateValue();
        event.SetDate(date);
        auto link = std::make_unique<AssertionLink>(db());
        link->row.kind = AssertionEvent;
        link->row.personId = person;
        // order_ is shared by every event and relationship link, so each link in the database gets
        // its own increasing order.
        link->row.order = ++order_;
        event.Links().Append(std::move(link));
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return event.Save(); }));
    }

    void Relate(std::int32_t parent, std::int32_t child)
    {
        Relationship relationship(db());
        relationship.LoadLinked();
        relationship.row.relation = RelationBiological;
        // Two links, the parent first and then the child, each given the role that places it in
        // the relationship.
        for (const auto& [person, role] : {std::pair{parent, RelationshipParentRole}, std::pair{child, RelationshipChildRole}}) {
            auto link = std::make_unique<AssertionLink>(db());
            link->row.kind = AssertionRelationship;
            link->row.personId = person;
            link->row.roleId = role;
            link->row.order = ++order_;
            relationship.Links().Append(std::move(link));
        }
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return relationship.Save(); }));
    }

    // The chart is the window's first child, and every box is a list view inside it.
    static HWND Chart(HWND window) { return GetWindow(window, GW_CHILD); }

    static Rows Entries(HWND window, int box) { return ListViewRows(GetDlgItem(Chart(window), box), 1); }

    // Every box's entries, one string per box with the entries joined by ";".
    static Rows AllBoxes(HWND window)
    {
        Rows boxes;
        // One string per box in the order of Boxes. A box with no entry gives "".
        for (int box : Boxes) {
            std::string joined;
            for (const std::string& entry : Entries(window, box))
                joined += (joined.empty() ? "" : ";") + entry;
            boxes.push_back(joined);
        }
        return boxes;
    }

    static bool IndicatorShown(HWND window, int index)
    {
        // The style bit is read instead of IsWindowVisible, so the result does not depend on
        // whether the window itself is shown.
        return (GetWindowLongA(GetDlgItem(Chart(window), IDC_PEDIGREE_ANCESTORS + index), GWL_STYLE) & WS_VISIBLE) != 0;
    }

    // Sends the chart the NM_DBLCLK notification a list would send. A row of -1 is a double-click
    // on empty space.
    static void DoubleClick(HWND window, int box, int row)
    {
        HWND list = GetDlgItem(Chart(window), box);
        NMITEMACTIVATE activation{};
        activation.hdr = {list, static_cast<UINT_PTR>(box), static_cast<UINT>(NM_DBLCLK)};
        activation.iItem = row;
        SendMessageA(Chart(window), WM_NOTIFY, box, reinterpret_cast<LPARAM>(&activation));
    }

    static bool ViewPersonEnabled() { return test_support::FrameCommandEnabled(IDM_VIEW_PERSON); }

    ScopedLanguage language_{PedigreeWindowTexts};
    TestDatabase database_{false};
    std::int32_t order_ = 0;
    std::int32_t jakob_ = 0, nils_ = 0, ida_ = 0, per_ = 0, anna_ = 0, ole_ = 0, eva_ = 0, karl_ = 0;
};

TEST_F(PedigreeWindowTest, ShowsThreeGenerationsAndTheAncestorIndicators)
{
    HWND window = OpenPedigreeWindow(jakob_);
    ASSERT_NE(window, nullptr);
    // The title is the prefix, the centre person's name and "[#id]".
    EXPECT_EQ(WindowText(window), "Pedigree - Jakob Holm [#" + std::to_string(jakob_) + "]");
    // The mother's mother is empty because Ida has only a father.
    EXPECT_EQ(AllBoxes(window), (Rows{"Karl Holm (-)", "Jakob Holm (1850-1910)", "Nils Holm (1821-)",
                                      "Ida Berg (-1899)", "Per Holm (-)", "Anna Lund (-)", "Ole Berg (-)", ""}));
    // Indicator i follows grandparent i having parents of their own: only Per, who has Eva, shows
    // one.
    const bool shown[] = {true, false, false, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(IndicatorShown(window, i), shown[i]) << i;
    // An entry is its name: a cut name shows whole as a tip, and the row beside the name is empty space.
    for (int box : Boxes)
        EXPECT_EQ(SendDlgItemMessageA(Chart(window), box, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) &
                      (LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT),
                  LVS_EX_LABELTIP)
            << box;
    RECT client{};
    GetClientRect(window, &client);
    RECT person{};
    GetWindowRect(GetDlgItem(Chart(window), IDC_PEDIGREE_PERSON), &person);
    // Screen coordinates are mapped into the chart's. The RECT is passed as its two corner points.
    MapWindowPoints(nullptr, Chart(window), reinterpret_cast<POINT*>(&person), 2);
    // The centre box's place follows the client size. For a client 700 wide, left is (700-70)/3+30
    // = 240, and its top is 10 above the middle.
    EXPECT_EQ(person.left, (client.right - 70) / 3 + 30);
    EXPECT_EQ(person.top, client.bottom / 2 - 10);
    test_support::PauseForScreenshot("pedigree");
    // An id of 0 makes no window.
    EXPECT_EQ(OpenPedigreeWindow(0), nullptr);
}

TEST_F(PedigreeWindowTest, DoubleClickMovesTheChartAndEmptySpaceDoesNothing)
{
    HWND window = OpenPedigreeWindow(jakob_);
    ASSERT_NE(window, nullptr);
    DoubleClick(window, IDC_PEDIGREE_GRANDPARENT + 0, -1);
    EXPECT_EQ(Entries(window, IDC_PEDIGREE_PERSON), (Rows{"Jakob Holm (1850-1910)"}));
    // The father's father to the centre: his son among the children, his mother above.
    DoubleClick(window, IDC_PEDIGREE_GRANDPARENT + 0, 0);
    // With Per at the centre, Nils is his child, the father box is empty and Eva is the mother. No
    // grandparents are left.
    EXPECT_EQ(AllBoxes(window), (Rows{"Nils Holm (1821-)", "Per Holm (-)", "", "Eva Holm (-)", "", "", "", ""}));
    EXPECT_EQ(WindowText(window), "Pedigree - Per Holm [#" + std::to_string(per_) + "]");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(IndicatorShown(window, i)) << i;
}

TEST_F(PedigreeWindowTest, OneEntryIsSelectedInTheWholeChartAndOpensInAPersonWindow)
{
    HWND window = OpenPedigreeWindow(jakob_);
    ASSERT_NE(window, nullptr);
    // Activated, so that the frame reads the command's state from this window.
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    EXPECT_FALSE(ViewPersonEnabled());
    HWND father = GetDlgItem(Chart(window), IDC_PEDIGREE_FATHER);
    HWND child = GetDlgItem(Chart(window), IDC_PEDIGREE_CHILDREN);
    // A selection in one box clears the other boxes: the chart has one selected entry in all.
    SelectListViewRow(father, 0);
    EXPECT_TRUE(ViewPersonEnabled());
    SelectListViewRow(child, 0);
    EXPECT_EQ(SendMessageA(father, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(child, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    test_support::PauseForScreenshot("pedigree_selected");
    SendMessageA(window, WM_COMMAND, IDM_VIEW_PERSON, 0);
    // The command opens the selected child, Karl, through the recording opener.
    EXPECT_EQ(OpenedPersons, (std::vector<std::int32_t>{karl_}));
    // A new centre has no selection.
    DoubleClick(window, IDC_PEDIGREE_CHILDREN, 0);
    EXPECT_FALSE(ViewPersonEnabled());
    SendMessageA(window, WM_COMMAND, IDM_VIEW_PERSON, 0);
    EXPECT_EQ(OpenedPersons.size(), 1u);
}

TEST_F(PedigreeWindowTest, EveryCallMakesAWindowAndAClosingDatabaseClosesThemAll)
{
    HWND first = OpenPedigreeWindow(jakob_);
    HWND second = OpenPedigreeWindow(jakob_);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    SendMessageA(MdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    SelectListViewRow(GetDlgItem(Chart(first), IDC_PEDIGREE_FATHER), 0);
    EXPECT_TRUE(ViewPersonEnabled());
    // Both windows answer 0 to the close query. From then on neither the command nor a
    // double-click reaches the database.
    EXPECT_EQ(SendMessageA(first, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_EQ(SendMessageA(second, WM_QUERYCLOSECHILD, 0, 0), 0);
    // From the answer on nothing of the database is used, even before the window is gone.
    EXPECT_FALSE(ViewPersonEnabled());
    SendMessageA(first, WM_COMMAND, IDM_VIEW_PERSON, 0);
    DoubleClick(first, IDC_PEDIGREE_FATHER, 0);
    EXPECT_TRUE(OpenedPersons.empty());
    // Closing the database and pumping the messages destroys both windows.
    database_.Close();
    CurrentDatabase = nullptr;
    Pump();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
}

} // namespace
