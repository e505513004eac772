/*
 * Groups parent-child relationships into GEDCOM families, each a father and mother with their
 * children and events. FamilyMap numbers families from 1 by couple, in the order they are first
 * asked for, and owns them; a released family can be rebuilt under its old number. FamilyPartners
 * caches each person's sex, each event's couple, each person's couple events and each child's
 * parent pairing. PairParents turns a child's parents into couples and gives each couple to one
 * relationship. ForEachNewFamilyLink and WriteFamilyRecord use those pairings to emit spouse and
 * child links and family records through caller-supplied callbacks.
 */
#include "exchange/gedcom_family_map.h"

#include <algorithm>

#include "core/assertion_link.h"
#include "core/database.h"
#include "core/event_type.h"
#include "core/record_query.h"
#include "exchange/gedcom_lines.h"
#include "persons/event_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"

bool GedcomFamily::HasChild(std::int32_t person) const
{
    // A linear search, so a family holds each child once only when callers check before AddChild.
    return std::find(children.begin(), children.end(), person) != children.end();
}

bool GedcomFamily::HasEvent(std::int32_t event) const
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

GedcomFamily& FamilyMap::GetFamily(std::int32_t father, std::int32_t mother)
{
    // A new couple gets the number one past the current count, and its object is pushed at index
    // number - 1. For example, the first GetFamily(5, 9) gives family 1, and later calls with (5,
    // 9) return that same family.
    const auto [found, added] = numbers_.try_emplace(Key(father, mother), Count() + 1);
    if (added)
        families_.push_back(std::make_unique<GedcomFamily>(found->second, father, mother));
    GedcomFamily* family = families_[found->second - 1].get();
    // After Release(1), GetFamily(5, 9) builds a new family 1 with no children and no linked
    // flags.
    if (family == nullptr) {
        // Asked for again after its record was written: a fresh object under the same number.
        families_[found->second - 1] = std::make_unique<GedcomFamily>(found->second, father, mother);
        family = families_[found->second - 1].get();
    }
    return *family;
}

GedcomFamily* FamilyMap::Family(std::uint32_t number)
{
    // Returns null for numbers out of range and for released families.
    return number >= 1 && number <= Count() ? families_[number - 1].get() : nullptr;
}

void FamilyMap::Release(std::uint32_t number)
{
    // Frees the object but keeps its number and its couple key, so numbering stays stable.
    if (number >= 1 && number <= Count())
        families_[number - 1].reset();
}

void FamilyMap::Clear()
{
    numbers_.clear();
    families_.clear();
}

namespace {

// The link rows of a person or of an assertion, in collection order.
std::vector<AssertionLinkRow> LinkRows(Database& database, std::int32_t column, std::int32_t key)
{
    std::vector<AssertionLinkRow> rows;
    // A key of 0 gives no rows, and rows that fail to read are skipped.
    if (key == 0)
        return rows;
    if (const auto ids = FindRecordIds({TableAssertionLink, column, key}, database)) {
        for (const std::int32_t id : *ids) {
            AssertionLink link(database);
            if (link.Read(id) == 0)
                rows.push_back(link.row);
        }
    }
    return rows;
}

} // namespace

std::uint8_t FamilyPartners::SexOf(std::int32_t person)
{
    const auto found = sexes_.find(person);
    if (found != sexes_.end())
        return found->second;
    PersonRecord record(database_);
    record.Read(person);
    // An unreadable person counts as unknown sex, and that answer is cached too.
    const std::uint8_t sex = record.Id() != 0 ? record.row.sex : static_cast<std::uint8_t>(SexUnknown);
    sexes_.emplace(person, sex);
    return sex;
}

