/*
 * Merges one stored person into another and deletes the one merged in. MergePersons rejects bad
 * ids, loads the linked records of either person whose name or note is missing, and applies the
 * chosen name parts, sex and note to the kept person in memory. Inside one write transaction it
 * then moves the other's links, excerpt references, tasks and media, saves and reloads the kept
 * person, points its name assertions at it, and reloads and deletes the other. Notices gathered
 * along the way go to the sink, and when any step fails the kept person is read back from storage.
 */
#include "persons/person_merge.h"

#include <cstring>

#include "core/database.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/write_transaction.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/record_merge.h"
#include "records/task_record.h"

namespace {

void TakeChosenFields(PersonRecord& kept, PersonRecord& other, const PersonMergeChoice& take)
{
    // Copies only the parts array, so the kept person keeps its own name row and id; both name
    // records must be loaded.
    if (take.name && kept.Name() != nullptr && other.Name() != nullptr)
        std::memcpy(kept.Name()->row.parts, other.Name()->row.parts, sizeof kept.Name()->row.parts);
    if (take.sex)
        kept.row.sex = other.row.sex;
    // The other's note, which may be null, is appended to the kept note.
    if (kept.Note() != nullptr)
        AppendMergedNote(*kept.Note(), other.Note());
}

// Hands the other's links, references, tasks and media to the kept person, gathering the notices.
bool MoveBelongings(PersonRecord& other, std::int32_t keptId, PendingNotices& notices)
{
    RecordList<AssertionLink>& links = other.Links();
    for (std::size_t i = 0; i < links.Count(); ++i) {
        AssertionLink& link = links[i];
        // Entries with id 0 were never stored and have nothing to move.
        if (link.Id() == 0)
            continue;
        link.row.personId = keptId;
        // The first write that fails returns false at once, which makes the whole transaction
        // fail.
        if (link.Write() != 0)
            return false;
        notices.Add(NoticeAssertionLinkAdded, static_cast<std::uint32_t>(keptId), link.Id());
    }
    RecordList<ExcerptRef>& references = other.ExcerptRefs();
    for (std::size_t i = 0; i < references.Count(); ++i) {
        ExcerptRef& reference = references[i];
        if (reference.Id() == 0)
            continue;
        reference.row.ownerId = keptId;
        if (!reference.Save())
            return false;
    }
    RecordList<TaskRecord>& tasks = other.Tasks();
    for (std::size_t i = 0; i < tasks.Count(); ++i) {
        TaskRecord& task = tasks[i];
        if (task.Id() == 0)
            continue;
        task.row.personId = keptId;
        if (!task.Save())
            return false;
        // Each moved task is reported under the kept id together with the task's source id.
        notices.Add(NoticeTasksChanged, static_cast<std::uint32_t>(keptId), task.row.sourceId);
    }
    RecordList<MediaRecord>& media = other.Media();
    for (std::size_t i = 0; i < media.Count(); ++i) {
        MediaRecord& item = media[i];
        if (item.Id() == 0)
            continue;
        item.SetOwnerId(keptId);
        if (!item.Save())
            return false;
    }
    return true;
}

// The name rows of the kept person's further names name it, those that came from the other among them: the
// person list, the name search and the exports find a name under the person its row names.
bool NameKeptPersonsNames(PersonRecord& kept)
{
    RecordList<AssertionLink>& links = kept.Links();
    for (std::size_t i = 0; i < links.Count(); ++i) {
        if (links[i].row.kind != AssertionName)
            continue;
        NameAssertion alias(links[i].row.assertionId, kept.OwnerDatabase());
        if (alias.Id() == 0)
            continue;
        alias.LoadLinked();
        if (!alias.WriteNamePerson())
            return false;
    }
    return true;
}

} // namespace

bool MergePersons(PersonRecord& kept, PersonRecord& other, const PersonMergeChoice& take, NoticeSink* sink)
{
    const std::int32_t keptId = kept.Id();
    const std::int32_t otherId = other.Id();
    // An unstored person, or a person merged into itself, returns false with nothing changed.
    if (keptId == 0 || otherId == 0 || keptId == otherId)
        return false;
    if (kept.Name() == nullptr || kept.Note() == nullptr)
        kept.LoadLinked();
    if (other.Name() == nullptr || other.Note() == nullptr)
        other.LoadLinked();
    TakeChosenFields(kept, other, take);

    PendingNotices notices;
    const bool merged = RunWriteTransaction(
        kept.OwnerDatabase(),
        [&] {
            if (!MoveBelongings(other, keptId, notices) || !kept.Save())
                return false;
            // Reloading gives the kept person's link list the moved links, which
            // NameKeptPersonsNames then walks.
            kept.Reload();
            if (!NameKeptPersonsNames(kept))
                return false;
            // What moved is the kept person's now: the other's delete must find none of it.
            other.Reload();
            if (!other.Delete(nullptr))
                return false;
            // The deletion notice carries 0 for the first value and the other's id for the second.
            notices.Add(NoticePersonDeleted, 0, otherId);
            return true;
        },
        &notices, sink);
    if (!merged) {
        // Reading the kept person back discards the in-memory name, sex and note changes made
        // before the transaction.
        kept.Read(keptId);
        kept.LoadLinked();
    }
    return merged;
}
