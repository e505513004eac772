/*
 * Stores a research objective as one row plus two note chains (problem and solution) and the task
 * records whose objective column holds its id. Save obtains an id first when the objective has
 * none, saves both chains and writes their first-row ids back into the row, points every task at
 * the objective, saves the task list and writes the row last. Delete removes the tasks, both
 * chains and the row inside one write transaction. LoadTasks does not empty the list first, so
 * each call appends the stored tasks again. ObjectiveStatus works out the objective's status from
 * its unmarked tasks, since no status is stored.
 */
#include "records/objective_record.h"

#include "core/bounded_text.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/linked_saves.h"
#include "core/record_query.h"
#include "core/write_transaction.h"
#include "language/language_table.h"

std::int8_t ObjectiveStatus(const RecordList<TaskRecord>& tasks)
{
    // Tasks marked for removal no longer count; a list of nothing but such tasks has no task that is not
    // rejected, and so reads as rejected, until it is read again without them.
    bool any = false;
    bool allRejected = true;
    // Starting the minimum at updated caps the result: a task whose status is above updated can
    // never raise it.
    std::int8_t lowest = TaskStatusUpdated;
    for (std::size_t i = 0; i < tasks.Count(); ++i) {
        if (tasks.IsMarked(i))
            continue;
        any = true;
        const std::int8_t status = tasks[i].row.status;
        if (status != TaskStatusRejected)
            allRejected = false;
        if (status < lowest)
            lowest = status;
    }
    if (!any)
        return tasks.Count() > 0 ? static_cast<std::int8_t>(TaskStatusRejected) : static_cast<std::int8_t>(TaskStatusNew);
    // A rejected task still takes part in the minimum when other tasks are not rejected, so the
    // result can be rejected only when rejected is the lowest status present.
    return allRejected ? static_cast<std::int8_t>(TaskStatusRejected) : lowest;
}

ObjectiveRecord::ObjectiveRecord(Database& database) : EntityRecord(database)
{
    row.priority = PriorityMedium;
}

ObjectiveRecord::ObjectiveRecord(std::int32_t id, Database& database) : EntityRecord(database)
{
    Read(id);
}

ObjectiveRecord::~ObjectiveRecord() = default;

std::int32_t ObjectiveRecord::NewId()
{
    return NewRowId(TableObjective);
}

void ObjectiveRecord::LoadLinked()
{
    // One transaction covers both note loads and the task query. When it cannot start, the note
    // objects stay as they were, which may be null.
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return;
    // A fresh object replaces any earlier one even when the chain id is 0, so after a run that got
    // its transaction Problem() and Solution() are never null.
    problem_ = std::make_unique<NoteText>();
    if (row.problemId != 0)
        problem_->Load(row.problemId, *database_);
    solution_ = std::make_unique<NoteText>();
    if (row.solutionId != 0)
        solution_->Load(row.solutionId, *database_);
    LoadTasks();
}

std::int32_t ObjectiveRecord::Read(std::int32_t id)
{
    return ReadRow(TableObjective, id, &row, sizeof row);
}

void ObjectiveRecord::ReadAndLoad(std::int32_t id)
{
    Read(id);
    LoadLinked();
}

std::int32_t ObjectiveRecord::Write()
{
    return WriteRow(TableObjective, &row);
}

bool ObjectiveRecord::Save()
{
    // The chains and the tasks below are saved against id_, so a new objective must get its id
    // first. A result of 0 from NewId ends the save before anything is written.
    if (id_ == 0 && NewId() == 0)
        return false;
    // An empty result stops the save before the row is written. Chains already saved stay as they
    // are inside the caller's transaction.
    const auto problem = SaveNoteChain(problem_.get(), id_, TableObjective, row.problemId, *database_);
    if (!problem)
        return false;
    row.problemId = *problem;
    const auto solution = SaveNoteChain(solution_.get(), id_, TableObjective, row.solutionId, *database_);
    if (!solution)
        return false;
    row.solutionId = *solution;
    // Every entry gets the id, so tasks added to the list since the last save are attached to this
    // objective now.
    for (std::size_t i = 0; i < tasks_.Count(); ++i)
        tasks_[i].row.objectiveId = id_;
    // The row is written only after the task list saves, and a Write result of 0 counts as
    // success.
    return SaveListEntries(tasks_) && Write() == 0;
}

void ObjectiveRecord::LoadTasks()
{
    // An objective without an id has no stored tasks to find.
    if (id_ == 0)
        return;
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return;
    // When the query fails, the list is left exactly as it was.
    const auto ids = FindRecordIds({TableTask, task_row::ObjectiveColumn, id_}, *database_);
    if (!ids)
        return;
    for (std::int32_t taskId : *ids) {
        auto task = std::make_unique<TaskRecord>(*database_);
        task->ReadAndLoad(taskId);
        // One that cannot be read would be stored as a new task by the objective's next save.
        if (task->Id() != 0)
            tasks_.Append(std::move(task));
    }
}

bool ObjectiveRecord::Delete()
{
    // Tasks with id 0 were never stored and are skipped. The first task that fails to delete
    // returns false, and no further task, chain or row is touched.
    return RunWriteTransaction(*database_, [this] {
        for (std::size_t i = 0; i < tasks_.Count(); ++i)
            if (tasks_[i].Id() != 0 && !tasks_[i].Delete())
                return false;
        // Short-circuit order: the problem chain, then the solution chain, then the row. A failure
        // skips everything after it.
        return DeleteNoteChainIfAny(row.problemId, *database_) &&
               DeleteNoteChainIfAny(row.solutionId, *database_) &&
               tlvDeleteRecord(database_->TableId(TableObjective), id_, database_->file) == 0;
    });
}

const char* ObjectiveRecord::GetPriorityText() const
{
    switch (row.priority) {
    case PriorityLow:
        return GetLanguageText("RESEARCH_EDIT_PRIORITYLOW");
    case PriorityMedium:
        return GetLanguageText("RESEARCH_EDIT_PRIORITYMEDIUM");
    default:
        return GetLanguageText("RESEARCH_EDIT_PRIORITYHIGH");
    }
}

void ObjectiveRecord::SetTitle(const char* text)
{
    StoreField(row.title, sizeof row.title, text);
}
