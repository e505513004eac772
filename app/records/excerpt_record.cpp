/*
 * Keeps one excerpt row with its text chain, note chain and the references that cite it. Read
 * fetches only the row, and LoadDetails adds the text, note and usage list, each only once. Save
 * runs in its own write transaction: a new excerpt gets its id first, the chains are saved under
 * that owner, and the row is written last with their head ids. InsertExcerptSource reads raw rows
 * to add an excerpt's source to a TempTree.
 */
#include "records/excerpt_record.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/temp_tree.h"
#include "language/language_table.h"
#include "core/bounded_text.h"
#include "records/excerpt_ref.h"
#include "core/linked_saves.h"
#include "core/record_query.h"
#include "core/write_transaction.h"
#include "records/source_record.h"

ExcerptRecord::ExcerptRecord(Database& database)
    : database_(&database), usage_(std::make_unique<RecordList<ExcerptRef>>())
{
}

ExcerptRecord::ExcerptRecord(std::int32_t id, Database& database) : ExcerptRecord(database)
{
    Read(id);
}

ExcerptRecord::~ExcerptRecord() = default;

std::int32_t ExcerptRecord::Read(std::int32_t id)
{
    // Cleared first, so a failed read marks the object as not stored; row keeps its old contents
    // because the engine reads into a local.
    id_ = 0;
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return TLV_ERROR_NOTRANSACTION;
    ExcerptRow read = {};
    const std::int32_t result = tlvReadRecord(database_->TableId(TableExcerpt), id, &read, database_->file);
    if (result == 0) {
        row = read;
        id_ = id;
    }
    return result;
}

NoteText& ExcerptRecord::EnsureText()
{
    if (!text_)
        text_ = std::make_unique<NoteText>();
    return *text_;
}

NoteText& ExcerptRecord::EnsureNote()
{
    if (!note_)
        note_ = std::make_unique<NoteText>();
    return *note_;
}

void ExcerptRecord::LoadDetails()
{
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return;
    // Text and note already held are kept, so a second call undoes no edits; when there is no
    // chain, an empty NoteText is still made for Save.
    if (!text_) {
        EnsureText();
        if (row.textId != 0)
            text_->Load(row.textId, *database_);
    }
    if (!note_) {
        EnsureNote();
        if (row.noteId != 0)
            note_->Load(row.noteId, *database_);
    }
    LoadRefs();
}

void ExcerptRecord::LoadRefs()
{
    // Runs only for a stored excerpt with an empty usage list, so repeated calls never append the
    // same references twice.
    if (id_ == 0 || !usage_->Empty())
        return;
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return;
    const auto ids = FindRecordIds({TableExcerptRef, ExcerptRefExcerptColumn, id_}, *database_);
    if (!ids)
        return;
    for (std::int32_t refId : *ids) {
        auto ref = std::make_unique<ExcerptRef>(refId, *database_);
        if (ref->Id() != 0)
            usage_->Append(std::move(ref));
    }
}

void ExcerptRecord::ReadAndLoad(std::int32_t id)
{
    Read(id);
    LoadDetails();
}

std::int32_t ExcerptRecord::Write()
{
    return tlvWriteRecord(database_->TableId(TableExcerpt), id_, &row, database_->file);
}

bool ExcerptRecord::Save()
{
    return RunWriteTransaction(*database_, [this] {
        // The id comes first because both chains are saved with this excerpt as their owner.
        if (id_ == 0) {
            const std::int32_t id = tlvNewID(database_->TableId(TableExcerpt), database_->file);
            if (id <= 0)
                return false;
            id_ = id;
        }
        // The returned head id goes into the row before Write, so the stored row names the chain
        // just saved; no value fails the lambda.
        const auto text = SaveNoteChain(text_.get(), id_, OwnerExcerpt, row.textId, *database_);
        if (!text)
            return false;
        row.textId = *text;
        const auto note = SaveNoteChain(note_.get(), id_, OwnerExcerpt, row.noteId, *database_);
        if (!note)
            return false;
        row.noteId = *note;
        return Write() == 0;
    });
}

