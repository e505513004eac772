/*
 * Keeps blocks of a file in memory for reading and changing, indexed by block number. A block
 * lives either in a buffer taken from the pool (listed in loaded_) or, once the cache is at its
 * limit, straight in a view of the file (listed in views_). BlockRef holds a reference count on a
 * block so that it stays while in use. Changes are tracked per line, and can be parked (held as
 * lines apart from any buffer) so that the buffer can go. Commits pick the changed blocks, work
 * out which write pieces differ, write them in runs through PieceRun, then mark them clean with
 * FinishFlush.
 */
#include "engine/block_cache.h"

#include "engine/errors.h"
#include "engine/format.h"
#include "platform/file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tolvane {

namespace {

// The pieces that hold the given lines of a block.
PieceMask PiecesOfLines(LineMask lines)
{
    constexpr int LinesPerPiece = WritePiece / LineBytes;
    constexpr LineMask PieceLines = LinesPerPiece == LinesPerBlock ? AllLines : (LineMask {1} << LinesPerPiece) - 1;
    PieceMask pieces = 0;
    for (int k = 0; k < BlockSize / WritePiece; ++k)
        if ((lines >> (k * LinesPerPiece)) & PieceLines)
            pieces |= PieceMask {1} << k;
    return pieces;
}

} // namespace

// Each BlockRef counts once in the slot's inUse; while that is above zero the block is never
// released by Drop, FinishFlush or ReleaseAll.
BlockRef::BlockRef(BlockCache* cache, std::int32_t number, std::uint8_t* data)
    : cache_(cache), number_(number), data_(data)
{
    cache_->Acquire(number_);
}

BlockRef::BlockRef(const BlockRef& other) : cache_(other.cache_), number_(other.number_), data_(other.data_)
{
    if (cache_)
        cache_->Acquire(number_);
}

