// The Wexmor import: values converted, every section written through the record classes, the id maps,
// the include flags, the log, and the import that fails or is cancelled leaving the database as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/bounded_text.h"
#include "core/engine_transaction.h"
#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/notice_sink.h"
#include "core/place_record.h"
#include "core/role.h"
#include "exchange/export_data.h"
#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "exchange/tests/import_test_support.h"
#include "exchange/wexmor_import.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/objective_record.h"
#include "records/repository_row.h"
#include "records/source_row.h"
#include "records/task_record.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"
#include "platform/file.h"
#include "platform/replacing_file.h"

namespace {

using namespace import_test;
using test_support::CountRows;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

// The line the log gets for a counted section.
std::string CountLine(const char* key, int count)
{
    // The language text gets the count put into it and is followed by an empty line, CR LF twice,
    // as the log writes a counted section; the tests search the log for this exact text.
    return SubstituteText(GetLanguageText(key), {std::to_string(count)}) + "\r\n\r\n";
}

// ---- Paths and texts ------------------------------------------------------------------------------------

TEST(ImportPaths, FormatLogPathAndRefusals)
{
    // Too long for any path that still leaves room for its extension.
    const std::string longName(300, 'a');
    // In the root of drive C, a name of 252 characters with ".ged" makes the 259 characters a path may have.
    const std::string fullName(252, 'f');
    constexpr auto None = ImportPathRefusal::None;
    constexpr auto NoExtension = ImportPathRefusal::NoExtension;
    constexpr auto TooLong = ImportPathRefusal::TooLong;
    // refusal is what StartImportWizardData has to return; the format, log and media folder are
    // checked only when nothing is refused.
    struct Case {
        std::string input;
        ImportPathRefusal refusal;
        std::uint32_t format;
        std::string log;
        std::string mediaFolder;
    } cases[] = {
        {"C:\\data\\family.ged", None, ImportFormatGedcom, "C:\\data\\family.log", "C:\\data\\"},
        {"C:\\data\\FAMILY.GED", None, ImportFormatGedcom, "C:\\data\\FAMILY.log", "C:\\data\\"},
        {"C:\\data\\family.wmx", None, ImportFormatWexmor, "C:\\data\\family.log", "C:\\data\\"},
        {"C:\\data\\family.txt", None, ImportFormatWexmor, "C:\\data\\family.log", "C:\\data\\"},
        {"/home/u/tree.ged", None, ImportFormatGedcom, "/home/u/tree.log", "/home/u/"},
        // Only the file name's extension counts: a dot in a folder's name is none.
        {"C:\\my.data\\family", NoExtension, 0, "", ""},
        {"family", NoExtension, 0, "", ""},
        // A file called *.log never has its log written over it.
        {"C:\\data\\notes.log", None, ImportFormatWexmor, "C:\\data\\notes.log.log", "C:\\data\\"},
        // A path that does not fit, or whose log would not, is refused whole, never cut to another file's.
        {"C:\\" + fullName + ".ged", None, ImportFormatGedcom, "C:\\" + fullName + ".log", "C:\\"},
        {"C:\\" + fullName + "f.ged", TooLong, 0, "", ""},
        {"C:\\" + fullName + "f.g", TooLong, 0, "", ""},
        {"C:\\data\\" + longName + ".ged", TooLong, 0, "", ""},
        {"C:\\data\\" + longName, NoExtension, 0, "", ""},
    };
    for (const Case& c : cases) {
        ImportWizardData block;
        EXPECT_EQ(StartImportWizardData(block, c.input.c_str()), c.refusal) << c.input;
        EXPECT_EQ(InitImportWizardData(block, c.input.c_str()), c.refusal == None) << c.input;
        if (c.refusal != None) {
            // A refused path leaves no input path behind for a later step to use.
            EXPECT_STREQ(block.inputPath, "") << c.input;
            continue;
        }
        EXPECT_EQ(block.format, c.format) << c.input;
        EXPECT_EQ(std::string(block.logPath), c.log) << c.input;
        EXPECT_EQ(std::string(block.inputPath), c.input);
        EXPECT_EQ(std::string(block.mediaFolder), c.mediaFolder) << c.input;
        // The four include flags add up to 4: by default every section is imported.
        EXPECT_EQ(block.importResearch + block.importRepositories + block.importSources + block.importObjects, 4u);
        EXPECT_EQ(block.gedcomUserDefined, 1u);
        EXPECT_EQ(block.failed, 0u);
    }
}

// A path too long for a message box's line shows its start and its end, the file's name.
TEST(ImportPaths, ShownInAMessage)
{
    const std::string shortPath = "C:\\data\\family.ged";
    EXPECT_EQ(ShownImportPath(shortPath), shortPath);
    // 3 + (ShownImportPathLength - 7) + 4 characters is exactly the length that is shown, so this
    // path is shown unchanged.
    const std::string fits = "C:\\" + std::string(ShownImportPathLength - 7, 'f') + ".ged";
    EXPECT_EQ(ShownImportPath(fits), fits);
    const std::string folder = "C:\\data\\" + std::string(200, 'd') + "\\";
    const std::string name = std::string(50, 'n') + ".ged";
    // A 209-character folder and a 54-character name make a path longer than is shown. The shown
    // text keeps the start of the folder, puts "..." in the middle and ends with the whole file
    // name.
    const std::string shown = ShownImportPath(folder + name);
    EXPECT_EQ(shown.size(), ShownImportPathLength);
    EXPECT_EQ(shown.substr(0, 10), "C:\\data\\dd");
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - name.size()), name);
}

// A log path the user chose: taken as given, unless it names the imported file or does not fit.
TEST(ImportPaths, ChosenLogPath)
{
    const std::string input = "C:\\data\\family.ged";
    const std::string derived = "C:\\data\\family.log";
    // taken is what SetImportLogPath returns, and log is the log path afterwards.
    struct Case {
        std::string chosen;
        bool taken;
        std::string log;
    } cases[] = {
        {"D:\\logs\\import.txt", true, "D:\\logs\\import.txt"},
        // The imported file itself, in any case, is never written over.
        {input, true, input + ".log"},
        {"c:\\DATA\\Family.GED", true, "c:\\DATA\\Family.GED.log"},
        {"", false, derived},
        {"C:\\" + std::string(300, 'x') + ".log", false, derived},
    };
    // The input itself, even spelled c:\DATA\Family.GED, is taken with ".log" added to the
    // spelling given. An empty choice or a too long one is refused and leaves the log path derived
    // from the input.
    for (const Case& c : cases) {
        ImportWizardData block;
        ASSERT_TRUE(InitImportWizardData(block, input.c_str()));
        EXPECT_EQ(SetImportLogPath(block, c.chosen), c.taken) << c.chosen;
        EXPECT_EQ(std::string(block.logPath), c.log) << c.chosen;
    }
    // An input whose name leaves no room for ".log": choosing it keeps the log path as it was.
    ImportWizardData block;
    const std::string longInput = "C:\\" + std::string(252, 'y') + ".ged";
    ASSERT_TRUE(InitImportWizardData(block, longInput.c_str()));
    const std::string before = block.logPath;
    // The refused choice must leave the log path that was already set untouched.
    EXPECT_FALSE(SetImportLogPath(block, longInput));
    EXPECT_EQ(std::string(block.logPath), before);
}

// The log is written beside its name and takes that name's place when the import is done: until then, and
// when a write of it failed, the earlier log is as it was. It never replaces the database, nor the file being
// imported, under any spelling of their paths.
TEST(ImportLogFile, WholeOrNotAtAllAndNeverOverAFileThatIsKept)
{
    TestDatabase database;
    // The logs are written in the database's own temporary folder.
    const std::string folder = std::string(ImportFolderOf(database.path().str()));
    const std::string path = folder + "family.log";
    const std::string earlier = "the log of last week's import";
    const std::string lines(100 * 1024, 'x'); // more than is held: written in pieces
    // Each case names the mutating file operation that fails, counted from 1, and whether the
    // earlier log has been replaced at the end.
    struct Case {
        const char* name;
        int failing; // the mutating file operation that fails, 0 none
        bool replaced;
    } cases[] = {{"whole", 0, true}, {"a write fails", 1, false}, {"the flush fails", 3, false},
                 {"the rename fails", 4, false}};
    for (const Case& c : cases) {
        // The earlier log is written again each round, since the "whole" round replaces it.
        WriteWholeFile(path, earlier);
        const platform::ReplaceConsent consent(path); // asked on the wizard's log page
        {
            ImportLog log;
            // Create is also given the imported file's path, so it can refuse to write over that
            // file.
            ASSERT_TRUE(log.Create(path.c_str(), (folder + "family.ged").c_str())) << c.name;
            // The fault is armed only after Create, so the count covers the writing, flushing and
            // renaming that follow.
            platform::SetFileFault(c.failing > 0 ? platform::FileFaultMode::FailOnlyNth : platform::FileFaultMode::Off,
                                   c.failing);
            log.Write(lines);
            log.Write("the end\r\n");
            // While the new log is open, its text goes elsewhere, and the file at `path` still
            // holds the earlier log.
            EXPECT_EQ(ReadWholeFile(path), earlier) << c.name << ": the earlier log is kept while this one is written";
            log.Close();
            // Turned off before leaving the block, so no later file operation of the test fails.
            platform::SetFileFault(platform::FileFaultMode::Off, 0);
        }
        // Only the whole run replaces the earlier log; a failed write, flush or rename leaves it
        // byte for byte.
        EXPECT_EQ(ReadWholeFile(path), c.replaced ? lines + "the end\r\n" : earlier) << c.name;
        // No replacing file is left beside the log in any of the cases.
        EXPECT_FALSE(std::filesystem::exists(platform::ReplacingPathOf(path))) << c.name;
    }

    const std::string input = folder + "family.ged";
    WriteWholeFile(input, "0 HEAD\r\n0 TRLR\r\n");
    const std::string databasePath = database.path().str();
    const std::string databaseBytes = ReadWholeFile(databasePath);
    // The database, its journal and the input are read first, so any write to them would show.
    const std::string journalBytes = ReadWholeFile(databasePath + TLV_JOURNAL_SUFFIX);
    // Each of these names a file that has to be kept: the database, the database spelled through
    // "./", its journal, the input, and the input spelled through "sub/..".
    const std::string refused[] = {databasePath, folder + "./" + std::string(ExportFileNameOf(databasePath)),
                                   databasePath + TLV_JOURNAL_SUFFIX, input, folder + "sub/../family.ged"};
    // The folder is made so that the spelling through it names a path that exists.
    std::filesystem::create_directories(folder + "sub");
    for (const std::string& kept : refused) {
        ImportLog log;
        // After a refused Create, Write and Close must do nothing to these files.
        EXPECT_FALSE(log.Create(kept.c_str(), input.c_str())) << kept;
        log.Write("a line");
        log.Close();
    }
    EXPECT_EQ(ReadWholeFile(databasePath), databaseBytes);
    EXPECT_EQ(ReadWholeFile(input), "0 HEAD\r\n0 TRLR\r\n");
    EXPECT_EQ(ReadWholeFile(databasePath + TLV_JOURNAL_SUFFIX), journalBytes);

    // Nor is a log that the user did not agree to replace.
    WriteWholeFile(path, earlier);
    {
        // No ReplaceConsent is held here. Create still succeeds, but closing must not put the new
        // log over the existing file.
        ImportLog log;
        ASSERT_TRUE(log.Create(path.c_str(), input.c_str()));
        log.Write("a line");
        log.Close();
    }
    EXPECT_EQ(ReadWholeFile(path), earlier);
    EXPECT_FALSE(std::filesystem::exists(platform::ReplacingPathOf(path)));

    // Chosen in the wizard, the imported file under another spelling of its path is no log path either.
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, input.c_str()));
    // SetImportLogPath recognizes the input under this spelling too and adds ".log" to it, as it
    // does for the plain path.
    ASSERT_TRUE(SetImportLogPath(block, folder + "sub/../family.ged"));
    EXPECT_EQ(std::string(block.logPath), folder + "sub/../family.ged.log");
}

TEST(ImportTexts, SubstitutionNeverReadsMissingArguments)
{
    // Each format is filled with the values in order; anything that is not a %d or %s with a value
    // to fill it is left as written.
    struct Case {
        const char* format;
        std::initializer_list<std::string_view> values;
        const char* expected;
    } cases[] = {
        {"%d persons", {"250"}, "250 persons"},
        {"%5d persons", {"7"}, "7 persons"},
        {"%s and %s", {"a.ged", "b.vdb"}, "a.ged and b.vdb"},
        {"%s and %s", {"a.ged"}, "a.ged and %s"},
        {"%n%x%p 100%%", {"1"}, "%n%x%p 100%"},
        {"no placeholder", {"1"}, "no placeholder"},
        {"trailing %", {}, "trailing %"},
    };
    // "%5d" takes the value without padding, giving "7 persons". A second %s with only one value
    // stays "%s". %n, %x and %p stay as they are, %% becomes a single %, and a lone % at the end
    // stays.
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteText(c.format, c.values), c.expected) << c.format;
}

// ---- Values --------------------------------------------------------------------------------------------

struct SimpleDateCase {
    // The text and the three codes passed to the file's date setters. The remaining fields are
    // what ImportSimpleDate must produce, with 255 meaning unset.
    const char* text;
    int calendar;
    int modifier;
    int era;
    int year, alternate, month, day, hour, minute;
    // The calendar and the modifier the codes have to become.
    std::uint8_t expectedCalendar, expectedModifier;
};

