// Resource ids of the report-type editor and its dialogs: the dialogs keep the ids they have always had;
// the editor's own dialog and the items without such an id are taken from 7800 to 7899.
#pragma once

#define IDD_REPORTTYPE_ABOUT 305
#define IDD_REPORTTYPE_PROPERTIES 306
#define IDD_REPORTTYPE_INPUT 307
#define IDD_WATCH 309
#define IDD_REPORTTYPE_EDITOR 7800

// The editor's dialog: the script, the splitter and the watch list.
#define IDC_EDITOR_SCRIPT 138
#define IDC_EDITOR_WATCHLIST 1706
#define IDC_EDITOR_SPLITTER 1710

// The properties dialog.
#define IDC_RTPROP_NAME 7801
#define IDC_RTPROP_DESCRIPTION 7802
#define IDC_RTPROP_HELPTEXT 7803
#define IDC_RTPROP_TITLE 7804
#define IDC_RTPROP_GRAPHICS 7805
#define IDC_RTPROP_NOMARGINS 7806
#define IDC_RTPROP_PAGESIZE 7807
#define IDC_RTPROP_ORIENTATION 7808
#define IDC_RTPROP_INPUTS 7809
#define IDC_RTPROP_NEW 7810
#define IDC_RTPROP_EDIT 7811
#define IDC_RTPROP_DELETE 7812
#define IDC_RTPROP_UP 7813
#define IDC_RTPROP_DOWN 7814
#define IDC_RTPROP_ABOUT 7815

// The input dialog.
#define IDC_RTINPUT_KIND 7820
#define IDC_RTINPUT_LABEL 7821
#define IDC_RTINPUT_VARIABLE 7822
#define IDC_RTINPUT_INITIAL 7823
#define IDC_RTINPUT_COLOR 7824
#define IDC_RTINPUT_MAXIMUM 7825
#define IDC_RTINPUT_MINIMUM 7826
#define IDC_RTINPUT_REQUIRED 7827

// The About box.
#define IDC_RTABOUT_LASTCHANGE 7830
#define IDC_RTABOUT_VERSION 7831
#define IDC_RTABOUT_REVISION 7832
#define IDC_RTABOUT_LINES 7833

// The watch dialog.
#define IDC_WATCH_TEXT 7840
