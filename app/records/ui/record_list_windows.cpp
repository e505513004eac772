/*
 * Describes four record lists (sources, repositories, research objectives and media) as
 * ListWindowKind tables, and gives each the entry points that run the shared list dialog on it.
 * Each entry point takes the database's list state from its *ListOf function and passes it to
 * RunListDialog with its kind and a title key. It returns 0 without a dialog when the state is
 * null. The *Titled variants take another title key, as the merge dialogs do when asking for the
 * record to merge.
 */
#include "records/ui/record_list_windows.h"

#include "language/language_table.h"
#include "records/record_lists.h"
#include "records/ui/list_window.h"

namespace {

// Relies on the model being a SourceListState; SourceListKind is the only table that names this
// function.
std::vector<SourceTreeItem> SourceHierarchy(RecordListModel& model)
{
    return static_cast<SourceListState&>(model).Hierarchy();
}

// Returns the dialog's answer, or 0 when there is no list state to show.
template <class State> std::int32_t Run(HWND owner, State* state, const ListWindowKind& kind, const char* titleKey)
{
    return state != nullptr ? RunListDialog(owner, *state, kind, GetLanguageText(titleKey)) : 0;
}

} // namespace

// The only kind with three tabs and a hierarchy function. Its heading count of 3 and search field
// count of 6 each match the number of keys that follow.
const ListWindowKind SourceListKind = {
    "SOURCE_SELECT_TITLE",
    {"SOURCE_LIST_ALL", "SOURCE_LIST_HIERARCHY", "SOURCE_LIST_SELECTION"},
    true,
    true, // the All page's list view sorts the sources by title
    3,
    {"SOURCE_LIST_HEADING1", "SOURCE_LIST_HEADING2", "SOURCE_LIST_HEADING3"},
    {"SOURCE_LIST_HEADING1", "SOURCE_LIST_HEADING2", "SOURCE_LIST_HEADING3"},
    "Window_SourceList.htm",
    "SOURCE_OPTIONS_TITLE",
    {"SOURCE_OPTIONS_INCLUDENEW", "SOURCE_OPTIONS_INCLUDEOPENED", "SOURCE_OPTIONS_INCLUDESELECTED"},
    "SOURCE_SEARCH_TITLE",
    "Window_SourceSearch.htm",
    "SOURCE_SEARCH_CLEARLIST",
    "SOURCE_SEARCH_AND",
    "SOURCE_SEARCH_OR",
    nullptr,
    nullptr,
    6,
    {"SOURCE_SEARCH_FIELD_NONE", "SOURCE_SEARCH_FIELD_AUTHOR", "SOURCE_SEARCH_FIELD_TITLE",
     "SOURCE_SEARCH_FIELD_SHORTTITLE", "SOURCE_SEARCH_FIELD_PUBLISHED", "SOURCE_SEARCH_FIELD_SERIAL"},
    {"SOURCE_SEARCH_TYPE_EXACT", "SOURCE_SEARCH_TYPE_INCLUDE", "SOURCE_SEARCH_TYPE_BEGIN", "SOURCE_SEARCH_TYPE_END"},
    "SOURCE_DOSEARCH_TITLE",
    SourceHierarchy,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    true,  // Select keeps the page on show even without a choice
    false,
};

