// The list windows over real databases, driven by messages as a user would drive them: the pages and what
// they list, Select with and without a choice, the search from the Selection page with its progress, the
// options, and the Soundex calculator.
#include "records/ui/list_window.h"
#include "records/ui/record_list_windows.h"
#include "records/ui/soundex_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/write_transaction.h"
#include "records/record_lists.h"
#include "records/source_record.h"
#include "res/lists_resource.h"
#include "tests/support/list_dialog_test.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/screenshot_pause.h"

namespace {

using namespace dialog_test;

// Texts by key for the fixture's language; a key that is not listed shows as the key itself, which
// is why the search dialog's title is expected to read SOURCE_SEARCH_TITLE and the progress
// dialog's SOURCE_DOSEARCH_TITLE.
constexpr const char* ListWindowTexts = "SOURCE_SELECT_TITLE=Select a source\n"
                                        "SOURCE_MERGE_SELECTTITLE=Merge with\n"
                                        "SOURCE_LIST_ALL=All\n"
                                        "SOURCE_LIST_HIERARCHY=Hierarchy\n"
                                        "SOURCE_LIST_SELECTION=Selection\n"
                                        "SOURCE_SEARCH_FIELD_TITLE=Title\n"
                                        "SOURCE_LIST_HEADING3=Top\n";

class ListWindowTest : public ListDialogTest {
protected:
    // The base class gets these texts together with AddRecordListMakers.
    ListWindowTest() : ListDialogTest(ListWindowTexts, AddRecordListMakers) {}

    void SetUp() override
    {
        ListDialogTest::SetUp();
        // The fixture's starting options; the first test checks that the width of 480 set here
        // comes back unchanged once the window closes.
        CurrentSettings.source.ListSize = 200;
        CurrentSettings.source.IncludeNew = 0;
        CurrentSettings.source.IncludeSelected = 1;
        CurrentSettings.source.ListWindowProperties = {40, 40, 480, 360};
        // The database must be open before the sources below are added, since AddSource writes
        // through database_.
        OpenDatabase();
        book_ = AddSource("Parish book", "Church", 0);
        // Baptisms is saved after Parish book so that it can take book_ as its superior; the
        // hierarchy then shows it indented under the book.
        chapter_ = AddSource("Baptisms", "Church", book_);
        census_ = AddSource("Census 1801", "State", 0);
    }

    // Saves a source and answers its id; a superior of 0 puts it at the top of the hierarchy. A
    // failed save fails the test through EXPECT_TRUE but still returns whatever Id() gives.
    std::int32_t AddSource(const char* title, const char* author, std::int32_t superior)
    {
        SourceRecord source(**database_);
        source.SetTitle(title);
        source.SetAuthor(author);
        source.row.superiorId = superior;
        EXPECT_TRUE(source.Save());
        return source.Id();
    }
    // The list state kept for the open database: its Selection, its active page and its search
    // criteria, which the tests read after each dialog has closed.
    SourceListState& sources() { return *SourceListOf(**database_); }

    // Ids of the three sources from SetUp, filled in there and fixed for the rest of the test.
    std::int32_t book_ = 0;
    std::int32_t chapter_ = 0;
    std::int32_t census_ = 0;
};

TEST_F(ListWindowTest, TheAllPageListsSortedAndSelectReturnsTheChosenSource)
{
    std::vector<std::string> listed;
    std::string title;
    // The handler is registered before the modal SelectSource call, because that call blocks until
    // the dialog is closed from inside the handler.
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        title = WindowText(dialog);
        HWND page = ShownPage(dialog);
        listed = ListTexts(page);
        SelectRow(page, "Census 1801");
        Click(dialog, IDOK);
    });
    // Select answers the id of the chosen row and adds that source to the list's Selection, which
    // is why it holds exactly one entry afterwards.
    EXPECT_EQ(SelectSource(nullptr, **database_), census_);
    EXPECT_EQ(title, "Select a source");
    EXPECT_EQ(listed, (std::vector<std::string>{"Baptisms", "Census 1801", "Parish book"}));
    ASSERT_EQ(sources().Selection().size(), 1u);
    EXPECT_EQ(sources().Selection()[0].id, census_);
    EXPECT_EQ(CurrentSettings.source.ListWindowProperties.width, 480);
}

