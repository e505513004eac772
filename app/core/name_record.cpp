/*
 * Keeps a structured name as typed parts packed into one NAME row, and moves that row to and from
 * the engine. Read, ReadFirst and ReadNext each open a read transaction and leave the id 0 when
 * nothing is found. Create, Write and DeleteById tell the database's person list, when there is
 * one, to discard its names. Every text view is built by splitting the parts field with
 * SplitTypedParts; the given-names, surname and rest views also cut the parts at the first surname
 * part with Split. ParseEditText reverses FormatEditText, and IsSimple checks that this round trip
 * keeps the name.
 */
#include "core/name_record.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/typed_parts.h"
#include "settings/settings.h"

namespace {

// Indexed by part type, with slot 0 empty so that type n's code sits at index n; NamePartCode
// checks the range before indexing.
const char* const NamePartCodes[NamePartTypeCount + 1] = {
    "",     "UNKW", "OTH", "COGN", "SURN", "PREF", "GIVN", "RELN", "NICK",
    "PATR", "MATR", "ART", "OCCN", "LOCN", "MIDL", "SUFX", "TEKN",
};

// The characters of the parts, split at the first surname part.
struct NameSplit {
    std::vector<std::string_view> before; // all parts when there is no surname part
    std::string_view surname;
    std::vector<std::string_view> after;
    // Set by the first part of type NamePartSurname only; any later surname part lands in after,
    // not in surname.
    bool hasSurname = false;
};

// One pass in stored order: parts go to before until the first surname part, which becomes
// surname, and every later part of any type goes to after. For example, GIVN "John", SURN "Smith",
// SURN "Jones" gives before {John}, surname Smith and after {Jones}.
NameSplit Split(const std::vector<TypedPart>& parts)
{
    NameSplit split;
    for (const TypedPart& part : parts) {
        if (split.hasSurname)
            split.after.push_back(part.text);
        else if (part.type == NamePartSurname) {
            split.hasSurname = true;
            split.surname = part.text;
        } else
            split.before.push_back(part.text);
    }
    return split;
}

// The characters stripped from both ends of each edit-text piece, so that a piece "John , " reads
// as "John".
bool IsTrimmed(char c)
{
    return c == ' ' || c == ',' || c == ';' || c == ':';
}

// Returns a view into the caller's string; a piece made only of trimmed characters becomes empty,
// and ParseEditText then skips it.
std::string_view Trim(std::string_view piece)
{
    while (!piece.empty() && IsTrimmed(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && IsTrimmed(piece.back()))
        piece.remove_suffix(1);
    return piece;
}

} // namespace

const char* NamePartCode(int type)
{
    return type >= 1 && type <= NamePartTypeCount ? NamePartCodes[type] : "";
}

void NameRecord::Read(std::int32_t id)
{
    EngineTransaction transaction(database_->file, TLV_READ);
    // The engine answers 0 on success; any other answer sets the id to 0, while row is not cleared
    // here.
    id_ = tlvReadRecord(database_->TableId(TableName), id, &row, database_->file) == 0 ? id : 0;
}

void NameRecord::ReadFirst()
{
    EngineTransaction transaction(database_->file, TLV_READ);
    // The first id in the order of the display-text column; 0 means there is none.
    std::int32_t first = tlvGetFirstRecord(database_->TableId(TableName), NameDisplayColumn, database_->file);
    if (first == 0)
        id_ = 0;
    else
        Read(first);
}

void NameRecord::ReadNext(std::int32_t id)
{
    EngineTransaction transaction(database_->file, TLV_READ);
    // Read is called while this transaction is still open and starts its own nested one.
    std::int32_t next = tlvGetNextRecord(database_->TableId(TableName), NameDisplayColumn, id, 1, database_->file);
    if (next == 0)
        id_ = 0;
    else
        Read(next);
}

void NameRecord::Create()
{
    // Only the id is taken here; nothing is stored until Write, which is why Save calls the two
    // together.
    id_ = tlvNewID(database_->TableId(TableName), database_->file);
    if (NameListEvents* list = database_->NameList())
        list->DiscardAllNames();
}

std::int32_t NameRecord::Write()
{
    // The display text is recomputed from the parts before every write, so the indexed column
    // written here matches the parts written with it.
    ComputeDisplayText(row.display, sizeof row.display);
    std::int32_t result = tlvWriteRecord(database_->TableId(TableName), id_, &row, database_->file);
    // The person list is told whatever the engine answered. Its names are dropped before the
    // written name is reported, and the selection follows Name/IncludeNew.
    if (NameListEvents* list = database_->NameList()) {
        list->DiscardAllNames();
        list->NameWritten(*this);
        if (CurrentSettings.name.IncludeNew)
            list->AddToSelection(*this);
    }
    return result;
}

bool NameRecord::Save()
{
    // An id of 0 means the name has no stored row yet, or its read failed, so a fresh id is taken
    // first.
    if (id_ == 0)
        Create();
    return Write() == 0;
}

bool NameRecord::DeleteById(std::int32_t id, Database& database)
{
    // Success is the engine's 0. The person list drops the id from its selection whether or not
    // the delete worked.
    const bool deleted = tlvDeleteRecord(database.TableId(TableName), id, database.file) == 0;
    if (NameListEvents* list = database.NameList()) {
        list->DiscardAllNames();
        list->RemoveFromSelection(id);
    }
    return deleted;
}

char* NameRecord::ComputeDisplayText(char* out, std::size_t size) const
{
    // From the first surname part on, every part belongs to the surname text.
    NameSplit split = Split(SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter));
    std::vector<std::string_view> surnameTexts;
    if (split.hasSurname) {
        surnameTexts.push_back(split.surname);
        surnameTexts.insert(surnameTexts.end(), split.after.begin(), split.after.end());
    }
    const std::string given = JoinEveryPartText(split.before, " ");
    const std::string surname = JoinEveryPartText(surnameTexts, " ");
    // A leading blank is meant to sort names without a surname before all others.
    std::string display = surname.empty() ? std::string(" ") : surname + ", ";
    // A missing given name shows as "-", so the text never ends in a bare comma. Parts GIVN
    // "John", SURN "Smith" give "Smith, John", and a name with no surname part gives " John".
    display += given.empty() ? std::string_view("-") : std::string_view(given);
    return CopyCut(out, size, display);
}

