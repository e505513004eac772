// The catalogue: adding, dropping, finding and describing tables and columns, adding and dropping indexes.
#include "engine/database_file.h"

#include "engine/index_tree.h"

#include <algorithm>
#include <cstring>

using namespace tolvane;

namespace {

// Upper-cases ASCII letters only; every other byte, non-ASCII ones included, comes back unchanged.
char FoldCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal only when both strings end at the same point, so "ab" against "abc" is false because '\0'
// is compared with 'c'.
bool EqualNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (FoldCase(*a) != FoldCase(*b))
            return false;
    return *a == *b;
}

} // namespace

// Only the low 16 bits pick the table, so 0x00010003 means id 3, in slot 2. Its descriptor lies at
// (slot % DescriptorsPerBlock) * DescriptorSize in its block. NoSuchTable is raised for an id out
// of range, a missing descriptor block or a free descriptor. A descriptor that is not sound goes
// to CheckStored instead.
Table DatabaseFile::LoadTable(std::int32_t tableArgument)
{
    // Callers may pass anything in the high 16 bits of a table id.
    std::int32_t id = static_cast<std::uint16_t>(tableArgument);
    if (id < 1 || id > TableSlots())
        Fail(NoSuchTable);
    Table table;
    table.id = id;
    table.slot = id - 1;
    BlockRef block = DescriptorBlock(table.slot, false);
    if (!block)
        Fail(NoSuchTable);
    table.d.Decode(block.Data() + (table.slot % DescriptorsPerBlock) * DescriptorSize);
    if (table.d.IsFree())
        Fail(NoSuchTable);
    CheckStored(table.d.IsSound());
    return table;
}

// Mutable flags the descriptor block dirty before the descriptor is encoded into its place.
void DatabaseFile::SaveTable(const Table& table)
{
    BlockRef block = DescriptorBlock(table.slot, true);
    table.d.Encode(block.Mutable() + (table.slot % DescriptorsPerBlock) * DescriptorSize);
}

// The same 16-bit cut as LoadTable's. Columns count from 1, so only 1 to columnCount pass.
std::int32_t DatabaseFile::ColumnNumber(const Table& table, std::int32_t columnArgument)
{
    std::int32_t column = static_cast<std::uint16_t>(columnArgument);
    if (column < 1 || column > table.d.columnCount)
        Fail(NoSuchColumn);
    return column;
}

