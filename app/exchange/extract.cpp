/*
 * Copies one person and chosen generations of relatives from a source database into a target
 * database in two phases, which ExtractRun drives one step at a time. The walk pops (person,
 * generation) pairs from a stack, keeps the nearest generation reached per person on each side,
 * and gives each selected person the next target id, recording it in both directions. The copy
 * goes through target ids 1 to the person count and writes each person after everything it refers
 * to, shared records passing through id maps. Any refused write sets a flag that ends the run, and
 * Close commits only a finished run.
 */
#include "exchange/extract.h"

#include <cstring>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/event_type.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/record_query.h"
#include "core/role.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "persons/sentence_format.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"

namespace {

// Records the walk reached at `generation`, unless it was expanded before at one as close to the start or
// closer, which left at least as much to walk from it. The start (0) counts on both sides.
bool ReachedCloser(std::unordered_map<std::int32_t, std::int32_t>& reached, std::int32_t person,
                   std::int32_t distance)
{
    // try_emplace inserts only for a new person; otherwise entry points at the stored distance.
    // Example: reached first at 3 (true), then at 2 (stored 2, true), then again at 2 or 3 (false,
    // nothing changes).
    const auto [entry, inserted] = reached.try_emplace(person, distance);
    if (inserted)
        return true;
    if (entry->second <= distance)
        return false;
    entry->second = distance;
    return true;
}

} // namespace

ExtractData::ExtractData(Database& source, Database& target) : source_(source), target_(target) {}

ExtractData::~ExtractData() = default;

bool ExtractData::Begin(const ExtractOptions& options)
{
    options_ = options;
    // A side whose flag is off or whose count is negative walks no generations, so VisitPerson
    // only has to look at the counts.
    if (!options_.ancestors || options_.ancestorGenerations < 0)
        options_.ancestorGenerations = 0;
    if (!options_.descendants || options_.descendantGenerations < 0)
        options_.descendantGenerations = 0;
    // Any map that cannot be made stops the extract before the stack is touched, and the run then
    // stays Failed.
    for (IdMapFile* map : {&personMap_, &reversePersonMap_, &eventMap_, &relationshipMap_, &roleMap_, &eventTypeMap_,
                           &excerptMap_, &sourceMap_, &repositoryMap_})
        if (!map->Create())
            return false;
    stack_.Clear();
    // The generation travels as the stack's unsigned extra value. Negative ancestor generations
    // are cast to uint32 when pushed and back to int32 in WalkStep, so -1 goes in as 0xFFFFFFFF
    // and comes out as -1.
    stack_.Push(static_cast<std::uint32_t>(options_.startPerson), 0);
    return true;
}

bool ExtractData::WalkStep()
{
    if (stack_.Count() == 0)
        return false;
    const auto person = static_cast<std::int32_t>(stack_.Pop());
    const auto generation = static_cast<std::int32_t>(stack_.GetPoppedExtra());
    bool closer = false;
    // Ancestor generations are negated so that both maps hold distances from the start: -2 is
    // checked as 2 in ancestorReached_.
    if (generation < 0) {
        closer = ReachedCloser(ancestorReached_, person, -generation);
    } else if (generation > 0) {
        closer = ReachedCloser(descendantReached_, person, generation);
    } else {
        // The start person: both maps must record it, so both are asked before the answers are combined.
        const bool closerAsAncestor = ReachedCloser(ancestorReached_, person, 0);
        const bool closerAsDescendant = ReachedCloser(descendantReached_, person, 0);
        closer = closerAsAncestor || closerAsDescendant;
    }
    // A person who is not closer is skipped entirely: it is already mapped and was already
    // expanded at least as far.
    if (closer)
        VisitPerson(person, generation);
    return true;
}

bool ExtractData::Remember(IdMapFile& map, std::int32_t sourceId, std::int32_t copy)
{
    if (map.Set(sourceId, static_cast<std::uint32_t>(copy)))
        return true;
    Fail();
    return false;
}

