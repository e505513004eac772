/*
 * Writes the record store as one Wexmor XML document. Output goes through a fixed buffer that is
 * handed to the host's WriteOutput whenever it fills, and once more at the end. Write emits the
 * header, then repositories, sources, excerpts, event types, persons, assertions and tasks in that
 * order, and each section returns its count for the totals. Ids are a letter plus a running number
 * given in write order, so a reference is right only while every walk over a store keeps the same
 * order. Texts are XML-escaped on the way out, and media files are inspected once per path and
 * embedded as Base64 when they are regular and small enough.
 */
#include "gedcom/wexmor_writer.h"

#include "gedcom/decimal.h"
#include "gedcom/gedcom_reader.h"

#include <cstdio>
#include <cstdlib>

namespace pendrax {

namespace {

// Citation date texts are cut to this many bytes before their parentheses are stripped.
constexpr size_t kDataDateLimit = 31;
// 54 bytes are 18 full groups of three, so every line except the last has no '=' padding.
constexpr size_t kBase64LineBytes = 54; // 72 characters of Base64

// word is the class written for an event type or attribute; code is the getText code passed to the
// host for the description text.
struct TypeEntry {
    Tag tag;
    const char* word;
    int code;
};

// Several tags share one class word, but each tag has its own code. LookUp is given -1 for a tag
// missing from this table, which gives class "other" and an empty description.
constexpr TypeEntry kEventTypes[] = {
    {Tag::BIRT, "birth", 1000},        {Tag::CHR, "baptism", 1001},       {Tag::DEAT, "death", 1002},
    {Tag::BURI, "burial", 1003},       {Tag::CREM, "cremation", 1004},    {Tag::ADOP, "adoption", 1005},
    {Tag::BAPM, "baptism", 1006},      {Tag::BARM, "confirmation", 1007}, {Tag::BASM, "confirmation", 1008},
    {Tag::BLES, "blessing", 1009},     {Tag::CHRA, "baptism", 1010},      {Tag::CONF, "confirmation", 1011},
    {Tag::FCOM, "other", 1012},        {Tag::ORDN, "ordination", 1013},   {Tag::NATU, "naturalization", 1014},
    {Tag::EMIG, "emigration", 1015},   {Tag::IMMI, "immigration", 1016},  {Tag::CENS, "census", 1017},
    {Tag::PROB, "other", 1018},        {Tag::WILL, "other", 1019},        {Tag::GRAD, "graduation", 1020},
    {Tag::RETI, "retirement", 1021},   {Tag::RESI, "residence", 1022},    {Tag::ANUL, "annulment", 1035},
    {Tag::DIV, "divorce", 1036},       {Tag::DIVF, "divorce", 1037},      {Tag::ENGA, "marriage", 1038},
    {Tag::MARR, "marriage", 1039},     {Tag::MARB, "marriage", 1040},     {Tag::MARC, "marriage", 1041},
    {Tag::MARL, "marriage", 1042},     {Tag::MARS, "marriage", 1043},     {Tag::BAPL, "baptism", 1044},
    {Tag::CONL, "confirmation", 1045}, {Tag::ENDL, "other", 1046},        {Tag::SLGC, "other", 1047},
    {Tag::SLGS, "marriage", 1048},
};

// For a tag missing from this table, LookUp is given 0, so the description becomes host_.Text(0).
constexpr TypeEntry kAttributeTypes[] = {
    {Tag::CAST, "caste", 1023},      {Tag::DSCR, "physical", 1024},    {Tag::EDUC, "education", 1025},
    {Tag::IDNO, "idnumber", 1026},   {Tag::NATI, "nationality", 1027}, {Tag::NCHI, "other", 1028},
    {Tag::NMR, "other", 1029},       {Tag::OCCU, "work", 1030},        {Tag::PROP, "property", 1031},
    {Tag::RELI, "religion", 1032},   {Tag::SSN, "idnumber", 1033},     {Tag::TITL, "title", 1034},
    {Tag::UserEMAIL, "email", 1049}, {Tag::UserUID, "other", 1050},
};

// The class word and getText code of a tag; "other" and code 0 (or none) outside the table.
template <size_t N> TypeEntry LookUp(const TypeEntry (&table)[N], Tag tag, int missingCode)
{
    // Linear search: the first entry with the tag wins.
    for (const TypeEntry& entry : table)
        if (entry.tag == tag)
            return entry;
    return TypeEntry{tag, "other", missingCode};
}

// A calendar without a word here gives nullptr, and WriteSimpleDate then writes no cal attribute.
const char* CalendarWord(Calendar calendar)
{
    switch (calendar) {
    case Calendar::Hebrew:
        return "hebrew";
    case Calendar::French:
        return "french";
    case Calendar::Gregorian:
        return "gregorian";
    case Calendar::Julian:
        return "julian";
    default:
        return nullptr;
    }
}

// CR LF goes only between two non-empty texts: Join("a", "b") is "a\r\nb", while Join("", "b") is
// "b".
std::string Join(std::string_view first, std::string_view second)
{
    std::string joined(first);
    if (!first.empty() && !second.empty())
        joined += "\r\n";
    return joined += second;
}

// What goes before an event's or attribute's notes: its extras, and the phrase of an interpreted date, which
// the date itself cannot hold.
std::string Leading(const GedcomDate& date, std::string_view extras)
{
    // A text date already shows its phrase inside the date element, so only an interpreted date
    // adds its phrase. For example, extras "x" with the phrase "spring" give "x\r\n(spring)".
    if (date.kind == DateKind::None || date.kind == DateKind::Text || date.text.empty())
        return std::string(extras);
    return Join(extras, "(" + date.text.str() + ")");
}

} // namespace

// The reserve allows about one escaped character in ten. Bytes of 0x80 and above pass through
// unchanged, because the compare below is made on unsigned char.
void AppendGedcomText(std::string& out, std::string_view text, bool gedcom)
{
    // The extra room leaves space for the entities that escaping adds.
    out.reserve(out.size() + text.size() + text.size() / 10 + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // With gedcom set, "a@@b" becomes "a@b"; a single '@' is kept as it is.
        case '@':
            out += c;
            // A doubled at sign of a GEDCOM text stands for one.
            if (gedcom && i + 1 < text.size() && text[i + 1] == '@')
                ++i;
            break;
        default:
            // Control characters other than tab and line ends are not allowed in XML: they become blanks.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n' ? ' ' : c;
            break;
        }
    }
}

