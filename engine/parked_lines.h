// The changed lines of blocks that a large write transaction let go of without writing them: a block whose
// changes are a few scattered bytes (an index node, a rewritten record) keeps only the 128-byte lines they
// touched, so that many more changed blocks fit in the memory of a transaction's batch than whole buffers
// would. A block read again gets its lines laid over what the file holds; the lines reach the file in one
// early write of every parked block once they take their share of the batch, or at the commit.
#pragma once

#include "engine/block_pool.h"
#include "engine/format.h"

#include <cstdint>
#include <vector>

namespace tolvane {

// Bit k of a line mask stands for the line at k * LineBytes of a block.
constexpr int LineBytes = 128;
constexpr int LinesPerBlock = BlockSize / LineBytes;
using LineMask = std::uint64_t;
static_assert(LinesPerBlock == 64, "a line mask has a bit for every line of a block");
constexpr LineMask AllLines = ~LineMask {0};

// The lines that `length` bytes at `offset` of a block lie in; all of them for a range outside the block.
LineMask LinesOf(int offset, int length);

class ParkedLines {
public:
    bool Holds(std::int32_t n) const { return Find(n) != nullptr; }
    // The lines parked for block n, 0 when none.
    LineMask Lines(std::int32_t n) const;
    // How many lines block n would keep after parking `lines` more of it.
    int CountAfter(std::int32_t n, LineMask lines) const;
    // Parks `lines` of block n, taken from `block`, the whole of its current contents (in which the lines
    // parked before are laid already): it keeps those and these.
    void Park(std::int32_t n, LineMask lines, const std::uint8_t* block);
    // Lays the parked lines of block n over `block`, the file's bytes of it.
    void LayOver(std::int32_t n, std::uint8_t* block) const;
    // Lays them over `bytes`, the file's `length` bytes at `offset` of block n, where they touch that range.
    void LayOver(std::int32_t n, int offset, int length, std::uint8_t* bytes) const;
    // Changes `length` bytes at `offset` of block n, which is in no buffer: the lines they touch are parked,
    // those not parked yet taken from `fileBlock`, what the file holds of the block. False, with nothing
    // changed, when the block would then keep more than MostLines lines.
    bool Change(std::int32_t n, int offset, const std::uint8_t* data, int length, const std::uint8_t* fileBlock);
    void Forget(std::int32_t n);
    void Clear();
    // Gives the memory of the stores back to the system, but for what the most stores in use at once since
    // the last call needed; for the end of a transaction.
    void GiveBackMemory();
    // The parked blocks in ascending order.
    std::vector<std::int32_t> Blocks() const;
    std::size_t Count() const { return count_; }
    // The memory held: the stores of lines and the table of blocks.
    std::size_t Bytes() const;

    // A block never parks more lines than this.
    static constexpr int MostLines = LinesPerBlock * 3 / 4;

    struct Parked {
        LineMask lines = 0;
        std::uint8_t* bytes = nullptr; // the lines in ascending order, LineBytes each
    };
    // What block n has parked, or null: for a reader that asks more than once of the same block. Valid until
    // the next change of the parked lines.
    const Parked* Find(std::int32_t n) const
    {
        return n >= 0 && static_cast<std::size_t>(n) < blocks_.size() && blocks_[static_cast<std::size_t>(n)].bytes
                   ? &blocks_[static_cast<std::size_t>(n)]
                   : nullptr;
    }
    // Lays the lines of `parked` over `bytes`, the file's `length` bytes at `offset` of its block, where they
    // touch that range.
    static void LayOver(const Parked& parked, int offset, int length, std::uint8_t* bytes);

private:
    // Room for `count` lines, and giving it back. The lines of a block live in one run, taken from stores
    // of a block's size and reused by length; the stores come from a pool of their own, apart from the heap,
    // so that the memory goes back whole once the lines are written.
    std::uint8_t* Take(int count);
    void Give(std::uint8_t* bytes, int count);

    // The entry of block n, made when missing (with no lines).
    Parked& Entry(std::int32_t n);
    // By block number (a database has at most MaxBlocks), as far as the highest parked block: a block without
    // lines has no bytes. Finding a block's lines is an index, not a search, on the path of every read.
    std::vector<Parked> blocks_;
    std::size_t count_ = 0;
    // Arenas of 32 stores: the memory taken beyond the stores in use is at most 256 KB.
    BlockPool pool_ {32};
    std::vector<std::uint8_t*> stores_;
    std::size_t storeUsed_ = 0;                 // of the last store
    std::vector<std::uint8_t*> free_[MostLines]; // runs given back, by their length less one
};

} // namespace tolvane
