// Database files are read through a mapping of the file. Whatever mix of writes, growth, shrinking and reads
// runs on one handle, a read must answer exactly what the same handle read with system calls would. A handle
// opened for reading also lends out a private view: what is changed there stays out of the file.
#include "platform/file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

using tolvane_test::ScratchFile;

// Opens the path as a new, empty read-write handle with no sharing; mapReads alone decides whether
// reads go through a mapping, so the same helper makes both the mapped handles and the plain
// writers used below.
platform::File OpenScratch(const std::string& path, bool mapReads)
{
    return platform::File::Open(path, {platform::FileAccess::ReadWrite, platform::FileShare::None,
                                       platform::FileDisposition::CreateAlways, 0, 0, mapReads});
}

// Runs 3000 random steps on one mapped handle against a string that models the file's bytes, so a
// mapping left stale after the file grows or is cut shorter shows up as a wrong count or wrong
// bytes.
TEST(MappedFileRead, AnswersAsTheFileHoldsThroughWritesGrowthAndTruncation)
{
    ScratchFile scratch("mapped.bin");
    platform::File file = OpenScratch(scratch.Path(), true);
    ASSERT_TRUE(file.IsOpen());
    std::string model;
    // A fixed seed makes the sequence repeat, so the step named by SCOPED_TRACE can be reproduced.
    std::mt19937 random(11);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Kinds 0 to 2 write (three in ten steps), 3 truncates, and 4 to 9 read; offsets up to
        // 69999 often lie past the current end, so writes leave holes and reads start beyond the
        // end.
        int kind = static_cast<int>(random() % 10);
        std::uint64_t offset = random() % 70000;
        std::size_t length = random() % 9000;
        if (kind < 3) {
            std::string bytes(length, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random());
            ASSERT_TRUE(file.WriteAt(offset, bytes.data(), bytes.size()));
            // A zero-length write must not grow the file, so the model is left alone then.
            if (length > 0) {
                // A write past the end grows the file and the gap reads as zeros: with a model of
                // 100 bytes, 50 bytes written at 200 give 250 bytes, 100 to 199 zero.
                if (model.size() < offset + length)
                    model.resize(offset + length, '\0');
                model.replace(offset, length, bytes);
            }
        } else if (kind == 3) {
            // Sizes stay below 60000 while writes can end near 79000, so truncation both shrinks
            // and grows the file.
            std::uint64_t size = random() % 60000;
            ASSERT_TRUE(file.Truncate(size));
            model.resize(size, '\0');
        } else {
            std::string got(length, '\x5A');
            std::int64_t read = file.ReadAt(offset, got.data(), length);
            // No bytes at or past the end, otherwise the shorter of the request and what remains:
            // a model of 1000 bytes read at 900 for 500 answers 100.
            std::size_t expected = offset >= model.size() ? 0 : std::min<std::size_t>(length, model.size() - offset);
            ASSERT_EQ(read, static_cast<std::int64_t>(expected));
            // Only the first expected bytes are compared; clamping the offset keeps substr in
            // range when the read starts past the end and both sides are empty.
            ASSERT_EQ(got.substr(0, expected), model.substr(std::min<std::size_t>(offset, model.size()), expected));
        }
    }
}