bool ExcerptRecord::Delete()
{
    // Chain rows already gone are no failure; any other refusal fails the delete, and the caller discards
    // the transaction.
    if (row.textId != 0 && !NoteText::DeleteChain(row.textId, *database_))
        return false;
    if (row.noteId != 0 && !NoteText::DeleteChain(row.noteId, *database_))
        return false;
    // References citing this excerpt go before its row, so none is left pointing at it.
    if (!DeleteFoundRecords({TableExcerptRef, ExcerptRefExcerptColumn, id_}, *database_))
        return false;
    return tlvDeleteRecord(database_->TableId(TableExcerpt), id_, database_->file) == 0;
}

const char* ExcerptRecord::GetQualityText() const
{
    switch (row.quality) {
    case ExcerptQualityPoor:
        return GetLanguageText("EXCERPT_QUALITY_POOR");
    case ExcerptQualityQuestionable:
        return GetLanguageText("EXCERPT_QUALITY_QUESTIONABLE");
    case ExcerptQualityGood:
        return GetLanguageText("EXCERPT_QUALITY_GOOD");
    case ExcerptQualityVeryGood:
        return GetLanguageText("EXCERPT_QUALITY_VERYGOOD");
    default:
        return GetLanguageText("EXCERPT_QUALITY_UNKNOWN");
    }
}

char* ExcerptRecord::FormatCitation(char* buffer, std::size_t size) const
{
    if (size == 0)
        return buffer;
    SourceRecord source(row.sourceId, *database_);
    // The short title, or the title when there is none, then a blank and the page: the blank is there
    // also when the page is empty.
    const std::string_view shortTitle(source.ShortTitle(), strnlen(source.ShortTitle(), SourceShortTitleSize));
    // For example, short title "Census" and page "12" give "Census 12"; an empty short title falls
    // back to the title, and no page leaves "Census ". strnlen stops at the field's end when no
    // terminator is stored.
    std::string citation(!shortTitle.empty() ? shortTitle
                                             : std::string_view(source.Title(), strnlen(source.Title(), SourceTitleSize)));
    citation += ' ';
    citation.append(row.page, strnlen(row.page, sizeof row.page));
    return CopyBounded(buffer, size, citation.c_str());
}

void ExcerptRecord::SetPage(const char* page)
{
    // The whole field is zeroed first, so no bytes of a longer earlier page stay behind the new
    // one in the stored row.
    std::memset(row.page, 0, sizeof row.page);
    CopyBounded(row.page, sizeof row.page, page);
}

void InsertExcerptSource(TempTree& tree, Database& database, std::int32_t excerptId)
{
    // Rows read through buffers of the record's greatest length, whatever a damaged file declares.
    std::vector<unsigned char> buffer(TLV_MAX_RECORD_LENGTH);
    if (tlvReadRecord(database.TableId(TableExcerpt), excerptId, buffer.data(), database.file) != 0)
        return;
    ExcerptRow excerpt;
    // Only the row's leading bytes are taken, and the buffer is zeroed before the source row is
    // read into it.
    std::memcpy(&excerpt, buffer.data(), sizeof excerpt);
    std::fill(buffer.begin(), buffer.end(), 0);
    if (excerpt.sourceId == 0 ||
        tlvReadRecord(database.TableId(TableSource), excerpt.sourceId, buffer.data(), database.file) != 0)
        return;
    // One byte longer than the field and zero-filled, so the copied title is terminated even when
    // it fills the field.
    char shortTitle[source_row::ShortTitleSize + 1] = {};
    std::memcpy(shortTitle, buffer.data() + source_row::ShortTitleOffset, source_row::ShortTitleSize);
    tree.InsertSource(excerpt.sourceId, shortTitle);
}
