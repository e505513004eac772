// The extract: one person of the open database with chosen generations of ancestors and of descendants
// copied into another, new database, with everything they refer to, all under new record ids. A walk over
// the family tree first selects the persons (each gets its target id at once, the start person 1); the copy
// then writes them one by one, the records they share (events, relationships, event types, roles, excerpts,
// sources, repositories) copied once through maps from source to target ids. Both steps are stepped one
// person at a time, so that a dialog can run them between its messages and a test can run them to the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/engine_transaction.h"
#include "core/id_map_file.h"
#include "core/pair_stack.h"

class AssertionLink;
class Database;
class MediaRecord;
class NameRecord;
class PersonRecord;

struct ExtractOptions {
    std::int32_t startPerson = 1;
    bool ancestors = true;
    bool descendants = false;
    std::int32_t ancestorGenerations = 0;   // 0: the parents are not walked
    std::int32_t descendantGenerations = 0; // 0: the children are not walked
};

// The state of one extract from `source` into `target`. Every call runs inside transactions the caller holds
// on both databases (ExtractRun holds them).
class ExtractData {
public:
    ExtractData(Database& source, Database& target);
    ExtractData(const ExtractData&) = delete;
    ExtractData& operator=(const ExtractData&) = delete;
    ~ExtractData();

    // Makes the maps and puts the start person on the walk's stack; false when a map cannot be made.
    bool Begin(const ExtractOptions& options);
    // Visits the next person of the walk; false once the walk is over.
    bool WalkStep();
    // The number of persons the walk selected so far: the target ids 1 to this.
    std::int32_t PersonCount() const { return personCount_; }
    // Copies the person of target id `n` with everything linked to it.
    void CopyStep(std::int32_t n);
    // True once a write to the target was refused: what was written is incomplete.
    bool Failed() const { return failed_; }

    // The walk's visit of a person reached at `generation` (0 the start person, -1 a parent, 1 a child): the
    // person gets its target id, the other parents of a descendant too; then the parents are pushed while
    // ancestor generations remain, the children while descendant generations remain, every one of them.
    // A person is expanded again only when reached at a generation that leaves more to walk than before, so
    // a tree whose lines meet again (cousins who married) is walked once, not once per line.
    void VisitPerson(std::int32_t personId, std::int32_t generation);
    // Copies the person with its name, note, assertions, media and excerpt references into its target row;
    // the target id, 0 when the person was not selected or cannot be read.
    std::int32_t CopyPerson(std::int32_t sourceId);

    // The record copies, each answering the target id of what it copied (0 for an id 0 and for what cannot
    // be read). Shared records go through their maps and are copied once.
    std::int32_t CopyEvent(const AssertionLink& link, std::int32_t personId);
    std::int32_t CopyAttribute(const AssertionLink& link, std::int32_t personId);
    std::int32_t CopyNameAssertion(const AssertionLink& link, std::int32_t personId);
    std::int32_t CopyInfo(const AssertionLink& link, std::int32_t personId);
    std::int32_t CopyRelationship(const AssertionLink& link, std::int32_t personId);
    std::int32_t CopyEventType(std::int32_t id);
    std::int32_t CopyRole(std::int32_t id);
    std::int32_t CopyPlace(std::int32_t id, std::int32_t attributeId, std::int32_t eventId);
    std::int32_t CopyAddress(std::int32_t id);
    std::int32_t CopyName(std::int32_t id, std::int32_t ownerId);
    // The whole text as a new chain owned by the target record `ownerId` of `ownerType`.
    std::int32_t CopyNote(std::int32_t firstId, std::int32_t ownerId, std::uint8_t ownerType);
    std::int32_t CopyFormatting(std::int32_t id);
    std::int32_t CopyMedia(MediaRecord& media, std::int32_t ownerId);
    // Copies every excerpt reference of the source owner to the target owner, in their order.
    void CopyExcerptRefs(std::int32_t sourceOwnerId, std::uint8_t ownerKind, std::int32_t targetOwnerId);
    std::int32_t CopyExcerpt(std::int32_t id);
    std::int32_t CopySource(std::int32_t id);
    std::int32_t CopyRepositoryRef(std::int32_t id, std::int32_t sourceId);
    std::int32_t CopyRepository(std::int32_t id);