std::string EscapeXml(std::string_view text)
{
    std::string out;
    AppendGedcomText(out, text, false);
    return out;
}

std::string EscapeGedcomText(std::string_view text)
{
    std::string out;
    AppendGedcomText(out, text, true);
    return out;
}

// Each group of three bytes gives four characters. A final group of one or two bytes is padded
// with '=': "M" (0x4D) gives group 0x4D0000, which gives "TQ==".
void AppendBase64Line(std::string& out, std::string_view bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        size_t count = std::min<size_t>(3, bytes.size() - i);
        if (count > 1)
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (count > 2)
            group |= static_cast<uint8_t>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += count > 1 ? alphabet[(group >> 6) & 63] : '=';
        out += count > 2 ? alphabet[group & 63] : '=';
    }
}

// Lines of 72 characters are joined by CR LF. For example, 309 bytes make five full lines of 54
// bytes plus one line of 39 bytes.
std::string EncodeBase64(std::string_view bytes)
{
    std::string lines;
    lines.reserve(bytes.size() / 3 * 4 + bytes.size() / kBase64LineBytes * 2 + 4);
    for (size_t i = 0; i < bytes.size(); i += kBase64LineBytes) {
        if (i)
            lines += "\r\n";
        AppendBase64Line(lines, bytes.substr(i, kBase64LineBytes));
    }
    return lines;
}

// FormatDecimal writes the digits into the local buffer and returns their length; the read-back
// test shows a year of 44 padded to "0044".
void AppendPadded(std::string& out, int value, int width)
{
    char text[16];
    out.append(text, FormatDecimal(text, value, width));
}

// The year is written as its absolute value; WriteSimpleDate marks a negative year with
// era="before". So 15 MAR 44 BC (year -44) gives "0044-03-15". A second year adds "/NN", as in
// "1700/01-02-10". The time is added only when withTime is set and hour >= 0, and the seconds only
// when second >= 0.
std::string FormatSimpleDate(const SimpleDate& date, bool withTime)
{
    std::string formatted;
    AppendPadded(formatted, std::abs(date.year), 4);
    if (date.secondYear >= 0) {
        formatted += '/';
        AppendPadded(formatted, date.secondYear, 2);
    }
    formatted += '-';
    AppendPadded(formatted, date.month, 2);
    formatted += '-';
    AppendPadded(formatted, date.day, 2);
    if (withTime && date.hour >= 0) {
        formatted += 'T';
        AppendPadded(formatted, date.hour, 2);
        formatted += ':';
        AppendPadded(formatted, date.minute, 2);
        if (date.second >= 0) {
            formatted += ':';
            AppendPadded(formatted, date.second, 2);
        }
    }
    // The result is kept within 31 characters.
    if (formatted.size() > 31)
        formatted.resize(31);
    return formatted;
}