BlockRef& BlockRef::operator=(const BlockRef& other)
{
    // Copy then move: the copy acquires before Reset lets the old block go, so assigning a
    // reference to the same block never drops its count to zero in between.
    if (this != &other) {
        BlockRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BlockRef::BlockRef(BlockRef&& other) noexcept : cache_(other.cache_), number_(other.number_), data_(other.data_)
{
    // The moved-from reference is left empty so that its destructor does not unacquire a second
    // time.
    other.cache_ = nullptr;
    other.data_ = nullptr;
    other.number_ = -1;
}

BlockRef& BlockRef::operator=(BlockRef&& other) noexcept
{
    if (this != &other) {
        // The block held so far is released before taking the other's.
        Reset();
        cache_ = other.cache_;
        number_ = other.number_;
        data_ = other.data_;
        other.cache_ = nullptr;
        other.data_ = nullptr;
        other.number_ = -1;
    }
    return *this;
}

BlockRef::~BlockRef()
{
    Reset();
}

void BlockRef::Reset()
{
    if (cache_)
        cache_->Unacquire(number_);
    cache_ = nullptr;
    data_ = nullptr;
    number_ = -1;
}

std::uint8_t* BlockRef::Mutable()
{
    // Every line counts as changed, so the commit writes each piece of the block.
    cache_->MarkDirty(number_, AllLines);
    return data_;
}

std::uint8_t* BlockRef::Mutable(int offset, int length)
{
    // Only the lines the byte range touches are marked, so a commit may write only the pieces
    // holding them.
    cache_->MarkDirty(number_, LinesOf(offset, length));
    return data_;
}

// Both arrays always have one entry per slot; Check reports it when their lengths differ.
BlockCache::BlockCache() : slots_(InitialSlots), buffers_(InitialSlots) {}

BlockCache::~BlockCache()
{
    // Only buffers from the pool go back to it; blocks in views_ point into the file's mapping.
    for (std::int32_t n : loaded_)
        pool_.Release(buffers_[n]);
}

void BlockCache::SetEvictable(std::int32_t n, bool evictable)
{
    Slot& slot = slots_[n];
    if (evictable && slot.evictableIndex < 0) {
        // evictableIndex is the block's place in evictable_, or -1; it makes adding and removing
        // O(1).
        slot.evictableIndex = static_cast<std::int32_t>(evictable_.size());
        evictable_.push_back(n);
    } else if (!evictable && slot.evictableIndex >= 0) {
        // Swap-remove: the last entry takes the freed place and its slot is told its new index.
        // Order in evictable_ carries no meaning.
        std::int32_t moved = evictable_.back();
        evictable_[slot.evictableIndex] = moved;
        slots_[moved].evictableIndex = slot.evictableIndex;
        evictable_.pop_back();
        slot.evictableIndex = -1;
    }
}

template <typename Change> void BlockCache::Update(std::int32_t n, Change change)
{
    change(slots_[n]);
    SetEvictable(n, Evictable(n));
}

// The hot paths touch the evictable list only when a block's state really turns.
void BlockCache::Acquire(std::int32_t n)
{
    // Only the first reference takes the block out of the evictable list and only the last puts it
    // back.
    if (slots_[n].inUse++ == 0)
        SetEvictable(n, false);
}

void BlockCache::Unacquire(std::int32_t n)
{
    if (--slots_[n].inUse == 0)
        SetEvictable(n, Evictable(n));
}

void BlockCache::MarkDirty(std::int32_t n, LineMask lines)
{
    ++changes_;
    slots_[n].dirtyLines |= lines;
    if (!slots_[n].dirty) {
        slots_[n].dirty = true;
        ++dirtyCount_;
        // A changed block must be written before it may go, so it leaves the evictable list at
        // once.
        SetEvictable(n, false);
    }
}

bool BlockCache::IsLoaded(std::int32_t n) const
{
    return n >= 0 && n < SlotCount() && buffers_[n] != nullptr;
}

bool BlockCache::IsDirty(std::int32_t n) const
{
    return IsLoaded(n) && slots_[n].dirty;
}

std::uint32_t BlockCache::UseCount(std::int32_t n) const
{
    return n >= 0 && n < SlotCount() ? slots_[n].useCount : 0;
}

void BlockCache::Enlist(std::vector<std::int32_t>& list, std::int32_t n)
{
    // One listIndex serves both loaded_ and views_, since a block is in exactly one of them while
    // loaded.
    slots_[n].listIndex = static_cast<std::int32_t>(list.size());
    list.push_back(n);
}

void BlockCache::Unlist(std::vector<std::int32_t>& list, std::int32_t n)
{
    Slot& slot = slots_[n];
    std::int32_t moved = list.back();
    list[slot.listIndex] = moved;
    slots_[moved].listIndex = slot.listIndex;
    list.pop_back();
    slot.listIndex = -1;
}

void BlockCache::Release(std::int32_t n)
{
    SetEvictable(n, false);
    Slot& slot = slots_[n];
    // A block read in place gives nothing back to the pool; a buffer does. Neither useCount nor
    // inUse is reset here.
    if (slot.inView) {
        Unlist(views_, n);
        slot.inView = false;
    } else {
        Unlist(loaded_, n);
        pool_.Release(buffers_[n]);
    }
    if (slot.dirty)
        --dirtyCount_;
    slot.dirty = false;
    slot.dirtyLines = 0;
    buffers_[n] = nullptr;
    slot.pinned = false;
}

void BlockCache::Drop(int rule, std::uint32_t threshold)
{
    // Rules 1 and 2 only ever take evictable blocks.
    const std::vector<std::int32_t>& visited = rule == 0 ? loaded_ : evictable_;
    // Walking backwards keeps the swap-remove of Release from skipping anything: the entry moved
    // into place i comes from the end, which has already been seen.
    for (std::size_t i = visited.size(); i-- > 0;) {
        if (i >= visited.size())
            continue;
        std::int32_t n = visited[i];
        const Slot& slot = slots_[n];
        if (slot.pinned || slot.inUse > 0)
            continue;
        bool release = false;
        switch (rule) {
        case 0:
            release = true;
            break;
        case 1:
            // Rule 1 takes blocks never asked for; rule 2 those asked for fewer than threshold
            // times, or any clean one when threshold is 0.
            release = !slot.dirty && slot.useCount == 0;
            break;
        default:
            release = !slot.dirty && (threshold == 0 || slot.useCount < threshold);
            break;
        }
        if (release)
            Release(n);
    }
}

void BlockCache::MakeRoom()
{
    // Each step drops every block that matches, not just enough to come under Room(), and the next
    // step runs only if the cache is still over.
    auto over = [this] { return limit_ > 0 && LoadedCount() > Room() && !evictable_.empty(); };
    if (over())
        Drop(1, 0);
    // The threshold rises from 10 through 1000 and ends at 0, which means no threshold: rarely
    // used blocks go before often used ones.
    for (std::uint32_t threshold : {10u, 100u, 1000u, 0u})
        if (over())
            Drop(2, threshold);
}

BlockRef BlockCache::GetBlock(platform::File& file, std::int32_t n, bool isNew, bool pin)
{
    std::uint8_t* buffer = Ask(file, n, isNew, pin, false);
    // The BlockRef acquires the block, so this block cannot be released before the caller drops
    // the reference.
    return BlockRef(this, n, buffer);
}

std::uint8_t* BlockCache::Ask(platform::File& file, std::int32_t n, bool isNew, bool pin, bool shortRead)
{
    auto missing = [&] { return n < 0 || n >= SlotCount() || !buffers_[n]; };
    // A block read in place under Views::ShortReads may only be read; anything but a short read
    // must first move it into a buffer.
    auto toCopy = [&] { return slots_[n].inView && !shortRead && viewUse_ == Views::ShortReads; };
    if ((missing() || toCopy()) && dirtyCount_ >= spillMark_) {
        // Changed blocks write themselves out before the cache grows further; that ends the blocks read in
        // place, n among them perhaps.
        SpillNow();
    }
    // missing() is checked again because SpillNow may have released this very block.
    if (missing())
        Load(file, n, isNew, shortRead);
    else if (toCopy())
        CopyIntoBuffer(n);
    Slot& slot = slots_[n];
    // useCount counts every Ask; FinishFlush compares it with generation_ to judge how often the
    // block was used.
    ++slot.useCount;
    if (slot.pinned != pin) {
        slot.pinned = pin;
        SetEvictable(n, Evictable(n));
    }
    return buffers_[n];
}

void BlockCache::SpillNow()
{
    // spilling_ stops the spill callback from calling back into a spill while one is running.
    if (!spill_ || spilling_)
        return;
    spilled_ = true;
    spilling_ = true;
    try {
        spill_();
    } catch (...) {
        spilling_ = false;
        throw;
    }
    spilling_ = false;
    // Example: with a batch of 64 and 10 blocks still changed after the spill, the next spill
    // comes when 74 are changed.
    spillMark_ = dirtyCount_ + spillBatch_;
}

const std::uint8_t* BlockCache::ReadBytes(platform::File& file, std::int32_t n, int offset, int length)
{
    const bool inBuffer = n >= 0 && n < SlotCount() && buffers_[n] != nullptr;
    const ParkedLines::Parked* parked = nullptr;
    // Parked blocks are never read in place (Load refuses them), so at the limit this path reads
    // them from the file's view rather than taking a buffer for them.
    if (!inBuffer && viewUse_ == Views::ShortReads && limit_ > 0 && LoadedCount() >= limit_ &&
        (parked = parked_.Find(n)) != nullptr && offset >= 0 && length > 0 && offset + length <= BlockSize) {
        if (const std::uint8_t* inFile = file.ReadView(static_cast<std::uint64_t>(n) * BlockSize, BlockSize)) {
            ++readsUnderLines_;
            // Where the range touches no parked line, the file's bytes are already right and are
            // returned in place.
            if ((parked->lines & LinesOf(offset, length)) == 0)
                return inFile + offset;
            // underLines_ is a scratch copy that the next such read overwrites, so the caller must
            // use the result before reading again.
            std::memcpy(underLines_.data(), inFile + offset, static_cast<std::size_t>(length));
            ParkedLines::LayOver(*parked, offset, length, underLines_.data());
            return underLines_.data();
        }
    }
    // Otherwise the block is brought in as a short read, which may be read in place.
    return Ask(file, n, false, false, true) + offset;
}

bool BlockCache::ChangeParked(platform::File& file, std::int32_t n, int offset, const std::uint8_t* data, int length)
{
    // Changes are parked only when short reads use views and the range lies inside one block.
    if (viewUse_ != Views::ShortReads || n < 0 || n >= MaxBlocks || offset < 0 || length <= 0 ||
        offset + length > BlockSize)
        return false;
    // A block in a real buffer takes the change in its buffer instead.
    if (n < SlotCount() && buffers_[n] != nullptr && !slots_[n].inView)
        return false;
    // Here loaded can only mean read in place, since buffered blocks were turned away above.
    const bool loaded = n < SlotCount() && buffers_[n] != nullptr;
    const std::uint8_t* inFile = file.ReadView(static_cast<std::uint64_t>(n) * BlockSize, BlockSize);
    if (inFile == nullptr || !parked_.Change(n, offset, data, length, inFile))
        return false;
    // Read in place, the block shows the file's bytes, not its lines: it goes (nothing holds a short read).
    if (loaded)
        Release(n);
    ++changes_;
    ++changesParked_;
    return true;
}

std::uint8_t* BlockCache::TakeBuffer()
{
    // MakeRoom runs first so the pool hands out a buffer only after the cache has tried to shrink
    // to its limit.
    MakeRoom();
    std::uint8_t* buffer = pool_.Allocate();
    if (!buffer)
        Fail(OutOfMemory);
    return buffer;
}

void BlockCache::Load(platform::File& file, std::int32_t n, bool isNew, bool shortRead)
{
    if (n < 0 || n >= MaxBlocks)
        Fail(InputOutput);
    if (n >= SlotCount()) {
        // Slots grow by a tenth beyond n, e.g. a miss on block 2000 gives 2200 slots, so nearby
        // misses do not resize again.
        slots_.resize(static_cast<std::size_t>(n) + n / 10);
        buffers_.resize(slots_.size());
    }
    std::uint64_t offset = static_cast<std::uint64_t>(n) * BlockSize;
    // A full cache serves misses in place rather than letting blocks go for them. A write transaction's short
    // reads go in place once the limit is reached, even while it holds a batch of changed blocks beyond it:
    // copying them would only fill the batch with blocks it never changes.
    // A parked block is what the file holds with its lines laid over: never the file's bytes in place.
    if (!isNew && limit_ > 0 && LoadedCount() >= (viewUse_ == Views::ShortReads ? limit_ : Room()) &&
        !parked_.Holds(n)) {
        // Under Views::All any read goes in place, under ShortReads only a short read; when no
        // view is given, the block falls through to a buffer.
        std::uint8_t* inView = nullptr;
        if (viewUse_ == Views::All)
            inView = file.PrivateView(offset, BlockSize);
        else if (viewUse_ == Views::ShortReads && shortRead)
            // Only read: the block moves to a buffer before anything may change it (CopyIntoBuffer).
            inView = const_cast<std::uint8_t*>(file.ReadView(offset, BlockSize));
        if (inView) {
            ++blocksInPlace_;
            Enlist(views_, n);
            buffers_[n] = inView;
            slots_[n].inView = true;
            // A block in place is never evictable, so it is not put on that list.
            return;
        }
    }
    std::uint8_t* buffer = TakeBuffer();
    if (isNew) {
        // A new block starts as zeros and is changed in every line, so it must be written.
        std::memset(buffer, 0, BlockSize);
        ++changes_;
    } else {
        ++blocksRead_;
        if (file.ReadAt(offset, buffer, BlockSize) != BlockSize) {
            pool_.Release(buffer);
            Fail(InputOutput);
        }
        // Lines parked for this block are laid over the file's bytes so the buffer shows its
        // latest contents.
        parked_.LayOver(n, buffer);
    }
    Enlist(loaded_, n);
    buffers_[n] = buffer;
    slots_[n].dirty = isNew;
    slots_[n].dirtyLines = isNew ? AllLines : 0;
    if (isNew)
        ++dirtyCount_;
    // Nothing holds it yet: a short read takes no reference that would settle this on release.
    SetEvictable(n, Evictable(n));
}

void BlockCache::CopyIntoBuffer(std::int32_t n)
{
    // Only short reads see a block read in place here, and they hold no reference past the call.
    if (slots_[n].inUse != 0 || slots_[n].dirty)
        std::abort();
    std::uint8_t* buffer = TakeBuffer();
    std::memcpy(buffer, buffers_[n], BlockSize);
    Unlist(views_, n);
    slots_[n].inView = false;
    Enlist(loaded_, n);
    buffers_[n] = buffer;
    SetEvictable(n, Evictable(n));
}

void BlockCache::MarkClean(std::int32_t n)
{
    if (slots_[n].dirty) {
        slots_[n].dirty = false;
        slots_[n].dirtyLines = 0;
        // dirtyCount_ drops only when a block really turns clean, keeping it equal to the count of
        // changed blocks.
        --dirtyCount_;
        SetEvictable(n, Evictable(n));
    }
}

void BlockCache::SpillWhenDirty(std::int32_t batch, std::function<void()> spill)
{
    spill_ = std::move(spill);
    spilled_ = false;
    // A batch below 1 becomes 1, so spillMark_ always lies above the count of changed blocks.
    spillBatch_ = batch < 1 ? 1 : batch;
    spillMark_ = dirtyCount_ + spillBatch_;
}

std::vector<PieceMask> BlockCache::TouchedPieces(const std::vector<std::int32_t>& blocks) const
{
    std::vector<PieceMask> masks;
    masks.reserve(blocks.size());
    // A block brought back under its parked lines holds them besides its own changes.
    for (std::int32_t n : blocks)
        masks.push_back(IsDirty(n) ? PiecesOfLines(slots_[n].dirtyLines | parked_.Lines(n)) : WholeBlockPieces);
    return masks;
}

std::vector<PieceMask> BlockCache::ParkedPieces(const std::vector<std::int32_t>& blocks) const
{
    std::vector<PieceMask> masks;
    masks.reserve(blocks.size());
    for (std::int32_t n : blocks)
        masks.push_back(PiecesOfLines(parked_.Lines(n) | (IsDirty(n) ? slots_[n].dirtyLines : 0)));
    return masks;
}

bool BlockCache::IsSpillable(std::int32_t n) const
{
    if (!IsLoaded(n))
        return false;
    const Slot& slot = slots_[n];
    // Only such a block can be written and then marked clean by a spill without touching a view or
    // a block someone holds.
    return slot.dirty && !slot.inView && !slot.pinned && slot.inUse == 0;
}

std::vector<std::int32_t> BlockCache::SpillableBlocks() const
{
    std::vector<std::int32_t> blocks;
    for (std::int32_t n : loaded_)
        if (IsSpillable(n))
            blocks.push_back(n);
    // Ascending order lets PieceRun join the pieces of neighbouring blocks into one write.
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

bool BlockCache::Park(std::int32_t n)
{
    // A block changed in every line gains nothing from parking, and the parked lines may not pass
    // ParkedLines::MostLines.
    if (!IsSpillable(n) || slots_[n].dirtyLines == AllLines ||
        parked_.CountAfter(n, slots_[n].dirtyLines) > ParkedLines::MostLines)
        return false;
    parked_.Park(n, slots_[n].dirtyLines, buffers_[n]);
    // Once its lines are parked, the block is clean and may be let go, which frees its buffer.
    MarkClean(n);
    return true;
}

void BlockCache::Unpark(platform::File& file, std::int32_t n)
{
    LineMask lines = parked_.Lines(n);
    if (lines == 0)
        return;
    // Loaded, the buffer shows the lines already; brought in, they are laid over the file's bytes.
    Ask(file, n, false, IsLoaded(n) && slots_[n].pinned, false);
    parked_.Forget(n);
    // The lines become changes of the buffer again, so the next commit writes them from there.
    MarkDirty(n, lines);
}

void BlockCache::ForgetParked(const std::vector<std::int32_t>& blocks)
{
    if (parked_.Count() == 0)
        return;
    for (std::int32_t n : blocks)
        parked_.Forget(n);
}

bool BlockCache::DropParked()
{
    // Reports whether anything was parked before clearing it all.
    bool any = parked_.Count() != 0;
    parked_.Clear();
    return any;
}

namespace {

// Pieces that follow each other in the file, gathered to go out in one write of up to 32 blocks. The bytes are
// the cache's own vector, whose memory stays for the next commit.
class PieceRun {
public:
    // The shared vector is emptied here, so a run never carries bytes over from an earlier write.
    PieceRun(platform::File& file, std::vector<std::uint8_t>& bytes) : file_(file), bytes_(bytes) { bytes_.clear(); }

    // Room for the piece at `offset` at the run's end; the run so far is written first where the piece does not
    // follow it or the run is long enough. Null where that write failed.
    std::uint8_t* Next(std::uint64_t offset)
    {
        // The run is written out when the new piece does not follow it in the file or the run has
        // reached 32 blocks.
        if (!bytes_.empty() && (offset != start_ + bytes_.size() || bytes_.size() >= LongestRun) && !Flush())
            return nullptr;
        if (bytes_.empty())
            start_ = offset;
        std::size_t at = bytes_.size();
        // The pointer returned is only good until the next Next, which may resize the vector.
        bytes_.resize(at + WritePiece);
        return bytes_.data() + at;
    }

    bool Flush()
    {
        // An empty run counts as written; the bytes are dropped even when the write fails.
        bool written = bytes_.empty() || file_.WriteAt(start_, bytes_.data(), bytes_.size());
        bytes_.clear();
        return written;
    }

private:
    static constexpr std::size_t LongestRun = 32 * BlockSize;
    platform::File& file_;
    std::vector<std::uint8_t>& bytes_;
    std::uint64_t start_ = 0;
};

} // namespace

bool BlockCache::WriteBlocks(platform::File& file, const std::vector<std::int32_t>& blocks,
                             const std::vector<PieceMask>* pieces)
{
    constexpr int PiecesPerBlock = BlockSize / WritePiece;
    PieceRun run(file, writeRun_);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::int32_t n = blocks[i];
        if (!IsDirty(n) || slots_[n].inView)
            std::abort(); // only changed blocks in buffers are ever written
        // The given masks are cut to the pieces of one block; with none given, every piece goes
        // out.
        PieceMask mask = pieces ? (*pieces)[i] & WholeBlockPieces : WholeBlockPieces;
        for (int k = 0; k < PiecesPerBlock; ++k) {
            if ((mask & (PieceMask {1} << k)) == 0)
                continue;
            std::uint64_t offset = static_cast<std::uint64_t>(n) * BlockSize + static_cast<std::uint64_t>(k) * WritePiece;
            std::uint8_t* piece = run.Next(offset);
            if (piece == nullptr)
                return false;
            std::memcpy(piece, buffers_[n] + k * WritePiece, WritePiece);
        }
    }
    // The blocks stay dirty here; marking them clean is left to the caller, e.g. FinishFlush.
    return run.Flush();
}

bool BlockCache::WriteParkedInPlace(platform::File& file, const std::vector<std::int32_t>& blocks,
                                    const std::vector<PieceMask>& pieces)
{
    constexpr int PiecesPerBlock = BlockSize / WritePiece;
    PieceRun run(file, writeRun_);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::int32_t n = blocks[i];
        if (InBuffer(n) || !parked_.Holds(n))
            std::abort(); // only parked blocks in no buffer are written so
        const std::uint64_t blockStart = static_cast<std::uint64_t>(n) * BlockSize;
        for (int k = 0; k < PiecesPerBlock; ++k) {
            if ((pieces[i] & (PieceMask {1} << k)) == 0)
                continue;
            std::uint64_t offset = blockStart + static_cast<std::uint64_t>(k) * WritePiece;
            std::uint8_t* piece = run.Next(offset);
            if (piece == nullptr)
                return false;
            // The file's bytes of the piece (taken in place, before the run is written), then the lines.
            if (const std::uint8_t* inFile = file.ReadView(offset, WritePiece))
                std::memcpy(piece, inFile, WritePiece);
            else if (file.ReadAt(offset, piece, WritePiece) != WritePiece)
                return false;
            // Only after the file's bytes are in place do the parked lines go over them, so the
            // piece holds the latest contents.
            parked_.LayOver(n, k * WritePiece, WritePiece, piece);
        }
    }
    if (!run.Flush())
        return false;
    // Parked lines are forgotten only once the run is written; after a failed write they stay.
    ForgetParked(blocks);
    return true;
}

std::vector<PieceMask> BlockCache::ChangedPieces(platform::File& file, const std::vector<std::int32_t>& blocks,
                                                 BlockCopies* copies) const
{
    constexpr int PiecesPerBlock = BlockSize / WritePiece;
    // Every block starts with all pieces, which is what stays for a block past the file's end, not
    // loaded, or not readable.
    std::vector<PieceMask> masks(blocks.size(), WholeBlockPieces);
    std::int64_t size = file.Size();
    BlockCopies scratch;
    BlockCopies& read = copies ? *copies : scratch;
    if (copies)
        copies->Reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::int32_t n = blocks[i];
        std::uint64_t offset = static_cast<std::uint64_t>(n) * BlockSize;
        if (size < 0 || offset + BlockSize > static_cast<std::uint64_t>(size) || !IsLoaded(n))
            continue;
        // With no copies wanted, scratch is cleared after each block, so it holds no more than one
        // block at a time.
        std::uint8_t* old = read.Add(n);
        if (file.ReadAt(offset, old, BlockSize) != BlockSize) {
            // A failed read gives the slot back and leaves the block at all pieces.
            read.DropLast();
            continue;
        }
        PieceMask mask = 0;
        for (int k = 0; k < PiecesPerBlock; ++k)
            if (std::memcmp(buffers_[n] + k * WritePiece, old + k * WritePiece, WritePiece) != 0)
                mask |= PieceMask {1} << k;
        masks[i] = mask;
        if (!copies)
            scratch.Clear();
    }
    return masks;
}

