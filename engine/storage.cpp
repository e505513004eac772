// Blocks and page-map groups: taking and freeing blocks, handing out and releasing groups, and finding the
// data or node block of a record through its group's page maps.
#include "engine/database_file.h"

#include <cstring>

using namespace tolvane;

// Reads block n through the cache, pinned when `pin` is set. The third argument stays false, so
// the block's bytes come from the file; AllocateBlock and FreeBlock pass true for blocks whose old
// contents do not matter.
BlockRef DatabaseFile::Block(std::int32_t n, bool pin)
{
    return cache_.GetBlock(file_, n, false, pin);
}

std::int32_t DatabaseFile::HeaderField16(int offset) const
{
    return GetI16(header_.Data() + offset);
}

void DatabaseFile::SetHeaderField16(int offset, std::int32_t value)
{
    PutI16(header_.Mutable() + offset, static_cast<std::int16_t>(value));
}

// Block numbers 0 and 1 are never valid in a chain, page map or directory, and nothing at or past
// the block count is, so a damaged link fails here as a stored-data error.
void DatabaseFile::CheckBlockNumber(std::int32_t n) const
{
    CheckStored(n >= 2 && n < HeaderField16(header::BlockCount));
}

namespace {

// Files of versions below 220 have no free-block chain.
bool HasFreeChain(const std::uint8_t* header)
{
    return GetU16(header + header::Version) == FormatVersion;
}

} // namespace

// New blocks come from the end of the file: the count is raised before the block is fetched, and
// the file cannot grow past MaxBlocks.
std::int32_t DatabaseFile::TakeBlockNumber()
{
    std::int32_t n = HeaderField16(header::BlockCount);
    if (n >= MaxBlocks)
        Fail(LimitReached);
    SetHeaderField16(header::BlockCount, n + 1);
    return n;
}

// Pops the head of the free chain, whose link to the next free block sits in the block's first
// four bytes. Without a chain, or with an empty one, it takes a fresh number at the end.
BlockRef DatabaseFile::AllocateBlock()
{
    std::int32_t head = HasFreeChain(header_.Data()) ? GetI32(header_.Data() + header::FreeBlockHead) : 0;
    BlockRef block;
    if (head != 0) {
        CheckBlockNumber(head);
        block = Block(head, false);
        std::int32_t next = GetI32(block.Data());
        // The next link is checked before it becomes the head, so a damaged chain fails here
        // instead of handing out a bogus block later.
        CheckStored(next == 0 || (next >= 2 && next < HeaderField16(header::BlockCount)));
        PutI32(header_.Mutable() + header::FreeBlockHead, next);
    } else {
        block = cache_.GetBlock(file_, TakeBlockNumber(), true, false);
    }
    // Zeroed whole in both cases, which also wipes the free-chain link a reused block still held.
    std::memset(block.Mutable(), 0, BlockSize);
    return block;
}

void DatabaseFile::FreeBlock(std::int32_t n)
{
    CheckBlockNumber(n);
    // A file without a free chain keeps the block as it is; the block count does not shrink.
    if (!HasFreeChain(header_.Data()))
        return;
    // Only the link matters in a free block, so it need not be read first.
    BlockRef block = cache_.GetBlock(file_, n, true, false);
    NoteKind(n, BlockKind::Free);
    // The old head goes into the block before the header points at it, so the chain stays linked:
    // freeing 7 and then 9 leaves head 9, then 7, then the old head.
    PutI32(block.Mutable(), GetI32(header_.Data() + header::FreeBlockHead));
    PutI32(header_.Mutable() + header::FreeBlockHead, n);
}

// groups_ holds GroupSlots page-map numbers per group, GroupBytes apart. A 0 in a slot means no
// map yet, and ReleasedGroupMark in slot 0 marks a released group.
std::int32_t DatabaseFile::GroupSlot(std::int32_t group, int slot) const
{
    return GetI32(groups_.Data() + group * GroupBytes + slot * BlockNumberBytes);
}

