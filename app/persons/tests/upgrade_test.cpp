// The upgrade of older databases, on files of the old layouts that the tests write row by row.
#include "persons/upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "core/place_record.h"
#include "core/schema.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/name_assertion.h"
#include "tests/support/old_database.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_folder.h"

namespace {

// The language texts the prompts carry: each expected event in the tests is one of these texts
// after "question: ", "error: " or "information: ", so changing a text here changes every expected
// prompt list.
constexpr const char* UpgradeTexts = "DATABASE_ERROR=error\n"
                                     "DATABASE_UPGRADE=upgrade?\n"
                                     "DATABASE_UPGRADED=upgraded\n"
                                     "DATABASE_UPGRADE_FAILED=not upgraded\n";

// Answers the upgrade question with Yes and records what the user was told.
class YesPrompts : public DatabasePrompts {
public:
    // Each message is stored with a prefix naming the prompt that showed it, so a test compares
    // the whole sequence of prompts, in order, as one vector of strings.
    void ShowError(void*, const char* text) override { events.push_back(std::string("error: ") + text); }
    // Always answers Yes, so OpenDatabase goes on to run the upgrade; the question is recorded
    // before the answer is given.
    bool AskYesNo(void*, const char* text, const char*) override
    {
        events.push_back(std::string("question: ") + text);
        return true;
    }
    void ShowInformation(void*, const char* text) override { events.push_back(std::string("information: ") + text); }
    void ShowWaitCursor(bool) override {}
    // Does nothing: the tests need no backup reminder, and SetUp also switches the backup check
    // off.
    void CheckBackupReminder(Database&, void*, std::int32_t*, const char*, const char*) override {}

    // Every message shown, in order; tests clear it between openings so they check only the
    // prompts of the next opening.
    std::vector<std::string> events;
};

using test_support::OldAliasSize;
using test_support::OldAttributeSize;
using test_support::OldEventSize;

using Row = std::vector<unsigned char>;

// Reads the whole file as bytes so a refused upgrade can be shown to leave the file byte for byte
// as it was; a file that cannot be opened gives an empty vector.
std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An old date field: single date 2 April 1900 (Julian) with a dual year, no time.
void PutOldDate(Row& row, std::size_t at)
{
    row[at] = DateRangeSingle;
    const unsigned char date[7] = {DateModifierAbout, CalendarJulian, 2, 4, 0x6C, 0x07, 1};
    std::memcpy(&row[at + 1], date, sizeof date);
}

// An old event row: type in bytes 0 to 3, privacy in byte 4, place id in bytes 10 to 13 and the
// date field from byte 26, every other byte zero; memcpy writes the integers in the host's byte
// order.
Row OldEvent(std::int32_t type, std::int8_t privacy, std::int32_t placeId)
{
    Row row(OldEventSize, 0);
    std::memcpy(&row[0], &type, 4);
    row[4] = static_cast<unsigned char>(privacy);
    std::memcpy(&row[10], &placeId, 4);
    PutOldDate(row, 26);
    return row;
}

// An old place row is today's PlaceRow cut off before indexText, the field the old layout lacked;
// the town is the single part, of type town, and also the sort text, so it must fit both fields.
Row OldPlace(std::int32_t eventId, const char* town)
{
    PlaceRow place = {};
    place.eventId = eventId;
    place.parts[0] = PlacePartTown;
    std::strcpy(place.parts + 1, town);
    std::strcpy(place.sortText, town);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&place);
    return Row(bytes, bytes + offsetof(PlaceRow, indexText));
}

