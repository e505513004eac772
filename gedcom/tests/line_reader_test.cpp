// The line reader through whole conversions: line checks, tags, pointers, skipping and the log's layout.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gedcom/gedcom_reader.h"
#include "gedcom/tests/test_host.h"

namespace pendrax::test {
namespace {

// Only CR LF is added to each line, with no header or trailer, so a file can be built that lacks
// "0 TRLR".
std::string Lines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string Wrap(std::initializer_list<std::string_view> records)
{
    std::string text = "0 HEAD\r\n1 CHAR ANSI\r\n";
    for (std::string_view line : records) {
        text += line;
        text += "\r\n";
    }
    return text + "0 TRLR\r\n";
}

// The line under an unknown tag is parsed: it stands under no line that the record took, and is passed by as
// not converted, never read as the record's (here the birth's date).
TEST(GedcomLineReaderTest, UnknownTagIsLoggedWithLineAndCaretAndItsSubordinateIsParsedAndPassedBy)
{
    // The host gathers what a conversion hands back: its log, its output text, whether output was
    // created, and progress values.
    TestHost host;
    ASSERT_EQ(ConvertText(Wrap({"0 @I1@ INDI", "1 BIRT", "2 FOO bar", "3 DATE 1850", "1 SEX M"}), {}, host),
              ConvertOk);
    // Each entry is CR LF, then "Error on line N" or "Line N" with the message number, then the
    // line itself, then a caret line. The caret stands under the tag (column 2) for the error and
    // under the value (column 7) for the other entry.
    EXPECT_EQ(host.log, "\r\nError on line 5: Message 3\r\n2 FOO bar\r\n  ^\r\n"
                        "\r\nLine 6: Message 100\r\n3 DATE 1850\r\n       ^\r\n");
    EXPECT_NE(host.output.find("<person id=\"P1\" sex=\"male\">"), std::string::npos);
    EXPECT_FALSE(Has(host.output, "1850"));
}

TEST(GedcomLineReaderTest, SkippedSubtreeIsListedInTheLog)
{
    // The custom line's subordinates, at levels 2, 3 and 2, form one subtree. It is listed in full
    // after the entry and closed by an empty line.
    std::string gedcom = Wrap({"0 @I1@ INDI", "1 _CUSTOM x", "2 A one", "3 B two", "2 C three", "1 SEX F"});
    TestHost notRead;
    ASSERT_EQ(ConvertText(gedcom, {}, notRead), ConvertOk);
    const std::string listed = "The following lines were skipped:\r\n2 A one\r\n3 B two\r\n2 C three\r\n\r\n";
    EXPECT_EQ(notRead.log, "\r\nError on line 4: Message 2\r\n1 _CUSTOM x\r\n  ^\r\n" + listed);

    // With readExtensions the same line draws message 3 instead of 2, and the skipped subtree is
    // listed the same way.
    ConvertOptions extensions;
    extensions.readExtensions = true;
    TestHost unknown;
    ASSERT_EQ(ConvertText(gedcom, extensions, unknown), ConvertOk);
    EXPECT_EQ(unknown.log, "\r\nError on line 4: Message 3\r\n1 _CUSTOM x\r\n  ^\r\n" + listed);
}

TEST(GedcomLineReaderTest, MalformedLinesAreLoggedAndPassedWithTheirSubordinates)
{
    // A bad line, the code its entry must carry, and whether a CONT line is placed under it.
    struct Case {
        std::string line;
        int code;
        bool withSubordinate = true;
    };
    // A line without a readable level goes alone: lines after it cannot be known as its subordinates.
    const Case cases[] = {
        {"100 NOTE three-digit level", LogBadLine, false},
        {"x NOTE no level", LogBadLine, false},
        {"1NOTE no blank", LogBadLine, false},
        {"1", LogBadLine, false},
        {std::string(300, 'x'), LogBadLine, false},
        {"1 @N1 NOTE unclosed", LogBadXref},
        {"1 @@ NOTE empty", LogBadXref},
        {"1 @N1@NOTE no blank", LogBadLine},
        {"1 NOTE @N1@x pointer without blank", LogBadLine},
        {"1 NOTE @N1 pointer unclosed", LogBadXref},
    };
    for (const Case& c : cases) {
        TestHost host;
        std::string gedcom = c.withSubordinate ? Wrap({"0 @I1@ INDI", c.line, "2 CONT under the bad line", "1 SEX M"})
                                               : Wrap({"0 @I1@ INDI", c.line, "1 SEX M"});
        ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk) << c.line;
        // A find result of 0 makes this the log's first entry. Searching again from offset 10,
        // past its start, proves that no other error entry follows, so the CONT under the bad line
        // draws none.
        EXPECT_EQ(host.log.find("\r\nError on line 4: Message " + std::to_string(c.code) + "\r\n"), 0u)
            << c.line << host.log;
        EXPECT_EQ(host.log.find("Error on line", 10), std::string::npos) << c.line << host.log;
        EXPECT_NE(host.output.find("<person id=\"P1\" sex=\"male\">"), std::string::npos) << c.line;
    }
}

TEST(GedcomLineReaderTest, WhatTheGrammarAllowsIsRead)
{
    // Inside the @ signs these pointers are 19, 20 and 30 characters long. Each must be read and
    // resolved without any log entry.
    const std::string xref19 = "I123456789012345678", xref20 = "I1234567890123456789";
    const std::string xref30 = "I12345678901234567890123456789";
    struct Case {
        std::vector<std::string> lines;
        std::string log;
    };
    // Leading blanks or tabs, a tab after the level, and lines of blanks or a tab alone are all
    // read without a log entry, since the expected log is empty.
    const Case cases[] = {
        {{"0 @I1@ INDI", "  1 NAME Anna /Berg/"}},
        {{"0 @I1@ INDI", "\t1 NAME Anna /Berg/"}},
        {{"0 @I1@ INDI", "1\tNAME Anna /Berg/"}},
        {{"0 @I1@ INDI", "   ", "1 NAME Anna /Berg/", "\t"}},
        // Levels of two digits: the lines under a CONT, which takes none, are passed by as a subtree.
        {{"0 @I1@ INDI", "1 NAME Anna /Berg/", "2 NOTE deep", "3 CONT er", "4 CONT still", "12 CONT twelve",
          "99 CONT and 99"},
         "\r\nLine 7: Message 100\r\n4 CONT still\r\n       ^\r\n"
         "The following lines were skipped:\r\n12 CONT twelve\r\n99 CONT and 99\r\n\r\n"},
        {{"0 @" + xref19 + "@ INDI", "1 NAME Anna /Berg/", "0 @F1@ FAM", "1 HUSB @" + xref19 + "@"}},
        {{"0 @" + xref20 + "@ INDI", "1 NAME Anna /Berg/", "0 @F1@ FAM", "1 HUSB @" + xref20 + "@"}},
        {{"0 @" + xref30 + "@ INDI", "1 NAME Anna /Berg/", "0 @F1@ FAM", "1 HUSB @" + xref30 + "@"}},
    };
    // The file is built here without Wrap. In every case the name line is lines[1], and it is
    // streamed to name the failing case.
    for (const Case& c : cases) {
        std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n";
        for (const std::string& line : c.lines)
            gedcom += line + "\r\n";
        gedcom += "0 TRLR\r\n";
        TestHost host;
        ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk) << c.lines[1];
        EXPECT_EQ(host.log, c.log) << c.lines[1];
        // "Anna /Berg/" must give a name part of type unkw that keeps its trailing blank, followed
        // by the surname Berg. No id "P0" may appear anywhere in the output.
        EXPECT_NE(host.output.find("<np tp=\"unkw\">Anna </np><np tp=\"surn\">Berg</np>"), std::string::npos)
            << c.lines[1];
        EXPECT_EQ(host.output.find("P0"), std::string::npos) << c.lines[1];
    }
}

