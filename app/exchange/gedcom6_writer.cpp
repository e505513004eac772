/*
 * Writes the database as one GEDCOM XML 6.0 document, appending every piece to the writer's buffer
 * out_. Gedcom6Export drives a phased run. Begin creates the writer, counts each phase's records
 * and writes the prolog; WriteRecord hands each id to the writer method of its phase; EndPhase
 * slips in the contact records after the events; End closes the root. Each record writer reads its
 * rows from the database and skips ids that fail to read. Links, notes, dates, places, addresses
 * and citations are built by shared helpers, and citations are left out unless sources are
 * written, since they point at source records.
 */
#include "exchange/gedcom6_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/date_format.h"
#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/name_record.h"
#include "core/place_record.h"
#include "core/schema.h"
#include "core/typed_parts.h"
#include "exchange/export_text.h"
#include "exchange/gedcom_lines.h"
#include "exchange/gedcom_writer.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "platform/local_time.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "settings/settings.h"

namespace {

// The words of the codes, by code; a code outside a table takes its first word.
constexpr const char* RelationWords[] = {"biological", "adopted", "foster", "other"};
// Index 0 of each table is the fallback word. Name and place codes are read with first = 1, so
// place code 4 maps to index 3, "country", and name code 4 maps to "surn".
constexpr const char* NamePartWords[] = {"unkw", "oth",  "cogn", "surn", "pref", "givn", "reln", "nick",
                                         "patr", "matr", "art",  "occn", "locn", "midl", "sufx", "tekn"};
constexpr const char* PlacePartWords[] = {"unknown", "other",  "continent", "country",  "state",   "county",
                                          "town",    "muni",   "citypart",  "building", "diocese", "deanery",
                                          "parish",  "farm",   "ocean",     "lake",     "mountain", "cemetery"};
constexpr const char* SourceMediaWords[] = {"unknown",     "other",     "audio", "digital", "fiche", "handwritten",
                                            "inscription", "microfilm", "photo", "printed", "video"};
constexpr const char* MonthCodes[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Subtracts first from code and falls back to words[0] when the index leaves the table. For
// example, WordOf(MonthCodes, 12, 1) gives index 11, "DEC", while a month of 0 or 13 gives "JAN".
template <std::size_t N>
const char* WordOf(const char* const (&words)[N], int code, int first = 0)
{
    const int index = code - first;
    return index >= 0 && index < static_cast<int>(N) ? words[index] : words[0];
}

// The event types GEDCOM XML names by a word of its own, some with the vital event they stand for.
struct EventWord {
    // Compared as text with GedcomTag names to find the word of a tag code.
    const char* tag;
    // Written as the EventRec's Type attribute in place of the event type's stored name.
    const char* type;
    // Written as the VitalType attribute when not null.
    const char* vital; // null when none
};
// The order here does not matter, because EventWordOf indexes the entries by tag code.
constexpr EventWord EventWords[] = {
    {"BIRT", "birth", "birth"},
    {"CHR", "christening", "birth"},
    {"DEAT", "death", "death"},
    {"BURI", "burial", "death"},
    {"CREM", "cremation", "death"},
    {"PROB", "will probate", "death"},
    {"WILL", "will", "death"},
    {"MARR", "marriage", "marriage"},
    {"ENGA", "engagement", "marriage"},
    {"MARC", "marriage contract", "marriage"},
    {"MARB", "marriage banns", "marriage"},
    {"MARL", "marriage license", "marriage"},
    {"MARS", "marriage settlement", "marriage"},
    {"DIV", "divorce", nullptr},
    {"DIVF", "filed for divorce", nullptr},
    {"ANUL", "annulment", nullptr},
    {"CONF", "confirmation", nullptr},
    {"CHRA", "adult christening", nullptr},
    {"BAPM", "baptism", nullptr},
    {"BLES", "blessing", nullptr},
    {"BARM", "bar mitzvah", nullptr},
    {"BASM", "bas mitzvah", nullptr},
    {"CENS", "census", nullptr},
    {"FCOM", "first communion", nullptr},
    {"ORDN", "ordination", nullptr},
    {"NATU", "naturalization", nullptr},
    {"EMIG", "emigration", nullptr},
    {"IMMI", "immigration", nullptr},
    {"GRAD", "graduation", nullptr},
    {"RETI", "retirement", nullptr},
};

// The word of a type's GEDCOM tag, null when the tag has none.
const EventWord* EventWordOf(int tag)
{
    // Built on the first call. Each word is compared with the name of every tag code, and each
    // matching code gets a pointer to the word. After that, a lookup is one array index, and codes
    // without a word stay null.
    static const auto byTag = [] {
        std::array<const EventWord*, GedcomTagCount> table {};
        for (const EventWord& word : EventWords)
            for (int code = 0; code < GedcomTagCount; ++code)
                if (std::strcmp(GedcomTag(code), word.tag) == 0)
                    table[static_cast<std::size_t>(code)] = &word;
        return table;
    }();
    // Codes outside 0..GedcomTagCount-1 give null, just as codes without a word do.
    return tag >= 0 && tag < GedcomTagCount ? byTag[static_cast<std::size_t>(tag)] : nullptr;
}

// The Calendar attribute's value of the calendars written as GEDCOM date text; "" for the unknown calendar,
// null for those written in the display form.
const char* CalendarName(std::uint8_t calendar)
{
    switch (calendar) {
    // The empty name makes Gedcom6DateElement write a date element without a Calendar attribute.
    case CalendarUnknown:
        return "";
    case CalendarGregorian:
        return "Gregorian";
    case CalendarJulian:
        return "Julian";
    case CalendarHebrew:
        return "Hebrew";
    case CalendarFrench:
        return "French";
    default:
        return nullptr;
    }
}

// GEDCOM date text without its calendar escapes ("@#DJULIAN@ "): the calendar is an attribute here.
std::string WithoutCalendarEscapes(std::string text)
{
    // Each escape runs from "@#D" to the next '@', and the erase also takes one space right after
    // it. For example, "@#DJULIAN@ 5 MAR 1700" becomes "5 MAR 1700". The search resumes at the
    // erase point, because the following text has moved there. An escape with no closing '@' stops
    // the loop and is kept.
    for (std::size_t at = text.find("@#D"); at != std::string::npos; at = text.find("@#D", at)) {
        const std::size_t end = text.find('@', at + 3);
        if (end == std::string::npos)
            break;
        text.erase(at, end + 1 - at + (end + 1 < text.size() && text[end + 1] == ' ' ? 1 : 0));
    }
    return text;
}

// The parentheses mark the content as a phrase rather than a date in GEDCOM form; the phrase text
// is escaped.
std::string PhraseElement(std::string_view phrase)
{
    std::string element = "<date>(";
    AppendXmlText(element, phrase);
    element += ")</date>";
    return element;
}

} // namespace

std::string Gedcom6DateElement(const DateRange& range, const char* picture)
{
    // A text range writes its phrase, or nothing at all when the phrase is empty.
    if (range.type == DateRangeText) {
        const std::string_view phrase = range.Text();
        return phrase.empty() ? std::string() : PhraseElement(phrase);
    }
    // Only a range has a second date whose calendar counts: the unused one of a single date is empty.
    const DateValue& first = range.dates.first;
    const bool pair = range.type == DateRangeFromTo || range.type == DateRangeBetween;
    const char* calendar = CalendarName(first.calendar);
    // One Calendar attribute cannot describe two calendars. So a Julian FROM with a Gregorian TO,
    // or any calendar that CalendarName does not name, is shown in the display form as a phrase.
    if (calendar == nullptr || (pair && range.dates.second.calendar != first.calendar)) {
        char shown[256] = "";
        // The display form is cut to the 256-byte buffer, and a null picture formats with an empty
        // one.
        FormatDateRange(shown, sizeof shown, range, picture != nullptr ? picture : "", false, false);
        return PhraseElement(shown);
    }
    // GedcomDateText may embed calendar escapes, which are stripped because the calendar goes into
    // the attribute. An empty result means the range says nothing, so no element is written.
    const std::string text = WithoutCalendarEscapes(GedcomDateText(range, picture));
    if (text.empty())
        return text;
    std::string element = calendar[0] == '\0' ? "<date>" : std::string("<date Calendar=\"") + calendar + "\">";
    AppendXmlText(element, text);
    element += "</date>";
    return element;
}

// The screen date picture is read once here and used for every phrase date of the run.
Gedcom6Writer::Gedcom6Writer(Database& database, const ExportWizardData& options, ExportSink& sink)
    : XmlDocumentWriter(database, options, sink), picture_(ScreenDatePicture())
{
}

// Ref is the prefix followed by the id, matching the Id that WriteIdTag gives the target record.
// For example, ("IndividualRec", "IN", 42) writes <Link Target="IndividualRec" Ref="IN42"/>.
// Target and prefix are written unescaped, so callers pass fixed literals.
void Gedcom6Writer::WriteLink(const char* target, const char* prefix, std::int64_t id)
{
    out_ += "<Link Target=\"";
    out_ += target;
    out_ += "\" Ref=\"";
    out_ += prefix;
    out_ += std::to_string(id);
    out_ += "\"/>";
}

void Gedcom6Writer::WriteNote(std::int32_t noteId)
{
    // Nothing is written when the note text comes back empty.
    const std::string note = NoteString(noteId, database_);
    if (!note.empty())
        WriteElement("Note", note);
}

void Gedcom6Writer::WriteDate(const DateRange& range)
{
    out_ += Gedcom6DateElement(range, picture_.c_str());
}

void Gedcom6Writer::WritePlace(std::int32_t placeId)
{
    PlaceRecord place(database_);
    // An id of 0 or a failed read writes no Place element.
    if (placeId == 0 || place.Read(placeId) != 0)
        return;
    const std::vector<TypedPart> parts = SplitTypedParts(place.row.parts, PlacePartsSize, PlaceFirstCharacter);
    // A place whose parts are all empty would give an empty PlaceName, so it is skipped as a
    // whole.
    if (std::none_of(parts.begin(), parts.end(), [](const TypedPart& part) { return !part.text.empty(); }))
        return;
    out_ += "<Place><PlaceName>";
    bool first = true;
    for (const TypedPart& part : parts) {
        if (part.text.empty())
            continue;
        // The comma goes between written parts only, never before the first one or after a skipped
        // empty part.
        if (!first)
            out_ += ", ";
        first = false;
        out_ += "<PlacePart Type=\"";
        out_ += WordOf(PlacePartWords, part.type, 1);
        out_ += "\">";
        AppendXmlText(out_, part.text);
        out_ += "</PlacePart>";
    }
    out_ += "</PlaceName></Place>";
}

void Gedcom6Writer::WriteMailAddress(std::initializer_list<std::string_view> lines)
{
    // Lines may be blank in the middle; only the non-empty ones become AddrLine elements, in the
    // given order.
    if (std::all_of(lines.begin(), lines.end(), [](std::string_view line) { return line.empty(); }))
        return;
    out_ += "<MailAddress>";
    for (const std::string_view line : lines)
        if (!line.empty())
            WriteElement("AddrLine", line);
    out_ += "</MailAddress>";
}

void Gedcom6Writer::WriteEvidence(RecordList<ExcerptRef>& references)
{
    // Citations point at source records, which are written only when sources are.
    if (options_.includeSources == 0 || references.Count() == 0)
        return;
    // The buffer size is recorded before the opening tag. If no citation survives, the output is
    // cut back to it, leaving no empty Evidence element.
    const std::size_t start = out_.size();
    out_ += "<Evidence>";
    bool any = false;
    for (std::size_t i = 0; i < references.Count(); ++i) {
        ExcerptRecord excerpt(database_);
        // A reference is skipped when its excerpt can't be read, has no id, or cites a source that
        // lookups_ does not know, since its Link would point at no SourceRec.
        if (excerpt.Read(references[i].row.excerptId) != 0 || excerpt.Id() == 0 ||
            !lookups_.SourceExists(excerpt.row.sourceId))
            continue;
        any = true;
        out_ += "<Citation>";
        WriteLink("SourceRec", "SR", excerpt.row.sourceId);
        const std::string_view page = RowFieldText(excerpt.row.page);
        if (!page.empty())
            WriteElement("WhereInSource", page);
        // The excerpt's own text becomes Extract, and its note follows as a separate Note.
        const std::string text = NoteString(excerpt.row.textId, database_);
        if (!text.empty())
            WriteElement("Extract", text);
        WriteNote(excerpt.row.noteId);
        out_ += "</Citation>";
    }
    if (any)
        out_ += "</Evidence>";
    else
        out_.resize(start);
}

void Gedcom6Writer::WriteProlog()
{
    // The local time is taken once. The day and month code are formatted with a four-digit year,
    // and a month outside 1..12 falls back to "JAN".
    const platform::LocalTime now = platform::CurrentLocalTime();
    char creation[160];
    std::snprintf(creation, sizeof creation, "<FileCreation Date=\"%02u %s %04u\" Time=\"%02u:%02u:%u.%u\">",
                  unsigned {now.day}, WordOf(MonthCodes, now.month, 1), unsigned {now.year}, unsigned {now.hour},
                  unsigned {now.minute}, unsigned {now.second}, unsigned {now.milliseconds});
    out_ += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><GEDCOM><HeaderRec>";
    out_ += creation;
    out_ += "<Product></Product>";
    WriteElement("ProductId", "VES");
    WriteElement("Version", GedcomProductVersion);
    WriteElement("Name", GedcomProductName);
    out_ += "<Supplier>";
    // The Supplier and Submitter links point at CN1 and CN2. WriteContacts writes those records
    // later, after the event records.
    WriteLink("ContactRec", "CN", 1);
    out_ += "</Supplier></FileCreation><Submitter>";
    WriteLink("ContactRec", "CN", 2);
    out_ += "</Submitter></HeaderRec>";
}

void Gedcom6Writer::WriteEnd()
{
    out_ += "</GEDCOM>";
}

void Gedcom6Writer::WriteFamily(std::int32_t relationshipId)
{
    Relationship relationship(database_);
    relationship.ReadAndLoad(relationshipId);
    if (relationship.Id() == 0)
        return;
    // The child is the link of the child's role; every other link is a parent, father or mother by sex.
    std::int32_t child = 0, father = 0, mother = 0;
    // The first child-role link is the child. Every other link, including a second child-role
    // link, counts as a parent: female goes to mother, and any other sex to father. A later parent
    // of the same side replaces the earlier one.
    auto& links = relationship.Links();
    for (std::size_t i = 0; i < links.Count(); ++i) {
        const AssertionLinkRow& link = links[i].row;
        if (link.roleId == RelationshipChildRole && child == 0)
            child = link.personId;
        else
            (lookups_.SexOf(link.personId) == SexFemale ? mother : father) = link.personId;
    }
    // Opens the FamilyRec with Id "FM" and the relationship id, which is the form the Ref of
    // WriteLink targets.
    WriteIdTag("FamilyRec", "Id", "FM", relationshipId);
    if (father != 0) {
        out_ += "<HusbFath>";
        WriteLink("IndividualRec", "IN", father);
        out_ += "</HusbFath>";
    }
    if (mother != 0) {
        out_ += "<WifeMoth>";
        WriteLink("IndividualRec", "IN", mother);
        out_ += "</WifeMoth>";
    }
    if (child != 0) {
        out_ += "<Child>";
        WriteLink("IndividualRec", "IN", child);
        // A relation code outside the table gives "biological". The word is written only toward
        // the parents who were found.
        const char* word = WordOf(RelationWords, relationship.row.relation);
        if (father != 0)
            WriteElement("RelToFath", word);
        if (mother != 0)
            WriteElement("RelToMoth", word);
        out_ += "</Child>";
    }
    WriteNote(relationship.row.noteId);
    // The excerpt references are loaded only now, after the links have been used.
    relationship.LoadExcerptRefs();
    WriteEvidence(relationship.ExcerptRefs());
    out_ += "</FamilyRec>";
}

void Gedcom6Writer::WriteIndividualName(std::int32_t nameId, const char* type)
{
    NameRecord name(database_);
    // An id of 0 skips the read, but the IndivName element is still written with the record's
    // unread row.
    if (nameId != 0)
        name.Read(nameId);
    if (type != nullptr) {
        out_ += "<IndivName Type=\"";
        out_ += type;
        out_ += "\">";
    } else {
        out_ += "<IndivName>";
    }
    // Each part's type code selects its word with first = 1, so code 4 is written as "surn".
    for (const TypedPart& part : SplitTypedParts(name.row.parts, NamePartsSize, NameFirstCharacter)) {
        out_ += "<NamePart Type=\"";
        out_ += WordOf(NamePartWords, part.type, 1);
        out_ += "\">";
        AppendXmlText(out_, part.text);
        out_ += "</NamePart>";
    }
    out_ += "</IndivName>";
}

void Gedcom6Writer::WritePersonalInformation(std::int32_t attributeId)
{
    AttributeAssertion attribute(database_);
    if (attribute.Read(attributeId) != 0 || attribute.Id() == 0)
        return;
    // The type is loaded for its name. Without a type, the Type attribute is written empty.
    attribute.LoadType();
    out_ += "<PersInfo Type=\"";
    if (attribute.Type() != nullptr)
        AppendXmlText(out_, RowFieldText(attribute.Type()->row.name));
    out_ += "\">";
    const std::string value = AttributeValueString(attribute);
    if (!value.empty())
        WriteElement("Information", value);
    // Information, date and place follow in that order, and the date and place add nothing when
    // they are empty.
    WriteDate(attribute.Date());
    WritePlace(attribute.row.placeId);
    out_ += "</PersInfo>";
}

void Gedcom6Writer::WriteIndividual(std::int32_t personId)
{
    PersonRecord person(database_);
    person.Read(personId);
    if (person.Id() == 0)
        return;
    WriteIdTag("IndividualRec", "Id", "IN", personId);
    WriteIndividualName(person.row.nameId, nullptr);
    // The links are loaded once and scanned three times by kind. This groups the elements: names,
    // then Gender, then PersInfo, then notes, whatever the order of the links.
    person.LoadLinks(nullptr);
    auto& links = person.Links();
    for (std::size_t i = 0; i < links.Count(); ++i) {
        if (links[i].row.kind != AssertionName)
            continue;
        NameAssertion alias(database_);
        if (alias.Read(links[i].row.assertionId) == 0 && alias.Id() != 0)
            WriteIndividualName(alias.row.nameId, "alias");
    }
    // Any sex other than male or female is written as U.
    out_ += person.row.sex == SexMale ? "<Gender>M</Gender>" : person.row.sex == SexFemale ? "<Gender>F</Gender>"
                                                                                          : "<Gender>U</Gender>";
    for (std::size_t i = 0; i < links.Count(); ++i)
        if (links[i].row.kind == AssertionAttribute)
            WritePersonalInformation(links[i].row.assertionId);
    for (std::size_t i = 0; i < links.Count(); ++i) {
        if (links[i].row.kind != AssertionInfo)
            continue;
        InfoAssertion info(database_);
        // Each info assertion contributes its text as a Note, ahead of the person's own note.
        if (info.Read(links[i].row.assertionId) == 0 && info.Id() != 0)
            WriteNote(info.row.textId);
    }
    WriteNote(person.row.noteId);
    person.LoadExcerptRefs();
    WriteEvidence(person.ExcerptRefs());
    out_ += "</IndividualRec>";
}

void Gedcom6Writer::WriteEvent(std::int32_t eventId)
{
    EventAssertion event(database_);
    if (event.Read(eventId) != 0 || event.Id() == 0)
        return;
    event.LoadType();
    const EventType* type = event.Type();
    // A type with id 0 counts as none, so it gets no standard word.
    const EventWord* word = type != nullptr && type->Id() != 0 ? EventWordOf(type->row.gedcomTag) : nullptr;
    WriteIdTag("EventRec", "Id", "EV", eventId, true);
    out_ += " Type=\"";
    // A standard word wins over the stored name. Without either, Type is written empty.
    if (word != nullptr)
        out_ += word->type;
    else if (type != nullptr)
        AppendXmlText(out_, RowFieldText(type->row.name));
    out_ += '"';
    if (word != nullptr && word->vital != nullptr) {
        out_ += " VitalType=\"";
        out_ += word->vital;
        out_ += '"';
    }
    out_ += '>';
    event.LoadLinks();
    // Each link of the event becomes a Participant, whatever its role. Role is added only when
    // lookups_ has a name for it.
    for (std::size_t i = 0; i < event.Links().Count(); ++i) {
        const AssertionLinkRow& link = event.Links()[i].row;
        out_ += "<Participant>";
        WriteLink("IndividualRec", "IN", link.personId);
        const std::string& role = lookups_.RoleName(link.roleId);
        if (!role.empty())
            WriteElement("Role", role);
        out_ += "</Participant>";
    }
    WriteDate(event.Date());
    WritePlace(event.row.placeId);
    WriteNote(event.row.noteId);
    event.LoadExcerptRefs();
    WriteEvidence(event.ExcerptRefs());
    out_ += "</EventRec>";
}

void Gedcom6Writer::WriteContacts()
{
    // CN1 is the fixed record of the program's maker, and its text is a literal.
    out_ += "<ContactRec Id=\"CN1\" Type=\"business\"><Name>Halmyr</Name><Email>support@halmyr.example</Email>"
            "<URI>http://www.halmyr.example/</URI></ContactRec>";
    const DatabaseHeader& header = database_.header;
    out_ += "<ContactRec Id=\"CN2\" Type=\"person\">";
    // The owner's fields come from the database header. Name is written even when empty, and the
    // other fields only when present.
    WriteElement("Name", RowFieldText(header.ownerName));
    WriteMailAddress({RowFieldText(header.ownerAddress1), RowFieldText(header.ownerAddress2),
                      RowFieldText(header.ownerCity), RowFieldText(header.ownerAddress4)});
    const std::string_view phone = RowFieldText(header.ownerPhone);
    if (!phone.empty())
        WriteElement("Phone", phone);
    out_ += "</ContactRec>";
}

void Gedcom6Writer::WriteSource(std::int32_t id)
{
    if (options_.includeSources == 0)
        return;
    SourceRecord source(database_);
    source.Read(id);
    if (source.Id() == 0)
        return;
    // The start tag is left open so that the Type attribute can follow, as in WriteEvent.
    WriteIdTag("SourceRec", "Id", "SR", id, true);
    out_ += " Type=\"";
    // Media codes index from 0, and a code beyond the table is written as "unknown".
    out_ += WordOf(SourceMediaWords, source.row.media);
    out_ += "\">";
    if (options_.includeRepositories != 0) {
        source.LoadRepositoryRefs();
        auto& references = source.RepositoryRefs();
        for (std::size_t i = 0; i < references.Count(); ++i) {
            const RepositoryRefRow& reference = references[i].row;
            // References to repositories that lookups_ does not know are skipped, so every
            // Repository link has a RepositoryRec to point at.
            if (!lookups_.RepositoryExists(reference.repositoryId))
                continue;
            out_ += "<Repository>";
            WriteLink("RepositoryRec", "RP", reference.repositoryId);
            const std::string_view callNumber = RowFieldText(reference.callNumber);
            if (!callNumber.empty())
                WriteElement("CallNbr", callNumber);
            out_ += "</Repository>";
        }
    }
    // Title is always written; Author and Publishing only when not empty.
    WriteElement("Title", RowFieldText(source.row.title));
    for (const auto& [tag, text] : {std::pair {"Author", RowFieldText(source.row.author)},
                                    std::pair {"Publishing", RowFieldText(source.row.published)}})
        if (!text.empty())
            WriteElement(tag, text);
    WriteNote(source.row.noteId);
    out_ += "</SourceRec>";
}

void Gedcom6Writer::WriteRepository(std::int32_t id)
{
    if (options_.includeRepositories == 0)
        return;
    RepositoryRecord repository(database_);
    repository.Read(id);
    if (repository.Id() == 0)
        return;
    WriteIdTag("RepositoryRec", "Id", "RP", id);
    WriteElement("Name", RowFieldText(repository.row.name));
    AddressRecord address(database_);
    // The phone is stored on the address row, so hasAddress gates both the MailAddress and the
    // Phone element.
    const bool hasAddress = repository.row.addressId != 0 && address.Read(repository.row.addressId) != 0;
    const AddressRow& row = address.row;
    if (hasAddress)
        WriteMailAddress({RowFieldText(row.line1), RowFieldText(row.line2), RowFieldText(row.city),
                          RowFieldText(row.country)});
    for (const auto& [tag, text] : {std::pair {"Phone", hasAddress ? RowFieldText(row.phone) : std::string_view()},
                                    std::pair {"Email", RowFieldText(repository.row.email)},
                                    std::pair {"URI", RowFieldText(repository.row.url)}})
        if (!text.empty())
            WriteElement(tag, text);
    WriteNote(repository.row.noteId);
    out_ += "</RepositoryRec>";
}

// ---- The run ----------------------------------------------------------------------------------------------

namespace {

// The phase values index counts_ and Gedcom6PhaseTables, in the order the run goes through them.
// The contacts are not a phase of their own.
enum Gedcom6Phase : int { Gedcom6Families, Gedcom6Individuals, Gedcom6Events, Gedcom6Sources, Gedcom6Repositories };
constexpr TableNumber Gedcom6PhaseTables[] = {TableRelationship, TablePerson, TableEvent2, TableSource,
                                              TableRepository};

} // namespace

Gedcom6Export::Gedcom6Export(Database& database, ExportWizardData& options) : PhasedExportRun(database, options)
{
}

std::int64_t Gedcom6Export::Begin()
{
    // The writer exists only from here on, so Writer() and the other calls need Begin to have run
    // first.
    writer_ = std::make_unique<Gedcom6Writer>(database_, options_, sink_);
    std::int64_t total = 0;
    for (std::size_t phase = 0; phase < std::size(counts_); ++phase) {
        // A source or repository phase counts 0 when the options leave it out. The progress total
        // then covers only records that will be written.
        const bool written = (phase != Gedcom6Sources || options_.includeSources != 0) &&
                             (phase != Gedcom6Repositories || options_.includeRepositories != 0);
        counts_[phase] =
            written ? std::max(tlvNumberOfRecords(database_.TableId(Gedcom6PhaseTables[phase]), database_.file), 0)
                    : 0;
        total += counts_[phase];
    }
    // The prolog is written after the counts, before any record.
    writer_->WriteProlog();
    return total;
}

std::int64_t Gedcom6Export::PhaseCount(int phase)
{
    // A phase outside the table gives -1.
    return phase >= 0 && phase < static_cast<int>(std::size(counts_)) ? counts_[phase] : -1;
}

void Gedcom6Export::WriteRecord(int phase, std::int32_t id)
{
    switch (phase) {
    case Gedcom6Families:
        writer_->WriteFamily(id);
        break;
    case Gedcom6Individuals:
        writer_->WriteIndividual(id);
        break;
    case Gedcom6Events:
        writer_->WriteEvent(id);
        break;
    case Gedcom6Sources:
        writer_->WriteSource(id);
        break;
    case Gedcom6Repositories:
        writer_->WriteRepository(id);
        break;
    // Unknown phases write nothing.
    default:
        break;
    }
}

void Gedcom6Export::EndPhase(int phase)
{
    // This places the ContactRec elements after the last EventRec and before the first SourceRec.
    if (phase == Gedcom6Events)
        writer_->WriteContacts();
}

void Gedcom6Export::End()
{
    writer_->WriteEnd();
}

bool ExportGedcom6XmlFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress)
{
    Gedcom6Export run(database, options);
    // Returns whatever RunExportToEnd reports for the run.
    return RunExportToEnd(run, progress);
}
