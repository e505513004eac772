// The GEDCOM writers: the text forms (ANSEL, notes, BLOB data, dates), the family map, the records of
// GEDCOM 5.5, 5.5.1 and 4 written from databases imported from small GEDCOM texts, the run's failures, and
// the round trip of every test data file through export and import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/event_type_tables.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "exchange/csv_export.h"
#include "exchange/export_data.h"
#include "exchange/export_run.h"
#include "exchange/export_sink.h"
#include "exchange/gedcom_family_map.h"
#include "exchange/gedcom_lines.h"
#include "exchange/gedcom_writer.h"
#include "exchange/html_export.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "exchange/tests/gedcom_test_support.h"
#include "exchange/tests/import_test_support.h"
#include "persons/attribute_assertion.h"
#include "persons/info_assertion.h"
#include "persons/person_record.h"
#include "platform/file.h"
#include "records/source_row.h"
#include "tests/support/scoped_language.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_database.h"

namespace {

using namespace import_test;
using test_support::CountRows;
using test_support::ScopedLanguage;
using test_support::SourceFile;
using test_support::TempPath;
using test_support::TestDatabase;

// ---- Text forms -------------------------------------------------------------------------------------------

std::string Ansel(const char* text)
{
    // The 256-byte buffer caps the converted text; the std::string is built from the returned
    // pointer before the buffer goes out of scope, so callers get their own copy.
    char out[256];
    return ConvertToAnsel(out, sizeof out, text);
}

// Each case maps input bytes to expected output bytes. Where a letter carries a mark, one input
// byte grows to two output bytes, so a converted text can be longer than its source.
TEST(GedcomText, AnselTable)
{
    const struct {
        const char* latin;
        const char* ansel;
    } cases[] = {
        {"\xC5l \xFC" "ber", "\xEA" "Al \xE8" "uber"}, // letters: the mark, then the base letter
        {"\xE9", "\xE2" "e"},
        {"\xFF", "\xE8" "y"},
        {"\xB0", "\xC0"},                     // the degree sign
        {"\xC7" "a\xE7", "\xF0" "Ca\xF0" "c"}, // both C-cedillas keep their cedilla
        {"\xDF\xE6\xD8", "\xCF\xB5\xA2"},     // special characters with a code of their own
        {"\xAE\xBD\xAB", "(R)1/2<<"},         // spelled in ASCII
        {"\x80\xA4\xBA", "   "},              // no form: a blank
        {"plain", "plain"},
    };
    // Streaming the input text names the failing case when an expectation fails.
    for (const auto& c : cases)
        EXPECT_EQ(Ansel(c.latin), c.ansel) << c.latin;
    // A character whose form does not fit is dropped with everything after it.
    char out[4];
    // The buffer holds three characters and a terminator. "ab" fits, but the next letter's form
    // takes two bytes (as in the second case above), which would need five bytes in all. So that
    // form and the trailing "x" are both dropped.
    EXPECT_STREQ(ConvertToAnsel(out, sizeof out, "ab\xE9" "x"), "ab");
}

// Writes one note at level 1 into a memory sink and returns the bytes. The default charset is
// ANSI, so the expected lines hold the text unconverted.
std::string NoteLines(std::string_view text, std::uint8_t charset = GedcomCharsetAnsi)
{
    MemoryExportSink sink;
    GedcomLineWriter lines(sink, charset);
    lines.WriteNoteText(1, GedcomNote, text);
    return sink.Bytes();
}

TEST(GedcomText, NotesAreCutIntoContAndConcLines)
{
    const std::string x100(100, 'x');
    // Traced: "Born at sea" ends at the first break, and the second break gives an empty CONT. The
    // 100 x's start a new CONT line holding 72 of them, and the remaining 28 go to a CONC line.
    EXPECT_EQ(NoteLines("Born at sea\r\n\r\n" + x100),
              "1 NOTE Born at sea\r\n2 CONT\r\n2 CONT " + x100.substr(0, 72) + "\r\n2 CONC " + x100.substr(72) + "\r\n");
    // Exactly 72 characters fill the NOTE line with no continuation.
    EXPECT_EQ(NoteLines(std::string(72, 'a')), "1 NOTE " + std::string(72, 'a') + "\r\n");
    // One character over the limit gives a CONC line holding just that one character.
    EXPECT_EQ(NoteLines(std::string(73, 'a')), "1 NOTE " + std::string(72, 'a') + "\r\n2 CONC a\r\n");
    // A CONC value neither starts nor ends with a blank, which readers drop, where the line has another cut.
    const std::string words = std::string(71, 'a') + " bbbb";
    // The text is 71 a's, a blank and "bbbb", 76 bytes. A cut at 72 would leave the blank at the
    // end of the first piece. The cut moves back one to 70 a's, so the CONC line "a bbbb" starts
    // and ends with a letter.
    EXPECT_EQ(NoteLines(words), "1 NOTE " + std::string(70, 'a') + "\r\n2 CONC a bbbb\r\n");
    // A break at the end is an empty CONT line, so that it comes back; lone CR and LF are breaks too, and
    // never reach a value.
    EXPECT_EQ(NoteLines("one\r\n"), "1 NOTE one\r\n2 CONT\r\n");
    // CR alone and LF alone each start a new CONT line, just as CR LF does.
    EXPECT_EQ(NoteLines("one\rtwo\nthree"), "1 NOTE one\r\n2 CONT two\r\n2 CONT three\r\n");
}

// Shows that only the ANSEL writer converts the NAME value. The record head and pointer line build
// their xrefs from a prefix and a number.
TEST(GedcomText, ValuesAreConvertedOnlyUnderAnsel)
{
    MemoryExportSink sink;
    GedcomLineWriter ansel(sink, GedcomCharsetAnsel);
    ansel.WriteLine(1, GedcomName, "\xC5l \xFC" "ber");
    // Prefix "I" and number 12 give the xref @I12@ on a level-0 record head.
    ansel.WriteRecordHead(GedcomIndi, "I", 12);
    // A pointer line carries the xref built from "F" and 3.
    ansel.WritePointerLine(1, GedcomFams, "F", 3);
    // WriteLine keeps one line, so CR and LF each become a blank: "a\r\nb" goes out as "a", two
    // blanks, "b".
    ansel.WriteLine(1, GedcomNote, "a\r\nb"); // a line break inside a one-line value
    EXPECT_EQ(sink.Bytes(), "1 NAME \xEA" "Al \xE8" "uber\r\n0 @I12@ INDI\r\n1 FAMS @F3@\r\n1 NOTE a  b\r\n");
    // A second sink and writer under ANSI pass the same name bytes through unchanged.
    MemoryExportSink plain;
    GedcomLineWriter ansi(plain, GedcomCharsetAnsi);
    ansi.WriteLine(1, GedcomName, "\xC5l \xFC" "ber");
    EXPECT_EQ(plain.Bytes(), "1 NAME \xC5l \xFC" "ber\r\n");
}

// Three bytes encode to four characters, and a lone byte still gives four. At 72 characters a
// line, one CONT line holds 54 bytes.
TEST(GedcomText, BlobEncoding)
{
    const std::uint8_t abc[] = {0x61, 0x62, 0x63};
    EXPECT_EQ(EncodeBlob(abc, 3), "MK7X");
    const std::uint8_t zero[] = {0};
    EXPECT_EQ(EncodeBlob(zero, 1), ".Dzz");
    // 55 bytes, one more than a full line holds.
    std::vector<std::uint8_t> data(55, 0x41);
    MemoryExportSink sink;
    GedcomLineWriter lines(sink, GedcomCharsetAnsi);
    // Exactly 54 bytes fill one line: 72 encoded characters plus the level, tag, blank and CR LF.
    lines.WriteBlobData(2, data.data(), 54);
    EXPECT_EQ(sink.Bytes().size(), std::string("2 CONT \r\n").size() + 72);
    MemoryExportSink more;
    GedcomLineWriter moreLines(more, GedcomCharsetAnsi);
    // With 55 bytes, the 55th byte is encoded alone on a second line. Because 54 is a multiple of
    // three, that line starts at a group boundary.
    moreLines.WriteBlobData(2, data.data(), 55);
    const std::string text = more.Bytes();
    // Skips the first line and its CR LF to get to the second line.
    const std::size_t second = text.find("\r\n") + 2;
    EXPECT_EQ(text.substr(second), "2 CONT " + EncodeBlob(data.data() + 54, 1) + "\r\n");
    MemoryExportSink none;
    GedcomLineWriter noneLines(none, GedcomCharsetAnsi);
    // No data writes nothing at all, not even an empty CONT line.
    noneLines.WriteBlobData(2, data.data(), 0);
    EXPECT_EQ(none.Bytes(), "");
}

// Starting from EmptyDateValue keeps every field not set here at its empty value. Day, month and
// calendar are narrowed to bytes, and the year goes through SetYear, so negative years such as -44
// are accepted.
DateValue MakeDate(int calendar, int day, int month, int year, std::uint8_t modifier = DateModifierNone)
{
    DateValue date = EmptyDateValue();
    date.calendar = static_cast<std::uint8_t>(calendar);
    date.day = static_cast<std::uint8_t>(day);
    date.month = static_cast<std::uint8_t>(month);
    date.SetYear(year);
    date.modifier = modifier;
    return date;
}

// A single date leaves the range's second date empty.
DateRange Single(const DateValue& date)
{
    DateRange range {};
    range.type = DateRangeSingle;
    range.dates.first = date;
    range.dates.second = EmptyDateValue();
    return range;
}

// An at sign of a text goes out doubled, in values, notes and date phrases alike, under either character set;
// only a date's calendar escape keeps its single signs.
TEST(GedcomText, AtSignsOfTextsAreDoubled)
{
    // The texts are ASCII, so both charsets must give exactly the same bytes.
    for (const std::uint8_t charset : {GedcomCharsetAnsi, GedcomCharsetAnsel}) {
        MemoryExportSink sink;
        GedcomLineWriter lines(sink, charset);
        // The one at sign of the address goes out as two.
        lines.WriteLine(1, GedcomEmail, "desk@archive.example");
        // The doubling is applied to each sign on its own, so "@@" becomes four signs, and the
        // same holds on CONT lines.
        lines.WriteNoteText(1, GedcomNote, "@@ stays two\r\nat @ home");
        // The calendar escapes of both dates in a BET range keep their single signs, while text
        // signs elsewhere are doubled.
        DateRange date = Single(MakeDate(CalendarJulian, 5, 3, 1790));
        date.type = DateRangeBetween;
        date.dates.second = MakeDate(CalendarJulian, 6, 3, 1790);
        lines.WriteDateLine(2, date, "");
        DateRange phrase {};
        // A date phrase goes out in parentheses, with its at sign doubled.
        phrase.SetText("born @ sea");
        lines.WriteDateLine(2, phrase, "");
        // The unary plus prints the charset as a number instead of as a character.
        EXPECT_EQ(sink.Bytes(), "1 EMAIL desk@@archive.example\r\n1 NOTE @@@@ stays two\r\n2 CONT at @@ home\r\n"
                                "2 DATE BET @#DJULIAN@ 05 MAR 1790 AND @#DJULIAN@ 06 MAR 1790\r\n"
                                "2 DATE (born @@ sea)\r\n")
            << +charset;
    }
}

TEST(GedcomText, Dates)
{
    // A set calendar writes its escape first; the day is padded to two digits and the month is
    // written as its three-letter name.
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarGregorian, 5, 3, 1790)), ""), "@#DGREGORIAN@ 05 MAR 1790");
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarGregorian, 5, 3, 1790, DateModifierAbout)), ""),
              "ABT @#DGREGORIAN@ 05 MAR 1790");
    // An unknown calendar writes no escape, and a zero day leaves only month and year, after the
    // modifier.
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarUnknown, 0, 5, 1850, DateModifierBefore)), ""), "BEF MAY 1850");
    DateRange range = Single(MakeDate(CalendarGregorian, 1, 1, 1900));
    range.type = DateRangeFromTo;
    range.dates.second = MakeDate(CalendarGregorian, 31, 12, 1910);
    // FROM/TO and BET/AND use the same two dates, and each date carries its own escape.
    EXPECT_EQ(GedcomDateText(range, ""), "FROM @#DGREGORIAN@ 01 JAN 1900 TO @#DGREGORIAN@ 31 DEC 1910");
    range.type = DateRangeBetween;
    EXPECT_EQ(GedcomDateText(range, ""), "BET @#DGREGORIAN@ 01 JAN 1900 AND @#DGREGORIAN@ 31 DEC 1910");
    // Years are padded to four digits: year 3 becomes 0003. The French month 1 is written VEND.
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarFrench, 0, 1, 3)), ""), "@#DFRENCH R@ VEND 0003");
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarHebrew, 0, 1, 5600)), ""), "@#DHEBREW@ TSH 5600");
    // An alternate year of 1 goes out after a slash as two digits: 1700/01.
    DateValue dual = MakeDate(CalendarJulian, 0, 0, 1700);
    dual.alternateYear = 1;
    EXPECT_EQ(GedcomDateText(Single(dual), ""), "@#DJULIAN@ 1700/01");
    // A negative year is written as its absolute value, padded, with B.C.: -44 becomes 0044 B.C.
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarGregorian, 0, 0, -44)), ""), "@#DGREGORIAN@ 0044 B.C.");
    // Without a year, a day and month are written alone; nothing at all is no DATE line.
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarGregorian, 5, 3, 0)), ""), "@#DGREGORIAN@ 05 MAR");
    // An all-zero date gives empty text, which the writer turns into no DATE line.
    EXPECT_EQ(GedcomDateText(Single(MakeDate(CalendarGregorian, 0, 0, 0)), ""), "");
    DateRange phrase {};
    phrase.SetText("in the spring");
    // A text range goes out as its text in parentheses.
    EXPECT_EQ(GedcomDateText(phrase, ""), "(in the spring)");
    DateRange none {};
    EXPECT_EQ(GedcomDateText(none, ""), "");
    // Only this call passes a date format. The test checks just that the Hijri date comes out as a
    // phrase in parentheses holding the year.
    const std::string hijri = GedcomDateText(Single(MakeDate(CalendarHijri, 1, 2, 1400)), "{dd}.{mm}.{yyyy}");
    ASSERT_GE(hijri.size(), 2u);
    EXPECT_EQ(hijri.front(), '(');
    EXPECT_NE(hijri.find("1400"), std::string::npos);
}

