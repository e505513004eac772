/*
 * Writes the open database as a GEDCOM file, one record at a time, in one of three forms chosen by
 * MakeGedcomWriter. GedcomWriter writes 5.5; Gedcom551Writer and Gedcom4Writer redefine the
 * header, address, media and record steps that differ. GedcomExport drives a run: Start opens the
 * sink and an export transaction and writes the header and submitter, each Step writes the record
 * of the next id in the current phase, and Finish writes the trailer and completes the sink.
 * Families are collected in families_ while persons are written, and each family is written and
 * then released in the families phase. All lines reach the sink through the GedcomLineWriter in
 * lines_.
 */
#include "exchange/gedcom_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/event_type.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/record_query.h"
#include "exchange/export_data.h"
#include "exchange/import_data.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "platform/file.h"
#include "platform/local_time.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "settings/settings.h"

namespace {

// A fixed-size text field of a row, up to its first NUL and never past the field, cut at `limit`.
std::string_view FieldText(const char* field, std::size_t size, std::size_t limit = 0xFFFF)
{
    // memchr keeps the scan inside the field, so a field filled to its end without a NUL still
    // gives a view of exactly size bytes. limit then shortens the view, e.g. a 200-byte name cut
    // to 127.
    const void* end = std::memchr(field, 0, size);
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size;
    return std::string_view(field, std::min(length, limit));
}

// Takes the field's size from its array type, so a caller cannot pass a wrong size.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N], std::size_t limit = 0xFFFF)
{
    return FieldText(field, N, limit);
}

// The letter of SEX for a person's sex.
const char* GedcomSexLetter(std::uint8_t sex)
{
    // Any value other than SexMale and SexFemale gives 'U'.
    return sex == SexMale ? "M" : sex == SexFemale ? "F" : "U";
}

// Reads `id` into a typed assertion and loads its type; false when the assertion or its type is missing.
template <class Assertion>
bool ReadWithType(Assertion& assertion, std::int32_t id)
{
    // Read returns nonzero on failure, and an id with no record leaves Id() at 0; both count as
    // missing, as does a type that LoadType does not find.
    if (assertion.Read(id) != 0 || assertion.Id() == 0)
        return false;
    assertion.LoadType();
    return assertion.Type() != nullptr;
}

} // namespace

// ---- The GEDCOM 5.5 writer --------------------------------------------------------------------------------

GedcomWriter::GedcomWriter(Database& database, const ExportWizardData& options, ExportSink& sink)
    : database_(database), options_(options), lines_(sink, options.gedcomCharacterSet), partners_(database)
{
}

GedcomWriter::~GedcomWriter() = default;

const char* GedcomWriter::HijriPicture() const
{
    return ScreenDatePicture();
}

// Each phase tries every id from 1 to this number, and an id with no record writes nothing. A
// negative result becomes 0, which makes the phase empty.
std::int32_t GedcomWriter::HighestId(TableNumber table) const
{
    return std::max(tlvNumberOfRecords(database_.TableId(table), database_.file), 0);
}

GedcomRecordCounts GedcomWriter::Counts()
{
    GedcomRecordCounts counts;
    counts.persons = HighestId(TablePerson);
    // Media records are written as records of their own only when attachments are internal;
    // otherwise the media phase counts 0.
    counts.media = options_.gedcomAttachments == GedcomAttachmentsInternal ? HighestId(TableMedia) : 0;
    counts.repositories = HighestId(TableRepository);
    counts.sources = HighestId(TableSource);
    return counts;
}

void GedcomWriter::WriteHeaderDate()
{
    // Builds today's local date as a DateValue, so the header date takes the same form as any
    // other date written through AppendGedcomDate.
    const platform::LocalTime now = platform::CurrentLocalTime();
    DateValue today = EmptyDateValue();
    today.day = static_cast<std::uint8_t>(now.day);
    today.month = static_cast<std::uint8_t>(now.month);
    today.SetYear(now.year);
    char text[32] = "";
    lines_.WriteLine(1, GedcomDate, AppendGedcomDate(today, text, sizeof text));
}

void GedcomWriter::WriteCharacterSet()
{
    lines_.WriteLine(1, GedcomChar, lines_.Ansel() ? "ANSEL" : "ANSI");
}

// The 5.5 and 5.5.1 headers differ only in the version under GEDC. The SUBM pointer is written
// only when an owner name exists, the same test WriteSubmitter makes, so the pointer always has
// its record.
void GedcomWriter::WriteLineageLinkedHeader(const char* version)
{
    lines_.WriteLine(0, GedcomHead);
    lines_.WriteLine(1, GedcomSour, GedcomProductName);
    lines_.WriteLine(2, GedcomVers, GedcomProductVersion);
    WriteHeaderDate();
    if (database_.header.ownerName[0] != '\0')
        lines_.WritePointerLine(1, GedcomSubm, "U", 1);
    lines_.WriteLine(1, GedcomGedc);
    lines_.WriteLine(2, GedcomVers, version);
    lines_.WriteLine(2, GedcomForm, "LINEAGE-LINKED");
    WriteCharacterSet();
}

void GedcomWriter::WriteHeader()
{
    WriteLineageLinkedHeader("5.5");
}

void GedcomWriter::WriteSubmitter()
{
    // "U" rather than "S": the sources are "S" records, and source 1 would collide with the submitter.
    const DatabaseHeader& header = database_.header;
    if (header.ownerName[0] == '\0')
        return;
    // Each owner field is cut at 127 characters.
    constexpr std::size_t Limit = 127;
    lines_.WriteRecordHead(GedcomSubm, "U", 1);
    lines_.WriteLine(1, GedcomName, FieldText(header.ownerName, Limit));
    // The owner's address is written only under its first line.
    const std::string_view line1 = FieldText(header.ownerAddress1, Limit);
    if (!line1.empty()) {
        lines_.WriteLine(1, GedcomAddr, line1);
        WriteOptionalLine(2, GedcomCont, FieldText(header.ownerAddress2, Limit));
        WriteOptionalLine(2, GedcomCont, FieldText(header.ownerCity, Limit));
    }
    WriteOptionalLine(1, GedcomPhon, FieldText(header.ownerPhone, Limit));
}