TEST(ImportValues, SimpleDates)
{
    // As the table pairs them, calendar code 4 is read as Gregorian, 8 as Julian, 5 as Hebrew, and
    // 0, 1 and 6 as unknown; modifier -1 gives none, 0 about, 2 before, 3 estimated and 5 none.
    // "-0044-03-15" has both a sign and era 1, and the year is still -44. "99999" is too long for
    // a year and gives 0. "T10:75" has a valid hour, yet hour and minute both come out unset.
    const SimpleDateCase cases[] = {
        {"1752/53-02-14", 4, -1, 0, 1752, 53, 2, 14, 255, 255, CalendarGregorian, DateModifierNone},
        {"1850-06-01T10:30", 8, 0, 0, 1850, 255, 6, 1, 10, 30, CalendarJulian, DateModifierAbout},
        // Years before 1: the sign or the era says so, and the year is negated once.
        {"-044", 8, -1, 0, -44, 255, 0, 0, 255, 255, CalendarJulian, DateModifierNone},
        {"0044", 8, -1, 1, -44, 255, 0, 0, 255, 255, CalendarJulian, DateModifierNone},
        {"-0044-03-15", 8, -1, 1, -44, 255, 3, 15, 255, 255, CalendarJulian, DateModifierNone},
        // A time without minutes has an hour and no minute; the second year of a dual date before the era is
        // its two digits, as after it: the era is the year's alone.
        {"1850-06-01T12", 4, -1, 0, 1850, 255, 6, 1, 12, 255, CalendarGregorian, DateModifierNone},
        {"0044/43-01-02", 8, -1, 1, -44, 43, 1, 2, 255, 255, CalendarJulian, DateModifierNone},
        // Short texts are read within their end; fields they lack stay unset.
        {"18", 0, -1, 0, 18, 255, 0, 0, 255, 255, CalendarUnknown, DateModifierNone},
        {"", 0, -1, 0, 0, 255, 0, 0, 255, 255, CalendarUnknown, DateModifierNone},
        {"1900-", 0, -1, 0, 1900, 255, 0, 0, 255, 255, CalendarUnknown, DateModifierNone},
        {"1900-05-", 0, -1, 0, 1900, 255, 5, 0, 255, 255, CalendarUnknown, DateModifierNone},
        // Out of range: month, day, calendar 0; a time that is no time is none.
        {"1850-14-40", 1, 5, 0, 1850, 255, 0, 0, 255, 255, CalendarUnknown, DateModifierNone},
        {"1850-02-03T99:00", 6, 3, 0, 1850, 255, 2, 3, 255, 255, CalendarUnknown, DateModifierEstimated},
        {"1850-02-03T10:75", 5, 2, 0, 1850, 255, 2, 3, 255, 255, CalendarHebrew, DateModifierBefore},
        {"99999", 4, -1, 0, 0, 255, 0, 0, 255, 255, CalendarGregorian, DateModifierNone},
    };
    // Each case gets a fresh file date, which is released before the checks because its values
    // have already been copied into `value`.
    for (const SimpleDateCase& c : cases) {
        WZSimpledate* date = CreateSimpledate();
        SetSimpledateDate(c.text, date);
        SetSimpledateCalendar(c.calendar, date);
        SetSimpledateModifier(c.modifier, date);
        SetSimpledateEra(c.era, date);
        DateValue value = EmptyDateValue();
        ImportSimpleDate(value, date);
        ReleaseSimpledate(date);
        EXPECT_EQ(value.Year(), c.year) << c.text;
        EXPECT_EQ(value.alternateYear, c.alternate) << c.text;
        EXPECT_EQ(value.month, c.month) << c.text;
        EXPECT_EQ(value.day, c.day) << c.text;
        EXPECT_EQ(value.hour, c.hour) << c.text;
        EXPECT_EQ(value.minute, c.minute) << c.text;
        EXPECT_EQ(value.calendar, c.expectedCalendar) << c.text;
        EXPECT_EQ(value.modifier, c.expectedModifier) << c.text;
    }
}

// A date with the given text and calendar code 4, Gregorian in the table above, and with no
// modifier or era set.
WZSimpledate* Simple(const char* text)
{
    WZSimpledate* date = CreateSimpledate();
    SetSimpledateDate(text, date);
    SetSimpledateCalendar(4, date);
    return date;
}

TEST(ImportValues, DateRanges)
{
    // build fills the file's date. type, first and second are the expected range type and the
    // years of its two ends; text is the expected text of a text date.
    struct Case {
        const char* name;
        std::function<void(WZDate*)> build;
        std::uint8_t type;
        int first;
        int second;
        const char* text;
    } cases[] = {
        {"exact", [](WZDate* d) { WZSimpledate* s = Simple("1850"); SetDateExact(s, d); ReleaseSimpledate(s); },
         DateRangeSingle, 1850, 0, ""},
        {"from-to",
         [](WZDate* d) {
             WZSimpledate* a = Simple("1850");
             WZSimpledate* b = Simple("1860");
             SetDateFrom(a, d);
             SetDateTo(b, d);
             ReleaseSimpledate(a);
             ReleaseSimpledate(b);
         },
         DateRangeFromTo, 1850, 1860, ""},
        {"to only", [](WZDate* d) { WZSimpledate* s = Simple("1870"); SetDateTo(s, d); ReleaseSimpledate(s); },
         DateRangeTo, 1870, 0, ""},
        {"from only", [](WZDate* d) { WZSimpledate* s = Simple("1871"); SetDateFrom(s, d); ReleaseSimpledate(s); },
         DateRangeFrom, 1871, 0, ""},
        {"between",
         [](WZDate* d) {
             WZSimpledate* a = Simple("1800");
             WZSimpledate* b = Simple("1810");
             SetDateBegin(a, d);
             SetDateEnd(b, d);
             ReleaseSimpledate(a);
             ReleaseSimpledate(b);
         },
         DateRangeBetween, 1800, 1810, ""},
        {"text", [](WZDate* d) { SetDateText("in the spring of the flood, as the parish clerk wrote", d); },
         DateRangeText, 0, 0, "in the spring of the flood, as the pari"},
    };
    // From and to together give FromTo, either one alone gives From or To, and begin with end
    // gives Between. A text date keeps only its first 39 characters.
    for (const Case& c : cases) {
        WZDate* date = CreateDate();
        c.build(date);
        DateRange range = {};
        ImportDate(range, date);
        ReleaseDate(date);
        EXPECT_EQ(range.type, c.type) << c.name;
        if (c.type == DateRangeText) {
            EXPECT_EQ(range.Text(), c.text) << c.name;
            continue;
        }
        EXPECT_EQ(range.dates.first.Year(), c.first) << c.name;
        EXPECT_EQ(range.dates.second.Year(), c.second) << c.name;
    }
    // A null date leaves the range as it was.
    DateRange untouched = {};
    untouched.type = DateRangeSingle;
    ImportDate(untouched, nullptr);
    EXPECT_EQ(untouched.type, DateRangeSingle);
}

TEST(ImportValues, QualityGradesAndResearchDates)
{
    // As pairs: -1 gives grade 0, 0 to 70 grade 1, 71 to 90 grade 2, 91 to 95 grade 3, and 96 and
    // above grade 4.
    const std::pair<int, int> grades[] = {{-1, 0}, {0, 1}, {40, 1}, {70, 1}, {71, 2}, {90, 2},
                                          {91, 3}, {95, 3}, {96, 4}, {99, 4}, {127, 4}};
    for (const auto& [quality, grade] : grades)
        EXPECT_EQ(ExcerptGradeOfQuality(quality), grade) << quality;

    // A research date keeps its year, month and day. A part out of range becomes 0, and so does
    // every part after it: "2009-13-01" loses both month and day, while a time after the day is
    // ignored.
    struct Case {
        const char* text;
        int year, month, day;
    } dates[] = {
        {"2009-08-07", 2009, 8, 7}, {"2009", 2009, 0, 0},     {"2009-0", 2009, 0, 0}, {"", 0, 0, 0},
        {"2009-13-01", 2009, 0, 0}, {"2009-12-45", 2009, 12, 0}, {"abc", 0, 0, 0},    {"2009-08-07T10:00", 2009, 8, 7},
    };
    for (const Case& c : dates) {
        const ResearchDate date = ParseResearchDate(c.text);
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.day, c.day) << c.text;
    }
    // A null text gives year 0.
    EXPECT_EQ(ParseResearchDate(nullptr).year, 0);
}

TEST(ImportValues, IdMapsTakeAnyPositiveId)
{
    // 5000000000 is beyond a 32-bit id and, like 0 and -3, is not stored. Get of any id that was
    // not stored is 0, so Size counts only 2000000000 and 1.
    ImportIdMap map;
    map.Set(2000000000, 5);
    map.Set(1, 6);
    map.Set(0, 7);
    map.Set(-3, 8);
    map.Set(5000000000LL, 9);
    EXPECT_EQ(map.Get(2000000000), 5);
    EXPECT_EQ(map.Get(1), 6);
    EXPECT_EQ(map.Get(0), 0);
    EXPECT_EQ(map.Get(-3), 0);
    EXPECT_EQ(map.Get(5000000000LL), 0);
    EXPECT_EQ(map.Get(2), 0);
    EXPECT_EQ(map.Size(), 2u);
}

TEST(ImportValues, AddressLinesFitTheRowsFourLines)
{
    using Lines = std::vector<std::string>;
    const std::string sixty(60, 'x');
    // lines are the address lines given, and row is what FitAddressLines must return for four
    // lines of width 64.
    struct Case {
        const char* what;
        Lines lines;
        Lines row;
    } cases[] = {
        {"four lines or fewer stay as they are, empty ones too", {"1 Main St", "", "Leeds"}, {"1 Main St", "", "Leeds"}},
        {"the lines beyond the third share the last, empty ones left out",
         {"5 Oak Road", "Back Bay", "Boston", "MA", "", "02101", "USA"},
         {"5 Oak Road", "Back Bay", "Boston", "MA, 02101, USA"}},
        {"too many for the last line: as many to each line as it holds",
         {"Address in Free Form Line 1", "Address in Free Form Line 2", "Address in Free Form Line 3",
          "Special Address Line 1", "Special Address Line 2", "City Name", "State name", "Postal Code", "USA"},
         {"Address in Free Form Line 1, Address in Free Form Line 2",
          "Address in Free Form Line 3, Special Address Line 1",
          "Special Address Line 2, City Name, State name, Postal Code, USA"}},
        {"more than four lines hold: the last one is too long, and cut by its caller",
         {sixty, sixty, sixty, "a", sixty},
         {sixty, sixty, sixty, "a, " + sixty}},
    };
    // In the third case the nine lines do not fit in four, so each line takes as many parts as
    // fit. The first two parts joined with ", " make 56 characters; a third would make 85, so it
    // starts the next line, and the result has three lines, not four.
    for (const Case& c : cases)
        EXPECT_EQ(FitAddressLines(c.lines, 4, 64), c.row) << c.what;
    // The owner's three lines.
    EXPECT_EQ(FitAddressLines({"1900 43rd Street West", "Billings", "Montana", "68051", "USA"}, 3, 128),
              (Lines {"1900 43rd Street West", "Billings", "Montana, 68051, USA"}));
}

// ---- Whole files ---------------------------------------------------------------------------------------

class WexmorImportTest : public ::testing::Test {
protected:
    // Every test of the fixture runs with the master language texts, so the log texts it compares
    // are the ones GetLanguageText gives here.
    ScopedLanguage language_ {ScopedLanguage::Master()};
    // A database with the standard data, whose built-in event types and roles the import can
    // match.
    TestDatabase database_ {true};
    TempPath file_ {"family.wmx", "vestrada_wexmor_import_"};
};

// Writes the repository, the sources and their excerpts, and two event types; the later sections
// of the file refer to these records by their file ids.
void ExportRecords(WexmorFile* file)
{
    WZRepository* repository = CreateRepository();
    SetRepositoryId(3, repository);
    SetRepositoryName("County Archive", repository);
    SetRepositoryEmail("archive@example.org", repository);
    WZAddress* address = CreateAddress();
    AddAddressPart("High Street 1", 3, address);
    // A null part of type 0 ends the line. The import's address lines show this, with "High Street
    // 1" on the first line and "Dorchester" on the second.
    AddAddressPart(nullptr, 0, address);
    AddAddressPart("Dorchester", 8, address);
    SetAddressPhone("01305", address);
    SetRepositoryAddress(address, repository);
    ReleaseAddress(address);
    SetRepositoryNote("Open on Tuesdays", repository);
    EXPECT_EQ(RepositoryExport(file, repository), 0);
    ReleaseRepository(repository);

    // Source 10 has both an ISBN and an ISSN, and source 11 only an ISSN. The import keeps the
    // ISBN of the first and the ISSN of the second.
    struct SourceCase {
        int id;
        const char* isbn;
        const char* issn;
    } sources[] = {{10, "0-123", "1234-5678"}, {11, "", "9876-5432"}};
    for (const SourceCase& s : sources) {
        WZSource* source = CreateSource();
        SetSourceId(s.id, source);
        SetSourceAuthor("Parish clerk", source);
        SetSourceTitle("Register of baptisms", source);
        SetSourceShortTitle("Baptisms", source);
        SetSourceIsbn(s.isbn, source);
        SetSourceIssn(s.issn, source);
        SetSourceText("The transcript", source);
        WZRepref* reference = CreateRepref();
        // Both sources name the file's repository 3, which the import stores as its repository 1.
        SetReprefRef(3, reference);
        SetReprefCallnumber("PR/1/2", reference);
        SetReprefNote("Shelf 4", reference);
        AddSourceRepref(reference, source);
        ReleaseRepref(reference);
        EXPECT_EQ(SourceExport(file, source), 0);
        ReleaseSource(source);
    }
    struct ExcerptCase {
        int id;
        int quality;
    } excerpts[] = {{20, 70}, {21, 96}};
    // Qualities 70 and 96 fall in the lowest and the highest grade bands; both excerpts are on
    // source 10.
    for (const ExcerptCase& e : excerpts) {
        WZExcerpt* excerpt = CreateExcerpt();
        SetExcerptId(e.id, excerpt);
        SetExcerptText("John, son of William", excerpt);
        SetExcerptQuality(e.quality, excerpt);
        SetExcerptPage("folio 12", excerpt);
        SetExcerptSourceref(10, excerpt);
        EXPECT_EQ(ExcerptExport(file, excerpt), 0);
        ReleaseExcerpt(excerpt);
    }
    // A type that the database has (matched) and one it lacks (created, with no roles given).
    WZEventtype* birth = CreateEventtype();
    SetEventtypeId(1, birth);
    SetEventtypeClass(4, birth);
    SetEventtypeDescription("Birth", birth);
    SetEventtypeGedcomtag("BIRT", birth);
    // One role is given for the birth; the feast below gives none.
    SetEventtypeRoles(1, birth);
    EXPECT_EQ(EventtypeExport(file, birth), 0);
    ReleaseEventtype(birth);
    WZEventtype* feast = CreateEventtype();
    SetEventtypeId(2, feast);
    SetEventtypeDescription("Harvest feast", feast);
    EXPECT_EQ(EventtypeExport(file, feast), 0);
    ReleaseEventtype(feast);
}

