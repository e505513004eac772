// Resource ids of the report windows: the generation dialog keeps the ids it has always had; new ids of
// the report windows are taken from 7400 to 7899.
#pragma once

#define IDD_REPORT_GENERATE 265
#define IDC_REPORT_GENERATE_STATUS 1409
#define IDC_REPORT_GENERATE_ANIMATION 1579
// What the generation dialog's animation plays while a run goes on (an AVI resource).
#define IDR_REPORT_GENERATE_ANIMATION 274

// The progress dialog of the page layout and of the conversions: a progress bar and Cancel; its caption is
// set by whoever runs it.
#define IDD_REPORT_PROGRESS 266
#define IDC_REPORT_PROGRESS 1082

// The inputs dialog of a report run: the fixed controls, and per input row i a label (1700 + i), a field
// (1750 + i) and a Select button or spin control (1800 + i).
#define IDD_REPORT_INPUTS 321
#define IDC_REPORT_INPUTS_NAME 102
#define IDC_REPORT_INPUTS_NAME_LABEL 1273
#define IDC_REPORT_INPUTS_OPTIONS 1356
#define IDC_REPORT_INPUTS_HELPTEXT 1692
#define IDC_REPORT_INPUTS_HELP_LABEL 1742
#define IDC_REPORT_INPUT_LABEL 1700
#define IDC_REPORT_INPUT_FIELD 1750
#define IDC_REPORT_INPUT_BUTTON 1800

// The pages of the report options sheet.
#define IDD_REPORT_OPTIONS_DOCUMENT 282
#define IDD_REPORT_OPTIONS_FONT 267
#define IDD_REPORT_OPTIONS_DATA 301
#define IDD_REPORT_OPTIONS_EVENTTYPES 286
#define IDD_REPORT_OPTIONS_PLACES 336
#define IDC_OPTIONS_INCLUDETITLE 1741
#define IDC_OPTIONS_TITLE 1114
#define IDC_OPTIONS_TITLEPAGE 1192
#define IDC_OPTIONS_PAGENUMBERS 1637
#define IDC_OPTIONS_ALIGNMENT_LABEL 1638
#define IDC_OPTIONS_ALIGNMENT 1639
#define IDC_OPTIONS_INDEX 1635
#define IDC_OPTIONS_MULTICOLUMN 1636
#define IDC_OPTIONS_SOURCEINDEX 1830
#define IDC_OPTIONS_FONT_CHANGE 1482
#define IDC_OPTIONS_FONTS 1683
#define IDC_OPTIONS_PRIVACY_LABEL 1497
#define IDC_OPTIONS_PRIVACY 1498
#define IDC_OPTIONS_DATA 1680
#define IDC_OPTIONS_LIST 1131