void GedcomWriter::WriteTrailer()
{
    lines_.WriteLevelTag(0, GedcomTrlr);
    lines_.WriteLineEnd();
}

// Only the first surname part goes between the slashes; any later surname part joins the rest
// after them. Parts are joined with single blanks and empty parts are skipped, but an empty first
// surname still gives '//'. For example, given 'John', surname 'Smith' and suffix 'Jr' give 'John
// /Smith/ Jr'. A name without a surname part is its parts alone, with no slashes.
std::string GedcomNameValue(const NameRecord& name)
{
    // GEDCOM's grammar: the given names, a blank, the surname between slashes, a blank, the rest.
    std::string before, surname, after;
    bool surnameMet = false;
    for (int i = 0; i < name.CountParts(); ++i) {
        const std::string part = name.GetPartText(i);
        if (name.GetPartType(i) == NamePartSurname && !surnameMet) {
            surnameMet = true;
            surname = part;
            continue;
        }
        if (part.empty())
            continue;
        std::string& side = surnameMet ? after : before;
        if (!side.empty())
            side += ' ';
        side += part;
    }
    if (!surnameMet)
        return before;
    std::string value = before;
    if (!value.empty())
        value += ' ';
    value += "/" + surname + "/";
    if (!after.empty())
        value += " " + after;
    return value;
}

void GedcomWriter::WriteNameLine(int level, const NameRecord& name)
{
    // The NAME line comes first, then its pieces one level below.
    lines_.WriteLine(level, GedcomName, GedcomNameValue(name));
    WriteNamePieces(level + 1, name);
}

void GedcomWriter::WriteNamePieces(int level, const NameRecord& name)
{
    // Each part is trimmed of blanks and collected under its type, with several parts of one type
    // joined by a blank. The pieces are then written in the order of this table, and blank parts
    // are ignored.
    static const std::pair<int, const char*> pieces[] = {
        {NamePartPrefix, "NPFX"},  {NamePartGiven, "GIVN"},   {NamePartNickname, "NICK"},
        {NamePartArticle, "SPFX"}, {NamePartSurname, "SURN"}, {NamePartSuffix, "NSFX"},
    };
    std::map<int, std::string> texts;
    bool untold = false;
    for (int i = 0; i < name.CountParts(); ++i) {
        std::string part = name.GetPartText(i);
        const auto first = part.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        part = part.substr(first, part.find_last_not_of(' ') - first + 1);
        const int type = name.GetPartType(i);
        if (std::none_of(std::begin(pieces), std::end(pieces), [&](const auto& piece) { return piece.first == type; }))
            return; // a kind of part no piece holds: the NAME line says it as well as pieces could
        std::string& text = texts[type];
        text += (text.empty() ? "" : " ") + part;
        untold = untold || type != NamePartSurname;
    }
    // A name made only of surname parts gets no pieces, as SURN would repeat what the slashes
    // already say.
    if (!untold)
        return;
    for (const auto& [type, tag] : pieces)
        if (const auto found = texts.find(type); found != texts.end())
            lines_.WriteLine(level, tag, found->second);
}

void GedcomWriter::WriteNoteById(int level, int tag, std::int32_t noteId)
{
    // A note id of 0 means no note, and a note whose text is null writes nothing.
    if (noteId == 0)
        return;
    NoteText note(noteId, database_);
    if (note.Text() != nullptr)
        lines_.WriteNoteText(level, tag, note.Text());
}

void GedcomWriter::WritePlaceLine(int level, std::int32_t placeId)
{
    // A place id of 0 or an unreadable place writes no PLAC line. The formatted place is bounded
    // by the 256-byte buffer.
    if (placeId == 0)
        return;
    PlaceRecord place(database_);
    if (place.Read(placeId) != 0)
        return;
    char text[256] = "";
    place.Format(text, sizeof text);
    lines_.WriteLine(level, GedcomPlac, text);
}

void GedcomWriter::WriteFixedLine(int level, int tag, std::string_view value)
{
    // An empty value keeps the line with its blank. A text of several lines goes on in CONT lines where the
    // tag takes them (a short title does not): the breaks of a title come back as they were.
    if (value.empty()) {
        char line[16];
        // Written straight to the sink because WriteLine drops the blank after the tag when the
        // value is empty, giving e.g. '1 AUTH ' with its trailing blank.
        const int length = std::snprintf(line, sizeof line, "%i %s \r\n", level, GedcomTag(tag));
        lines_.Sink().Write(line, static_cast<std::size_t>(length));
    } else if (tag != GedcomAbbr && value.find_first_of("\r\n") != std::string_view::npos) {
        lines_.WriteNoteText(level, tag, value);
    } else {
        lines_.WriteLine(level, tag, value);
    }
}

bool GedcomWriter::ReadAddress(std::int32_t addressId, AddressRecord& address)
{
    return addressId != 0 && address.Read(addressId) != 0;
}

void GedcomWriter::WriteAddressLines(int level, const AddressRow& row)
{
    // Writes nothing when all four fields are empty. Otherwise it writes ADDR with the first line,
    // two CONT lines even when they are empty, and the country only when it is present.
    const std::string_view line1 = FieldText(row.line1), line2 = FieldText(row.line2);
    const std::string_view city = FieldText(row.city), country = FieldText(row.country);
    if (line1.empty() && line2.empty() && city.empty() && country.empty())
        return;
    lines_.WriteLine(level, GedcomAddr, line1);
    lines_.WriteLine(level + 1, GedcomCont, line2);
    lines_.WriteLine(level + 1, GedcomCont, city);
    WriteOptionalLine(level + 1, GedcomCont, country);
}

