/*
 * Tests of the page layout, each built the same way: Doc writes a report document as bytes, Laid
 * checks it, lays it out on an A4 page with the fixed metrics and records every page on a canvas,
 * and the test compares the recorded texts, lines, shapes and pictures with positions worked out
 * from Left, Top, Right, Bottom, Char and Line. Page points run right in x and down in negative y
 * from the page's top left corner. A few tests drive the layout by hand in the order it needs:
 * Check, Start, then Step or Run, and only then RenderPage. Cancel, Damaged and Finished are read
 * after the pass ends.
 */
#include "report/output/page_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "report/output/tests/page_layout_support.h"

using namespace layout_test;

namespace {

// The first point of a drawing, which is where a text is anchored; at() throws for a drawing with
// no points.
PagePoint At(const PageDrawing& drawing)
{
    return drawing.points.at(0);
}

TEST(PageLayout, AnEmptyBodyIsOnePageWithAtMostItsNumber)
{
    ReportDocumentHeader plain;
    const Laid empty(Doc(plain).End());
    ASSERT_TRUE(empty.valid);
    ASSERT_EQ(empty.layout.PageCount(), 1);
    EXPECT_TRUE(empty.Drawings(0).empty());
    // The frame is ten times the page's 2100 by 2970 units.
    EXPECT_EQ(empty.layout.Frame(0), (PageFrame{0, 0, 21000, 29700}));

    // The number in the device's own font (40 high, 20 wide a character), 6.5 mm below the printable area.
    struct Case {
        std::uint16_t alignment;
        std::int32_t x;
    } cases[] = {{0, (Left + Right - 20) / 2}, {1, Right - 20}, {2, Left}};
    for (const Case& c : cases) {
        ReportDocumentHeader numbered;
        numbered.pageNumbering = 1;
        numbered.pageNumberAlignment = c.alignment;
        const Laid laid(Doc(numbered).End());
        const std::vector<PageDrawing> texts = laid.Texts(0);
        ASSERT_EQ(texts.size(), 1u) << c.alignment;
        EXPECT_EQ(texts[0].text, "1");
        EXPECT_EQ(At(texts[0]), (PagePoint{c.x, Bottom - 65})) << c.alignment;
        EXPECT_EQ(texts[0].anchor, TextAnchor::Bottom);
    }
}

TEST(PageLayout, WordsFillALineAndTheNextWordStartsTheNextLine)
{
    // "abcd" is 84 wide and each further " abcd" 105: sixteen words take 1659 of the 1700 of a line.
    const Laid laid(Doc().Paragraph(Words(20)).End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 2u);
    // The space at which the line broke stays at the end of the first piece: 79 characters make
    // 1659, and the space makes 1680.
    EXPECT_EQ(texts[0].text, Words(16) + " ");
    // A line's text stands on the line's bottom, so the first line is at -200 - 52 = -252.
    EXPECT_EQ(At(texts[0]), (PagePoint{Left, Top - Line}));
    EXPECT_EQ(texts[1].text, Words(4));
    EXPECT_EQ(At(texts[1]), (PagePoint{Left, Top - 2 * Line}));
    EXPECT_EQ(texts[0].font.height, 42);
    EXPECT_EQ(std::string(texts[0].font.face), "Arial");
}

TEST(PageLayout, APieceIsPlacedByItsRunsAlignment)
{
    struct Case {
        std::uint8_t alignment;
        std::int32_t x;
    } cases[] = {
        {ReportAlignLeft, Left}, {ReportAlignCentre, (Left + Right - 5 * Char) / 2}, {ReportAlignRight, Right - 5 * Char}};
    for (const Case& c : cases) {
        const Laid laid(Doc().Run("Hello", c.alignment).End());
        ASSERT_EQ(laid.Texts(0).size(), 1u);
        EXPECT_EQ(At(laid.Texts(0)[0]), (PagePoint{c.x, Top - Line})) << int(c.alignment);
    }
}

TEST(PageLayout, RunsThatFollowEachOtherContinueTheLine)
{
    const Laid laid(Doc().Run("ab ").Run("cd", ReportAlignLeft, RecordTextRun, 24).End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 2u);
    // The second run starts after the three characters of "ab ", at 200 + 63 = 263. It keeps the
    // first line's y although its font is 24 points.
    EXPECT_EQ(At(texts[1]), (PagePoint{Left + 3 * Char, Top - Line}));
    EXPECT_EQ(texts[1].font.height, PointsToPageUnits(24));
}

TEST(PageLayout, AWordWiderThanTheLineIsBrokenByCharacters)
{
    // 80 characters of 21 fit into the 1700 of a line; the rest of the word starts the next one, and the
    // word after it follows there.
    const std::string word(100, 'x');
    const Laid laid(Doc().Paragraph(word + " next").End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 2u);
    // 80 × 21 = 1680 fits into 1700, and 81 × 21 = 1701 does not.
    EXPECT_EQ(texts[0].text, std::string(80, 'x'));
    EXPECT_EQ(At(texts[0]), (PagePoint{Left, Top - Line}));
    EXPECT_EQ(texts[1].text, std::string(20, 'x') + " next");
    EXPECT_EQ(At(texts[1]), (PagePoint{Left, Top - 2 * Line}));
}

TEST(PageLayout, ACharacterBreakInALineNarrowerThanOneCharacterStillMovesOn)
{
    // A caption under a picture 10 units wide: one character per line, every one of them drawn.
    PictureHeader picture;
    picture.largestWidth = picture.largestHeight = 1000;
    const Laid laid(Doc().Picture(picture, "png", PngOfSize(10, 10)).Run("abc").Code(RecordPictureEnd).End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 3u);
    for (std::size_t n = 0; n < texts.size(); ++n)
        EXPECT_EQ(texts[n].text, std::string(1, static_cast<char>('a' + n)));
}

TEST(PageLayout, NewLinesAndParagraphsMoveDownByALine)
{
    // After a new-paragraph or new-line code, the text follows at once and is ended by its own
    // zero, with no run header of its own.
    const Laid laid(Doc().Run("ab").Code(RecordNewParagraph).Text("cd").Code(0).Code(RecordNewLine).Text("ef").Code(0).End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 3u);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(At(texts[n]), (PagePoint{Left, Top - (n + 1) * Line})) << n;
    EXPECT_EQ(texts[2].text, "ef");
}

TEST(PageLayout, AParagraphGoesOnOnTheNextPageInItsOwnFont)
{
    // 49 lines of 52 fit between -200 and -2770; the 50th starts page 2, inside its printable area.
    const Laid laid(Doc().Paragraph(Words(16 * 50)).End());
    ASSERT_EQ(laid.layout.PageCount(), 2);
    EXPECT_EQ(laid.Texts(0).size(), 49u);
    const std::vector<PageDrawing> second = laid.Texts(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(At(second[0]), (PagePoint{Left, Top - Line}));
    EXPECT_EQ(second[0].font.height, 42);
    // Every word is still drawn once, so the page break loses none.
    EXPECT_EQ(laid.WordsDrawn().size(), 16u * 50u);
}

TEST(PageLayout, ANewPageRecordStartsTheNextPage)
{
    // The new-page record at the end still opens a third page, which stays empty.
    const Laid laid(Doc().Run("one").Code(RecordNewPage).Text("two").Code(0).Code(RecordNewPage).End());
    ASSERT_EQ(laid.layout.PageCount(), 3);
    EXPECT_EQ(laid.Texts(0)[0].text, "one");
    ASSERT_EQ(laid.Texts(1).size(), 1u);
    EXPECT_EQ(laid.Texts(1)[0].text, "two");
    EXPECT_EQ(At(laid.Texts(1)[0]), (PagePoint{Left, Top - Line}));
    EXPECT_TRUE(laid.Texts(2).empty());
}

TEST(PageLayout, PagesDrawnInAnyOrderAreTheSame)
{
    Doc doc;
    for (int n = 0; n < 40; ++n)
        doc.Paragraph(Words(60, "word" + std::to_string(n))).Code(RecordNewParagraph);
    const Laid laid(doc.End());
    ASSERT_GT(laid.layout.PageCount(), 3);
    // A second layout of the same bytes, because the canvas of the first already holds its pages.
    Laid again(doc.End());
    RecordingPageCanvas backwards;
    // Rendering from the last page to the first shows that no page depends on an earlier one
    // having been drawn; each RenderPage call adds one page to the canvas, so the backwards canvas
    // holds layout page p at count - 1 - p.
    for (int page = again.layout.PageCount() - 1; page >= 0; --page)
        ASSERT_TRUE(again.layout.RenderPage(page, backwards));
    const int count = again.layout.PageCount();
    for (int page = 0; page < count; ++page)
        EXPECT_EQ(backwards.PageText(static_cast<std::size_t>(count - 1 - page)),
                  laid.canvas.PageText(static_cast<std::size_t>(page)))
            << page;
    // Every word once, in order, across the pages.
    const std::vector<std::string> words = laid.WordsDrawn();
    ASSERT_EQ(words.size(), 40u * 60u);
    EXPECT_EQ(words.front(), "word0");
    EXPECT_EQ(words.back(), "word39");
}

TEST(PageLayout, ATitleSuppressesTheFirstPageNumber)
{
    ReportDocumentHeader header;
    header.pageNumbering = 1;
    TitleRecord title;
    std::strcpy(title.title, "Family");
    const Laid laid(Doc(header).Title(title).Run("text").Code(RecordNewPage).Run("more").End());
    ASSERT_EQ(laid.layout.PageCount(), 2);
    // The title page draws no "1", but page 2 still counts as the second page: its number, drawn
    // after its body, is "2".
    for (const PageDrawing& text : laid.Texts(0))
        EXPECT_NE(text.text, "1");
    EXPECT_EQ(laid.Texts(1).back().text, "2");
}

TEST(PageLayout, ATitleOnTheFirstPageOrOnAPageOfItsOwn)
{
    TitleRecord title;
    std::strcpy(title.title, "Family");
    std::strcpy(title.firstText, "Owner");
    const std::int32_t titleLine = FixedPageMetrics::LineHeight(PointsToPageUnits(24));
    const std::int32_t firstLine = FixedPageMetrics::LineHeight(PointsToPageUnits(22));
    const std::int32_t tenLine = FixedPageMetrics::LineHeight(PointsToPageUnits(10));
    {
        // At the top, the first text a line lower, the report's text a 10-point line below. It stands on the
        // bottom of its line as on every page, so that a table's frame drawn under it leaves it whole.
        const Laid laid(Doc().Title(title).Run("text").End());
        const std::vector<PageDrawing> texts = laid.Texts(0);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(At(texts[0]), (PagePoint{Left, Top - titleLine}));
        EXPECT_EQ(std::string(texts[0].font.face), "Georgia");
        EXPECT_EQ(At(texts[1]), (PagePoint{Left, Top - titleLine - firstLine}));
        EXPECT_EQ(At(texts[2]), (PagePoint{Left, Top - titleLine - firstLine - tenLine - Line}));
        EXPECT_EQ(texts[2].anchor, TextAnchor::Bottom);
    }
    {
        ReportSettings settings = TestSettings();
        settings.Titlepage = 1;
        const Laid laid(Doc().Title(title).Run("text").End(), A4(), settings);
        ASSERT_EQ(laid.layout.PageCount(), 2);
        const std::vector<PageDrawing> texts = laid.Texts(0);
        ASSERT_EQ(texts.size(), 2u);
        // The middle of the printable area is (-200 - 2770) / 2 = -1485.
        const std::int32_t middle = (Top + Bottom) / 2;
        // "Family" is centred as six characters, each as wide as FixedPageMetrics::Advance gives
        // for a height of 85.
        EXPECT_EQ(At(texts[0]), (PagePoint{(Left + Right - 6 * FixedPageMetrics::Advance(85)) / 2, middle}));
        EXPECT_EQ(At(texts[1]).y, middle - 2 * firstLine);
        // With a title page, the report's own text moves to page 2 and is again anchored on its
        // line's bottom.
        EXPECT_EQ(laid.Texts(1)[0].text, "text");
        EXPECT_EQ(laid.Texts(1)[0].anchor, TextAnchor::Bottom);
    }
}

// The border defaults to 2 and every margin of the table to 10. The widths are copied in order, so
// the list must hold at most TableColumnCapacity of them.
TableHeader TableOf(std::initializer_list<std::uint16_t> widths, std::uint8_t border = 2, std::int32_t margin = 10)
{
    TableHeader table;
    table.alignment = ReportAlignLeft;
    table.borderWidth = border;
    table.columns = static_cast<std::uint16_t>(widths.size());
    table.leftMargin = table.topMargin = table.rightMargin = table.bottomMargin = margin;
    std::size_t n = 0;
    for (std::uint16_t width : widths)
        table.widths[n++] = width;
    return table;
}

TEST(PageLayout, ATableColumnBelow50IsWidenedBy50)
{
    const Laid laid(Doc().Table(TableOf({30, 400})).Cell("a").Cell("b").Code(RecordTableEnd).End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 2u);
    // The first cell's text sits inside its 10-unit margins: x 210, y -200 - 10 - 52 = -262.
    EXPECT_EQ(At(texts[0]), (PagePoint{Left + 10, Top - 10 - Line}));
    // The 30 becomes 80, so the second column starts at 280 and its text at 290.
    EXPECT_EQ(At(texts[1]), (PagePoint{Left + 80 + 10, Top - 10 - Line}));
    // The row's top line, a line at each of the three column edges, and the table's bottom line.
    const std::vector<PageDrawing> lines = laid.OfKind(0, PageDrawing::Line);
    ASSERT_EQ(lines.size(), 5u);
    // A row is one line plus its top and bottom margins of 10: -200 - 52 - 20 = -272.
    const std::int32_t rowBottom = Top - Line - 20;
    // The table is 80 + 400 = 480 wide; the lines come as top, left edge, middle edge, right edge,
    // bottom.
    EXPECT_EQ(lines[0].points, (std::vector<PagePoint>{{Left, Top}, {Left + 480, Top}}));
    EXPECT_EQ(lines[2].points, (std::vector<PagePoint>{{Left + 80, Top}, {Left + 80, rowBottom}}));
    EXPECT_EQ(lines[4].points, (std::vector<PagePoint>{{Left, rowBottom}, {Left + 480, rowBottom}}));
    // The pen has colour 0 and the table's border width of 2.
    EXPECT_EQ(lines[0].pen, (PagePen{0, 2, 0}));
}

TEST(PageLayout, ATableOf32ColumnsKeepsEveryWidth)
{
    // Border and margins of 0, so each text starts at its column's left edge.
    TableHeader table = TableOf({}, 0, 0);
    table.columns = 32;
    // The widths 50 to 81 add up to 2096, more than the 1700 of a line, yet the asserted x
    // positions show that no column is narrowed and none below 50 is widened.
    for (int n = 0; n < 32; ++n)
        table.widths[n] = static_cast<std::uint16_t>(50 + n);
    Doc doc;
    doc.Table(table);
    for (int n = 0; n < 32; ++n)
        doc.Cell(std::string(1, static_cast<char>('A' + n % 26)));
    const Laid laid(doc.Code(RecordTableEnd).End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 32u);
    std::int32_t x = Left;
    for (int n = 0; n < 32; ++n) {
        EXPECT_EQ(At(texts[n]).x, x) << n;
        x += 50 + n;
    }
}

TEST(PageLayout, ACellsTextWrapsAndTheRowHoldsIt)
{
    // Column 200 less margins 20: 180 takes "abc def" (147) but not "abc def ghi".
    Doc doc;
    doc.Table(TableOf({200, 200})).Cell("abc def ghi", 0x00FF0000).Cell("x", NoColor, ReportAlignRight);
    doc.Code(RecordTableEnd).Run("after");
    const Laid laid(doc.End());
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "abc def");
    EXPECT_EQ(texts[1].text, "ghi");
    EXPECT_EQ(At(texts[1]), (PagePoint{Left + 10, Top - 10 - 2 * Line}));
    // The right-aligned "x" ends at the second column's right margin: 200 + 400 - 10 - 21 = 569.
    EXPECT_EQ(At(texts[2]), (PagePoint{Left + 400 - 10 - Char, Top - 10 - Line}));
    // Two wrapped lines plus the margins make the row 124 high, so it ends at -324, and "after" is
    // placed a line below that.
    const std::int32_t rowBottom = Top - 2 * Line - 20;
    EXPECT_EQ(At(texts[3]), (PagePoint{Left, rowBottom - Line}));
    const std::vector<PageDrawing> fills = laid.OfKind(0, PageDrawing::Rectangle);
    ASSERT_EQ(fills.size(), 1u);
    // Only the first cell has a background, so there is one fill. It starts 2 below the top, under
    // the 2-wide border line, and ends on the row's bottom.
    EXPECT_EQ(fills[0].points, (std::vector<PagePoint>{{Left, Top - 2}, {Left + 200, rowBottom}}));
    EXPECT_EQ(fills[0].color, 0x00FF0000u);
}

// A table of one column and 60 rows "row0" .. "row59", longer than a page.
Bytes SixtyRowTable(std::uint8_t border)
{
    Doc doc;
    // With a margin of 0, each row is exactly one line of 52 high.
    doc.Table(TableOf({400}, border, 0));
    for (int n = 0; n < 60; ++n)
        doc.Cell("row" + std::to_string(n));
    return doc.Code(RecordTableEnd).End();
}

TEST(PageLayout, ATableRowThatDoesNotFitGoesToTheNextPage)
{
    const Laid laid(SixtyRowTable(0));
    ASSERT_EQ(laid.layout.PageCount(), 2);
    // (2770 - 200) / 52: 49 rows on the first page.
    ASSERT_EQ(laid.Texts(0).size(), 49u);
    EXPECT_EQ(laid.Texts(1)[0].text, "row49");
    EXPECT_EQ(At(laid.Texts(1)[0]), (PagePoint{Left, Top - Line}));
}

// A bordered table that goes on over a page break is closed at the foot of the page it leaves: a line under
// the last row there, and the frame goes on from the top of the next page.
TEST(PageLayout, ATableBrokenOverPagesIsClosedAtTheFootOfEach)
{
    const Laid laid(SixtyRowTable(2));
    ASSERT_EQ(laid.layout.PageCount(), 2);
    // -200 - 49 × 52 = -2748.
    const std::int32_t foot = Top - 49 * Line; // under the 49th row of the first page
    for (int page = 0; page < 2; ++page) {
        // The second page holds the other 11 rows, so its closing line lies at -200 - 572 = -772.
        const std::int32_t bottom = page == 0 ? foot : Top - 11 * Line;
        bool closed = false;
        for (const PageDrawing& line : laid.OfKind(page, PageDrawing::Line))
            closed = closed || (line.points.at(0).y == bottom && line.points.at(1).y == bottom &&
                                line.points.at(0).x != line.points.at(1).x);
        EXPECT_TRUE(closed) << "page " << page + 1;
    }
}

TEST(PageLayout, PicturesAreFittedByTheirResizeMode)
{
    struct Case {
        std::uint8_t resize;
        std::uint32_t width, height;
        std::int32_t drawnWidth, drawnHeight;
    } cases[] = {
        {ResizeNone, 300, 200, 300, 200},
        {ResizeReduce, 300, 200, 75, 50},
        {ResizeReduce, 8, 6, 8, 6},
        {ResizeAdjust, 8, 6, 64, 48}, // doubled until one side is no longer below half the box
        {ResizeScale, 8, 6, 100, 75},
        {ResizeStretch, 8, 6, 100, 100},
    };
    for (const Case& c : cases) {
        PictureHeader picture;
        picture.largestWidth = picture.largestHeight = 100;
        picture.resize = c.resize;
        picture.alignment = ReportAlignCentre;
        const Laid laid(Doc().Picture(picture, "png", PngOfSize(c.width, c.height)).Code(RecordPictureEnd).Run("x").End());
        const std::vector<PageDrawing> pictures = laid.OfKind(0, PageDrawing::Picture);
        ASSERT_EQ(pictures.size(), 1u);
        const std::int32_t x = (Left + Right - c.drawnWidth) / 2;
        EXPECT_EQ(pictures[0].points, (std::vector<PagePoint>{{x, Top}, {x + c.drawnWidth, Top - c.drawnHeight}}))
            << int(c.resize) << " " << c.width;
        // The text after the picture follows on the first line below it.
        EXPECT_EQ(At(laid.Texts(0)[0]).y, Top - c.drawnHeight - Line);
    }
}

TEST(PageLayout, PicturesOfSizeZeroOrInABoxOfZeroEnd)
{
    for (std::uint8_t resize : {ResizeReduce, ResizeAdjust, ResizeScale}) {
        PictureHeader picture;
        picture.largestWidth = 0;
        picture.largestHeight = 0;
        picture.resize = resize;
        const Laid laid(Doc().Picture(picture, "png", PngOfSize(40, 30)).Code(RecordPictureEnd).Run("x").End());
        // A box of 0 must not stall the pass: the layout ends, draws no picture and still draws
        // the text after it.
        EXPECT_TRUE(laid.layout.Finished());
        EXPECT_TRUE(laid.OfKind(0, PageDrawing::Picture).empty()) << int(resize);
        EXPECT_EQ(laid.Texts(0).size(), 1u);
    }
}

TEST(PageLayout, AnImageThatCannotBeReadIsLeftOutAndItsCaptionStays)
{
    PictureHeader picture;
    picture.largestWidth = picture.largestHeight = 500;
    // Three bytes that make no PNG header, with the caption inside the picture record.
    const Laid laid(Doc().Picture(picture, "png", Bytes{1, 2, 3}).Run("caption").Code(RecordPictureEnd).End());
    EXPECT_TRUE(laid.OfKind(0, PageDrawing::Picture).empty());
    ASSERT_EQ(laid.Texts(0).size(), 1u);
    EXPECT_EQ(laid.Texts(0)[0].text, "caption");
}

TEST(PageLayout, APictureThatDoesNotFitStartsANewPage)
{
    PictureHeader picture;
    picture.largestWidth = picture.largestHeight = 3000;
    // The 640 words fill 40 lines and end at -200 - 2080 = -2280, leaving 490 units above the
    // bottom.
    const Laid laid(Doc().Paragraph(Words(16 * 40)).Picture(picture, "png", PngOfSize(100, 1000)).Code(RecordPictureEnd).End());
    ASSERT_EQ(laid.layout.PageCount(), 2);
    const std::vector<PageDrawing> pictures = laid.OfKind(1, PageDrawing::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    // On the new page the picture stands at the top of the printable area.
    EXPECT_EQ(At(pictures[0]).y, Top);
}

TEST(PageLayout, IndexLinesGatherAnEntrysPagesOnce)
{
    ReportDocumentHeader header;
    // The person index is made only with this header flag, as the next tests show.
    header.personIndex = 1;
    Doc doc(header);
    // "Smith, " and "Smith" on page 1 and "  Smith" on page 2 all end up on one line; trailing ",
    // " and leading spaces do not make a separate entry.
    doc.Run("a").Index("Smith, ", 1).Index("Smith", 1).Code(RecordNewPage);
    // "Smith" of group 2 gets its own line, and Adams takes the page 7 that is given in place of
    // the page it is on.
    doc.Run("b").Index("  Smith", 1).Index("Jones", 1).Index("Smith", 2).Index("Adams", 1, 7);
    const Laid laid(doc.End());
    // The index is laid out on a page of its own after the body, here page 3, sorted by the text
    // shown.
    ASSERT_EQ(laid.layout.PageCount(), 3);
    std::vector<std::string> lines;
    for (const PageDrawing& text : laid.Texts(2))
        lines.push_back(text.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Adams, 7", "Jones, 2", "Smith, 1, 2", "Smith, 2"}));
    EXPECT_EQ(At(laid.Texts(2)[0]), (PagePoint{Left, Top - Line}));
}

TEST(PageLayout, IndexLinesStandInTheOrderOfWhatTheyShow)
{
    // A person without a surname shows the unknown-name mark before the given name, and stands with the
    // other marks before the letters, not among the names of the given name's letter; a name of no surname at
    // all shows the given name alone and stands by it.
    ReportDocumentHeader header;
    header.personIndex = 1;
    Doc doc(header);
    doc.Run("a");
    for (const char* name : {"Linnehan, Mary", "(-----), Mary", "Murphy, Bridget", " Mary", "(-----), Bridget",
                             "Adams, John", "'t Hooft, Gerard"})
        doc.Index(name, 1);
    const Laid laid(doc.End());
    ASSERT_EQ(laid.layout.PageCount(), 2);
    std::vector<std::string> lines;
    for (const PageDrawing& text : laid.Texts(1))
        lines.push_back(text.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"'t Hooft, Gerard, 1", "(-----), Bridget, 1", "(-----), Mary, 1",
                                        "Adams, John, 1", "Linnehan, Mary, 1", "Mary, 1", "Murphy, Bridget, 1"}));
}

TEST(PageLayout, WithoutThePersonIndexSettingEntriesMakeNoIndex)
{
    const Laid laid(Doc().Run("a").Index("Smith", 1).End());
    // No index page is added, and only the body's "a" is drawn.
    EXPECT_EQ(laid.layout.PageCount(), 1);
    EXPECT_EQ(laid.Texts(0).size(), 1u);
}

TEST(PageLayout, CancelEndsThePassOnThePageBeingLaidOutWithoutIndex)
{
    ReportDocumentHeader header;
    header.personIndex = 1;
    Doc doc(header);
    for (int n = 0; n < 200; ++n)
        doc.Paragraph(Words(30)).Index("Entry", 1).Code(RecordNewParagraph);
    const Bytes bytes = doc.End();
    const ReportSettings settings = TestSettings();
    FixedPageMetrics metrics;
    ReportPageLayout layout(bytes.data(), bytes.size(), settings, metrics);
    ASSERT_EQ(layout.Check(), ReportDocumentCheck::Valid);
    layout.Start(A4());
    // Step returns true while the pass goes on; five more steps put some of page 3 in place before
    // the cancel.
    while (layout.PageCount() < 3)
        ASSERT_TRUE(layout.Step(1));
    for (int n = 0; n < 5; ++n)
        layout.Step(1);
    layout.Cancel();
    // After a cancel, Step does no more work and returns false, and the layout counts as both
    // finished and cancelled.
    EXPECT_FALSE(layout.Step(1));
    EXPECT_TRUE(layout.Finished());
    EXPECT_TRUE(layout.Cancelled());
    // No index page follows a cancelled pass, although the document asks for one.
    ASSERT_EQ(layout.PageCount(), 3);
    // The last page holds what was laid out before the cancel, and no more.
    RecordingPageCanvas canvas;
    ASSERT_TRUE(layout.RenderPage(2, canvas));
    const std::size_t lines = canvas.Pages()[0].drawings.size();
    EXPECT_GT(lines, 0u);
    // The third page got only the few lines laid out in the steps since it opened.
    EXPECT_LT(lines, 10u);
}

TEST(PageLayout, AnUnlimitedPageIsAsLargeAsItsDrawing)
{
    ReportDocumentHeader header = GraphicsHeader(false);
    header.pageFormat = 1;
    header.pageSize = 16;
    DrawingRecord line;
    line.kind = DrawLine;
    line.x = 100;
    line.y = 50;
    // Margins are off, so document points map straight to page points: the move puts the pen at
    // (3000, -100) and the line runs 100 right and 50 down from it.
    const Laid laid(Doc(header).Move(3000, 100).Drawing(line).End(), A4(header));
    ASSERT_EQ(laid.layout.PageCount(), 1);
    // The frame is the drawing's extent, ten times over: x 3000 to 3100, y 100 to 150.
    EXPECT_EQ(laid.layout.Frame(0), (PageFrame{30000, 1000, 31000, 1500}));
    EXPECT_EQ(laid.canvas.Pages()[0].frame, laid.layout.Frame(0));
    const std::vector<PageDrawing> lines = laid.OfKind(0, PageDrawing::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<PagePoint>{{3000, -100}, {3100, -150}}));
}

