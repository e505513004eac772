// The properties of the source-side objects: SOURCE, REPOSITORY, REPREF, EXCERPT, OBJECTIVE, TASK and OBJECT
// (a media object). A record reached by id is read with its linked data for the rest of the chain only.
#include "report/language/expression_reader.h"

#include <string>

#include "core/address_record.h"
#include "core/note_text.h"
#include "persons/assertion_fields.h"
#include "records/excerpt_record.h"
#include "records/media_record.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/task_record.h"
#include "report/language/property_results.h"
#include "report/language/report_run_context.h"
#include "settings/settings.h"

// A record reached by id: without a point the id alone is the result; with one, id 0 or a record that cannot
// be read is `missingError`, and otherwise the record is read, loaded for the rest of the chain and destroyed.
template <class Record, class Load>
int ExpressionReader::EvaluateRecordById(std::uint32_t id, Database* database, std::int32_t type,
                                         std::int32_t missingError, Load load,
                                         int (ExpressionReader::*evaluate)(Record*, ReportValue&), ReportValue& result)
{
    // Current only peeks, so the point is left in place for the evaluate method, whose SkipPoint
    // consumes it. With no point, the id and database go to SetRecordResult without any record
    // being read, so an id of 0 gives no error here.
    if (Current() != '.')
        return SetRecordResult(result, type, id, database);
    // With a point, an id of 0 or a missing database ends the chain with the type's own error
    // before any record is built.
    if (id == 0 || database == nullptr)
        return Fail(missingError);
    // The record is a local of this frame, so it and whatever the load step attaches to it last
    // only until evaluate has returned.
    Record record(*database);
    // A nonzero return from Read, or a record whose Id is still 0 after the read, both count as
    // missing.
    if (record.Read(static_cast<std::int32_t>(id)) != 0 || record.Id() == 0)
        return Fail(missingError);
    // The load step runs only after a successful read, so linked data is fetched only for records
    // that a chain actually goes on into.
    load(record);
    // The member pointer is called on this reader; the evaluate method then finds the point still
    // unread and reads the property after it.
    return (this->*evaluate)(&record, result);
}

int ExpressionReader::EvaluateSourceById(std::uint32_t id, Database* database, ReportValue& result)
{
    // A source loads both its linked data and its subordinates, because the property switch reads
    // Subordinates() for NSUBORDINATES and SUBORDINATE(.
    return EvaluateRecordById<SourceRecord>(
        id, database, ReportSource, ReportErrorSourceMissing,
        [](SourceRecord& source) {
            source.LoadLinked();
            source.LoadSubordinates();
        },
        &ExpressionReader::EvaluateSource, result);
}

