// The families of the GEDCOM writers. The database keeps no family records: a family is a (father,
// mother) pair that shares a couple event or a child. The writers ask for the family of a pair while they
// write the persons; the map returns the family met before or makes the next one, numbered 1, 2, 3 ... in
// the order first asked for, and those numbers become the family ids of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class Database;
class Relationship;

class GedcomFamily {
public:
    GedcomFamily(std::uint32_t number, std::int32_t husband, std::int32_t wife)
        : number(number), husband(husband), wife(wife)
    {
    }

    // Append without looking for duplicates; callers ask Has... first.
    void AddChild(std::int32_t person) { children.push_back(person); }
    void AddEvent(std::int32_t event) { events.push_back(event); }
    bool HasChild(std::int32_t person) const;
    bool HasEvent(std::int32_t event) const;

    const std::uint32_t number;
    const std::int32_t husband; // the father of the pair, 0 unknown
    const std::int32_t wife;    // the mother of the pair, 0 unknown
    std::vector<std::int32_t> children;
    std::vector<std::int32_t> events; // couple events, in the order added
    bool husbandLinked = false;       // the husband's record has its FAMS link to this family
    bool wifeLinked = false;
};

class FamilyMap {
public:
    // The family of the pair, made when new. Either id may be 0; (a, b) and (b, a) are different pairs.
    GedcomFamily& GetFamily(std::int32_t father, std::int32_t mother);
    std::uint32_t Count() const { return static_cast<std::uint32_t>(families_.size()); }
    // Family `number` (1-based); null outside 1 .. Count() or once released.
    GedcomFamily* Family(std::uint32_t number);
    // Frees a family whose record has been written; its pair keeps its number, so that a late request
    // cannot make a second family of it.
    void Release(std::uint32_t number);
    void Clear();

private:
    static std::uint64_t Key(std::int32_t father, std::int32_t mother)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mother)) << 32) |
               static_cast<std::uint32_t>(father);
    }

    std::unordered_map<std::uint64_t, std::uint32_t> numbers_;
    std::vector<std::unique_ptr<GedcomFamily>> families_; // entry n - 1 holds family n
};

// The child and the parent of a relationship read with its links: the first link of the child's role and a
// parent's link among its first two; 0 for a side it lacks.
struct RelationshipEnds {
    std::int32_t child = 0;
    std::int32_t parent = 0;
};
RelationshipEnds ChildAndParentOf(Relationship& relationship);

// Which persons form a family. A couple event joins its two principals. A child's parents through
// relationships of one kind are paired as the couples they are: two parents who share a couple event form
// one family; the parents left over pair a father with a mother in the order of the child's links; a parent
// still alone has a family of one. So a child of a birth and an adoptive family (or of two families of one
// kind) never pairs a parent of one with a parent of the other, and each parent's FAMS link meets the FAM
// record that names it. Reads inside the caller's transaction; what it reads it keeps for the export.
class FamilyPartners {
public:
    explicit FamilyPartners(Database& database) : database_(database) {}

    // (husband, wife) of a couple event: its principals by their sex; a second partner of the same sex, or
    // one of unknown sex, takes the side still free. (0, 0) when the event cannot be read.
    std::pair<std::int32_t, std::int32_t> CoupleOf(std::int32_t eventId);
    // (father, mother) of the family in which `parent` is a parent of `child` through relationships of
    // `kind`; either may be 0.
    std::pair<std::int32_t, std::int32_t> ParentsOf(std::int32_t child, std::int32_t parent, int kind);
    std::uint8_t SexOf(std::int32_t person);

private:
    using Couple = std::pair<std::int32_t, std::int32_t>;
    // The ids of the couple events in which the person is a principal.
    const std::vector<std::int32_t>& CoupleEventsOf(std::int32_t person);
    bool IsCoupleEvent(std::int32_t eventId);
    std::vector<Couple> PairParents(std::int32_t child, int kind);
    // A parent without a partner: father or mother by sex.
    Couple Alone(std::int32_t parent);

    Database& database_;
    std::unordered_map<std::int32_t, std::uint8_t> sexes_;
    std::unordered_map<std::int32_t, Couple> couples_;                     // by event
    std::unordered_map<std::int32_t, bool> coupleEvents_;                  // by event: a type of two principals
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> personCouples_; // by person
    std::unordered_map<std::int64_t, std::vector<Couple>> families_;       // by child and kind
};
