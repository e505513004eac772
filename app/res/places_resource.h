// Resource ids of the place view. Dialog and control numbers are those the program has always used.
#pragma once

#define IDD_PLACE_VIEW 278
#define IDC_PLACE_VIEW_NAME_LABEL 1273
#define IDC_PLACE_VIEW_PERSONS_LABEL 1274
#define IDC_PLACE_VIEW_NAME 1046
#define IDC_PLACE_VIEW_PERSONS 1176
#define IDC_PLACE_VIEW_USE 1175
#define IDC_PLACE_VIEW_ADVANCED 1597