void BlockCache::MarkClean(const std::vector<std::int32_t>& blocks)
{
    for (std::int32_t n : blocks)
        if (IsLoaded(n))
            MarkClean(n);
}

int BlockCache::FlagDirty(std::int32_t n)
{
    // -1 for a block not loaded, 0 once every line of it is marked changed.
    if (!IsLoaded(n))
        return -1;
    MarkDirty(n, AllLines);
    return 0;
}

std::vector<std::int32_t> BlockCache::DirtyBlocks() const
{
    std::vector<std::int32_t> dirty;
    // Only loaded_ is walked, since blocks read in place are never changed.
    for (std::int32_t n : loaded_)
        if (slots_[n].dirty)
            dirty.push_back(n);
    std::sort(dirty.begin(), dirty.end());
    return dirty;
}

bool BlockCache::WriteDirtyBlocks(platform::File& file)
{
    return WriteBlocks(file, DirtyBlocks());
}

void BlockCache::FinishFlush(bool releaseAll)
{
    // A block asked for fewer times than the number of flushes so far goes, e.g. on the third
    // flush one asked for twice; referenced blocks always stay.
    ++generation_;
    for (std::size_t i = loaded_.size(); i-- > 0;) {
        std::int32_t n = loaded_[i];
        MarkClean(n);
        const Slot& slot = slots_[n];
        if ((slot.useCount < generation_ || releaseAll) && slot.inUse == 0)
            Release(n);
    }
}

