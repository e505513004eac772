// The chart's geometry: where the frame, axes, ticks, bars, lines, areas and texts of a chart go, in page
// units with y pointing up. Expected positions are worked out in the tests from the chart's rules: the
// base line lies `bottom` above the chart's lower edge, a value v stands trunc(v / maximum x plot height)
// above it, bars and points sit in slots of the plot's width.
#include "report/output/chart_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The shapes of one kind in the order the drawing holds them, so that a test can pick the first
// bar or the third label by its index.
std::vector<ChartShape> ShapesOf(const ChartDrawing& drawing, ChartShapeKind kind)
{
    std::vector<ChartShape> found;
    for (const ChartShape& shape : drawing.shapes)
        if (shape.kind == kind)
            found.push_back(shape);
    return found;
}

// The texts of the shapes of one kind in drawing order, so that value and tick texts can be
// compared as one list.
std::vector<std::string> TextsOf(const ChartDrawing& drawing, ChartShapeKind kind)
{
    std::vector<std::string> texts;
    for (const ChartShape& shape : ShapesOf(drawing, kind))
        texts.push_back(shape.text);
    return texts;
}

// A style with the face "Arial" and the given size, every other field as the style's defaults
// leave it; the name is copied into the style's own buffer.
ReportStyle Arial(std::uint8_t size)
{
    ReportStyle style;
    std::strcpy(style.faceName, "Arial");
    style.size = size;
    return style;
}

// A chart of the given type at 1000 x 600 whose values all carry the label "v"; a maximum of 0
// leaves the range to the chart, as the range test shows.
Chart ChartOf(int type, std::initializer_list<double> values, double maximum = 0)
{
    Chart chart;
    chart.type = type;
    chart.width = 1000;
    chart.height = 600;
    chart.maximum = maximum;
    for (double value : values)
        chart.AddValue("v", value);
    return chart;
}

// The chart's own rules, written out once for the tests.
struct Frame {
    // x and y are the chart's upper left corner, so its lower edge is y - height; the margins are
    // the chart's defaults, checked in the constructor test.
    int x, y, width, height, left = 100, top = 20, right = 20, bottom = 50;
    // For a chart 600 high: 600 - 20 - 50 = 530 units of plot.
    int Plot() const { return height - top - bottom; }
    // For y = -400 and height 600: -400 - 600 + 50 = -950, the base line of the bars test.
    int Base() const { return y - height + bottom; }
    // The height is cut toward zero: 10 / 40 of 530 is 132.5, so the value 10 stands at -950 + 132
    // = -818.
    int At(double value, double maximum) const { return Base() + static_cast<int>(std::trunc(value / maximum * Plot())); }
    // Integer division: (2 x 50) / 3 = 33, so the labels sit 33 units above the lower edge.
    int LabelY() const { return y - height + (2 * bottom) / 3; }
};

// The defaults that the other tests lean on: type 1 draws bars, labels are shown, values are not,
// and the fill colour is 192.
TEST(ChartObject, ConstructorSetsEveryFieldTheDrawerReads)
{
    Chart chart;
    EXPECT_EQ(chart.maximum, 0.0);
    EXPECT_EQ(chart.minimum, 0.0);
    EXPECT_EQ(chart.border, 0);   // the frame flag
    EXPECT_EQ(chart.fontSize, 0); // the style's size
    EXPECT_EQ(chart.colour, 192u);
    EXPECT_EQ(chart.width, 100);
    EXPECT_EQ(chart.height, 100);
    EXPECT_EQ(chart.Count(), 0);
    EXPECT_EQ(chart.type, 1);
    EXPECT_EQ(chart.showValues, 0);
    EXPECT_EQ(chart.showLabels, 1);
    EXPECT_EQ(chart.showXGrid, 0);
    EXPECT_EQ(chart.showYGrid, 0);
    EXPECT_EQ(chart.marginLeft, 100);
    EXPECT_EQ(chart.marginTop, 20);
    EXPECT_EQ(chart.marginRight, 20);
    EXPECT_EQ(chart.marginBottom, 50);
}

