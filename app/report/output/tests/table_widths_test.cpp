// The widths of table columns: set widths kept, the columns without one fitted to their content on the line,
// in the page layout as the shared rule gives them.
#include "report/output/table_widths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <sstream>
#include <string>
#include <vector>

#include "report/output/report_converter.h"
#include "report/output/tests/page_layout_support.h"

using namespace layout_test;

namespace {

TableHeader Columns(const std::vector<std::uint16_t>& widths, std::int32_t margin = 10)
{
    TableHeader table;
    table.alignment = ReportAlignLeft;
    table.columns = static_cast<std::uint16_t>(widths.size());
    table.leftMargin = table.topMargin = table.rightMargin = table.bottomMargin = margin;
    for (std::size_t n = 0; n < widths.size(); ++n)
        table.widths[n] = widths[n];
    return table;
}

TEST(TableWidths, OpenColumnsShareTheLineByWhatTheyHold)
{
    struct Case {
        const char* name;
        std::vector<std::uint16_t> set;
        std::vector<ColumnNeed> needs; // word, line
        std::int32_t line;
        std::vector<std::int32_t> widths;
    } cases[] = {
        // Margins of 10 on either side: 20 more than the text.
        {"every text on one line", {0, 0}, {{40, 100}, {60, 300}}, 1000, {120, 320}},
        {"the line shared evenly", {0, 0}, {{100, 500}, {100, 1100}}, 1000, {500, 500}},
        {"a column keeps no more than its widest line", {0, 0}, {{50, 150}, {100, 2000}}, 1000, {170, 830}},
        {"a column keeps no less than its widest word", {0, 0, 0}, {{700, 800}, {100, 2000}, {100, 2000}}, 1000,
         {720, 140, 140}},
        {"words wider than the line: by the widest words", {0, 0}, {{600, 600}, {1800, 1800}}, 1000, {254, 745}},
        {"a set width kept, one below 50 widened by 50, the open column takes the rest",
         {30, 400, 0}, {{}, {}, {100, 2000}}, 1000, {80, 400, 520}},
        {"an empty open column is 5 mm wide", {0}, {{0, 0}}, 1000, {50}},
        {"set widths fill the line: an open column keeps 1 cm", {2000, 0, 0}, {{}, {300, 300}, {30, 30}}, 1000,
         {2000, 120, 50}},
        {"only set widths", {250, 800}, {{}, {}}, 100, {250, 800}},
    };
    for (const Case& c : cases) {
        const TableHeader table = Columns(c.set);
        std::vector<std::int32_t> widths(c.set.size());
        ShareColumnWidths(table, c.needs.data(), c.line, widths.data());
        EXPECT_EQ(widths, c.widths) << c.name;
    }
}

TEST(TableWidths, ACellNeedsItsWidestWordAndItsWidestLine)
{
    FixedPageMetrics metrics;
    PageFont font;
    font.height = 42; // 21 a character
    const FontMetrics& fixed = metrics.Metrics(font);
    struct Case {
        const char* text;
        std::int32_t word, line;
    } cases[] = {
        {"", 0, 0},
        {"abc de", 3 * 21 + 1, 6 * 21 + 1},
        // The bytes 11 and 14 end a line, and a word.
        {"abc de\x0B" "fghijkl", 7 * 21 + 1, 7 * 21 + 1},
        {"ab\x0E" "cd ef", 2 * 21 + 1, 5 * 21 + 1},
    };
    for (const Case& c : cases) {
        const ColumnNeed need = CellNeed(fixed, c.text);
        EXPECT_EQ(need.word, c.word) << c.text;
        EXPECT_EQ(need.line, c.line) << c.text;
    }
}

std::vector<std::string> WordsOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

TEST(TableWidths, ATableWithoutWidthsFitsItsColumnsToTheirTexts)
{
    Doc doc;
    doc.Table(Columns({0, 0})).Cell("Name").Cell("Born");
    doc.Cell("John Fitzgerald Kennedy").Cell("29 May 1917, Brookline").Code(RecordTableEnd);
    const Laid laid(doc.End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    // Each text on one line: the first column as wide as its widest text, 23 characters and the margins.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2].text, "John Fitzgerald Kennedy");
    EXPECT_EQ(texts[3].text, "29 May 1917, Brookline");
    const std::int32_t first = 23 * Char + 1 + 20;
    EXPECT_EQ(texts[1].points.at(0), (PagePoint{Left + first + 10, Top - 10 - Line}));
    EXPECT_EQ(texts[3].points.at(0).x, Left + first + 10);
}

TEST(TableWidths, LongTextsShareTheLineAndNoWordIsBroken)
{
    // Three columns whose texts together are far wider than the line: every text breaks at its blanks, and
    // the column of the longest texts gets the most room.
    std::string place;
    for (int n = 0; n < 12; ++n)
        place += "Massachusetts ";
    Doc doc;
    doc.Table(Columns({0, 0, 0}));
    std::vector<std::string> words;
    for (const std::string& cell : {std::string("Name"), std::string("Born"), std::string("Died"),
                                    std::string("Joseph Patrick Kennedy"), place, std::string("1969")}) {
        doc.Cell(cell);
        for (const std::string& word : WordsOf(cell))
            words.push_back(word);
    }
    const Laid laid(doc.Code(RecordTableEnd).End());
    ASSERT_EQ(laid.layout.PageCount(), 1);
    EXPECT_EQ(laid.WordsDrawn(), words);
    const std::vector<PageDrawing> texts = laid.Texts(0);
    std::int32_t right = 0;
    for (const PageDrawing& text : texts)
        right = std::max(right, text.points.at(0).x + static_cast<std::int32_t>(text.text.size()) * Char);
    EXPECT_LE(right, Right);
    // The place takes more lines than the name.
    std::size_t placeLines = 0, nameLines = 0;
    for (const PageDrawing& text : texts) {
        placeLines += text.text.find("Massachusetts") != std::string::npos;
        nameLines += text.text.find("Joseph") != std::string::npos || text.text.find("Kennedy") != std::string::npos;
    }
    EXPECT_EQ(nameLines, 1u);
    EXPECT_GE(placeLines, 2u);
}

std::string Converted(ReportFormat format, const Bytes& document)
{
    StringOutputSink sink;
    ReportConverter converter(format, document.data(), document.size(), sink, ReportConverterOptions());
    EXPECT_TRUE(converter.Run());
    return sink.text;
}

// The numbers that follow each `word` in the text, in order.
std::vector<long long> NumbersAfter(const std::string& text, const std::string& word)
{
    std::vector<long long> numbers;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        numbers.push_back(std::atoll(text.c_str() + at + word.size()));
    return numbers;
}

// A table of a set column of 2.5 cm and an open one whose text is longer than any line.
Bytes SetAndOpen()
{
    std::string words;
    for (int n = 0; n < 100; ++n)
        words += "abcd ";
    return Doc().Table(Columns({250, 0}, 0)).Cell("a").Cell(words).Code(RecordTableEnd).End();
}

// Each converter gives the columns without widths a share of its line that fits their texts: a cell of one
// character a narrow column (5 mm and the cells' margins), a long text the rest of the line.
TEST(TableWidths, TheConvertersShareTheLineToo)
{
    const Bytes narrow = Doc().Table(Columns({0, 0}, 0)).Cell("a").Cell("b").Code(RecordTableEnd).End();
    const std::string html = Converted(ReportFormat::Html, narrow);
    EXPECT_NE(html.find("<COL><COL><TR>"), std::string::npos) << html;
    EXPECT_NE(Converted(ReportFormat::Html, SetAndOpen()).find("<COL width=\"83\"><COL><TR>"), std::string::npos);

    // LaTeX: its own space of 4.2 mm beside each column; a character of 12 points 2.1 mm.
    EXPECT_NE(Converted(ReportFormat::Latex, narrow).find("\\begin{longtable}[l]{p{0.22cm}p{0.22cm}}"), std::string::npos);
    // The line of 121.3 mm less the set column and the two columns' spaces.
    EXPECT_NE(Converted(ReportFormat::Latex, SetAndOpen()).find("\\begin{longtable}[l]{p{2.50cm}p{8.76cm}}"),
              std::string::npos);

    // RTF: the cells' right edges in twips, 5 mm a column, and a long text to the line of 8306 twips.
    const std::string rtf = Converted(ReportFormat::Rtf, narrow);
    EXPECT_EQ(NumbersAfter(rtf, "\\cellx"), (std::vector<long long>{283, 566}));
    const std::vector<long long> edges = NumbersAfter(Converted(ReportFormat::Rtf, SetAndOpen()), "\\cellx");
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0], 1417);
    EXPECT_LE(edges[1], 8306);
    EXPECT_GE(edges[1], 8300);
}

} // namespace