void ExportPersons(WexmorFile* file)
{
    // The first two name parts carry a space or punctuation at their ends; they come back trimmed
    // as "John" and "Smith".
    ExportPerson(file, 1, 1, MakeName({{" John,", 6}, {"Smith ;", 4}}), "A farmer");
    ExportPerson(file, 2, 2, MakeName({{"Mary", 6}, {"Brown", 4}}));
    // An id near the top of the 32-bit range, which the import stores as person 3.
    ExportPerson(file, 2000000000, 0, MakeName({{"Ann", 6}, {"Smith", 4}}));
    // The tab and the control character each come back as a space: "Tab in name".
    ExportPerson(file, 4, 0, MakeName({{"Tab\tin\x01name", 6}}));
}

// Wraps one assertion: creates it with its file id, lets `fill` give it its content, exports it
// and releases it.
void ExportAssertion(WexmorFile* file, int id, const std::function<void(WZAssertion*)>& fill)
{
    WZAssertion* assertion = CreateAssertion();
    SetAssertionID(id, assertion);
    fill(assertion);
    EXPECT_EQ(AssertionExport(file, assertion), 0);
    ReleaseAssertion(assertion);
}

void ExportAssertions(WexmorFile* file)
{
    // An event with three principals and a witness, cited.
    ExportAssertion(file, 1, [](WZAssertion* a) {
        SetAssertionDatatype(2, a);
        SetAssertionNote("Seen in the register", a);
        WZEvent* event = CreateWZEvent();
        SetEventType(1, event);
        for (int person : {1, 2, 2000000000}) {
            // Person 1 gets the order 3. The others get -1, which the import stores as
            // NewAssertionLinkOrder.
            WZPersonref* reference = MakePersonref(person, person == 1 ? 3 : -1);
            AddEventPrincipal(reference, event);
            ReleasePersonref(reference);
        }
        WZPersonrefrole* witness = CreatePersonrefrole();
        // Person 4 takes part as a witness, with the role given by its text.
        WZPersonref* reference = MakePersonref(4);
        SetPersonrefrolePersonref(reference, witness);
        ReleasePersonref(reference);
        SetPersonrefroleRole("Witness", witness);
        AddEventSubordinate(witness, event);
        ReleasePersonrefrole(witness);
        WZDate* date = CreateDate();
        WZSimpledate* exact = Simple("1850-06-01");
        SetDateExact(exact, date);
        ReleaseSimpledate(exact);
        SetEventDate(date, event);
        ReleaseDate(date);
        WZPlace* place = CreatePlace();
        // Part codes 7 and 6; the import stores the first as the town and formats the place as
        // "Dorchester, Dorset".
        AddPlacePart("Dorchester", 7, place);
        AddPlacePart("Dorset", 6, place);
        SetEventPlace(place, event);
        ReleasePlace(place);
        SetAssertionEvent(event, a);
        ReleaseWZEvent(event);
        WZExcerptref* cited = CreateExcerptref();
        // The file's excerpt 21 is the import's excerpt 2.
        SetExcerptrefExcerptId(21, cited);
        AddAssertionExcerptref(cited, a);
        ReleaseExcerptref(cited);
    });
    // Father, mother and child: two relationships.
    ExportAssertion(file, 2, [](WZAssertion* a) {
        WZRelationship* relationship = CreateRelationship();
        // Relation code 1 comes back as RelationAdoptive. One father, one mother and one child
        // make two relationships in the database, one for each parent.
        SetRelationshipRelation(1, relationship);
        WZPersonref* father = MakePersonref(1);
        WZPersonref* mother = MakePersonref(2);
        WZPersonref* child = MakePersonref(2000000000);
        SetRelationshipFather(father, relationship);
        SetRelationshipMother(mother, relationship);
        SetRelationshipChild(child, relationship);
        ReleasePersonref(father);
        ReleasePersonref(mother);
        ReleasePersonref(child);
        SetAssertionRelationship(relationship, a);
        ReleaseRelationship(relationship);
        SetAssertionNote("Baptism entry", a);
    });
    // A text, a number and a flag attribute.
    ExportAssertion(file, 3, [](WZAssertion* a) {
        WZAttribute* attribute = CreateAttribute();
        SetAttributeDescription("Occupation", attribute);
        // Class 11, the same class the test later uses to look the type up.
        SetAttributeTextclass(11, attribute);
        SetAttributeText("Farmer", attribute);
        WZPersonref* reference = MakePersonref(1);
        SetAttributePersonref(reference, attribute);
        ReleasePersonref(reference);
        WZPlace* place = CreatePlace();
        AddPlacePart("Fordington", 13, place);
        SetAttributePlace(place, attribute);
        ReleasePlace(place);
        SetAssertionAttribute(attribute, a);
        ReleaseAttribute(attribute);
    });
    ExportAssertion(file, 4, [](WZAssertion* a) {
        WZAttribute* attribute = CreateAttribute();
        SetAttributeDescription("Number of children", attribute);
        SetAttributeNumberclass(2, attribute);
        SetAttributeNumber(7, attribute);
        // Modifier 1 comes back as AttributeGreater.
        SetAttributeModifier(1, attribute);
        WZPersonref* reference = MakePersonref(2);
        SetAttributePersonref(reference, attribute);
        ReleasePersonref(reference);
        SetAssertionAttribute(attribute, a);
        ReleaseAttribute(attribute);
    });
    ExportAssertion(file, 5, [](WZAssertion* a) {
        WZAttribute* attribute = CreateAttribute();
        SetAttributeDescription("Living", attribute);
        SetAttributeFlagclass(3, attribute);
        // Not negative, so the flag comes back set, as value 1.
        SetAttributeNegative(0, attribute);
        WZPersonref* reference = MakePersonref(2000000000);
        SetAttributePersonref(reference, attribute);
        ReleasePersonref(reference);
        SetAssertionAttribute(attribute, a);
        ReleaseAttribute(attribute);
    });
    ExportAssertion(file, 6, [](WZAssertion* a) {
        WZInfo* info = CreateInfo();
        SetInfoText("Emigrated, it is said", info);
        WZPersonref* reference = MakePersonref(1);
        AddInfoPersonref(reference, info);
        ReleasePersonref(reference);
        SetAssertionInfo(info, a);
        ReleaseInfo(info);
    });
    ExportAssertion(file, 7, [](WZAssertion* a) {
        WZAlias* alias = CreateAlias();
        WZName* name = MakeName({{"Jack", 6}});
        SetAliasName(name, alias);
        ReleaseName(name);
        WZPersonref* reference = MakePersonref(1);
        SetAliasPersonref(reference, alias);
        ReleasePersonref(reference);
        SetAssertionAlias(alias, a);
        ReleaseAlias(alias);
    });
    // Naming the person that was not imported: the link points to no one.
    ExportAssertion(file, 8, [](WZAssertion* a) {
        WZInfo* info = CreateInfo();
        SetInfoText("About the merged one", info);
        // Person 5 is the merged person, which the import leaves out, so this information is
        // linked to person 0.
        WZPersonref* reference = MakePersonref(5);
        AddInfoPersonref(reference, info);
        ReleasePersonref(reference);
        SetAssertionInfo(info, a);
        ReleaseInfo(info);
    });
}

// One objective, and one task pointing to it, to person 1 and to source 11; the objective's
// solution is given as an empty text.
void ExportResearch(WexmorFile* file)
{
    WZObjective* objective = CreateObjective();
    SetObjectiveId(9, objective);
    SetObjectiveTitle("Find John's parents", objective);
    SetObjectiveProblem("No baptism", objective);
    SetObjectiveSolution("", objective);
    SetObjectiveCreated("2009-08-07", objective);
    EXPECT_EQ(ObjectiveExport(file, objective), 0);
    ReleaseObjective(objective);
    WZTask* task = CreateTask();
    SetTaskId(1, task);
    SetTaskTitle("Search the register", task);
    SetTaskProblem("Which parish?", task);
    SetTaskObjectiveref(9, task);
    SetTaskPersonref(1, task);
    SetTaskSourceref(11, task);
    // Status 2 comes back as TaskStatusFinished.
    SetTaskStatus(2, task);
    SetTaskStatusdate("2010-01-02", task);
    EXPECT_EQ(TaskExport(file, task), 0);
    ReleaseTask(task);
}

// A person made of two others, which the library has no way to build: written as the file holds it.
constexpr const char* MergedPerson =
    "<person id=\"P5\" sex=\"unknown\"><personalname><np tp=\"givn\">Merged</np></personalname>"
    "<subpersons probability=\"80\"><personref>1</personref><personref>2</personref></subpersons></person>";

// The writer is closed at the end of its block, so everything it wrote is in the file before the
// bytes are read back. The merged person is then put before the first assertion, among the
// persons.
void ExportWholeFile(const std::string& path, const char* owner = "")
{
    {
        // The writer is given the owner for the file's header. The sections are exported in the
        // order the import reads them: records, persons, assertions, research.
        WexmorWriter writer(path, owner);
        ExportRecords(writer.get());
        ExportPersons(writer.get());
        ExportAssertions(writer.get());
        ExportResearch(writer.get());
    }
    std::string bytes = ReadWholeFile(path);
    bytes.insert(bytes.find("<assertion"), MergedPerson);
    WriteWholeFile(path, bytes);
}

// Collects, in record-id order, the assertion links of one kind that belong to one assertion; ids
// that fail to read are skipped. The whole scan runs in one read transaction of its own.
std::vector<AssertionLinkRow> LinksOf(Database& database, std::uint8_t kind, std::int32_t assertion)
{
    std::vector<AssertionLinkRow> links;
    EngineTransaction transaction(database.file, TLV_READ);
    const std::int32_t table = database.TableId(TableAssertionLink);
    // The number of records is taken as the highest id to try.
    const std::int32_t highest = tlvNumberOfRecords(table, database.file);
    for (std::int32_t id = 1; id <= highest; ++id) {
        AssertionLinkRow row = {};
        if (tlvReadRecord(table, id, &row, database.file) == 0 && row.kind == kind && row.assertionId == assertion)
            links.push_back(row);
    }
    return links;
}

