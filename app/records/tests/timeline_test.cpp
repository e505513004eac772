// Timelines and their files: the events kept in date order, the latest date, copies, and the .vtl file
// written and read back on disk, with damaged, truncated and over-long files and a failing disk.
#include "records/timeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/date_format.h"
#include "platform/file.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"
#include "tests/support/file_contents.h"

namespace {

using test_support::ScopedLanguage;
using test_support::TempPath;

// Builds a date from its parts on top of EmptyDateValue(), so the fields not set here keep their
// empty values. Year 0 with day 0 and month 0 is how the tests write a date with no year.
DateValue Date(int day, int month, int year, std::uint8_t modifier = DateModifierNone,
               std::uint8_t calendar = CalendarUnknown)
{
    DateValue date = EmptyDateValue();
    date.day = static_cast<std::uint8_t>(day);
    date.month = static_cast<std::uint8_t>(month);
    date.SetYear(year);
    date.modifier = modifier;
    date.calendar = calendar;
    return date;
}

// The event is zero-filled and strncpy copies at most one byte less than the field. The last byte
// therefore stays a terminator, and longer texts are cut to the field's size.
TimelineEvent Event(DateValue from, const char* text, DateValue to = EmptyDateValue())
{
    TimelineEvent event = {};
    event.from = from;
    event.to = to;
    std::strncpy(event.text, text, sizeof event.text - 1);
    return event;
}

std::vector<std::string> Texts(const Timeline& timeline)
{
    std::vector<std::string> texts;
    for (const TimelineEvent& event : timeline.Events())
        texts.emplace_back(event.text);
    return texts;
}

// Compares every byte of the two events. Any field a load or save changes, even hour or minute,
// makes them differ.
bool SameEvent(const TimelineEvent& left, const TimelineEvent& right)
{
    return std::memcmp(&left, &right, sizeof left) == 0;
}

// The stream is a temporary, so it is flushed and closed at the end of this statement. The file is
// complete before the code under test opens it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path)
{
    return test_support::ReadWholeFile(path);
}

// Lists every name in the folder that holds the file. The tests use it to show that a save leaves
// no temporary file beside the target.
std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        names.push_back(entry.path().filename().string());
    return names;
}

class TimelineFiles : public ::testing::Test {
protected:
    // Modifier words and calendar letters as the user's language writes them.
    ScopedLanguage language_ {ScopedLanguage::Master()};
    // The file that every fixture test writes, loads and saves.
    TempPath file_ {"history.vtl"};

    // A timeline loaded from `bytes` written as the file.
    Timeline LoadBytes(const std::string& bytes, TimelineLoadResult expected = TimelineLoadResult::Loaded)
    {
        // EXPECT rather than ASSERT, so that a wrong load result is reported and the timeline is
        // still returned for the checks that follow.
        WriteFile(file_.str(), bytes);
        Timeline timeline;
        EXPECT_EQ(timeline.Load(file_.c_str()), expected);
        return timeline;
    }
};

// Equal from-dates keep the order they were added in, so "d" stays after "c" even though its
// to-date of 1800 is the earliest date in the timeline. Year -50 sorts before every positive year.
// "b" is one day after "a", and its About modifier and Julian calendar leave that order as it is.
TEST(Timelines, EventsStayInFromDateOrderAndEqualDatesKeepTheirOrder)
{
    Timeline timeline;
    timeline.AddEvent(Event(Date(1, 1, 1900), "c"));
    timeline.AddEvent(Event(Date(5, 3, 1850), "a"));
    timeline.AddEvent(Event(Date(1, 1, 1900), "d", Date(1, 1, 1800))); // the to-date takes no part
    timeline.AddEvent(Event(Date(0, 0, -50), "before the era"));
    timeline.AddEvent(Event(Date(6, 3, 1850, DateModifierAbout, CalendarJulian), "b"));
    EXPECT_EQ(Texts(timeline), (std::vector<std::string> {"before the era", "a", "b", "c", "d"}));

    // An event edited in place moves when the events are sorted again.
    timeline.EventAt(0).from = Date(1, 1, 2000);
    // Year 2000 is now the latest from-date, so "before the era" moves from first to last.
    timeline.SortEvents();
    EXPECT_EQ(Texts(timeline), (std::vector<std::string> {"a", "b", "c", "d", "before the era"}));

    // Index 1 is "b" in the sorted order.
    timeline.RemoveEvent(1);
    // An index past the end is ignored rather than failing.
    timeline.RemoveEvent(10); // no such event
    EXPECT_EQ(Texts(timeline), (std::vector<std::string> {"a", "c", "d", "before the era"}));
}