int ExpressionReader::EvaluateSource(SourceRecord* source, ReportValue& result)
{
    // With no point after it, the source itself becomes the result. A null source only matters
    // once a property is asked for.
    if (!SkipPoint())
        return SetRecordResult(result, ReportSource, source, context_->database);
    if (source == nullptr)
        return Fail(ReportErrorSourceMissing);
    // The position of a name in this array is the value MatchProperty returns, which is matched
    // against the enum below, so both must keep the same order. A name ending in "(" is followed
    // by an index that ReadIndex reads.
    static const char* const names[] = {
        "ID",           "TITLE",         "SHORTTITLE", "AUTHOR",    "PUBLISHED", "SERIALTYPE", "SERIAL",
        "TYPE",         "COPY",          "MEDIUM",     "NOTE",      "TEXT",      "SUPERIOR",   "NSUBORDINATES",
        "SUBORDINATE(", "NREPOSITORIES", "REPREF(",    "NEXCERPTS", "EXCERPT(",  "NTASKS",     "TASK(",
    };
    enum {
        Id,
        Title,
        ShortTitle,
        Author,
        Published,
        SerialType,
        Serial,
        Type,
        Copy,
        Medium,
        Note,
        Text,
        Superior,
        NSubordinates,
        Subordinate,
        NRepositories,
        RepRef,
        NExcerpts,
        Excerpt,
        NTasks,
        Task
    };
    // Records reached by id from here are read from the source's own database, not from the run
    // context's.
    Database& database = source->OwnerDatabase();
    const SourceRow& row = source->row;
    // ReadIndex fills this, and the list element used is index - 1, so SUBORDINATE(1) reads the
    // first subordinate.
    std::int32_t index = 0;
    // An unmatched name reaches default and returns 0, the same value the failed index reads
    // return.
    switch (MatchProperty(names, PropertyCount(names))) {
    case Id:
        return SetIntegerResult(result, source->Id());
    case Title:
        return SetStringResult(result, TextColumn(row.title));
    case ShortTitle:
        return SetStringResult(result, TextColumn(row.shortTitle));
    case Author:
        return SetStringResult(result, TextColumn(row.author));
    case Published:
        return SetStringResult(result, TextColumn(row.published));
    case SerialType:
        return SetIntegerResult(result, row.serialType);
    case Serial:
        return SetStringResult(result, TextColumn(row.serialNumber));
    case Type:
        // TYPE reads the sourceClass column, COPY the kind column and MEDIUM the media column.
        return SetIntegerResult(result, row.sourceClass);
    case Copy:
        return SetIntegerResult(result, row.kind);
    case Medium:
        return SetIntegerResult(result, row.media);
    case Note:
        return SetNoteResult(result, source->Note());
    case Text:
        // TEXT is flattened through NoteTextOf into a string, whereas NOTE hands the note itself
        // to SetNoteResult.
        return SetStringResult(result, NoteTextOf(source->Text()));
    case Superior:
        // A source with no superior passes id 0. That gives a record result if the chain stops
        // here and ReportErrorSourceMissing if a point follows.
        return EvaluateSourceById(static_cast<std::uint32_t>(row.superiorId), &database, result);
    case NSubordinates:
        return SetIntegerResult(result, static_cast<std::int32_t>(source->Subordinates().Count()));
    case Subordinate:
        // The subordinate count is the upper limit handed to ReadIndex. When the read fails, 0 is
        // returned at once without touching the list.
        if (!ReadIndex(static_cast<std::int32_t>(source->Subordinates().Count()), index))
            return 0;
        // The subordinate is read again by its id rather than used from the list, so it gets its
        // own linked data and subordinates for the rest of the chain.
        return EvaluateSourceById(static_cast<std::uint32_t>(source->Subordinates()[index - 1].Id()), &database,
                                  result);
    case NRepositories:
        // The count and the index limit both go through IncludedCount with
        // IncludeRepositoriesSwitch, so NREPOSITORIES and REPREF( agree on how many references a
        // script can reach.
        return SetIntegerResult(result, IncludedCount(source->RepositoryRefs().Count(), IncludeRepositoriesSwitch));
    case RepRef:
        if (!ReadIndex(IncludedCount(source->RepositoryRefs().Count(), IncludeRepositoriesSwitch), index))
            return 0;
        // The reference is used in place from the source's list, by address, with no second read.
        return EvaluateRepositoryRef(&source->RepositoryRefs()[index - 1], result);
    case NExcerpts:
        return SetIntegerResult(result, static_cast<std::int32_t>(source->Excerpts().Count()));
    case Excerpt:
        if (!ReadIndex(static_cast<std::int32_t>(source->Excerpts().Count()), index))
            return 0;
        // Excerpts are read again by id so that EvaluateExcerptById runs LoadDetails on them.
        return EvaluateExcerptById(static_cast<std::uint32_t>(source->Excerpts()[index - 1].Id()), &database, result);
    case NTasks:
        // Tasks are counted under IncludeResearchSwitch and, unlike excerpts, are evaluated in
        // place from the list.
        return SetIntegerResult(result, IncludedCount(source->Tasks().Count(), IncludeResearchSwitch));
    case Task:
        if (!ReadIndex(IncludedCount(source->Tasks().Count(), IncludeResearchSwitch), index))
            return 0;
        return EvaluateTask(&source->Tasks()[index - 1], result);
    default:
        return 0;
    }
}

int ExpressionReader::EvaluateRepositoryById(std::uint32_t id, Database* database, ReportValue& result)
{
    // A repository loads only its linked data, which is where Address, Note and References are
    // read from.
    return EvaluateRecordById<RepositoryRecord>(
        id, database, ReportRepository, ReportErrorRepositoryMissing,
        [](RepositoryRecord& repository) { repository.LoadLinked(); }, &ExpressionReader::EvaluateRepository, result);
}

int ExpressionReader::EvaluateRepository(RepositoryRecord* repository, ReportValue& result)
{
    if (!SkipPoint())
        return SetRecordResult(result, ReportRepository, repository, context_->database);
    if (repository == nullptr)
        return Fail(ReportErrorRepositoryMissing);
    // As with sources, names and enum must stay in the same order.
    static const char* const names[] = {"ID", "NAME", "EMAIL", "URL", "ADDRESS", "NOTE", "NSOURCES", "REPREF("};
    enum { Id, Name, Email, Url, Address, Note, NSources, RepRef };
    std::int32_t index = 0;
    switch (MatchProperty(names, PropertyCount(names))) {
    case Id:
        return SetIntegerResult(result, repository->Id());
    case Name:
        return SetStringResult(result, TextColumn(repository->row.name));
    case Email:
        return SetStringResult(result, TextColumn(repository->row.email));
    case Url:
        return SetStringResult(result, TextColumn(repository->row.url));
    case Address:
        // When IncludeAddressesSwitch is off, EvaluateAddress receives nullptr and decides what a
        // withheld address gives.
        return EvaluateAddress(Included(IncludeAddressesSwitch) ? repository->Address() : nullptr, result);
    case Note:
        return SetNoteResult(result, repository->Note());
    case NSources:
        // A REPREF( reached from a repository is the same RepositoryRef kind as one reached from a
        // source, so a chain can turn from either side to the other.
        return SetIntegerResult(result, IncludedCount(repository->References().Count(), IncludeSourcesSwitch));
    case RepRef:
        if (!ReadIndex(IncludedCount(repository->References().Count(), IncludeSourcesSwitch), index))
            return 0;
        return EvaluateRepositoryRef(&repository->References()[index - 1], result);
    default:
        return 0;
    }
}

