// The task dialog and the task page over a real database, driven by messages: what the dialog shows and
// enables, that it edits a copy (Cancel changes nothing, Select included), what Save takes and when the
// status date moves, and the page's add, edit and delete with the notices they post.
#include "records/ui/task_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/write_transaction.h"
#include "persons/assertion_fields.h"
#include "records/objective_record.h"
#include "records/record_lists.h"
#include "records/source_record.h"
#include "records/task_record.h"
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

constexpr const char* TaskDialogTexts = "TASK_TITLE=Research task\n"
                                        "TASK_STATUS_NEW=New\n"
                                        "TASK_STATUS_ANALYSIS=Analysis\n"
                                        "TASK_STATUS_FINISHED=Finished\n"
                                        "TASK_STATUS_UPDATED=Updated\n"
                                        "TASK_STATUS_REJECTED=Rejected\n"
                                        "BUTTON_SAVE=Save\n"
                                        "PERSON_TASKHEADING1=Task\n"
                                        "PERSON_TASKHEADING2=Status\n";

std::int32_t PickedPerson = 0;
// Installed in SetUp through SetTaskPersonSelector, so Select person opens no picker and takes
// PickedPerson whatever the owner window and database are.
std::int32_t PickPerson(HWND, Database&)
{
    return PickedPerson;
}

class TaskDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Fixes this research setting to 0, so the dialogs do not depend on whatever value an
        // earlier test or the stored settings left.
        CurrentSettings.research.IncludeSelected = 0;
        database_ = std::make_unique<TestDatabase>();
        // The code under test reads the global CurrentDatabase, so it is pointed at this test's
        // database before any record is added.
        CurrentDatabase = database_->get();
        // Each test starts with two objectives and one source; other_ is the objective that the
        // Select tests switch to.
        objective_ = AddObjective("Parents of Anna");
        other_ = AddObjective("Birth of Jon");
        source_ = AddSource("Parish book");
        SetTaskPersonSelector(PickPerson);
    }
    void TearDown() override
    {
        // The selector is cleared before the database goes, so no later test reaches this
        // fixture's stub.
        SetTaskPersonSelector(nullptr);
        // host_ is set only when a test called Host(); destroying it also destroys the page it
        // holds.
        if (host_ != nullptr)
            DestroyWindow(host_);
        DialogTest::TearDown();
        // The database is reset last, after the dialog support has torn down.
        database_.reset();
    }

    Database& db() { return **database_; }

    // A top-level window to host a page, destroyed at the end with the page in it.
    HWND Host()
    {
        host_ = CreateWindowA("STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        return host_;
    }

    std::int32_t AddObjective(const char* title)
    {
        ObjectiveRecord objective(db());
        objective.LoadLinked();
        std::strcpy(objective.row.title, title);
        // The objective is saved inside a write transaction, while sources and tasks below are
        // saved directly; a failed save is reported through EXPECT_TRUE and the id is still
        // returned.
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return objective.Save(); }));
        return objective.Id();
    }
    std::int32_t AddSource(const char* title)
    {
        SourceRecord source(db());
        source.SetTitle(title);
        EXPECT_TRUE(source.Save());
        return source.Id();
    }
    // Every task gets objective_ and a status date in the year 2001, so a test can tell whether
    // Save left that date (year 2001) or moved it to ResearchDateNow().
    std::int32_t AddTask(const char* title, std::int8_t status, std::int32_t sourceId = 0)
    {
        TaskRecord task(db());
        task.LoadLinked();
        task.SetTitle(title);
        task.row.objectiveId = objective_;
        task.row.sourceId = sourceId;
        task.row.status = status;
        task.row.statusDate = {2001, 2, 0, 3, 0};
        EXPECT_TRUE(task.Save());
        return task.Id();
    }

    // The task of `id` as stored, its notes loaded.
    std::unique_ptr<TaskRecord> StoredTask(std::int32_t id)
    {
        auto task = std::make_unique<TaskRecord>(db());
        // The transaction lives only until the return, around ReadAndLoad; a missing id gives a
        // record whose Id() is 0, as the delete test checks.
        auto transaction = test_support::Transaction(db());
        task->ReadAndLoad(id);
        return task;
    }

    // Chooses the objective listed with `id` in the research list that Select opens.
    static void ChooseObjectiveWhenListOpens(HWND owner, std::int32_t id)
    {
        // WhenDialogOpens registers a handler for the next dialog over owner, so this must be
        // called before the click that opens the research list; the row is found by the id as
        // text.
        WhenDialogOpens(owner, [id](HWND list) {
            SelectRow(ShownPage(list), std::to_string(id));
            Click(list, IDOK);
        });
    }

    // The texts give the captions and combo entries that the assertions compare with, such as
    // "Research task" and "Rejected".
    ScopedLanguage language_{TaskDialogTexts};
    ScopedListStates states_{AddRecordListMakers};
    std::unique_ptr<TestDatabase> database_;
    std::int32_t objective_ = 0;
    std::int32_t other_ = 0;
    std::int32_t source_ = 0;
    HWND host_ = nullptr;
};