// Capacity grows in steps of ten, and only when the array is full. Traced: 1 event needs 10 slots,
// 10 still fit in 10, the 11th raises it to 20, and 25 need 30.
TEST(Timelines, TheArrayGrowsByTenAndIsReleased)
{
    Timeline timeline;
    EXPECT_EQ(timeline.Capacity(), 0u);
    const struct {
        int events;
        std::size_t capacity;
    } cases[] = {{1, 10}, {10, 10}, {11, 20}, {25, 30}};
    int added = 0;
    for (const auto& c : cases) {
        // `added` carries over from one case to the next, so each case adds only the events its
        // count is short of.
        for (; added < c.events; ++added)
            timeline.AddEvent(Event(Date(1, 1, 1800 + added), "x"));
        EXPECT_EQ(timeline.Count(), static_cast<std::size_t>(c.events));
        EXPECT_EQ(timeline.Capacity(), c.capacity) << c.events << " events";
    }
    // FreeEvents empties the timeline and gives back the memory. With no events left there is no
    // latest date, so it returns null.
    timeline.FreeEvents();
    EXPECT_EQ(timeline.Count(), 0u);
    EXPECT_EQ(timeline.Capacity(), 0u);
    EXPECT_EQ(timeline.GetLatestDate(), nullptr);
}

TEST(Timelines, TextsAreCutToTheirFields)
{
    const std::string long_(400, 'x');
    Timeline timeline;
    timeline.SetTitle(long_.c_str());
    timeline.SetAuthor(long_.c_str());
    timeline.SetDescription(long_.c_str());
    timeline.SetPath(long_.c_str());
    // Each setter keeps at most 63, 127, 255 or 259 characters and drops the rest of the 400.
    EXPECT_EQ(std::strlen(timeline.Title()), 63u);
    EXPECT_EQ(std::strlen(timeline.Author()), 127u);
    EXPECT_EQ(std::strlen(timeline.Description()), 255u);
    EXPECT_EQ(std::strlen(timeline.Path()), 259u);
    // A null text is stored as the empty string.
    timeline.SetTitle(nullptr);
    EXPECT_STREQ(timeline.Title(), "");
}

TEST(Timelines, TheLatestDateIsTheLatestKeyDate)
{
    // Each event's key date: its to-date when that has a year, else its from-date.
    const struct {
        const char* what;
        std::vector<TimelineEvent> events;
        // Index into the events after they are sorted. The case lists are written in from-date
        // order, so it is also the index in the list.
        std::size_t latest; // the event whose key date is the answer
        // Chooses whether the answer is the event's to-date or its from-date.
        bool toDate;
    } cases[] = {
        {"one event without a to-date", {Event(Date(1, 2, 1850), "a")}, 0, false},
        {"a to-date beyond every from-date",
         {Event(Date(1, 1, 1800), "a", Date(1, 1, 1900)), Event(Date(1, 1, 1850), "b")},
         0,
         true},
        {"the third of five",
         {Event(Date(1, 1, 1800), "1"), Event(Date(1, 1, 1810), "2", Date(1, 1, 1815)),
          Event(Date(1, 1, 1820), "3", Date(31, 12, 1899)), Event(Date(1, 1, 1830), "4"),
          Event(Date(1, 1, 1840), "5", Date(1, 1, 1841))},
         2,
         true},
        {"equal dates: the earliest event",
         {Event(Date(1, 1, 1800), "a", Date(2, 2, 1900)), Event(Date(2, 2, 1900), "b")},
         0,
         true},
        {"a year alone lies in its year, not in December of the year before",
         {Event(Date(15, 12, 1899), "a"), Event(Date(0, 0, 1900), "b")},
         1,
         false},
        {"a month alone lies in its month",
         {Event(Date(31, 1, 1900), "a"), Event(Date(0, 2, 1900), "b")},
         1,
         false},
        {"a month past December counts as December, not January after",
         {Event(Date(31, 13, 1900), "a"), Event(Date(1, 1, 1901), "b")},
         1,
         false},
        {"day numbers, not fields: a Julian date lies later",
         {Event(Date(1, 1, 1900, DateModifierNone, CalendarJulian), "a"), Event(Date(5, 1, 1900), "b")},
         0,
         false},
    };
    for (const auto& c : cases) {
        Timeline timeline;
        for (const TimelineEvent& event : c.events)
            timeline.AddEvent(event);
        const DateValue* latest = timeline.GetLatestDate();
        ASSERT_NE(latest, nullptr) << c.what;
        // Events were added in date order, so the array's order is the case's.
        const TimelineEvent& expected = timeline.Events()[c.latest];
        // The test compares addresses. GetLatestDate must return a pointer into the stored event,
        // not a date copied out of it.
        EXPECT_EQ(latest, c.toDate ? &expected.to : &expected.from) << c.what;
    }
}

