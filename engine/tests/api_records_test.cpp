// Tables, columns, records, fields and long texts through the interface, with their errors and limits.
#include "engine/tests/test_support.h"
#include "engine/tolvane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace tolvane_test;

namespace {

// A person-like row: a 32-byte indexed name, an indexed number, a long-text note.
struct Row {
    // Name text occupies offsets 0 to 31, matching the first column.
    char name[32];
    // Offset 32, which tlvGetColumn reports for column 2.
    std::int32_t number;
    // Slot of the long-text column, at offset 36. Add leaves it 0, which reads back as an empty
    // long text.
    std::int32_t note;
};
// Whole records are written from and read into this struct, so it must match the column layout
// byte for byte: 32 + 4 + 4 = 40.
static_assert(sizeof(Row) == 40);

// PERSON is created first in a fresh file and gets id 1; tests rely on that for fixed ids such as
// table + 1.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = tlvCreateDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        table =
            AddTable(db, "PERSON", {Column(TLV_TEXT, 32, true), Column(TLV_INT32, 1, true), Column(TLV_LONGTEXT, 1)});
        ASSERT_EQ(table, 1);
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    }
    void TearDown() override
    {
        tlvEndTransaction(1, db);
        tlvCloseDatabase(db);
    }

    // Writes a zeroed Row with the name cut to 31 characters and the given number; the long-text
    // field is left empty.
    std::int32_t Add(const char* name, std::int32_t number)
    {
        Row row{};
        std::strncpy(row.name, name, sizeof row.name - 1);
        row.number = number;
        std::int32_t id = tlvNewID(table, db);
        EXPECT_EQ(tlvWriteRecord(table, id, &row, db), 0);
        return id;
    }

    // The number of columns a table was given.
    int ColumnCount(std::int32_t id)
    {
        // The null name buffer asks only for the counts.
        TableDefinition described{nullptr, nullptr, 0, 0};
        EXPECT_EQ(tlvGetTable(id, &described, db), 0);
        return described.columnCount;
    }

    std::string LongText(std::int32_t id)
    {
        // The first call, with no buffer, answers the length; the second copies exactly that many
        // bytes and must answer the same length.
        std::int32_t length = tlvGetField(table, 3, id, nullptr, 0, db);
        std::string text(static_cast<std::size_t>(length), '\0');
        EXPECT_EQ(tlvGetField(table, 3, id, text.data(), length, db), length);
        return text;
    }

    ScratchFile file{"records.vdb"};
    DatabaseFile* db = nullptr;
    std::int32_t table = 0;
};

} // namespace

TEST_F(RecordTest, DescribesTablesAndColumns)
{
    char name[16] = {};
    TableDefinition definition{name, nullptr, 0, 0};
    Add("A", 1);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    // The 16-byte buffer holds any stored name, since names are cut to 15 characters.
    ASSERT_EQ(tlvGetTable(table, &definition, db), 0);
    EXPECT_STREQ(name, "PERSON");
    EXPECT_EQ(definition.columnCount, 3);
    EXPECT_EQ(definition.highestId, 1);

    ColumnInfo info{};
    ASSERT_EQ(tlvGetColumn(table, 2, &info, db), 0);
    EXPECT_EQ(info.type, TLV_INT32);
    EXPECT_EQ(info.count, 1);
    EXPECT_EQ(info.indexed, 1);
    // Column 1's 32-byte text puts the INT32 at 32, and the long text follows it at 36.
    EXPECT_EQ(info.offset, 32);
    ASSERT_EQ(tlvGetColumn(table, 3, &info, db), 0);
    EXPECT_EQ(info.indexed, 0);
    EXPECT_EQ(info.offset, 36);
    // Columns are numbered from 1, so 0 and 4 are error 12. Table 9 and table 0 do not exist and
    // give error 11.
    EXPECT_EQ(tlvGetColumn(table, 4, &info, db), 12);
    EXPECT_EQ(tlvGetColumn(table, 0, &info, db), 12);
    EXPECT_EQ(tlvGetColumn(9, 1, &info, db), 11);
    EXPECT_EQ(tlvGetTable(0, &definition, db), 11);
}