std::int32_t DatabaseFile::AddTable(TableDefinition& definition)
{
    RequireTransaction();
    // A descriptor holds 32 columns; a definition's further ones are ignored.
    int columnCount = std::min<int>(definition.columnCount, MaxColumns);
    // What the format cannot hold is refused before anything changes, so such a table leaves no trace.
    if (definition.name == nullptr || definition.name[0] == '\0' || (columnCount > 0 && definition.columns == nullptr))
        Fail(LimitReached);
    // The record length starts with the slot word and adds count * element size for each column. A
    // long text, or a count of 0, counts as one element. For example, counts 3 and 0 with 4-byte
    // elements give SlotWordSize + 12 + 4.
    int recordLength = SlotWordSize;
    for (int c = 0; c < columnCount; ++c) {
        const ColumnDefinition& column = definition.columns[c];
        int elementSize = ElementSize(column.type);
        if (elementSize < 0)
            Fail(LimitReached);
        int count = column.type == TypeLongText || column.count == 0 ? 1 : column.count;
        recordLength += count * elementSize;
        if (recordLength > MaxRecordLength)
            Fail(LimitReached);
    }
    // The group limit is checked before any group is taken, so this failure too leaves nothing
    // behind.
    if (HeaderField16(header::GroupCount) >= MaxGroups)
        Fail(NoGroupForTable);

    // The first slot whose descriptor block is missing, or whose name starts with a zero byte, is
    // taken. That is how slots freed by DeleteTable come back into use.
    std::int32_t slot = -1;
    std::int32_t slots = TableSlots();
    for (std::int32_t s = 0; s < slots && slot < 0; ++s) {
        BlockRef block = DescriptorBlock(s, false);
        if (!block || block.Data()[(s % DescriptorsPerBlock) * DescriptorSize] == '\0')
            slot = s;
    }
    // Appending: when slots is a multiple of DescriptorsPerBlock, the new slot needs a new
    // descriptor block, so the block count must leave room for it.
    if (slot < 0) {
        if (slots >= MaxTableSlots)
            Fail(LimitReached);
        if (slots % DescriptorsPerBlock == 0 && HeaderField16(header::BlockCount) >= MaxBlocks)
            Fail(LimitReached);
        slot = slots;
    }

    Table table;
    table.id = slot + 1;
    table.slot = slot;
    TableDescriptor& d = table.d;
    // At most TableNameLength bytes of the name are copied.
    std::size_t nameLength = strnlen(definition.name, TableNameLength);
    std::memcpy(d.name, definition.name, nameLength);
    d.group = AllocateGroup(false);
    CheckStored(d.group >= 0);
    // An index that gets no group ends the table at its column, which stays without an index: the table
    // keeps the columns added so far, and the caller learns of it by the last error.
    ErrorCode indexError = NoError;
    int offset = 0;
    int added = 0;
    // A column whose index got no group is still counted in added, since added grows before its
    // index is asked for. The loop ends right after it.
    while (added < columnCount && indexError == NoError) {
        ColumnDefinition& column = definition.columns[added];
        // The caller's definition learns the corrections.
        if (column.count == 0)
            column.count = 1;
        if (column.type == TypeLongText) {
            column.count = 1;
            column.indexed = 0;
        }
        ColumnDescriptor& col = d.columns[added];
        col.type = column.type;
        col.count = column.count;
        col.offset = static_cast<std::uint16_t>(offset);
        // Columns are packed in definition order. Each column's offset is the sum of the sizes
        // before it, taken after its count was corrected.
        offset += col.Size();
        ++added;
        if (column.indexed != 0) {
            std::int32_t group = AllocateGroup(true);
            if (group < 0) {
                indexError = NoGroupForIndex;
            } else {
                col.indexGroup = group;
                ++d.indexCount;
            }
        }
    }
    d.columnCount = static_cast<std::uint8_t>(added);
    // With a record length of 20, a block of 8192 bytes holds 8192 / 20 = 409 records.
    d.recordLength = static_cast<std::int16_t>(SlotWordSize + offset);
    d.recordsPerBlock = static_cast<std::int16_t>(BlockSize / d.recordLength);
    // The slot count grows only when the table took a new slot past the end.
    if (slot == slots)
        SetHeaderField16(header::TableSlots, slots + 1);
    SaveTable(table);
    // Set to -1 here and in DeleteTable, whenever the set of tables changes.
    textTableId_ = -1;
    // Set on every call, so a table added whole clears an earlier error.
    lastError_ = indexError;
    return table.id;
}

// Frees every index group, then the table's own group, then zeroes the descriptor. Its zero first
// byte lets AddTable reuse the slot and makes GetTableId skip it. The slot count does not shrink.
void DatabaseFile::DeleteTable(std::int32_t tableArgument)
{
    RequireTransaction();
    Table table = LoadTable(tableArgument);
    for (int c = 1; c <= table.d.columnCount; ++c)
        if (table.Column(c).IsIndexed())
            ReleaseGroup(table.Column(c).indexGroup);
    ReleaseGroup(table.d.group);
    BlockRef block = DescriptorBlock(table.slot, false);
    std::memset(block.Mutable() + (table.slot % DescriptorsPerBlock) * DescriptorSize, 0, DescriptorSize);
    textTableId_ = -1;
}

