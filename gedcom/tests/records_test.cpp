// The record loop and the record readers: the conversion protocol, character sets, peculiarities of
// other programs and what is logged.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gedcom/gedcom_reader.h"
#include "gedcom/gedcom_tags.h"
#include "gedcom/record_reader.h"
#include "gedcom/tests/test_host.h"

namespace pendrax::test {
namespace {

// Two person records with CRLF line ends, 64 bytes in all. The records start at bytes 21 and 43,
// so the loop sees two records and two progress calls.
const char kTwoPersons[] = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 SEX M\r\n0 @I2@ INDI\r\n0 TRLR\r\n";

// Every standard tag is found by its padded name, and nothing else is.
TEST(GedcomTagsTest, EveryStandardTagIsFoundAndNoOtherWord)
{
    // The cast assumes the standard tags take every value from 1 through 138. The name is padded
    // with spaces to five characters because FindStandardTag matches only that padded form: "NAME"
    // unpadded and "NAME  " with six characters both give None below.
    for (int number = 1; number <= 138; ++number) {
        const auto tag = static_cast<Tag>(number);
        std::string padded(TagName(tag));
        ASSERT_FALSE(padded.empty()) << number;
        padded.resize(5, ' ');
        EXPECT_EQ(FindStandardTag(padded), tag) << padded;
    }
    // Each word must give Tag::None: a prefix or lengthening of a real tag, a wrong length, lower
    // case, blanks, or a word the tag table does not hold.
    for (std::string_view word : {"XYZW ", "NAM  ", "NAMES", "NAME", "NAME  ", "name ", "     ", "UID  "})
        EXPECT_EQ(FindStandardTag(word), Tag::None) << word;
}

// Cross-references are numbered in the order added, across the table's growth; one added twice keeps its first
// number, and the second still counts.
TEST(XrefTableTest, NumbersInTheOrderAddedAndTheFirstOfATwiceAddedOneStays)
{
    // The arena and scope are declared before the table, so they are destroyed after it and
    // outlive every Add below.
    TextArena texts;
    ArenaScope scope(texts);
    XrefTable table;
    // Zero is the answer for a name that is not in the table, so the numbers handed out start at
    // 1.
    EXPECT_EQ(table.Find("I1"), 0);
    // Ten thousand adds make the table grow many times. After each add, an earlier entry is looked
    // up to check that its number survived the growth: at i = 7 it finds I4 as 4, and at i = 1 it
    // finds I1 itself.
    for (int i = 1; i <= 10'000; ++i) {
        ASSERT_TRUE(table.Add("I" + std::to_string(i))) << i;
        ASSERT_EQ(table.Find("I" + std::to_string(i / 2 + 1)), i / 2 + 1) << i;
    }
    // The duplicate is refused and I5 keeps 5, but the refused add still uses up number 10,001.
    // That is why the empty name gets 10,002 and the size is 10,000 + 1 + 2 = 10,003.
    EXPECT_FALSE(table.Add("I5"));
    // The empty string is a valid key: accepted the first time, refused the second.
    EXPECT_TRUE(table.Add(""));
    EXPECT_FALSE(table.Add(""));
    EXPECT_EQ(table.Size(), 10'003u);
    for (int i = 1; i <= 10'000; ++i)
        ASSERT_EQ(table.Find("I" + std::to_string(i)), i);
    EXPECT_EQ(table.Find(""), 10'002);
    EXPECT_EQ(table.Find("I5"), 5);
    // A name never added, or a bare prefix of added names, is not found.
    EXPECT_EQ(table.Find("I10001"), 0);
    EXPECT_EQ(table.Find("I"), 0);
}

// ConvertText sends progress before each record and reports with inputRead how far the input has
// been consumed. A zero answer from the host stops the conversion.
TEST(GedcomRecordLoopTest, ProgressIsSentBeforeEachRecordAndItsAnswerZeroStops)
{
    TestHost host;
    ASSERT_EQ(ConvertText(kTwoPersons, {}, host), ConvertOk);
    // The percent is the record's start offset over the text length, truncated: 21 * 100 / 64 =
    // 32.8 gives 32, and 43 * 100 / 64 = 67.2 gives 67.
    EXPECT_EQ(host.progress, (std::vector<int>{32, 67}));
    // What lies before each record is done with: the offsets are the starts of the two records.
    std::string_view text(kTwoPersons);
    EXPECT_EQ(host.inputRead, (std::vector<uint64_t>{text.find("0 @I1@"), text.find("0 @I2@")}));

    TestHost cancelled;
    cancelled.stopAtProgress = 0;
    EXPECT_EQ(ConvertText(kTwoPersons, {}, cancelled), ConvertReadFailed);
    EXPECT_EQ(cancelled.log, "\r\nError on line 3: Message 11\r\n");
    // On a stop no output is created, and only the one progress call is made.
    EXPECT_FALSE(cancelled.outputCreated);
    EXPECT_EQ(cancelled.progress.size(), 1u);
}

TEST(GedcomRecordLoopTest, ProgressArithmeticHoldsForLargeFiles)
{
    // Totals above the 32-bit range must give the same 75 as small ones, so the arithmetic must
    // not wrap.
    EXPECT_EQ(ProgressPercent(30'000'000, 40'000'000), 75);
    EXPECT_EQ(ProgressPercent(3'000'000'000ull, 4'000'000'000ull), 75);
    // A zero total yields 0 instead of a division. A done count past the total is held at 100.
    EXPECT_EQ(ProgressPercent(5, 0), 0);
    EXPECT_EQ(ProgressPercent(50, 10), 100);
}

TEST(GedcomRecordLoopTest, OutputThatCannotBeCreatedGivesTwoAfterTheWholeInput)
{
    // An output that cannot be created is reported only after the input is read: both progress
    // calls still happen, and nothing is logged.
    TestHost host;
    host.outputFails = true;
    EXPECT_EQ(ConvertText(kTwoPersons, {}, host), ConvertOutputFailed);
    EXPECT_EQ(host.progress.size(), 2u);
    EXPECT_EQ(host.log, "");
}

TEST(GedcomRecordLoopTest, FileWithoutHeadIsStillRead)
{
    TestHost host;
    ASSERT_EQ(ConvertText("0 @I1@ INDI\r\n1 SEX F\r\n0 TRLR\r\n", {}, host), ConvertOk);
    EXPECT_EQ(host.log, "\r\nError on line 1: Message 4\r\n");
    EXPECT_TRUE(Has(host.output, "<person id=\"P1\" sex=\"female\">"));
}

// Each CHAR value is read with the bytes it names, and names are matched without regard to case.
// Only the unknown names fall back to ANSEL and log Message 12.
TEST(GedcomRecordLoopTest, CharacterSetNames)
{
    struct Case {
        std::string_view name;
        std::string_view bytes;
        std::string_view converted;
        bool logged;
    };
    const Case cases[] = {
        {"ANSI", "M\xFCller", "M\xFCller", false},
        {"ANSEL", "M\xE8uller", "M\xFCller", false},
        {"IBMPC", "M\x81ller", "M\xFCller", false},
        {"UTF-8", "M\xC3\xBCller", "M\xFCller", false},
        {"UTF8", "M\xC3\xBCller", "M\xFCller", false},
        {"ASCII", "M\xE8uller", "M\xFCller", true}, // a name of no set the converter knows: read as ANSEL
        {"ASCI", "M\xE8uller", "M\xFCller", true},  // unknown names read as ANSEL
        {"utf-8", "M\xC3\xBCller", "M\xFCller", false},
        {"Utf8", "M\xC3\xBCller", "M\xFCller", false},
        {"ansel", "M\xE8uller", "M\xFCller", false},
        {"ISO-8859-1", "M\xFCller", "M\xFCller", false},
        {"ISO8859-1", "M\xFCller", "M\xFCller", false},
        {"LATIN1", "M\xFCller", "M\xFCller", false},
        {"WINDOWS-1252", "M\xFCller \x80", "M\xFCller \x80", false},
        {"CP1252", "M\xFCller", "M\xFCller", false},
        {"ansi", "M\xFCller", "M\xFCller", false},
    };
    for (const Case& c : cases) {
        std::string gedcom = "0 HEAD\r\n1 CHAR " + std::string(c.name) + "\r\n0 @I1@ INDI\r\n1 NAME " +
                             std::string(c.bytes) + "\r\n0 TRLR\r\n";
        TestHost host;
        ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk) << c.name;
        // The angle brackets on both sides ensure the converted name stands alone between two
        // tags.
        EXPECT_TRUE(Has(host.output, ">" + std::string(c.converted) + "<")) << c.name;
        // The comparison is with the whole log, so an unlogged case fails only if its log is
        // exactly this message.
        EXPECT_EQ(host.log == "\r\nError on line 3: Message 12\r\n", c.logged) << c.name << host.log;
    }
}

// Names written as UTF-8 come out the same in all five files. A byte order mark wins over any CHAR
// line, and a file without CHAR or with a GEDCOM 7 header is read as UTF-8. None of them logs
// Message 12.
TEST(GedcomRecordLoopTest, ByteOrderMarkAndFilesWithoutCharacterSet)
{
    struct Case {
        std::string_view name;
        std::string gedcom;
        bool logged;
    };
    const std::string records = "0 @I1@ INDI\r\n1 NAME Ren\xC3\xA9 /M\xC3\xBCller/\r\n0 TRLR\r\n";
    const Case cases[] = {
        {"mark, no CHAR",
         "\xEF\xBB\xBF"
         "0 HEAD\r\n" +
             records,
         false},
        {"mark, CHAR ANSEL",
         "\xEF\xBB\xBF"
         "0 HEAD\r\n1 CHAR ANSEL\r\n" +
             records,
         false},
        {"mark, CHAR ANSI",
         "\xEF\xBB\xBF"
         "0 HEAD\r\n1 CHAR ANSI\r\n" +
             records,
         false},
        {"GEDCOM 7", "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n" + records, false},
        {"no mark, no CHAR", "0 HEAD\r\n" + records, false},
    };
    for (const Case& c : cases) {
        TestHost host;
        ASSERT_EQ(ConvertText(c.gedcom, {}, host), ConvertOk) << c.name;
        // The given name keeps its trailing space in its own part, and the text between the
        // slashes becomes the surname part.
        EXPECT_TRUE(Has(host.output, ">Ren\xE9 </np><np tp=\"surn\">M\xFCller<")) << c.name << host.output;
        EXPECT_EQ(Has(host.log, "Message 12"), c.logged) << c.name << host.log;
    }
    // Without CHAR, bytes that are not UTF-8 are still read as ANSEL, and that is logged.
    TestHost ansel;
    // The same missing CHAR, but this name is not valid UTF-8, so it is read as ANSEL and Message
    // 12 is logged.
    ASSERT_EQ(ConvertText("0 HEAD\r\n0 @I1@ INDI\r\n1 NAME M\xE8uller\r\n0 TRLR\r\n", {}, ansel), ConvertOk);
    EXPECT_TRUE(Has(ansel.output, ">M\xFCller<"));
    EXPECT_TRUE(Has(ansel.log, "Message 12"));
}

TEST(GedcomRecordLoopTest, RecordsThatEndOrPassTheReading)
{
    // A record without cross-reference is logged and skipped with its lines; the reading goes on.
    TestHost noXref;
    // A level-0 line with no cross-reference gives Message 8. The log quotes the line, a caret
    // line and every line under it, then a blank line, and the next record is read normally.
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR ANSI\r\n0 INDI\r\n1 NAME X\r\n0 @I1@ INDI\r\n0 TRLR\r\n", {}, noXref),
              ConvertOk);
    EXPECT_EQ(noXref.log, "\r\nError on line 3: Message 8\r\n0 INDI\r\n      ^\r\n"
                          "The following lines were skipped:\r\n1 NAME X\r\n\r\n");
    EXPECT_TRUE(Has(noXref.output, "<persons>1</persons>"));

    // A record of a kind the reader does not know goes whole; its lines reach no record before it.
    TestHost unknown;
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n0 @N1@ SNOTE text\r\n"
                          "1 CONT more\r\n1 NAME C /D/\r\n0 TRLR\r\n",
                          {}, unknown),
              ConvertOk);
    EXPECT_EQ(unknown.log, "\r\nError on line 5: Message 3\r\n0 @N1@ SNOTE text\r\n       ^\r\n"
                           "The following lines were skipped:\r\n1 CONT more\r\n1 NAME C /D/\r\n\r\n");
    // The skipped NAME must leave no trace in I1's output.
    EXPECT_FALSE(Has(unknown.output, ">C <"));