// The All page's list view keeps its items sorted by their text itself, in its own order: signs before letters,
// a point before a letter; the item chosen still answers its own source.
TEST_F(ListWindowTest, TheAllPageListViewSortsTheTitlesItself)
{
    // Switches to the master language for this test so that the screenshot shows real headings
    // instead of this fixture's short texts.
    test_support::ScopedLanguage master{test_support::ScopedLanguage::Master()};
    AddSource("Stanley letters", "", 0);
    const std::int32_t mary = AddSource("St. Mary's register", "", 0);
    AddSource("(Copy) Census 1865", "", 0);
    AddSource("census 1900", "", 0);
    std::vector<std::string> listed;
    LONG_PTR style = 0;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        HWND page = ShownPage(dialog);
        listed = ListTexts(page);
        style = GetWindowLongPtrA(GetDlgItem(page, IDC_LIST_VIEW), GWL_STYLE);
        SelectRow(page, "St. Mary's register");
        // The focus is put on the list so the chosen row shows highlighted in the screenshot.
        SetFocus(GetDlgItem(page, IDC_LIST_VIEW));
        test_support::PauseForScreenshot("source_list_all_sorted");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(SelectSource(nullptr, **database_), mary);
    // The expected order comes from the control, which sorts its items itself, as the
    // LVS_SORTASCENDING style shows; "Census 1801" before "census 1900" shows that case does not
    // set the order.
    EXPECT_NE(style & LVS_SORTASCENDING, 0);
    EXPECT_EQ(listed, (std::vector<std::string>{"(Copy) Census 1865", "Baptisms", "Census 1801", "census 1900",
                                                 "Parish book", "St. Mary's register", "Stanley letters"}));
}

// A source without a title (as imports bring them) is a row without text, sorted before the titled ones, on
// the All page and in the hierarchy.
TEST_F(ListWindowTest, SourcesWithoutATitleShowBlankAndFirst)
{
    AddSource("", "Clerk", 0);
    std::vector<std::string> listed;
    std::vector<std::string> tree;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        listed = ListTexts(ShownPage(dialog));
        // Tab 1 is the Hierarchy page; passing nullptr to TreeTexts reads the tree from its root.
        ChooseTab(dialog, 1);
        tree = TreeTexts(GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW), nullptr);
        Click(dialog, IDCANCEL);
    });
    SelectSource(nullptr, **database_);
    EXPECT_EQ(listed, (std::vector<std::string>{"", "Baptisms", "Census 1801", "Parish book"}));
    // The tree holds the same titles, with the untitled source first at the top level and each
    // part indented by two spaces under its source.
    EXPECT_EQ(tree, (std::vector<std::string>{"", "Census 1801", "Parish book", "  Baptisms"}));
}

// The third column keeps no width of its own (20 pixels by default): it is made wide enough for its heading,
// which would otherwise read "..", on the All and the Selection page.
TEST_F(ListWindowTest, TheThirdColumnShowsItsHeading)
{
    // One measurement per page: the width of the third column and the width the list view needs
    // for the heading "Top".
    struct Measured {
        int column = 0;
        int heading = 0;
    } pages[2];
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        for (int i = 0; i < 2; ++i) {
            // Round 0 measures the All page (tab 0) and round 1 the Selection page (tab 2).
            ChooseTab(dialog, i == 0 ? 0 : 2);
            HWND list = GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW);
            pages[i].column = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 2, 0));
            // LVM_GETSTRINGWIDTHA measures "Top", the SOURCE_LIST_HEADING3 text, in the list's own
            // font.
            pages[i].heading = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("Top")));
        }
        Click(dialog, IDCANCEL);
    });
    SelectSource(nullptr, **database_);
    for (const Measured& page : pages) {
        EXPECT_GT(page.heading, 0);
        // The column must be at least 12 pixels wider than its text; a heading of 20 pixels, for
        // example, needs a column of 32 or more.
        EXPECT_GE(page.column, page.heading + 12);
    }
}

