/*
 * Writes the database as one GEDML document, the XML form of GEDCOM 5.5. GedmlExport drives
 * GedmlWriter through four phases: persons, families, repositories and sources. Begin creates the
 * writer, counts the records and writes the prolog, header and submitter. WriteRecord passes each
 * phase's ids to the matching Write method, and End closes the root. Families are not read from a
 * table: they collect in families_ while persons write their couple events and relationships. The
 * families phase therefore has to come after the persons phase.
 */
#include "exchange/gedml_writer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/schema.h"
#include "exchange/export_text.h"
#include "exchange/gedcom_lines.h"
#include "exchange/gedcom_writer.h"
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
#include "records/media_files.h"
#include "records/media_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "settings/settings.h"

namespace {

// The submitter's id: "S" ids are the sources', and source 1 would be met twice.
constexpr const char* SubmitterId = "U1";

} // namespace

GedmlWriter::GedmlWriter(Database& database, const ExportWizardData& options, ExportSink& sink)
    : XmlDocumentWriter(database, options, sink), partners_(database)
{
}

void GedmlWriter::WriteReferenceStart(const char* tag, const char* prefix, std::int64_t id)
{
    WriteIdTag(tag, "REF", prefix, id);
}

// The element is closed at once, so a reference carries no children; callers that need a NOTE or
// other child use WriteReferenceStart and close the tag themselves.
void GedmlWriter::WriteReference(const char* tag, const char* prefix, std::int64_t id)
{
    WriteReferenceStart(tag, prefix, id);
    out_ += "</";
    out_ += tag;
    out_ += '>';
}

void GedmlWriter::WriteProlog()
{
    // The GED root opened here stays open until WriteEnd, so every record written in between
    // becomes its child.
    WriteText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><GED>");
}

void GedmlWriter::WriteEnd()
{
    WriteText("</GED>");
}

void GedmlWriter::WriteHeader()
{
    // Today's date comes from the local clock. Day and month are narrowed into the DateValue's
    // byte fields, and the year goes in through SetYear.
    const platform::LocalTime now = platform::CurrentLocalTime();
    DateValue today = EmptyDateValue();
    today.day = static_cast<std::uint8_t>(now.day);
    today.month = static_cast<std::uint8_t>(now.month);
    today.SetYear(now.year);
    // A fixed buffer for AppendGedcomDate, which is given its size so the formatted date cannot
    // run past it.
    char date[64] = "";
    WriteText("<HEAD>");
    WriteElement("SOUR", GedcomProductName);
    WriteElement("DATE", AppendGedcomDate(today, date, sizeof date));
    // The SUBM reference is written only when there is an owner name, the same case in which
    // WriteSubmitter writes the SUBMITTER record it points at.
    if (database_.header.ownerName[0] != '\0') {
        WriteText("<SUBM REF=\"");
        WriteText(SubmitterId);
        WriteText("\"></SUBM>");
    }
    // Version, form and character set are fixed text and do not depend on the database.
    WriteText("<GEDC><VERS>5.5</VERS><FORM>LINEAGE-LINKED</FORM></GEDC><CHAR>ANSI</CHAR></HEAD>");
}

void GedmlWriter::WriteSubmitter()
{
    const std::string_view owner = RowFieldText(database_.header.ownerName);
    if (owner.empty())
        return;
    WriteText("<SUBMITTER ID=\"");
    WriteText(SubmitterId);
    WriteText("\">");
    // The owner name is escaped, not written as raw markup, so characters such as < in it cannot
    // break the element.
    AppendXmlText(out_, owner);
    WriteText("</SUBMITTER>");
}

void GedmlWriter::WriteNoteText(std::string_view tag, const NoteText& note)
{
    // A null or empty note text writes nothing, not an empty element.
    if (note.Text() != nullptr && note.Text()[0] != '\0')
        WriteElement(tag, note.Text());
}

void GedmlWriter::WriteNoteById(std::string_view tag, std::int32_t noteId)
{
    // Note id 0 means the record has no note.
    if (noteId == 0)
        return;
    NoteText note(noteId, database_);
    WriteNoteText(tag, note);
}

void GedmlWriter::WriteDate(const DateRange& range)
{
    // The date is formatted with the screen date picture. An empty result, such as an unset range,
    // leaves out the DATE element.
    const std::string text = GedcomDateText(range, ScreenDatePicture());
    if (!text.empty())
        WriteElement("DATE", text);
}

