// Reading of GEDCOM date values.
#include <gtest/gtest.h>

#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_reader.h"

namespace pendrax {
namespace {

// One date value and what reading it must give: the kind, the first date's day, month and year,
// its second year (-1 in every case without a slash year), the second date's year, and the log
// codes in the order they are raised. A 0 stands for a part that is not read.
struct DateCase {
    const char* value;
    DateKind kind;
    int day, month, year, secondYear;
    int secondDateYear;
    std::vector<int> codes;
};

// Every case is read with the same default rules. The value is streamed after each expectation, so
// a failure names its case.
TEST(GedcomDatesTest, ReadsPrefixesRangesDualYearsAndEras)
{
    // Some prefixes are read but still logged: "CIR" and "ca." give About with LogCircaForAbout,
    // and "BET" without "AND" stays Between with LogBadDate. An era after the year negates it, so
    // "44 BC" and "44 B.C." give -44.
    const DateCase cases[] = {
        {"12 JAN 1850", DateKind::Exact, 12, 1, 1850, -1, 0, {}},
        {"ABT 1850", DateKind::About, 0, 0, 1850, -1, 0, {}},
        {"CIR 1850", DateKind::About, 0, 0, 1850, -1, 0, {LogCircaForAbout}},
        {"ca. 1850", DateKind::About, 0, 0, 1850, -1, 0, {LogCircaForAbout}},
        {"EST 1850", DateKind::Estimated, 0, 0, 1850, -1, 0, {}},
        {"CAL MAR 1850", DateKind::Estimated, 0, 3, 1850, -1, 0, {}},
        {"BEF 1850", DateKind::Before, 0, 0, 1850, -1, 0, {}},
        {"aft 1850", DateKind::After, 0, 0, 1850, -1, 0, {}},
        {"FROM 1850", DateKind::From, 0, 0, 1850, -1, 0, {}},
        {"TO 1850", DateKind::To, 0, 0, 1850, -1, 0, {}},
        {"FROM 1850 TO 1860", DateKind::FromTo, 0, 0, 1850, -1, 1860, {}},
        {"BET 1850 AND 1860", DateKind::Between, 0, 0, 1850, -1, 1860, {}},
        {"BET 1850", DateKind::Between, 0, 0, 1850, -1, 0, {LogBadDate}},
        {"BETWEEN 1850 AND 1860", DateKind::Between, 0, 0, 1850, -1, 1860, {LogBetweenForBet}},
        {"12 JAN 1850/51", DateKind::Exact, 12, 1, 1850, 51, 0, {}},
        {"1699/1700", DateKind::Exact, 0, 0, 1699, 0, 0, {}},
        {"44 BC", DateKind::Exact, 0, 0, -44, -1, 0, {}},
        {"15 MAR 44 B.C.", DateKind::Exact, 15, 3, -44, -1, 0, {}},
        // Without keepUnreadDates an unreadable date keeps what was read before the problem, and is logged:
        // a day before an unknown month code is taken for the year.
        {"12 XYZ 1850", DateKind::Exact, 0, 0, 12, -1, 0, {LogBadDate}},
        {"INT 1850", DateKind::None, 0, 0, 0, -1, 0, {LogBadDate}},
        {"29 December 1812", DateKind::Exact, 29, 12, 0, -1, 0, {LogBadDate}},
        {"JANUARY 1850", DateKind::Exact, 0, 1, 0, -1, 0, {LogBadDate}},
        // Files of other programs pad the year with more blanks.
        {" 2 APR  742", DateKind::Exact, 2, 4, 742, -1, 0, {}},
        {"SUBMITTED", DateKind::Exact, 0, 0, 0, -1, 0, {LogBadDate}},
        {"<unknown>", DateKind::Exact, 0, 0, 0, -1, 0, {LogBadDate}},
        {"12 VEND 1800", DateKind::Exact, 0, 0, 12, -1, 0, {LogBadDate}},
        {"ABT unknown", DateKind::About, 0, 0, 0, -1, 0, {LogBadDate}},
        {"  ", DateKind::None, 0, 0, 0, -1, 0, {}},
    };
    // These are default-constructed rules. The later tests turn on keepUnreadDates,
    // defaultGregorian, numericDates and logWarnings one at a time.
    DateRules rules;
    for (const DateCase& c : cases) {
        DateReading reading = ReadDateValue(c.value, rules);
        EXPECT_EQ(reading.date.kind, c.kind) << c.value;
        EXPECT_EQ(reading.date.first.day, c.day) << c.value;
        EXPECT_EQ(reading.date.first.month, c.month) << c.value;
        EXPECT_EQ(reading.date.first.year, c.year) << c.value;
        EXPECT_EQ(reading.date.first.secondYear, c.secondYear) << c.value;
        EXPECT_EQ(reading.date.second.year, c.secondDateYear) << c.value;
        // Comparing the whole vector checks which codes are raised, their order, and that no other
        // code is raised.
        EXPECT_EQ(reading.logCodes, c.codes) << c.value;
    }
}

TEST(GedcomDatesTest, PhrasesAndUnreadText)
{
    DateRules rules;
    // An interpreted date keeps its date and, beside it, its phrase.
    DateReading interpreted = ReadDateValue("INT 31 DEC 1997 (12/31/97)", rules);
    EXPECT_EQ(interpreted.date.kind, DateKind::Exact);
    EXPECT_EQ(interpreted.date.first.day, 31);
    EXPECT_EQ(interpreted.date.first.month, 12);
    EXPECT_EQ(interpreted.date.first.year, 1997);
    EXPECT_EQ(interpreted.date.text, "12/31/97");
    EXPECT_EQ(interpreted.logCodes, std::vector<int> {LogPhraseInNote});
    DateReading about = ReadDateValue("INT ABT 1850 (about the war)", rules);
    EXPECT_EQ(about.date.kind, DateKind::About);
    EXPECT_EQ(about.date.first.year, 1850);
    EXPECT_EQ(about.date.text, "about the war");
    // Without a date only the phrase is kept; a date that cannot be read is logged.
    for (std::string_view value : {"INT (about the war)", "INT somewhen (about the war)"}) {
        DateReading phrase = ReadDateValue(value, rules);
        EXPECT_EQ(phrase.date.kind, DateKind::Text) << value;
        EXPECT_EQ(phrase.date.text, "about the war") << value;
        EXPECT_EQ(phrase.logCodes.empty(), value == "INT (about the war)") << value;
    }
    // An unclosed parenthesis still gives a phrase: everything after it.
    EXPECT_EQ(ReadDateValue("(unknown", rules).date.text, "unknown");
    // A phrase runs to its last parenthesis.
    EXPECT_EQ(ReadDateValue("(2 TVT 5758 (interpreted))", rules).date.text, "2 TVT 5758 (interpreted)");

    // With keepUnreadDates, values that the first test logs with LogBadDate become Text holding
    // the whole value, and no code is raised.
    rules.keepUnreadDates = true;
    for (std::string_view unread : {"12 XYZ 1850", "SUBMITTED", "BET 1850"}) {
        DateReading kept = ReadDateValue(unread, rules);
        EXPECT_EQ(kept.date.kind, DateKind::Text) << unread;
        EXPECT_EQ(kept.date.text, unread);
        EXPECT_TRUE(kept.logCodes.empty()) << unread;
    }

    // An interpreted date that cannot be read keeps its date and phrase as words.
    DateReading words = ReadDateValue("INT 2 TVT 5758 (interpreted)", rules);
    EXPECT_EQ(words.date.kind, DateKind::Text);
    EXPECT_EQ(words.date.text, "2 TVT 5758 (interpreted)");
    EXPECT_TRUE(words.logCodes.empty());

    // With logWarnings off, a value with the prefix "CA" raises no code at all.
    rules.logWarnings = false;
    EXPECT_TRUE(ReadDateValue("CA 1850", rules).logCodes.empty());
}

TEST(GedcomDatesTest, CalendarsAndTheirMonths)
{
    DateRules rules;
    // Without defaultGregorian, a date with no calendar escape has the Unknown calendar. With it,
    // the same date is Gregorian.
    EXPECT_EQ(ReadDateValue("1850", rules).date.first.calendar, Calendar::Unknown);
    rules.defaultGregorian = true;
    EXPECT_EQ(ReadDateValue("1850", rules).date.first.calendar, Calendar::Gregorian);

    // The escape before the date selects the calendar, and the month codes are then read from that
    // calendar, TSH giving 1 here.
    DateReading hebrew = ReadDateValue("@#DHEBREW@ 1 TSH 5600", rules);
    EXPECT_EQ(hebrew.date.first.calendar, Calendar::Hebrew);
    EXPECT_EQ(hebrew.date.first.month, 1);
    EXPECT_EQ(hebrew.date.first.year, 5600);
    // BRUM begins with B but is a month, not an era.
    DateReading french = ReadDateValue("@#DFRENCH R@ 1 BRUM 8", rules);
    EXPECT_EQ(french.date.first.calendar, Calendar::French);
    EXPECT_EQ(french.date.first.month, 2);
    EXPECT_EQ(french.date.first.year, 8);
    EXPECT_TRUE(french.logCodes.empty());
    // Among the French months, VEND is month 1 and BRUM month 2.
    EXPECT_EQ(ReadDateValue("@#DFRENCH R@ 3 VEND 10", rules).date.first.month, 1);
    EXPECT_EQ(ReadDateValue("@#DJULIAN@ 1 JAN 1700", rules).date.first.calendar, Calendar::Julian);
    // A month of another calendar is not read.
    EXPECT_EQ(ReadDateValue("5 VEND 10", rules).logCodes, std::vector<int>{LogBadDate});
}

TEST(GedcomDatesTest, NumericDatesOfTheProgramThatWritesThem)
{
    DateRules rules;
    // With numericDates, "24.12.1850" is read as day, month, year. A month of 15 is out of range
    // and raises LogBadDate.
    rules.numericDates = true;
    DateReading numeric = ReadDateValue("24.12.1850", rules);
    EXPECT_EQ(numeric.date.first.day, 24);
    EXPECT_EQ(numeric.date.first.month, 12);
    EXPECT_EQ(numeric.date.first.year, 1850);
    EXPECT_TRUE(numeric.logCodes.empty());
    EXPECT_EQ(ReadDateValue("24.15.1850", rules).logCodes, std::vector<int>{LogBadDate});
}

TEST(GedcomDatesTest, TimesAndSingleDates)
{
    // The month code is accepted in mixed case: "Oct" gives 10.
    SimpleDate date = ReadSimpleDateValue("2 Oct 2019", true);
    EXPECT_EQ(date.day, 2);
    EXPECT_EQ(date.month, 10);
    EXPECT_EQ(date.year, 2019);
    // ReadTimeValue adds the time to an existing SimpleDate and leaves its date parts as they are.
    ReadTimeValue("13:57:24", date);
    EXPECT_EQ(date.hour, 13);
    EXPECT_EQ(date.minute, 57);
    EXPECT_EQ(date.second, 24);
    SimpleDate dotted;
    // A dot also separates the hour from the minute. "05" gives 5, and the missing seconds stay
    // -1.
    ReadTimeValue("9.05", dotted);
    EXPECT_EQ(dotted.hour, 9);
    EXPECT_EQ(dotted.minute, 5);
    EXPECT_EQ(dotted.second, -1);
}

} // namespace
} // namespace pendrax