TEST_F(RecordTest, TableIdsUseOnlyTheLowSixteenBits)
{
    std::int32_t id = Add("A", 1);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    Row row{};
    // Only the low 16 bits select the table, so 0x7ABC0001 reads table 1.
    EXPECT_EQ(tlvReadRecord(table | 0x7ABC0000, id, &row, db), 0);
    EXPECT_EQ(tlvNumberOfRecords(table | 0x10000, db), 1);
}

TEST_F(RecordTest, CorrectionsAreWrittenBackIntoTheDefinition)
{
    ColumnDefinition columns[] = {Column(TLV_INT16, 0), Column(TLV_LONGTEXT, 7, true)};
    TableDefinition definition{"CORRECTED", columns, 2, 0};
    std::int32_t id = tlvAddTable(&definition, db);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(EngineConsistent(db));
    // tlvAddTable corrects the caller's array: INT16 count 0 becomes 1, and the long text's count
    // 7 becomes 1 with its index request dropped.
    EXPECT_EQ(columns[0].count, 1);
    EXPECT_EQ(columns[1].count, 1);
    EXPECT_EQ(columns[1].indexed, 0);
    ColumnInfo info{};
    tlvGetColumn(id, 2, &info, db);
    // Offset 2 follows from the single INT16 ahead of the long text.
    EXPECT_EQ(info.offset, 2);
    EXPECT_EQ(info.indexed, 0);
}

TEST_F(RecordTest, NamesAreCutToFifteenAndFoundInAnyCase)
{
    TableDefinition definition{"ABCDEFGHIJKLMNOPQRST", nullptr, 0, 0};
    std::int32_t id = tlvAddTable(&definition, db);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(EngineConsistent(db));
    // The stored name is the first 15 characters, and lookup ignores case. The full 20-character
    // name no longer matches anything.
    EXPECT_EQ(tlvGetTableID("abcdefghijklmno", db), id);
    EXPECT_EQ(tlvGetTableID("ABCDEFGHIJKLMNOPQRST", db), 0);
    EXPECT_EQ(tlvGetTableID("person", db), table);
    EXPECT_EQ(tlvGetTableID("missing", db), 0);
}

TEST_F(RecordTest, DefinitionsBeyondTheFormatAreRefusedWholly)
{
    std::vector<ColumnDefinition> wide = {Column(TLV_BYTE, 8000), Column(TLV_INT32, 48)}; // 8196 bytes
    std::vector<ColumnDefinition> exact = {Column(TLV_BYTE, 8188)};                       // 8192 bytes
    std::vector<ColumnDefinition> badType = {Column(12, 1)};
    struct Case {
        const char* what;
        const char* name;
        std::vector<ColumnDefinition>* columns;
        std::int32_t error;
    };
    Case cases[] = {
        {"record over 8192 bytes", "WIDE", &wide, TLV_ERROR_LIMIT},
        {"unknown column type", "BAD", &badType, TLV_ERROR_LIMIT},
        {"empty name", "", &exact, TLV_ERROR_LIMIT},
        {"record of exactly 8192 bytes", "EXACT", &exact, TLV_OK},
    };
    // Each refusal must set the error, answer no positive id and leave no table of that name
    // behind.
    for (Case& c : cases) {
        TableDefinition definition{c.name, c.columns->data(), static_cast<std::uint8_t>(c.columns->size()), 0};
        std::int32_t id = tlvAddTable(&definition, db);
        EXPECT_EQ(tlvGetLastError(db), c.error) << c.what;
        EXPECT_EQ(id > 0, c.error == TLV_OK) << c.what;
        if (c.error != TLV_OK) {
            EXPECT_EQ(tlvGetTableID(c.name, db), 0) << c.what << " left no table";
        }
        EXPECT_TRUE(EngineConsistent(db)) << c.what;
    }
    std::int32_t exactTable = tlvGetTableID("EXACT", db);
    // A record of the full size still gets consecutive ids.
    std::int32_t first = tlvNewID(exactTable, db);
    EXPECT_EQ(tlvNewID(exactTable, db), first + 1);
    EXPECT_TRUE(EngineConsistent(db));
}

