/*
 * The objective window: an MDI record window whose one editor page shows an objective's title,
 * priority, problem and solution notes, its task list and the status those tasks give it.
 * CreateObjectiveWindow loads the objective with its linked records, refuses an id that could not
 * be read, and starts the window with the objective page. The page fills its controls with
 * `filling` set, then counts later edits as changes that enable Save, and SaveObjective copies the
 * controls into the record and writes it in one transaction. Tasks are written at once by their
 * own buttons, each posting WM_TASKSCHANGED, and the page answers that notice by reloading the
 * task list from the database.
 */
#include "records/ui/objective_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/bounded_text.h"
#include "core/database.h"
#include "core/ui/note_page.h"
#include "core/write_transaction.h"
#include "language/language_table.h"
#include "records/objective_record.h"
#include "records/record_lists.h"
#include "records/task_record.h"
#include "records/ui/record_list_view.h"
#include "records/ui/record_window.h"
#include "records/ui/task_dialog.h"
#include "res/frame_resource.h"
#include "res/research_resource.h"
#include "settings/settings.h"
#include "ui_common/dialog_state.h"
#include "ui_common/frame_command_state.h"
#include "ui_common/frame_globals.h"
#include "ui_common/guarded_procedure.h"
#include "ui_common/private_messages.h"
#include "ui_common/question_box.h"
#include "ui_common/window_helpers.h"

namespace {

// One topic serves F1 on the page, the help command and the HelpTopic override, so they cannot
// differ.
constexpr const char* ObjectiveHelpTopic = "Window_Objective.htm";

// The window's editor is the objective page; it has no tab pages. Unlike the other record windows it
// leaves the focus, F1 and mouse activation to the MDI child's default, activates itself later when an
// opener asks for its objective, asks the save question with a warning, and no longer names its objective
// once it is deleted.
struct ObjectiveWindow : RecordWindow {
    // Set by CreateObjectiveWindow before StartRecordWindow; RecordId, the page and the window
    // handlers all dereference it without a check.
    std::unique_ptr<ObjectiveRecord> objective;