TEST(Timelines, CopiesAndTheEmptyReportMethods)
{
    Timeline timeline;
    timeline.SetTitle("Title");
    timeline.SetAuthor("Author");
    timeline.SetDescription("Description");
    timeline.SetPath("C:\\Timeline\\wars.vtl");
    timeline.AddEvent(Event(Date(1, 1, 1900), "late"));
    timeline.AddEvent(Event(Date(1, 1, 1800), "early"));

    Timeline copy;
    copy.AddEvent(Event(Date(1, 1, 2000), "replaced"));
    // CopyFrom replaces what the target held: the "replaced" event is gone afterwards.
    copy.CopyFrom(timeline);
    EXPECT_STREQ(copy.Title(), "Title");
    EXPECT_STREQ(copy.Author(), "Author");
    EXPECT_STREQ(copy.Description(), "Description");
    EXPECT_STREQ(copy.Path(), "C:\\Timeline\\wars.vtl");
    EXPECT_EQ(Texts(copy), (std::vector<std::string> {"early", "late"}));
    // Copying a timeline into itself leaves its events whole.
    copy.CopyFrom(copy);
    EXPECT_EQ(Texts(copy), (std::vector<std::string> {"early", "late"}));
    const Timeline constructed(timeline);
    EXPECT_EQ(Texts(constructed), Texts(timeline));

    // Limits are day-month-year texts. With the copy already equal to `constructed`, the merge
    // must leave its events byte for byte as they were and keep the title.
    copy.SetHighLimit("01-01-1850");
    copy.SetLowLimit("01-01-1700");
    copy.Merge(constructed);
    ASSERT_EQ(copy.Count(), timeline.Count());
    for (std::size_t i = 0; i < copy.Count(); ++i)
        EXPECT_TRUE(SameEvent(copy.Events()[i], timeline.Events()[i]));
    EXPECT_STREQ(copy.Title(), timeline.Title());
}

