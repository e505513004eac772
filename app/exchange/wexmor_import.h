// The import of a Wexmor 2.0 file into the open database. The driver opens the file with the Wexmor
// library, holds one read-write transaction around the whole import and reads the sections in their
// order (header, repositories, sources, excerpts, event types, persons, assertions, objectives, tasks),
// one element per step, so that a dialog can step it between messages and a test can run it to its end
// at once. The section importers write each element through the record classes, giving every record a
// new id and carrying the file's ids over through six id maps. The transaction is committed only when
// the file was read to its end; an error or a cancel discards everything the import wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/date_value.h"
#include "core/schema.h"
#include "exchange/import_data.h"
#include "records/task_row.h"
#include "wexmor/wexmor.h"

class AddressRecord;
class Database;
class EngineTransaction;

// A map from the ids of a file to new record ids, in memory: a file's ids are any positive 32-bit
// numbers, so a map indexed by them directly would grow with the largest id, not with the records.
class ImportIdMap {
public:
    // Ids below 1 are never stored.
    void Set(std::int64_t fileId, std::int32_t recordId);
    // The record id of a file id, 0 when it was never set.
    std::int32_t Get(std::int64_t fileId) const;
    std::size_t Size() const { return map_.size(); }

private:
    std::unordered_map<std::int32_t, std::int32_t> map_;
};

// The buffer in which the import reads a text of the file that it copies piecewise (a part of a name or place,
// a line of an address), large enough to see whether a field can hold it.
inline constexpr std::size_t ImportTextBufferSize = 4096;

// The lines of an address as `count` lines of `lineSize` bytes (an address row's four of 64, the owner's three
// of 128) take them: more lines share the last one, or, where that would be too long, as many go to each line
// as it holds, in order; a line still too long is the caller's to cut.
std::vector<std::string> FitAddressLines(const std::vector<std::string>& lines, std::size_t count,
                                         std::size_t lineSize);

// The values of one record that its fields could not hold. The import keeps every such value whole in the
// record's free text (its note, an excerpt's text) and names it in the log with the record.
class CutValues {
public:
    // Remembers `text` as cut when a field of `size` bytes, which holds size - 1 characters, cannot hold it.
    // `key` is the language key of its log entry.
    void Check(std::string_view text, std::size_t size, const char* key);
    // Fills the field with as much of `text` as it holds and checks it.
    void Store(char* field, std::size_t size, const char* text, const char* key);
    // Remembers a value that was cut elsewhere, with its whole text.
    void Add(const char* key, std::string whole);
    bool Empty() const { return values_.empty(); }
    // The whole values, a line each (their own line breaks as CR LF), and then `freeText`: the record's free
    // text with nothing lost.
    std::string Keep(std::string_view freeText) const;

    struct Value {
        const char* key;
        std::string whole;
    };
    const std::vector<Value>& Values() const { return values_; }

private:
    std::vector<Value> values_;
};

// The section importers: each takes one element the driver read and writes it inside the driver's
// transaction. A refusal of the engine is remembered (WriteFailed), and the driver then stops.
class WexmorImportContext {
public:
    WexmorImportContext(Database& database, ImportWizardData& block);

    // Brings the file's owner into the database's header: when the file names one, its name, address and
    // phone replace the database's owner; a file without an owner changes nothing.
    void ImportHeader(WZHeader* header);
    void ImportRepository(WZRepository* repository);
    void ImportSource(WZSource* source);
    void ImportExcerpt(WZExcerpt* excerpt);
    void ImportEventType(WZEventtype* eventtype);
    void ImportObjective(WZObjective* objective);
    void ImportTask(WZTask* task);
    void ImportPerson(WZPerson* person);
    void ImportAssertion(WZAssertion* assertion);

