// The place list: place rows gathered into distinct texts (flat, by sort text, and by index text for the
// hierarchy), kept in the place cache until a place row changes, and the hierarchy built from the index
// texts.
#include "records/place_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/engine_transaction.h"
#include "core/place_record.h"
#include "tests/support/test_database.h"

namespace {

using test_support::TestDatabase;

PlaceListEntry Entry(std::uint32_t id, const char* text)
{
    PlaceListEntry entry = {id, 0, 0, 1, {}};
    std::strncpy(entry.text, text, sizeof entry.text - 1);
    return entry;
}

struct Counted {
    std::string text;
    std::uint32_t id;
    std::uint32_t rows;
    bool operator==(const Counted&) const = default;
};

std::vector<Counted> Summary(const std::vector<PlaceListEntry>& entries)
{
    std::vector<Counted> out;
    for (const PlaceListEntry& entry : entries)
        out.push_back({entry.text, entry.id, entry.rows});
    return out;
}

// The tree as one line per item: its depth in dots, its text and, when it has one, "#id".
std::vector<std::string> Outline(const std::vector<PlaceTreeItem>& items)
{
    std::vector<std::string> lines;
    std::vector<int> depth;
    for (const PlaceTreeItem& item : items) {
        const int level = item.parent < 0 ? 0 : depth[static_cast<std::size_t>(item.parent)] + 1;
        depth.push_back(level);
        std::string line(static_cast<std::size_t>(level), '.');
        line += item.text;
        if (item.id != 0)
            line += " #" + std::to_string(item.id);
        lines.push_back(line);
    }
    return lines;
}

// Only neighbours in the reading order are compared: rows of one text that another text parts are entries of
// their own.
TEST(PlaceListGrouping, NeighbouringRowsOfOneTextMakeOneEntryCountingThem)
{
    const struct {
        const char* what;
        std::vector<std::string> texts; // rows 1, 2, ... in reading order
        std::vector<Counted> entries;
    } cases[] = {
        {"two rows of one place", {"Oslo, Norway", "Oslo, Norway"}, {{"Oslo, Norway", 1, 2}}},
        {"different places", {"Asker", "Baerum"}, {{"Asker", 1, 1}, {"Baerum", 2, 1}}},
        {"case counts: another text", {"Oslo", "OSLO"}, {{"Oslo", 1, 1}, {"OSLO", 2, 1}}},
        {"rows of one text that the order parts",
         {"Oslo", "OSLO", "Oslo"},
         {{"Oslo", 1, 1}, {"OSLO", 2, 1}, {"Oslo", 3, 1}}},
        {"a text again after another", {"Asker", "Baerum", "Baerum", "Asker"},
         {{"Asker", 1, 1}, {"Baerum", 2, 2}, {"Asker", 4, 1}}},
        {"texts that differ past 127 characters: two entries, each shown cut",
         {std::string(127, 'a') + "b", std::string(127, 'a') + "c"},
         {{std::string(127, 'a'), 1, 1}, {std::string(127, 'a'), 2, 1}}},
        {"long texts equal to their end: one entry",
         {std::string(200, 'a'), std::string(200, 'a'), std::string(127, 'a') + "b"},
         {{std::string(127, 'a'), 1, 2}, {std::string(127, 'a'), 3, 1}}},
    };
    for (const auto& c : cases) {
        PlaceListGrouping grouping;
        std::uint32_t id = 0;
        for (const std::string& text : c.texts) {
            ++id;
            grouping.Add(id, 100 + id, 0, text);
        }
        EXPECT_EQ(Summary(grouping.Entries()), c.entries) << c.what;
        for (const PlaceListEntry& entry : grouping.Entries())
            EXPECT_EQ(entry.eventId, 100 + entry.id) << c.what << ": the owner of the entry's first row";
    }
}

TEST(PlaceTree, PartsBecomeItemsUnderTheirLargerUnits)
{
    const std::string twelve = "P1,P2,P3,P4,P5,P6,P7,P8,P9,P10,P11,P12";
    const struct {
        const char* what;
        std::vector<std::string> texts; // entries 1, 2, ... in index order
        std::vector<std::string> outline;
    } cases[] = {
        {"two towns of one county",
         {"Norway,Akershus,Asker", "Norway,Akershus,Baerum"},
         {"Norway", ".Akershus", "..Asker #1", "..Baerum #2"}},
        {"a country on its own and with a town",
         {"Norway", "Norway,Oslo"},
         {"Norway #1", ".Oslo #2"}},
        {"the larger unit after the smaller: it still gets its id",
         {"Norway,Oslo", "Norway"},
         {"Norway #2", ".Oslo #1"}},
        {"parts compare exactly",
         {"Norway,Oslo", "NORWAY,Oslo"},
         {"Norway", ".Oslo #1", "NORWAY", ".Oslo #2"}},
        {"a unit the order interrupts is not made twice",
         {"Norway,Asker", "NORWAY,Bergen", "Norway,Oslo"},
         {"Norway", ".Asker #1", "NORWAY", ".Bergen #2", ".Oslo #3"}},
        {"twelve parts: the tenth level holds the rest",
         {twelve},
         {"P1", ".P2", "..P3", "...P4", "....P5", ".....P6", "......P7", ".......P8", "........P9",
          ".........P10,P11,P12 #1"}},
        {"an empty part is an item too", {"Norway,,Oslo"}, {"Norway", ".", "..Oslo #1"}},
    };
    for (const auto& c : cases) {
        std::vector<PlaceListEntry> entries;
        std::uint32_t id = 0;
        for (const std::string& text : c.texts)
            entries.push_back(Entry(++id, text.c_str()));
        EXPECT_EQ(Outline(BuildPlaceTree(entries)), c.outline) << c.what;
    }
}

TEST(PlaceTree, NoItemLiesDeeperThanTheTenthLevel)
{
    std::vector<PlaceListEntry> entries;
    std::string text = "A";
    for (int parts = 1; parts <= 30; ++parts) {
        entries.push_back(Entry(static_cast<std::uint32_t>(parts), text.c_str()));
        text += ",A";
    }
    const std::vector<PlaceTreeItem> items = BuildPlaceTree(entries);
    std::vector<int> depth;
    for (const PlaceTreeItem& item : items) {
        depth.push_back(item.parent < 0 ? 0 : depth[static_cast<std::size_t>(item.parent)] + 1);
        EXPECT_LT(depth.back(), PlaceTreeLevels) << item.text;
        EXPECT_NE(item.id, 0u) << "every item ends some entry: " << item.text;
    }
    // Nine inner levels, and one item at the tenth for each entry of ten parts or more.
    EXPECT_EQ(items.size(), 9u + 21u);
}

class PlaceLists : public testing::Test {
protected:
    // A place row of the text's comma-separated parts (each of type 1) owned by `eventId`; its id.
    std::int32_t AddPlace(const char* text, std::int32_t eventId = 0, std::int32_t attributeId = 0)
    {
        EngineTransaction transaction(db_->file, TLV_READWRITE);
        PlaceRecord place(*db_);
        place.Parse(text);
        place.row.eventId = eventId;
        place.row.attributeId = attributeId;
        EXPECT_TRUE(place.SaveOrDelete());
        return place.Id();
    }

