// The section importers of the header, repositories, sources, excerpts, event types, research and media.
#include <cstring>
#include <string>

#include "core/address_record.h"
#include "core/bounded_text.h"
#include "core/database.h"
#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/note_text.h"
#include "exchange/import_log.h"
#include "exchange/wexmor_import.h"
#include "language/language_table.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/media_row.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/task_record.h"

namespace {

// Imports single records from a parsed exchange file into the database: the header's owner,
// repositories, sources with their repository references, excerpts and excerpt references, event
// types, research objectives and tasks, and media objects. Each importer reads fields through the
// library's getters, stores them in fixed-size row fields, and collects any value too long for its
// field in a CutValues. Those whole values go ahead of the record's note or text and into the
// import log. Id maps turn the file's ids into new record ids, so a record must be imported before
// the records that refer to it; an unmapped reference becomes 0. Errors never throw: Fail keeps
// the first database error and sets writeFailed_, and importers return at a failed id, save or
// creation.
constexpr int MaxPrincipals = 2;

bool IsAbsolutePath(const char* path)
{
    // A leading slash or backslash, or a letter followed by a colon, counts as absolute; an empty
    // string is not, and path[1] is read only after a letter has matched.
    if (path[0] == '\\' || path[0] == '/')
        return true;
    const char drive = path[0];
    return ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) && path[1] == ':';
}

// The leading decimal digits of text[from, end) as a number, at most `maxDigits` of them; -1 when there
// are none.
int ReadNumber(const char* text, std::size_t length, std::size_t& position, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (position < length && text[position] >= '0' && text[position] <= '9') {
        // Extra digits past maxDigits are still consumed but not added, which keeps value from
        // overflowing: "123456" with maxDigits 5 gives 12345 and leaves position at 6.
        if (digits < maxDigits)
            value = value * 10 + (text[position] - '0');
        ++digits;
        ++position;
    }
    return digits == 0 ? -1 : value;
}

// The language key that names a record of the owner kind of excerpt references in the log.
const char* RecordKeyOfOwner(std::uint8_t ownerType)
{
    switch (ownerType) {
    case OwnerPerson:
        return LanguageKey("IMPORT_RECORD_PERSON");
    case OwnerNameAssertion:
        return LanguageKey("IMPORT_RECORD_NAME");
    case OwnerAttribute:
        return LanguageKey("IMPORT_RECORD_ATTRIBUTE");
    case OwnerEvent:
        return LanguageKey("IMPORT_RECORD_EVENT");
    case OwnerRelationship:
        return LanguageKey("IMPORT_RECORD_RELATIONSHIP");
    default:
        // Owner types without a case of their own fall back to the info record key.
        return LanguageKey("IMPORT_RECORD_INFO");
    }
}

} // namespace

void ImportIdMap::Set(std::int64_t fileId, std::int32_t recordId)
{
    // Ids outside 1..INT32_MAX are ignored, so the narrowing cast below cannot wrap; setting a
    // file id again overwrites its earlier record id.
    if (fileId < 1 || fileId > INT32_MAX)
        return;
    map_[static_cast<std::int32_t>(fileId)] = recordId;
}

std::int32_t ImportIdMap::Get(std::int64_t fileId) const
{
    // An unknown or out-of-range file id gives 0, which callers store as "no reference".
    if (fileId < 1 || fileId > INT32_MAX)
        return 0;
    const auto found = map_.find(static_cast<std::int32_t>(fileId));
    return found == map_.end() ? 0 : found->second;
}

std::uint8_t ExcerptGradeOfQuality(int quality)
{
    // Maps a percentage-like quality to a grade: -1 is unknown, 70 is poor, 80 is questionable, 95
    // is good and 96 is very good.
    if (quality < 0)
        return ExcerptQualityUnknown;
    if (quality <= 70)
        return ExcerptQualityPoor;
    if (quality <= 90)
        return ExcerptQualityQuestionable;
    if (quality <= 95)
        return ExcerptQualityGood;
    return ExcerptQualityVeryGood;
}