// Each case gives the expected top of the range; {30} with the minimum 10 gives 30 + (30 - 10) /
// 20 = 31, and only negative values, or none at all, give 0. RangeMaximum only reports it, while
// ComputeRange also stores it in maximum.
TEST(ChartObject, RangeAddsATwentiethOfTheRangeAboveTheLargest)
{
    struct Case {
        std::vector<double> values;
        double maximum, minimum, expected;
    } cases[] = {
        {{10, 20, 30}, 0, 0, 30 + 30.0 / 20},
        {{10, 20, 30}, 50, 0, 50 + 50.0 / 20}, // the current maximum takes part
        {{30}, 0, 10, 30 + 20.0 / 20},
        {{-5, -1}, 0, 0, 0},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Chart chart;
        for (double value : c.values)
            chart.AddValue("x", value);
        chart.maximum = c.maximum;
        chart.minimum = c.minimum;
        EXPECT_DOUBLE_EQ(chart.RangeMaximum(), c.expected);
        chart.ComputeRange();
        EXPECT_DOUBLE_EQ(chart.maximum, c.expected);
    }
}

// Bars for 10, 20, 30 with the maximum 40 in a 1000 x 600 chart at the default margins.
TEST(ChartGeometry, BarsStandInTheirSlotsAtTheirValuesHeights)
{
    // The chart's corner lies at x 150, below the page's top, so every expected y is negative.
    const Frame f {150, -400, 1000, 600};
    Chart chart = ChartOf(1, {10, 20, 30}, 40);
    chart.showValues = 1;
    const ChartDrawing drawing = LayOutChart(chart, f.x, f.y, Arial(10));

    // Three bars take seven slots, one before each bar and one after the last: (1000 - 100 - 20) /
    // 7 = 125, and bar i stands in slot 2i + 1.
    const int slot = (f.width - f.left - f.right) / (2 * 3 + 1);
    const std::vector<ChartShape> bars = ShapesOf(drawing, ChartShapeKind::Bar);
    ASSERT_EQ(bars.size(), 3u);
    const double values[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        // Bar i runs from the left edge of slot 2i + 1 to its right edge, 2(i + 1) slots in; bar 0
        // runs from 150 + 100 + 125 = 375 to 500, from its value's height down to the base line.
        const ChartBox expected {f.x + f.left + slot * (2 * i + 1), f.At(values[i], 40), f.x + f.left + 2 * slot * (i + 1),
                                 f.Base()};
        EXPECT_EQ(bars[i].box, expected) << "bar " << i;
    }
    // The same figures by hand: slots of 125 units, heights 132, 265 and 397 above the base line at -950.
    EXPECT_EQ(bars[0].box, (ChartBox {375, -818, 500, -950}));
    EXPECT_EQ(bars[2].box, (ChartBox {875, -553, 1000, -950}));

    // The value texts stand centred over the middle of each bar's slot, at the bar's top: 20 over
    // slot 3 is at x 150 + 100 + 375 + 62 = 687.
    const std::vector<ChartShape> values_ = ShapesOf(drawing, ChartShapeKind::CentreAbove);
    ASSERT_EQ(values_.size(), 3u);
    EXPECT_EQ(values_[1].text, "20");
    EXPECT_EQ(values_[1].points[0], (ChartXY {f.x + f.left + slot * 3 + slot / 2, f.At(20, 40)}));
    // The labels are centred on the same middles at the label height, -400 - 600 + 33 = -967 for
    // the third bar.
    const std::vector<ChartShape> labels = ShapesOf(drawing, ChartShapeKind::CentreBelow);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].points[0], (ChartXY {f.x + f.left + slot * 5 + slot / 2, f.LabelY()}));
    EXPECT_EQ(labels[2].text, "v");
    // The drawing takes its fill colour from the chart, 192 by default.
    EXPECT_EQ(drawing.fillColour, 192u);
}