void GedmlWriter::WritePlace(std::int32_t placeId)
{
    if (placeId == 0)
        return;
    PlaceRecord place(database_);
    // Read returns 0 on success; a place that fails to read is left out silently.
    if (place.Read(placeId) == 0)
        WriteElement("PLAC", FormatPlaceParts(place.row.parts));
}

void GedmlWriter::WriteAddress(std::int32_t addressId)
{
    AddressRecord address(database_);
    // The || short-circuits, so a zero id is never read, and a failed read also writes nothing.
    if (addressId == 0 || address.Read(addressId) == 0)
        return;
    const AddressRow& row = address.row;
    const std::pair<const char*, std::string_view> lines[] = {{"ADR1", RowFieldText(row.line1)},
                                                              {"ADR2", RowFieldText(row.line2)},
                                                              {"CITY", RowFieldText(row.city)},
                                                              {"CTRY", RowFieldText(row.country)}};
    // With all four lines empty, no ADDR element is written, so the output never holds an empty
    // <ADDR></ADDR>.
    if (std::none_of(std::begin(lines), std::end(lines), [](const auto& line) { return !line.second.empty(); }))
        return;
    WriteText("<ADDR>");
    // Lines go out in the fixed order ADR1, ADR2, CITY, CTRY, and empty ones are skipped.
    for (const auto& [tag, text] : lines)
        if (!text.empty())
            WriteElement(tag, text);
    WriteText("</ADDR>");
}

void GedmlWriter::WriteNameElement(std::int32_t nameId, RecordList<ExcerptRef>* references)
{
    NameRecord name(database_);
    // With nameId 0 the record is not read, and the NAME element is built from an unread
    // NameRecord.
    if (nameId != 0)
        name.Read(nameId);
    // One buffer serves all three parts. Each part is appended to the output before the next Get
    // call overwrites the buffer, so the order of these calls matters.
    char text[NamePartsSize + 1];
    WriteText("<NAME>");
    AppendXmlText(out_, name.GetGivenNames(text, sizeof text));
    // The surname is wrapped in S between the plain text of the given names and the rest of the
    // name.
    WriteElement("S", name.GetSurname(text, sizeof text));
    AppendXmlText(out_, name.GetAfterSurname(text, sizeof text));
    if (references != nullptr)
        WriteCitation(*references);
    WriteText("</NAME>");
}

void GedmlWriter::WriteCitation(RecordList<ExcerptRef>& references)
{
    for (std::size_t i = 0; i < references.Count(); ++i) {
        const std::int32_t excerptId = references[i].row.excerptId;
        // Excerpts already in familyCitations_ are skipped because the FAM record cites them. The
        // check is a linear search for each reference.
        if (std::find(familyCitations_.begin(), familyCitations_.end(), excerptId) == familyCitations_.end())
            WriteExcerptCitation(excerptId);
    }
}

void GedmlWriter::WriteExcerptCitation(std::int32_t excerptId)
{
    // With sources excluded, no SOUR citation is written anywhere, since every citation passes
    // through here.
    if (options_.includeSources == 0)
        return;
    ExcerptRecord excerpt(database_);
    // Read returns nonzero on failure. The cited source must also exist in lookups_, so no SOUR
    // points at a SOURCE record that will not be written.
    if (excerpt.Read(excerptId) != 0 || excerpt.Id() == 0 || !lookups_.SourceExists(excerpt.row.sourceId))
        return;
    WriteReferenceStart("SOUR", "S", excerpt.row.sourceId);
    const std::string_view page = RowFieldText(excerpt.row.page);
    if (!page.empty())
        WriteElement("PAGE", page);
    const std::string text = NoteString(excerpt.row.textId, database_);
    if (!text.empty()) {
        WriteText("<DATA>");
        WriteElement("TEXT", text);
        WriteText("</DATA>");
    }
    // A negative certainty means the quality has no GEDCOM value, and QUAY is left out.
    const int certainty = GedcomCertainty(excerpt.row.quality);
    if (certainty >= 0)
        WriteElement("QUAY", std::to_string(certainty));
    WriteNoteById("NOTE", excerpt.row.noteId);
    WriteText("</SOUR>");
}

std::string GedmlWriter::WriteExternalMedia(MediaRecord& media)
{
    // A link without data (a file kept elsewhere) is named as stored: nothing is written for it.
    if (!media.HasData() || media.DataSize() == 0)
        return media.FileName();
    // The stored file name is sanitised and then passed through mediaNames_.Claim. Its result is
    // both the file's name beside the document and the FILE value.
    const std::string name = mediaNames_.Claim(SanitisedMediaFileName(media.FileName()));
    // The file goes in the folder of the output path, with the claimed name appended.
    const std::string path = std::string(ImportFolderOf(options_.outputPath)) + name;
    // A media file that cannot be written does not stop the export: the document still names it.
    if (!platform::FileExists(path))
        WriteMediaFile(media, path);
    return name;
}