bool ExtractData::MapPerson(std::int32_t sourceId)
{
    // Ids of 0 or below are not persons, for example a parent slot with nobody in it.
    if (sourceId <= 0)
        return false;
    // A person reached through a second line keeps the target id it got first.
    if (personMap_.Get(sourceId) != 0)
        return true;
    const std::int32_t id = NewTargetId(TablePerson);
    if (id == 0)
        return false;
    // The copy takes the persons by their target ids, which a new database issues from 1 on.
    if (id != personCount_ + 1) {
        // Example: after persons 1 to 4 were mapped, the next id must be 5. Anything else would
        // break the 1 to personCount_ range that CopyStep runs through, so the extract fails
        // instead.
        Fail();
        return false;
    }
    // personMap_ answers TargetPerson during the copy, and reversePersonMap_ lets CopyStep turn a
    // target id back into its source person.
    if (!Remember(personMap_, sourceId, id) || !Remember(reversePersonMap_, id, sourceId))
        return false;
    // The count advances only once both maps hold the id.
    personCount_ = id;
    return true;
}

void ExtractData::VisitPerson(std::int32_t personId, std::int32_t generation)
{
    PersonRecord person(personId, source_);
    // An unreadable id, or one that cannot be mapped, is not expanded, so none of its relatives
    // are reached through it.
    if (person.Id() == 0 || !MapPerson(personId))
        return;
    // Example with ancestorGenerations 2: generations 0 and -1 push parents and -2 does not, so
    // grandparents are selected but their parents are not. With descendantGenerations 1, only the
    // start pushes children.
    const bool parents = generation <= 0 && generation > -options_.ancestorGenerations;
    const bool children = generation >= 0 && generation < options_.descendantGenerations;
    // An ancestor of the last generation stops here, before its links are loaded. A descendant
    // goes on even without children to push, because its other parents are mapped below.
    if (generation <= 0 && !parents && !children)
        return;
    person.LoadLinks(nullptr);
    // Ancestors never take this branch and never push children, and descendants never push
    // parents, so each side grows only away from the start.
    if (generation > 0) {
        // The other parent of a descendant comes along, without ancestors of its own.
        for (std::int32_t parent : person.RelativeIds(AnyRelationKind, true))
            if (PersonRecord(parent, source_).Id() != 0)
                MapPerson(parent);
    }
    // Parents are pushed unchecked; ids that are not readable persons are dropped when they are
    // popped and visited.
    if (parents)
        for (std::int32_t parent : person.RelativeIds(AnyRelationKind, true))
            stack_.Push(static_cast<std::uint32_t>(parent), static_cast<std::uint32_t>(generation - 1));
    if (children)
        for (std::int32_t child : person.RelativeIds(AnyRelationKind, false))
            stack_.Push(static_cast<std::uint32_t>(child), static_cast<std::uint32_t>(generation + 1));
}

void ExtractData::CopyStep(std::int32_t n)
{
    // ExtractRun calls this with 1, 2, ... up to PersonCount, and MapPerson filled the reverse map
    // for every one of these ids.
    CopyPerson(static_cast<std::int32_t>(reversePersonMap_.Get(n)));
}

std::int32_t ExtractData::CopyPerson(std::int32_t sourceId)
{
    const std::int32_t targetId = TargetPerson(sourceId);
    if (targetId == 0)
        return 0;
    PersonRecord person(sourceId, source_);
    // A selected person whose row cannot be read fails the extract.
    if (person.Id() == 0) {
        // The walk read it: its id was issued, and a row must stand behind it.
        Fail();
        return 0;
    }
    // The target row starts zeroed. Only the sex, the reserved byte, the name and the note are
    // carried over; every other field stays 0.
    PersonRow row = {};
    row.sex = person.row.sex;
    row.reserved1 = PersonReservedByte;
    row.nameId = CopyName(person.row.nameId, targetId);
    person.LoadLinks(nullptr);
    RecordList<AssertionLink>& links = person.Links();
    // Each link is copied by its kind, and links of any other kind are dropped.
    for (std::size_t i = 0; i < links.Count(); ++i) {
        const AssertionLink& link = links[i];
        switch (link.row.kind) {
        case AssertionEvent:
            CopyEvent(link, targetId);
            break;
        case AssertionAttribute:
            CopyAttribute(link, targetId);
            break;
        case AssertionRelationship:
            CopyRelationship(link, targetId);
            break;
        case AssertionName:
            CopyNameAssertion(link, targetId);
            break;
        case AssertionInfo:
            CopyInfo(link, targetId);
            break;
        default:
            break;
        }
    }
    row.noteId = CopyNote(person.row.noteId, targetId, OwnerPerson);
    person.LoadMedia();
    for (std::size_t i = 0; i < person.Media().Count(); ++i)
        if (person.Media()[i].OwnerKind() == MediaOwnerPerson)
            CopyMedia(person.Media()[i], targetId);
    CopyExcerptRefs(sourceId, OwnerPerson, targetId);
    // The person row is written last, after its name, note and assertions have their target ids; a
    // refused write answers 0 and fails the extract.
    return WriteTarget(TablePerson, targetId, &row) ? targetId : 0;
}

