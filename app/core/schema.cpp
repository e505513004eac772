/*
 * Describes the engine tables a new database is built with: their engine names, the type and
 * element count of each column, which columns are indexed, and each table's row size.
 * AddSchemaTables creates them in a new file and records the engine ids in the Database, while
 * LookUpTableIds finds every named table by name in an existing file. TableRowsFitSchema checks
 * that the columns the engine reports for each table end within that table's schema row size.
 * Names in TableNames without a Schema entry are only looked up, never created.
 */
#include "core/schema.h"

#include "core/database.h"

namespace {

// Each helper gives one column definition; count is the number of elements, 1 for the integer
// columns.
constexpr SchemaColumn Text(std::uint16_t count, bool indexed = false)
{
    return {TLV_TEXT, count, indexed};
}
constexpr SchemaColumn Bytes(std::uint16_t count)
{
    return {TLV_BYTE, count, false};
}
constexpr SchemaColumn Int16()
{
    return {TLV_INT16, 1, false};
}
constexpr SchemaColumn Int32(bool indexed = false)
{
    return {TLV_INT32, 1, indexed};
}

// Indexed by TableNumber, so its order has to follow that enum; EngineTableName keeps lookups
// within range.
const char* const TableNames[TableCount] = {
    "MAIN2",  "EVENTTYPE", "FORMATTING", "ROLE",   "SOURCE",       "EXCERPT", "EXCERPTREF",
    "PERSON", "ALIAS",     "ATTRIBUTE",  "EVENT",  "RELATIONSHIP", "INFO",    "ASSERTIONLINK",
    "PLACE",  "ADDRESS",   "NAME",       "MEDIA",  "MEDIADATA",    "NOTE",    "REPOSITORY",
    "REPREF", "OBJECTIVE", "TASK",       "ALIAS2", "ATTRIBUTE2",   "EVENT2",  "PLACE2",
};

// Each array lists a table's columns in engine order, and their sizes add up to the row size in
// Schema: ROLE's 32 text characters and one 4-byte integer give 36, and PLACE2's
// 4+4+16+128+128+128 give 408, the size of PlaceRow.
const SchemaColumn Main2Columns[] = {Text(40),  Text(128), Int16(),   Int32(),  Text(128), Text(128),
                                     Text(128), Text(128), Text(128), Text(20), Bytes(8),  Bytes(8)};
const SchemaColumn EventTypeColumns[] = {Text(32), Int16(),  Int16(),  Bytes(1), Bytes(1),
                                         Text(64), Text(64), Bytes(4), Text(1)};
const SchemaColumn FormattingColumns[] = {Text(64)};
const SchemaColumn RoleColumns[] = {Text(32), Int32()};
const SchemaColumn SourceColumns[] = {Text(128), Text(128), Text(16), Text(128),   Text(16), Bytes(1),
                                      Bytes(1),  Bytes(1),  Bytes(1), Int32(true), Int32(),  Int32()};
const SchemaColumn ExcerptColumns[] = {Text(32), Bytes(1), Int32(true), Int32(), Int32()};
const SchemaColumn ExcerptRefColumns[] = {Int32(true), Int32(true), Bytes(1), Int32()};
const SchemaColumn PersonColumns[] = {Int32(), Int32(), Bytes(1), Bytes(1), Bytes(1)};
// These tables are one byte column each, so the engine sees a single block and the reading code
// lays out the row itself.
const SchemaColumn Alias2Columns[] = {Bytes(50)};
const SchemaColumn Attribute2Columns[] = {Bytes(71)};
const SchemaColumn Event2Columns[] = {Bytes(66)};
const SchemaColumn InfoColumns[] = {Bytes(9)};
const SchemaColumn RelationshipColumns[] = {Bytes(6)};
const SchemaColumn AssertionLinkColumns[] = {Bytes(1), Int32(true), Int32(true), Int32(), Int32()};
const SchemaColumn Place2Columns[] = {Int32(), Int32(), Text(16), Text(128), Text(128, true), Text(128, true)};
const SchemaColumn AddressColumns[] = {Text(320)};
const SchemaColumn NameColumns[] = {Int32(), Text(128), Text(128, true)};
const SchemaColumn MediaColumns[] = {Text(128), Text(128), Int32(true), Int32(), Int32(), Int32(), Int32()};
const SchemaColumn MediaDataColumns[] = {Bytes(4096)};
const SchemaColumn NoteColumns[] = {Bytes(141)};
const SchemaColumn RepositoryColumns[] = {Text(128), Text(128), Text(128), Int32(), Int32()};
const SchemaColumn RepRefColumns[] = {Int32(true), Int32(true), Text(16), Int32()};
const SchemaColumn ObjectiveColumns[] = {Text(128), Int32(), Int32(), Bytes(1), Bytes(9)};
const SchemaColumn TaskColumns[] = {Text(128),   Int32(),     Int32(),  Int32(true),
                                    Int32(true), Int32(true), Bytes(1), Bytes(9)};

// The column count is taken from the array's length, so it cannot drift from the columns listed.
template <std::size_t N>
constexpr SchemaTable Table(TableNumber number, const SchemaColumn (&columns)[N], std::uint16_t rowSize)
{
    return {number, columns, static_cast<std::uint8_t>(N), rowSize};
}

const SchemaTable Schema[SchemaTableCount] = {
    Table(TableMain2, Main2Columns, 850),
    Table(TableEventType, EventTypeColumns, 171),
    Table(TableFormatting, FormattingColumns, 64),
    Table(TableRole, RoleColumns, 36),
    Table(TableSource, SourceColumns, 432),
    Table(TableExcerpt, ExcerptColumns, 45),
    Table(TableExcerptRef, ExcerptRefColumns, 13),
    Table(TablePerson, PersonColumns, 11),
    Table(TableAlias2, Alias2Columns, 50),
    Table(TableAttribute2, Attribute2Columns, 71),
    Table(TableEvent2, Event2Columns, 66),
    Table(TableInfo, InfoColumns, 9),
    Table(TableRelationship, RelationshipColumns, 6),
    Table(TableAssertionLink, AssertionLinkColumns, 17),
    Table(TablePlace2, Place2Columns, 408),
    Table(TableAddress, AddressColumns, 320),
    Table(TableName, NameColumns, 260),
    Table(TableMedia, MediaColumns, 276),
    Table(TableMediaData, MediaDataColumns, 4096),
    Table(TableNote, NoteColumns, 141),
    Table(TableRepository, RepositoryColumns, 392),
    Table(TableRepRef, RepRefColumns, 28),
    Table(TableObjective, ObjectiveColumns, 146),
    Table(TableTask, TaskColumns, 158),
};

} // namespace