TEST_F(RecordTest, ColumnsBeyondThirtyTwoAreIgnored)
{
    // The 33rd column, even one beyond the record's limit or of no known type, is never read.
    std::vector<ColumnDefinition> many(32, Column(TLV_INT16, 1));
    // The 33rd column asks for 9000 bytes and an index, both of which would be refused if the
    // column were read.
    many.push_back(Column(TLV_BYTE, 9000, true));
    // Type 12 is the same unknown type that is refused in the case above.
    many.back().type = 12;
    TableDefinition definition{"MANY", many.data(), 33, 0};
    std::int32_t id = tlvAddTable(&definition, db);
    ASSERT_GT(id, 0);
    EXPECT_EQ(tlvGetLastError(db), TLV_OK);
    EXPECT_EQ(ColumnCount(id), 32);
    ColumnInfo info{};
    EXPECT_EQ(tlvGetColumn(id, 32, &info, db), 0);
    // Column 32 follows 31 INT16 columns: 31 * 2 = 62.
    EXPECT_EQ(info.offset, 62);
    EXPECT_EQ(tlvGetColumn(id, 33, &info, db), TLV_ERROR_COLUMN);
    // The record is the 32 columns: 64 bytes, all of them written and read back.
    std::int16_t row[33] = {};
    // The row has 33 values, but only the first 32 (64 bytes) belong to the record.
    for (int c = 0; c < 33; ++c)
        row[c] = static_cast<std::int16_t>(c + 1);
    std::int32_t record = tlvNewID(id, db);
    ASSERT_EQ(tlvWriteRecord(id, record, row, db), 0);
    std::int16_t read[33] = {};
    // A sentinel value: if the read wrote past 64 bytes, it would be overwritten.
    read[32] = -7;
    ASSERT_EQ(tlvReadRecord(id, record, read, db), 0);
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(read[c], c + 1) << "column " << c + 1;
    EXPECT_EQ(read[32], -7) << "nothing is read beyond the 32 columns";
    EXPECT_TRUE(EngineConsistent(db));
}

TEST_F(RecordTest, IdsAreReusedMostRecentlyDeletedFirst)
{
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(Add("X", i), i);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    for (std::int32_t id : {3, 5, 7, 9}) {
        EXPECT_EQ(tlvDeleteRecord(table, id, db), 0);
        EXPECT_TRUE(EngineConsistent(db)) << "after deleting " << id;
    }
    // The count still answers 10 with four of the ten ids deleted.
    EXPECT_EQ(tlvNumberOfRecords(table, db), 10);
    // Deleted ids come back in reverse order of deletion: 9, then 7.
    EXPECT_EQ(tlvNewID(table, db), 9);
    EXPECT_EQ(tlvNewID(table, db), 7);
    EXPECT_TRUE(EngineConsistent(db));
    Row row{};
    // Filled with 0x55, so any zeros read afterwards must come from the record.
    std::memset(&row, 0x55, sizeof row);
    EXPECT_EQ(tlvReadRecord(table, 7, &row, db), 0);
    EXPECT_EQ(row.number, 0) << "a reissued id holds a record of zeros";
    EXPECT_EQ(row.name[0], 0);
}

