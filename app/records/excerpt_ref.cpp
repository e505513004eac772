/*
 * Links an owner record to one cited excerpt and keeps an owner's ordered list of such links. An
 * ExcerptRef writes its excerpt on Save only after EditExcerpt or SetExcerpt, and saves it before
 * its own row so that a new excerpt's id can go into row.excerptId. The free functions load an
 * owner's list in order, renumber it and write or delete it, and join its citations into one text.
 */
#include "records/excerpt_ref.h"

#include <string_view>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/bounded_text.h"
#include "records/excerpt_record.h"
#include "core/record_query.h"

ExcerptRef::ExcerptRef(Database& database) : database_(&database) {}

ExcerptRef::ExcerptRef(std::int32_t id, Database& database) : database_(&database)
{
    Read(id);
}

ExcerptRef::~ExcerptRef() = default;

std::int32_t ExcerptRef::Read(std::int32_t id)
{
    id_ = 0;
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return TLV_ERROR_NOTRANSACTION;
    ExcerptRefRow read = {};
    const std::int32_t result = tlvReadRecord(database_->TableId(TableExcerptRef), id, &read, database_->file);
    if (result == 0) {
        row = read;
        id_ = id;
    }
    return result;
}

void ExcerptRef::LoadExcerpt()
{
    EngineTransaction transaction(database_->file, TLV_READ);
    excerpt_ = std::make_unique<ExcerptRecord>(*database_);
    // Each call replaces the excerpt and clears the changed flag; with no excerptId, the excerpt
    // keeps id 0 yet still gets an empty text and note.
    excerptChanged_ = false;
    if (row.excerptId != 0)
        excerpt_->Read(row.excerptId);
    excerpt_->LoadDetails();
}

void ExcerptRef::ReadAndLoad(std::int32_t id)
{
    Read(id);
    LoadExcerpt();
}

ExcerptRecord* ExcerptRef::EditExcerpt()
{
    // The flag is set only when an excerpt is loaded; with none, nothing changes.
    if (excerpt_)
        excerptChanged_ = true;
    return excerpt_.get();
}

void ExcerptRef::SetExcerpt(std::unique_ptr<ExcerptRecord> excerpt)
{
    excerpt_ = std::move(excerpt);
    excerptChanged_ = excerpt_ != nullptr;
}

bool ExcerptRef::Save()
{
    const std::int32_t table = database_->TableId(TableExcerptRef);
    if (id_ == 0) {
        const std::int32_t id = tlvNewID(table, database_->file);
        if (id <= 0)
            return false;
        id_ = id;
    }
    // The excerpt is saved before the row: a new excerpt gets its id in that save, and the next
    // step copies it into row.excerptId.
    if (excerpt_ && excerptChanged_) {
        if (!excerpt_->Save())
            return false;
        excerptChanged_ = false;
    }
    if (excerpt_ && excerpt_->Id() != 0)
        row.excerptId = excerpt_->Id();
    return tlvWriteRecord(table, id_, &row, database_->file) == 0;
}

bool ExcerptRef::Delete()
{
    if (!DeleteById(id_, *database_))
        return false;
    // Cleared only after the engine has deleted the row; on failure the id stays.
    id_ = 0;
    return true;
}

bool ExcerptRef::DeleteById(std::int32_t id, Database& database)
{
    return tlvDeleteRecord(database.TableId(TableExcerptRef), id, database.file) == 0;
}

std::int32_t CreateExcerptRef(std::int32_t excerptId, std::int32_t ownerId, std::uint8_t ownerKind, Database& database)
{
    const std::int32_t table = database.TableId(TableExcerptRef);
    const std::int32_t id = tlvNewID(table, database.file);
    if (id <= 0)
        return 0;
    const ExcerptRefRow row = {excerptId, ownerId, ownerKind, 0};
    return tlvWriteRecord(table, id, &row, database.file) == 0 ? id : 0;
}

void LoadOwnerExcerptRefs(RecordList<ExcerptRef>& list, std::int32_t ownerId, std::uint8_t ownerKind,
                          Database& database)
{
    // Runs only for a stored owner and an empty list, so references are not loaded twice into one
    // list.
    if (ownerId == 0 || !list.Empty())
        return;
    EngineTransaction transaction(database.file, TLV_READ);
    if (!transaction.Running())
        return;
    // The trailing order column gives the ids in their stored order.
    const auto ids = FindRecordIds(
        {TableExcerptRef, ExcerptRefOwnerColumn, ownerId, ExcerptRefOwnerKindColumn, ownerKind, ExcerptRefOrderColumn},
        database);
    if (!ids)
        return;
    for (std::int32_t id : *ids) {
        auto ref = std::make_unique<ExcerptRef>(database);
        ref->ReadAndLoad(id);
        // One that cannot be read would be stored as a new reference by the owner's next save.
        if (ref->Id() != 0)
            list.Append(std::move(ref));
    }
}

bool SaveOwnerExcerptRefs(RecordList<ExcerptRef>& list, std::int32_t ownerId, std::uint8_t ownerKind)
{
    // Marked entries are numbered too, so order has gaps after a removal: with three entries and
    // the middle one marked, orders 1 and 3 are written.
    for (std::size_t i = 0; i < list.Count(); ++i) {
        list[i].row.ownerId = ownerId;
        list[i].row.ownerKind = ownerKind;
        list[i].row.order = static_cast<std::int32_t>(i + 1);
    }
    for (std::size_t i = 0; i < list.Count(); ++i) {
        ExcerptRef& ref = list[i];
        // The first failing write or delete stops the walk and leaves later entries unwritten;
        // marked entries with id 0 were never stored and are skipped.
        if (!list.IsMarked(i)) {
            if (!ref.Save())
                return false;
        } else if (ref.Id() != 0 && !ref.Delete()) {
            return false;
        }
    }
    return true;
}

bool DeleteOwnerExcerptRefs(std::int32_t ownerId, std::uint8_t ownerKind, Database& database)
{
    return DeleteFoundRecords({TableExcerptRef, ExcerptRefOwnerColumn, ownerId, ExcerptRefOwnerKindColumn, ownerKind},
                              database);
}

char* FormatCitations(const RecordList<ExcerptRef>& list, char* buffer, std::size_t size)
{
    // Starts empty, so a list with no usable excerpt yields an empty text.
    CopyBounded(buffer, size, "");
    bool first = true;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const ExcerptRecord* excerpt = list[i].Excerpt();
        if (!excerpt)
            continue;
        char piece[CitationPieceSize];
        excerpt->FormatCitation(piece, sizeof piece);
        // A citation of a source without a title and of no page is nothing but its blank: it adds no
        // empty piece, so that a sentence's group of citations is left out when none names anything.
        if (std::string_view(piece).find_first_not_of(' ') == std::string_view::npos)
            continue;
        // For example, pieces "Census 12", " " and "Parish 4" give "Census 12, Parish 4": the
        // separator goes only between pieces actually written.
        if (!first)
            AppendBounded(buffer, size, ", ");
        AppendBounded(buffer, size, piece);
        first = false;
    }
    return buffer;
}