class UpgradeTest : public ::testing::Test {
protected:
    // Installs the recording prompts and turns the backup check off, keeping both previous values
    // for TearDown to restore; each test gets its own claimed folder and works on old.vdb in it.
    void SetUp() override
    {
        previousPrompts_ = SetDatabasePrompts(&prompts);
        previousBackupCheck_ = CurrentSettings.general.BakChkOpen;
        CurrentSettings.general.BakChkOpen = 0;
        folder_ = test_support::ClaimTestFolder("vestrada_core_");
        UseFile("old.vdb");
    }
    void TearDown() override
    {
        CurrentSettings.general.BakChkOpen = previousBackupCheck_;
        SetDatabasePrompts(previousPrompts_);
        // Errors removing the folder are ignored, so a file left behind cannot fail a test after
        // its checks have run.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A file as a version before 10200 left it (test_support::MakeOldDatabaseFile).
    void MakeOldDatabase(std::int16_t version, std::uint16_t aliasSize = OldAliasSize)
    {
        ASSERT_TRUE(test_support::MakeOldDatabaseFile(path, version, aliasSize));
    }

    // Writes the rows under ids 1, 2 ... of a table of the closed file, then deletes the ids in `deleted`.
    void WriteRows(const char* table, const std::vector<Row>& rows, std::initializer_list<std::int32_t> deleted = {})
    {
        // Opens the file at engine level rather than through OpenDatabase, so no upgrade is
        // offered while the old tables are filled; the file is closed again before the test opens
        // it.
        DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0);
        ASSERT_NE(file, nullptr);
        {
            EngineTransaction transaction(file, TLV_READWRITE);
            const std::int32_t id = tlvGetTableID(table, file);
            ASSERT_GT(id, 0) << table;
            for (const Row& row : rows) {
                const std::int32_t rowId = tlvNewID(id, file);
                ASSERT_GT(rowId, 0);
                ASSERT_EQ(tlvWriteRecord(id, rowId, row.data(), file), 0);
            }
            // Deletions run after all writes, so they leave gaps among the ids just written: rows
            // 1, 2 and 3 with {2} deleted leave ids 1 and 3 live.
            for (std::int32_t gone : deleted)
                ASSERT_EQ(tlvDeleteRecord(id, gone, file), 0);
        }
        tlvCloseDatabase(file);
    }

    void UseFile(const char* name) { path = (folder_ / name).string(); }

    static bool RowLives(Database& database, TableNumber table, std::int32_t id)
    {
        EngineTransaction transaction(database.file, TLV_READ);
        // A buffer of the engine's largest record length fits a row of any table; only the return
        // code is used.
        std::vector<unsigned char> row(TLV_MAX_RECORD_LENGTH);
        return tlvReadRecord(database.TableId(table), id, row.data(), database.file) == 0;
    }

    // Gives 0 when no table has the name, which the tests use to show that an old table was
    // dropped.
    static std::int32_t TableIdByName(Database& database, const char* name)
    {
        EngineTransaction transaction(database.file, TLV_READ);
        return tlvGetTableID(name, database.file);
    }

    YesPrompts prompts;
    std::string path;

private:
    // Built with the fixture, before SetUp, and keeps the texts above in force for the fixture's
    // lifetime.
    test_support::ScopedLanguage language_{UpgradeTexts};
    DatabasePrompts* previousPrompts_ = nullptr;
    std::int32_t previousBackupCheck_ = 0;
    std::filesystem::path folder_;
};