// Keeps the stored order of all parts, unlike the display text. GIVN "John", SURN "Smith" with
// number 12 gives "John Smith [#12]", and number 0 adds nothing.
char* NameRecord::Format(char* out, std::size_t size, std::int32_t number) const
{
    std::vector<std::string_view> texts;
    for (const TypedPart& part : SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter))
        texts.push_back(part.text);
    std::string text = JoinEveryPartText(texts, " ");
    if (number != 0)
        text += " [#" + std::to_string(number) + "]";
    return CopyCut(out, size, text);
}

char* NameRecord::FormatEditText(char* out, std::size_t size) const
{
    // The parts separated by single blanks; no blank before the first surname part's slash or after its
    // closing one.
    std::string text;
    bool surnameWritten = false;
    bool afterSlash = false;
    bool first = true;
    // Only the first surname part is put between slashes; a second one is written as a plain part,
    // so ParseEditText reads it back as type 1. For example, UNKW "John", SURN "Smith", UNKW "Jr"
    // gives "John/Smith/Jr".
    for (const TypedPart& part : SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter)) {
        if (part.type == NamePartSurname && !surnameWritten) {
            surnameWritten = true;
            text += '/';
            text += part.text;
            text += '/';
            afterSlash = true;
            first = false;
            continue;
        }
        // The blank is left out right after the closing slash; before the opening slash none is
        // written, since the surname branch adds no blank.
        if (!first && !afterSlash)
            text += ' ';
        text += part.text;
        afterSlash = false;
        first = false;
    }
    return CopyCut(out, size, text);
}

void NameRecord::ParseEditText(const char* text)
{
    // At most NamePartsSize - 1 characters are read, and WithoutTypeBytes removes characters that
    // would look like part starts.
    std::string clean =
        WithoutTypeBytes(std::string_view(text ? text : "").substr(0, NamePartsSize - 1), NameFirstCharacter);
    std::string_view all(clean);
    std::string_view given = all, surname, rest;
    // Only the first two slashes split: with no slash the whole text is given names, with one
    // slash everything after it is the surname, and any third slash stays in the rest. "John
    // /Smith/ Jr" gives John, Smith and Jr after trimming.
    std::size_t firstSlash = all.find('/');
    if (firstSlash != std::string_view::npos) {
        given = all.substr(0, firstSlash);
        surname = all.substr(firstSlash + 1);
        std::size_t secondSlash = surname.find('/');
        if (secondSlash != std::string_view::npos) {
            rest = surname.substr(secondSlash + 1);
            surname = surname.substr(0, secondSlash);
        }
    }

    // The old parts are dropped before appending, so the parsed pieces replace the old ones rather
    // than being added to them.
    ClearParts();
    // Three type bytes come on top of the characters: the last pieces are cut so that the parts fit.
    const std::pair<std::uint8_t, std::string_view> pieces[] = {
        {NamePartUnknown, Trim(given)}, {NamePartSurname, Trim(surname)}, {NamePartUnknown, Trim(rest)}};
    for (const auto& [type, piece] : pieces) {
        if (piece.empty())
            continue;
        std::size_t used = TypedPartsLength(row.parts, NamePartsSize);
        // Two bytes are held back beyond the characters, so with 100 bytes used a piece gets at
        // most 26 characters. Once 126 bytes are used, the remaining pieces are dropped.
        if (used + 2 >= NamePartsSize)
            break;
        std::size_t room = NamePartsSize - used - 2;
        AppendTypedPart(row.parts, NamePartsSize, type, piece.substr(0, room));
    }
}

