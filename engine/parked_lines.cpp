#include "engine/parked_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tolvane {

namespace {

// What the map takes for one block beside its lines: the node with its key and value, and the allocator's
// own words for it.
constexpr std::size_t BookkeepingPerBlock = 48;
constexpr std::size_t StoreBytes = BlockSize;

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
    LineMask upTo = last == LinesPerBlock - 1 ? AllLines : (LineMask {1} << (last + 1)) - 1;
    return upTo & ~((LineMask {1} << first) - 1);
}

LineMask ParkedLines::Lines(std::int32_t n) const
{
    auto it = blocks_.find(n);
    return it == blocks_.end() ? 0 : it->second.lines;
}

int ParkedLines::CountAfter(std::int32_t n, LineMask lines) const
{
    return CountOf(Lines(n) | lines);
}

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
    Parked& parked = blocks_[n];
    LineMask all = parked.lines | lines;
    int count = CountOf(all);
    if (count > MostLines)
        std::abort(); // the cache asks CountAfter first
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
    auto it = blocks_.find(n);
    if (it == blocks_.end())
        return;
    const std::uint8_t* from = it->second.bytes;
    for (LineMask left = it->second.lines; left != 0; left &= left - 1) {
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

bool ParkedLines::Change(std::int32_t n, int offset, const std::uint8_t* data, int length, const std::uint8_t* fileBlock)
{
    const LineMask lines = LinesOf(offset, length);
    auto it = blocks_.find(n);
    const LineMask had = it == blocks_.end() ? 0 : it->second.lines;
    const LineMask all = had | lines;
    if (CountOf(all) > MostLines)
        return false;
    if (all != had) {
        // A longer run: the lines parked before, and the new ones as the file holds them.
        std::uint8_t* bytes = Take(CountOf(all));
        const std::uint8_t* from = it == blocks_.end() ? nullptr : it->second.bytes;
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
        if (it == blocks_.end()) {
            it = blocks_.emplace(n, Parked {}).first;
        } else {
            Give(it->second.bytes, CountOf(had));
        }
        it->second.bytes = bytes;
        it->second.lines = all;
    }
    Parked& parked = it->second;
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
    auto it = blocks_.find(n);
    if (it == blocks_.end())
        return;
    Give(it->second.bytes, CountOf(it->second.lines));
    blocks_.erase(it);
    // With the last block written, the stores start afresh, their runs of every length given back.
    if (blocks_.empty())
        Clear();
}

void ParkedLines::Clear()
{
    // Swapped out, so that the buckets go too.
    std::unordered_map<std::int32_t, Parked>().swap(blocks_);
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

std::vector<std::int32_t> ParkedLines::Blocks() const
{
    std::vector<std::int32_t> blocks;
    blocks.reserve(blocks_.size());
    for (const auto& entry : blocks_)
        blocks.push_back(entry.first);
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

std::size_t ParkedLines::Bytes() const
{
    std::size_t reuse = 0;
    for (const std::vector<std::uint8_t*>& reused : free_)
        reuse += reused.capacity() * sizeof(std::uint8_t*);
    return stores_.size() * StoreBytes + reuse + blocks_.size() * BookkeepingPerBlock +
           blocks_.bucket_count() * sizeof(void*);
}

} // namespace tolvane
