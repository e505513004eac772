// Database files as versions before 10200 left them, for the upgrade's tests and its fuzz target: the
// current tables that version already had, the old tables in place of the others, and the header.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/engine_transaction.h"
#include "core/schema.h"
#include "engine/tolvane.h"

namespace test_support {

// The old layouts: EVENT (67 bytes), ATTRIBUTE (71) and ALIAS (50) keep a date field of two 7-byte dates;
// PLACE lacks the index text.
inline constexpr std::uint16_t OldEventSize = 67;
inline constexpr std::uint16_t OldAttributeSize = 71;
inline constexpr std::uint16_t OldAliasSize = 50;

// Adds the old PLACE table (event id, prefix id, prefix, parts, sort text) in the caller's transaction; its
// id, or 0.
inline std::int32_t AddOldPlaceTable(DatabaseFile* file)
{
    ColumnDefinition columns[5] = {};
    const std::uint8_t types[5] = {TLV_INT32, TLV_INT32, TLV_TEXT, TLV_TEXT, TLV_TEXT};
    const std::uint16_t counts[5] = {1, 1, 16, 128, 128};
    for (int i = 0; i < 5; ++i) {
        columns[i].type = types[i];
        columns[i].count = counts[i];
    }
    TableDefinition place = {"PLACE", columns, 5, 0};
    const std::int32_t id = tlvAddTable(&place, file);
    return id > 0 ? id : 0;
}

// A table of one byte column of `size` bytes, as the old assertion tables were; false when it cannot be added.
inline bool AddOldBytesTable(const char* name, std::uint16_t size, DatabaseFile* file)
{
    ColumnDefinition column = {TLV_BYTE, 0, size, 0, 0};
    TableDefinition definition = {name, &column, 1, 0};
    return tlvAddTable(&definition, file) > 0;
}

// Creates the file at `path` as a database of `version` (below 10200), its alias rows `aliasSize` bytes wide,
// without rows; false when any step failed.
inline bool MakeOldDatabaseFile(const std::string& path, std::int16_t version,
                                std::uint16_t aliasSize = OldAliasSize)
{
    DatabaseFile* file = tlvCreateDatabaseEx(path.c_str(), 0);
    if (file == nullptr)
        return false;
    bool made = true;
    {
        EngineTransaction transaction(file, TLV_READWRITE);
        const bool hasAssertionTables = version >= 10000;
        for (int i = 0; i < SchemaTableCount && made; ++i) {
            const SchemaTable& table = SchemaTables()[i];
            const bool assertionTable =
                table.number == TableAlias2 || table.number == TableAttribute2 || table.number == TableEvent2;
            if (table.number == TablePlace2 || (assertionTable && !hasAssertionTables))
                continue;
            made = AddSchemaTable(table, file) > 0;
        }
        if (made && !hasAssertionTables)
            made = AddOldBytesTable("ALIAS", aliasSize, file) && AddOldBytesTable("ATTRIBUTE", OldAttributeSize, file) &&
                   AddOldBytesTable("EVENT", OldEventSize, file);
        made = made && AddOldPlaceTable(file) > 0;
        if (made) {
            DatabaseHeader header = {};
            std::strcpy(header.title, "old");
            header.version = version;
            const std::int32_t main2 = tlvGetTableID("MAIN2", file);
            made = tlvNewID(main2, file) == 1 && tlvWriteRecord(main2, 1, &header, file) == 0;
        }
    }
    tlvCloseDatabase(file);
    return made;
}

} // namespace test_support