const char* EngineTableName(TableNumber table)
{
    return table >= 0 && table < TableCount ? TableNames[table] : "";
}

const SchemaTable* SchemaTables()
{
    return Schema;
}

// A linear search over Schema; nullptr for a table that has no schema entry.
const SchemaTable* FindSchemaTable(TableNumber table)
{
    for (const SchemaTable& entry : Schema)
        if (entry.number == table)
            return &entry;
    return nullptr;
}

std::int32_t AddSchemaTable(const SchemaTable& table, DatabaseFile* file)
{
    // Room for 32 column definitions; each table in Schema has 12 columns or fewer.
    ColumnDefinition columns[32] = {};
    for (std::uint8_t i = 0; i < table.columnCount; ++i) {
        columns[i].type = table.columns[i].type;
        columns[i].count = table.columns[i].count;
        columns[i].indexed = table.columns[i].indexed ? 1 : 0;
    }
    TableDefinition definition = {};
    definition.name = EngineTableName(table.number);
    definition.columns = columns;
    definition.columnCount = table.columnCount;
    const std::int32_t id = tlvAddTable(&definition, file);
    // A table whose indexes found no group is added short of them: no table of the schema.
    return tlvGetLastError(file) == TLV_OK ? id : -1;
}

bool AddSchemaTables(Database& database)
{
    // Tables are created in Schema order, and the first failure stops the loop: tables made before
    // it stay in the file, with their ids in tableIds.
    for (const SchemaTable& table : Schema) {
        std::int32_t id = AddSchemaTable(table, database.file);
        if (id <= 0)
            return false;
        database.tableIds[table.number] = id;
    }
    return true;
}

void LookUpTableIds(Database& database)
{
    // Looks up every name in TableNames, including tables without a schema entry.
    for (int number = 0; number < TableCount; ++number)
        database.tableIds[number] = tlvGetTableID(TableNames[number], database.file);
}

bool TableRowsFitSchema(const Database& database)
{
    for (int t = 0; t < TableCount; ++t) {
        const SchemaTable* schema = FindSchemaTable(static_cast<TableNumber>(t));
        // Tables without a schema entry, or without an id in this file, are passed over.
        if (!schema || database.tableIds[t] <= 0)
            continue;
        std::int32_t table = database.TableId(static_cast<TableNumber>(t));
        TableDefinition definition{};
        if (tlvGetTable(table, &definition, database.file) != 0)
            return false;
        for (int c = 1; c <= definition.columnCount; ++c) { // the engine numbers columns from 1
            ColumnInfo column{};
            if (tlvGetColumn(table, c, &column, database.file) != 0)
                return false;
            const int bytes = tlvColumnTypeBytes(column.type);
            // A column whose type the engine cannot size, or whose last element ends past rowSize,
            // fails the whole check: ROLE's name at offset 0, with 32 one-byte elements, ends at
            // 32, within 36.
            if (bytes < 0 || column.offset + bytes * column.count > schema->rowSize)
                return false;
        }
    }
    return true;
}