    TestHost other;
    // SUBN is logged with Message 5 rather than Message 3, with the caret at a different column.
    // Its lines are still skipped.
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR ANSI\r\n0 @X@ SUBN\r\n1 FAMF x\r\n0 @I1@ INDI\r\n0 TRLR\r\n", {}, other),
              ConvertOk);
    EXPECT_EQ(other.log, "\r\nError on line 3: Message 5\r\n0 @X@ SUBN\r\n  ^\r\n"
                         "The following lines were skipped:\r\n1 FAMF x\r\n\r\n");

    TestHost repository;
    // A REPO line with no pointer inside a source gives Message 8, and only the CALN under it is
    // skipped. The source's TITL after it is still read.
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR ANSI\r\n0 @S1@ SOUR\r\n1 REPO\r\n2 CALN 1\r\n1 TITL T\r\n0 TRLR\r\n", {},
                          repository),
              ConvertOk);
    EXPECT_EQ(repository.log, "\r\nError on line 4: Message 8\r\n1 REPO\r\n      ^\r\n"
                              "The following lines were skipped:\r\n2 CALN 1\r\n\r\n");
    EXPECT_TRUE(Has(repository.output, "<title>T</title>"));
}

TEST(GedcomRecordReaderTest, AliasesBecomeNamesOnlyWhenAsked)
{
    const char gedcom[] = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 NAME C /D/\r\n"
                          "1 ALIA E /F/\r\n1 ALIA @I2@\r\n0 @I2@ INDI\r\n0 TRLR\r\n";
    TestHost dropped;
    ASSERT_EQ(ConvertText(gedcom, {}, dropped), ConvertOk);
    EXPECT_FALSE(Has(dropped.output, ">E <"));
    EXPECT_EQ(dropped.log, "\r\nLine 7: Message 100\r\n1 ALIA @I2@\r\n           ^\r\n");

    // With aliasAsName, the text alias becomes an assertion holding an alias personal name.
    ConvertOptions options;
    options.aliasAsName = true;
    TestHost kept;
    ASSERT_EQ(ConvertText(gedcom, options, kept), ConvertOk);
    EXPECT_TRUE(Has(kept.output, "<assertion id=\"A2\"><alias negative=\"false\"><personalname>"
                                 "<np tp=\"unkw\">E </np><np tp=\"surn\">F</np>"));
}