// ---- Family map -------------------------------------------------------------------------------------------

TEST(GedcomFamilyMap, PairsNumberedInOrderAsked)
{
    FamilyMap map;
    GedcomFamily& first = map.GetFamily(12, 7);
    EXPECT_EQ(first.number, 1u);
    // Same pair, same object: the map hands out references to entries it keeps.
    EXPECT_EQ(&map.GetFamily(12, 7), &first);
    // (7, 12) is a different key from (12, 7), so it gets number 2.
    EXPECT_EQ(map.GetFamily(7, 12).number, 2u); // father and mother are told apart
    // A zero partner still forms a key, so one-parent families are numbered as well.
    EXPECT_EQ(map.GetFamily(0, 5).number, 3u);
    EXPECT_EQ(map.GetFamily(9, 0).number, 4u);
    // Fathers 100 to 245 add 146 one-parent families to the 4 above, 150 in all.
    for (std::int32_t father = 100; father < 246; ++father)
        map.GetFamily(father, 0);
    ASSERT_EQ(map.Count(), 150u);
    // Family looks entries up by number; number 150 is the last pair asked for, with father 245.
    EXPECT_EQ(map.Family(150)->husband, 245);
    EXPECT_EQ(map.GetFamily(245, 0).number, 150u);
    // After Release, Family(1) answers null. Asking for the pair (12, 7) again still gives number
    // 1, so a released pair keeps its number.
    map.Release(1);
    EXPECT_EQ(map.Family(1), nullptr);
    EXPECT_EQ(map.GetFamily(12, 7).number, 1u);
    // A fresh pair; its children and events are answered by HasChild and HasEvent after AddChild
    // and AddEvent.
    GedcomFamily& family = map.GetFamily(1, 2);
    EXPECT_FALSE(family.HasChild(3));
    family.AddChild(3);
    EXPECT_TRUE(family.HasChild(3));
    family.AddEvent(8);
    EXPECT_TRUE(family.HasEvent(8));
    EXPECT_FALSE(family.HasEvent(9));
}

// The assertions that only one of two records holds, to name what a round trip changed.
std::string AssertionDifference(const PersonRecordText& before, const PersonRecordText& after)
{
    // std::set_difference expects both lists sorted in the same order. The result only serves as a
    // message for a failed expectation.
    std::vector<std::string> lost, gained;
    std::set_difference(before.assertions.begin(), before.assertions.end(), after.assertions.begin(),
                        after.assertions.end(), std::back_inserter(lost));
    std::set_difference(after.assertions.begin(), after.assertions.end(), before.assertions.begin(),
                        before.assertions.end(), std::back_inserter(gained));
    // Prints both differences so a failure shows what was lost and what appeared.
    return "\nonly before: " + ::testing::PrintToString(lost) + "\nonly after: " + ::testing::PrintToString(gained);
}

