/*
 * Reads, writes and walks PLACE2 rows through the engine, and edits a row's typed parts. The parts
 * live in one packed field that SplitTypedParts takes apart, with a type byte below
 * PlaceFirstCharacter before each part. Every accessor splits that field anew from the row. Write
 * derives the sort and index texts from the parts before storing. Write and DeleteById empty the
 * database's place cache, so the place list reads the places again when next opened.
 */
#include "core/place_record.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "core/database.h"
#include "core/typed_parts.h"
#include "language/language_table.h"
#include "settings/settings.h"

namespace {

// Indexed by part type, so entry 0 is an empty text for the unused type 0; PlacePartTypeKey keeps
// lookups within 1 to 18.
const char* const PlacePartTypeKeys[PlacePartTypeCount + 1] = {
    "",
    LanguageKey("PLACE_TYPE_UNKNOWN"),
    LanguageKey("PLACE_TYPE_OTHER"),
    LanguageKey("PLACE_TYPE_CONTINENT"),
    LanguageKey("PLACE_TYPE_COUNTRY"),
    LanguageKey("PLACE_TYPE_STATE"),
    LanguageKey("PLACE_TYPE_COUNTY"),
    LanguageKey("PLACE_TYPE_TOWN"),
    LanguageKey("PLACE_TYPE_MUNI"),
    LanguageKey("PLACE_TYPE_CITYPART"),
    LanguageKey("PLACE_TYPE_BUILDING"),
    LanguageKey("PLACE_TYPE_DIOCESE"),
    LanguageKey("PLACE_TYPE_DEANERY"),
    LanguageKey("PLACE_TYPE_PARISH"),
    LanguageKey("PLACE_TYPE_FARM"),
    LanguageKey("PLACE_TYPE_OCEAN"),
    LanguageKey("PLACE_TYPE_LAKE"),
    LanguageKey("PLACE_TYPE_MOUNTAIN"),
    LanguageKey("PLACE_TYPE_CEMETERY"),
};

// The old PLACE row: PLACE2 without its index text.
constexpr std::size_t OldPlaceRowSize = offsetof(PlaceRow, indexText);

// Splits the packed field on every call, so each accessor below that takes a part by index pays
// for a full split.
std::vector<TypedPart> Parts(const PlaceRow& row)
{
    return SplitTypedParts(row.parts, PlacePartsSize, PlaceFirstCharacter);
}

// The characters Parse cuts from both ends of each piece: blanks and commas.
bool IsTrimmed(char c)
{
    return c == ' ' || c == ',';
}

} // namespace

const char* PlacePartTypeKey(int type)
{
    return type >= 1 && type <= PlacePartTypeCount ? PlacePartTypeKeys[type] : "";
}

std::int32_t PlaceRecord::Read(std::int32_t id)
{
    id_ = id;
    return tlvReadRecord(database_->TableId(TablePlace2), id_, &row, database_->file);
}

std::int32_t PlaceRecord::ReadOld(std::int32_t id)
{
    id_ = id;
    // A damaged file may give the old table longer rows than it should have: room for the longest.
    unsigned char old[TLV_MAX_RECORD_LENGTH] = {};
    // The copy below happens whatever the read answers; the caller judges the returned result.
    std::int32_t result = tlvReadRecord(database_->TableId(TablePlaceOld), id_, old, database_->file);
    std::memcpy(&row, old, OldPlaceRowSize);
    // The old table has no index text; it stays empty until ComputeSortTexts fills it on the next
    // Write.
    std::memset(row.indexText, 0, sizeof row.indexText);
    return result;
}

