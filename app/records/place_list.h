// The place list: the distinct place names of the database, gathered from the PLACE2 rows that every event
// and attribute owns, either flat (each place's full text, in the order of the sort texts) or as a hierarchy
// built from the places' index texts (country, then county, then town ...). The lists are read once and kept
// in the database's place cache until a place row is written or deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/place_cache.h"

class Database;
class PlaceRecord;

enum class PlaceListKind {
    Flat,      // each place's parts joined by ", ", read in the order of the sort texts
    Hierarchy, // each place's index text (largest unit first, parts joined by ","), in the order of the index texts
};

// Gathers place rows, in their reading order, into entries: a row whose text is the text of the row read
// before it counts towards that row's entry; any other row begins an entry. Only neighbours are compared: the
// index orders texts without regard to case, accents and symbols, so rows of one text that another text
// parts make entries of their own, each chosen by its own first row.
class PlaceListGrouping {
public:
    // The row `id` with `text`, owned by `eventId` or `attributeId`. Whole texts are compared; the entry shows
    // the text cut to 127 characters.
    void Add(std::uint32_t id, std::uint32_t eventId, std::uint32_t attributeId, std::string_view text);
    std::vector<PlaceListEntry>& Entries() { return entries_; }

private:
    std::vector<PlaceListEntry> entries_;
    std::string lastText_; // the whole text of the row read last
};

// The text of a place in a list of `kind`, at most 127 characters.
std::string PlaceListText(PlaceListKind kind, const PlaceRecord& place);

// Reads every place row of the database in the list's order, inside one transaction, and stores the list in
// the place cache as loaded. `progress` (may be empty) hears the percentage done after every 16 rows. False,
// and the cache's list left unloaded, when the engine could not start the transaction.
bool LoadPlaceList(Database& database, PlaceListKind kind, const std::function<void(int percent)>& progress);
// The cache's list of `kind`, and whether it is loaded.
std::vector<PlaceListEntry>& CachedPlaceList(Database& database, PlaceListKind kind);
bool IsPlaceListLoaded(Database& database, PlaceListKind kind);

// One item of the place hierarchy. Items come parents first, each after its elder siblings.
struct PlaceTreeItem {
    int parent;        // the index of the parent item, -1 for a top item
    std::string text;  // the part's text
    std::uint32_t id;  // the place row chosen through the item; 0 for an item that only holds others
};
// The depth of the hierarchy: an index text of more parts ends in an item of this level holding the rest.
inline constexpr int PlaceTreeLevels = 10;

// The hierarchy of the entries' index texts: each text split at its commas, each part an item under the item
// of the part before it; items of equal text under one parent are one item. The last item of an entry
// carries its id (the first entry's, when texts repeat).
std::vector<PlaceTreeItem> BuildPlaceTree(const std::vector<PlaceListEntry>& entries);
