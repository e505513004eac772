// The event dialog's dates: the entry mask of each input picture, the separators it adds while digits are
// typed, the text a date field shows, and the reading of both dates into the event, all or nothing.
#include "records/timeline_editing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/date_pictures.h"
#include "tests/support/scoped_language.h"

namespace {

DateValue Day(int day, int month, int year)
{
    DateValue date = EmptyDateValue();
    date.day = static_cast<std::uint8_t>(day);
    date.month = static_cast<std::uint8_t>(month);
    date.SetYear(year);
    return date;
}

bool SameDay(const DateValue& a, const DateValue& b)
{
    return a.day == b.day && a.month == b.month && a.Year() == b.Year();
}

TEST(TimelineEditing, TheMaskOfEachInputPicture)
{
    const char* const masks[] = {"########",   "########",   "########",  "##.##.####",
                                 "##.##.####", "####.##.##", "##-##-####"};
    for (int format = 0; format < 7; ++format)
        EXPECT_EQ(DateEntryMask(InputDatePicture(format)), masks[format]) << InputDatePicture(format);
}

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
}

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
    EXPECT_EQ(TimelineEntryDateText(Day(2, 9, 1945), "{yyyy}.{mm}.{dd}"), "1945.09.02");
}

} // namespace