void PlaceRecord::ComputeSortTexts()
{
    std::vector<TypedPart> parts = Parts(row);
    // With no parts both texts keep their earlier contents, so a row holding only a prefix keeps
    // whatever sort and index texts it had.
    if (parts.empty())
        return;
    std::string sort;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            sort += ',';
        sort += parts[i].text;
    }
    // The sort text is the parts in stored order joined by bare commas, e.g. parts Oslo, Akershus,
    // Norway give "Oslo,Akershus,Norway".
    CopyCut(row.sortText, sizeof row.sortText, sort);

    // The index text takes the segments of the sort text between commas from the last to the first.
    std::string_view sorted(row.sortText);
    // Built from the stored sortText rather than the parts, so anything CopyCut dropped from the
    // sort text is missing here too, and a comma inside a part's own text splits it like a part
    // boundary.
    std::string index;
    while (true) {
        // Traced for "Oslo,Akershus,Norway": the segment Norway is taken first, then Akershus,
        // then Oslo with no comma left, giving "Norway,Akershus,Oslo".
        std::size_t comma = sorted.rfind(',');
        std::string_view segment = comma == std::string_view::npos ? sorted : sorted.substr(comma + 1);
        index += segment;
        if (comma == std::string_view::npos)
            break;
        index += ',';
        sorted = sorted.substr(0, comma);
    }
    CopyCut(row.indexText, sizeof row.indexText, index);
}

std::int32_t PlaceRecord::Write()
{
    ComputeSortTexts();
    const std::int32_t table = database_->TableId(TablePlace2);
    std::int32_t result = tlvWriteRecord(table, id_, &row, database_->file);
    if (result == TLV_ERROR_RECORD) {
        // The id is dead (its row was deleted, or there never was one): the place is stored under a new id,
        // which its owner takes from the place.
        std::int32_t fresh = tlvNewID(table, database_->file);
        // A fresh id of 0 or less means the engine gave none; the first write's error is then
        // returned.
        if (fresh > 0) {
            result = tlvWriteRecord(table, fresh, &row, database_->file);
            // The id changes only once a write under the new id succeeded, so on any failure the
            // record keeps its old id.
            if (result == 0)
                id_ = fresh;
        }
    }
    // The cache is emptied whatever the result, so the place list reads the table again next time.
    database_->Places().Clear();
    return result;
}

bool PlaceRecord::SaveOrDelete()
{
    // A place with neither prefix nor parts counts as erased: its stored row is deleted and the
    // record becomes unsaved with id 0.
    if (row.prefix[0] == '\0' && row.parts[0] == '\0') {
        if (id_ != 0 && !DeleteById(id_, *database_))
            return false;
        id_ = 0;
        return true;
    }
    const std::int32_t before = id_;
    // A new place takes its id here; on failure it is set back to 0, so a later call asks for a
    // fresh id again.
    if (id_ == 0)
        id_ = tlvNewID(database_->TableId(TablePlace2), database_->file);
    if (id_ > 0 && Write() == 0)
        return true;
    id_ = before;
    return false;
}

bool PlaceRecord::DeleteById(std::int32_t id, Database& database)
{
    const std::int32_t result = tlvDeleteRecord(database.TableId(TablePlace2), id, database.file);
    database.Places().Clear();
    // TLV_ERROR_RECORD means no row is under the id, which counts as deleted already.
    return result == 0 || result == TLV_ERROR_RECORD;
}

void PlaceRecord::ReadFound(std::int32_t found)
{
    // The engine's walk answers 0 at the end of the order; the id becomes 0 while row keeps the
    // contents of the last place read.
    if (found == 0)
        id_ = 0;
    else
        Read(found);
}

void PlaceRecord::ReadFirstBySort()
{
    ReadFound(tlvGetFirstRecord(database_->TableId(TablePlace2), PlaceSortColumn, database_->file));
}

void PlaceRecord::ReadNextBySortFrom(std::int32_t id)
{
    // Takes the starting id as an argument, so a walk can continue from a place other than the one
    // held in this record.
    ReadFound(tlvGetNextRecord(database_->TableId(TablePlace2), PlaceSortColumn, id, 1, database_->file));
}