TEST(MappedFileRead, SurvivesAMoveAndAClose)
{
    ScratchFile scratch("moved.bin");
    platform::File file = OpenScratch(scratch.Path(), true);
    const char text[] = "0123456789";
    // sizeof text counts the terminating NUL, so 11 bytes are written.
    ASSERT_TRUE(file.WriteAt(0, text, sizeof text));
    char got[sizeof text] = {};
    // This read comes before the move, so the moved handle takes over one that has already read.
    ASSERT_EQ(file.ReadAt(0, got, sizeof got), static_cast<std::int64_t>(sizeof got));
    platform::File moved = std::move(file);
    // The moved-from handle is closed and answers -1 rather than reading.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.ReadAt(0, got, sizeof got), -1);
    std::fill(std::begin(got), std::end(got), '\0');
    // Four bytes from offset 2 of "0123456789".
    ASSERT_EQ(moved.ReadAt(2, got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "2345");
    moved.Close();
    EXPECT_EQ(moved.ReadAt(0, got, 4), -1);
}

TEST(PrivateView, LendsTheFileInPlaceAndKeepsChangesToItself)
{
    ScratchFile scratch("private.bin");
    {
        // The writer closes at the brace, so the reader opens an existing file of exactly ten
        // bytes.
        platform::File writer = OpenScratch(scratch.Path(), false);
        ASSERT_TRUE(writer.WriteAt(0, "abcdefghij", 10));
    }
    platform::File reader = platform::File::Open(scratch.Path(), {platform::FileAccess::Read, platform::FileShare::None,
                                                                  platform::FileDisposition::OpenExisting, 0, 0, true});
    ASSERT_TRUE(reader.IsOpen());
    // The pointer is byte 2 of a single view over the whole file, as the next check shows by
    // stepping back two bytes.
    std::uint8_t* view = reader.PrivateView(2, 4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), "cdef");
    EXPECT_EQ(reader.PrivateView(0, 10), view - 2) << "one view over the whole file";
    // The change lands in a private copy: later views see 'X', while ReadAt and the file itself
    // keep 'c'.
    view[0] = 'X';
    EXPECT_EQ(reader.PrivateView(2, 1)[0], 'X') << "the change is seen through the view";
    char got[4] = {};
    ASSERT_EQ(reader.ReadAt(2, got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "cdef") << "a read answers the file, not the view";
    // 8 plus 3 ends at 11, past the ten bytes; a range starting at 11 is past the end even with no
    // length.
    EXPECT_EQ(reader.PrivateView(8, 3), nullptr) << "past the end";
    EXPECT_EQ(reader.PrivateView(11, 0), nullptr);
    // A read-only handle refuses writes and truncation, and the refusals leave the lent view and
    // its change in place.
    EXPECT_FALSE(reader.WriteAt(0, "z", 1)) << "a reading handle never writes";
    EXPECT_FALSE(reader.Truncate(0));
    EXPECT_EQ(reader.PrivateView(2, 1)[0], 'X') << "and never drops the view it lent";
    reader.Close();
    EXPECT_EQ(reader.PrivateView(0, 1), nullptr);
    EXPECT_EQ(tolvane_test::ReadWholeFile(scratch.Path()),
              (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}))
        << "nothing of the private change reached the file";
}

TEST(PrivateView, IsNeverLentByAWritingHandleOrForAnEmptyFile)
{
    ScratchFile scratch("noview.bin");
    // Mapped reads are on, yet an empty file gives no view even for a zero-length range.
    platform::File writer = OpenScratch(scratch.Path(), true);
    EXPECT_EQ(writer.PrivateView(0, 0), nullptr) << "empty file";
    ASSERT_TRUE(writer.WriteAt(0, "abc", 3));
    EXPECT_EQ(writer.PrivateView(0, 1), nullptr) << "a handle that writes";
    writer.Close();
    // Only access and share are given, so mapped reads are not asked for; the view must come
    // anyway.
    platform::File reader =
        platform::File::Open(scratch.Path(), {platform::FileAccess::Read, platform::FileShare::None});
    ASSERT_NE(reader.PrivateView(0, 3), nullptr) << "a view does not need mapped reads";
}