TEST_F(WexmorImportTest, EverySectionArrivesFieldByField)
{
    ExportWholeFile(file_.str());
    // Counted before the import, so only the rows the import adds are compared.
    const int eventTypesBefore = CountRows(*database_, TableEventType);
    const int rolesBefore = CountRows(*database_, TableRole);
    // ImportRun imports the file into the fixture's database and keeps the log.
    ImportRun run(*database_, file_.str());
    ASSERT_TRUE(run.stored) << run.Log();
    // failed stays 0 for a stored import.
    EXPECT_EQ(run.block.failed, 0u);
    // Five persons are counted, the merged one among them, although only four are stored.
    EXPECT_NE(run.Log().find(CountLine("IMPORT_MESSAGE_PERSONS", 5)), std::string::npos) << run.Log();
    EXPECT_NE(run.Log().find(CountLine("IMPORT_MESSAGE_ASSERTIONS", 8)), std::string::npos);
    EXPECT_NE(run.Log().find(CountLine("IMPORT_MESSAGE_TASKS", 1)), std::string::npos);

    // Repository with its address and note; sources with their standard numbers and references.
    ASSERT_EQ(CountRows(*database_, TableRepository), 1);
    // The file's repository 3 is the database's first repository.
    const auto repository = ReadRow<RepositoryRow>(*database_, TableRepository, 1);
    EXPECT_STREQ(repository.name, "County Archive");
    EXPECT_STREQ(repository.email, "archive@example.org");
    EXPECT_EQ(NoteOf(*database_, repository.noteId), "Open on Tuesdays");
    const auto address = ReadRow<AddressRow>(*database_, TableAddress, repository.addressId);
    EXPECT_STREQ(address.line1, "High Street 1");
    // The null part ended the first line, so "Dorchester" is on the second.
    EXPECT_STREQ(address.line2, "Dorchester");
    EXPECT_STREQ(address.phone, "01305");
    ASSERT_EQ(CountRows(*database_, TableSource), 2);
    const auto first = ReadRow<SourceRow>(*database_, TableSource, 1);
    const auto second = ReadRow<SourceRow>(*database_, TableSource, 2);
    // Source 10 had both numbers; the ISBN is the one kept, together with its type.
    EXPECT_STREQ(first.serialNumber, "0-123");
    EXPECT_EQ(+first.serialType, SerialIsbn);
    EXPECT_STREQ(second.serialNumber, "9876-5432");
    EXPECT_EQ(+second.serialType, SerialIssn);
    EXPECT_STREQ(first.title, "Register of baptisms");
    EXPECT_STREQ(first.shortTitle, "Baptisms");
    EXPECT_EQ(NoteOf(*database_, first.textId), "The transcript");
    ASSERT_EQ(CountRows(*database_, TableRepRef), 2);
    const auto reference = ReadRow<RepositoryRefRow>(*database_, TableRepRef, 1);
    // The reference names the new ids of the repository and the source, not the file's 3 and 10.
    EXPECT_EQ(+reference.repositoryId, 1);
    EXPECT_EQ(+reference.sourceId, 1);
    EXPECT_STREQ(reference.callNumber, "PR/1/2");
    EXPECT_EQ(NoteOf(*database_, reference.noteId), "Shelf 4");

    // Excerpts graded, on the new source.
    const auto poor = ReadRow<ExcerptRow>(*database_, TableExcerpt, 1);
    const auto best = ReadRow<ExcerptRow>(*database_, TableExcerpt, 2);
    // Quality 70 gives the lowest grade and 96 the highest.
    EXPECT_EQ(+poor.quality, ExcerptQualityPoor);
    EXPECT_EQ(+best.quality, ExcerptQualityVeryGood);
    // Excerpt 20 pointed to source 10, which is source 1 here.
    EXPECT_EQ(+poor.sourceId, 1);
    EXPECT_STREQ(poor.page, "folio 12");
    EXPECT_EQ(NoteOf(*database_, poor.textId), "John, son of William");

    // Birth matched; the feast made, with one principal; no role duplicated.
    EXPECT_EQ(CountRows(*database_, TableEventType), eventTypesBefore + 1);
    // The witness role already exists in the standard data and is not made again.
    EXPECT_EQ(CountRows(*database_, TableRole), rolesBefore);

    // Persons: four (the merged one is left out), the big file id mapped, names trimmed and cleaned.
    ASSERT_EQ(CountRows(*database_, TablePerson), 4);
    const auto john = ReadRow<PersonRow>(*database_, TablePerson, 1);
    EXPECT_EQ(+john.sex, SexMale);
    // The spaces, the comma and the semicolon at the ends of the name parts are gone.
    EXPECT_EQ(NameParts(*database_, john.nameId), "6:John|4:Smith");
    EXPECT_EQ(NoteOf(*database_, john.noteId), "A farmer");
    // The file's person 2000000000 is the third person stored.
    const auto ann = ReadRow<PersonRow>(*database_, TablePerson, 3);
    EXPECT_EQ(NameParts(*database_, ann.nameId), "6:Ann|4:Smith");
    const auto tab = ReadRow<PersonRow>(*database_, TablePerson, 4);
    EXPECT_EQ(NameParts(*database_, tab.nameId), "6:Tab in name");
    EXPECT_EQ(+ReadRow<NameRow>(*database_, TableName, john.nameId).number, 1);

    // The event: two principals (the third dropped), the witness with the standard role, date, place,
    // privacy, note and citation.
    ASSERT_EQ(CountRows(*database_, TableEvent2), 1);
    const auto event = ReadRow<EventRow>(*database_, TableEvent2, 1);
    EXPECT_EQ(+event.privacy, PrivacyImmediateFamily);
    EXPECT_EQ(NoteOf(*database_, event.noteId), "Seen in the register");
    const DateRange date = LoadDateRange(event.date);
    EXPECT_EQ(date.type, DateRangeSingle);
    EXPECT_EQ(date.dates.first.Year(), 1850);
    EXPECT_EQ(date.dates.first.month, 6);
    // The place and the event type are read in one read transaction, which is ended before LinksOf
    // opens its own.
    EngineTransaction reading(database_->file, TLV_READ);
    PlaceRecord place(event.placeId, *database_);
    char placeText[128];
    EXPECT_STREQ(place.Format(placeText, sizeof placeText), "Dorchester, Dorset");
    // The place points back to the event it belongs to.
    EXPECT_EQ(+place.row.eventId, 1);
    EXPECT_EQ(place.GetPartType(0), PlacePartTown);
    // The event's type is the existing type that "Birth" matched.
    EventType type(*database_);
    type.Read(event.typeId);
    EXPECT_STREQ(type.row.name, "Birth");
    reading.End(true);
    const auto eventLinks = LinksOf(*database_, AssertionEvent, 1);
    // The links are principals 1 and 2 and the witness; the third principal, the file's person
    // 2000000000, is not linked.
    ASSERT_EQ(eventLinks.size(), 3u);
    EXPECT_EQ(+eventLinks[0].personId, 1);
    // The order the file gave person 1 is kept, and a principal's link has no role.
    EXPECT_EQ(+eventLinks[0].order, 3);
    EXPECT_EQ(+eventLinks[0].roleId, 0);
    EXPECT_EQ(+eventLinks[1].personId, 2);
    // A principal without an order in the file gets NewAssertionLinkOrder.
    EXPECT_EQ(+eventLinks[1].order, NewAssertionLinkOrder);
    EXPECT_EQ(+eventLinks[2].personId, 4);
    // Only the witness's link carries a role.
    EXPECT_NE(+eventLinks[2].roleId, 0);
    {
        EngineTransaction transaction(database_->file, TLV_READ);
        RoleRecord role(*database_);
        role.Read(eventLinks[2].roleId);
        EXPECT_STREQ(role.row.name, "Witness");
    }
    const auto citation = ReadRow<ExcerptRefRow>(*database_, TableExcerptRef, 1);
    // The file's excerpt 21 is the database's excerpt 2, cited by event 1.
    EXPECT_EQ(+citation.excerptId, 2);
    EXPECT_EQ(+citation.ownerId, 1);
    EXPECT_EQ(+citation.ownerKind, OwnerEvent);
    EXPECT_EQ(CountRows(*database_, TableExcerptRef), 1) << "the merged person's citation is not imported";

    // Two relationships, each the child linked first (role 0), then the parent (role 1), each its note.
    ASSERT_EQ(CountRows(*database_, TableRelationship), 2);
    // Relationship 1 is the father's and relationship 2 the mother's: the parent of each is person
    // 1 or 2, the same number as the relationship, and the child is always person 3.
    for (std::int32_t id : {1, 2}) {
        const auto relationship = ReadRow<RelationshipRow>(*database_, TableRelationship, id);
        EXPECT_EQ(+relationship.relation, RelationAdoptive);
        EXPECT_EQ(NoteOf(*database_, relationship.noteId), "Baptism entry");
        // The links of relationship `id`, in record order: the child's link comes first.
        const auto links = LinksOf(*database_, AssertionRelationship, id);
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(+links[0].personId, 3);
        EXPECT_EQ(+links[0].roleId, RelationshipChildRole);
        EXPECT_EQ(+links[1].personId, id);
        EXPECT_EQ(+links[1].roleId, RelationshipParentRole);
    }

    // Attributes: text in a note, number with its modifier, flag set.
    ASSERT_EQ(CountRows(*database_, TableAttribute2), 3);
    const auto occupation = ReadRow<AttributeRow>(*database_, TableAttribute2, 1);
    // The text of a text attribute is kept in a note.
    EXPECT_EQ(NoteOf(*database_, occupation.valueTextId), "Farmer");
    {
        EngineTransaction transaction(database_->file, TLV_READ);
        // The attribute's place points back to attribute 1.
        EXPECT_EQ(+PlaceRecord(occupation.placeId, *database_).row.attributeId, 1);
    }
    const auto children = ReadRow<AttributeRow>(*database_, TableAttribute2, 2);
    EXPECT_EQ(+children.value, 7);
    EXPECT_EQ(+children.modifier, AttributeGreater);
    const auto living = ReadRow<AttributeRow>(*database_, TableAttribute2, 3);
    EXPECT_EQ(+living.value, 1);
    // The flag belonged to the file's person 2000000000, which is person 3 here.
    EXPECT_EQ(+LinksOf(*database_, AssertionAttribute, 3).at(0).personId, 3);
    {
        EngineTransaction transaction(database_->file, TLV_READ);
        // The type is found by the name the file gave, the text kind and class 11.
        EXPECT_EQ(+occupation.typeId, FindEventTypeId("Occupation", AttributeKindText, 11, -1, -1,
                                                     EventTypeKindAttribute, *database_));
    }

    // Information and alias.
    ASSERT_EQ(CountRows(*database_, TableInfo), 2);
    EXPECT_EQ(NoteOf(*database_, ReadRow<InfoRow>(*database_, TableInfo, 1).textId), "Emigrated, it is said");
    // The second information named person 5, who was not imported, so its link holds person 0.
    EXPECT_EQ(+LinksOf(*database_, AssertionInfo, 2).at(0).personId, 0);
    ASSERT_EQ(CountRows(*database_, TableAlias2), 1);
    const auto alias = ReadRow<NameAssertionRow>(*database_, TableAlias2, 1);
    EXPECT_EQ(NameParts(*database_, alias.nameId), "6:Jack");
    // The alias is linked to person 1.
    EXPECT_EQ(+LinksOf(*database_, AssertionName, 1).at(0).personId, 1);

    // Research.
    const auto objective = ReadRow<ObjectiveRow>(*database_, TableObjective, 1);
    EXPECT_STREQ(objective.title, "Find John's parents");
    // The research date "2009-08-07" is read into its three parts.
    EXPECT_EQ(+objective.created.year, 2009);
    EXPECT_EQ(+objective.created.month, 8);
    EXPECT_EQ(+objective.created.day, 7);
    EXPECT_EQ(+objective.priority, PriorityMedium) << "an objective without priority gets the default";
    EXPECT_EQ(NoteOf(*database_, objective.problemId), "No baptism");
    const auto task = ReadRow<TaskRow>(*database_, TableTask, 1);
    // The file's objective 9 and source 11 are objective 1 and source 2 here.
    EXPECT_EQ(+task.objectiveId, 1);
    EXPECT_EQ(+task.personId, 1);
    EXPECT_EQ(+task.sourceId, 2);
    EXPECT_EQ(+task.status, TaskStatusFinished);
    EXPECT_EQ(+task.statusDate.year, 2010);
}

// An event type that names no number of principals matches a type of the database of any number; made new, it
// fixes none ("-", any number) and says what its events say in the sentences of one person, as the built-in
// types of no fixed number do. More than two principals are two.
TEST_F(WexmorImportTest, EventTypesThatNameNoPrincipalsMatchAnyNumber)
{
    std::int32_t marriage = 0;
    // builtIn lives outside the blocks below, so its name can still be given to the writer after
    // the read transaction has ended.
    EventType builtIn(*database_);
    {
        // The built-in marriage type is looked up by its GEDCOM tag; it fixes 2 principals.
        EngineTransaction reading(database_->file, TLV_READ);
        marriage = FindEventTypeByGedcomTag(FindGedcomTag("MARR"), EventTypeKindEvent, *database_);
        ASSERT_NE(marriage, 0);
        ASSERT_EQ(builtIn.Read(marriage), 0);
        ASSERT_EQ(+builtIn.row.principals, 2);
    }
    {
        WexmorWriter writer(file_.str());
        // roles -1 means no number of principals is written for that type.
        struct TypeCase {
            int id;
            const char* name;
            int eventClass;
            const char* tag;
            int roles;
        } types[] = {{1, builtIn.row.name, builtIn.row.classCode, "MARR", -1},
                     {2, "Harvest feast", 0, "", -1},
                     {3, "Dance", 0, "", 3}};
        // Type 1 repeats the built-in marriage but names no principals, type 2 is new and names
        // none, and type 3 is new and names 3.
        for (const TypeCase& t : types) {
            WZEventtype* type = CreateEventtype();
            SetEventtypeId(t.id, type);
            SetEventtypeClass(t.eventClass, type);
            SetEventtypeDescription(t.name, type);
            SetEventtypeGedcomtag(t.tag, type);
            // Only a type with a count of roles gets one in the file.
            if (t.roles >= 0)
                SetEventtypeRoles(t.roles, type);
            EXPECT_EQ(EventtypeExport(writer.get(), type), 0);
            ReleaseEventtype(type);
        }
        ExportPerson(writer.get(), 1, 1, MakeName({{"John", 6}}));
        // One event for each type, each with the same single principal.
        for (int typeId : {1, 2, 3}) {
            ExportAssertion(writer.get(), typeId, [typeId](WZAssertion* a) {
                WZEvent* event = CreateWZEvent();
                SetEventType(typeId, event);
                WZPersonref* reference = MakePersonref(1);
                AddEventPrincipal(reference, event);
                ReleasePersonref(reference);
                SetAssertionEvent(event, a);
                ReleaseWZEvent(event);
            });
        }
    }
    const int typesBefore = CountRows(*database_, TableEventType);
    ImportRun run(*database_, file_.str());
    ASSERT_TRUE(run.stored) << run.Log();
    // Two types are made, the feast and the dance; the marriage matched although the file named no
    // count.
    EXPECT_EQ(CountRows(*database_, TableEventType), typesBefore + 2);
    EXPECT_EQ(+ReadRow<EventRow>(*database_, TableEvent2, 1).typeId, marriage);
    EngineTransaction reading(database_->file, TLV_READ);
    EventType feast(ReadRow<EventRow>(*database_, TableEvent2, 2).typeId, *database_);
    EXPECT_STREQ(feast.row.name, "Harvest feast");
    // A type made from a file that names no count fixes none, 0, and takes the built-in texts for
    // sentences about one person.
    EXPECT_EQ(+feast.row.principals, 0);
    EXPECT_STREQ(feast.row.principalTemplate, GetLanguageText("STANDARD_PEVENT_PFORMATTING"));
    EXPECT_STREQ(feast.row.witnessTemplate, GetLanguageText("STANDARD_PEVENT_WFORMATTING"));
    EventType dance(ReadRow<EventRow>(*database_, TableEvent2, 3).typeId, *database_);
    EXPECT_STREQ(dance.row.name, "Dance");
    // Three principals named in the file become two.
    EXPECT_EQ(+dance.row.principals, 2);
}

