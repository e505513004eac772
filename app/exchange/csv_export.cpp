/*
 * Writes the records of one kind (persons, sources, repositories, objectives or excerpts) as CSV
 * rows, with only the columns the user selected and in the order selected. Per-kind arrays map
 * each column number to a language key; PrepareCsvColumns fills the wizard's column lists from
 * them once. CsvExport drives a run: Start opens the file and a transaction and may write the
 * header row, each Step writes the record with the next id from 1 up to the table's record count,
 * and Finish or Cancel ends it. CsvExporter reads one record per row, and a per-column lambda
 * writes each field through WriteColumns, which places the delimiters and the line end.
 */
#include "exchange/export_reading.h"
#include "exchange/csv_export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/address_record.h"
#include "core/bounded_text.h"
#include "core/database.h"
#include "core/date_format.h"
#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "exchange/export_text.h"
#include "language/language_table.h"
#include "persons/event_assertion.h"
#include "persons/person_record.h"
#include "records/excerpt_record.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "settings/settings.h"

namespace {

// The index in each array is the column number that the matching row writer switches on, so the
// order must match those cases. For example, PersonColumns[8] is the ID column, written by case 8
// of WritePersonRow.
constexpr const char* PersonColumns[] = {
    "EXPORT_CSVDETAILS_PERSON_NAME",      "EXPORT_CSVDETAILS_PERSON_SEX",        "EXPORT_CSVDETAILS_PERSON_FATHER",
    "EXPORT_CSVDETAILS_PERSON_MOTHER",    "EXPORT_CSVDETAILS_PERSON_BIRTHDATE",  "EXPORT_CSVDETAILS_PERSON_BIRTHPLACE",
    "EXPORT_CSVDETAILS_PERSON_DEATHDATE", "EXPORT_CSVDETAILS_PERSON_DEATHPLACE", "EXPORT_CSVDETAILS_PERSON_ID",
    "EXPORT_CSVDETAILS_PERSON_FATHERID",  "EXPORT_CSVDETAILS_PERSON_MOTHERID",
};
constexpr const char* SourceColumns[] = {
    "EXPORT_CSVDETAILS_SOURCE_TITLE",         "EXPORT_CSVDETAILS_SOURCE_SHORTTITLE",
    "EXPORT_CSVDETAILS_SOURCE_AUTHOR",        "EXPORT_CSVDETAILS_SOURCE_PUBLISH",
    "EXPORT_CSVDETAILS_SOURCE_ISBN",          "EXPORT_CSVDETAILS_SOURCE_ISSUBORDINATE",
    "EXPORT_CSVDETAILS_SOURCE_ISSUPERIOR",    "EXPORT_CSVDETAILS_SOURCE_SUPERIORID",
    "EXPORT_CSVDETAILS_SOURCE_SUPERIORTITLE", "EXPORT_CSVDETAILS_SOURCE_TYPE",
    "EXPORT_CSVDETAILS_SOURCE_COPY",          "EXPORT_CSVDETAILS_SOURCE_MEDIUM",
    "EXPORT_CSVDETAILS_SOURCE_TRANSCRIPT",    "EXPORT_CSVDETAILS_SOURCE_NOTE",
    "EXPORT_CSVDETAILS_SOURCE_ID",
};
constexpr const char* RepositoryColumns[] = {
    "EXPORT_CSVDETAILS_REPOSITORY_NAME",
    "EXPORT_CSVDETAILS_REPOSITORY_EMAIL",
    "EXPORT_CSVDETAILS_REPOSITORY_URL",
    "EXPORT_CSVDETAILS_REPOSITORY_PHONE",
};
constexpr const char* ObjectiveColumns[] = {
    "EXPORT_CSVDETAILS_OBJECTIVE_TITLE",    "EXPORT_CSVDETAILS_OBJECTIVE_PROBLEM", "EXPORT_CSVDETAILS_OBJECTIVE_SOLUTION",
    "EXPORT_CSVDETAILS_OBJECTIVE_PRIORITY", "EXPORT_CSVDETAILS_OBJECTIVE_TASKS",
};
constexpr const char* ExcerptColumns[] = {
    "EXPORT_CSVDETAILS_EXCERPT_PAGE",      "EXPORT_CSVDETAILS_EXCERPT_QUALITY",     "EXPORT_CSVDETAILS_EXCERPT_TEXT",
    "EXPORT_CSVDETAILS_EXCERPT_NOTE",      "EXPORT_CSVDETAILS_EXCERPT_NREFS",       "EXPORT_CSVDETAILS_EXCERPT_SOURCEID",
    "EXPORT_CSVDETAILS_EXCERPT_SOURCETITLE", "EXPORT_CSVDETAILS_EXCERPT_SOURCEAUTHOR",
};

// One kind's column array and its length; null and 0 for an unknown kind.
struct ColumnTable {
    const char* const* keys;
    int count;
};

// An unknown kind gives zero columns, so CsvColumnCount returns 0 and Start refuses the run.
ColumnTable ColumnsOf(std::uint32_t kind)
{
    switch (kind) {
    case CsvPersons:
        return {PersonColumns, static_cast<int>(std::size(PersonColumns))};
    case CsvSources:
        return {SourceColumns, static_cast<int>(std::size(SourceColumns))};
    case CsvRepositories:
        return {RepositoryColumns, static_cast<int>(std::size(RepositoryColumns))};
    case CsvObjectives:
        return {ObjectiveColumns, static_cast<int>(std::size(ObjectiveColumns))};
    case CsvExcerpts:
        return {ExcerptColumns, static_cast<int>(std::size(ExcerptColumns))};
    default:
        return {nullptr, 0};
    }
}

// The table whose record count bounds the ids of a run. Unknown kinds fall to TablePerson, but
// Start has already stopped them because they have no columns.
TableNumber TableOfKind(std::uint32_t kind)
{
    switch (kind) {
    case CsvSources:
        return TableSource;
    case CsvRepositories:
        return TableRepository;
    case CsvObjectives:
        return TableObjective;
    case CsvExcerpts:
        return TableExcerpt;
    default:
        return TablePerson;
    }
}

// A person's name with its parts joined by blanks; empty when the person or the name cannot be read.
std::string PersonName(std::int32_t nameId, Database& database)
{
    // Id 0 means the person has no name. The text stays empty when the name record cannot be read
    // (Id() is 0), and the formatted name is cut to 128 bytes.
    if (nameId == 0)
        return std::string();
    NameRecord name(nameId, database);
    char text[128] = "";
    if (name.Id() != 0)
        name.Format(text, sizeof text);
    return text;
}

// Reads the person and then that person's name; empty when the person cannot be read.
std::string PersonNameOf(std::int32_t personId, Database& database)
{
    PersonRecord person(database);
    person.Read(personId);
    return person.Id() != 0 ? PersonName(person.row.nameId, database) : std::string();
}

// The language's yes or no.
std::string YesNo(bool yes)
{
    return GetLanguageText(yes ? LanguageKey("STANDARD_YES") : LanguageKey("STANDARD_NO"));
}

} // namespace