TEST(ChartGeometry, AxesAndValueTicksFollowTheMaximum)
{
    // The chart's corner at the origin, so x values are the margins themselves.
    const Frame f {0, 0, 1000, 600};
    const ChartDrawing drawing = LayOutChart(ChartOf(1, {10, 20, 30}, 40), f.x, f.y, Arial(10));
    EXPECT_EQ(drawing.maximum, 40);
    // A maximum of 40 takes 4 steps of 10, 200 units at 50 apart, which fit the 530 of the plot.
    EXPECT_EQ(drawing.tickStep, 10);

    std::vector<ChartShape> lines = ShapesOf(drawing, ChartShapeKind::Line);
    // The two axes, then one tick for each of 0, 10, 20, 30 and 40.
    ASSERT_EQ(lines.size(), 2u + 5u);
    // The base line, then the value axis from the top margin down to it.
    EXPECT_EQ(lines[0].points, (std::vector<ChartXY> {{100, f.Base()}, {980, f.Base()}}));
    EXPECT_EQ(lines[1].points, (std::vector<ChartXY> {{100, -20}, {100, f.Base()}}));
    const std::vector<ChartShape> tickLabels = ShapesOf(drawing, ChartShapeKind::TickLabel);
    ASSERT_EQ(tickLabels.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        const int at = f.At(10.0 * k, 40);
        // Each tick reaches 5 units to either side of the value axis at x 100; its label is boxed
        // from x 0 to 90 and from 50 above to 50 below the tick.
        EXPECT_EQ(lines[2 + k].points, (std::vector<ChartXY> {{95, at}, {105, at}})) << "tick " << k;
        EXPECT_EQ(tickLabels[k].text, std::to_string(10 * k));
        EXPECT_EQ(tickLabels[k].box, (ChartBox {0, at + 50, 90, at - 50}));
    }
}

TEST(ChartGeometry, GridLinesAndFrameAreSwitchedByTheirFlags)
{
    // Type 0 draws lines, as ChartOfRecord maps the line type to 0.
    Chart chart = ChartOf(0, {5, 10}, 10);
    chart.showXGrid = 1;
    chart.showYGrid = 1;
    chart.border = 1;
    chart.borderColour = 0x00336699;
    const ChartDrawing drawing = LayOutChart(chart, 10, -20, Arial(10));
    const Frame f {10, -20, 1000, 600};

    const std::vector<ChartShape> frames = ShapesOf(drawing, ChartShapeKind::Frame);
    ASSERT_EQ(frames.size(), 1u);
    // The frame is the chart's whole rectangle: from the corner (10, -20) to (10 + 1000, -20 -
    // 600).
    EXPECT_EQ(frames[0].box, (ChartBox {10, -20, 1010, -620}));
    EXPECT_EQ(drawing.borderColour, 0x00336699u);
    // The frame comes first, so everything else is drawn over it.
    EXPECT_EQ(drawing.shapes.front().kind, ChartShapeKind::Frame);

    const std::vector<ChartShape> lines = ShapesOf(drawing, ChartShapeKind::Line);
    // Axes, the ticks at 0 and 10 across the plot, the two x ticks from below the base line to the top margin.
    ASSERT_EQ(lines.size(), 2u + 2u + 2u);
    // With the y grid, the tick at 10 runs from 5 left of the axis at x 110 across to the right
    // margin's edge, 10 + 1000 - 20 = 990.
    EXPECT_EQ(lines[3].points, (std::vector<ChartXY> {{105, f.At(10, 10)}, {990, f.At(10, 10)}}));
    // Two values take five slots: 880 / 5 = 176.
    const int slot = (1000 - 120) / 5;
    // The x grid line of the second value rises from 8 below the base line to the top margin at
    // -40, through the middle of slot 3: 110 + 528 + 88 = 726.
    EXPECT_EQ(lines[5].points, (std::vector<ChartXY> {{110 + 3 * slot + slot / 2, f.Base() - 8}, {110 + 3 * slot + slot / 2, -40}}));

    chart.showXGrid = 0;
    chart.showYGrid = 0;
    chart.border = 0;
    const ChartDrawing plain = LayOutChart(chart, 10, -20, Arial(10));
    EXPECT_TRUE(ShapesOf(plain, ChartShapeKind::Frame).empty());
    const std::vector<ChartShape> short_ = ShapesOf(plain, ChartShapeKind::Line);
    // Without the grid, the tick is 10 units long, 105 to 115.
    EXPECT_EQ(short_[3].points, (std::vector<ChartXY> {{105, f.At(10, 10)}, {115, f.At(10, 10)}}));
    // Without the x grid, the x tick ends 8 above the base line instead of at the top margin.
    EXPECT_EQ(short_[5].points[1], (ChartXY {110 + 3 * slot + slot / 2, f.Base() + 8}));
}

