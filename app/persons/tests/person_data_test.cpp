// The personal-data rows of a person's links against real database files, the deletion of the assertion
// behind a link, and the link notices of other windows applied to a loaded person's list.
#include "persons/person_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_type_row.h"
#include "core/role.h"
#include "persons/person_record.h"
#include "persons/tests/person_test_support.h"
#include "tests/support/recording_notice_sink.h"

namespace {

using namespace person_test;

using test_support::RecordingSink;

// The helpers turn a stored person's links into rows with DescribePersonDataLink, one row per
// loaded link, in list order.
class PersonData : public PersonTest {
protected:
    // The rows of the person's links in list order.
    std::vector<PersonDataRow> Rows(std::int32_t personId)
    {
        // Each call reads the person anew, so the rows reflect what is stored at that moment, not
        // an earlier load.
        PersonRecord person(db());
        person.ReadAndLoad(personId);
        std::vector<PersonDataRow> rows;
        for (std::size_t i = 0; i < person.Links().Count(); ++i)
            rows.push_back(DescribePersonDataLink(person.Links()[i], db()));
        return rows;
    }
    PersonDataRow OnlyRow(std::int32_t personId)
    {
        std::vector<PersonDataRow> rows = Rows(personId);
        // Exactly one row is expected. If there is none, an empty row is returned so the caller's
        // checks fail instead of indexing an empty vector.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? PersonDataRow{} : rows[0];
    }
};

void ExpectRow(const PersonDataRow& row, int image, const std::string& kind, const std::string& date,
               const std::string& description)
{
    EXPECT_EQ(row.image, image);
    EXPECT_EQ(row.kind, kind);
    EXPECT_EQ(row.date, date);
    EXPECT_EQ(row.description, description);
}

// The four links come back in the order their assertions were stored: event, attribute, name,
// info.
TEST_F(PersonData, EachKindShowsItsImageKindDateAndDescription)
{
    const std::int32_t me = AddPerson(db(), SexFemale, "Ada", "Lind");
    StoreEvent(EventTypeId("Birth"), {{me}}, 0, YearDate(1901, 2, 3), "Bergen");
    StoreAttribute(AttributeTypeId("Height"), me, 0, YearDate(1930), 170);
    StoreName(me);
    StoreInfo(me);

    const std::vector<PersonDataRow> rows = Rows(me);
    ASSERT_EQ(rows.size(), 4u);
    // Dates show as day.month.year. A year-only date shows zeros for day and month, as the
    // attribute's 1930 gives "00.00.1930".
    ExpectRow(rows[0], PersonDataImageEvent, "Birth", "03.02.1901", "Bergen");
    ExpectRow(rows[1], PersonDataImageAttribute, "Height", "00.00.1930", "170");
    // Names and infos carry no date. Their kind column holds the fixed text keys shown, and the
    // description holds the alias name or the info text.
    ExpectRow(rows[2], PersonDataImageName, "PERSON_DATA_NAME", "", "Alias Name");
    ExpectRow(rows[3], PersonDataImageInfo, "PERSON_INFO", "", "lived by the sea");
}

TEST_F(PersonData, AWitnessSeesItsRoleAndAnInformationItsFirstLine)
{
    const std::int32_t me = AddPerson(db(), SexMale, "Ole", "Lind");
    const std::int32_t other = AddPerson(db(), SexMale, "Per", "Lind");
    std::int32_t role = 0;
    // The lambda succeeds only when CreateRole returns a nonzero id, so a zero id makes the
    // transaction's result false and the assertion fails.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return (role = CreateRole("Godfather", db())) != 0; }));
    StoreEvent(EventTypeId("Baptism"), {{other}, {me, role}});
    // A participant in a role sees the role's name as the kind instead of the event type.
    // StoreEvent's default date shows as "00.00.1900", and with no place the description is empty.
    ExpectRow(OnlyRow(me), PersonDataImageEvent, "Godfather", "00.00.1900", "");

    const std::int32_t info = StoreInfo(other);
    InfoAssertion stored(info, db());
    stored.LoadLinked();
    // The info text spans two lines joined by CR LF; the row's description keeps only the first.
    stored.Text()->SetText("first line\r\nsecond line");
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return stored.Save(); }));
    // Index 1 is used because the other person's first link is the baptism stored above.
    EXPECT_EQ(Rows(other)[1].description, "first line");
}