ResearchDate ParseResearchDate(const char* text)
{
    // A zeroed date is returned for null or unreadable text, and fields are filled from the left
    // only while each one parses.
    ResearchDate date = {};
    if (text == nullptr)
        return date;
    const std::size_t length = std::strlen(text);
    std::size_t position = 0;
    const int year = ReadNumber(text, length, position, 5);
    // A year of 0 or a missing year leaves the whole date zero.
    if (year < 1 || year > 65535)
        return date;
    date.year = static_cast<std::uint16_t>(year);
    // Month and day are read from the fixed columns 5 and 8, whatever characters sit between them.
    // A bad month therefore keeps only the year, and a bad day keeps the year and month.
    position = 5;
    const int month = ReadNumber(text, length, position, 3);
    if (month < 1 || month > 12)
        return date;
    date.month = static_cast<std::uint16_t>(month);
    position = 8;
    const int day = ReadNumber(text, length, position, 3);
    if (day >= 1 && day <= 31)
        date.day = static_cast<std::uint16_t>(day);
    return date;
}

void CutValues::Check(std::string_view text, std::size_t size, const char* key)
{
    // A text counts as cut once its length reaches the field size. A field size of 0 never records
    // anything.
    if (size > 0 && text.size() >= size)
        values_.push_back({key, std::string(text)});
}

void CutValues::Store(char* field, std::size_t size, const char* text, const char* key)
{
    // The text is stored first, and the same text is then checked against the field size; a null
    // text is checked as empty.
    StoreField(field, size, text);
    Check(text != nullptr ? std::string_view(text) : std::string_view(), size, key);
}

void CutValues::Add(const char* key, std::string whole)
{
    values_.push_back({key, std::move(whole)});
}

std::string CutValues::Keep(std::string_view freeText) const
{
    // With nothing cut, the free text is returned unchanged.
    if (values_.empty())
        return std::string(freeText);
    // A value's line breaks (a title's are a line feed alone) become the note's CR LF.
    std::string kept;
    for (const Value& value : values_) {
        // Values "A\nB" and "C" with free text "N" give "A\r\nB\r\nC\r\nN". A lone CR also becomes
        // CR LF, and a CR LF pair is copied only once.
        if (!kept.empty())
            kept += "\r\n";
        for (std::size_t i = 0; i < value.whole.size(); ++i) {
            const char c = value.whole[i];
            if (c == '\r' || c == '\n') {
                kept += "\r\n";
                if (c == '\r' && i + 1 < value.whole.size() && value.whole[i + 1] == '\n')
                    ++i;
            } else {
                kept += c;
            }
        }
    }
    if (!freeText.empty()) {
        kept += "\r\n";
        kept += freeText;
    }
    return kept;
}

WexmorImportContext::WexmorImportContext(Database& database, ImportWizardData& block)
    : database_(database), block_(block)
{
}

void WexmorImportContext::Check(std::int32_t engineAnswer)
{
    // Any nonzero answer from the storage engine counts as a failure.
    if (engineAnswer != 0)
        Fail();
}

void WexmorImportContext::Fail()
{
    // Only the first failure's engine error is kept; later failures only keep writeFailed_ set.
    if (!writeFailed_)
        engineError_ = database_.LastError();
    writeFailed_ = true;
}

std::int32_t WexmorImportContext::NewRowId(int table)
{
    const std::int32_t id = tlvNewID(database_.TableId(static_cast<TableNumber>(table)), database_.file);
    // A non-positive id is a failure. Callers that get 0 just return, because Fail has already
    // been called here.
    if (id <= 0) {
        Fail();
        return 0;
    }
    return id;
}

std::int32_t WexmorImportContext::StoreNote(const char* text, std::int32_t ownerId, std::uint8_t ownerType)
{
    // A null or empty text makes no note and is not a failure; the 0 returned means the row has no
    // note.
    if (text == nullptr || text[0] == '\0')
        return 0;
    const std::int32_t id = NoteText::StoreNew(text, ownerId, ownerType, database_);
    if (id == 0)
        Fail();
    return id;
}