std::pair<std::int32_t, std::int32_t> FamilyPartners::CoupleOf(std::int32_t eventId)
{
    const auto found = couples_.find(eventId);
    if (found != couples_.end())
        return found->second;
    Couple couple {0, 0};
    // Each principal link (role 0) is placed by sex: a female goes to second and anyone else to
    // first; if that side is taken, the link goes to the other side if it is free. Two males A
    // then B give (A, B), and a female F then a male M give (M, F). A third principal is dropped.
    for (const AssertionLinkRow& link : LinkRows(database_, AssertionLinkAssertionColumn, eventId)) {
        // Witnesses take no part in the family.
        if (link.kind != AssertionEvent || link.roleId != 0)
            continue;
        const std::int32_t partner = link.personId;
        const bool female = SexOf(partner) == SexFemale;
        std::int32_t& own = female ? couple.second : couple.first;
        std::int32_t& other = female ? couple.first : couple.second;
        if (own == 0)
            own = partner;
        else if (other == 0)
            other = partner;
    }
    couples_.emplace(eventId, couple);
    return couple;
}

bool FamilyPartners::IsCoupleEvent(std::int32_t eventId)
{
    const auto found = coupleEvents_.find(eventId);
    if (found != coupleEvents_.end())
        return found->second;
    bool couple = false;
    EventAssertion event(database_);
    if (event.Read(eventId) == 0 && event.Id() != 0) {
        EventType type(database_);
        // An event is a couple event only when its type has exactly two principals. An unreadable
        // event or type gives false.
        couple = type.Read(event.row.typeId) == 0 && type.row.principals == 2;
    }
    coupleEvents_.emplace(eventId, couple);
    return couple;
}

const std::vector<std::int32_t>& FamilyPartners::CoupleEventsOf(std::int32_t person)
{
    const auto found = personCouples_.find(person);
    if (found != personCouples_.end())
        return found->second;
    std::vector<std::int32_t> events;
    for (const AssertionLinkRow& link : LinkRows(database_, AssertionLinkPersonColumn, person)) {
        const std::int32_t event = link.assertionId; // the packed row's field is unaligned
        // Only principal links count, so a witness to a marriage does not gain a couple event.
        if (link.kind == AssertionEvent && link.roleId == 0 && IsCoupleEvent(event))
            events.push_back(event);
    }
    return personCouples_.emplace(person, std::move(events)).first->second;
}

