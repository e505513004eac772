/*
 * Loads, saves, deletes and writes as sentence text the parts an assertion shares with others of
 * its kind: a type, a place, an address and a note. These records are held as owned pointers and
 * filled from the ids in Columns(). Saving writes each owned record and puts the id it gets back
 * into the row through SetOwnedRowIds. HasSharedField says whether a field letter has anything to
 * show, and WriteSharedField writes that letter's text into a caller's buffer. The 'c' letter
 * loads the type itself, but 'a' and 'p' write nothing until LoadPlaceAndAddress has run.
 */
#include "persons/typed_assertion.h"

#include <cstring>
#include <string>

#include "core/address_record.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "persons/assertion_fields.h"
#include "core/bounded_text.h"
#include "core/event_type.h"
#include "persons/owned_rows.h"
#include "persons/sentence_format.h"

TypedAssertion::TypedAssertion(Database& database, AssertionKind kind, void* row, std::size_t rowSize)
    : CitedAssertion(database, kind, row, rowSize)
{
}

TypedAssertion::~TypedAssertion() = default;

void TypedAssertion::LoadType()
{
    const std::int32_t typeId = Columns().typeId;
    // The cached type is kept while its id matches the row's, so repeated 'c' fields read the
    // database only once.
    if (type_ && type_->Id() == typeId)
        return;
    // A new record replaces the old one even when the read below fails or is skipped. So type_ is
    // never null after this call, and a failed read leaves an empty record rather than the
    // previous type.
    type_ = std::make_unique<EventType>(*database_);
    EngineTransaction transaction(database_->file, TLV_READ);
    // Id 0 means the row has no type, so nothing is read.
    if (transaction.Running() && typeId != 0)
        type_->Read(typeId);
}

void TypedAssertion::LoadPlaceAndAddress()
{
    const SharedColumns columns = Columns();
    // Both records are recreated on every call, so an id of 0 leaves an empty record in place of
    // any earlier one.
    place_ = std::make_unique<PlaceRecord>(*database_);
    if (columns.placeId != 0)
        place_->Read(columns.placeId);
    address_ = std::make_unique<AddressRecord>(*database_);
    if (columns.addressId != 0)
        address_->Read(columns.addressId);
}

std::unique_ptr<FormattingText> TypedAssertion::LoadFormatting(std::int32_t id)
{
    auto formatting = std::make_unique<FormattingText>(*database_);
    // Id 0 gives an unread, empty record rather than null, so callers can always dereference the
    // result.
    if (id != 0)
        formatting->Read(id);
    return formatting;
}

bool TypedAssertion::SavePlaceAddressAndNote(std::int32_t attributeId, std::int32_t eventId)
{
    SharedColumns columns = Columns();
    // Each step passes the row's current id and gets back either the id to store or nothing on
    // failure. The place step also receives the attribute and event ids.
    const auto place = SavePlace(place_.get(), attributeId, eventId, columns.placeId);
    if (!place)
        return false;
    columns.placeId = *place;
    // The ids are written back after each step, not once at the end. If a later step fails, the
    // row still holds the ids of the records already written.
    SetOwnedRowIds(columns.noteId, columns.placeId, columns.addressId);
    const auto address = SaveAddress(address_.get(), columns.addressId);
    if (!address)
        return false;
    columns.addressId = *address;
    SetOwnedRowIds(columns.noteId, columns.placeId, columns.addressId);
    const auto note = SaveOwnedNote(note_.get(), columns.noteId);
    if (!note)
        return false;
    columns.noteId = *note;
    SetOwnedRowIds(columns.noteId, columns.placeId, columns.addressId);
    return true;
}

bool TypedAssertion::DeletePlaceNoteAndAddress()
{
    const SharedColumns columns = Columns();
    if (columns.placeId != 0 && !PlaceRecord::DeleteById(columns.placeId, *database_))
        return false;
    if (columns.noteId != 0 && !NoteText::DeleteChain(columns.noteId, *database_))
        return false;
    // The deletions run in the order place, note chain, address, and stop at the first failure,
    // which leaves the later records in place. A zero id counts as nothing to delete.
    return columns.addressId == 0 || AddressRecord::DeleteById(columns.addressId, *database_);
}

int TypedAssertion::HasSharedField(char letter)
{
    const ReportSettings& report = CurrentSettings.report;
    const SharedColumns columns = Columns();
    switch (letter) {
    // Address, note and place count only when the row holds that id and the report settings
    // include that kind of field. 'f' always has content. Any other letter answers 0, including
    // 'c', 'g' and 'h', which WriteSharedField does fill.
    case 'a':
        return columns.addressId != 0 && ReportIncludes(report.IncludeAddresses);
    case 'd':
        // A date counts unless its first byte is DateRangeText.
        return columns.date[0] != DateRangeText;
    case 'f':
        return 1;
    case 'n':
        return columns.noteId != 0 && ReportIncludes(report.IncludeNotes);
    case 'o':
        return HasCitationsField();
    case 'p':
        return columns.placeId != 0 && ReportIncludes(report.IncludePlaces);
    default:
        return 0;
    }
}

void TypedAssertion::WriteSharedField(char* buffer, std::size_t size, char letter, const AssertionLink& link,
                                      const NameRecord& name)
{
    // With no room even for a terminator nothing is written, so each letter below has at least one
    // byte to use.
    if (size == 0)
        return;
    const ReportSettings& report = CurrentSettings.report;
    const SharedColumns columns = Columns();
    switch (letter) {
    case 'a':
        // The buffer is emptied first, so a missing or excluded address still leaves a terminated
        // empty string. 'n' and 'p' do the same.
        CopyBounded(buffer, size, "");
        if (address_ && address_->Id() != 0 && ReportIncludes(report.IncludeAddresses))
            WriteAddressField(buffer, size, *address_);
        break;
    case 'c':
        LoadType();
        // The stored name can fill EventTypeNameSize with no terminator, so it is bounded with
        // strnlen and copied through a std::string.
        CopyBounded(buffer, size, std::string(type_->row.name, strnlen(type_->row.name, EventTypeNameSize)).c_str());
        break;
    case 'd':
        WriteDateField(buffer, size, LoadDateRange(columns.date), SentenceDatePicture());
        break;
    case 'f':
        WriteGivenNamesField(buffer, size, name);
        break;
    case 'g':
        // 'g' passes the possessive pair and 'h' the subject pair; the linked person's id decides
        // which word of the pair is written.
        WritePronounField(buffer, size, link.row.personId, *database_, LanguageKey("STANDARD_HER"),
                          LanguageKey("STANDARD_HIS"));
        break;
    case 'h':
        WritePronounField(buffer, size, link.row.personId, *database_, LanguageKey("STANDARD_SHE"),
                          LanguageKey("STANDARD_HE"));
        break;
    case 'n':
        CopyBounded(buffer, size, "");
        if (ReportIncludes(report.IncludeNotes))
            WriteNoteField(buffer, size, note_.get());
        break;
    case 'o':
        WriteCitationsField(buffer, size);
        break;
    case 'p':
        CopyBounded(buffer, size, "");
        if (place_ && columns.placeId != 0 && ReportIncludes(report.IncludePlaces))
            WritePlaceField(buffer, size, *place_);
        break;
    // Any other letter leaves the buffer as the caller passed it.
    default:
        break;
    }
}
