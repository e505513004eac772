/*
 * Gives the engine tests scratch paths in one folder per process, raw byte reads and writes of
 * files, shorthand for columns and tables, a transaction bound to a scope, and a check of the
 * engine's internals. Each ScratchFile takes its folder from a function-local static that creates
 * the folder again on every call and tries to remove it when the process ends. Transaction commits
 * at the end of its scope unless Commit or Discard ran first, and AddTable relies on that.
 * EngineConsistent looks inside only when TOLVANE_WHITE_BOX is defined; otherwise it always
 * succeeds.
 */
#include "engine/tests/test_support.h"
#include "tests/support/file_contents.h"

#ifdef TOLVANE_WHITE_BOX
#include "engine/database_file.h"
#include "engine/index_tree.h"
#endif

#include <atomic>
#include <random>
#include <filesystem>
#include <fstream>

namespace tolvane_test {

namespace {

// The process's folder of scratch files, made again whenever a file is to go there and removed when the
// process ends with it empty (every test removes its own files), so that runs leave no folders behind.
class ScratchFolderOfProcess {
public:
    // A random number in the folder name keeps test processes that run at the same time apart.
    ScratchFolderOfProcess()
        : path_(std::filesystem::temp_directory_path() /
                ("tolvane-tests-" + std::to_string(static_cast<unsigned long>(std::random_device{}()))))
    {
    }
    ~ScratchFolderOfProcess()
    {
        std::error_code ignored;
        // Removing a directory fails while it still holds files, and the error is ignored, so a
        // folder with leftovers stays.
        std::filesystem::remove(path_, ignored);
    }
    const std::filesystem::path& Made() const
    {
        std::error_code ignored;
        // The folder is recreated on every call, so one removed meanwhile exists again; a failure
        // here is ignored and shows up later, when the file is opened.
        std::filesystem::create_directories(path_, ignored);
        return path_;
    }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& ScratchFolder()
{
    static const ScratchFolderOfProcess folder;
    return folder.Made();
}

} // namespace

ScratchFile::ScratchFile(const std::string& name)
{
    // The counter keeps two scratch files of the same name distinct: a second "a.db" becomes
    // "2-a.db".
    static std::atomic<int> counter{0};
    path_ = (ScratchFolder() / (std::to_string(++counter) + "-" + name)).string();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    std::filesystem::remove(path_ + "-journal", ignored);
}

ScratchFile::~ScratchFile()
{
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    std::filesystem::remove(path_ + "-journal", ignored);
    // The lock file is removed only here, not at construction.
    std::filesystem::remove(path_ + "-lock", ignored);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    test_support::ReadWholeFileInto(path, bytes);
    return bytes;
}

std::vector<std::uint8_t> ReadFileStart(const std::string& path, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // The vector shrinks to the bytes actually read: a count of 100 on a 40-byte file gives 40
    // bytes.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

ColumnDefinition Column(std::uint8_t type, std::uint16_t count, bool indexed)
{
    return ColumnDefinition{type, 0, count, indexed ? 1 : 0, 0};
}

std::int32_t AddTable(DatabaseFile* db, const char* name, std::vector<ColumnDefinition> columns)
{
    // The transaction commits when this function returns, after tlvAddTable; its result is not
    // looked at, and the answer is tlvAddTable's id or -1.
    Transaction transaction(db);
    TableDefinition definition{name, columns.data(), static_cast<std::uint8_t>(columns.size()), 0};
    return tlvAddTable(&definition, db);
}

Transaction::Transaction(DatabaseFile* db, std::uint32_t access) : db_(db)
{
    tlvStartTransaction(access, db_);
}

Transaction::~Transaction()
{
    // A transaction still open at the end of the scope is committed, and the result is ignored.
    if (!ended_)
        tlvEndTransaction(1, db_);
}

std::int32_t Transaction::Commit()
{
    // ended_ is set before the call, so the destructor never ends the transaction a second time,
    // even when this end fails.
    ended_ = true;
    return tlvEndTransaction(1, db_);
}

std::int32_t Transaction::Discard()
{
    ended_ = true;
    return tlvEndTransaction(0, db_);
}

::testing::AssertionResult EngineConsistent(DatabaseFile* db, Indexes indexes)
{
#ifdef TOLVANE_WHITE_BOX
    if (db == nullptr)
        return ::testing::AssertionFailure() << "no database";
    tolvane::TreeCheck rules = indexes == Indexes::Balanced ? tolvane::TreeCheck::Balance : tolvane::TreeCheck::Order;
    std::string cache = db->CheckCache();
    if (!cache.empty())
        return ::testing::AssertionFailure() << "block cache: " << cache;
    // It starts a read transaction of its own only when none is running, so a test's open
    // transaction is neither nested nor ended here.
    bool own = !db->InTransaction();
    if (own && tlvStartTransaction(TLV_READ, db) != 0)
        return ::testing::AssertionFailure() << "no transaction to look at the indexes in";
    std::string index = db->CheckIndexes(rules);
    // The cache is checked again after the index walk, and once more after its own transaction
    // ends, when that end succeeded and the cache was clean.
    cache = db->CheckCache();
    if (own && tlvEndTransaction(1, db) == 0 && cache.empty())
        cache = db->CheckCache();
    if (!index.empty())
        return ::testing::AssertionFailure() << index;
    if (!cache.empty())
        return ::testing::AssertionFailure() << "block cache after the index walk: " << cache;
#else
    (void)db;
    (void)indexes;
#endif
    return ::testing::AssertionSuccess();
}

std::int32_t LittleI32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // The top byte is widened to 32 bits before the 24-bit shift; bytes 01 00 00 80 give
    // 0x80000001, which is -2147483647.
    return static_cast<std::int32_t>(bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[offset + 3]) << 24));
}

std::int32_t LittleI16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // The cast to int16 sign-extends: bytes FF FF give -1, not 65535.
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace tolvane_test
