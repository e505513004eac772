#include "records/given_names_exchange.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/engine_transaction.h"
#include "engine/tolvane_check.h"
#include "platform/codepage.h"
#include "records/delimited_text.h"
#include "records/given_names.h"

namespace {

constexpr char ExportDelimiter = ';';

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return platform::UpperCaseCp1252(static_cast<unsigned char>(x)) ==
                      platform::UpperCaseCp1252(static_cast<unsigned char>(y));
           });
}

// The id of the main name that `name` stands for: its own when it is a main name, its main name's when it is
// a variant; 0 when the database lacks it.
std::int32_t MainNameOf(DatabaseFile* names, const std::string& name)
{
    GivenNameRecord found(names);
    if (found.FindNext(name.c_str()) == 0)
        return 0;
    return found.row.mainId != 0 ? found.row.mainId : found.Id();
}

void AppendExportField(std::string& out, const std::string& text)
{
    if (text.find_first_of(";\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    // A field never runs past its line: a line break inside a name is written as a blank.
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c == '\r' || c == '\n' ? ' ' : c;
    }
    out += '"';
}

// Whether the names of the reader's open file may fit in the `room` rows the database has left. Each row
// added is a name of at least one byte of the file: a file smaller than the room always fits. A larger one
// is read once through: its different first names (told apart by a hash of the name as it is stored, so that
// two names of one hash count once) less every row the database holds are names it adds at the least. False, with the figures in `result`, when those are more than the room; the reader is at the
// start of the file again when it answers true.
bool MayFit(DatabaseFile* names, DelimitedTextReader& reader, std::int32_t room, GivenNamesImport& result)
{
    if (reader.FileSize() < static_cast<std::uint64_t>(room))
        return true;
    std::vector<std::uint32_t> hashes;
    try {
        while (reader.HasMore() && !reader.HeldBinary()) {
            const std::string name = NormaliseGivenName(reader.ReadField());
            reader.SkipLine();
            if (name.empty())
                continue;
            std::uint32_t hash = 2166136261u;
            for (const char c : name)
                hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
            hashes.push_back(hash);
        }
    } catch (const std::bad_alloc&) {
        // Too many to count here: the import itself finds out.
        hashes.clear();
    }
    std::sort(hashes.begin(), hashes.end());
    const auto different = static_cast<std::int64_t>(std::unique(hashes.begin(), hashes.end()) - hashes.begin());
    const std::int64_t held = std::max(0, tlvNumberOfRecords(GivenNamesTable, names));
    const std::int64_t fewest = different - held;
    reader.Close();
    if (fewest > room) {
        result.tooMany = true;
        result.room = room;
        result.newNames = fewest;
        return false;
    }
    return reader.Open(&result.systemError);
}

} // namespace

std::string NormaliseGivenName(std::string_view text)
{
    // Cut first and trimmed again: a name cut inside its blanks keeps none at its end.
    std::string name(Trimmed(Trimmed(text).substr(0, GivenNameSize - 1)));
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        name[i] = static_cast<char>(i == 0 ? platform::UpperCaseCp1252(c) : platform::LowerCaseCp1252(c));
    }
    return name;
}

GivenNamesImport ImportGivenNames(DatabaseFile* names, DelimitedTextReader& reader)
{
    GivenNamesImport result;
    result.opened = reader.Open(&result.systemError);
    if (!result.opened)
        return result;
    EngineTransaction transaction(names, TLV_READWRITE);
    bool written = transaction.Running();
    const std::int32_t room = written ? tlvRoomForRecords(GivenNamesTable, names) : -1;
    written = written && room >= 0;
    // Before the long work: a file that cannot fit is told at once, and nothing of it is written.
    if (written && !MayFit(names, reader, room, result)) {
        reader.Close();
        transaction.End(false);
        return result;
    }
    int added = 0;
    while (written && reader.HasMore() && !reader.HeldBinary()) {
        const std::string name = NormaliseGivenName(reader.ReadField());
        std::string mainName = NormaliseGivenName(reader.ReadField());
        reader.SkipLine();
        if (name.empty())
            continue;
        ++result.named;
        GivenNameRecord existing(names);
        if (existing.FindNext(name.c_str()) != 0)
            continue;
        if (mainName == name)
            mainName.clear();
        std::int32_t mainId = 0;
        if (!mainName.empty())
            mainId = MainNameOf(names, mainName);
        // A name found not to fit after all (the file named more than the first look could tell) ends the
        // import as soon as that is known.
        const int rows = !mainName.empty() && mainId == 0 ? 2 : 1;
        if (added + rows > room) {
            result.tooMany = true;
            result.room = room;
            written = false;
            break;
        }
        if (!mainName.empty() && mainId == 0) {
            mainId = AddGivenName(names, mainName.c_str(), 0);
            written = mainId != 0;
            added += written ? 1 : 0;
        }
        if (written) {
            written = AddGivenName(names, name.c_str(), mainId) != 0;
            added += written ? 1 : 0;
        }
    }
    // The engine's own limit, met before the room ran out (its room is the most that can fit, not the least).
    if (!written && !result.tooMany && tlvGetLastError(names) == TLV_ERROR_LIMIT) {
        result.tooMany = true;
        result.room = room;
    }
    result.notText = reader.HeldBinary();
    if (result.notText) {
        written = false;
        result.named = 0;
    }
    reader.Close();
    result.stored = transaction.End(written) == 0 && written;
    result.added = result.stored ? added : 0;
    return result;
}

std::string GivenNamesExportText(const char* nameHeading, const char* mainHeading,
                                 const std::vector<GivenNameListRow>& rows)
{
    std::string out;
    AppendExportField(out, nameHeading != nullptr ? nameHeading : "");
    out += ExportDelimiter;
    AppendExportField(out, mainHeading != nullptr ? mainHeading : "");
    out += "\r\n";
    for (const GivenNameListRow& row : rows) {
        AppendExportField(out, row.name);
        out += ExportDelimiter;
        if (row.mainName != "-")
            AppendExportField(out, row.mainName);
        out += "\r\n";
    }
    return out;
}

void CollectMissingGivenNames(DatabaseFile* names, std::string_view givenNames, std::vector<std::string>& found)
{
    std::size_t start = 0;
    while (start < givenNames.size()) {
        std::size_t end = givenNames.find(' ', start);
        if (end == std::string_view::npos)
            end = givenNames.size();
        const std::string_view word = givenNames.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        if (std::any_of(found.begin(), found.end(), [&](const std::string& f) { return SameIgnoringCase(f, word); }))
            continue;
        GivenNameRecord known(names);
        if (known.FindNext(std::string(word).c_str()) == 0)
            found.emplace_back(word);
    }
}
