/*
 * Implements ReportValue, the tagged value of the report language. A one-byte type code selects
 * which member of a union payload is live: a 32- or 64-bit number, a real, an owned text or an
 * owned object. Records are held as an id and a database. LoadRecord reads them lazily with their
 * linked parts, while RecordNumber checks the bare row and then releases it. FreePayload deletes
 * the payload by type code, and setters free the old payload before storing a new one. ConvertTo
 * reduces values to scalars through LeadingInteger, LeadingReal, TruncateReal and
 * FormatReportReal, which prints exactly with the BigNumber helper.
 */
#include "report/language/report_value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/assertion_link.h"
#include "core/calendar_date.h"
#include "core/place_record.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/person_record.h"
#include "records/excerpt_record.h"
#include "records/media_record.h"
#include "records/objective_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "records/task_record.h"
#include "records/timeline.h"
#include "report/language/collections.h"
#include "report/language/report_objects.h"

bool IsReportRecordType(std::int32_t type)
{
    // True for the types held as a record id and a database: the codes from ReportRepository
    // through ReportObject in enum order, plus ReportPlace.
    return (type >= ReportRepository && type <= ReportObject) || type == ReportPlace;
}

namespace {

// Copies n bytes into a new array and adds a terminating zero; answers null when allocation fails.
char* CopyText(const char* bytes, std::size_t n)
{
    char* copy = new (std::nothrow) char[n + 1];
    if (copy != nullptr) {
        if (n != 0)
            std::memcpy(copy, bytes, n);
        copy[n] = '\0';
    }
    return copy;
}

// The empty date of a value: no modifier, calendar, time, day, month or year.
DateValue EmptyReportDate()
{
    DateValue date{};
    // 0xFF marks these one-byte fields as unset; the remaining fields stay zero from
    // value-initialisation.
    date.modifier = 0xFF;
    date.calendar = 0xFF;
    date.minute = 0xFF;
    date.hour = 0xFF;
    date.alternateYear = DateFieldNone;
    return date;
}

} // namespace

std::int64_t TruncateReal(double real)
{
    // Truncates toward zero first, so 2.9 gives 2 and -2.9 gives -2; NaN answers 0.
    double t = std::trunc(real);
    if (std::isnan(t))
        return 0;
    // Values in [-2^63, 2^63) convert directly; the upper bound is exclusive because 2^63 itself
    // does not fit an int64.
    if (t >= -9223372036854775808.0 && t < 9223372036854775808.0)
        return static_cast<std::int64_t>(t);
    // Infinities answer 0, as NaN does. Any other value left here is a whole number, since doubles
    // of that size have no fraction.
    if (std::isinf(t))
        return 0;
    // Larger magnitudes keep their low 64 bits: the remainder modulo 2^64 is moved into [0, 2^64)
    // and reinterpreted, so 1.5 × 2^64 leaves 2^63, the bit pattern of the lowest int64.
    double low = std::fmod(t, 18446744073709551616.0);
    if (low < 0)
        low += 18446744073709551616.0;
    // Keeps the cast below within uint64, which holds only values under 2^64.
    if (low >= 18446744073709551616.0)
        low = 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low));
}

namespace {

template <class T> void DeleteAs(void* object)
{
    // Deletes through the real type so that its destructor runs, which deleting a void* would not
    // do.
    delete static_cast<T*>(object);
}

} // namespace

void ReportValue::Init(std::int32_t type)
{
    // Sets the tag and zeroes the union, the id and the database without freeing anything, so the
    // payload must already have been released.
    type_ = static_cast<std::int8_t>(type);
    payload_.number64 = 0;
    recordId_ = 0;
    database_ = nullptr;
}

void ReportValue::Construct(std::int32_t type, std::uint16_t dim1, std::uint16_t dim2, const ReportHost& host)
{
    Clear(); // what a reused value held is freed, not lost
    Init(type);
    void* object = nullptr;
    // Only the container and object types get a new object here. Numbers, strings, records, dates
    // and periods start with a null payload: records are read later from an id, and dates and
    // periods are made on their first GetDate or GetPeriod.
    switch (type_) {
    case ReportTableType: {
        auto* table = new (std::nothrow) ReportTable(dim1, dim2);
        // A table that reports itself invalid for these dimensions is discarded, so the value
        // holds null instead.
        if (table != nullptr && !table->Valid()) {
            delete table;
            table = nullptr;
        }
        object = table;
        break;
    }
    case ReportParagraphType:
        object = new (std::nothrow) ReportParagraph;
        break;
    case ReportStackType:
        object = new (std::nothrow) ReportStack;
        break;
    case ReportSortListType:
        // The sort list, text boxes, sectors and system object take the host; text boxes read its
        // normal text colour and the system object reads its clock at this moment.
        object = new (std::nothrow) ReportSortList(host);
        break;
    case ReportMapType:
        object = new (std::nothrow) ReportMap;
        break;
    case ReportMapStringType:
        object = new (std::nothrow) ReportMapString;
        break;
    case ReportTextBoxType:
        object = new (std::nothrow) ReportTextBox(host);
        break;
    case ReportSectorType:
        object = new (std::nothrow) ReportSector(host);
        break;
    case ReportPictureType:
        object = new (std::nothrow) ReportPicture;
        break;
    case ReportSystemType:
        object = new (std::nothrow) ReportSystem(host);
        break;
    case ReportCalendar:
        object = new (std::nothrow) CalendarDate;
        break;
    case ReportChart:
        object = new (std::nothrow) Chart;
        break;
    case ReportTimeline:
        object = new (std::nothrow) Timeline;
        break;
    default:
        break;
    }
    // A failed allocation leaves a null payload under the requested type.
    payload_.object = object;
}