TEST(GedcomRecordReaderTest, PeculiaritiesOfOtherProgramsNeedExtensionsOn)
{
    // Each sample names the writing program in HEAD.SOUR. Its special lines are read only when
    // readExtensions is set.
    ConvertOptions extensions;
    extensions.readExtensions = true;

    const char legacy[] =
        "0 HEAD\r\n1 SOUR Legacy\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 _STAT Never married\r\n0 TRLR\r\n";
    TestHost legacyOn;
    ASSERT_EQ(ConvertText(legacy, extensions, legacyOn), ConvertOk);
    // The _STAT line of a file whose source is Legacy becomes an info text.
    EXPECT_TRUE(Has(legacyOn.output, "<info><text>Never married</text>"));

    const char brothers[] = "0 HEAD\r\n1 SOUR BROSKEEP\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n"
                            "2 ALIA Al\r\n1 ADDR 5 Elm St\r\n1 PHON 123\r\n1 BIRT\r\n2 DATE 24.12.1850\r\n0 TRLR\r\n";
    TestHost brothersOn;
    ASSERT_EQ(ConvertText(brothers, extensions, brothersOn), ConvertOk);
    EXPECT_TRUE(Has(brothersOn.output, "<eventtype id=\"E1\" class=\"residence\">"));
    EXPECT_TRUE(Has(brothersOn.output, "<address><ap>5 Elm St</ap><lf/><phone>123</phone></address>"));
    EXPECT_TRUE(Has(brothersOn.output, "<exact>1850-12-24</exact>"));
    EXPECT_EQ(brothersOn.log, "");

    TestHost brothersOff;
    ASSERT_EQ(ConvertText(brothers, {}, brothersOff), ConvertOk);
    EXPECT_TRUE(Has(brothersOff.log, "\r\nError on line 6: Message 5\r\n2 ALIA Al\r\n  ^\r\n"));
    EXPECT_TRUE(Has(brothersOff.log, "\r\nError on line 7: Message 5\r\n1 ADDR 5 Elm St\r\n  ^\r\n"));
    EXPECT_TRUE(Has(brothersOff.log, "\r\nError on line 10: Message 10\r\n"));
}

