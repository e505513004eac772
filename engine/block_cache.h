// The block cache of one database file: 8192-byte buffers by block number with dirty, pin and use counts
// and a soft limit on how many are held. It writes nothing by itself; the transaction end decides.
// A block handed out (a BlockRef) stays loaded for as long as any BlockRef to it lives.
//
// Once the cache holds as many blocks as its limit allows, a read transaction's further misses are served in
// place from a private copy-on-write view of the file instead of evicting blocks to copy them in. Such a block
// holds no buffer of the cache, so it neither counts against the limit nor is ever evicted; all of them go
// when the transaction ends, before the file closes, while the blocks in buffers stay for the next one.
// A write transaction reads in place only what it reads to compare (ReadBlock), from the read-only mapping
// of the file: a block it asks for by reference, to change or to hold, is copied into a buffer first.
//
// A write transaction's changed blocks cannot be let go until they are written. So that they do not grow
// without bound, the transaction can have them written early: each time a batch more of them are held, the
// cache calls back before it brings in another block, and the callback writes the changed blocks that
// nothing holds (SpillableBlocks) and marks them clean (MarkClean). From the first such call on, the cache
// holds up to a batch of blocks, clean ones too, whatever its limit: memory that the changed blocks have
// taken anyway, and clean blocks kept in it spare the transaction reading again what it is about to change.
// Instead of being written, a changed block whose changes leave a quarter of its lines untouched can be parked
// (see ParkedLines): it is then clean, may go, and comes back with its lines laid over the file's bytes; it is
// never read in place while parked.
#pragma once

#include "engine/block_copies.h"
#include "engine/block_pool.h"
#include "engine/parked_lines.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class File;
}

namespace tolvane {

class BlockCache;

// A block goes to the file in pieces of the systems' page size: a change of a few bytes costs the page it
// lies in, not the whole block. Bit k of a mask stands for the piece at k * WritePiece.
constexpr int WritePiece = 4096;
using PieceMask = std::uint32_t;
constexpr PieceMask WholeBlockPieces = (PieceMask {1} << (BlockSize / WritePiece)) - 1;

class BlockRef {
public:
    BlockRef() = default;
    BlockRef(const BlockRef& other);
    BlockRef& operator=(const BlockRef& other);
    BlockRef(BlockRef&& other) noexcept;
    BlockRef& operator=(BlockRef&& other) noexcept;
    ~BlockRef();

    explicit operator bool() const { return data_ != nullptr; }
    std::int32_t Number() const { return number_; }
    const std::uint8_t* Data() const { return data_; }
    // The buffer for changing it: flags the block dirty first, so nothing changes unrecorded.
    std::uint8_t* Mutable();
    // The same, for changing only the `length` bytes at `offset`: an early write of the block then writes
    // only the pieces that such changes touched.
    std::uint8_t* Mutable(int offset, int length);
    void Reset();

private:
    friend class BlockCache;
    BlockRef(BlockCache* cache, std::int32_t number, std::uint8_t* data);

    BlockCache* cache_ = nullptr;
    std::int32_t number_ = -1;
    std::uint8_t* data_ = nullptr;
};

class BlockCache {
public:
    static constexpr int InitialSlots = 100;

