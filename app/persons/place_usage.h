// One place name across the database: every event and attribute owns a PLACE2 row of its own, so a place
// name is the set of rows that carry the same structured name. Finds those rows and the persons whose
// events and attributes took place there, and renames or removes the name on every row at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/place_record.h"

class Database;

// The ids of the rows whose structured name is exactly that of `place` (type bytes and case included), in
// the order of the sort texts. The sort index files texts without regard to case, accents and symbols, so
// the rows of one name lie anywhere in the run of the sort texts equal to `place`'s: the whole run is
// searched. In the caller's transaction.
std::vector<std::int32_t> PlaceRowsNamed(Database& database, const PlaceRow& place);

struct PlacePerson {
    std::int32_t id;
    std::string name; // the display text of the person's name, at most 127 characters
};

// The persons who took part in the events and attributes at the place name of `place`: of an attribute the
// person of its first link, of an event every person linked to it. Each person once, in the order met. In
// the caller's transaction.
std::vector<PlacePerson> PlacePersons(Database& database, const PlaceRow& place);

// Gives every row named as `named` the structured name `parts`, or, when `parts` holds no part, deletes
// those rows and takes them from their events and attributes. One read-write transaction that keeps all
// of it or nothing: the number of rows changed, or -1 when the engine refused a step (nothing changed).
int RenamePlace(Database& database, const PlaceRow& named, const char (&parts)[PlacePartsSize]);
