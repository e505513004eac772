#include "engine/journal.h"
#include "engine/tolvane.h"

#include "engine/format.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>

namespace tolvane {

namespace {

constexpr int HeaderSize = 32;
constexpr int EntryHead = 8;
constexpr int PiecesPerBlock = BlockSize / WritePiece;
constexpr int EntrySize = EntryHead + WritePiece;
constexpr int EntriesPerWrite = 64;
constexpr std::uint64_t RegionBytes = Journal::SecondRegion;
static_assert(RegionBytes == HeaderSize + 256ull * EntrySize);

// What the entries of a journal hold: pieces (what this engine writes), or whole blocks (journals of
// earlier builds, still played back).
struct Layout {
    char magic[8];
    int unit;                  // bytes of the database file in one entry
    std::uint64_t secondRegion;
    int EntryBytes() const { return EntryHead + unit; }
};
constexpr Layout PieceLayout = {{'T', 'L', 'V', 'J', 'R', 'N', 'P', '\0'}, WritePiece, RegionBytes};
constexpr Layout BlockLayout = {{'T', 'L', 'V', 'J', 'R', 'N', 'L', '\0'}, BlockSize,
                                HeaderSize + 128ull * (EntryHead + BlockSize)};

namespace field {
constexpr int Salt = 8;
constexpr int DatabaseLength = 12;
constexpr int Checksum = 20;
constexpr int Sequence = 24;
constexpr int EntryChecksum = 4;
} // namespace field

// FNV-1a over 32-bit words; any change of a torn or partial entry shows.
class Checksum {
public:
    explicit Checksum(std::uint32_t salt) { Mix(salt); }
    void Add(const std::uint8_t* bytes, std::size_t length)
    {
        std::size_t i = 0;
        for (; i + 4 <= length; i += 4)
            Mix(GetU32(bytes + i));
        for (; i < length; ++i)
            Mix(bytes[i]);
    }
    std::uint32_t Value() const { return hash_; }

private:
    void Mix(std::uint32_t word) { hash_ = (hash_ ^ word) * 16777619u; }
    std::uint32_t hash_ = 2166136261u;
};

std::uint32_t HeaderChecksum(const std::uint8_t* header)
{
    Checksum sum(GetU32(header + field::Salt));
    sum.Add(header + field::DatabaseLength, 8);
    // Journals of one region only carry no sequence number.
    if (GetU32(header + field::Sequence) != 0)
        sum.Add(header + field::Sequence, 4);
    return sum.Value();
}

bool HeaderChecks(const std::uint8_t* header, const Layout& layout)
{
    return std::memcmp(header, layout.magic, sizeof layout.magic) == 0 &&
           HeaderChecksum(header) == GetU32(header + field::Checksum);
}

// The checksum of an entry: its number and bytes, under the journal's salt.
std::uint32_t EntryChecksum(std::uint32_t salt, const std::uint8_t* entry, int unit)
{
    Checksum sum(salt);
    sum.Add(entry, 4);
    sum.Add(entry + EntryHead, static_cast<std::size_t>(unit));
    return sum.Value();
}

// Where the running journal of an open journal file lies: the one of the two regions whose header checks, or the
// later of them (a cleared header may not have reached the disk yet when the next journal, in the other region,
// was cut short). Its layout is null when no header checks: no journal that an opener would play back.
struct Running {
    const Layout* layout = nullptr;
    std::uint64_t start = 0;
    std::uint8_t header[HeaderSize] = {};
};

Running FindRunning(platform::File& journal)
{
    Running running;
    const std::int64_t length = journal.Size();
    std::uint8_t second[HeaderSize];
    for (const Layout* candidate : {&PieceLayout, &BlockLayout}) {
        bool firstChecks = length >= HeaderSize && journal.ReadAt(0, running.header, HeaderSize) == HeaderSize &&
                           HeaderChecks(running.header, *candidate);
        bool secondChecks = length >= static_cast<std::int64_t>(candidate->secondRegion + HeaderSize) &&
                            journal.ReadAt(candidate->secondRegion, second, HeaderSize) == HeaderSize &&
                            HeaderChecks(second, *candidate);
        if (secondChecks &&
            (!firstChecks || GetU32(second + field::Sequence) > GetU32(running.header + field::Sequence))) {
            std::memcpy(running.header, second, HeaderSize);
            running.start = candidate->secondRegion;
        } else if (!firstChecks) {
            continue;
        }
        running.layout = candidate;
        break;
    }
    return running;
}

// Puts back the blocks of the running journal of `journal` into `database`, cuts the database to its old length
// and flushes it. RolledBack, Discarded when no header checks (nothing was touched), or Failed.
RollbackResult PlayBack(platform::File& journal, platform::File& database)
{
    try {
        const Running running = FindRunning(journal);
        if (running.layout == nullptr)
            return RollbackResult::Discarded;
        const Layout& layout = *running.layout;
        const int unit = layout.unit;
        const std::size_t entryBytes = static_cast<std::size_t>(layout.EntryBytes());
        const std::int64_t unitsPerBlock = BlockSize / unit;
        const std::uint32_t salt = GetU32(running.header + field::Salt);
        const std::uint64_t databaseLength = GetU64(running.header + field::DatabaseLength);
        // Entries are put back in order up to the first that does not check: it and every later one were
        // never flushed, so their pieces were never written either.
        auto batch = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(EntriesPerWrite) * entryBytes);
        // A piece's first entry holds its contents before the transaction; a later one would not.
        std::vector<bool> restoredUnit(static_cast<std::size_t>(MaxBlocks * unitsPerBlock), false);
        bool restored = true;
        for (std::uint64_t offset = running.start + HeaderSize; restored;) {
            std::int64_t read = journal.ReadAt(offset, batch.get(), static_cast<std::size_t>(EntriesPerWrite) * entryBytes);
            if (read < 0) {
                restored = false;
                break;
            }
            std::int64_t whole = read / static_cast<std::int64_t>(entryBytes);
            bool valid = true;
            for (std::int64_t i = 0; i < whole && valid && restored; ++i) {
                const std::uint8_t* entry = batch.get() + static_cast<std::size_t>(i) * entryBytes;
                std::int64_t number = GetI32(entry);
                valid = number >= 0 && number < MaxBlocks * unitsPerBlock &&
                        EntryChecksum(salt, entry, unit) == GetU32(entry + field::EntryChecksum);
                if (valid && !restoredUnit[static_cast<std::size_t>(number)]) {
                    restoredUnit[static_cast<std::size_t>(number)] = true;
                    restored = database.WriteAt(static_cast<std::uint64_t>(number) * static_cast<std::uint64_t>(unit),
                                                entry + EntryHead, static_cast<std::size_t>(unit));
                }
            }
            if (!valid || whole < EntriesPerWrite)
                break;
            offset += static_cast<std::uint64_t>(whole) * entryBytes;
        }
        if (!restored || !database.Truncate(databaseLength) || !database.Flush())
            return RollbackResult::Failed;
        return RollbackResult::RolledBack;
    } catch (const std::bad_alloc&) {
        return RollbackResult::Failed;
    }
}

std::uint32_t NewSalt()
{
    static std::uint32_t counter = 0;
    auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint32_t salt = static_cast<std::uint32_t>(ticks ^ (ticks >> 32)) + 0x9E3779B9u * ++counter;
    return salt == 0 ? 1 : salt;
}

} // namespace