TEST_F(RecordTest, ReadsOfDeletedAndMissingRecords)
{
    for (int i = 1; i <= 5; ++i)
        Add("X", i * 10);
    tlvDeleteRecord(table, 2, db);
    tlvDeleteRecord(table, 3, db);
    tlvDeleteRecord(table, 5, db);
    EXPECT_TRUE(EngineConsistent(db));
    Row row{};
    // A deleted id, id 0 and an id past the highest all give error 13.
    EXPECT_EQ(tlvReadRecord(table, 2, &row, db), 13);
    EXPECT_EQ(tlvReadRecord(table, 0, &row, db), 13);
    EXPECT_EQ(tlvReadRecord(table, 6, &row, db), 13);
    // With 1, the call answers the first live id at or after the one given: from 2 it skips the
    // deleted 3 and reads id 4, number 40.
    EXPECT_EQ(tlvReadNextRecord(table, 2, 1, &row, db), 4);
    EXPECT_EQ(row.number, 40);
    // Nothing live at or after the deleted 5, so the answer is 0 with error 13.
    EXPECT_EQ(tlvReadNextRecord(table, 5, 1, &row, db), 0);
    EXPECT_EQ(tlvGetLastError(db), 13);
    // With 0, the deleted id 2 gives 0 instead of moving on.
    EXPECT_EQ(tlvReadNextRecord(table, 2, 0, &row, db), 0);
    // From the live id 1, the answer is 1 itself.
    EXPECT_EQ(tlvReadNextRecord(table, 1, 1, &row, db), 1);

    // Each refused call returns its error without touching the file, which the check below
    // confirms.
    EXPECT_EQ(tlvWriteRecord(table, 2, &row, db), 13) << "a deleted id must be issued again first";
    EXPECT_EQ(tlvDeleteRecord(table, 2, db), 13);
    EXPECT_EQ(tlvDeleteRecord(table, 11, db), 13);
    EXPECT_EQ(tlvReadRecord(table + 1, 1, &row, db), 11);
    EXPECT_TRUE(EngineConsistent(db)) << "the refused calls changed nothing";
}

TEST_F(RecordTest, FieldsReadAndWrite)
{
    std::int32_t id = Add("Anna", 7);
    char name[32] = {};
    // Ten bytes cannot hold the 32-byte field: the answer is the size and nothing is copied.
    EXPECT_EQ(tlvGetField(table, 1, id, name, 10, db), 32) << "a short buffer gets the size only";
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(tlvGetField(table, 1, id, name, 32, db), 32);
    EXPECT_STREQ(name, "Anna");
    std::int32_t number = 99;
    EXPECT_EQ(tlvSetField(table, 2, id, &number, 4, db), 0);
    EXPECT_TRUE(EngineConsistent(db));
    Row row{};
    tlvReadRecord(table, id, &row, db);
    EXPECT_EQ(row.number, 99);
    // Setting an indexed field moves the record in that column's index, so the new value is found
    // at once.
    EXPECT_EQ(tlvFindNextRecord(0, table, 2, &number, db), id) << "the index followed the field";

    EXPECT_EQ(tlvSetField(table, 4, id, &number, 4, db), 12);
    // Column 4 does not exist (12); id + 1 was never issued (13).
    EXPECT_EQ(tlvSetField(table, 2, id + 1, &number, 4, db), 13);
    tlvDeleteRecord(table, id, db);
    EXPECT_TRUE(EngineConsistent(db));
    EXPECT_EQ(tlvSetField(table, 2, id, &number, 4, db), 13) << "a deleted record takes no field";
    // The answer is 0 bytes, with error 13 set.
    EXPECT_EQ(tlvGetField(table, 2, id, &number, 4, db), 0) << "a deleted record's bytes are no field";
    EXPECT_EQ(tlvGetLastError(db), 13);
}

