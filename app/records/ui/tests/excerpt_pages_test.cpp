// The excerpt pages and dialogs over a real database, driven by messages as a user would drive them:
// the citation list with its removal marks and moves, adding a citation of an existing or a new excerpt,
// editing an excerpt through its citation, and the excerpts of a source.
#include "records/ui/excerpt_pages.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine_transaction.h"
#include "core/note_text.h"
#include "core/write_transaction.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/record_lists.h"
#include "records/source_record.h"
#include "res/excerpts_resource.h"
#include "res/frame_resource.h"
#include "tests/support/recording_notice_sink.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/private_messages.h"

namespace {

using namespace dialog_test;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TestDatabase;
using Rows = std::vector<std::string>;

// Each line maps a text key to the text the pages show, so expected rows use these words: "good",
// "poor", "Yes"/"No", "(new excerpt)", "Unknown".
constexpr const char* ExcerptPagesTexts = "EXCERPT_QUALITY_UNKNOWN=unknown\n"
                                          "EXCERPT_QUALITY_POOR=poor\n"
                                          "EXCERPT_QUALITY_QUESTIONABLE=questionable\n"
                                          "EXCERPT_QUALITY_GOOD=good\n"
                                          "EXCERPT_QUALITY_VERYGOOD=very good\n"
                                          "EXCERPT_SELECT_NEW=(new excerpt)\n"
                                          "EXCERPT_TYPE_UNKNOWN=Unknown\n"
                                          "STANDARD_SYES=Yes\n"
                                          "STANDARD_SNO=No\n"
                                          "SOURCE_SELECT_TITLE=Select a source\n"
                                          "SOURCE_LIST_ALL=All\n"
                                          "BUTTON_OK=OK\n"
                                          "BUTTON_CANCEL=Cancel\n"
                                          "BUTTON_HELP=Help\n"
                                          "BUTTON_SELECT=&Select\n"
                                          "EXCERPTREF_HEADING1=Page\n"
                                          "EXCERPTREF_HEADING2=Quality\n"
                                          "EXCERPTREF_HEADING3=Source\n"
                                          "EXCERPT_HEADING1=Page\n"
                                          "EXCERPT_HEADING2=Quality\n"
                                          "EXCERPT_HEADING4=Text\n"
                                          "EXCERPT_TITLE=Excerpt\n"
                                          "EXCERPT_SOURCE=Source:\n"
                                          "EXCERPT_QUALITY=Quality:\n"
                                          "EXCERPT_PAGE=Page:\n"
                                          "EXCERPT_TEXT=Text of the excerpt:\n"
                                          "EXCERPT_NOTE=Note:\n"
                                          "EXCERPT_USAGE=Cited by:\n"
                                          "EXCERPT_USAGE_HEADING1=Cited in\n"
                                          "EXCERPT_USAGE_HEADING2=Person\n"
                                          "EXCERPT_SELECT_TITLE=Select an excerpt\n"
                                          "EXCERPT_SELECT_SOURCE=Source:\n";

// Each test gets a new database with two sources and four excerpts of the register, on pages "p.
// 1" to "p. 4" and all of good quality; excerpts_ keeps their ids in that order.
class ExcerptPages : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Settings::Load();
        CurrentSettings.source.ListWindowProperties = {40, 40, 480, 360};
        database_ = std::make_unique<TestDatabase>();
        // The pages and dialogs reach the database through CurrentDatabase, so it must point at
        // the test database before any of them opens.
        CurrentDatabase = database_->get();
        register_ = AddSource("Parish register");
        census_ = AddSource("Census 1801");
        for (const char* page : {"p. 1", "p. 2", "p. 3", "p. 4"})
            excerpts_.push_back(AddExcerpt(register_, page, ExcerptQualityGood));
    }
    // The page is destroyed before the base teardown, and the database is released last, so no
    // window still refers to it.
    void TearDown() override
    {
        if (page_ != nullptr)
            DestroyWindow(page_);
        DialogTest::TearDown();
        database_.reset();
    }

    Database& db() { return **database_; }

    std::int32_t AddSource(const char* title)
    {
        SourceRecord source(db());
        source.SetTitle(title);
        EXPECT_TRUE(source.Save());
        return source.Id();
    }
    std::int32_t AddExcerpt(std::int32_t sourceId, const char* page, std::uint8_t quality)
    {
        ExcerptRecord excerpt(db());
        excerpt.row.sourceId = sourceId;
        excerpt.row.quality = quality;
        excerpt.SetPage(page);
        // All four excerpts share this text, so every row of the selection list shows the same
        // third column.
        excerpt.EnsureText().SetText("Baptised the 3rd of May");
        EXPECT_TRUE(excerpt.Save());
        return excerpt.Id();
    }
    // A list of citations of the excerpts in the fixture's order, each with its excerpt loaded.
    void Cite(RecordList<ExcerptRef>& list, std::uint8_t ownerKind = OwnerKindUnset)
    {
        list.ownerKind = ownerKind;
        for (std::int32_t id : excerpts_) {
            auto reference = std::make_unique<ExcerptRef>(db());
            reference->row.excerptId = id;
            reference->LoadExcerpt();
            list.Append(std::move(reference));
        }
    }
    HWND OpenPage(DLGPROC procedure, void* list)
    {
        page_ = CreateDialogParamA(AppInstance, MAKEINTRESOURCEA(IDD_EXCERPTREF_PAGE), host_.get(), procedure,
                                   reinterpret_cast<LPARAM>(list));
        EXPECT_NE(page_, nullptr);
        return page_;
    }
    HWND List() const { return GetDlgItem(page_, IDC_EXCERPTS_LIST); }
    // The second argument of ListViewRows is the number of columns joined with '|'; 1 gives the
    // page column alone.
    Rows PageColumn() const
    {
        Rows pages;
        for (const std::string& row : ListViewRows(List(), 1))
            pages.push_back(row);
        return pages;
    }
    // Yields -1 when no row is selected.
    int SelectedRow() const
    {
        return static_cast<int>(SendMessageA(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // Takes the notices of changes the page posted to its host; their number.
    int TakePageChanges()
    {
        int count = 0;
        MSG message;
        // Removes the notices from the host's queue, so a later call counts only those posted
        // since; tests call it once before a click to discard the notices from opening and
        // selecting.
        while (PeekMessageA(&message, host_.get(), WM_PAGECHANGED, WM_PAGECHANGED, PM_REMOVE))
            ++count;
        return count;
    }
    // Shows the page in its host on the screen for a picture.
    void PictureOfPage(const char* name)
    {
        // The host is shown only for the picture and is hidden again, so the other steps run
        // without a visible window.
        SetWindowPos(host_.get(), nullptr, 60, 60, 560, 200, SWP_NOZORDER);
        ShowWindow(host_.get(), SW_SHOW);
        RECT client{};
        GetClientRect(host_.get(), &client);
        MoveWindow(page_, 8, 8, client.right - 16, client.bottom - 16, TRUE);
        ShowWindow(page_, SW_SHOW);
        test_support::PauseForScreenshot(name);
        ShowWindow(host_.get(), SW_HIDE);
    }
    // Chooses `title` in the source list dialog that `owner` opens, once it is up.
    void ChooseSourceWhenAsked(HWND owner, const std::string& title)
    {
        // Registers the handler before the click that opens the modal source list, because the
        // click returns only after that dialog has closed.
        WhenDialogOpens(owner, [title](HWND list) {
            SelectRow(ShownPage(list), title);
            Click(list, IDOK);
        });
    }

    // These members are built before SetUp and destroyed after TearDown, so the texts and list
    // states cover the whole test.
    ScopedLanguage language_{ExcerptPagesTexts};
    ScopedListStates states_{AddRecordListMakers};
    std::unique_ptr<TestDatabase> database_;
    OwnerWindow host_;
    HWND page_ = nullptr;
    std::int32_t register_ = 0;
    std::int32_t census_ = 0;
    std::vector<std::int32_t> excerpts_;
};

// Marking entry 1 hides "p. 2", so rows 0, 1 and 2 show entries 0, 2 and 3. Up is disabled on the
// first row and down on the last shown row, even though a hidden entry follows none of them.
TEST_F(ExcerptPages, CitationsShowPageQualityAndSourceWithoutRemovedOnes)
{
    RecordList<ExcerptRef> list;
    Cite(list);
    // Marks entry 1, the "p. 2" citation, as removed before the page opens.
    list.SetMark(1, 1);
    OpenPage(ExcerptRefPageDlgProc, &list);
    EXPECT_EQ(ListViewRows(List(), 3), (Rows{"p. 1|good|Parish register", "p. 3|good|Parish register",
                                             "p. 4|good|Parish register"}));
    // Nothing selected: only new is offered.
    EXPECT_TRUE(IsItemEnabled(page_, IDC_EXCERPTS_NEW));
    for (int item : {IDC_EXCERPTS_EDIT, IDC_EXCERPTS_REMOVE, IDC_EXCERPTS_UP, IDC_EXCERPTS_DOWN})
        EXPECT_FALSE(IsItemEnabled(page_, item)) << item;
    SelectListViewRow(List(), 0);
    EXPECT_TRUE(IsItemEnabled(page_, IDC_EXCERPTS_EDIT));
    EXPECT_TRUE(IsItemEnabled(page_, IDC_EXCERPTS_REMOVE));
    EXPECT_FALSE(IsItemEnabled(page_, IDC_EXCERPTS_UP));
    EXPECT_TRUE(IsItemEnabled(page_, IDC_EXCERPTS_DOWN));
    SelectListViewRow(List(), 2);
    EXPECT_TRUE(IsItemEnabled(page_, IDC_EXCERPTS_UP));
    EXPECT_FALSE(IsItemEnabled(page_, IDC_EXCERPTS_DOWN));
    PictureOfPage("excerpt_citations");
}

// One move, from its selected row through its expected page column, selection and notice count.
struct MoveCase {
    int removed;     // list entry marked before the page opens, -1 none
    int row;         // selected row
    int button;
    Rows pages;      // the page column afterwards
    int selectedRow; // afterwards
    int changes;     // WM_PAGECHANGED notices posted
};

class ExcerptMoves : public ExcerptPages, public ::testing::WithParamInterface<MoveCase> {};

// For example, in the first case row 1 ("p. 3", entry 2) goes up: it trades places with entry 0
// and skips the marked entry, so the list becomes [p. 3, removed, p. 1, p. 4]. The rows then read
// p. 3, p. 1, p. 4, the selection follows to row 0, and one notice is posted.
TEST_P(ExcerptMoves, MovePastRemovedEntriesWhichStayRemoved)
{
    const MoveCase& c = GetParam();
    RecordList<ExcerptRef> list;
    Cite(list);
    if (c.removed >= 0)
        list.SetMark(static_cast<std::size_t>(c.removed), 1);
    OpenPage(ExcerptRefPageDlgProc, &list);
    SelectListViewRow(List(), c.row);
    TakePageChanges();
    Click(page_, c.button);
    EXPECT_EQ(PageColumn(), c.pages);
    EXPECT_EQ(SelectedRow(), c.selectedRow);
    EXPECT_EQ(TakePageChanges(), c.changes);
    // The removed entry keeps its place and its excerpt.
    if (c.removed >= 0) {
        EXPECT_TRUE(list.IsMarked(static_cast<std::size_t>(c.removed)));
        EXPECT_EQ(list[static_cast<std::size_t>(c.removed)].row.excerptId, excerpts_[c.removed]);
    }
}

// In the fifth case nothing is marked, so "p. 2" on row 1 goes to the bottom and the selection
// follows it to row 3. In the last three, up and top on the first row post nothing, while down on
// the last row still posts one notice and leaves the order as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExcerptMoves,
    ::testing::Values(MoveCase{1, 1, IDC_EXCERPTS_UP, {"p. 3", "p. 1", "p. 4"}, 0, 1},
                      MoveCase{1, 0, IDC_EXCERPTS_DOWN, {"p. 3", "p. 1", "p. 4"}, 1, 1},
                      MoveCase{1, 0, IDC_EXCERPTS_BOTTOM, {"p. 3", "p. 4", "p. 1"}, 2, 1},
                      MoveCase{1, 2, IDC_EXCERPTS_TOP, {"p. 4", "p. 1", "p. 3"}, 0, 1},
                      MoveCase{-1, 1, IDC_EXCERPTS_BOTTOM, {"p. 1", "p. 3", "p. 4", "p. 2"}, 3, 1},
                      // Up on the first row does nothing at all; down on the last refills and tells.
                      MoveCase{1, 0, IDC_EXCERPTS_UP, {"p. 1", "p. 3", "p. 4"}, 0, 0},
                      MoveCase{1, 0, IDC_EXCERPTS_TOP, {"p. 1", "p. 3", "p. 4"}, 0, 0},
                      MoveCase{1, 2, IDC_EXCERPTS_DOWN, {"p. 1", "p. 3", "p. 4"}, 2, 1}));

TEST_F(ExcerptPages, SavedOrderFollowsTheMovesAndRemovedRowsGo)
{
    RecordList<ExcerptRef> list;
    Cite(list);
    const std::int32_t owner = 5;
    // The first save gives each citation a stored row; the id of entry 1 is kept so that its
    // deletion can be checked after the second save.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return SaveOwnerExcerptRefs(list, owner, OwnerEvent); }));
    const std::int32_t removedRow = list[1].Id();
    OpenPage(ExcerptRefPageDlgProc, &list);
    SelectListViewRow(List(), 1);
    Click(page_, IDC_EXCERPTS_REMOVE);
    EXPECT_EQ(TakePageChanges(), 1);
    EXPECT_EQ(PageColumn(), (Rows{"p. 1", "p. 3", "p. 4"}));
    SelectListViewRow(List(), 1);
    // The trailing comments trace the host's list, including the marked entry that keeps its slot.
    Click(page_, IDC_EXCERPTS_UP);   // [p. 3, removed, p. 1, p. 4]
    SelectListViewRow(List(), 1);
    Click(page_, IDC_EXCERPTS_BOTTOM); // [p. 3, removed, p. 4, p. 1]
    // The second save writes only unmarked entries, and their order numbers are their positions
    // plus one with the marked slot counted. Traced: p. 3 at 0 gives 1, p. 4 at 2 gives 3, and p.
    // 1 at 3 gives 4.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return SaveOwnerExcerptRefs(list, owner, OwnerEvent); }));

    RecordList<ExcerptRef> stored;
    LoadOwnerExcerptRefs(stored, owner, OwnerEvent, db());
    ASSERT_EQ(stored.Count(), 3u);
    const std::pair<std::int32_t, std::int32_t> expected[] = {{excerpts_[2], 1}, {excerpts_[3], 3}, {excerpts_[0], 4}};
    for (std::size_t i = 0; i < stored.Count(); ++i) {
        EXPECT_EQ(stored[i].row.excerptId, expected[i].first) << i;
        EXPECT_EQ(stored[i].row.order, expected[i].second) << i;
    }
    ExcerptRef gone(db());
    // A nonzero result from Read is what this test expects for the citation row whose entry was
    // removed.
    EXPECT_NE(gone.Read(removedRow), 0);
}

TEST_F(ExcerptPages, APersonsListLeavesNewEditAndRemoveToTheFrame)
{
    RecordList<ExcerptRef> list;
    Cite(list, OwnerPerson);
    OpenPage(ExcerptRefPageDlgProc, &list);
    // In a person's list the new, edit and remove buttons are hidden while the four move buttons
    // stay visible.
    for (int item : {IDC_EXCERPTS_NEW, IDC_EXCERPTS_EDIT, IDC_EXCERPTS_REMOVE})
        EXPECT_FALSE(GetWindowLongA(GetDlgItem(page_, item), GWL_STYLE) & WS_VISIBLE) << item;
    for (int item : {IDC_EXCERPTS_TOP, IDC_EXCERPTS_UP, IDC_EXCERPTS_DOWN, IDC_EXCERPTS_BOTTOM})
        EXPECT_TRUE(GetWindowLongA(GetDlgItem(page_, item), GWL_STYLE) & WS_VISIBLE) << item;
    // The frame's delete command serves as the remove button.
    SelectListViewRow(List(), 0);
    // For a person's list, the frame's delete command marks entry 0 and refills the page, posting
    // one notice.
    SendMessageA(page_, WM_COMMAND, IDM_EDIT_DELETE, 0);
    EXPECT_TRUE(list.IsMarked(0));
    EXPECT_EQ(PageColumn(), (Rows{"p. 2", "p. 3", "p. 4"}));
    EXPECT_EQ(TakePageChanges(), 1);
}

TEST_F(ExcerptPages, AddingACitationOfAnExistingExcerpt)
{
    RecordList<ExcerptRef> list;
    OpenPage(ExcerptRefPageDlgProc, &list);
    Rows choices;
    bool okBeforeSource = true;
    bool okBeforeChoice = true;
    // The handler records what it sees in captured variables, because Click on new runs the
    // selection dialog modally; the checks after that click read them. The dialog opens with no
    // source, an empty list and OK disabled, and choosing a source fills the list but leaves OK
    // disabled until a row is picked.
    WhenDialogOpens(host_.get(), [&](HWND select) {
        okBeforeSource = IsItemEnabled(select, IDOK);
        EXPECT_EQ(SendDlgItemMessageA(select, IDC_EXCERPT_CHOICES, LVM_GETITEMCOUNT, 0, 0), 0);
        ChooseSourceWhenAsked(select, "Parish register");
        Click(select, IDC_EXCERPT_SELECT);
        EXPECT_EQ(ItemText(select, IDC_EXCERPT_SOURCE), "Parish register");
        HWND choicesList = GetDlgItem(select, IDC_EXCERPT_CHOICES);
        choices = ListViewRows(choicesList, 3);
        okBeforeChoice = IsItemEnabled(select, IDOK);
        // Row 2 is "p. 3", so the new citation refers to excerpts_[2], with its excerpt loaded and
        // one notice posted.
        SelectListViewRow(choicesList, 2);
        test_support::PauseForScreenshot("excerpt_select");
        Click(select, IDOK);
    });
    Click(page_, IDC_EXCERPTS_NEW);
    EXPECT_FALSE(okBeforeSource);
    EXPECT_FALSE(okBeforeChoice);
    EXPECT_EQ(choices, (Rows{"p. 1|good|Baptised the 3rd of May", "p. 2|good|Baptised the 3rd of May",
                             "p. 3|good|Baptised the 3rd of May", "p. 4|good|Baptised the 3rd of May",
                             "(new excerpt)||"}));
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].row.excerptId, excerpts_[2]);
    ASSERT_NE(list[0].Excerpt(), nullptr);
    EXPECT_STREQ(list[0].Excerpt()->row.page, "p. 3");
    EXPECT_EQ(ListViewRows(List(), 3), (Rows{"p. 3|good|Parish register"}));
    EXPECT_EQ(TakePageChanges(), 1);
}