FamilyPartners::ChildFamilies FamilyPartners::PairParents(std::int32_t child, int kind)
{
    // The child's relationships of this kind with their parents, in the order of the child's links.
    ChildFamilies result;
    std::vector<std::vector<std::int32_t>> parentsOf; // per relationship
    std::vector<std::int32_t> parents;
    // First pass: for each of the child's relationships of this kind, it collects that
    // relationship's parents, leaving out the child itself. It also builds the distinct parent
    // list in first-seen order.
    for (const AssertionLinkRow& own : LinkRows(database_, AssertionLinkPersonColumn, child)) {
        if (own.kind != AssertionRelationship || own.roleId != RelationshipChildRole)
            continue;
        const std::int32_t relationshipId = own.assertionId; // the packed row's field is unaligned
        Relationship relationship(database_);
        if (relationship.Read(relationshipId) != 0 || relationship.Id() == 0 || relationship.row.relation != kind)
            continue;
        std::vector<std::int32_t> ownParents;
        for (const AssertionLinkRow& link : LinkRows(database_, AssertionLinkAssertionColumn, relationshipId)) {
            const std::int32_t parent = link.personId;
            if (link.kind != AssertionRelationship || link.roleId != RelationshipParentRole || parent == 0 ||
                parent == child)
                continue;
            ownParents.push_back(parent);
            if (std::find(parents.begin(), parents.end(), parent) == parents.end())
                parents.push_back(parent);
        }
        result.byRelationship.push_back({relationshipId, {}});
        parentsOf.push_back(std::move(ownParents));
    }
    std::vector<Couple>& pairs = result.couples;
    std::vector<bool> paired(parents.size(), false);
    std::size_t fathers = 0, mothers = 0;
    for (const std::int32_t parent : parents)
        ++(SexOf(parent) == SexFemale ? mothers : fathers);
    // Two or more of a side leave the pairing open: the couples the parents form settle it, each couple a
    // family of its own, so that a parent may stand in several.
    if (fathers > 1 || mothers > 1) {
        // Each pair of parents is tested. It counts as a couple when both share a couple event
        // whose principals are exactly those two, and the first such event settles the pair. A
        // parent can be paired with several others.
        for (std::size_t i = 0; i < parents.size(); ++i) {
            for (std::size_t j = i + 1; j < parents.size(); ++j) {
                const auto& theirs = CoupleEventsOf(parents[j]);
                for (const std::int32_t event : CoupleEventsOf(parents[i])) {
                    if (std::find(theirs.begin(), theirs.end(), event) == theirs.end())
                        continue;
                    const Couple couple = CoupleOf(event);
                    if ((couple.first == parents[i] && couple.second == parents[j]) ||
                        (couple.first == parents[j] && couple.second == parents[i])) {
                        if (std::find(pairs.begin(), pairs.end(), couple) == pairs.end())
                            pairs.push_back(couple);
                        paired[i] = paired[j] = true;
                        break;
                    }
                }
            }
        }
    }
    // The others: a father with a mother, in order; a parent without a partner is a family of one.
    std::vector<std::int32_t> leftFathers, leftMothers;
    for (std::size_t i = 0; i < parents.size(); ++i)
        if (!paired[i])
            (SexOf(parents[i]) == SexFemale ? leftMothers : leftFathers).push_back(parents[i]);
    // The leftovers are paired by position. Left fathers [A, B] and left mothers [C] give (A, C)
    // and (B, 0).
    for (std::size_t i = 0; i < std::max(leftFathers.size(), leftMothers.size()); ++i)
        pairs.push_back({i < leftFathers.size() ? leftFathers[i] : 0, i < leftMothers.size() ? leftMothers[i] : 0});
    // Each family to the first relationship of one of its parents that has none yet, else to the first of
    // them: the child's link to each family carries one relationship's kind and note.
    std::vector<bool> given(result.byRelationship.size(), false);
    for (const Couple& couple : pairs) {
        std::size_t chosen = result.byRelationship.size();
        // chosen becomes the first relationship holding either parent of the couple, but moves to
        // the first such relationship not yet given a family. A couple with no parent in any
        // relationship is given to none.
        for (std::size_t r = 0; r < result.byRelationship.size(); ++r) {
            const auto& own = parentsOf[r];
            const bool ofCouple = std::any_of(own.begin(), own.end(), [&](std::int32_t parent) {
                return parent == couple.first || parent == couple.second;
            });
            if (!ofCouple)
                continue;
            if (chosen == result.byRelationship.size())
                chosen = r;
            if (!given[r]) {
                chosen = r;
                break;
            }
        }
        if (chosen < result.byRelationship.size()) {
            result.byRelationship[chosen].second.push_back(couple);
            given[chosen] = true;
        }
    }
    return result;
}

const FamilyPartners::ChildFamilies& FamilyPartners::FamiliesOfChild(std::int32_t child, int kind)
{
    // Packs the child with the low three bits of the kind, so child 10 with kind 2 gives key 82.
    const std::int64_t key = static_cast<std::int64_t>(child) * 8 + (kind & 7);
    auto found = families_.find(key);
    if (found == families_.end())
        found = families_.emplace(key, PairParents(child, kind)).first;
    return found->second;
}

const std::vector<FamilyPartners::Couple>& FamilyPartners::ChildFamiliesOf(std::int32_t child,
                                                                           std::int32_t relationshipId, int kind)
{
    // The static empty vector lets a relationship with no families still return a reference that
    // outlives the call.
    static const std::vector<Couple> none;
    for (const auto& [id, couples] : FamiliesOfChild(child, kind).byRelationship)
        if (id == relationshipId)
            return couples;
    return none;
}

