// The index entries of a conversion in the index's order, in a memory of a fixed size however many there are.
// An entry's text stays where it is (in the mapped document); the list keeps where each text stands, with its
// group and anchor number. Entries are gathered and sorted a chunk at a time in memory, each sorted chunk goes
// to a temporary file, and the chunks are merged from there when the list is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/temp_file.h"

class IndexList {
public:
    struct Entry {
        std::string_view text; // valid while the text it was added with is
        std::uint32_t group = 0;
        std::uint32_t anchor = 0;
    };

    // `chunkEntries`: how many entries are sorted in memory at a time.
    explicit IndexList(std::size_t chunkEntries = 16384) : chunkEntries_(chunkEntries) {}

    void Add(std::string_view text, std::uint32_t group, std::uint32_t anchor);
    bool Empty() const { return count_ == 0; }
    std::uint64_t Count() const { return count_; }

    // Ends the adding and begins the reading; false when the temporary file failed (the list is then read as
    // far as it was kept).
    bool Sort();
    // The next entry in the index's order (IndexEntryBefore, then the order of the anchors); false after the
    // last.
    bool Next(Entry& entry);

private:
    // An entry as the chunks hold it: where its text is.
    struct Stored {
        std::uint64_t text;
        std::uint32_t length;
        std::uint32_t group;
        std::uint32_t anchor;
        std::uint32_t unused;
    };
    // A sorted chunk in the file, read a block at a time.
    struct Run {
        std::uint64_t next;  // the next entry's number in the file
        std::uint64_t end;
        std::vector<Stored> block;
        std::size_t at = 0;
    };

    static bool Before(const Stored& a, const Stored& b);
    static Entry EntryOf(const Stored& stored);
    bool SpillChunk();
    bool Fill(Run& run);

    std::size_t chunkEntries_;
    std::vector<Stored> chunk_;
    std::uint64_t count_ = 0;
    platform::TempFile file_;
    std::uint64_t spilled_ = 0; // entries in the file
    std::vector<Run> runs_;
    std::size_t inMemory_ = 0; // reading the chunk in memory: the next entry's place
    bool failed_ = false;
};