void WexmorImportContext::ImportHeader(WZHeader* header)
{
    // A file that names an owner brings that owner whole: its name, address and phone replace the database's,
    // what it lacks is left empty, and the fourth address line, which no window shows, goes with the owner it
    // belonged to. One owner, never the name of one beside the address of another. A file that names no
    // owner leaves the database's owner as it is.
    const char* name = GetHeaderOwnerName(header);
    if (name[0] == '\0')
        return;
    DatabaseHeader& target = database_.header;
    // The header has no free text: what its fields cannot hold is only logged.
    CutValues cuts;
    // The cuts are only logged, with record id 0, since the owner is not a numbered record.
    cuts.Store(target.ownerName, sizeof target.ownerName, name, "IMPORT_CUT_OWNER");
    std::vector<std::string> built;
    const char* phone = "";
    if (WZAddress* address = GetHeaderOwnerAddress(header)) {
        built.emplace_back();
        char part[ImportTextBufferSize];
        // Part 0 starts the walk and part 1 fetches the next one. A line break starts a new line,
        // and the parts of one line are joined without a blank between them.
        for (int type = GetAddressPart(part, sizeof part, 0, address); type != WZ_ADDRESS_END;
             type = GetAddressPart(part, sizeof part, 1, address)) {
            if (type == WZ_ADDRESS_LINE_BREAK)
                built.emplace_back();
            else
                built.back() += part;
        }
        // Lines beyond the third share it where they fit (the owner's address of its parts).
        built = FitAddressLines(built, 3, sizeof target.ownerAddress1);
        phone = GetAddressPhone(address);
    }
    char* lines[3] = {target.ownerAddress1, target.ownerAddress2, target.ownerCity};
    for (std::size_t i = 0; i < 3; ++i)
        cuts.Store(lines[i], sizeof target.ownerAddress1, i < built.size() ? built[i].c_str() : "", "IMPORT_CUT_OWNER");
    StoreField(target.ownerAddress4, sizeof target.ownerAddress4, "");
    cuts.Store(target.ownerPhone, sizeof target.ownerPhone, phone, "IMPORT_CUT_OWNER");
    ReportCuts(cuts, "IMPORT_RECORD_OWNER", 0);
    // The owner lives in record 1 of the main table, and a nonzero answer from this write sets the
    // failure flag.
    Check(tlvWriteRecord(database_.TableId(TableMain2), 1, &target, database_.file));
}

std::vector<std::string> FitAddressLines(const std::vector<std::string>& lines, std::size_t count,
                                         std::size_t lineSize)
{
    // The lines come back unchanged when they already fit the count, or when the count is 0.
    if (lines.size() <= count || count == 0)
        return lines;
    // The first lines as they are, the others sharing the last, so that an address of its parts (street,
    // district, city, state, postal code, country) keeps the first lines where other programs put them.
    std::vector<std::string> shared(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count - 1));
    shared.emplace_back();
    for (std::size_t i = count - 1; i < lines.size(); ++i)
        if (!lines[i].empty())
            shared.back() += (shared.back().empty() ? "" : ", ") + lines[i];
    // For example, street, district, city, state, code and country with a count of 3 give street,
    // district and "city, state, code, country" when that last line is shorter than lineSize.
    if (shared.back().size() < lineSize)
        return shared;
    // Too long for the last line: as many lines to each line as it holds, in order, when all find room.
    std::vector<std::string> packed;
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        // For example, with a count of 2, lineSize 12 and lines "a", "b", "cccccc", "dd": the
        // shared form "b, cccccc, dd" is 13 long, so packing gives "a, b" and "cccccc, dd". If
        // packing needs more than count lines, the too-long shared form is returned. Empty lines
        // are skipped in both forms.
        if (!packed.empty() && packed.back().size() + 2 + line.size() < lineSize)
            packed.back() += ", " + line;
        else
            packed.push_back(line);
    }
    return packed.size() <= count ? packed : shared;
}

