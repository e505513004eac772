// The geometry of a chart: everything a chart draws (frame, axes, ticks and grid lines, bars, the line or
// filled area through the values, the texts) as a list of shapes in page units, so that the windows only
// put the shapes on a device and every position is decided, and tested, here.
//
// Page units are the logical units of a mapping mode whose y axis points up (report pages use 0.1 mm):
// (x, y) is the chart's top-left corner and the chart extends down to y - height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/language/report_objects.h"
#include "report/output/report_document.h"

struct ChartXY {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ChartXY&) const = default;
};

// A rectangle in page units; top lies above bottom (top >= bottom for a box of positive height).
struct ChartBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const ChartBox&) const = default;
};

enum class ChartShapeKind : std::uint8_t {
    Frame,       // box: an outline in the chart's border colour around the whole chart, not filled
    Line,        // points[0] to points[1] with the device's current pen
    Bar,         // box: filled with the fill colour, no outline
    Polyline,    // points: one line through them in order, with the current pen
    Area,        // points: a closed outline, stroked and filled with the fill colour
    TickLabel,   // text: right-aligned on one line, vertically centred in box
    CentreAbove, // text: centred, its bottom at points[0]
    LeftAbove,   // text: left-aligned, its bottom at points[0]
    CentreBelow, // text: centred, its top at points[0]
};

struct ChartShape {
    ChartShapeKind kind = ChartShapeKind::Line;
    ChartBox box;
    std::vector<ChartXY> points;
    std::string text;
};

// The font of a chart's texts: the text style's face, weight and attributes, its height in page units as a
// character height (negative), from the chart's font size or else the style's size.
struct ChartFont {
    std::int32_t height = 0;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    char faceName[ReportFaceNameSize] = {};
};

struct ChartDrawing {
    ChartFont font;
    std::uint32_t fillColour = 0;   // bars and area, 0x00BBGGRR
    std::uint32_t borderColour = 0; // the frame
    double maximum = 1;             // the top of the value axis the shapes were laid out with (above 0)
    double tickStep = 10;           // the distance of the value ticks
    std::vector<ChartShape> shapes; // in drawing order
};

// Lays out `chart` with its top-left corner at (x, y), its texts in `style`. A chart whose maximum is 0 takes
// the maximum computed from its values (Chart::RangeMaximum); a maximum that is then not above 0 (no values,
// or none above 0) becomes 1. A chart without values draws its frame, axes and ticks only.
ChartDrawing LayOutChart(const Chart& chart, std::int32_t x, std::int32_t y, const ReportStyle& style);

// A chart with its defaults and the look a document's chart record gives it; the caller adds the values of
// the point records with Chart::AddValue.
Chart ChartOfRecord(const ChartHeader& header);

