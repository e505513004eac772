// Resource ids of the given-names window: its page, the edit, populate and populate-progress dialogs, and the
// options dialog of the import. Dialog and control numbers are those the program has always used.
#pragma once

// ---- the page ----
#define IDD_GIVEN_NAMES_PAGE 247
#define IDC_GIVEN_NAMES_LIST 1131
#define IDC_GIVEN_NAMES_ADD 1474
#define IDC_GIVEN_NAMES_EDIT 1063
#define IDC_GIVEN_NAMES_REMOVE 1502
#define IDC_GIVEN_NAMES_POPULATE 1526
#define IDC_GIVEN_NAMES_IMPORT 1527
#define IDC_GIVEN_NAMES_EXPORT 1331

// ---- the edit dialog ----
#define IDD_GIVEN_NAME_EDIT 248
#define IDC_GIVEN_NAME_NAME 102
#define IDC_GIVEN_NAME_NAME_LABEL 1273
#define IDC_GIVEN_NAME_ORIGINAL 1529
#define IDC_GIVEN_NAME_ORIGINAL_LABEL 1528
#define IDC_GIVEN_NAME_VARIANTS 1530
#define IDC_GIVEN_NAME_VARIANTS_LABEL 1531

// ---- populate ----
#define IDD_GIVEN_NAMES_POPULATE 249
#define IDC_POPULATE_WORDS 1131
#define IDC_POPULATE_ADD 1474
#define IDD_GIVEN_NAMES_PROGRESS 250
#define IDC_POPULATE_PROGRESS 1082

// ---- the import's options ----
#define IDD_GIVEN_NAMES_IMPORT 341
#define IDC_NAMES_IMPORT_DELIMITER 1566
#define IDC_NAMES_IMPORT_DELIMITER_LABEL 1565
#define IDC_NAMES_IMPORT_SKIPHEADER 1905
#define IDC_NAMES_IMPORT_PREVIEW_LABEL 1906
#define IDC_NAMES_IMPORT_PREVIEW 1131
#define IDC_NAMES_IMPORT_UPDATE 1504
