// The report language's values: construction and release, setters, the conversion matrix, the lazy
// records and the type words.
#include "report/language/report_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/assertion_link.h"
#include "core/calendar_date.h"
#include "core/place_record.h"
#include "persons/person_record.h"
#include "records/timeline.h"
#include "report/language/collections.h"
#include "report/language/report_objects.h"
#include "report/language/tests/evaluator_support.h"
#include "tests/support/test_database.h"

namespace {

using report_test::Shown;
using report_test::TestHost;

void Make(ReportValue& value, int type, const char* text, std::int64_t whole, double real)
{
    // Clearing first releases whatever the previous case left in the reused value, such as a
    // string, before Init gives it the new type.
    value.Clear();
    // Types outside the switch get only this Init, with no payload set.
    value.Init(type);
    switch (type) {
    case ReportString:
        value.SetString(text);
        break;
    case ReportBoolean:
        // Boolean and integer payloads both arrive through the 64-bit `whole` and are narrowed to
        // 32 bits here, so a boolean case can carry a value such as 5 rather than only 0 or 1.
        value.SetBoolean(static_cast<std::int32_t>(whole));
        break;
    case ReportInteger:
        value.SetInteger(static_cast<std::int32_t>(whole));
        break;
    case ReportLong:
        value.SetLong(whole);
        break;
    case ReportReal:
        value.SetReal(real);
        break;
    }
}

// One row of the conversion table: `from` picks which of `text`, `whole` or `real` Make uses, and
// `expected` is Shown's rendering after converting to `to`.
struct ConversionCase {
    int from;
    const char* text;
    std::int64_t whole;
    double real;
    int to;
    const char* expected;
};

TEST(ReportValue, ConvertsBetweenTheNumberAndTextTypes)
{
    // In the expected texts, numbers carry a leading letter for their target type and strings are
    // bare. Worked examples: a boolean holding 5 becomes I1 as an integer but "5" as a string. The
    // long 4294967296 (2^32) keeps only its low 32 bits as I0, while as a boolean it is nonzero
    // and so B1. Reals truncate toward zero, so 2.9 gives I2 and -2.9 gives I-2. Strings are read
    // from their leading characters: "12abc" gives 12, "0.5" gives a boolean of 0, and "0x10" and
    // "inf" give 0.0.
    const ConversionCase cases[] = {
        {ReportBoolean, nullptr, 5, 0, ReportInteger, "I1"},
        {ReportBoolean, nullptr, 5, 0, ReportString, "5"},
        {ReportBoolean, nullptr, 5, 0, ReportLong, "L1"},
        {ReportBoolean, nullptr, 0, 0, ReportReal, "R0.000000"},
        {ReportBoolean, nullptr, 3, 0, ReportReal, "R1.000000"},
        {ReportInteger, nullptr, -42, 0, ReportString, "-42"},
        {ReportInteger, nullptr, -42, 0, ReportLong, "L-42"},
        {ReportInteger, nullptr, 7, 0, ReportBoolean, "B1"},
        {ReportInteger, nullptr, 0, 0, ReportBoolean, "B0"},
        {ReportInteger, nullptr, 7, 0, ReportReal, "R7.000000"},
        {ReportLong, nullptr, 4294967296LL, 0, ReportInteger, "I0"},
        {ReportLong, nullptr, 4294967296LL, 0, ReportBoolean, "B1"},
        {ReportLong, nullptr, 4294967297LL, 0, ReportInteger, "I1"},
        {ReportLong, nullptr, -9223372036854775807LL - 1, 0, ReportString, "-9223372036854775808"},
        {ReportReal, nullptr, 0, 2.9, ReportInteger, "I2"},
        {ReportReal, nullptr, 0, -2.9, ReportInteger, "I-2"},
        {ReportReal, nullptr, 0, -2.9, ReportLong, "L-2"},
        {ReportReal, nullptr, 0, 0.5, ReportBoolean, "B1"},
        {ReportReal, nullptr, 0, 0.0, ReportBoolean, "B0"},
        {ReportReal, nullptr, 0, 2.5, ReportString, "2.500000"},
        {ReportReal, nullptr, 0, 1e300, ReportString, "10000000000000000525047602552044202487044685811"},
        {ReportReal, nullptr, 0, 3e9, ReportInteger, "I-1294967296"},
        {ReportReal, nullptr, 0, 1e30, ReportLong, "L5076964154930102272"},
        {ReportString, "0.5", 0, 0, ReportBoolean, "B0"},
        {ReportString, "0.5", 0, 0, ReportReal, "R0.500000"},
        {ReportString, "12abc", 0, 0, ReportInteger, "I12"},
        {ReportString, "abc", 0, 0, ReportInteger, "I0"},
        {ReportString, " -7", 0, 0, ReportInteger, "I-7"},
        {ReportString, "", 0, 0, ReportBoolean, "B0"},
        {ReportString, "3", 0, 0, ReportBoolean, "B1"},
        {ReportString, "  +12345678901", 0, 0, ReportLong, "L12345678901"},
        {ReportString, "1.5e2x", 0, 0, ReportReal, "R150.000000"},
        {ReportString, "0x10", 0, 0, ReportReal, "R0.000000"},
        {ReportString, "inf", 0, 0, ReportReal, "R0.000000"},
        {ReportString, "-.25", 0, 0, ReportReal, "R-0.250000"},
    };
    // A single value serves every case, so each case depends on Make clearing what the previous
    // one left.
    ReportValue value;
    for (const auto& c : cases) {
        Make(value, c.from, c.text, c.whole, c.real);
        // An ASSERT is used so a refused conversion stops the loop rather than checking a value
        // whose type never changed.
        ASSERT_TRUE(value.ConvertTo(c.to)) << c.from << " to " << c.to;
        EXPECT_EQ(value.Type(), c.to);
        EXPECT_EQ(Shown(value), c.expected) << "from type " << c.from << " to " << c.to;
    }
}

// FormatReportReal is checked directly, without going through a ReportValue. Text longer than 47
// characters is cut, so the maximum double keeps only its first 47 digits and no decimal part.
// Infinities and NaN come out as printf spells them.
TEST(ReportValue, RealTextIsThePercentFFormCutTo47Characters)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {1.5, "1.500000"},
        {-1e-9, "-0.000000"},
        {0.0078125, "0.007812"}, // an exact tie rounds to even
        {0.0234375, "0.023438"},
        {0.1, "0.100000"},
        {123456789.987654321, "123456789.987654"},
        {9.9999995, "9.999999"},
        {9.99999951, "10.000000"},
        {4.9406564584124654e-324, "0.000000"},
        {1e21, "1000000000000000000000.000000"},
        {std::numeric_limits<double>::max(), "17976931348623157081452742373170435679807056752"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    // Each case is checked on its own; a failure prints the input value.
    for (const auto& c : cases)
        EXPECT_EQ(FormatReportReal(c.value), c.expected) << c.value;
}

TEST(ReportValue, RefusedConversionsLeaveTheValueAlone)
{
    TestHost host;
    ReportValue value;
    value.Init(ReportPerson);
    // Id 12 with no database: the conversions below are refused by type, so no record is ever
    // read.
    value.SetRecord(12, nullptr);
    EXPECT_FALSE(value.ConvertTo(ReportString));
    EXPECT_FALSE(value.ConvertTo(ReportReal));
    // A refused conversion keeps both the type and the record id, as the next two checks show.
    EXPECT_EQ(value.Type(), ReportPerson);
    EXPECT_EQ(value.RecordId(), 12u);

    // Each pair is a source type and a target type that ConvertTo rejects, among them object types
    // and dates into strings or longs.
    const int refused[][2] = {
        {ReportDate, ReportLong},          {ReportDate, ReportString},     {ReportPeriod, ReportString},
        {ReportCalendar, ReportReal},      {ReportCalendar, ReportLong},   {ReportCalendar, ReportString},
        {ReportTimeline, ReportLong},      {ReportTimeline, ReportString}, {ReportPlace, ReportInteger},
        {ReportStackType, ReportInteger},  {ReportInteger, ReportPerson},  {ReportString, ReportDate},
        {ReportSystemType, ReportBoolean},
    };
    for (const auto& pair : refused) {
        value.Clear();
        // Construct with zero arguments gives each source type its default contents, so refusal is
        // tested on a built value rather than an empty one.
        value.Construct(pair[0], 0, 0, host);
        EXPECT_FALSE(value.ConvertTo(pair[1])) << pair[0] << " to " << pair[1];
        // The type is unchanged after each refusal.
        EXPECT_EQ(value.Type(), pair[0]);
    }
}

TEST(ReportValue, DatesCalendarsAndTimelinesConvertToNumbers)
{
    TestHost host;
    ReportValue value;

    value.Init(ReportDate);
    ASSERT_TRUE(value.ConvertTo(ReportBoolean)); // no block yet: an empty date, year 0
    EXPECT_EQ(value.Boolean(), 0);

    value.Clear();
    value.Init(ReportDate);
    // GetDate is copied so the year can be set on the copy and written back with SetDate.
    DateValue date = *value.GetDate();
    EXPECT_EQ(date.modifier, 0xFF);
    EXPECT_EQ(date.calendar, 0xFF);
    EXPECT_EQ(date.day, 0);
    // A date converts to its year, so 1848 becomes the real 1848.0.
    date.SetYear(1848);
    value.SetDate(date);
    ASSERT_TRUE(value.ConvertTo(ReportReal));
    EXPECT_EQ(value.Real(), 1848.0);

    value.Clear();
    value.Init(ReportPeriod);
    // After Init, a period already has a block, holding a single-date range by default. It
    // converts to the year of that range's first date, here 1901.
    ReportPeriodBlock* period = value.GetPeriod();
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->range.type, DateRangeSingle);
    period->range.dates.first.SetYear(1901);
    ASSERT_TRUE(value.ConvertTo(ReportInteger));
    EXPECT_EQ(value.Integer(), 1901);