TEST_F(PersonData, AMarriageShowsEachSpouseTheOther)
{
    const std::int32_t husband = AddPerson(db(), SexMale, "Ole", "Lind");
    const std::int32_t wife = AddPerson(db(), SexFemale, "Kari", "Berg");
    const std::int32_t marriage = EventTypeId("Marriage", EventClassMarriage, 1, 2);
    StoreEvent(marriage, {{husband}, {wife}}, 0, YearDate(1925), "Oslo");
    // For an event with two principals, each side's description is the other spouse's name instead
    // of the place "Oslo".
    ExpectRow(OnlyRow(husband), PersonDataImageEvent, "Marriage", "00.00.1925", "Kari Berg");
    ExpectRow(OnlyRow(wife), PersonDataImageEvent, "Marriage", "00.00.1925", "Ole Lind");
}

struct SideCase {
    std::uint8_t parentSex;
    const char* childSees;
};

// The same parent-child check runs once for each parent sex listed in the instantiation below.
class PersonRelationshipSides : public PersonData, public ::testing::WithParamInterface<SideCase> {};

TEST_P(PersonRelationshipSides, TheChildSeesTheParentBySexAndTheParentSeesAChild)
{
    const SideCase& c = GetParam();
    const std::int32_t parent = AddPerson(db(), c.parentSex, "Pia", "Lind");
    const std::int32_t child = AddPerson(db(), SexMale, "Tor", "Lind");
    StoreRelationship(parent, child);
    // The child's kind depends on the parent's sex, and unknown sex gives the generic parent text.
    // The parent sees the child text whatever the sexes.
    ExpectRow(OnlyRow(child), PersonDataImageRelationship, c.childSees, "", "Pia Lind");
    ExpectRow(OnlyRow(parent), PersonDataImageRelationship, "STANDARD_CHILD", "", "Tor Lind");
}

INSTANTIATE_TEST_SUITE_P(Cases, PersonRelationshipSides,
                         ::testing::Values(SideCase{SexMale, "STANDARD_FATHER"}, SideCase{SexFemale, "STANDARD_MOTHER"},
                                           SideCase{SexUnknown, "STANDARD_PARENT"}));

TEST_F(PersonData, ARelationshipWithoutItsOtherParticipantShowsEmptyTexts)
{
    const std::int32_t parent = AddPerson(db(), SexMale, "Pål", "Lind");
    const std::int32_t child = AddPerson(db(), SexMale, "Tor", "Lind");
    StoreRelationship(parent, child);
    PersonRecord childRecord(db());
    childRecord.ReadAndLoad(child);
    // Only the child's link row is deleted, which leaves the relationship with the parent as its
    // single participant.
    ASSERT_TRUE(RunWriteTransaction(
        db(), [&] { return AssertionLink::DeleteById(childRecord.Links()[0].Id(), db()); }));

    // With the other side gone, the parent's row keeps the relationship image but has no kind,
    // date or name.
    ExpectRow(OnlyRow(parent), PersonDataImageRelationship, "", "", "");
}

TEST_F(PersonData, AnAssertionThatCannotBeReadGivesEmptyTexts)
{
    const std::int32_t me = AddPerson(db(), SexMale, "Ole", "Lind");
    AssertionLink link(db());
    link.row.kind = AssertionAttribute;
    // No attribute with id 999 was stored, so there is nothing to read. Only the image, which
    // comes from the link's kind, is filled.
    link.row.assertionId = 999;
    link.row.personId = me;
    ExpectRow(DescribePersonDataLink(link, db()), PersonDataImageAttribute, "", "", "");
}

TEST_F(PersonData, DeletingARelationshipPostsTheRemovalOfBothLinks)
{
    const std::int32_t parent = AddPerson(db(), SexMale, "Pål", "Lind");
    const std::int32_t child = AddPerson(db(), SexMale, "Tor", "Lind");
    const std::int32_t relationship = StoreRelationship(parent, child);
    PersonRecord parentRecord(db());
    parentRecord.ReadAndLoad(parent);
    PersonRecord childRecord(db());
    childRecord.ReadAndLoad(child);
    const std::int32_t parentLink = parentRecord.Links()[0].Id();
    const std::int32_t childLink = childRecord.Links()[0].Id();

    RecordingSink sink;
    // Deleting through the parent's link removes the relationship row. The sink records one
    // removal per link, the parent's first, each carrying that person's id and that person's link
    // id.
    ASSERT_TRUE(DeleteAssertion(parentRecord.Links()[0], db(), &sink));
    EXPECT_FALSE(RowExists(db(), TableRelationship, relationship));
    const std::vector<RecordingSink::Entry> expected = {
        {NoticeAssertionLinkRemoved, static_cast<std::uint32_t>(parent), parentLink},
        {NoticeAssertionLinkRemoved, static_cast<std::uint32_t>(child), childLink},
    };
    EXPECT_EQ(sink.posted, expected);
}