// Every person read back is the original's person of the same id, field by field (the first few that differ
// are named); answers the original's records.
std::vector<PersonRecordText> ExpectSamePersonRecords(Database& original, Database& readBack)
{
    // Records are compared by position, so both databases must list persons in the same id order.
    const std::vector<PersonRecordText> before = ReadPersonRecords(original);
    const std::vector<PersonRecordText> after = ReadPersonRecords(readBack);
    EXPECT_EQ(after.size(), before.size());
    int differing = 0;
    // Compares the common prefix and stops after five differing persons, which keeps failure
    // output bounded. The size check above covers any extra or missing persons.
    for (std::size_t i = 0; i < before.size() && i < after.size() && differing < 5; ++i) {
        EXPECT_EQ(after[i].person, before[i].person) << "person " << i + 1;
        EXPECT_EQ(after[i].assertions, before[i].assertions)
            << "person " << i + 1 << ": " << AssertionDifference(before[i], after[i]);
        // Counts the person as differing when either the person field or the assertions differ.
        differing += after[i] == before[i] ? 0 : 1;
    }
    // Callers use the original's records for further checks.
    return before;
}

// ---- Records ----------------------------------------------------------------------------------------------

class GedcomExportTest : public ::testing::Test {
protected:
    // Imports a GEDCOM text into the test database.
    void Load(const std::string& gedcom, const std::function<void(ImportWizardData&)>& choose = nullptr)
    {
        // The input and its log stay in the test's temporary folder. Tests read input.log later to
        // check what the import reported.
        const std::string path = Folder() + "input.ged";
        WriteWholeFile(path, gedcom);
        // The optional callback can change import options before the run, for example to turn on
        // structured names.
        GedcomRun run(*database_, path, Folder() + "input.log", choose);
        // An ASSERT in this helper returns only from Load, so a test keeps running after a failed
        // import; the log is streamed to explain the failure.
        ASSERT_TRUE(run.stored) << run.Log();
    }
    std::string Folder() const { return std::string(ImportFolderOf(folder_.str())); }
    // Exports in the format with the block's other choices; the file's bytes ("" when nothing was written).
    std::string Export(std::uint32_t format, bool expectSuccess = true)
    {
        // The block keeps its other choices between calls. A charset set once in a test therefore
        // applies to every later export in that test.
        block_.format = format;
        // Every export of a test writes the same out.ged, replacing the last one.
        std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", (Folder() + "out.ged").c_str());
        // Each export replaces the one before, as the user agreed.
        const platform::ReplaceConsent consent(block_.outputPath);
        // The result is checked against the caller's expectation, and failing formats pass false.
        const bool written = ExportGedcomFile(*database_, block_);
        EXPECT_EQ(written, expectSuccess);
        // A missing file reads as "", so a failed run that leaves no file returns empty text.
        return platform::FileExists(block_.outputPath) ? ReadWholeFile(block_.outputPath) : std::string();
    }
    // Master language, so the texts looked up by key match what the code under test wrote.
    ScopedLanguage language_ {ScopedLanguage::Master()};
    TestDatabase database_ {true};
    // A temporary folder per test, so inputs, logs and exports of different tests stay apart.
    TempPath folder_ {"x", "vestrada_gedcom_export_"};
    ExportWizardData block_;
};

TEST_F(GedcomExportTest, EmptyDatabaseIsHeaderAndTrailer)
{
    // GedcomToday is taken when the expected text is built, so the header date is today's.
    EXPECT_EQ(Export(ExportFormatGedcom55), "0 HEAD\r\n1 SOUR Vestrada\r\n2 VERS 1.4.3\r\n1 DATE " + GedcomToday() +
                                                "\r\n1 GEDC\r\n2 VERS 5.5\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR ANSI\r\n"
                                                "0 TRLR\r\n");
    // This charset stays on the block for the two exports that follow.
    block_.gedcomCharacterSet = GedcomCharsetAnsel;
    // The GEDCOM 4 header has no GEDC block; the program version sits on the SOUR line itself,
    // followed by a DEST line.
    EXPECT_EQ(Export(ExportFormatGedcom4), "0 HEAD\r\n1 SOUR Vestrada 1.4.3\r\n1 DEST PAF\r\n1 DATE " + GedcomToday() +
                                               "\r\n1 CHAR ANSEL\r\n0 TRLR\r\n");
    EXPECT_NE(Export(ExportFormatGedcom551).find("2 VERS 5.5.1\r\n"), std::string::npos);
}

TEST_F(GedcomExportTest, OwnerBecomesSubmitterU1)
{
    // snprintf keeps each header field within its array, terminator included.
    std::snprintf(database_->header.ownerName, sizeof database_->header.ownerName, "Ann Owner");
    std::snprintf(database_->header.ownerAddress1, sizeof database_->header.ownerAddress1, "1 Road");
    std::snprintf(database_->header.ownerCity, sizeof database_->header.ownerCity, "Town");
    const std::string text = Export(ExportFormatGedcom55);
    EXPECT_NE(text.find("1 SUBM @U1@\r\n"), std::string::npos);
    // The first address line goes on ADDR and the city on a CONT line under it.
    EXPECT_NE(text.find("0 @U1@ SUBM\r\n1 NAME Ann Owner\r\n1 ADDR 1 Road\r\n2 CONT Town\r\n"), std::string::npos);
    // With the block's default choices, no @S1@ xref appears.
    EXPECT_EQ(text.find("@S1@"), std::string::npos);
}

// A marriage without date or place, and a child with no SEX line, cover the Y value and the
// unknown sex.
const char* const CoupleWithChild = "0 HEAD\r\n1 CHAR ANSI\r\n"
                                    "0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n1 FAMS @F1@\r\n"
                                    "0 @I2@ INDI\r\n1 NAME Mary /Jones/\r\n1 SEX F\r\n1 FAMS @F1@\r\n"
                                    "0 @I3@ INDI\r\n1 NAME Kim /Smith/\r\n1 FAMC @F1@\r\n"
                                    "1 BIRT\r\n2 DATE ABT 1850\r\n2 PLAC Leeds, England\r\n"
                                    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 MARR\r\n"
                                    "0 TRLR\r\n";

TEST_F(GedcomExportTest, CoupleWithMarriageAndChildGiveOneFamily)
{
    Load(CoupleWithChild);
    const std::string text = Export(ExportFormatGedcom55);
    EXPECT_NE(text.find("0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n"), std::string::npos) << text;
    // A person without a SEX line goes out as SEX U.
    EXPECT_NE(text.find("0 @I3@ INDI\r\n1 NAME Kim /Smith/\r\n1 SEX U\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 BIRT\r\n2 DATE ABT 1850\r\n2 PLAC Leeds, England\r\n"), std::string::npos) << text;
    // Under GEDCOM 5.5, MARR Y precedes the members in the family record, which is the last record
    // before TRLR.
    EXPECT_NE(text.find("0 @F1@ FAM\r\n1 MARR Y\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n0 TRLR"),
              std::string::npos)
        << text;
    // Husband, wife and child all fall into one family.
    EXPECT_EQ(text.find("@F2@"), std::string::npos) << text;
    // Each partner is linked to the family once, the child once.
    for (const char* person : {"0 @I1@ INDI", "0 @I2@ INDI"}) {
        // The record runs from its head to the next level-0 xref line.
        const std::size_t start = text.find(person);
        const std::size_t end = text.find("0 @", start + 1);
        const std::string record = text.substr(start, end - start);
        // find equal to rfind, together with the check below, means the FAMS line appears exactly
        // once.
        EXPECT_EQ(record.find("1 FAMS @F1@"), record.rfind("1 FAMS @F1@")) << record;
        EXPECT_NE(record.find("1 FAMS @F1@"), std::string::npos) << record;
    }
    const std::size_t kim = text.find("0 @I3@ INDI");
    // Searches from Kim's record head, so the FAMC line found belongs to Kim or a later record.
    EXPECT_NE(text.find("1 FAMC @F1@", kim), std::string::npos);

    // GEDCOM 4 writes the marriage after the members. A marriage without a date or place says by its Y that
    // it took place.
    const std::string old = Export(ExportFormatGedcom4);
    // The same family under GEDCOM 4: members first, then MARR Y.
    EXPECT_NE(old.find("0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 MARR Y\r\n0 TRLR"),
              std::string::npos)
        << old;
}