    // The target id of a source person, 0 when the walk did not select it.
    std::int32_t TargetPerson(std::int32_t sourceId) { return static_cast<std::int32_t>(personMap_.Get(sourceId)); }

private:
    // Gives the person its target id unless it has one; false when it has none (not a person of the source,
    // or no id was issued).
    bool MapPerson(std::int32_t sourceId);
    // Enters a copy's target id in its map; false (and the extract failed) when the map cannot be written.
    bool Remember(IdMapFile& map, std::int32_t sourceId, std::int32_t copy);
    // A new id in a table of the target; 0 (and the extract failed) when the engine refused.
    std::int32_t NewTargetId(int table);
    // Writes a row of the target; false (and the extract failed) when the engine refused.
    bool WriteTarget(int table, std::int32_t id, const void* row);
    // The copy of an assertion that belongs to the person alone (attribute, name, information): a new row
    // that `fill` (row, new id) gives its copied references, the citations and the person's link.
    template <typename Assertion, typename Fill>
    std::int32_t CopyOwnAssertion(const AssertionLink& link, std::int32_t personId, int table, std::uint8_t ownerKind,
                                  Fill fill);
    // A new link row of the target person.
    void WriteLink(const AssertionLink& link, std::int32_t assertionId, std::int32_t personId, std::int32_t roleId);
    void Fail() { failed_ = true; }

    Database& source_;
    Database& target_;
    ExtractOptions options_;
    PairStack stack_;
    IdMapFile personMap_;
    IdMapFile reversePersonMap_;
    IdMapFile eventMap_;
    IdMapFile relationshipMap_;
    IdMapFile roleMap_;
    IdMapFile eventTypeMap_;
    IdMapFile excerptMap_;
    IdMapFile sourceMap_;
    IdMapFile repositoryMap_;
    // The generation closest to the start at which a person was expanded, on each side.
    std::unordered_map<std::int32_t, std::int32_t> ancestorReached_;
    std::unordered_map<std::int32_t, std::int32_t> descendantReached_;
    std::int32_t personCount_ = 0;
    bool failed_ = false;
};

// One extract as its progress dialog runs it: a read transaction on the source and a read-write one on the
// target from the start to Close, the walk, then the copy, one person per step.
class ExtractRun {
public:
    enum class Phase {
        Walking,
        Copying,
        Finished,
        Failed, // a transaction could not start, or the target refused a write
    };

    ExtractRun(Database& source, Database& target, const ExtractOptions& options);
    ExtractRun(const ExtractRun&) = delete;
    ExtractRun& operator=(const ExtractRun&) = delete;
    ~ExtractRun() { Close(); }

    Phase Step();
    Phase CurrentPhase() const { return phase_; }
    // Persons selected by the walk so far, and persons copied.
    std::int32_t Selected() const { return data_.PersonCount(); }
    std::int32_t Copied() const { return copied_; }
    // Ends both transactions, the source's first; the target keeps what was written only when the extract
    // finished. True when it finished and the target committed.
    bool Close();

private:
    std::unique_ptr<EngineTransaction> sourceTransaction_;
    std::unique_ptr<EngineTransaction> targetTransaction_;
    ExtractData data_;
    Phase phase_ = Phase::Failed;
    std::int32_t copied_ = 0;
    bool closed_ = false;
    bool stored_ = false;
};

// The whole extract at once; true when every person was copied and stored.
bool ExtractAll(Database& source, Database& target, const ExtractOptions& options);

// How the options show the start person: the name's display text (at most 127 characters) and, when more
// than 12 characters are left, " [ID#<id>]"; `noneText` when the person has no name or there is no such person.
std::string FormatExtractStartPerson(const char* name, std::int32_t id, const char* noneText);
// The same for the person `id` of `database`, whose name is read.
std::string ExtractStartPersonText(Database& database, std::int32_t id, const char* noneText);
