/*
 * Tests the editor-side date helpers: reading typed times and years, mapping the editor's type
 * entries and range words to and from stored range types, the month count and month keys of each
 * calendar, and the round trip from a stored DateValue or DateRange into editor fields and back.
 * Most checks compare whole results with memcmp, so any byte a helper leaves unwritten or changes
 * makes the test fail. MakeDate and TextRange build the inputs. ReadDateFields and
 * AssembleDateRange must leave their target as it was whenever they report a problem.
 */
#include "core/date_editing.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// One input text and the result the helper under test must return for it; -1 means the text is
// refused.
struct TimeCase {
    const char* text;
    int expected;
};

TEST(DateEditingTest, TimesOfDayAreReadAndEverythingElseRefused)
{
    // An accepted time comes back as hour times 256 plus minute, so "9.05" gives 9*256+5 = 2309.
    // Either ':' or '.' separates the fields, one-digit fields and trailing blanks pass, and 24:00
    // is accepted while 24:01 is not. Overlong digit runs must be refused rather than wrap into a
    // valid-looking time.
    const TimeCase cases[] = {
        {"00:00", 0},
        {"24:00", 24 * 256},
        {"9.05", 9 * 256 + 5},
        {"23:59", 23 * 256 + 59},
        {"0:30", 30},
        {"00:30", 30},
        {"12:5", 12 * 256 + 5},
        {"07:45  ", 7 * 256 + 45},
        {"24:01", -1},
        {"12:60", -1},
        {"25:00", -1},
        {"1230", -1},
        {":30", -1},
        {"a:30", -1},
        {"12:", -1},
        {"12:30pm", -1},
        {"09-30", -1},
        {"", -1},
        {"99999999999999:00", -1},
        {"12:99999999999999", -1},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTimeText(c.text), c.expected);
    }
    // A null text must give -1, the same as an empty one.
    EXPECT_EQ(ParseTimeText(nullptr), -1);
}

TEST(DateEditingTest, YearsAreWholeNumbersThatASigned16BitYearHolds)
{
    // Empty or blank text reads as 0 and surrounding blanks are ignored. 32767 is the largest year
    // accepted. A sign, an inner blank or letter, or any value past 32767 gives -1.
    const TimeCase cases[] = {
        {"", 0}, {"  ", 0}, {"0", 0}, {"1850", 1850}, {" 1850 ", 1850}, {"32767", 32767},
        {"32768", -1}, {"99999", -1}, {"-5", -1}, {"18a0", -1}, {"12 34", -1}, {"9999999999999", -1},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseYearText(c.text), c.expected);
    }
}

TEST(DateEditingTest, TypeEntriesAndRangeTypesMeet)
{
    // typeEntry is the editor's type choice and rangeWord its to/and choice. type and second are
    // the stored range type the pair must give and whether the second date is then used.
    struct Case {
        int typeEntry, rangeWord;
        std::uint8_t type;
        bool second;
    };
    // Between uses its second date whatever range word comes with it (0 here), while From becomes
    // FromTo only with RangeWordTo. An entry of -1, meaning nothing chosen, falls back to Single.
    const Case cases[] = {
        {DateTypeEntrySingle, RangeWordNone, DateRangeSingle, false},
        {DateTypeEntryFrom, RangeWordNone, DateRangeFrom, false},
        {DateTypeEntryFrom, RangeWordTo, DateRangeFromTo, true},
        {DateTypeEntryTo, RangeWordNone, DateRangeTo, false},
        {DateTypeEntryBetween, 0, DateRangeBetween, true},
        {-1, RangeWordNone, DateRangeSingle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeEntry);
        EXPECT_EQ(RangeTypeOfEntries(c.typeEntry, c.rangeWord), c.type);
        EXPECT_EQ(SecondDateUsed(c.typeEntry, c.rangeWord), c.second);
        // The reverse mapping is checked only for real entries, since -1 has no stored type of its
        // own.
        if (c.typeEntry >= 0) {
            EXPECT_EQ(TypeEntryOfRangeType(c.type), c.typeEntry);
        }
    }
    // A text range and an unknown type number both reopen with the Single entry selected.
    EXPECT_EQ(TypeEntryOfRangeType(DateRangeText), DateTypeEntrySingle);
    EXPECT_EQ(TypeEntryOfRangeType(9), DateTypeEntrySingle);
}