TEST_F(GedcomExportTest, ChildOfTwoFamiliesKeepsEveryParent)
{
    // Sam is a child of the couple Tom and Ann, and of Eve alone through an adoption.
    Load("0 HEAD\r\n1 CHAR ANSI\r\n"
         "0 @I1@ INDI\r\n1 NAME Tom /Ash/\r\n1 SEX M\r\n0 @I2@ INDI\r\n1 NAME Ann /Birch/\r\n1 SEX F\r\n"
         "0 @I3@ INDI\r\n1 NAME Sam /Ash/\r\n1 FAMC @F1@\r\n1 FAMC @F2@\r\n2 PEDI adopted\r\n"
         "0 @I4@ INDI\r\n1 NAME Eve /Cole/\r\n1 SEX F\r\n"
         "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n"
         "0 @F2@ FAM\r\n1 WIFE @I4@\r\n1 CHIL @I3@\r\n0 TRLR\r\n");
    const std::string text = Export(ExportFormatGedcom55);
    const std::size_t sam = text.find("0 @I3@ INDI");
    // Sam's record ends where Eve's begins.
    const std::string record = text.substr(sam, text.find("0 @I4@", sam) - sam);
    EXPECT_NE(record.find("1 FAMC @F1@"), std::string::npos) << text;
    EXPECT_NE(record.find("1 FAMC @F2@"), std::string::npos) << text;
    // Eve, a mother with no husband, still gets a FAMS line to her own family.
    EXPECT_NE(text.find("0 @I4@ INDI\r\n1 NAME Eve /Cole/\r\n1 SEX F\r\n1 FAMS @F2@\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0 @F2@ FAM\r\n1 WIFE @I4@\r\n1 CHIL @I3@\r\n"), std::string::npos) << text;
    // Two families in, two families out: the mother alone does not give a third.
    EXPECT_EQ(text.find("@F3@"), std::string::npos) << text;
}

// The record of `xref` ("@I3@") in an exported text.
std::string RecordOf(const std::string& text, const std::string& xref)
{
    // Only a level-0 head starts with "0 " followed by the xref.
    const std::size_t start = text.find("0 " + xref + " ");
    if (start == std::string::npos)
        return std::string();
    // The +2 keeps the CR LF that ends the record. Exported texts end with a TRLR line, so a next
    // level-0 line is always found.
    return text.substr(start, text.find("\r\n0 ", start) + 2 - start);
}

TEST_F(GedcomExportTest, ChildOfTwoCouplesOfOneParentGoesOutInEach)
{
    // A father with two wives, a marriage with each; Sam is a child of both couples, Ann of the first only.
    // A mother with two husbands, married to the first only: Kay is a child of both.
    Load("0 HEAD\r\n1 CHAR ANSI\r\n"
         "0 @I1@ INDI\r\n1 NAME Tom /Ash/\r\n1 SEX M\r\n0 @I2@ INDI\r\n1 NAME Eve /Birch/\r\n1 SEX F\r\n"
         "0 @I3@ INDI\r\n1 NAME Ruth /Cole/\r\n1 SEX F\r\n0 @I4@ INDI\r\n1 NAME Sam /Ash/\r\n1 SEX M\r\n"
         "0 @I5@ INDI\r\n1 NAME Ann /Ash/\r\n1 SEX F\r\n"
         "0 @I6@ INDI\r\n1 NAME Liv /Dale/\r\n1 SEX F\r\n0 @I7@ INDI\r\n1 NAME Ole /Eng/\r\n1 SEX M\r\n"
         "0 @I8@ INDI\r\n1 NAME Bo /Fisk/\r\n1 SEX M\r\n0 @I9@ INDI\r\n1 NAME Kay /Eng/\r\n1 SEX F\r\n"
         "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n2 DATE 1870\r\n1 CHIL @I4@\r\n1 CHIL @I5@\r\n"
         "0 @F2@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I3@\r\n1 MARR\r\n2 DATE 1875\r\n1 CHIL @I4@\r\n"
         "0 @F3@ FAM\r\n1 HUSB @I7@\r\n1 WIFE @I6@\r\n1 MARR\r\n1 CHIL @I9@\r\n"
         "0 @F4@ FAM\r\n1 HUSB @I8@\r\n1 WIFE @I6@\r\n1 CHIL @I9@\r\n0 TRLR\r\n");
    // Family numbers may differ between formats, so families are matched by their members rather
    // than their xrefs.
    for (const std::uint32_t format : {ExportFormatGedcom55, ExportFormatGedcom4}) {
        SCOPED_TRACE(format);
        const std::string text = Export(format);
        // The families, each with its couple and children; none of a parent alone.
        std::map<std::string, std::string> families; // members -> number
        // Each " FAM\r\n" ends a family record head.
        for (std::size_t at = text.find(" FAM\r\n"); at != std::string::npos; at = text.find(" FAM\r\n", at + 1)) {
            // Walks back from the tag to the start of its "0 @F" line.
            const std::size_t start = text.rfind("0 @F", at);
            // Takes the xref between "0 " and " FAM".
            const std::string xref = text.substr(start + 2, at - start - 2);
            const std::string record = RecordOf(text, xref);
            std::string members;
            // Collecting HUSB, then WIFE, then CHIL lines builds the key in a fixed tag order.
            // Children keep their order in the record.
            for (const char* tag : {"1 HUSB ", "1 WIFE ", "1 CHIL "})
                for (std::size_t line = record.find(tag); line != std::string::npos; line = record.find(tag, line + 1))
                    members += record.substr(line + 2, record.find("\r\n", line) - line - 2) + " ";
            // Two families with the same members would share one key, and the size check below
            // would catch that.
            families[members] = xref;
        }
        const std::set<std::string> expected = {
            "HUSB @I1@ WIFE @I2@ CHIL @I4@ CHIL @I5@ ", "HUSB @I1@ WIFE @I3@ CHIL @I4@ ",
            "HUSB @I7@ WIFE @I6@ CHIL @I9@ ", "HUSB @I8@ WIFE @I6@ CHIL @I9@ "};
        // Four couples in, four families out, none of them a lone parent.
        ASSERT_EQ(families.size(), expected.size()) << text;
        for (const std::string& members : expected)
            ASSERT_EQ(families.count(members), 1u) << members << "\n" << text;
        // Each child links to each family it is in, and each parent to each family of its own, once.
        const auto links = [&](const std::string& person, const char* tag) {
            std::multiset<std::string> found;
            const std::string record = RecordOf(text, person);
            for (std::size_t line = record.find(tag); line != std::string::npos; line = record.find(tag, line + 1))
                found.insert(record.substr(line + 7, record.find("\r\n", line) - line - 7));
            return found;
        };
        // at() fails the test if an expected family is missing.
        const std::string first = families.at("HUSB @I1@ WIFE @I2@ CHIL @I4@ CHIL @I5@ ");
        const std::string second = families.at("HUSB @I1@ WIFE @I3@ CHIL @I4@ ");
        const std::string married = families.at("HUSB @I7@ WIFE @I6@ CHIL @I9@ ");
        const std::string bare = families.at("HUSB @I8@ WIFE @I6@ CHIL @I9@ ");
        EXPECT_EQ(links("@I4@", "1 FAMC "), (std::multiset<std::string> {first, second})) << text;
        EXPECT_EQ(links("@I5@", "1 FAMC "), (std::multiset<std::string> {first})) << text;
        EXPECT_EQ(links("@I9@", "1 FAMC "), (std::multiset<std::string> {married, bare})) << text;
        EXPECT_EQ(links("@I1@", "1 FAMS "), (std::multiset<std::string> {first, second})) << text;
        EXPECT_EQ(links("@I6@", "1 FAMS "), (std::multiset<std::string> {married, bare})) << text;
        // Ruth, the second wife, links only to her own couple.
        EXPECT_EQ(links("@I3@", "1 FAMS "), (std::multiset<std::string> {second})) << text;
        EXPECT_EQ(links("@I8@", "1 FAMS "), (std::multiset<std::string> {bare})) << text;
    }
}

const char* const Sourced = "0 HEAD\r\n1 CHAR ANSI\r\n"
                            "0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 SEX F\r\n"
                            "1 BIRT\r\n2 DATE 5 MAR 1790\r\n2 SOUR @S1@\r\n3 PAGE p. 4\r\n3 QUAY 2\r\n"
                            "1 NOTE First line\r\n2 CONT second line\r\n"
                            "0 @S1@ SOUR\r\n1 TITL Parish register\r\n1 AUTH Clerk\r\n"
                            "0 TRLR\r\n";