    BlockCache();
    ~BlockCache();
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    // The buffer of block n, read from the file unless loaded; a new block is zero-filled and dirty instead.
    // Fails with InputOutput (unreadable or damaged number) or OutOfMemory.
    BlockRef GetBlock(platform::File& file, std::int32_t n, bool isNew, bool pin);
    // Block n for a read that is over before the next call to the cache: asked for as GetBlock asks (use
    // count, pin flag, the same failures) but without a reference, whose bookkeeping a short read can spare.
    const std::uint8_t* ReadBlock(platform::File& file, std::int32_t n, bool pin)
    {
        return Ask(file, n, false, pin, true);
    }
    // The `length` bytes at `offset` of block n for a read as ReadBlock's. A write transaction's full cache does
    // not bring in a block whose changes are parked and that no buffer holds: the bytes come from the file in
    // place, with the parked lines laid over where they touch the range (in a buffer of the cache's own, valid
    // until the next call to the cache).
    const std::uint8_t* ReadBytes(platform::File& file, std::int32_t n, int offset, int length);
    // Changes `length` bytes at `offset` of block n without bringing it in: in a write transaction, a block
    // that no buffer holds and that lies in the file takes them as parked lines over the file's bytes (it
    // is then never read in place, see Load). False, with nothing changed, when a buffer holds the block, when
    // it would then keep more than ParkedLines::MostLines lines, or when the file cannot be read in place:
    // the caller then changes it through GetBlock.
    bool ChangeParked(platform::File& file, std::int32_t n, int offset, const std::uint8_t* data, int length);
    // Calls the early-write callback now, as a miss would once a batch more changed blocks are held.
    void SpillNow();
    // Whether the early-write callback was called since SpillWhenDirty: the transaction is a large one.
    bool Spilled() const { return spilled_; }
    // -1 when n is not loaded, else 0.
    int FlagDirty(std::int32_t n);

    // Parking. A changed block that could be written early (IsSpillable) parks its changed lines, unless it
    // would then keep more than ParkedLines::MostLines of them or was changed whole; false when it does not.
    // Parked, it is clean.
    bool Park(std::int32_t n);
    // Brings a parked block into a buffer and makes it a changed block again, its parked lines among its
    // changes. The block is then written like any other, early or at the commit.
    void Unpark(platform::File& file, std::int32_t n);
    // The given blocks hold no parked lines any more: their buffers, with the lines in them, were written.
    void ForgetParked(const std::vector<std::int32_t>& blocks);
    // Forgets every parked line, for a transaction given up; true when there were some (the buffers that show
    // them must go too).
    bool DropParked();
    std::vector<std::int32_t> ParkedBlocks() const { return parked_.Blocks(); }
    bool IsParked(std::int32_t n) const { return parked_.Holds(n); }
    std::size_t ParkedCount() const { return parked_.Count(); }
    std::size_t ParkedBytes() const { return parked_.Bytes(); }
    // A changed block in a buffer that nothing holds or pins: one that may be written early or parked.
    bool IsSpillable(std::int32_t n) const;
    // Releases unpinned blocks not in use: rule 0 all, rule 1 those never asked for, rule 2 the clean ones
    // asked for fewer than `threshold` times (any count when threshold is 0).
    void Drop(int rule, std::uint32_t threshold);