int ExpressionReader::EvaluateRepositoryRef(RepositoryRef* reference, ReportValue& result)
{
    if (!SkipPoint())
        return SetRecordResult(result, ReportRepRef, reference, context_->database);
    if (reference == nullptr)
        return Fail(ReportErrorRepRefMissing);
    static const char* const names[] = {"SOURCE", "REPOSITORY", "CALLNUMBER", "NOTE"};
    enum { Source, Repository, CallNumber, Note };
    // Both SOURCE and REPOSITORY are read by id from the database that owns the reference.
    Database& database = reference->OwnerDatabase();
    switch (MatchProperty(names, PropertyCount(names))) {
    case Source:
        return EvaluateSourceById(static_cast<std::uint32_t>(reference->row.sourceId), &database, result);
    case Repository:
        return EvaluateRepositoryById(static_cast<std::uint32_t>(reference->row.repositoryId), &database, result);
    case CallNumber:
        return SetStringResult(result, TextColumn(reference->row.callNumber));
    case Note:
        // The note is loaded on the first NOTE only. Later calls find it already set on the
        // reference, which is why the pointer is not const.
        if (reference->Note() == nullptr)
            reference->LoadNote();
        return SetNoteResult(result, reference->Note());
    default:
        return 0;
    }
}

int ExpressionReader::EvaluateExcerptById(std::uint32_t id, Database* database, ReportValue& result)
{
    return EvaluateRecordById<ExcerptRecord>(
        id, database, ReportExcerpt, ReportErrorExcerptMissing, [](ExcerptRecord& excerpt) { excerpt.LoadDetails(); },
        &ExpressionReader::EvaluateExcerpt, result);
}

int ExpressionReader::EvaluateExcerpt(ExcerptRecord* excerpt, ReportValue& result)
{
    if (!SkipPoint())
        return SetRecordResult(result, ReportExcerpt, excerpt, context_->database);
    if (excerpt == nullptr)
        return Fail(ReportErrorExcerptMissing);
    static const char* const names[] = {"QUALITY", "PAGE", "SOURCE", "NOTE", "TEXT"};
    enum { Quality, Page, Source, Note, Text };
    switch (MatchProperty(names, PropertyCount(names))) {
    case Quality:
        return SetIntegerResult(result, excerpt->row.quality);
    case Page:
        return SetStringResult(result, TextColumn(excerpt->row.page));
    case Source:
        // The excerpt's source is read by id from the excerpt's own database and loaded with its
        // subordinates, like any source reached by id.
        return EvaluateSourceById(static_cast<std::uint32_t>(excerpt->row.sourceId), &excerpt->OwnerDatabase(), result);
    case Note:
        return SetNoteResult(result, excerpt->Note());
    case Text:
        return SetStringResult(result, NoteTextOf(excerpt->Text()));
    default:
        return 0;
    }
}

int ExpressionReader::EvaluateObjectiveById(std::uint32_t id, Database* database, ReportValue& result)
{
    return EvaluateRecordById<ObjectiveRecord>(
        id, database, ReportObjective, ReportErrorObjectiveMissing,
        [](ObjectiveRecord& objective) { objective.LoadLinked(); }, &ExpressionReader::EvaluateObjective, result);
}