TEST_F(GedcomExportTest, CitationsOnlyWithSourcesAndNeverUnderGedcom4)
{
    Load(Sourced);
    block_.includeSources = 1;
    const std::string text = Export(ExportFormatGedcom55);
    // Under GEDCOM 5.5 the citation keeps its page and quality lines under the event.
    EXPECT_NE(text.find("2 SOUR @S1@\r\n3 PAGE p. 4\r\n3 QUAY 2\r\n"), std::string::npos) << text;
    // AUTH comes before TITL, and ABBR and PUBL are written even when empty.
    EXPECT_NE(text.find("0 @S1@ SOUR\r\n1 AUTH Clerk\r\n1 TITL Parish register\r\n1 ABBR \r\n1 PUBL \r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("1 NOTE First line\r\n2 CONT second line\r\n"), std::string::npos) << text;
    // GEDCOM 4 has no SOUR records, so nothing may point at one, whatever the block says.
    const std::string old = Export(ExportFormatGedcom4);
    EXPECT_EQ(old.find("SOUR @S"), std::string::npos) << old;
    EXPECT_EQ(old.find("0 @S"), std::string::npos) << old;
    // With sources off, no record and no citation names @S1@.
    block_.includeSources = 0;
    const std::string without = Export(ExportFormatGedcom55);
    EXPECT_EQ(without.find("@S1@"), std::string::npos) << without;
}

TEST_F(GedcomExportTest, RepositoriesWithTheirAddressBlocks)
{
    Load("0 HEAD\r\n1 CHAR ANSI\r\n"
         "0 @R1@ REPO\r\n1 NAME County Archive\r\n1 ADDR 1 Main Street\r\n2 CONT Leeds\r\n1 PHON 0113 555\r\n"
         "1 EMAIL desk@archive.example\r\n1 WWW http://archive.example\r\n"
         "0 @S1@ SOUR\r\n1 TITL Register\r\n1 REPO @R1@\r\n2 CALN MS 12\r\n0 TRLR\r\n");
    // Repositories only make sense with the sources that point to them, so both choices are set.
    block_.includeSources = block_.includeRepositories = 1;
    const std::string text = Export(ExportFormatGedcom55);
    EXPECT_NE(text.find("0 @R1@ REPO\r\n1 NAME County Archive\r\n1 ADDR 1 Main Street\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 PHON 0113 555\r\n"), std::string::npos) << text;
    // The WWW line the input had is not written under 5.5.
    EXPECT_EQ(text.find("1 WWW"), std::string::npos) << "GEDCOM 5.5 has no web address";
    EXPECT_NE(text.find("1 REPO @R1@\r\n2 CALN MS 12\r\n"), std::string::npos) << text;
    // 5.5.1 writes the email and web lines after the phone.
    const std::string newer = Export(ExportFormatGedcom551);
    // An at sign of a value goes out doubled, as GEDCOM writes it and readers take it back.
    EXPECT_NE(newer.find("1 PHON 0113 555\r\n1 EMAIL desk@@archive.example\r\n1 WWW http://archive.example\r\n"),
              std::string::npos)
        << newer;
    EXPECT_EQ(newer.find("FAX"), std::string::npos) << "an empty fax writes no line";
    // Sources are still on; with repositories off, neither a REPO record nor the source's REPO
    // pointer is written.
    block_.includeRepositories = 0;
    const std::string without = Export(ExportFormatGedcom55);
    EXPECT_EQ(without.find("REPO"), std::string::npos) << without;
}

TEST_F(GedcomExportTest, AnselNamesComeBackThroughTheReader)
{
    // The input is ANSI, so the database holds the unconverted bytes.
    Load("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME \xC7" "a\xE7" "a /\xC5str\xF6m/\r\n"
         "1 NOTE 20\xB0 C, \xE9t\xE9\r\n0 TRLR\r\n");
    block_.gedcomCharacterSet = GedcomCharsetAnsel;
    const std::string text = Export(ExportFormatGedcom55);
    EXPECT_NE(text.find("1 CHAR ANSEL\r\n"), std::string::npos);
    // The name's marked letters go out in ANSEL form, each mark before its letter.
    EXPECT_NE(text.find("1 NAME \xF0" "Ca\xF0" "ca /\xEA" "Astr\xE8" "om/\r\n"), std::string::npos) << text;
    // Imported again, the names and the note are what they were.
    TestDatabase again(true);
    GedcomRun run(*again, block_.outputPath, Folder() + "again.log");
    ASSERT_TRUE(run.stored) << run.Log();
    const auto person = ReadRow<PersonRow>(*again, TablePerson, 1);
    // Name parts are compared, not the raw line, so the reader must have converted ANSEL back to
    // the stored form.
    EXPECT_EQ(NameParts(*again, person.nameId), NameParts(*database_, ReadRow<PersonRow>(*database_, TablePerson, 1).nameId));
    // A person's NOTE arrives as an information note.
    EXPECT_NE(text.find("1 NOTE 20\xC0 C, \xE2" "et\xE2" "e\r\n"), std::string::npos) << text;
    // A person's NOTE is stored as one information row.
    ASSERT_EQ(CountRows(*again, TableInfo), 1);
    // The note's bytes are exactly those of the input, so the conversion was undone on import.
    EXPECT_EQ(NoteOf(*again, ReadRow<InfoRow>(*again, TableInfo, 1).textId), "20\xB0 C, \xE9t\xE9");
}

TEST_F(GedcomExportTest, FailedWriteRemovesTheFile)
{
    Load(CoupleWithChild);
    // One fault is set just around this export and switched off at once, so later file reads are
    // unaffected.
    platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, 1);
    // A failing run returns false, and Export then finds no file and answers "".
    const std::string text = Export(ExportFormatGedcom55, false);
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(platform::FileExists(block_.outputPath));
}

// A database another process holds for the moment reads as empty: every format fails rather than writing a
// file of nothing, and leaves no file.
TEST_F(GedcomExportTest, ADatabaseHeldElsewhereFailsAndLeavesNoFile)
{
    Load(CoupleWithChild);
    platform::FileOpenOptions options;
    options.access = platform::FileAccess::ReadWrite;
    // A second read-write handle on the database file stays open for the rest of the test.
    const platform::File held = platform::File::Open(database_->path, options);
    ASSERT_TRUE(held.IsOpen());
    EXPECT_EQ(Export(ExportFormatGedcom55, false), "");
    EXPECT_FALSE(platform::FileExists(block_.outputPath));
    // The other writers, called through ExportFile, must fail the same way.
    for (const std::uint32_t format : {ExportFormatWexmor20, ExportFormatGedml, ExportFormatGedcom6Xml, ExportFormatCsv}) {
        ExportWizardData block;
        // A fresh block for each format, so no choice from another format carries over.
        InitExportWizardData(block);
        block.format = format;
        std::snprintf(block.outputPath, sizeof block.outputPath, "%s", (Folder() + "held.out").c_str());
        if (format == ExportFormatCsv) {
            // The CSV writer needs a record kind, prepared columns and at least one selected
            // column. With all three set, the failure must come from the held database.
            ChooseCsvRecordKind(block, CsvPersons);
            PrepareCsvColumns(block);
            ASSERT_TRUE(SelectCsvColumn(block, 0));
        }
        EXPECT_FALSE(ExportFile(*database_, block)) << format;
        EXPECT_FALSE(platform::FileExists(block.outputPath)) << format;
    }
    ExportWizardData pages;
    InitExportWizardData(pages);
    pages.format = ExportFormatHtml;
    std::snprintf(pages.outputPath, sizeof pages.outputPath, "%s", (Folder() + "held.htm").c_str());
    // The HTML pages report their result as a struct; an empty failedPath means no single page
    // file is named as failed.
    const HtmlExportResult result = ExportHtmlPages(*database_, pages);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.failedPath, "");
    EXPECT_FALSE(platform::FileExists(pages.outputPath));
}

