/*
 * Keeps copies of single lines of blocks, keyed by block number, with each block's lines packed in
 * a run ordered by line number so that a line's place is the count of parked lines below it. Runs
 * are cut from BlockSize stores taken from the pool, and a run that is given back waits in a free
 * list by its line count for the next run of that size. Park and Change fill or extend a block's
 * run, LayOver copies it back over a whole block or a byte range, and Forget gives it back, with
 * everything released once no block is left.
 */
#include "engine/parked_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tolvane {

namespace {

constexpr std::size_t StoreBytes = BlockSize;
// The table of blocks grows in steps of this many entries.
constexpr std::size_t EntryStep = 1024;

int CountOf(LineMask lines)
{
    return __builtin_popcountll(lines);
}

} // namespace

LineMask LinesOf(int offset, int length)
{
    if (offset < 0 || length <= 0 || offset + length > BlockSize)
        return AllLines;
    int first = offset / LineBytes;
    int last = (offset + length - 1) / LineBytes;
    // When the last line is the top one, AllLines is taken as it is rather than shifting one place
    // past it.
    LineMask upTo = last == LinesPerBlock - 1 ? AllLines : (LineMask {1} << (last + 1)) - 1;
    return upTo & ~((LineMask {1} << first) - 1);
}

LineMask ParkedLines::Lines(std::int32_t n) const
{
    const Parked* parked = Find(n);
    return parked == nullptr ? 0 : parked->lines;
}

// Grows the table to at least double its size, or to the next multiple of EntryStep past n: from
// an empty table, n = 1500 gives 2048 entries. n must not be negative.
ParkedLines::Parked& ParkedLines::Entry(std::int32_t n)
{
    const auto index = static_cast<std::size_t>(n);
    if (index >= blocks_.size())
        blocks_.resize(std::max(blocks_.size() * 2, (index / EntryStep + 1) * EntryStep));
    return blocks_[index];
}

int ParkedLines::CountAfter(std::int32_t n, LineMask lines) const
{
    return CountOf(Lines(n) | lines);
}

// Runs never straddle stores: a run that does not fit opens a new store, and the old store's tail
// stays unused until Clear.
std::uint8_t* ParkedLines::Take(int count)
{
    std::vector<std::uint8_t*>& reused = free_[count - 1];
    if (!reused.empty()) {
        std::uint8_t* bytes = reused.back();
        reused.pop_back();
        return bytes;
    }
    std::size_t length = static_cast<std::size_t>(count) * LineBytes;
    if (stores_.empty() || storeUsed_ + length > StoreBytes) {
        // Reserved before the store is taken, so that push_back cannot throw with the store
        // already out of the pool.
        stores_.reserve(stores_.size() + 1);
        std::uint8_t* store = pool_.Allocate();
        if (store == nullptr)
            throw std::bad_alloc();
        stores_.push_back(store);
        storeUsed_ = 0;
    }
    std::uint8_t* bytes = stores_.back() + storeUsed_;
    storeUsed_ += length;
    return bytes;
}

void ParkedLines::Give(std::uint8_t* bytes, int count)
{
    if (bytes != nullptr)
        free_[count - 1].push_back(bytes);
}

void ParkedLines::Park(std::int32_t n, LineMask lines, const std::uint8_t* block)
{
    if (n < 0 || lines == 0)
        return;
    Parked& parked = Entry(n);
    LineMask all = parked.lines | lines;
    int count = CountOf(all);
    if (count > MostLines)
        std::abort(); // the cache asks CountAfter first
    if (parked.bytes == nullptr)
        ++count_;
    // A run of the same size is rewritten in place, and otherwise it is replaced. Every line of
    // `all` is copied from `block`, including lines parked before.
    if (count != CountOf(parked.lines) || parked.bytes == nullptr) {
        Give(parked.bytes, CountOf(parked.lines));
        parked.bytes = Take(count);
    }
    std::uint8_t* to = parked.bytes;
    for (LineMask left = all; left != 0; left &= left - 1) {
        int line = __builtin_ctzll(left);
        std::memcpy(to, block + line * LineBytes, LineBytes);
        to += LineBytes;
    }
    parked.lines = all;
}

void ParkedLines::LayOver(std::int32_t n, std::uint8_t* block) const
{
    const Parked* parked = Find(n);
    if (parked == nullptr)
        return;
    const std::uint8_t* from = parked->bytes;
    for (LineMask left = parked->lines; left != 0; left &= left - 1) {
        int line = __builtin_ctzll(left);
        std::memcpy(block + line * LineBytes, from, LineBytes);
        from += LineBytes;
    }
}

void ParkedLines::LayOver(std::int32_t n, int offset, int length, std::uint8_t* bytes) const
{
    if (const Parked* parked = Find(n))
        LayOver(*parked, offset, length, bytes);
}