std::string JournalPath(const std::string& databasePath)
{
    return databasePath + TLV_JOURNAL_SUFFIX;
}

Journal::Begun Journal::Begin(const std::string& journalPath, platform::File& database,
                              const std::string& databasePath)
{
    // A cleared journal is written over only while it still has its name: one that nobody can find protects
    // nothing (removed meanwhile by another program, or by the host under Wine). Its folder is the database's,
    // whose name the caller has just found still reaching the database.
    const bool reuse = cleared_ && file_.IsOpen() && journalPath == path_ && file_.StillNamed(journalPath);
    std::int64_t databaseLength = database.Size();
    if (databaseLength < 0) {
        Close();
        return Begun::Failed;
    }
    if (reuse) {
        // The other region: the cleared journal stays whole under it until this one's first sync, which
        // makes the cleared header durable too.
        region_ = 1 - region_;
        ++sequence_;
    } else {
        Close();
        // Others may read it (no other handle writes while this one holds the writer lock). Made new, or the
        // file that is there opened as it is: never cut before it is known to be no journal to play back.
        platform::FileOpenOptions options {platform::FileAccess::ReadWrite, platform::FileShare::Read,
                                           platform::FileDisposition::CreateNew};
        file_ = platform::File::Open(journalPath, options);
        const bool made = file_.IsOpen();
        if (!made) {
            options.disposition = platform::FileDisposition::OpenExisting;
            file_ = platform::File::Open(journalPath, options);
            if (!file_.IsOpen())
                return Begun::Failed;
        }
        // Beside the database's own file only: its folder may have moved since its name was looked at, and the
        // name have come to lead to another file, whose journal this would be.
        if (!database.StillAt(databasePath)) {
            if (made)
                file_.RemoveThroughName(journalPath);
            Close();
            return Begun::Displaced;
        }
        const std::int64_t length = made ? 0 : file_.Size();
        if (length < 0 || (length > 0 && (FindRunning(file_).layout != nullptr || !file_.Truncate(0)))) {
            Close();
            return Begun::Failed;
        }
        folderFlushed_ = false;
        region_ = 0;
        sequence_ = 1;
    }
    cleared_ = false;
    active_ = true;
    synced_ = false;
    path_ = journalPath;
    salt_ = NewSalt();
    databaseLength_ = static_cast<std::uint64_t>(databaseLength);
    start_ = region_ == 0 ? 0 : RegionBytes;
    std::uint8_t header[HeaderSize] = {};
    std::memcpy(header, PieceLayout.magic, sizeof PieceLayout.magic);
    PutU32(header + field::Salt, salt_);
    PutU64(header + field::DatabaseLength, databaseLength_);
    PutU32(header + field::Sequence, sequence_);
    PutU32(header + field::Checksum, HeaderChecksum(header));
    end_ = start_ + HeaderSize;
    entries_ = 0;
    unflushed_ = true;
    journaled_.assign(static_cast<std::size_t>(MaxBlocks) * PiecesPerBlock, false);
    costs_.bytes += HeaderSize;
    if (!file_.WriteAt(start_, header, HeaderSize)) {
        Close();
        return Begun::Failed;
    }
    return Begun::Yes;
}