std::int32_t ExtractData::NewTargetId(int table)
{
    // Only ids above 0 count as issued. Callers test for 0, which also covers a negative answer
    // from the engine.
    const std::int32_t id = tlvNewID(target_.TableId(static_cast<TableNumber>(table)), target_.file);
    if (id > 0)
        return id;
    Fail();
    return 0;
}

bool ExtractData::WriteTarget(int table, std::int32_t id, const void* row)
{
    // tlvWriteRecord answers 0 on success; any other value fails the extract.
    if (tlvWriteRecord(target_.TableId(static_cast<TableNumber>(table)), id, row, target_.file) == 0)
        return true;
    Fail();
    return false;
}

void ExtractData::WriteLink(const AssertionLink& link, std::int32_t assertionId, std::int32_t personId,
                            std::int32_t roleId)
{
    // The new link keeps the kind and every other field of the source link; only the three ids are
    // replaced. When no id can be issued, the extract has already failed and no link is written.
    AssertionLinkRow row = link.row;
    row.assertionId = assertionId;
    row.personId = personId;
    row.roleId = roleId;
    if (const std::int32_t id = NewTargetId(TableAssertionLink))
        WriteTarget(TableAssertionLink, id, &row);
}

std::int32_t ExtractData::CopyEvent(const AssertionLink& link, std::int32_t personId)
{
    const std::int32_t sourceId = link.row.assertionId;
    // An event shared by several persons is copied for the first person's link; later persons only
    // get a link to the same target id.
    auto id = static_cast<std::int32_t>(eventMap_.Get(sourceId));
    if (id == 0) {
        EventAssertion event(source_);
        // An unreadable event answers 0 without failing, so the person is simply left without it;
        // a refused id fails the extract.
        if (event.Read(sourceId) != 0 || (id = NewTargetId(TableEvent2)) == 0)
            return 0;
        if (!Remember(eventMap_, sourceId, id))
            return 0;
        EventRow row = event.row;
        row.typeId = CopyEventType(event.row.typeId);
        row.noteId = CopyNote(event.row.noteId, id, OwnerEvent);
        // The place is owned by the event (attribute 0); CopyAttribute passes the owners the other
        // way round.
        row.placeId = CopyPlace(event.row.placeId, 0, id);
        row.addressId = CopyAddress(event.row.addressId);
        row.principalFormattingId = CopyFormatting(event.row.principalFormattingId);
        row.witnessFormattingId = CopyFormatting(event.row.witnessFormattingId);
        CopyExcerptRefs(sourceId, OwnerEvent, id);
        if (!WriteTarget(TableEvent2, id, &row))
            return 0;
    }
    WriteLink(link, id, personId, CopyRole(link.row.roleId));
    return id;
}

template <typename Assertion, typename Fill>
std::int32_t ExtractData::CopyOwnAssertion(const AssertionLink& link, std::int32_t personId, int table,
                                           std::uint8_t ownerKind, Fill fill)
{
    // There is no map here: every link gives a new row.
    Assertion assertion(source_);
    std::int32_t id = 0;
    if (assertion.Read(link.row.assertionId) != 0 || (id = NewTargetId(table)) == 0)
        return 0;
    auto row = assertion.row;
    // fill runs once the new id exists, because the notes and places it copies take that id as
    // their owner.
    fill(row, id);
    CopyExcerptRefs(link.row.assertionId, ownerKind, id);
    if (!WriteTarget(table, id, &row))
        return 0;
    WriteLink(link, id, personId, link.row.roleId);
    return id;
}

