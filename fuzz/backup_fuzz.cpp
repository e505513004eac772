// Backup files as a damaged disk or anyone may hand them to the restore. The input is a backup file when it
// starts with gzip's mark, and otherwise the database a backup holds (packed here behind a backup's header
// into one gzip stream). Each input is restored twice: to a free place and over a database of the program.
// A restore that answers success must leave at its target exactly the database the backup holds, one the
// engine opens and whose every table, index and block its checks find sound; any other answer leaves the
// target as it was (no file, or the database that stood there byte for byte) and no other file beside it.
// What stands at the target never changes the answer.
#include "platform/kept_files.h"
#include "backup_fuzz_pack.h"
#include "scratch_folder.h"
#include "core/database.h"
#include "core/open_create.h"
#include "engine/database_file.h"
#include "engine/index_tree.h"
#include "engine/tolvane.h"
#include "engine/tolvane_check.h"
#include "exchange/backup.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "backup_fuzz: %s\n", what.c_str());
    std::abort();
}

Bytes Read(const fs::path& path)
{
    std::error_code failed;
    const auto size = fs::file_size(path, failed);
    Bytes bytes(failed ? 0 : size);
    std::ifstream in(path, std::ios::binary);
    if (failed || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        Fail("cannot read " + path.string());
    return bytes;
}

void Write(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        Fail("cannot write " + path.string());
}

struct Scratch {
    fs::path folder;
    fs::path backup;
    fs::path free;     // a folder the restore finds empty
    fs::path occupied; // a folder where a database stands at the restore's target
    Bytes standing;    // that database
};

const Scratch& TheScratch()
{
    static const Scratch scratch = [] {
        Scratch made;
        made.folder = fuzz_support::ScratchFolder("backup_fuzz");
        made.backup = made.folder / "backup.vbk";
        made.free = made.folder / "free";
        made.occupied = made.folder / "occupied";
        fs::create_directories(made.free);
        fs::create_directories(made.occupied);
        const fs::path standing = made.folder / "standing.vdb";
        std::unique_ptr<Database> database(CreateDatabase(standing.string().c_str(), false));
        if (!database)
            Fail("cannot create the database that stands at the target");
        database.reset();
        made.standing = Read(standing);
        return made;
    }();
    return scratch;
}

// The input as the restore reads it.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    bool backupFile; // the input is the backup file itself, not the database it holds
};

// Whether the file at `path` holds exactly the database the backup holds: the content of its first gzip
// stream after the header, unpacked here on its own and compared as it comes, since a small backup may hold
// a large database. False when that stream is damaged or cut short, or holds no whole header.
bool HoldsTheBackupsDatabase(const fs::path& path, const Input& input)
{
    if (!input.backupFile)
        return Read(path) == Bytes(input.data, input.data + input.size);
    std::ifstream file(path, std::ios::binary);
    std::vector<char> stored(65536);
    // The file's next `size` bytes are `bytes`.
    const auto follows = [&](const std::uint8_t* bytes, std::size_t size) {
        return size == 0 || (file.read(stored.data(), static_cast<std::streamsize>(size)) &&
                             std::memcmp(stored.data(), bytes, size) == 0);
    };
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        Fail("zlib");
    stream.next_in = const_cast<Bytef*>(input.data);
    stream.avail_in = static_cast<uInt>(input.size);
    std::uint8_t block[65536];
    std::size_t header = BackupHeaderSize; // bytes of the header still to be passed over
    bool same = true;
    int status = Z_OK;
    while (same && status == Z_OK) {
        stream.next_out = block;
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof block - stream.avail_out;
        const std::size_t skipped = std::min(header, produced);
        header -= skipped;
        same = follows(block + skipped, produced - skipped);
    }
    inflateEnd(&stream);
    return same && status == Z_STREAM_END && header == 0 && file.peek() == EOF;
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

void Empty(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

// The restored file, opened by the engine in a handle of its own: every table's entry and index readable and
// in agreement with the records, every index tree in order, the block cache consistent.
void CheckSound(const std::string& path)
{
    DatabaseFile* db = tlvOpenDatabaseEx(path.c_str(), 0);
    if (db == nullptr)
        Fail("a restored database does not open");
    if (tlvStartTransaction(TLV_READ, db) != 0)
        Fail("a restored database takes no transaction");
    std::string fault;
    if (tlvCheckDatabase(db) != TLV_OK)
        fault = "the engine's check fails";
    if (fault.empty())
        fault = db->CheckIndexes(tolvane::TreeCheck::Order);
    tlvEndTransaction(1, db);
    if (fault.empty())
        fault = db->CheckCache();
    tlvCloseDatabase(db);
    if (!fault.empty())
        Fail("a restored database is not sound: " + fault);
}

// One restore into `folder`, where `before` stands at the target (nothing when empty); true when it answered
// success.
bool RestoreInto(const fs::path& folder, const Bytes* before, const Input& input)
{
    const fs::path target = folder / "restored.vdb";
    // The database that stands there is replaced, as the user agreed when asked.
    platform::ReplaceConsent consent;
    if (before != nullptr)
        consent.Give(target.string());
    const RestoreResult result = UnpackBackup(TheScratch().backup.string(), target.string());
    consent.Withdraw();
    const std::vector<std::string> files = FilesIn(folder);
    if (result == RestoreResult::Restored) {
        if (files.size() != 1 || files[0] != "restored.vdb")
            Fail("a restore left other files beside its target");
        if (!HoldsTheBackupsDatabase(target, input))
            Fail("a restored database differs from the one its backup holds, or its backup is damaged");
        CheckSound(target.string());
        return true;
    }
    if (result == RestoreResult::SameFile)
        Fail("a restore took different files for the same");
    if (before == nullptr) {
        if (!files.empty())
            Fail("a restore that failed left " + files[0]);
    } else {
        if (files.size() != 1 || files[0] != "restored.vdb")
            Fail("a restore that failed changed the files of the target's folder");
        if (Read(target) != *before)
            Fail("a restore that failed changed the database at its target");
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Scratch& scratch = TheScratch();
    const Input input{data, size, size >= 2 && data[0] == 0x1F && data[1] == 0x8B};
    if (input.backupFile)
        Write(scratch.backup, data, size);
    else if (!backup_fuzz::PackDatabase(scratch.backup.string(), data, size))
        Fail("cannot pack the backup file");

    Empty(scratch.free);
    const bool toFree = RestoreInto(scratch.free, nullptr, input);
    Empty(scratch.occupied);
    Write(scratch.occupied / "restored.vdb", scratch.standing.data(), scratch.standing.size());
    const bool overDatabase = RestoreInto(scratch.occupied, &scratch.standing, input);
    if (toFree != overDatabase)
        Fail(toFree ? "a backup restored to a free place was refused over a database"
                    : "a backup refused at a free place was restored over a database");
    return 0;
}