int ExpressionReader::EvaluateObjective(ObjectiveRecord* objective, ReportValue& result)
{
    if (!SkipPoint())
        return SetRecordResult(result, ReportObjective, objective, context_->database);
    if (objective == nullptr)
        return Fail(ReportErrorObjectiveMissing);
    static const char* const names[] = {"ID",       "TITLE",  "PROBLEM", "SOLUTION",   "PRIORITYTEXT",
                                        "PRIORITY", "NTASKS", "TASK(",   "STATUSTEXT", "STATUS"};
    enum { Id, Title, Problem, Solution, PriorityText, Priority, NTasks, Task, StatusText, Status };
    std::int32_t index = 0;
    switch (MatchProperty(names, PropertyCount(names))) {
    case Id:
        return SetIntegerResult(result, objective->Id());
    case Title:
        return SetStringResult(result, TextColumn(objective->row.title));
    case Problem:
        return SetStringResult(result, NoteTextOf(objective->Problem()));
    case Solution:
        return SetStringResult(result, NoteTextOf(objective->Solution()));
    case PriorityText:
        // PRIORITYTEXT and STATUSTEXT come from methods of the record, while PRIORITY is the
        // stored column.
        return SetStringResult(result, objective->GetPriorityText());
    case Priority:
        return SetIntegerResult(result, objective->row.priority);
    case NTasks:
        return SetIntegerResult(result, static_cast<std::int32_t>(objective->Tasks().Count()));
    case Task:
        if (!ReadIndex(static_cast<std::int32_t>(objective->Tasks().Count()), index))
            return 0;
        return EvaluateTask(&objective->Tasks()[index - 1], result);
    case StatusText:
        return SetStringResult(result, objective->GetTaskStatusText());
    case Status:
        // STATUS is worked out by ComputeStatus and passed through uint8 before becoming an
        // integer, unlike a task's STATUS, which is its stored column.
        return SetIntegerResult(result, static_cast<std::uint8_t>(objective->ComputeStatus()));
    default:
        return 0;
    }
}

// A task has no by-id entry here: it is reached only by pointer, from a source's or an objective's
// task list.
int ExpressionReader::EvaluateTask(TaskRecord* task, ReportValue& result)
{
    if (!SkipPoint())
        return SetRecordResult(result, ReportTask, task, context_->database);
    if (task == nullptr)
        return Fail(ReportErrorTaskMissing);
    static const char* const names[] = {"TITLE",  "PROBLEM", "SOLUTION",   "OBJECTIVE",
                                        "PERSON", "SOURCE",  "STATUSTEXT", "STATUS"};
    enum { Title, Problem, Solution, Objective, Person, Source, StatusText, Status };
    Database& database = task->OwnerDatabase();
    switch (MatchProperty(names, PropertyCount(names))) {
    case Title:
        return SetStringResult(result, TextColumn(task->row.title));
    case Problem:
        // LoadLinked runs before Problem and Solution each time either is asked for; TITLE, STATUS
        // and the by-id properties do not need it.
        task->LoadLinked();
        return SetStringResult(result, NoteTextOf(task->Problem()));
    case Solution:
        task->LoadLinked();
        return SetStringResult(result, NoteTextOf(task->Solution()));
    case Objective:
        // The objective is read by id and loaded with LoadLinked, so its own task list is there
        // for NTASKS and TASK(.
        return EvaluateObjectiveById(static_cast<std::uint32_t>(task->row.objectiveId), &database, result);
    // A withheld id of 0 gives a record result when the chain ends here, and
    // ReportErrorPersonMissing-style failure from the by-id reader when a point follows.
    case Person:
        // A withheld person or source is handed on as missing.
        return EvaluatePersonById(Included(IncludePersonsSwitch) ? static_cast<std::uint32_t>(task->row.personId) : 0,
                                  &database, result);
    // The same applies under IncludeSourcesSwitch: a withheld source behaves exactly like a task
    // with no source.
    case Source:
        return EvaluateSourceById(Included(IncludeSourcesSwitch) ? static_cast<std::uint32_t>(task->row.sourceId) : 0,
                                  &database, result);
    case StatusText:
        // Tasks use GetTaskStatusLabel, whereas objectives use GetTaskStatusText.
        return SetStringResult(result, task->GetTaskStatusLabel());
    case Status:
        return SetIntegerResult(result, task->row.status);
    default:
        return 0;
    }
}

// A media object that is not there has no properties to read: the chain fails with an error of its own.
int ExpressionReader::EvaluateObject(MediaRecord* media, ReportValue& result)
{
    if (!SkipPoint())
        return SetRecordResult(result, ReportObject, media, context_->database);
    // Unlike the other records here, an object whose Id is 0 counts as missing as well as a null
    // pointer.
    if (media == nullptr || media->Id() == 0)
        return Fail(ReportErrorMediaObjectMissing);
    static const char* const names[] = {"DESCRIPTION", "ORGFILENAME", "TYPE", "NOTE"};
    enum { Description, OrgFileName, Type, Note };
    switch (MatchProperty(names, PropertyCount(names))) {
    case Description:
        // Every property of an object is a string or a note; TYPE is the file extension, not a
        // number as a source's TYPE is.
        return SetStringResult(result, media->Description());
    case OrgFileName:
        return SetStringResult(result, media->FileName());
    case Type:
        return SetStringResult(result, media->GetFileExtension());
    case Note:
        return SetNoteResult(result, media->Note());
    default:
        return 0;
    }
}