void GedcomWriter::WriteOptionalLine(int level, int tag, std::string_view value)
{
    // Skips empty values, so these tags never appear without a value.
    if (!value.empty())
        lines_.WriteLine(level, tag, value);
}

void GedcomWriter::WriteAddress(int level, std::int32_t addressId)
{
    // PHON follows the address lines at the same level as ADDR.
    AddressRecord address(database_);
    if (!ReadAddress(addressId, address))
        return;
    WriteAddressLines(level, address.row);
    WriteOptionalLine(level, GedcomPhon, FieldText(address.row.phone));
}

void GedcomWriter::WriteCitation(int level, RecordList<ExcerptRef>& references)
{
    // Cites each excerpt of the list in order; an excerpt listed in familyCitations_ is left out
    // here.
    for (std::size_t i = 0; i < references.Count(); ++i) {
        const std::int32_t excerptId = references[i].row.excerptId;
        if (std::find(familyCitations_.begin(), familyCitations_.end(), excerptId) == familyCitations_.end())
            WriteExcerptCitation(level, excerptId);
    }
}

void GedcomWriter::WriteExcerptCitation(int level, std::int32_t excerptId)
{
    // Writes nothing when sources are not exported or the excerpt has no readable source, so a
    // SOUR pointer never names an S record that is not written. The page, the text under DATA and
    // TEXT, the QUAY and the note follow one level below.
    if (options_.includeSources == 0)
        return;
    ExcerptRecord excerpt(database_);
    if (excerpt.Read(excerptId) != 0 || excerpt.row.sourceId == 0 || !SourceExists(excerpt.row.sourceId))
        return;
    lines_.WritePointerLine(level, GedcomSour, "S", excerpt.row.sourceId);
    WriteOptionalLine(level + 1, GedcomPage, FieldText(excerpt.row.page));
    if (excerpt.row.textId != 0) {
        NoteText text(excerpt.row.textId, database_);
        if (text.Text() != nullptr && text.Text()[0] != '\0') {
            lines_.WriteLine(level + 1, GedcomData);
            lines_.WriteNoteText(level + 2, GedcomText, text.Text());
        }
    }
    const int certainty = GedcomCertainty(excerpt.row.quality);
    if (certainty >= 0)
        lines_.WriteLine(level + 1, GedcomQuay, std::to_string(certainty));
    WriteNoteById(level + 1, GedcomNote, excerpt.row.noteId);
}

std::string GedcomWriter::WriteExternalMedia(MediaRecord& media)
{
    // A link without data (a URL, a file kept elsewhere) is named as stored: nothing is written for it.
    if (!media.HasData() || media.DataSize() == 0)
        return media.FileName();
    // The sanitised name goes through mediaNames_.Claim, and the file goes in the folder that
    // ImportFolderOf gives for the output path. The returned name is what the FILE line carries.
    const std::string name = mediaNames_.Claim(SanitisedMediaFileName(media.FileName()));
    const std::string path = std::string(ImportFolderOf(options_.outputPath)) + name;
    // A media file that cannot be written does not stop the export: the GEDCOM file still names it. A file
    // of that name that stands there already is kept.
    if (!platform::FileExists(path))
        WriteMediaFile(media, path);
    return name;
}

void GedcomWriter::WriteObjectLink(int level, RecordList<MediaRecord>& media)
{
    // With internal attachments, each medium is a pointer to its O record from the media phase.
    // Otherwise it is an inline OBJE with its file lines and note, and a medium whose name comes
    // back empty is skipped.
    if (options_.includeObjects == 0)
        return;
    for (std::size_t i = 0; i < media.Count(); ++i) {
        MediaRecord& object = media[i];
        if (LinksInternalMedia()) {
            lines_.WritePointerLine(level, GedcomObje, "O", object.Id());
            continue;
        }
        const std::string name = WriteExternalMedia(object);
        if (name.empty())
            continue;
        lines_.WriteLine(level, GedcomObje);
        WriteObjectFileLines(level + 1, object, name);
        WriteNoteById(level + 1, GedcomNote, object.NoteId());
    }
}

bool GedcomWriter::LinksInternalMedia() const
{
    return options_.gedcomAttachments == GedcomAttachmentsInternal;
}

void GedcomWriter::WriteObjectFileLines(int level, MediaRecord& object, const std::string& name)
{
    // The 5.5 order: FORM, TITL, then FILE, all at one level.
    lines_.WriteLine(level, GedcomForm, object.GetFileExtension());
    WriteOptionalLine(level, GedcomTitl, object.Description());
    lines_.WriteLine(level, GedcomFile, name);
}

void GedcomWriter::WriteNameAssertion(std::int32_t id)
{
    // A name assertion other than the person's own name gives a further NAME line, with its
    // citations and note below.
    NameAssertion assertion(database_);
    assertion.ReadAndLoad(id);
    if (assertion.Id() == 0 || assertion.Name() == nullptr)
        return;
    WriteNameLine(1, *assertion.Name());
    assertion.LoadExcerptRefs();
    WriteCitation(2, assertion.ExcerptRefs());
    WriteNoteById(2, GedcomNote, assertion.row.noteId);
}

void GedcomWriter::WriteAssertionDetails(TypedAssertion& assertion, const unsigned char* date, std::int32_t placeId,
                                         std::int32_t addressId, std::int32_t noteId)
{
    // The shared tail of events and attributes at level 2: DATE, PLAC, address, citations and
    // NOTE, in that order.
    lines_.WriteDateLine(2, LoadDateRange(date), HijriPicture());
    WritePlaceLine(2, placeId);
    WriteAddress(2, addressId);
    assertion.LoadExcerptRefs();
    WriteCitation(2, assertion.ExcerptRefs());
    WriteNoteById(2, GedcomNote, noteId);
}