TEST(DateEditingTest, CalendarsDecideMonthsAlternateYearAndEra)
{
    struct Case {
        int calendar, months;
        bool alternate, era;
        const char* lastMonthKey;
    };
    // Unknown and Gregorian calendars take an alternate year, and Julian takes both an alternate
    // year and an era. French and Hebrew list thirteen months.
    const Case cases[] = {
        {CalendarUnknown, 12, true, false, "DATE_MONTH12"},
        {CalendarGregorian, 12, true, false, "DATE_MONTH12"},
        {CalendarJulian, 12, true, true, "DATE_MONTH12"},
        {CalendarFrench, 13, false, false, "DATE_FRENCH13"},
        {CalendarHebrew, 13, false, false, "DATE_HEBREW13"},
        {CalendarHijri, 12, false, false, "DATE_HIJRI12"},
        {CalendarCoptic, 12, false, false, "DATE_COPTIC12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calendar);
        EXPECT_EQ(EditorMonthCount(c.calendar), c.months);
        EXPECT_EQ(CalendarTakesAlternateYear(c.calendar), c.alternate);
        EXPECT_EQ(CalendarTakesEra(c.calendar), c.era);
        // The key of the last month shows which name list a calendar uses; for example, month 13
        // in French gives DATE_FRENCH13. Month 0 maps to the unknown-month key in every calendar.
        EXPECT_EQ(EditorMonthKey(c.calendar, c.months), c.lastMonthKey);
        EXPECT_EQ(EditorMonthKey(c.calendar, 0), "DATE_MONTH_UNKNOWN");
    }
}

// Starts from EmptyDateValue, so any field not set here holds the empty value's bytes, which the
// memcmp checks rely on. hour and minute default to -1, and the uint8_t casts below turn that into
// 255.
DateValue MakeDate(std::uint8_t modifier, std::uint8_t calendar, int day, int month, int year, int hour = -1,
                   int minute = -1, std::uint8_t alternate = DateFieldNone)
{
    DateValue value = EmptyDateValue();
    value.modifier = modifier;
    value.calendar = calendar;
    value.day = static_cast<std::uint8_t>(day);
    value.month = static_cast<std::uint8_t>(month);
    value.SetYear(year);
    value.hour = static_cast<std::uint8_t>(hour);
    value.minute = static_cast<std::uint8_t>(minute);
    value.alternateYear = alternate;
    return value;
}

TEST(DateEditingTest, StoredDatesShowInTheFieldsAndReadBackUnchanged)
{
    // Each date stresses a different field: a Julian year before the era, an unknown calendar with
    // month 13 and year 0, a time together with an alternate year, and a French date at 00:00.
    const DateValue dates[] = {
        MakeDate(DateModifierNone, CalendarGregorian, 12, 5, 1850),
        MakeDate(DateModifierAbout, CalendarJulian, 0, 0, -44),
        MakeDate(DateModifierEstimated, CalendarUnknown, 1, 13, 0),
        MakeDate(DateModifierBefore, CalendarGregorian, 31, 12, 1750, 23, 59, 51),
        MakeDate(DateModifierAfter, CalendarFrench, 6, 13, 4, 0, 0),
    };
    for (const DateValue& date : dates) {
        SCOPED_TRACE(date.Year());
        DateFields fields = DateFieldsOf(date);
        DateValue read = EmptyDateValue();
        ASSERT_EQ(ReadDateFields(fields, read), DateFieldsProblem::None);
        // Comparing every byte checks that reading the fields back restores all stored fields, not
        // only the visible ones.
        EXPECT_EQ(std::memcmp(&read, &date, sizeof date), 0);
    }
    // A negative year shows as its magnitude with eraBefore set. An alternate year shows only as a
    // flag, and the time is written with two-digit fields.
    DateFields shown = DateFieldsOf(MakeDate(DateModifierBefore, CalendarJulian, 3, 4, -1750, 9, 5, 51));
    EXPECT_EQ(shown.year, "1750");
    EXPECT_TRUE(shown.eraBefore);
    EXPECT_TRUE(shown.alternate);
    EXPECT_EQ(shown.time, "09:05");
    EXPECT_EQ(shown.modifier, DateModifierBefore);
    // Year 0 shows as an empty year field, which is the text that ParseYearText reads back as 0.
    EXPECT_EQ(DateFieldsOf(MakeDate(DateModifierNone, CalendarGregorian, 1, 1, 0)).year, "");
}

TEST(DateEditingTest, FieldsWithoutASelectionAreStoredAsTheirNeutralEntry)
{
    // Lists set to -1 mean nothing is chosen. They must store as no modifier, unknown calendar,
    // and day and month 0, overwriting the values the target held before.
    DateFields fields;
    fields.calendar = -1;
    fields.modifier = -1;
    fields.day = -1;
    fields.month = -1;
    fields.year = "1900";
    fields.alternate = true;
    DateValue value = MakeDate(DateModifierAbout, CalendarJulian, 5, 5, 5);
    ASSERT_EQ(ReadDateFields(fields, value), DateFieldsProblem::None);
    EXPECT_EQ(value.modifier, DateModifierNone);
    EXPECT_EQ(value.calendar, CalendarUnknown);
    EXPECT_EQ(value.day, 0);
    EXPECT_EQ(value.month, 0);
    EXPECT_EQ(value.Year(), 1900);
    // With the flag on, the alternate year is worked out from the typed year: 1900 plus 1 is 1901,
    // whose last two digits give 1.
    EXPECT_EQ(value.alternateYear, 1);
    // An empty time field stores a value without a time.
    EXPECT_FALSE(value.HasTime());
}

TEST(DateEditingTest, ABadTimeOrYearLeavesTheDateAsItWas)
{
    struct Case {
        const char* year;
        const char* time;
        DateFieldsProblem problem;
    };
    // The year and the time are each checked, and a failure reports which field was wrong.
    const Case cases[] = {
        {"99999", "", DateFieldsProblem::Year},
        {"32768", "", DateFieldsProblem::Year},
        {"12x", "", DateFieldsProblem::Year},
        {"1850", "24:01", DateFieldsProblem::Time},
        {"1850", "1230", DateFieldsProblem::Time},
    };
    const DateValue before = MakeDate(DateModifierAbout, CalendarGregorian, 2, 3, 1700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year + std::string(" ") + c.time);
        DateFields fields;
        fields.year = c.year;
        fields.time = c.time;
        DateValue value = before;
        EXPECT_EQ(ReadDateFields(fields, value), c.problem);
        // A failing read must leave the target identical to before, byte for byte.
        EXPECT_EQ(std::memcmp(&value, &before, sizeof value), 0);
    }
}