TEST_F(ExcerptPages, ANewExcerptIsStoredAtOnceAndCited)
{
    test_support::RecordingSink sink;
    NoticeSink* savedSink = CurrentNoticeSink;
    // The sink is replaced so that every notice posted during the test is recorded.
    CurrentNoticeSink = &sink;
    RecordList<ExcerptRef> list;
    OpenPage(ExcerptRefPageDlgProc, &list);
    bool sourceShown = false;
    WhenDialogOpens(host_.get(), [&](HWND select) {
        ChooseSourceWhenAsked(select, "Census 1801");
        Click(select, IDC_EXCERPT_SELECT);
        HWND choicesList = GetDlgItem(select, IDC_EXCERPT_CHOICES);
        EXPECT_EQ(ListViewRows(choicesList, 1), (Rows{"(new excerpt)"})); // the census has no excerpts yet
        // On a source without excerpts, row 0 is the "(new excerpt)" row, and picking it opens the
        // excerpt editor with that source already set.
        SelectListViewRow(choicesList, 0);
        Click(select, IDOK);
        WhenDialogOpens(host_.get(), [&](HWND edit) {
            sourceShown = ItemText(edit, IDC_EXCERPT_SOURCE) == "Census 1801" && IsItemEnabled(edit, IDOK);
            // Forty characters are typed; the stored page and the list row hold 31 of them.
            SetDlgItemTextA(edit, IDC_EXCERPT_PAGE, std::string(40, 'x').c_str());
            ChooseComboEntry(edit, IDC_EXCERPT_QUALITY, ExcerptQualityPoor);
            SetDlgItemTextA(edit, IDC_EXCERPT_TEXT, "Household of Jakob Holm");
            Click(edit, IDOK);
        });
    });
    Click(page_, IDC_EXCERPTS_NEW);
    EXPECT_TRUE(sourceShown);
    ASSERT_EQ(list.Count(), 1u);
    // A nonzero excerpt id shows that the new excerpt was stored before the citation was added.
    const std::int32_t id = list[0].row.excerptId;
    ASSERT_NE(id, 0);
    ExcerptRecord stored(db());
    stored.ReadAndLoad(id);
    EXPECT_EQ(stored.row.sourceId, census_);
    EXPECT_EQ(std::string(stored.row.page), std::string(31, 'x'));
    EXPECT_EQ(stored.row.quality, ExcerptQualityPoor);
    ASSERT_NE(stored.Text(), nullptr);
    EXPECT_STREQ(stored.Text()->Text(), "Household of Jakob Holm");
    EXPECT_EQ(ListViewRows(List(), 3), (Rows{std::string(31, 'x') + "|poor|Census 1801"}));
    // The source's window, should one be open, is told of its new excerpt.
    CurrentNoticeSink = savedSink;
    EXPECT_EQ(sink.posted, (std::vector<test_support::RecordingSink::Entry>{
                               {NoticeExcerptStored, static_cast<std::uint32_t>(census_), id}}));
}