int GedcomWriter::AttributeTag(std::int32_t typeTag) const
{
    // A type without a tag of its own goes out as a FACT named by its type, so that nothing is left out.
    return typeTag < 0 || typeTag >= GedcomTagCount ? GedcomFact : typeTag;
}

bool GedcomWriter::NamesItsType(const EventType& type, int tag)
{
    // The generic tags always name the type; another tag does when the type is not the one the tag stands
    // for, the first type of the database that carries it ("BIRT" with "TYPE Civil registration").
    if (tag == GedcomEven || tag == GedcomFact)
        return true;
    // The cache key packs the type's kind into the high 32 bits and the tag into the low 32. For
    // example, kind 1 with tag 17 is 0x100000011, so the database is asked once per kind and tag.
    // A tag with no first type caches an empty name.
    const std::uint64_t key = (static_cast<std::uint64_t>(type.row.kind) << 32) | static_cast<std::uint32_t>(tag);
    auto found = tagNames_.find(key);
    if (found == tagNames_.end()) {
        const std::int32_t first = FindEventTypeByGedcomTag(tag, type.row.kind, database_);
        EventType firstType(database_);
        std::string name;
        if (first != 0 && firstType.Read(first) == 0)
            name = FieldText(firstType.row.name);
        found = tagNames_.emplace(key, std::move(name)).first;
    }
    return FieldText(type.row.name) != found->second;
}

void GedcomWriter::WriteAttributeAssertion(std::int32_t id)
{
    // A flag attribute whose value is 0 is not written. The value is the attribute's text form,
    // or, for a text attribute, the whole note behind valueTextId. The tag line carries the value,
    // TYPE follows when NamesItsType says so, and then the shared details.
    AttributeAssertion attribute(database_);
    if (!ReadWithType(attribute, id))
        return;
    const EventType& type = *attribute.Type();
    const int tag = AttributeTag(type.row.gedcomTag);
    if (tag < 0)
        return;
    if (type.row.attributeKind == AttributeKindFlag && attribute.row.value == 0)
        return;
    char value[256] = "";
    attribute.GetValueText(value, sizeof value);
    // A text value is a note of any length.
    std::string text = value;
    if (type.row.attributeKind == AttributeKindText && attribute.row.valueTextId != 0) {
        NoteText note(attribute.row.valueTextId, database_);
        text = note.Text() != nullptr ? note.Text() : "";
    }
    lines_.WriteLine(1, tag, text);
    if (NamesItsType(type, tag))
        lines_.WriteLine(2, GedcomType, FieldText(type.row.name));
    WriteAssertionDetails(attribute, attribute.row.date, attribute.row.placeId, attribute.row.addressId,
                          attribute.row.noteId);
}

void GedcomWriter::WriteEventTag(int level, const EventType& type, bool happened)
{
    // A type without a tag is written as a generic event named by its type rather than dropped.
    std::int32_t tag = type.row.gedcomTag;
    // For example, a type with tag -1 is written as '1 EVEN', and because EVEN always names its
    // type, its TYPE line follows.
    if (tag < 0 || tag >= GedcomTagCount || tag == GedcomFam || tag == GedcomFact)
        tag = GedcomEven;
    // An event without a date or place says that it happened by a Y of its own ("1 CREM Y"); the value of a
    // generic event is no such flag.
    lines_.WriteLine(level, tag, happened && tag != GedcomEven ? "Y" : "");
    if (NamesItsType(type, tag))
        lines_.WriteLine(level + 1, GedcomType, FieldText(type.row.name));
}

bool GedcomWriter::SaysOnlyThatItHappened(const DateRange& date, std::int32_t placeId) const
{
    // True when the event would write neither DATE nor PLAC: its date text is empty, the same test
    // WriteDateLine makes, and its place id is 0.
    return placeId == 0 && GedcomDateText(date, HijriPicture()).empty();
}

void GedcomWriter::WriteEvent(EventAssertion& event)
{
    // WriteEvent is also the callback for family events in WriteFamilies, so events under an INDI
    // and under a FAM record take the same form.
    WriteEventTag(1, *event.Type(), SaysOnlyThatItHappened(event.Date(), event.row.placeId));
    WriteAssertionDetails(event, event.row.date, event.row.placeId, event.row.addressId, event.row.noteId);
}

void GedcomWriter::WritePersonEvents(std::int32_t personId, std::int32_t eventId)
{
    // An event with two principals is not written under the person. It is added once to the family
    // of the couple that partners_ names, to be written with the FAM record. The person gets one
    // FAMS pointer to that family per side, guarded by the linked flags, so a second event of the
    // same couple adds no second pointer.
    EventAssertion event(database_);
    if (!ReadWithType(event, eventId))
        return;
    if (event.Type()->row.principals == 2) {
        const auto [husband, wife] = partners_.CoupleOf(eventId);
        GedcomFamily& family = GetFamily(husband, wife);
        if (!family.HasEvent(eventId))
            family.AddEvent(eventId);
        if (personId == family.husband && personId != 0 && !family.husbandLinked) {
            lines_.WritePointerLine(1, GedcomFams, "F", family.number);
            family.husbandLinked = true;
        } else if (personId == family.wife && personId != 0 && !family.wifeLinked) {
            lines_.WritePointerLine(1, GedcomFams, "F", family.number);
            family.wifeLinked = true;
        }
        return;
    }
    WriteEvent(event);
}