    WPARAM RecordKind() const override { return RecordKindObjective; }
    std::int32_t RecordId() const override { return objective->Id(); }
    UINT DeletedNotice() const override { return WM_OBJECTIVEDELETED; }
    // The page answers exactly these three notices by reloading its tasks.
    bool IsEditorNotice(UINT message) const override
    {
        return message == WM_PERSONDELETED || message == WM_SOURCEDELETED || message == WM_TASKSCHANGED;
    }
    HWND CurrentPage() const override { return nullptr; }
    void EnableCommands() override;
    void DisableCommands() override;
    bool Save() override;
    const char* SaveQuestionKey() const override { return "RESEARCH_SAVE_QUESTION"; }
    const char* SaveTitleKey() const override { return "RESEARCH_SAVE_TITLE"; }
    UINT SaveQuestionIcon() const override { return MB_ICONWARNING; }
    const char* HelpTopic() const override { return ObjectiveHelpTopic; }
};

// The combo box entry index is taken as the priority value and back (CB_SETCURSEL on load,
// CB_GETCURSEL on save), so these keys must stay in priority order, low to high.
constexpr const char* PriorityKeys[] = {"RESEARCH_EDIT_PRIORITYLOW", "RESEARCH_EDIT_PRIORITYMEDIUM",
                                        "RESEARCH_EDIT_PRIORITYHIGH"};

// Fixed-size record fields need not end in a null: strnlen stops at `size`, so a full 4-byte field
// holding "abcd" yields "abcd" without reading past it.
std::string FixedText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The title reads "name [#id]"; a new objective has id 0 and that is passed as the flag for the
// RESEARCH_EDIT_NEW caption.
void SetCaption(HWND window, const ObjectiveRecord& objective)
{
    const std::string title =
        FixedText(objective.row.title, sizeof objective.row.title) + " [#" + std::to_string(objective.Id()) + "]";
    SetWindowTextA(
        window,
        RecordWindowCaption("RESEARCH_EDIT_TITLE", title.c_str(), objective.Id() == 0, "RESEARCH_EDIT_NEW").c_str());
}

// ---- the page ----

HWND TaskList(HWND page)
{
    return GetDlgItem(page, IDC_OBJECTIVE_TASKS);
}

// Index into Tasks() of the selected row, or below 0 when none; ShowTasks gives each row its list
// index, since skipped marked tasks make row positions and list indexes differ.
int SelectedEntry(HWND page, const ObjectiveWindow& state)
{
    return SelectedListEntry(TaskList(page), state.objective->Tasks());
}

// Called after every refill and on each selection change, so the buttons always follow the
// selection.
void EnableTaskButtons(HWND page, const ObjectiveWindow& state)
{
    const bool selected = SelectedEntry(page, state) >= 0;
    EnableWindow(GetDlgItem(page, IDC_OBJECTIVE_EDIT_TASK), selected);
    EnableWindow(GetDlgItem(page, IDC_OBJECTIVE_DELETE_TASK), selected);
}

// Save is offered only while there are unsaved edits and the objective still exists.
void UpdateFrameMenu(const ObjectiveWindow& state)
{
    EnableFrameCommand(IDM_FILE_SAVE, state.changed && !state.deleted);
}

// The tasks of the list and the status they give the objective.
void ShowTasks(HWND page, ObjectiveWindow& state)
{
    HWND list = TaskList(page);
    // The list is emptied first so a refill never shows a task twice.
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    Database& database = state.objective->OwnerDatabase();
    RecordList<TaskRecord>& tasks = state.objective->Tasks();
    for (std::size_t i = 0; i < tasks.Count(); ++i) {
        // Marked tasks are those DeleteTask removed from the database before the reload comes;
        // they stay in the list but not on screen.
        if (tasks.IsMarked(i))
            continue;
        const TaskRecord& task = tasks[i];
        AppendListRow(list, i,
                      {FixedText(task.row.title, sizeof task.row.title), PersonNameText(task.row.personId, database),
                       SourceTitleText(task.row.sourceId, database)});
    }
    SetDlgItemTextA(page, IDC_OBJECTIVE_STATUS, state.objective->GetTaskStatusText());
    EnableTaskButtons(page, state);
}

// The tasks as they are stored now: tasks are written at once by the task buttons and by the task pages of
// persons and sources, each of which posts WM_TASKSCHANGED.
void ReloadTasks(HWND page, ObjectiveWindow& state)
{
    // Emptied first so the list holds only the tasks stored now, and the entries DeleteTask marked
    // are dropped.
    state.objective->Tasks().Clear();
    state.objective->LoadTasks();
    ShowTasks(page, state);
    UpdateFrameMenu(state);
}

void MarkChanged(HWND page, ObjectiveWindow& state)
{
    // While InitObjectivePage fills the controls their change notifications are not edits; a
    // deleted objective has nothing left to save.
    if (state.filling || state.deleted)
        return;
    state.changed = true;
    UpdateFrameMenu(state);
}

BOOL InitObjectivePage(HWND page, LPARAM parameter)
{
    auto* state = reinterpret_cast<ObjectiveWindow*>(parameter);
    // Without state the page is never attached, and ObjectivePageMessage answers FALSE to every
    // later message.
    if (state == nullptr)
        return TRUE;
    ObjectiveRecord& objective = *state->objective;
    state->filling = true;
    AttachEditor(page, *state);
    SetUpListColumns(TaskList(page),
                     {{"RESEARCH_EDIT_TASKNAME", 160}, {"RESEARCH_EDIT_PERSON", 100}, {"RESEARCH_EDIT_SOURCE", 100}});
    HWND priority = GetDlgItem(page, IDC_OBJECTIVE_PRIORITY);
    for (const char* key : PriorityKeys)
        SendMessageA(priority, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLanguageText(key)));
    // A new objective takes its creation date when its page opens, not when it is first saved.
    if (objective.Id() == 0)
        objective.row.created = ResearchDateNow();
    // One character fewer than the buffer SaveObjective reads into, leaving room for its
    // terminator.
    SendDlgItemMessageA(page, IDC_OBJECTIVE_TITLE, EM_LIMITTEXT, ResearchTitleSize - 1, 0);
    SetDlgItemTextA(page, IDC_OBJECTIVE_TITLE, FixedText(objective.row.title, sizeof objective.row.title).c_str());
    // A priority outside the list shows as high, as its text does.
    const int shown = objective.row.priority >= PriorityLow && objective.row.priority <= PriorityHigh
                          ? objective.row.priority
                          : static_cast<int>(PriorityHigh);
    SendMessageA(priority, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
    PrepareNoteEdit(GetDlgItem(page, IDC_OBJECTIVE_PROBLEM), objective.Problem());
    PrepareNoteEdit(GetDlgItem(page, IDC_OBJECTIVE_SOLUTION), objective.Solution());
    ShowTasks(page, *state);
    // From here on edits mark the objective changed; it starts unchanged and Save disabled.
    state->filling = false;
    state->changed = false;
    UpdateFrameMenu(*state);
    return TRUE;
}

// True when the objective is stored as shown.
bool SaveObjective(HWND page, ObjectiveWindow& state)
{
    if (state.deleted)
        return false;
    ObjectiveRecord& objective = *state.objective;
    char title[ResearchTitleSize] = {};
    GetDlgItemTextA(page, IDC_OBJECTIVE_TITLE, title, sizeof title);
    StoreField(objective.row.title, sizeof objective.row.title, title);
    const LRESULT priority = SendDlgItemMessageA(page, IDC_OBJECTIVE_PRIORITY, CB_GETCURSEL, 0, 0);
    // CB_ERR (-1) when nothing is selected leaves the stored priority as it was.
    if (priority >= PriorityLow && priority <= PriorityHigh)
        objective.row.priority = static_cast<std::int8_t>(priority);
    // A note the record does not hold is skipped rather than created.
    if (objective.Problem() != nullptr)
        ReadNoteFromEdit(*objective.Problem(), GetDlgItem(page, IDC_OBJECTIVE_PROBLEM));
    if (objective.Solution() != nullptr)
        ReadNoteFromEdit(*objective.Solution(), GetDlgItem(page, IDC_OBJECTIVE_SOLUTION));
    // A new objective has id 0 here; Save may give it one, and a failed write puts 0 back so the
    // objective stays new.
    const std::int32_t idBefore = objective.Id();
    if (!RunWriteTransaction(objective.OwnerDatabase(), [&] { return objective.Save(); })) {
        // The discarded transaction took back any id the save handed out.
        objective.SetId(idBefore);
        ShowWriteFailure(page);
        return false;
    }
    // Redrawn after saving because a new objective now has its id in the caption.
    SetCaption(GetParent(page), objective);
    state.changed = false;
    UpdateFrameMenu(state);
    return true;
}

void DeleteObjective(HWND page, ObjectiveWindow& state)
{
    if (state.deleted)
        return;
    if (!ConfirmDeletion(page, "RESEARCH_DELETE_MSG", "RESEARCH_DELETE_TITLE",
                         CurrentSettings.edit.DeleteObjectiveWarning, "DeleteObjectiveWarning"))
        return;
    ObjectiveRecord& objective = *state.objective;
    const std::int32_t id = objective.Id();
    // An objective never stored (id 0) has no database row or opened-list entry to remove; the
    // window is closed all the same.
    if (id != 0) {
        if (!objective.Delete()) {
            ShowWriteFailure(page);
            return;
        }
        if (ResearchListState* list = ResearchListOf(objective.OwnerDatabase()))
            list->RemoveOpened(id);
    }
    CloseAfterDeletion(state, id);
    // Only a stored objective can have had tasks, since AddTask stores the objective first; other
    // task lists are told to reload.
    if (id != 0)
        PostNoticeToFrame(WM_TASKSCHANGED, 0, 0);
}

void StoreTask(HWND page, TaskRecord& task)
{
    // Tasks are written at once, not with the objective's save; the notice is what refreshes the
    // task lists, this page's included.
    if (!task.Save()) {
        ShowWriteFailure(page);
        return;
    }
    PostNoticeToFrame(WM_TASKSCHANGED, 0, 0);
}

void AddTask(HWND page, ObjectiveWindow& state)
{
    if (state.deleted)
        return;
    // A task needs the objective's id, so an unsaved objective must be stored first, which
    // EnsureRecordStored asks about.
    if (!EnsureRecordStored(state, "RESEARCH_TASK_SAVE", MB_ICONQUESTION))
        return;
    ObjectiveRecord& objective = *state.objective;
    TaskRecord task(objective.OwnerDatabase());
    task.row.objectiveId = objective.Id();
    task.LoadLinked();
    // Only OK (1) writes the task; Cancel leaves the database untouched.
    if (EditTaskDialog(page, task, false, true, true) == 1)
        StoreTask(page, task);
}

void EditTask(HWND page, ObjectiveWindow& state)
{
    const int entry = SelectedEntry(page, state);
    // Negative means no row selected, e.g. after a double-click on empty space.
    if (entry < 0)
        return;
    TaskRecord& task = state.objective->Tasks()[static_cast<std::size_t>(entry)];
    if (EditTaskDialog(page, task, false, true, true) == 1)
        StoreTask(page, task);
}

void DeleteTask(HWND page, ObjectiveWindow& state)
{
    const int entry = SelectedEntry(page, state);
    if (entry < 0)
        return;
    if (!ConfirmDeletion(page, "RESEARCH_DELTASK_MSG", "RESEARCH_DELTASK_TITLE", CurrentSettings.edit.DeleteTaskWarning,
                         "DeleteTaskWarning"))
        return;
    RecordList<TaskRecord>& tasks = state.objective->Tasks();
    TaskRecord& task = tasks[static_cast<std::size_t>(entry)];
    if (!task.Delete()) {
        ShowWriteFailure(page);
        return;
    }
    // Until the notice comes back the entry stays, marked and without the freed id, which a newer task
    // may be given: the objective's save must not delete that one.
    tasks.SetMark(static_cast<std::size_t>(entry), 1);
    task.SetId(0);
    // The refill hides the marked entry at once, before the notice returns.
    ShowTasks(page, state);
    PostNoticeToFrame(WM_TASKSCHANGED, 0, 0);
}

// Places the controls for a page of `width` x `height` pixels.
void LayOutPage(HWND page, int width, int height)
{
    const int w = width < 300 ? 400 : width;
    const int h = height < 300 ? 300 : height;
    RECT button;
    GetWindowRect(GetDlgItem(page, IDC_OBJECTIVE_ADD_TASK), &button);
    const int bw = button.right - button.left;
    const int bh = button.bottom - button.top;
    // Worked example: h = 500 and bh = 24 give half = (500 - 72 - 130) / 2 = 149, so the problem
    // edit spans y 90 to 223, the solution edit 255 to 388, and the task list starts at 398.
    const int half = (h - 3 * bh - 130) / 2;
    // Moves without repainting; the whole page is invalidated once at the end.
    auto place = [page](int item, int x, int y, int cx, int cy) { MoveWindow(GetDlgItem(page, item), x, y, cx, cy, FALSE); };
    place(IDC_OBJECTIVE_TITLE_LABEL, 10, 12, 80, 16);
    place(IDC_OBJECTIVE_TITLE, 100, 10, w - 110, 20);
    place(IDC_OBJECTIVE_PRIORITY_LABEL, 10, 42, 80, 16);
    // A drop-down list's height includes its list.
    place(IDC_OBJECTIVE_PRIORITY, 100, 38, 90, 100);
    place(IDC_OBJECTIVE_STATUS_LABEL, 200, 42, 80, 16);
    place(IDC_OBJECTIVE_STATUS, 290, 38, 90, 20);
    place(IDC_OBJECTIVE_PROBLEM_LABEL, 10, 68, 200, 20);
    place(IDC_OBJECTIVE_PROBLEM, 10, 90, w - 20, half - 16);
    place(IDC_OBJECTIVE_SOLUTION_LABEL, 10, half + 84, 200, 20);
    place(IDC_OBJECTIVE_SOLUTION, 10, half + 106, w - 20, half - 16);
    // The list leaves room for the button column; the three buttons stack with 10-pixel gaps, the
    // last ending 10 pixels above the bottom.
    place(IDC_OBJECTIVE_TASKS, 10, h - 3 * bh - 30, w - bw - 36, 3 * bh + 20);
    place(IDC_OBJECTIVE_ADD_TASK, w - bw - 10, h - 3 * bh - 30, bw, bh);
    place(IDC_OBJECTIVE_EDIT_TASK, w - bw - 10, h - 2 * bh - 20, bw, bh);
    place(IDC_OBJECTIVE_DELETE_TASK, w - bw - 10, h - bh - 10, bw, bh);
    InvalidateRect(page, nullptr, TRUE);
}

void ObjectivePageCommand(HWND page, ObjectiveWindow& state, int command, int notification)
{
    switch (command) {
    case IDC_OBJECTIVE_TITLE:
    case IDC_OBJECTIVE_PROBLEM:
    case IDC_OBJECTIVE_SOLUTION:
        if (notification == EN_CHANGE)
            MarkChanged(page, state);
        break;
    case IDC_OBJECTIVE_PRIORITY:
        if (notification == CBN_SELCHANGE)
            MarkChanged(page, state);
        break;
    // Frame menu commands reach the page here as WM_COMMAND alongside the control notifications.
    case IDM_FILE_SAVE:
        SaveObjective(page, state);
        break;
    case IDM_EDIT_DELRESEARCH:
        DeleteObjective(page, state);
        break;
    case IDC_OBJECTIVE_ADD_TASK:
        AddTask(page, state);
        break;
    case IDC_OBJECTIVE_EDIT_TASK:
        EditTask(page, state);
        break;
    case IDC_OBJECTIVE_DELETE_TASK:
        DeleteTask(page, state);
        break;
    case IDM_HELP_BUTTON:
        ShowHelpTopic(HelpDisplayTopic, ObjectiveHelpTopic);
        break;
    default:
        break;
    }
}

INT_PTR ObjectivePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered before the state lookup, because the state is only attached during this message.
    if (message == WM_INITDIALOG)
        return InitObjectivePage(page, lParam);
    ObjectiveWindow* state = DialogStateOf<ObjectiveWindow>(page);
    if (state == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        ObjectivePageCommand(page, *state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications from other controls are left to the default handling.
        if (header->idFrom != IDC_OBJECTIVE_TASKS)
            return FALSE;
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Only state changes of a whole item, such as selection, change which buttons apply.
            if (change->iSubItem == 0 && (change->uChanged & LVIF_STATE) != 0)
                EnableTaskButtons(page, *state);
        } else if (header->code == NM_DBLCLK) {
            // A double-click goes through the same command as the Edit button, so it also does
            // nothing without a selection.
            SendMessageA(page, WM_COMMAND, IDC_OBJECTIVE_EDIT_TASK, 0);
        }
        return TRUE;
    }
    case WM_PERSONDELETED:
    case WM_SOURCEDELETED:
    case WM_TASKSCHANGED:
        ReloadTasks(page, *state);
        return TRUE;
    case WM_SIZE:
        LayOutPage(page, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_HELP:
        ShowHelpTopic(HelpDisplayTopic, ObjectiveHelpTopic);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- the window ----

bool ObjectiveWindow::Save()
{
    // The page holds the controls, so saving always reads from the editor window.
    return SaveObjective(editor, *this);
}

void ObjectiveWindow::EnableCommands()
{
    // Same condition as UpdateFrameMenu, so activating the window restores the state the page last
    // set.
    EnableFrameCommand(IDM_FILE_SAVE, changed && !deleted);
    EnableFrameCommand(IDM_EDIT_DELRESEARCH, true);
    EnableFrameCommand(IDM_HELP_BUTTON, true);
}

void ObjectiveWindow::DisableCommands()
{
    // Turns off each command EnableCommands turned on.
    for (UINT command : {IDM_FILE_SAVE, IDM_EDIT_DELRESEARCH, IDM_HELP_BUTTON})
        EnableFrameCommand(command, false);
}

std::unique_ptr<ObjectiveRecord> LoadObjective(std::int32_t id, Database& database)
{
    // Id 0 gives a new, unsaved objective; a stored one that cannot be read comes back with Id 0,
    // which the check below catches and which keeps it out of the opened list.
    auto objective =
        id != 0 ? std::make_unique<ObjectiveRecord>(id, database) : std::make_unique<ObjectiveRecord>(database);
    if (objective->Id() != 0 && CurrentSettings.research.IncludeOpened)
        if (ResearchListState* list = ResearchListOf(database))
            list->AddOpened(*objective);
    objective->LoadLinked();
    return objective;
}

LRESULT CreateObjectiveWindow(HWND window, LPARAM createStruct)
{
    // Returning -1 from WM_CREATE makes the window's creation fail.
    if (CurrentDatabase == nullptr)
        return -1;
    auto state = std::make_unique<ObjectiveWindow>();
    const std::int32_t id = CreationRecordId(createStruct);
    state->objective = LoadObjective(id, *CurrentDatabase);
    // An objective that cannot be read is never shown as a new one (OpenRecordWindow has told the user).
    if (id != 0 && state->objective->Id() == 0)
        return -1;
    return StartRecordWindow(
        window, std::move(state),
        [](HWND captioned, const ObjectiveWindow& shown) { SetCaption(captioned, *shown.objective); },
        IDD_OBJECTIVE_PAGE, ObjectivePageDlgProc);
}

LRESULT ObjectiveWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return CreateObjectiveWindow(window, lParam);
    const auto* state = RecordWindowOf<ObjectiveWindow>(window);
    // Until the editor page exists, every message goes to the shared record window handling.
    if (state == nullptr || state->editor == nullptr)
        return AnswerRecordWindowMessage(window, message, wParam, lParam);
    switch (message) {
    case WM_MOUSEACTIVATE:
        // The mouse activation is answered by passing WM_CHILDACTIVATE to the MDI default, which
        // activates this child.
        return DefMDIChildProcA(window, WM_CHILDACTIVATE, 0, 0);
    case WM_SETFOCUS:
    case WM_HELP:
        return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_SHOWSRECORD:
        // Answers 0 for any other record kind, a zero id or another objective, so the opener can
        // go on asking other windows.
        if (wParam != RecordKindObjective || lParam == 0 || static_cast<std::int32_t>(lParam) != state->objective->Id())
            return 0;
        // Posted so the activation happens after the asking window's SendMessage returns.
        PostMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        return 1;
    case WM_GETCURRENTRECORD:
        // A deleted objective is no longer reported as the current record.
        return wParam == RecordKindObjective && !state->deleted ? state->objective->Id() : 0;
    default:
        return AnswerRecordWindowMessage(window, message, wParam, lParam);
    }
}

} // namespace

INT_PTR CALLBACK ObjectivePageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ObjectivePageMessage, DialogSafeAnswer>(page, message, wParam, lParam);
}

LRESULT CALLBACK ObjectiveWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardedProcedure<ObjectiveWindowMessage, WindowSafeAnswer>(window, message, wParam, lParam);
}

HWND OpenObjectiveWindow(std::int32_t id)
{
    if (CurrentDatabase == nullptr)
        return nullptr;
    // OpenRecordWindow checks with this that the objective can be read and, if not, names it with
    // this message key.
    constexpr RecordReading Reading = {RecordReads<ObjectiveRecord>, LanguageKey("RESEARCH_UNREADABLE")};
    return OpenRecordWindow(RecordKindObjective, ObjectiveWindowClass, "RESEARCH_EDIT_TITLE",
                            CurrentSettings.edit.ResearchWindowX, CurrentSettings.edit.ResearchWindowY, id, Reading,
                            SW_SHOW);
}