    value.Clear();
    // A newly constructed calendar starts at day number 1.
    value.Construct(ReportCalendar, 0, 0, host);
    ASSERT_NE(value.Calendar(), nullptr);
    EXPECT_EQ(value.Calendar()->DayNumber(), 1);
    value.SetCalendar(CalendarDate(CalendarGregorian, 5, 3, 1900));
    std::int32_t day = value.Calendar()->DayNumber();
    // The copy starts as a boolean and takes the calendar through CopyFrom. Its conversion to
    // boolean gives 1 because the day number is nonzero.
    ReportValue copy;
    copy.Init(ReportBoolean);
    ASSERT_TRUE(copy.CopyFrom(value));
    ASSERT_TRUE(copy.ConvertTo(ReportBoolean));
    EXPECT_EQ(copy.Boolean(), 1);
    // A calendar converts to its day number, read above before the conversion.
    ASSERT_TRUE(value.ConvertTo(ReportInteger));
    EXPECT_EQ(value.Integer(), day);

    value.Clear();
    value.Construct(ReportTimeline, 0, 0, host);
    // Two empty events are enough: a timeline converts to its event count, so 2 becomes 2.0 as a
    // real and true as a boolean.
    Timeline timeline;
    timeline.AddEvent(TimelineEvent{});
    timeline.AddEvent(TimelineEvent{});
    value.SetTimeline(timeline);
    // The copy is taken before `value` is converted, so it still holds the timeline.
    ASSERT_TRUE(copy.CopyFrom(value));
    ASSERT_TRUE(value.ConvertTo(ReportReal));
    EXPECT_EQ(value.Real(), 2.0);
    ASSERT_TRUE(copy.ConvertTo(ReportBoolean));
    EXPECT_EQ(copy.Boolean(), 1);
}