void GedcomWriter::WriteInfoAssertion(std::int32_t id)
{
    // The info's text becomes a NOTE at level 1 with its citations at level 2, and the info's own
    // note follows as a separate NOTE at level 1. A missing text writes an empty NOTE line.
    InfoAssertion info(database_);
    if (info.Read(id) != 0 || info.Id() == 0)
        return;
    NoteText text(info.row.textId, database_);
    lines_.WriteNoteText(1, GedcomNote, text.Text() != nullptr ? text.Text() : "");
    info.LoadExcerptRefs();
    WriteCitation(2, info.ExcerptRefs());
    WriteNoteById(1, GedcomNote, info.row.noteId);
}

void GedcomWriter::WritePedigree(int level, int relation)
{
    static const char* const words[] = {"birth", "adopted", "foster", "other"};
    // A relation outside RelationBiological to RelationOther writes no PEDI line.
    if (relation >= RelationBiological && relation <= RelationOther)
        lines_.WriteLine(level, "PEDI", words[relation]);
}

void GedcomWriter::WriteFamilyLinks(std::int32_t personId, std::int32_t relationshipId)
{
    Relationship relationship(database_);
    // For each family link it yields, ForEachNewFamilyLink calls back with Child for a FAMC and
    // with any other link for a FAMS. The relationship's note goes under each pointer.
    relationship.ReadAndLoad(relationshipId);
    if (relationship.Id() == 0)
        return;
    // A child of several families (natural and adoptive parents, or a father with two wives) gets a FAMC
    // link to each, with the kind it is their child.
    ForEachNewFamilyLink(families_, partners_, personId, relationship, [&](FamilyLink link, const GedcomFamily& family) {
        if (link == FamilyLink::Child) {
            lines_.WritePointerLine(1, GedcomFamc, "F", family.number);
            WritePedigree(2, relationship.row.relation);
        } else {
            lines_.WritePointerLine(1, GedcomFams, "F", family.number);
        }
        WriteNoteById(2, GedcomNote, relationship.row.noteId);
    });
}

bool GedcomWriter::StartIndividual(PersonRecord& person, std::int32_t id)
{
    // Returns false, with nothing written, for an id with no person. The NAME line is written even
    // when the person has no name id, from an empty NameRecord.
    person.Read(id);
    if (person.Id() == 0)
        return false;
    lines_.WriteRecordHead(GedcomIndi, "I", id);
    NameRecord name(database_);
    if (person.row.nameId != 0)
        name.Read(person.row.nameId);
    WriteNameLine(1, name);
    return true;
}

void GedcomWriter::WriteIndividuals(std::int32_t id)
{
    // Writes the INDI record: head and NAME, the own-name assertion's citations and note, SEX,
    // each linked assertion in link order, then the person's citations, media and note. The
    // own-name search comes before SEX so that its level-2 lines stay under NAME.
    PersonRecord person(database_);
    if (!StartIndividual(person, id))
        return;
    person.LoadLinks(nullptr);
    auto& links = person.Links();
    // A name assertion of the person's own name (the import makes one for a name with citations or a
    // note) gives its citations and note to the NAME line rather than a second NAME.
    std::int32_t ownName = 0;
    if (person.row.nameId != 0) {
        NameRecord name(database_);
        name.Read(person.row.nameId);
        const std::string value = GedcomNameValue(name);
        // Stops at the first name assertion whose GEDCOM value matches the name. The loop below
        // skips that assertion, so the name is not written twice.
        for (std::size_t i = 0; i < links.Count() && ownName == 0; ++i) {
            if (links[i].row.kind != AssertionName)
                continue;
            NameAssertion assertion(database_);
            assertion.ReadAndLoad(links[i].row.assertionId);
            if (assertion.Id() == 0 || assertion.Name() == nullptr || GedcomNameValue(*assertion.Name()) != value)
                continue;
            ownName = assertion.Id();
            assertion.LoadExcerptRefs();
            WriteCitation(2, assertion.ExcerptRefs());
            WriteNoteById(2, GedcomNote, assertion.row.noteId);
        }
    }
    lines_.WriteLine(1, GedcomSex, GedcomSexLetter(person.row.sex));
    for (std::size_t i = 0; i < links.Count(); ++i) {
        const AssertionLinkRow& link = links[i].row;
        switch (link.kind) {
        case AssertionName:
            if (link.assertionId != ownName)
                WriteNameAssertion(link.assertionId);
            break;
        case AssertionAttribute:
            WriteAttributeAssertion(link.assertionId);
            break;
        case AssertionEvent:
            // Only links with role id 0 write an event here; an event link with any other role
            // writes nothing for this person.
            if (link.roleId == 0)
                WritePersonEvents(id, link.assertionId);
            break;
        case AssertionInfo:
            WriteInfoAssertion(link.assertionId);
            break;
        case AssertionRelationship:
            WriteFamilyLinks(id, link.assertionId);
            break;
        default:
            break;
        }
    }
    // The person's own citations and media depend on their options. The assertion citations above
    // pass through WriteExcerptCitation, which checks includeSources itself.
    if (options_.includeSources != 0) {
        person.LoadExcerptRefs();
        WriteCitation(1, person.ExcerptRefs());
    }
    if (options_.includeObjects != 0) {
        person.LoadMedia();
        WriteObjectLink(1, person.Media());
    }
    WriteNoteById(1, GedcomNote, person.row.noteId);
}

GedcomFamily* GedcomWriter::StartFamily(std::uint32_t number)
{
    // Null for a number that families_ does not hold; the record head is written only for a family
    // it holds.
    GedcomFamily* family = families_.Family(number);
    if (family != nullptr)
        lines_.WriteRecordHead(GedcomFam, "F", number);
    return family;
}

void GedcomWriter::WriteFamilyMembers(const GedcomFamily& family)
{
    // HUSB and WIFE are written only for a nonzero person id, followed by every child in stored
    // order.
    if (family.husband != 0)
        lines_.WritePointerLine(1, GedcomHusb, "I", family.husband);
    if (family.wife != 0)
        lines_.WritePointerLine(1, GedcomWife, "I", family.wife);
    for (const std::int32_t child : family.children)
        lines_.WritePointerLine(1, GedcomChil, "I", child);
}