// A tag word longer than five letters is no known tag, also where its first five letters are one: "_EMAILS" is
// not read as the user-defined EMAIL with the value "S ...", nor "EMAILS" as the standard EMAIL.
TEST(GedcomLineReaderTest, ATagWordLongerThanFiveLettersIsNoKnownTag)
{
    ConvertOptions extensions;
    extensions.readExtensions = true;
    for (const char* line : {"1 _EMAILS ann@example.org", "1 EMAILS ann@example.org"}) {
        TestHost host;
        ASSERT_EQ(ConvertText(Wrap({"0 @I1@ INDI", line, "1 SEX M"}), extensions, host), ConvertOk) << line;
        EXPECT_EQ(host.log.find("\r\nError on line 4: Message 3\r\n"), 0u) << line << host.log;
        EXPECT_EQ(host.output.find("<attribute>"), std::string::npos) << line << host.output;
        EXPECT_NE(host.output.find("<person id=\"P1\" sex=\"male\">"), std::string::npos) << line;
    }
}

TEST(GedcomLineReaderTest, LinesOfAnyLengthAreReadWhole)
{
    // The prefix "1 NOTE " is 7 characters, so subtracting 7 makes the whole line exactly 255, 256
    // or 5000 characters long. The note's value must come out whole, with an empty log.
    for (const std::size_t length : {std::size_t {255}, std::size_t {256}, std::size_t {5000}}) {
        const std::string value = std::string(length - 7, 'n');
        TestHost host;
        EXPECT_EQ(ConvertText(Wrap({"0 @I1@ INDI", "1 NOTE " + value}), {}, host), ConvertOk) << length;
        EXPECT_NE(host.output.find(">" + value + "<"), std::string::npos) << length;
        EXPECT_EQ(host.log, "") << length;
    }
}