// Select with nothing chosen answers 0 and adds nothing; the source and media lists keep the page on show for
// the next opening, the repository and research lists the page they had. Each All page's list leaves the
// page's right edge free, but for the research list's, which takes the whole page.
TEST_F(ListWindowTest, SelectWithNothingChosenAndTheAllPageByEachListsRule)
{
    // One row per list: the function that opens it, the model it keeps its state in, the page it
    // is expected to keep for the next opening, and the pixels its All-page list leaves free at
    // the right.
    struct Case {
        const char* name;
        std::int32_t (*run)(HWND, Database&);
        RecordListModel* (*model)(Database&);
        std::uint32_t pageAfter;
        int freeEdge;
    };
    const Case cases[] = {
        {"source", SelectSource, [](Database& d) -> RecordListModel* { return SourceListOf(d); }, 0, 10},
        {"repository", SelectRepository, [](Database& d) -> RecordListModel* { return RepositoryListOf(d); }, 1, 10},
        {"research", ShowResearchList, [](Database& d) -> RecordListModel* { return ResearchListOf(d); }, 1, 0},
        {"media", ShowMediaList, [](Database& d) -> RecordListModel* { return MediaListOf(d); }, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordListModel& model = *c.model(**database_);
        // Starting on page 1 and then switching to page 0 lets the result tell the two rules
        // apart: a list that keeps the page shown ends on 0, one that keeps its earlier page stays
        // on 1.
        model.activePage = 1;
        int pageWidth = 0;
        int listWidth = 0;
        WhenDialogOpens(nullptr, [&](HWND dialog) {
            ChooseTab(dialog, 0);
            HWND page = ShownPage(dialog);
            RECT client = {};
            GetClientRect(page, &client);
            // A client rectangle always starts at 0, so its right edge is the page's width.
            pageWidth = client.right;
            RECT list = {};
            GetWindowRect(GetDlgItem(page, IDC_LIST_VIEW), &list);
            listWidth = list.right - list.left;
            test_support::PauseForScreenshot((std::string("list_all_page_") + c.name).c_str());
            Click(dialog, IDOK);
        });
        // OK with no row chosen answers 0 for each of the four lists.
        EXPECT_EQ(c.run(nullptr, **database_), 0);
        EXPECT_EQ(model.activePage, c.pageAfter);
        EXPECT_GT(pageWidth, 100);
        EXPECT_EQ(listWidth, pageWidth - c.freeEdge);
    }
    // Across all four openings, nothing was added to the source list's Selection.
    EXPECT_TRUE(sources().Selection().empty());
}

TEST_F(ListWindowTest, TheHierarchyShowsPartsUnderTheirSourceAndAnswersTheCaretItem)
{
    std::vector<std::string> tree;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        ChooseTab(dialog, 1);
        HWND control = GetDlgItem(ShownPage(dialog), IDC_LIST_VIEW);
        tree = TreeTexts(control, nullptr);
        // The first root is "Census 1801", the root after it is "Parish book", and that item's
        // first child is "Baptisms".
        HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(control, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        HTREEITEM book = reinterpret_cast<HTREEITEM>(
            SendMessageA(control, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(root)));
        HTREEITEM part = reinterpret_cast<HTREEITEM>(
            SendMessageA(control, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(book)));
        // Select answers the caret item, so making the child the caret is enough; no click on the
        // tree is needed.
        SendMessageA(control, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(part));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(SelectSource(nullptr, **database_), chapter_);
    EXPECT_EQ(tree, (std::vector<std::string>{"Census 1801", "Parish book", "  Baptisms"}));
    // The hierarchy page stays the active page for the next opening.
    EXPECT_EQ(sources().activePage, 1u);
}

TEST_F(ListWindowTest, TheSelectionPageSearchesAndShowsWhatWasFound)
{
    SourceRecord held(book_, **database_);
    // Registering the source as opened makes it appear on the Selection page before any search.
    sources().AddOpened(held);
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::string searchTitle;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        ChooseTab(dialog, 2);
        HWND page = ShownPage(dialog);
        before = ListTexts(page);
        // The search dialog is the list dialog's child, so its handler is registered with that
        // parent, before the click below opens it modally.
        WhenDialogOpens(dialog, [&](HWND search) {
            searchTitle = WindowText(search);
            // One criterion, the title including "1801", matches only "Census 1801".
            ChooseComboEntry(search, IDC_SEARCH_FIELD1, SourceListState::FieldTitle);
            ChooseComboEntry(search, IDC_SEARCH_MODE1, MatchInclude);
            SetDlgItemTextA(search, IDC_SEARCH_TEXT1, "1801");
            Click(search, IDOK);
        });
        Click(page, IDC_LIST_SEARCH);
        after = ListTexts(page);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(SelectSource(nullptr, **database_), 0);
    EXPECT_EQ(before, (std::vector<std::string>{"Parish book"}));
    // The source that was found is appended after the one already listed rather than sorted in
    // among it.
    EXPECT_EQ(after, (std::vector<std::string>{"Parish book", "Census 1801"}));
    EXPECT_EQ(searchTitle, "SOURCE_SEARCH_TITLE");
    EXPECT_EQ(sources().search.criteria[0].field, SourceListState::FieldTitle);
    EXPECT_STREQ(sources().search.criteria[0].text, "1801");
}

TEST_F(ListWindowTest, TheSearchDialogKeeps63CharactersAndCancelKeepsTheCriteria)
{
    // Criterion 1 (the second row of the dialog) is preset so the test can see that the dialog
    // shows it and that Cancel keeps it.
    sources().search.SetCriterion(1, SourceListState::FieldAuthor, "Church", MatchEnd);
    sources().search.combineAnd = 1;
    std::string shown;
    bool andChecked = false;
    WhenDialogOpens(nullptr, [&](HWND search) {
        shown = ItemText(search, IDC_SEARCH_TEXT2);
        andChecked = IsDlgButtonChecked(search, IDC_SEARCH_AND) == BST_CHECKED;
        EXPECT_EQ(SendDlgItemMessageA(search, IDC_SEARCH_TEXT2, EM_GETLIMITTEXT, 0, 0), 63);
        // The Soundex button stays hidden for the source list.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(search, IDC_SEARCH_SOUNDEX)));
        SetDlgItemTextA(search, IDC_SEARCH_TEXT2, "Changed");
        Click(search, IDCANCEL);
    });
    EXPECT_EQ(RunSearchDialog(nullptr, sources(), SourceListKind), 0);
    EXPECT_EQ(shown, "Church");
    EXPECT_TRUE(andChecked);
    EXPECT_STREQ(sources().search.criteria[1].text, "Church");

    WhenDialogOpens(nullptr, [&](HWND search) {
        // Eighty characters are set, but the stored criterion keeps only the first 63, as the
        // check after OK shows.
        SetDlgItemTextA(search, IDC_SEARCH_TEXT2, std::string(80, 'x').c_str());
        CheckDlgButton(search, IDC_SEARCH_AND, BST_UNCHECKED);
        CheckDlgButton(search, IDC_SEARCH_OR, BST_CHECKED);
        CheckDlgButton(search, IDC_SEARCH_CLEARLIST, BST_CHECKED);
        Click(search, IDOK);
    });
    // OK answers 1 and stores the text and the And/Or and clear-list choices; the field and mode
    // that were left untouched keep their earlier values.
    EXPECT_EQ(RunSearchDialog(nullptr, sources(), SourceListKind), 1);
    EXPECT_EQ(std::string(sources().search.criteria[1].text), std::string(63, 'x'));
    EXPECT_EQ(sources().search.criteria[1].field, SourceListState::FieldAuthor);
    EXPECT_EQ(sources().search.criteria[1].mode, MatchEnd);
    EXPECT_EQ(sources().search.combineAnd, 0u);
    EXPECT_EQ(sources().search.clearFirst, 1u);
}

TEST_F(ListWindowTest, CancelEndsTheSearchAndKeepsWhatItFound)
{
    {
        // Many sources, written straight to their table, so that the search is still running when the
        // user cancels it.
        auto transaction = test_support::Transaction(**database_);
        // A zeroed row with only a title; each of the 2000 writes below gets a new id from
        // tlvNewID.
        SourceRow row = {};
        std::strcpy(row.title, "Register");
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t id = tlvNewID(database_->Table(TableSource), database_->File());
            // tlvWriteRecord answers 0 when the write succeeds.
            ASSERT_EQ(tlvWriteRecord(database_->Table(TableSource), id, &row, database_->File()), 0);
        }
    }
    // Raised above the 2003 sources there are (2000 here and 3 from SetUp), which is the count the
    // finished search is expected to reach.
    CurrentSettings.source.ListSize = 3000;
    sources().search.combineAnd = 1; // every source is a hit
    std::string title;
    WhenDialogOpens(nullptr, [&](HWND progress) {
        title = WindowText(progress);
        // Cancel is clicked as soon as the progress dialog opens, so the search stops partway
        // through.
        Click(progress, IDCANCEL);
    });
    // A cancelled search answers 0 but keeps what it had already found.
    EXPECT_EQ(RunSearchProgress(nullptr, sources(), SourceListKind), 0);
    EXPECT_EQ(title, "SOURCE_DOSEARCH_TITLE");
    const std::size_t found = sources().Selection().size();
    EXPECT_GT(found, 0u);
    EXPECT_LT(found, 2003u);

    // Run to its end, the search finds the rest: each source once.
    WhenDialogOpens(nullptr, [](HWND) {});
    EXPECT_EQ(RunSearchProgress(nullptr, sources(), SourceListKind), 1);
    EXPECT_EQ(sources().Selection().size(), 2003u);
}

TEST_F(ListWindowTest, TheOptionsAreShownAndStored)
{
    CurrentSettings.source.IncludeNew = 0;
    CurrentSettings.source.IncludeOpened = 1;
    bool shownNew = true;
    WhenDialogOpens(nullptr, [&](HWND options) {
        shownNew = IsDlgButtonChecked(options, IDC_LIST_INCLUDENEW) == BST_CHECKED;
        CheckDlgButton(options, IDC_LIST_INCLUDENEW, BST_CHECKED);
        CheckDlgButton(options, IDC_LIST_INCLUDEOPENED, BST_UNCHECKED);
        Click(options, IDOK);
    });
    // OK answers 1 and writes both options into CurrentSettings.
    EXPECT_EQ(RunOptionsDialog(nullptr, sources(), SourceListKind), 1);
    EXPECT_FALSE(shownNew);
    EXPECT_EQ(CurrentSettings.source.IncludeNew, 1);
    EXPECT_EQ(CurrentSettings.source.IncludeOpened, 0);
    // Reloading the settings shows that OK also stored them, not only changed them in memory.
    Settings::Load();
    EXPECT_EQ(CurrentSettings.source.IncludeNew, 1);
    EXPECT_EQ(CurrentSettings.source.IncludeOpened, 0);
}

// A window that counts the messages of its own sent to it, to see when waiting messages are let through.
struct MessageProbe {
    // Counts each WM_APP that reaches the window and hands every message to the default procedure.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP)
            ++served;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Static, so the reading function can read the count without the window; the test sets it to 0
    // before reading.
    static inline int served = 0;
};

// The reading dialog lets the waiting messages through when the percentage moves, and also when it has not
// moved for a while: a large list moves it seldom, and the program must not stand still meanwhile.
TEST_F(ListWindowTest, TheReadingDialogLetsMessagesThroughAsItReads)
{
    WNDCLASSA probeClass = {};
    probeClass.lpfnWndProc = MessageProbe::Procedure;
    probeClass.hInstance = GetModuleHandleA(nullptr);
    probeClass.lpszClassName = "VestradaReadingProbe";
    RegisterClassA(&probeClass);
    // HWND_MESSAGE makes a message-only window: it is never shown but still receives the posted
    // WM_APP messages.
    HWND probe = CreateWindowExA(0, probeClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 probeClass.hInstance, nullptr);
    ASSERT_NE(probe, nullptr);
    MessageProbe::served = 0;
    std::vector<int> servedAfter;
    // The reading function gets a progress callback that takes a percentage; each call may let the
    // messages that are waiting through.
    RunReadingDialog(nullptr, "SOURCE_LIST_ALL", [&](const std::function<void(int)>& progress) {
        PostMessageA(probe, WM_APP, 0, 0);
        // The first report, 5, moves the percentage from its start, so the one posted message is
        // served.
        progress(5);
        servedAfter.push_back(MessageProbe::served);
        // The same percentage once the interval has passed.
        PostMessageA(probe, WM_APP, 0, 0);
        const DWORD from = GetTickCount();
        // The difference is computed in unsigned DWORD, so it stays correct even if GetTickCount
        // wraps while waiting.
        while (GetTickCount() - from <= ReadingAnswerInterval)
            Sleep(5);
        progress(5);
        servedAfter.push_back(MessageProbe::served);
        PostMessageA(probe, WM_APP, 0, 0);
        // A move from 5 to 6 lets messages through at once, with no wait, bringing the count to 3.
        progress(6);
        servedAfter.push_back(MessageProbe::served);
    });
    DestroyWindow(probe);
    EXPECT_EQ(servedAfter, (std::vector<int>{1, 2, 3}));
}

TEST_F(ListWindowTest, TheSoundexCalculatorCodesWhatIsTyped)
{
    // The dialog is opened without a modal loop, so the test can set the name and read the code
    // right after each change.
    HWND dialog = Open(MAKEINTRESOURCEA(IDD_SOUNDEX), SoundexDlgProc);
    struct Case {
        const char* name;
        const char* code;
    };
    // The expected codes show that a space ends the name: "van Dyke" is coded from "van" alone as
    // V500, and a leading space leaves nothing to code.
    const Case cases[] = {{"Robert", "R163"}, {"van Dyke", "V500"}, {" Smith", ""}, {"Tymczak", "T522"}};
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, IDC_SOUNDEX_NAME, c.name);
        EXPECT_EQ(ItemText(dialog, IDC_SOUNDEX_CODE), c.code) << c.name;
    }
    // The name field takes at most 31 characters.
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SOUNDEX_NAME, EM_GETLIMITTEXT, 0, 0), 31);
}

} // namespace