int CsvColumnCount(std::uint32_t kind)
{
    return ColumnsOf(kind).count;
}

// Gives nullptr for an unknown kind or a column outside 0..count-1.
const char* CsvColumnKey(std::uint32_t kind, int column)
{
    const ColumnTable table = ColumnsOf(kind);
    return column >= 0 && column < table.count ? table.keys[column] : nullptr;
}

// Runs only while both lists are empty, so the user's choices survive a return to this page. Names
// are stored at their column number, and the header row later looks them up by that number; the
// available list holds the numbers 0..count-1 in table order, capped at CsvColumnCapacity.
void PrepareCsvColumns(ExportWizardData& block)
{
    if (block.csvAvailableCount != 0 || block.csvSelectedCount != 0)
        return;
    // Clears every slot, so names past the kind's count are empty strings.
    std::memset(block.csvColumnNames, 0, sizeof block.csvColumnNames);
    const int count = std::min(CsvColumnCount(block.csvRecordKind), CsvColumnCapacity);
    for (int column = 0; column < count; ++column) {
        CopyBounded(block.csvColumnNames[column], CsvColumnNameSize,
                    GetLanguageText(CsvColumnKey(block.csvRecordKind, column)));
        block.csvAvailableColumns[column] = static_cast<std::uint32_t>(column);
    }
    block.csvAvailableCount = count;
}

// '\0' means no delimiter was chosen; a comma is used then.
char CsvDelimiter(const ExportWizardData& block)
{
    return block.csvDelimiter != '\0' ? block.csvDelimiter : ',';
}

CsvExporter::CsvExporter(Database& database, const ExportWizardData& options, ExportSink& sink)
    : database_(database), options_(options), sink_(sink), delimiter_(CsvDelimiter(options))
{
}