TEST_F(TimelineFiles, ASavedTimelineReadsBackTheSame)
{
    Timeline timeline;
    timeline.SetTitle("Wars of the north");
    timeline.SetAuthor("Kari Dahl");
    timeline.SetDescription("Battles, treaties and sieges");
    timeline.SetPath(file_.c_str());
    // 127 characters fill the text field exactly, testing the longest text a save and load must
    // carry.
    const std::string longText(127, 'w');
    const TimelineEvent events[] = {
        Event(Date(21, 10, 1805), "Trafalgar, off Cape Trafalgar, Spain"),
        Event(Date(0, 6, 1700, DateModifierAbout), "The Great Northern War begins", Date(10, 9, 1721)),
        Event(Date(8, 7, 1709, DateModifierNone, CalendarJulian), "Poltava"),
        Event(Date(0, 0, 1814, DateModifierAfter), "Union"),
        Event(Date(1, 1, 1500, DateModifierBefore), "", Date(0, 0, 1510, DateModifierEstimated)),
        Event(Date(0, 0, -44), longText.c_str()),
    };
    for (const TimelineEvent& event : events)
        timeline.AddEvent(event);

    // Set to a nonzero value first, so the check below shows that a successful Save writes 0 into
    // it.
    std::uint32_t error = 1;
    ASSERT_TRUE(timeline.Save(&error));
    EXPECT_EQ(error, 0u);
    // Nothing but the file itself is left in its folder.
    EXPECT_EQ(FolderEntries(file_.str()), (std::vector<std::string> {"history.vtl"}));

    Timeline read;
    ASSERT_EQ(read.Load(file_.c_str()), TimelineLoadResult::Loaded);
    EXPECT_STREQ(read.Title(), "Wars of the north");
    EXPECT_STREQ(read.Author(), "Kari Dahl");
    EXPECT_STREQ(read.Description(), "Battles, treaties and sieges");
    ASSERT_EQ(read.Count(), timeline.Count());
    for (std::size_t i = 0; i < read.Count(); ++i)
        EXPECT_TRUE(SameEvent(read.Events()[i], timeline.Events()[i])) << "event " << i << ": " << read.Events()[i].text;

    // A second save replaces the file.
    timeline.RemoveEvent(0);
    timeline.SetTitle("Shorter");
    ASSERT_TRUE(timeline.Save());
    Timeline again;
    ASSERT_EQ(again.Load(file_.c_str()), TimelineLoadResult::Loaded);
    EXPECT_STREQ(again.Title(), "Shorter");
    EXPECT_EQ(again.Count(), timeline.Count());
}

TEST_F(TimelineFiles, TheFileHoldsOneItemALineEndedByCrLf)
{
    Timeline timeline;
    timeline.SetTitle("T");
    timeline.SetAuthor("A");
    timeline.SetDescription("");
    timeline.SetPath(file_.c_str());
    timeline.AddEvent(Event(Date(2, 3, 1850), "Born, at home", Date(4, 5, 1851)));
    timeline.AddEvent(Event(Date(1, 1, 1849), "x"));
    ASSERT_TRUE(timeline.Save());
    // An event without a to-date is written with whatever text TimelineDateText gives the empty
    // date. The expected bytes use that text rather than a fixed spelling.
    const std::string none = TimelineDateText(EmptyDateValue());
    // Title, author and description take one line each, even when empty. The events follow in
    // from-date order as "from,to,text". The text "Born, at home" keeps its comma because
    // everything after the second comma is the text.
    EXPECT_EQ(ReadFile(file_.str()), "T\r\nA\r\n\r\n01-01-1849," + none + ",x\r\n02-03-1850,04-05-1851,Born, at home\r\n");
}

TEST_F(TimelineFiles, OneEventSavesWithCrLfAndReadsTheSameWithLfAlone)
{
    Timeline timeline;
    timeline.SetTitle("Wars");
    timeline.SetAuthor("Me");
    timeline.SetPath(file_.c_str());
    timeline.AddEvent(Event(Date(1, 9, 1939), "Second World War", Date(2, 9, 1945)));
    ASSERT_TRUE(timeline.Save());
    const std::string saved = ReadFile(file_.str());
    EXPECT_EQ(saved, "Wars\r\nMe\r\n\r\n01-09-1939,02-09-1945,Second World War\r\n");

    // Removes every CR, turning each CR LF into a lone LF.
    std::string lfOnly;
    for (char c : saved)
        if (c != '\r')
            lfOnly += c;
    const Timeline read = LoadBytes(lfOnly);
    EXPECT_STREQ(read.Title(), "Wars");
    EXPECT_STREQ(read.Author(), "Me");
    EXPECT_STREQ(read.Description(), "");
    ASSERT_EQ(read.Count(), 1u);
    EXPECT_TRUE(SameEvent(read.Events()[0], timeline.Events()[0]));
}

