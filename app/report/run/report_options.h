// The report options that the Document and Data pages of the options sheet edit, apart from the sheet's
// windows: what the pages show for a report and what their OK stores, in the settings block and the
// registry's section Report.
#pragma once

#include <cstdint>

#include "settings/settings.h"

// What the Document page shows and takes.
struct DocumentOptions {
    bool includeTitle = false;
    bool titlePage = false;
    bool pageNumbering = false;
    std::int32_t pageNumberAlignment = 0; // 0 centred, 1 right, 2 left
    bool personIndex = false;
    bool multicolumnIndex = false;
    bool sourceIndex = false;
};

// The page's boxes for a report: a graphics report has its title on a page of its own and no page numbers
// nor indexes, whatever the settings say.
DocumentOptions DocumentOptionsShown(const ReportSettings& settings, bool graphics);
// OK on the page: the boxes into the settings and the registry. In a graphics report, whose page offers no
// title page, page numbers nor indexes, those settings keep their stored values.
void ApplyDocumentOptions(ReportSettings& settings, const DocumentOptions& options, bool graphics);

// The report data switches in the order of the Data page's rows.
inline constexpr int ReportDataRowCount = 13;
std::int32_t* ReportDataRowField(ReportSettings& settings, int row);
// The language key of a row of the Data page.
const char* ReportDataRowKey(int row);
// OK on the Data page: the privacy level and the thirteen switches into the settings and the registry.
void ApplyDataOptions(ReportSettings& settings, std::int32_t privacyLevel, const bool (&switches)[ReportDataRowCount]);

// The language key of a report style (FONT_NORMAL ... FONT_HEADING4), in the order of the style records.
const char* ReportFontKey(int style);
// A style changed on the Font page: its font, size and colour into the settings and the registry at once.
void ApplyReportFont(ReportSettings& settings, int style, const LogFont& font, std::int32_t points, std::uint32_t colour);
