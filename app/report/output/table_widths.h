// The widths of a table's columns, for the page layout and the converters alike.
//
// A column whose width the document sets keeps it. A column the document leaves at 0 has no width of its
// own: the columns without one share what the others leave of the line, each by what its cells hold, as a
// word processor fits a table to its contents. Where the line has room for every text of those columns on
// one line, each column is as wide as its widest text; where it has not, the line is shared evenly, except
// that a column keeps no more than its widest text takes and no less than its widest word; only where not
// even the widest words fit are words broken, each column then taking the line in proportion to its widest
// word.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "report/output/page_canvas.h"
#include "report/output/report_document.h"
#include "report/output/report_document_reader.h"

// What the cells of a column hold, in page units, without the cells' margins.
struct ColumnNeed {
    std::int32_t word = 0; // the widest word: a narrower column breaks it
    std::int32_t line = 0; // the widest line of text, broken only where the text breaks it
};

// A column the document gives no width takes one from its content.
inline bool IsOpenColumn(std::uint16_t width)
{
    return width == 0;
}
bool HasOpenColumns(const TableHeader& table);

// The width the page layout gives a column whose width is set: one below 50 is widened by 50.
std::int32_t SetColumnWidth(std::uint16_t width);

// One width per column of the table into `widths`, the cells' left and right margins included, on a line of
// `lineWidth`: a set column as SetColumnWidth gives it, the open columns by their needs (one per column).
void ShareColumnWidths(const TableHeader& table, const ColumnNeed* needs, std::int32_t lineWidth,
                       std::int32_t* widths);

// What the text of a cell needs in a font of these metrics; the bytes 11 and 14 end a line.
ColumnNeed CellNeed(const FontMetrics& metrics, std::string_view text);

// The needs of the columns of a table, from the cells that follow the table record at the reader's position
// to the first record that is not a cell or a cell's text; each text is measured in the metrics that
// `metricsOf` gives for its run. The reader is left somewhere behind the cells.
using RunMetrics = std::function<const FontMetrics&(const TextRunHeader& run)>;
void MeasureColumns(ReportDocumentReader& reader, const TableHeader& table, const RunMetrics& metricsOf,
                    ColumnNeed* needs);

// The widths of a table for an output whose reader measures the fonts itself (the converters): the table's
// cells follow at the reader's position, and every character of a cell counts as wide as half the height of
// its type, as a character of a proportional font is on average.
void EstimateColumnWidths(ReportDocumentReader reader, const TableHeader& table, std::int32_t lineWidth,
                          std::int32_t* widths);