void WexmorImportContext::ImportAddress(AddressRecord& address, WZAddress* source, CutValues& cuts)
{
    // The lines as the library joins them (the parts of a line with a blank between), but whole: its own
    // lines keep 63 characters of each part.
    std::vector<std::string> lines;
    char part[ImportTextBufferSize];
    bool lineOpen = false;
    for (int type = GetAddressPart(part, sizeof part, 0, source); type != WZ_ADDRESS_END;
         type = GetAddressPart(part, sizeof part, 1, source)) {
        // A line is opened at its first part. A second break in a row, or a leading break,
        // therefore adds an empty line.
        if (!lineOpen)
            lines.emplace_back();
        lineOpen = type != WZ_ADDRESS_LINE_BREAK;
        if (type == WZ_ADDRESS_LINE_BREAK)
            continue;
        if (!lines.back().empty())
            lines.back() += ' ';
        lines.back() += part;
    }
    // The four row lines are line1, line2, city and country, so a fifth line and any after it
    // share the country field.
    const std::vector<std::string> rowLines = FitAddressLines(lines, 4, sizeof address.row.line1);
    char* fields[4] = {address.row.line1, address.row.line2, address.row.city, address.row.country};
    bool cut = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const char* text = i < rowLines.size() ? rowLines[i].c_str() : "";
        StoreField(fields[i], sizeof address.row.line1, text);
        cut = cut || std::strlen(text) >= sizeof address.row.line1;
    }
    const char* phone = GetAddressPhone(source);
    const char* fax = GetAddressFax(source);
    StoreField(address.row.phone, sizeof address.row.phone, phone);
    StoreField(address.row.fax, sizeof address.row.fax, fax);
    cut = cut || std::strlen(phone) >= sizeof address.row.phone || std::strlen(fax) >= sizeof address.row.fax;
    // Nothing is logged when every line, the phone and the fax fit their fields.
    if (!cut)
        return;
    std::string whole;
    // The logged value is the unfitted address lines followed by the phone and fax, joined with CR
    // LF, so the whole address is kept even when only one field was cut.
    for (const char* text : {phone, fax})
        if (text[0] != '\0')
            lines.emplace_back(text);
    for (const std::string& text : lines)
        whole += (whole.empty() ? "" : "\r\n") + text;
    cuts.Add("IMPORT_CUT_ADDRESS", whole);
}

std::int32_t WexmorImportContext::ImportOwnAddress(WZAddress* source, CutValues& cuts)
{
    // A missing address gives 0 without a failure. A failed save sets the failure flag and also
    // gives 0.
    if (source == nullptr)
        return 0;
    AddressRecord address(database_);
    ImportAddress(address, source, cuts);
    if (!address.Save()) {
        Fail();
        return 0;
    }
    return address.Id();
}

void WexmorImportContext::ReportCuts(const CutValues& cuts, const char* recordKey, std::int32_t id)
{
    if (cuts.Empty())
        return;
    // The record label is the recordKey text with the id substituted. Each cut is then logged
    // under that label with its whole value, followed by a blank line.
    const std::string record = SubstituteText(GetLanguageText(recordKey), {std::to_string(id)});
    for (const CutValues::Value& value : cuts.Values())
        WriteImportLog(block_, SubstituteText(GetLanguageText(value.key), {record, value.whole}) + "\r\n\r\n");
}

void WexmorImportContext::ImportRepository(WZRepository* repository)
{
    if (block_.importRepositories == 0)
        return;
    RepositoryRecord record(database_);
    // Without a new id the repository is not written and is not added to the map.
    if (record.NewId() == 0)
        return Fail();
    CutValues cuts;
    cuts.Store(record.row.name, sizeof record.row.name, GetRepositoryName(repository), "IMPORT_CUT_RECORDNAME");
    cuts.Store(record.row.email, sizeof record.row.email, GetRepositoryEmail(repository), "IMPORT_CUT_EMAIL");
    cuts.Store(record.row.url, sizeof record.row.url, GetRepositoryURI(repository), "IMPORT_CUT_URL");
    if (WZAddress* source = GetRepositoryAddress(repository)) {
        AddressRecord address(database_);
        ImportAddress(address, source, cuts);
        // The address is saved first so that its id can be placed in the row. If that save fails,
        // the repository is left unwritten.
        if (!address.Save())
            return Fail();
        record.row.addressId = address.Id();
    }
    // The name, email, URL and address cuts are gathered before this call, so Keep puts them ahead
    // of the repository's own note.
    record.row.noteId = StoreNote(cuts.Keep(GetRepositoryNote(repository)).c_str(), record.Id(), TableRepository);
    ReportCuts(cuts, "IMPORT_RECORD_REPOSITORY", record.Id());
    Check(record.Write());
    // ImportSource looks repositories up through this map. A source imported before its repository
    // gets repositoryId 0.
    repositoryMap.Set(GetRepositoryId(repository), record.Id());
}

