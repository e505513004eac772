// Record-level index calls: ordered walks and equality search, with a linear search for columns without
// an index.
#include "engine/database_file.h"

#include "engine/compare.h"
#include "engine/index_tree.h"

#include <algorithm>

using namespace tolvane;

namespace {

// Runs `use` on the index of a column and answers what it does; 0 for a column without an index.
template <typename Use> std::int32_t InIndex(DatabaseFile& db, std::int32_t tableArgument, std::int32_t columnArgument, Use use)
{
    // Checked before the table is loaded, as LoadForSearch also does for the searches below.
    db.RequireTransaction();
    Table table = db.LoadTable(tableArgument);
    int column = DatabaseFile::ColumnNumber(table, columnArgument);
    // An unindexed column answers 0, the same value NextInIndex gives for a record that the tree
    // does not hold.
    if (!table.Column(column).IsIndexed())
        return 0;
    // The tree works on this local copy of the table, so a new root it stores goes into `table`
    // and is saved from there.
    IndexTree tree(db, table, column);
    return use(tree);
}

} // namespace

std::int32_t DatabaseFile::FirstInIndex(std::int32_t tableArgument, std::int32_t columnArgument, bool last)
{
    return InIndex(*this, tableArgument, columnArgument,
                   [&](IndexTree& tree) { return last ? tree.Last() : tree.First(); });
}

std::int32_t DatabaseFile::IndexHeight(std::int32_t tableArgument, std::int32_t columnArgument)
{
    // Reads the root's stored heights only: an empty tree gives 0, and a root with lessHeight 2
    // and greaterHeight 3 gives 4. After a removal those stored heights may differ from the real
    // ones.
    return InIndex(*this, tableArgument, columnArgument, [](IndexTree& tree) {
        if (tree.Root() == 0)
            return 0;
        IndexNode root = tree.ReadNode(tree.Root());
        return 1 + std::max<int>(root.lessHeight, root.greaterHeight);
    });
}

std::int32_t DatabaseFile::NextInIndex(std::int32_t tableArgument, std::int32_t columnArgument, std::int32_t id,
                                       bool withDuplicates, bool backwards)
{
    return InIndex(*this, tableArgument, columnArgument, [&](IndexTree& tree) {
        // A record the tree does not hold gets 0 here, before Previous or Next starts a walk from
        // its node.
        if (!tree.Contains(id))
            return 0;
        return backwards ? tree.Previous(id, withDuplicates) : tree.Next(id, withDuplicates);
    });
}

tolvane::Table DatabaseFile::LoadForSearch(std::int32_t tableArgument, std::int32_t columnArgument, const void* key,
                                          int& column)
{
    RequireTransaction();
    Table table = LoadTable(tableArgument);
    column = ColumnNumber(table, columnArgument);
    // The table and column are resolved first, so their errors come before the one for a null key.
    if (key == nullptr)
        Fail(LimitReached);
    return table;
}

std::int32_t DatabaseFile::NextEqualRecord(tolvane::Table& table, int column, const std::uint8_t* key,
                                           std::int32_t previous)
{
    const ColumnDescriptor& col = table.Column(column);
    if (col.IsIndexed()) {
        IndexTree tree(*this, table, column);
        // A search starts with `previous` 0; later calls pass the id they last returned.
        if (previous == 0)
            return tree.Find(key);
        // An id outside 1..highestId ends the search before NextEqual reads its node.
        if (previous < 1 || previous > table.d.highestId)
            return 0;
        return tree.NextEqual(previous);
    }
    // Without an index, the scan starts at the id after `previous` (at 1 when `previous` is
    // negative), so `previous` 4 starts at 5. It answers the first live record whose stored value
    // compares equal to the key.
    for (std::int32_t id = previous < 0 ? 1 : previous + 1; id > 0 && id <= table.d.highestId; ++id) {
        RecordPlace place = LocateRecord(table, id, false);
        // An id with no record gives an empty place, and only a live slot is compared.
        if (place && place.SlotWord() == LiveSlot && CompareValues(col, place.Data() + col.offset, key) == 0)
            return id;
    }
    return 0;
}

std::int32_t DatabaseFile::FindNextRecord(std::int32_t previous, std::int32_t tableArgument,
                                          std::int32_t columnArgument, const void* key)
{
    int column = 0;
    Table table = LoadForSearch(tableArgument, columnArgument, key, column);
    return NextEqualRecord(table, column, static_cast<const std::uint8_t*>(key), previous);
}

void DatabaseFile::FindEveryRecord(std::int32_t tableArgument, std::int32_t columnArgument, const void* keyArgument,
                                   const std::function<void(std::int32_t)>& take)
{
    int column = 0;
    Table table = LoadForSearch(tableArgument, columnArgument, keyArgument, column);
    const auto* key = static_cast<const std::uint8_t*>(keyArgument);
    // No table holds more records than ids were issued: more found means a damaged index (NextEqual also
    // catches a chain that turns back on itself).
    std::int64_t found = 0;
    for (std::int32_t id = NextEqualRecord(table, column, key, 0); id > 0;
         id = NextEqualRecord(table, column, key, id)) {
        CheckStored(++found <= table.d.highestId);
        take(id);
    }
}