void GedcomWriter::WriteFamilies(std::uint32_t number)
{
    GedcomFamily* family = StartFamily(number);
    if (family == nullptr)
        return;
    // Events, citations and notes go through callbacks into this writer, so the family uses the
    // same line forms as the persons. The members follow, and the family is released from
    // families_ once written.
    WriteFamilyRecord(database_, partners_, *family, options_.includeSources != 0, familyCitations_,
                      {[this](EventAssertion& event) { WriteEvent(event); },
                       [this](std::int32_t excerptId) { WriteExcerptCitation(1, excerptId); },
                       [this](std::int32_t noteId) { WriteNoteById(1, GedcomNote, noteId); }});
    WriteFamilyMembers(*family);
    families_.Release(number);
}

void GedcomWriter::WriteObjects(std::int32_t id)
{
    // Writes a media record only when objects are exported and attachments are internal, with the
    // data as BLOB lines at level 2. A medium without data still gets an empty BLOB line.
    if (options_.includeObjects == 0 || options_.gedcomAttachments != GedcomAttachmentsInternal)
        return;
    MediaRecord media(database_);
    media.Load(id);
    if (media.Id() == 0)
        return;
    lines_.WriteRecordHead(GedcomObje, "O", id);
    lines_.WriteLine(1, GedcomForm, media.GetFileExtension());
    WriteOptionalLine(1, GedcomTitl, media.Description());
    WriteNoteById(1, GedcomNote, media.NoteId());
    lines_.WriteLine(1, GedcomBlob);
    if (media.HasData())
        lines_.WriteBlobData(2, media.Data(), media.DataSize());
}

namespace {

// Whether record `id` can be read, asked of the database once per id.
template <class Record>
bool RecordExists(Database& database, std::unordered_map<std::int32_t, bool>& known, std::int32_t id)
{
    const auto found = known.find(id);
    if (found != known.end())
        return found->second;
    Record record(database);
    // Read's own return is ignored here: a record exists when Id() is nonzero afterwards. Either
    // answer is cached per id.
    const bool exists = (record.Read(id), record.Id() != 0);
    known.emplace(id, exists);
    return exists;
}

} // namespace

bool GedcomWriter::RepositoryExists(std::int32_t id)
{
    return RecordExists<RepositoryRecord>(database_, repositories_, id);
}

bool GedcomWriter::SourceExists(std::int32_t id)
{
    return RecordExists<SourceRecord>(database_, sources_, id);
}

void GedcomWriter::WriteRepositories(std::int32_t id)
{
    // The REPO name is cut at 191 characters. The address block comes from WriteRepositoryAddress,
    // which the 5.5.1 writer extends with email and web address.
    if (options_.includeRepositories == 0)
        return;
    RepositoryRecord repository(database_);
    repository.Read(id);
    if (repository.Id() == 0)
        return;
    lines_.WriteRecordHead(GedcomRepo, "R", id);
    lines_.WriteLine(1, GedcomName, FieldText(repository.row.name, 191));
    WriteRepositoryAddress(1, repository.row.addressId, FieldText(repository.row.email), FieldText(repository.row.url));
    WriteNoteById(1, GedcomNote, repository.row.noteId);
}

void GedcomWriter::WriteRepositoryAddress(int level, std::int32_t addressId, std::string_view, std::string_view)
{
    WriteAddress(level, addressId);
}

void GedcomWriter::WriteSources(std::int32_t id)
{
    // AUTH, TITL, ABBR and PUBL are always written, even when empty, and the long text follows as
    // TEXT lines. Only the first repository reference is written, and only when repositories are
    // exported and it names an existing record.
    if (options_.includeSources == 0)
        return;
    SourceRecord source(database_);
    source.ReadAndLoad(id);
    if (source.Id() == 0)
        return;
    constexpr std::size_t Limit = 127;
    lines_.WriteRecordHead(GedcomSour, "S", id);
    WriteFixedLine(1, GedcomAuth, FieldText(source.row.author, Limit));
    WriteFixedLine(1, GedcomTitl, FieldText(source.row.title, Limit));
    WriteFixedLine(1, GedcomAbbr, FieldText(source.row.shortTitle, Limit));
    WriteFixedLine(1, GedcomPubl, FieldText(source.row.published, Limit));
    if (source.Text() != nullptr && source.Text()->Text() != nullptr && source.Text()->Text()[0] != '\0')
        lines_.WriteNoteText(1, GedcomText, source.Text()->Text());
    auto& references = source.RepositoryRefs();
    if (options_.includeRepositories != 0 && references.Count() > 0 &&
        RepositoryExists(references[0].row.repositoryId)) {
        RepositoryRef& reference = references[0];
        lines_.WritePointerLine(1, GedcomRepo, "R", reference.row.repositoryId);
        WriteNoteById(2, GedcomNote, reference.row.noteId);
        WriteOptionalLine(2, GedcomCaln, FieldText(reference.row.callNumber));
    }
    WriteNoteById(1, GedcomNote, source.row.noteId);
}

// ---- GEDCOM 5.5.1 -----------------------------------------------------------------------------------------

void Gedcom551Writer::WriteHeader()
{
    WriteLineageLinkedHeader("5.5.1");
}

void Gedcom551Writer::WriteAddress(int level, std::int32_t addressId)
{
    // Passes through WriteRepositoryAddress with no email or web address, so every address gets
    // PHON and FAX after its lines.
    WriteRepositoryAddress(level, addressId, {}, {});
}

