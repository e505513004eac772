// The pedigree chart of a family stored through the record classes, its entry texts and its layout.
#include "persons/pedigree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/name_record.h"
#include "core/event_type_row.h"
#include "persons/person_record.h"
#include "persons/tests/person_test_support.h"

namespace {

using namespace person_test;

// Each test gets its own database from PersonTest. The helpers create men with the surname Holm
// and women with the surname Berg, and the expected entry texts rely on these surnames.
class Pedigree : public PersonTest {
protected:
    std::int32_t Male(const char* given) { return AddPerson(db(), SexMale, given, "Holm"); }
    std::int32_t Female(const char* given) { return AddPerson(db(), SexFemale, given, "Berg"); }
    // Stores a birth with the person as the single participant and privacy 0, so it shows up in
    // the entry's years.
    void Born(std::int32_t person, const DateRange& date) { StoreEvent(BirthType(), {{person}}, 0, date); }
    void Died(std::int32_t person, int year) { StoreEvent(DeathType(), {{person}}, 0, YearDate(year)); }
    // The type id is fetched through EventTypeId on first use and kept. Every birth in a test then
    // shares one type, and 0 marks a type not yet fetched.
    std::int32_t BirthType()
    {
        if (birthType_ == 0)
            birthType_ = EventTypeId("Birth", EventClassBirth);
        return birthType_;
    }
    std::int32_t DeathType()
    {
        if (deathType_ == 0)
            deathType_ = EventTypeId("Death", EventClassDeath);
        return deathType_;
    }
    // The person is read and its links loaded first. BuildPedigreeChart receives the loaded
    // record, not just an id.
    PedigreeChart ChartOf(std::int32_t id)
    {
        PersonRecord person(db());
        person.ReadAndLoad(id);
        return BuildPedigreeChart(person);
    }
    std::string EntryOf(std::int32_t id)
    {
        PersonRecord person(db());
        person.ReadAndLoad(id);
        return PedigreeEntryText(person);
    }

private:
    std::int32_t birthType_ = 0;
    std::int32_t deathType_ = 0;
};

TEST_F(Pedigree, EntryShowsTheYearsThatAreKnown)
{
    // Each entry is the given name, the surname and "(birth-death)", with an unknown year left
    // empty. A person with neither year therefore shows "(-)".
    const std::int32_t both = Male("Jakob");
    Born(both, YearDate(1850, 3, 2));
    Died(both, 1910);
    const std::int32_t bornOnly = Male("Nils");
    Born(bornOnly, YearDate(1820));
    const std::int32_t diedOnly = Female("Ida");
    Died(diedOnly, 1901);
    const std::int32_t none = Female("Anna");
    const std::int32_t yearUnknown = Male("Per");
    // A birth whose year is 0 gives no year, so Per's entry ends in "(-)" as if no birth were
    // stored.
    Born(yearUnknown, YearDate(0, 5, 1));
    const std::int32_t textDate = Male("Ole");
    // A text date carries no year, so Ole's entry also ends in "(-)".
    DateRange text = {};
    text.type = DateRangeText;
    text.SetText("in the spring of 1800");
    Born(textDate, text);

    const std::pair<std::int32_t, const char*> cases[] = {
        {both, "Jakob Holm (1850-1910)"}, {bornOnly, "Nils Holm (1820-)"}, {diedOnly, "Ida Berg (-1901)"},
        {none, "Anna Berg (-)"},          {yearUnknown, "Per Holm (-)"},   {textDate, "Ole Holm (-)"},
    };
    // The id is streamed into the failure message so a failing case can be told apart.
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(EntryOf(id), expected) << id;
}

// An entry is a text of 128 characters with its end: 127 are shown, as of every text of that size.
TEST_F(Pedigree, EntryAndTitleKeepTheirLimits)
{
    // Worked: 57 g's, a space and 57 s's make 115 characters, and " (1850-1910)" adds 12, so 127
    // fit whole. With 58 s's the text has 128 characters, and cutting at 127 drops the ")". Sixty
    // and sixty give 133, cut to 127. Ten and ten give 33, kept whole.
    const struct {
        std::size_t given;
        std::size_t surname;
        std::size_t shown;
    } cases[] = {
        {57, 57, 127}, // 115 characters of name and 12 of years: whole
        {57, 58, 127}, // one more: the closing parenthesis goes
        {60, 60, 127},
        {10, 10, 33},
    };
    for (const auto& c : cases) {
        const std::string given(c.given, 'g');
        const std::string surname(c.surname, 's');
        const std::int32_t id = AddPerson(db(), SexMale, given.c_str(), surname.c_str());
        Born(id, YearDate(1850));
        Died(id, 1910);
        const std::string whole = given + " " + surname + " (1850-1910)";
        // The expected text is the whole entry cut to the shown length. substr leaves a shorter
        // text as it is.
        EXPECT_EQ(EntryOf(id), whole.substr(0, c.shown)) << whole.size();
    }

    const std::int32_t id = AddPerson(db(), SexMale, std::string(60, 'g').c_str(), std::string(60, 's').c_str());
    PersonRecord person(db());
    person.ReadAndLoad(id);
    // A 250-character title plus a 121-character name must come back PedigreeTitleSize - 1
    // characters long.
    const std::string title = PedigreeTitle(std::string(250, 't').c_str(), person);
    EXPECT_EQ(title.size(), PedigreeTitleSize - 1);

    const std::int32_t short_ = Male("Jakob");
    PersonRecord named(db());
    named.ReadAndLoad(short_);
    // With a stored person the title is the given text, " - ", the name and the id inside
    // "[#...]". A record never read gives the given text alone.
    EXPECT_EQ(PedigreeTitle("Pedigree", named), "Pedigree - Jakob Holm [#" + std::to_string(short_) + "]");
    PersonRecord unsaved(db());
    EXPECT_EQ(PedigreeTitle("Pedigree", unsaved), "Pedigree");
}

TEST_F(Pedigree, ThreeGenerationsWithAncestorIndicators)
{
    const std::int32_t centre = Male("Jakob");
    const std::int32_t father = Male("Nils");
    const std::int32_t mother = Female("Ida");
    const std::int32_t fathersFather = Male("Per");
    const std::int32_t fathersMother = Female("Anna");
    const std::int32_t mothersFather = Male("Ole");
    const std::int32_t greatGrandmother = Female("Eva");
    const std::int32_t firstChild = Male("Karl");
    const std::int32_t secondChild = Female("Lena");
    StoreRelationship(father, centre);
    StoreRelationship(mother, centre, RelationAdoptive); // any kind counts
    StoreRelationship(fathersFather, father);
    StoreRelationship(fathersMother, father);
    StoreRelationship(mothersFather, mother);
    StoreRelationship(greatGrandmother, fathersFather); // only the mother of a grandparent is recorded
    StoreRelationship(centre, firstChild);
    StoreRelationship(centre, secondChild);
    Born(centre, YearDate(1850));

    // Grandparents are indexed father's father, father's mother, mother's father, mother's mother.
    // The unrecorded mother's mother therefore stays at id 0 with an empty text.
    const PedigreeChart chart = ChartOf(centre);
    EXPECT_EQ(chart.person.id, centre);
    EXPECT_EQ(chart.person.text, "Jakob Holm (1850-)");
    // Children appear in the order their relationships were stored, each with the same entry
    // format as the person.
    ASSERT_EQ(chart.children.size(), 2u);
    EXPECT_EQ(chart.children[0].id, firstChild);
    EXPECT_EQ(chart.children[0].text, "Karl Holm (-)");
    EXPECT_EQ(chart.children[1].id, secondChild);
    EXPECT_EQ(chart.father.id, father);
    EXPECT_EQ(chart.mother.id, mother);
    EXPECT_EQ(chart.mother.text, "Ida Berg (-)");
    const std::int32_t expected[GrandparentCount] = {fathersFather, fathersMother, mothersFather, 0};
    // Only the father's father has a recorded parent, the great-grandmother, so only his indicator
    // is set.
    const bool indicators[GrandparentCount] = {true, false, false, false};
    for (int i = 0; i < GrandparentCount; ++i) {
        EXPECT_EQ(chart.grandparents[i].id, expected[i]) << i;
        EXPECT_EQ(chart.hasAncestors[i], indicators[i]) << i;
    }
    EXPECT_TRUE(chart.grandparents[MothersMother].text.empty());
}

TEST_F(Pedigree, PersonWithoutParentsAndAtMost24Children)
{
    const std::int32_t centre = Female("Ida");
    std::vector<std::int32_t> children;
    // Thirty children exceed PedigreeChildCapacity. The chart keeps the first ones in storing
    // order and drops the rest.
    for (int i = 0; i < 30; ++i) {
        children.push_back(Male("Child"));
        StoreRelationship(centre, children.back());
    }
    const PedigreeChart chart = ChartOf(centre);
    ASSERT_EQ(chart.children.size(), static_cast<std::size_t>(PedigreeChildCapacity));
    for (int i = 0; i < PedigreeChildCapacity; ++i)
        EXPECT_EQ(chart.children[i].id, children[i]);
    // With no parents stored, father, mother and all four grandparents keep id 0 and no indicator.
    EXPECT_EQ(chart.father.id, 0);
    EXPECT_EQ(chart.mother.id, 0);
    for (int i = 0; i < GrandparentCount; ++i) {
        EXPECT_EQ(chart.grandparents[i].id, 0);
        EXPECT_FALSE(chart.hasAncestors[i]);
    }
}

TEST(PedigreeLayout, BoxesIndicatorsAndConnectors)
{
    // w 430, h 280: column 120, second column at 150, third at 290; m 140, q 70, b 210, e 35.
    const PedigreeLayout layout = LayOutPedigree(430, 280);
    // Worked from the stated sizes: the person box's centre, 130 + 10 = 140, is half of 280. The
    // father's and mother's centres, 70 and 210, are a quarter and three quarters of it. The
    // grandparents' centres, 35, 105, 175 and 245, are the odd eighths, and each box starts 10
    // above its centre.
    EXPECT_EQ(layout.children, (LayoutBox{10, 60, 120, 160}));
    EXPECT_EQ(layout.person, (LayoutBox{150, 130, 120, 20}));
    EXPECT_EQ(layout.father, (LayoutBox{230, 60, 120, 20}));
    EXPECT_EQ(layout.mother, (LayoutBox{230, 200, 120, 20}));
    const int grandparentY[] = {25, 95, 165, 235};
    const int indicatorY[] = {31, 101, 171, 241};
    for (int i = 0; i < GrandparentCount; ++i) {
        EXPECT_EQ(layout.grandparents[i], (LayoutBox{290, grandparentY[i], 120, 20})) << i;
        // Each indicator sits 2 past the grandparent box's right edge (290 + 120 = 410) and 6
        // below the box's top.
        EXPECT_EQ(layout.indicators[i].x, 412) << i;
        EXPECT_EQ(layout.indicators[i].y, indicatorY[i]) << i;
    }
    // The first line runs from the children box's right edge at 130 to the person box at 150, at
    // height 140. The rest are the vertical and horizontal connectors at x 220 and x 280 leading
    // to the parents and grandparents.
    const LayoutBox lines[] = {{130, 140, 20, 1}, {220, 71, 1, 140}, {220, 70, 10, 1},  {220, 210, 10, 1},
                               {280, 36, 1, 70},  {280, 176, 1, 70}, {280, 35, 10, 1},  {280, 105, 10, 1},
                               {280, 175, 10, 1}, {280, 245, 10, 1}};
    for (std::size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(layout.lines[i], lines[i]) << i;
    // The column width is 116, four less than the 120 of each box.
    EXPECT_EQ(layout.columnWidth, 116);
}

TEST(PedigreeLayout, SmallAreasAreLaidOutAsTheSmallestOne)
{
    const PedigreeLayout smallest = LayOutPedigree(PedigreeSmallestWidth, PedigreeSmallestHeight);
    const std::pair<int, int> sizes[] = {{0, 0}, {100, 100}, {359, 239}, {360, 10}, {10, 240}};
    // Every size here has its width, its height or both too small. The children box, the mother's
    // mother box and lines[5] must each match the smallest layout.
    for (const auto& [w, h] : sizes) {
        const PedigreeLayout layout = LayOutPedigree(w, h);
        EXPECT_EQ(layout.children, smallest.children) << w << "x" << h;
        EXPECT_EQ(layout.grandparents[MothersMother], smallest.grandparents[MothersMother]) << w << "x" << h;
        EXPECT_EQ(layout.lines[5], smallest.lines[5]) << w << "x" << h;
    }
    // A wider area keeps the smallest height when only the height is too small.
    EXPECT_EQ(LayOutPedigree(430, 10).person.y, smallest.person.y);
    // Only the height falls back here; the wide area still gives the person box the same width of
    // 120 as at 430 by 280.
    EXPECT_EQ(LayOutPedigree(430, 10).person.width, 120);
}

} // namespace