void GedmlWriter::WriteObjectLink(RecordList<MediaRecord>& media)
{
    if (options_.includeObjects == 0)
        return;
    for (std::size_t i = 0; i < media.Count(); ++i) {
        MediaRecord& object = media[i];
        // The file is written first, so the name that FILE gives is known before the OBJE element
        // starts.
        const std::string name = WriteExternalMedia(object);
        WriteText("<OBJE>");
        WriteElement("FORM", object.GetFileExtension());
        const std::string title = object.Description();
        if (!title.empty())
            WriteElement("TITL", title);
        WriteElement("FILE", name);
        WriteNoteById("NOTE", object.NoteId());
        WriteText("</OBJE>");
    }
}

void GedmlWriter::WriteNameAssertion(std::int32_t id)
{
    NameAssertion assertion(database_);
    assertion.ReadAndLoad(id);
    // An assertion that failed to load, or that has no name, writes nothing.
    if (assertion.Id() == 0 || assertion.Name() == nullptr)
        return;
    // The excerpt refs are loaded here so that the name's citations are written inside its NAME
    // element.
    assertion.LoadExcerptRefs();
    WriteNameElement(assertion.row.nameId, &assertion.ExcerptRefs());
}

void GedmlWriter::WriteEventStart(const EventType& type)
{
    // A type without a tag is written as a generic event named by its type rather than dropped.
    const std::int32_t tag = type.row.gedcomTag;
    // The generic tag, and any tag outside 0 to GedcomTagCount-1, give a plain EVEN with a TYPE.
    // For example, tag -1 on a type named Census writes <EVEN><TYPE>Census</TYPE>.
    if (tag == GedcomEven || tag < 0 || tag >= GedcomTagCount) {
        WriteText("<EVEN>");
        WriteElement("TYPE", RowFieldText(type.row.name));
    } else {
        WriteText("<EVEN EV=\"");
        // GedcomTag is called only after the range check above, so its index is always in range.
        WriteText(GedcomTag(tag));
        WriteText("\">");
    }
}

template <class Assertion>
void GedmlWriter::WriteEventDetails(Assertion& assertion)
{
    WriteDate(assertion.Date());
    WritePlace(assertion.row.placeId);
    WriteAddress(assertion.row.addressId);
    assertion.LoadExcerptRefs();
    WriteCitation(assertion.ExcerptRefs());
    WriteNoteById("NOTE", assertion.row.noteId);
    WriteText("</EVEN>");
}

void GedmlWriter::WriteAttributeAssertion(std::int32_t id)
{
    AttributeAssertion attribute(database_);
    if (!ReadWithType(attribute, id))
        return;
    WriteEventStart(*attribute.Type());
    // The attribute's value becomes the text of EVEN, placed between the start tag and the
    // details.
    AppendXmlText(out_, AttributeValueString(attribute));
    WriteEventDetails(attribute);
}

void GedmlWriter::WriteEvent(EventAssertion& event)
{
    WriteEventStart(*event.Type());
    WriteEventDetails(event);
}

void GedmlWriter::WritePersonEvents(std::int32_t personId, std::int32_t eventId)
{
    EventAssertion event(database_);
    if (!ReadWithType(event, eventId))
        return;
    // Events with more than two principals are dropped. Those with fewer than two are written
    // inside INDI, and those with exactly two go to the couple's family.
    const int principals = event.Type()->row.principals;
    if (principals > 2)
        return;
    if (principals < 2) {
        WriteEvent(event);
        return;
    }
    // The couple comes from partners_, and GetFamily finds or creates their entry in the family
    // map.
    const auto [husband, wife] = partners_.CoupleOf(eventId);
    GedcomFamily& family = GetFamily(husband, wife);
    // Both partners reach the same event through their own links, so the check keeps it from being
    // added to the family twice.
    if (!family.HasEvent(eventId))
        family.AddEvent(eventId);
    // This picks the linked flag of whichever partner is being written. Person id 0, or a person
    // who is neither partner, gets no flag and writes no FAMS.
    bool* linked = personId == 0                 ? nullptr
                   : personId == family.husband ? &family.husbandLinked
                   : personId == family.wife    ? &family.wifeLinked
                                                : nullptr;
    // The flag makes FAMS appear once per partner and family, however many couple events the two
    // share.
    if (linked != nullptr && !*linked) {
        WriteReference("FAMS", "F", family.number);
        *linked = true;
    }
}

