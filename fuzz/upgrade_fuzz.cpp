// Databases of older versions as the upgrade meets them: the input chooses the version and is the rows of
// the old tables (EVENT, ATTRIBUTE, ALIAS, PLACE), any bytes, some of them deleted again. The file is opened
// with the upgrade answered Yes. Either it opens upgraded (version 10200 or later, the old tables gone, every
// live old row under its id in the new table, and every index of the file sound), or it does not open and
// the file is byte for byte as it was, or (each step committing on its own) with only the assertion step done.
//
// The input: one byte of the version (and the alias rows' width), then records of one byte of the table
// (its low two bits; with bit 2 a deletion of the id the next byte names instead of a row) and the row's
// bytes, as many as the old layout holds, zero-filled where the input ends.
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "core/schema.h"
#include "engine/database_file.h"
#include "engine/index_tree.h"
#include "engine/tolvane.h"
#include "persons/upgrade.h"
#include "settings/settings.h"
#include "tests/support/old_database.h"

#include "scratch_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "upgrade_fuzz: %s\n", what.c_str());
    std::abort();
}

class YesPrompts : public DatabasePrompts {
public:
    void ShowError(void*, const char*) override {}
    bool AskYesNo(void*, const char*, const char*) override { return true; }
    void ShowInformation(void*, const char*) override {}
    void ShowWaitCursor(bool) override {}
    void CheckBackupReminder(Database&, void*, std::int32_t*, const char*, const char*) override {}
};

const std::string& ScratchPath()
{
    static const std::string path = (fuzz_support::ScratchFolder("upgrade_fuzz") / "old.vdb").string();
    return path;
}

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The old tables: name, row width, and the table that takes their rows.
struct OldTable {
    const char* name;
    std::uint16_t size;
    TableNumber current;
};
constexpr std::uint16_t OldPlaceSize = 4 + 4 + 16 + 128 + 128;

// The file as a version before 10200 left it, as the upgrade's tests make it, with the input's rows.
// Answers the ids of the live rows of each old table.
std::vector<std::set<std::int32_t>> MakeOldDatabase(const std::string& path, std::int16_t version,
                                                     const OldTable (&tables)[4], const std::uint8_t* data,
                                                     std::size_t size)
{
    // Nothing of the last input stays beside the file: no journal, no lock.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), ignored))
        std::filesystem::remove(entry.path(), ignored);
    if (!test_support::MakeOldDatabaseFile(path, version, tables[2].size))
        Fail("cannot make the old database");
    DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0);
    if (file == nullptr)
        Fail("cannot open the old database");
    std::vector<std::set<std::int32_t>> live(4);
    {
        EngineTransaction transaction(file, TLV_READWRITE);
        const int firstOld = version >= 10000 ? 3 : 0;
        std::size_t at = 0;
        std::vector<std::uint8_t> row;
        while (at < size) {
            const std::uint8_t kind = data[at++];
            const int t = kind & 3;
            if (t < firstOld)
                continue;
            const std::int32_t id = tlvGetTableID(tables[t].name, file);
            if (id <= 0)
                Fail("an old table is missing");
            if ((kind & 4) != 0) {
                const std::int32_t gone = at < size ? 1 + data[at++] % 16 : 1;
                if (live[static_cast<std::size_t>(t)].erase(gone) != 0 && tlvDeleteRecord(id, gone, file) != 0)
                    Fail("cannot delete a row");
                continue;
            }
            row.assign(tables[t].size, 0);
            const std::size_t take = std::min<std::size_t>(tables[t].size, size - at);
            std::memcpy(row.data(), data + at, take);
            at += take;
            // The old place rows hold their texts zero-terminated, as the engine keeps text columns.
            if (t == 3) {
                row[8 + 15] = 0;
                row[24 + 127] = 0;
                row[152 + 127] = 0;
            }
            const std::int32_t rowId = tlvNewID(id, file);
            if (rowId <= 0 || tlvWriteRecord(id, rowId, row.data(), file) != 0)
                Fail("cannot write an old row");
            live[static_cast<std::size_t>(t)].insert(rowId);
        }
    }
    tlvCloseDatabase(file);
    return live;
}