// The largest database file is 32767 blocks of 8 KB. A file that size is made quickly with a few scattered
// writes (the rest is a hole), then read through the mapping both ways: every marked block answers its own
// bytes, in place too, however far into the file it lies.
TEST(MappedFileRead, ReachesEveryBlockOfTheLargestFile)
{
    // 32767 blocks of 8192 bytes make 268435456 minus 8192 bytes.
    constexpr std::uint64_t Block = 8192;
    constexpr std::uint64_t Blocks = 32767;
    // 1024 blocks make 8 MB, so 1023 and 1024, 16383 and 16384, and 24575 sit at the seams between
    // views; the first and last blocks bound the file.
    const std::uint64_t marked[] = {0, 1023, 1024, 16383, 16384, 20000, 24575, Blocks - 1};
    ScratchFile scratch("large.bin");
    {
        platform::File writer = OpenScratch(scratch.Path(), false);
        std::string block(Block, '\0');
        for (std::uint64_t n : marked) {
            // Each block opens with "block N" and a NUL, and its last byte holds N's low byte
            // (1024 gives 0, 20000 gives 32), so a block read from the wrong place fails one check
            // or the other.
            std::snprintf(block.data(), block.size(), "block %llu", static_cast<unsigned long long>(n));
            block.back() = static_cast<char>(n);
            ASSERT_TRUE(writer.WriteAt(n * Block, block.data(), block.size()));
        }
        // Writing the last block alone sets the full size; the blocks between the marks are never
        // written.
        ASSERT_EQ(writer.Size(), static_cast<std::int64_t>(Blocks * Block));
    }
    // A failed ASSERT inside the lambda returns only from the lambda, skipping its EXPECTs while
    // the loop goes on.
    auto expectMarked = [&](const std::uint8_t* bytes, std::uint64_t n) {
        ASSERT_NE(bytes, nullptr) << "block " << n << " is not mapped";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes)), "block " + std::to_string(n));
        EXPECT_EQ(bytes[Block - 1], static_cast<std::uint8_t>(n));
    };
    platform::FileOpenOptions options {platform::FileAccess::ReadWrite, platform::FileShare::None,
                                       platform::FileDisposition::OpenExisting, 0, 0, true};
    platform::File file = platform::File::Open(scratch.Path(), options);
    ASSERT_TRUE(file.IsOpen());
    std::vector<std::uint8_t> buffer(Block);
    for (std::uint64_t n : marked) {
        SCOPED_TRACE("block " + std::to_string(n));
        ASSERT_EQ(file.ReadAt(n * Block, buffer.data(), Block), static_cast<std::int64_t>(Block));
        expectMarked(buffer.data(), n);
        // ReadView must lend the same block in place, not only copy it.
        expectMarked(file.ReadView(n * Block, Block), n);
    }
    // A range across the 8 MB seams of the views still reads as the file holds it.
    std::vector<std::uint8_t> across(3 * Block);
    // Blocks 1023 to 1025 in one call cross the first seam; 1025 was never written, so it starts
    // with zero.
    ASSERT_EQ(file.ReadAt(1023 * Block, across.data(), across.size()), static_cast<std::int64_t>(across.size()));
    expectMarked(across.data(), 1023);
    expectMarked(across.data() + Block, 1024);
    EXPECT_EQ(across[2 * Block], 0);
    // An offset equal to the size is past the end.
    EXPECT_EQ(file.ReadView(Blocks * Block, 1), nullptr) << "past the end";
    file.Close();

    // Only the access changes, so this handle lends private views.
    options.access = platform::FileAccess::Read;
    platform::File reader = platform::File::Open(scratch.Path(), options);
    ASSERT_TRUE(reader.IsOpen());
    for (std::uint64_t n : marked) {
        SCOPED_TRACE("block " + std::to_string(n));
        expectMarked(reader.PrivateView(n * Block, Block), n);
    }
}

TEST(ReadView, LendsTheReadMappingUntilAWritePastItsEnd)
{
    ScratchFile scratch("readview.bin");
    platform::File file = OpenScratch(scratch.Path(), true);
    EXPECT_EQ(file.ReadView(0, 1), nullptr) << "empty file";
    ASSERT_TRUE(file.WriteAt(0, "abcdefghij", 10));
    const std::uint8_t* view = file.ReadView(2, 4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), "cdef");
    // Both ranges come from one mapping whose base is two bytes before the first view.
    EXPECT_EQ(file.ReadView(0, 10), view - 2) << "one mapping serves every range";
    char got[3] = {};
    ASSERT_EQ(file.ReadAt(7, got, 3), 3);
    EXPECT_EQ(std::string(got, 3), "hij");
    EXPECT_EQ(file.ReadView(8, 3), nullptr) << "past the end";
    EXPECT_EQ(file.ReadView(3, 0), nullptr);
    EXPECT_EQ(file.PrivateView(0, 1), nullptr) << "a handle that writes lends no private view";
    // The mapping covers exactly the ten bytes the file held when it was made.
    EXPECT_EQ(file.MappedBytes(), 10u);
    ASSERT_TRUE(file.WriteAt(3, "XY", 2));
    EXPECT_EQ(file.MappedBytes(), 10u) << "a write inside the mapping keeps it";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), "cXYf") << "and the view shows what was written";
    // This write grows the file to 12 bytes. On Windows the mapping is dropped and the test stops
    // using view; elsewhere it grows in place.
    ASSERT_TRUE(file.WriteAt(10, "kl", 2));