// The writer keeps references to the store, the options and the host, so all three must outlive
// it. The buffer is left uninitialised because only its first used_ bytes are ever sent.
WexmorWriter::WexmorWriter(RecordStore& store, const ConvertOptions& options, ConvertHost& host)
    : store_(store), options_(options), host_(host), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize))
{
}

// Copies in pieces and flushes whenever the buffer is full, so a text longer than the buffer
// reaches the host in several WriteOutput calls.
void WexmorWriter::PutLarge(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == kBufferSize)
            Flush();
        size_t piece = std::min(text.size(), kBufferSize - used_);
        std::memcpy(buffer_.get() + used_, text.data(), piece);
        used_ += piece;
        text.remove_prefix(piece);
    }
}

// escaped_ is reused so that each text costs no allocation of its own; PutBase64 uses the same
// member, and each clears it before use.
void WexmorWriter::PutText(std::string_view text)
{
    escaped_.clear();
    AppendGedcomText(escaped_, text);
    Put(escaped_);
}

// Nothing is sent for an empty buffer; used_ is reset either way.
void WexmorWriter::Flush()
{
    if (used_)
        host_.WriteOutput({buffer_.get(), used_});
    used_ = 0;
}

// The content must already be escaped; only TextElement escapes.
void WexmorWriter::Element(std::string_view name, std::string_view escapedContent)
{
    Put("<");
    Put(name);
    Put(">");
    Put(escapedContent);
    Put("</");
    Put(name);
    Put(">");
}

void WexmorWriter::TextElement(std::string_view name, std::string_view text)
{
    Put("<");
    Put(name);
    Put(">");
    PutText(text);
    Put("</");
    Put(name);
    Put(">");
}

void WexmorWriter::TextElementIfAny(std::string_view name, std::string_view text)
{
    if (!text.empty())
        TextElement(name, text);
}

// For example, ('P', 12) gives "P12".
WexmorWriter::Id WexmorWriter::IdRef(char letter, int number)
{
    Id id;
    id.text[0] = letter;
    id.size = 1 + FormatDecimal(id.text + 1, number);
    return id;
}

// The sections are written in the order the read-back test reads them, each to its own end code.
// The final Flush sends the last, partly filled buffer.
void WexmorWriter::Write()
{
    // The declared encoding is ISO-8859-1, and AppendGedcomText passes 8-bit bytes through
    // unchanged.
    Put("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    Put("<wexmor xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"wexmor20.xsd\">");
    Put("<file><version>200</version><level>3</level></file>");
    WriteHeader();
    Counts counts;
    counts.repositories = WriteRepositories();
    counts.sources = WriteSources();
    counts.excerpts = WriteExcerpts();
    counts.eventTypes = WriteEventTypes();
    counts.persons = WritePersons();
    counts.assertions = WriteAssertions();
    counts.tasks = WriteTasks();
    WriteTotals(counts);
    Put("</wexmor>");
    Flush();
}

void WexmorWriter::WriteHeader()
{
    // The exporting system is the product name, else the system, else "Unknown".
    const Header& header = store_.header;
    Put("<header>");
    TextElement("exportingsystem", !header.product.empty()  ? header.product
                                   : !header.system.empty() ? header.system
                                                            : std::string("Unknown"));
    TextElement("version", header.version.empty() ? std::string("Unknown") : header.version);
    WriteSimpleDate("exported", header.date, nullptr, true);
    // Only the first submitter whose xref matches is written as owner; if none matches, no owner
    // element is written.
    if (!header.submitter.empty()) {
        for (const Submitter& submitter : store_.submitters) {
            if (submitter.xref != header.submitter)
                continue;
            Put("<owner>");
            TextElement("name", submitter.name);
            WriteAddress(submitter.address);
            // The submitter's own email is used first, then the email of its address.
            TextElementIfAny("email", !submitter.email.empty() ? std::string_view(submitter.email)
                                                               : submitter.address.email.view());
            Put("</owner>");
            break;
        }
    }
    Put("</header>");
}

// Repositories are numbered R1 upwards in store order; sources find that number through
// repositoryXrefs.
int WexmorWriter::WriteRepositories()
{
    int number = 0;
    for (const Repository& repository : store_.repositories) {
        Put("<repository id=\"");
        Put(IdRef('R', ++number));
        Put("\">");
        TextElement("name", repository.name);
        WriteAddress(repository.address);
        TextElementIfAny("email", repository.address.email);
        TextElementIfAny("uri", repository.address.web);
        WriteNotes(repository.notes);
        WriteChange(repository.change);
        Put("</repository>");
    }
    return number;
}