// Inside quotes each double quote is doubled. Example with a comma delimiter: "x", y becomes
// """x"", y" (the opening quote, the doubled quote, x, the doubled quote, the rest, the closing
// quote). field_ is a member buffer reused for every quoted field.
void CsvExporter::WriteText(std::string_view text)
{
    // Quoted where a reader would split the field or take it for a quoted one: a delimiter, a line break,
    // a double quote at its start. A double quote further on is read as it stands.
    if (text.find_first_of(std::string {delimiter_, '\r', '\n'}) == std::string_view::npos &&
        (text.empty() || text.front() != '"')) {
        sink_.Write(text);
        return;
    }
    field_.assign(1, '"');
    for (const char c : text) {
        field_ += c;
        if (c == '"')
            field_ += '"';
    }
    field_ += '"';
    sink_.Write(field_);
}

// Decimal digits and a minus sign never need quoting, so the sink takes the number directly.
void CsvExporter::WriteNumber(std::int64_t number)
{
    sink_.Write(std::to_string(number));
}

// Uses the screen's date picture, with the time only when the ShowTime setting is nonzero; the
// text is bounded at 64 bytes.
void CsvExporter::WriteDate(const DateRange& range)
{
    char text[64] = "";
    FormatDateRange(text, sizeof text, range, ScreenDatePicture(), CurrentSettings.dateFormat.ShowTime != 0, false);
    WriteText(text);
}

// Writes nothing for id 0 or when Read returns nonzero, so the field stays empty between its
// delimiters.
void CsvExporter::WritePlace(std::int32_t placeId)
{
    if (placeId == 0)
        return;
    PlaceRecord place(database_);
    if (place.Read(placeId) != 0)
        return;
    char text[256] = "";
    place.Format(text, sizeof text);
    WriteText(text);
}

// Writes one line: a delimiter before every column but the first, so n selected columns give n-1
// delimiters, then CRLF (CRLF alone when nothing is selected). The callback receives the stored
// column number; a case that writes nothing leaves an empty field. The loop is capped at
// CsvColumnCapacity to stay inside the array.
template <class WriteColumn>
void CsvExporter::WriteColumns(WriteColumn write)
{
    for (int i = 0; i < options_.csvSelectedCount && i < CsvColumnCapacity; ++i) {
        if (i > 0)
            sink_.Write(&delimiter_, 1);
        write(static_cast<int>(options_.csvSelectedColumns[i]));
    }
    sink_.Write("\r\n");
}

// A column number outside the names array gives an empty header field, keeping the header aligned
// with the data rows.
void CsvExporter::WriteHeaderRow()
{
    WriteColumns([&](int column) {
        if (column >= 0 && column < CsvColumnCapacity)
            WriteText(RowFieldText(options_.csvColumnNames[column]));
    });
}

// Caches the type id per class code so that rows don't repeat the search. A result of 0 (no such
// type) is cached too, so a missing class is looked up only once per export.
std::int32_t CsvExporter::EventTypeOfClass(std::int16_t classCode)
{
    const auto found = eventTypes_.find(classCode);
    if (found != eventTypes_.end())
        return found->second;
    const std::int32_t id =
        FindEventTypeId(nullptr, 0, classCode, 1, NoGedcomTag, EventTypeKindEvent, database_);
    eventTypes_.emplace(classCode, id);
    return id;
}

// Father and mother are found once per row. Birth and death are read lazily, only when a selected
// column needs them, and at most once each even when both the date and the place are selected. An
// unreadable person writes no line at all.
void CsvExporter::WritePersonRow(std::int32_t id)
{
    PersonRecord person(database_);
    person.Read(id);
    if (person.Id() == 0)
        return;
    person.LoadLinks(nullptr);
    const std::int32_t father = person.FindFather(AnyRelationKind, 0);
    const std::int32_t mother = person.FindMother(AnyRelationKind, 0);
    // The event of a class the person takes part in as a principal, read once per row.
    struct Found {
        bool read = false;
        std::unique_ptr<EventAssertion> event;
    } birth, death;
    // The read flag is set before the lookup, so a missing event is not searched for again. The
    // event is dropped when Read leaves Id 0, so null means there is no usable event.
    auto eventOf = [&](Found& found, std::int16_t classCode) -> EventAssertion* {
        if (!found.read) {
            found.read = true;
            const std::int32_t type = EventTypeOfClass(classCode);
            const AssertionLink* link = type != 0 ? person.FindEventOfType(type, 0, 0) : nullptr;
            if (link != nullptr) {
                found.event = std::make_unique<EventAssertion>(database_);
                found.event->Read(link->row.assertionId);
                if (found.event->Id() == 0)
                    found.event.reset();
            }
        }
        return found.event.get();
    };
    WriteColumns([&](int column) {
        switch (column) {
        case 0:
            WriteText(PersonName(person.row.nameId, database_));
            break;
        case 1:
            // Any sex other than male or female is written as U.
            WriteText(person.row.sex == SexMale ? "M" : person.row.sex == SexFemale ? "F" : "U");
            break;
        case 2:
            if (father != 0)
                WriteText(PersonNameOf(father, database_));
            break;
        case 3:
            if (mother != 0)
                WriteText(PersonNameOf(mother, database_));
            break;
        case 4:
        case 6:
            if (EventAssertion* event = eventOf(column == 4 ? birth : death, column == 4 ? EventClassBirth
                                                                                           : EventClassDeath))
                WriteDate(event->Date());
            break;
        case 5:
        case 7:
            if (EventAssertion* event = eventOf(column == 5 ? birth : death, column == 5 ? EventClassBirth
                                                                                           : EventClassDeath))
                WritePlace(event->row.placeId);
            break;
        case 8:
            WriteNumber(id);
            break;
        case 9:
            if (father != 0)
                WriteNumber(father);
            break;
        case 10:
            if (mother != 0)
                WriteNumber(mother);
            break;
        default:
            break;
        }
    });
}