#ifdef _WIN32
    EXPECT_EQ(file.MappedBytes(), 0u) << "a write past its end drops it";
#else
    EXPECT_EQ(file.MappedBytes(), 12u) << "a write past its end is followed where the mapping has room";
    EXPECT_EQ(file.ReadView(0, 12), view - 2) << "the mapping stays where it was";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 4), "cXYf");
#endif
    // Asking for a view maps the file again at its new size.
    const std::uint8_t* grown = file.ReadView(10, 2);
    ASSERT_NE(grown, nullptr) << "after a write the file is mapped as it now is";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(grown), 2), "kl");
    // Cutting to 6 drops the mapping, and a range from 5 to 7 now runs past the end.
    ASSERT_TRUE(file.Truncate(6));
    EXPECT_EQ(file.MappedBytes(), 0u) << "a file cut shorter is mapped anew, never read past its new end";
    EXPECT_EQ(file.ReadView(5, 2), nullptr);
    // Growing to 9000 reads as zeros from byte 6 on, while the start of the same mapping still
    // holds the six bytes kept from before.
    ASSERT_TRUE(file.Truncate(9000));
    const std::uint8_t* longer = file.ReadView(8990, 10);
    ASSERT_NE(longer, nullptr) << "a file made longer is read up to its new end";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longer), 10), std::string(10, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longer - 8990), 6), "abcXYf");
    ScratchFile plain("plain.bin");
    // Without mapped reads no view is lent, even over bytes just written.
    platform::File unmapped = OpenScratch(plain.Path(), false);
    ASSERT_TRUE(unmapped.WriteAt(0, "abc", 3));
    EXPECT_EQ(unmapped.ReadView(0, 3), nullptr) << "only a handle with mapped reads lends its mapping";
}

} // namespace

// A handle told to map only after some reads answers its first reads through the system and lends no view
// until then; afterwards it reads through the mapping as any other.
TEST(MappedFileRead, MapsOnlyAfterTheReadsItWasToldToMakeFirst)
{
    ScratchFile scratch("late.bin");
    {
        platform::File writer = OpenScratch(scratch.Path(), false);
        std::string bytes(4 * 8192, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        ASSERT_TRUE(writer.WriteAt(0, bytes.data(), bytes.size()));
    }
    // The trailing 2 is how many reads go to the system before the mapping is made; a ReadView
    // that returns null counts as one of them.
    platform::File file = platform::File::Open(
        scratch.Path(), {platform::FileAccess::ReadWrite, platform::FileShare::None,
                         platform::FileDisposition::OpenExisting, 0, 0, true, 2});
    ASSERT_TRUE(file.IsOpen());
    char got[16] = {};
    ASSERT_EQ(file.ReadAt(100, got, sizeof got), 16);
    // Byte i holds the low byte of i times 7, so byte 100 holds 700 less 512, or 188.
    EXPECT_EQ(got[0], static_cast<char>(100 * 7));
    EXPECT_EQ(file.ReadView(8192, 8192), nullptr) << "the second read still goes to the system";
    EXPECT_EQ(file.MappedBytes(), 0u);
    const std::uint8_t* view = file.ReadView(8192, 8192);
    ASSERT_NE(view, nullptr) << "the third is served from the mapping";
    // view[5] is file byte 8197, checked against the same rule.
    EXPECT_EQ(view[5], static_cast<std::uint8_t>((8192 + 5) * 7));
    EXPECT_GT(file.MappedBytes(), 0u);
    // The fourth read, of the last block, is answered through the mapping.
    ASSERT_EQ(file.ReadAt(3 * 8192, got, sizeof got), 16);
    EXPECT_EQ(got[1], static_cast<char>((3 * 8192 + 1) * 7));
}