// Returns -1 when no group can be given.
std::int32_t DatabaseFile::AllocateGroup(bool forIndex)
{
    std::int32_t count = HeaderField16(header::GroupCount);
    // Once the count has reached the last group none is handed out, not even a released one.
    if (count >= MaxGroups)
        return -1;
    // The lowest released group is reused first; only when there is none does the count grow.
    std::int32_t group = -1;
    // An index never gets group 0: a column's group 0 means "no index".
    for (std::int32_t g = forIndex ? 1 : 0; g < count && group < 0; ++g)
        if (GroupSlot(g, 0) == ReleasedGroupMark)
            group = g;
    if (group < 0) {
        // Growing from an empty table would make group 0, which an index must not have.
        if (forIndex && count == 0)
            return -1;
        group = count;
        SetHeaderField16(header::GroupCount, count + 1);
    }
    // Cached page maps of an earlier owner of the group would name blocks that are not its own, so
    // they are dropped along with the slots.
    std::memset(groups_.Mutable() + group * GroupBytes, 0, GroupBytes);
    ForgetPageMaps(group);
    return group;
}

void DatabaseFile::ForgetPageMaps(std::int32_t group)
{
    for (int slot = 0; slot < GroupSlots; ++slot)
        pageMaps_[group * GroupSlots + slot].Reset();
}

void DatabaseFile::ForgetPageMaps()
{
    for (BlockRef& map : pageMaps_)
        map.Reset();
}

// Frees every block each page map of the group names, then the map itself. Slot 0 then gets
// ReleasedGroupMark, which AllocateGroup looks for.
void DatabaseFile::ReleaseGroup(std::int32_t group)
{
    CheckStored(group >= 0 && group < MaxGroups);
    for (int slot = 0; slot < GroupSlots; ++slot) {
        std::int32_t pageMap = GroupSlot(group, slot);
        if (pageMap == 0 || pageMap == ReleasedGroupMark)
            continue;
        CheckBlockNumber(pageMap);
        BlockRef map = Block(pageMap, true);
        // Every block the page map names is freed, gaps or not: an index built after every record of a chunk
        // was deleted has no node block there, and stopping at that gap would lose the blocks after it to the
        // file for good.
        for (int entry = 0; entry < PageMapEntries; ++entry) {
            std::int32_t n = GetI32(map.Data() + entry * BlockNumberBytes);
            if (n != 0)
                FreeBlock(n);
        }
        // Both references to the map, the local one and the cached one, are dropped before the map
        // block goes on the free chain.
        map.Reset();
        pageMaps_[group * GroupSlots + slot].Reset();
        FreeBlock(pageMap);
    }
    ForgetPageMaps(group);
    std::uint8_t* slots = groups_.Mutable() + group * GroupBytes;
    std::memset(slots, 0, GroupBytes);
    PutI32(slots, ReleasedGroupMark);
}

// Maps a chunk to its block in two steps: slot = chunk / PageMapEntries picks the page map, and
// chunk % PageMapEntries picks the entry in it. Chunk PageMapEntries + 3, for example, is entry 3
// of slot 1. The result is 0 when a map or block is missing and `allocate` is false.
std::int32_t DatabaseFile::ChunkBlock(std::int32_t group, std::int32_t chunk, bool allocate)
{
    if (chunk < 0 || chunk >= ChunksPerGroup)
        Fail(LimitReached);
    CheckStored(group >= 0 && group < MaxGroups);
    int slot = chunk / PageMapEntries;
    std::int32_t pageMap = GroupSlot(group, slot);
    CheckStored(pageMap != ReleasedGroupMark);
    // Page maps stay at hand for the transaction: every record and node access goes through one.
    BlockRef& map = pageMaps_[group * GroupSlots + slot];
    if (pageMap == 0) {
        if (!allocate)
            return 0;
        // Page maps always come from the end of the file, never from the free chain.
        map = cache_.GetBlock(file_, TakeBlockNumber(), true, true);
        NoteKind(map.Number(), BlockKind::PageMap);
        std::memset(map.Mutable(), 0, BlockSize);
        PutI32(groups_.Mutable() + group * GroupBytes + slot * BlockNumberBytes, map.Number());
    } else if (map.Number() != pageMap) {
        CheckBlockNumber(pageMap);
        map = Block(pageMap, true);
        NoteKind(pageMap, BlockKind::PageMap);
    }
    int entryOffset = (chunk % PageMapEntries) * BlockNumberBytes;
    std::int32_t n = GetI32(map.Data() + entryOffset);
    // A missing data or node block is taken from the free chain or the file's end, and its number
    // is stored in the page map.
    if (n == 0) {
        if (!allocate)
            return 0;
        n = AllocateBlock().Number();
        PutI32(map.Mutable() + entryOffset, n);
        return n;
    }
    CheckBlockNumber(n);
    return n;
}