std::vector<FamilyPartners::Couple> FamilyPartners::ParentFamiliesOf(std::int32_t child, std::int32_t parent,
                                                                     int kind)
{
    std::vector<Couple> families;
    // Every family of the child's pairing that includes this parent, as husband or as wife.
    for (const Couple& couple : FamiliesOfChild(child, kind).couples)
        if (couple.first == parent || couple.second == parent)
            families.push_back(couple);
    return families;
}

std::vector<std::int32_t> FamilyPartners::RelationshipsInFamily(std::int32_t child, Couple family)
{
    std::vector<std::int32_t> found;
    for (const AssertionLinkRow& own : LinkRows(database_, AssertionLinkPersonColumn, child)) {
        if (own.kind != AssertionRelationship || own.roleId != RelationshipChildRole)
            continue;
        const std::int32_t relationshipId = own.assertionId;
        Relationship relationship(database_);
        if (relationship.Read(relationshipId) != 0 || relationship.Id() == 0)
            continue;
        // A relationship belongs to the family when the pairing for its own kind contains the
        // couple and one of its parents is in the couple. Each relationship is listed once.
        const auto& couples = FamiliesOfChild(child, relationship.row.relation).couples;
        if (std::find(couples.begin(), couples.end(), family) == couples.end())
            continue;
        for (const AssertionLinkRow& link : LinkRows(database_, AssertionLinkAssertionColumn, relationshipId)) {
            const std::int32_t parent = link.personId;
            if (link.kind == AssertionRelationship && link.roleId == RelationshipParentRole && parent != 0 &&
                (parent == family.first || parent == family.second)) {
                found.push_back(relationshipId);
                break;
            }
        }
    }
    return found;
}