TEST_F(TaskDialogTest, ShowsTheTaskAndEnablesOnlyTheAllowedChoices)
{
    // A task that has an objective, a source and the status Rejected, opened with the flags true,
    // true, false: Select objective and Select source must be disabled, and Select person must be
    // enabled.
    auto stored = StoredTask(AddTask("Find the baptism", TaskStatusRejected, source_));
    TaskRecord& task = *stored;
    // The problem text is set only on the loaded record and is not saved, which shows the dialog
    // reads the record it is given.
    task.Problem()->SetText("Which parish?");
    struct Seen {
        std::string caption, objective, title, source, problem, status;
        bool selectObjective, selectPerson, selectSource, save;
    } seen = {};
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        // The dialog is modal, so its state is copied while it is up and checked after
        // EditTaskDialog returns.
        seen = {WindowText(dialog),
                ItemText(dialog, IDC_TASK_OBJECTIVE),
                ItemText(dialog, IDC_TASK_TITLE),
                ItemText(dialog, IDC_TASK_SOURCE),
                ItemText(dialog, IDC_TASK_PROBLEM),
                ComboText(dialog, IDC_TASK_STATUS, ComboSelection(dialog, IDC_TASK_STATUS)),
                IsItemEnabled(dialog, IDC_TASK_SELECT_OBJECTIVE),
                IsItemEnabled(dialog, IDC_TASK_SELECT_PERSON),
                IsItemEnabled(dialog, IDC_TASK_SELECT_SOURCE),
                IsItemEnabled(dialog, IDOK)};
        // Cancel makes EditTaskDialog return 0.
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(EditTaskDialog(nullptr, task, true, true, false), 0);
    EXPECT_EQ(seen.caption, "Research task");
    EXPECT_EQ(seen.objective, "Parents of Anna");
    EXPECT_EQ(seen.title, "Find the baptism");
    EXPECT_EQ(seen.source, "Parish book");
    EXPECT_EQ(seen.problem, "Which parish?");
    EXPECT_EQ(seen.status, "Rejected");
    EXPECT_FALSE(seen.selectObjective); // locked, and the task has one
    EXPECT_TRUE(seen.selectPerson);
    EXPECT_FALSE(seen.selectSource);
    EXPECT_TRUE(seen.save);
}

