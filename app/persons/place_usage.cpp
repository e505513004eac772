/*
 * Finds the PLACE2 rows that share one structured name, lists the persons behind their events and
 * attributes, and renames or deletes those rows. FindRowsNamed is the shared starting point: it
 * reads every row in the sort-index run for the name's sort text and keeps those whose parts match
 * byte for byte. PlacePersons follows each matching row to its attribute's or event's assertion
 * links and reads each linked person's name. RenamePlace rewrites or deletes the same rows inside
 * one write transaction, and before deleting a row it clears that row's place id from the owning
 * assertion.
 */
#include "persons/place_usage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "core/assertion_link.h"
#include "core/bounded_text.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/record_query.h"
#include "core/write_transaction.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/person_record.h"

namespace {

constexpr std::size_t PersonNameSize = 128;

bool SameName(const char* a, const char* b)
{
    // The comparison is byte for byte and stops at the first NUL or after PlacePartsSize bytes, so
    // case and every byte of the parts count.
    return std::strncmp(a, b, PlacePartsSize) == 0;
}

// The links of kind `kind` to the assertion `id`.
RecordQuery LinksOf(std::int32_t id, AssertionKind kind)
{
    // Selects the assertion-link rows whose assertion column holds `id` and whose kind column
    // holds `kind`.
    return {TableAssertionLink, AssertionLinkAssertionColumn, id, AssertionLinkKindColumn, kind};
}

struct CollectionDeleter {
    // When the unique_ptr holding the collection goes out of scope, tlvDeleteColl frees it, on
    // every return path.
    void operator()(RecordCollection* collection) const { tlvDeleteColl(collection); }
};

// The rows named as `place`, or nothing when the engine failed.
std::optional<std::vector<std::int32_t>> FindRowsNamed(Database& database, const PlaceRow& place)
{
    std::unique_ptr<RecordCollection, CollectionDeleter> run(
        tlvFindAll(database.TableId(TablePlace2), PlaceSortColumn, place.sortText, database.file));
    // A null collection means the engine failed, which is not the same as finding no rows; the
    // caller can tell the two apart.
    if (!run)
        return std::nullopt;
    std::vector<std::int32_t> ids;
    PlaceRecord row(database);
    // The walk stops at the first non-positive id; a row that fails to read, or whose parts
    // differ, is left out without error.
    for (std::int32_t id = tlvGetFirstCollRecord(run.get()); id > 0; id = tlvGetNextCollRecord(run.get()))
        if (row.Read(id) == 0 && SameName(row.row.parts, place.parts))
            ids.push_back(id);
    return ids;
}

void AddPersonOfLink(Database& database, std::int32_t linkId, std::vector<PlacePerson>& persons)
{
    AssertionLink link(linkId, database);
    // A link that cannot be read, or that has no person (id 0 or below), adds nothing.
    if (link.Id() == 0 || link.row.personId <= 0)
        return;
    const std::int32_t personId = link.row.personId;
    // A linear scan keeps each person once, so a person linked to several events at the place
    // appears only where first met.
    if (std::any_of(persons.begin(), persons.end(), [&](const PlacePerson& p) { return p.id == personId; }))
        return;
    PersonRecord person(database);
    if (person.Read(personId) != 0 || person.Id() == 0)
        return;
    NameRecord name(person.row.nameId, database);
    char display[PersonNameSize] = {};
    // A person with no name row is still listed, with an empty display text.
    if (name.Id() != 0)
        name.GetDisplayText(display, sizeof display);
    persons.push_back({personId, display});
}

// Takes the place row `placeId` from the owner of `row`, when the owner still points at it.
bool ClearOwnerPlace(Database& database, const PlaceRow& row, std::int32_t placeId)
{
    // A row is checked against its attribute first; its event is looked at only when it has no
    // attribute.
    if (row.attributeId != 0) {
        AttributeAssertion attribute(database);
        // An owner that cannot be read, or that already points at another place row, needs no
        // change, so the removal goes on.
        if (attribute.Read(row.attributeId) != 0 || attribute.row.placeId != placeId)
            return true;
        attribute.row.placeId = 0;
        return attribute.Write() == 0;
    }
    if (row.eventId != 0) {
        EventAssertion event(database);
        if (event.Read(row.eventId) != 0 || event.row.placeId != placeId)
            return true;
        event.row.placeId = 0;
        return event.Write() == 0;
    }
    return true;
}

} // namespace

std::vector<std::int32_t> PlaceRowsNamed(Database& database, const PlaceRow& place)
{
    // An engine failure becomes an empty list here and looks the same as a name with no rows.
    return FindRowsNamed(database, place).value_or(std::vector<std::int32_t>());
}

std::vector<PlacePerson> PlacePersons(Database& database, const PlaceRow& place)
{
    std::vector<PlacePerson> persons;
    PlaceRecord row(database);
    for (std::int32_t id : PlaceRowsNamed(database, place)) {
        if (row.Read(id) != 0)
            continue;
        if (row.row.attributeId != 0) {
            const auto links = FindRecordIds(LinksOf(row.row.attributeId, AssertionAttribute), database);
            // Only the attribute's first link is followed, so an attribute adds at most one
            // person.
            if (links && !links->empty())
                AddPersonOfLink(database, links->front(), persons);
        } else if (row.row.eventId != 0) {
            const auto links = FindRecordIds(LinksOf(row.row.eventId, AssertionEvent), database);
            // A failed query adds no persons for that event and does not stop the walk.
            for (std::int32_t link : links.value_or(std::vector<std::int32_t>()))
                AddPersonOfLink(database, link, persons);
        }
    }
    return persons;
}

int RenamePlace(Database& database, const PlaceRow& named, const char (&parts)[PlacePartsSize])
{
    // An empty first part means removal: every matching row is deleted, not renamed.
    const bool removing = parts[0] == '\0';
    int changed = 0;
    const bool stored = RunWriteTransaction(database, [&] {
        // The rows are searched inside the write transaction, so the set that is changed is the
        // set that was found.
        const auto ids = FindRowsNamed(database, named);
        if (!ids)
            return false;
        PlaceRecord row(database);
        for (std::int32_t id : *ids) {
            if (row.Read(id) != 0)
                return false;
            if (removing) {
                // The owner's place id is cleared before the row is deleted, so no event or
                // attribute is left pointing at a deleted row.
                if (!ClearOwnerPlace(database, row.row, id) || !PlaceRecord::DeleteById(id, database))
                    return false;
            } else {
                std::memcpy(row.row.parts, parts, PlacePartsSize);
                // The write must keep the row's id; a failed write or a different id aborts the
                // whole transaction.
                if (row.Write() != 0 || row.Id() != id)
                    return false;
            }
            ++changed;
        }
        return true;
    });
    // Any false return from the lambda gives -1, so the count is never reported for a transaction
    // that did not store.
    return stored ? changed : -1;
}