TEST_F(ExcerptPages, CancellingTheSelectionOrTheNewExcerptAddsNothing)
{
    RecordList<ExcerptRef> list;
    OpenPage(ExcerptRefPageDlgProc, &list);
    // The first attempt cancels the selection dialog; the second reaches the editor of a new
    // excerpt and cancels that.
    WhenDialogOpens(host_.get(), [](HWND select) { Click(select, IDCANCEL); });
    Click(page_, IDC_EXCERPTS_NEW);
    WhenDialogOpens(host_.get(), [&](HWND select) {
        ChooseSourceWhenAsked(select, "Census 1801");
        Click(select, IDC_EXCERPT_SELECT);
        SelectListViewRow(GetDlgItem(select, IDC_EXCERPT_CHOICES), 0);
        Click(select, IDOK);
        WhenDialogOpens(host_.get(), [](HWND edit) { Click(edit, IDCANCEL); });
    });
    Click(page_, IDC_EXCERPTS_NEW);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(TakePageChanges(), 0);
    EngineTransaction transaction(db().file, TLV_READ);
    // The excerpt table still holds only the fixture's four records, so the cancelled new excerpt
    // was never stored.
    EXPECT_EQ(tlvNumberOfRecords(db().TableId(TableExcerpt), db().file), 4);
}