TEST_F(RecordTest, LongTextsAreChainsOfPieces)
{
    std::int32_t id = Add("Anna", 1);
    // @@TEXT is made on the first long text written.
    EXPECT_EQ(tlvGetTableID("@@TEXT", db), 0) << "no text table before the first long text";
    EXPECT_EQ(tlvGetField(table, 3, id, nullptr, 0, db), 0);

    std::string text;
    for (int i = 0; i < 600; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    ASSERT_EQ(tlvSetField(table, 3, id, text.data(), 600, db), 0);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    std::int32_t textTable = tlvGetTableID("@@TEXT", db);
    ASSERT_GT(textTable, 0);
    // Pieces hold 248 bytes each: 248 + 248 + 104 = 600, so three pieces.
    EXPECT_EQ(tlvNumberOfRecords(textTable, db), 3);
    EXPECT_EQ(LongText(id), text);

    char piece[256] = {};
    ASSERT_EQ(tlvReadRecord(textTable, 1, piece, db), 0);
    std::int32_t length;
    std::int32_t next;
    // Each piece is a 256-byte record: data in bytes 0 to 247, the used length at 248 and the next
    // piece's id at 252 (0 ends the chain).
    std::memcpy(&length, piece + 248, 4);
    std::memcpy(&next, piece + 252, 4);
    EXPECT_EQ(length, 248);
    EXPECT_EQ(next, 2);
    ASSERT_EQ(tlvReadRecord(textTable, 3, piece, db), 0);
    std::memcpy(&length, piece + 248, 4);
    std::memcpy(&next, piece + 252, 4);
    EXPECT_EQ(length, 104);
    EXPECT_EQ(next, 0);

    // A shorter text keeps the first piece and deletes the others.
    ASSERT_EQ(tlvSetField(table, 3, id, text.data(), 100, db), 0);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    // 100 bytes fit in the first piece, so pieces 2 and 3 are deleted.
    EXPECT_EQ(LongText(id), text.substr(0, 100));
    EXPECT_EQ(tlvReadRecord(textTable, 1, piece, db), 0);
    EXPECT_EQ(tlvReadRecord(textTable, 2, piece, db), 13);
    EXPECT_EQ(tlvReadRecord(textTable, 3, piece, db), 13);

    // A partial read copies what fits and answers the whole length.
    char start[10] = {};
    // Five bytes are copied and the whole length, 100, is answered. `start` was zeroed, so the
    // string stops after five characters.
    EXPECT_EQ(tlvGetField(table, 3, id, start, 5, db), 100);
    EXPECT_EQ(std::string(start), text.substr(0, 5));

    // Length 0 empties the field; deleting the record deletes its chain.
    ASSERT_EQ(tlvSetField(table, 3, id, text.data(), 300, db), 0);
    // A second record with its own one-piece chain, kept apart from id's chain.
    std::int32_t other = Add("Bert", 2);
    ASSERT_EQ(tlvSetField(table, 3, other, "note", 4, db), 0);
    ASSERT_EQ(tlvSetField(table, 3, id, nullptr, 0, db), 0);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    EXPECT_EQ(tlvGetField(table, 3, id, nullptr, 0, db), 0);
    EXPECT_EQ(LongText(other), "note");
    // Deleting the record deletes its chain. With id's field emptied just before, no piece of any
    // chain remains, so every piece id reads as deleted.
    ASSERT_EQ(tlvDeleteRecord(table, other, db), 0);
    EXPECT_TRUE(EngineConsistent(db));
    for (std::int32_t piece_id = 1; piece_id <= tlvNumberOfRecords(textTable, db); ++piece_id)
        EXPECT_EQ(tlvReadRecord(textTable, piece_id, piece, db), 13) << "piece " << piece_id;
}

TEST_F(RecordTest, LongTextTableIsFoundAgainAfterADiscard)
{
    std::int32_t id = Add("Anna", 1);
    tlvEndTransaction(1, db);

    tlvStartTransaction(TLV_READWRITE, db);
    ASSERT_EQ(tlvSetField(table, 3, id, "first", 5, db), 0); // makes @@TEXT, then is discarded
    tlvEndTransaction(0, db);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));

    tlvStartTransaction(TLV_READWRITE, db);
    TableDefinition other{"OTHER", nullptr, 0, 0};
    // The discard removed @@TEXT, so its slot 2 is free and OTHER takes it.
    ASSERT_EQ(tlvAddTable(&other, db), 2) << "the discarded text table's slot is free again";
    ASSERT_EQ(tlvSetField(table, 3, id, "second", 6, db), 0);
    EXPECT_EQ(LongText(id), "second");
    // The next long text makes a new @@TEXT in slot 3. Nothing must go into the table now at slot
    // 2, which the next check confirms.
    EXPECT_EQ(tlvGetTableID("@@TEXT", db), 3);
    EXPECT_EQ(tlvNumberOfRecords(2, db), 0) << "nothing was written into the other table";
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
}