void ReportValue::FreePayload()
{
    // Deletes what the union holds according to the current type but leaves the pointer as it is;
    // the callers in this file overwrite payload_ straight afterwards.
    void* object = payload_.object;
    if (object == nullptr)
        return;
    switch (type_) {
    case ReportString:
        // Texts are arrays made by CopyText or AppendString, hence delete[].
        delete[] payload_.text;
        break;
    case ReportRepository:
        DeleteAs<RepositoryRecord>(object);
        break;
    case ReportSource:
        DeleteAs<SourceRecord>(object);
        break;
    case ReportPerson:
        DeleteAs<PersonRecord>(object);
        break;
    case ReportObjective:
        DeleteAs<ObjectiveRecord>(object);
        break;
    case ReportTask:
        DeleteAs<TaskRecord>(object);
        break;
    case ReportDetail:
        DeleteAs<AssertionLink>(object);
        break;
    case ReportRepRef:
        DeleteAs<RepositoryRef>(object);
        break;
    case ReportExcerpt:
        DeleteAs<ExcerptRecord>(object);
        break;
    case ReportAttribute:
        DeleteAs<AttributeAssertion>(object);
        break;
    case ReportEvent:
        DeleteAs<EventAssertion>(object);
        break;
    case ReportObject:
        DeleteAs<MediaRecord>(object);
        break;
    case ReportPlace:
        DeleteAs<PlaceRecord>(object);
        break;
    case ReportDate:
        DeleteAs<DateValue>(object);
        break;
    case ReportPeriod:
        DeleteAs<ReportPeriodBlock>(object);
        break;
    case ReportTableType:
        DeleteAs<ReportTable>(object);
        break;
    case ReportStackType:
        DeleteAs<ReportStack>(object);
        break;
    case ReportSortListType:
        DeleteAs<ReportSortList>(object);
        break;
    case ReportMapType:
        DeleteAs<ReportMap>(object);
        break;
    case ReportMapStringType:
        DeleteAs<ReportMapString>(object);
        break;
    case ReportPictureType:
        DeleteAs<ReportPicture>(object);
        break;
    case ReportTextBoxType:
        DeleteAs<ReportTextBox>(object);
        break;
    case ReportSectorType:
        DeleteAs<ReportSector>(object);
        break;
    case ReportParagraphType:
        DeleteAs<ReportParagraph>(object);
        break;
    case ReportSystemType:
        DeleteAs<ReportSystem>(object);
        break;
    case ReportCalendar:
        DeleteAs<CalendarDate>(object);
        break;
    case ReportChart:
        DeleteAs<Chart>(object);
        break;
    case ReportTimeline:
        DeleteAs<Timeline>(object);
        break;
    default:
        break; // numbers, DATABASE, SETTINGS and the chain-only types hold no object
    }
}

void ReportValue::Reset(std::int32_t type)
{
    // The number types, DATABASE and SETTINGS own nothing in the union; every other type has its
    // payload freed before the tag changes.
    switch (type_) {
    case ReportEmpty:
    case ReportBoolean:
    case ReportInteger:
    case ReportReal:
    case ReportLong:
    case ReportDatabase:
    case ReportSettingsType:
        break;
    default:
        FreePayload();
        break;
    }
    type_ = static_cast<std::int8_t>(type);
    // The union is zeroed for the new type, so a record type starts unloaded and a string starts
    // with null text; recordId_ and database_ are left as they were.
    payload_.number64 = 0;
}

void ReportValue::SetBoolean(std::int32_t value)
{
    // Each numeric setter writes only when the tag already matches; a value of another type is
    // left unchanged, with no conversion.
    if (type_ == ReportBoolean)
        payload_.number32 = value;
}

void ReportValue::SetInteger(std::int32_t value)
{
    if (type_ == ReportInteger)
        payload_.number32 = value;
}

void ReportValue::SetReal(double value)
{
    if (type_ == ReportReal)
        payload_.real = value;
}

void ReportValue::SetLong(std::int64_t value)
{
    if (type_ == ReportLong)
        payload_.number64 = value;
}

void ReportValue::SetString(const char* text)
{
    // A null text is stored as an empty one.
    if (text == nullptr)
        text = "";
    SetStringN(text, std::strlen(text));
}

