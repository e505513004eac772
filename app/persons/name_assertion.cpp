/*
 * Stores, formats and converts name assertions. Save gets an id and points the owned NameRecord's
 * number at the first link not marked for removal. It then saves that name, the links, the
 * citations and the note, and writes the row last with the ids it gathered. WriteNamePerson
 * repeats only the naming step for a loaded assertion whose links moved. LoadLinked always makes a
 * NameRecord and reads it only when the row holds a name id. ReadOldRecord fills the row from the
 * old ALIAS table, converting only the date field.
 */
#include "persons/name_assertion.h"

#include <cstring>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "settings/settings.h"
#include "persons/assertion_fields.h"
#include "core/bounded_text.h"
#include "persons/old_assertion_date.h"

namespace {

// Matches the packed row's leading fields: a 1-byte privacy and two 4-byte ids, 1 + 4 + 4 = 9.
constexpr std::size_t OldDateOffset = 9; // the old ALIAS row differs only inside the date field

} // namespace

NameAssertion::NameAssertion(Database& database) : CitedAssertion(database, AssertionName, &row, sizeof row) {}

NameAssertion::NameAssertion(std::int32_t id, Database& database)
    : CitedAssertion(database, AssertionName, &row, sizeof row)
{
    Read(id);
}

NameAssertion::~NameAssertion() = default;

bool NameAssertion::Save()
{
    if (!EnsureId())
        return false;
    // Without a loaded name record the row's name id is left as it is.
    if (name_) {
        NameLinkedPerson();
        if (!name_->Save())
            return false;
        // Taken after the save, so an id given to the name by Save reaches the row.
        row.nameId = name_->Id();
    }
    if (!SaveLinksAndCitations())
        return false;
    const auto note = SaveOwnedNote(note_.get(), row.noteId);
    if (!note)
        return false;
    row.noteId = *note;
    return Write() == 0;
}

bool NameAssertion::WriteNamePerson()
{
    // With no loaded or stored name there is no row to rewrite, which counts as done.
    if (!name_ || name_->Id() == 0)
        return true;
    const std::int32_t named = name_->row.number;
    NameLinkedPerson();
    // Writes only when the number changed. For example, a name numbered 12 whose first remaining
    // link now names person 40 is rewritten, and one still at 12 is not.
    return name_->row.number == named || name_->Write() == 0;
}

void NameAssertion::NameLinkedPerson()
{
    // The name row names its person: the one of the first link that is not being removed. Without such a
    // link the number is left as it was.
    for (std::size_t i = 0; i < links_.Count(); ++i)
        if (!links_.IsMarked(i)) {
            name_->row.number = links_[i].row.personId;
            return;
        }
}

void NameAssertion::LoadLinked()
{
    EngineTransaction transaction(database_->file, TLV_READ);
    LoadLinksOnce();
    LoadExcerptRefs();
    note_ = LoadNoteChain(row.noteId);
    // Made even when the row has no name id, so Name() and Save find a record after any
    // LoadLinked.
    name_ = std::make_unique<NameRecord>(*database_);
    if (row.nameId != 0)
        name_->Read(row.nameId);
}

const char* NameAssertion::GetSentenceTemplate(int)
{
    return CurrentSettings.report.AliasFormatting;
}

int NameAssertion::HasField(char letter, const AssertionLink&)
{
    switch (letter) {
    case 'f':
        return 1;
    case 'n':
        return row.noteId != 0;
    case 'o':
        return HasCitationsField();
    case 'v':
        return row.nameId != 0;
    default:
        return 0;
    }
}

void NameAssertion::GetFieldText(char* buffer, std::size_t size, char letter, const AssertionLink&,
                                 const NameRecord& name, bool)
{
    if (size == 0)
        return;
    switch (letter) {
    case 'f':
        WriteGivenNamesField(buffer, size, name);
        break;
    case 'n':
        WriteNoteField(buffer, size, note_.get());
        break;
    case 'o':
        WriteCitationsField(buffer, size);
        break;
    case 'v':
        CopyBounded(buffer, size, "");
        // Stays empty unless LoadLinked made the record.
        if (name_)
            name_->Format(buffer, size);
        break;
    default:
        break;
    }
}

bool NameAssertion::Delete()
{
    if (row.nameId != 0)
        NameRecord::DeleteById(row.nameId, *database_);
    if (row.noteId != 0 && !NoteText::DeleteChain(row.noteId, *database_))
        return false;
    return DeleteCitationsLinksAndRow();
}

std::int32_t NameAssertion::ReadOldRecord(std::int32_t id)
{
    // Cleared first, so a failed read leaves the object without an id.
    id_ = 0;
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return TLV_ERROR_NOTRANSACTION;
    // Sized like today's 50-byte row, into which the old row is read.
    unsigned char old[sizeof(NameAssertionRow)] = {};
    const std::int32_t result = tlvReadRecord(database_->TableId(TableAliasOld), id, old, database_->file);
    if (result != 0)
        return result;
    id_ = id;
    std::memcpy(&row, old, OldDateOffset);
    // The old date bytes start at the same offset; the converter gets the remaining 50 - 9 = 41
    // bytes.
    ConvertOldDateField(old + OldDateOffset, sizeof old - OldDateOffset, row.date);
    return 0;
}
