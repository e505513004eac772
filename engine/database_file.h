// The engine's handle of one database file: transactions, the header and page-map blocks, block and
// page-map group allocation, the catalogue of tables and the records. The file is open only while a
// transaction runs; in the default mode the handle keeps every other writer out for its whole life. Operations throw EngineError; the interface functions catch it (see Run).
#pragma once

#include "engine/block_cache.h"
#include "engine/descriptor.h"
#include "engine/errors.h"
#include "engine/journal.h"
#include "engine/tolvane.h"
#include "platform/file.h"
#include "platform/file_lock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvane {

enum class TreeCheck; // index_tree.h

// One table for the length of an operation: its id, its descriptor slot and its decoded descriptor.
struct Table {
    std::int32_t id = 0;
    std::int32_t slot = 0;
    TableDescriptor d;

    const ColumnDescriptor& Column(int column) const { return d.columns[column - 1]; }
    ColumnDescriptor& Column(int column) { return d.columns[column - 1]; }
};

// Where a record's slot lies: its data block and the byte offset of its slot word there.
struct RecordPlace {
    BlockRef block;
    int offset = 0;

    explicit operator bool() const { return static_cast<bool>(block); }
    std::int32_t SlotWord() const { return GetI32(block.Data() + offset); }
    const std::uint8_t* Data() const { return block.Data() + offset + SlotWordSize; }
};

// What a block holds, as far as the writes of commits are counted.
enum class BlockKind : std::uint8_t {
    Header,
    GroupTable,
    PageMap,
    Descriptor,
    Data,      // records, long texts among them
    IndexNode,
    Free,      // a link of the free-block chain
    Other,     // not located since the handle was opened
    Count,
};
const char* BlockKindName(BlockKind kind);

// Where the writes of a handle's commits and early writes went, summed since it was opened: for measuring.
struct WriteStatistics {
    static constexpr int Kinds = static_cast<int>(BlockKind::Count);
    std::int64_t commits = 0;           // commits that changed the file
    std::int64_t changed[Kinds] = {};   // blocks whose bytes changed, by kind
    std::int64_t unchanged = 0;         // blocks flagged changed that held what the file held: neither journaled nor written
    std::int64_t journaled[Kinds] = {}; // pieces given a journal entry (a piece's first write in a transaction)
    std::int64_t pieces[Kinds] = {};    // pieces of WritePiece bytes written to the database file
    std::int64_t databaseBytes = 0;
    std::int64_t databaseFlushes = 0;
    double databaseFlushSeconds = 0;
    JournalCosts journal;
    // Where the time of transactions went, in seconds: the outermost starts (opening the file, the header
    // blocks), the outermost ends (all of the commit or discard, closing the file included), the early writes
    // and, within the commits and early writes, reading the file's bytes to compare, writing the journal and
    // writing the file (the syncs apart, counted above).
    double startSeconds = 0;
    double endSeconds = 0;
    double spillSeconds = 0; // the early writes of transactions, all of each
    std::int64_t spills = 0;
    std::int64_t spilledBlocks = 0;
    std::int64_t parkedBlocks = 0; // changed blocks parked in lines instead of written early (see Spill)
    std::int64_t parked[Kinds] = {}; // the same by kind
    // Index nodes and records changed as parked lines of a block in no buffer, and reads of records and nodes
    // served from the file's bytes under parked lines: neither brought a block in (see WriteNode).
    std::int64_t changesParked = 0;
    std::int64_t readsUnderLines = 0;
    double compareSeconds = 0;
    double journalWriteSeconds = 0;
    double databaseWriteSeconds = 0;
    // Misses of the cache: blocks read from the file into a buffer and blocks read in place; and the index
    // nodes read, a node step each.
    std::int64_t blocksRead = 0;
    std::int64_t blocksInPlace = 0;
    std::int64_t nodeReads = 0;
};