void WexmorImportContext::ImportSource(WZSource* source)
{
    if (block_.importSources == 0)
        return;
    SourceRecord record(database_);
    if (record.NewId() == 0)
        return Fail();
    SourceRow& row = record.row;
    CutValues cuts;
    cuts.Store(row.author, sizeof row.author, GetSourceAuthor(source), "IMPORT_CUT_AUTHOR");
    cuts.Store(row.title, sizeof row.title, GetSourceTitle(source), "IMPORT_CUT_TITLE");
    cuts.Store(row.shortTitle, sizeof row.shortTitle, GetSourceShortTitle(source), "IMPORT_CUT_SHORTTITLE");
    cuts.Store(row.published, sizeof row.published, GetSourcePublished(source), "IMPORT_CUT_PUBLISHED");
    const int kind = GetSourceKind(source);
    const int media = GetSourceMedia(source);
    // A kind outside 0..2 or a media value outside 0..9 is stored as 0.
    row.kind = static_cast<std::uint8_t>(kind >= 0 && kind <= 2 ? kind : 0);
    row.media = static_cast<std::uint8_t>(media >= 0 && media <= 9 ? media : 0);
    const char* isbn = GetSourceIsbn(source);
    const char* issn = GetSourceIssn(source);
    // An ISBN takes precedence over an ISSN. With neither one, the serial fields are left as they
    // are.
    if (isbn[0] != '\0') {
        cuts.Store(row.serialNumber, sizeof row.serialNumber, isbn, "IMPORT_CUT_SERIAL");
        row.serialType = SerialIsbn;
    } else if (issn[0] != '\0') {
        cuts.Store(row.serialNumber, sizeof row.serialNumber, issn, "IMPORT_CUT_SERIAL");
        row.serialType = SerialIssn;
    }
    // The source text is stored whole as a note of its own. The cut values go into the note
    // instead.
    row.textId = StoreNote(GetSourceText(source), record.Id(), TableSource);
    row.noteId = StoreNote(cuts.Keep(GetSourceNote(source)).c_str(), record.Id(), TableSource);
    ReportCuts(cuts, "IMPORT_RECORD_SOURCE", record.Id());
    Check(record.Write());
    sourceMap.Set(GetSourceId(source), record.Id());
    // Repository references are made only when repositories are imported too, because otherwise
    // every id would map to 0.
    if (block_.importRepositories == 0)
        return;
    for (WZRepref* reference = GetSourceFirstRepref(source); reference != nullptr;
         reference = GetReprefNext(reference)) {
        RepositoryRef stored(database_);
        stored.row.repositoryId = repositoryMap.Get(GetReprefRef(reference));
        stored.row.sourceId = record.Id();
        // Each reference has its own cuts, so a long call number is kept ahead of that reference's
        // note and logged under the source's id.
        CutValues callNumber;
        callNumber.Store(stored.row.callNumber, sizeof stored.row.callNumber, GetReprefCallnumber(reference),
                         "IMPORT_CUT_CALLNUMBER");
        const std::string note = callNumber.Keep(GetReprefNote(reference));
        if (!note.empty())
            stored.EnsureNote().SetText(note.c_str());
        ReportCuts(callNumber, "IMPORT_RECORD_SOURCE", record.Id());
        // A failed save stops the remaining references of this source.
        if (!stored.Save())
            return Fail();
    }
}

void WexmorImportContext::ImportExcerpt(WZExcerpt* excerpt)
{
    if (block_.importSources == 0)
        return;
    ExcerptRecord record(database_);
    // NewRowId has already flagged a failure when it gives 0.
    const std::int32_t id = NewRowId(TableExcerpt);
    if (id == 0)
        return;
    record.SetId(id);
    // A page longer than its field is kept whole at the head of the excerpt's text.
    CutValues cuts;
    cuts.Store(record.row.page, sizeof record.row.page, GetExcerptPage(excerpt), "IMPORT_CUT_PAGE");
    record.row.quality = ExcerptGradeOfQuality(GetExcerptQuality(excerpt));
    // An excerpt whose source was not imported gets sourceId 0.
    record.row.sourceId = sourceMap.Get(GetExcerptSourceref(excerpt));
    record.row.textId = StoreNote(cuts.Keep(GetExcerptText(excerpt)).c_str(), id, OwnerExcerpt);
    record.row.noteId = StoreNote(GetExcerptNote(excerpt), id, OwnerExcerpt);
    ReportCuts(cuts, "IMPORT_RECORD_EXCERPT", id);
    Check(record.Write());
    // ImportExcerptRefs finds excerpts through this map, so excerpts must be imported before the
    // records that cite them.
    excerptMap.Set(GetExcerptId(excerpt), id);
}