TEST_F(UpgradeTest, Version9000MovesLiveRowsUnderTheirIds)
{
    MakeOldDatabase(9000);
    // Three events with the second deleted: the upgrade must keep ids 1 and 3 and leave id 2 free.
    WriteRows("EVENT", {OldEvent(5, 1, 1), OldEvent(6, 2, 0), OldEvent(7, 3, 3)}, {2});
    Row attribute(OldAttributeSize, 0);
    attribute[0] = 9;
    PutOldDate(attribute, 25);
    // Byte 66 of the old attribute row is read back after the upgrade as the value 180.
    attribute[66] = 180;
    WriteRows("ATTRIBUTE", {attribute});
    Row alias(OldAliasSize, 0);
    alias[5] = 4; // name id
    PutOldDate(alias, 9);
    // Two aliases with the first deleted: the one left must live under id 2, not move to id 1.
    WriteRows("ALIAS", {alias, alias}, {1});
    // The Bergen place, id 2, is deleted, so only Oslo and Molde are carried over.
    WriteRows("PLACE", {OldPlace(1, "Oslo"), OldPlace(0, "Bergen"), OldPlace(3, "Molde")}, {2});

    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase));
    ASSERT_NE(database, nullptr);
    // With the Yes answer, the only prompts are the question and the report of success.
    EXPECT_EQ(prompts.events, std::vector<std::string>({"question: upgrade?", "information: upgraded"}));
    EXPECT_EQ(database->header.version, 10200);
    // The old tables must be gone both from the file and from the Database's slots of table ids.
    for (const char* old : {"ALIAS", "ATTRIBUTE", "EVENT", "PLACE"})
        EXPECT_EQ(TableIdByName(*database, old), 0) << old;
    for (TableNumber old : {TableAliasOld, TableAttributeOld, TableEventOld, TablePlaceOld})
        EXPECT_EQ(database->tableIds[old], 0);
    for (TableNumber current : {TableAlias2, TableAttribute2, TableEvent2, TablePlace2})
        EXPECT_GT(database->TableId(current), 0);

    // Reopened: the upgrade was stored and is not offered again.
    database.reset();
    prompts.events.clear();
    database.reset(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase));
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(prompts.events.empty());
    EXPECT_EQ(database->header.version, 10200);

    // Events 1 and 3 hold their old rows in today's layout; the deleted id 2 stays free.
    EXPECT_TRUE(RowLives(*database, TableEvent2, 1));
    EXPECT_FALSE(RowLives(*database, TableEvent2, 2));
    EXPECT_TRUE(RowLives(*database, TableEvent2, 3));
    {
        EngineTransaction transaction(database->file, TLV_READ);
        EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableEvent2), database->file), 3);
    }
    EventAssertion first(1, *database);
    // The unary + makes small integer fields print as numbers, not characters, when a check fails.
    EXPECT_EQ(+first.row.typeId, 5);
    EXPECT_EQ(+first.row.privacy, 1);
    EXPECT_EQ(+first.row.placeId, 1);
    const DateRange date = first.Date();
    EXPECT_EQ(date.type, DateRangeSingle);
    EXPECT_EQ(date.dates.first.Year(), 1900);
    EXPECT_EQ(date.dates.first.day, 2);
    EXPECT_EQ(date.dates.first.calendar, CalendarJulian);
    EXPECT_EQ(date.dates.first.hour, DateFieldNone);
    EventAssertion third(3, *database);
    EXPECT_EQ(+third.row.typeId, 7);
    EXPECT_EQ(+third.row.privacy, 3);

    AttributeAssertion attributeRow(1, *database);
    EXPECT_EQ(+attributeRow.row.typeId, 9);
    EXPECT_EQ(+attributeRow.row.value, 180);
    EXPECT_EQ(attributeRow.Date().dates.first.month, 4);

    EXPECT_FALSE(RowLives(*database, TableAlias2, 1));
    NameAssertion aliasRow(2, *database);
    EXPECT_EQ(aliasRow.Id(), 2);
    EXPECT_EQ(+aliasRow.row.nameId, 4);

    // Places keep their ids and get the index text the old rows lacked.
    EngineTransaction transaction(database->file, TLV_READ);
    PlaceRecord oslo(1, *database);
    EXPECT_STREQ(oslo.row.sortText, "Oslo");
    EXPECT_STREQ(oslo.row.indexText, "Oslo");
    EXPECT_EQ(+oslo.row.eventId, 1);
    PlaceRecord bergen(*database);
    // Read gives nonzero for the deleted place id 2.
    EXPECT_NE(bergen.Read(2), 0);
    PlaceRecord molde(3, *database);
    EXPECT_STREQ(molde.row.sortText, "Molde");
}

TEST_F(UpgradeTest, Version10100RunsOnlyThePlaceStep)
{
    MakeOldDatabase(10100);
    Row event(66, 0);
    event[0] = 8;
    // An EVENT2 row that a file at version 10100 already has; its type must come through
    // unchanged, since the assertion step does not run.
    WriteRows("EVENT2", {event});
    WriteRows("PLACE", {OldPlace(1, "Oslo")});

    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->header.version, 10200);
    // The old PLACE table is dropped once its rows are moved.
    EXPECT_EQ(TableIdByName(*database, "PLACE"), 0);
    EventAssertion kept(1, *database);
    EXPECT_EQ(+kept.row.typeId, 8);
    EngineTransaction transaction(database->file, TLV_READ);
    PlaceRecord oslo(1, *database);
    EXPECT_STREQ(oslo.row.indexText, "Oslo");
}