    // Commit, in two steps around the journal: the dirty block numbers in ascending order, writing them,
    // then marking them clean and releasing the blocks asked for less often than there were commits.
    std::vector<std::int32_t> DirtyBlocks() const;
    bool WriteDirtyBlocks(platform::File& file);
    // Writes the given changed blocks in ascending order (neighbours together); false on a failed write.
    // With `pieces` (one mask for each block, as ChangedPieces gives them) only the pieces named are written.
    bool WriteBlocks(platform::File& file, const std::vector<std::int32_t>& blocks,
                     const std::vector<PieceMask>* pieces = nullptr);
    // For each of the given loaded blocks, the pieces whose bytes differ from what the file holds there now:
    // all of them for a block that lies past the file's end or cannot be read, none for a block that was
    // flagged changed but holds what the file holds. With `copies`, the file's bytes of every block read are
    // added to it, for the journal to take instead of reading them again.
    std::vector<PieceMask> ChangedPieces(platform::File& file, const std::vector<std::int32_t>& blocks,
                                         BlockCopies* copies = nullptr) const;
    // Marks the given blocks clean, so that they may go; for blocks whose contents are in the file.
    void MarkClean(const std::vector<std::int32_t>& blocks);
    // Early writing: `spill` is called before a block is brought in whenever `batch` more changed blocks are
    // held than after the last call (or now); an empty function ends it. It may throw; then nothing is brought in.
    void SpillWhenDirty(std::int32_t batch, std::function<void()> spill);
    // The changed blocks in buffers that may be written early: unpinned and held by no reference (whose holder
    // may write through the buffer without asking again). In ascending order.
    std::vector<std::int32_t> SpillableBlocks() const;
    // For each of the given changed blocks, the pieces that its changes and its parked lines touched.
    std::vector<PieceMask> TouchedPieces(const std::vector<std::int32_t>& blocks) const;
    // For each of the given parked blocks, the pieces that its parked lines (and its changes, when changed)
    // touched: what writing it will write.
    std::vector<PieceMask> ParkedPieces(const std::vector<std::int32_t>& blocks) const;
    // Writes the given parked blocks that no buffer holds without bringing them in: each of the pieces named
    // (one mask for each block) is the file's bytes with the parked lines laid over, in ascending order,
    // neighbours together. Then their lines are forgotten. False on a failed write (the lines then stay).
    bool WriteParkedInPlace(platform::File& file, const std::vector<std::int32_t>& blocks,
                            const std::vector<PieceMask>& pieces);
    std::int32_t DirtyCount() const { return dirtyCount_; }
    void FinishFlush(bool releaseAll);
    // Discard: reads every dirty block back; one that lies past the end of the file, or cannot be read, is
    // released instead.
    void Reload(platform::File& file);
    // Brings the loaded count down towards the limit as a miss would (the limit stays soft).
    void Trim() { MakeRoom(); }
    // Releases every block not in use, dirty or not.
    void ReleaseAll();
    // Gives back the pool's memory that the work since the last call did not need (see BlockPool).
    void ReleaseSpareMemory()
    {
        pool_.ReleaseSpareArenas();
        if (parked_.Count() == 0)
            parked_.GiveBackMemory();
    }

    // Which misses of a full cache are served in place from the file's mapping, where it has one.
    enum class Views {
        None,
        ShortReads, // ReadBlock's, from the read-only mapping; a block asked for by reference moves to a buffer
        All,        // every miss, from the private view (for transactions that write nothing)
    };
    void ServeFromViews(Views use) { viewUse_ = use; }
    // Releases every block served from a view, with whatever changes it holds; none may be in use. Before
    // anything is written to the file, whose writes end the mapping.
    void ReleaseViews();
    std::int32_t ViewCount() const { return static_cast<std::int32_t>(views_.size()); }

    void SetLimit(std::int32_t blocks) { limit_ = blocks < 0 ? 0 : blocks; }
    std::int32_t Limit() const { return limit_; }
    std::int32_t LoadedCount() const { return static_cast<std::int32_t>(loaded_.size()); }
    std::int32_t SlotCount() const { return static_cast<std::int32_t>(slots_.size()); }
    std::uint32_t Generation() const { return generation_; }
    // Grows with every change of a buffer, so a caller can tell whether an operation changed anything.
    std::uint64_t ChangeCounter() const { return changes_; }
    // A block is loaded when it is at hand, in a buffer or in a view.
    bool IsLoaded(std::int32_t n) const;
    // The buffer of a loaded block without asking for it (no use count, no reference), or null: for hints.
    const std::uint8_t* Peek(std::int32_t n) const { return IsLoaded(n) ? buffers_[n] : nullptr; }
    bool IsDirty(std::int32_t n) const;
    // Whether block n is in a buffer (loaded, and not read in place).
    bool InBuffer(std::int32_t n) const { return IsLoaded(n) && !slots_[n].inView; }
    std::uint32_t UseCount(std::int32_t n) const;
    // Buffers of the pool in use: what the loaded blocks hold.
    int BufferCount() const { return pool_.BuffersInUse(); }
    // Misses since the cache was made: blocks read from the file into a buffer, and blocks served in place.
    std::int64_t BlocksRead() const { return blocksRead_; }
    std::int64_t BlocksInPlace() const { return blocksInPlace_; }
    // Reads and changes of parked blocks served without bringing the block in.
    std::int64_t ReadsUnderLines() const { return readsUnderLines_; }
    std::int64_t ChangesParked() const { return changesParked_; }

