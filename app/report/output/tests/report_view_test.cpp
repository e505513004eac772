/*
 * Tests the report view's page arithmetic: the page size from the document header or the printer,
 * where the page sits on screen at a zoom, scroll ranges and clamping, page navigation and its
 * enabled commands, printing in tiles, and the save format chosen by file extension. Zoom divides
 * page units, so a larger zoom shows a smaller page.
 */
#include "report/output/report_view.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportView, WithNoPrinterThePageIsA4AndAtZoom4ItStandsAt20And20)
{
    // A printer size of 0 by 0 falls back to A4.
    const PageSize size = DocumentPageSize(ReportDocumentHeader(), 0, 0);
    EXPECT_EQ(size, (PageSize{2100, 2970}));
    // At zoom 4 the page is 2100/4 = 525 by 2970/4 = 742 (rounded down), offset by the margin of
    // 20.
    EXPECT_EQ(PageRectangle(size, 4), (ScreenRect{20, 20, 545, 762}));
    EXPECT_EQ(PageRectangle(size, 1), (ScreenRect{20, 20, 2120, 2990}));
    // The range is the zoomed page plus a margin of 20 on either side: 742 + 40.
    EXPECT_EQ(VerticalScrollRange(size, 4), 742 + 40);
    EXPECT_EQ(HorizontalScrollRange(size, 4), 525 + 40);
}

TEST(ReportView, TheDocumentOrThePrinterGivesThePageSize)
{
    // Each header starts from its defaults, so `text` and `unfixed` differ from the others only in
    // the fields set below.
    ReportDocumentHeader text, graphics, landscape, unfixed, unlimited;
    graphics.graphics = landscape.graphics = unfixed.graphics = unlimited.graphics = 1;
    graphics.pageFormat = landscape.pageFormat = unlimited.pageFormat = 1;
    graphics.pageSize = 4; // A3
    landscape.pageSize = 12;
    landscape.orientation = 1;
    unlimited.pageSize = 16;
    text.pageFormat = 1;
    text.pageSize = 4;
    struct Case {
        const ReportDocumentHeader& header;
        PageSize size;
        std::uint16_t paperCode;
    } cases[] = {
        {text, {2159, 2794}, 0},       {graphics, {2970, 4200}, 8},  {landscape, {2790, 2160}, 1},
        {unfixed, {2159, 2794}, 0},    {unlimited, {2100, 2970}, 0},
    };
    for (const Case& c : cases) {
        // The page format counts only for a graphics document with a page format; otherwise the
        // printer's 2159 by 2794 is used. A landscape header swaps width and height.
        EXPECT_EQ(DocumentPageSize(c.header, 2159, 2794), c.size);
        EXPECT_EQ(DocumentPaper(c.header).paperCode, c.paperCode);
    }
    EXPECT_TRUE(DocumentPaper(landscape).landscape);
    // A printer size with a zero side falls back to A4.
    EXPECT_EQ(DocumentPageSize(text, 2159, 0), (PageSize{2100, 2970}));
}

TEST(ReportView, AnUnlimitedPageStandsWhereItsFrameBegins)
{
    const PageFrame frame{4000, 2000, 44000, 22000};
    // The rectangle is the frame divided by ten times the zoom, plus 20: 4000/20+20 = 220 and
    // 44000/20+20 = 2220.
    EXPECT_EQ(PageRectangle(PageSize{4400, 2200}, 2, &frame), (ScreenRect{220, 120, 2220, 1120}));
}

TEST(ReportView, NavigationStopsAtTheEnds)
{
    // `shown` is the page index after the command; ten-page jumps clamp to the first and last
    // page.
    struct Case {
        int page, count;
        ReportNavigation command;
        int shown;
    } cases[] = {
        {4, 9, ReportNavigation::TenForward, 8}, {4, 9, ReportNavigation::TenBack, 0},
        {4, 30, ReportNavigation::TenForward, 14}, {8, 9, ReportNavigation::Next, 8},
        {0, 9, ReportNavigation::Previous, 0},  {4, 9, ReportNavigation::First, 0},
        {4, 9, ReportNavigation::Last, 8},       {0, 0, ReportNavigation::Last, 0},
    };
    // The state is {page, count, zoom}; with no pages, Last stays at 0.
    for (const Case& c : cases)
        EXPECT_EQ(Navigate({c.page, c.count, 4}, c.command).page, c.shown) << c.page << " of " << c.count;
    EXPECT_EQ(Navigate({0, 1, 1}, ReportNavigation::ZoomIn).zoom, 1);
    EXPECT_EQ(Navigate({0, 1, 10}, ReportNavigation::ZoomOut).zoom, 10);
    // Zoom stays within 1..10, and zooming in lowers the divisor, from 4 to 3.
    EXPECT_EQ(Navigate({0, 1, 4}, ReportNavigation::ZoomIn).zoom, 3);
}