TEST_F(PersonData, DeletingASharedEventKeepsItForTheOtherParticipant)
{
    const std::int32_t me = AddPerson(db(), SexMale, "Ole", "Lind");
    const std::int32_t other = AddPerson(db(), SexFemale, "Kari", "Berg");
    const std::int32_t event = StoreEvent(EventTypeId("Census"), {{me}, {other}});
    PersonRecord person(db());
    person.ReadAndLoad(me);
    // A null sink is passed, so nothing is recorded for this delete.
    ASSERT_TRUE(DeleteAssertion(person.Links()[0], db(), nullptr));
    // The census still has the other participant, so its row stays and only this person's link
    // goes.
    EXPECT_TRUE(RowExists(db(), TableEvent2, event));
    EXPECT_TRUE(Rows(me).empty());
    EXPECT_EQ(Rows(other).size(), 1u);
}

TEST_F(PersonData, LinkNoticesChangeTheLoadedList)
{
    const std::int32_t me = AddPerson(db(), SexMale, "Ole", "Lind");
    StoreInfo(me);
    PersonRecord person(db());
    person.ReadAndLoad(me);
    // links refers into person's own list, so the calls below change that loaded record in place.
    RecordList<AssertionLink>& links = person.Links();
    ASSERT_EQ(links.Count(), 1u);

    // A second info is stored after the load. A fresh record supplies the new link's id, which the
    // older list lacks.
    StoreInfo(me);
    PersonRecord fresh(db());
    fresh.ReadAndLoad(me);
    const std::int32_t added = fresh.Links()[1].Id();
    EXPECT_TRUE(AppendAddedLink(links, added, db()));
    // Appending an id the list already holds returns false and leaves the count at 2.
    EXPECT_FALSE(AppendAddedLink(links, added, db())) << "a link the list holds is not appended twice";
    ASSERT_EQ(links.Count(), 2u);
    EXPECT_EQ(links[1].Id(), added);
    EXPECT_EQ(+links[1].row.kind, AssertionInfo);

    // The order is changed and written through the fresh record. RereadLink must then bring the
    // stored 77 into the older list's entry.
    fresh.Links()[1].row.order = 77;
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return fresh.Links()[1].Write() == 0; }));
    EXPECT_TRUE(RereadLink(links, added));
    EXPECT_EQ(+links[1].row.order, 77);
    // An id the list does not hold is reported as not found.
    EXPECT_FALSE(RereadLink(links, 12345));

    const std::int32_t first = links[0].Id();
    // Dropping the first link moves the added one to index 0. A second drop of the same id finds
    // nothing and returns false.
    EXPECT_TRUE(DropRemovedLink(links, first));
    ASSERT_EQ(links.Count(), 1u);
    EXPECT_EQ(links[0].Id(), added);
    EXPECT_FALSE(DropRemovedLink(links, first));
}

struct RefillCase {
    int before;
    int rows;
    int after;
};

class RowsAfterRefill : public ::testing::TestWithParam<RefillCase> {};

TEST_P(RowsAfterRefill, KeepsThePositionOrTakesTheLastRow)
{
    // RowAfterRefill takes the row selected before a refill and the new row count, and gives the
    // row to select afterwards.
    EXPECT_EQ(RowAfterRefill(GetParam().before, GetParam().rows), GetParam().after);
}

// Worked cases: row 1 of 3 stays 1. Row 2 with only 2 rows becomes the last row, 1. No rows gives
// -1. A selection of -1 stays -1. Row 5 of 3 becomes the last row, 2.
INSTANTIATE_TEST_SUITE_P(Cases, RowsAfterRefill,
                         ::testing::Values(RefillCase{1, 3, 1}, RefillCase{2, 2, 1}, RefillCase{0, 0, -1},
                                           RefillCase{-1, 4, -1}, RefillCase{5, 3, 2}));

} // namespace