bool Journal::Covers(std::int32_t n, int k) const
{
    if (n < 0 || n >= MaxBlocks || k < 0 || k >= PiecesPerBlock)
        return true;
    std::size_t piece = static_cast<std::size_t>(n) * PiecesPerBlock + static_cast<std::size_t>(k);
    return journaled_[piece] || (piece + 1) * WritePiece > databaseLength_;
}

bool Journal::Add(platform::File& database, const std::vector<std::int32_t>& blocks, const std::vector<PieceMask>* pieces,
                  const BlockCopies* copies)
{
    // The buffer stays for the next transaction: a large allocation costs more than a small commit's writes
    // (under Wine most of all).
    std::size_t wanted = std::min<std::size_t>(EntriesPerWrite, blocks.size() * PiecesPerBlock);
    if (batchEntries_ < wanted) {
        batch_.reset(new std::uint8_t[wanted * EntrySize]);
        batchEntries_ = wanted;
    }
    std::uint8_t* batch = batch_.get();
    int inBatch = 0;
    auto writeBatch = [&] {
        std::size_t bytes = static_cast<std::size_t>(inBatch) * EntrySize;
        // Into the second region only once the journal cleared there is durably cleared: until a sync its
        // old header may still be what the disk holds, and its entries must then stay whole.
        if (region_ == 0 && end_ + bytes > RegionBytes && !synced_ && !Flush())
            return false;
        costs_.bytes += static_cast<std::int64_t>(bytes);
        bool written = file_.WriteAt(end_, batch, bytes);
        end_ += bytes;
        inBatch = 0;
        unflushed_ = true;
        return written;
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::int32_t n = blocks[i];
        const PieceMask mask = pieces ? (*pieces)[i] : WholeBlockPieces;
        const std::uint8_t* copy = copies ? copies->Find(n) : nullptr;
        for (int k = 0; k < PiecesPerBlock; ++k) {
            if ((mask & (PieceMask {1} << k)) == 0 || Covers(n, k))
                continue;
            std::uint8_t* entry = batch + static_cast<std::size_t>(inBatch) * EntrySize;
            const std::uint32_t piece = static_cast<std::uint32_t>(n) * PiecesPerBlock + static_cast<std::uint32_t>(k);
            PutU32(entry, piece);
            if (copy)
                std::memcpy(entry + EntryHead, copy + k * WritePiece, WritePiece);
            else if (database.ReadAt(static_cast<std::uint64_t>(piece) * WritePiece, entry + EntryHead, WritePiece) !=
                     WritePiece)
                return false;
            PutU32(entry + field::EntryChecksum, EntryChecksum(salt_, entry, WritePiece));
            journaled_[piece] = true;
            ++entries_;
            ++costs_.entries;
            if (static_cast<std::size_t>(++inBatch) == batchEntries_ && !writeBatch())
                return false;
        }
    }
    return inBatch == 0 || writeBatch();
}