TEST_F(TaskDialogTest, CancelLeavesTheTaskAsItWasAfterEverySelectAndEdit)
{
    auto stored = StoredTask(AddTask("Find the baptism", TaskStatusNew));
    TaskRecord& task = *stored;
    // A copy of the row before editing; it is compared byte for byte after Cancel.
    const TaskRow before = task.row;
    // With a non-zero person picked, Select person changes the dialog's copy, so an unchanged row
    // shows that the copy was dropped.
    PickedPerson = 77;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_TASK_TITLE, "Changed");
        ChooseComboEntry(dialog, IDC_TASK_STATUS, TaskStatusFinished);
        SetDlgItemTextA(dialog, IDC_TASK_SOLUTION, "typed");
        Click(dialog, IDC_TASK_SELECT_PERSON);
        ChooseObjectiveWhenListOpens(dialog, other_);
        Click(dialog, IDC_TASK_SELECT_OBJECTIVE);
        // The dialog shows the newly chosen objective before Cancel, so the later check proves
        // Cancel undid a real change.
        EXPECT_EQ(ItemText(dialog, IDC_TASK_OBJECTIVE), "Birth of Jon");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(EditTaskDialog(nullptr, task, false, true, true), 0);
    EXPECT_EQ(std::memcmp(&task.row, &before, sizeof before), 0);
    // A solution with no text may give a null pointer, which counts as empty here.
    EXPECT_EQ(task.Solution()->Text() == nullptr ? std::string() : task.Solution()->Text(), "");
}

TEST_F(TaskDialogTest, SaveTakesTheFieldsAndMovesTheDateOnlyForANewStatus)
{
    auto stored = StoredTask(AddTask("Find the baptism", TaskStatusAnalysis));
    TaskRecord& task = *stored;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_TASK_TITLE, "Find the burial");
        SetDlgItemTextA(dialog, IDC_TASK_PROBLEM, "Where?");
        Click(dialog, IDOK);
    });
    // A Save that keeps the status Analysis leaves the status date in 2001.
    ASSERT_EQ(EditTaskDialog(nullptr, task, false, true, true), 1);
    EXPECT_STREQ(task.row.title, "Find the burial");
    EXPECT_STREQ(task.Problem()->Text(), "Where?");
    EXPECT_EQ(task.row.status, TaskStatusAnalysis);
    EXPECT_EQ(task.row.statusDate.year, 2001);

    WhenDialogOpens(nullptr, [&](HWND dialog) {
        ChooseComboEntry(dialog, IDC_TASK_STATUS, TaskStatusFinished);
        Click(dialog, IDOK);
    });
    // Changing the status to Finished moves the date to today; the year and the day are compared
    // with ResearchDateNow().
    ASSERT_EQ(EditTaskDialog(nullptr, task, false, true, true), 1);
    EXPECT_EQ(task.row.status, TaskStatusFinished);
    EXPECT_EQ(task.row.statusDate.year, ResearchDateNow().year);
    EXPECT_EQ(task.row.statusDate.day, ResearchDateNow().day);
}

TEST_F(TaskDialogTest, TheTitleFieldTakesWhatTheRowStores)
{
    auto stored = StoredTask(AddTask("t", TaskStatusNew));
    TaskRecord& task = *stored;
    const std::string longTitle(200, 'x');
    std::size_t typed = 0;
    WhenDialogOpens(nullptr, [&](HWND dialog) {
        // Typing goes through the field's limit, as the user's keys would.
        SendDlgItemMessageA(dialog, IDC_TASK_TITLE, EM_SETSEL, 0, -1);
        // 200 characters are offered; the field keeps ResearchTitleSize - 1 of them, which leaves
        // the row's title room for its terminating zero.
        SendDlgItemMessageA(dialog, IDC_TASK_TITLE, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(longTitle.c_str()));
        typed = ItemText(dialog, IDC_TASK_TITLE).size();
        Click(dialog, IDOK);
    });
    ASSERT_EQ(EditTaskDialog(nullptr, task, false, true, true), 1);
    EXPECT_EQ(typed, ResearchTitleSize - 1);
    EXPECT_EQ(std::string(task.row.title), std::string(ResearchTitleSize - 1, 'x'));
}

