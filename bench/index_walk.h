// The floor of the lists that follow an index: the index walked from its first row to its last, each row read,
// in one read transaction, by the engine alone.
#pragma once

#include <cstdint>
#include <vector>

#include "core/engine_transaction.h"
#include "engine/tolvane.h"

namespace bench {

// The rows met, or -1 when a row the index names does not read.
inline long WalkIndexReadingRows(DatabaseFile* file, std::int32_t table, std::int32_t column)
{
    EngineTransaction transaction(file, TLV_READ);
    std::vector<unsigned char> row(TLV_MAX_RECORD_LENGTH);
    long count = 0;
    for (std::int32_t id = tlvGetFirstRecord(table, column, file); id > 0;
         id = tlvGetNextRecord(table, column, id, 1, file)) {
        if (tlvReadRecord(table, id, row.data(), file) != 0)
            return -1;
        ++count;
    }
    return count;
}

} // namespace bench
