/*
 * Reads, writes and deletes an assertion's participant rows and prepares the notices that an
 * editor's save sends about them. Each operation finds the rows through a query on two columns,
 * the assertion id and the kind. Loading opens its own read transaction. Saving, deleting and
 * gathering notices run inside the caller's transaction and stop at the first failing write.
 * GatherLinkNotices gives new links their ids before the save writes them.
 */
#include "persons/assertion_links.h"

#include <memory>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/notice_sink.h"
#include "core/record_query.h"

namespace {

RecordQuery LinksOf(std::uint8_t kind, std::int32_t assertionId)
{
    // Both columns are matched, so a link of another kind that carries the same assertion id is
    // not picked up.
    return {TableAssertionLink, AssertionLinkAssertionColumn, assertionId, AssertionLinkKindColumn, kind};
}

} // namespace

void LoadAssertionLinks(RecordList<AssertionLink>& list, std::uint8_t kind, std::int32_t assertionId,
                        Database& database)
{
    // A new assertion has no stored links; the list is left as it is.
    if (assertionId == 0)
        return;
    EngineTransaction transaction(database.file, TLV_READ);
    if (!transaction.Running())
        return;
    const auto ids = FindRecordIds(LinksOf(kind, assertionId), database);
    if (!ids)
        return;
    // Entries are appended after any the list already holds; the list is never cleared here.
    for (std::int32_t id : *ids) {
        auto link = std::make_unique<AssertionLink>(database);
        // A link that cannot be read is left out: the assertion's save would write it back empty.
        if (link->ReadAll(id) == 0)
            list.Append(std::move(link));
    }
}

bool SaveAssertionLinks(RecordList<AssertionLink>& list, std::uint8_t kind, std::int32_t assertionId)
{
    // Every entry is stamped first, marked ones too, so a new assertion whose id was issued just
    // before is named by all its links.
    for (std::size_t i = 0; i < list.Count(); ++i) {
        list[i].row.kind = kind;
        list[i].row.assertionId = assertionId;
    }
    for (std::size_t i = 0; i < list.Count(); ++i) {
        AssertionLink& link = list[i];
        // A marked entry with id 0 was never stored, or its row is already gone, so it is neither
        // written nor deleted.
        if (!list.IsMarked(i)) {
            if (!link.Save())
                return false;
        } else if (link.Id() != 0) {
            if (!link.Delete())
                return false;
            // The deleted entry's id becomes 0, so a second save of the same list does not delete
            // it again.
            link.SetId(0);
        }
    }
    return true;
}

bool DeleteAssertionLinks(std::uint8_t kind, std::int32_t assertionId, Database& database)
{
    return DeleteFoundRecords(LinksOf(kind, assertionId), database);
}

bool GatherLinkNotices(RecordList<AssertionLink>& list, Database& database, PendingNotices& notices)
{
    for (std::size_t i = 0; i < list.Count(); ++i) {
        AssertionLink& link = list[i];
        const auto person = static_cast<std::uint32_t>(link.row.personId);
        if (list.IsMarked(i)) {
            // Also a link that was never stored (id 0): its person's window was told of nothing, but hears
            // that the participants changed and lists them again.
            notices.Add(NoticeAssertionLinkRemoved, person, link.Id());
        } else if (link.Id() == 0) {
            // An id of 0 or below counts as refused. Notices added for earlier entries stay in
            // `notices`.
            const std::int32_t id = tlvNewID(database.TableId(TableAssertionLink), database.file);
            if (id <= 0)
                return false;
            link.SetId(id);
            notices.Add(NoticeAssertionLinkAdded, person, id);
        } else {
            notices.Add(NoticeAssertionLinkChanged, person, link.Id());
        }
    }
    return true;
}