// A linear, case-insensitive scan; 0 for a null name or no match. The buffer is one byte longer
// than the name field, so a name that fills the field still ends in '\0'.
std::int32_t DatabaseFile::GetTableId(const char* name)
{
    RequireTransaction();
    if (name == nullptr)
        return 0;
    std::int32_t slots = TableSlots();
    for (std::int32_t s = 0; s < slots; ++s) {
        BlockRef block = DescriptorBlock(s, false);
        if (!block)
            continue;
        char stored[TableNameLength + 1] = {};
        std::memcpy(stored, block.Data() + (s % DescriptorsPerBlock) * DescriptorSize, TableNameLength);
        if (stored[0] != '\0' && EqualNoCase(stored, name))
            return s + 1;
    }
    return 0;
}

// The name is copied with its terminator, so the caller's buffer must hold strlen + 1 bytes. No
// columns are given: they come one by one through GetColumn.
void DatabaseFile::GetTable(std::int32_t tableArgument, TableDefinition& definition)
{
    RequireTransaction();
    Table table = LoadTable(tableArgument);
    if (definition.name != nullptr)
        std::memcpy(const_cast<char*>(definition.name), table.d.name, std::strlen(table.d.name) + 1);
    definition.columns = nullptr;
    definition.columnCount = table.d.columnCount;
    definition.highestId = table.d.highestId;
}

void DatabaseFile::GetColumn(std::int32_t tableArgument, std::int32_t columnArgument, ColumnInfo& info)
{
    RequireTransaction();
    Table table = LoadTable(tableArgument);
    const ColumnDescriptor& col = table.Column(ColumnNumber(table, columnArgument));
    info.type = col.type;
    info.count = col.count;
    info.indexed = col.IsIndexed() ? 1 : 0;
    info.offset = col.offset;
}

// A column that is already indexed, or a long text, returns without change or error.
void DatabaseFile::AddIndex(std::int32_t tableArgument, std::int32_t columnArgument)
{
    RequireTransaction();
    Table table = LoadTable(tableArgument);
    int column = ColumnNumber(table, columnArgument);
    ColumnDescriptor& col = table.Column(column);
    // The format keeps no index on a long text, whose values all compare equal: nothing is added.
    if (col.IsIndexed() || col.type == TypeLongText)
        return;
    // Widened to 64 bits so that the product cannot overflow. A table whose highest id exceeds it
    // is refused before any group is taken.
    if (static_cast<std::int64_t>(table.d.highestId) > static_cast<std::int64_t>(ChunksPerGroup) * NodesPerBlock)
        Fail(LimitReached);
    std::int32_t group = AllocateGroup(true);
    if (group < 0)
        Fail(NoGroupForIndex);
    col.indexGroup = group;
    col.indexRoot = 0;
    ++table.d.indexCount;
    // The descriptor is saved with its new group and a zero root before the records are inserted.
    SaveTable(table);
    FillIndex(table, column);
}

// Tries every id from 1 to highestId and inserts only records whose slot word is LiveSlot, so
// deleted ids leave no entries.
void DatabaseFile::FillIndex(Table& table, int column)
{
    IndexTree tree(*this, table, column);
    for (std::int32_t id = 1; id <= table.d.highestId; ++id) {
        RecordPlace place = LocateRecord(table, id, false);
        if (place && place.SlotWord() == LiveSlot)
            tree.Insert(place.Data(), id);
    }
}

// A column without an index returns quietly. The index count is kept from going below zero.
void DatabaseFile::RemoveIndex(std::int32_t tableArgument, std::int32_t columnArgument)
{
    RequireTransaction();
    Table table = LoadTable(tableArgument);
    ColumnDescriptor& col = table.Column(ColumnNumber(table, columnArgument));
    if (!col.IsIndexed())
        return;
    ReleaseGroup(col.indexGroup);
    col.indexGroup = 0;
    col.indexRoot = 0;
    if (table.d.indexCount > 0)
        --table.d.indexCount;
    SaveTable(table);
}
