// Puts a chart on a device context: the shapes that report/output/chart_geometry.h lays out, drawn with GDI.
// The page layout draws a document's chart with
//
//     Chart chart = ChartOfRecord(header);          // then chart.AddValue for each point record
//     DrawChart(page, chart, x, y, normalStyle);    // (x, y): the chart's top-left corner on the page
//
// The device's mapping mode must have its y axis pointing up (report pages use MM_LOMETRIC, 0.1 mm); the
// chart extends from (x, y) down to y - height.
#pragma once

// Before <windows.h>, whose macros would rename names of the report model.
#include "report/output/chart_geometry.h"

#include <windows.h>

// Draws `chart` with its top-left corner at (x, y), its texts in the face and attributes of `style`. Lines are
// drawn with the device's current pen, texts in its text colour; bars and areas in the chart's fill colour,
// the frame in its border colour. Afterwards the device has its own font (the chart's is deleted), pen, brush,
// text alignment and current position again.
void DrawChart(HDC dc, const Chart& chart, int x, int y, const ReportStyle& style);

// Draws shapes that LayOutChart laid out, as DrawChart does.
void DrawChartShapes(HDC dc, const ChartDrawing& drawing);
