// The excerpt pages (the citations of a record, the excerpts of a source), the excerpt dialog and the
// excerpt selection dialog.
#pragma once

#define IDD_EXCERPTREF_PAGE 237
#define IDD_EXCERPT_SELECT 244
#define IDD_EXCERPT_EDIT 304

// The pages: one template, the excerpts of a source hide the move buttons.
#define IDC_EXCERPTS_LIST 1131
#define IDC_EXCERPTS_NEW 1474
#define IDC_EXCERPTS_EDIT 1063
#define IDC_EXCERPTS_REMOVE 1502
#define IDC_EXCERPTS_TOP 1495
#define IDC_EXCERPTS_UP 1493
#define IDC_EXCERPTS_DOWN 1492
#define IDC_EXCERPTS_BOTTOM 1494

// The excerpt dialog and the selection dialog.
#define IDC_EXCERPT_SOURCE_LABEL 1335
#define IDC_EXCERPT_SOURCE 1235
#define IDC_EXCERPT_SELECT 1487
#define IDC_EXCERPT_QUALITY_LABEL 1334
#define IDC_EXCERPT_QUALITY 1134
#define IDC_EXCERPT_PAGE_LABEL 1333
#define IDC_EXCERPT_PAGE 1133
#define IDC_EXCERPT_TEXT_LABEL 1271
#define IDC_EXCERPT_TEXT 1045
#define IDC_EXCERPT_NOTE_LABEL 1272
#define IDC_EXCERPT_NOTE 1059
#define IDC_EXCERPT_USAGE_LABEL 1273
#define IDC_EXCERPT_USAGE 1684
#define IDC_EXCERPT_CHOICES 1131
