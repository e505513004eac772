// The list windows: the modal dialog with an All page, for sources a hierarchy page, and a Selection page
// with its search, search-progress and options dialogs. One dialog serves every list; what differs (texts,
// columns, search fields, help topics) is told by a ListWindowKind, and the rows and the search come from
// the list's state.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "records/record_list_state.h"

struct SourceTreeItem;

struct ListWindowKind {
    const char* defaultTitle; // language key
    const char* tabKeys[3];   // All, [Hierarchy,] Selection
    bool hierarchy;           // the source list's middle page
    bool sortedAll;           // the All page keeps its items sorted by their text
    int columns;
    const char* allHeadings[3];
    const char* selectionHeadings[3];
    const char* helpTopic;
    const char* optionsTitle;
    const char* optionKeys[3];
    const char* searchTitle;
    const char* searchHelpTopic;
    const char* clearKey;
    const char* andKey;
    const char* orKey;
    const char* soundexKey;  // the person list's two options, or null
    const char* variantsKey;
    int fieldCount;
    const char* fieldKeys[10];
    const char* modeKeys[4];
    const char* progressTitle;
    // The source hierarchy, or null.
    std::vector<SourceTreeItem> (*hierarchyOf)(RecordListModel& model);
    // The person list's Soundex and variants flags (0, 1), or null.
    std::uint32_t* (*optionFlag)(RecordListModel& model, int which);
    // A list whose All page is read once and kept: whether it must be read now, the reading (which tells
    // its progress in percent) and the text shown meanwhile; null for the lists that read it every time.
    bool (*allNeedReading)(RecordListModel& model);
    void (*readAll)(RecordListModel& model, const std::function<void(int percent)>& progress);
    const char* readingText;
    // Select with nothing chosen still keeps the page on show for the next opening (the others keep the
    // page only with a choice).
    bool pageKeptWithoutChoice = false;
    // The All page's list takes the page's whole width (the others leave 10 pixels free at its right).
    bool allListFillsPage = false;
    // The column of the All and of the Selection page that shows the records' ids, -1 for none. It is as
    // wide as the longest id it lists needs; where it stands after the first column, the first gives way so
    // that the ids stay inside the list.
    int idColumn[2] = {-1, -1};
};

// Runs the list dialog over `owner` with `title` (a text, not a key); the chosen record's id, 0 when
// the dialog was closed or nothing was selected.
std::int32_t RunListDialog(HWND owner, RecordListModel& model, const ListWindowKind& kind, const char* title);

// The dialogs of the Selection page, for tests and the person list: the search dialog (1 when the user
// asked to search), the search with its progress dialog inside a read transaction (1 when it ran to
// its end), and the options dialog.
INT_PTR RunSearchDialog(HWND owner, RecordListModel& model, const ListWindowKind& kind);
INT_PTR RunSearchProgress(HWND owner, RecordListModel& model, const ListWindowKind& kind);
INT_PTR RunOptionsDialog(HWND owner, RecordListModel& model, const ListWindowKind& kind);

// The private step message of the search progress dialog (the id in wParam).
inline constexpr UINT SearchStepMessage = WM_USER + 1;
// The message with which the reading dialog starts its work once it is shown.
inline constexpr UINT ReadDataMessage = 8024;
// The longest the reading dialog leaves waiting messages unanswered between two tellings of the same percentage,
// in milliseconds. Not every telling: each look at the queue costs the system's idle work (under Wine most of a
// millisecond), and a look every 16 place rows read the place list of 70,000 rows about three times as slowly.
inline constexpr DWORD ReadingAnswerInterval = 25;

// Where the pages of a list dialog lie in it.
inline constexpr int ListPageLeft = 12;
inline constexpr int ListPageTop = 30;

// The reading dialog (IDD_READ_DATA) over `owner`: the language text of `textKey` and a progress bar, which
// `read` advances with the percentage done once the dialog has painted; the dialog ends when it returns. A
// telling of the progress also lets the waiting messages through when its percentage moved or when
// ReadingAnswerInterval has passed since they last were, so that however slowly the percentage moves on a
// large database the program goes on answering; `read` tells its progress at least that often.
void RunReadingDialog(HWND owner, const char* textKey, const std::function<void(const std::function<void(int)>&)>& read);

// The list dialog's tab control, pages and buttons placed for its new client size.
void LayOutListDialog(HWND window, std::span<const HWND> pages, int width, int height);

// Lets the user find a row of a list view by typing the start of its first column's text: the whole text typed
// in one go chooses the first row (in the list's order) that begins with it.
void EnableListTypeAhead(HWND list);

// The data of a page's chosen item, 0 when none is chosen: the selected item of a list view, or the caret
// item of a tree view (`tree`).
std::int32_t ChosenItemId(HWND control, bool tree);