TEST_F(ExcerptPages, EditingThroughACitationChangesTheExcerptOnlyOnOk)
{
    // Adds a second citation of the first excerpt, with owner 42 and owner kind 99; the usage list
    // shows it as "Unknown" with an empty person column.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return CreateExcerptRef(excerpts_[0], 42, 99, db()) != 0; }));
    RecordList<ExcerptRef> list;
    Cite(list);
    OpenPage(ExcerptRefPageDlgProc, &list);
    SelectListViewRow(List(), 0);
    WhenDialogOpens(host_.get(), [](HWND edit) {
        SetDlgItemTextA(edit, IDC_EXCERPT_PAGE, "cancelled");
        Click(edit, IDCANCEL);
    });
    Click(page_, IDC_EXCERPTS_EDIT);
    // After Cancel, the page typed into the editor does not reach the loaded excerpt.
    EXPECT_STREQ(list[0].Excerpt()->row.page, "p. 1");

    Rows usage;
    WhenDialogOpens(host_.get(), [&](HWND edit) {
        usage = ListViewRows(GetDlgItem(edit, IDC_EXCERPT_USAGE), 2);
        EXPECT_EQ(ItemText(edit, IDC_EXCERPT_SOURCE), "Parish register");
        EXPECT_EQ(ComboSelection(edit, IDC_EXCERPT_QUALITY), ExcerptQualityGood);
        EXPECT_EQ(ItemText(edit, IDC_EXCERPT_TEXT), "Baptised the 3rd of May");
        SetDlgItemTextA(edit, IDC_EXCERPT_PAGE, "fol. 7");
        SetDlgItemTextA(edit, IDC_EXCERPT_NOTE, "hard to read");
        test_support::PauseForScreenshot("excerpt_dialog");
        Click(edit, IDOK);
    });
    // The frame's view command opens the same editor for the selected citation as the edit button
    // does.
    SendMessageA(page_, WM_COMMAND, IDM_VIEW_DATA, 0);
    EXPECT_EQ(usage, (Rows{"Unknown|"}));
    EXPECT_EQ(PageColumn(), (Rows{"fol. 7", "p. 2", "p. 3", "p. 4"}));
    EXPECT_EQ(TakePageChanges(), 0); // an assertion's list: its editor saves it anyway
    // The owner's save writes the excerpt with its citation.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return SaveOwnerExcerptRefs(list, 7, OwnerEvent); }));
    ExcerptRecord stored(db());
    stored.ReadAndLoad(excerpts_[0]);
    EXPECT_STREQ(stored.row.page, "fol. 7");
    ASSERT_NE(stored.Note(), nullptr);
    EXPECT_STREQ(stored.Note()->Text(), "hard to read");
}