TEST(GedcomLineReaderTest, EndOfInputBeforeTrailerFailsWithoutOutput)
{
    TestHost host;
    EXPECT_EQ(ConvertText(Lines({"0 HEAD", "1 CHAR ANSI", "0 @I1@ INDI", "1 SEX M"}), {}, host), ConvertReadFailed);
    EXPECT_EQ(host.log, "\r\nError on line 5: Message 1\r\n\r\n^\r\n");
    EXPECT_FALSE(host.outputCreated);
    EXPECT_TRUE(host.output.empty());

    TestHost empty;
    EXPECT_EQ(ConvertText("", {}, empty), ConvertReadFailed);
    EXPECT_EQ(empty.log.find("\r\nError on line 1: Message 1\r\n"), 0u);
}

TEST(GedcomLineReaderTest, OneEntryPerLineWithTheFirstCode)
{
    TestHost host;
    // This date would raise more than one code, yet the log holds a single entry for its line.
    ASSERT_EQ(ConvertText(Wrap({"0 @I1@ INDI", "1 BIRT", "2 DATE BETWEEN 1850"}), {}, host), ConvertOk);
    EXPECT_EQ(host.log, "\r\nError on line 5: Message 13\r\n2 DATE BETWEEN 1850\r\n       ^\r\n");
}

TEST(GedcomLineReaderTest, CaretLineIsCutAt63Characters)
{
    TestHost host;
    // The line is 77 characters: "1 ANCI", 70 blanks and "x". The expected entry shows the whole
    // line, then a caret line of 61 blanks with neither a caret nor a line end.
    std::string line = "1 ANCI" + std::string(70, ' ') + "x";
    ASSERT_EQ(ConvertText(Wrap({"0 @I1@ INDI", line, "1 SEX M"}), {}, host), ConvertOk);
    EXPECT_EQ(host.log, "\r\nLine 4: Message 100\r\n" + line + "\r\n" + std::string(61, ' '));
}

TEST(GedcomLineReaderTest, DoubledAtSignIsNoPointerAndCalendarEscapeIsNoPointer)
{
    // "@@home" is a doubled @ and comes out as "@home" in the note text. "@#DJULIAN@" is read as
    // the date's calendar, not as a pointer. Neither draws a log entry.
    TestHost host;
    ASSERT_EQ(ConvertText(Wrap({"0 @I1@ INDI", "1 NOTE @@home", "1 BIRT", "2 DATE @#DJULIAN@ 1 JAN 1700"}), {}, host),
              ConvertOk);
    EXPECT_EQ(host.log, "");
    EXPECT_NE(host.output.find("<info><text>@home</text>"), std::string::npos);
    EXPECT_NE(host.output.find("<exact cal=\"julian\">1700-01-01</exact>"), std::string::npos);
}

TEST(GedcomLineReaderTest, LogLevelLeavesOutInformationAndSomeTagWarnings)
{
    std::string gedcom = Wrap({"0 @I1@ INDI", "1 ANCI x", "1 NUMB 3", "1 LVG Y"});
    TestHost everything;
    ASSERT_EQ(ConvertText(gedcom, {}, everything), ConvertOk);
    EXPECT_NE(everything.log.find("\r\nLine 4: Message 100\r\n1 ANCI x\r\n       ^\r\n"), std::string::npos);
    EXPECT_NE(everything.log.find("Error on line 5: Message 3"), std::string::npos);

    ConvertOptions quiet;
    quiet.logLevel = 2;
    TestHost less;
    ASSERT_EQ(ConvertText(gedcom, quiet, less), ConvertOk);
    EXPECT_EQ(less.log, "");
}

// The input is widened one unit per char, with a zero byte beside it, after the mark FE FF for
// big-endian or FF FE for little-endian. This holds only for ASCII input.
std::string Utf16(std::string_view ascii, bool bigEndian)
{
    std::string bytes = bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
    for (char c : ascii) {
        if (bigEndian) {
            bytes += '\0';
            bytes += c;
        } else {
            bytes += c;
            bytes += '\0';
        }
    }
    return bytes;
}