// Skipped entirely when the source cannot be read. Column 7 writes the superior id even when it is
// 0, while column 8 writes the superior's title only when one is set and readable.
void CsvExporter::WriteSourceRow(std::int32_t id)
{
    SourceRecord source(database_);
    source.Read(id);
    if (source.Id() == 0)
        return;
    const SourceRow& row = source.row;
    WriteColumns([&](int column) {
        switch (column) {
        case 0:
            WriteText(RowFieldText(row.title));
            break;
        case 1:
            WriteText(RowFieldText(row.shortTitle));
            break;
        case 2:
            WriteText(RowFieldText(row.author));
            break;
        case 3:
            WriteText(RowFieldText(row.published));
            break;
        case 4:
            WriteText(RowFieldText(row.serialNumber));
            break;
        case 5:
            WriteText(YesNo(row.superiorId != 0));
            break;
        case 6:
            // Subordinates are loaded only when this column is selected.
            source.LoadSubordinates();
            WriteText(YesNo(source.Subordinates().Count() > 0));
            break;
        case 7:
            WriteText(std::to_string(row.superiorId));
            break;
        case 8:
            if (row.superiorId != 0) {
                SourceRecord superior(database_);
                superior.Read(row.superiorId);
                if (superior.Id() != 0)
                    WriteText(RowFieldText(superior.row.title));
            }
            break;
        case 9:
            WriteText(source.GetSourceClassText());
            break;
        case 10:
            WriteText(source.GetSourceKindText());
            break;
        case 11:
            WriteText(source.GetSourceMediaText());
            break;
        case 12:
            WriteText(NoteString(row.textId, database_));
            break;
        case 13:
            WriteText(NoteString(row.noteId, database_));
            break;
        case 14:
            WriteText(std::to_string(id));
            break;
        default:
            break;
        }
    });
}

// An excerpt that fails to read writes no line. A nonzero csvExcerptSourceFilter keeps only
// excerpts of that source: with filter 12, an excerpt whose sourceId is 7 is skipped. The source
// is read only when the excerpt names one, and it supplies columns 5 to 7.
void CsvExporter::WriteExcerptRow(std::int32_t id)
{
    ExcerptRecord excerpt(database_);
    if (excerpt.Read(id) != 0 || excerpt.Id() == 0)
        return;
    if (options_.csvExcerptSourceFilter != 0 &&
        static_cast<std::uint32_t>(excerpt.row.sourceId) != options_.csvExcerptSourceFilter)
        return;
    SourceRecord source(database_);
    if (excerpt.row.sourceId != 0)
        source.Read(excerpt.row.sourceId);
    WriteColumns([&](int column) {
        switch (column) {
        case 0:
            WriteText(RowFieldText(excerpt.row.page));
            break;
        case 1:
            WriteText(excerpt.GetQualityText());
            break;
        case 2:
            WriteText(NoteString(excerpt.row.textId, database_));
            break;
        case 3:
            WriteText(NoteString(excerpt.row.noteId, database_));
            break;
        case 4:
            // References are loaded only when the count column is selected.
            excerpt.LoadRefs();
            WriteText(std::to_string(excerpt.Usage().Count()));
            break;
        case 5:
            WriteText(std::to_string(source.Id()));
            break;
        case 6:
            if (source.Id() != 0)
                WriteText(RowFieldText(source.row.title));
            break;
        case 7:
            if (source.Id() != 0)
                WriteText(RowFieldText(source.row.author));
            break;
        default:
            break;
        }
    });
}

