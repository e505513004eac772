// The report options sheet (Document, Fonts, Data, Event types, Places), opened from the inputs dialog so
// that the options can be changed just before a run and take effect in it.
#pragma once

#include <windows.h>

class ReportRunContext;

// Runs the sheet modally over `owner` for the run of `context` (whose title the Document page edits) of a
// report type that is a graphics report or not.
void ReportOptionsSheet(HWND owner, ReportRunContext& context, bool graphics);