TEST_F(TaskDialogTest, ANewTaskFromAPersonsPageNeedsAnObjectiveAndIsStoredWithThePerson)
{
    RecordList<TaskRecord> tasks;
    // A page owned by person 42; the new task must be stored with personId 42.
    tasks.keyId = 42;
    tasks.ownerKind = TaskOwnerPerson;
    RecordedNotices notices;
    HWND host = Host();
    HWND page = CreateTaskPage(host, tasks);
    ASSERT_NE(page, nullptr);
    bool saveBefore = true, saveAfter = false, selectPerson = true, selectSource = false;
    std::string objective;
    WhenDialogOpens(host, [&](HWND dialog) {
        // Save starts disabled because a new task has no objective, and it becomes enabled once
        // one is chosen.
        saveBefore = IsItemEnabled(dialog, IDOK);
        selectPerson = IsItemEnabled(dialog, IDC_TASK_SELECT_PERSON);
        selectSource = IsItemEnabled(dialog, IDC_TASK_SELECT_SOURCE);
        SetDlgItemTextA(dialog, IDC_TASK_TITLE, "Ask the archive");
        ChooseObjectiveWhenListOpens(dialog, objective_);
        Click(dialog, IDC_TASK_SELECT_OBJECTIVE);
        saveAfter = IsItemEnabled(dialog, IDOK);
        objective = ItemText(dialog, IDC_TASK_OBJECTIVE);
        Click(dialog, IDOK);
    });
    // The handler is registered first, because IDM_INSERT_TASK opens the modal dialog within this
    // SendMessage.
    SendMessageA(page, WM_COMMAND, IDM_INSERT_TASK, 0);
    EXPECT_FALSE(saveBefore);
    EXPECT_TRUE(saveAfter);
    EXPECT_FALSE(selectPerson);
    EXPECT_TRUE(selectSource);
    EXPECT_EQ(objective, "Parents of Anna");
    ASSERT_EQ(CountRows(db(), TableTask), 1);
    // The table was empty, so the one stored task has id 1.
    const TaskRow stored = StoredTask(1)->row;
    EXPECT_STREQ(stored.title, "Ask the archive");
    EXPECT_EQ(stored.personId, 42);
    EXPECT_EQ(stored.objectiveId, objective_);
    EXPECT_EQ(stored.statusDate.year, ResearchDateNow().year);
    // One WM_TASKSCHANGED, with both parameters 0, is posted for the insert.
    EXPECT_EQ(notices.Received(), (std::vector<Notice>{{WM_TASKSCHANGED, 0, 0}}));
}

TEST_F(TaskDialogTest, ThePageListsStatusesEditsAndDeletesWithoutAsking)
{
    RecordList<TaskRecord> tasks;
    tasks.keyId = source_;
    tasks.ownerKind = TaskOwnerSource;
    for (auto [title, status] : {std::pair{"Read it", TaskStatusRejected}, std::pair{"Copy it", TaskStatusAnalysis}}) {
        tasks.Append(StoredTask(AddTask(title, status, source_)));
    }
    RecordedNotices notices;
    HWND host = Host();
    HWND page = CreateTaskPage(host, tasks);
    ASSERT_NE(page, nullptr);
    HWND list = GetDlgItem(page, IDC_TASK_PAGE_LIST);
    // Each row reads as "title|status" in the order the tasks were appended.
    EXPECT_EQ(ListViewRows(list, 2), (std::vector<std::string>{"Read it|Rejected", "Copy it|Analysis"}));

    // Nothing selected: edit and delete do nothing.
    SendMessageA(page, WM_COMMAND, IDM_EDIT_DELETE, 0);
    EXPECT_EQ(CountRows(db(), TableTask), 2);

    SelectListViewRow(list, 1);
    bool selectSource = true;
    WhenDialogOpens(host, [&](HWND dialog) {
        selectSource = IsItemEnabled(dialog, IDC_TASK_SELECT_SOURCE);
        ChooseComboEntry(dialog, IDC_TASK_STATUS, TaskStatusFinished);
        Click(dialog, IDOK);
    });
    // IDM_VIEW_DATA edits the selected row, index 1, and the source page opens it with Select
    // source disabled.
    SendMessageA(page, WM_COMMAND, IDM_VIEW_DATA, 0);
    EXPECT_FALSE(selectSource);
    EXPECT_EQ(StoredTask(tasks[1].Id())->row.status, TaskStatusFinished);
    // The test itself sends WM_TASKSCHANGED to the page; after it, the list shows the saved status
    // Finished.
    SendMessageA(page, WM_TASKSCHANGED, 0, 0);
    EXPECT_EQ(ListViewRows(list, 2), (std::vector<std::string>{"Read it|Rejected", "Copy it|Finished"}));

    // The id is read before the delete, because the delete sets the record's id to 0.
    const std::int32_t deleted = tasks[0].Id();
    SelectListViewRow(list, 0);
    SendMessageA(page, WM_COMMAND, IDM_EDIT_DELETE, 0);
    // No message box is shown: the delete asks no question.
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(CountRows(db(), TableTask), 1);
    EXPECT_EQ(StoredTask(deleted)->Id(), 0);
    EXPECT_EQ(ListViewRows(list, 2), (std::vector<std::string>{"Copy it|Finished"}));
    // The host's next save must not delete a newer task that is given the freed id.
    EXPECT_TRUE(tasks.IsMarked(0));
    EXPECT_EQ(tasks[0].Id(), 0);
    // Two notices were posted, one for the edit and one for the delete.
    EXPECT_EQ(notices.Received(), (std::vector<Notice>{{WM_TASKSCHANGED, 0, 0}, {WM_TASKSCHANGED, 0, 0}}));
}

