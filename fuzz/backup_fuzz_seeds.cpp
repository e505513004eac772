// Writes the seeds of backup_fuzz into the folder named by its first argument: backups as the program makes
// them (of a family imported from a GEDCOM file, and of a new database without data), both databases
// themselves (which the target packs), and damaged backups: cut short, a bit flipped in the packed bytes, two
// backups one after the other, no backup's header, sound streams of a cut database and of one with a block
// wiped, and a small backup of a large file whose check at its end fails.
//
//     backup_fuzz_seeds <seed folder> <language file> <GEDCOM file>
#include "platform/kept_files.h"
#include "backup_fuzz_pack.h"
#include "core/database.h"
#include "core/open_create.h"
#include "exchange/backup.h"
#include "exchange/demonstration.h"
#include "language/language_table.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr platform::LocalTime BackupTime{2025, 11, 0, 30, 21, 5, 12, 0};

Bytes Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Write(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool Fail(const std::string& what)
{
    std::fprintf(stderr, "backup_fuzz_seeds: %s\n", what.c_str());
    return false;
}

bool MakeSeeds(const fs::path& seeds, const std::string& gedcom)
{
    // The databases are made in a folder of their own beside the seeds: only what a restore reads is a seed.
    const fs::path work = seeds.parent_path() / (seeds.filename().string() + "-databases");
    fs::remove_all(work);
    fs::create_directories(work);
    fs::create_directories(seeds);
    const std::string family = (work / "family.vdb").string();
    if (!CreateDemonstrationDatabase(gedcom, family))
        return Fail("cannot import " + gedcom);
    const std::string empty = (work / "empty.vdb").string();
    std::unique_ptr<Database> made(CreateDatabase(empty.c_str(), false));
    if (!made)
        return Fail("cannot create " + empty);
    made.reset();

    const fs::path familyBackup = seeds / "family.vbk";
    // The seeds of an earlier build are this tool's own output, made again.
    platform::ReplaceConsent consent(familyBackup.string());
    consent.Give((seeds / "empty.vbk").string());
    if (WriteBackupFile(family, familyBackup.string(), BackupTime) != BackupResult::Written ||
        WriteBackupFile(empty, (seeds / "empty.vbk").string(), BackupTime) != BackupResult::Written)
        return Fail("cannot write the backups");
    const Bytes database = Read(family);
    const Bytes backup = Read(familyBackup);
    if (database.size() < 16384 || backup.size() < 64)
        return Fail("the family's database or backup is too small");
    if (!Write(seeds / "family.vdb", database) || !Write(seeds / "empty.vdb", Read(empty)))
        return Fail("cannot write the databases as seeds");

    Bytes cut(backup.begin(), backup.begin() + static_cast<std::ptrdiff_t>(backup.size() / 2));
    Bytes flipped = backup;
    flipped[backup.size() / 2] ^= 0x10;
    Bytes twice = backup;
    twice.insert(twice.end(), backup.begin(), backup.end());
    if (!Write(seeds / "family-cut.vbk", cut) || !Write(seeds / "family-flipped.vbk", flipped) ||
        !Write(seeds / "family-twice.vbk", twice))
        return Fail("cannot write the damaged backups");

    // A gzip stream of the database without a backup's header.
    gzFile file = gzopen((seeds / "no-header.vbk").string().c_str(), "wb");
    if (file == nullptr || gzwrite(file, database.data(), static_cast<unsigned>(database.size())) <= 0 ||
        gzclose(file) != Z_OK)
        return Fail("cannot write no-header.vbk");

    // Sound backups of an unsound database.
    Bytes wiped = database;
    std::fill(wiped.begin() + static_cast<std::ptrdiff_t>(wiped.size() / 2 / 4096 * 4096),
              wiped.begin() + static_cast<std::ptrdiff_t>(wiped.size() / 2 / 4096 * 4096 + 4096), 0);
    if (!backup_fuzz::PackDatabase((seeds / "database-cut.vbk").string(), database.data(), database.size() / 2) ||
        !backup_fuzz::PackDatabase((seeds / "block-wiped.vbk").string(), wiped.data(), wiped.size()))
        return Fail("cannot pack the damaged databases");

    // A small backup of a large file whose check at the end fails: the whole file is unpacked before the
    // damage shows.
    Bytes large = database;
    large.resize(32u << 20);
    const fs::path bomb = seeds / "large-check-damaged.vbk";
    if (!backup_fuzz::PackDatabase(bomb.string(), large.data(), large.size()))
        return Fail("cannot pack the large database");
    Bytes packed = Read(bomb);
    packed[packed.size() - 8] ^= 0x01; // the stream's CRC
    if (!Write(bomb, packed))
        return Fail("cannot write " + bomb.string());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    std::unique_ptr<LanguageTable> language = LanguageTable::LoadFile(argv[2]);
    if (!language)
        return Fail(std::string("cannot read ") + argv[2]), 1;
    CurrentLanguageTable = language.get();
    const bool made = MakeSeeds(argv[1], argv[3]);
    CurrentLanguageTable = nullptr;
    return made ? 0 : 1;
}