TEST(PageLayout, DrawingsWorkFromThePenPosition)
{
    const ReportDocumentHeader header = GraphicsHeader();
    DrawingRecord color, width, circle, rectangle, rounded;
    color.kind = DrawPenColor;
    color.color = 0x000000FF;
    width.kind = DrawPenWidth;
    width.penValue = 7;
    circle.kind = DrawCircle;
    circle.radius = 30;
    rectangle.kind = DrawRectangle;
    rectangle.width = 100;
    rectangle.height = 40;
    rectangle.shape = RectShadow;
    rectangle.color = 0x0000FF00;
    rounded = rectangle;
    rounded.shape = RectRounded;
    rounded.color = NoColor;
    const Laid laid(
        Doc(header).Move(100, 100).Drawing(color).Drawing(width).Drawing(circle).Drawing(rectangle).Drawing(rounded).End(),
        A4(header));
    // Positions are page points of the printable area's corner (200, -200) plus the document's (x, -y).
    const PagePoint pen{300, -300};
    const std::vector<PageDrawing> ellipses = laid.OfKind(0, PageDrawing::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The circle's box is the pen ± the radius of 30.
    EXPECT_EQ(ellipses[0].points, (std::vector<PagePoint>{{270, -270}, {330, -330}}));
    // The pen colour and width set by the earlier records carry over to later drawings.
    EXPECT_EQ(ellipses[0].pen, (PagePen{0x000000FF, 7, 0}));
    const std::vector<PageDrawing> rectangles = laid.OfKind(0, PageDrawing::Rectangle);
    ASSERT_EQ(rectangles.size(), 4u);
    // The rectangle runs from the pen 100 right and 40 down; its own colour becomes its outline,
    // and it gets no fill.
    EXPECT_EQ(rectangles[0].points, (std::vector<PagePoint>{pen, {400, -340}}));
    EXPECT_EQ(rectangles[0].pen, (PagePen{0x0000FF00, 7, 0}));
    EXPECT_EQ(rectangles[0].color, NoColor);
    // Its shadow is two filled strips with no outline, 6 units off: one under the bottom edge and
    // one along the right edge.
    EXPECT_EQ(rectangles[1].points, (std::vector<PagePoint>{{306, -340}, {406, -346}}));
    EXPECT_EQ(rectangles[2].points, (std::vector<PagePoint>{{400, -306}, {406, -346}}));
    EXPECT_EQ(rectangles[1].color, ShadowColor);
    EXPECT_FALSE(rectangles[1].hasPen);
    // The rounded rectangle has no colour of its own, so it is filled white and outlined in the
    // pen colour.
    EXPECT_EQ(rectangles[3].corner, 40);
    EXPECT_EQ(rectangles[3].color, WhiteColor);
    EXPECT_EQ(rectangles[3].pen, (PagePen{0x000000FF, 7, 0}));
}

TEST(PageLayout, ADrawingOfNoKnownKindIsSkippedAndTheRestFollows)
{
    const ReportDocumentHeader header = GraphicsHeader();
    DrawingRecord circle;
    circle.kind = DrawCircle;
    circle.radius = 10;
    // A drawing record whose kind byte matches no drawing, then a circle.
    const Laid laid(Doc(header).Code(RecordDrawing).Code(77).Drawing(circle).End(), A4(header));
    EXPECT_TRUE(laid.layout.Finished());
    EXPECT_EQ(laid.OfKind(0, PageDrawing::Ellipse).size(), 1u);
}

TEST(PageLayout, ATextBoxFramesItsTextInsideItsMargins)
{
    const ReportDocumentHeader header = GraphicsHeader(false);
    DrawingRecord box;
    box.kind = DrawTextBox;
    box.width = 500;
    box.height = 200;
    box.borderWidth = 2;
    box.borderColor = 0x00112233;
    box.alignment = ReportAlignRight;
    box.textColor = 0x00445566;
    box.leftMargin = box.topMargin = box.rightMargin = box.bottomMargin = 10;
    // The pen goes to (100, -100). The \x0B ends the first line of the box's text.
    const Laid laid(Doc(header).Move(100, 100).Drawing(box, std::string("ab\x0B") + "cdef").End(), A4(header));
    const std::vector<PageDrawing> rectangles = laid.OfKind(0, PageDrawing::Rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    // The box spans its 500 by 200 from the pen.
    EXPECT_EQ(rectangles[0].points, (std::vector<PagePoint>{{100, -100}, {600, -300}}));
    EXPECT_EQ(rectangles[0].pen, (PagePen{0x00112233, 2, 0}));
    EXPECT_EQ(rectangles[0].color, WhiteColor);
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ab");
    // Right-aligned inside the right margin at 600 - 10 = 590: "ab" starts at 548 and stands from
    // the top margin's y of -110 down.
    EXPECT_EQ(At(texts[0]), (PagePoint{590 - 2 * Char, -110}));
    // "cdef" is 84 wide and one line lower.
    EXPECT_EQ(At(texts[1]), (PagePoint{590 - 4 * Char, -110 - Line}));
    EXPECT_EQ(texts[0].anchor, TextAnchor::Top);
    EXPECT_EQ(texts[0].color, 0x00445566u);
}

TEST(PageLayout, ATurnedTextBoxTurnsItsFrameAndItsText)
{
    const ReportDocumentHeader header = GraphicsHeader(false);
    DrawingRecord box;
    box.kind = DrawTextBox;
    box.width = 400;
    box.height = 100;
    box.angle = 900; // a quarter turn: the top edge runs upwards
    box.background = 0x00CCCCCC;
    box.alignment = ReportAlignLeft;
    box.leftMargin = 20;
    const Laid laid(Doc(header).Move(1000, 1000).Drawing(box, "up").End(), A4(header));
    const std::vector<PageDrawing> polygons = laid.OfKind(0, PageDrawing::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The 400 width runs up from the pen to -600, and the 100 height runs right to 1100.
    EXPECT_EQ(polygons[0].points,
              (std::vector<PagePoint>{{1000, -1000}, {1000, -600}, {1100, -600}, {1100, -1000}}));
    EXPECT_FALSE(polygons[0].hasPen);
    ASSERT_EQ(laid.Texts(0).size(), 1u);
    // The text starts at the left margin, which after the turn is 20 up from the pen.
    EXPECT_EQ(At(laid.Texts(0)[0]), (PagePoint{1000, -980}));
    EXPECT_EQ(laid.Texts(0)[0].font.angle, 900);
}

TEST(PageLayout, ASectorIsARingPartWithItsTextAlongTheArc)
{
    const ReportDocumentHeader header = GraphicsHeader(false);
    DrawingRecord sector;
    sector.kind = DrawSector;
    sector.positionAngle = 0;
    sector.widthAngle = 900;
    sector.innerRadius = 500;
    sector.outerRadius = 1000;
    sector.borderWidth = 1;
    sector.alignment = ReportAlignLeft;
    const Laid laid(Doc(header).Drawing(sector, "AB").End(), A4(header));
    // Centred one radius right of and below the pen at the page's corner; from straight below the centre a
    // quarter turn counter-clockwise to straight right of it, then back along the inner arc.
    const std::vector<PageDrawing> polygons = laid.OfKind(0, PageDrawing::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<PagePoint>& path = polygons[0].points;
    ASSERT_GE(path.size(), 6u);
    // The centre is at (1000, -1000); the outer arc runs from straight below it (1000, -2000) to
    // straight right of it (2000, -1000).
    EXPECT_EQ(path.front(), (PagePoint{1000, -2000}));
    EXPECT_EQ(path[path.size() / 2 - 1], (PagePoint{2000, -1000}));
    // Half of the path is the outer arc and half is the inner arc of radius 500, running back.
    EXPECT_EQ(path[path.size() / 2], (PagePoint{1500, -1000}));
    EXPECT_EQ(path.back(), (PagePoint{1000, -1500}));
    // The first line's characters stand on the arc a line inside the outer edge, read clockwise from the
    // sector's counter-clockwise end, each turned to the arc.
    const std::vector<PageDrawing> texts = laid.Texts(0);
    ASSERT_EQ(texts.size(), 2u);
    const std::int32_t radius = 1000 - Line;
    // 1000 - 52 = 948, so the first character is at (1948, -1000), turned 2700.
    EXPECT_EQ(At(texts[0]), (PagePoint{1000 + radius, -1000}));
    EXPECT_EQ(texts[0].font.angle, 2700);
    // The next character is placed one character's width further on, along the middle of its line
    // at radius 974: a is about -0.0216, which gives (1948, -1020).
    const double middle = radius + Line / 2.0, a = -Char / middle;
    EXPECT_EQ(At(texts[1]), (PagePoint{static_cast<std::int32_t>(std::lround(1000 + radius * std::cos(a))),
                                       static_cast<std::int32_t>(std::lround(-1000 + radius * std::sin(a)))}));
}

TEST(PageLayout, ChartsArePlacedLikePictures)
{
    ChartHeader chart;
    chart.width = 1000;
    chart.height = 600;
    chart.alignment = ReportAlignRight;
    ChartPoint first, second;
    std::strcpy(first.label, "one");
    first.value = 10;
    std::strcpy(second.label, "two");
    second.value = 20;
    const Laid laid(Doc().Run("x").Chart(chart, {first, second}).Run("y").End());
    const std::vector<PageDrawing> charts = laid.OfKind(0, PageDrawing::Chart);
    ASSERT_EQ(charts.size(), 1u);
    // The chart is right-aligned below "x": from x 1900 - 1000 = 900 to 1900, and from -252 down
    // 600.
    EXPECT_EQ(charts[0].points, (std::vector<PagePoint>{{Right - 1000, Top - Line}, {Right, Top - Line - 600}}));
    // Size counts the chart's two points, and text holds the first label.
    EXPECT_EQ(charts[0].size, 2u);
    EXPECT_EQ(charts[0].text, "one");
    // "y" continues a line below the chart.
    EXPECT_EQ(At(laid.Texts(0)[1]).y, Top - Line - 600 - Line);
}

TEST(PageLayout, ADocumentCutShortIsLaidOutAsFarAsItCanBeRead)
{
    ChartHeader chart;
    chart.width = chart.height = 300;
    Doc doc;
    doc.Paragraph("before").Chart(chart, {}).Table(TableOf({300, 300})).Cell("a");
    Bytes cut = doc.Cut();
    // Cut has no closing zeros, and 3 bytes fewer leave the cell's run unended.
    cut.resize(cut.size() - 3); // inside the first cell's text run: its zero and more are gone
    const Laid laid(cut);
    EXPECT_TRUE(laid.layout.Finished());
    // The pass still ends, but it reports the damage.
    EXPECT_TRUE(laid.layout.Damaged());
    ASSERT_EQ(laid.layout.PageCount(), 1);
    ASSERT_FALSE(laid.Texts(0).empty());
    EXPECT_EQ(laid.Texts(0)[0].text, "before");
    // Drawn again after the pass found the damage, the page still holds what came before it.
    EXPECT_EQ(laid.OfKind(0, PageDrawing::Chart).size(), 1u);

    // The same records, closed by End, are read with no damage.
    const Laid whole(doc.End());
    EXPECT_FALSE(whole.layout.Damaged());
}

TEST(PageLayout, TheHeaderCheckComesFirst)
{
    Bytes bytes = Doc().End();
    // Any change to the header's second byte makes the document unknown.
    bytes[1] = 'X';
    const ReportSettings settings = TestSettings();
    FixedPageMetrics metrics;
    ReportPageLayout layout(bytes.data(), bytes.size(), settings, metrics);
    EXPECT_EQ(layout.Check(), ReportDocumentCheck::UnknownFormat);
    layout.Start(A4());
    // Start on a document that failed the check ends at once, with no pages.
    EXPECT_TRUE(layout.Finished());
    EXPECT_EQ(layout.PageCount(), 0);
}

TEST(PageLayout, ThePrintableAreaIsThePageLessTheMarginsUnlessAGraphicsReportHasNone)
{
    ReportSettings settings = TestSettings();
    settings.LeftMargin = 100;
    settings.TopMargin = 150;
    settings.RightMargin = 250;
    settings.BottomMargin = 300;
    ReportDocumentHeader text, graphics, bare;
    graphics.graphics = 1;
    bare.graphics = 1;
    bare.margins = 0;
    // 2100 - 250 = 1850 on the right and -(2970 - 300) = -2670 at the bottom; a header with the
    // graphics flag and its default margins gets the same area as text.
    EXPECT_EQ(PrintableArea(text, 2100, 2970, settings), (PageArea{100, -150, 1850, -2670}));
    EXPECT_EQ(PrintableArea(graphics, 2100, 2970, settings), (PageArea{100, -150, 1850, -2670}));
    // A graphics header with margins of 0 gets the whole page.
    EXPECT_EQ(PrintableArea(bare, 2100, 2970, settings), (PageArea{0, 0, 2100, -2970}));
}

} // namespace