TEST(ReportValue, SettersActOnlyOnTheirOwnType)
{
    ReportValue value;
    value.Init(ReportInteger);
    // Each of these three setters is for another type, so all are ignored and the integer stays 0.
    value.SetString("text");
    value.SetReal(2.5);
    value.SetBoolean(9);
    EXPECT_EQ(value.Integer(), 0);
    value.SetInteger(-3);
    EXPECT_EQ(value.Integer(), -3);

    // After Reset to a string, no text is held yet: Text gives null while TextOrEmpty gives "".
    value.Reset(ReportString);
    EXPECT_EQ(value.Text(), nullptr);
    EXPECT_STREQ(value.TextOrEmpty(), "");
    // A null string is stored as an empty one, not as null.
    value.SetString(nullptr);
    EXPECT_STREQ(value.Text(), "");
    // SetStringN takes only the first 3 bytes, "abc", and AppendString adds "XY" to give "abcXY".
    value.SetStringN("abcdef", 3);
    value.AppendString("XY");
    EXPECT_STREQ(value.Text(), "abcXY");
    value.Clear();
    value.Clear(); // a second clear finds nothing to free
    EXPECT_EQ(value.Type(), ReportEmpty);
}

TEST(ReportValue, ConstructMakesTheObjectsOfTheObjectTypes)
{
    TestHost host;
    host.normalColour = 0x123456;
    ReportValue value;
    // Asked for 40 columns, the table holds 32, with a single row.
    value.Construct(ReportTableType, 40, 0, host);
    ASSERT_NE(value.Table(), nullptr);
    EXPECT_EQ(value.Table()->Columns(), 32);
    EXPECT_EQ(value.Table()->Rows(), 1);
    value.Clear();

    // Each of these types owns an object after Construct; the check below only asks that at least
    // one accessor returns it.
    const int owning[] = {ReportParagraphType, ReportStackType,   ReportSortListType, ReportMapType,
                          ReportMapStringType, ReportTextBoxType, ReportSectorType,   ReportPictureType,
                          ReportSystemType,    ReportCalendar,    ReportChart,        ReportTimeline};
    for (int type : owning) {
        value.Construct(type, 0, 0, host);
        bool made = value.Paragraph() || value.Stack() || value.SortList() || value.Map() || value.MapString() ||
                    value.TextBox() || value.Sector() || value.Picture() || value.System() || value.Calendar() ||
                    value.ChartObject() || value.TimelineObject();
        EXPECT_TRUE(made) << type;
        value.Clear();
    }
    value.Construct(ReportTextBoxType, 0, 0, host);
    // A new text box takes its text colour from the host's normalColour, set at the top of the
    // test.
    EXPECT_EQ(value.TextBox()->textColour, 0x123456u);
    value.Construct(ReportStackType, 0, 0, host); // the text box is freed (the leak check would tell)
    EXPECT_NE(value.Stack(), nullptr);
    value.Clear();
    value.Construct(ReportSystemType, 0, 0, host);
    // Construct fills the system object's time; the test expects fixed values for it.
    EXPECT_EQ(value.System()->Time().year, 2026);
    EXPECT_EQ(value.System()->Time().milliseconds, 250);
    value.Clear();
    value.Construct(ReportChart, 0, 0, host);
    // The defaults of a newly constructed chart.
    EXPECT_EQ(value.ChartObject()->width, 100);
    EXPECT_EQ(value.ChartObject()->marginLeft, 100);
    EXPECT_EQ(value.ChartObject()->marginBottom, 50);
    EXPECT_EQ(value.ChartObject()->type, 1);
}