std::int32_t ExtractData::CopyAttribute(const AssertionLink& link, std::int32_t personId)
{
    return CopyOwnAssertion<AttributeAssertion>(link, personId, TableAttribute2, OwnerAttribute,
                                                [&](AttributeRow& row, std::int32_t id) {
                                                    row.typeId = CopyEventType(row.typeId);
                                                    row.valueTextId = CopyNote(row.valueTextId, id, OwnerAttribute);
                                                    row.noteId = CopyNote(row.noteId, id, OwnerAttribute);
                                                    row.placeId = CopyPlace(row.placeId, id, 0);
                                                    row.addressId = CopyAddress(row.addressId);
                                                    row.formattingId = CopyFormatting(row.formattingId);
                                                });
}

std::int32_t ExtractData::CopyNameAssertion(const AssertionLink& link, std::int32_t personId)
{
    return CopyOwnAssertion<NameAssertion>(link, personId, TableAlias2, OwnerNameAssertion,
                                           [&](NameAssertionRow& row, std::int32_t id) {
                                               row.noteId = CopyNote(row.noteId, id, OwnerNameAssertion);
                                               // The name record is owned by the person, not by the
                                               // name assertion.
                                               row.nameId = CopyName(row.nameId, personId);
                                           });
}

std::int32_t ExtractData::CopyInfo(const AssertionLink& link, std::int32_t personId)
{
    return CopyOwnAssertion<InfoAssertion>(link, personId, TableInfo, OwnerInfo, [&](InfoRow& row, std::int32_t id) {
        row.textId = CopyNote(row.textId, id, OwnerInfo);
        row.noteId = CopyNote(row.noteId, id, OwnerInfo);
    });
}

std::int32_t ExtractData::CopyRelationship(const AssertionLink& link, std::int32_t personId)
{
    const std::int32_t sourceId = link.row.assertionId;
    auto id = static_cast<std::int32_t>(relationshipMap_.Get(sourceId));
    if (id == 0) {
        Relationship relationship(source_);
        if (relationship.Read(sourceId) != 0)
            return 0;
        // A relationship stands only between persons of the extract: with a parent or a child left out
        // there is nothing to relate.
        const auto participants = FindRecordIds(
            {TableAssertionLink, AssertionLinkAssertionColumn, sourceId, AssertionLinkKindColumn, AssertionRelationship},
            source_);
        // A failed query also leaves the relationship out. Participants are the relationship-kind
        // links that point at this assertion, including the current person's own link.
        if (!participants)
            return 0;
        // Every participant must have a target id. Otherwise nothing is remembered, so the same
        // check runs again, with the same result, for another participant's link.
        for (std::int32_t participant : *participants) {
            AssertionLink other(source_);
            if (other.Read(participant) != 0 || TargetPerson(other.row.personId) == 0)
                return 0;
        }
        if ((id = NewTargetId(TableRelationship)) == 0)
            return 0;
        // Example: when husband and wife are both selected, the husband's copy creates the
        // relationship and the wife's only adds her link.
        if (!Remember(relationshipMap_, sourceId, id))
            return 0;
        RelationshipRow row = relationship.row;
        row.noteId = CopyNote(relationship.row.noteId, id, OwnerRelationship);
        CopyExcerptRefs(sourceId, OwnerRelationship, id);
        if (!WriteTarget(TableRelationship, id, &row))
            return 0;
    }
    WriteLink(link, id, personId, link.row.roleId);
    return id;
}

std::int32_t ExtractData::CopyEventType(std::int32_t id)
{
    if (id == 0)
        return 0;
    // A mapped id is never 0, so 0 means the type was not copied yet.
    if (const std::uint32_t mapped = eventTypeMap_.Get(id))
        return static_cast<std::int32_t>(mapped);
    EventType type(id, source_);
    if (type.Id() == 0)
        return 0;
    // Save issues the target id itself, so no NewTargetId is needed; the map is written only after
    // the save succeeds.
    EventType copy(target_);
    copy.row = type.row;
    if (!copy.Save()) {
        Fail();
        return 0;
    }
    return Remember(eventTypeMap_, id, copy.Id()) ? copy.Id() : 0;
}

