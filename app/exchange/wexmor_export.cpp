/*
 * Writes the database to an exchange file through a library that builds each record from created,
 * set and exported parts. WexmorExporter turns one stored record into the library's record and
 * exports it, leaving out records the options exclude or that do not exist. WexmorExport runs it
 * step by step. Start claims the output, opens the library file on a temporary path, starts a
 * transaction, counts each table and writes the header. Each Step exports one id, walking the
 * sections in table order. Finish closes the file, checks that it ends in the root's end tag and
 * commits it, while Cancel or destruction abandons it.
 */
#include "exchange/export_reading.h"
#include "exchange/wexmor_export.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "core/role.h"
#include "exchange/export_text.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "platform/file.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/task_record.h"

namespace {

// The library's records owned for one step: released on every path.
template <class Record, void (*Release)(Record*)>
struct Owned {
    // The destructor releases it on leaving scope, also when it has already been handed to a
    // setter of another record.
    Record* record;
    explicit Owned(Record* created) : record(created) {}
    // Copying is deleted so two wrappers never release the same record.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Release(record); }
    // The implicit conversion lets a wrapper be passed straight to library calls taking the raw
    // record; callbacks that take void* are given `.record` instead.
    operator Record*() const { return record; }
};

using OwnedHeader = Owned<WZHeader, ReleaseHeader>;
using OwnedAddress = Owned<WZAddress, ReleaseAddress>;
using OwnedRepository = Owned<WZRepository, ReleaseRepository>;
using OwnedRepref = Owned<WZRepref, ReleaseRepref>;
using OwnedSource = Owned<WZSource, ReleaseSource>;
using OwnedExcerpt = Owned<WZExcerpt, ReleaseExcerpt>;
using OwnedExcerptref = Owned<WZExcerptref, ReleaseExcerptref>;
using OwnedEventtype = Owned<WZEventtype, ReleaseEventtype>;
using OwnedPerson = Owned<WZPerson, ReleasePerson>;
using OwnedName = Owned<WZName, ReleaseName>;
using OwnedObject = Owned<WZObject, ReleaseObject>;
using OwnedAssertion = Owned<WZAssertion, ReleaseAssertion>;
using OwnedPersonref = Owned<WZPersonref, ReleasePersonref>;
using OwnedPersonrefrole = Owned<WZPersonrefrole, ReleasePersonrefrole>;
using OwnedAttribute = Owned<WZAttribute, ReleaseAttribute>;
using OwnedEvent = Owned<WZEvent, ReleaseWZEvent>;
using OwnedAlias = Owned<WZAlias, ReleaseAlias>;
using OwnedInfo = Owned<WZInfo, ReleaseInfo>;
using OwnedRelationship = Owned<WZRelationship, ReleaseRelationship>;
using OwnedObjective = Owned<WZObjective, ReleaseObjective>;
using OwnedTask = Owned<WZTask, ReleaseTask>;
using OwnedDate = Owned<WZDate, ReleaseDate>;
using OwnedSimpledate = Owned<WZSimpledate, ReleaseSimpledate>;
using OwnedPlace = Owned<WZPlace, ReleasePlace>;

// A row field as a terminated text for the library.
template <std::size_t N>
std::string Text(const char (&field)[N])
{
    // The string outlives the library call: a temporary made in an argument lives to the end of
    // the full expression, so `Text(x).c_str()` stays valid inside the setter it is passed to.
    return std::string(RowFieldText(field));
}

// The words of the library's code fields: a stored code outside them is left out rather than written as a
// word the reader would refuse.
constexpr int SourceKindWords = 3;    // unknown original copy
constexpr int SourceMediaWords = 9;   // unknown .. digital
constexpr int EventClassWords = 26;   // other .. retirement
constexpr int TextClassWords = 12;    // other .. work
constexpr int NumberClassWords = 4;   // other age children marriages
constexpr int FlagClassWords = 4;     // other ancestor descendant living
constexpr int ModifierWords = 3;      // exact greater less
constexpr int DatatypeWords = 5;      // public family immfamily private info
constexpr int RelationWords = 4;      // biological adoptive foster other
constexpr int PriorityWords = 3;      // low medium high
constexpr int StatusWords = 5;        // new analysis finished updated rejected
constexpr int CalendarWords = 9;      // unknown .. julian
constexpr int DateModifierWords = 4;  // about after before estimated

// True for 0 up to words minus one: with SourceKindWords 3, codes 0, 1 and 2 pass, while 3 or any
// negative code fails.
bool InWords(int code, int words)
{
    return code >= 0 && code < words;
}

// "YYYY-MM-DD" of a research date.
std::string ResearchDateText(const ResearchDate& date)
{
    // snprintf never writes past the 32 bytes; year 1998, month 3, day 7 gives "1998-03-07".
    char text[32];
    std::snprintf(text, sizeof text, "%04i-%02i-%02i", static_cast<int>(date.year), static_cast<int>(date.month),
                  static_cast<int>(date.day));
    return text;
}

// Today's date in UTC, "YYYY-MM-DDT00:00:00".
std::string TodayUtc()
{
    // Flooring to whole days drops the time of day, so the time part is always written as
    // midnight; system_clock counts UTC.
    const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day date {today};
    char text[32];
    std::snprintf(text, sizeof text, "%04i-%02u-%02uT00:00:00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Whether a range is written at all: a date of any type but an empty text one.
bool DateWritten(const DateRange& range)
{
    // A text range with empty text is the only range left out; a single, from, to or between range
    // is written even if its values are blank.
    return range.type != DateRangeText || !range.Text().empty();
}

} // namespace

// Picks for each stored grade a number inside the band the import reads back as the same grade,
// e.g. Questionable gives 80, which lies in 71 to 90. Any other grade gives -1, which lies in none
// of the bands.
int WexmorQualityOfGrade(std::uint8_t grade)
{
    // The import reads 0 to 70 as poor, 71 to 90 questionable, 91 to 95 good and above as very good.
    switch (grade) {
    case ExcerptQualityPoor:
        return 40;
    case ExcerptQualityQuestionable:
        return 80;
    case ExcerptQualityGood:
        return 95;
    case ExcerptQualityVeryGood:
        return 99;
    default:
        return -1;
    }
}

WexmorExporter::WexmorExporter(Database& database, const ExportWizardData& options, WexmorFile* file)
    : database_(database), options_(options), file_(file)
{
}

// Builds the header from fixed values, today's date and the owner fields of the database header,
// then writes it. The result is the library's, and Start stores it so a failure stops the run
// before any record.
int WexmorExporter::ExportHeader()
{
    const DatabaseHeader& stored = database_.header;
    OwnedHeader header(CreateHeader());
    SetHeaderLevel(3, header);
    SetHeaderExportingSystem("Vestrada", header);
    SetHeaderVersion("1.4.3", header);
    SetHeaderExportedDate(TodayUtc().c_str(), header);
    SetHeaderCopyright(Text(stored.copyright).c_str(), header);
    SetHeaderOwnerName(Text(stored.ownerName).c_str(), header);
    OwnedAddress address(CreateAddress());
    // Each of the three owner lines ends in a line break even when empty, so the city stays on the
    // third line: with no second line the parts are line1, break, break, city, break.
    for (const std::string& line : {Text(stored.ownerAddress1), Text(stored.ownerAddress2), Text(stored.ownerCity)}) {
        if (!line.empty())
            AddAddressPart(line.c_str(), -1, address);
        AddAddressPart(nullptr, WZ_ADDRESS_LINE_BREAK, address);
    }
    // One more break follows the last line, before the phone.
    AddAddressPart(nullptr, WZ_ADDRESS_LINE_BREAK, address);
    SetAddressPhone(Text(stored.ownerPhone).c_str(), address);
    SetHeaderOwnerAddress(address, header);
    // The owner's email is always written as empty text.
    SetHeaderOwnerEmail("", header);
    return HeaderExport(file_, header);
}

// Writes one date value as text with an optional time, then its modifier, calendar and era.
void WexmorExporter::FillSimpleDate(const DateValue& value, WZSimpledate* date) const
{
    // The year is written without sign; a year before the era carries the era "before".
    const int year = value.Year();
    // For year -44 the absolute value is 44, written "0044", and the era is set below.
    const unsigned absolute = static_cast<unsigned>(year < 0 ? -year : year);
    char text[64];
    // snprintf returns the length it would have written; e.g. year 1720 with alternate year 21,
    // month 2 and day 10 gives "1720/21-02-10".
    int length = value.HasAlternateYear()
                     ? std::snprintf(text, sizeof text, "%04u/%02u-%02u-%02u", absolute,
                                     static_cast<unsigned>(value.alternateYear), static_cast<unsigned>(value.month),
                                     static_cast<unsigned>(value.day))
                     : std::snprintf(text, sizeof text, "%04u-%02u-%02u", absolute, static_cast<unsigned>(value.month),
                                     static_cast<unsigned>(value.day));
    // The time is appended only when the date part fitted, so "1998-03-07" becomes
    // "1998-03-07T14:05". A negative or oversized length skips the time.
    if (value.HasTime() && length > 0 && static_cast<std::size_t>(length) < sizeof text)
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "T%02u:%02u",
                      static_cast<unsigned>(value.hour), static_cast<unsigned>(value.minute));
    SetSimpledateDate(text, date);
    // A modifier or calendar outside the known words is left unset rather than written as a word
    // the reader refuses.
    if (InWords(value.modifier, DateModifierWords))
        SetSimpledateModifier(value.modifier, date);
    if (InWords(value.calendar, CalendarWords))
        SetSimpledateCalendar(value.calendar, date);
    if (year < 0)
        SetSimpledateEra(1, date);
}

void WexmorExporter::FillDate(const DateRange& range, WZDate* date) const
{
    // A text range carries only its text; none of the values are written.
    if (range.type == DateRangeText) {
        SetDateText(std::string(range.Text()).c_str(), date);
        return;
    }
    // Each value gets its own simple date, which is filled, handed to the given setter and
    // released when the lambda returns.
    auto set = [&](const DateValue& value, void (*setter)(WZSimpledate*, WZDate*)) {
        OwnedSimpledate simple(CreateSimpledate());
        FillSimpleDate(value, simple);
        setter(simple, date);
    };
    switch (range.type) {
    case DateRangeSingle:
        set(range.dates.first, SetDateExact);
        break;
    case DateRangeFrom:
        set(range.dates.first, SetDateFrom);
        break;
    case DateRangeTo:
        set(range.dates.first, SetDateTo);
        break;
    // From-to writes the two ends through from and to, while between uses begin and end.
    case DateRangeFromTo:
        set(range.dates.first, SetDateFrom);
        set(range.dates.second, SetDateTo);
        break;
    case DateRangeBetween:
        set(range.dates.first, SetDateBegin);
        set(range.dates.second, SetDateEnd);
        break;
    // An unknown range type writes nothing, but the caller still attaches the empty date.
    default:
        break;
    }
}

// Fills the place with its prefix and its non-empty parts in stored order, each with its stored
// part type.
void WexmorExporter::FillPlace(std::int32_t placeId, WZPlace* place)
{
    PlaceRecord record(database_);
    // A failed read leaves the place empty; the caller has created it and attaches it anyway.
    if (record.Read(placeId) != 0)
        return;
    const std::string prefix(RowFieldText(record.row.prefix));
    if (!prefix.empty())
        SetPlacePrefix(prefix.c_str(), place);
    for (int i = 0; i < record.CountParts(); ++i) {
        const char* text = record.GetPartText(i);
        // Null or empty parts are skipped, so a gap in the stored parts does not become an empty
        // part.
        if (text != nullptr && text[0] != '\0')
            AddPlacePart(text, record.GetPartType(i), place);
    }
}

void WexmorExporter::FillAddress(std::int32_t addressId, WZAddress* address)
{
    AddressRecord record(database_);
    if (record.Read(addressId) == 0)
        return;
    // Unlike the header, every one of the four lines is passed even when empty, with part type 0,
    // and each is followed by a line break.
    for (const std::string& line : {Text(record.row.line1), Text(record.row.line2), Text(record.row.city),
                                    Text(record.row.country)}) {
        AddAddressPart(line.c_str(), 0, address);
        AddAddressPart(nullptr, WZ_ADDRESS_LINE_BREAK, address);
    }
    SetAddressPhone(Text(record.row.phone).c_str(), address);
    SetAddressFax(Text(record.row.fax).c_str(), address);
}

// Adds the name's parts in order; id 0 or a missing record leaves the name empty, and the caller
// still sets it on its owner.
void WexmorExporter::FillName(std::int32_t nameId, WZName* name)
{
    if (nameId == 0)
        return;
    NameRecord record(database_);
    record.Read(nameId);
    if (record.Id() == 0)
        return;
    for (int i = 0; i < record.CountParts(); ++i) {
        const std::uint8_t type = record.GetPartType(i);
        // A part type of 0 ends the name: with types 1, 2, 0, 3 only the first two parts are
        // written.
        if (type == 0)
            break;
        AddNamePart(record.GetPartText(i), type, name);
    }
}

// Writes one repository with its address and note. It returns 0 when repositories are excluded or
// the id has no record, so Step moves on without error.
int WexmorExporter::ExportRepository(std::int32_t id)
{
    if (options_.includeRepositories == 0)
        return 0;
    RepositoryRecord record(database_);
    record.Read(id);
    if (record.Id() == 0)
        return 0;
    OwnedRepository repository(CreateRepository());
    SetRepositoryId(id, repository);
    SetRepositoryName(Text(record.row.name).c_str(), repository);
    SetRepositoryEmail(Text(record.row.email).c_str(), repository);
    SetRepositoryURI(Text(record.row.url).c_str(), repository);
    // An address is attached only when one is linked; the note follows the same rule.
    if (record.row.addressId != 0) {
        OwnedAddress address(CreateAddress());
        FillAddress(record.row.addressId, address);
        SetRepositoryAddress(address, repository);
    }
    if (record.row.noteId != 0)
        SetRepositoryNote(NoteString(record.row.noteId, database_).c_str(), repository);
    return RepositoryExport(file_, repository);
}

// Writes one source with its texts, kind, media, serial number and repository references. It
// returns 0, writing nothing, when sources are excluded or the id has no record.
int WexmorExporter::ExportSource(std::int32_t id)
{
    if (options_.includeSources == 0)
        return 0;
    SourceRecord record(database_);
    record.Read(id);
    if (record.Id() == 0)
        return 0;
    const SourceRow& row = record.row;
    OwnedSource source(CreateSource());
    SetSourceId(id, source);
    SetSourceAuthor(Text(row.author).c_str(), source);
    SetSourceTitle(Text(row.title).c_str(), source);
    SetSourceShortTitle(Text(row.shortTitle).c_str(), source);
    SetSourcePublished(Text(row.published).c_str(), source);
    if (InWords(row.kind, SourceKindWords))
        SetSourceKind(row.kind, source);
    if (InWords(row.media, SourceMediaWords))
        SetSourceMedia(row.media, source);
    const std::string serial = Text(row.serialNumber);
    if (!serial.empty())
        (row.serialType == SerialIssn ? SetSourceIssn : SetSourceIsbn)(serial.c_str(), source);
    if (row.textId != 0)
        SetSourceText(NoteString(row.textId, database_).c_str(), source);
    if (row.noteId != 0)
        SetSourceNote(NoteString(row.noteId, database_).c_str(), source);
    // Repository references are added only when repositories are included, so a source points at
    // repositories only when they are written too.
    if (options_.includeRepositories != 0) {
        record.LoadRepositoryRefs();
        auto& references = record.RepositoryRefs();
        for (std::size_t i = 0; i < references.Count(); ++i) {
            const RepositoryRefRow& reference = references[i].row;
            OwnedRepref repref(CreateRepref());
            SetReprefRef(reference.repositoryId, repref);
            SetReprefCallnumber(Text(reference.callNumber).c_str(), repref);
            if (reference.noteId != 0)
                SetReprefNote(NoteString(reference.noteId, database_).c_str(), repref);
            AddSourceRepref(repref, source);
        }
    }
    return SourceExport(file_, source);
}

// Writes one excerpt with its page, quality and source reference. A failed read or missing record
// returns 0 and is skipped.
int WexmorExporter::ExportExcerpt(std::int32_t id)
{
    if (options_.includeSources == 0)
        return 0;
    ExcerptRecord record(database_);
    if (record.Read(id) != 0 || record.Id() == 0)
        return 0;
    OwnedExcerpt excerpt(CreateExcerpt());
    SetExcerptId(id, excerpt);
    SetExcerptPage(Text(record.row.page).c_str(), excerpt);
    // The quality becomes the number the import reads back as the same grade, or -1 for an unknown
    // grade.
    SetExcerptQuality(WexmorQualityOfGrade(record.row.quality), excerpt);
    SetExcerptSourceref(record.row.sourceId, excerpt);
    if (record.row.textId != 0)
        SetExcerptText(NoteString(record.row.textId, database_).c_str(), excerpt);
    if (record.row.noteId != 0)
        SetExcerptNote(NoteString(record.row.noteId, database_).c_str(), excerpt);
    return ExcerptExport(file_, excerpt);
}

// Step visits every id of the event type table, but only records of the event kind are written;
// other kinds return 0 and are skipped.
int WexmorExporter::ExportEventType(std::int32_t id)
{
    EventType type(database_);
    if (type.Read(id) != 0 || type.Id() == 0 || type.row.kind != EventTypeKindEvent)
        return 0;
    OwnedEventtype eventtype(CreateEventtype());
    SetEventtypeId(id, eventtype);
    if (InWords(type.row.classCode, EventClassWords))
        SetEventtypeClass(type.row.classCode, eventtype);
    SetEventtypeDescription(Text(type.row.name).c_str(), eventtype);
    // A negative tag number, or a tag text that is null or empty, leaves the tag out.
    if (const char* tag = type.row.gedcomTag >= 0 ? GedcomTagText(type.row.gedcomTag) : nullptr; tag && tag[0])
        SetEventtypeGedcomtag(tag, eventtype);
    SetEventtypeRoles(type.row.principals, eventtype);
    return EventtypeExport(file_, eventtype);
}

namespace {

// One helper serves persons and assertions: `add` is a captureless lambda converted to a function
// pointer, and `owner` is the target record passed as void*. Each reference is released when its
// iteration ends.
void AddExcerptRefs(RecordList<ExcerptRef>& references, void (*add)(WZExcerptref*, void*), void* owner)
{
    for (std::size_t i = 0; i < references.Count(); ++i) {
        OwnedExcerptref reference(CreateExcerptref());
        SetExcerptrefExcerptId(references[i].row.excerptId, reference);
        add(reference, owner);
    }
}

// A person reference of an assertion link.
WZPersonref* MakePersonref(const AssertionLinkRow& link)
{
    // Returns a raw record that the caller must own; the callers here wrap it in OwnedPersonref at
    // once.
    WZPersonref* reference = CreatePersonref();
    SetPersonrefPersonid(link.personId, reference);
    SetPersonrefSeq(link.order, reference);
    return reference;
}

} // namespace

// Writes one person with sex, name, excerpt references, media objects and note. A missing record
// returns 0.
int WexmorExporter::ExportPerson(std::int32_t id)
{
    PersonRecord record(database_);
    record.Read(id);
    if (record.Id() == 0)
        return 0;
    OwnedPerson person(CreatePerson());
    SetPersonID(id, person);
    // Any stored sex other than male or female is written as unknown.
    SetPersonSex(record.row.sex == SexMale || record.row.sex == SexFemale ? int {record.row.sex} : int {SexUnknown}, person);
    OwnedName name(CreateName());
    FillName(record.row.nameId, name);
    SetPersonName(name, person);
    if (options_.includeSources != 0) {
        record.LoadExcerptRefs();
        AddExcerptRefs(
            record.ExcerptRefs(),
            [](WZExcerptref* reference, void* owner) { AddPersonExcerptref(reference, static_cast<WZPerson*>(owner)); },
            person.record);
    }
    if (options_.includeObjects != 0) {
        record.LoadMedia();
        auto& media = record.Media();
        for (std::size_t i = 0; i < media.Count(); ++i) {
            MediaRecord& stored = media[i];
            OwnedObject object(CreateObject());
            SetObjectOrgFile(stored.FileName().c_str(), object);
            // Binary data is set only when the medium holds some, its size narrowed to int; the
            // file name, description and note are written in any case.
            if (stored.HasData() && stored.DataSize() > 0)
                SetObjectBin(stored.Data(), static_cast<int>(stored.DataSize()), object);
            SetObjectTitle(stored.Description().c_str(), object);
            if (stored.NoteId() != 0)
                SetObjectNote(NoteString(stored.NoteId(), database_).c_str(), object);
            AddPersonObject(object, person);
        }
    }
    if (record.row.noteId != 0)
        SetPersonNote(NoteString(record.row.noteId, database_).c_str(), person);
    return PersonExport(file_, person);
}

namespace {

// The first assertion link of an assertion, null when it has none.
const AssertionLinkRow* FirstLink(CitedAssertion& assertion)
{
    // Null when the assertion has no links, so callers skip the person reference.
    return assertion.Links().Count() > 0 ? &assertion.Links()[0].row : nullptr;
}

// Sets the person reference of the assertion's first link through `set`, when it has one.
template <class Content>
void SetFirstPersonref(CitedAssertion& stored, Content* content, void (*set)(WZPersonref*, Content*))
{
    if (const AssertionLinkRow* link = FirstLink(stored)) {
        OwnedPersonref reference(MakePersonref(*link));
        set(reference, content);
    }
}

} // namespace

// Builds the frame shared by all assertion kinds, then lets `fill` add the kind's content and
// attach it to the assertion before the assertion is written. A missing record returns 0 without
// taking a number.
template <class Stored, class Fill>
int WexmorExporter::ExportAssertionOf(std::int32_t id, Fill fill)
{
    Stored stored(database_);
    stored.ReadAndLoad(id);
    if (stored.Id() == 0)
        return 0;
    // The frame every assertion shares: its number in this file, privacy, citations and note.
    OwnedAssertion assertion(CreateAssertion());
    // The counter advances only for assertions that exist, so numbers have no gaps where ids are
    // missing, and it keeps counting across all assertion sections of the run.
    SetAssertionID(static_cast<int>(++assertionNumber_), assertion);
    if (InWords(stored.row.privacy, DatatypeWords))
        SetAssertionDatatype(stored.row.privacy, assertion);
    if (options_.includeSources != 0) {
        stored.LoadExcerptRefs();
        AddExcerptRefs(
            stored.ExcerptRefs(),
            [](WZExcerptref* reference, void* owner) {
                AddAssertionExcerptref(reference, static_cast<WZAssertion*>(owner));
            },
            assertion.record);
    }
    if (stored.row.noteId != 0)
        SetAssertionNote(NoteString(stored.row.noteId, database_).c_str(), assertion);
    // `fill` runs after the frame is set and must attach its content with the matching
    // SetAssertion call, or the assertion is written without it.
    fill(stored, assertion.record);
    return AssertionExport(file_, assertion);
}

// Attaches a date, place and address to any content record through the given setters. A null
// setter or a zero id skips the place or the address.
template <class Content>
void WexmorExporter::SetWhenAndWhere(Content* content, const unsigned char* dateField, std::int32_t placeId,
                                     std::int32_t addressId, void (*setDate)(WZDate*, Content*),
                                     void (*setPlace)(WZPlace*, Content*), void (*setAddress)(WZAddress*, Content*))
{
    // The stored date field is decoded first; only an empty text range is left out.
    if (const DateRange date = LoadDateRange(dateField); DateWritten(date)) {
        OwnedDate value(CreateDate());
        FillDate(date, value);
        setDate(value, content);
    }
    if (placeId != 0 && setPlace != nullptr) {
        OwnedPlace place(CreatePlace());
        FillPlace(placeId, place);
        setPlace(place, content);
    }
    if (addressId != 0 && setAddress != nullptr) {
        OwnedAddress address(CreateAddress());
        FillAddress(addressId, address);
        setAddress(address, content);
    }
}

// Writes an attribute assertion. Its description and class come from the attribute's type, and the
// type's kind decides whether the value is a number, a flag or a text.
int WexmorExporter::ExportAttribute(std::int32_t id)
{
    return ExportAssertionOf<AttributeAssertion>(id, [&](AttributeAssertion& stored, WZAssertion* assertion) {
        OwnedAttribute attribute(CreateAttribute());
        EventType type(database_);
        // A missing or unreadable type still gives an attribute, written from an empty row.
        if (stored.row.typeId == 0 || type.Read(stored.row.typeId) != 0)
            type.row = {};
        SetAttributeDescription(Text(type.row.name).c_str(), attribute);
        const int classCode = type.row.classCode;
        switch (type.row.attributeKind) {
        case AttributeKindNumeric:
            // A class code outside the known words is written as 0 rather than left out.
            SetAttributeNumberclass(InWords(classCode, NumberClassWords) ? classCode : 0, attribute);
            SetAttributeNumber(stored.row.value, attribute);
            if (InWords(stored.row.modifier, ModifierWords))
                SetAttributeModifier(stored.row.modifier, attribute);
            break;
        case AttributeKindFlag:
            SetAttributeFlagclass(InWords(classCode, FlagClassWords) ? classCode : 0, attribute);
            // A flag value of 0 is written as negative; any other value leaves the flag positive.
            if (stored.row.value == 0)
                SetAttributeNegative(1, attribute);
            break;
        // Any kind other than numeric or flag is written as text, with the text taken from its
        // note.
        default:
            if (InWords(classCode, TextClassWords))
                SetAttributeTextclass(classCode, attribute);
            SetAttributeText(NoteString(stored.row.valueTextId, database_).c_str(), attribute);
            break;
        }
        SetFirstPersonref(stored, attribute.record, SetAttributePersonref);
        SetWhenAndWhere(attribute.record, stored.row.date, stored.row.placeId, stored.row.addressId,
                        SetAttributeDate, SetAttributePlace, SetAttributeAddress);
        SetAssertionAttribute(attribute, assertion);
    });
}

// Writes an event assertion of the stored type. Each link becomes a principal or a subordinate
// with a role.
int WexmorExporter::ExportEvent(std::int32_t id)
{
    return ExportAssertionOf<EventAssertion>(id, [&](EventAssertion& stored, WZAssertion* assertion) {
        OwnedEvent event(CreateWZEvent());
        SetEventType(stored.row.typeId, event);
        for (std::size_t i = 0; i < stored.Links().Count(); ++i) {
            const AssertionLinkRow& link = stored.Links()[i].row;
            OwnedPersonref reference(MakePersonref(link));
            // A link without a role makes that person a principal of the event.
            if (link.roleId == 0) {
                AddEventPrincipal(reference, event);
                continue;
            }
            RoleRecord role(database_);
            // A role that cannot be read still gives a subordinate, with an empty role name.
            const std::string name =
                role.Read(link.roleId) == 0 && role.Id() != 0 ? Text(role.row.name) : std::string();
            OwnedPersonrefrole entry(CreatePersonrefrole());
            SetPersonrefrolePersonref(reference, entry);
            SetPersonrefroleRole(name.c_str(), entry);
            AddEventSubordinate(entry, event);
        }
        SetWhenAndWhere(event.record, stored.row.date, stored.row.placeId, stored.row.addressId, SetEventDate,
                        SetEventPlace, SetEventAddress);
        SetAssertionEvent(event, assertion);
    });
}

// Writes an alias: the name, its first person and a date, but never a place or an address.
int WexmorExporter::ExportAlias(std::int32_t id)
{
    return ExportAssertionOf<NameAssertion>(id, [&](NameAssertion& stored, WZAssertion* assertion) {
        OwnedAlias alias(CreateAlias());
        OwnedName name(CreateName());
        FillName(stored.row.nameId, name);
        SetAliasName(name, alias);
        SetFirstPersonref(stored, alias.record, SetAliasPersonref);
        // The type is given explicitly because the nullptr arguments cannot deduce Content.
        SetWhenAndWhere<WZAlias>(alias.record, stored.row.date, 0, 0, SetAliasDate, nullptr, nullptr);
        SetAssertionAlias(alias, assertion);
    });
}

// Writes a text information assertion linked to every person it names.
int WexmorExporter::ExportInfo(std::int32_t id)
{
    return ExportAssertionOf<InfoAssertion>(id, [&](InfoAssertion& stored, WZAssertion* assertion) {
        OwnedInfo info(CreateInfo());
        // Every person the information is linked to: a couple's note names both.
        for (std::size_t i = 0; i < stored.Links().Count(); ++i) {
            OwnedPersonref reference(MakePersonref(stored.Links()[i].row));
            AddInfoPersonref(reference, info);
        }
        if (stored.row.textId != 0)
            SetInfoText(NoteString(stored.row.textId, database_).c_str(), info);
        SetAssertionInfo(info, assertion);
    });
}

// Writes a parent-child relationship. Only the first two links are read, and a link with neither
// the child nor the parent role is ignored.
int WexmorExporter::ExportRelationship(std::int32_t id)
{
    return ExportAssertionOf<Relationship>(id, [&](Relationship& stored, WZAssertion* assertion) {
        OwnedRelationship relationship(CreateRelationship());
        // The kind goes with it: an adoptive parent stays adoptive.
        if (InWords(stored.row.relation, RelationWords))
            SetRelationshipRelation(stored.row.relation, relationship);
        for (std::size_t i = 0; i < stored.Links().Count() && i < 2; ++i) {
            const AssertionLinkRow& link = stored.Links()[i].row;
            OwnedPersonref reference(MakePersonref(link));
            if (link.roleId == RelationshipChildRole) {
                SetRelationshipChild(reference, relationship);
            } else if (link.roleId == RelationshipParentRole) {
                PersonRecord parent(database_);
                parent.Read(link.personId);
                // A parent whose record is missing counts as unknown, so the reference goes
                // through SetRelationshipParent; male and female parents become father and mother.
                const int sex = parent.Id() != 0 ? static_cast<int>(parent.row.sex) : static_cast<int>(SexUnknown);
                (sex == SexMale     ? SetRelationshipFather
                 : sex == SexFemale ? SetRelationshipMother
                                    : SetRelationshipParent)(reference, relationship);
            }
        }
        SetAssertionRelationship(relationship, assertion);
    });
}

// Writes one research objective; it returns 0 when research is excluded or the id has no record.
int WexmorExporter::ExportObjective(std::int32_t id)
{
    if (options_.includeResearch == 0)
        return 0;
    ObjectiveRecord record(database_);
    record.Read(id);
    if (record.Id() == 0)
        return 0;
    OwnedObjective objective(CreateObjective());
    SetObjectiveId(id, objective);
    SetObjectiveTitle(Text(record.row.title).c_str(), objective);
    if (record.row.problemId != 0)
        SetObjectiveProblem(NoteString(record.row.problemId, database_).c_str(), objective);
    if (record.row.solutionId != 0)
        SetObjectiveSolution(NoteString(record.row.solutionId, database_).c_str(), objective);
    if (InWords(record.row.priority, PriorityWords))
        SetObjectivePriority(record.row.priority, objective);
    // The creation date is always written, as "YYYY-MM-DD" from its stored fields.
    SetObjectiveCreated(ResearchDateText(record.row.created).c_str(), objective);
    return ObjectiveExport(file_, objective);
}

// Writes one research task; it returns 0 when research is excluded or the id has no record.
int WexmorExporter::ExportTask(std::int32_t id)
{
    if (options_.includeResearch == 0)
        return 0;
    TaskRecord record(database_);
    record.Read(id);
    if (record.Id() == 0)
        return 0;
    OwnedTask task(CreateTask());
    SetTaskId(id, task);
    SetTaskTitle(Text(record.row.title).c_str(), task);
    if (record.row.problemId != 0)
        SetTaskProblem(NoteString(record.row.problemId, database_).c_str(), task);
    if (record.row.solutionId != 0)
        SetTaskSolution(NoteString(record.row.solutionId, database_).c_str(), task);
    // The objective, person and source references are written even when their ids are 0.
    SetTaskObjectiveref(record.row.objectiveId, task);
    SetTaskPersonref(record.row.personId, task);
    SetTaskSourceref(record.row.sourceId, task);
    if (InWords(record.row.status, StatusWords))
        SetTaskStatus(record.row.status, task);
    SetTaskStatusdate(ResearchDateText(record.row.statusDate).c_str(), task);
    return TaskExport(file_, task);
}

// ---- The run -----------------------------------------------------------------------------------------------

namespace {

// Indexed by the section's value, so this order must match WexmorExportSection: index 4 counts
// persons for the Persons section. Repositories, sources, event types and persons come before the
// records that refer to them.
constexpr TableNumber SectionTables[WexmorExportSectionCount] = {
    TableRepository, TableSource,   TableExcerpt, TableEventType, TablePerson,    TableAttribute2,
    TableEvent2,     TableAlias2,   TableInfo,    TableRelationship, TableObjective, TableTask,
};

// The end of the file the library writes last: a file that does not end in it was cut short.
constexpr std::string_view RootEndTag = "</wexmor>";

// Reads only the last bytes of the file, as many as the tag has, and compares them with it.
bool EndsWithRootEndTag(const std::string& path)
{
    platform::File file = platform::File::Open(path, platform::FileOpenOptions {});
    if (!file.IsOpen())
        return false;
    const std::int64_t size = file.Size();
    // A file shorter than the tag cannot end in it.
    if (size < static_cast<std::int64_t>(RootEndTag.size()))
        return false;
    // The buffer holds exactly the tag's bytes with no terminator, as it is compared through a
    // string_view of that length.
    char tail[RootEndTag.size()];
    return file.ReadAt(static_cast<std::uint64_t>(size) - sizeof tail, tail, sizeof tail) ==
               static_cast<std::int64_t>(sizeof tail) &&
           std::string_view(tail, sizeof tail) == RootEndTag;
}

} // namespace

WexmorExport::WexmorExport(Database& database, ExportWizardData& options) : database_(database), options_(options)
{
}

// A run destroyed before Finish closes the file without keeping it, so nothing reaches the output
// path.
WexmorExport::~WexmorExport()
{
    if (file_ != nullptr)
        Close(false);
}

// Returns false when the output cannot be claimed, the file cannot be created or no transaction
// starts; a failed header write still returns true and leaves its code in error_.
bool WexmorExport::Start()
{
    if (!output_.Claim(options_.outputPath))
        return false;
    // The library writes to the temporary path; the output path is replaced only by Commit in
    // Finish.
    file_ = CreateWZFile(output_.TemporaryPath().c_str(), WZ_MODE_WRITE);
    if (file_ == nullptr) {
        output_.Abandon();
        return false;
    }
    transaction_ = StartExportTransaction(database_);
    if (transaction_ == nullptr) {
        // Cancel releases the open file and abandons the claimed output.
        Cancel();
        return false;
    }
    exporter_ = std::make_unique<WexmorExporter>(database_, options_, file_);
    total_ = 0;
    for (int i = 0; i < WexmorExportSectionCount; ++i) {
        // A negative count from the table is taken as 0, so that section is passed over.
        counts_[i] = std::max(tlvNumberOfRecords(database_.TableId(SectionTables[i]), database_.file), 0);
        total_ += counts_[i];
    }
    stepped_ = 0;
    section_ = WexmorExportSection::Repositories;
    id_ = 0;
    // The header is written before any section, and a nonzero result makes the first Step return
    // false.
    error_ = exporter_->ExportHeader();
    return true;
}

// Exports one id per call, trying ids 1 to the count of each section in turn. It returns true
// after a record is handled without error and false at the end or after an error.
bool WexmorExport::Step()
{
    while (error_ == 0 && section_ != WexmorExportSection::Done) {
        const int section = static_cast<int>(section_);
        // With a count of 3, ids 1, 2 and 3 are exported; the fourth pass moves to the next
        // section with id back at 0.
        if (++id_ > counts_[section]) {
            section_ = static_cast<WexmorExportSection>(section + 1);
            id_ = 0;
            continue;
        }
        // Every id visited counts toward progress, including those skipped with a result of 0.
        ++stepped_;
        WexmorExporter& e = *exporter_;
        switch (section_) {
        case WexmorExportSection::Repositories:
            error_ = e.ExportRepository(id_);
            break;
        case WexmorExportSection::Sources:
            error_ = e.ExportSource(id_);
            break;
        case WexmorExportSection::Excerpts:
            error_ = e.ExportExcerpt(id_);
            break;
        case WexmorExportSection::EventTypes:
            error_ = e.ExportEventType(id_);
            break;
        case WexmorExportSection::Persons:
            error_ = e.ExportPerson(id_);
            break;
        case WexmorExportSection::Attributes:
            error_ = e.ExportAttribute(id_);
            break;
        case WexmorExportSection::Events:
            error_ = e.ExportEvent(id_);
            break;
        case WexmorExportSection::Aliases:
            error_ = e.ExportAlias(id_);
            break;
        case WexmorExportSection::Infos:
            error_ = e.ExportInfo(id_);
            break;
        case WexmorExportSection::Relationships:
            error_ = e.ExportRelationship(id_);
            break;
        case WexmorExportSection::Objectives:
            error_ = e.ExportObjective(id_);
            break;
        case WexmorExportSection::Tasks:
            error_ = e.ExportTask(id_);
            break;
        case WexmorExportSection::Done:
            break;
        }
        // One id per call, so the caller can show progress and cancel between records.
        return error_ == 0;
    }
    return false;
}

// With 50 of 200 records stepped this gives 25; an empty database gives 100.
int WexmorExport::Progress() const
{
    return total_ <= 0 ? 100 : static_cast<int>(std::min<std::int64_t>(100, stepped_ * 100 / total_));
}

// Ends the transaction and releases the library file, which writes its closing part; unless `keep`
// is set, the claimed output is abandoned.
void WexmorExport::Close(bool keep)
{
    transaction_.reset();
    ReleaseWZFile(file_);
    file_ = nullptr;
    if (!keep)
        output_.Abandon();
}

bool WexmorExport::Finish()
{
    if (file_ == nullptr)
        return false;
    // The file counts as written only when every section ran to Done without an error.
    const bool written = error_ == 0 && section_ == WexmorExportSection::Done;
    Close(written);
    // The library writes the totals and the root's end tag as it closes the file: a file without them was cut
    // short by a full disk.
    if (written && !EndsWithRootEndTag(output_.TemporaryPath())) {
        // A temporary file cut short is abandoned instead of replacing the output.
        output_.Abandon();
        return false;
    }
    // Commit is tried only for a written file; its result decides the answer.
    return written && output_.Commit();
}

// A second call does nothing, since Close has cleared file_.
void WexmorExport::Cancel()
{
    if (file_ != nullptr)
        Close(false);
}

// The run lives on the stack, so if RunExportToEnd returns without finishing it, the destructor
// closes the file and abandons the output.
bool ExportWexmorFile(Database& database, ExportWizardData& options, const std::function<bool(int)>& progress)
{
    WexmorExport run(database, options);
    return RunExportToEnd(run, progress);
}