TEST_F(RecordTest, DroppedTableFreesItsSlotAndBlocks)
{
    for (int i = 0; i < 2000; ++i)
        Add("Someone", i);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    tlvEndTransaction(1, db);
    // The committed file size, measured after 2000 records.
    std::size_t size = ReadWholeFile(file.Path()).size();
    tlvStartTransaction(TLV_READWRITE, db);
    ASSERT_EQ(tlvDeleteTable(table, db), 0);
    EXPECT_TRUE(EngineConsistent(db));
    // A dropped table gives error 11, and its record count answers -1.
    EXPECT_EQ(tlvDeleteTable(table, db), 11);
    EXPECT_EQ(tlvNumberOfRecords(table, db), -1);
    EXPECT_EQ(tlvGetLastError(db), 11);
    table = AddTable(db, "AGAIN", {Column(TLV_TEXT, 32, true), Column(TLV_INT32, 1, true), Column(TLV_LONGTEXT, 1)});
    // The new table takes the freed slot 1.
    EXPECT_EQ(table, 1);
    for (int i = 0; i < 2000; ++i)
        Add("Someone", i);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    tlvEndTransaction(1, db);
    // Data and node blocks came from the free chain; only the three page maps took new blocks.
    EXPECT_EQ(ReadWholeFile(file.Path()).size(), size + 3 * 8192);
    tlvStartTransaction(TLV_READWRITE, db);
}

TEST_F(RecordTest, IndexGroupsRunOut)
{
    // 127 groups in all; PERSON took 3. Three tables of 31 indexed columns take 96 more.
    std::vector<ColumnDefinition> indexed(31, Column(TLV_INT32, 1, true));
    for (int t = 0; t < 3; ++t) {
        std::string name = "T" + std::to_string(t);
        TableDefinition definition{name.c_str(), indexed.data(), 31, 0};
        EXPECT_GT(tlvAddTable(&definition, db), 0) << name;
        EXPECT_EQ(tlvGetLastError(db), TLV_OK) << name;
    }
    // The fourth gets its group and 27 index groups; the 28th column finds the count at the last group: the
    // table keeps its 28 columns, that one without an index, answers its id and reports the error.
    TableDefinition fourth{"T3", indexed.data(), 31, 0};
    // The table is created in part: it answers a positive id and still sets TLV_ERROR_INDEXGROUP.
    std::int32_t partial = tlvAddTable(&fourth, db);
    ASSERT_GT(partial, 0);
    EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_INDEXGROUP);
    EXPECT_EQ(tlvGetTableID("T3", db), partial);
    // Only 28 of the 31 columns are kept; the 28th has no index and sits at offset 27 * 4.
    EXPECT_EQ(ColumnCount(partial), 28);
    ColumnInfo info{};
    ASSERT_EQ(tlvGetColumn(partial, 27, &info, db), 0);
    EXPECT_EQ(info.indexed, 1);
    ASSERT_EQ(tlvGetColumn(partial, 28, &info, db), 0);
    EXPECT_EQ(info.indexed, 0);
    EXPECT_EQ(info.offset, 27 * 4);
    std::int32_t values[28] = {};
    values[27] = 5;
    std::int32_t record = tlvNewID(partial, db);
    ASSERT_EQ(tlvWriteRecord(partial, record, values, db), 0);
    std::int32_t key = 5;
    // Column 28 has no index, so this match comes from the linear search.
    EXPECT_EQ(tlvFindNextRecord(0, partial, 28, &key, db), record) << "searched without an index";
    EXPECT_TRUE(EngineConsistent(db));

    TableDefinition plain{"PLAIN", nullptr, 0, 0};
    // No group is left even for a table without indexes: the call answers -1 with
    // TLV_ERROR_TABLEGROUP.
    EXPECT_EQ(tlvAddTable(&plain, db), -1);
    EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_TABLEGROUP);
    // Adding an index to column 28 is refused for the same reason.
    EXPECT_EQ(tlvAddIndex(partial, 28, db), TLV_ERROR_INDEXGROUP);
    EXPECT_EQ(tlvAddIndex(table, 3, db), 0) << "a long text is never indexed";
    // At the last group no group is handed out, not even one that a dropped table released.
    ASSERT_EQ(tlvDeleteTable(tlvGetTableID("T0", db), db), 0);
    EXPECT_EQ(tlvAddTable(&plain, db), -1);
    EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_TABLEGROUP);
    EXPECT_EQ(tlvAddIndex(partial, 28, db), TLV_ERROR_INDEXGROUP);
    EXPECT_TRUE(EngineConsistent(db));
}