// Adds the seconds since it was made to a figure when it goes.
class Stopwatch {
public:
    explicit Stopwatch(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~Stopwatch() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace tolvane

struct DatabaseFile {
public:
    static std::unique_ptr<DatabaseFile> Create(const std::string& path, std::uint32_t flags, std::int32_t& error);
    static std::unique_ptr<DatabaseFile> Open(const std::string& path, std::uint32_t flags, std::int32_t& error);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    std::int32_t LastError() const { return lastError_; }
    // The identity of the file the handle opened, from its own open of it, and the name it reaches that file by
    // now (for a recovered copy, the file's name, not the copy's).
    platform::same_file_detail::Identity FileIdentity() const { return identity_; }
    const std::string& FileName() const { return recoveredCopy_.empty() ? path_ : recoveredFrom_; }
    std::int32_t StartTransaction(std::uint32_t access);
    std::int32_t EndTransaction(std::int32_t commit);
    std::int32_t MemoryUsage() const { return cache_.LoadedCount() * (tolvane::BlockSize / 1024); }
    std::int32_t SetMemory(std::int32_t kilobytes);
    // How many more changed blocks a write transaction holds before it writes or parks them early (see Spill),
    // three quarters of them taken as the parked lines' share (none below four blocks); 0 for
    // the default, which grows with the memory limit. Without a limit nothing is written early.
    void SetSpillBatch(std::int32_t blocks) { spillBatch_ = blocks < 0 ? 0 : blocks; }
    std::int32_t SpillBatch() const { return spillBatch_; }
    // Changed blocks written early so far by this handle, and the early writes that did it.
    std::int64_t SpilledBlocks() const { return spilledBlocks_; }
    std::int32_t Spills() const { return spills_; }
    tolvane::WriteStatistics Statistics() const;

    // Runs one operation: sets the last error to 0, runs it, and on an EngineError records the code and
    // answers failure(code). A failure after the operation changed blocks leaves the transaction unable to
    // commit: its end then discards it and answers the code.
    template <typename Body, typename Failure> auto Run(Body&& body, Failure&& failure) -> decltype(body());

    // Catalogue (catalogue.cpp).
    std::int32_t AddTable(TableDefinition& definition);
    void DeleteTable(std::int32_t table);
    std::int32_t GetTableId(const char* name);
    void GetTable(std::int32_t table, TableDefinition& definition);
    void GetColumn(std::int32_t table, std::int32_t column, ColumnInfo& info);
    void AddIndex(std::int32_t table, std::int32_t column);
    void RemoveIndex(std::int32_t table, std::int32_t column);

    // Records (records.cpp).
    std::int32_t NewId(std::int32_t table);
    // The id read: `id` itself, or with skip the first live id from it on.
    std::int32_t ReadRecord(std::int32_t table, std::int32_t id, void* buffer, bool skip);
    void WriteRecord(std::int32_t table, std::int32_t id, const void* data);
    void DeleteRecord(std::int32_t table, std::int32_t id);
    std::int32_t NumberOfRecords(std::int32_t table);
    // The most records that can still be added to the table, counting the blocks left in the file as its own.
    std::int32_t RoomForRecords(std::int32_t table);
    std::int32_t GetField(std::int32_t table, std::int32_t column, std::int32_t id, void* buffer, std::int32_t length);
    void SetField(std::int32_t table, std::int32_t column, std::int32_t id, const void* data, std::int32_t length);

    // Index walks and search (index_tree.cpp).
    std::int32_t FirstInIndex(std::int32_t table, std::int32_t column, bool last);
    std::int32_t NextInIndex(std::int32_t table, std::int32_t column, std::int32_t id, bool withDuplicates,
                             bool backwards);
    std::int32_t FindNextRecord(std::int32_t previous, std::int32_t table, std::int32_t column, const void* key);
    // The height of a column's index tree as its root records it (0 when empty or not indexed): for measuring.
    std::int32_t IndexHeight(std::int32_t table, std::int32_t column);
    // Every record whose column holds `key`, in the order FindNextRecord gives them, handed to `take`: the
    // table is loaded once, and the cost is linear in the records met however the file is damaged.
    void FindEveryRecord(std::int32_t table, std::int32_t column, const void* key,
                         const std::function<void(std::int32_t)>& take);

    // Equality search: the table of a search, loaded once (`column` set to the column's number), and the
    // record after `previous` (0: the first) whose column holds `key`.
    tolvane::Table LoadForSearch(std::int32_t table, std::int32_t column, const void* key, int& columnNumber);
    std::int32_t NextEqualRecord(tolvane::Table& table, int column, const std::uint8_t* key,
                                 std::int32_t previous);

    // Pieces shared by the operations.
    // Fails outside a transaction, or with the error that broke this one. A record that tlvNewID issued and
    // that has not been written yet enters its indexes here (see NewId), unless `settle` is false.
    void RequireTransaction(bool settle = true);
    tolvane::Table LoadTable(std::int32_t table);
    void SaveTable(const tolvane::Table& table);
    static std::int32_t ColumnNumber(const tolvane::Table& table, std::int32_t column);
    tolvane::RecordPlace LocateRecord(const tolvane::Table& table, std::int32_t id, bool allocate);
    // The node block of an index node and the node's offset there; an empty block when none exists and
    // `allocate` is false.
    tolvane::RecordPlace LocateNode(std::int32_t group, std::int32_t id, bool allocate);
    // A record's bytes (from its slot word on) or a node's bytes for a read that is over before the next call
    // to the cache, as the block cache's ReadBlock; null when their block was never allocated.
    const std::uint8_t* RecordForReading(const tolvane::Table& table, std::int32_t id);
    const std::uint8_t* NodeForReading(std::int32_t group, std::int32_t id);
    // Stores a node's NodeSize bytes.
    void WriteNode(std::int32_t group, std::int32_t id, const std::uint8_t* bytes);
    // Whether a change of a block that no buffer holds may go into parked lines now: in a large write
    // transaction (one that has written early) while they take less than their share, written first when full.
    bool ParkedLinesTakeMore();
    // Changes `length` bytes at `at` of a record's stored bytes (its slot word first) as parked lines, where
    // its block is in no buffer and the transaction is large (see WriteNode); false, with nothing changed,
    // when it cannot go that way.
    bool ChangeRecordParked(const tolvane::Table& table, std::int32_t id, int at, const std::uint8_t* bytes,
                            int length);
    // The cache's ChangeParked for a block of the given kind, counted.
    bool ChangeParked(std::int32_t n, tolvane::BlockKind kind, int offset, const std::uint8_t* bytes, int length);
    // Where a record's or node's bytes lie when their block and its page map are loaded, else null; only a
    // hint for the processor's cache, nothing is read from the file or counted.
    const std::uint8_t* PeekRecord(const tolvane::Table& table, std::int32_t id) const;
    const std::uint8_t* PeekNode(std::int32_t group, std::int32_t id) const;
    // The tail last seen of the chain of equal keys that begins at `head` in the index of `group`, or 0: a hint
    // that the caller checks against the tree, so that appending to a long chain costs no walk along it.
    std::int32_t ChainTailHint(std::int32_t group, std::int32_t head) const;
    void NoteChainTail(std::int32_t group, std::int32_t head, std::int32_t tail);
    // Makes the slot live and stores the data; with `indexed`, moves the record in every index of its table.
    void PutRecord(tolvane::Table& table, std::int32_t id, const std::uint8_t* data, bool indexed = true);
    // PutRecord's way for a record of a block that no buffer holds, in a large transaction: its bytes as parked
    // lines. False, with nothing changed, when it cannot go that way.
    bool PutRecordParked(tolvane::Table& table, std::int32_t id, const std::uint8_t* data, bool indexed);
    // Takes a record out of a column's index and puts it back by its new data (the whole record's), as a
    // write does; `sameValue` tells that the column's bytes did not change.
    void MoveInIndex(tolvane::Table& table, int column, std::int32_t id, const std::uint8_t* data, bool sameValue);
    bool IsLive(const tolvane::Table& table, std::int32_t id);

    bool InTransaction() const { return depth_ > 0; }
    // Whether a failed operation has left the running transaction unable to commit.
    bool Broken() const { return poison_ != 0; }

    // Consistency checks for tests and fuzzing (consistency.cpp), not part of the interface. Each answers ""
    // when all is well, else the first fault found, and never throws.
    // The block cache (BlockCache::Check, with the references this object holds), the memory figure, and
    // between transactions: no block changed, held or read in place. Whatever the file holds, this must pass.
    std::string CheckCache() const;
    // Every index of every table (IndexTree::Check), and that each holds the table's live records, all but a
    // record issued and not yet written. Needs a transaction, and reads through the cache as the walks do; a
    // transaction broken by a failed operation is not looked at, since its end throws its changes away.
    std::string CheckIndexes(tolvane::TreeCheck rules);

private:
    DatabaseFile(const std::string& path, std::uint32_t flags);

    // Transactions (database_file.cpp).
    bool OpenFile(platform::FileAccess access);
    // The file's real name taken anew from the name the handle was opened with, where the name taken at the
    // open no longer serves (a drive letter of its folder removed under Wine, a folder moved): true, with
    // path_ set to it, when it differs and reaches the handle's own file. Never for a recovered copy.
    bool NameTakenAnew();
    // OpenFile by the name taken anew; false, with path_ as it was, when that is no name of the handle's file.
    bool OpenFileNamedAnew(platform::FileAccess access);
    // Opens the handle's own file for a transaction: by its name, or where that leads to another file or to
    // none, by the name taken anew. NoError; Displaced when no name reaches the file (it was moved, renamed or
    // replaced by another file); CannotOpen when it is there but cannot be opened now.
    std::int32_t OpenOwnFile(platform::FileAccess access);
    // Whether the file just opened is the one the handle opened first (always, where the system tells no
    // identity).
    bool IsOwnFile() const;
    // Whether the handle's name now leads to no file or to another one than its own.
    bool NameLeadsElsewhere() const;
    // Takes the one-writer lock: false when another handle holds it.
    bool TakeWriterLock();
    // Takes the one-writer lock for an outermost transaction (in shared mode, or where none could be had
    // before): the lock of the file the handle opened. NoError; Displaced when no name reaches that file;
    // CannotOpen when another handle holds it, or for writing when no lock can be had at all.
    std::int32_t TakeTransactionLock(bool readWrite);
    // For a file that holds an interrupted commit but cannot be written here: copies it (from the handle's own
    // file, open for reading) and its journal to a temporary file, where the next start puts the old blocks
    // back. The handle then reads the file as it was before that commit and refuses to write. False when no
    // copy can be made.
    bool RecoverIntoCopy();
    std::int32_t BeginOutermost(bool readWrite);
    std::int32_t Commit();
    void Discard();
    void AfterFailedCommit();
    // Before the cache grows beyond a batch: parks the changed blocks that nothing holds whose changes are a
    // few lines of a block the file holds, while the parked lines take less than their share of the batch,
    // and writes the others early (WriteEarly); once the parked lines fill most of their share, they are
    // written too (WriteParked), their old contents journaled under the same sync. With `everything` (the
    // commit) nothing is parked and every parked block is written.
    void Spill(bool everything = false);
    // Writes the given changed blocks early, their old contents first made durable in the journal, and lets
    // them go as clean ones; throws InputOutput (breaking the transaction) on failure.
    void WriteEarly(const std::vector<std::int32_t>& blocks);
    // Writes every parked block early, a part of the batch at a time; throws as WriteEarly.
    void WriteParked();
    // The blocks among `flagged` whose bytes differ from the file's, with the pieces that do; the others are
    // marked clean, since the file holds them already. With `keepCopies`, the file's bytes of the blocks
    // compared are kept for the journal.
    struct Changes {
        std::vector<std::int32_t> blocks;
        std::vector<tolvane::PieceMask> pieces;
        tolvane::BlockCopies fileBytes; // what the file held of the blocks compared, for the journal
    };
    const Changes& ChangedBlocks(const std::vector<std::int32_t>& flagged, bool keepCopies);
    // Makes the old contents of the changed blocks durable in the journal (begun when none is open): NoError;
    // Displaced when no name reaches the file to put a journal beside; InputOutput on any other failure.
    // Without `flush` they are only written: the next flush makes them durable.
    std::int32_t Journaled(const Changes& changes, bool flush = true);
    // Writes the changed pieces to the file; with `flush`, makes them durable. False on failure.
    bool WriteChanges(const Changes& changes, bool flush);
    // Counts the pieces of the changed blocks about to be written, and their bytes.
    void CountPiecesWritten(const Changes& changes);
    // Before blocks are written inside the transaction: their old contents durable in the journal and the
    // file grown ahead of them, failing the transaction when either cannot be done.
    void ReadyForEarlyWrite(const Changes& changes);
    // Remembers what block n holds, for counting the writes.
    void NoteKind(std::int32_t n, tolvane::BlockKind kind);
    tolvane::BlockKind KindOf(std::int32_t n) const;
    // Lengthens the file ahead of an early write that ends at `end`, once its journal is durable; false on
    // failure. CutGrowth, at the commit, gives back what the transaction did not use.
    bool GrowAhead(std::uint64_t end);
    bool CutGrowth();
    // Puts back what early writes changed in the file; false when the journal must stay for a later start.
    bool UndoSpills();
    void CheckHeader() const;
    void ConvertOldFormat();

    // Blocks and groups (storage.cpp).
    tolvane::BlockRef Block(std::int32_t n, bool pin);
    std::int32_t HeaderField16(int offset) const;
    void SetHeaderField16(int offset, std::int32_t value);
    std::int32_t TakeBlockNumber();
    tolvane::BlockRef AllocateBlock();
    void FreeBlock(std::int32_t n);
    void CheckBlockNumber(std::int32_t n) const;
    std::int32_t GroupSlot(std::int32_t group, int slot) const;
    // A page-map group for a table or an index; -1 once the group count has reached the last group.
    std::int32_t AllocateGroup(bool forIndex);
    void ReleaseGroup(std::int32_t group);
    // The number of the block that holds a chunk of a group's records or nodes, through the group's page
    // maps; 0 when there is none and `allocate` is false.
    std::int32_t ChunkBlock(std::int32_t group, std::int32_t chunk, bool allocate);
    tolvane::BlockRef LocateBlock(std::int32_t group, std::int32_t chunk, bool allocate);
    const std::uint8_t* PeekBlock(std::int32_t group, std::int32_t chunk) const;
    void ForgetPageMaps(std::int32_t group);
    void ForgetPageMaps();
    tolvane::BlockRef DescriptorBlock(std::int32_t slot, bool allocate);

    // Catalogue and records helpers.
    std::int32_t TableSlots() const { return HeaderField16(tolvane::header::TableSlots); }
    void FillIndex(tolvane::Table& table, int column);
    void DropIndex(tolvane::Table& table, int column);
    std::int32_t LongTextTable();
    void DeleteTextChain(std::int32_t first);
    void WriteLongText(tolvane::Table& table, int column, std::int32_t id, const std::uint8_t* text,
                       std::int32_t length);
    std::int32_t ReadLongText(std::int32_t first, std::uint8_t* buffer, std::int32_t length);
    void EnsureRoomForBlocks(int blocks);
    void SettlePendingRecord();

    std::int32_t lastError_ = 0;
    // The full path the handle was opened with, and the file's real name taken from it (see NameTakenAnew).
    std::string givenPath_;
    std::string path_;
    // The file's identity, from its first open: a name taken anew must reach this file.
    platform::same_file_detail::Identity identity_;
    bool shared_ = false;
    // The one-writer lock: held for the handle's whole life in the default mode, whose cache trusts the file
    // between transactions; in shared mode only while an outermost transaction runs.
    platform::FileLock writerLock_;
    // The temporary copy that path_ names after RecoverIntoCopy; "" for the file itself. And the file's name
    // then.
    std::string recoveredCopy_;
    std::string recoveredFrom_;
    int depth_ = 0;
    bool readWrite_ = false;
    platform::File file_;
    std::int32_t textTableId_ = -1; // -1: not looked up in this transaction
    tolvane::BlockRef header_;
    tolvane::BlockRef groups_;
    std::vector<tolvane::BlockRef> pageMaps_ = std::vector<tolvane::BlockRef>(tolvane::MaxGroups * tolvane::GroupSlots);
    int directoryOffset_ = tolvane::header::Directory;
    std::int32_t poison_ = 0;
    // The record issued last whose zero key has not entered the indexes yet, so that the write that usually
    // follows puts it there once, with its real key.
    std::int32_t pendingTable_ = 0;
    std::int32_t pendingId_ = 0;
    std::uint64_t changesBefore_ = 0; // the cache's change counter when the running operation began
    tolvane::BlockCache cache_;
    // The journal of the running write transaction once it has written blocks early (spilled_), and what
    // early writing has done.
    tolvane::Journal journal_;
    bool spilled_ = false;
    std::int64_t grownFrom_ = -1; // the file's length before GrowAhead first lengthened it, or -1
    std::int32_t spillBatch_ = 0;
    std::size_t parkedShare_ = 0;    // bytes the parked lines may take in the running transaction
    std::int32_t unparkedAtOnce_ = 1; // parked blocks brought back into buffers at a time to be written
    std::int64_t spilledBlocks_ = 0;
    std::int32_t spills_ = 0;
    std::vector<std::uint8_t> blockKinds_; // by block number, once a block was located
    std::unordered_map<std::uint64_t, std::int32_t> chainTails_; // by group and head (see ChainTailHint)
    tolvane::WriteStatistics statistics_;
    Changes changes_; // of the running commit or early write
};

template <typename Body, typename Failure> auto DatabaseFile::Run(Body&& body, Failure&& failure) -> decltype(body())
{
    changesBefore_ = cache_.ChangeCounter();
    tolvane::ErrorCode code;
    try {
        lastError_ = 0;
        return body();
    } catch (const tolvane::EngineError& error) {
        code = error.code;
    } catch (const std::bad_alloc&) {
        code = tolvane::OutOfMemory;
    }
    lastError_ = code;
    if (depth_ > 0 && cache_.ChangeCounter() != changesBefore_ && poison_ == 0)
        poison_ = code;
    return failure(code);
}