char* NameRecord::GetGivenNames(char* out, std::size_t size) const
{
    NameSplit split = Split(SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter));
    // A name without a surname part gives all its parts here, and an empty surname and rest.
    return CopyCut(out, size, JoinEveryPartText(split.before, " "));
}

char* NameRecord::GetSurname(char* out, std::size_t size) const
{
    NameSplit split = Split(SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter));
    // Only the first surname part; any later surname part is part of GetAfterSurname.
    return CopyCut(out, size, split.surname);
}

char* NameRecord::GetAfterSurname(char* out, std::size_t size) const
{
    NameSplit split = Split(SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter));
    return CopyCut(out, size, JoinEveryPartText(split.after, " "));
}

char* NameRecord::GetDisplayText(char* out, std::size_t size) const
{
    // The display column may fill all 128 bytes with no end byte, so strnlen bounds the read.
    return CopyCut(out, size, std::string_view(row.display, strnlen(row.display, sizeof row.display)));
}

int NameRecord::CountParts() const
{
    // The field is split afresh on each call; nothing is cached between calls.
    return static_cast<int>(SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter).size());
}

std::uint8_t NameRecord::GetPartType(int n) const
{
    std::vector<TypedPart> parts = SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter);
    // Any n out of range, negative included, gives 0, which is no valid part type.
    return n >= 0 && n < static_cast<int>(parts.size()) ? parts[n].type : 0;
}

const char* NameRecord::GetPartText(int n) const
{
    // Sized to the whole field, so any single part's text fits.
    static char shared[NamePartsSize];
    std::vector<TypedPart> parts = SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter);
    return CopyCut(shared, sizeof shared, n >= 0 && n < static_cast<int>(parts.size()) ? parts[n].text : "");
}

bool NameRecord::IsSimple() const
{
    int surnames = 0;
    for (const TypedPart& part : SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter)) {
        if (part.type == NamePartSurname)
            ++surnames;
        else if (part.type != NamePartUnknown)
            return false;
    }
    // The edit text can mark only one surname part with slashes, so a second one cannot be shown.
    if (surnames > 1)
        return false;
    // The edit text is read back whenever its field is taken, so it must give the same name: a slash in a
    // given name or in the surname, or a blank or comma at the edge of a piece, would not come back.
    char edit[NamePartsSize];
    // The round trip is done on a copy so that this name's parts stay untouched. UNKW "John", SURN
    // "Smith" formats as "John/Smith/" and parses back to the same pieces, so the name is simple.
    NameRecord read(*this);
    read.ParseEditText(FormatEditText(edit, sizeof edit));
    const NameSplit before = Split(SplitTypedParts(row.parts, NamePartsSize, NameFirstCharacter));
    const NameSplit after = Split(SplitTypedParts(read.row.parts, NamePartsSize, NameFirstCharacter));
    return JoinPartTexts(before.before, " ") == JoinPartTexts(after.before, " ") &&
           before.surname == after.surname && JoinPartTexts(before.after, " ") == JoinPartTexts(after.after, " ");
}

void NameRecord::ClearParts()
{
    std::memset(row.parts, 0, sizeof row.parts);
}

bool NameRecord::AppendPart(std::uint8_t type, const char* characters)
{
    // Types outside 1 to 16 are refused before anything is written to the field.
    if (type < 1 || type > NamePartTypeCount)
        return false;
    std::string clean = WithoutTypeBytes(characters ? characters : "", NameFirstCharacter);
    return AppendTypedPart(row.parts, NamePartsSize, type, clean);
}