void Gedcom551Writer::WriteRepositoryAddress(int level, std::int32_t addressId, std::string_view email,
                                             std::string_view url)
{
    // The ADDR lines, PHON and FAX need the address to read; EMAIL and WWW come from the arguments
    // and are written either way.
    AddressRecord address(database_);
    const bool read = ReadAddress(addressId, address);
    if (read)
        WriteAddressLines(level, address.row);
    WriteOptionalLine(level, GedcomPhon, read ? FieldText(address.row.phone) : std::string_view());
    WriteOptionalLine(level, GedcomEmail, email);
    WriteOptionalLine(level, GedcomFax, read ? FieldText(address.row.fax) : std::string_view());
    WriteOptionalLine(level, GedcomWww, url);
}

bool Gedcom551Writer::LinksInternalMedia() const
{
    // Media are always written as inline OBJE blocks with FILE lines, matching GedcomExport, which
    // sets external attachments for 5.5.1.
    return false;
}

void Gedcom551Writer::WriteObjectFileLines(int level, MediaRecord& object, const std::string& name)
{
    // The form belongs to the file here.
    lines_.WriteLine(level, GedcomFile, name);
    lines_.WriteLine(level + 1, GedcomForm, object.GetFileExtension());
    WriteOptionalLine(level, GedcomTitl, object.Description());
}

// ---- GEDCOM 4 ----------------------------------------------------------------------------------------------

GedcomRecordCounts Gedcom4Writer::Counts()
{
    // GEDCOM 4 writes only persons and families; the media, repository and source phases count 0
    // and write nothing.
    GedcomRecordCounts counts;
    counts.persons = HighestId(TablePerson);
    return counts;
}

void Gedcom4Writer::WriteHeader()
{
    // No GEDC or FORM lines and no SUBM pointer; the product name and version share the SOUR
    // value.
    lines_.WriteLine(0, GedcomHead);
    lines_.WriteLine(1, GedcomSour, std::string(GedcomProductName) + " " + GedcomProductVersion);
    lines_.WriteLine(1, GedcomDest, "PAF");
    WriteHeaderDate();
    WriteCharacterSet();
}

void Gedcom4Writer::WriteIndividuals(std::int32_t id)
{
    // Reads the person's assertion links straight from the link table and writes a fixed subset:
    // one TITL, SEX, the first BIRT, CHR, DEAT and BURI event, family links and couple events, and
    // info texts as NOTE lines. Name assertions, other attributes and events, citations and media
    // are not written.
    PersonRecord person(database_);
    if (!StartIndividual(person, id))
        return;
    std::vector<AssertionLinkRow> links;
    if (const auto ids = FindRecordIds({TableAssertionLink, AssertionLinkPersonColumn, id}, database_)) {
        for (const std::int32_t linkId : *ids) {
            AssertionLink link(database_);
            if (link.Read(linkId) == 0)
                links.push_back(link.row);
        }
    }
    // Looks up the event type of an event or attribute link, reading the assertion again on each
    // call. It returns false for any other kind of link, or when the assertion or its type does
    // not read.
    auto typeOf = [this](const AssertionLinkRow& link, EventTypeRow& row) {
        std::int32_t typeId = 0;
        if (link.kind == AssertionEvent) {
            EventAssertion event(database_);
            if (event.Read(link.assertionId) == 0)
                typeId = event.row.typeId;
        } else if (link.kind == AssertionAttribute) {
            AttributeAssertion attribute(database_);
            if (attribute.Read(link.assertionId) == 0)
                typeId = attribute.row.typeId;
        }
        EventType type(database_);
        if (typeId == 0 || type.Read(typeId) != 0)
            return false;
        row = type.row;
        return true;
    };
    // Only the first attribute whose type carries the TITL tag is used, and its text note goes
    // under TITL. The search stops there even if the attribute fails to read again.
    for (const AssertionLinkRow& link : links) {
        EventTypeRow type {};
        if (link.kind == AssertionAttribute && typeOf(link, type) && type.gedcomTag == GedcomTitl) {
            AttributeAssertion attribute(database_);
            if (attribute.Read(link.assertionId) == 0)
                WriteNoteById(1, GedcomTitl, attribute.row.valueTextId);
            break;
        }
    }
    lines_.WriteLine(1, GedcomSex, GedcomSexLetter(person.row.sex));
    // The tag order sets the record order: birth before christening, death and burial, each taken
    // from the first linked event with that tag.
    for (const int tag : {GedcomBirt, GedcomChr, GedcomDeat, GedcomBuri}) {
        for (const AssertionLinkRow& link : links) {
            EventTypeRow type {};
            if (link.kind == AssertionEvent && typeOf(link, type) && type.gedcomTag == tag) {
                WritePersonEvents(id, link.assertionId);
                break;
            }
        }
    }
    // Couple events only reach families_ here, as WritePersonEvents writes no event line for them.
    for (const AssertionLinkRow& link : links) {
        EventTypeRow type {};
        if (link.kind == AssertionRelationship)
            WriteFamilyLinks(id, link.assertionId);
        else if (link.kind == AssertionEvent && typeOf(link, type) && type.principals == 2)
            WritePersonEvents(id, link.assertionId);
    }
    for (const AssertionLinkRow& link : links) {
        if (link.kind != AssertionInfo)
            continue;
        InfoAssertion info(database_);
        if (info.Read(link.assertionId) != 0 || info.Id() == 0)
            continue;
        WriteNoteById(1, GedcomNote, info.row.textId);
    }
}