void ReportValue::SetStringN(const char* bytes, std::size_t n)
{
    // Only a string value takes the text. The copy is made before the old text is freed, so bytes
    // may point into the value's own text.
    if (type_ != ReportString)
        return;
    char* copy = CopyText(bytes, n);
    delete[] payload_.text;
    payload_.text = copy;
}

bool ReportValue::AppendString(const char* text)
{
    // A value that is not a string, or a null text to add, counts as success with no change. False
    // means the limit or memory stopped the append, and the old text is kept.
    if (type_ != ReportString || text == nullptr)
        return true;
    std::size_t old = payload_.text != nullptr ? std::strlen(payload_.text) : 0;
    std::size_t add = std::strlen(text);
    // The total may not pass ReportStringLimit. min keeps the subtraction from wrapping when the
    // text is already longer than the limit. If the limit were 100 with 98 characters held, adding
    // 3 would fail and adding 2 would succeed.
    if (add > ReportStringLimit - std::min(old, ReportStringLimit))
        return false;
    char* joined = new (std::nothrow) char[old + add + 1];
    if (joined == nullptr)
        return false;
    if (old != 0)
        std::memcpy(joined, payload_.text, old);
    // add + 1 also copies the terminating zero of the new text.
    std::memcpy(joined + old, text, add + 1);
    delete[] payload_.text;
    payload_.text = joined;
    return true;
}

const char* ReportValue::TextOrEmpty() const
{
    const char* text = Text();
    // Answers "" wherever Text() gives null.
    return text != nullptr ? text : "";
}

void ReportValue::SetRecord(std::uint32_t id, Database* database)
{
    // Only record types take an id. Any loaded object is released, so the next getter reads the
    // new id.
    if (!IsReportRecordType(type_))
        return;
    FreePayload();
    payload_.object = nullptr;
    recordId_ = id;
    database_ = database;
}

void ReportValue::SetDatabase(Database* database)
{
    if (type_ == ReportDatabase)
        database_ = database;
}

void ReportValue::SetDate(const DateValue& date)
{
    // GetDate creates an empty date when none is held, so the assignment has a target unless that
    // allocation failed.
    if (DateValue* held = type_ == ReportDate ? GetDate() : nullptr)
        *held = date;
}

void ReportValue::SetCalendar(const CalendarDate& date)
{
    if (type_ != ReportCalendar)
        return;
    // A fresh calendar is built from the source's calendar and day number. The old one is freed
    // only after that allocation succeeds, so on failure the value keeps what it had.
    auto* calendar = new (std::nothrow) CalendarDate(date.Calendar(), date.DayNumber());
    if (calendar == nullptr)
        return;
    FreePayload();
    payload_.object = calendar;
}

void ReportValue::SetChart()
{
    if (type_ != ReportChart)
        return;
    // Replaces any chart with a new empty one; as with SetCalendar, the old chart survives a
    // failed allocation.
    auto* chart = new (std::nothrow) Chart;
    if (chart == nullptr)
        return;
    FreePayload();
    payload_.object = chart;
}

void ReportValue::SetTimeline(const Timeline& timeline)
{
    if (type_ != ReportTimeline)
        return;
    // Copies the timeline; the old one is freed only once the copy exists.
    auto* copy = new (std::nothrow) Timeline(timeline);
    if (copy == nullptr)
        return;
    FreePayload();
    payload_.object = copy;
}

// Record objects