void BlockCache::Reload(platform::File& file)
{
    std::int64_t size = file.Size();
    for (std::int32_t n : DirtyBlocks()) {
        std::uint64_t offset = static_cast<std::uint64_t>(n) * BlockSize;
        bool readBack = size >= 0 && offset + BlockSize <= static_cast<std::uint64_t>(size) &&
                        file.ReadAt(offset, buffers_[n], BlockSize) == BlockSize;
        // A block held by a reference stays clean even when its bytes could not be read back.
        if (readBack || slots_[n].inUse > 0)
            MarkClean(n);
        // A block past the file's end, or one whose read failed, is let go when nothing holds it.
        if (!readBack && slots_[n].inUse == 0)
            Release(n);
    }
}

void BlockCache::ReleaseAll()
{
    // Backwards for the same swap-remove reason as in Drop; referenced buffered blocks stay, but
    // every view goes.
    for (std::size_t i = loaded_.size(); i-- > 0;)
        if (slots_[loaded_[i]].inUse == 0)
            Release(loaded_[i]);
    ReleaseViews();
}

void BlockCache::ReleaseViews()
{
    while (!views_.empty()) {
        std::int32_t n = views_.back();
        // A reference outliving its transaction would point into a view about to be unmapped.
        if (slots_[n].inUse != 0)
            std::abort();
        Release(n);
    }
}

