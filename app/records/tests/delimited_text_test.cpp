// The reader of delimited text files: fields up to the delimiter or the line's end, quoted fields with
// delimiters and doubled quotes inside, quotes not closed on their line, the header line, blank lines, the
// UTF-8 byte-order mark, and files that are empty, end without a line end or cannot be opened.
#include "records/delimited_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_database.h"

namespace {

using test_support::TempPath;

using Lines = std::vector<std::vector<std::string>>;

// Every line of the file as its fields: each field read until the line's end is reached.
Lines ReadAll(DelimitedTextReader& reader, std::size_t limit = DelimitedFieldLength)
{
    Lines lines;
    EXPECT_TRUE(reader.Open());
    while (reader.HasMore()) {
        std::vector<std::string> fields;
        // A line has as many fields as delimiters outside quotes plus one: read until two empty fields in a row
        // would say nothing, by reading a fixed number and dropping the empty tail.
        for (int i = 0; i < 4; ++i)
            fields.push_back(reader.ReadField(limit));
        while (!fields.empty() && fields.back().empty())
            fields.pop_back();
        lines.push_back(fields);
        reader.SkipLine();
    }
    reader.Close();
    return lines;
}

void Write(const TempPath& path, const std::string& bytes)
{
    std::ofstream(path.str(), std::ios::binary) << bytes;
}

TEST(DelimitedText, FieldsOfLines)
{
    const struct {
        const char* what;
        std::string bytes;
        bool skipHeader;
        char delimiter;
        Lines lines;
    } cases[] = {
        {"a header and two lines", "Name;Main\r\nAnna;Ann\r\nPer;\r\n", true, ';', {{"Anna", "Ann"}, {"Per"}}},
        {"only a header: no data", "Name;Main\r\n", true, ';', {}},
        {"the header kept when asked", "Name;Main\nAnna\n", false, ';', {{"Name", "Main"}, {"Anna"}}},
        {"blank lines between records", "H\r\n\r\nAnna;A\r\n\r\n\r\nPer;P\r\n", true, ';', {{"Anna", "A"}, {"Per", "P"}}},
        {"a last line without a line end", "H\nAnna;Ann", true, ';', {{"Anna", "Ann"}}},
        {"CR alone ends lines", "H\rAnna;A\rPer;P", true, ';', {{"Anna", "A"}, {"Per", "P"}}},
        {"another delimiter", "H\nAnna,Ann;x\n", true, ',', {{"Anna", "Ann;x"}}},
        {"no delimiter: the line is one field", "H\nAnna;Ann\n", true, '\0', {{"Anna;Ann"}}},
        {"quoted fields lose their quotes", "H\n\"Anna\";\"Ann\"\n", true, ';', {{"Anna", "Ann"}}},
        {"a delimiter inside quotes", "H\n\"Smith; John\";x\n", true, ';', {{"Smith; John", "x"}}},
        {"a doubled quote is one quote", "H\n\"say \"\"hi\"\"\";x\n", true, ';', {{"say \"hi\"", "x"}}},
        {"a quote is never closed past its line", "H\n\"two\r\nlines\";x\nnext\n", true, ';',
         {{"two"}, {"lines\"", "x"}, {"next"}}},
        {"a quoted header ends at its line", "\"Na\nme\";M\nAnna\n", true, ';', {{"me\"", "M"}, {"Anna"}}},
        {"a later quoted field ends at its line", "H\nAnna;A;\"x\ny\"\nPer\n", true, ';',
         {{"Anna", "A", "x"}, {"y\""}, {"Per"}}},
        {"quotes inside an unquoted field stay", "H\nAn\"na;x\n", true, ';', {{"An\"na", "x"}}},
        {"text after a closing quote stays", "H\n\"An\"na;x\n", true, ';', {{"Anna", "x"}}},
        {"a quote not closed on its line is no quote: the line splits at its delimiters",
         "H\n\"Beth;Elizabeth\r\nPer;P\nOla\n", true, ';', {{"Beth", "Elizabeth"}, {"Per", "P"}, {"Ola"}}},
        {"a stray quote loses every quote at its field's start and end, none inside", "H\n\"Ann\"\"a\"\";x\n", true,
         ';', {{"Ann\"\"a", "x"}}},
        {"a field of stray quotes alone is empty", "H\n\"\"\";x\n", true, ';', {{"", "x"}}},
        {"the fields after a stray quote are read as the line has them", "H\n\"Beth;\"\";x\n", true, ';',
         {{"Beth", "", "x"}}},
        {"a NUL ends what is kept of a field", std::string("H\nAn\0na;x\n", 10), true, ';', {{"An", "x"}}},
        {"an empty file", "", true, ';', {}},
        {"the UTF-8 mark is not a character, and the text comes in 8 bits",
         "\xEF\xBB\xBF" "Navn\nR\xC3\xA9n\xC3\xA9;Ren\xC3\xA9\n", true, ';', {{"R\xE9n\xE9", "Ren\xE9"}}},
        {"the mark, no header skipped", "\xEF\xBB\xBFZo\xC3\xAB\n", false, ';', {{"Zo\xEB"}}},
        {"a start like the mark is text", "\xEF\xBB" "x;y\n", false, ';', {{"\xEF\xBBx", "y"}}},
    };
    for (const auto& c : cases) {
        TempPath path("names.csv");
        Write(path, c.bytes);
        DelimitedTextReader reader(path.c_str());
        reader.skipHeader = c.skipHeader;
        reader.delimiter = c.delimiter;
        EXPECT_EQ(ReadAll(reader), c.lines) << c.what;
    }
}

TEST(DelimitedText, ALongFieldIsCutAndPassedWhole)
{
    TempPath path("long.csv");
    const std::string longName(300, 'x');
    // The stray quote of an unclosed one is a character of the field until the field is cut.
    Write(path, longName + ";second\n\"" + longName + "\";quoted\n\"" + longName + ";stray\n");
    DelimitedTextReader reader(path.c_str());
    reader.skipHeader = false;
    EXPECT_EQ(ReadAll(reader), (Lines{{std::string(127, 'x'), "second"},
                                      {std::string(127, 'x'), "quoted"},
                                      {std::string(126, 'x'), "stray"}}));
    EXPECT_EQ(ReadAll(reader, 5), (Lines{{"xxxxx", "secon"}, {"xxxxx", "quote"}, {"xxxx", "stray"}}));

    // An unclosed quote looked for beyond the block the reader holds.
    TempPath far("far.csv");
    Write(far, "\"" + std::string(70000, 'y') + ";far\nnext;line\n");
    DelimitedTextReader farReader(far.c_str());
    farReader.skipHeader = false;
    EXPECT_EQ(ReadAll(farReader), (Lines{{std::string(126, 'y'), "far"}, {"next", "line"}}));
}

TEST(DelimitedText, AFieldEndingAtTheLineEndLeavesTheRestEmpty)
{
    TempPath path("one.csv");
    Write(path, "Anna\r\nPer;P\r\n");
    DelimitedTextReader reader(path.c_str());
    reader.skipHeader = false;
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.ReadField(), "Anna");
    EXPECT_EQ(reader.ReadField(), "");
    EXPECT_EQ(reader.ReadField(), "");
    reader.SkipLine();
    EXPECT_EQ(reader.ReadField(), "Per");
    EXPECT_EQ(reader.ReadField(), "P");
    reader.SkipLine();
    EXPECT_FALSE(reader.HasMore());
    reader.Close();
    reader.Close(); // a second close does nothing
    EXPECT_FALSE(reader.HasMore());
}