    void ImportExcerptRefs(WZExcerptref* first, std::int32_t ownerId, std::uint8_t ownerType);
    void ImportObjects(WZObject* first, std::int32_t ownerId, std::uint8_t ownerType);
    // Fills an address row; what its fields cannot hold goes into `cuts` as the whole address.
    void ImportAddress(AddressRecord& address, WZAddress* source, CutValues& cuts);
    // A new NAME row owned by `ownerId`; its id (0 when the engine refused). When a part did not fit, `cuts`
    // gets the whole name, for the owner's note.
    std::int32_t ImportName(std::int32_t ownerId, WZName* name, CutValues& cuts);
    // A new PLACE2 row for an attribute or an event; its id, 0 for no place. When a part did not fit, `cuts`
    // gets the whole place.
    std::int32_t ImportPlace(std::int32_t attributeId, std::int32_t eventId, WZPlace* place, CutValues& cuts);
    // A new ADDRESS row of an event or attribute; its id, 0 for none.
    std::int32_t ImportOwnAddress(WZAddress* address, CutValues& cuts);
    // A date into a range; a text longer than the range holds goes into `cuts`.
    void ImportDate(DateRange& range, WZDate* date, CutValues& cuts);
    // Writes into the log each value of `cuts` with its whole text, naming the record by `recordKey` (the
    // language key of the record's kind) and its id.
    void ReportCuts(const CutValues& cuts, const char* recordKey, std::int32_t id);

    bool WriteFailed() const { return writeFailed_; }
    // The engine's code of the first refused write, 0 when none.
    std::int32_t EngineError() const { return engineError_; }

    ImportIdMap repositoryMap;
    ImportIdMap sourceMap;
    ImportIdMap excerptMap;
    ImportIdMap personMap;
    ImportIdMap eventTypeMap;
    ImportIdMap objectiveMap;

private:
    void ImportNameAssertion(WZAssertion* assertion, WZAlias* alias);
    void ImportRelationship(WZAssertion* assertion, WZRelationship* relationship);
    void ImportAttribute(WZAssertion* assertion, WZAttribute* attribute);
    void ImportInfo(WZAssertion* assertion, WZInfo* info);
    void ImportEvent(WZAssertion* assertion, WZEvent* event);
    void WriteRelationship(WZAssertion* assertion, int relation, WZPersonref* child, WZPersonref* parent);
    // Writes a new ASSERTIONLINK row.
    void WriteLink(std::uint8_t kind, std::int32_t assertionId, WZPersonref* person, std::int32_t order,
                   std::int32_t roleId);
    std::int32_t StoreNote(const char* text, std::int32_t ownerId, std::uint8_t ownerType);
    std::int32_t NewRowId(int table);
    void Check(std::int32_t engineAnswer);
    void Fail();
    std::int32_t AttributeType(const char* name, int valueKind, int classCode, CutValues& cuts);
    std::int32_t Role(const char* name, CutValues& cuts);
    std::string MediaPath(const char* name) const;

    Database& database_;
    ImportWizardData& block_;
    bool writeFailed_ = false;
    std::int32_t engineError_ = 0;
    // Attribute types and roles looked up or made once per import, by what identifies them.
    std::map<std::string, std::int32_t> attributeTypes_;
    std::map<std::string, std::int32_t> roles_;
    // The whole names of the file's event types whose names were cut, by the file's id.
    std::map<std::int64_t, std::string> longTypeNames_;
};

// The converters of Wexmor values into the database's values.
// A Wexmor date into a range: a text date keeps its text (type 0); otherwise exact, begin/end, from/to.
// No date leaves the range as it was.
void ImportDate(DateRange& range, WZDate* date);
// One simple date: "[-]YYYY[/YY][-MM[-DD[Thh[:mm]]]]", read within its text; the parts it lacks leave their
// fields as they are (a time without minutes has no minute). A year before 1 is written with a sign or with
// the era "before" (either makes it negative, never both); the second year is its two last digits, whatever
// the era. Out-of-range months, days and calendars become 0, an out-of-range time no time.
void ImportSimpleDate(DateValue& value, WZSimpledate* date);
// The database's quality grade of a file's quality number.
std::uint8_t ExcerptGradeOfQuality(int quality);
// A research date of the form YYYY-MM-DD, read within the text; fields it lacks or that are out of range
// stay 0.
ResearchDate ParseResearchDate(const char* text);