TEST_F(RecordTest, ReleasedGroupsAreTakenBeforeNewOnes)
{
    std::vector<ColumnDefinition> indexed(3, Column(TLV_INT32, 1, true));
    TableDefinition first{"FIRST", indexed.data(), 3, 0};
    // FIRST takes four groups: one for the table and one for each indexed column.
    std::int32_t dropped = tlvAddTable(&first, db);
    ASSERT_GT(dropped, 0);
    ASSERT_EQ(tlvDeleteTable(dropped, db), 0);
    // Its four groups (3 to 6) come back, table first; the fifth group the new table needs is a fresh one.
    std::vector<ColumnDefinition> more(4, Column(TLV_INT32, 1, true));
    TableDefinition second{"SECOND", more.data(), 4, 0};
    // SECOND needs five groups: the four that FIRST released, plus one fresh.
    std::int32_t id = tlvAddTable(&second, db);
    ASSERT_GT(id, 0);
    EXPECT_EQ(tlvGetLastError(db), TLV_OK);
    // The slot FIRST left free is issued again.
    EXPECT_EQ(id, dropped) << "the freed slot";
    for (std::int32_t n = 1; n <= 20; ++n) {
        std::int32_t values[4] = {n, -n, n % 3, 7};
        std::int32_t record = tlvNewID(id, db);
        ASSERT_EQ(tlvWriteRecord(id, record, values, db), 0);
    }
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    tlvEndTransaction(1, db);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(file.Path());
    ASSERT_GE(bytes.size(), 16u);
    // Bytes 14 and 15 hold the group count, little-endian.
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 8) << "the header's group count: 3 for PERSON, 5 for SECOND";
    tlvStartTransaction(TLV_READWRITE, db);
}

TEST_F(RecordTest, AddedAndRemovedIndexes)
{
    // A table without indexes; columns 1 and 2 get i % 5 and i.
    std::int32_t plain = AddTable(db, "PLAIN", {Column(TLV_INT32, 1), Column(TLV_INT32, 1)});
    for (int i = 0; i < 50; ++i) {
        std::int32_t id = tlvNewID(plain, db);
        std::int32_t values[2] = {i % 5, i};
        tlvWriteRecord(plain, id, values, db);
    }
    tlvDeleteRecord(plain, 10, db);
    // Column 1 has no index yet, so there is no first record to give.
    EXPECT_EQ(tlvGetFirstRecord(plain, 1, db), 0);
    // The index is built from the 49 records already present.
    ASSERT_EQ(tlvAddIndex(plain, 1, db), 0);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced)) << "a new index is built by inserts";
    // Adding an index that already exists answers 0.
    EXPECT_EQ(tlvAddIndex(plain, 1, db), 0);
    // Column 3 does not exist, so the answer is error 12.
    EXPECT_EQ(tlvAddIndex(plain, 3, db), 12);
    std::int32_t key = 4;
    std::vector<std::int32_t> found;
    for (std::int32_t id = tlvFindNextRecord(0, plain, 1, &key, db); id > 0;
         id = tlvFindNextRecord(id, plain, 1, &key, db))
        found.push_back(id);
    // Key 4 falls on i = 4, 9, ..., 49, which are ids 5, 10, ..., 50. Id 10 was deleted, so it is
    // missing from the list.
    EXPECT_EQ(found, (std::vector<std::int32_t>{5, 15, 20, 25, 30, 35, 40, 45, 50}));
    ASSERT_EQ(tlvRemoveIndex(plain, 1, db), 0);
    EXPECT_TRUE(EngineConsistent(db));
    // Once the index is removed, the column has no first record again.
    EXPECT_EQ(tlvGetFirstRecord(plain, 1, db), 0);
    ColumnInfo info{};
    tlvGetColumn(plain, 1, &info, db);
    EXPECT_EQ(info.indexed, 0);
    // Removing an index that is no longer there also answers 0.
    EXPECT_EQ(tlvRemoveIndex(plain, 1, db), 0);
}
