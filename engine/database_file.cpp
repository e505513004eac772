// Creating and opening a database file, and transactions: the outermost start opens the file (putting back
// an interrupted commit first), the outermost end commits through the rollback journal or discards.
#include "engine/database_file.h"

#include "engine/journal.h"
#include "platform/temp_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace tolvane;

namespace {

// The changed blocks written early at a time: eight times the memory limit (16 MB for the program's 2 MB),
// and at least 8 MB. Blocks that are only read are read in place from the file's mapping, which stays as the
// file grows (see GrowAhead), so the batch holds only blocks that were changed or are about to be. A 64th of
// it is left for the blocks that stay pinned or held beside it (the header, the page maps), so that all of
// them fill whole arenas of the block pool, whose memory comes in runs of large pages: 2 MB more otherwise.
constexpr std::int32_t MinimumSpillBatch = 1024;
constexpr std::int32_t SpillBatchPerLimit = 8;
constexpr std::int32_t SpillBatchLeftForPins = 64;
// Three quarters of the batch are the parked lines' share, taken from the buffers' (a whole number of pool
// arenas for the default batch): once a large transaction has written early, it changes the blocks that no
// buffer holds as parked lines (see WriteNode), so its buffers hold little more than the blocks it adds, and
// the more lines a share holds, the fewer times the same blocks are written before the commit.
constexpr std::int32_t ParkedShareOfFour = 3;

// The most changed blocks a commit or early write compares with the file, to write only what differs.
constexpr std::size_t MostComparedBlocks = 256;
// The most copies of blocks whose memory is kept for the next commit.
constexpr std::size_t KeptCopies = 32;

// A write transaction that lengthens the file by early writes lengthens it ahead, by an eighth of its length
// and at least 4 MB at a time; its commit cuts what it did not use.
constexpr std::uint64_t GrowthDivisor = 8;
constexpr std::uint64_t LeastGrowth = std::uint64_t {4} << 20;

// Block reads of a write transaction before the file is mapped (1 MB).
constexpr int ReadsBeforeMapping = 128;

bool IsWriteAccess(std::uint32_t access)
{
    return (access & 0x40000000u) != 0; // GENERIC_WRITE
}

// The path as given, made full: the name the file's real name is taken from again, whatever the current folder
// becomes meanwhile.
std::string GivenFullPath(const std::string& path)
{
    std::string full = platform::FullPathOf(path);
    return full.empty() ? path : full;
}

} // namespace

// The handle works on the file itself, named with every link followed: its journal then lies where every way to the
// file finds it, and a link pointed elsewhere meanwhile does not lead the handle to another file.
DatabaseFile::DatabaseFile(const std::string& path, std::uint32_t flags)
    : givenPath_(GivenFullPath(path)), path_(platform::RealPathOf(path)), shared_((flags & 1u) != 0)
{
}

DatabaseFile::~DatabaseFile()
{
    while (depth_ > 0)
        EndTransaction(0);
    journal_.RemoveCleared();
    if (!recoveredCopy_.empty()) {
        platform::RemoveFile(JournalPath(recoveredCopy_));
        platform::RemoveFile(recoveredCopy_);
    }
}