int WexmorWriter::WriteSources()
{
    int number = 0;
    for (const Source& source : store_.sources) {
        Put("<source id=\"");
        Put(IdRef('S', ++number));
        Put("\">");
        TextElement("author", source.author);
        TextElement("title", source.title);
        TextElement("shorttitle", source.shortTitle);
        TextElementIfAny("published", source.published);
        // Find runs before the empty check. A result of 0 means the pointer names no repository,
        // and then no repositoryref is written.
        if (int repository = store_.repositoryXrefs.Find(source.repository.pointer);
            !source.repository.pointer.empty() && repository != 0) {
            Put("<repositoryref ref=\"");
            Put(IdRef('R', repository));
            Put("\">");
            TextElementIfAny("callnumber", source.repository.callNumber);
            WriteNotes(source.repository.notes);
            Put("</repositoryref>");
        }
        TextElementIfAny("text", source.text);
        WriteMediaLinks(source.media);
        WriteNotes(source.notes);
        WriteChange(source.change);
        Put("</source>");
    }
    // A citation that names no source record gets a source of its own, numbered on in the citations' order.
    store_.citations.ForEach<Citation>(store_.recordTexts, [&](const Citation& citation) {
        if (!citation.pointer.empty())
            return;
        Put("<source id=\"");
        Put(IdRef('S', ++number));
        Put("\">");
        Put("<author></author>");
        TextElement("title", citation.sourceText);
        Put("<shorttitle></shorttitle>");
        WriteNotes(citation.notes);
        Put("</source>");
    });
    return number;
}

int WexmorWriter::WriteExcerpts()
{
    int number = 0;
    // Starts at the number of real sources, so that each pointerless citation gets the next
    // made-up number, as WriteSources gave it. For example, with 3 sources and citations [pointer,
    // none, none], the made-up sources are S4 and S5.
    int madeUpSource = static_cast<int>(store_.sources.size()); // the last made-up source met
    store_.citations.ForEach<Citation>(store_.recordTexts, [&](const Citation& citation) {
        Put("<excerpt id=\"");
        // Excerpts are X1 upwards in citation order; the citation numbers that records hold in
        // their citations lists are these same numbers.
        Put(IdRef('X', number + 1));
        Put("\">");
        // The cut comes first, then the stripping: "(JAN 1900)" becomes "JAN 1900". With a date
        // but no data text, the text is "JAN 1900:\r\n".
        std::string date(citation.dataDate.view().substr(0, kDataDateLimit));
        if (!date.empty() && date.front() == '(')
            date.erase(0, 1);
        if (!date.empty() && date.back() == ')')
            date.pop_back();
        if (!date.empty() || !citation.dataText.empty())
            TextElement("text", date.empty() ? citation.dataText.str() : date + ":\r\n" + citation.dataText.str());
        int source;
        if (!citation.pointer.empty()) {
            // Only a citation of a source record writes a quality: QUAY 3, 2 and 1 become 98, 95
            // and 90, and any other value becomes 80.
            if (!citation.quality.empty()) {
                const char* quality = citation.quality == "3"   ? "98"
                                      : citation.quality == "2" ? "95"
                                      : citation.quality == "1" ? "90"
                                                                : "80";
                Element("quality", quality);
            }
            source = store_.sourceXrefs.Find(citation.pointer);
        } else {
            source = ++madeUpSource;
        }
        TextElementIfAny("page", citation.page);
        Element("sourceref", IdRef('S', source));
        WriteNotes(citation.notes);
        Put("</excerpt>");
        ++number;
    });
    return number;
}

// Event types are E1 upwards in store order, and events name them through typeNumber. A type's own
// code (descriptionCode >= 0) wins over the table's. TYPE text wins over both. An unknown tag with
// no code gets an empty description.
int WexmorWriter::WriteEventTypes()
{
    int number = 0;
    for (const EventType& type : store_.eventTypes) {
        TypeEntry entry = LookUp(kEventTypes, type.tag, -1);
        Put("<eventtype id=\"");
        Put(IdRef('E', ++number));
        Put("\" class=\"");
        Put(entry.word);
        Put("\">");
        int code = type.descriptionCode >= 0 ? type.descriptionCode : entry.code;
        if (!type.typeText.empty())
            TextElement("description", type.typeText);
        else
            Element("description", code >= 0 ? EscapeXml(host_.Text(code)) : std::string());
        Element("gedcomtag", std::string(TagName(type.tag)));
        // roles is 2 only for eventClass 2; every other class gets 1.
        Element("roles", type.eventClass == 2 ? "2" : "1");
        Put("</eventtype>");
    }
    return number;
}