std::int32_t ExtractData::CopyRole(std::int32_t id)
{
    if (id == 0)
        return 0;
    if (const std::uint32_t mapped = roleMap_.Get(id))
        return static_cast<std::int32_t>(mapped);
    RoleRecord role(source_);
    std::int32_t copy = 0;
    if (role.Read(id) != 0 || (copy = NewTargetId(TableRole)) == 0)
        return 0;
    if (!Remember(roleMap_, id, copy))
        return 0;
    RoleRow row = role.row;
    row.noteId = CopyNote(role.row.noteId, copy, RoleNoteOwnerType);
    // The role is written in its encoded form of RoleRowSize bytes, not as the struct.
    std::uint8_t bytes[RoleRowSize];
    EncodeRoleRow(row, bytes);
    return WriteTarget(TableRole, copy, bytes) ? copy : 0;
}

std::int32_t ExtractData::CopyPlace(std::int32_t id, std::int32_t attributeId, std::int32_t eventId)
{
    if (id == 0)
        return 0;
    PlaceRecord place(source_);
    if (place.Read(id) != 0)
        return 0;
    // Every event and attribute owns a place row of its own: each copy is a new one.
    PlaceRecord copy(target_);
    copy.row = place.row;
    copy.row.attributeId = attributeId;
    copy.row.eventId = eventId;
    if (copy.Write() != 0) {
        Fail();
        return 0;
    }
    return copy.Id();
}

std::int32_t ExtractData::CopyAddress(std::int32_t id)
{
    if (id == 0)
        return 0;
    AddressRecord address(source_);
    if (address.Read(id) == 0)
        return 0;
    // Like event types, addresses get their id from Save. There is no map, so every use makes a
    // new address row.
    AddressRecord copy(target_);
    copy.row = address.row;
    if (!copy.Save()) {
        Fail();
        return 0;
    }
    return copy.Id();
}

std::int32_t ExtractData::CopyName(std::int32_t id, std::int32_t ownerId)
{
    if (id == 0)
        return 0;
    NameRecord name(id, source_);
    if (name.Id() == 0)
        return 0;
    NameRecord copy(target_);
    copy.row = name.row;
    // The number field is set to the given owner, the target person in both callers.
    copy.row.number = ownerId;
    if (!copy.Save()) {
        Fail();
        return 0;
    }
    return copy.Id();
}

std::int32_t ExtractData::CopyNote(std::int32_t firstId, std::int32_t ownerId, std::uint8_t ownerType)
{
    if (firstId == 0)
        return 0;
    const NoteText note(firstId, source_);
    // An unreadable or empty note gives no note in the target and answers 0 without failing; only
    // a refused store fails the extract.
    if (note.Text() == nullptr || note.Text()[0] == '\0')
        return 0;
    const std::int32_t id = NoteText::StoreNew(note.Text(), ownerId, ownerType, target_);
    if (id == 0)
        Fail();
    return id;
}

std::int32_t ExtractData::CopyFormatting(std::int32_t id)
{
    if (id == 0)
        return 0;
    const FormattingText text(id, source_);
    if (text.Id() == 0 || text.Text()[0] == '\0')
        return 0;
    FormattingText copy(target_);
    copy.SetText(text.Text());
    if (!copy.Save()) {
        Fail();
        return 0;
    }
    return copy.Id();
}

std::int32_t ExtractData::CopyMedia(MediaRecord& media, std::int32_t ownerId)
{
    MediaRecord copy(target_);
    // Data is copied only when there is some, and a refused copy fails before anything is created.
    if (media.HasData() && !copy.SetData(media.Data(), media.DataSize())) {
        Fail();
        return 0;
    }
    copy.SetDescription(media.Description().c_str());
    copy.SetFileName(media.FileName().c_str());
    if (media.Note() != nullptr && media.Note()->Text() != nullptr && media.Note()->Text()[0] != '\0')
        copy.EnsureNote().SetText(media.Note()->Text());
    copy.SetOwnerId(ownerId);
    // The owner kind is always the person, since CopyPerson passes only media that a person owns.
    copy.SetOwnerKind(MediaOwnerPerson);
    copy.SetOrder(media.Order());
    if (!copy.Create()) {
        Fail();
        return 0;
    }
    return copy.Id();
}

