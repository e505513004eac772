// The event dialog's dates: the mask of each input picture, the separators it adds while digits or
// separators are typed, the text a date field shows, dates typed with separators of the user's own, and the
// reading of both dates into the event, all or nothing.
#include "records/timeline_editing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/date_pictures.h"
#include "tests/support/scoped_language.h"

namespace {

// Starts from an empty date, so hour, minute and modifier keep their empty values.
DateValue Day(int day, int month, int year)
{
    DateValue date = EmptyDateValue();
    date.day = static_cast<std::uint8_t>(day);
    date.month = static_cast<std::uint8_t>(month);
    date.SetYear(year);
    return date;
}

// Compares day, month and year only, so differences in time or modifier do not count.
bool SameDay(const DateValue& a, const DateValue& b)
{
    return a.day == b.day && a.month == b.month && a.Year() == b.Year();
}

// Formats 0 to 6. The first three masks are digits only, and the rest put '.' or '-' between the
// groups in their own order.
TEST(TimelineEditing, TheMaskOfEachInputPicture)
{
    const char* const masks[] = {"########",   "########",   "########",  "##.##.####",
                                 "##.##.####", "####.##.##", "##-##-####"};
    for (int format = 0; format < 7; ++format)
        EXPECT_EQ(DateEntryMask(InputDatePicture(format)), masks[format]) << InputDatePicture(format);
}

// Returns the mask's separators that come next once the typed digits fill a group. "12" in
// "##.##.####" gives "." and "12" in "##--##" gives both dashes. A partly filled group, letters,
// another separator, a modifier word, a full text or an empty text give nothing.
TEST(TimelineEditing, TheMaskAddsItsSeparatorsAfterTypedDigits)
{
    const struct {
        const char* text;
        const char* mask;
        const char* added;
    } cases[] = {
        {"1", "##.##.####", ""},
        {"12", "##.##.####", "."},
        {"12.0", "##.##.####", ""},
        {"12.03", "##.##.####", "."},
        {"12.03.1900", "##.##.####", ""},
        {"1900", "####.##.##", "."},
        {"12", "##--##", "--"},
        {"1a", "##.##.####", ""},        // not the mask's digits
        {"12-03", "##.##.####", ""},     // another separator typed
        {"abt 12", "##.##.####", ""},    // a modifier word: typed as it stands
        {"12345678", "########", ""},
        {"", "##.##.####", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSeparatorsAfter(c.text, c.mask), c.added) << c.text << " in " << c.mask;
}

// Both dates are read or neither is. On failure the result names the field at fault and the event
// keeps its old dates; the event's text is never touched. Spaces around a date are ignored, and an
// empty or blank field gives an empty date.
TEST(TimelineEditing, DatesReadIntoTheEventOnlyWhenBothRead)
{
    test_support::ScopedLanguage language("");
    const char* picture = "{dd}.{mm}.{yyyy}";
    const struct {
        const char* what;
        const char* from;
        const char* to;
        TimelineDateField failed;
        DateValue newFrom;
        DateValue newTo;
    } cases[] = {
        {"two dates", "01.09.1939", "02.09.1945", TimelineDateField::None, Day(1, 9, 1939), Day(2, 9, 1945)},
        {"no to-date", " 01.09.1939 ", "", TimelineDateField::None, Day(1, 9, 1939), EmptyDateValue()},
        {"no dates at all", "", "  ", TimelineDateField::None, EmptyDateValue(), EmptyDateValue()},
        {"a wrong from-date", "1939 or so", "02.09.1945", TimelineDateField::From, {}, {}},
        {"a wrong to-date keeps the accepted from-date out", "01.09.1939", "soon", TimelineDateField::To, {}, {}},
        {"more than a date", "01.09.1939 at dawn", "", TimelineDateField::From, {}, {}},
    };
    for (const auto& c : cases) {
        TimelineEvent event = {};
        event.from = Day(5, 5, 1800);
        event.to = Day(6, 6, 1801);
        std::strcpy(event.text, "kept");
        EXPECT_EQ(ReadTimelineEventDates(c.from, c.to, picture, event), c.failed) << c.what;
        const bool read = c.failed == TimelineDateField::None;
        EXPECT_TRUE(SameDay(event.from, read ? c.newFrom : Day(5, 5, 1800))) << c.what;
        EXPECT_TRUE(SameDay(event.to, read ? c.newTo : Day(6, 6, 1801))) << c.what;
        EXPECT_STREQ(event.text, "kept");
    }
    // A time typed after a date is not kept: the file has no place for it, so a save would lose it unseen.
    TimelineEvent timed = {};
    // "55:99" is no real time, yet the dates still read, while trailing words such as "at dawn"
    // make them fail.
    ASSERT_EQ(ReadTimelineEventDates("01.09.1939 04:45", "02.09.1945 55:99", picture, timed), TimelineDateField::None);
    for (const DateValue& date : {timed.from, timed.to}) {
        EXPECT_EQ(date.hour, EmptyDateValue().hour);
        EXPECT_EQ(date.minute, EmptyDateValue().minute);
    }
    EXPECT_TRUE(SameDay(timed.from, Day(1, 9, 1939)));
    EXPECT_TRUE(SameDay(timed.to, Day(2, 9, 1945)));
}

// For each picture, the text a field shows reads back to the same day, and an empty date shows as
// an empty text.
TEST(TimelineEditing, AFieldShowsADateAsItIsReadBack)
{
    test_support::ScopedLanguage language("");
    for (const char* picture : {"{dd}.{mm}.{yyyy}", "{yyyy}.{mm}.{dd}", "{mm}{dd}{yyyy}"}) {
        EXPECT_EQ(TimelineEntryDateText(EmptyDateValue(), picture), "") << picture;
        const DateValue date = Day(2, 9, 1945);
        const std::string text = TimelineEntryDateText(date, picture);
        EXPECT_FALSE(text.empty()) << picture;
        TimelineEvent event = {};
        ASSERT_EQ(ReadTimelineEventDates(text, "", picture, event), TimelineDateField::None) << text;
        EXPECT_TRUE(SameDay(event.from, date)) << text;
    }
    // Worked example: 2 September 1945 in "{yyyy}.{mm}.{dd}" gives "1945.09.02".
    EXPECT_EQ(TimelineEntryDateText(Day(2, 9, 1945), "{yyyy}.{mm}.{dd}"), "1945.09.02");
}

// Only January, March and the modifier word "abt" are named in this language. Dashes, dots,
// slashes, spaces or no separators all read, and so does a year of three digits, while two digits
// are rejected. A day of 32, a month of 14, an unknown or a doubled month name, a missing year,
// trailing words and a three-digit day are all rejected.
TEST(TimelineEditing, DatesTypedWithSeparatorsOfTheirOwnRead)
{
    test_support::ScopedLanguage language("DATE_MONTH1=January\r\nDATE_SHORTMONTH1=Jan\r\n"
                                          "DATE_MONTH3=March\r\nDATE_SHORTMONTH3=Mar\r\n"
                                          "DATE_MOD_ABOUT=abt\r\n");
    const struct {
        const char* picture;
        const char* typed;
        bool reads;
        DateValue date;
    } cases[] = {
        {"{dd}{mm}{yyyy}", "20011961", true, Day(20, 1, 1961)},
        {"{dd}{mm}{yyyy}", "20-01-1961", true, Day(20, 1, 1961)},
        {"{dd}{mm}{yyyy}", "20.1.1961", true, Day(20, 1, 1961)},
        {"{dd}{mm}{yyyy}", "20/01/1961", true, Day(20, 1, 1961)},
        {"{dd}{mm}{yyyy}", "20 Jan 1961", true, Day(20, 1, 1961)},
        {"{dd}{mm}{yyyy}", "20 january 1961", true, Day(20, 1, 1961)},
        {"{dd}{mm}{yyyy}", "Jan 20, 1961", true, Day(20, 1, 1961)},
        {"{mm}{dd}{yyyy}", "01-20-1961", true, Day(20, 1, 1961)},
        {"{mm}{dd}{yyyy}", "20 Jan 1961", true, Day(20, 1, 1961)}, // a month's name is the month wherever it stands
        {"{yyyy}{mm}{dd}", "1961-03-05", true, Day(5, 3, 1961)},
        {"{dd}.{mm}.{yyyy}", "20-01-1961", true, Day(20, 1, 1961)},
        {"{dd}-{mm}-{yyyy}", "20-01-1961", true, Day(20, 1, 1961)},
        {"{dd}-{mm}-{yyyy}", "5-3-1961", true, Day(5, 3, 1961)},
        {"{dd}-{mm}-{yyyy}", "abt 20-01-1961", true, Day(20, 1, 1961)},
        {"{dd}-{mm}-{yyyy}", "20-01-961", true, Day(20, 1, 961)},
        {"{dd}-{mm}-{yyyy}", "20-01-61", false, {}},     // a year of two digits is no year
        {"{dd}-{mm}-{yyyy}", "32-01-1961", false, {}},
        {"{dd}-{mm}-{yyyy}", "20-14-1961", false, {}},
        {"{dd}-{mm}-{yyyy}", "20 Foo 1961", false, {}},
        {"{dd}-{mm}-{yyyy}", "20 Jan Mar 1961", false, {}},
        {"{dd}-{mm}-{yyyy}", "20-01", false, {}},
        {"{dd}-{mm}-{yyyy}", "20-01-1961 at dawn", false, {}},
        {"{dd}-{mm}-{yyyy}", "201-01-1961", false, {}},
    };
    for (const auto& c : cases) {
        TimelineEvent event = {};
        const TimelineDateField failed = ReadTimelineEventDates(c.typed, "", c.picture, event);
        EXPECT_EQ(failed == TimelineDateField::None, c.reads) << c.typed << " in " << c.picture;
        if (c.reads) {
            EXPECT_TRUE(SameDay(event.from, c.date)) << c.typed << " in " << c.picture;
        }
    }
    TimelineEvent event = {};
    // The modifier word is kept on the date as DateModifierAbout, even in a picture without
    // separators.
    ASSERT_EQ(ReadTimelineEventDates("abt 20-01-1961", "", "{dd}{mm}{yyyy}", event), TimelineDateField::None);
    EXPECT_EQ(event.from.modifier, DateModifierAbout);
}

// A separator typed after a group gives back the text with that group padded to the mask's width
// and followed by the mask's separator. Nothing comes back when the text is to stand as typed.
TEST(TimelineEditing, ATypedSeparatorTakesTheMasksOwn)
{
    const struct {
        const char* text;
        char typed;
        const char* after; // null: typed as it stands
    } cases[] = {
        {"2", '-', "02-"},        // a short day is filled up
        {"2", '.', "02-"},        // the mask's separator, whichever was typed
        {"20", '-', "20-"},       // a whole day without its separator yet
        {"20-", '-', "20-"},      // the separator the mask added stands already
        {"20-1", '/', "20-01-"},
        {"20-01-", ' ', "20-01-"},
        {"20-01-196", '-', nullptr}, // the year is the last part: nothing follows it
        {"", '-', nullptr},
        {"abt", ' ', nullptr},    // a modifier word is typed as it stands
        {"20", 'x', nullptr},     // no separator
    };
    for (const auto& c : cases) {
        const std::optional<std::string> after = TextAfterTypedSeparator(c.text, "##-##-####", c.typed);
        if (c.after == nullptr) {
            EXPECT_FALSE(after.has_value()) << c.text << " + " << c.typed;
        } else {
            EXPECT_EQ(after.value_or("(none)"), c.after) << c.text << " + " << c.typed;
        }
    }
    // "1961" fills the year, so '-' becomes the mask's '.'. "1961.3" with '.' pads the month to
    // "03" and adds the next separator.
    EXPECT_EQ(TextAfterTypedSeparator("1961", "####.##.##", '-').value_or(""), "1961.");
    EXPECT_EQ(TextAfterTypedSeparator("1961.3", "####.##.##", '.').value_or(""), "1961.03.");
}

} // namespace