TEST(ReportValue, TypeWordsNameTheirCodes)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"MAP", 53},          {"MAPSTRING", 56},      {"PERSON.NAME", 13}, {"ATTRIBUTETYPE", 24},
        {"RELATIONSHIP", 31}, {"INFORMATION(2)", 28}, {"SYSTEM", 80},      {"PARAGRAPH", 0},
        {"SECTOR", 0},        {"person", 0},          {"MAPS", 0},         {"", 0},
        {"DATABASE", 10},     {"SETTINGS", 81},       {"TIMELINE", 60},    {"DATE2", 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetReportTypeCode(c.name), c.code) << c.name;
}

// Record values against a real database.
class ReportRecordValue : public ::testing::Test {
protected:
    // Writes an empty person in its own transaction and returns the id it received; Write is
    // expected to return 0.
    std::int32_t AddPerson()
    {
        auto transaction = test_support::Transaction(*db_);
        PersonRecord person(*db_);
        person.NewId();
        EXPECT_EQ(person.Write(), 0);
        return person.Id();
    }

    // A principal's link to an event that is not stored; the link's id.
    std::int32_t AddEventLink(std::int32_t person)
    {
        auto transaction = test_support::Transaction(*db_);
        AssertionLink link(*db_);
        // An event link from the given person to event 7, which is never stored.
        link.row = {AssertionEvent, 7, person, 0, 0};
        EXPECT_TRUE(link.Save());
        return link.Id();
    }
    void DeleteLink(std::int32_t id)
    {
        auto transaction = test_support::Transaction(*db_);
        // The link row is removed straight from its table, so a value set to this id must find
        // nothing.
        ASSERT_EQ(tlvDeleteRecord(db_.Table(TableAssertionLink), id, db_.File()), 0);
    }