TEST(GedcomLineReaderTest, ByteOrderMarksSelectTheSet)
{
    // With either byte order mark, a file declaring CHAR UNICODE is read with no log entry.
    std::string gedcom = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n0 TRLR\r\n";
    for (bool bigEndian : {false, true}) {
        TestHost host;
        ASSERT_EQ(ConvertText(Utf16(gedcom, bigEndian), {}, host), ConvertOk) << bigEndian;
        EXPECT_NE(host.output.find(">Ann <"), std::string::npos);
        EXPECT_EQ(host.log, "");
    }
    TestHost utf8;
    // The UTF-8 mark and CHAR UTF-8 are read together. The two-byte character in the name comes
    // out as the single byte F6.
    ASSERT_EQ(ConvertText("\xEF\xBB\xBF"
                          "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME J\xC3\xB6rg\r\n0 TRLR",
                          {}, utf8),
              ConvertOk);
    EXPECT_NE(utf8.output.find(">J\xF6rg<"), std::string::npos);
    EXPECT_EQ(utf8.log, "");
    // A character the Windows Latin-1 set lacks becomes "?", and the log names the line; a "?" of the
    // file's own is no change.
    TestHost replaced;
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Wh? \xE5\xBC\xA0 /Lee/\r\n"
                          "1 NOTE why?\r\n0 TRLR",
                          {}, replaced),
              ConvertOk);
    EXPECT_NE(replaced.output.find(">Wh? ? <"), std::string::npos) << replaced.output;
    EXPECT_EQ(replaced.log, "\r\nError on line 4: Message 20\r\n1 NAME Wh? ? /Lee/\r\n  ^\r\n");
}

// A NUL inside a line becomes "?", which the log names, and the rest of the line is kept, in every set.
TEST(GedcomLineReaderTest, ANulInsideALineIsReplacedAndTheRestKept)
{
    const char records[] = "0 @I1@ INDI\r\n1 NAME An\0n /Lee/\r\n0 TRLR\r\n";
    // Subtracting 1 from sizeof drops only the terminator. The NUL inside the name stays in the
    // string, where building from a char pointer would stop at it.
    const std::string body(records, sizeof records - 1);
    const std::string expectedLog = "\r\nError on line 4: Message 20\r\n1 NAME An?n /Lee/\r\n  ^\r\n";
    // The NUL gives the same output and the same single entry in each of the four
    // one-byte-per-unit sets listed.
    for (const char* set : {"ANSI", "ANSEL", "IBMPC", "UTF-8"}) {
        TestHost host;
        ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR " + std::string(set) + "\r\n" + body, {}, host), ConvertOk) << set;
        EXPECT_NE(host.output.find("<np tp=\"unkw\">An?n </np><np tp=\"surn\">Lee</np>"), std::string::npos)
            << set << host.output;
        EXPECT_EQ(host.log, expectedLog) << set;
    }
    TestHost wide;
    // A little-endian UTF-16 file with the same records gives the same entry.
    ASSERT_EQ(ConvertText(Utf16("0 HEAD\r\n1 CHAR UNICODE\r\n" + body, false), {}, wide), ConvertOk);
    EXPECT_NE(wide.output.find(">An?n <"), std::string::npos) << wide.output;
    EXPECT_EQ(wide.log, expectedLog);
}

TEST(GedcomLineReaderTest, Utf16LineIsReadWholeAndProgressAdvances)
{
    TestHost whole;
    // A 300-character note value in UTF-16 comes out whole, with no log entry.
    std::string gedcom =
        "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NOTE " + std::string(300, 'x') + "\r\n0 TRLR\r\n";
    EXPECT_EQ(ConvertText(Utf16(gedcom, false), {}, whole), ConvertOk);
    EXPECT_EQ(whole.log, "");
    EXPECT_NE(whole.output.find(">" + std::string(300, 'x') + "<"), std::string::npos);

    TestHost progress;
    // With two INDI records the host receives exactly two progress values, the first above 0 and
    // the second larger.
    std::string records = "0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n0 @I2@ INDI\r\n0 TRLR\r\n";
    ASSERT_EQ(ConvertText(Utf16(records, false), {}, progress), ConvertOk);
    ASSERT_EQ(progress.progress.size(), 2u);
    EXPECT_GT(progress.progress[0], 0);
    EXPECT_GT(progress.progress[1], progress.progress[0]);
}

} // namespace
} // namespace pendrax::test