TEST(DelimitedText, AFileThatCannotBeOpenedSaysWhy)
{
    TempPath path("missing.csv");
    DelimitedTextReader reader(path.c_str());
    std::uint32_t error = 0;
    EXPECT_FALSE(reader.Open(&error));
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(reader.HasMore());
    EXPECT_FALSE(PreviewDelimitedText(reader, 5).has_value());
}

TEST(DelimitedText, ThePreviewShowsTheFirstTwoFieldsOfFiveLines)
{
    TempPath path("preview.csv");
    Write(path, "Name;Main\n\"Ann\";Anna\nB;\nC;x;y\nD\nE\nF\n");
    DelimitedTextReader reader(path.c_str());
    const auto preview = PreviewDelimitedText(reader, 5);
    ASSERT_TRUE(preview.has_value());
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(*preview, (std::vector<Pair>{{"Ann", "Anna"}, {"B", ""}, {"C", "x"}, {"D", ""}, {"E", ""}}));
    EXPECT_FALSE(reader.HasMore()) << "the preview closes the file again";
    const char* path259 = path.c_str();
    EXPECT_STREQ(reader.Path(), path259);
    const std::string longPath(300, 'p');
    EXPECT_EQ(std::string(DelimitedTextReader(longPath.c_str()).Path()), std::string(259, 'p'));
}

} // namespace