void Gedcom4Writer::WriteFamilies(std::uint32_t number)
{
    // Members come first, then the first marriage event as MARR with only DATE and PLAC. One DIV Y
    // follows when any event of the family carries the DIV tag.
    GedcomFamily* family = StartFamily(number);
    if (family == nullptr)
        return;
    WriteFamilyMembers(*family);
    bool married = false, divorced = false;
    for (const std::int32_t eventId : family->events) {
        EventAssertion event(database_);
        if (!ReadWithType(event, eventId))
            continue;
        const int tag = event.Type()->row.gedcomTag;
        if (tag == GedcomMarr && !married) {
            married = true;
            lines_.WriteLine(1, GedcomMarr, SaysOnlyThatItHappened(event.Date(), event.row.placeId) ? "Y" : "");
            lines_.WriteDateLine(2, event.Date(), HijriPicture());
            WritePlaceLine(2, event.row.placeId);
        }
        divorced = divorced || tag == GedcomDiv;
    }
    if (divorced)
        lines_.WriteLine(1, GedcomDiv, "Y");
    families_.Release(number);
}

std::unique_ptr<GedcomWriter> MakeGedcomWriter(std::uint32_t format, Database& database,
                                               const ExportWizardData& options, ExportSink& sink)
{
    // Null for any other format, which makes GedcomExport::Start fail.
    switch (format) {
    case ExportFormatGedcom55:
        return std::make_unique<GedcomWriter>(database, options, sink);
    case ExportFormatGedcom551:
        return std::make_unique<Gedcom551Writer>(database, options, sink);
    case ExportFormatGedcom4:
        return std::make_unique<Gedcom4Writer>(database, options, sink);
    default:
        return nullptr;
    }
}

// ---- The run -----------------------------------------------------------------------------------------------

GedcomExport::GedcomExport(Database& database, ExportWizardData& options) : database_(database), options_(options)
{
    // With 5.5.1, media are always written as files beside the GEDCOM file, whatever the option
    // said.
    if (options_.format == ExportFormatGedcom551)
        options_.gedcomAttachments = GedcomAttachmentsExternal;
}

GedcomExport::~GedcomExport()
{
    // A run that started but never finished gives up its transaction and abandons the sink's file.
    if (transaction_)
        Cancel();
}

bool GedcomExport::Start()
{
    // The writer is made first, so an unknown format fails before any file exists. If no
    // transaction can be had, Cancel abandons the file just created. For example, 10 persons, 3
    // sources, 2 repositories and no media give total_ = 2 + 20 + 3 + 0 = 25; the persons count
    // twice because the families phase counts as many steps.
    writer_ = MakeGedcomWriter(options_.format, database_, options_, sink_);
    if (writer_ == nullptr || !CreateExportFile(sink_, database_, options_.outputPath))
        return false;
    transaction_ = StartExportTransaction(database_);
    if (transaction_ == nullptr) {
        Cancel();
        return false;
    }
    counts_ = writer_->Counts();
    total_ = std::int64_t {counts_.repositories} + 2 * std::int64_t {counts_.persons} + counts_.sources +
             counts_.media;
    // families_ is emptied before the persons phase fills it.
    writer_->Families().Clear();
    writer_->WriteHeader();
    writer_->WriteSubmitter();
    phase_ = Phase::Persons;
    index_ = 0;
    return true;
}

std::int64_t GedcomExport::PhaseCount() const
{
    // The families phase uses familyCount_, which is known only once the persons phase ends; Done
    // has no records.
    switch (phase_) {
    case Phase::Persons:
        return counts_.persons;
    case Phase::Families:
        return familyCount_;
    case Phase::Media:
        return counts_.media;
    case Phase::Repositories:
        return counts_.repositories;
    case Phase::Sources:
        return counts_.sources;
    case Phase::Done:
        break;
    }
    return 0;
}

void GedcomExport::WriteRecord()
{
    // index_ is the record id in every phase, and the family number in the families phase.
    const auto id = static_cast<std::int32_t>(index_);
    switch (phase_) {
    case Phase::Persons:
        writer_->WriteIndividuals(id);
        break;
    case Phase::Families:
        writer_->WriteFamilies(static_cast<std::uint32_t>(id));
        // The total counts as many family steps as persons.
        if (index_ > counts_.persons)
            return;
        break;
    case Phase::Media:
        writer_->WriteObjects(id);
        break;
    case Phase::Repositories:
        writer_->WriteRepositories(id);
        break;
    case Phase::Sources:
        writer_->WriteSources(id);
        break;
    case Phase::Done:
        return;
    }
    ++done_;
}

bool GedcomExport::Step()
{
    // Writes at most one record per call: it advances index_, writes if the index is within the
    // phase's count, and otherwise moves on to the next phase and tries again. An empty phase is
    // passed within the same call. Returns false only once every phase is done.
    while (phase_ != Phase::Done) {
        ++index_;
        if (index_ <= PhaseCount()) {
            WriteRecord();
            return true;
        }
        if (phase_ == Phase::Persons)
            familyCount_ = writer_->Families().Count();
        // After the families phase, done_ is set to exactly the two person shares, however many
        // families there were, so the later phases start from the right point.
        if (phase_ == Phase::Families)
            done_ = 2 * std::int64_t {counts_.persons};
        phase_ = static_cast<Phase>(static_cast<int>(phase_) + 1);
        index_ = 0;
    }
    return false;
}

int GedcomExport::Progress() const
{
    // A percentage of total_, capped at 100; a run with nothing to write counts as complete.
    if (total_ <= 0)
        return 100;
    return static_cast<int>(std::min<std::int64_t>(100, done_ * 100 / total_));
}

bool GedcomExport::Finish()
{
    // False when Start did not succeed or the run was cancelled. The transaction is released
    // before the sink finishes the file.
    if (writer_ == nullptr || !transaction_)
        return false;
    writer_->WriteTrailer();
    transaction_.reset();
    return sink_.Finish();
}

void GedcomExport::Cancel()
{
    // Drops the transaction and abandons the output file; the destructor calls this while the
    // transaction is still held.
    transaction_.reset();
    sink_.Abandon();
}

bool ExportGedcomFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress)
{
    // RunExportToEnd drives the run and reports its progress; its result is returned.
    GedcomExport run(database, options);
    return RunExportToEnd(run, progress);
}