// The information of a couple names both partners: each is linked to it.
TEST_F(WexmorImportTest, InformationIsLinkedToEveryPersonItNames)
{
    {
        WexmorWriter writer(file_.str());
        ExportPerson(writer.get(), 1, 1, MakeName({{"John", 6}}));
        ExportPerson(writer.get(), 2, 2, MakeName({{"Mary", 6}}));
        ExportAssertion(writer.get(), 1, [](WZAssertion* a) {
            WZInfo* info = CreateInfo();
            SetInfoText("Married in secret", info);
            for (int person : {1, 2}) {
                WZPersonref* reference = MakePersonref(person);
                AddInfoPersonref(reference, info);
                ReleasePersonref(reference);
            }
            SetAssertionInfo(info, a);
            ReleaseInfo(info);
        });
    }
    ImportRun run(*database_, file_.str());
    ASSERT_TRUE(run.stored) << run.Log();
    ASSERT_EQ(CountRows(*database_, TableInfo), 1);
    // Both partners are linked, in the order the file names them.
    const auto links = LinksOf(*database_, AssertionInfo, 1);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(+links[0].personId, 1);
    EXPECT_EQ(+links[1].personId, 2);
}

// A list of excerpt references that cannot be read at its start fails its element; a later reference that
// cannot be read is left out, the log names its owner, and the import goes on.
TEST_F(WexmorImportTest, ALaterExcerptReferenceThatCannotBeReadIsLeftOut)
{
    // references is the text put after the person's name, and cited lists the excerpt ids the
    // stored person then cites, in order.
    struct Case {
        const char* name;
        const char* references;
        bool stored;
        std::vector<std::int32_t> cited;
    } cases[] = {
        {"the later one lacks its letter", "<excerptref>X1</excerptref><excerptref>2</excerptref>", true, {1}},
        {"the later one of three", "<excerptref>X1</excerptref><excerptref>Y</excerptref><excerptref>X2</excerptref>",
         true, {1, 2}},
        {"the first one", "<excerptref>1</excerptref><excerptref>X2</excerptref>", false, {}},
    };
    // With "X1" then "2", excerpt 1 is kept and the reference without its letter is dropped. With
    // "X1", "Y" and "X2", only "Y" is dropped. A first reference "1" that cannot be read fails the
    // person, and with it the import.
    for (const Case& c : cases) {
        // A file and log of each case's own.
        TempPath file("family.wmx", "vestrada_wexmor_references_");
        TestDatabase database(true);
        {
            WexmorWriter writer(file.str());
            WZSource* source = CreateSource();
            SetSourceId(1, source);
            SetSourceTitle("Register", source);
            EXPECT_EQ(SourceExport(writer.get(), source), 0);
            ReleaseSource(source);
            // Two excerpts, 1 and 2, both on source 1.
            for (int id : {1, 2}) {
                WZExcerpt* excerpt = CreateExcerpt();
                SetExcerptId(id, excerpt);
                SetExcerptSourceref(1, excerpt);
                EXPECT_EQ(ExcerptExport(writer.get(), excerpt), 0);
                ReleaseExcerpt(excerpt);
            }
            ExportPerson(writer.get(), 1, 1, MakeName({{"John", 6}}));
        }
        std::string bytes = ReadWholeFile(file.str());
        // The first end of a person's name, the only person's here: the references go right after
        // it, still inside the person element.
        const std::size_t end = bytes.find("</personalname>") + std::strlen("</personalname>");
        bytes.insert(end, c.references);
        WriteWholeFile(file.str(), bytes);
        ImportRun run(*database, file.str());
        EXPECT_EQ(run.stored, c.stored) << c.name << run.Log();
        if (!c.stored) {
            // IMPORT_ERROR58 is the text the log must hold when the list fails at its start.
            EXPECT_NE(run.Log().find(GetLanguageText("IMPORT_ERROR58")), std::string::npos) << c.name << run.Log();
            continue;
        }
        // The log text of the damaged reference names its owner as person 1.
        const std::string said = SubstituteText(GetLanguageText("IMPORT_EXCERPTREF_DAMAGED"),
                                                {SubstituteText(GetLanguageText("IMPORT_RECORD_PERSON"), {"1"})});
        EXPECT_NE(run.Log().find(said), std::string::npos) << c.name << run.Log();
        std::vector<std::int32_t> cited;
        EngineTransaction reading(database->file, TLV_READ);
        const std::int32_t table = database->TableId(TableExcerptRef);
        // Every excerpt reference owned by a person, in record-id order.
        for (std::int32_t id = 1; id <= tlvNumberOfRecords(table, database->file); ++id) {
            ExcerptRefRow row = {};
            if (tlvReadRecord(table, id, &row, database->file) == 0 && row.ownerKind == OwnerPerson)
                cited.push_back(row.excerptId);
        }
        EXPECT_EQ(cited, c.cited) << c.name;
    }
}

TEST_F(WexmorImportTest, IncludeFlagsLeaveSectionsOut)
{
    ExportWholeFile(file_.str());
    // adjust changes the wizard's settings before the run; the numbers are the rows each table
    // must hold afterwards.
    struct Case {
        const char* name;
        std::function<void(ImportWizardData&)> adjust;
        int repositories, sources, excerpts, excerptRefs, reprefs, objectives, tasks;
    } cases[] = {
        {"everything", {}, 1, 2, 2, 1, 2, 1, 1},
        {"no repositories", [](ImportWizardData& b) { b.importRepositories = 0; }, 0, 2, 2, 1, 0, 1, 1},
        {"no sources", [](ImportWizardData& b) { b.importSources = 0; }, 1, 0, 0, 0, 0, 1, 1},
        {"no research", [](ImportWizardData& b) { b.importResearch = 0; }, 1, 2, 2, 1, 2, 0, 0},
    };
    // Without repositories, the sources' references to them go too. Without sources, their
    // excerpts, the citations and those references go as well. Without research, the objective and
    // the task go. The persons are stored every time.
    for (const Case& c : cases) {
        TestDatabase database(true);
        // Each case imports into a fresh database of its own.
        ImportRun run(*database, file_.str(), c.adjust);
        ASSERT_TRUE(run.stored) << c.name;
        EXPECT_EQ(CountRows(*database, TableRepository), c.repositories) << c.name;
        EXPECT_EQ(CountRows(*database, TableSource), c.sources) << c.name;
        EXPECT_EQ(CountRows(*database, TableExcerpt), c.excerpts) << c.name;
        EXPECT_EQ(CountRows(*database, TableExcerptRef), c.excerptRefs) << c.name;
        EXPECT_EQ(CountRows(*database, TableRepRef), c.reprefs) << c.name;
        EXPECT_EQ(CountRows(*database, TableObjective), c.objectives) << c.name;
        EXPECT_EQ(CountRows(*database, TableTask), c.tasks) << c.name;
        EXPECT_EQ(CountRows(*database, TablePerson), 4) << c.name;
        // Elements read are counted, the person made of two others too.
        EXPECT_NE(run.Log().find(CountLine("IMPORT_MESSAGE_PERSONS", 5)), std::string::npos) << c.name;
    }
    TestDatabase database(true);
    ImportRun run(*database, file_.str(), [](ImportWizardData& b) { b.importSources = 0; });
    // Without the sources, the task is left with no source: its source id is 0.
    EXPECT_EQ(+ReadRow<TaskRow>(*database, TableTask, 1).sourceId, 0);
}

// Damaged files: the log tells what was read and where it stopped; nothing reaches the database.
TEST_F(WexmorImportTest, DamagedOrIncompleteFilesLeaveTheDatabaseUnchanged)
{
    ExportWholeFile(file_.str());
    const std::string whole = ReadWholeFile(file_.str());
    const std::size_t secondPerson = whole.find("<person id=\"P2\"");
    // 7 is the length of "</task>", so this is the position right after the last task.
    const std::size_t lastTaskEnd = whole.rfind("</task>") + 7;
    const std::size_t objective = whole.find("<objective");
    const std::size_t header = whole.find("<header>");
    // 9 is the length of "</header>".
    const std::size_t headerEnd = whole.find("</header>") + 9;
    ASSERT_NE(secondPerson, std::string::npos);
    ASSERT_NE(header, std::string::npos);
    // bytes is the damaged file, and logHas a text its log must contain.
    struct Case {
        const char* name;
        std::string bytes;
        std::string logHas;
    } cases[] = {
        // Told by a box too, which says only that the header cannot be read.
        {"a header without the exporting system", whole.substr(0, header) + "<header></header>" + whole.substr(headerEnd),
         GetLanguageText("IMPORT_ERROR24")},
        {"damaged person", whole.substr(0, secondPerson) + "<person id=\"P2\" sex=\"male\"><personalname>" +
                               whole.substr(secondPerson + 60),
         CountLine("IMPORT_MESSAGE_PERSONS", 1) + GetLanguageText("IMPORT_ERROR28")},
        {"cut after the last task", whole.substr(0, lastTaskEnd), GetLanguageText("IMPORT_ERROR123")},
        {"an objective after the tasks",
         whole.substr(0, lastTaskEnd) + whole.substr(objective, whole.find("</objective>") + 12 - objective) +
             whole.substr(lastTaskEnd),
         GetLanguageText("IMPORT_ERROR121")},
    };
    // Each damaged file goes into a fresh database, and nothing of it may reach a table, not even
    // the sections read before the damage. The damaged person starts P2 and its name anew and then
    // skips 60 bytes of the original, so reading stops inside the second person after one person
    // was counted.
    for (const Case& c : cases) {
        TestDatabase database(true);
        const int eventTypes = CountRows(*database, TableEventType);
        TempPath path("damaged.wmx", "vestrada_wexmor_damaged_");
        WriteWholeFile(path.str(), c.bytes);
        ImportRun run(*database, path.str());
        EXPECT_FALSE(run.stored) << c.name;
        EXPECT_EQ(run.block.failed, 1u) << c.name;
        EXPECT_NE(run.Log().find(c.logHas), std::string::npos) << c.name << "\n" << run.Log();
        EXPECT_EQ(CountRows(*database, TablePerson), 0) << c.name;
        EXPECT_EQ(CountRows(*database, TableSource), 0) << c.name;
        EXPECT_EQ(CountRows(*database, TableEventType), eventTypes) << c.name;
        // No note either: the texts read before the failure are not kept.
        EXPECT_EQ(CountRows(*database, TableNote), 0) << c.name;
    }
    // The damaged person and the empty header once more, this time to check that the log shows
    // with a caret where reading stopped.
    for (const std::string& damaged :
         {whole.substr(0, secondPerson) + "<person id=\"P2\" sex=\"male\"><personalname>" +
              whole.substr(secondPerson + 60),
          whole.substr(0, header) + "<header></header>" + whole.substr(headerEnd)}) {
        TestDatabase database(true);
        TempPath path("damaged.wmx", "vestrada_wexmor_damaged_");
        WriteWholeFile(path.str(), damaged);
        ImportRun run(*database, path.str());
        EXPECT_NE(run.Log().find("^"), std::string::npos) << "the reader's context shows where it stopped\n"
                                                          << run.Log();
    }
}

// A file is whole when its root element closes: what XML allows after it is no reason to refuse it, and a
// file that ends before it is refused as cut off, also where it ends inside an element.
TEST_F(WexmorImportTest, AFileIsWholeWhenItsRootElementCloses)
{
    ExportWholeFile(file_.str());
    const std::string whole = ReadWholeFile(file_.str());
    const std::string rootEnd = "</wexmor>";
    // The exported file ends exactly with the root's end tag, which the cut cases below rely on.
    ASSERT_EQ(whole.rfind(rootEnd), whole.size() - rootEnd.size());
    const std::string beforeRootEnd = whole.substr(0, whole.size() - rootEnd.size());
    const std::size_t secondPerson = whole.find("<person id=\"P2\"");
    const std::size_t objective = whole.find("<objective");
    const std::size_t lastTaskEnd = whole.rfind("</task>") + 7;
    const std::string cut = GetLanguageText("IMPORT_ERROR123");
    const std::string goesOn = GetLanguageText("IMPORT_ERROR121");
    // stored says whether the import must be stored, logHas is a text the log must hold, and
    // saysCut says whether the log calls the file cut off.
    struct Case {
        const char* name;
        std::string bytes;
        bool stored;
        std::string logHas;
        bool saysCut;
    } cases[] = {
        {"blanks after the root", whole + std::string(300, ' ') + "\r\n", true, "", false},
        {"a comment after the root", whole + "\r\n<!-- exported for the family -->\r\n", true, "", false},
        {"an instruction after the root", whole + "<?archive box=\"3\"?>", true, "", false},
        {"blanks inside the end tag", beforeRootEnd + "</wexmor\r\n>", true, "", false},
        {"cut after the last task", whole.substr(0, lastTaskEnd), false, cut, true},
        {"cut inside the end tag", beforeRootEnd + "</wexm", false, cut, true},
        {"cut inside a person", whole.substr(0, secondPerson + 40), false, CountLine("IMPORT_MESSAGE_PERSONS", 1),
         true},
        {"text after the root", whole + "and more", false, goesOn, false},
        {"an objective after the tasks",
         whole.substr(0, lastTaskEnd) + whole.substr(objective, whole.find("</objective>") + 12 - objective) +
             whole.substr(lastTaskEnd),
         false, goesOn, false},
    };
    // Blanks, a comment or an instruction after the root, and blanks inside its end tag, are what
    // XML allows, and such a file is stored. Text after the root, or an objective after the tasks,
    // is refused as going on, without being called cut off.
    for (const Case& c : cases) {
        TestDatabase database(true);
        TempPath path("ending.wmx", "vestrada_wexmor_ending_");
        WriteWholeFile(path.str(), c.bytes);
        ImportRun run(*database, path.str());
        EXPECT_EQ(run.stored, c.stored) << c.name << "\n" << run.Log();
        EXPECT_EQ(CountRows(*database, TablePerson), c.stored ? 4 : 0) << c.name;
        // For a stored file logHas is empty, and finding an empty string returns 0, so this check
        // passes for any log.
        EXPECT_NE(run.Log().find(c.logHas), std::string::npos) << c.name << "\n" << run.Log();
        // Only the files that end too early may be called cut off.
        EXPECT_EQ(run.Log().find(cut) != std::string::npos, c.saysCut) << c.name << "\n" << run.Log();
    }
}

