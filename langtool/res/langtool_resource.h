// Resource ids of the translation tool.
#pragma once

// The string table: the window's title and class, and the tool's texts.
#define IDS_APP_TITLE 103
#define IDC_TRANSLATION 109
#define IDS_OPEN_REFERENCE_TITLE 200
#define IDS_FILE_FILTER 201
#define IDS_STRINGS_REMOVED 202
#define IDS_SAVE_CHANGES 203
#define IDS_KEY_NOT_FOUND 204
#define IDS_FILE_ERROR 205
#define IDS_FILE_ERROR_CAPTION 206
#define IDS_NOT_LANGUAGE_FILE 207
#define IDS_NO_ENTRIES 208
#define IDS_FILE_KEPT 209
#define IDS_FILE_REPLACE 214
#define IDS_FILE_IN_USE 215
#define IDS_COLUMN_KEY 210
#define IDS_COLUMN_REFERENCE 211
#define IDS_COLUMN_PREVIOUS 212
#define IDS_COLUMN_TEXT 213

// Icons; the menu and the accelerator table take the class's id.
#define IDI_TRANSLATION 107
#define IDI_SMALL 108

// Dialogs and their items.
#define IDD_ABOUTBOX 103
#define IDD_TRANSLATE 130
#define IDD_COMMENT 131
#define IDD_FINDKEY 132
#define IDC_TRANSLATE_KEY 1000
#define IDC_TRANSLATE_ORIGINAL 1001
#define IDC_TRANSLATE_TEXT 1002
#define IDC_COMMENT_TEXT 1003
#define IDC_FINDKEY_TEXT 1004
#define IDC_FINDKEY_EXACT 1005
#define IDC_FINDKEY_STARTSWITH 1006
#define IDC_FINDKEY_FROMTOP 1007

// The list of the main window.
#define IDC_TRANSLATION_LIST 778

// Commands.
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define IDM_OPEN_REFERENCE 32771
#define IDM_NEW 32772
#define IDM_OPEN 32773
#define IDM_CLOSE 32774
#define IDM_SAVE 32775
#define IDM_SAVE_AS 32776
#define IDM_CLOSE_REFERENCE 32777
#define IDM_FIND_MISSING 32781
#define IDM_OPEN_PREVIOUS 32782
#define IDM_CLOSE_PREVIOUS 32783
#define IDM_FIND_CHANGED 32784
#define IDM_HELP_TOPICS 32785
#define IDM_FIND_KEY 32786