// Shows the dialog and the page empty and full for screenshots: run by hand with
// --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(TaskDialogTest, DISABLED_ShowForScreenshots)
{
    // The master language, so the screenshots show the program's own texts rather than the short
    // test texts.
    ScopedLanguage english(ScopedLanguage::Master());
    TaskRecord empty(db());
    empty.LoadLinked();
    WhenDialogOpens(nullptr, [](HWND dialog) {
        test_support::PauseForScreenshot("task_dialog_empty");
        Click(dialog, IDCANCEL);
    });
    EditTaskDialog(nullptr, empty, false, true, true);

    auto full = StoredTask(AddTask("Find the baptism of Anna in the parish book of St. Mary", TaskStatusAnalysis, source_));
    full->Problem()->SetText("The baptism should be in 1801 or 1802.\r\nThe book has gaps.");
    full->Solution()->SetText("Found on page 12.");
    WhenDialogOpens(nullptr, [](HWND dialog) {
        test_support::PauseForScreenshot("task_dialog_full");
        Click(dialog, IDCANCEL);
    });
    // The full task is opened with other flags than the empty one, so the screenshots show both
    // enabled states of the Select buttons.
    EditTaskDialog(nullptr, *full, true, false, true);

    RecordList<TaskRecord> tasks;
    tasks.keyId = source_;
    tasks.ownerKind = TaskOwnerSource;
    HWND host = Host();
    HWND page = CreateTaskPage(host, tasks);
    SetWindowTextA(host, "Task page");
    MoveWindow(page, 0, 0, 400, 200, TRUE);
    ShowWindow(page, SW_SHOW);
    ShowWindow(host, SW_SHOW);
    test_support::PauseForScreenshot("task_page_empty");
    for (auto [title, status] : {std::pair{"Read it", TaskStatusRejected}, std::pair{"Copy it", TaskStatusAnalysis},
                                 std::pair{"Compare the copies", TaskStatusNew}})
        tasks.Append(StoredTask(AddTask(title, status, source_)));
    // Tasks appended after the page was made appear only once WM_TASKSCHANGED reaches the page.
    SendMessageA(page, WM_TASKSCHANGED, 0, 0);
    SelectListViewRow(GetDlgItem(page, IDC_TASK_PAGE_LIST), 1);
    test_support::PauseForScreenshot("task_page_full");
}

} // namespace