TEST_F(TimelineFiles, LineBreaksInsideTextsAreWrittenAsBlanks)
{
    // A description typed on several lines must not turn its later lines into events.
    Timeline timeline;
    timeline.SetTitle("Title\nwith a break");
    timeline.SetDescription("First line\r\nsecond line\rthird");
    timeline.SetPath(file_.c_str());
    timeline.AddEvent(Event(Date(1, 1, 1900), "one\r\ntwo"));
    ASSERT_TRUE(timeline.Save());
    Timeline read;
    ASSERT_EQ(read.Load(file_.c_str()), TimelineLoadResult::Loaded);
    // A lone LF becomes one blank.
    EXPECT_STREQ(read.Title(), "Title with a break");
    // A CR LF pair becomes a single blank, not two, and a lone CR becomes one blank.
    EXPECT_STREQ(read.Description(), "First line second line third");
    EXPECT_EQ(Texts(read), (std::vector<std::string> {"one two"}));
}

// The last case mixes CR LF, CR and LF, and its last line has no end. That line is still read as
// an event.
TEST_F(TimelineFiles, EveryKindOfLineEndIsRead)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", "T\r\nA\r\nD\r\n01-01-1900,,one\r\n02-01-1900,,two\r\n"},
        {"LF", "T\nA\nD\n01-01-1900,,one\n02-01-1900,,two\n"},
        {"CR", "T\rA\rD\r01-01-1900,,one\r02-01-1900,,two\r"},
        {"mixed, no end on the last line", "T\r\nA\rD\n01-01-1900,,one\r02-01-1900,,two"},
    };
    for (const auto& c : cases) {
        const Timeline timeline = LoadBytes(c.bytes);
        EXPECT_STREQ(timeline.Title(), "T") << c.what;
        EXPECT_STREQ(timeline.Author(), "A") << c.what;
        EXPECT_STREQ(timeline.Description(), "D") << c.what;
        EXPECT_EQ(Texts(timeline), (std::vector<std::string> {"one", "two"})) << c.what;
    }
}

TEST_F(TimelineFiles, DamagedAndTruncatedFilesReadWithoutHarm)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* title;
        const char* description;
        std::vector<std::string> texts;
        // Year 0 is what an unread or missing from-date gives.
        int firstYear; // of the first event, when there is one
    } cases[] = {
        {"a title without a line end", "Only a title", "Only a title", "", {}, 0},
        {"three lines", "T\r\nA\r\nD\r\n", "T", "D", {}, 0},
        {"three lines, the last cut short", "T\r\nA\r\nDescr", "T", "Descr", {}, 0},
        {"empty lines after the events", "T\r\nA\r\nD\r\n01-01-1900,,one\r\n\r\n  \r\n\r\n", "T", "D", {"one"}, 1900},
        {"an event without dates", "T\r\nA\r\nD\r\n,,undated\r\n", "T", "D", {"undated"}, 0},
        // Beside an event of the file's form, lines that are not of it read as far as they go.
        {"a line with one comma", "T\nA\nD\n01-01-2000,,good\n01-01-1900,text\n", "T", "D", {"", "good"}, 1900},
        {"a line without a comma", "T\nA\nD\n01-01-2000,,good\n01-01-1900\n", "T", "D", {"", "good"}, 1900},
        {"a date that is no date", "T\nA\nD\n01-01-2000,,good\nsoon,later,text\n", "T", "D", {"text", "good"}, 0},
        {"a line cut in its to-date", "T\nA\nD\n01-01-2000,,good\n01-01-1900,01-0", "T", "D", {"", "good"}, 1900},
    };
    for (const auto& c : cases) {
        const Timeline timeline = LoadBytes(c.bytes);
        EXPECT_STREQ(timeline.Title(), c.title) << c.what;
        EXPECT_STREQ(timeline.Description(), c.description) << c.what;
        EXPECT_EQ(Texts(timeline), c.texts) << c.what;
        if (!c.texts.empty()) {
            EXPECT_EQ(timeline.Events()[0].from.Year(), c.firstYear) << c.what;
            // No case may yield a to-date with a year, not even one cut off or filled with words.
            EXPECT_EQ(timeline.Events()[0].to.Year(), 0) << c.what;
        }
    }
    // A date that does not read is no date at all, not a half-read one.
    const Timeline halfRead = LoadBytes("T\nA\nD\n12-xx-1900,,text\n01-01-2000,,good\n");
    ASSERT_EQ(halfRead.Count(), 2u);
    EXPECT_TRUE(halfRead.Events()[0].from.IsEmpty());
}