// Lines under an item that takes none of them (a link's own lines, lines under a value that is kept alone)
// are passed by with what stands under them and logged; none is read as a line of the record or event above
// it. Each case's file converts into the same document as the file without those lines (marked "*"), which
// itself converts without a word in the log.
TEST(GedcomRecordReaderTest, LinesThatTheirItemDoesNotTakeAreNeverReadAsLinesAboveIt)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> lines; // after the header's first lines: level-1 lines are the header's
    };
    const Case cases[] = {
        {"a source's link by pointer: GEDCOM 7's crop and title",
         {"0 @S5@ SOUR", "1 TITL Parish register of Bath", "1 OBJE @M1@", "*2 CROP", "*3 TOP 0",
          "*2 TITL Scan of page 12", "1 NOTE Kept"}},
        {"a person's link by pointer: its title, note, citation and a program's own line",
         {"0 @I1@ INDI", "1 NAME Ann /Ash/", "1 OBJE @M1@", "*2 TITL Portrait of Ann", "*2 NOTE Of the picture",
          "*2 SOUR @S2@", "*3 PAGE 4", "*2 _UID 1234", "*2 _PRIM Y", "1 SEX F"}},
        {"a person's link without pointer: what stands under its file's format",
         {"0 @I1@ INDI", "1 OBJE", "2 FILE ann.jpg", "3 FORM jpg", "*4 NOTE Of the format", "*4 TYPE photo",
          "3 TITL Ann at ten", "1 NAME Ann /Ash/"}},
        {"a person's values kept alone: the sex and an alias that is no name",
         {"0 @I1@ INDI", "1 NAME Ann /Ash/", "1 SEX F", "*2 SOUR @S2@", "*2 NOTE Of the sex", "1 ALIA Nan",
          "*2 TITL Lady", "*3 DATE 1900", "1 OCCU Baker"}},
        {"a family's partners by pointer",
         {"0 @F1@ FAM", "1 HUSB @I9@", "*2 NOTE Not the family's", "*2 MARR", "*3 DATE 1900", "1 WIFE @I8@",
          "*2 AGE 30", "1 MARR", "2 DATE 1901"}},
        {"an event's place, type and address",
         {"0 @I1@ INDI", "1 BIRT", "2 DATE 2 FEB 1901", "2 PLAC Bath", "*3 NOTE Of the place", "*3 SOUR @S2@",
          "*4 PAGE 9", "*3 MAP", "*4 LATI N51.38", "2 TYPE Home", "*3 DATE 1 JAN 1900", "2 ADDR 1 Mill Lane",
          "*3 NOTE Of the address", "2 NOTE Of the birth"}},
        {"a citation's page, quality and data",
         {"0 @I1@ INDI", "1 BIRT", "2 SOUR @S1@", "3 PAGE 4", "*4 NOTE Of the page", "3 QUAY 2", "*4 PAGE 7",
          "3 DATA", "4 DATE 1 JAN 1900", "*5 NOTE Of the date", "4 TEXT Born at home"}},
        {"a citation given as text",
         {"0 @I1@ INDI", "1 SOUR Family bible", "2 TEXT Ann was born", "*3 NOTE Of the text", "*3 SOUR @S2@",
          "1 NAME Ann /Ash/"}},
        {"a repository's name and address, and a source's citation of it",
         {"0 @R1@ REPO", "1 NAME County archive", "*2 NOTE Of the name", "*2 ADDR Not its address",
          "1 ADDR 2 High St", "2 CONT Bath", "*3 PHON 01225", "0 @S3@ SOUR", "1 REPO @R1@", "2 CALN 12",
          "*3 MEDI Book", "*3 NOTE Of the call number", "1 TITL Deeds"}},
        {"the header's lines under lines it keeps alone",
         {"1 SOUR Kith", "2 NAME Kith Family Tree", "2 VERS 2.1", "*3 NAME Other product", "2 CORP Kith Ltd",
          "3 ADDR 2 Mill Lane", "*4 NOTE Of the address", "*3 DATE 2 FEB 1999", "1 DEST ANY",
          "*2 NAME Another product", "*2 VERS 9", "1 DATE 1 JAN 2000", "2 TIME 10:30", "1 GEDC", "2 VERS 5.5.5",
          "2 FORM LINEAGE-LINKED", "3 VERS 5.5.5", "1 FILE x.ged", "*2 DATE 3 MAR 1998"}},
    };
    // These records hold the targets of every pointer the cases use, so the file without starred
    // lines logs nothing.
    const std::string records = "0 @S1@ SOUR\r\n1 TITL One\r\n0 @S2@ SOUR\r\n1 TITL Two\r\n0 @M1@ OBJE\r\n"
                                "1 FILE page.jpg\r\n0 @I8@ INDI\r\n0 @I9@ INDI\r\n0 TRLR\r\n";
    ConvertOptions options;
    options.readExtensions = true;
    for (const Case& c : cases) {
        // Both files begin with the same two header lines. The starred lines go only into "with",
        // and the other lines go into both.
        std::string with = "0 HEAD\r\n1 CHAR ANSI\r\n";
        std::string without = with;
        std::vector<std::string> passed, subtreeTops;
        // passedLevel is the level of the starred line that opened the current run of starred
        // lines, or -1 when none is open. An unstarred line closes the run.
        int passedLevel = -1;
        for (std::string_view line : c.lines) {
            const bool foreign = line.starts_with("*");
            const std::string text(foreign ? line.substr(1) : line);
            with += text + "\r\n";
            if (!foreign) {
                without += text + "\r\n";
                passedLevel = -1;
                continue;
            }
            passed.push_back(text);
            // The level is taken from the first character, which holds because every case uses
            // single-digit levels.
            const int level = text[0] - '0';
            // A starred line heads a new passed subtree when no run is open or its level is not
            // deeper than the current top. For "*2 CROP", "*3 TOP 0", "*2 TITL", the tops are CROP
            // and TITL, while TOP lies under CROP.
            if (passedLevel < 0 || level <= passedLevel) {
                subtreeTops.push_back(text);
                passedLevel = level;
            }
        }
        TestHost read, clean;
        ASSERT_EQ(ConvertText(with + records, options, read), ConvertOk) << c.name;
        ASSERT_EQ(ConvertText(without + records, options, clean), ConvertOk) << c.name;
        // The file without starred lines must be silent, or the equal outputs below would prove
        // nothing.
        EXPECT_EQ(clean.log, "") << c.name;
        EXPECT_EQ(read.output, clean.output) << c.name << "\n" << read.log;
        // Every starred line, top or not, must be quoted somewhere in the log followed by CRLF, as
        // the logged line or among the skipped ones.
        for (const std::string& line : passed)
            EXPECT_TRUE(Has(read.log, line + "\r\n")) << c.name << ": " << line << "\n" << read.log;
        // Each is logged as not converted, or as a tag the reader does not know.
        for (const std::string& line : subtreeTops)
            EXPECT_TRUE(Has(read.log, ": Message 100\r\n" + line + "\r\n") ||
                        Has(read.log, ": Message 3\r\n" + line + "\r\n"))
                << c.name << ": " << line << "\n" << read.log;
    }
}

