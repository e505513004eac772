// The limits of the file format are refused with error 17, never wrapped: a file whose block count
// reaches 32767 takes no more records, and what was stored stays sound and committable.
#include "engine/tests/test_support.h"
#include "engine/tolvane.h"
#include "engine/tolvane_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace tolvane_test;

TEST(FormatLimits, AFullFileRefusesNewRecordsCleanly)
{
    ScratchFile file("full.vdb");
    DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    std::int32_t table = AddTable(db, "BIG", {Column(TLV_BYTE, 8184), Column(TLV_INT32, 1, true)});
    tlvCloseDatabase(db);

    // Move the block counter close to its end, the file grown (sparse) to the length the counter claims.
    std::vector<std::uint8_t> bytes = ReadWholeFile(file.Path());
    bytes[10] = static_cast<std::uint8_t>(32760 & 0xFF);
    bytes[11] = static_cast<std::uint8_t>(32760 >> 8);
    WriteWholeFile(file.Path(), bytes);
    std::filesystem::resize_file(file.Path(), std::uintmax_t {32760} * 8192);

    db = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    std::int32_t issued = 0;
    {
        Transaction t(db);
        for (;;) {
            std::int32_t id = tlvNewID(table, db);
            if (id == 0)
                break;
            ++issued;
            ASSERT_LT(issued, 20);
        }
        EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_LIMIT);
        EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced)) << "the refused call left nothing half-done";
        EXPECT_EQ(tlvNumberOfRecords(table, db), issued);
        EXPECT_EQ(t.Commit(), 0) << "the refused call left nothing half-done";
    }
    EXPECT_GE(issued, 1);
    tlvCloseDatabase(db);

    db = tlvOpenDatabaseEx(file.c_str(), 0);
    {
        Transaction t(db, TLV_READ);
        std::vector<std::uint8_t> row(8192);
        for (std::int32_t id = 1; id <= issued; ++id)
            EXPECT_EQ(tlvReadRecord(table, id, row.data(), db), 0);
        std::int32_t walked = 0;
        for (std::int32_t id = tlvGetFirstRecord(table, 2, db); id != 0; id = tlvGetNextRecord(table, 2, id, 1, db))
            ++walked;
        EXPECT_EQ(walked, issued);
    }
    {
        // Deleting frees no block, but a freed id is issued again without needing one.
        Transaction t(db);
        EXPECT_EQ(tlvDeleteRecord(table, 1, db), 0);
        EXPECT_EQ(tlvNewID(table, db), 1);
        TableDefinition more{"MORE", nullptr, 0, 0};
        std::int32_t added = tlvAddTable(&more, db);
        EXPECT_GT(added, 0) << "a table in an existing directory block needs no block";
        EXPECT_TRUE(EngineConsistent(db));
    }
    tlvCloseDatabase(db);
}

// The room a table reports is the most records that can still be added: issuing ids until the file is full
// never gets past it, and gets to it but for the few blocks that lead to the rest (page maps). Deleted ids
// count as room, and what is added takes its room away.
TEST(FormatLimits, TheRoomOfATableIsTheMostThatStillFits)
{
    struct Case {
        const char* name;
        std::vector<ColumnDefinition> columns;
        std::int32_t blocksLeft;
    } cases[] = {
        {"rows of a block each", {Column(TLV_BYTE, 8184), Column(TLV_INT32, 1)}, 12},
        {"small rows in two indexes",
         {Column(TLV_TEXT, 32, true), Column(TLV_INT32, 1, true), Column(TLV_LONGTEXT, 1)},
         40},
        {"small rows without an index", {Column(TLV_INT32, 1), Column(TLV_INT32, 1)}, 9},
    };
    for (const Case& c : cases) {
        ScratchFile file("room.vdb");
        DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        const std::int32_t table = AddTable(db, "T", c.columns);
        std::int32_t roomAtStart = 0;
        {
            Transaction t(db, TLV_READ);
            roomAtStart = tlvRoomForRecords(table, db);
        }
        tlvCloseDatabase(db);
        EXPECT_GT(roomAtStart, 30000) << c.name;

        std::vector<std::uint8_t> bytes = ReadWholeFile(file.Path());
        const std::int32_t count = 32767 - c.blocksLeft;
        bytes[10] = static_cast<std::uint8_t>(count & 0xFF);
        bytes[11] = static_cast<std::uint8_t>(count >> 8);
        WriteWholeFile(file.Path(), bytes);
        std::filesystem::resize_file(file.Path(), std::uintmax_t {32767} * 8192);

        db = tlvOpenDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        {
            Transaction t(db);
            const std::int32_t room = tlvRoomForRecords(table, db);
            ASSERT_GT(room, 0) << c.name;
            std::int32_t issued = 0;
            std::int32_t afterFirst = 0;
            while (tlvNewID(table, db) != 0) {
                ++issued;
                ASSERT_LE(issued, room) << c.name;
                // From the first on, each record added takes one of the room (the first may take the page
                // maps that lead to the records' blocks besides).
                if (issued == 1) {
                    afterFirst = tlvRoomForRecords(table, db);
                } else if (issued % 10 == 0) {
                    ASSERT_EQ(tlvRoomForRecords(table, db), afterFirst - (issued - 1)) << c.name << " at " << issued;
                }
            }
            EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_LIMIT) << c.name;
            // Full but for what a new record needs with the blocks that lead to its own.
            EXPECT_GE(issued, room - 3 * 409) << c.name << ": room " << room;
            EXPECT_LT(tlvRoomForRecords(table, db), 3 * 409) << c.name;
            // A deleted id is room again.
            const std::int32_t left = tlvRoomForRecords(table, db);
            EXPECT_EQ(tlvDeleteRecord(table, 1, db), 0);
            EXPECT_EQ(tlvRoomForRecords(table, db), left + 1) << c.name;
        }
        tlvCloseDatabase(db);
    }
}