// Each step commits on its own: a place step that fails leaves the assertion step done and the places as it
// found them, the database is not opened, and the next opening offers the place step alone.
TEST_F(UpgradeTest, AFailedStepKeepsTheStepsBeforeIt)
{
    MakeOldDatabase(9000);
    WriteRows("EVENT", {OldEvent(5, 0, 0)});
    WriteRows("PLACE", {OldPlace(0, "Oslo")});
    {
        // A PLACE2 of unknown contents is already there: the place step cannot fill it.
        DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0);
        ASSERT_NE(file, nullptr);
        {
            EngineTransaction transaction(file, TLV_READWRITE);
            // Adds PLACE2 from the schema before the upgrade, so the place step finds its table
            // already there and fails.
            ASSERT_GT(AddSchemaTable(*FindSchemaTable(TablePlace2), file), 0);
        }
        tlvCloseDatabase(file);
    }

    // Null: the database is not opened, and the user is told it was not upgraded.
    EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase), nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>({"question: upgrade?", "error: not upgraded"}));
    {
        DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0);
        ASSERT_NE(file, nullptr);
        {
            EngineTransaction transaction(file, TLV_READWRITE);
            DatabaseHeader header{};
            ASSERT_EQ(tlvReadRecord(tlvGetTableID("MAIN2", file), 1, &header, file), 0);
            // 10000 is the version the assertion step sets, as the last test shows, so the header
            // records that the first step committed.
            EXPECT_EQ(header.version, 10000) << "the assertion step is kept";
            EXPECT_EQ(tlvGetTableID("EVENT", file), 0);
            EXPECT_GT(tlvGetTableID("EVENT2", file), 0);
            EXPECT_GT(tlvGetTableID("PLACE", file), 0) << "the places as the failed step found them";
            // Deleting PLACE2 removes the obstacle, so the next opening can redo the place step
            // alone.
            ASSERT_EQ(tlvDeleteTable(tlvGetTableID("PLACE2", file), file), 0);
        }
        tlvCloseDatabase(file);
    }

    // With the obstacle gone, the next opening runs the place step alone.
    prompts.events.clear();
    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>({"question: upgrade?", "information: upgraded"}));
    EXPECT_EQ(database->header.version, 10200);
    EventAssertion kept(1, *database);
    EXPECT_EQ(+kept.row.typeId, 5);
    EngineTransaction transaction(database->file, TLV_READ);
    PlaceRecord oslo(1, *database);
    EXPECT_STREQ(oslo.row.indexText, "Oslo");
}

// A damaged file whose old rows are wider than the old layout is refused before any row is read.
TEST_F(UpgradeTest, OldRowsWiderThanTheirLayoutAreRefused)
{
    // The old layout is made with alias rows 10 bytes wider than OldAliasSize, and the row written
    // fills that width.
    MakeOldDatabase(9000, OldAliasSize + 10);
    WriteRows("ALIAS", {Row(OldAliasSize + 10, 0x41)});
    // Captured before opening, so the refusal can be shown to have written nothing.
    const std::vector<char> before = FileBytes(path);

    EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase), nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>({"question: upgrade?", "error: not upgraded"}));
    EXPECT_EQ(FileBytes(path), before);
}

// The steps answer for themselves on a Database held open by the caller, inside its transaction.
TEST_F(UpgradeTest, StepsRaiseTheVersionInTheCallersTransaction)
{
    MakeOldDatabase(9000);
    WriteRows("EVENT", {OldEvent(5, 0, 0)});
    // A Database set up by hand: table ids looked up and the header read from row 1 of MAIN2 in a
    // read transaction, before the step runs in a write one.
    Database database;
    database.file = tlvOpenDatabaseEx(path.c_str(), 0);
    ASSERT_NE(database.file, nullptr);
    {
        EngineTransaction transaction(database.file, TLV_READ);
        LookUpTableIds(database);
        ASSERT_EQ(tlvReadRecord(database.TableId(TableMain2), 1, &database.header, database.file), 0);
    }
    {
        EngineTransaction transaction(database.file, TLV_READWRITE);
        ASSERT_TRUE(UpgradeAssertionTables(database));
        EXPECT_EQ(database.header.version, 10000);
        // Run twice, the step finds its tables there and refuses.
        EXPECT_FALSE(UpgradeAssertionTables(database));
        // Ends without committing; the checks after show the step's changes undone, with EVENT
        // still there and no EVENT2.
        transaction.End(false);
    }
    EngineTransaction transaction(database.file, TLV_READ);
    EXPECT_GT(tlvGetTableID("EVENT", database.file), 0);
    EXPECT_EQ(tlvGetTableID("EVENT2", database.file), 0);
}

} // namespace
