// Files of given names as anyone may hand them to the import: any bytes, with a delimiter and the header
// choice taken from the input's first byte, previewed and imported into a given-names database. Whatever the
// file holds, the database stays one of names and main names: every name stored once, in its stored form
// (NormaliseGivenName), every variant pointing at a main name; the count told is the rows written; and a
// file refused as no text changes nothing.
#include "records/delimited_text.h"
#include "records/given_names.h"
#include "records/given_names_exchange.h"

#include "core/engine_transaction.h"


#include "scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "given_names_fuzz: %s\n", what);
    std::abort();
}

// Each fuzzing process works in a folder of its own.
const std::filesystem::path& ScratchFolder()
{
    return fuzz_support::ScratchFolder("given_names_fuzz");
}

// The database the imports go into; made anew every so many inputs, so that it stays small.
DatabaseFile* Names()
{
    static DatabaseFile* names = nullptr;
    static int uses = 0;
    if (names != nullptr && ++uses % 200 == 0) {
        CloseGivenNamesDatabase(names);
        names = nullptr;
        std::filesystem::remove(GivenNamesPath(ScratchFolder().string()));
    }
    if (names == nullptr)
        names = OpenGivenNamesDatabase(ScratchFolder().string());
    if (names == nullptr)
        Fail("no given-names database can be made");
    return names;
}

// Every row by id.
std::map<std::int32_t, GivenNameRow> Rows(DatabaseFile* names)
{
    EngineTransaction transaction(names, TLV_READ);
    std::map<std::int32_t, GivenNameRow> rows;
    GivenNameRow row = {};
    for (std::int32_t id = tlvReadNextRecord(GivenNamesTable, 1, 1, &row, names); id > 0;
         id = tlvReadNextRecord(GivenNamesTable, id + 1, 1, &row, names))
        rows[id] = row;
    return rows;
}

void CheckRows(const std::map<std::int32_t, GivenNameRow>& rows)
{
    std::set<std::string> seen;
    for (const auto& [id, row] : rows) {
        if (std::memchr(row.name, 0, sizeof row.name) == nullptr)
            Fail("a name without its zero");
        const std::string name = row.name;
        if (name.empty() || NormaliseGivenName(name) != name)
            Fail("a name stored empty or not in its stored form");
        if (!seen.insert(name).second)
            Fail("a name stored twice");
        if (row.mainId != 0) {
            const auto main = rows.find(row.mainId);
            if (main == rows.end() || main->second.mainId != 0 || row.mainId == id)
                Fail("a variant whose main name is missing or itself a variant");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char delimiters[] = {';', ',', '\t', '|'};
    const std::uint8_t choice = data[0];
    const std::string path = (ScratchFolder() / "names.csv").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        if (!out)
            Fail("cannot write the input file");
    }
    DelimitedTextReader reader(path.c_str());
    reader.delimiter = (choice & 8) != 0 ? static_cast<char>(choice >> 4) : delimiters[(choice >> 4) & 3];
    reader.skipHeader = (choice & 1) != 0;

    const auto preview = PreviewDelimitedText(reader, 5);
    if (!preview || preview->size() > 5)
        Fail("the preview of a file that opens is missing or longer than five lines");
    for (const auto& [first, second] : *preview)
        if (first.size() > DelimitedFieldLength || second.size() > DelimitedFieldLength)
            Fail("a preview field longer than it may be");

    DatabaseFile* names = Names();
    const auto before = Rows(names);
    const GivenNamesImport result = ImportGivenNames(names, reader);
    const auto after = Rows(names);
    if (!result.opened)
        Fail("a file that opened for the preview did not open for the import");
    CheckRows(after);
    if (result.notText || !result.stored) {
        if (after.size() != before.size() || result.added != 0)
            Fail("a refused import changed the database");
        return 0;
    }
    if (after.size() != before.size() + static_cast<std::size_t>(result.added))
        Fail("the count told is not the rows written");
    if (result.added > 2 * result.named)
        Fail("more rows written than two a named line");
    return 0;
}
