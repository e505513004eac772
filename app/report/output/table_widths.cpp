#include "report/output/table_widths.h"

#include <algorithm>

#include "report/output/fixed_page_canvas.h"

namespace {

// A column whose set width is narrower than this is widened by as much; no open column is narrower either.
constexpr std::int32_t NarrowColumn = 50;
// Where not even the widest words fit, an open column still gets this much (1 cm), or its widest word when
// that is less.
constexpr std::int64_t NarrowestShare = 100;
// No need counts beyond 100 metres, so that no sum of needs overflows.
constexpr std::int64_t Farthest = 1000000;

std::int32_t Unscaled(std::int64_t scaled)
{
    // Rounded up, and a unit more: a text measured to a width always fits in it.
    const std::int64_t units = (scaled + FontMetrics::WidthScale - 1) / FontMetrics::WidthScale + 1;
    return static_cast<std::int32_t>(std::min(units, Farthest));
}

bool EndsLine(char c)
{
    return c == static_cast<char>(RecordNewLine) || c == static_cast<char>(RecordNewParagraph);
}

} // namespace

bool HasOpenColumns(const TableHeader& table)
{
    const int columns = std::min<int>(table.columns, TableColumnCapacity);
    return std::any_of(table.widths, table.widths + columns, IsOpenColumn);
}

std::int32_t SetColumnWidth(std::uint16_t width)
{
    return width < NarrowColumn ? width + NarrowColumn : width;
}

void ShareColumnWidths(const TableHeader& table, const ColumnNeed* needs, std::int32_t lineWidth,
                       std::int32_t* widths)
{
    const int columns = std::min<int>(table.columns, TableColumnCapacity);
    const std::int64_t margins =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(table.leftMargin) + table.rightMargin, 0, Farthest);
    std::int64_t least[TableColumnCapacity] = {}, most[TableColumnCapacity] = {};
    std::int64_t room = lineWidth, leastSum = 0, mostSum = 0;
    for (int n = 0; n < columns; ++n) {
        if (!IsOpenColumn(table.widths[n])) {
            widths[n] = SetColumnWidth(table.widths[n]);
            room -= widths[n];
            continue;
        }
        least[n] = margins + std::clamp<std::int64_t>(needs[n].word, 0, Farthest);
        most[n] = std::max({least[n], margins + std::clamp<std::int64_t>(needs[n].line, 0, Farthest),
                            static_cast<std::int64_t>(NarrowColumn)});
        leastSum += least[n];
        mostSum += most[n];
    }
    // Where the texts do not all fit on one line each, the columns are filled evenly up to a level: a column
    // whose texts take less keeps what they take, one whose widest word takes more keeps that, and the level
    // is the highest at which the columns fit the line.
    const auto filled = [&](std::int64_t level) {
        std::int64_t sum = 0;
        for (int n = 0; n < columns; ++n)
            if (IsOpenColumn(table.widths[n]))
                sum += std::clamp(level, least[n], most[n]);
        return sum;
    };
    std::int64_t level = Farthest;
    if (mostSum > room && leastSum <= room) {
        std::int64_t low = 0, high = Farthest;
        while (low < high) {
            const std::int64_t middle = (low + high + 1) / 2;
            if (filled(middle) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        level = low;
    }
    for (int n = 0; n < columns; ++n) {
        if (!IsOpenColumn(table.widths[n]))
            continue;
        std::int64_t width = std::clamp(level, least[n], most[n]);
        if (leastSum > room)
            width = std::max(std::min(least[n], NarrowestShare + margins),
                             room > 0 && leastSum > 0 ? room * least[n] / leastSum : 0);
        widths[n] = static_cast<std::int32_t>(std::min(width, Farthest));
    }
}

ColumnNeed CellNeed(const FontMetrics& metrics, std::string_view text)
{
    std::int64_t line = 0, word = 0, widestLine = 0, widestWord = 0;
    for (const char c : text) {
        if (EndsLine(c)) {
            line = word = 0;
            continue;
        }
        const std::int64_t width = metrics.widths[static_cast<std::uint8_t>(c)];
        line += width;
        word = c == ' ' ? 0 : word + width;
        widestLine = std::max(widestLine, line);
        widestWord = std::max(widestWord, word);
    }
    if (widestLine == 0)
        return ColumnNeed{};
    return ColumnNeed{Unscaled(widestWord) + metrics.overhang, Unscaled(widestLine) + metrics.overhang};
}

void MeasureColumns(ReportDocumentReader& reader, const TableHeader& table, const RunMetrics& metricsOf,
                    ColumnNeed* needs)
{
    const int columns = std::min<int>(table.columns, TableColumnCapacity);
    if (columns == 0)
        return;
    int cell = -1;
    bool textDue = false; // a cell was read and its text may follow
    ReportRecord record;
    while (reader.Next(record)) {
        if (record.kind == ReportRecordKind::Cell) {
            ++cell;
            textDue = true;
            continue;
        }
        if (record.kind != ReportRecordKind::TextRun || !textDue)
            break;
        textDue = false;
        const ColumnNeed need = CellNeed(metricsOf(record.run), record.text);
        ColumnNeed& column = needs[cell % columns];
        column.word = std::max(column.word, need.word);
        column.line = std::max(column.line, need.line);
    }
}

void EstimateColumnWidths(ReportDocumentReader reader, const TableHeader& table, std::int32_t lineWidth,
                          std::int32_t* widths)
{
    FixedPageMetrics fixed;
    const RunMetrics metricsOf = [&](const TextRunHeader& run) -> const FontMetrics& {
        PageFont font;
        font.height = PointsToPageUnits(run.size != 0 ? run.size : reader.Style(run.style).size);
        return fixed.Metrics(font);
    };
    ColumnNeed needs[TableColumnCapacity] = {};
    if (HasOpenColumns(table))
        MeasureColumns(reader, table, metricsOf, needs);
    ShareColumnWidths(table, needs, lineWidth, widths);
}