// The file carries no time of day: a date written with one reads as the day alone, whatever numbers the time
// holds, so that what is read is what a save writes back.
TEST_F(TimelineFiles, ATimeOfDayIsNoPartOfADate)
{
    // "55:99" is no valid time, yet the day still reads. The time after the blank is passed over,
    // not checked.
    const std::string bytes = "T\r\nA\r\nD\r\n22-08-1485 10:05,22-08-1485 55:99,Bosworth\r\n";
    Timeline timeline = LoadBytes(bytes);
    ASSERT_EQ(timeline.Count(), 1u);
    for (const DateValue& date : {timeline.Events()[0].from, timeline.Events()[0].to}) {
        EXPECT_EQ(date.Year(), 1485);
        EXPECT_EQ(date.month, 8);
        EXPECT_EQ(date.day, 22);
        // Hour and minute keep the empty date's values, so the event equals one built from the day
        // alone.
        EXPECT_EQ(date.hour, EmptyDateValue().hour);
        EXPECT_EQ(date.minute, EmptyDateValue().minute);
    }
    timeline.SetPath(file_.c_str());
    ASSERT_TRUE(timeline.Save());
    EXPECT_EQ(ReadFile(file_.str()), "T\r\nA\r\nD\r\n22-08-1485,22-08-1485,Bosworth\r\n");
    Timeline again;
    ASSERT_EQ(again.Load(file_.c_str()), TimelineLoadResult::Loaded);
    ASSERT_EQ(again.Count(), 1u);
    EXPECT_TRUE(SameEvent(again.Events()[0], timeline.Events()[0]));
}

TEST_F(TimelineFiles, OverLongFieldsAreCutAndTheRestOfTheLineStillReads)
{
    const std::string longTitle(100, 't');
    const std::string longAuthor(200, 'a');
    const std::string longDescription(400, 'd');
    const std::string longText(300, 'x');
    // The 100 trailing blanks after each date must not stop the date from reading or push the text
    // out of place.
    const std::string paddedDate = "01-02-1850" + std::string(100, ' ');
    const Timeline timeline = LoadBytes(longTitle + "\r\n" + longAuthor + "\r\n" + longDescription + "\r\n" +
                                        paddedDate + "," + paddedDate + "," + longText + "\r\n" +
                                        "03-04-1860,," + longText + ",after\r\n");
    EXPECT_EQ(timeline.Title(), longTitle.substr(0, 63));
    EXPECT_EQ(timeline.Author(), longAuthor.substr(0, 127));
    EXPECT_EQ(timeline.Description(), longDescription.substr(0, 255));
    ASSERT_EQ(timeline.Count(), 2u);
    EXPECT_EQ(timeline.Events()[0].from.Year(), 1850);
    EXPECT_EQ(timeline.Events()[0].from.month, 2);
    EXPECT_EQ(timeline.Events()[0].to.Year(), 1850);
    EXPECT_EQ(timeline.Events()[0].text, longText.substr(0, 127));
    EXPECT_EQ(timeline.Events()[1].from.Year(), 1860);
    EXPECT_EQ(timeline.Events()[1].text, longText.substr(0, 127));

    // A file of one endless line: the title takes what it holds, the rest is passed over.
    const Timeline endless = LoadBytes(std::string(3 << 20, 'z'));
    EXPECT_EQ(endless.Title(), std::string(63, 'z'));
    EXPECT_EQ(endless.Count(), 0u);
}

TEST_F(TimelineFiles, EventsOfAFileComeOutSortedAndAreAddedToThoseHeld)
{
    Timeline timeline;
    timeline.AddEvent(Event(Date(1, 1, 1855), "held"));
    WriteFile(file_.str(), "T\nA\nD\n01-01-1900,,late\n01-01-1850,,early\n01-01-1900,,late too\n01-01-1855,,read\n");
    ASSERT_EQ(timeline.Load(file_.c_str()), TimelineLoadResult::Loaded);
    // Events read from the file join "held" and are sorted together. "held" stays before "read",
    // which has the same date but came later, and "late" stays before "late too" as in the file.
    EXPECT_EQ(Texts(timeline), (std::vector<std::string> {"early", "held", "read", "late", "late too"}));
    // Five events in all fit the first block of ten.
    EXPECT_EQ(timeline.Capacity(), 10u);
}