void GedmlWriter::WriteInfoAssertion(std::int32_t id)
{
    InfoAssertion info(database_);
    if (info.Read(id) != 0 || info.Id() == 0)
        return;
    WriteNoteById("NOTE", info.row.textId);
    WriteNoteById("NOTE", info.row.noteId);
}

void GedmlWriter::WriteFamilyLinks(std::int32_t personId, std::int32_t relationshipId)
{
    Relationship relationship(database_);
    relationship.ReadAndLoad(relationshipId);
    if (relationship.Id() == 0)
        return;
    // Only links not yet written reach the callback. A child link becomes FAMC, any other becomes
    // FAMS, and each carries the relationship's note.
    ForEachNewFamilyLink(families_, partners_, personId, relationship, [&](FamilyLink link, const GedcomFamily& family) {
        WriteFamilyLink(link == FamilyLink::Child ? "FAMC" : "FAMS", family.number, relationship.row.noteId);
    });
}

void GedmlWriter::WriteFamilyLink(const char* tag, std::uint32_t number, std::int32_t noteId)
{
    // The start tag stays open so the optional NOTE lands inside it before the close.
    WriteReferenceStart(tag, "F", number);
    WriteNoteById("NOTE", noteId);
    WriteText("</");
    WriteText(tag);
    WriteText(">");
}

// ---- Records ----------------------------------------------------------------------------------------------

