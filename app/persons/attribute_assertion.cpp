/*
 * Implements the attribute kind of assertion. Its row holds a type, note, place, address, date, a
 * value with a modifier, a value-text note and a formatting override. LoadLinked loads
 * participants, citations, place and address, note, value text and formatting in one read
 * transaction. Save writes the owned rows first and the attribute's own row last, so that row
 * keeps their ids; Delete removes the owned rows before the citations, links and row. The value is
 * shown by the type's attribute kind: numeric with a modifier, flag as yes or no, else text.
 * ReadOldRecord converts a row of the old table.
 */
#include "persons/attribute_assertion.h"

#include <cstring>
#include <string>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/note_text.h"
#include "core/place_record.h"
#include "language/language_table.h"
#include "persons/assertion_fields.h"
#include "core/bounded_text.h"
#include "core/event_type.h"
#include "persons/old_assertion_date.h"
#include "persons/owned_rows.h"
#include "persons/sentence_format.h"
#include "settings/settings.h"

namespace {

// The old ATTRIBUTE row differs only inside the date field.
constexpr std::size_t OldDateOffset = 25;
// The bytes before OldDateOffset and from ValueOffset to the row's end are copied unchanged; the
// 41 bytes between hold the old date.
constexpr std::size_t ValueOffset = 66;

} // namespace

AttributeAssertion::AttributeAssertion(Database& database)
    : TypedAssertion(database, AssertionAttribute, &row, sizeof row)
{
}

AttributeAssertion::AttributeAssertion(std::int32_t id, Database& database)
    : TypedAssertion(database, AssertionAttribute, &row, sizeof row)
{
    // Only the row is read; LoadLinked loads the linked objects.
    Read(id);
}

AttributeAssertion::~AttributeAssertion() = default;

TypedAssertion::SharedColumns AttributeAssertion::Columns() const
{
    return {row.typeId, row.noteId, row.placeId, row.addressId, row.date};
}

void AttributeAssertion::SetOwnedRowIds(std::int32_t noteId, std::int32_t placeId, std::int32_t addressId)
{
    row.noteId = noteId;
    row.placeId = placeId;
    row.addressId = addressId;
}

// The id comes first, so that the links, citations and owned rows can name it. Any failure returns
// before the row is written.
bool AttributeAssertion::Save()
{
    // A place names the attribute that owns it in its attribute column.
    if (!EnsureId() || !SaveLinksAndCitations() || !SavePlaceAddressAndNote(id_, 0))
        return false;
    // An empty answer means the note chain could not be saved; otherwise it is the id the row
    // keeps.
    const auto valueText = SaveOwnedNote(valueText_.get(), row.valueTextId);
    if (!valueText)
        return false;
    row.valueTextId = *valueText;
    const auto formatting = SaveFormatting(formatting_.get(), row.formattingId);
    if (!formatting)
        return false;
    row.formattingId = *formatting;
    // The row is written last so it stores the value-text and formatting ids issued above.
    return Write() == 0;
}

void AttributeAssertion::LoadLinked()
{
    // One read transaction spans every load; the one LoadValueText opens runs inside it.
    EngineTransaction transaction(database_->file, TLV_READ);
    LoadLinksOnce();
    LoadExcerptRefs();
    LoadPlaceAndAddress();
    note_ = LoadNoteChain(row.noteId);
    LoadValueText();
    formatting_ = LoadFormatting(row.formattingId);
}

void AttributeAssertion::LoadValueText()
{
    // The value text is loaded once. An object exists even for id 0, so later calls find an empty
    // note rather than none.
    if (valueText_)
        return;
    valueText_ = std::make_unique<NoteText>();
    if (row.valueTextId == 0)
        return;
    EngineTransaction transaction(database_->file, TLV_READ);
    if (transaction.Running())
        valueText_->Load(row.valueTextId, *database_);
}

int AttributeAssertion::AttributeKind()
{
    LoadType();
    // A type that cannot be read (id 0) makes the value count as text.
    return type_->Id() != 0 ? type_->row.attributeKind : AttributeKindText;
}