BlockRef DatabaseFile::LocateBlock(std::int32_t group, std::int32_t chunk, bool allocate)
{
    std::int32_t n = ChunkBlock(group, chunk, allocate);
    return n == 0 ? BlockRef{} : Block(n, false);
}

BlockRef DatabaseFile::DescriptorBlock(std::int32_t slot, bool allocate)
{
    // The header's directory has one block number per DescriptorsPerBlock slots, so slot 2 *
    // DescriptorsPerBlock + 1 uses the third entry.
    int entryOffset = directoryOffset_ + (slot / DescriptorsPerBlock) * BlockNumberBytes;
    std::int32_t n = GetI32(header_.Data() + entryOffset);
    if (n == 0) {
        if (!allocate)
            return {};
        BlockRef block = cache_.GetBlock(file_, TakeBlockNumber(), true, true);
        NoteKind(block.Number(), BlockKind::Descriptor);
        std::memset(block.Mutable(), 0, BlockSize);
        PutI32(header_.Mutable() + entryOffset, block.Number());
        return block;
    }
    CheckBlockNumber(n);
    NoteKind(n, BlockKind::Descriptor);
    return Block(n, true);
}

// Ids count from 1. With 10 records per block and a record length of 40, id 23 gives index 22,
// which is chunk 2 at offset 80.
RecordPlace DatabaseFile::LocateRecord(const Table& table, std::int32_t id, bool allocate)
{
    std::int32_t index = id - 1;
    RecordPlace place;
    place.block = LocateBlock(table.d.group, index / table.d.recordsPerBlock, allocate);
    place.offset = (index % table.d.recordsPerBlock) * table.d.recordLength;
    NoteKind(place.block.Number(), BlockKind::Data);
    return place;
}

RecordPlace DatabaseFile::LocateNode(std::int32_t group, std::int32_t id, bool allocate)
{
    std::int32_t index = id - 1;
    RecordPlace place;
    place.block = LocateBlock(group, index / NodesPerBlock, allocate);
    place.offset = (index % NodesPerBlock) * NodeSize;
    NoteKind(place.block.Number(), BlockKind::IndexNode);
    return place;
}

// Never allocates, and reads only the record's recordLength bytes. It returns null when the
// record's chunk has no block, which ReadRecord's skip and IsLive both rely on.
const std::uint8_t* DatabaseFile::RecordForReading(const Table& table, std::int32_t id)
{
    std::int32_t index = id - 1;
    std::int32_t n = ChunkBlock(table.d.group, index / table.d.recordsPerBlock, false);
    return n == 0 ? nullptr
                  : cache_.ReadBytes(file_, n, (index % table.d.recordsPerBlock) * table.d.recordLength,
                                     table.d.recordLength);
}

// Each call counts as a node read, whether or not the node exists.
const std::uint8_t* DatabaseFile::NodeForReading(std::int32_t group, std::int32_t id)
{
    ++statistics_.nodeReads;
    std::int32_t index = id - 1;
    std::int32_t n = ChunkBlock(group, index / NodesPerBlock, false);
    return n == 0 ? nullptr : cache_.ReadBytes(file_, n, (index % NodesPerBlock) * NodeSize, NodeSize);
}

// True when a parked change may be made now. It is false when parking is off, the cache has not
// spilled, or the parked lines still fill their share after SpillNow has written them.
bool DatabaseFile::ParkedLinesTakeMore()
{
    if (parkedShare_ == 0 || !cache_.Spilled())
        return false;
    // Full, they are written first (see Spill).
    if (cache_.ParkedBytes() >= parkedShare_)
        cache_.SpillNow();
    return cache_.ParkedBytes() < parkedShare_;
}

bool DatabaseFile::ChangeParked(std::int32_t n, BlockKind kind, int offset, const std::uint8_t* bytes, int length)
{
    // Read before the change, since the change parks the block: the statistics count a block once
    // each time it becomes parked.
    const bool fresh = !cache_.IsParked(n);
    if (!cache_.ChangeParked(file_, n, offset, bytes, length))
        return false;
    NoteKind(n, kind);
    if (fresh) {
        ++statistics_.parkedBlocks;
        ++statistics_.parked[static_cast<int>(kind)];
    }
    return true;
}

