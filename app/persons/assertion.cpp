/*
 * Maps assertion kinds to their tables and reads, creates and writes rows of those tables. An
 * Assertion keeps in id_ the id of the row it last read successfully or created, and WriteRow
 * writes under that id, so a ReadRow or NewRowId has to come first.
 */
#include "persons/assertion.h"

#include <cstring>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"

// Any kind outside the five listed gives TableCount rather than one of the tables.
TableNumber AssertionKindTable(int kind)
{
    switch (kind) {
    case AssertionEvent:
        return TableEvent2;
    case AssertionAttribute:
        return TableAttribute2;
    case AssertionRelationship:
        return TableRelationship;
    case AssertionInfo:
        return TableInfo;
    case AssertionName:
        return TableAlias2;
    default:
        return TableCount;
    }
}

std::int32_t Assertion::ReadRow(TableNumber table, std::int32_t id, void* row, std::size_t size)
{
    // Both are cleared first, so every failure path leaves a zeroed row and id_ 0.
    id_ = 0;
    std::memset(row, 0, size);
    // A read transaction is held for the whole read. If it is not running, the error is returned
    // with the row already zeroed.
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return TLV_ERROR_NOTRANSACTION;
    // Read into a copy, so that a failed read cannot leave half a row behind.
    std::vector<unsigned char> read(size);
    const std::int32_t result = tlvReadRecord(database_->TableId(table), id, read.data(), database_->file);
    if (result == 0) {
        std::memcpy(row, read.data(), size);
        id_ = id;
    }
    return result;
}

std::int32_t Assertion::NewRowId(TableNumber table)
{
    const std::int32_t id = tlvNewID(database_->TableId(table), database_->file);
    // A non-positive id is stored and returned as 0, so neither id_ nor the answer is ever
    // negative.
    id_ = id > 0 ? id : 0;
    return id_;
}

std::int32_t Assertion::WriteRow(TableNumber table, const void* row)
{
    // Uses id_ as it stands, which is 0 after a failed ReadRow or NewRowId.
    return tlvWriteRecord(database_->TableId(table), id_, row, database_->file);
}