    // Each test gets its own test database, and every write runs in a transaction on it.
    test_support::TestDatabase db_;
};

TEST_F(ReportRecordValue, ARecordIsReadOnFirstUseAndConvertsToItsId)
{
    std::int32_t id = AddPerson();
    ASSERT_NE(id, 0);
    auto transaction = test_support::Transaction(*db_);

    ReportValue value;
    value.Init(ReportPerson);
    value.SetRecord(static_cast<std::uint32_t>(id), db_.get());
    // SetRecord only stores the id and database; the record is read on first use, which GetPerson
    // triggers.
    EXPECT_FALSE(value.RecordLoaded());
    ASSERT_NE(value.GetPerson(), nullptr);
    EXPECT_EQ(value.GetPerson()->Id(), id);
    // A person that was read converts to its id.
    ASSERT_TRUE(value.ConvertTo(ReportInteger));
    EXPECT_EQ(value.Integer(), id);

    // Reset keeps id and database: set again, the new record is read.
    value.Reset(ReportPerson);
    // Id+50 is not a stored person, so the read fails: GetPerson gives null and the conversion to
    // boolean gives 0.
    value.SetRecord(static_cast<std::uint32_t>(id) + 50, value.OwnerDatabase());
    EXPECT_EQ(value.GetPerson(), nullptr);
    ASSERT_TRUE(value.ConvertTo(ReportBoolean));
    EXPECT_EQ(value.Boolean(), 0);

    ReportValue missing;
    missing.Init(ReportSource);
    // No source with id 3 was ever written, so the value converts to 0.
    missing.SetRecord(3, db_.get());
    ASSERT_TRUE(missing.ConvertTo(ReportInteger));
    EXPECT_EQ(missing.Integer(), 0);

    ReportValue nothing;
    // With no record set at all, the media object is null and the value converts to 0.
    nothing.Init(ReportObject);
    EXPECT_EQ(nothing.GetMediaObject(), nullptr);
    ASSERT_TRUE(nothing.ConvertTo(ReportLong));
    EXPECT_EQ(nothing.Long(), 0);
}

TEST_F(ReportRecordValue, ADeletedPersonConvertsToFalseAndZero)
{
    std::int32_t id = AddPerson();
    {
        auto transaction = test_support::Transaction(*db_);
        // The person row is deleted directly, in its own transaction, before any value looks at
        // it.
        ASSERT_EQ(tlvDeleteRecord(db_.Table(TablePerson), id, db_.File()), 0);
    }
    auto transaction = test_support::Transaction(*db_);
    for (int type : {ReportBoolean, ReportInteger}) {
        ReportValue value;
        value.Init(ReportPerson);
        value.SetRecord(static_cast<std::uint32_t>(id), db_.get());
        ASSERT_TRUE(value.ConvertTo(type));
        // Both target types are read through Integer(), and each is 0 for the deleted person.
        EXPECT_EQ(value.Integer(), 0);
    }
}