void ParkedLines::LayOver(const Parked& parked, int offset, int length, std::uint8_t* bytes)
{
    // index is the line's rank among the parked lines, which is its place in the run. Only the
    // part of each line inside [offset, offset + length) is copied.
    for (LineMask left = parked.lines & LinesOf(offset, length); left != 0; left &= left - 1) {
        int line = __builtin_ctzll(left);
        int index = CountOf(parked.lines & ((LineMask {1} << line) - 1));
        int lineStart = line * LineBytes;
        int from = std::max(offset, lineStart);
        int to = std::min(offset + length, lineStart + LineBytes);
        std::memcpy(bytes + (from - offset), parked.bytes + index * LineBytes + (from - lineStart),
                    static_cast<std::size_t>(to - from));
    }
}

// Fails, with nothing changed, for a negative n or when the lines would number more than
// MostLines. New lines start as `fileBlock` holds them before `data` is written over them.
bool ParkedLines::Change(std::int32_t n, int offset, const std::uint8_t* data, int length, const std::uint8_t* fileBlock)
{
    const LineMask lines = LinesOf(offset, length);
    const Parked* found = Find(n);
    const LineMask had = found == nullptr ? 0 : found->lines;
    const LineMask all = had | lines;
    if (n < 0 || CountOf(all) > MostLines)
        return false;
    if (all != had) {
        // A longer run: the lines parked before, and the new ones as the file holds them.
        std::uint8_t* bytes = Take(CountOf(all));
        const std::uint8_t* from = found == nullptr ? nullptr : found->bytes;
        std::uint8_t* to = bytes;
        for (LineMask left = all; left != 0; left &= left - 1) {
            int line = __builtin_ctzll(left);
            if ((had >> line) & 1) {
                std::memcpy(to, from, LineBytes);
                from += LineBytes;
            } else {
                std::memcpy(to, fileBlock + line * LineBytes, LineBytes);
            }
            to += LineBytes;
        }
        Parked& entry = Entry(n);
        if (entry.bytes == nullptr)
            ++count_;
        else
            Give(entry.bytes, CountOf(had));
        entry.bytes = bytes;
        entry.lines = all;
    }
    // Found again by index, because Entry may have resized the table. When n had no entry, `all`
    // differs from `had`, so Entry has already made the slot.
    Parked& parked = blocks_[static_cast<std::size_t>(n)];
    // Writes `data` line by line, each piece landing at its line's rank in the packed run.
    for (int done = 0; done < length;) {
        int at = offset + done;
        int line = at / LineBytes;
        int inLine = at % LineBytes;
        int take = std::min(length - done, LineBytes - inLine);
        int index = CountOf(parked.lines & ((LineMask {1} << line) - 1));
        std::memcpy(parked.bytes + index * LineBytes + inLine, data + done, static_cast<std::size_t>(take));
        done += take;
    }
    return true;
}

void ParkedLines::Forget(std::int32_t n)
{
    if (Find(n) == nullptr)
        return;
    Parked& parked = blocks_[static_cast<std::size_t>(n)];
    Give(parked.bytes, CountOf(parked.lines));
    parked = Parked {};
    // With the last block written, the stores start afresh, their runs of every length given back.
    if (--count_ == 0)
        Clear();
}

void ParkedLines::Clear()
{
    // Swapped out, so that the table's memory goes too.
    std::vector<Parked>().swap(blocks_);
    count_ = 0;
    for (std::uint8_t* store : stores_)
        pool_.Release(store);
    std::vector<std::uint8_t*>().swap(stores_);
    storeUsed_ = 0;
    for (std::vector<std::uint8_t*>& reused : free_)
        std::vector<std::uint8_t*>().swap(reused);
}

void ParkedLines::GiveBackMemory()
{
    // Keeps what the most stores in use at once since the last call needed, as the block pool does: a run of
    // large transactions parks its lines in the same memory instead of taking it zero-filled from the system
    // each time, and the next transaction that parks less gives back what it did not need.
    pool_.ReleaseSpareArenas();
}

// Block numbers come out in ascending order.
std::vector<std::int32_t> ParkedLines::Blocks() const
{
    std::vector<std::int32_t> blocks;
    blocks.reserve(count_);
    for (std::size_t n = 0; n < blocks_.size(); ++n)
        if (blocks_[n].bytes != nullptr)
            blocks.push_back(static_cast<std::int32_t>(n));
    return blocks;
}

// Counts whole stores, the free lists' capacity and the table's capacity, not just the bytes of
// the runs in use.
std::size_t ParkedLines::Bytes() const
{
    std::size_t reuse = 0;
    for (const std::vector<std::uint8_t*>& reused : free_)
        reuse += reused.capacity() * sizeof(std::uint8_t*);
    return stores_.size() * StoreBytes + reuse + blocks_.capacity() * sizeof(Parked);
}

} // namespace tolvane