// Two tabs and one heading. Its count of 10 matches the ten search field keys; the fields left out
// at the end take their default member initializers, or zero.
const ListWindowKind RepositoryListKind = {
    "REPOS_SELECT_TITLE",
    {"REPOS_LIST_ALL", "REPOS_LIST_SELECTION"},
    false,
    false,
    1,
    {"REPOS_LIST_HEADING1"},
    {"REPOS_LIST_HEADING1"},
    "Window_RepositoryList.htm",
    "REPOS_OPTIONS_TITLE",
    {"REPOS_OPTIONS_INCLUDENEW", "REPOS_OPTIONS_INCLUDEOPENED", "REPOS_OPTIONS_INCLUDESELECTED"},
    "REPOS_SEARCH_TITLE",
    "Window_RepositorySearch.htm",
    "REPOS_SEARCH_CLEARLIST",
    "REPOS_SEARCH_AND",
    "REPOS_SEARCH_OR",
    nullptr,
    nullptr,
    10,
    {"REPOS_SEARCH_FIELD_NONE", "REPOS_SEARCH_FIELD_NAME", "REPOS_SEARCH_FIELD_ALINE1", "REPOS_SEARCH_FIELD_ALINE2",
     "REPOS_SEARCH_FIELD_CITY", "REPOS_SEARCH_FIELD_COUNTRY", "REPOS_SEARCH_FIELD_PHONE", "REPOS_SEARCH_FIELD_FAX",
     "REPOS_SEARCH_FIELD_EMAIL", "REPOS_SEARCH_FIELD_URL"},
    {"REPOS_SEARCH_TYPE_EXACT", "REPOS_SEARCH_TYPE_INCLUDE", "REPOS_SEARCH_TYPE_BEGIN", "REPOS_SEARCH_TYPE_END"},
    "REPOS_DOSEARCH_TITLE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Two headings (id and title) and two search fields; it is the only table that fills the two
// fields after the last flag.
const ListWindowKind ResearchListKind = {
    "RESEARCH_LIST_TITLE",
    {"RESEARCH_LIST_ALL", "RESEARCH_LIST_SELECTION"},
    false,
    false,
    2,
    {"RESEARCH_LIST_HEADINGID", "RESEARCH_LIST_HEADINGTITLE"},
    {"RESEARCH_LIST_HEADINGID", "RESEARCH_LIST_HEADINGTITLE"},
    "Window_ObjectiveList.htm",
    "RESEARCH_OPTIONS_TITLE",
    {"RESEARCH_OPTIONS_INCLUDENEW", "RESEARCH_OPTIONS_INCLUDEOPENED", "RESEARCH_OPTIONS_INCLUDESELECTED"},
    "RESEARCH_SEARCH_TITLE",
    "Window_ObjectiveSearch.htm",
    "RESEARCH_SEARCH_CLEARLIST",
    "RESEARCH_SEARCH_AND",
    "RESEARCH_SEARCH_OR",
    nullptr,
    nullptr,
    2,
    {"RESEARCH_SEARCH_FIELD_NONE", "RESEARCH_SEARCH_FIELD_TITLE"},
    {"RESEARCH_SEARCH_TYPE_EXACT", "RESEARCH_SEARCH_TYPE_INCLUDE", "RESEARCH_SEARCH_TYPE_BEGIN",
     "RESEARCH_SEARCH_TYPE_END"},
    "RESEARCH_DOSEARCH_TITLE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    false,
    true, // the All page's list takes the whole page
    {0, 0},
};

// Three search fields: none, description and file name.
const ListWindowKind MediaListKind = {
    "MEDIA_LIST_TITLE",
    {"MEDIA_LIST_ALL", "MEDIA_LIST_SELECTION"},
    false,
    true,
    1,
    {"MEDIA_LIST_HEADING1"},
    {"MEDIA_LIST_HEADING1"},
    "Window_AttachmentList.htm",
    "MEDIA_OPTIONS_TITLE",
    {"MEDIA_OPTIONS_INCLUDENEW", "MEDIA_OPTIONS_INCLUDEOPENED", "MEDIA_OPTIONS_INCLUDESELECTED"},
    "MEDIA_SEARCH_TITLE",
    "Window_AttachmentSearch.htm",
    "MEDIA_SEARCH_CLEARLIST",
    "MEDIA_SEARCH_AND",
    "MEDIA_SEARCH_OR",
    nullptr,
    nullptr,
    3,
    {"MEDIA_SEARCH_FIELD_NONE", "MEDIA_SEARCH_FIELD_DESCR", "MEDIA_SEARCH_FIELD_FILENAME"},
    {"MEDIA_SEARCH_TYPE_EXACT", "MEDIA_SEARCH_TYPE_INCLUDE", "MEDIA_SEARCH_TYPE_BEGIN", "MEDIA_SEARCH_TYPE_END"},
    "MEDIA_DOSEARCH_TITLE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    true, // Select keeps the page on show even without a choice
    false,
};

// Asks under the list's own title.
std::int32_t SelectSource(HWND owner, Database& database)
{
    return SelectSourceTitled(owner, database, SourceListKind.defaultTitle);
}

// The choice's id, or 0 when nothing is chosen or there is no source list.
std::int32_t SelectSourceTitled(HWND owner, Database& database, const char* titleKey)
{
    return Run(owner, SourceListOf(database), SourceListKind, titleKey);
}

std::int32_t SelectRepository(HWND owner, Database& database)
{
    return SelectRepositoryTitled(owner, database, RepositoryListKind.defaultTitle);
}

// Used by the repository merge dialog, under its own select title.
std::int32_t SelectRepositoryTitled(HWND owner, Database& database, const char* titleKey)
{
    return Run(owner, RepositoryListOf(database), RepositoryListKind, titleKey);
}

// The only one here without a titled variant.
std::int32_t ShowResearchList(HWND owner, Database& database)
{
    return Run(owner, ResearchListOf(database), ResearchListKind, ResearchListKind.defaultTitle);
}

std::int32_t ShowMediaList(HWND owner, Database& database)
{
    return ShowMediaListTitled(owner, database, MediaListKind.defaultTitle);
}

// Returns 0 when the database gives no media list.
std::int32_t ShowMediaListTitled(HWND owner, Database& database, const char* titleKey)
{
    return Run(owner, MediaListOf(database), MediaListKind, titleKey);
}