// GEDCOM 5.5.1 and 7 give a media file's format and title under its FILE line, in a media record and in a
// link: they are the record's and the link's; what stands under the format is not converted.
TEST(GedcomRecordReaderTest, AMediaFilesFormatAndTitleUnderItsFileLine)
{
    TestHost host;
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 OBJE @M1@\r\n1 OBJE\r\n2 FILE b.png\r\n"
                          "3 FORM png\r\n4 MEDI photo\r\n3 TITL Picture\r\n0 @M1@ OBJE\r\n1 FILE a.jpg\r\n"
                          "2 FORM jpg\r\n3 TYPE photo\r\n2 TITL Scan\r\n0 TRLR\r\n",
                          {}, host),
              ConvertOk);
    EXPECT_TRUE(Has(host.output, "<originalfile>a.jpg</originalfile><title>Scan</title>")) << host.output;
    EXPECT_TRUE(Has(host.output, "<originalfile>b.png</originalfile><title>Picture</title>")) << host.output;
    EXPECT_EQ(host.log, "\r\nLine 8: Message 100\r\n4 MEDI photo\r\n       ^\r\n"
                        "\r\nLine 13: Message 100\r\n3 TYPE photo\r\n       ^\r\n");
}

// The program that writes a person's ALIA lines under the NAME: the first ends the name, and each is the
// person's; a line after them under the NAME is no longer the name's, nor the person's.
TEST(GedcomRecordReaderTest, AliasLinesUnderANameEndItWhereTheProgramWritesThemSo)
{
    // Both options are needed: extensions for the BROSKEEP layout, aliasAsName so the ALIA lines
    // become names.
    ConvertOptions options;
    options.readExtensions = true;
    options.aliasAsName = true;
    TestHost host;
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 SOUR BROSKEEP\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n"
                          "2 ALIA C /D/\r\n2 ALIA E /F/\r\n2 SOUR @S1@\r\n1 SEX M\r\n0 @S1@ SOUR\r\n0 TRLR\r\n",
                          options, host),
              ConvertOk);
    // Each ALIA under the NAME becomes its own name, the given part followed by the surname part.
    EXPECT_TRUE(Has(host.output, "<np tp=\"unkw\">C </np><np tp=\"surn\">D</np>")) << host.output;
    EXPECT_TRUE(Has(host.output, "<np tp=\"unkw\">E </np><np tp=\"surn\">F</np>")) << host.output;
    // The SEX on level 1 after the name is still read as the person's.
    EXPECT_TRUE(Has(host.output, "<person id=\"P1\" sex=\"male\">")) << host.output;
    EXPECT_FALSE(Has(host.output, "<excerptref>")) << host.output;
    EXPECT_EQ(host.log, "\r\nLine 8: Message 100\r\n2 SOUR @S1@\r\n           ^\r\n");
}