// Persons are numbered P1 upwards in the order of this walk; WriteAssertions and the Find lookups
// for families and tasks count in the same order. Only the first name goes into the person
// element.
int WexmorWriter::WritePersons()
{
    int number = 0;
    store_.persons.ForEach<Person>(store_.recordTexts, [&](const Person& person) {
        const char* sex = person.sex == 1 ? "male" : person.sex == 2 ? "female" : "unknown";
        Put("<person id=\"");
        Put(IdRef('P', ++number));
        Put("\" sex=\"");
        Put(sex);
        Put("\">");
        if (person.names.empty())
            WriteUnknownName();
        else
            WritePersonalName(person.names.front());
        WriteExcerptRefs(person.extras->citations);
        WriteMediaLinks(person.extras->media);
        TextElementIfAny("note", person.extras->text);
        WriteChange(person.extras->change);
        Put("</person>");
    });
    return number;
}

// assertionCounter_ runs across persons and families, so each assertion id in the file is
// different.
void WexmorWriter::StartAssertion()
{
    Put("<assertion id=\"");
    Put(IdRef('A', ++assertionCounter_));
    Put("\">");
}

// personNumber is counted in the same walk as WritePersons, so the P ids written here match.
int WexmorWriter::WriteAssertions()
{
    int count = 0;
    int personNumber = 0;
    store_.persons.ForEach<Person>(
        store_.recordTexts, [&](const Person& person) { count += WritePersonAssertions(person, ++personNumber); });
    store_.families.ForEach<Family>(store_.recordTexts,
                                    [&](const Family& family) { count += WriteFamilyAssertions(family); });
    return count;
}

// The first name is already the person's name, so it becomes an alias only when it cites or has a
// note. Every later name always becomes an alias.
int WexmorWriter::WritePersonAssertions(const Person& person, int personNumber)
{
    int count = 0;
    const Id personRef = IdRef('P', personNumber);
    for (size_t i = 0; i < person.names.size(); ++i) {
        const Name& name = person.names[i];
        bool hasNote = false;
        for (const Note& note : name.notes)
            hasNote = hasNote || !NoteText(note).empty() || !note.pointer.empty();
        if (i == 0 && name.citations.empty() && !hasNote)
            continue;
        StartAssertion();
        Put("<alias negative=\"false\">");
        WritePersonalName(name);
        Element("personref", personRef);
        Put("</alias>");
        WriteExcerptRefs(name.citations);
        WriteNotes(name.notes);
        Put("</assertion>");
        ++count;
    }
    for (const Attribute& attribute : person.extras->attributes) {
        // For an attribute tag missing from the table, the class is "other" and the code is 0.
        TypeEntry entry = LookUp(kAttributeTypes, attribute.tag, 0);
        StartAssertion();
        Put("<attribute>");
        if (!attribute.details->typeText.empty())
            TextElement("description", attribute.details->typeText);
        else
            Element("description", EscapeXml(host_.Text(entry.code)));
        Element("textclass", entry.word);
        TextElement("text", attribute.value);
        Element("personref", personRef);
        WriteDate(attribute.date);
        WritePlace(attribute.place);
        WriteAddress(attribute.details->address);
        Put("</attribute>");
        WriteExcerptRefs(attribute.citations);
        // An attribute has no extras; only its date phrase comes before its notes.
        WriteNotes(attribute.details->notes, Leading(attribute.date, {}));
        Put("</assertion>");
        ++count;
    }
    for (const Event& event : person.events) {
        StartAssertion();
        Put("<event type=\"");
        Put(IdRef('E', event.typeNumber));
        Put("\">");
        Element("principal", personRef);
        WriteDate(event.date);
        WritePlace(event.place);
        WriteAddress(event.details->address);
        Put("</event>");
        WriteExcerptRefs(event.citations);
        // The note text runs as extras, then the date phrase, then each note, joined by CR LF.
        WriteNotes(event.details->notes, Leading(event.date, event.details->extras));
        Put("</assertion>");
        ++count;
    }
    for (const Note& note : person.extras->notes) {
        StartAssertion();
        Put("<info>");
        TextElement("text", NoteText(note));
        Element("personref", personRef);
        Put("</info>");
        WriteExcerptRefs(note.citations);
        Put("</assertion>");
        ++count;
    }
    return count;
}