TEST(ReportView, CommandsAreEnabledOnlyWhereTheyCanMove)
{
    const ReportNavigation pages[] = {ReportNavigation::First, ReportNavigation::Last, ReportNavigation::Next,
                                      ReportNavigation::Previous, ReportNavigation::TenForward,
                                      ReportNavigation::TenBack};
    for (ReportNavigation command : pages)
        EXPECT_FALSE(NavigationEnabled({0, 1, 4}, command)) << static_cast<int>(command);
    EXPECT_TRUE(NavigationEnabled({0, 2, 4}, ReportNavigation::Next));
    EXPECT_FALSE(NavigationEnabled({0, 2, 4}, ReportNavigation::Previous));
    EXPECT_TRUE(NavigationEnabled({1, 2, 4}, ReportNavigation::First));
    // Page 1 of 2 is the last page, so a ten-page jump forward has nowhere to go.
    EXPECT_FALSE(NavigationEnabled({1, 2, 4}, ReportNavigation::TenForward));
    EXPECT_FALSE(NavigationEnabled({0, 1, 1}, ReportNavigation::ZoomIn));
    EXPECT_TRUE(NavigationEnabled({0, 1, 2}, ReportNavigation::ZoomIn));
    EXPECT_FALSE(NavigationEnabled({0, 1, 10}, ReportNavigation::ZoomOut));
    EXPECT_TRUE(NavigationEnabled({0, 1, 4}, ReportNavigation::ZoomOut));
    // The page index is zero-based and shown one-based: 2 of 12 reads "3/12".
    EXPECT_EQ(PageNumberText({2, 12, 4}), "3/12");
}

TEST(ReportView, ScrollPositionsStayInTheirRangeBeyond16Bits)
{
    EXPECT_EQ(ClampScroll(100000, 150000, 500), 100000);
    // The largest position is the range less the visible page, 150000 - 500, kept as int beyond
    // 65535.
    EXPECT_EQ(ClampScroll(200000, 150000, 500), 149500);
    EXPECT_EQ(ClampScroll(-5, 1000, 500), 0);
    // A page wider than the range leaves only position 0.
    EXPECT_EQ(ClampScroll(700, 1000, 2000), 0);
}

TEST(ReportView, APageLargerThanThePaperIsPrintedInTiles)
{
    const PageSize a4{2100, 2970}, printable{2000, 2800};
    // A page that fits the printable area needs a single sheet.
    EXPECT_EQ(PrintTiles(a4, a4, printable), (std::vector<PrintTile>{{0, 0}}));
    // Columns left to right, in each the sheets top to bottom.
    EXPECT_EQ(PrintTiles(PageSize{4100, 3000}, a4, printable),
              (std::vector<PrintTile>{{0, 0}, {0, 2800}, {2000, 0}, {2000, 2800}, {4000, 0}, {4000, 2800}}));
    // No printable area: one sheet, not an endless run of them.
    EXPECT_EQ(PrintTiles(PageSize{4100, 3000}, a4, PageSize{0, 0}), (std::vector<PrintTile>{{0, 0}}));
}

TEST(ReportView, TheSavedFormatFollowsTheExtensionInAnyCase)
{
    struct Case {
        const char* path;
        bool graphics;
        ReportSaveFormat format;
    } cases[] = {
        {"C:\\out\\report.rtf", false, ReportSaveFormat::Rtf}, {"report.RTF", false, ReportSaveFormat::Rtf},
        {"report.tex", false, ReportSaveFormat::Latex},        {"report.htm", false, ReportSaveFormat::Html},
        {"report.HtM", false, ReportSaveFormat::Html},         {"report.html", false, ReportSaveFormat::None},
        {"report.txt", false, ReportSaveFormat::Text},         {"report.TXT", false, ReportSaveFormat::Text},
        {"report.htm", true, ReportSaveFormat::None},          {"report.rtf", true, ReportSaveFormat::Rtf},
        {"page.emf", true, ReportSaveFormat::Emf},             {"page.WMF", false, ReportSaveFormat::Wmf},
        {"report.doc", false, ReportSaveFormat::None},         {"report.", false, ReportSaveFormat::None},
        {"report.rtf.bak", false, ReportSaveFormat::None},     {"C:\\a.b\\report", false, ReportSaveFormat::None},
    };
    // Only the last extension counts, in any letter case; "html" is not "htm", and graphics
    // documents cannot be saved as HTML.
    for (const Case& c : cases)
        EXPECT_EQ(SaveFormatFor(c.path, c.graphics), c.format) << c.path;
    // A dot in a directory name is not an extension.
    EXPECT_EQ(FileExtension("C:\\a.b\\report"), "");
    EXPECT_EQ(FileExtension("dir/report.Html"), "Html");
}

} // namespace