TEST(GedcomRecordReaderTest, UnreadableDatesKeepWhatWasReadAndAreLoggedOrKeptAsText)
{
    // The BIRT date cannot be read at all. The DEAT date has a day and then a month word unknown
    // to the date reader.
    const char gedcom[] = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 DATE SUBMITTED\r\n2 PLAC Oslo\r\n"
                          "1 DEAT\r\n2 DATE 3 GERM 1795\r\n0 TRLR\r\n";
    TestHost dropped;
    ASSERT_EQ(ConvertText(gedcom, {}, dropped), ConvertOk);
    // The day before a month code of another calendar is read as the year, and the rest is logged.
    EXPECT_TRUE(Has(dropped.output, "<date><exact>0000-00-00</exact></date>"));
    // An unreadable date still yields an exact date from what was read. The PLAC after it is still
    // kept.
    EXPECT_TRUE(Has(dropped.output, "<date><exact>0003-00-00</exact></date>"));
    EXPECT_TRUE(Has(dropped.output, "<pnp>Oslo</pnp>"));
    EXPECT_TRUE(Has(dropped.log, "\r\nError on line 5: Message 10\r\n2 DATE SUBMITTED\r\n"));
    EXPECT_TRUE(Has(dropped.log, "\r\nError on line 8: Message 10\r\n2 DATE 3 GERM 1795\r\n"));

    ConvertOptions keep;
    // With keepUnreadDates each unread date is kept whole as text, and nothing is logged for
    // either.
    keep.keepUnreadDates = true;
    TestHost kept;
    ASSERT_EQ(ConvertText(gedcom, keep, kept), ConvertOk);
    EXPECT_TRUE(Has(kept.output, "<date><text>SUBMITTED</text></date>"));
    EXPECT_TRUE(Has(kept.output, "<date><text>3 GERM 1795</text></date>"));
    EXPECT_EQ(kept.log, "");
}

TEST(GedcomRecordReaderTest, EventLinesByLogLevel)
{
    const char gedcom[] = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 QUAY 3\r\n2 DATE 1850\r\n"
                          "3 TIME 10:00\r\n1 CHR\r\n2 DATE CA 1850\r\n0 TRLR\r\n";
    TestHost everything;
    ASSERT_EQ(ConvertText(gedcom, {}, everything), ConvertOk);
    EXPECT_TRUE(Has(everything.log, "Error on line 5: Message 5"));
    EXPECT_TRUE(Has(everything.log, "Error on line 7: Message 15"));
    EXPECT_TRUE(Has(everything.log, "Error on line 9: Message 14"));

    ConvertOptions quiet;
    // At log level 2 none of these three messages is written, yet the date is converted with month
    // and day as 00.
    quiet.logLevel = 2;
    TestHost less;
    ASSERT_EQ(ConvertText(gedcom, quiet, less), ConvertOk);
    EXPECT_EQ(less.log, "");
    EXPECT_TRUE(Has(less.output, "<exact>1850-00-00</exact>"));
}

} // namespace
} // namespace pendrax::test