    std::vector<Counted> Load(PlaceListKind kind)
    {
        std::vector<int> percents;
        EXPECT_TRUE(LoadPlaceList(*db_, kind, [&](int percent) { percents.push_back(percent); }));
        EXPECT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(IsPlaceListLoaded(*db_, kind));
        return Summary(CachedPlaceList(*db_, kind));
    }

    TestDatabase db_;
};

TEST_F(PlaceLists, TwoEventsAtOnePlaceGiveOneEntryOfTheRowReadFirst)
{
    const std::int32_t first = AddPlace("Oslo, Norway", 11);
    const std::int32_t second = AddPlace("Oslo, Norway", 12);
    AddPlace("Asker, Akershus, Norway", 0, 13);
    EXPECT_EQ(Load(PlaceListKind::Flat),
              (std::vector<Counted>{{"Asker, Akershus, Norway", 3, 1}, {"Oslo, Norway", 1, 2}}));
    const PlaceListEntry& oslo = CachedPlaceList(*db_, PlaceListKind::Flat)[1];
    EXPECT_EQ(oslo.id, static_cast<std::uint32_t>(first)) << second;
    EXPECT_EQ(oslo.eventId, 11u);
    EXPECT_EQ(CachedPlaceList(*db_, PlaceListKind::Flat)[0].attributeId, 13u);

    // The hierarchy's list holds the index texts, in their order.
    EXPECT_EQ(Load(PlaceListKind::Hierarchy),
              (std::vector<Counted>{{"Norway,Akershus,Asker", 3, 1}, {"Norway,Oslo", 1, 2}}));
}

TEST_F(PlaceLists, RowsOfOneTextThatTheIndexPartsAreEntriesOfTheirOwn)
{
    // The sort index ignores case: the three rows hang together in the order they were written, and the
    // second parts the first and the third.
    AddPlace("Oslo");
    AddPlace("OSLO");
    AddPlace("Oslo");
    AddPlace("Oslo");
    EXPECT_EQ(Load(PlaceListKind::Flat), (std::vector<Counted>{{"Oslo", 1, 1}, {"OSLO", 2, 1}, {"Oslo", 3, 2}}));
}

// Two places whose shown texts agree in their first 127 characters and differ after them are two places: each
// is an entry of its own, chosen by its own row.
TEST_F(PlaceLists, PlacesThatDifferPastWhatAnEntryShowsAreTwoEntries)
{
    // 42 parts of two letters, as many as a place holds: shown joined by ", ", the places differ from the
    // 165th character on.
    std::string typed;
    std::string formatted;
    for (int part = 0; part < 41; ++part) {
        const std::string text = std::string(1, static_cast<char>('a' + part % 26)) + "x";
        typed += text + ",";
        formatted += text + ", ";
    }
    const std::int32_t first = AddPlace((typed + "yy").c_str(), 21);
    const std::int32_t second = AddPlace((typed + "zz").c_str(), 22);
    const std::int32_t again = AddPlace((typed + "yy").c_str(), 23);
    const std::string shown = formatted.substr(0, PlaceListTextSize - 1);
    EXPECT_EQ(Load(PlaceListKind::Flat),
              (std::vector<Counted>{{shown, static_cast<std::uint32_t>(first), 2},
                                    {shown, static_cast<std::uint32_t>(second), 1}}))
        << again;
    EXPECT_EQ(CachedPlaceList(*db_, PlaceListKind::Flat)[1].eventId, 22u);
}

TEST_F(PlaceLists, ADatabaseWithoutPlacesGivesLoadedEmptyLists)
{
    EXPECT_TRUE(Load(PlaceListKind::Flat).empty());
    EXPECT_TRUE(Load(PlaceListKind::Hierarchy).empty());
}

TEST_F(PlaceLists, WritingOrDeletingAPlaceRowDropsBothLists)
{
    const std::int32_t oslo = AddPlace("Oslo");
    Load(PlaceListKind::Flat);
    Load(PlaceListKind::Hierarchy);
    AddPlace("Bergen");
    EXPECT_FALSE(IsPlaceListLoaded(*db_, PlaceListKind::Flat));
    EXPECT_FALSE(IsPlaceListLoaded(*db_, PlaceListKind::Hierarchy));
    EXPECT_EQ(Load(PlaceListKind::Flat), (std::vector<Counted>{{"Bergen", 2, 1}, {"Oslo", 1, 1}}));
    {
        EngineTransaction transaction(db_->file, TLV_READWRITE);
        EXPECT_TRUE(PlaceRecord::DeleteById(oslo, *db_));
    }
    EXPECT_FALSE(IsPlaceListLoaded(*db_, PlaceListKind::Flat));
    EXPECT_EQ(Load(PlaceListKind::Flat), (std::vector<Counted>{{"Bergen", 2, 1}}));
}

} // namespace