TEST(ChartGeometry, LinesRunThroughTheMiddlesOfTheSlots)
{
    // With the maximum at 0, the range comes from the values: 8 + 8 / 20 = 8.4.
    Chart chart = ChartOf(0, {8, 2, 6}, 0);
    chart.showValues = 1;
    const Frame f {0, 0, 1000, 600};
    const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial(10));
    const double maximum = 8 + 8.0 / 20;
    EXPECT_DOUBLE_EQ(drawing.maximum, maximum);

    // Three values take seven slots, as bars would: 880 / 7 = 125 in integers.
    const int slot = 880 / 7;
    const std::vector<ChartShape> polylines = ShapesOf(drawing, ChartShapeKind::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    const double values[] = {8, 2, 6};
    ASSERT_EQ(polylines[0].points.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(polylines[0].points[i], (ChartXY {100 + slot * (2 * i + 1) + slot / 2, f.At(values[i], maximum)}));
    EXPECT_EQ(TextsOf(drawing, ChartShapeKind::CentreAbove), (std::vector<std::string> {"8", "2", "6"}));
    // A line chart draws no bars.
    EXPECT_TRUE(ShapesOf(drawing, ChartShapeKind::Bar).empty());
}

TEST(ChartGeometry, AnAreaFillsFromTheAxisToTheBaseUnderItsLastPoint)
{
    // Type 2 draws an area.
    Chart chart = ChartOf(2, {4, 9, 7, 3}, 10);
    chart.showValues = 1;
    const Frame f {0, 0, 1000, 600};
    const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial(10));
    // An area's points stand one slot apart with no gaps: 880 / 4 = 220, the first on the value
    // axis.
    const int slot = 880 / 4;

    const std::vector<ChartShape> areas = ShapesOf(drawing, ChartShapeKind::Area);
    ASSERT_EQ(areas.size(), 1u);
    // The polygon starts on the base line under the axis, climbs to the first value, passes every
    // point and returns to the base line under the last point at x 100 + 660 = 760.
    const std::vector<ChartXY> expected {{100, f.Base()},
                                         {100, f.At(4, 10)},
                                         {100 + slot, f.At(9, 10)},
                                         {100 + 2 * slot, f.At(7, 10)},
                                         {100 + 3 * slot, f.At(3, 10)},
                                         {100 + 3 * slot, f.Base()}};
    EXPECT_EQ(areas[0].points, expected);
    // The area's value texts are anchored at the points themselves, to their upper right.
    const std::vector<ChartShape> values = ShapesOf(drawing, ChartShapeKind::LeftAbove);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[1].points[0], expected[2]);
    const std::vector<ChartShape> labels = ShapesOf(drawing, ChartShapeKind::CentreBelow);
    ASSERT_EQ(labels.size(), 4u);
    // The area's labels stand under the points, not under the middles of slots.
    EXPECT_EQ(labels[3].points[0], (ChartXY {100 + 3 * slot, f.LabelY()}));
}

TEST(ChartGeometry, WithoutValuesOnlyAxesAndTicksAreDrawn)
{
    // Types 0, 1 and 2 and the type 7 all draw the same axes when there is nothing to draw.
    for (int type : {0, 1, 2, 7}) {
        Chart chart = ChartOf(type, {});
        chart.showValues = 1;
        chart.showXGrid = 1;
        const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial(10));
        // With no values the computed range is 0, and the maximum becomes 1.
        EXPECT_EQ(drawing.maximum, 1) << "type " << type;
        // The axes and the tick at 0 with its label: step 10 passes a maximum of 1 at once.
        ASSERT_EQ(drawing.shapes.size(), 4u) << "type " << type;
        EXPECT_EQ(ShapesOf(drawing, ChartShapeKind::Line).size(), 3u);
        EXPECT_EQ(TextsOf(drawing, ChartShapeKind::TickLabel), (std::vector<std::string> {"0"}));
    }
}