// Whether a file that did not open has the assertion step done, and nothing else changed by the place step:
// version 10000, the old assertion tables gone and PLACE still there.
bool OnlyAssertionStepDone(const std::string& path, std::int16_t version)
{
    if (version >= 10000)
        return false;
    DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0);
    if (file == nullptr)
        return false;
    bool done = false;
    {
        EngineTransaction transaction(file, TLV_READ);
        std::vector<std::uint8_t> row(TLV_MAX_RECORD_LENGTH);
        DatabaseHeader header{};
        if (transaction.Running() && tlvReadRecord(tlvGetTableID("MAIN2", file), 1, row.data(), file) == 0) {
            std::memcpy(&header, row.data(), sizeof header);
            done = header.version == 10000 && tlvGetTableID("EVENT", file) == 0 &&
                   tlvGetTableID("ATTRIBUTE", file) == 0 && tlvGetTableID("ALIAS", file) == 0 &&
                   tlvGetTableID("PLACE", file) > 0 && tlvGetTableID("EVENT2", file) > 0;
        }
    }
    tlvCloseDatabase(file);
    return done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static YesPrompts prompts;
    static const bool installed = [] {
        SetDatabasePrompts(&prompts);
        CurrentSettings.general.BakChkOpen = 0;
        return true;
    }();
    (void)installed;

    static const std::int16_t versions[] = {9000, 10100, 97, 9999, 10199, 96, 10200, 10403};
    const std::int16_t version = versions[data[0] & 7];
    // Now and then alias rows wider than their old layout: the upgrade refuses them.
    const std::uint16_t aliasSize = test_support::OldAliasSize + ((data[0] & 0x18) == 0x18 ? 10 : 0);
    const OldTable tables[4] = {
        {"EVENT", test_support::OldEventSize, TableEvent2},
        {"ATTRIBUTE", test_support::OldAttributeSize, TableAttribute2},
        {"ALIAS", aliasSize, TableAlias2},
        {"PLACE", OldPlaceSize, TablePlace2},
    };
    const std::string& path = ScratchPath();
    const std::vector<std::set<std::int32_t>> live = MakeOldDatabase(path, version, tables, data + 1, size - 1);
    const std::vector<char> before = FileBytes(path);

    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), UpgradeOlderDatabase));
    if (database == nullptr) {
        if (FileBytes(path) != before && !OnlyAssertionStepDone(path, version))
            Fail("a database that did not open was changed beyond the steps done");
        return 0;
    }
    if (version < 97)
        Fail("a database older than the oldest upgradable one opened");
    if (database->header.version < 10200)
        Fail("a database opened without its upgrade");
    EngineTransaction transaction(database->file, TLV_READ);
    for (int t = 0; t < 4; ++t) {
        const bool wasOld = t == 3 ? version < 10200 : version < 10000;
        if (!wasOld)
            continue;
        if (tlvGetTableID(tables[t].name, database->file) != 0)
            Fail(std::string("the old table ") + tables[t].name + " is still there");
        const std::int32_t table = database->TableId(tables[t].current);
        if (table <= 0)
            Fail(std::string("the new table of ") + tables[t].name + " is missing");
        std::vector<std::uint8_t> row(TLV_MAX_RECORD_LENGTH);
        for (std::int32_t id : live[static_cast<std::size_t>(t)])
            if (tlvReadRecord(table, id, row.data(), database->file) != 0)
                Fail(std::string("a live row of ") + tables[t].name + " lost its id");
    }
    const std::string fault = database->file->CheckIndexes(tolvane::TreeCheck::Order);
    if (!fault.empty())
        Fail("an index of the upgraded file is not sound: " + fault);
    return 0;
}