// Name, email and URL come from the repository row; the phone comes from the linked address
// record, read only when addressId is set.
void CsvExporter::WriteRepositoryRow(std::int32_t id)
{
    RepositoryRecord repository(database_);
    repository.Read(id);
    if (repository.Id() == 0)
        return;
    WriteColumns([&](int column) {
        switch (column) {
        case 0:
            WriteText(RowFieldText(repository.row.name));
            break;
        case 1:
            WriteText(RowFieldText(repository.row.email));
            break;
        case 2:
            WriteText(RowFieldText(repository.row.url));
            break;
        case 3:
            if (repository.row.addressId != 0) {
                AddressRecord address(database_);
                if (address.Read(repository.row.addressId) != 0)
                    WriteText(RowFieldText(address.row.phone));
            }
            break;
        default:
            break;
        }
    });
}

void CsvExporter::WriteObjectiveRow(std::int32_t id)
{
    ObjectiveRecord objective(database_);
    objective.Read(id);
    if (objective.Id() == 0)
        return;
    WriteColumns([&](int column) {
        switch (column) {
        case 0:
            WriteText(RowFieldText(objective.row.title));
            break;
        case 1:
            WriteText(NoteString(objective.row.problemId, database_));
            break;
        case 2:
            WriteText(NoteString(objective.row.solutionId, database_));
            break;
        case 3:
            WriteText(objective.GetPriorityText());
            break;
        case 4:
            // Tasks are loaded only when their count is selected.
            objective.LoadTasks();
            WriteNumber(static_cast<std::int64_t>(objective.Tasks().Count()));
            break;
        default:
            break;
        }
    });
}

// An unknown kind writes nothing, not even a line end.
void CsvExporter::WriteRow(std::int32_t id)
{
    switch (options_.csvRecordKind) {
    case CsvPersons:
        WritePersonRow(id);
        break;
    case CsvSources:
        WriteSourceRow(id);
        break;
    case CsvRepositories:
        WriteRepositoryRow(id);
        break;
    case CsvObjectives:
        WriteObjectiveRow(id);
        break;
    case CsvExcerpts:
        WriteExcerptRow(id);
        break;
    default:
        break;
    }
}

// ---- The run -----------------------------------------------------------------------------------------------

CsvExport::CsvExport(Database& database, ExportWizardData& options) : database_(database), options_(options)
{
}

// The column count is checked first, so no file is made for an unknown kind. If the transaction
// cannot be started, Cancel abandons the file just created. A negative record count is clamped to
// 0, so the run writes no rows.
bool CsvExport::Start()
{
    if (CsvColumnCount(options_.csvRecordKind) == 0 || !CreateExportFile(sink_, database_, options_.outputPath))
        return false;
    transaction_ = StartExportTransaction(database_);
    if (transaction_ == nullptr) {
        Cancel();
        return false;
    }
    exporter_ = std::make_unique<CsvExporter>(database_, options_, sink_);
    count_ = std::max(tlvNumberOfRecords(database_.TableId(TableOfKind(options_.csvRecordKind)), database_.file), 0);
    id_ = 0;
    if (options_.csvHeaderRow != 0)
        exporter_->WriteHeaderRow();
    return true;
}

// Returns false once every id has been tried or the sink has failed. Each call advances the id
// even when that record writes no line, so Progress still moves.
bool CsvExport::Step()
{
    if (id_ >= count_ || sink_.Failed())
        return false;
    exporter_->WriteRow(++id_);
    return true;
}

// Percent of ids done, in 64 bits so that id_*100 cannot overflow; for example, 50 of 200 gives
// 25. An empty table reports 100.
int CsvExport::Progress() const
{
    return count_ <= 0 ? 100 : static_cast<int>(std::int64_t {id_} * 100 / count_);
}

// False when no transaction exists (Start failed or Cancel ran). The transaction ends before the
// sink is finished.
bool CsvExport::Finish()
{
    if (!transaction_)
        return false;
    transaction_.reset();
    return sink_.Finish();
}

// Also reached from Start before any transaction exists; resetting an empty pointer does nothing.
void CsvExport::Cancel()
{
    transaction_.reset();
    sink_.Abandon();
}

// Runs the whole export through RunExportToEnd, which is passed the progress callback.
bool ExportCsvFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress)
{
    CsvExport run(database, options);
    return RunExportToEnd(run, progress);
}