// The sections of a file in their order.
enum class WexmorSection {
    Repositories,
    Sources,
    Excerpts,
    EventTypes,
    Persons,
    Assertions,
    Objectives,
    Tasks,
    End,
};

// Error numbers written when the file goes on after its last task (an element out of its section's order,
// or anything but comments after the root element), and when it ends before its root element is closed.
inline constexpr int WexmorImportNotAtEnd = WZ_FILE_GOES_ON;
inline constexpr int WexmorImportCutOff = WZ_FILE_CUT;
// Error number written when the database refused a write.
inline constexpr int WexmorImportDatabaseRefused = 122;

class WexmorImportDriver {
public:
    enum class Opening {
        Opened,
        NotOpened,    // the file cannot be opened or is no Wexmor file ("WEXMOR_IMPORT_OPENERROR")
        HeaderFailed, // the header cannot be read ("WEXMOR_IMPORT_ERROR"), or the database refused (DatabaseRefusal)
    };
    enum class Status {
        Running,
        Finished, // read to its end: Close commits
        Failed,   // an error or a cancel: Close discards
    };

    WexmorImportDriver(Database& database, ImportWizardData& block);
    WexmorImportDriver(const WexmorImportDriver&) = delete;
    WexmorImportDriver& operator=(const WexmorImportDriver&) = delete;
    // Closes what is still open; an import that did not finish is discarded.
    ~WexmorImportDriver();

    // Opens the file, starts the transaction and imports the header: OpenFile and ReadHeader. On failure the
    // failed flag is set and nothing is left open.
    Opening Open();
    // Opens the file alone (Opened or NotOpened), so that a dialog can read the header once it is shown. A file
    // that does not open gets its error entry in the log.
    Opening OpenFile();
    // Starts the transaction and imports the header of the file opened; false when either fails, which closes
    // the import: the header cannot be read ("WEXMOR_IMPORT_ERROR"; its error entry goes into the log, as every
    // other element's does), or the database refused the transaction.
    bool ReadHeader();
    // Why the database refused the import's transaction, as the log tells it; empty when it did not.
    const std::string& DatabaseRefusal() const { return refusal_; }
    // Reads and imports one element, or moves to the next section; the status after it.
    Status Step();
    // Steps until the import is no longer running.
    Status Run();
    // The user confirmed the cancel: the import fails and nothing of it will be kept.
    void Cancel();
    Status CurrentStatus() const { return status_; }
    WexmorSection Section() const { return section_; }
    // Whole percentage of the file read.
    int Progress() const;
    // Ends the transaction (commit only when finished) and releases the file; true when the import's
    // records are stored.
    bool Close();

    WexmorImportContext& Context() { return context_; }

private:
    void EndSection(bool counted, int count);
    void FailWith(int error, bool writeCount);

    Database& database_;
    ImportWizardData& block_;
    WexmorImportContext context_;
    WexmorFile* file_ = nullptr;
    std::unique_ptr<EngineTransaction> transaction_;
    DatabaseHeader savedHeader_ = {};
    Status status_ = Status::Failed;
    WexmorSection section_ = WexmorSection::Repositories;
    int count_ = 0;
    bool closed_ = true;
    std::string refusal_;
};

// The whole import without a window: opens, steps to the end and closes. Sets the block's failed flag;
// true when the import's records are stored.
bool ImportWexmorFile(Database& database, ImportWizardData& block);

// Writes the error entry of a failed element into the log: the text of IMPORT_ERROR<number>, then the
// reader's context of the element.
void WriteImportError(ImportWizardData& block, WexmorFile* file, int error);
// Writes a text into the block's log when it has one.
void WriteImportLog(ImportWizardData& block, std::string_view text);