// A family with neither husband nor wife writes nothing: no relationships, events or notes.
int WexmorWriter::WriteFamilyAssertions(const Family& family)
{
    // Indexed by the value of Relation; the read-back test reads index 1 back as adoptive.
    static const char* const kRelationWords[] = {"biological", "adoptive", "foster", "other"};
    int husband = family.husband.person;
    int wife = family.wife.person;
    if (husband == 0 && wife == 0)
        return 0;
    int count = 0;
    auto principals = [&](const char* element) {
        if (husband)
            Element(element, IdRef('P', husband));
        if (wife)
            Element(element, IdRef('P', wife));
    };
    // One relationship for a child of both parents alike; one for each parent where the child is the
    // child of each in another way (adopted by one of them). Each cites what the family record cites.
    auto relationship = [&](Relation relation, int father, int mother, int child) {
        StartAssertion();
        Put("<relationship negative=\"false\"><relation>");
        Put(kRelationWords[static_cast<int>(relation)]);
        Put("</relation>");
        if (father)
            Element("father", IdRef('P', father));
        if (mother)
            Element("mother", IdRef('P', mother));
        Element("child", IdRef('P', child));
        Put("</relationship>");
        WriteExcerptRefs(family.citations);
        Put("</assertion>");
        ++count;
    };
    for (const FamilyLink& child : family.children) {
        // A child adopted by the husband but born to the wife gives two assertions: an adoptive
        // one naming only the father, and a biological one naming only the mother. With just one
        // parent present, that parent's relation is used.
        if (child.relation == child.motherRelation || husband == 0 || wife == 0) {
            relationship(husband ? child.relation : child.motherRelation, husband, wife, child.person);
        } else {
            relationship(child.relation, husband, 0, child.person);
            relationship(child.motherRelation, 0, wife, child.person);
        }
    }
    // coupleType is an event-type number, and 0 means there is no couple event.
    if (family.coupleType != 0) {
        // The couple event carries the family that nothing else carries: an event of the family type without
        // a date, citing what the family record cites.
        StartAssertion();
        Put("<event type=\"");
        Put(IdRef('E', family.coupleType));
        Put("\">");
        principals("principal");
        Put("</event>");
        WriteExcerptRefs(family.citations);
        Put("</assertion>");
        ++count;
    }
    for (const Event& event : family.events) {
        StartAssertion();
        Put("<event type=\"");
        Put(IdRef('E', event.typeNumber));
        Put("\">");
        principals("principal");
        WriteDate(event.date);
        WritePlace(event.place);
        WriteAddress(event.details->address);
        Put("</event>");
        // What the event cites itself, then what the family record cites.
        WriteExcerptRefs(event.citations);
        WriteExcerptRefs(family.citations);
        WriteNotes(event.details->notes, Leading(event.date, event.details->extras));
        Put("</assertion>");
        ++count;
    }
    // Each family note names both spouses as personref.
    for (const Note& note : family.notes) {
        StartAssertion();
        Put("<info>");
        TextElement("text", NoteText(note));
        principals("personref");
        Put("</info>");
        WriteExcerptRefs(note.citations);
        Put("</assertion>");
        ++count;
    }
    return count;
}

// Tasks have no letter in their id. A task's personref is written only when its person xref is
// found, and its status is always "new".
int WexmorWriter::WriteTasks()
{
    int number = 0;
    for (const Task& task : store_.tasks) {
        // Task ids are plain numbers: the reader takes no letter here.
        Put("<task id=\"");
        Put(std::to_string(++number));
        Put("\">");
        TextElement("title", task.title);
        std::string problem;
        for (const Note& note : task.notes)
            problem = Join(problem, NoteText(note));
        TextElement("problem", problem);
        if (int person = task.personXref.empty() ? 0 : store_.personXrefs.Find(task.personXref))
            Element("personref", IdRef('P', person));
        Put("<status>new</status>");
        // A text date is written as statusdate text; any other kind writes its first date, with
        // its time.
        if (task.date.kind == DateKind::Text)
            TextElementIfAny("statusdate", task.date.text);
        else if (task.date.kind != DateKind::None)
            WriteSimpleDate("statusdate", task.date.first, nullptr, true);
        Put("</task>");
    }
    return number;
}

// Objectives are never written, so their total is 0, which the reader still checks against its
// objective section.
void WexmorWriter::WriteTotals(const Counts& counts)
{
    auto total = [&](const char* name, int count) { Element(name, std::to_string(count)); };
    Put("<total>");
    total("repositories", counts.repositories);
    total("sources", counts.sources);
    total("excerpts", counts.excerpts);
    total("eventtypes", counts.eventTypes);
    total("persons", counts.persons);
    total("assertions", counts.assertions);
    total("objectives", 0);
    total("tasks", counts.tasks);
    Put("</total>");
}