namespace {

std::vector<std::int32_t> ExcerptIdsOf(CitedAssertion& assertion)
{
    // The packed excerpt ids are copied into plain int32 values before being stored.
    assertion.LoadExcerptRefs();
    std::vector<std::int32_t> ids;
    auto& references = assertion.ExcerptRefs();
    for (std::size_t i = 0; i < references.Count(); ++i)
        ids.push_back(std::int32_t {references[i].row.excerptId}); // the packed field is unaligned
    return ids;
}

void AddOnce(std::vector<std::int32_t>& ids, std::int32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// The citations of the record: all of them; those it carries for its relationships and other events.
struct FamilyRecordCitations {
    std::vector<std::int32_t> record;
    std::vector<std::int32_t> shared;
};

FamilyRecordCitations CitationsOfFamilyRecord(Database& database, FamilyPartners& partners, const GedcomFamily& family)
{
    FamilyRecordCitations citations;
    std::vector<std::vector<std::int32_t>> members; // the citations of each relationship and other event
    std::size_t events = 0;
    for (const std::int32_t eventId : family.events) {
        EventAssertion event(database);
        if (event.Read(eventId) != 0 || event.Id() == 0)
            continue;
        event.LoadType();
        // A couple event standing for the family gives all of its citations to the record. Other
        // events and each child's relationships in the family are collected as members.
        const bool couple = event.Type() != nullptr && event.Type()->row.gedcomTag == GedcomFam;
        std::vector<std::int32_t> ids = ExcerptIdsOf(event);
        if (couple) {
            for (const std::int32_t id : ids)
                AddOnce(citations.record, id);
        } else {
            members.push_back(std::move(ids));
            ++events;
        }
    }
    std::size_t relationships = 0;
    for (const std::int32_t child : family.children) {
        for (const std::int32_t relationshipId : partners.RelationshipsInFamily(child, {family.husband, family.wife})) {
            Relationship relationship(database);
            if (relationship.Read(relationshipId) != 0 || relationship.Id() == 0)
                continue;
            members.push_back(ExcerptIdsOf(relationship));
            ++relationships;
        }
    }
    // One event alone keeps what it cites: nothing says that its citations are the family's.
    if (relationships == 0 && events < 2)
        return citations;
    // A citation shared by every member goes to both the shared list and the record. Members {1,
    // 2} and {2, 3} share only 2. The early return above leaves at least one member here, so
    // front() has an element.
    for (const std::int32_t id : members.front()) {
        const bool everywhere =
            std::all_of(members.begin() + 1, members.end(), [id](const std::vector<std::int32_t>& other) {
                return std::find(other.begin(), other.end(), id) != other.end();
            });
        if (everywhere) {
            AddOnce(citations.shared, id);
            AddOnce(citations.record, id);
        }
    }
    return citations;
}

} // namespace

void WriteFamilyRecord(Database& database, FamilyPartners& partners, const GedcomFamily& family, bool withCitations,
                       std::vector<std::int32_t>& shared, const FamilyRecordWriting& write)
{
    const FamilyRecordCitations citations =
        withCitations ? CitationsOfFamilyRecord(database, partners, family) : FamilyRecordCitations();
    // shared holds the citations common to all members while write.event runs, and is emptied
    // before the record's own citations are written.
    shared = citations.shared;
    std::vector<std::int32_t> notes;
    for (const std::int32_t eventId : family.events) {
        EventAssertion event(database);
        if (event.Read(eventId) != 0 || event.Id() == 0)
            continue;
        event.LoadType();
        if (event.Type() == nullptr)
            continue;
        // The couple event that stands for the family record: its citations and note are the record's.
        if (event.Type()->row.gedcomTag == GedcomFam)
            notes.push_back(std::int32_t {event.row.noteId});
        else
            write.event(event);
    }
    shared.clear();
    for (const std::int32_t excerptId : citations.record)
        write.citation(excerptId);
    for (const std::int32_t noteId : notes)
        write.note(noteId);
}

RelationshipEnds ChildAndParentOf(Relationship& relationship)
{
    RelationshipEnds ends;
    auto& links = relationship.Links();
    // Only the first two links are looked at. The first child-role link is the child, and a
    // parent-role link sets the parent, the later one winning.
    for (std::size_t i = 0; i < links.Count() && i < 2; ++i) {
        if (links[i].row.roleId == RelationshipChildRole && ends.child == 0)
            ends.child = links[i].row.personId;
        else if (links[i].row.roleId == RelationshipParentRole)
            ends.parent = links[i].row.personId;
    }
    return ends;
}

void ForEachNewFamilyLink(FamilyMap& families, FamilyPartners& partners, std::int32_t personId,
                          Relationship& relationship,
                          const std::function<void(FamilyLink, const GedcomFamily&)>& write)
{
    const auto [child, parent] = ChildAndParentOf(relationship);
    // A relationship without both a child and a parent yields no family link.
    if (child == 0 || parent == 0)
        return;
    const int kind = relationship.row.relation;
    if (personId == child) {
        // For the child, each family assigned to this relationship gets the child once, with one
        // Child link written.
        for (const auto& [father, mother] : partners.ChildFamiliesOf(child, relationship.Id(), kind)) {
            GedcomFamily& family = families.GetFamily(father, mother);
            if (family.HasChild(child))
                continue;
            family.AddChild(child);
            write(FamilyLink::Child, family);
        }
        return;
    }
    for (const auto& [father, mother] : partners.ParentFamiliesOf(child, parent, kind)) {
        GedcomFamily& family = families.GetFamily(father, mother);
        // For a parent, the husbandLinked and wifeLinked flags make each spouse link appear once
        // per family, even when several relationships reach it. A person who is neither the father
        // nor the mother of a family gets no link to it.
        bool* linked = personId == father ? &family.husbandLinked : personId == mother ? &family.wifeLinked : nullptr;
        if (linked != nullptr && !*linked) {
            *linked = true;
            write(FamilyLink::Spouse, family);
        }
    }
}
