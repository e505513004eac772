// Saving a graphics report's pages as RTF (report/output/graphics_rtf.h) with the report progress dialog,
// one page a step. The report window calls it when a graphics report is saved under the extension "rtf":
//
//     ConvertReportPagesToRtf(window, pageHandles, pageCount, pageWidth, pageHeight, path);
//
// or, when it keeps only some of its pages recorded, with a function that gives each page's metafile bytes
// (record the page, EnhMetaFileBytes, drop it again).
#pragma once

// Before <windows.h>, whose macros would rename names of the report model.
#include "report/output/graphics_rtf.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// Writes the pages into `outputPath` (replacing a file of that name) under the progress dialog owned by
// `owner`. `pages` are enhanced metafiles the caller keeps; `pageWidth` and `pageHeight` are tenths of a
// millimetre. Answers 1 when every page was written, 0 when the user cancelled (the file then holds the pages
// written so far and its closing brace) or when the file could not be created or written: the user was told
// why, and no partial file is left.
int ConvertReportPagesToRtf(HWND owner, const HENHMETAFILE* pages, int pageCount, int pageWidth, int pageHeight,
                            const char* outputPath);
int ConvertReportPagesToRtf(HWND owner, RtfPageBytes pages, int pageCount, int pageWidth, int pageHeight,
                            const char* outputPath);

// The bytes of an enhanced metafile; false for a handle that is none.
bool EnhMetaFileBytes(HENHMETAFILE metafile, std::vector<std::uint8_t>& bytes);

// The dialog procedure of IDD_REPORT_PROGRESS for the RTF output; the creation parameter is the
// ReportPageRtfJob. It creates the file, writes a page per WM_REPORTSTEP and the tail on WM_REPORTDONE, and
// ends with a ConvertPagesResult.
enum ConvertPagesResult : int { ConvertPagesCancelled = 0, ConvertPagesDone = 1, ConvertPagesFailed = 2 };
INT_PTR CALLBACK ConvertReportPagesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
