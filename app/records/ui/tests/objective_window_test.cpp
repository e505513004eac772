// The research objective window in an MDI client over a real database, driven by messages: opening (once
// per objective), editing and saving with its caption, the close questions, the task buttons with the
// notices they post and the status that follows the tasks, deleting the objective, and its layout.
#include "records/ui/objective_window.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/write_transaction.h"
#include "records/objective_record.h"
#include "records/record_lists.h"
#include "records/task_record.h"
#include "records/ui/task_dialog.h"
#include "res/frame_resource.h"
#include "res/research_resource.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/list_window_driving.h"
#include "tests/support/recorded_notices.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/screenshot_pause.h"
#include "ui_common/private_messages.h"

namespace {

using namespace dialog_test;
using test_support::CountRows;
using test_support::Notice;
using test_support::RecordedNotices;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TestDatabase;

// Language table installed for every test in this fixture. The captions, questions and status
// words the tests compare against come from these entries, so changing a text here changes what
// the tests must expect.
constexpr const char* ObjectiveWindowTexts = "RESEARCH_EDIT_TITLE=Research objective\n"
                                             "RESEARCH_EDIT_NEW=(new objective)\n"
                                             "RESEARCH_SAVE_QUESTION=Save the objective?\n"
                                             "RESEARCH_TASK_SAVE=Save it first?\n"
                                             "RESEARCH_DELETE_MSG=Delete the objective?\n"
                                             "RESEARCH_DELTASK_MSG=Delete the task?\n"
                                             "RESEARCH_EDIT_PRIORITYLOW=Low\n"
                                             "RESEARCH_EDIT_PRIORITYMEDIUM=Medium\n"
                                             "RESEARCH_EDIT_PRIORITYHIGH=High\n"
                                             "TASK_STATUS_NEW=New\n"
                                             "TASK_STATUS_ANALYSIS=Analysis\n"
                                             "TASK_STATUS_FINISHED=Finished\n"
                                             "TASK_STATUS_UPDATED=Updated\n"
                                             "TASK_STATUS_REJECTED=Rejected\n";

// Dispatches every message already waiting in this thread's queue, so that posted notices and
// posted work take effect before the next check. It returns as soon as the queue is empty and
// never waits for more.
void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Registers the objective window class, puts an MDI client inside the frame and points
// CurrentDatabase at a fresh test database. Each test then opens windows with OpenObjectiveWindow,
// and ChildCount shows that they land in that client.
class ObjectiveWindowTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The result of RegisterClassA is not checked, so a class already registered by an earlier
        // test in the same process stays as it was.
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ObjectiveWndProc;
        windowClass.cbWndExtra = ObjectiveWindowExtraBytes;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = ObjectiveWindowClass;
        RegisterClassA(&windowClass);
        CLIENTCREATESTRUCT mdi = {};
        // The MDI client numbers its children's menu ids upward from this value.
        mdi.idFirstChild = 50000;
        // The frame is made large enough to hold the 680 by 520 MDI client created next.
        SetWindowPos(FrameWindow, nullptr, 0, 0, 700, 560, SWP_NOZORDER);
        MdiClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 680, 520,
                                  FrameWindow, nullptr, GetModuleHandleA(nullptr), &mdi);
        // The window's settings are fixed here, so the result does not depend on what an earlier
        // test left in CurrentSettings.
        CurrentSettings.edit.ResearchWindowX = 520;
        CurrentSettings.edit.ResearchWindowY = 440;
        // With both warnings on, deleting an objective or a task shows a question, and
        // boxes_.answer decides it.
        CurrentSettings.edit.DeleteObjectiveWarning = 1;
        CurrentSettings.edit.DeleteTaskWarning = 1;
        CurrentSettings.research.IncludeOpened = 1;
        // The window reads and writes through CurrentDatabase, so it must point at this test's
        // database before any window opens. TearDown drops the database only after the windows are
        // gone.
        database_ = std::make_unique<TestDatabase>();
        CurrentDatabase = database_->get();
        SetTaskPersonSelector(nullptr);
    }
    void TearDown() override
    {
        // Any question raised while the windows are destroyed is answered No, rather than with
        // whatever answer the test set last.
        boxes_.answer = IDNO;
        // Destroying the MDI client takes the objective windows with it. This comes before
        // DialogTest::TearDown and before database_.reset because the windows still work on
        // CurrentDatabase.
        DestroyWindow(MdiClient);
        MdiClient = nullptr;
        DialogTest::TearDown();
        database_.reset();
    }

    // The first dereference goes through the unique_ptr to the TestDatabase, and the second uses
    // TestDatabase's own operator* to reach the Database.
    Database& db() { return **database_; }

    // Saves an objective with the given title and a fixed problem text inside a write transaction
    // and returns its id. strcpy does not check the length, so every title passed here must fit
    // row.title.
    std::int32_t AddObjective(const char* title)
    {
        ObjectiveRecord objective(db());
        objective.LoadLinked();
        std::strcpy(objective.row.title, title);
        objective.Problem()->SetText("Who were they?");
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return objective.Save(); }));
        return objective.Id();
    }
    // Saves a task under the given objective id with the given status and returns its id. Unlike
    // AddObjective, no transaction is opened around the save. The status decides which status word
    // the window later shows for the objective.
    std::int32_t AddTask(std::int32_t objectiveId, const char* title, std::int8_t status)
    {
        TaskRecord task(db());
        task.LoadLinked();
        task.SetTitle(title);
        task.row.objectiveId = objectiveId;
        task.row.status = status;
        EXPECT_TRUE(task.Save());
        return task.Id();
    }
    // The MDI child's first child is the page that holds the controls, so every item lookup goes
    // through the page, not through the window.
    static HWND Page(HWND window) { return GetWindow(window, GW_CHILD); }
    // Counts the direct children of the MDI client, which are the open objective windows.
    int ChildCount() const
    {
        int count = 0;
        for (HWND child = GetWindow(MdiClient, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            ++count;
        return count;
    }
    // Selecting a task row is what enables the task buttons; DeletingATask checks this for the
    // delete button.
    static void SelectTask(HWND window, int index)
    {
        SelectListViewRow(GetDlgItem(Page(window), IDC_OBJECTIVE_TASKS), index);
    }

    // Delivers what was posted to the frame, passing the relayed notices on to the window as the frame does.
    void RelayNotices(HWND window)
    {
        // The first pump delivers what was posted, so the recorded notices are complete before
        // they are read.
        Pump();
        // IsWindow skips windows that have closed themselves, as a window whose objective was
        // deleted does.
        for (const Notice& notice : notices_.Received())
            if (IsRelayedNotice(notice.message) && IsWindow(window))
                SendMessageA(window, notice.message, notice.wParam, notice.lParam);
        // The second pump delivers anything posted while the relayed notices were handled.
        Pump();
    }

    // Records what is posted to the frame. Received() lists the notices in the order they arrived,
    // and that order is what the tests compare.
    RecordedNotices notices_;
    ScopedLanguage language_{ObjectiveWindowTexts};
    // List states for the record lists, built by AddRecordListMakers and kept for the fixture's
    // life.
    ScopedListStates states_{AddRecordListMakers};
    std::unique_ptr<TestDatabase> database_;
};

TEST_F(ObjectiveWindowTest, ANewObjectiveIsSavedUnderItsTitleAndItsCaptionFollows)
{
    // Id 0 opens a window for a new objective, captioned with the new-objective text from the
    // table above.
    HWND window = OpenObjectiveWindow(0);
    ASSERT_NE(window, nullptr);
    HWND page = Page(window);
    EXPECT_EQ(WindowText(window), "Research objective - (new objective)");
    EXPECT_EQ(ItemText(page, IDC_OBJECTIVE_STATUS), "New");
    EXPECT_EQ(ComboText(page, IDC_OBJECTIVE_PRIORITY, ComboSelection(page, IDC_OBJECTIVE_PRIORITY)), "Medium");
    // No task is selected and none exists yet, so both the edit button and the delete button start
    // disabled.
    EXPECT_FALSE(IsItemEnabled(page, IDC_OBJECTIVE_EDIT_TASK));
    EXPECT_FALSE(IsItemEnabled(page, IDC_OBJECTIVE_DELETE_TASK));

    SetDlgItemTextA(page, IDC_OBJECTIVE_TITLE, "Parents of Anna");
    ChooseComboEntry(page, IDC_OBJECTIVE_PRIORITY, PriorityHigh);
    SetDlgItemTextA(page, IDC_OBJECTIVE_SOLUTION, "The parish book");
    // The save writes the first row of an empty table, which gets id 1. The caption then changes
    // from "(new objective)" to the title followed by [#1].
    SendMessageA(window, WM_COMMAND, IDM_FILE_SAVE, 0);

    ASSERT_EQ(CountRows(db(), TableObjective), 1);
    ObjectiveRecord stored(db());
    stored.ReadAndLoad(1);
    EXPECT_STREQ(stored.row.title, "Parents of Anna");
    EXPECT_EQ(stored.row.priority, PriorityHigh);
    EXPECT_STREQ(stored.Solution()->Text(), "The parish book");
    // Only the year is compared, so the check does not depend on the exact moment of the save.
    EXPECT_EQ(stored.row.created.year, ResearchDateNow().year);
    EXPECT_EQ(WindowText(window), "Research objective - Parents of Anna [#1]");
    // Saved: closing asks nothing.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(ChildCount(), 0);
}

TEST_F(ObjectiveWindowTest, AnObjectiveOpensOnceAndJoinsTheResearchSelection)
{
    const std::int32_t id = AddObjective("Birth of Jon");
    HWND first = OpenObjectiveWindow(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ItemText(Page(first), IDC_OBJECTIVE_TITLE), "Birth of Jon");
    EXPECT_EQ(ItemText(Page(first), IDC_OBJECTIVE_PROBLEM), "Who were they?");
    // Opening the same id again returns the window already open rather than creating a second one,
    // so the client still holds one child.
    EXPECT_EQ(OpenObjectiveWindow(id), first);
    EXPECT_EQ(ChildCount(), 1);
    // The opened objective appears as the only entry in the research list's selection.
    ASSERT_EQ(ResearchListOf(db())->Selection().size(), 1u);
    EXPECT_EQ(ResearchListOf(db())->Selection()[0].id, id);
    // Asked for the objective kind, WM_GETCURRENTRECORD answers the id of the objective the window
    // shows.
    EXPECT_EQ(SendMessageA(first, WM_GETCURRENTRECORD, RecordKindObjective, 0), id);
}

TEST_F(ObjectiveWindowTest, ClosingAChangedWindowAsksAndCancelKeepsIt)
{
    const std::int32_t id = AddObjective("Birth of Jon");
    HWND window = OpenObjectiveWindow(id);
    SetDlgItemTextA(Page(window), IDC_OBJECTIVE_TITLE, "Birth and baptism of Jon");
    // Cancel on the save question makes WM_QUERYCLOSECHILD answer 1, and the window stays open.
    boxes_.answer = IDCANCEL;
    EXPECT_EQ(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 1);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Save the objective?");
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONWARNING));
    EXPECT_TRUE(IsWindow(window));

    boxes_.answer = IDYES;
    // Yes saves the typed title and answers 0, and the window is gone once the message returns.
    EXPECT_EQ(SendMessageA(window, WM_QUERYCLOSECHILD, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_STREQ(ObjectiveRecord(id, db()).row.title, "Birth and baptism of Jon");
}

TEST_F(ObjectiveWindowTest, TasksAreAddedToASavedObjectiveAndTheStatusFollowsThem)
{
    HWND window = OpenObjectiveWindow(0);
    HWND page = Page(window);
    SetDlgItemTextA(page, IDC_OBJECTIVE_TITLE, "Parents of Anna");

    // Not saved: the user is asked first, and No drops the add.
    boxes_.answer = IDNO;
    Click(page, IDC_OBJECTIVE_ADD_TASK);
    EXPECT_EQ(CountRows(db(), TableObjective), 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Save it first?");

    boxes_.answer = IDYES;
    // The hook fills in the task dialog when it opens under the frame and confirms it. With Yes,
    // the objective is saved first, as id 1, so the new task belongs to it.
    WhenDialogOpens(FrameWindow, [](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_TASK_TITLE, "Read the parish book");
        ChooseComboEntry(dialog, IDC_TASK_STATUS, TaskStatusAnalysis);
        Click(dialog, IDOK);
    });
    Click(page, IDC_OBJECTIVE_ADD_TASK);
    ASSERT_EQ(CountRows(db(), TableObjective), 1);
    ASSERT_EQ(CountRows(db(), TableTask), 1);
    EXPECT_EQ(WindowText(window), "Research objective - Parents of Anna [#1]");
    // Adding the task posts only WM_TASKSCHANGED to the frame. The task list is checked only after
    // that notice is relayed to the window.
    EXPECT_EQ(notices_.Received(), (std::vector<Notice>{{WM_TASKSCHANGED, 0, 0}}));

    RelayNotices(window);
    EXPECT_EQ(ListViewRows(GetDlgItem(page, IDC_OBJECTIVE_TASKS), 1), (std::vector<std::string>{"Read the parish book"}));
    EXPECT_EQ(ItemText(page, IDC_OBJECTIVE_STATUS), "Analysis");

    // A task written elsewhere (a person's task page) reaches the window by the relayed notice.
    AddTask(1, "Ask the archive", TaskStatusNew);
    PostMessageA(FrameWindow, WM_TASKSCHANGED, 0, 0);
    RelayNotices(window);
    EXPECT_EQ(ListViewRows(GetDlgItem(page, IDC_OBJECTIVE_TASKS), 1),
              (std::vector<std::string>{"Read the parish book", "Ask the archive"}));
    // With one task in Analysis and one New, the objective shows New. The next test likewise shows
    // New for New beside Rejected.
    EXPECT_EQ(ItemText(page, IDC_OBJECTIVE_STATUS), "New");
}

TEST_F(ObjectiveWindowTest, DeletingATaskAsksThenDeletesItAtOnce)
{
    const std::int32_t id = AddObjective("Parents of Anna");
    AddTask(id, "Read the parish book", TaskStatusRejected);
    AddTask(id, "Ask the archive", TaskStatusNew);
    HWND window = OpenObjectiveWindow(id);
    HWND page = Page(window);
    EXPECT_EQ(ItemText(page, IDC_OBJECTIVE_STATUS), "New");
    // Rows keep the order in which the tasks were added, so row 1 is the New task.
    SelectTask(window, 1);
    EXPECT_TRUE(IsItemEnabled(page, IDC_OBJECTIVE_DELETE_TASK));

    boxes_.answer = IDNO;
    Click(page, IDC_OBJECTIVE_DELETE_TASK);
    EXPECT_EQ(CountRows(db(), TableTask), 2);

    boxes_.answer = IDYES;
    Click(page, IDC_OBJECTIVE_DELETE_TASK);
    EXPECT_EQ(CountRows(db(), TableTask), 1);
    // The status changes as soon as the delete is done, before any notice is relayed, and the
    // relay leaves it the same.
    EXPECT_EQ(ItemText(page, IDC_OBJECTIVE_STATUS), "Rejected");
    RelayNotices(window);
    EXPECT_EQ(ListViewRows(GetDlgItem(page, IDC_OBJECTIVE_TASKS), 1), (std::vector<std::string>{"Read the parish book"}));
    EXPECT_EQ(ItemText(page, IDC_OBJECTIVE_STATUS), "Rejected");
}

TEST_F(ObjectiveWindowTest, DeletingTheObjectiveDeletesItsTasksClosesAndTellsTheFrame)
{
    const std::int32_t id = AddObjective("Parents of Anna");
    AddTask(id, "Read the parish book", TaskStatusNew);
    HWND window = OpenObjectiveWindow(id);
    // Typed but unsaved text must not bring up the save question when deleting the objective
    // closes the window.
    SetDlgItemTextA(Page(window), IDC_OBJECTIVE_TITLE, "typed, not saved");
    boxes_.answer = IDYES;
    SendMessageA(window, WM_COMMAND, IDM_EDIT_DELRESEARCH, 0);
    // The pump lets whatever the delete posted run before the window and the notices are checked.
    Pump();
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(boxes_.boxes.size(), 1u); // the delete question; the close asks nothing
    EXPECT_EQ(boxes_.boxes[0].text, "Delete the objective?");
    EXPECT_EQ(CountRows(db(), TableObjective), 0);
    EXPECT_EQ(CountRows(db(), TableTask), 0);
    EXPECT_TRUE(ResearchListOf(db())->Selection().empty());
    // The frame first gets WM_OBJECTIVEDELETED with the deleted id in lParam, then WM_TASKSCHANGED
    // for the tasks removed with it.
    EXPECT_EQ(notices_.Received(), (std::vector<Notice>{{WM_OBJECTIVEDELETED, 0, id}, {WM_TASKSCHANGED, 0, 0}}));
}

TEST_F(ObjectiveWindowTest, AWindowWhoseObjectiveWasDeletedElsewhereClosesWithoutAsking)
{
    const std::int32_t id = AddObjective("Parents of Anna");
    HWND unsaved = OpenObjectiveWindow(0);
    HWND window = OpenObjectiveWindow(id);
    SetDlgItemTextA(Page(window), IDC_OBJECTIVE_TITLE, "typed, not saved");
    SetDlgItemTextA(Page(unsaved), IDC_OBJECTIVE_TITLE, "typed as well");
    // Id 0 is no objective: the unsaved window stays.
    SendMessageA(unsaved, WM_OBJECTIVEDELETED, 0, 0);
    // lParam carries the deleted id. The window showing that objective closes despite its typed
    // text, and no question box is recorded.
    SendMessageA(window, WM_OBJECTIVEDELETED, 0, id);
    Pump();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindow(unsaved));
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(CountRows(db(), TableObjective), 1);
}

