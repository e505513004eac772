/*
 * Keeps index entries as the address of their text with group and anchor, in a chunk that is
 * sorted and written to a temporary file as one run whenever it fills. Sort either sorts a lone
 * chunk in memory or spills the rest and loads each run's first block. Next then merges the runs,
 * taking the least head and refilling a run's block as it empties.
 */
#include "report/output/index_list.h"

#include <algorithm>

#include "report/output/report_document_reader.h"

namespace {

// Entries read from the file per run at a time, so reading holds at most runs × 512 entries in
// memory.
constexpr std::size_t BlockEntries = 512;

} // namespace

bool IndexList::Before(const Stored& a, const Stored& b)
{
    const Entry x = EntryOf(a), y = EntryOf(b);
    if (IndexEntryBefore(x.text, x.group, y.text, y.group))
        return true;
    if (IndexEntryBefore(y.text, y.group, x.text, x.group))
        return false;
    // Ties in text and group go by anchor, so entries with the same text come out in a fixed
    // order.
    return a.anchor < b.anchor;
}

IndexList::Entry IndexList::EntryOf(const Stored& stored)
{
    Entry entry;
    entry.text = std::string_view(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(stored.text)), stored.length);
    entry.group = stored.group;
    entry.anchor = stored.anchor;
    return entry;
}

void IndexList::Add(std::string_view text, std::uint32_t group, std::uint32_t anchor)
{
    chunk_.push_back({static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text.data())),
                      static_cast<std::uint32_t>(text.size()), group, anchor, 0});
    ++count_;
    // Once a write has failed, nothing more is spilled and the chunk keeps growing in memory.
    if (chunk_.size() >= chunkEntries_ && !failed_)
        SpillChunk();
}

bool IndexList::SpillChunk()
{
    if (!file_.IsOpen())
        file_ = platform::TempFile::Create("VES");
    std::sort(chunk_.begin(), chunk_.end(), Before);
    const std::uint64_t start = spilled_;
    // Each run sits after the ones before it: with chunks of 16384 entries, the second spill
    // starts at entry 16384, byte 16384 × sizeof(Stored).
    if (!file_.IsOpen() || !file_.WriteAt(start * sizeof(Stored), chunk_.data(), chunk_.size() * sizeof(Stored))) {
        // What cannot go to the file stays in memory.
        failed_ = true;
        return false;
    }
    spilled_ += chunk_.size();
    runs_.push_back(Run{start, spilled_, {}, 0});
    chunk_.clear();
    return true;
}

bool IndexList::Sort()
{
    if (runs_.empty() || failed_) {
        std::sort(chunk_.begin(), chunk_.end(), Before);
        // A failed file's runs are left out: the entries in memory are what can be read.
        runs_.clear();
        inMemory_ = 0;
        return !failed_;
    }
    if (!chunk_.empty() && !SpillChunk())
        return false;
    chunk_.shrink_to_fit();
    for (Run& run : runs_)
        if (!Fill(run))
            return false;
    return true;
}

bool IndexList::Fill(Run& run)
{
    run.at = 0;
    const std::uint64_t count = std::min<std::uint64_t>(BlockEntries, run.end - run.next);
    run.block.resize(static_cast<std::size_t>(count));
    // An empty block marks the run as used up, and Next passes over it.
    if (count == 0)
        return true;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(Stored);
    if (file_.ReadAt(run.next * sizeof(Stored), run.block.data(), bytes) != static_cast<std::int64_t>(bytes)) {
        run.block.clear();
        failed_ = true;
        return false;
    }
    run.next += count;
    return true;
}

bool IndexList::Next(Entry& entry)
{
    if (runs_.empty()) {
        if (inMemory_ >= chunk_.size())
            return false;
        entry = EntryOf(chunk_[inMemory_++]);
        return true;
    }
    // The least of the runs' heads; a run whose block is used up is filled from the file.
    Run* least = nullptr;
    for (Run& run : runs_) {
        if (run.at >= run.block.size())
            continue;
        if (least == nullptr || Before(run.block[run.at], least->block[least->at]))
            least = &run;
    }
    if (least == nullptr)
        return false;
    entry = EntryOf(least->block[least->at++]);
    // A failing refill clears the block, so the run simply counts as ended.
    if (least->at >= least->block.size())
        Fill(*least);
    return true;
}