void WexmorImportContext::ImportExcerptRefs(WZExcerptref* first, std::int32_t ownerId, std::uint8_t ownerType)
{
    if (block_.importSources == 0)
        return;
    for (WZExcerptref* reference = first; reference != nullptr; reference = GetExcerptrefNext(reference)) {
        // A reference the library could not read names no excerpt: it is left out, and the log says so.
        if (GetExcerptrefExcerptId(reference) < 1) {
            const std::string record =
                SubstituteText(GetLanguageText(RecordKeyOfOwner(ownerType)), {std::to_string(ownerId)});
            WriteImportLog(block_, SubstituteText(GetLanguageText("IMPORT_EXCERPTREF_DAMAGED"), {record}) + "\r\n\r\n");
            continue;
        }
        const std::int32_t excerpt = excerptMap.Get(GetExcerptrefExcerptId(reference));
        // A reference to an excerpt that is not in the map is skipped without a log entry. A
        // failed creation stops the loop.
        if (excerpt != 0 && CreateExcerptRef(excerpt, ownerId, ownerType, database_) == 0)
            return Fail();
    }
}

void WexmorImportContext::ImportEventType(WZEventtype* eventtype)
{
    // A type that names no number of principals matches a type of any number; made new, it has none fixed
    // ("-" in the type's dialog), which allows any number.
    int principals = GetEventtypeRoles(eventtype);
    // For example, 5 roles become 2 and -3 becomes -1, the value for no fixed number.
    if (principals < 0)
        principals = -1;
    if (principals > MaxPrincipals)
        principals = MaxPrincipals;
    char tag[WZ_GEDCOMTAG_SIZE] = {};
    GetEventtypeGedcomtag(tag, eventtype);
    // An empty tag gives index -1, and a class outside 0..25 becomes 0.
    const int tagIndex = tag[0] != '\0' ? FindGedcomTag(tag) : -1;
    int eventClass = GetEventtypeClass(eventtype);
    if (eventClass < 0 || eventClass > 25)
        eventClass = 0;
    const char* whole = GetEventtypeDescription(eventtype);
    // A name longer than its field is cut; each event of the type keeps the whole name in its note.
    char name[EventTypeNameSize];
    CutValues cuts;
    cuts.Store(name, sizeof name, whole, "IMPORT_CUT_TYPE");
    if (!cuts.Empty())
        longTypeNames_[GetEventtypeId(eventtype)] = whole;
    std::int32_t id = FindEventTypeId(name, 0, eventClass, principals, tagIndex, EventTypeKindEvent, database_);
    if (id == 0) {
        // The standard sentences apply to a new type; one without a fixed number of principals says what its
        // events say in those of one person, as the built-in types of no fixed number do (left to itself, such a
        // type is made without sentences, and its events would say nothing in a report).
        const bool fixed = principals >= 1;
        id = CreateEventType(name, 0, eventClass, tagIndex, EventTypeKindEvent, principals, 1,
                             fixed ? nullptr : GetLanguageText("STANDARD_PEVENT_PFORMATTING"),
                             fixed ? nullptr : GetLanguageText("STANDARD_PEVENT_WFORMATTING"), database_);
        if (id == 0)
            return Fail();
    }
    // The log names the type's id in the database, whether that type was found or created.
    ReportCuts(cuts, "IMPORT_RECORD_EVENTTYPE", id);
    // The map is set for a found type as well as a new one, so several file types can map to one
    // database type.
    eventTypeMap.Set(GetEventtypeId(eventtype), id);
}