char* AttributeAssertion::GetValueText(char* buffer, std::size_t size)
{
    // Nothing fits in a zero-size buffer, not even the terminator.
    if (size == 0)
        return buffer;
    LoadValueText();
    switch (AttributeKind()) {
    case AttributeKindNumeric:
        CopyBounded(buffer, size, "");
        // Example: modifier greater and value 5 give the greater-modifier language text, a blank,
        // then "5"; the sentence field below writes ">5" instead.
        if (row.modifier != AttributeExact) {
            AppendBounded(buffer, size,
                          GetLanguageText(row.modifier == AttributeGreater ? LanguageKey("ATTRIBUTE_MODIFIER_GREATER")
                                                                           : LanguageKey("ATTRIBUTE_MODIFIER_LESS")));
            AppendBounded(buffer, size, " ");
        }
        AppendBounded(buffer, size, std::to_string(row.value).c_str());
        break;
    case AttributeKindFlag:
        CopyBounded(
            buffer, size,
            GetLanguageText(row.value != 0 ? LanguageKey("ATTRIBUTE_FLAG_YES") : LanguageKey("ATTRIBUTE_FLAG_NO")));
        break;
    default:
        WriteNoteField(buffer, size, valueText_.get());
        break;
    }
    return buffer;
}

// The witness argument is ignored, so every participant gets the same template. Before LoadLinked
// there is no formatting object, and the type's principal template is used.
const char* AttributeAssertion::GetSentenceTemplate(int)
{
    if (formatting_ && formatting_->Text()[0] != '\0')
        return formatting_->Text();
    LoadType();
    return type_->row.principalTemplate;
}

int AttributeAssertion::HasField(char letter, const AssertionLink&)
{
    // A numeric value counts as present even when it is 0; a flag counts only when a value-text id
    // is set.
    if (letter == 'v')
        return row.valueTextId != 0 || AttributeKind() == AttributeKindNumeric;
    return HasSharedField(letter);
}

void AttributeAssertion::GetFieldText(char* buffer, std::size_t size, char letter, const AssertionLink& link,
                                      const NameRecord& name, bool)
{
    if (size == 0)
        return;
    switch (letter) {
    case 'v':
        // A flag kind writes nothing here, and the buffer stays empty.
        CopyBounded(buffer, size, "");
        switch (AttributeKind()) {
        case AttributeKindText:
            WriteNoteField(buffer, size, valueText_.get());
            break;
        case AttributeKindNumeric:
            if (row.modifier == AttributeGreater)
                AppendBounded(buffer, size, ">");
            else if (row.modifier == AttributeLess)
                AppendBounded(buffer, size, "<");
            AppendBounded(buffer, size, std::to_string(row.value).c_str());
            break;
        default:
            break;
        }
        break;
    case 'p':
        // An attribute's place always follows a blank, also without a prefix.
        CopyBounded(buffer, size, "");
        // The place is written only when it is loaded and the report settings include places.
        if (place_ && ReportIncludes(CurrentSettings.report.IncludePlaces))
            WritePlaceField(buffer, size, *place_, true);
        break;
    default:
        WriteSharedField(buffer, size, letter, link, name);
        break;
    }
}

bool AttributeAssertion::Delete()
{
    // Rows of owned objects that are gone already are no failure; any other refusal fails the delete, and
    // the caller discards the transaction.
    if (row.valueTextId != 0 && !NoteText::DeleteChain(row.valueTextId, *database_))
        return false;
    // The value text goes first, then place, note and address, then the formatting, and the row
    // with its citations and links last.
    if (!DeletePlaceNoteAndAddress())
        return false;
    if (row.formattingId != 0 && !DeleteFormatting(row.formattingId, *database_))
        return false;
    return DeleteCitationsLinksAndRow();
}

std::int32_t AttributeAssertion::ReadOldRecord(std::int32_t id)
{
    // The id is cleared first, so any failure leaves it 0; unlike in Read, the row keeps its
    // previous contents on failure.
    id_ = 0;
    EngineTransaction transaction(database_->file, TLV_READ);
    if (!transaction.Running())
        return TLV_ERROR_NOTRANSACTION;
    // The buffer has the new row's size, since the old row differs only inside the date field.
    unsigned char old[sizeof(AttributeRow)] = {};
    const std::int32_t result = tlvReadRecord(database_->TableId(TableAttributeOld), id, old, database_->file);
    if (result != 0)
        return result;
    id_ = id;
    auto* bytes = reinterpret_cast<unsigned char*>(&row);
    std::memcpy(bytes, old, OldDateOffset);
    // The 41 old date bytes become row.date; the bytes from ValueOffset on follow unchanged.
    ConvertOldDateField(old + OldDateOffset, ValueOffset - OldDateOffset, row.date);
    std::memcpy(bytes + ValueOffset, old + ValueOffset, sizeof row - ValueOffset);
    return 0;
}