void GedmlWriter::WriteIndividuals(std::int32_t id)
{
    PersonRecord person(database_);
    person.Read(id);
    if (person.Id() == 0)
        return;
    // The ID is "I" plus the person id, the same form the HUSB, WIFE and CHIL references use.
    WriteIdTag("INDI", "ID", "I", id);
    WriteNameElement(person.row.nameId, nullptr);
    // A sex not recorded is no man's: U, as the GEDCOM writers write it.
    WriteText(person.row.sex == SexFemale ? "<SEX>F</SEX>"
              : person.row.sex == SexMale ? "<SEX>M</SEX>"
                                          : "<SEX>U</SEX>");
    // Links are walked in their stored order, and each kind goes to its writer. Unknown kinds are
    // ignored.
    person.LoadLinks(nullptr);
    auto& links = person.Links();
    for (std::size_t i = 0; i < links.Count(); ++i) {
        const AssertionLinkRow& link = links[i].row;
        switch (link.kind) {
        case AssertionName:
            WriteNameAssertion(link.assertionId);
            break;
        case AssertionAttribute:
            WriteAttributeAssertion(link.assertionId);
            break;
        case AssertionEvent:
            // The person id lets a couple event mark this person's FAMS link as written.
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
    // The person's own citations and media follow all the assertions.
    if (options_.includeSources != 0) {
        person.LoadExcerptRefs();
        WriteCitation(person.ExcerptRefs());
    }
    if (options_.includeObjects != 0) {
        person.LoadMedia();
        WriteObjectLink(person.Media());
    }
    WriteNoteById("NOTE", person.row.noteId);
    WriteText("</INDI>");
}

void GedmlWriter::WriteFamilies(std::uint32_t number)
{
    // A number with no family in the map writes nothing.
    GedcomFamily* family = families_.Family(number);
    if (family == nullptr)
        return;
    WriteIdTag("FAM", "ID", "F", number);
    // The shared family writer emits the family's events, citations and notes through these
    // callbacks. It also receives familyCitations_, so the event citations that WriteCitation
    // writes skip excerpts the FAM record already cites.
    WriteFamilyRecord(database_, partners_, *family, options_.includeSources != 0, familyCitations_,
                      {[this](EventAssertion& event) { WriteEvent(event); },
                       [this](std::int32_t excerptId) { WriteExcerptCitation(excerptId); },
                       [this](std::int32_t noteId) { WriteNoteById("NOTE", noteId); }});
    if (family->husband != 0)
        WriteReference("HUSB", "I", family->husband);
    if (family->wife != 0)
        WriteReference("WIFE", "I", family->wife);
    for (const std::int32_t child : family->children)
        WriteReference("CHIL", "I", child);
    // The family is released only after its HUSB, WIFE and CHIL references are written, because
    // they read the family's fields.
    families_.Release(number);
    WriteText("</FAM>");
}

void GedmlWriter::WriteRepositories(std::int32_t id)
{
    if (options_.includeRepositories == 0)
        return;
    RepositoryRecord repository(database_);
    repository.Read(id);
    if (repository.Id() == 0)
        return;
    // The ID is "R" plus the repository id, the form the REPO references in sources point at.
    WriteIdTag("REPOSIT", "ID", "R", id);
    WriteElement("NAME", RowFieldText(repository.row.name));
    WriteAddress(repository.row.addressId);
    WriteNoteById("NOTE", repository.row.noteId);
    WriteText("</REPOSIT>");
}

void GedmlWriter::WriteSources(std::int32_t id)
{
    if (options_.includeSources == 0)
        return;
    SourceRecord source(database_);
    source.Read(id);
    if (source.Id() == 0)
        return;
    WriteIdTag("SOURCE", "ID", "S", id);
    WriteElement("AUTH", RowFieldText(source.row.author));
    WriteElement("TITL", RowFieldText(source.row.title));
    WriteElement("ABBR", RowFieldText(source.row.shortTitle));
    WriteElement("PUBL", RowFieldText(source.row.published));
    // The source's stored text is written under TEXT, and its separate note under NOTE below.
    WriteNoteById("TEXT", source.row.textId);
    if (options_.includeRepositories != 0) {
        source.LoadRepositoryRefs();
        auto& references = source.RepositoryRefs();
        for (std::size_t i = 0; i < references.Count(); ++i) {
            const RepositoryRefRow& reference = references[i].row;
            // References to repositories not in lookups_ are skipped, so REPO never points at a
            // missing record.
            if (!lookups_.RepositoryExists(reference.repositoryId))
                continue;
            WriteReferenceStart("REPO", "R", reference.repositoryId);
            WriteNoteById("TEXT", reference.noteId);
            const std::string_view callNumber = RowFieldText(reference.callNumber);
            if (!callNumber.empty())
                WriteElement("CALN", callNumber);
            WriteText("</REPO>");
        }
    }
    WriteNoteById("NOTE", source.row.noteId);
    WriteText("</SOURCE>");
}

// ---- The run ----------------------------------------------------------------------------------------------

namespace {

// PhaseCount and WriteRecord switch on these values, with persons first so the family map is full
// before the families phase.
enum GedmlPhase : int { GedmlPersons, GedmlFamilies, GedmlRepositories, GedmlSources };

} // namespace

GedmlExport::GedmlExport(Database& database, ExportWizardData& options) : PhasedExportRun(database, options) {}

std::int64_t GedmlExport::Begin()
{
    // The writer exists only from Begin onward, so PhaseCount, WriteRecord and End need Begin to
    // have run first.
    writer_ = std::make_unique<GedmlWriter>(database_, options_, sink_);
    auto highest = [this](TableNumber table) {
        // A negative count from tlvNumberOfRecords is clamped to 0.
        return std::max(tlvNumberOfRecords(database_.TableId(table), database_.file), 0);
    };
    persons_ = highest(TablePerson);
    repositories_ = highest(TableRepository);
    sources_ = highest(TableSource);
    writer_->WriteProlog();
    writer_->WriteHeader();
    writer_->WriteSubmitter();
    // Persons are counted twice in the total. For example, 100 persons, 5 repositories and 20
    // sources give 225.
    return std::int64_t {repositories_} + 2 * std::int64_t {persons_} + sources_;
}

std::int64_t GedmlExport::PhaseCount(int phase)
{
    switch (phase) {
    case GedmlPersons:
        return persons_;
    case GedmlFamilies:
        // The family count is read from the map when asked, so it reflects the families the
        // persons phase gathered.
        return writer_->Families().Count();
    case GedmlRepositories:
        return repositories_;
    case GedmlSources:
        return sources_;
    default:
        // An unknown phase reports -1.
        return -1;
    }
}

void GedmlExport::WriteRecord(int phase, std::int32_t id)
{
    switch (phase) {
    case GedmlPersons:
        writer_->WriteIndividuals(id);
        break;
    case GedmlFamilies:
        // In this phase the id is a family number in the map, not a record id.
        writer_->WriteFamilies(static_cast<std::uint32_t>(id));
        break;
    case GedmlRepositories:
        writer_->WriteRepositories(id);
        break;
    case GedmlSources:
        writer_->WriteSources(id);
        break;
    default:
        break;
    }
}

void GedmlExport::End()
{
    // Closes the GED root that WriteProlog opened.
    writer_->WriteEnd();
}

bool ExportGedmlFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress)
{
    GedmlExport run(database, options);
    // The run and its writer live only for this call, and the progress callback is handed straight
    // to RunExportToEnd.
    return RunExportToEnd(run, progress);
}
