// The place list's cache of loaded places, one per Database. The place list fills the two lists, one in the
// order of the places' sort texts (the flat list) and one in the order of their index texts (the hierarchy);
// every write or delete of a place empties both, so that the next opening reads the places again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Database;

inline constexpr std::size_t PlaceListTextSize = 128; // at most 127 characters

// One distinct place text of the list: the first place row (in reading order) that carries it, that row's
// owner, and how many rows carry it.
struct PlaceListEntry {
    std::uint32_t id;
    std::uint32_t eventId;
    std::uint32_t attributeId;
    std::uint32_t rows;
    char text[PlaceListTextSize];
};
static_assert(sizeof(PlaceListEntry) == 144, "a place list entry is 144 bytes");

class PlaceCache {
public:
    explicit PlaceCache(Database& database) : database_(&database) {}
    PlaceCache(const PlaceCache&) = delete;
    PlaceCache& operator=(const PlaceCache&) = delete;

    // Forgets both lists: they count as not loaded until the place list stores them again.
    void Clear();
    bool IsLoaded() const { return sortedLoaded || indexedLoaded; }
    Database& OwnerDatabase() const { return *database_; }

    // The flat list (by sort text) and the hierarchy's list (by index text), each with whether it holds
    // what the database holds: an empty list of a database without places counts as loaded.
    std::vector<PlaceListEntry> sortedPlaces;
    bool sortedLoaded = false;
    std::vector<PlaceListEntry> indexedPlaces;
    bool indexedLoaded = false;
    // The page of the place list on show when it was last closed with a choice (0 flat, 1 hierarchy).
    int activePage = 0;

private:
    Database* database_;
};