void PlaceRecord::ReadPreviousBySortFrom(std::int32_t id)
{
    ReadFound(tlvGetPreviousRecord(database_->TableId(TablePlace2), PlaceSortColumn, id, 1, database_->file));
}

void PlaceRecord::ReadFirstByIndex()
{
    ReadFound(tlvGetFirstRecord(database_->TableId(TablePlace2), PlaceIndexColumn, database_->file));
}

void PlaceRecord::ReadNextByIndex()
{
    ReadFound(tlvGetNextRecord(database_->TableId(TablePlace2), PlaceIndexColumn, id_, 1, database_->file));
}

std::string FormatPlaceParts(const char* field)
{
    std::vector<std::string_view> texts;
    // Each part's type is ignored: only the texts are joined.
    for (const TypedPart& part : SplitTypedParts(field, PlacePartsSize, PlaceFirstCharacter))
        texts.push_back(part.text);
    return JoinEveryPartText(texts, ", ");
}

char* PlaceRecord::Format(char* out, std::size_t size) const
{
    return CopyCut(out, size, FormatPlaceParts(row.parts));
}

char* PlaceRecord::FormatFiltered(char* out, std::size_t size) const
{
    std::vector<std::string_view> texts;
    for (const TypedPart& part : Parts(row))
        if (part.type >= 1 && part.type <= PlacePartTypeCount && CurrentSettings.place.PartShown[part.type])
            texts.push_back(part.text);
    return CopyCut(out, size, JoinEveryPartText(texts, ", "));
}

void PlaceRecord::Parse(const char* text)
{
    ClearParts();
    // Type bytes in the input are replaced first, as in AppendPart, so the free text cannot make
    // part boundaries of its own.
    std::string clean = WithoutTypeBytes(text ? text : "", PlaceFirstCharacter);
    std::string_view rest(clean);
    while (true) {
        std::size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        while (!piece.empty() && IsTrimmed(piece.front()))
            piece.remove_prefix(1);
        while (!piece.empty() && IsTrimmed(piece.back()))
            piece.remove_suffix(1);
        // Parsing stops at the first empty piece or the first piece that does not fit, keeping the
        // pieces before it: "Oslo,,Norway" keeps only Oslo.
        if (piece.empty() || !AppendTypedPart(row.parts, PlacePartsSize, PlacePartUnknown, piece))
            return;
        if (comma == std::string_view::npos)
            return;
        rest = rest.substr(comma + 1);
    }
}

int PlaceRecord::CountParts() const
{
    return static_cast<int>(Parts(row).size());
}

std::uint8_t PlaceRecord::GetPartType(int n) const
{
    std::vector<TypedPart> parts = Parts(row);
    return n >= 0 && n < static_cast<int>(parts.size()) ? parts[n].type : 0;
}

const char* PlaceRecord::GetPartText(int n) const
{
    // One static buffer for every call on every PlaceRecord: the next call overwrites the text
    // this one returned.
    static char shared[PlacePartsSize];
    std::vector<TypedPart> parts = Parts(row);
    return CopyCut(shared, sizeof shared, n >= 0 && n < static_cast<int>(parts.size()) ? parts[n].text : "");
}

bool PlaceRecord::IsUntyped() const
{
    // A place without parts counts as untyped.
    for (const TypedPart& part : Parts(row))
        if (part.type != PlacePartUnknown)
            return false;
    return true;
}

void PlaceRecord::ClearParts()
{
    std::memset(row.parts, 0, sizeof row.parts);
}

bool PlaceRecord::AppendPart(std::uint8_t type, const char* characters)
{
    // Only the defined place-part types 1 to 18 may be stored as a part's type byte.
    if (type < 1 || type > PlacePartTypeCount)
        return false;
    return AppendTypedPart(row.parts, PlacePartsSize, type,
                           WithoutTypeBytes(characters ? characters : "", PlaceFirstCharacter));
}