TEST(ChartGeometry, AMaximumThatIsNotAboveZeroBecomesOne)
{
    struct Case {
        std::vector<double> values;
        double maximum;
        double expected;
    } cases[] = {
        {{0, 0}, 0, 1},       // computed 0
        {{-4, -2}, 0, 1},     // computed 0: only values below the base line
        {{5}, -3, 1},         // a preset maximum below 0
        {{3, 4}, 0.5, 0.5},   // a preset maximum is used as it is
        {{0.2, 0.1}, 0, 0.2 + 0.2 / 20},
    };
    // A chart of the default type 1, so every value is a bar.
    for (const Case& c : cases) {
        Chart chart;
        chart.height = 600;
        chart.width = 1000;
        for (double value : c.values)
            chart.AddValue("x", value);
        chart.maximum = c.maximum;
        const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial(10));
        EXPECT_DOUBLE_EQ(drawing.maximum, c.expected);
        EXPECT_EQ(ShapesOf(drawing, ChartShapeKind::Bar).size(), c.values.size());
        const Frame f {0, 0, 1000, 600};
        // A value below zero puts the bar's top below the base line: -4 with the maximum 1 gives
        // Base - 2120.
        EXPECT_EQ(ShapesOf(drawing, ChartShapeKind::Bar)[0].box.top, f.At(c.values[0], c.expected));
    }
}

// The step grows 10, 50, 100, 500, ... until the ticks fit at 50 units apart (one at least).
TEST(ChartGeometry, TheTickStepGrowsUntilTheTicksFit)
{
    struct Case {
        double maximum;
        int height;
        double step;
    } cases[] = {
        {40, 600, 10},        // 4 steps, 10 fit in a plot of 530
        {5, 600, 10},         // a small maximum keeps the first step
        {0.5, 600, 10},
        {1000, 600, 100},     // 100 steps of 10, 20 of 50, 10 of 100
        {1001, 600, 500},
        {1e6, 100, 1e6},      // a plot of 30: one tick
        {1e6, 40, 1e6},       // no plot at all: still one
        {250, 320, 50},       // a plot of 250 takes 5 steps
    };
    for (const Case& c : cases) {
        Chart chart;
        chart.height = c.height;
        chart.maximum = c.maximum;
        // The chart keeps its default width; only the height, and so the plot, changes from case
        // to case.
        const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial(10));
        EXPECT_EQ(drawing.tickStep, c.step) << c.maximum << " in " << c.height;
        // One tick at 0 and one at each full step: 1000 / 100 gives 11 ticks, 1001 / 500 gives 3.
        const std::size_t ticks = static_cast<std::size_t>(std::floor(c.maximum / c.step)) + 1;
        EXPECT_EQ(ShapesOf(drawing, ChartShapeKind::TickLabel).size(), ticks) << c.maximum << " in " << c.height;
    }
}

TEST(ChartGeometry, LabelsOffLeavesOnlyTheValueTexts)
{
    // With labels off, the tick labels and the labels under the slots go; the axes and the value
    // texts stay.
    Chart chart = ChartOf(1, {1, 2}, 10);
    chart.showLabels = 0;
    chart.showValues = 1;
    const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial(10));
    EXPECT_TRUE(ShapesOf(drawing, ChartShapeKind::TickLabel).empty());
    EXPECT_TRUE(ShapesOf(drawing, ChartShapeKind::CentreBelow).empty());
    EXPECT_EQ(TextsOf(drawing, ChartShapeKind::CentreAbove), (std::vector<std::string> {"1", "2"}));
}

TEST(ChartGeometry, ValueTextsAreTheValuesCutToIntegers)
{
    // The texts are cut toward zero: 12.9 gives 12, -3.7 gives -3, and -0.5 gives "0" without a
    // sign.
    Chart chart = ChartOf(1, {12.9, -0.5, -3.7, 1e10}, 100);
    chart.showValues = 1;
    EXPECT_EQ(TextsOf(LayOutChart(chart, 0, 0, Arial(10)), ChartShapeKind::CentreAbove),
              (std::vector<std::string> {"12", "0", "-3", "10000000000"}));
}