TEST_F(WexmorImportTest, UnreadableFilesAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::string bytes;
        // opening is what Open must report.
        WexmorImportDriver::Opening opening;
    } cases[] = {
        {"not xml", "GEDCOM 0 HEAD", WexmorImportDriver::Opening::NotOpened},
        {"no header",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmor><person id=\"P1\"></person></wexmor>",
         WexmorImportDriver::Opening::HeaderFailed},
    };
    for (const Case& c : cases) {
        WriteWholeFile(file_.str(), c.bytes);
        ImportWizardData block;
        ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
        // The driver is used directly, to see how the opening failed.
        WexmorImportDriver driver(*database_, block);
        EXPECT_EQ(driver.Open(), c.opening) << c.name;
        // Either failure marks the block as failed, and Close then stores nothing.
        EXPECT_EQ(block.failed, 1u) << c.name;
        EXPECT_FALSE(driver.Close()) << c.name;
    }
    ImportWizardData missing;
    ASSERT_TRUE(InitImportWizardData(missing, (file_.str() + ".gone.wmx").c_str()));
    // A file that does not exist fails through the whole import function too.
    EXPECT_FALSE(ImportWexmorFile(*database_, missing));
    EXPECT_EQ(missing.failed, 1u);
}

// A file that does not open is told by a box that says only that; the log tells why: the opening error's text,
// then the line of the file where reading stopped with a caret under the place, in the log's own line ends
// whatever the file's, or for a file that cannot be read at all, its name.
TEST_F(WexmorImportTest, AFileThatDoesNotOpenIsToldInTheLog)
{
    // The log of a file that cannot be read at all: the message with the file's path, then an
    // empty line.
    const auto noFile = [](const std::string& path) {
        return SubstituteText(GetLanguageText("WEXMOR_OPENERROR_UNREADABLE"), {path}) + "\r\n\r\n";
    };
    // The log of a file that opened but was refused: the error's text, an empty line, the context
    // and another empty line.
    const auto withContext = [](const char* key, const std::string& context) {
        return std::string(GetLanguageText(key)) + "\r\n\r\n" + context + "\r\n\r\n";
    };
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    std::string persons;
    // 500 persons make the line of the "very long line" case far longer than the context shows.
    for (int i = 1; i <= 500; ++i)
        persons += "<person id=\"P" + std::to_string(i) + "\"></person>";
    // An empty bytes text writes no file at all.
    struct Case {
        const char* name;
        std::string bytes; // "": no file
        std::string log;   // "": the file's name tells it
    } cases[] = {
        {"another root", declaration + "<wexmr>",
         withContext("WEXMOR_OPENERROR_ROOT", declaration + "<wexmr>\r\n" + std::string(43, '-') + "^")},
        {"another version", "<?xml version=\"2.0\"?><wexmor>",
         withContext("WEXMOR_OPENERROR_DECLARATION", "<?xml version=\"2.0\"?><wexmor>\r\n-------------------^")},
        {"another root on the next line, LF", declaration + "\n<wexmr>\n<file>\n",
         withContext("WEXMOR_OPENERROR_ROOT", "<wexmr>\r\n^")},
        {"a tab-indented root, CRLF", declaration + "\r\n\t<gedml>\r\n\t\t<head>\r\n",
         withContext("WEXMOR_OPENERROR_ROOT", "\t<gedml>\r\n\t^")},
        {"another version on the first line, CRLF", "<?xml version=\"2.0\"?>\r\n<wexmor>\r\n",
         withContext("WEXMOR_OPENERROR_DECLARATION", "<?xml version=\"2.0\"?>\r\n-------------------^")},
        {"another encoding on a later line, LF", "<?xml version=\"1.0\"\n\tencoding=\"UTF-8\"?>\n<wexmor>\n",
         withContext("WEXMOR_OPENERROR_DECLARATION", "\tencoding=\"UTF-8\"?>\r\n\t----------------^")},
        {"a very long line", declaration + "\r\n<wexmr>" + persons + "</wexmr>\r\n",
         withContext("WEXMOR_OPENERROR_ROOT", "<wexmr>" + persons.substr(0, 17) + "\r\n^")},
        {"no file", "", ""},
    };
    // The declaration is 43 characters long, so 43 dashes put the caret under the start of
    // <wexmr>. In <?xml version="2.0"?>, 19 dashes put it under the "?" right after the version's
    // closing quote. A tab before the place is copied into the caret line, so the caret lines up
    // under it, and a very long line is shown only up to 24 characters: <wexmr> and 17 more.
    for (const Case& c : cases) {
        TempPath path("opening.wmx", "vestrada_wexmor_opening_");
        // The "no file" case writes nothing, so its path names no file.
        if (!c.bytes.empty())
            WriteWholeFile(path.str(), c.bytes);
        ImportRun run(*database_, path.str());
        EXPECT_FALSE(run.stored) << c.name;
        EXPECT_EQ(run.block.failed, 1u) << c.name;
        const std::string log = run.Log();
        // The whole log is compared, not only a part of it.
        EXPECT_EQ(log, c.log.empty() ? noFile(path.str()) : c.log) << c.name;
        // The log's lines end in CRLF, none in the file's own line ends.
        for (std::size_t at = log.find_first_of("\r\n"); at != std::string::npos;
             at = log.find_first_of("\r\n", at + 2))
            EXPECT_EQ(log.compare(at, 2, "\r\n"), 0) << c.name << " at " << at << "\n" << log;
    }
    EXPECT_EQ(CountRows(*database_, TablePerson), 0);
}

TEST_F(WexmorImportTest, CancelDiscardsWhatWasImported)
{
    // The file names an owner, which the import puts in the database's header.
    ExportWholeFile(file_.str(), "Jane Owner");
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
    WexmorImportDriver driver(*database_, block);
    ASSERT_EQ(driver.Open(), WexmorImportDriver::Opening::Opened);
    // Steps one section at a time, each step still running, until the assertions are next.
    while (driver.Section() != WexmorSection::Assertions)
        ASSERT_EQ(driver.Step(), WexmorImportDriver::Status::Running);
    // By the time the assertions are next, the owner the file named is already in the header in
    // memory.
    EXPECT_STREQ(database_->header.ownerName, "Jane Owner");
    driver.Cancel();
    // After Cancel, the next step fails.
    EXPECT_EQ(driver.Step(), WexmorImportDriver::Status::Failed);
    EXPECT_FALSE(driver.Close());
    EXPECT_EQ(block.failed, 1u);
    EXPECT_EQ(CountRows(*database_, TablePerson), 0);
    EXPECT_STREQ(database_->header.ownerName, "") << "the header in memory is the stored one again";
    // Reopening reads the header from disk, where no owner was stored either.
    database_.Reopen();
    EXPECT_STREQ(database_->header.ownerName, "");
}

// The windows of the open database hear of an import once it is committed, and of a cancelled one never.
TEST_F(WexmorImportTest, AStoredImportTellsTheWindowsToReadAgain)
{
    // Records every notice posted instead of passing it on.
    struct RecordingSink : NoticeSink {
        std::vector<Notice> posted;
        void Post(Notice notice, std::uint32_t, std::int32_t) override { posted.push_back(notice); }
    } sink;
    // The sink the program had is put back at the end.
    NoticeSink* const previous = CurrentNoticeSink;
    CurrentNoticeSink = &sink;
    ExportWholeFile(file_.str());
    // Once cancelled right after opening, once run to the end.
    for (const bool cancel : {true, false}) {
        sink.posted.clear();
        ImportWizardData block;
        ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
        WexmorImportDriver driver(*database_, block);
        ASSERT_EQ(driver.Open(), WexmorImportDriver::Opening::Opened);
        if (cancel)
            driver.Cancel();
        else
            driver.Run();
        // Neither Cancel nor Run posts anything; only Close, which commits, may.
        EXPECT_TRUE(sink.posted.empty()) << "nothing is told before the commit";
        EXPECT_EQ(driver.Close(), !cancel);
        // A stored import posts NoticeRecordsImported exactly once, and a cancelled one never.
        EXPECT_EQ(std::count(sink.posted.begin(), sink.posted.end(), NoticeRecordsImported), cancel ? 0 : 1)
            << (cancel ? "cancelled" : "stored");
    }
    CurrentNoticeSink = previous;
}

// The disk's fault seam reaches the engine only where it is linked into the program; in the Windows build the
// engine is a DLL with a seam of its own.
#ifndef _WIN32
TEST_F(WexmorImportTest, AFailedCommitKeepsNothingAndSaysSo)
{
    ExportWholeFile(file_.str());
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, file_.c_str()));
    // The test makes the log itself and hands it over in block.log, so it can close the log after
    // Close and read it back.
    ImportLog log;
    ASSERT_TRUE(log.Create(block.logPath));
    block.log = &log;
    WexmorImportDriver driver(*database_, block);
    ASSERT_EQ(driver.Open(), WexmorImportDriver::Opening::Opened);
    // The whole file is read first, so only the commit in Close meets the failing disk.
    ASSERT_EQ(driver.Run(), WexmorImportDriver::Status::Finished);
    // The disk refuses every write from now on: the commit cannot store the import.
    platform::SetFileFault(platform::FileFaultMode::FailFromNth, 1);
    // Close stores nothing and reports false.
    const bool stored = driver.Close();
    // Turned off before anything else in the test writes.
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    log.Close();
    EXPECT_FALSE(stored);
    EXPECT_EQ(block.failed, 1u);
    // The message is filled with nothing and compared only up to its first '(', so the check does
    // not depend on what the message fills in.
    const std::string refused = SubstituteText(GetLanguageText("IMPORT_DATABASE_REFUSED"), {""});
    EXPECT_NE(ReadWholeFile(block.logPath).find(refused.substr(0, refused.find('('))), std::string::npos)
        << ReadWholeFile(block.logPath);
    // Reopening reads what is on disk, where no person was stored.
    database_.Reopen();
    EXPECT_EQ(CountRows(*database_, TablePerson), 0);
}
#endif

// The owner a file names replaces the database's whole: the name, the first three address lines rebuilt from the
// address's parts (empty where it has fewer, and empty without an address), the phone; the fourth line, which
// no window shows, goes with the owner it belonged to. One owner, never the name of one beside the address
// or phone of another. A file that names no owner leaves the database's as it is.
TEST_F(WexmorImportTest, TheOwnerAFileNamesReplacesTheDatabasesWhole)
{
    // Writes a file that holds only a header: an exporting system, the owner's name and, if asked,
    // an address. The address has "Mill Lane" and "2" on one line and "Bath" on the next, with a
    // 21-character phone.
    auto exportWithOwner = [this](const char* owner, bool withAddress) {
        WexmorFile* file = CreateWZFile(file_.c_str(), WZ_MODE_WRITE);
        WZHeader* header = CreateHeader();
        SetHeaderExportingSystem("test", header);
        SetHeaderOwnerName(owner, header);
        if (withAddress) {
            WZAddress* address = CreateAddress();
            AddAddressPart("Mill Lane", 3, address);
            AddAddressPart("2", 4, address);
            AddAddressPart(nullptr, 0, address);
            AddAddressPart("Bath", 8, address);
            SetAddressPhone("01225 123456789012345", address);
            SetHeaderOwnerAddress(address, header);
            ReleaseAddress(address);
        }
        EXPECT_EQ(HeaderExport(file, header), 0);
        ReleaseHeader(header);
        ReleaseWZFile(file);
    };
    // Gives the database a full owner, with four address lines and a phone, and writes the header
    // record, so each case starts from the same old owner.
    auto setOwner = [this] {
        DatabaseHeader& header = database_->header;
        StoreField(header.ownerName, sizeof header.ownerName, "Old Owner");
        StoreField(header.ownerAddress1, sizeof header.ownerAddress1, "1 Old Road");
        StoreField(header.ownerAddress2, sizeof header.ownerAddress2, "Oldham");
        StoreField(header.ownerCity, sizeof header.ownerCity, "Lancashire");
        StoreField(header.ownerAddress4, sizeof header.ownerAddress4, "England");
        StoreField(header.ownerPhone, sizeof header.ownerPhone, "0161 000");
        EngineTransaction transaction(database_->file, TLV_READWRITE);
        // The header record is written straight to its table in a read-write transaction.
        ASSERT_EQ(tlvWriteRecord(database_->TableId(TableMain2), 1, &header, database_->file), 0);
    };
    // lines are the name and the first three address lines expected afterwards; fourth and phone
    // are the other two fields.
    struct Case {
        const char* name;
        const char* owner;
        bool withAddress;
        const char* lines[4]; // the owner's name and first three address lines afterwards
        const char* fourth;
        const char* phone;
    } cases[] = {
        {"an owner with an address", "Jane Owner", true, {"Jane Owner", "Mill Lane2", "Bath", ""}, "",
         "01225 1234567890123"},
        {"an owner without an address", "Jane Owner", false, {"Jane Owner", "", "", ""}, "", ""},
        {"no owner", "", true, {"Old Owner", "1 Old Road", "Oldham", "Lancashire"}, "England", "0161 000"},
    };
    // With an address, the parts on one line are joined as they are, "Mill Lane2". "Bath" is the
    // second line and the third is empty, the old owner's fourth line is cleared, and the
    // 21-character phone keeps its first 19 characters.
    for (const Case& c : cases) {
        setOwner();
        exportWithOwner(c.owner, c.withAddress);
        ImportRun run(*database_, file_.str());
        ASSERT_TRUE(run.stored) << c.name << run.Log();
        // Reopened, so the header read is the stored one and not the one in memory.
        database_.Reopen();
        const DatabaseHeader& header = database_->header;
        EXPECT_STREQ(header.ownerName, c.lines[0]) << c.name;
        EXPECT_STREQ(header.ownerAddress1, c.lines[1]) << c.name;
        EXPECT_STREQ(header.ownerAddress2, c.lines[2]) << c.name;
        EXPECT_STREQ(header.ownerCity, c.lines[3]) << c.name;
        EXPECT_STREQ(header.ownerAddress4, c.fourth) << c.name;
        EXPECT_STREQ(header.ownerPhone, c.phone) << c.name;
    }
}