TEST_F(ObjectiveWindowTest, ANarrowPageIsLaidOutAsFourHundredWide)
{
    HWND window = OpenObjectiveWindow(0);
    HWND page = Page(window);
    // A width of 250 is laid out as 400. Worked through: the title edit starts at x 100 and ends
    // 10 short of 400, so it is 290 wide, and the add button's right edge is at 390.
    SendMessageA(page, WM_SIZE, 0, MAKELPARAM(250, 400));
    RECT title;
    GetWindowRect(GetDlgItem(page, IDC_OBJECTIVE_TITLE), &title);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&title), 2);
    EXPECT_EQ(title.left, 100);
    EXPECT_EQ(title.right - title.left, 400 - 110);
    RECT add;
    GetWindowRect(GetDlgItem(page, IDC_OBJECTIVE_ADD_TASK), &add);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&add), 2);
    EXPECT_EQ(add.right, 400 - 10);
}

// Shows a new and a full objective window for screenshots: run by hand with --gtest_also_run_disabled_tests
// and VESTRADA_SCREENSHOTS set.
TEST_F(ObjectiveWindowTest, DISABLED_ShowForScreenshots)
{
    // The master language replaces the test table, so the screenshots show the real texts.
    ScopedLanguage english(ScopedLanguage::Master());
    ShowWindow(FrameWindow, SW_SHOW);
    HWND window = OpenObjectiveWindow(0);
    Pump();
    test_support::PauseForScreenshot("objective_window_empty");
    // The empty window is destroyed so that only the full one shows in the second screenshot.
    DestroyWindow(window);

    const std::int32_t id = AddObjective("Parents of Anna Berg, born 1801 in Lund");
    AddTask(id, "Read the parish book", TaskStatusFinished);
    AddTask(id, "Ask the archive in Lund", TaskStatusAnalysis);
    window = OpenObjectiveWindow(id);
    SetDlgItemTextA(Page(window), IDC_OBJECTIVE_SOLUTION, "Her father was Nils Berg, a smith.");
    SelectTask(window, 0);
    Pump();
    test_support::PauseForScreenshot("objective_window_full");
}

} // namespace