std::unique_ptr<DatabaseFile> DatabaseFile::Create(const std::string& path, std::uint32_t flags, std::int32_t& error)
{
    error = CannotCreate;
    std::unique_ptr<DatabaseFile> db(new (std::nothrow) DatabaseFile(path, flags));
    // A file that another handle has open is never replaced under it, nor is a companion of such a database
    // (its journal, its lock) made a database of.
    if (!db || !platform::FileLock::HeldFileNamedBy(db->path_).empty() || !db->TakeWriterLock())
        return nullptr;
    // Opened as it is, and emptied only once the lock covers the file itself: another name of it may be held.
    db->file_ = platform::File::Open(db->path_, {platform::FileAccess::ReadWrite, platform::FileShare::None,
                                                 platform::FileDisposition::OpenAlways});
    if (!db->file_.IsOpen() || !db->writerLock_.CoverFileMade())
        return nullptr;
    if (db->file_.Links() > 1) {
        error = SeveralNames;
        return nullptr;
    }
    db->identity_ = db->file_.Identity();
    // A journal left beside an older file of this name must never be played into the new one.
    if ((db->file_.Size() != 0 && !db->file_.Truncate(0)) || !platform::RemoveFile(JournalPath(db->path_)))
        return nullptr;
    try {
        BlockRef header = db->cache_.GetBlock(db->file_, 0, true, true);
        std::uint8_t* h = header.Mutable();
        std::memcpy(h + header::Magic, header::MagicText, sizeof header::MagicText);
        PutU16(h + header::Version, FormatVersion);
        PutI16(h + header::BlockCount, 2);
        BlockRef groups = db->cache_.GetBlock(db->file_, 1, true, true);
        header.Reset();
        groups.Reset();
        if (!db->cache_.WriteDirtyBlocks(db->file_) || !db->file_.Flush())
            return nullptr;
        db->cache_.FinishFlush(db->shared_);
    } catch (const EngineError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    db->file_.Close();
    if (db->shared_)
        db->writerLock_.Release();
    db->textTableId_ = -1;
    error = NoError;
    return db;
}

std::unique_ptr<DatabaseFile> DatabaseFile::Open(const std::string& path, std::uint32_t flags, std::int32_t& error)
{
    std::unique_ptr<DatabaseFile> db(new (std::nothrow) DatabaseFile(path, flags));
    if (!db) {
        error = OutOfMemory;
        return nullptr;
    }
    // The default mode trusts its cache from one transaction to the next, so nobody else may write the file
    // while this handle lives: a second handle is refused here, not allowed to lose the first one's changes.
    if (!db->shared_ && !db->TakeWriterLock()) {
        error = CannotOpen;
        return nullptr;
    }
    error = db->StartTransaction(TLV_READ);
    if (error != NoError)
        return nullptr;
    db->EndTransaction(1);
    return db;
}

std::int32_t DatabaseFile::SetMemory(std::int32_t kilobytes)
{
    cache_.SetLimit(kilobytes < 0 ? 0 : kilobytes / (BlockSize / 1024));
    return cache_.Limit();
}

bool DatabaseFile::OpenFile(platform::FileAccess access)
{
    // In shared mode another process may hold the file for a moment: about five seconds of retries.
    // Block misses are read through a mapping of the file: scattered index reads then cost no system call.
    // A write transaction maps the file once it has read more than a short one does: for a one-row commit,
    // setting up and taking down the mapping's page tables cost more than its few reads.
    platform::FileOpenOptions options {access, platform::FileShare::None, platform::FileDisposition::OpenExisting,
                                       shared_ ? 10 : 0, 500, true,
                                       access == platform::FileAccess::ReadWrite ? ReadsBeforeMapping : 0};
    file_ = platform::File::Open(path_, options);
    return file_.IsOpen();
}

bool DatabaseFile::NameTakenAnew()
{
    if (!recoveredCopy_.empty() || !identity_.known)
        return false;
    std::string name = platform::RealPathOf(givenPath_);
    if (name == path_ ||
        !platform::same_file_detail::SameIdentity(platform::same_file_detail::IdentityOf(name), identity_))
        return false;
    path_ = std::move(name);
    return true;
}

bool DatabaseFile::OpenFileNamedAnew(platform::FileAccess access)
{
    const std::string was = path_;
    if (!NameTakenAnew())
        return false;
    // The name may lead elsewhere since it was looked at.
    if (OpenFile(access) && platform::same_file_detail::SameIdentity(file_.Identity(), identity_))
        return true;
    file_.Close();
    path_ = was;
    return false;
}

bool DatabaseFile::IsOwnFile() const
{
    // A recovered copy is the handle's own temporary file; where the system tells no identity, nothing can be
    // compared.
    if (!recoveredCopy_.empty() || !identity_.known)
        return true;
    const platform::same_file_detail::Identity opened = file_.Identity();
    return !opened.known || platform::same_file_detail::SameIdentity(opened, identity_);
}

bool DatabaseFile::NameLeadsElsewhere() const
{
    if (!recoveredCopy_.empty() || !identity_.known)
        return false;
    // Looked at afresh: what was found of the name before may be another file's by now.
    platform::same_file_detail::ForgetIdentityOf(path_);
    const platform::same_file_detail::Identity there = platform::same_file_detail::IdentityOf(path_);
    return !there.exists || (there.known && !platform::same_file_detail::SameIdentity(there, identity_));
}

std::int32_t DatabaseFile::OpenOwnFile(platform::FileAccess access)
{
    if (OpenFile(access)) {
        // The file of the handle's first open is its own: the one it holds the writer's lock of and trusts its
        // cache for.
        if (!identity_.known) {
            identity_ = file_.Identity();
            return NoError;
        }
        if (IsOwnFile())
            return NoError;
        // Another file has come under the name (a folder or drive letter pointed elsewhere, a copy put in the
        // file's place): it is neither read, nor rolled back into, nor written.
        file_.Close();
    }
    if (OpenFileNamedAnew(access))
        return NoError;
    return NameLeadsElsewhere() ? Displaced : CannotOpen;
}

bool DatabaseFile::TakeWriterLock()
{
    // Where no companion can be made, the identity lock taken at the open keeps the file for the handle: taken
    // again, it would meet itself.
    if (writerLock_.Held() || writerLock_.HoldsIdentityLock())
        return true;
    writerLock_ = platform::FileLock::Take(path_, shared_ ? 10 : 0, 500);
    // Where the companion file cannot be made no journal can be either, so nobody can change the file.
    return writerLock_.State() != platform::FileLockState::HeldElsewhere;
}

std::int32_t DatabaseFile::StartTransaction(std::uint32_t access)
{
    if (depth_ > 0) {
        ++depth_;
        return NoError;
    }
    // In shared mode the lock is taken for the transaction only; the default mode holds it throughout, and takes
    // it again only where none could be had before (no companion file could be made beside the file).
    // A recovered copy is never written: changes made to it would be lost with it.
    bool readWrite = IsWriteAccess(access);
    Stopwatch timed(statistics_.startSeconds);
    std::int32_t code = NoError;
    if (readWrite && !recoveredCopy_.empty())
        code = CannotOpen;
    else if (shared_ || (!writerLock_.Held() && !writerLock_.HoldsIdentityLock()))
        code = TakeTransactionLock(readWrite);
    if (code == NoError)
        code = BeginOutermost(readWrite);
    if (code != NoError) {
        lastError_ = code;
        if (shared_)
            writerLock_.Release();
    }
    return code;
}

std::int32_t DatabaseFile::TakeTransactionLock(bool readWrite)
{
    // The lock is the one of the file the transaction reads and writes. Where the name now leads elsewhere, it is
    // taken anew first (the folder moved, the link the handle was opened through following it): a lock taken
    // through the old name would be another file's, or none.
    if (NameLeadsElsewhere() && !NameTakenAnew())
        return Displaced;
    if (!TakeWriterLock())
        return NameLeadsElsewhere() ? Displaced : CannotOpen;
    // The name may have come to lead elsewhere while the lock was taken.
    const platform::same_file_detail::Identity& locked = writerLock_.LockedIdentity();
    if (recoveredCopy_.empty() && identity_.known && locked.known &&
        !platform::same_file_detail::SameIdentity(locked, identity_))
        return Displaced;
    // A lock that could not be taken at all keeps no other writer out: it is not taken as free for writing.
    if (readWrite && !writerLock_.Held() && !writerLock_.HoldsIdentityLock())
        return CannotOpen;
    return NoError;
}

std::int32_t DatabaseFile::BeginOutermost(bool readWrite)
{
    const platform::FileAccess access = readWrite ? platform::FileAccess::ReadWrite : platform::FileAccess::Read;
    if (const std::int32_t opened = OpenOwnFile(access); opened != NoError)
        return opened;
    // A journal written beside one name of a file is not found through another (a hard link).
    if (readWrite && file_.Links() > 1) {
        file_.Close();
        return SeveralNames;
    }
    // The journal this handle cleared needs nothing put back: nobody else writes while the handle lives.
    if (!journal_.LeftCleared() && platform::FileExists(JournalPath(path_))) {
        // A commit was cut short: the old blocks go back before anything is read.
        if (!readWrite) {
            file_.Close();
            const std::int32_t reopened = OpenOwnFile(platform::FileAccess::ReadWrite);
            if (reopened == Displaced)
                return Displaced;
            if (reopened != NoError) {
                // Not writable here (read-only media, say): read it as it was, from a recovered copy made of the
                // handle's own file.
                if (!recoveredCopy_.empty())
                    return CannotOpen;
                if (const std::int32_t opened = OpenOwnFile(platform::FileAccess::Read); opened != NoError)
                    return opened;
                const bool recovered = RecoverIntoCopy();
                file_.Close();
                if (!recovered)
                    return CannotOpen;
                return BeginOutermost(readWrite);
            }
        }
        RollbackResult result = RollBack(JournalPath(path_), file_, path_);
        if (result == RollbackResult::Failed || result == RollbackResult::Displaced) {
            file_.Close();
            return result == RollbackResult::Failed ? InputOutput : Displaced;
        }
        cache_.ReleaseAll();
    }
    depth_ = 1;
    readWrite_ = readWrite;
    // Nothing a read transaction changes is ever written, so its misses can be read in place; a write
    // transaction reads in place what it only compares.
    cache_.ServeFromViews(readWrite ? BlockCache::Views::ShortReads : BlockCache::Views::All);
    poison_ = 0;
    pendingTable_ = 0;
    pendingId_ = 0;
    textTableId_ = -1;
    try {
        header_ = cache_.GetBlock(file_, 0, false, true);
        groups_ = cache_.GetBlock(file_, 1, false, true);
        CheckHeader();
        // A file cut short (a copy that stopped half-way, say) lacks blocks its header counts: read, its
        // tables would look empty, and the next write would lose them for good.
        std::int64_t blocks = GetI16(header_.Data() + header::BlockCount);
        CheckStored(file_.Size() >= blocks * BlockSize);
        int version = GetU16(header_.Data() + header::Version);
        if (readWrite && version < FormatVersion) {
            ConvertOldFormat();
            version = FormatVersion;
        }
        directoryOffset_ = version == FormatVersion ? header::Directory : header::OldDirectory;
        spilled_ = false;
        grownFrom_ = -1;
        parkedShare_ = 0;
        // Under a memory limit a write transaction's changes go to the file early, in large batches: each
        // costs a flush of the journal.
        if (readWrite && cache_.Limit() > 0) {
            std::int32_t whole =
                spillBatch_ > 0 ? spillBatch_ : std::max(MinimumSpillBatch, SpillBatchPerLimit * cache_.Limit());
            std::int32_t parked = whole / 4 * ParkedShareOfFour;
            std::int32_t batch = whole - parked;
            if (spillBatch_ == 0)
                batch -= whole / SpillBatchLeftForPins;
            parkedShare_ = static_cast<std::size_t>(parked) * BlockSize;
            unparkedAtOnce_ = std::max(1, batch / 2);
            cache_.SpillWhenDirty(batch, [this] { Spill(); });
        }
        return NoError;
    } catch (const EngineError& error) {
        ForgetPageMaps();
        header_.Reset();
        groups_.Reset();
        depth_ = 0;
        cache_.ReleaseAll();
        file_.Close();
        return error.code;
    } catch (const std::bad_alloc&) {
        ForgetPageMaps();
        header_.Reset();
        groups_.Reset();
        depth_ = 0;
        cache_.ReleaseAll();
        file_.Close();
        return OutOfMemory;
    }
}

namespace {

bool CopyWholeFile(platform::File& source, const std::string& to)
{
    platform::File target = platform::File::Open(to, {platform::FileAccess::ReadWrite, platform::FileShare::None,
                                                      platform::FileDisposition::CreateAlways});
    if (!source.IsOpen() || !target.IsOpen())
        return false;
    std::vector<std::uint8_t> buffer(64 * BlockSize);
    for (std::uint64_t offset = 0;;) {
        std::int64_t read = source.ReadAt(offset, buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (!target.WriteAt(offset, buffer.data(), static_cast<std::size_t>(read)))
            return false;
        offset += static_cast<std::uint64_t>(read);
    }
}

} // namespace

bool DatabaseFile::RecoverIntoCopy()
{
    std::string copy = platform::NewTemporaryPath("tlv");
    if (copy.empty())
        return false;
    // The handle's own file, open here, and the journal beside its name while that name still reaches it.
    platform::File journal =
        platform::File::Open(JournalPath(path_), {platform::FileAccess::Read, platform::FileShare::Read});
    if (!journal.IsOpen() || !file_.StillAt(path_) || !CopyWholeFile(file_, copy) ||
        !CopyWholeFile(journal, JournalPath(copy))) {
        platform::RemoveFile(JournalPath(copy));
        platform::RemoveFile(copy);
        return false;
    }
    recoveredCopy_ = copy;
    recoveredFrom_ = path_;
    path_ = copy;
    return true;
}

void DatabaseFile::CheckHeader() const
{
    const std::uint8_t* h = header_.Data();
    if (std::strncmp(reinterpret_cast<const char*>(h), header::MagicText, sizeof header::MagicText) != 0)
        Fail(NotADatabase);
    int version = GetU16(h + header::Version);
    if (version < OldestFormatVersion || version > FormatVersion)
        Fail(UnknownVersion);
    std::int32_t blocks = GetI16(h + header::BlockCount);
    std::int32_t slots = GetI16(h + header::TableSlots);
    std::int32_t groups = GetI16(h + header::GroupCount);
    CheckStored(blocks >= 2 && slots >= 0 && slots <= MaxTableSlots && groups >= 0 && groups <= MaxGroups);
    if (version == FormatVersion) {
        std::int32_t freeHead = GetI32(h + header::FreeBlockHead);
        CheckStored(freeHead == 0 || (freeHead >= 2 && freeHead < blocks));
    }
}

void DatabaseFile::ConvertOldFormat()
{
    std::uint8_t* h = header_.Mutable();
    std::memmove(h + header::Directory, h + header::OldDirectory, header::DirectoryBytes);
    std::memset(h + header::FreeBlockHead, 0, header::Directory - header::FreeBlockHead);
    PutU16(h + header::Version, FormatVersion);
}

std::int32_t DatabaseFile::EndTransaction(std::int32_t commit)
{
    if (depth_ == 0) {
        lastError_ = NoTransaction;
        return NoTransaction;
    }
    if (--depth_ > 0)
        return NoError;
    Stopwatch timed(statistics_.endSeconds);
    if (pendingId_ != 0 && poison_ == 0 && commit && readWrite_) {
        try {
            SettlePendingRecord();
        } catch (const EngineError& error) {
            poison_ = error.code;
        } catch (const std::bad_alloc&) {
            poison_ = OutOfMemory;
        }
    }
    pendingTable_ = 0;
    pendingId_ = 0;
    cache_.SpillWhenDirty(0, {});
    ForgetPageMaps();
    header_.Reset();
    groups_.Reset();
    // Blocks read in place point into the mapping that the commit's first write ends.
    cache_.ReleaseViews();
    cache_.ServeFromViews(BlockCache::Views::None);
    std::int32_t result = NoError;
    if (poison_ != 0) {
        // An operation failed half-way: what it left must not reach the file.
        Discard();
        if (commit)
            result = poison_;
    } else if (commit && readWrite_) {
        result = Commit();
    } else {
        Discard();
    }
    if (shared_)
        cache_.ReleaseAll();
    else
        cache_.Trim();
    cache_.ReleaseSpareMemory();
    file_.Close();
    if (shared_)
        writerLock_.Release();
    textTableId_ = -1;
    poison_ = 0;
    if (result != NoError)
        lastError_ = result;
    return result;
}

std::int32_t DatabaseFile::Commit()
{
    // Parked lines go first, a part of the batch at a time, after what the batch holds is parked or written.
    if (cache_.ParkedCount() > 0) {
        try {
            Spill(true);
        } catch (const EngineError&) {
            AfterFailedCommit();
            return InputOutput;
        } catch (const std::bad_alloc&) {
            AfterFailedCommit();
            return InputOutput;
        }
    }
    // A transaction that has written early holds a batch of blocks still: its journal reads the old bytes
    // again rather than take memory beyond the batch for copies of them.
    const Changes& changes = ChangedBlocks(cache_.DirtyBlocks(), !spilled_);
    if (changes.blocks.empty() && !spilled_) {
        cache_.FinishFlush(shared_);
        return NoError;
    }
    if (const std::int32_t journaled = Journaled(changes); journaled != NoError) {
        // Without early writes the database file is untouched, and a journal left behind holds nothing that
        // needs putting back.
        if (spilled_)
            AfterFailedCommit();
        else
            Discard();
        return journaled;
    }
    if (!CutGrowth() || !WriteChanges(changes, true)) {
        AfterFailedCommit();
        return InputOutput;
    }
    // A file that has lost its last name holds the commit where nobody will find it: its folder moved to another
    // file system, say, which copies the files (the journal as it was) and then removes them. Not answered done.
    if (file_.HasNoName()) {
        AfterFailedCommit();
        return Displaced;
    }
    // A handle of the shared mode leaves no journal behind for the others to find.
    if (!journal_.End(!shared_)) {
        AfterFailedCommit();
        return InputOutput;
    }
    spilled_ = false;
    ++statistics_.commits;
    cache_.FinishFlush(shared_);
    return NoError;
}

const DatabaseFile::Changes& DatabaseFile::ChangedBlocks(const std::vector<std::int32_t>& flagged, bool keepCopies)
{
    // Kept from one commit to the next, with the memory of a small commit's copies (a large allocation costs
    // more than the commit's writes, under Wine most of all).
    Changes& changes = changes_;
    changes.blocks.clear();
    changes.pieces.clear();
    if (changes.fileBytes.Capacity() > KeptCopies)
        changes.fileBytes.Release();
    changes.fileBytes.Clear();
    // Comparing costs a read of each block's old bytes: worth it for the few blocks of a short transaction,
    // whose changes are a few bytes here and there, not for a large batch, most of whose blocks change
    // throughout; those are written whole.
    std::vector<PieceMask> pieces;
    if (flagged.size() <= MostComparedBlocks) {
        Stopwatch timed(statistics_.compareSeconds);
        pieces = cache_.ChangedPieces(file_, flagged, keepCopies ? &changes.fileBytes : nullptr);
    } else {
        pieces = cache_.TouchedPieces(flagged);
    }
    std::vector<std::int32_t> unchanged;
    for (std::size_t i = 0; i < flagged.size(); ++i) {
        if (pieces[i] == 0) {
            unchanged.push_back(flagged[i]);
            continue;
        }
        changes.blocks.push_back(flagged[i]);
        changes.pieces.push_back(pieces[i]);
        ++statistics_.changed[static_cast<int>(KindOf(flagged[i]))];
    }
    cache_.MarkClean(unchanged);
    statistics_.unchanged += static_cast<std::int64_t>(unchanged.size());
    return changes;
}

void DatabaseFile::CountPiecesWritten(const Changes& changes)
{
    for (std::size_t i = 0; i < changes.blocks.size(); ++i) {
        int pieces = __builtin_popcount(changes.pieces[i]);
        statistics_.pieces[static_cast<int>(KindOf(changes.blocks[i]))] += pieces;
        statistics_.databaseBytes += static_cast<std::int64_t>(pieces) * WritePiece;
    }
}

bool DatabaseFile::WriteChanges(const Changes& changes, bool flush)
{
    CountPiecesWritten(changes);
    {
        Stopwatch timed(statistics_.databaseWriteSeconds);
        if (!cache_.WriteBlocks(file_, changes.blocks, &changes.pieces))
            return false;
    }
    if (!flush)
        return true;
    auto start = std::chrono::steady_clock::now();
    bool flushed = file_.Flush();
    ++statistics_.databaseFlushes;
    statistics_.databaseFlushSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return flushed;
}

void DatabaseFile::NoteKind(std::int32_t n, BlockKind kind)
{
    if (n < 0 || n >= MaxBlocks)
        return;
    if (blockKinds_.empty())
        blockKinds_.assign(static_cast<std::size_t>(MaxBlocks), static_cast<std::uint8_t>(BlockKind::Other));
    blockKinds_[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(kind);
}

BlockKind DatabaseFile::KindOf(std::int32_t n) const
{
    if (n == 0)
        return BlockKind::Header;
    if (n == 1)
        return BlockKind::GroupTable;
    if (n < 0 || static_cast<std::size_t>(n) >= blockKinds_.size())
        return BlockKind::Other;
    return static_cast<BlockKind>(blockKinds_[static_cast<std::size_t>(n)]);
}

WriteStatistics DatabaseFile::Statistics() const
{
    WriteStatistics statistics = statistics_;
    statistics.journal = journal_.Costs();
    statistics.blocksRead = cache_.BlocksRead();
    statistics.spills = spills_;
    statistics.spilledBlocks = spilledBlocks_;
    statistics.blocksInPlace = cache_.BlocksInPlace();
    statistics.changesParked = cache_.ChangesParked();
    statistics.readsUnderLines = cache_.ReadsUnderLines();
    return statistics;
}

const char* tolvane::BlockKindName(BlockKind kind)
{
    switch (kind) {
    case BlockKind::Header: return "header";
    case BlockKind::GroupTable: return "page-map groups";
    case BlockKind::PageMap: return "page map";
    case BlockKind::Descriptor: return "table descriptor";
    case BlockKind::Data: return "data";
    case BlockKind::IndexNode: return "index node";
    case BlockKind::Free: return "free";
    case BlockKind::Other: return "other";
    case BlockKind::Count: break;
    }
    return "?";
}

void DatabaseFile::AfterFailedCommit()
{
    // Put the old blocks back now; when even that fails the journal stays, and the next start or open puts
    // them back. Either way nothing cached can be trusted any more.
    cache_.DropParked();
    UndoSpills();
    cache_.ReleaseAll();
}

bool DatabaseFile::UndoSpills()
{
    spilled_ = false;
    grownFrom_ = -1;
    // From the journal this transaction wrote, read through the handle it wrote it with: whatever has come under
    // its name meanwhile is not that journal.
    if (journal_.IsOpen())
        return journal_.PutBack(file_) != RollbackResult::Failed;
    const RollbackResult result = RollBack(JournalPath(path_), file_, path_);
    return result != RollbackResult::Failed && result != RollbackResult::Displaced;
}

void DatabaseFile::Discard()
{
    // Parked lines go with the transaction, and so do the clean buffers that show them.
    bool parked = cache_.DropParked();
    if (spilled_) {
        // Blocks written early go back from the journal; what the cache holds of them is gone with them.
        UndoSpills();
        cache_.ReleaseAll();
        return;
    }
    // Started for an early write that never came to writing the file.
    if (journal_.IsOpen())
        journal_.Drop();
    if (shared_ || parked)
        cache_.ReleaseAll();
    else
        cache_.Reload(file_);
}

std::int32_t DatabaseFile::Journaled(const Changes& changes, bool flush)
{
    try {
        // The journal's writes; its syncs are counted apart.
        double flushesBefore = journal_.Costs().flushSeconds;
        double writing = 0;
        {
            Stopwatch timed(writing);
            if (!journal_.IsOpen()) {
                // The journal goes beside a name of the file itself: beside another file that has come under
                // the name since the transaction began (the file renamed, another put in its place), that
                // file's next opener would play it back there.
                if (!file_.StillAt(path_) && !NameTakenAnew() && NameLeadsElsewhere())
                    return Displaced;
                // Where the journal cannot be made beside the name taken at the open (a drive letter of the
                // file's folder removed, say), beside the name the file has now, where every opener looks.
                Journal::Begun begun = journal_.Begin(JournalPath(path_), file_, path_);
                if (begun != Journal::Begun::Yes && NameTakenAnew())
                    begun = journal_.Begin(JournalPath(path_), file_, path_);
                if (begun != Journal::Begun::Yes)
                    return begun == Journal::Begun::Displaced ? Displaced : InputOutput;
            }
            for (std::size_t i = 0; i < changes.blocks.size(); ++i)
                for (int k = 0; k < BlockSize / WritePiece; ++k)
                    if ((changes.pieces[i] & (PieceMask {1} << k)) != 0 && !journal_.Covers(changes.blocks[i], k))
                        ++statistics_.journaled[static_cast<int>(KindOf(changes.blocks[i]))];
            if (!journal_.Add(file_, changes.blocks, &changes.pieces, &changes.fileBytes))
                return InputOutput;
        }
        statistics_.journalWriteSeconds += writing - (journal_.Costs().flushSeconds - flushesBefore);
        return !flush || journal_.Flush() ? NoError : InputOutput;
    } catch (const std::bad_alloc&) {
        return InputOutput;
    }
}

void DatabaseFile::Spill(bool everything)
{
    Stopwatch timed(statistics_.spillSeconds);
    std::vector<std::int32_t> toWrite;
    if (parkedShare_ == 0 || everything) {
        toWrite = cache_.SpillableBlocks();
    } else {
        // Only a block the file holds can be read back under its lines.
        std::int64_t size = file_.Size();
        std::int64_t inFile = size < 0 ? 0 : size / BlockSize;
        for (std::int32_t n : cache_.SpillableBlocks()) {
            if (n < inFile && cache_.ParkedBytes() < parkedShare_ && cache_.Park(n)) {
                ++statistics_.parkedBlocks;
                ++statistics_.parked[static_cast<int>(KindOf(n))];
            } else {
                toWrite.push_back(n);
            }
        }
    }
    // With the batch's blocks clean, the parked ones can come back into its buffers to be written. They are
    // once they fill seven eighths of their share (the next batch's lines fit in the rest), or at the commit.
    // Their old contents go to the journal with those of the blocks written now, under one sync.
    const bool writeParked = cache_.ParkedCount() > 0 &&
                             (everything || cache_.ParkedBytes() >= parkedShare_ - parkedShare_ / 8);
    if (writeParked) {
        Changes parked;
        parked.blocks = cache_.ParkedBlocks();
        parked.pieces = cache_.ParkedPieces(parked.blocks);
        if (const std::int32_t journaled = Journaled(parked, false); journaled != NoError) {
            poison_ = journaled;
            Fail(static_cast<ErrorCode>(journaled));
        }
    }
    WriteEarly(toWrite);
    if (writeParked)
        WriteParked();
}

void DatabaseFile::WriteParked()
{
    std::vector<std::int32_t> parked;
    // Those that no buffer holds are written as the file's bytes with their lines laid over, piece by piece,
    // without bringing them in; the others come into buffers and are written as changed blocks.
    Changes inPlace;
    for (std::int32_t n : cache_.ParkedBlocks())
        (cache_.InBuffer(n) ? parked : inPlace.blocks).push_back(n);
    if (!inPlace.blocks.empty()) {
        inPlace.pieces = cache_.ParkedPieces(inPlace.blocks);
        // Journaled already, as a rule, with the early write before.
        ReadyForEarlyWrite(inPlace);
        for (std::int32_t n : inPlace.blocks)
            ++statistics_.changed[static_cast<int>(KindOf(n))];
        CountPiecesWritten(inPlace);
        bool written;
        {
            Stopwatch timed(statistics_.databaseWriteSeconds);
            written = cache_.WriteParkedInPlace(file_, inPlace.blocks, inPlace.pieces);
        }
        if (!written) {
            poison_ = InputOutput;
            Fail(InputOutput);
        }
        ++spills_;
        spilledBlocks_ += static_cast<std::int64_t>(inPlace.blocks.size());
    }
    for (std::size_t first = 0; first < parked.size(); first += static_cast<std::size_t>(unparkedAtOnce_)) {
        std::size_t end = std::min(parked.size(), first + static_cast<std::size_t>(unparkedAtOnce_));
        std::vector<std::int32_t> part;
        for (std::size_t i = first; i < end; ++i) {
            cache_.Unpark(file_, parked[i]);
            // A block held or pinned stays changed, for the commit: its holder may change it further.
            if (cache_.IsSpillable(parked[i]))
                part.push_back(parked[i]);
        }
        WriteEarly(part);
    }
}

void DatabaseFile::ReadyForEarlyWrite(const Changes& changes)
{
    if (const std::int32_t journaled = Journaled(changes); journaled != NoError) {
        poison_ = journaled;
        Fail(static_cast<ErrorCode>(journaled));
    }
    spilled_ = true;
    // Blocks read in place stay valid, and show what is written, unless the file grows past its mapping,
    // which the first write beyond it then ends. So the file grows ahead of the blocks, in steps large enough
    // that the mapping changes only a few times in a large transaction.
    std::uint64_t end = static_cast<std::uint64_t>(changes.blocks.back() + 1) * BlockSize;
    if (!GrowAhead(end)) {
        poison_ = InputOutput;
        Fail(InputOutput);
    }
    if (end > file_.MappedBytes())
        cache_.ReleaseViews();
}

void DatabaseFile::WriteEarly(const std::vector<std::int32_t>& blocks)
{
    if (blocks.empty())
        return;
    const Changes& changes = ChangedBlocks(blocks, false);
    // Their buffers show their parked lines, which the file is about to hold or holds already.
    cache_.ForgetParked(blocks);
    if (changes.blocks.empty())
        return;
    ReadyForEarlyWrite(changes);
    if (!WriteChanges(changes, false)) {
        poison_ = InputOutput;
        Fail(InputOutput);
    }
    cache_.MarkClean(changes.blocks);
    ++spills_;
    spilledBlocks_ += static_cast<std::int64_t>(changes.blocks.size());
}

bool DatabaseFile::GrowAhead(std::uint64_t end)
{
    std::int64_t size = file_.Size();
    if (size < 0)
        return false;
    if (end <= static_cast<std::uint64_t>(size))
        return true;
    constexpr std::uint64_t Largest = static_cast<std::uint64_t>(MaxBlocks) * BlockSize;
    std::uint64_t grown = std::max(end, std::min(Largest, static_cast<std::uint64_t>(size) +
                                                              std::max<std::uint64_t>(size / GrowthDivisor, LeastGrowth)));
    if (grownFrom_ < 0)
        grownFrom_ = size;
    cache_.ReleaseViews();
    return file_.Truncate(grown);
}

bool DatabaseFile::CutGrowth()
{
    if (grownFrom_ < 0)
        return true;
    // What the blocks in use take, or what the file held before, whichever is longer.
    const std::uint8_t* header = cache_.Peek(0);
    if (header == nullptr)
        return false;
    std::uint64_t used = static_cast<std::uint64_t>(GetI16(header + header::BlockCount)) * BlockSize;
    std::uint64_t length = std::max(used, static_cast<std::uint64_t>(grownFrom_));
    grownFrom_ = -1;
    return file_.Truncate(length);
}

void DatabaseFile::RequireTransaction(bool settle)
{
    if (depth_ == 0)
        Fail(NoTransaction);
    if (poison_ != 0)
        Fail(static_cast<ErrorCode>(poison_));
    if (settle && pendingId_ != 0)
        SettlePendingRecord();
}