void ExtractData::CopyExcerptRefs(std::int32_t sourceOwnerId, std::uint8_t ownerKind, std::int32_t targetOwnerId)
{
    // The query is keyed by owner and kind and ordered by the order column, so the references are
    // written in the source order.
    const auto ids = FindRecordIds({TableExcerptRef, ExcerptRefOwnerColumn, sourceOwnerId, ExcerptRefOwnerKindColumn,
                                    ownerKind, ExcerptRefOrderColumn},
                                   source_);
    // Unlike the relationship check, a failed query here fails the extract.
    if (!ids) {
        Fail();
        return;
    }
    for (std::int32_t refId : *ids) {
        const ExcerptRef ref(refId, source_);
        if (ref.Id() == 0)
            continue;
        const std::int32_t excerpt = CopyExcerpt(ref.row.excerptId);
        // A reference whose excerpt cannot be copied is dropped rather than written with excerpt
        // 0.
        if (excerpt == 0)
            continue;
        ExcerptRefRow row = ref.row;
        row.excerptId = excerpt;
        row.ownerId = targetOwnerId;
        row.ownerKind = ownerKind;
        if (const std::int32_t id = NewTargetId(TableExcerptRef))
            WriteTarget(TableExcerptRef, id, &row);
    }
}

std::int32_t ExtractData::CopyExcerpt(std::int32_t id)
{
    if (id == 0)
        return 0;
    if (const std::uint32_t mapped = excerptMap_.Get(id))
        return static_cast<std::int32_t>(mapped);
    const ExcerptRecord excerpt(id, source_);
    std::int32_t copy = 0;
    if (excerpt.Id() == 0 || (copy = NewTargetId(TableExcerpt)) == 0)
        return 0;
    // The excerpt is remembered before its source and texts are copied, and a failed map write
    // fails the extract.
    if (!Remember(excerptMap_, id, copy))
        return 0;
    ExcerptRow row = excerpt.row;
    // The source goes through its map, so excerpts citing one source share a single copy.
    row.sourceId = CopySource(excerpt.row.sourceId);
    row.textId = CopyNote(excerpt.row.textId, copy, OwnerExcerpt);
    row.noteId = CopyNote(excerpt.row.noteId, copy, OwnerExcerpt);
    return WriteTarget(TableExcerpt, copy, &row) ? copy : 0;
}

std::int32_t ExtractData::CopySource(std::int32_t id)
{
    if (id == 0)
        return 0;
    if (const std::uint32_t mapped = sourceMap_.Get(id))
        return static_cast<std::int32_t>(mapped);
    SourceRecord source(id, source_);
    std::int32_t copy = 0;
    if (source.Id() == 0 || (copy = NewTargetId(TableSource)) == 0)
        return 0;
    if (!Remember(sourceMap_, id, copy))
        return 0;
    SourceRow row = source.row;
    // The source it is part of is not extracted.
    row.superiorId = 0;
    row.textId = CopyNote(source.row.textId, copy, TableSource);
    row.noteId = CopyNote(source.row.noteId, copy, TableSource);
    if (!WriteTarget(TableSource, copy, &row))
        return 0;
    // The repository references are found after the source row is written and are copied with the
    // new source id. Since each source is copied once, its references are copied once.
    const auto refs = FindRecordIds({TableRepRef, RepositoryRefSourceColumn, id}, source_);
    if (!refs) {
        Fail();
        // The source copy stays and its id is returned, but the failure flag ends the run.
        return copy;
    }
    for (std::int32_t ref : *refs)
        CopyRepositoryRef(ref, copy);
    return copy;
}

std::int32_t ExtractData::CopyRepositoryRef(std::int32_t id, std::int32_t sourceId)
{
    const RepositoryRef ref(id, source_);
    std::int32_t copy = 0;
    if (ref.Id() == 0 || (copy = NewTargetId(TableRepRef)) == 0)
        return 0;
    RepositoryRefRow row = ref.row;
    row.sourceId = sourceId;
    // Repositories go through their map, so sources sharing a repository share its copy.
    row.repositoryId = CopyRepository(ref.row.repositoryId);
    row.noteId = CopyNote(ref.row.noteId, copy, TableRepRef);
    return WriteTarget(TableRepRef, copy, &row) ? copy : 0;
}