TEST_F(WexmorImportTest, MediaPreferEmbeddedBytesAndResolvePaths)
{
    // A file at an absolute path, outside the imported file's folder.
    TempPath absolute("photo.jpg", "vestrada_media_absolute_");
    WriteWholeFile(absolute.str(), "ABSOLUTE");
    // Files beside the imported file, which the import finds by their names alone.
    const std::string folder(ImportFolderOf(file_.str()));
    WriteWholeFile(folder + "beside.jpg", "BESIDE");
    WriteWholeFile(folder + "external.jpg", "EXTERNAL");
    struct Case {
        // external and original are the file names the object gives, and embedded its bytes in the
        // file; expected is what the media record must hold.
        const char* external;
        std::string original;
        const char* embedded;
        const char* expected; // bytes stored, "" none
    } cases[] = {
        {"", "ignored.jpg", "EMBEDDED", "EMBEDDED"},
        {"external.jpg", "", "", "EXTERNAL"},
        {"", absolute.str(), "", "ABSOLUTE"},
        {"", "beside.jpg", "", "BESIDE"},
        {"", "missing.jpg", "", ""},
    };
    {
        WexmorWriter writer(file_.str());
        int id = 0;
        // One person for each case, ids 1 to 5, each with one object.
        for (const Case& c : cases) {
            WZPerson* person = CreatePerson();
            SetPersonID(++id, person);
            WZName* name = MakeName({{"Pic", 6}});
            SetPersonName(name, person);
            ReleaseName(name);
            WZObject* object = CreateObject();
            SetObjectExtFile(c.external, object);
            SetObjectOrgFile(c.original.c_str(), object);
            // An empty text means no bytes are embedded.
            if (c.embedded[0] != '\0')
                SetObjectBin(reinterpret_cast<const unsigned char*>(c.embedded),
                             static_cast<int>(std::strlen(c.embedded)), object);
            SetObjectTitle("A picture", object);
            SetObjectNote("Taken in 1900", object);
            AddPersonObject(object, person);
            ReleaseObject(object);
            EXPECT_EQ(PersonExport(writer.get(), person), 0);
            ReleasePerson(person);
        }
    }
    ImportRun run(*database_, file_.str());
    ASSERT_TRUE(run.stored) << run.Log();
    // Five media rows: even the missing file gets a record, without bytes.
    ASSERT_EQ(CountRows(*database_, TableMedia), 5);
    // Embedded bytes win over a named original. An external file and a relative original are
    // looked for beside the imported file, an absolute original is read where it is, and a missing
    // one leaves no bytes.
    for (std::int32_t id = 1; id <= 5; ++id) {
        const Case& c = cases[id - 1];
        EngineTransaction transaction(database_->file, TLV_READWRITE);
        MediaRecord media(*database_);
        media.Load(id);
        media.LoadData();
        // The media's id and its owner's id are the same, since each person has one object.
        EXPECT_EQ(media.OwnerId(), id);
        EXPECT_EQ(media.OwnerKind(), OwnerPerson);
        // The object's title becomes the media's description.
        EXPECT_EQ(media.Description(), "A picture");
        const std::string bytes = media.HasData() ? std::string(reinterpret_cast<const char*>(media.Data()),
                                                                media.DataSize())
                                                  : std::string();
        EXPECT_EQ(bytes, c.expected) << id;
    }
    TestDatabase without(true);
    // With objects turned off, no media record is made.
    ImportRun none(*without, file_.str(), [](ImportWizardData& b) { b.importObjects = 0; });
    EXPECT_EQ(CountRows(*without, TableMedia), 0);
}

// A text of `length` characters that begins with `start`, unlike any other of the test.
std::string Long(const std::string& start, std::size_t length)
{
    // Long("ab", 4) adds 'c' for position 2 and 'd' for position 3, giving "abcd".
    std::string text = start;
    while (text.size() < length)
        text += static_cast<char>('a' + text.size() % 26);
    return text;
}

// Every field the import fills from a text of the file: a value longer than the field is cut there, kept whole in
// the record's free text, and named in the log with its record.
TEST_F(WexmorImportTest, AddressLinesBeyondTheRowsFourShareItsLastLine)
{
    // An address of its parts, a line each, as other programs write them: the row's four lines hold them all.
    {
        WexmorWriter writer(file_.str());
        WZRepository* repository = CreateRepository();
        SetRepositoryId(1, repository);
        SetRepositoryName("City Archive", repository);
        WZAddress* address = CreateAddress();
        // A null part of type 0 goes between the lines and ends each one; the fifth line is empty.
        bool first = true;
        for (const char* line : {"1 Main St", "Temple Bar", "Dublin", "Leinster", "", "D01", "Ireland"}) {
            if (!first)
                AddAddressPart(nullptr, 0, address);
            first = false;
            AddAddressPart(line, 3, address);
        }
        SetRepositoryAddress(address, repository);
        ReleaseAddress(address);
        EXPECT_EQ(RepositoryExport(writer.get(), repository), 0);
        ReleaseRepository(repository);
    }
    ImportRun run(*database_, file_.str());
    ASSERT_TRUE(run.stored) << run.Log();
    const auto repository = ReadRow<RepositoryRow>(*database_, TableRepository, 1);
    // The empty fifth line is left out, and the lines beyond the third share the fourth:
    // "Leinster, D01, Ireland".
    EXPECT_EQ(AddressLines(*database_, repository.addressId),
              (std::vector<std::string> {"1 Main St", "Temple Bar", "Dublin", "Leinster, D01, Ireland"}));
    // Nothing was cut: nothing is kept in the note, nothing logged.
    EXPECT_EQ(std::int32_t {repository.noteId}, 0);
    EXPECT_EQ(run.Log().find("Ireland"), std::string::npos) << run.Log();
}

