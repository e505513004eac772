// The families of the GEDCOM writers. The database keeps no family records: a family is a (father,
// mother) pair that shares a couple event or a child. The writers ask for the family of a pair while they
// write the persons; the map returns the family met before or makes the next one, numbered 1, 2, 3 ... in
// the order first asked for, and those numbers become the family ids of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class Database;
class EventAssertion;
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
// one family, and a parent may so form several (a father with each of two wives, the child of both
// families); the parents left over pair a father with a mother in the order of the child's links; a parent
// still alone has a family of one. So a child of a birth and an adoptive family (or of two families of one
// kind) never pairs a parent of one with a parent of the other, the child goes out in each family it came
// in with, and each parent's FAMS link meets the FAM record that names it. Reads inside the caller's
// transaction; what it reads it keeps for the export.
class FamilyPartners {
public:
    using Couple = std::pair<std::int32_t, std::int32_t>; // (father, mother); either may be 0

    explicit FamilyPartners(Database& database) : database_(database) {}

    // (husband, wife) of a couple event: its principals by their sex; a second partner of the same sex, or
    // one of unknown sex, takes the side still free. (0, 0) when the event cannot be read.
    Couple CoupleOf(std::int32_t eventId);
    // The families the child enters through its relationship `relationshipId` of `kind`: each family of the
    // child's parents of that kind falls to one relationship of its parents, the first that has none yet,
    // so that a child of two couples keeps a link for each and every family has the child once.
    const std::vector<Couple>& ChildFamiliesOf(std::int32_t child, std::int32_t relationshipId, int kind);
    // The families in which `parent` is a parent of `child` through relationships of `kind`.
    std::vector<Couple> ParentFamiliesOf(std::int32_t child, std::int32_t parent, int kind);
    // The relationships by which `child` is a child of `family`: those of a kind that places the child in the
    // family, to either of its partners.
    std::vector<std::int32_t> RelationshipsInFamily(std::int32_t child, Couple family);
    std::uint8_t SexOf(std::int32_t person);

private:
    struct ChildFamilies {
        std::vector<Couple> couples;
        // Per relationship of the child, in link order: its id and the couples that fall to it.
        std::vector<std::pair<std::int32_t, std::vector<Couple>>> byRelationship;
    };
    // The ids of the couple events in which the person is a principal.
    const std::vector<std::int32_t>& CoupleEventsOf(std::int32_t person);
    bool IsCoupleEvent(std::int32_t eventId);
    ChildFamilies PairParents(std::int32_t child, int kind);
    const ChildFamilies& FamiliesOfChild(std::int32_t child, int kind);

    Database& database_;
    std::unordered_map<std::int32_t, std::uint8_t> sexes_;
    std::unordered_map<std::int32_t, Couple> couples_;                     // by event
    std::unordered_map<std::int32_t, bool> coupleEvents_;                  // by event: a type of two principals
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> personCouples_; // by person
    std::unordered_map<std::int64_t, ChildFamilies> families_;             // by child and kind
};

// The body of a family's FAM record as the GEDCOM and GEDML writers write it: each event of the family, then
// the citations of the record, then the notes of its couple events (events of the family type, which stand for
// the record). The record cites what its couple events cite, and what every relationship of its children to
// its partners and every other event of the family cite alike, where a child or a second event makes that the
// family's: the import gives each of them what the FAM record cites. While the events are written, `shared`
// holds the latter, which the writer leaves out under each event. Without `withCitations` the record cites
// nothing.
struct FamilyRecordWriting {
    std::function<void(EventAssertion&)> event; // an event of the family, read with its type
    std::function<void(std::int32_t)> citation; // an excerpt the record cites
    std::function<void(std::int32_t)> note;     // a note of the record
};
void WriteFamilyRecord(Database& database, FamilyPartners& partners, const GedcomFamily& family, bool withCitations,
                       std::vector<std::int32_t>& shared, const FamilyRecordWriting& write);

// The family links that a person's relationship adds to the person's record, in the writers' order. For
// the relationship's child: each family of the child's parents of the relationship's kind that does not
// have the child yet (which now has it). For its parent: each family of that parent with the child to
// which the parent has no spouse link yet (which now has it). A relationship without a child or a parent
// adds none.
enum class FamilyLink { Child, Spouse };
void ForEachNewFamilyLink(FamilyMap& families, FamilyPartners& partners, std::int32_t personId,
                          Relationship& relationship,
                          const std::function<void(FamilyLink, const GedcomFamily&)>& write);