std::int32_t ExtractData::CopyRepository(std::int32_t id)
{
    if (id == 0)
        return 0;
    if (const std::uint32_t mapped = repositoryMap_.Get(id))
        return static_cast<std::int32_t>(mapped);
    const RepositoryRecord repository(id, source_);
    std::int32_t copy = 0;
    if (repository.Id() == 0 || (copy = NewTargetId(TableRepository)) == 0)
        return 0;
    if (!Remember(repositoryMap_, id, copy))
        return 0;
    RepositoryRow row = repository.row;
    row.addressId = CopyAddress(repository.row.addressId);
    row.noteId = CopyNote(repository.row.noteId, copy, TableRepository);
    return WriteTarget(TableRepository, copy, &row) ? copy : 0;
}

ExtractRun::ExtractRun(Database& source, Database& target, const ExtractOptions& options)
    : data_(source, target)
{
    // phase_ starts as Failed and becomes Walking only when both transactions run and the maps
    // were made, so a run that could not start answers Failed from its first Step.
    sourceTransaction_ = std::make_unique<EngineTransaction>(source.file, TLV_READ);
    targetTransaction_ = std::make_unique<EngineTransaction>(target.file, TLV_READWRITE);
    if (sourceTransaction_->Running() && targetTransaction_->Running() && data_.Begin(options))
        phase_ = Phase::Walking;
}

ExtractRun::Phase ExtractRun::Step()
{
    switch (phase_) {
    // The step that finds the stack empty only switches to copying; nothing is copied in it.
    case Phase::Walking:
        if (!data_.WalkStep())
            phase_ = Phase::Copying;
        break;
    case Phase::Copying:
        // Example with PersonCount 3: three steps copy ids 1, 2 and 3, and the fourth step sets
        // Finished.
        if (copied_ >= data_.PersonCount())
            phase_ = Phase::Finished;
        else
            data_.CopyStep(++copied_);
        break;
    case Phase::Finished:
    case Phase::Failed:
        return phase_;
    }
    // The flag is checked after every step, so the first refused write ends the run with that
    // step. Finished and Failed are returned unchanged by later calls.
    if (data_.Failed())
        phase_ = Phase::Failed;
    return phase_;
}

bool ExtractRun::Close()
{
    // Close runs from the caller and again from the destructor; the second call answers the first
    // result.
    if (closed_)
        return stored_;
    closed_ = true;
    // Nothing was written to the source: its transaction only kept it as it was while the extract read it.
    sourceTransaction_->End(true);
    // Any run that did not finish rolls the target back. stored_ needs both a finished run and an
    // End that answers 0.
    const bool keep = phase_ == Phase::Finished;
    stored_ = targetTransaction_->End(keep) == 0 && keep;
    return stored_;
}

bool ExtractAll(Database& source, Database& target, const ExtractOptions& options)
{
    ExtractRun run(source, target, options);
    // Each test runs one Step, and the loop ends once the phase is Finished or Failed.
    while (run.Step() == ExtractRun::Phase::Walking || run.CurrentPhase() == ExtractRun::Phase::Copying) {
    }
    return run.Close();
}

std::string FormatExtractStartPerson(const char* name, std::int32_t id, const char* noneText)
{
    if (name == nullptr || name[0] == '\0')
        return noneText;
    constexpr std::size_t TextLength = 127;
    std::string text(name, strnlen(name, TextLength));
    // Example: a 20-character name leaves 107, giving "name [ID#42]"; a 120-character name leaves
    // 7 and is shown without the id.
    if (TextLength - text.size() > 12)
        text += " [ID#" + std::to_string(id) + "]";
    return text;
}

std::string ExtractStartPersonText(Database& database, std::int32_t id, const char* noneText)
{
    // The zeroed buffer stays empty when the person or its name is missing, so
    // FormatExtractStartPerson answers noneText. sizeof name bounds what Format writes.
    char name[NamePartsSize * 2] = {};
    const PersonRecord person(id, database);
    if (person.Id() != 0 && person.row.nameId != 0) {
        const NameRecord record(person.row.nameId, database);
        if (record.Id() != 0)
            record.Format(name, sizeof name);
    }
    return FormatExtractStartPerson(name, id, noneText);
}