bool Journal::Flush()
{
    if (!unflushed_)
        return true;
    if (!TimedFlush(!folderFlushed_))
        return false;
    folderFlushed_ = true;
    unflushed_ = false;
    synced_ = true;
    return true;
}

bool Journal::TimedFlush(bool withFolder)
{
    auto start = std::chrono::steady_clock::now();
    bool flushed = file_.Flush();
    ++costs_.fileFlushes;
    if (flushed && withFolder) {
        flushed = platform::FlushFolderOf(path_);
        ++costs_.folderFlushes;
    }
    costs_.flushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return flushed;
}

bool Journal::End(bool mayKeep)
{
    if (mayKeep && end_ <= start_ + RegionBytes) {
        // Zeros where the header was: no journal that any start would play back. They become durable with
        // the next journal's first sync, or the file goes with the handle; until then a crash may still find
        // the whole journal and undo this transaction, as it may find a deleted one. The file stays open for
        // the next transaction.
        const std::uint8_t zeros[HeaderSize] = {};
        if (!file_.WriteAt(start_, zeros, HeaderSize))
            return false;
        active_ = false;
        journaled_.clear();
        entries_ = 0;
        cleared_ = true;
        return true;
    }
    return Remove();
}

bool Journal::Remove()
{
    // Emptied through its handle first: that ends it wherever its folder has gone, whatever its name leads to at
    // any instant after, so that no opener plays it back. The removal through the name only tidies, and only
    // while the name still reaches this very file; one that fails leaves an empty file, which needs nothing.
    if (!file_.Truncate(0))
        return false;
    file_.RemoveThroughName(path_);
    Close();
    return true;
}

RollbackResult Journal::PutBack(platform::File& database)
{
    // Without its handle there is nothing to read it through: it stays on the disk, for the next start.
    if (!file_.IsOpen()) {
        Close();
        return RollbackResult::Failed;
    }
    const RollbackResult result = PlayBack(file_, database);
    if (result == RollbackResult::Failed || !Remove()) {
        Close();
        return RollbackResult::Failed;
    }
    return result;
}

void Journal::Drop()
{
    if (file_.IsOpen())
        Remove();
    Close();
}

void Journal::Close()
{
    file_.Close();
    batch_.reset();
    batchEntries_ = 0;
    active_ = false;
    cleared_ = false;
    journaled_.clear();
    journaled_.shrink_to_fit();
    entries_ = 0;
}

void Journal::RemoveCleared()
{
    // Only a journal that no opener would play back in either region: another database's journal may have been
    // copied into this very file meanwhile (another file put under the database's name). And only through a name
    // that still reaches it.
    if (cleared_ && file_.IsOpen() && FindRunning(file_).layout == nullptr)
        file_.RemoveThroughName(path_);
    Close();
}

RollbackResult RollBack(const std::string& journalPath, platform::File& database, const std::string& databasePath)
{
    if (!platform::FileExists(journalPath))
        return RollbackResult::NoJournal;
    // For writing, to empty it before its removal; a journal that cannot be written is still put back, and removed
    // through its name.
    platform::File journal =
        platform::File::Open(journalPath, {platform::FileAccess::ReadWrite, platform::FileShare::None});
    const bool writable = journal.IsOpen();
    if (!writable)
        journal = platform::File::Open(journalPath, {platform::FileAccess::Read, platform::FileShare::None});
    if (!journal.IsOpen())
        return RollbackResult::Failed;
    // The journal beside the name is the database's only while that name still reaches the database: its folder
    // may have moved since the database was opened, and another file's journal come under the name.
    if (!database.StillAt(databasePath))
        return RollbackResult::Displaced;
    const RollbackResult result = PlayBack(journal, database);
    if (result == RollbackResult::Failed)
        return result;
    // Played back, it is emptied through its handle before its removal through the name: whatever that name does
    // meanwhile (the folder moved), nobody plays it back again over later commits. Its removal then only tidies.
    if (writable && !journal.Truncate(0))
        return RollbackResult::Failed;
    if (journal.RemoveThroughName(journalPath) == platform::NamedRemoval::Removed || writable ||
        result == RollbackResult::Discarded)
        return result;
    return RollbackResult::Failed;
}

} // namespace tolvane