TEST_F(TimelineFiles, AFileThatCannotBeReadLeavesTheTimelineAsItWas)
{
    Timeline timeline;
    timeline.SetTitle("Kept");
    timeline.AddEvent(Event(Date(1, 1, 1900), "kept"));
    EXPECT_EQ(timeline.Load((file_.str() + ".missing").c_str()), TimelineLoadResult::CannotOpen);
    // A null path is reported like a missing file.
    EXPECT_EQ(timeline.Load(nullptr), TimelineLoadResult::CannotOpen);
    // A folder: it cannot be opened as a file, or reading it fails.
    const std::string folder = std::filesystem::path(file_.str()).parent_path().string();
    // Only "not Loaded" is required, because a folder may fail at opening or at reading depending
    // on the system.
    EXPECT_NE(timeline.Load(folder.c_str()), TimelineLoadResult::Loaded);

    // More event lines than any timeline holds: a damaged file, read no further.
    std::string lines = "Other\nA\nD\n";
    // `<=` writes TimelineMaxFileEvents + 1 event lines, one more than a load accepts.
    for (std::size_t i = 0; i <= TimelineMaxFileEvents; ++i)
        lines += "01-01-1900,,\n";
    WriteFile(file_.str(), lines);
    EXPECT_EQ(timeline.Load(file_.c_str()), TimelineLoadResult::TooManyEvents);
    // The refused file changes nothing: the title and the one held event stay as they were.
    EXPECT_STREQ(timeline.Title(), "Kept");
    EXPECT_EQ(Texts(timeline), (std::vector<std::string> {"kept"}));

    // As many as it may hold still read.
    lines.resize(lines.size() - std::strlen("01-01-1900,,\n"));
    const Timeline full = LoadBytes(lines);
    EXPECT_EQ(full.Count(), TimelineMaxFileEvents);
}

TEST_F(TimelineFiles, AFileOfAnotherKindIsRefusedAndTheTimelineStaysAsItWas)
{
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes on every run. Each byte is taken from the top eight bits
    // of the running value.
    std::uint32_t x = 12345;
    for (char& c : random) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    const struct {
        const char* what;
        std::string bytes;
        TimelineLoadResult result;
    } cases[] = {
        {"an empty file", "", TimelineLoadResult::Empty},
        {"random bytes", random, TimelineLoadResult::NotATimeline},
        {"a picture's start", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), TimelineLoadResult::NotATimeline},
        {"a text in UTF-16", std::string("T\0\r\0\n\0A\0\r\0\n\0", 12), TimelineLoadResult::NotATimeline},
        {"a zero byte inside an event's text", std::string("T\nA\nD\n01-01-1900,,ab\0cd\n", 24),
         TimelineLoadResult::NotATimeline},
        {"a letter of prose", "Dear John,\nthank you for the pictures.\nThe weather is fine\nand the children well.\n",
         TimelineLoadResult::NotATimeline},
        {"a table of three columns without dates", "name,born,died\nA,B,C\nD,E,F\nG,H,I\n",
         TimelineLoadResult::NotATimeline},
    };
    for (const auto& c : cases) {
        WriteFile(file_.str(), c.bytes);
        Timeline timeline;
        timeline.SetTitle("Kept");
        timeline.AddEvent(Event(Date(1, 1, 1900), "kept"));
        EXPECT_EQ(timeline.Load(file_.c_str()), c.result) << c.what;
        EXPECT_STREQ(timeline.Title(), "Kept") << c.what;
        EXPECT_EQ(Texts(timeline), (std::vector<std::string> {"kept"})) << c.what;
    }
}