DateRange TextRange(const char* text)
{
    // Zero-initialising the range first makes the bytes past the text zero, so whole-range
    // comparisons give the same result on every run.
    DateRange range{};
    range.SetText(text);
    return range;
}

TEST(DateEditingTest, RangesReopenedAndTakenUnchangedStayAsTheyWere)
{
    // One range of each stored type is built from the same two dates. The one-date types set their
    // second date to the empty value, which reopening and assembling them must reproduce.
    DateRange fromTo{};
    fromTo.type = DateRangeFromTo;
    fromTo.dates.first = MakeDate(DateModifierNone, CalendarGregorian, 1, 2, 1800);
    fromTo.dates.second = MakeDate(DateModifierAbout, CalendarGregorian, 3, 4, 1810, 12, 0);
    DateRange between = fromTo;
    between.type = DateRangeBetween;
    DateRange from = fromTo;
    from.type = DateRangeFrom;
    from.dates.second = EmptyDateValue();
    DateRange to = from;
    to.type = DateRangeTo;
    DateRange single = from;
    single.type = DateRangeSingle;
    const DateRange ranges[] = {fromTo, between, from, to, single, TextRange("in the spring after the flood")};
    for (const DateRange& range : ranges) {
        SCOPED_TRACE(static_cast<int>(range.type));
        DateEditorFields fields = DateEditorFieldsOf(range);
        // Only a text range opens the editor in free-text mode.
        EXPECT_EQ(fields.structured, range.type != DateRangeText);
        DateRange result{};
        // The result's second date starts out empty so that one-date ranges, which do not write
        // it, still compare equal to their source.
        result.dates.second = EmptyDateValue();
        ASSERT_EQ(AssembleDateRange(fields, result), DateFieldsProblem::None);
        EXPECT_EQ(std::memcmp(&result, &range, sizeof range), 0);
    }
}

