/*
 * Builds the two place lists kept in the database's place cache and turns a hierarchy list into a
 * tree. LoadPlaceList clears the cached list, walks every place row in sort or index order inside
 * one read transaction, and feeds each row's text to a PlaceListGrouping, which merges runs of
 * equal text. Only after the walk are the finished entries moved into the cache and the cache
 * flagged as loaded. PlaceListText chooses the index text or the formatted text by kind.
 * BuildPlaceTree splits each entry's text at its commas and reuses an item wherever the same part
 * appears again under the same parent.
 */
#include "records/place_list.h"

#include <cstring>
#include <unordered_map>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/place_record.h"
#include "core/typed_parts.h"

namespace {

constexpr std::size_t FormattedPlaceSize = 256; // the formatted place: at most 255 characters
constexpr std::size_t RowsBetweenProgress = 16;

} // namespace

void PlaceListGrouping::Add(std::uint32_t id, std::uint32_t eventId, std::uint32_t attributeId, std::string_view text)
{
    // Rows are told apart by their whole text: two places that differ only past what an entry shows stay two
    // entries, each of which can be chosen.
    if (!entries_.empty() && text == lastText_) {
        // Only the row count grows, and the entry keeps the ids of the first row of the run.
        ++entries_.back().rows;
        return;
    }
    lastText_ = text;
    PlaceListEntry entry = {id, eventId, attributeId, 1, {}};
    // Passing at most PlaceListTextSize - 1 characters leaves room in the field for the
    // terminator.
    CopyCut(entry.text, sizeof entry.text, text.substr(0, PlaceListTextSize - 1));
    entries_.push_back(entry);
}

std::string PlaceListText(PlaceListKind kind, const PlaceRecord& place)
{
    if (kind == PlaceListKind::Hierarchy)
        return std::string(place.row.indexText, strnlen(place.row.indexText, sizeof place.row.indexText));
    char formatted[FormattedPlaceSize];
    place.Format(formatted, sizeof formatted);
    return formatted;
}

std::vector<PlaceListEntry>& CachedPlaceList(Database& database, PlaceListKind kind)
{
    PlaceCache& cache = database.Places();
    return kind == PlaceListKind::Flat ? cache.sortedPlaces : cache.indexedPlaces;
}

bool IsPlaceListLoaded(Database& database, PlaceListKind kind)
{
    PlaceCache& cache = database.Places();
    return kind == PlaceListKind::Flat ? cache.sortedLoaded : cache.indexedLoaded;
}

bool LoadPlaceList(Database& database, PlaceListKind kind, const std::function<void(int percent)>& progress)
{
    PlaceCache& cache = database.Places();
    bool& loaded = kind == PlaceListKind::Flat ? cache.sortedLoaded : cache.indexedLoaded;
    // The flag is cleared and the list emptied before the transaction starts, so a failed start
    // leaves the list empty and unloaded rather than stale.
    loaded = false;
    CachedPlaceList(database, kind).clear();
    EngineTransaction transaction(database.file, TLV_READ);
    if (!transaction.Running())
        return false;
    // The record count plus 25 is used as the progress denominator. With 1000 rows, expected is
    // 1025, and after 400 rows the progress is 400*100/1025 = 39 percent.
    const std::int64_t expected =
        static_cast<std::int64_t>(tlvNumberOfRecords(database.TableId(TablePlace2), database.file)) + 25;
    PlaceListGrouping grouping;
    // Room for a quarter of expected is reserved; for 1000 rows that is 1025/4 = 256 entries.
    grouping.Entries().reserve(static_cast<std::size_t>(expected / 4));
    PlaceRecord place(database);
    if (kind == PlaceListKind::Flat)
        place.ReadFirstBySort();
    else
        place.ReadFirstByIndex();
    std::int64_t read = 0;
    // The walk ends when the record reads with id 0.
    while (place.Id() != 0) {
        grouping.Add(static_cast<std::uint32_t>(place.Id()), static_cast<std::uint32_t>(place.row.eventId),
                     static_cast<std::uint32_t>(place.row.attributeId), PlaceListText(kind, place));
        ++read;
        // The read < expected test keeps the reported percentage at 100 or below when more rows
        // are read than were counted.
        if (progress && read % RowsBetweenProgress == 0)
            progress(static_cast<int>(read < expected ? read * 100 / expected : 100));
        if (kind == PlaceListKind::Flat)
            place.ReadNextBySort();
        else
            place.ReadNextByIndex();
    }
    CachedPlaceList(database, kind) = std::move(grouping.Entries());
    loaded = true;
    if (progress)
        progress(100);
    return true;
}

namespace {

// The key of an item among its siblings: its parent's index and its text.
std::string SiblingKey(int parent, std::string_view text)
{
    // The raw bytes of the parent's int prefix the text, so part "Kent" under parent 3 and under
    // parent 4 make different keys. Because the prefix has a fixed width, the number can never run
    // into the text.
    std::string key(reinterpret_cast<const char*>(&parent), sizeof parent);
    key += text;
    return key;
}

} // namespace

std::vector<PlaceTreeItem> BuildPlaceTree(const std::vector<PlaceListEntry>& entries)
{
    std::vector<PlaceTreeItem> items;
    std::unordered_map<std::string, int> known;
    for (const PlaceListEntry& entry : entries) {
        const std::string_view text(entry.text, strnlen(entry.text, sizeof entry.text));
        // Each entry starts again from the top level.
        int parent = -1;
        std::size_t start = 0;
        for (int level = 0; level < PlaceTreeLevels; ++level) {
            const std::size_t comma = text.find(',', start);
            // The last level holds the rest of the text, commas and all.
            const bool last = comma == std::string_view::npos || level == PlaceTreeLevels - 1;
            const std::string_view part = last ? text.substr(start) : text.substr(start, comma - start);
            // try_emplace adds the next item index only for a new key. Either way, found points at
            // the item for this part, which becomes the parent of the next part.
            auto [found, added] = known.try_emplace(SiblingKey(parent, part), static_cast<int>(items.size()));
            if (added)
                items.push_back({parent, std::string(part), 0});
            parent = found->second;
            if (last)
                break;
            start = comma + 1;
        }
        // For "England,Kent,Dover", the items are England (parent -1), Kent (under England) and
        // Dover (under Kent), and the entry's id goes on Dover. Only the first entry that ends at
        // an item sets its id. An empty text still makes a top item of empty text.
        if (parent >= 0 && items[static_cast<std::size_t>(parent)].id == 0)
            items[static_cast<std::size_t>(parent)].id = entry.id;
    }
    return items;
}