TEST_F(ExcerptPages, AnExcerptWithoutSourceWaitsForOne)
{
    // An unsaved excerpt without a source opens with every field and OK disabled and an empty
    // source; choosing a source enables them.
    ExcerptRecord excerpt(db());
    bool disabledAtFirst = false;
    bool enabledAfterChoice = false;
    WhenDialogOpens(host_.get(), [&](HWND edit) {
        test_support::PauseForScreenshot("excerpt_dialog_empty");
        disabledAtFirst = !IsItemEnabled(edit, IDOK) && !IsItemEnabled(edit, IDC_EXCERPT_PAGE) &&
                          !IsItemEnabled(edit, IDC_EXCERPT_QUALITY) && !IsItemEnabled(edit, IDC_EXCERPT_TEXT) &&
                          !IsItemEnabled(edit, IDC_EXCERPT_NOTE) && ItemText(edit, IDC_EXCERPT_SOURCE).empty();
        // A cancelled choice of source changes nothing.
        WhenDialogOpens(edit, [](HWND sources) { Click(sources, IDCANCEL); });
        Click(edit, IDC_EXCERPT_SELECT);
        EXPECT_FALSE(IsItemEnabled(edit, IDOK));
        ChooseSourceWhenAsked(edit, "Census 1801");
        Click(edit, IDC_EXCERPT_SELECT);
        enabledAfterChoice = IsItemEnabled(edit, IDOK) && IsItemEnabled(edit, IDC_EXCERPT_PAGE) &&
                             ItemText(edit, IDC_EXCERPT_SOURCE) == "Census 1801";
        Click(edit, IDCANCEL);
    });
    // Cancel makes EditExcerpt return 0.
    EXPECT_EQ(EditExcerpt(host_.get(), excerpt), 0);
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_TRUE(enabledAfterChoice);
    EXPECT_EQ(excerpt.row.sourceId, 0); // Cancel keeps the excerpt as it was
}