namespace {

template <class Record> Record* ReadRecord(std::uint32_t id, Database& database)
{
    // A record whose id reads back as 0 was not found and is discarded, so callers see null.
    auto* record = new (std::nothrow) Record(static_cast<std::int32_t>(id), database);
    if (record != nullptr && record->Id() == 0) {
        delete record;
        record = nullptr;
    }
    return record;
}

// Reads the row, then lets load pull in the record's linked parts; load is skipped when the row is
// missing.
template <class Record, class Load> Record* ReadAndLoad(std::uint32_t id, Database& database, Load load)
{
    Record* record = ReadRecord<Record>(id, database);
    if (record != nullptr)
        load(*record);
    return record;
}

MediaRecord* ReadMedia(std::uint32_t id, Database& database, bool withData)
{
    auto* media = new (std::nothrow) MediaRecord(database);
    if (media == nullptr)
        return nullptr;
    // withData chooses Load over Read: LoadRecord passes true and RecordNumber passes false.
    if (withData)
        media->Load(static_cast<std::int32_t>(id));
    else
        media->Read(static_cast<std::int32_t>(id));
    if (media->Id() == 0) {
        delete media;
        return nullptr;
    }
    return media;
}

// For records that keep the id they were asked for even when their row cannot be read (places, assertion
// links): only the engine's answer tells whether the row is there.
template <class Record> Record* ReadCheckingAnswer(std::uint32_t id, Database& database)
{
    auto* record = new (std::nothrow) Record(database);
    if (record == nullptr)
        return nullptr;
    if (record->Read(static_cast<std::int32_t>(id)) != 0 || record->Id() == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

AssertionLink* ReadDetail(std::uint32_t id, Database& database)
{
    AssertionLink* link = ReadCheckingAnswer<AssertionLink>(id, database);
    if (link != nullptr)
        link->LoadLinked();
    return link;
}

} // namespace

bool ReportValue::LoadRecord()
{
    // Non-record types answer false. A value that is already loaded answers true without another
    // read, so repeated getters read the database once.
    if (!IsReportRecordType(type_))
        return false;
    if (payload_.object != nullptr)
        return true;
    // With no id or no database the value stays unloaded.
    if (recordId_ == 0 || database_ == nullptr)
        return false;
    Database& db = *database_;
    void* object = nullptr;
    switch (type_) {
    case ReportRepository:
        object = ReadAndLoad<RepositoryRecord>(recordId_, db, [](auto& r) { r.LoadLinked(); });
        break;
    case ReportSource:
        object = ReadAndLoad<SourceRecord>(recordId_, db, [](auto& r) {
            r.LoadLinked();
            r.LoadSubordinates();
        });
        break;
    case ReportPerson:
        // A person's parts are loaded as the properties read them (through the run's data filter).
        object = ReadRecord<PersonRecord>(recordId_, db);
        break;
    case ReportObjective:
        object = ReadAndLoad<ObjectiveRecord>(recordId_, db, [](auto& r) { r.LoadLinked(); });
        break;
    case ReportTask:
        object = ReadAndLoad<TaskRecord>(recordId_, db, [](auto& r) { r.LoadLinked(); });
        break;
    case ReportDetail:
        object = ReadDetail(recordId_, db);
        break;
    case ReportRepRef:
        object = ReadAndLoad<RepositoryRef>(recordId_, db, [](auto& r) { r.LoadNote(); });
        break;
    case ReportExcerpt:
        object = ReadAndLoad<ExcerptRecord>(recordId_, db, [](auto& r) { r.LoadDetails(); });
        break;
    case ReportAttribute:
        object = ReadAndLoad<AttributeAssertion>(recordId_, db, [](auto& r) { r.LoadLinked(); });
        break;
    case ReportEvent:
        object = ReadAndLoad<EventAssertion>(recordId_, db, [](auto& r) { r.LoadLinked(); });
        break;
    case ReportObject:
        // Media objects are read with their data, which ReportPicture::SetFromMedia copies as the
        // image.
        object = ReadMedia(recordId_, db, true);
        break;
    case ReportPlace:
        object = ReadCheckingAnswer<PlaceRecord>(recordId_, db);
        break;
    default:
        break;
    }
    // A failed read stores null, so a later call tries again.
    payload_.object = object;
    return object != nullptr;
}

// Each record getter answers the record only when the tag matches and LoadRecord succeeds, reading
// the row on first use; this is why the getters are not const.
#define VESTRADA_RECORD_GETTER(Name, Type, Code)                                                                       \
    Type* ReportValue::Name()                                                                                          \
    {                                                                                                                  \
        return type_ == (Code) && LoadRecord() ? Held<Type>() : nullptr;                                        \
    }
VESTRADA_RECORD_GETTER(GetRepository, RepositoryRecord, ReportRepository)
VESTRADA_RECORD_GETTER(GetSource, SourceRecord, ReportSource)
VESTRADA_RECORD_GETTER(GetObjective, ObjectiveRecord, ReportObjective)
VESTRADA_RECORD_GETTER(GetTask, TaskRecord, ReportTask)
VESTRADA_RECORD_GETTER(GetDetail, AssertionLink, ReportDetail)
VESTRADA_RECORD_GETTER(GetRepRef, RepositoryRef, ReportRepRef)
VESTRADA_RECORD_GETTER(GetExcerpt, ExcerptRecord, ReportExcerpt)
VESTRADA_RECORD_GETTER(GetAttribute, AttributeAssertion, ReportAttribute)
VESTRADA_RECORD_GETTER(GetEvent, EventAssertion, ReportEvent)
VESTRADA_RECORD_GETTER(GetMediaObject, MediaRecord, ReportObject)
VESTRADA_RECORD_GETTER(GetPlace, PlaceRecord, ReportPlace)
#undef VESTRADA_RECORD_GETTER

PersonRecord* ReportValue::GetPerson()
{
    // Persons take the same path, but LoadRecord reads only their bare row.
    return type_ == ReportPerson && LoadRecord() ? Held<PersonRecord>() : nullptr;
}

DateValue* ReportValue::GetDate()
{
    if (type_ != ReportDate)
        return nullptr;
    // A date is made on first access and starts empty, so a date value that was never set reads as
    // the empty date.
    if (payload_.object == nullptr)
        payload_.object = new (std::nothrow) DateValue(EmptyReportDate());
    return Held<DateValue>();
}

ReportPeriodBlock* ReportValue::GetPeriod()
{
    if (type_ != ReportPeriod)
        return nullptr;
    if (payload_.object == nullptr) {
        // A new period is a single range whose two dates are both empty.
        auto* period = new (std::nothrow) ReportPeriodBlock{};
        if (period != nullptr) {
            period->range.type = DateRangeSingle;
            period->range.dates.first = EmptyReportDate();
            period->range.dates.second = EmptyReportDate();
        }
        payload_.object = period;
    }
    return Held<ReportPeriodBlock>();
}

// Object getters do no loading: the object was made by Construct or a setter, or the payload is
// null.
#define VESTRADA_OBJECT_GETTER(Name, Type, Code)                                                                       \
    Type* ReportValue::Name() const                                                                                    \
    {                                                                                                                  \
        return type_ == (Code) ? Held<Type>() : nullptr;                                                               \
    }
VESTRADA_OBJECT_GETTER(Table, ReportTable, ReportTableType)
VESTRADA_OBJECT_GETTER(Stack, ReportStack, ReportStackType)
VESTRADA_OBJECT_GETTER(SortList, ReportSortList, ReportSortListType)
VESTRADA_OBJECT_GETTER(Map, ReportMap, ReportMapType)
VESTRADA_OBJECT_GETTER(MapString, ReportMapString, ReportMapStringType)
VESTRADA_OBJECT_GETTER(Paragraph, ReportParagraph, ReportParagraphType)
VESTRADA_OBJECT_GETTER(TextBox, ReportTextBox, ReportTextBoxType)
VESTRADA_OBJECT_GETTER(Sector, ReportSector, ReportSectorType)
VESTRADA_OBJECT_GETTER(Picture, ReportPicture, ReportPictureType)
VESTRADA_OBJECT_GETTER(System, ReportSystem, ReportSystemType)
VESTRADA_OBJECT_GETTER(Calendar, CalendarDate, ReportCalendar)
VESTRADA_OBJECT_GETTER(ChartObject, Chart, ReportChart)
VESTRADA_OBJECT_GETTER(TimelineObject, Timeline, ReportTimeline)
#undef VESTRADA_OBJECT_GETTER

// Conversion

std::uint32_t ReportValue::RecordNumber()
{
    // An unloaded record is checked by reading its bare row, with no linked parts and media
    // without data; only a row that exists makes the id count.
    bool exists = payload_.object != nullptr;
    if (!exists && recordId_ != 0 && database_ != nullptr) {
        Database& db = *database_;
        void* object = nullptr;
        switch (type_) {
        case ReportRepository:
            object = ReadRecord<RepositoryRecord>(recordId_, db);
            break;
        case ReportSource:
            object = ReadRecord<SourceRecord>(recordId_, db);
            break;
        case ReportPerson:
            object = ReadRecord<PersonRecord>(recordId_, db);
            break;
        case ReportObjective:
            object = ReadRecord<ObjectiveRecord>(recordId_, db);
            break;
        case ReportTask:
            object = ReadRecord<TaskRecord>(recordId_, db);
            break;
        case ReportDetail:
            object = ReadCheckingAnswer<AssertionLink>(recordId_, db);
            break;
        case ReportRepRef:
            object = ReadRecord<RepositoryRef>(recordId_, db);
            break;
        case ReportExcerpt:
            object = ReadRecord<ExcerptRecord>(recordId_, db);
            break;
        case ReportAttribute:
            object = ReadRecord<AttributeAssertion>(recordId_, db);
            break;
        case ReportEvent:
            object = ReadRecord<EventAssertion>(recordId_, db);
            break;
        case ReportObject:
            object = ReadMedia(recordId_, db, false);
            break;
        default:
            break;
        }
        payload_.object = object;
        exists = object != nullptr;
    }
    // Whatever was held, including an object loaded earlier, is released here. The value keeps
    // only its id and database, and later getters read the record afresh.
    FreePayload();
    payload_.object = nullptr;
    return exists ? recordId_ : 0;
}

bool ReportValue::ConvertTo(std::int32_t type)
{
    // Converting to the same type always succeeds. Other targets must be scalar, so nothing
    // converts into a record, a date or an object.
    if (type == type_)
        return true;
    if (type != ReportBoolean && type != ReportInteger && type != ReportLong && type != ReportReal &&
        type != ReportString)
        return false;

    // What the value stands for as a number, and whether the pair converts at all.
    std::int64_t whole = 0;
    // whole, real and truth hold the source as a whole number, a real and a truth value. isReal
    // and isText tell which of real and text a String or Real target should use.
    double real = 0.0;
    bool truth = false;
    bool isReal = false;
    std::string text;
    bool isText = false;

    switch (type_) {
    case ReportBoolean:
        whole = payload_.number32 != 0 ? 1 : 0;
        truth = payload_.number32 != 0;
        if (type == ReportString) {
            // A Boolean's text is its stored number, so a true value stored as 5 becomes "5",
            // while converting it to Integer gives 1.
            text = std::to_string(payload_.number32);
            isText = true;
        }
        break;
    case ReportInteger:
        whole = payload_.number32;
        truth = whole != 0;
        break;
    case ReportLong:
        whole = payload_.number64;
        truth = whole != 0;
        break;
    case ReportReal:
        real = payload_.real;
        isReal = true;
        truth = real != 0.0;
        if (type == ReportInteger || type == ReportLong) {
            // Truncated toward zero; out of range (and NaN) wraps through the 64-bit pattern, never a
            // conversion the processor traps.
            whole = TruncateReal(real);
        }
        break;
    case ReportString: {
        // A text is read for a leading integer, so " -42abc" gives -42 and "abc" gives 0. A
        // Boolean follows that integer, so "0.5" is false; only a Real target reads the decimal
        // form.
        const char* s = TextOrEmpty();
        whole = LeadingInteger(s);
        truth = whole != 0;
        if (type == ReportReal) {
            real = LeadingReal(s);
            isReal = true;
        }
        if (type == ReportBoolean)
            whole = truth ? 1 : 0;
        break;
    }
    case ReportRepository:
    case ReportSource:
    case ReportPerson:
    case ReportObjective:
    case ReportTask:
    case ReportDetail:
    case ReportRepRef:
    case ReportExcerpt:
    case ReportAttribute:
    case ReportEvent:
    case ReportObject:
        // Records convert only to Boolean, Integer or Long, giving their id when the row exists
        // and 0 otherwise; RecordNumber also releases any loaded record.
        if (type == ReportReal || type == ReportString)
            return false;
        whole = RecordNumber();
        truth = whole != 0;
        break;
    case ReportDate:
    case ReportPeriod: {
        // Dates and periods convert to a year, taken from the first date for a period; Long and
        // String targets are refused.
        if (type == ReportLong || type == ReportString)
            return false;
        int year = 0;
        // A date or period never accessed has no object and counts as year 0.
        if (payload_.object != nullptr)
            year =
                type_ == ReportDate ? Held<DateValue>()->Year() : Held<ReportPeriodBlock>()->range.dates.first.Year();
        whole = year;
        truth = year != 0;
        break;
    }
    case ReportCalendar: {
        if (type != ReportBoolean && type != ReportInteger)
            return false;
        const CalendarDate* date = Held<CalendarDate>();
        // A calendar converts to its day number, and it is true only when its day, month and year
        // are all non-zero.
        whole = date != nullptr ? date->DayNumber() : 0;
        truth = date != nullptr && date->Day() != 0 && date->Month() != 0 && date->Year() != 0;
        break;
    }
    case ReportTimeline: {
        if (type == ReportLong || type == ReportString)
            return false;
        const Timeline* timeline = Held<Timeline>();
        // A timeline converts to its number of events.
        whole = timeline != nullptr ? static_cast<std::int64_t>(timeline->Events().size()) : 0;
        truth = whole != 0;
        break;
    }
    default:
        return false;
    }

    if (type == ReportString && !isText) {
        // A real becomes text with six decimals, so 2.5 becomes "2.500000"; other sources print
        // the whole number.
        if (isReal)
            text = FormatReportReal(real);
        else
            text = std::to_string(whole);
    }
    // All reading of the source is finished before this point, because FreePayload frees a
    // string's text and a record's object.
    FreePayload();
    type_ = type;
    payload_.number64 = 0;
    switch (type) {
    case ReportBoolean:
        payload_.number32 = truth ? 1 : 0;
        break;
    case ReportInteger:
        // Integer keeps the low 32 bits, so a Long of 2^32 + 7 becomes 7.
        payload_.number32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
        break;
    case ReportLong:
        payload_.number64 = whole;
        break;
    case ReportReal:
        // A Real target takes the decimal value when one was read, and the whole number otherwise.
        payload_.real = isReal ? real : static_cast<double>(whole);
        break;
    case ReportString:
        payload_.text = CopyText(text.data(), text.size());
        break;
    default:
        break;
    }
    return true;
}

bool ReportValue::CopyFrom(const ReportValue& other)
{
    // Copying onto itself does nothing; without this check Reset would free the source's payload
    // before it is read.
    if (&other == this)
        return true;
    switch (other.type_) {
    case ReportBoolean:
    case ReportInteger:
    case ReportLong:
    case ReportReal:
        Reset(other.type_);
        // Numbers are copied as raw union bits, which carry all 64 bits of a Long or Real.
        payload_.number64 = other.payload_.number64;
        return true;
    case ReportString:
        Reset(ReportString);
        SetString(other.Text());
        return true;
    case ReportDate: {
        Reset(ReportDate);
        const DateValue* date = other.Held<DateValue>();
        // A source date that was never accessed is copied as the empty date.
        SetDate(date != nullptr ? *date : EmptyReportDate());
        return true;
    }
    case ReportCalendar:
        Reset(ReportCalendar);
        if (const CalendarDate* date = other.Held<CalendarDate>())
            SetCalendar(*date);
        return true;
    case ReportTimeline:
        Reset(ReportTimeline);
        if (const Timeline* timeline = other.Held<Timeline>())
            SetTimeline(*timeline);
        return true;
    default:
        // Records copy only their id and database, and the target reads its own object on first
        // use. Reset has already released any object the target held.
        if (IsReportRecordType(other.type_)) {
            Reset(other.type_);
            recordId_ = other.recordId_;
            database_ = other.database_;
            return true;
        }
        // Other types, including the container and graphic objects, cannot be copied; the target
        // is left untouched.
        return false;
    }
}

std::int32_t GetReportTypeCode(const char* name)
{
    static const struct {
        const char* word;
        std::int32_t code;
    } words[] = {
        {"MAP", 53},       {"LONG", 5},        {"REAL", 4},         {"DATE", 32},         {"NAME", 29},
        {"TASK", 15},      {"ALIAS", 23},      {"EVENT", 20},       {"PLACE", 30},        {"STACK", 51},
        {"TABLE", 50},     {"CHART", 59},      {"STRING", 3},       {"DETAIL", 16},       {"FAMILY", 27},
        {"OBJECT", 21},    {"PERIOD", 25},     {"PERSON", 13},      {"REPREF", 17},       {"SOURCE", 12},
        {"SYSTEM", 80},    {"INTEGER", 2},     {"BOOLEAN", 1},      {"ADDRESS", 22},      {"EXCERPT", 18},
        {"PICTURE", 55},   {"TEXTBOX", 54},    {"DATABASE", 10},    {"SETTINGS", 81},     {"SORTLIST", 52},
        {"CALENDAR", 57},  {"TIMELINE", 60},   {"ATTRIBUTE", 19},   {"EVENTTYPE", 26},    {"OBJECTIVE", 14},
        {"MAPSTRING", 56}, {"REPOSITORY", 11}, {"INFORMATION", 28}, {"RELATIONSHIP", 31}, {"ATTRIBUTETYPE", 24},
    };
    // A null name answers 0, as does any word missing from the table.
    if (name == nullptr)
        return 0;
    std::size_t length = 0;
    // The word is the run of leading ASCII letters, so "PERSON p" is measured as PERSON. The match
    // is exact, byte for byte, against the upper-case words.
    while ((name[length] >= 'A' && name[length] <= 'Z') || (name[length] >= 'a' && name[length] <= 'z'))
        ++length;
    // The length is compared first, so MAP cannot match only the start of MAPSTRING.
    for (const auto& entry : words)
        if (std::strlen(entry.word) == length && std::memcmp(entry.word, name, length) == 0)
            return entry.code;
    return 0;
}

// Numbers and texts

namespace {

// A non-negative whole number of any size, in 32-bit limbs, lowest first.
class BigNumber {
public:
    explicit BigNumber(std::uint64_t value)
    {
        // An input of 0 leaves no limbs, which IsZero tests.
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }
    bool IsZero() const { return limbs_.empty(); }
    void Multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            // Each product plus carry fits in 64 bits, since (2^32-1)^2 + 2^32-1 < 2^64. A final
            // carry becomes a new top limb.
            std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    void AddOne()
    {
        // Carries through limbs that overflow to 0; when every limb does, the number grows by one
        // limb.
        for (auto& limb : limbs_)
            if (++limb != 0)
                return;
        limbs_.push_back(1);
    }
    void ShiftLeft(unsigned bits)
    {
        // Whole limbs are shifted by inserting zero limbs at the low end. The remaining 1 to 31
        // bits then move across limbs.
        for (; bits >= 32; bits -= 32)
            limbs_.insert(limbs_.begin(), 0);
        if (bits == 0 || limbs_.empty())
            return;
        std::uint32_t carry = 0;
        for (auto& limb : limbs_) {
            // Because bits is in 1..31 here, shifting by 32 - bits stays defined.
            std::uint32_t next = limb >> (32 - bits);
            limb = (limb << bits) | carry;
            carry = next;
        }
        if (carry != 0)
            limbs_.push_back(carry);
    }
    bool Bit(unsigned index) const
    {
        std::size_t limb = index / 32;
        // Bits past the top limb read as 0.
        return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
    }
    // Whether any bit below `index` is set.
    bool AnyBelow(unsigned index) const
    {
        for (unsigned i = 0; i < index; ++i)
            if (Bit(i))
                return true;
        return false;
    }
    void ShiftRight(unsigned bits)
    {
        std::size_t drop = bits / 32;
        // Dropping as many limbs as there are, or more, leaves 0.
        if (drop >= limbs_.size()) {
            limbs_.clear();
            return;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(drop));
        bits %= 32;
        if (bits != 0) {
            for (std::size_t i = 0; i < limbs_.size(); ++i) {
                // Each limb takes the low bits of the limb above it, and the top limb takes zeros.
                std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - bits) : 0;
                limbs_[i] = (limbs_[i] >> bits) | high;
            }
        }
        Trim();
    }
    // Divides by `divisor`, answering the remainder.
    std::uint32_t Divide(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        // Long division runs from the top limb down. The remainder stays below the divisor, so
        // (remainder << 32) | limb fits in 64 bits.
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            std::uint64_t part = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(part / divisor);
            remainder = part % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }
    std::string Decimal() const
    {
        BigNumber n = *this;
        std::string digits;
        while (!n.IsZero()) {
            // Each division removes the lowest nine decimal digits, pushed lowest first and padded
            // to nine so inner zeros are kept. For example, 1000000001 gives chunks 1 and 1, which
            // produce "100000000100000000" and reverse to "1000000001" once the padding is
            // trimmed.
            std::uint32_t chunk = n.Divide(1000000000);
            for (int i = 0; i < 9; ++i) {
                digits.push_back(static_cast<char>('0' + chunk % 10));
                chunk /= 10;
            }
        }
        // The padding of the top chunk is trailing zeros before the reversal and is dropped; a
        // zero number yields "0".
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        if (digits.empty())
            digits = "0";
        return std::string(digits.rbegin(), digits.rend());
    }

private:
    void Trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

} // namespace

std::string FormatReportReal(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Reads the IEEE 754 fields directly: the sign bit, the 11-bit exponent and the 52-bit
    // fraction. The sign is printed even for zero, so -0.0 prints "-0.000000".
    bool negative = (bits >> 63) != 0;
    int exponentField = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::string text = negative ? "-" : "";
    // An all-ones exponent field means infinity or NaN, printed with its sign, so negative
    // infinity gives "-inf".
    if (exponentField == 0x7FF) {
        text += fraction != 0 ? "nan" : "inf";
        return text;
    }
    // value = mantissa * 2^exponent exactly
    std::uint64_t mantissa = exponentField == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    int exponent = (exponentField == 0 ? 1 : exponentField) - 1075;

    // The value in millionths, rounded to the nearest, ties to even.
    BigNumber millionths(mantissa);
    // Scaling by 10^6 before the binary shift keeps the six decimals exact until the single
    // rounding below.
    millionths.Multiply(1000000);
    if (exponent >= 0) {
        millionths.ShiftLeft(static_cast<unsigned>(exponent));
    } else {
        unsigned shift = static_cast<unsigned>(-exponent);
        // Bit shift-1 is the half, and ties round to even. For example, 1/128 = 0.0078125 is
        // 7812.5 millionths, a tie, and 7812 is even, giving "0.007812".
        bool half = millionths.Bit(shift - 1);
        bool beyondHalf = millionths.AnyBelow(shift - 1);
        millionths.ShiftRight(shift);
        if (half && (beyondHalf || millionths.Bit(0)))
            millionths.AddOne();
    }
    std::string digits = millionths.Decimal();
    // Padding to at least seven digits guarantees a whole part: 0.5 is 500000 millionths, padded
    // to "0500000" and printed "0.500000".
    if (digits.size() < 7)
        digits.insert(0, 7 - digits.size(), '0');
    // The whole part is every digit except the last six, followed by a point and the six decimals.
    text += digits.substr(0, digits.size() - 6);
    text += '.';
    text += digits.substr(digits.size() - 6);
    // Results longer than 47 characters are cut to 47.
    if (text.size() > 47)
        text.resize(47);
    return text;
}

namespace {

bool IsSpace(char c)
{
    // The six whitespace characters of the C locale, tested directly instead of through the
    // locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::int64_t LeadingInteger(const char* text)
{
    if (text == nullptr)
        return 0;
    // Leading whitespace and one sign are skipped, then digits are read up to the first other
    // character, so "  +12.9" gives 12 and "-" gives 0.
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

double LeadingReal(const char* text)
{
    if (text == nullptr)
        return 0.0;
    // Only the decimal form is read (no hexadecimal numbers, infinities or NaNs), so cut the text to it.
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    // The accepted prefix is copied into number: a sign, digits, and an optional point followed by
    // digits.
    std::string number;
    if (*p == '+' || *p == '-')
        number.push_back(*p++);
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p, digits = true)
        number.push_back(*p);
    if (*p == '.') {
        number.push_back(*p++);
        for (; *p >= '0' && *p <= '9'; ++p, digits = true)
            number.push_back(*p);
    }
    // A text with no digit on either side of the point, such as "." or "-e5", gives 0.
    if (!digits)
        return 0.0;
    // An exponent is kept only when a digit follows the e and its optional sign, so "1e" reads as
    // 1 and "-3.5e2x" as -350.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            number.append(p, q);
            for (; *q >= '0' && *q <= '9'; ++q)
                number.push_back(*q);
        }
    }
    // strtod sees only the cut text, so none of its wider syntax applies.
    return std::strtod(number.c_str(), nullptr);
}