// A negative year is written as its absolute value with era="before"; the read-back test reads 44
// BC back with era 1.
void WexmorWriter::WriteSimpleDate(std::string_view name, const SimpleDate& date, const char* modifier,
                                  bool withTime)
{
    Put("<");
    Put(name);
    if (const char* calendar = CalendarWord(date.calendar)) {
        Put(" cal=\"");
        Put(calendar);
        Put("\"");
    }
    if (modifier) {
        Put(" mod=\"");
        Put(modifier);
        Put("\"");
    }
    if (date.year < 0)
        Put(" era=\"before\"");
    Put(">");
    Put(FormatSimpleDate(date, withTime));
    Put("</");
    Put(name);
    Put(">");
}

// A date of kind None writes no date element. A range writes two elements: from and to, or begin
// and end.
void WexmorWriter::WriteDate(const GedcomDate& date)
{
    if (date.kind == DateKind::None)
        return;
    Put("<date>");
    switch (date.kind) {
    case DateKind::Text:
        TextElement("text", date.text);
        break;
    case DateKind::Exact:
        WriteSimpleDate("exact", date.first, nullptr);
        break;
    case DateKind::About:
        WriteSimpleDate("exact", date.first, "about");
        break;
    case DateKind::Estimated:
        WriteSimpleDate("exact", date.first, "estimated");
        break;
    case DateKind::Before:
        WriteSimpleDate("exact", date.first, "before");
        break;
    case DateKind::After:
        WriteSimpleDate("exact", date.first, "after");
        break;
    case DateKind::From:
        WriteSimpleDate("from", date.first, nullptr);
        break;
    case DateKind::To:
        WriteSimpleDate("to", date.first, nullptr);
        break;
    case DateKind::FromTo:
        WriteSimpleDate("from", date.first, nullptr);
        WriteSimpleDate("to", date.second, nullptr);
        break;
    case DateKind::Between:
        WriteSimpleDate("begin", date.first, nullptr);
        WriteSimpleDate("end", date.second, nullptr);
        break;
    default:
        break;
    }
    Put("</date>");
}

// A year of 0 stands for no change date.
void WexmorWriter::WriteChange(const SimpleDate& change)
{
    if (change.year != 0)
        WriteSimpleDate("change", change, nullptr, true);
}