// A timeline read from its file saves over it unasked, and so does every copy of it; any other file that is
// there only after the user's Yes; a file the program keeps (the open database) never.
TEST_F(TimelineFiles, ATimelineReplacesItsOwnFileUnaskedAndNoKeptFile)
{
    Timeline timeline = LoadBytes("Old\r\nA\r\nD\r\n01-01-1900,,old event\r\n");
    // The path is the file the timeline was loaded from, so no consent object is needed for this
    // save.
    timeline.SetPath(file_.c_str());
    timeline.SetTitle("New");
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    EXPECT_TRUE(timeline.Save(nullptr, &refusal));
    // A copy counts as having read the same file and may save over it as well.
    const Timeline copy(timeline);
    EXPECT_TRUE(copy.Save());
    EXPECT_EQ(ReadFile(file_.str()).substr(0, 5), "New\r\n");

    const std::string other = file_.str() + ".other.vtl";
    WriteFile(other, "the user's other timeline");
    timeline.SetPath(other.c_str());
    // The other file already exists and there is no consent for it, so the save is refused and its
    // bytes stay as they were.
    EXPECT_FALSE(timeline.Save(nullptr, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(ReadFile(other), "the user's other timeline");
    // With a consent for this path, the same save now goes through.
    const platform::ReplaceConsent consent(other);
    EXPECT_TRUE(timeline.Save(nullptr, &refusal));
    EXPECT_EQ(ReadFile(other).substr(0, 5), "New\r\n");
    EXPECT_TRUE(timeline.Save()) << "saved there, the timeline holds that file now";

    const std::string database = file_.str() + ".vdb";
    WriteFile(database, "the open database");
    // A kept file is refused even though a consent for the same path is also in place.
    const platform::KeptFile open(database);
    const platform::ReplaceConsent whatever(database);
    timeline.SetPath(database.c_str());
    EXPECT_FALSE(timeline.Save(nullptr, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::Kept);
    EXPECT_EQ(ReadFile(database), "the open database");
}

TEST_F(TimelineFiles, AFailedSaveLeavesTheOldFileWhole)
{
    const std::string old = "Old\r\nA\r\nD\r\n01-01-1900,,old event\r\n";
    Timeline timeline;
    timeline.SetTitle("New");
    timeline.SetPath(file_.c_str());
    timeline.AddEvent(Event(Date(1, 1, 2000), "new event"));
    // The mutating steps of a save: the writer's mark, write, flush, rename.
    const struct {
        const char* what;
        platform::FileFaultMode mode;
        // Which mutating file step fails, counting from 1 in the order listed above.
        int n;
    } cases[] = {
        {"the mark cannot be written", platform::FileFaultMode::FailOnlyNth, 1},
        {"the write fails", platform::FileFaultMode::FailOnlyNth, 2},
        {"the flush fails", platform::FileFaultMode::FailOnlyNth, 3},
        {"the rename fails", platform::FileFaultMode::FailOnlyNth, 4},
    };
    for (const auto& c : cases) {
        WriteFile(file_.str(), old);
        // A consent for each case, so that a refusal of the replacement cannot be why the save
        // fails.
        const platform::ReplaceConsent consent(file_.str());
        platform::SetFileFault(c.mode, c.n);
        const bool saved = timeline.Save();
        // The fault is switched off at once, so it cannot touch the next case's WriteFile.
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_FALSE(saved) << c.what;
        // Whichever step fails, the file keeps its old bytes and no half-written or temporary file
        // is left beside it.
        EXPECT_EQ(ReadFile(file_.str()), old) << c.what;
        EXPECT_EQ(FolderEntries(file_.str()), (std::vector<std::string> {"history.vtl"})) << c.what;
    }

    // A folder that is not there: the system's reason comes back.
    Timeline nowhere;
    nowhere.SetPath((file_.str() + ".folder/none/x.vtl").c_str());
    std::uint32_t error = 0;
    EXPECT_FALSE(nowhere.Save(&error));
    // Only that the code is nonzero is checked, since its value depends on the system.
    EXPECT_NE(error, 0u);
    // Without a path there is nothing to write to.
    Timeline unnamed;
    // A timeline that was never given a path cannot be saved.
    EXPECT_FALSE(unnamed.Save(&error));
}

} // namespace