    // "" when the bookkeeping is consistent, else the first fault found: the slots, the lists of loaded,
    // viewed and evictable blocks, the buffer of every block, the pool's buffers against the loaded count, the
    // flags of blocks not loaded, and the references: `held` names the block of every BlockRef alive, one
    // entry for each. For tests and fuzzing.
    std::string Check(const std::vector<std::int32_t>& held) const;

private:
    friend class BlockRef;
    // The state of a block besides its buffer.
    struct Slot {
        bool inView = false;
        bool dirty = false;
        bool pinned = false;
        LineMask dirtyLines = 0; // of a dirty block, the lines its changes touched (and so the pieces)
        std::uint32_t useCount = 0;
        std::uint32_t inUse = 0;
        std::int32_t listIndex = -1;      // position in loaded_, or in views_ for a block in a view
        std::int32_t evictableIndex = -1; // position in evictable_
    };

    // How many blocks the cache may hold before it lets clean ones go or reads in place.
    std::int32_t Room() const { return spilled_ && spillBatch_ > limit_ ? spillBatch_ : limit_; }
    bool Evictable(std::int32_t n) const
    {
        const Slot& slot = slots_[n];
        return buffers_[n] && !slot.inView && !slot.dirty && !slot.pinned && slot.inUse == 0;
    }
    template <typename Change> void Update(std::int32_t n, Change change);
    void SetEvictable(std::int32_t n, bool evictable);
    void Release(std::int32_t n);
    // Asks for block n: loads it when missing, counts the use and sets the pin flag; its buffer.
    std::uint8_t* Ask(platform::File& file, std::int32_t n, bool isNew, bool pin, bool shortRead);
    // Brings a missing block in: from the file's view, or into a buffer of the pool.
    void Load(platform::File& file, std::int32_t n, bool isNew, bool shortRead);
    // A buffer of the pool, making room first; fails with OutOfMemory.
    std::uint8_t* TakeBuffer();
    // Moves a block read in place into a buffer, for a write transaction that may change it.
    void CopyIntoBuffer(std::int32_t n);
    // Puts block n into the list, remembering where; takes it out again, moving the last one into its place.
    void Enlist(std::vector<std::int32_t>& list, std::int32_t n);
    void Unlist(std::vector<std::int32_t>& list, std::int32_t n);
    void MakeRoom();
    void Acquire(std::int32_t n);
    void Unacquire(std::int32_t n);
    void MarkDirty(std::int32_t n, LineMask lines);
    void MarkClean(std::int32_t n);

    BlockPool pool_;
    std::vector<Slot> slots_;
    // By block number: a buffer of the pool, the block's place in the file's view, or null. Kept apart from
    // the slots so that finding a loaded block touches as little memory as can be.
    std::vector<std::uint8_t*> buffers_;
    std::vector<std::int32_t> loaded_; // blocks in buffers of the pool
    std::vector<std::int32_t> views_;  // blocks in the file's view
    Views viewUse_ = Views::None;
    std::int32_t limit_ = 0;
    std::uint32_t generation_ = 0;
    // The loaded blocks a full cache may let go (clean, unpinned, not in use), kept as a list so that making
    // room costs what there is to release, not what is loaded.
    std::vector<std::int32_t> evictable_;
    std::uint64_t changes_ = 0;
    std::int32_t dirtyCount_ = 0;
    std::function<void()> spill_;
    bool spilling_ = false; // the callback runs: the blocks it brings in call it no more
    std::int32_t spillBatch_ = 0;
    std::int32_t spillMark_ = 0;
    bool spilled_ = false; // the callback was called since SpillWhenDirty
    std::vector<std::uint8_t> writeRun_; // pieces that follow each other in the file, for one write
    ParkedLines parked_;
    std::int64_t blocksRead_ = 0;
    std::int64_t blocksInPlace_ = 0;
    std::int64_t readsUnderLines_ = 0;
    std::int64_t changesParked_ = 0;
    std::vector<std::uint8_t> underLines_ = std::vector<std::uint8_t>(BlockSize); // ReadBytes' bytes with lines laid over
};

} // namespace tolvane