TEST(ChartGeometry, TheFontTakesTheStyleAndTheChartsSize)
{
    // The expected height is the size in points times 254 / 72, rounded and negated; the weight is
    // 700 for bold, 400 otherwise.
    struct Case {
        int fontSize;
        std::uint8_t styleSize, bold, italic, underline, strikeOut;
        int height, weight;
    } cases[] = {
        {0, 12, 0, 0, 0, 0, -42, 400}, // 12 x 254 / 72 = 42.3
        {10, 12, 1, 0, 0, 0, -35, 700}, // the chart's own size wins
        {0, 9, 0, 1, 1, 1, -32, 400},   // 31.75 rounds up
        {0, 0, 0, 0, 0, 0, 0, 400},
    };
    for (const Case& c : cases) {
        Chart chart;
        chart.fontSize = c.fontSize;
        ReportStyle style = Arial(c.styleSize);
        style.bold = c.bold;
        style.italic = c.italic;
        style.underline = c.underline;
        style.strikeOut = c.strikeOut;
        // A chart size of 10 beats the style's 12: 10 x 254 / 72 = 35.3, so -35.
        const ChartFont font = LayOutChart(chart, 0, 0, style).font;
        EXPECT_EQ(font.height, c.height);
        EXPECT_EQ(font.weight, c.weight);
        EXPECT_EQ(font.italic, c.italic != 0);
        EXPECT_EQ(font.underline, c.underline != 0);
        EXPECT_EQ(font.strikeOut, c.strikeOut != 0);
        EXPECT_STREQ(font.faceName, "Arial");
    }
}

TEST(ChartGeometry, UnusualNumbersAndSizesStayInsideBounds)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int type, width, height;
        std::vector<double> values;
    } cases[] = {
        {1, 1000, 600, {infinity, 1}}, {0, 1000, 600, {nan, 3}},        {2, 1000, 600, {1e308, 1e308}},
        {1, 0, 0, {1, 2}},             {2, 10, 10, {1, 2, 3}},          {0, 65535, 65535, {-1e300, 1e300}},
        {2, 1000, 600, {-infinity}},   {1, 1000, 600, std::vector<double>(32, 7)},
    };
    for (const Case& c : cases) {
        Chart chart;
        chart.type = c.type;
        chart.width = c.width;
        chart.height = c.height;
        chart.showValues = 1;
        for (double value : c.values)
            chart.AddValue("x", value);
        const ChartDrawing drawing = LayOutChart(chart, 0, 0, Arial(10));
        // Infinite, NaN and huge values still leave a maximum that is above zero and finite.
        EXPECT_TRUE(drawing.maximum > 0 && std::isfinite(drawing.maximum));
        // Two shapes for each tick that fits at 50 units apart, a few for each value.
        EXPECT_LE(drawing.shapes.size(), 2 * (static_cast<std::size_t>(c.height) / 50 + 1) + 4 * c.values.size() + 3);
    }
}

TEST(ChartGeometry, ADocumentsChartRecordGivesTheChartItsLook)
{
    // A document's chart record, with every field the chart takes set away from its default.
    ChartHeader header;
    header.type = ChartTypeArea;
    header.width = 900;
    header.height = 400;
    header.alignment = ReportAlignRight;
    header.border = 1;
    header.borderColor = 0x112233;
    header.color = 0x445566;
    header.showValues = 1;
    header.showLabels = 0;
    header.showXGrid = 1;
    header.showYGrid = 1;
    header.fontSize = 9;
    // The chart takes its type, size, alignment, colours and switches from the record.
    const Chart chart = ChartOfRecord(header);
    EXPECT_EQ(chart.type, 2);
    EXPECT_EQ(chart.width, 900);
    EXPECT_EQ(chart.height, 400);
    EXPECT_EQ(chart.align, ReportAlignRight);
    EXPECT_EQ(chart.border, 1);
    EXPECT_EQ(chart.borderColour, 0x112233u);
    EXPECT_EQ(chart.colour, 0x445566u);
    EXPECT_EQ(chart.showValues, 1);
    EXPECT_EQ(chart.showLabels, 0);
    EXPECT_EQ(chart.showXGrid, 1);
    EXPECT_EQ(chart.showYGrid, 1);
    EXPECT_EQ(chart.fontSize, 9);
    EXPECT_EQ(chart.marginLeft, 100); // margins are not part of the record
    EXPECT_EQ(chart.Count(), 0);
    // A record left at its defaults gives type 1, bars, and the line type gives 0.
    EXPECT_EQ(ChartOfRecord(ChartHeader {}).type, 1);
    header.type = ChartTypeLine;
    EXPECT_EQ(ChartOfRecord(header).type, 0);
}

} // namespace