TEST_F(ExcerptPages, TheExcerptsOfASourceAreAddedEditedAndRemovedInItsList)
{
    SourceRecord source(register_, db());
    source.LoadExcerpts();
    // The source's list is cleared and loaded again after this citation is created, so the third
    // column shows "Yes" for "p. 2", the excerpt now cited, and "No" for the rest.
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return CreateExcerptRef(excerpts_[1], 42, OwnerPerson, db()) != 0; }));
    source.Excerpts().Clear();
    source.LoadExcerpts();
    OpenPage(ExcerptListPageDlgProc, &source.Excerpts());
    // A source's excerpt list hides the four move buttons.
    for (int item : {IDC_EXCERPTS_TOP, IDC_EXCERPTS_UP, IDC_EXCERPTS_DOWN, IDC_EXCERPTS_BOTTOM})
        EXPECT_FALSE(GetWindowLongA(GetDlgItem(page_, item), GWL_STYLE) & WS_VISIBLE) << item;
    EXPECT_EQ(ListViewRows(List(), 3), (Rows{"p. 1|good|No", "p. 2|good|Yes", "p. 3|good|No", "p. 4|good|No"}));

    WhenDialogOpens(host_.get(), [](HWND edit) {
        EXPECT_EQ(ItemText(edit, IDC_EXCERPT_SOURCE), "Parish register");
        SetDlgItemTextA(edit, IDC_EXCERPT_PAGE, "p. 5");
        Click(edit, IDOK);
    });
    Click(page_, IDC_EXCERPTS_NEW);
    EXPECT_EQ(TakePageChanges(), 1);
    ASSERT_EQ(source.Excerpts().Count(), 5u);
    // The excerpt added through the page stays unsaved in the source's list, with the source
    // already set.
    EXPECT_EQ(source.Excerpts()[4].Id(), 0); // the source's save stores it
    EXPECT_EQ(source.Excerpts()[4].row.sourceId, register_);

    SelectListViewRow(List(), 0);
    SendMessageA(page_, WM_COMMAND, IDM_EDIT_DELETE, 0);
    EXPECT_TRUE(source.Excerpts().IsMarked(0));
    EXPECT_EQ(PageColumn(), (Rows{"p. 2", "p. 3", "p. 4", "p. 5"}));
    EXPECT_EQ(TakePageChanges(), 1);

    // The source's save stores the new excerpt and drops the marked one, so the reloaded list
    // reads p. 2 to p. 5.
    ASSERT_TRUE(source.Save());
    SourceRecord reloaded(register_, db());
    reloaded.LoadExcerpts();
    Rows pages;
    for (std::size_t i = 0; i < reloaded.Excerpts().Count(); ++i)
        pages.push_back(reloaded.Excerpts()[i].row.page);
    EXPECT_EQ(pages, (Rows{"p. 2", "p. 3", "p. 4", "p. 5"}));
}

TEST_F(ExcerptPages, TheSourcesExcerptPageShowsItsListAfreshAfterASourceWasDeleted)
{
    SourceRecord source(register_, db());
    source.LoadExcerpts();
    OpenPage(ExcerptListPageDlgProc, &source.Excerpts());
    // The host reloaded the list behind the page's back: fewer excerpts than the page has rows.
    source.Excerpts().Clear();
    // The list now holds one entry, "p. 4", while the page still shows four rows.
    source.Excerpts().Append(std::make_unique<ExcerptRecord>(excerpts_[3], db()));
    // WM_SOURCEDELETED, carrying the census id, makes the page refill from the list as it stands
    // now.
    SendMessageA(page_, WM_SOURCEDELETED, 0, census_);
    EXPECT_EQ(PageColumn(), (Rows{"p. 4"}));
    // A row selected now names an entry the list has: editing it edits that excerpt.
    SelectListViewRow(List(), 0);
    WhenDialogOpens(host_.get(), [](HWND edit) {
        EXPECT_EQ(ItemText(edit, IDC_EXCERPT_PAGE), "p. 4");
        Click(edit, IDCANCEL);
    });
    Click(page_, IDC_EXCERPTS_EDIT);
}

} // namespace
