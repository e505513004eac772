/*
 * Tests PlaceRecord, a place row whose parts are parsed from comma-separated text or appended one
 * at a time. The parts are formatted back with ", " and given a sort text (parts in order) and an
 * index text (parts in reverse). PlaceRecordText works on a default Database without storing
 * anything. PlaceRecordStore opens a test database with one read-write transaction around each
 * test, so records can be saved, read, walked by either text and deleted. Further tests check
 * engine refusals, the emptying of the place cache on writes and deletes, and reading a row of the
 * old place table.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/place_record.h"
#include "settings/settings.h"
#include "missing_table.h"
#include "tests/support/old_database.h"
#include "tests/support/test_database.h"

namespace {

std::string Formatted(const PlaceRecord& place)
{
    char out[256];
    return place.Format(out, sizeof out);
}

class PlaceRecordText : public testing::Test {
protected:
    Database database;
};

TEST_F(PlaceRecordText, ParsesCommaSeparatedUnits)
{
    PlaceRecord place(database);
    place.Parse("Oslo, Akershus, Norway");
    ASSERT_EQ(place.CountParts(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(place.GetPartType(i), PlacePartUnknown);
    EXPECT_STREQ(place.GetPartText(1), "Akershus");
    EXPECT_TRUE(place.IsUntyped());
    EXPECT_EQ(Formatted(place), "Oslo, Akershus, Norway");
    // The sort text joins the parts by bare commas in order, and the index text joins them from
    // the last part back.
    place.ComputeSortTexts();
    EXPECT_STREQ(place.row.sortText, "Oslo,Akershus,Norway");
    EXPECT_STREQ(place.row.indexText, "Norway,Akershus,Oslo");
}

TEST_F(PlaceRecordText, ParsingStopsAtAnEmptyPieceOrOneThatDoesNotFit)
{
    struct Case {
        std::string text;
        std::vector<std::string> parts;
    };
    // Blanks around a piece are dropped and control characters become blanks. An empty piece ends
    // parsing and keeps the parts before it, so "Oslo,, Norway" keeps only Oslo. A piece that does
    // not fit also ends it: 100 a's take 101 bytes and 30 b's need 31 more, 132 in all, so neither
    // they nor c are kept. 126 a's fit in 127 bytes; 127 do not.
    const Case cases[] = {
        {"Oslo,, Norway", {"Oslo"}},
        {" ,Oslo", {}},
        {"Oslo ,Norway,", {"Oslo", "Norway"}},
        {"Oslo\t,Nor\x01way\r\n", {"Oslo", "Nor way"}},
        {std::string(100, 'a') + "," + std::string(30, 'b') + ",c", {std::string(100, 'a')}},
        {std::string(126, 'a'), {std::string(126, 'a')}},
        {std::string(127, 'a'), {}},
    };
    for (const Case& c : cases) {
        PlaceRecord place(database);
        place.Parse(c.text.c_str());
        ASSERT_EQ(place.CountParts(), static_cast<int>(c.parts.size())) << c.text;
        for (int i = 0; i < place.CountParts(); ++i)
            EXPECT_EQ(place.GetPartText(i), c.parts[i]) << c.text;
    }
}

// The typed place field takes PlaceTextLimit characters: every piece of such a text is kept.
TEST_F(PlaceRecordText, EveryPieceOfATextWithinTheLimitIsKept)
{
    std::string oneLetterPieces = "a";
    // Appends ",a" only while the text stays within PlaceTextLimit characters.
    while (oneLetterPieces.size() + 2 <= PlaceTextLimit)
        oneLetterPieces += ",a";
    // A text of L characters with k bare commas becomes k + 1 parts holding L - k letters plus k +
    // 1 type bytes, L + 1 bytes in all.
    const std::string texts[] = {
        std::string(PlaceTextLimit, 'a'),
        oneLetterPieces,
        "b" + oneLetterPieces.substr(0, PlaceTextLimit - 1),
        std::string(60, 'a') + ", " + std::string(PlaceTextLimit - 62, 'b'),
    };
    for (const std::string& text : texts) {
        ASSERT_LE(text.size(), PlaceTextLimit);
        PlaceRecord place(database);
        place.Parse(text.c_str());
        std::string joined;
        for (int i = 0; i < place.CountParts(); ++i)
            joined += (i > 0 ? "," : "") + std::string(place.GetPartText(i));
        std::string withoutBlanks = text;
        // Parse trims the blanks beside commas, so the parts joined by bare commas must equal the
        // text without its blanks.
        std::erase(withoutBlanks, ' ');
        EXPECT_EQ(joined, withoutBlanks);
    }
}

TEST_F(PlaceRecordText, FormatsOnlyThePartTypesSwitchedOn)
{
    // CurrentSettings is shared by every test, so it is saved here and restored at the end.
    PlaceSettings saved = CurrentSettings.place;
    for (int type = 1; type <= PlacePartTypeCount; ++type)
        CurrentSettings.place.PartShown[type] = 1;
    CurrentSettings.place.PartShown[PlacePartCounty] = 0;
    PlaceRecord place(database);
    EXPECT_TRUE(place.AppendPart(PlacePartTown, "Oslo"));
    EXPECT_TRUE(place.AppendPart(PlacePartCounty, "Akershus"));
    EXPECT_TRUE(place.AppendPart(PlacePartCountry, "Norway"));
    char out[64];
    EXPECT_STREQ(place.FormatFiltered(out, sizeof out), "Oslo, Norway");
    EXPECT_STREQ(place.Format(out, sizeof out), "Oslo, Akershus, Norway");
    // A buffer of 7 holds six characters and the terminator, so the text is cut after "Oslo, ".
    EXPECT_STREQ(place.Format(out, 7), "Oslo, ");
    EXPECT_FALSE(place.IsUntyped());
    EXPECT_EQ(place.GetPartType(2), PlacePartCountry);
    EXPECT_EQ(place.GetPartType(3), 0);
    CurrentSettings.place.PartShown[PlacePartTown] = 0;
    CurrentSettings.place.PartShown[PlacePartCountry] = 0;
    // With Town, County and Country all off, no part is shown and the filtered text is empty.
    EXPECT_STREQ(place.FormatFiltered(out, sizeof out), "");
    // A part without characters is written all the same, its comma with it.
    PlaceRecord gap(database);
    EXPECT_TRUE(gap.AppendPart(PlacePartTown, "Oslo"));
    EXPECT_TRUE(gap.AppendPart(PlacePartParish, ""));
    EXPECT_TRUE(gap.AppendPart(PlacePartState, "Akershus"));
    EXPECT_STREQ(gap.Format(out, sizeof out), "Oslo, , Akershus");
    // Town is still off, so the empty Parish part leads and leaves only its separator before
    // Akershus.
    EXPECT_STREQ(gap.FormatFiltered(out, sizeof out), ", Akershus");
    CurrentSettings.place = saved;
}

TEST_F(PlaceRecordText, TypeBytesAndControlCharacters)
{
    PlaceRecord place(database);
    EXPECT_TRUE(place.AppendPart(PlacePartFarm, "Nord\x12gard")); // 18 would be a cemetery's type byte
    EXPECT_EQ(place.CountParts(), 1);
    EXPECT_STREQ(place.GetPartText(0), "Nord gard");
    // Type 19 is refused as a part and has an empty key.
    EXPECT_FALSE(place.AppendPart(19, "x"));
    EXPECT_STREQ(PlacePartTypeKey(PlacePartMunicipality), "PLACE_TYPE_MUNI");
    EXPECT_STREQ(PlacePartTypeKey(19), "");
}

TEST_F(PlaceRecordText, AnEmptyNameLeavesTheSortTextsAsTheyWere)
{
    PlaceRecord place(database);
    std::strcpy(place.row.sortText, "old");
    std::strcpy(place.row.indexText, "old index");
    // With no parts there is nothing to join, so both texts keep what they held.
    place.ComputeSortTexts();
    EXPECT_STREQ(place.row.sortText, "old");
    EXPECT_STREQ(place.row.indexText, "old index");
}

class PlaceRecordStore : public testing::Test {
protected:
    std::int32_t Store(const char* text)
    {
        PlaceRecord place(*db);
        place.Parse(text);
        // SaveOrDelete stores a place that has parts, and the id it got is returned.
        EXPECT_TRUE(place.SaveOrDelete());
        return place.Id();
    }

    test_support::TestDatabase db;
    // Declared after db, so the transaction begins once the database is open and ends before it
    // closes; every store and read of a test runs inside it.
    EngineTransaction transaction{db.File(), TLV_READWRITE};
};

TEST_F(PlaceRecordStore, WalksBySortAndByIndexText)
{
    const std::int32_t oslo = Store("Oslo, Akershus, Norway");
    const std::int32_t bergen = Store("Bergen, Hordaland, Norway");
    const std::int32_t arhus = Store("Aarhus, Denmark");
    std::vector<std::int32_t> bySort, byIndex, backwards;
    PlaceRecord walk(*db);
    // Each walk ends when a read leaves the record's id at 0.
    for (walk.ReadFirstBySort(); walk.Id() != 0; walk.ReadNextBySort())
        bySort.push_back(walk.Id());
    for (walk.ReadFirstByIndex(); walk.Id() != 0; walk.ReadNextByIndex())
        byIndex.push_back(walk.Id());
    walk.Read(oslo);
    // From Oslo, the last by sort text, the backward walk meets Bergen, then Aarhus, then ends.
    for (walk.ReadPreviousBySort(); walk.Id() != 0; walk.ReadPreviousBySort())
        backwards.push_back(walk.Id());
    EXPECT_EQ(bySort, (std::vector<std::int32_t>{arhus, bergen, oslo}));
    EXPECT_EQ(byIndex,
              (std::vector<std::int32_t>{arhus, oslo, bergen})); // Denmark.., Norway,Akershus.., Norway,Hordaland..
    EXPECT_EQ(backwards, (std::vector<std::int32_t>{bergen, arhus}));
    // Reads the place that follows arhus by sort text and fills the row with its texts.
    walk.ReadNextBySortFrom(arhus);
    EXPECT_EQ(walk.Id(), bergen);
    EXPECT_STREQ(walk.row.indexText, "Norway,Hordaland,Bergen");
}

TEST_F(PlaceRecordStore, APlaceWithoutPartsIsDeletedUnlessItHasAPrefix)
{
    const std::int32_t id = Store("Oslo");
    PlaceRecord place(id, *db);
    ASSERT_EQ(place.Id(), id);
    // Without parts but with a prefix, the row is still saved under its id; Read answering 0 shows
    // it is there.
    place.ClearParts();
    std::strcpy(place.row.prefix, "near");
    EXPECT_TRUE(place.SaveOrDelete());
    EXPECT_EQ(place.Id(), id);
    EXPECT_EQ(PlaceRecord(*db).Read(id), 0);

    place.row.prefix[0] = '\0';
    // Without parts or prefix, SaveOrDelete deletes the row and sets the id to 0.
    EXPECT_TRUE(place.SaveOrDelete());
    EXPECT_EQ(place.Id(), 0);
    PlaceRecord gone(*db);
    EXPECT_EQ(gone.Read(id), TLV_ERROR_RECORD);
    EXPECT_EQ(gone.Id(), id); // the id is kept; the caller tests the answer

    PlaceRecord empty(*db);
    // A new record with nothing in it is not stored: it answers true and keeps id 0.
    EXPECT_TRUE(empty.SaveOrDelete());
    EXPECT_EQ(empty.Id(), 0);
}

TEST_F(PlaceRecordStore, AnEditOfAPlaceWhoseRowWasDeletedIsStoredUnderANewId)
{
    const std::int32_t id = Store("Oslo");
    PlaceRecord place(id, *db);
    // The second delete finds no row and still answers true.
    EXPECT_TRUE(PlaceRecord::DeleteById(id, *db));
    EXPECT_TRUE(PlaceRecord::DeleteById(id, *db)); // gone already: nothing failed
    place.Parse("Oslo, Norway");
    // The row of this id is gone, so the save stores the place anew under a nonzero id.
    EXPECT_TRUE(place.SaveOrDelete());
    ASSERT_NE(place.Id(), 0);
    PlaceRecord read(place.Id(), *db);
    EXPECT_EQ(Formatted(read), "Oslo, Norway");
    EXPECT_STREQ(read.row.indexText, "Norway,Oslo");
}

TEST_F(PlaceRecordStore, EngineRefusalsAreAnsweredAndKeepThePlace)
{
    const std::int32_t id = Store("Oslo");
    PlaceRecord stored(id, *db);
    {
        // While `missing` is in scope, each save, write and delete of a place fails, and every id
        // stays as it was.
        MissingTable missing(*db, TablePlace2);
        stored.Parse("Bergen");
        EXPECT_FALSE(stored.SaveOrDelete());
        EXPECT_EQ(stored.Id(), id);
        EXPECT_NE(stored.Write(), 0);
        EXPECT_EQ(stored.Id(), id);
        stored.ClearParts();
        EXPECT_FALSE(stored.SaveOrDelete()); // the emptied place cannot be deleted
        EXPECT_EQ(stored.Id(), id);
        EXPECT_FALSE(PlaceRecord::DeleteById(id, *db));

        PlaceRecord fresh(*db);
        fresh.Parse("Moss");
        EXPECT_FALSE(fresh.SaveOrDelete());
        EXPECT_EQ(fresh.Id(), 0);
    }
    // Once `missing` is gone, the stored row still reads Oslo: none of the refused changes reached
    // it.
    EXPECT_EQ(Formatted(PlaceRecord(id, *db)), "Oslo");
}

TEST_F(PlaceRecordStore, WritesAndDeletesEmptyThePlaceCache)
{
    PlaceCache& cache = db->Places();
    const PlaceListEntry entry = {1, 2, 0, 1, "Oslo"};
    // Fills both cached lists with one entry and marks them loaded, so each check below shows that
    // the write or delete emptied them.
    auto load = [&] {
        cache.sortedPlaces.assign(1, entry);
        cache.sortedLoaded = true;
        cache.indexedPlaces.assign(1, entry);
        cache.indexedLoaded = true;
    };
    load();
    const std::int32_t id = Store("Oslo");
    EXPECT_FALSE(cache.IsLoaded());
    EXPECT_TRUE(cache.sortedPlaces.empty());
    EXPECT_TRUE(cache.indexedPlaces.empty());
    load();
    EXPECT_TRUE(PlaceRecord::DeleteById(id, *db));
    EXPECT_FALSE(cache.sortedLoaded);
    EXPECT_FALSE(cache.indexedLoaded);
    EXPECT_TRUE(cache.sortedPlaces.empty());
}

TEST(PlaceRecordOld, ReadsARowOfTheOldPlaceTable)
{
    test_support::TestDatabase db;
    EngineTransaction transaction(db.File(), TLV_READWRITE);
    // The old table is added inside this transaction, and its id goes where ReadOld looks for it.
    db->tableIds[TablePlaceOld] = test_support::AddOldPlaceTable(db.File());
    ASSERT_GT(db->tableIds[TablePlaceOld], 0);
    // A zeroed row with one Town part: the type byte in parts[0], the text from parts[1].
    PlaceRow row = {};
    row.eventId = 12;
    std::strcpy(row.prefix, "near");
    row.parts[0] = PlacePartTown;
    std::strcpy(row.parts + 1, "Oslo");
    std::strcpy(row.sortText, "Oslo");
    const std::int32_t id = tlvNewID(db->tableIds[TablePlaceOld], db.File());
    ASSERT_EQ(tlvWriteRecord(db->tableIds[TablePlaceOld], id, &row, db.File()), 0); // the first 280 bytes

    PlaceRecord place(*db);
    // The stale text must be gone after ReadOld, which leaves the index text empty.
    std::strcpy(place.row.indexText, "stale");
    ASSERT_EQ(place.ReadOld(id), 0);
    EXPECT_EQ(place.Id(), id);
    // Unary plus promotes eventId to int, so the comparison and any failure message use a number.
    EXPECT_EQ(+place.row.eventId, 12);
    EXPECT_STREQ(place.row.prefix, "near");
    EXPECT_STREQ(place.GetPartText(0), "Oslo");
    EXPECT_EQ(place.GetPartType(0), PlacePartTown);
    EXPECT_STREQ(place.row.indexText, "");
    // Written into the current table, it gets both texts.
    place.SetId(tlvNewID(db.Table(TablePlace2), db.File()));
    ASSERT_EQ(place.Write(), 0);
    EXPECT_STREQ(PlaceRecord(place.Id(), *db).row.indexText, "Oslo");
}

} // namespace