// Assertion links and places keep the id they were asked for even when their row is gone; a value must
// not take such a record for a read one.
TEST_F(ReportRecordValue, AnAssertionLinkOrPlaceWhoseRowIsGoneIsNoRecord)
{
    const std::int32_t person = AddPerson();
    const std::int32_t kept = AddEventLink(person);
    const std::int32_t deleted = AddEventLink(person);
    DeleteLink(deleted);
    std::int32_t place = 0;
    {
        auto transaction = test_support::Transaction(*db_);
        PlaceRecord stored(*db_);
        stored.Parse("Oslo");
        ASSERT_TRUE(stored.SaveOrDelete());
        place = stored.Id();
    }
    auto transaction = test_support::Transaction(*db_);
    const struct {
        std::int32_t type;
        std::int32_t id;
        bool read;
    } cases[] = {
        {ReportDetail, kept, true}, {ReportDetail, deleted, false},   {ReportDetail, deleted + 40, false},
        {ReportPlace, place, true}, {ReportPlace, place + 40, false},
    };
    for (const auto& c : cases) {
        ReportValue value;
        value.Init(c.type);
        value.SetRecord(static_cast<std::uint32_t>(c.id), db_.get());
        // Each type has its own accessor; the pointer is compared only against null.
        const void* record = c.type == ReportDetail ? static_cast<const void*>(value.GetDetail())
                                                    : static_cast<const void*>(value.GetPlace());
        EXPECT_EQ(record != nullptr, c.read) << "type " << c.type << " id " << c.id;
        // A record that cannot be read converts to 0, also when the value has not read it before.
        if (c.type == ReportDetail) {
            // A fresh value is used so that the conversion itself does the first read, not the
            // accessor call above.
            ReportValue unread;
            unread.Init(c.type);
            unread.SetRecord(static_cast<std::uint32_t>(c.id), db_.get());
            ASSERT_TRUE(unread.ConvertTo(ReportInteger));
            EXPECT_EQ(unread.Integer(), c.read ? c.id : 0) << "id " << c.id;
        }
    }
    ReportValue detail;
    detail.Init(ReportDetail);
    detail.SetRecord(static_cast<std::uint32_t>(kept), db_.get());
    ASSERT_NE(detail.GetDetail(), nullptr);
    // The unary plus turns the field into a plain arithmetic value before the comparison.
    EXPECT_EQ(+detail.GetDetail()->row.personId, person);
}

TEST_F(ReportRecordValue, ADetailWhoseLinkIsGoneFailsAsAMissingDetail)
{
    const std::int32_t person = AddPerson();
    const std::int32_t kept = AddEventLink(person);
    const std::int32_t deleted = AddEventLink(person);
    DeleteLink(deleted);
    auto transaction = test_support::Transaction(*db_);

    report_test::Evaluation run;
    run.context.database = db_.get();
    const struct {
        const char* name;
        std::int32_t id;
    } variables[] = {{"KEPT", kept}, {"GONE", deleted}};
    for (const auto& v : variables) {
        // Each variable is declared as a detail and then pointed at its link id in this database.
        ReportValue* variable = run.context.variables.Add(v.name, ReportDetail, 0, 0, 0, run.host);
        ASSERT_NE(variable, nullptr);
        variable->SetRecord(static_cast<std::uint32_t>(v.id), db_.get());
    }
    // Through the live link, TYPE gives 1 and ROLE gives an empty string. Every field of the
    // deleted link, nested ones included, fails with the same error.
    const report_test::Case cases[] = {
        {"KEPT.TYPE", ReportInteger, "I1"},
        {"KEPT.ROLE", ReportString, ""},
        {"GONE.TYPE", ReportInteger, "error 116"},
        {"GONE.EVENT.PRIVACY", ReportInteger, "error 116"},
        {"GONE.FORMATTED", ReportString, "error 116"},
    };
    report_test::Check(run, cases);
}

} // namespace