std::string BlockCache::Check(const std::vector<std::int32_t>& held) const
{
    const std::int32_t count = SlotCount();
    if (buffers_.size() != slots_.size() || count < InitialSlots)
        return "the slot and buffer arrays differ in length";
    // Each entry of held is one live reference; the tally per block must equal the slot's inUse.
    std::vector<std::uint32_t> references(static_cast<std::size_t>(count));
    for (std::int32_t n : held) {
        if (n < 0 || n >= count)
            return "a reference names block " + std::to_string(n) + ", beyond the slots";
        ++references[n];
    }
    auto block = [](std::int32_t n) { return "block " + std::to_string(n); };
    // By index and pointer: this runs after every call of the fuzz target, in unoptimised builds too.
    const Slot* slots = slots_.data();
    std::uint8_t* const* buffers = buffers_.data();
    const std::uint32_t* alive = references.data();
    std::size_t loaded = 0;
    std::size_t evictable = 0;
    std::int32_t dirty = 0;
    std::vector<const std::uint8_t*> all;
    std::vector<const std::uint8_t*> pooled;
    for (std::int32_t n = 0; n < count; ++n) {
        const Slot& slot = slots[n];
        if (slot.inUse != alive[n])
            return block(n) + " counts " + std::to_string(slot.inUse) + " references, but " + std::to_string(alive[n]) +
                   " are alive";
        // A slot without a buffer must carry no loaded flags and sit in no list.
        if (buffers[n] == nullptr) {
            if (slot.inView || slot.dirty || slot.dirtyLines != 0 || slot.pinned || slot.listIndex != -1 ||
                slot.evictableIndex != -1)
                return block(n) + " is not loaded but keeps the flags or places of a loaded one";
            continue;
        }
        ++loaded;
        if (slot.dirty)
            ++dirty;
        if (slot.dirty != (slot.dirtyLines != 0))
            return block(n) + (slot.dirty ? " is changed but names no line" : " is clean but names changed lines");
        if (slot.inView && parked_.Holds(n))
            return block(n) + " has parked lines but is read in place";
        all.push_back(buffers[n]);
        const std::vector<std::int32_t>& list = slot.inView ? views_ : loaded_;
        if (slot.listIndex < 0 || static_cast<std::size_t>(slot.listIndex) >= list.size() || list[slot.listIndex] != n)
            return block(n) + " is loaded but not in its place in the list of " + (slot.inView ? "views" : "buffers");
        if (!slot.inView)
            pooled.push_back(buffers[n]);
        // Only a clean, unpinned block in a buffer that nothing holds may be let go.
        bool mayGo = !slot.inView && !slot.dirty && !slot.pinned && slot.inUse == 0;
        if ((slot.evictableIndex >= 0) != mayGo)
            return block(n) +
                   (mayGo ? " could be let go but is not listed so" : " is listed to be let go but must stay");
        if (slot.evictableIndex >= 0) {
            ++evictable;
            if (static_cast<std::size_t>(slot.evictableIndex) >= evictable_.size() ||
                evictable_[slot.evictableIndex] != n)
                return block(n) + " is not in its place in the list of blocks to let go";
        }
    }
    // Each loaded block is in its place in one list; with the lengths equal, no list holds anything else.
    if (loaded_.size() + views_.size() != loaded)
        return "the lists hold " + std::to_string(loaded_.size() + views_.size()) + " blocks, but " +
               std::to_string(loaded) + " are loaded";
    if (dirty != dirtyCount_)
        return "the count of changed blocks says " + std::to_string(dirtyCount_) + ", but " +
               std::to_string(dirty) + " are changed";
    if (evictable_.size() != evictable)
        return "the list of blocks to let go holds " + std::to_string(evictable_.size()) + ", but " +
               std::to_string(evictable) + " may go";
    // Sorted, any two blocks sharing a buffer sit side by side.
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end())
        return "two blocks share a buffer";
    // The memory figure counts the loaded blocks: they must be what the pool has handed out.
    std::string pool = pool_.Check(std::move(pooled));
    if (!pool.empty())
        return "block pool: " + pool;
    // An empty text means every rule held.
    return "";
}

} // namespace tolvane