TEST_F(WexmorImportTest, ValuesLongerThanTheirFieldsAreKeptWholeAndLogged)
{
    // Each value is longer than its field. Each begins with its own start, so a search in a note
    // or in the log finds it and no other.
    const std::string owner = Long("Owner ", 150), repositoryName = Long("Archive ", 150),
                      email = Long("desk@", 150), url = Long("http://", 150), addressLine = Long("Street ", 80),
                      sixthLine = Long("Sixth line ", 20), phone = Long("0113 ", 40), author = Long("Clerk ", 140),
                      title = Long("Register ", 130), shortTitle = Long("Reg ", 20), published = Long("Leeds ", 200),
                      isbn = Long("0-19-", 20), callNumber = Long("MS ", 20), page = Long("folio ", 40),
                      typeName = Long("Harvest feast ", 40), givenName = Long("Given ", 80),
                      townName = Long("Town ", 90), eventAddress = Long("Mill Lane ", 70),
                      eventDate = Long("In the spring ", 50), roleName = Long("Godparent ", 40),
                      attributeType = Long("Eye colour ", 35), attributeDate = Long("Summer ", 45),
                      aliasName = Long("Alias ", 70), aliasDate = Long("Later ", 60),
                      objectiveTitle = Long("Find ", 200), taskTitle = Long("Search ", 130),
                      fileName = Long("photo ", 140) + ".jpg", mediaTitle = Long("Portrait ", 150);
    // A place of one part, with code 7, stored as the town.
    auto place = [](const std::string& town) {
        WZPlace* place = CreatePlace();
        AddPlacePart(town.c_str(), 7, place);
        return place;
    };
    // A date that is only text.
    auto textDate = [](const std::string& text) {
        WZDate* date = CreateDate();
        SetDateText(text.c_str(), date);
        return date;
    };
    {
        WexmorWriter writer(file_.str(), owner.c_str());
        WZRepository* repository = CreateRepository();
        SetRepositoryId(1, repository);
        SetRepositoryName(repositoryName.c_str(), repository);
        SetRepositoryEmail(email.c_str(), repository);
        SetRepositoryURI(url.c_str(), repository);
        WZAddress* address = CreateAddress();
        // Six lines: the first too long, the sixth beyond what the row has room for, and the four
        // between them short.
        for (int line = 1; line <= 6; ++line) {
            if (line > 1)
                AddAddressPart(nullptr, 0, address);
            AddAddressPart(line == 1 ? addressLine.c_str() : line == 6 ? sixthLine.c_str() : "Line", 3, address);
        }
        SetAddressPhone(phone.c_str(), address);
        SetRepositoryAddress(address, repository);
        ReleaseAddress(address);
        SetRepositoryNote("Open on Tuesdays", repository);
        EXPECT_EQ(RepositoryExport(writer.get(), repository), 0);
        ReleaseRepository(repository);
        WZSource* source = CreateSource();
        SetSourceId(1, source);
        SetSourceAuthor(author.c_str(), source);
        SetSourceTitle(title.c_str(), source);
        SetSourceShortTitle(shortTitle.c_str(), source);
        SetSourcePublished(published.c_str(), source);
        SetSourceIsbn(isbn.c_str(), source);
        SetSourceNote("A source note", source);
        WZRepref* reference = CreateRepref();
        SetReprefRef(1, reference);
        SetReprefCallnumber(callNumber.c_str(), reference);
        AddSourceRepref(reference, source);
        ReleaseRepref(reference);
        EXPECT_EQ(SourceExport(writer.get(), source), 0);
        ReleaseSource(source);
        WZExcerpt* excerpt = CreateExcerpt();
        SetExcerptId(1, excerpt);
        SetExcerptPage(page.c_str(), excerpt);
        SetExcerptText("The entry", excerpt);
        SetExcerptSourceref(1, excerpt);
        EXPECT_EQ(ExcerptExport(writer.get(), excerpt), 0);
        ReleaseExcerpt(excerpt);
        WZEventtype* type = CreateEventtype();
        SetEventtypeId(1, type);
        SetEventtypeDescription(typeName.c_str(), type);
        EXPECT_EQ(EventtypeExport(writer.get(), type), 0);
        ReleaseEventtype(type);
        WZPerson* person = CreatePerson();
        SetPersonID(1, person);
        WZName* name = MakeName({{givenName.c_str(), 6}, {"Smith", 4}});
        SetPersonName(name, person);
        ReleaseName(name);
        SetPersonNote("A farmer", person);
        WZObject* object = CreateObject();
        SetObjectOrgFile(fileName.c_str(), object);
        // The bytes are embedded, so the media record is made without looking for the file.
        SetObjectBin(reinterpret_cast<const unsigned char*>("JPEG"), 4, object);
        SetObjectTitle(mediaTitle.c_str(), object);
        AddPersonObject(object, person);
        ReleaseObject(object);
        EXPECT_EQ(PersonExport(writer.get(), person), 0);
        ReleasePerson(person);
        ExportAssertion(writer.get(), 1, [&](WZAssertion* a) {
            WZEvent* event = CreateWZEvent();
            SetEventType(1, event);
            WZPersonref* principal = MakePersonref(1);
            AddEventPrincipal(principal, event);
            ReleasePersonref(principal);
            WZPersonrefrole* witness = CreatePersonrefrole();
            WZPersonref* reference = MakePersonref(1);
            SetPersonrefrolePersonref(reference, witness);
            ReleasePersonref(reference);
            SetPersonrefroleRole(roleName.c_str(), witness);
            AddEventSubordinate(witness, event);
            ReleasePersonrefrole(witness);
            WZPlace* town = place(townName);
            SetEventPlace(town, event);
            ReleasePlace(town);
            WZAddress* address = CreateAddress();
            AddAddressPart(eventAddress.c_str(), 3, address);
            SetEventAddress(address, event);
            ReleaseAddress(address);
            WZDate* date = textDate(eventDate);
            SetEventDate(date, event);
            ReleaseDate(date);
            SetAssertionEvent(event, a);
            ReleaseWZEvent(event);
            SetAssertionNote("An event note", a);
        });
        ExportAssertion(writer.get(), 2, [&](WZAssertion* a) {
            WZAttribute* attribute = CreateAttribute();
            SetAttributeDescription(attributeType.c_str(), attribute);
            SetAttributeTextclass(0, attribute);
            SetAttributeText("blue", attribute);
            WZPersonref* reference = MakePersonref(1);
            SetAttributePersonref(reference, attribute);
            ReleasePersonref(reference);
            WZDate* date = textDate(attributeDate);
            SetAttributeDate(date, attribute);
            ReleaseDate(date);
            SetAssertionAttribute(attribute, a);
            ReleaseAttribute(attribute);
        });
        ExportAssertion(writer.get(), 3, [&](WZAssertion* a) {
            WZAlias* alias = CreateAlias();
            WZName* name = MakeName({{aliasName.c_str(), 6}});
            SetAliasName(name, alias);
            ReleaseName(name);
            WZPersonref* reference = MakePersonref(1);
            SetAliasPersonref(reference, alias);
            ReleasePersonref(reference);
            WZDate* date = textDate(aliasDate);
            SetAliasDate(date, alias);
            ReleaseDate(date);
            SetAssertionAlias(alias, a);
            ReleaseAlias(alias);
        });
        WZObjective* objective = CreateObjective();
        SetObjectiveId(1, objective);
        SetObjectiveTitle(objectiveTitle.c_str(), objective);
        SetObjectiveProblem("No baptism", objective);
        EXPECT_EQ(ObjectiveExport(writer.get(), objective), 0);
        ReleaseObjective(objective);
        WZTask* task = CreateTask();
        SetTaskId(1, task);
        SetTaskTitle(taskTitle.c_str(), task);
        SetTaskObjectiveref(1, task);
        EXPECT_EQ(TaskExport(writer.get(), task), 0);
        ReleaseTask(task);
    }
    ImportRun run(*database_, file_.str());
    ASSERT_TRUE(run.stored) << run.Log();
    const std::string log = run.Log();

    const auto repository = ReadRow<RepositoryRow>(*database_, TableRepository, 1);
    const auto address = ReadRow<AddressRow>(*database_, TableAddress, repository.addressId);
    const auto source = ReadRow<SourceRow>(*database_, TableSource, 1);
    const auto reference = ReadRow<RepositoryRefRow>(*database_, TableRepRef, 1);
    const auto excerpt = ReadRow<ExcerptRow>(*database_, TableExcerpt, 1);
    const auto person = ReadRow<PersonRow>(*database_, TablePerson, 1);
    const auto event = ReadRow<EventRow>(*database_, TableEvent2, 1);
    const auto eventAddressRow = ReadRow<AddressRow>(*database_, TableAddress, event.addressId);
    const auto attribute = ReadRow<AttributeRow>(*database_, TableAttribute2, 1);
    const auto alias = ReadRow<NameAssertionRow>(*database_, TableAlias2, 1);
    const auto objective = ReadRow<ObjectiveRow>(*database_, TableObjective, 1);
    const auto task = ReadRow<TaskRow>(*database_, TableTask, 1);
    std::string mediaFileName, mediaDescription, mediaNote;
    {
        // The media record is read in a read-write transaction, as in the media test above.
        EngineTransaction transaction(database_->file, TLV_READWRITE);
        MediaRecord media(*database_);
        media.Load(1);
        mediaFileName = media.FileName();
        mediaDescription = media.Description();
        mediaNote = NoteOf(*database_, media.NoteId());
    }
    std::string typeStored, attributeTypeStored, roleStored;
    {
        EngineTransaction transaction(database_->file, TLV_READ);
        typeStored = EventType(event.typeId, *database_).row.name;
        attributeTypeStored = EventType(attribute.typeId, *database_).row.name;
        RoleRecord role(*database_);
        // The event's second link is the witness's, whose role was named with the long text.
        role.Read(LinksOf(*database_, AssertionEvent, 1).at(1).roleId);
        roleStored = role.row.name;
    }
    const std::string personNote = NoteOf(*database_, person.noteId), eventNote = NoteOf(*database_, event.noteId),
                      repositoryNote = NoteOf(*database_, repository.noteId),
                      sourceNote = NoteOf(*database_, source.noteId);
    // The name's parts begin with "6:". That prefix is dropped, and at most 62 characters are
    // kept, what a field of size 63 holds.
    const std::string givenStored = NameParts(*database_, person.nameId).substr(2, 62);
    const std::string aliasStored = NameParts(*database_, alias.nameId).substr(2);
    std::string townStored;
    {
        EngineTransaction transaction(database_->file, TLV_READ);
        townStored = PlaceRecord(event.placeId, *database_).GetPartText(0);
    }
    // whole is the value in the file, stored is what the field holds, and the checks below need
    // whole to be at least size characters long.
    struct Case {
        const char* what;
        std::string whole;
        std::string stored;      // what the field holds
        std::size_t size;        // the field's size: it holds size - 1 characters
        std::string freeText;    // where the whole value is kept, "" for nowhere
        const char* key;         // the log entry
        const char* recordKey;   // the record it names
        std::int32_t recordId;
    } cases[] = {
        {"owner", owner, database_->header.ownerName, 128, "", "IMPORT_CUT_OWNER", "IMPORT_RECORD_OWNER", 0},
        {"repository name", repositoryName, repository.name, 128, repositoryNote, "IMPORT_CUT_RECORDNAME",
         "IMPORT_RECORD_REPOSITORY", 1},
        {"e-mail", email, repository.email, 128, repositoryNote, "IMPORT_CUT_EMAIL", "IMPORT_RECORD_REPOSITORY", 1},
        {"web address", url, repository.url, 128, repositoryNote, "IMPORT_CUT_URL", "IMPORT_RECORD_REPOSITORY", 1},
        {"address line", addressLine, address.line1, 64, repositoryNote, "IMPORT_CUT_ADDRESS",
         "IMPORT_RECORD_REPOSITORY", 1},
        {"phone", phone, address.phone, 32, repositoryNote, "IMPORT_CUT_ADDRESS", "IMPORT_RECORD_REPOSITORY", 1},
        {"author", author, source.author, 128, sourceNote, "IMPORT_CUT_AUTHOR", "IMPORT_RECORD_SOURCE", 1},
        {"title", title, source.title, 128, sourceNote, "IMPORT_CUT_TITLE", "IMPORT_RECORD_SOURCE", 1},
        {"short title", shortTitle, source.shortTitle, 16, sourceNote, "IMPORT_CUT_SHORTTITLE",
         "IMPORT_RECORD_SOURCE", 1},
        {"publication facts", published, source.published, 128, sourceNote, "IMPORT_CUT_PUBLISHED",
         "IMPORT_RECORD_SOURCE", 1},
        {"ISBN", isbn, source.serialNumber, 16, sourceNote, "IMPORT_CUT_SERIAL", "IMPORT_RECORD_SOURCE", 1},
        {"call number", callNumber, reference.callNumber, 16, NoteOf(*database_, reference.noteId),
         "IMPORT_CUT_CALLNUMBER", "IMPORT_RECORD_SOURCE", 1},
        {"page", page, excerpt.page, 32, NoteOf(*database_, excerpt.textId), "IMPORT_CUT_PAGE",
         "IMPORT_RECORD_EXCERPT", 1},
        {"event type", typeName, typeStored, 32, eventNote, "IMPORT_CUT_TYPE", "IMPORT_RECORD_EVENTTYPE",
         event.typeId},
        {"name part", givenName, givenStored, 63, personNote, "IMPORT_CUT_NAME", "IMPORT_RECORD_PERSON", 1},
        {"place part", townName, townStored, 63, eventNote, "IMPORT_CUT_PLACE", "IMPORT_RECORD_EVENT", 1},
        {"event address", eventAddress, eventAddressRow.line1, 64, eventNote, "IMPORT_CUT_ADDRESS",
         "IMPORT_RECORD_EVENT", 1},
        {"event date", eventDate, std::string(LoadDateRange(event.date).Text()), DateTextLength + 1, eventNote, "IMPORT_CUT_DATE",
         "IMPORT_RECORD_EVENT", 1},
        {"role", roleName, roleStored, RoleNameSize, eventNote, "IMPORT_CUT_ROLE", "IMPORT_RECORD_EVENT", 1},
        {"attribute type", attributeType, attributeTypeStored, 32, NoteOf(*database_, attribute.noteId),
         "IMPORT_CUT_ATTRIBUTETYPE", "IMPORT_RECORD_ATTRIBUTE", 1},
        {"attribute date", attributeDate, std::string(LoadDateRange(attribute.date).Text()), DateTextLength + 1,
         NoteOf(*database_, attribute.noteId), "IMPORT_CUT_DATE", "IMPORT_RECORD_ATTRIBUTE", 1},
        {"alias", aliasName, aliasStored, 63, NoteOf(*database_, alias.noteId), "IMPORT_CUT_NAME",
         "IMPORT_RECORD_NAME", 1},
        {"alias date", aliasDate, std::string(LoadDateRange(alias.date).Text()), DateTextLength + 1,
         NoteOf(*database_, alias.noteId), "IMPORT_CUT_DATE", "IMPORT_RECORD_NAME", 1},
        {"objective", objectiveTitle, objective.title, 128, NoteOf(*database_, objective.problemId),
         "IMPORT_CUT_RESEARCHTITLE", "IMPORT_RECORD_OBJECTIVE", 1},
        {"task", taskTitle, task.title, 128, NoteOf(*database_, task.problemId), "IMPORT_CUT_RESEARCHTITLE",
         "IMPORT_RECORD_TASK", 1},
        {"media file name", fileName, mediaFileName, 128, mediaNote, "IMPORT_CUT_FILENAME", "IMPORT_RECORD_MEDIA",
         1},
        {"media title", mediaTitle, mediaDescription, 128, mediaNote, "IMPORT_CUT_TITLE", "IMPORT_RECORD_MEDIA", 1},
    };
    // For each field, what it holds is its first size - 1 characters. The whole value is in the
    // record's free text, and the log names both the record and the value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value no longer than its field would not be cut at all.
        ASSERT_GE(c.whole.size(), c.size);
        EXPECT_EQ(c.stored, c.whole.substr(0, c.size - 1));
        if (c.freeText.empty())
            EXPECT_STREQ(c.key, "IMPORT_CUT_OWNER") << "only the header has no free text";
        else
            EXPECT_NE(c.freeText.find(c.whole), std::string::npos) << c.freeText;
        const std::string record = SubstituteText(GetLanguageText(c.recordKey), {std::to_string(c.recordId)});
        // The value is put into the entry cut to 20 characters, and those 20 are taken off the
        // entry again. The entry is checked up to where the value begins, and the value is then
        // looked for whole on its own.
        const std::string entry = SubstituteText(GetLanguageText(c.key), {record, c.whole.substr(0, 20)});
        // The entry names the record and the whole value; an address is named with its other lines.
        EXPECT_NE(log.find(entry.substr(0, entry.size() - 20)), std::string::npos) << log;
        EXPECT_NE(log.find(c.whole), std::string::npos) << log;
    }
    // What was kept goes before the record's own free text, which stays whole; a sixth address line, which
    // the row has no place for, is kept too.
    EXPECT_NE(repositoryNote.find(sixthLine), std::string::npos) << repositoryNote;
    // The note also keeps the sixth address line.
    EXPECT_EQ(repositoryNote.substr(repositoryNote.size() - 16), "Open on Tuesdays");
    // 16, 13, 8 and 13 are the lengths of the records' own free texts, each of which ends its
    // note.
    EXPECT_EQ(sourceNote.substr(sourceNote.size() - 13), "A source note");
    EXPECT_EQ(personNote.substr(personNote.size() - 8), "A farmer");
    EXPECT_EQ(eventNote.substr(eventNote.size() - 13), "An event note");
    // The event type's name that was cut is the first thing in the event's note.
    EXPECT_EQ(eventNote.find(typeName), 0u) << eventNote;
    // The cut page goes into the excerpt's text, followed by a line break and the entry.
    EXPECT_EQ(NoteOf(*database_, excerpt.textId), page + "\r\nThe entry");
    EXPECT_EQ(NoteOf(*database_, objective.problemId), objectiveTitle + "\r\nNo baptism");
}

// A name's parts go into its row in order until one no longer fits: the name ends there, also when a later,
// shorter part would fit, and the whole name is kept in the person's note and named in the log.
TEST_F(WexmorImportTest, ANameEndsWithThePartThatNoLongerFits)
{
    // Two given names of 60 characters each.
    const std::string first = Long("First ", 60), second = Long("Second ", 60);
    {
        WexmorWriter writer(file_.str());
        ExportPerson(writer.get(), 1, 1,
                     MakeName({{first.c_str(), 6}, {second.c_str(), 6}, {"Smithson", 4}, {"Jr", 15}}));
    }
    ImportRun run(*database_, file_.str());
    ASSERT_TRUE(run.stored) << run.Log();
    const auto person = ReadRow<PersonRow>(*database_, TablePerson, 1);
    // Both long parts are stored. "Smithson" no longer fits, and "Jr", though shorter, is left out
    // with it.
    EXPECT_EQ(NameParts(*database_, person.nameId), "6:" + first + "|6:" + second);
    // The whole name, its parts joined by single spaces, as the note and the log hold it.
    const std::string whole = first + " " + second + " Smithson Jr";
    EXPECT_NE(NoteOf(*database_, person.noteId).find(whole), std::string::npos) << NoteOf(*database_, person.noteId);
    EXPECT_NE(run.Log().find(whole), std::string::npos) << run.Log();
}

} // namespace
