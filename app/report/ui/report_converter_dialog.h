// Saving a text report as HTML, LaTeX, RTF or plain text (report/output/report_converter.h) under the report
// progress dialog: the report window calls these when a text report is saved under the extension htm, tex,
// rtf or txt. Each reads the document, writes the output file a slice of items per step with the progress
// bar moving, and offers Cancel.
#pragma once

// Before <windows.h>, whose macros would rename names of the report model.
#include "report/output/report_converter.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "report/ui/report_window.h"

// Each converts the report document at `document` into `output` (replacing a file of that name) under the
// progress dialog owned by `owner`. Answers 1 when the whole output was written; 0 when the user cancelled
// (the file then holds what was converted so far, with its ending, and HTML no index) or the conversion
// failed: the user was told why, and no partial file is left.
int ConvertReportToHtml(HWND owner, const char* document, const char* output);
int ConvertReportToLatex(HWND owner, const char* document, const char* output);
int ConvertReportToRtf(HWND owner, const char* document, const char* output);
int ConvertReportToText(HWND owner, const char* document, const char* output);

// The conversion they run, with the options of the Report settings (and the chart drawer for RTF); the same
// with options of the caller's.
int ConvertReport(HWND owner, ReportFormat format, const char* document, const char* output);
int ConvertReport(HWND owner, ReportFormat format, const char* document, const char* output,
                  ReportConverterOptions options);

// The four above, for the report window.
ReportConverters DefaultReportConverters();

// A chart drawn by the chart drawer into an enhanced metafile of the chart's size, as RTF embeds it.
bool ChartMetafileBytes(const Chart& chart, const ReportStyle& style, std::vector<std::uint8_t>& bytes);

// The dialog procedure of IDD_REPORT_PROGRESS for the conversions; the creation parameter is the
// ReportConversion, and the dialog ends with a ConvertResult.
enum ConvertResult : int { ConvertCancelled = 0, ConvertDone = 1, ConvertFailed = 2 };
INT_PTR CALLBACK ReportConvertDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