void WexmorImportContext::ImportObjective(WZObjective* objective)
{
    if (block_.importResearch == 0)
        return;
    ObjectiveRecord record(database_);
    if (record.NewId() == 0)
        return Fail();
    CutValues cuts;
    cuts.Store(record.row.title, sizeof record.row.title, GetObjectiveTitle(objective), "IMPORT_CUT_RESEARCHTITLE");
    // A cut title goes ahead of the problem text, and the solution is stored as its own note.
    record.row.problemId = StoreNote(cuts.Keep(GetObjectiveProblem(objective)).c_str(), record.Id(), TableObjective);
    ReportCuts(cuts, "IMPORT_RECORD_OBJECTIVE", record.Id());
    record.row.solutionId = StoreNote(GetObjectiveSolution(objective), record.Id(), TableObjective);
    const int priority = GetObjectivePriority(objective);
    // A priority outside PriorityLow..PriorityHigh becomes PriorityMedium.
    record.row.priority = static_cast<std::int8_t>(priority >= PriorityLow && priority <= PriorityHigh ? priority
                                                                                                        : PriorityMedium);
    record.row.created = ParseResearchDate(GetObjectiveCreated(objective));
    Check(record.Write());
    objectiveMap.Set(GetObjectiveId(objective), record.Id());
}

void WexmorImportContext::ImportTask(WZTask* task)
{
    if (block_.importResearch == 0)
        return;
    TaskRecord record(database_);
    const std::int32_t id = NewRowId(TableTask);
    if (id == 0)
        return;
    record.SetId(id);
    CutValues cuts;
    cuts.Store(record.row.title, sizeof record.row.title, GetTaskTitle(task), "IMPORT_CUT_RESEARCHTITLE");
    record.row.problemId = StoreNote(cuts.Keep(GetTaskProblem(task)).c_str(), id, TableTask);
    ReportCuts(cuts, "IMPORT_RECORD_TASK", id);
    record.row.solutionId = StoreNote(GetTaskSolution(task), id, TableTask);
    // Each reference that was not imported resolves to 0.
    record.row.objectiveId = objectiveMap.Get(GetTaskObjectiveref(task));
    record.row.personId = personMap.Get(GetTaskPersonref(task));
    record.row.sourceId = sourceMap.Get(GetTaskSourceref(task));
    const int status = GetTaskStatus(task);
    // A status outside TaskStatusNew..TaskStatusRejected becomes TaskStatusNew.
    record.row.status = static_cast<std::int8_t>(status >= TaskStatusNew && status <= TaskStatusRejected ? status
                                                                                                        : TaskStatusNew);
    record.row.statusDate = ParseResearchDate(GetTaskStatusdate(task));
    if (!record.Save())
        Fail();
}

std::string WexmorImportContext::MediaPath(const char* name) const
{
    if (IsAbsolutePath(name))
        return name;
    // No separator is added between the folder and the name, so mediaFolder supplies its own.
    return std::string(block_.mediaFolder) + name;
}

void WexmorImportContext::ImportObjects(WZObject* first, std::int32_t ownerId, std::uint8_t ownerType)
{
    if (block_.importObjects == 0)
        return;
    // The order restarts at 1 for each owner's chain and counts up in the file's order.
    std::uint32_t order = 0;
    for (WZObject* object = first; object != nullptr; object = GetObjectNext(object)) {
        MediaRecord media(database_);
        const char* external = GetObjectExtFile(object);
        const char* original = GetObjectOrgFile(object);
        const unsigned char* bytes = GetObjectBin(object);
        const int size = GetObjectSize(object);
        // The bytes the file carries win; only an object without them is looked for on the disk.
        const char* name = external[0] != '\0' ? external : original;
        if (bytes != nullptr && size > 0)
            media.SetData(bytes, static_cast<std::size_t>(size));
        else if (name[0] != '\0')
            media.ReadDataFromFile(MediaPath(name));
        media.SetFileName(name);
        media.SetDescription(GetObjectTitle(object));
        CutValues cuts;
        // The checks only log and keep the whole values; the setters above store the name and
        // title themselves.
        cuts.Check(name, media_row::FileNameSize, "IMPORT_CUT_FILENAME");
        cuts.Check(GetObjectTitle(object), media_row::DescriptionSize, "IMPORT_CUT_TITLE");
        const std::string note = cuts.Keep(GetObjectNote(object));
        if (!note.empty())
            media.EnsureNote().SetText(note.c_str());
        media.SetOwnerId(ownerId);
        media.SetOwnerKind(ownerType);
        media.SetOrder(++order);
        // A failed creation stops the remaining objects. On success, the cuts are logged after
        // Create so the log can name the new media id.
        if (!media.Create())
            return Fail();
        ReportCuts(cuts, "IMPORT_RECORD_MEDIA", media.Id());
    }
}