// The place is split at commas, and each part loses its leading blanks, but not its trailing ones.
// Empty parts are dropped, so "Zurich, , CH" gives two pnp elements.
void WexmorWriter::WritePlace(std::string_view place)
{
    if (place.empty())
        return;
    Put("<place>");
    // The whole text: the import keeps what a part's field cannot hold in the owner's note.
    std::string_view rest = place;
    for (;;) {
        size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        if (!part.empty())
            TextElement("pnp", part);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    Put("</place>");
}

// Email and web addresses are not written here; the callers that use them write them themselves.
// Each line is followed by <lf/>.
void WexmorWriter::WriteAddress(const Address& address)
{
    if (address.lines.empty() && address.phone.empty() && address.fax.empty())
        return;
    Put("<address>");
    for (const Text& line : address.lines) {
        TextElement("ap", line);
        Put("<lf/>");
    }
    TextElementIfAny("phone", address.phone);
    TextElementIfAny("fax", address.fax);
    Put("</address>");
}

// A note is either inline text or a pointer to a note record; noteXrefs gives a 1-based index, and
// a pointer to no record gives an empty text.
std::string_view WexmorWriter::NoteText(const Note& note) const
{
    if (note.pointer.empty())
        return note.text;
    int record = store_.noteXrefs.Find(note.pointer);
    return record ? std::string_view(store_.notes[record - 1].text) : std::string_view();
}

// If the leading text and every note are empty, no note element is written.
void WexmorWriter::WriteNotes(const std::vector<Note>& notes, std::string_view leading)
{
    std::string text(leading);
    for (const Note& note : notes)
        text = Join(text, NoteText(note));
    TextElementIfAny("note", text);
}

// The numbers are excerpt numbers, written as X ids.
void WexmorWriter::WriteExcerptRefs(const std::vector<int>& citations)
{
    for (int citation : citations)
        Element("excerptref", IdRef('X', citation));
}

void WexmorWriter::WriteUnknownName()
{
    Put("<personalname><np tp=\"unkw\">Unknown</np></personalname>");
}

// With structured names on and at least one part present, the parts are written. Otherwise the
// NAME value is split at its slashes: before the first slash is the given name or an unknown part,
// between the slashes is the surname, and after them is an unknown part. So "Ann & Bo /Lee/" gives
// "Ann & Bo " and "Lee", and the empty text after the last slash is dropped.
void WexmorWriter::WritePersonalName(const Name& name)
{
    auto part = [&](const char* type, std::string_view text) {
        if (text.empty())
            return;
        Put("<np tp=\"");
        Put(type);
        Put("\">");
        PutText(text);
        Put("</np>");
    };
    Put("<personalname>");
    const NameParts& parts = *name.parts;
    // A name without parts under it is its NAME value, structured names or not ("1 ALIA Brunty").
    const bool anyPart = !parts.prefix.empty() || !parts.given.empty() || !parts.nickname.empty() ||
                         !parts.surnamePrefix.empty() || !parts.surname.empty() || !parts.suffix.empty();
    if (options_.structuredNames && anyPart) {
        part("pref", parts.prefix);
        part("givn", parts.given);
        part("nick", parts.nickname);
        part("art", parts.surnamePrefix);
        part("surn", parts.surname);
        part("sufx", parts.suffix);
    } else {
        std::string_view value = name.value; // whole: the import keeps what its fields cannot hold
        size_t first = value.find('/');
        part(options_.givenNameFirst ? "givn" : "unkw", value.substr(0, first));
        if (first != std::string_view::npos) {
            std::string_view rest = value.substr(first + 1);
            size_t second = rest.find('/');
            part("surn", rest.substr(0, second));
            if (second != std::string_view::npos)
                part("unkw", rest.substr(second + 1));
        }
    }
    Put("</personalname>");
}

// Shares escaped_ with PutText, which is only safe because the two are never nested.
void WexmorWriter::PutBase64(std::string_view bytes)
{
    // Line by line into the output: a large file is never held twice over as text.
    for (size_t i = 0; i < bytes.size(); i += kBase64LineBytes) {
        if (i)
            Put("\r\n");
        escaped_.clear();
        AppendBase64Line(escaped_, bytes.substr(i, kBase64LineBytes));
        Put(escaped_);
    }
}

// The first link to a path inspects it. A path that is not a regular file is logged and left out,
// now and at every later link. A regular file over the embed limit is logged and linked by name. A
// smaller one is copied if asked, named, and embedded when Read gives bytes. Any other status is
// linked by name without a log. At later links, a path that was not left out is named again, but
// never embedded again.
void WexmorWriter::WriteMediaFile(std::string_view pathView, int line, bool copy)
{
    if (pathView.empty())
        return;
    const std::string path(pathView);
    MediaFiles& media = host_.Media();
    // first is true only when the path was not in mediaSeen_ yet.
    auto [entry, first] = mediaSeen_.try_emplace(path);
    MediaEntry& seen = entry->second;
    if (first) {
        // The file is looked at, logged and read once, however many links name it.
        MediaStatus status = media.Inspect(path);
        std::string shown = "FILE " + path;
        if (status.kind == MediaStatus::NotRegular) {
            LogLine(host_, options_, LogMediaNotRegular, line, shown);
            seen.leftOut = true;
            return;
        }
        if (status.kind == MediaStatus::Regular && status.size > kMediaEmbedLimit) {
            LogLine(host_, options_, LogMediaTooLarge, line, shown);
        } else if (status.kind == MediaStatus::Regular) {
            if (copy)
                seen.copy = media.CopyToCurrentFolder(path);
            if (seen.copy)
                Element("externalfile", EscapeXml(*seen.copy));
            TextElement("originalfile", path);
            if (auto bytes = media.Read(path)) {
                Put("<bin>");
                PutBase64(*bytes);
                Put("</bin>");
            }
            return;
        }
    }
    if (seen.leftOut)
        return;
    // Embedded before, too large or missing: linked by its name.
    if (seen.copy)
        Element("externalfile", EscapeXml(*seen.copy));
    TextElement("originalfile", path);
}

// Files of object records are copied only when copyObjectFiles is 1.
void WexmorWriter::WriteMediaRecord(const MediaObject& object)
{
    Put("<object>");
    WriteMediaFile(object.file, object.fileLine, options_.copyObjectFiles == 1);
    TextElement("title", object.title);
    WriteNotes(object.notes);
    Put("</object>");
}

// A pointer link writes the object record it names, and nothing when objectXrefs does not know the
// pointer. An inline link is inspected and may be embedded only when copyObjectFiles is 0;
// otherwise its path is written unchanged as externalfile, without being looked at.
void WexmorWriter::WriteMediaLinks(const std::vector<MediaLink>& links)
{
    for (const MediaLink& link : links) {
        if (!link.pointer.empty()) {
            // A link to a record the file lacks has nothing to show: the reader would refuse an empty object.
            if (int record = store_.objectXrefs.Find(link.pointer))
                WriteMediaRecord(store_.objects[record - 1]);
            continue;
        }
        Put("<object>");
        if (options_.copyObjectFiles == 0)
            WriteMediaFile(link.file, link.fileLine, false);
        else
            TextElementIfAny("externalfile", link.file);
        TextElement("title", link.title);
        WriteNotes(link.notes);
        Put("</object>");
    }
}

} // namespace pendrax