TEST(DateEditingTest, AssembledRangesTakeTheirTypeAndDatesFromTheFields)
{
    DateEditorFields fields;
    fields.structured = true;
    fields.typeEntry = DateTypeEntryBetween;
    fields.first.calendar = CalendarJulian;
    fields.first.year = "1750";
    // With eraBefore set, the typed year "1750" must be stored as -1750.
    fields.first.eraBefore = true;
    fields.second.calendar = CalendarGregorian;
    fields.second.day = 4;
    fields.second.month = 7;
    fields.second.year = "1776";
    fields.second.time = "9.05";
    DateRange range = TextRange("old text");
    ASSERT_EQ(AssembleDateRange(fields, range), DateFieldsProblem::None);
    EXPECT_EQ(range.type, DateRangeBetween);
    EXPECT_EQ(range.dates.first.Year(), -1750);
    EXPECT_EQ(range.dates.first.calendar, CalendarJulian);
    EXPECT_EQ(range.dates.second.day, 4);
    EXPECT_EQ(range.dates.second.month, 7);
    EXPECT_EQ(range.dates.second.Year(), 1776);
    EXPECT_EQ(range.dates.second.hour, 9);
    EXPECT_EQ(range.dates.second.minute, 5);

    // A single date leaves the second date as it was, also where a text date's bytes lie there.
    fields.typeEntry = DateTypeEntrySingle;
    // The text is long enough to run into the bytes of the second date. Those bytes are saved so
    // they can be compared after assembling.
    DateRange text = TextRange("a long text that fills the second date");
    const DateValue textBytes = text.dates.second;
    ASSERT_EQ(AssembleDateRange(fields, text), DateFieldsProblem::None);
    EXPECT_EQ(text.type, DateRangeSingle);
    EXPECT_EQ(text.dates.first.Year(), -1750);
    EXPECT_EQ(std::memcmp(&text.dates.second, &textBytes, sizeof(DateValue)), 0);
    // The same check, this time with a real second date in place.
    DateRange kept = range;
    ASSERT_EQ(AssembleDateRange(fields, kept), DateFieldsProblem::None);
    EXPECT_EQ(kept.type, DateRangeSingle);
    EXPECT_EQ(std::memcmp(&kept.dates.second, &range.dates.second, sizeof(DateValue)), 0);

    // A bad second date changes nothing at all.
    fields.typeEntry = DateTypeEntryFrom;
    fields.rangeWord = RangeWordTo;
    // 99999 is past the 32767 limit, so the second date fails with Year even though the first date
    // is valid.
    fields.second.year = "99999";
    DateRange untouched = range;
    EXPECT_EQ(AssembleDateRange(fields, untouched), DateFieldsProblem::Year);
    EXPECT_EQ(std::memcmp(&untouched, &range, sizeof range), 0);

    // Free text is cut to the field.
    DateEditorFields free;
    // Fifty characters exceed DateTextLength, so only DateTextLength of them are kept. A default
    // DateEditorFields is assembled as a text range.
    free.text = std::string(50, 'x');
    ASSERT_EQ(AssembleDateRange(free, untouched), DateFieldsProblem::None);
    EXPECT_EQ(untouched.type, DateRangeText);
    EXPECT_EQ(untouched.Text(), std::string(DateTextLength, 'x'));
}

TEST(DateEditingTest, TheAlternateYearFollowsTheTypedYear)
{
    // The alternate year is the typed year plus one, reduced to its last two digits and written
    // without a leading zero. So 1750 gives 51, 1799 gives 1800 and so "0", and an empty year
    // counts as 0 and gives "1". The result is empty when the flag is off or the year does not
    // parse.
    EXPECT_EQ(AlternateYearText("1750", true), "51");
    EXPECT_EQ(AlternateYearText("1799", true), "0");
    EXPECT_EQ(AlternateYearText("", true), "1");
    EXPECT_EQ(AlternateYearText("1750", false), "");
    EXPECT_EQ(AlternateYearText("99999", true), "");
}

} // namespace
