// Resource ids of the timeline window's dialog and of its event dialog. Dialog and control numbers are
// those the program has always used; ids of our own lie in 7300-7319.
#pragma once

// ---- the timeline window's dialog (laid out when it is sized) ----
#define IDD_TIMELINE 343
#define IDC_TIMELINE_TITLE_LABEL 1268
#define IDC_TIMELINE_AUTHOR_LABEL 1267
#define IDC_TIMELINE_DESCRIPTION_LABEL 1907
#define IDC_TIMELINE_TITLE 1114
#define IDC_TIMELINE_AUTHOR 1113
#define IDC_TIMELINE_DESCRIPTION 1226
#define IDC_TIMELINE_EVENTS 1131

// ---- the event dialog ----
#define IDD_TIMELINE_EVENT 344
#define IDC_TIMELINE_EVENT_TIMELINE 1912
#define IDC_TIMELINE_EVENT_FROM 1914
#define IDC_TIMELINE_EVENT_TO 1916
#define IDC_TIMELINE_EVENT_TEXT 1045
#define IDC_TIMELINE_EVENT_TIMELINE_LABEL 7300
#define IDC_TIMELINE_EVENT_FROM_LABEL 7301
#define IDC_TIMELINE_EVENT_TO_LABEL 7302
#define IDC_TIMELINE_EVENT_TEXT_LABEL 7303