TEST_F(GedcomExportTest, CancelRemovesTheFileAndUnwritablePathFails)
{
    Load(CoupleWithChild);
    block_.format = ExportFormatGedcom55;
    std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", (Folder() + "cancel.ged").c_str());
    int calls = 0;
    // The callback answers whether to go on. It allows the first call and stops at the second, so
    // the run is cancelled after two calls.
    EXPECT_FALSE(ExportGedcomFile(*database_, block_, [&](int) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(platform::FileExists(block_.outputPath));
    // A path inside a folder that does not exist cannot be written.
    std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", (Folder() + "missing/out.ged").c_str());
    EXPECT_FALSE(ExportGedcomFile(*database_, block_));
    block_.format = ExportFormatCsv;
    std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", (Folder() + "out.csv").c_str());
    // The GEDCOM writer refuses the CSV format and leaves no file.
    EXPECT_FALSE(ExportGedcomFile(*database_, block_));
    EXPECT_FALSE(platform::FileExists(block_.outputPath));
}

TEST_F(GedcomExportTest, Gedcom551ForcesExternalAttachments)
{
    // The export changes the block in place; the database is empty, which is enough for the check.
    block_.gedcomAttachments = GedcomAttachmentsInternal;
    Export(ExportFormatGedcom551);
    EXPECT_EQ(block_.gedcomAttachments, GedcomAttachmentsExternal);
}

TEST_F(GedcomExportTest, DeletedPersonIdsAreSkipped)
{
    Load(CoupleWithChild);
    {
        // The braces end the record object before the export reads the database.
        PersonRecord kim(3, *database_);
        ASSERT_TRUE(kim.Delete());
    }
    // The comma expression sets the format first and then passes block_. The output path is filled
    // in after construction and before Start.
    GedcomExport run(*database_, (block_.format = ExportFormatGedcom55, block_));
    std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", (Folder() + "out.ged").c_str());
    ASSERT_TRUE(run.Start());
    // The count still includes the deleted id, 3 persons, while stepping skips it.
    EXPECT_EQ(run.Counts().persons, 3);
    // Step answers true while work remains.
    while (run.Step()) {
    }
    ASSERT_TRUE(run.Finish());
    const std::string text = ReadWholeFile(block_.outputPath);
    EXPECT_NE(text.find("0 @I2@ INDI"), std::string::npos);
    EXPECT_EQ(text.find("0 @I3@ INDI"), std::string::npos);
    // Kim was the only child, so no CHIL line is left.
    EXPECT_EQ(text.find("CHIL"), std::string::npos);
}

// What a file holds comes back from the export as it was: each of these once went missing or changed.
const char* const Losses =
    "0 HEAD\r\n1 CHAR ANSI\r\n"
    "0 @I1@ INDI\r\n1 NAME Tom /Ash/\r\n1 SEX M\r\n"
    "1 BIRT\r\n2 TYPE Civil registration\r\n2 DATE INT 31 DEC 1897 (12/31/97)\r\n"
    "1 DEAT\r\n2 TYPE Accident\r\n2 ADDR 1 Mill Lane\r\n3 CONT Leeds\r\n"
    "1 EVEN\r\n2 TYPE A type whose name is longer than its field\r\n"
    "1 CREM Y\r\n1 WILL\r\n2 DATE INT 2 TVT 5758 (a Hebrew date)\r\n"
    "1 FACT blue\r\n2 TYPE Eye colour\r\n1 NCHI 3\r\n1 OCCU smith\r\n2 ADDR The forge\r\n"
    "0 @I2@ INDI\r\n1 NAME Ann /Birch/\r\n2 SOUR @S1@\r\n3 PAGE a page reference far longer than thirty-one characters\r\n"
    "1 SEX F\r\n"
    "0 @I3@ INDI\r\n1 NAME Sam /Ash/\r\n1 SEX M\r\n1 FAMC @F1@\r\n1 FAMC @F2@\r\n2 PEDI foster\r\n"
    "1 ADOP\r\n2 FAMC @F3@\r\n3 ADOP HUSB\r\n"
    "0 @I4@ INDI\r\n1 NAME Bob /Cole/\r\n1 SEX M\r\n0 @I5@ INDI\r\n1 NAME Eve /Dale/\r\n1 SEX F\r\n"
    "0 @I6@ INDI\r\n1 NAME Ray /Fox/\r\n1 SEX M\r\n0 @I7@ INDI\r\n1 NAME Una /Gray/\r\n1 SEX F\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n"
    "0 @F2@ FAM\r\n1 HUSB @I4@\r\n1 WIFE @I5@\r\n1 CHIL @I3@\r\n"
    "0 @F3@ FAM\r\n1 HUSB @I6@\r\n1 WIFE @I7@\r\n1 CHIL @I3@\r\n"
    "0 @S1@ SOUR\r\n1 TITL Register\r\n"
    "0 TRLR\r\n";

TEST_F(GedcomExportTest, WhatTheFileHoldsComesBackAsItWas)
{
    Load(Losses);
    block_.includeSources = 1;
    // 5.5.1 with sources, so the citations and the name's SOUR line are written.
    const std::string text = Export(ExportFormatGedcom551);
    struct Piece {
        const char* what;
        const char* lines;
    } pieces[] = {
        {"the blank before the surname", "1 NAME Tom /Ash/\r\n"},
        {"an event's type", "1 BIRT\r\n2 TYPE Civil registration\r\n2 DATE 31 DEC 1897\r\n"},
        {"an event's address", "1 DEAT Y\r\n2 TYPE Accident\r\n2 ADDR 1 Mill Lane\r\n3 CONT Leeds\r\n"},
        {"a fact of its own type", "1 FACT blue\r\n2 TYPE Eye colour\r\n"},
        {"a generic event, whose value is no Y", "1 EVEN\r\n2 TYPE A type whose name"},
        {"an event known only to have happened", "1 CREM Y\r\n"},
        {"an interpreted date that cannot be read", "1 WILL\r\n2 DATE (2 TVT 5758 (a Hebrew date))\r\n"},
        {"an attribute the import once typed anew", "1 NCHI 3\r\n"},
        {"an attribute's address", "1 OCCU smith\r\n2 ADDR The forge\r\n"},
        {"a cited name once only, its citation under it", "1 NAME Ann /Birch/\r\n2 SOUR @S1@\r\n"},
        {"the kind of a child", "2 PEDI foster\r\n"},
        {"an adopting father", "2 PEDI adopted\r\n"},
    };
    for (const Piece& piece : pieces)
        EXPECT_NE(text.find(piece.lines), std::string::npos) << piece.what << "\n" << text;
    // Searching again after the first match finds no second NAME line for Ann.
    EXPECT_EQ(text.find("NAME Ann /Birch/", text.find("NAME Ann /Birch/") + 1), std::string::npos) << text;
    // Couples without events stay the FAM records they were: no invented event.
    EXPECT_EQ(text.find("2 TYPE Family"), std::string::npos) << text;
    // Each input couple is still a couple, and no husband is paired with another couple's wife.
    for (const char* couple : {"1 HUSB @I1@\r\n1 WIFE @I2@\r\n", "1 HUSB @I4@\r\n1 WIFE @I5@\r\n"})
        EXPECT_NE(text.find(couple), std::string::npos) << couple << text;
    EXPECT_EQ(text.find("1 HUSB @I1@\r\n1 WIFE @I5@"), std::string::npos) << text;
    EXPECT_EQ(text.find("1 HUSB @I4@\r\n1 WIFE @I2@"), std::string::npos) << text;

    // Read back through the program's own import, every person is what it was, field by field.
    TestDatabase again(true, "again.vdb");
    GedcomRun run(*again, block_.outputPath, Folder() + "again.log");
    ASSERT_TRUE(run.stored) << run.Log();
    const std::vector<PersonRecordText> before = ExpectSamePersonRecords(*database_, *again);
    ASSERT_GE(before.size(), 2u);
    // Couples read back equal couples imported from the input.
    EXPECT_EQ(ReadFamilies(*again).couples, ReadFamilies(*database_).couples);

    // What the fields could not hold is kept in the record's free text, and the log says so.
    const PersonRecordText& tom = before[0];
    // Substring search over every assertion line of a record.
    const auto has = [](const PersonRecordText& record, const std::string& piece) {
        for (const std::string& assertion : record.assertions)
            if (assertion.find(piece) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(tom, "A type whose name is longer than its field")) << ::testing::PrintToString(tom.assertions);
    EXPECT_TRUE(has(tom, "(12/31/97)")) << ::testing::PrintToString(tom.assertions);
    // The birth's stored assertion names its type and tag, followed by its date; the string is
    // compared as stored.
    EXPECT_TRUE(has(tom, "event|Civil registration/BIRT|1:0,255,31.12.1897"))
        << ::testing::PrintToString(tom.assertions);
    // The page that the field could not hold is still present in the record's free text.
    EXPECT_TRUE(has(before[1], "|a page reference far longer than thirty-one characters"))
        << ::testing::PrintToString(before[1].assertions);
    // The log of the first import, written by Load, reports the page that was cut.
    const std::string log = ReadWholeFile(Folder() + "input.log");
    // The expected message is built from the same language texts, with the excerpt of record 1 and
    // the full page.
    EXPECT_NE(log.find(SubstituteText(GetLanguageText("IMPORT_CUT_PAGE"),
                                      {SubstituteText(GetLanguageText("IMPORT_RECORD_EXCERPT"), {"1"}),
                                       "a page reference far longer than thirty-one characters"})),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(GetLanguageText("GEDCOM_IMPORT_ERROR22")), std::string::npos) << log;
    // Sam: foster child of Bob and Eve, child of Tom and Ann, adopted by Ray, Una's child by birth.
    EXPECT_TRUE(has(before[2], "relationship|0|4|2")) << ::testing::PrintToString(before[2].assertions);
    EXPECT_TRUE(has(before[2], "relationship|0|6|1")) << ::testing::PrintToString(before[2].assertions);
    EXPECT_TRUE(has(before[2], "relationship|0|7|0")) << ::testing::PrintToString(before[2].assertions);
}

// A FACT without TYPE is an attribute of the type named by code 0 of the converter's texts, as the event-type
// list shows it, carrying the tag FACT; an export names that type.
TEST_F(GedcomExportTest, AFactWithoutTypeIsOfTheTypeFact)
{
    // One FACT line without a TYPE gives exactly one attribute row.
    Load("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Ann /Ash/\r\n1 FACT Blue eyes\r\n0 TRLR\r\n");
    ASSERT_EQ(CountRows(*database_, TableAttribute2), 1);
    {
        // The event type is read inside a read transaction, which closes at the brace before the
        // export.
        EngineTransaction reading(database_->file, TLV_READ);
        const EventType type(ReadRow<AttributeRow>(*database_, TableAttribute2, 1).typeId, *database_);
        EXPECT_STREQ(type.row.name, "Fact");
        // The type's name equals the language text with code 0.
        EXPECT_STREQ(type.row.name, GetLanguageText("GEDCOM_IMPORT_ERROR0"));
        // The plus prints the tag as a number if the check fails.
        EXPECT_EQ(+type.row.gedcomTag, FindGedcomTag("FACT"));
    }
    const std::string text = Export(ExportFormatGedcom55);
    // On export the attribute names its type on a TYPE line.
    EXPECT_NE(text.find("1 FACT Blue eyes\r\n2 TYPE Fact\r\n"), std::string::npos) << text;
}

// What a family record cites, each relationship of its children and each event of the family cite as well, the
// event after what it cites itself; the family's notes belong to both partners. A couple with neither child nor
// event is carried by an event of the family type, which cites the family record; its notes too belong to both.
// The export gives the family record what all of them cite alike, once, and the import spreads it again.
const char* const CitedFamilies =
    "0 HEAD\r\n1 CHAR ANSI\r\n"
    "0 @I1@ INDI\r\n1 NAME Tom /Ash/\r\n1 SEX M\r\n0 @I2@ INDI\r\n1 NAME Ann /Birch/\r\n1 SEX F\r\n"
    "0 @I3@ INDI\r\n1 NAME Sam /Ash/\r\n0 @I4@ INDI\r\n1 NAME Bob /Cole/\r\n1 SEX M\r\n"
    "0 @I5@ INDI\r\n1 NAME Eve /Dale/\r\n1 SEX F\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 SOUR @S1@\r\n2 PAGE 12\r\n"
    "1 MARR\r\n2 DATE 1900\r\n2 SOUR @S2@\r\n1 NOTE Married in secret\r\n"
    "0 @F2@ FAM\r\n1 HUSB @I4@\r\n1 WIFE @I5@\r\n1 SOUR @S1@\r\n2 PAGE 40\r\n1 NOTE Never wed\r\n"
    "0 @S1@ SOUR\r\n1 TITL Parish register\r\n0 @S2@ SOUR\r\n1 TITL Marriage book\r\n0 TRLR\r\n";

TEST_F(GedcomExportTest, AFamilysCitationsReachEachRelationshipAndEventAndItsNotesBothPartners)
{
    Load(CitedFamilies);
    // The records are checked straight after import, before any export.
    const std::vector<PersonRecordText> records = ReadPersonRecords(*database_);
    ASSERT_EQ(records.size(), 5u);
    // The citation of the family record to the parish register on page 12.
    const std::string parish = "[Parish register|12|0||]";
    // Tom holds the marriage, citing its own marriage book before the family's parish citation,
    // the shared note, and the relationship to Sam citing the parish.
    const std::vector<std::string> tom = {
        "event|Marriage/MARR|1:0,255,0.0.1900/255:0,255,0.0.0/255||||[Marriage book||0||]" + parish + "|with 2",
        "info|Married in secret|", "relationship|1|3|0|" + parish};
    EXPECT_EQ(records[0].assertions, tom);
    // Sam's relationship to each parent carries the family's citation.
    const std::vector<std::string> sam = {"relationship|0|1|0|" + parish, "relationship|0|2|0|" + parish};
    EXPECT_EQ(records[2].assertions, sam);
    // Eve's couple has no child and no event, so it is carried by a family-type event citing page
    // 40, and its note is hers too.
    const std::vector<std::string> eve = {"event|" + std::string(GetLanguageText("GEDCOM_FAMILY")) +
                                              "/FAM|text:||||[Parish register|40|0||]|with 4",
                                          "info|Never wed|"};
    EXPECT_EQ(records[4].assertions, eve);
    // Each family note is stored once and shared by both partners, two rows in all.
    EXPECT_EQ(CountRows(*database_, TableInfo), 2);
    // The marriage and the family-type event, two events in all.
    EXPECT_EQ(CountRows(*database_, TableEvent2), 2);

    // Out: the family records cite their source once, the marriage its own.
    block_.includeSources = 1;
    const std::string text = Export(ExportFormatGedcom55);
    const std::size_t first = text.find("0 @F1@ FAM\r\n");
    ASSERT_NE(first, std::string::npos) << text;
    // The first family record, up to the next level-0 xref line.
    const std::string family = text.substr(first, text.find("0 @", first + 1) - first);
    // The marriage and its own citation come first, then the family's citation once, then the
    // members.
    EXPECT_NE(family.find("1 MARR\r\n2 DATE 1900\r\n2 SOUR @S2@\r\n1 SOUR @S1@\r\n2 PAGE 12\r\n1 HUSB"),
              std::string::npos)
        << family;
    // The second couple goes out as a plain family record citing page 40, with no family-type
    // event written.
    EXPECT_NE(text.find("1 SOUR @S1@\r\n2 PAGE 40\r\n1 HUSB @I4@\r\n1 WIFE @I5@\r\n"), std::string::npos) << text;

    // And in again: every person as it was.
    TestDatabase again(true, "again.vdb");
    GedcomRun run(*again, block_.outputPath, Folder() + "again.log");
    ASSERT_TRUE(run.stored) << run.Log();
    ExpectSamePersonRecords(*database_, *again);
}

// Structured names: the parts the NAME line cannot tell go out under it, and come back as they were.
TEST_F(GedcomExportTest, NamePartsGoOutUnderTheName)
{
    // The same option is used on both imports, so the round trip compares like with like.
    const auto structured = [](ImportWizardData& block) { block.gedcomStructuredName = 1; };
    Load("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Joseph /Torture/\r\n2 NPFX Prof.\r\n2 GIVN Joseph\r\n"
         "2 NICK Joe\r\n2 SPFX Le\r\n2 SURN Torture\r\n2 NSFX Jr.\r\n1 NAME Brunty\r\n"
         "0 @I2@ INDI\r\n1 NAME Ann /Berg/\r\n2 GIVN Ann\r\n2 SURN Berg\r\n0 TRLR\r\n",
         structured);
    const std::string text = Export(ExportFormatGedcom55);
    // The NAME line is rebuilt from all parts in order, and each part follows on its own line.
    EXPECT_NE(text.find("1 NAME Prof. Joseph Joe Le /Torture/ Jr.\r\n2 NPFX Prof.\r\n2 GIVN Joseph\r\n2 NICK Joe\r\n"
                        "2 SPFX Le\r\n2 SURN Torture\r\n2 NSFX Jr.\r\n1 SEX"),
              std::string::npos)
        << text;
    // A name without parts under it is still a name, of a part of unknown kind that the line holds alone.
    EXPECT_NE(text.find("1 NAME Brunty\r\n0 @I2@"), std::string::npos) << text;
    EXPECT_NE(text.find("1 NAME Ann /Berg/\r\n2 GIVN Ann\r\n2 SURN Berg\r\n1 SEX"), std::string::npos) << text;
    // GEDCOM 4 writes no nickname line.
    EXPECT_EQ(Export(ExportFormatGedcom4).find("NICK"), std::string::npos);

    // The last export was GEDCOM 4, so this one restores a 5.5 file in out.ged before the import.
    Export(ExportFormatGedcom55);
    TestDatabase again(true, "again.vdb");
    GedcomRun run(*again, block_.outputPath, Folder() + "again.log", structured);
    ASSERT_TRUE(run.stored) << run.Log();
    const std::vector<PersonRecordText> before = ExpectSamePersonRecords(*database_, *again);
    ASSERT_FALSE(before.empty());
    // The second, partless name is kept in the first person's assertions.
    EXPECT_NE(::testing::PrintToString(before[0].assertions).find("Brunty"), std::string::npos)
        << ::testing::PrintToString(before[0].assertions);
}

// A long value: ANSI writes it whole, ANSEL keeps to 255 bytes without cutting a mark from its letter.
TEST_F(GedcomExportTest, LongValuesInBothCharacterSets)
{
    // Four-byte pieces with two marked letters each. In ANSEL a piece takes six bytes, so the
    // 300-byte title, 75 pieces, would need 450.
    std::string title;
    while (title.size() < 300)
        title += "\xE9t\xE9 ";
    title.resize(300);
    Load("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 OCCU " + title + "\r\n0 TRLR\r\n");
    // The same title under each charset, with the block's charset changed in turn.
    for (const std::uint8_t charset : {GedcomCharsetAnsi, GedcomCharsetAnsel}) {
        block_.gedcomCharacterSet = charset;
        const std::string text = Export(ExportFormatGedcom55);
        const std::size_t at = text.find("1 OCCU ");
        ASSERT_NE(at, std::string::npos);
        // The value runs from after "1 OCCU " to the line's CR LF.
        const std::string value = text.substr(at + 7, text.find("\r\n", at) - at - 7);
        if (charset == GedcomCharsetAnsi) {
            EXPECT_EQ(value, title);
        } else {
            EXPECT_LE(value.size(), 255u);
            const auto last = static_cast<unsigned char>(value.back());
            // The test counts bytes from 0xE0 up as marks. A mark at the end would have lost its
            // letter to the cut.
            EXPECT_FALSE(last >= 0xE0) << "a bare mark ends the value";
        }
        // A database name per charset, since both runs share the test folder.
        TestDatabase again(true, charset == GedcomCharsetAnsi ? "ansi.vdb" : "ansel.vdb");
        GedcomRun run(*again, block_.outputPath, Folder() + "long.log");
        ASSERT_TRUE(run.stored) << run.Log();
        const std::vector<PersonRecordText> read = ReadPersonRecords(*again);
        ASSERT_EQ(read.size(), 1u);
        // The one attribute is the person's first assertion.
        const std::string& occupation = read[0].assertions.front();
        if (charset == GedcomCharsetAnsi)
            EXPECT_NE(occupation.find(title), std::string::npos) << occupation;
        else
            EXPECT_NE(occupation.find(title.substr(0, 100)), std::string::npos) << occupation;
    }
}

// ---- Round trip -------------------------------------------------------------------------------------------

// A person's events as "tag|date|place", sorted: the type's GEDCOM tag rather than its name, since an
// import names the types it makes from the file it reads.
std::vector<std::string> EventKeysOf(Database& database, std::int32_t person)
{
    std::vector<std::string> keys =
        DescribeEventsOf(database, person, [&](const EventRow& event, const EventType& type) {
            // A type may have no tag text, so tag can be null.
            const char* tag = GedcomTagText(type.row.gedcomTag);
            const DateRange date = LoadDateRange(event.date);
            // The kind of range counts too, unless the date is in words.
            const std::string range = date.type == DateRangeText ? "" : std::to_string(date.type) + ":";
            // EVEN and untagged types fall back to the type's name, since the tag alone would not
            // tell them apart.
            return std::string(tag != nullptr && type.row.gedcomTag != GedcomEven ? tag : type.row.name) + "|" +
                   range + EventDateText(date) + "|" + EventPlaceText(database, event.placeId);
        });
    // Sorting makes the comparison independent of the order in which events are stored.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Counts and sampled contents of a database, compared field by field after a round trip.
struct Snapshot {
    int persons = 0, events = 0, sources = 0, notes = 0, places = 0;
    StoredFamilies families;
    std::vector<std::string> names;
    // One sorted list of event keys for each sampled person, in the order of the names list.
    std::vector<std::vector<std::string>> events_;
    std::vector<std::string> sources_; // author, title, short title, publication facts, text and note
};

Snapshot Take(Database& database)
{
    Snapshot snapshot;
    snapshot.persons = CountRows(database, TablePerson);
    snapshot.events = CountRows(database, TableEvent2);
    snapshot.sources = CountRows(database, TableSource);
    snapshot.places = CountRows(database, TablePlace2);
    snapshot.families = ReadFamilies(database);
    // Samples about forty persons. The step is persons/40 but at least 1, so 100 persons give a
    // step of 2 and 50 samples (ids 1, 3, up to 99), while fewer than 80 persons give a step of 1.
    for (std::int32_t id = 1; id <= snapshot.persons; id += std::max(1, snapshot.persons / 40)) {
        const auto person = ReadRow<PersonRow>(database, TablePerson, id);
        // Name parts and the person's note, joined by a bar.
        snapshot.names.push_back(NameParts(database, person.nameId) + "|" + NoteOf(database, person.noteId));
        snapshot.events_.push_back(EventKeysOf(database, id));
    }
    // Every source is compared, not a sample.
    for (std::int32_t id = 1; id <= snapshot.sources; ++id) {
        const auto source = ReadRow<SourceRow>(database, TableSource, id);
        snapshot.sources_.push_back(std::string(source.author) + "|" + source.title + "|" + source.shortTitle + "|" +
                                    source.published + "|" + NoteOf(database, source.textId) + "|" +
                                    NoteOf(database, source.noteId));
    }
    return snapshot;
}

void ExpectSurvivesRoundTrip(const std::string& path, std::uint8_t charset)
{
    SCOPED_TRACE(path);
    // Each call has its own temporary folder, so parameterised tests running side by side do not
    // share files.
    TempPath folder("x", "vestrada_gedcom_roundtrip_");
    const std::string here(ImportFolderOf(folder.str()));
    TestDatabase first(true, "first.vdb");
    {
        // The braces end each import run before the next step uses the database.
        GedcomRun run(*first, path, here + "first.log");
        ASSERT_TRUE(run.stored) << run.Log();
    }
    ExportWizardData block;
    block.format = ExportFormatGedcom55;
    block.gedcomCharacterSet = charset;
    block.includeSources = 1;
    block.includeRepositories = 1;
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", (here + "exported.ged").c_str());
    // Sources and repositories are both on, so the export carries everything the import can hold.
    ASSERT_TRUE(ExportGedcomFile(*first, block));
    TestDatabase second(true, "second.vdb");
    {
        GedcomRun run(*second, block.outputPath, here + "second.log");
        ASSERT_TRUE(run.stored) << run.Log();
    }
    // Both snapshots are taken after both imports.
    const Snapshot before = Take(*first);
    const Snapshot after = Take(*second);
    // Every person's record, field by field.
    ExpectSamePersonRecords(*first, *second);
    EXPECT_EQ(after.persons, before.persons);
    EXPECT_EQ(after.sources, before.sources);
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.families.couples, before.families.couples);
    EXPECT_EQ(after.families.parentage, before.families.parentage);
    EXPECT_EQ(after.events, before.events);
    EXPECT_EQ(after.places, before.places);
    EXPECT_EQ(after.events_, before.events_);
    EXPECT_EQ(after.sources_, before.sources_);
}

// Each file of the test data: one test a file, so that they run side by side.
class GedcomRoundTripOf : public ::testing::TestWithParam<std::string> {};

TEST_P(GedcomRoundTripOf, ATestDataFileKeepsItsRecords)
{
    // Each test sets the master language itself, since a parameterised test has no fixture to do
    // it.
    ScopedLanguage language(ScopedLanguage::Master());
    ExpectSurvivesRoundTrip(GetParam(), GedcomCharsetAnsi);
}

// Each data file becomes its own test, named by TestDataFileTestName.
INSTANTIATE_TEST_SUITE_P(EveryTestDataFile, GedcomRoundTripOf, ::testing::ValuesIn(TestDataFiles()),
                         TestDataFileTestName);

TEST(GedcomRoundTrip, AnselKeepsTheRecordsToo)
{
    ScopedLanguage language(ScopedLanguage::Master());
    // The ANSEL round trip is run on one data file only.
    ExpectSurvivesRoundTrip((TestDataFolder() / "royal92.ged").string(), GedcomCharsetAnsel);
}

// A father with two wives and a mother with two husbands, a child of both couples each: the child comes back
// in each family, with both of its parents there.
TEST(GedcomRoundTrip, ChildrenOfTwoCouplesKeepEveryFamily)
{
    ScopedLanguage language(ScopedLanguage::Master());
    // The file is found through the source tree rather than the test data folder.
    ExpectSurvivesRoundTrip(SourceFile("app/exchange/tests/data/child_of_two_couples.ged"), GedcomCharsetAnsi);
}

} // namespace