// `at` is a byte offset within the stored record, slot word included. The result is false when the
// block is missing or in a buffer, the share is full, or the cache refuses the lines, and the
// caller then writes through a buffer instead.
bool DatabaseFile::ChangeRecordParked(const Table& table, std::int32_t id, int at, const std::uint8_t* bytes, int length)
{
    if (parkedShare_ == 0 || !cache_.Spilled())
        return false;
    std::int32_t index = id - 1;
    std::int32_t n = ChunkBlock(table.d.group, index / table.d.recordsPerBlock, false);
    return n != 0 && !cache_.InBuffer(n) && ParkedLinesTakeMore() &&
           ChangeParked(n, BlockKind::Data, (index % table.d.recordsPerBlock) * table.d.recordLength + at, bytes,
                        length);
}

void DatabaseFile::WriteNode(std::int32_t group, std::int32_t id, const std::uint8_t* bytes)
{
    std::int32_t index = id - 1;
    const int offset = (index % NodesPerBlock) * NodeSize;
    // A large transaction changes a node of a block that no buffer holds as a parked line: it reads no block
    // for it, and keeps in memory only the lines it changed. Once the parked lines fill their share they are
    // written first.
    std::int32_t n = parkedShare_ == 0 || !cache_.Spilled() ? 0 : ChunkBlock(group, index / NodesPerBlock, false);
    if (n != 0 && !cache_.InBuffer(n) && ParkedLinesTakeMore() && ChangeParked(n, BlockKind::IndexNode, offset, bytes, NodeSize))
        return;
    RecordPlace place = LocateNode(group, id, true);
    std::memcpy(place.block.Mutable(place.offset, NodeSize) + place.offset, bytes, NodeSize);
}

// Never reads or allocates. It uses only a page map already cached for the group that still
// matches the group's slot, and checks the block number against the count before asking the cache.
const std::uint8_t* DatabaseFile::PeekBlock(std::int32_t group, std::int32_t chunk) const
{
    if (group < 0 || group >= MaxGroups || chunk < 0 || chunk >= ChunksPerGroup)
        return nullptr;
    int slot = chunk / PageMapEntries;
    const BlockRef& map = pageMaps_[group * GroupSlots + slot];
    if (!map || map.Number() != GroupSlot(group, slot))
        return nullptr;
    std::int32_t n = GetI32(map.Data() + (chunk % PageMapEntries) * BlockNumberBytes);
    if (n < 2 || n >= HeaderField16(header::BlockCount))
        return nullptr;
    return cache_.Peek(n);
}

const std::uint8_t* DatabaseFile::PeekRecord(const Table& table, std::int32_t id) const
{
    std::int32_t index = id - 1;
    const std::uint8_t* block = PeekBlock(table.d.group, index / table.d.recordsPerBlock);
    return block ? block + (index % table.d.recordsPerBlock) * table.d.recordLength : nullptr;
}

const std::uint8_t* DatabaseFile::PeekNode(std::int32_t group, std::int32_t id) const
{
    std::int32_t index = id - 1;
    const std::uint8_t* block = PeekBlock(group, index / NodesPerBlock);
    return block ? block + (index % NodesPerBlock) * NodeSize : nullptr;
}

std::int32_t DatabaseFile::ChainTailHint(std::int32_t group, std::int32_t head) const
{
    // The group fills the high 32 bits and the head the low 32. The cast to uint32 keeps a
    // negative head from spreading its sign over the group's bits.
    auto found = chainTails_.find(static_cast<std::uint64_t>(group) << 32 | static_cast<std::uint32_t>(head));
    return found == chainTails_.end() ? 0 : found->second;
}

void DatabaseFile::NoteChainTail(std::int32_t group, std::int32_t head, std::int32_t tail)
{
    // Hints only: a bounded number, forgotten all at once.
    constexpr std::size_t MostHints = 4096;
    // Clearing everything on reaching MostHints keeps at most 4096 hints, so a hint may be
    // missing; a missing one reads back as 0.
    if (chainTails_.size() >= MostHints)
        chainTails_.clear();
    chainTails_[static_cast<std::uint64_t>(group) << 32 | static_cast<std::uint32_t>(head)] = tail;
}
