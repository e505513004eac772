// The journal's two regions: a handle's next journal goes where the cleared one is not, so that a power loss
// that brings a cleared header back (its zeros not yet on the disk) finds that journal whole, and a rollback
// then gives the file as before or as after that committed transaction, never a mixture.
#include "engine/format.h"
#include "engine/journal.h"
#include "engine/tests/test_support.h"
#include "platform/file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace tolvane_test;
using tolvane::BlockSize;
using tolvane::Journal;

namespace {

constexpr int kBlocks = 200;

// Block n of the given generation: every byte n + 16 × generation.
std::vector<std::uint8_t> BlockOf(int n, int generation)
{
    return std::vector<std::uint8_t>(BlockSize, static_cast<std::uint8_t>(n + 16 * generation));
}

class JournalRegionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.Close();
        std::vector<std::uint8_t> bytes;
        for (int n = 0; n < kBlocks; ++n) {
            std::vector<std::uint8_t> block = BlockOf(n, 0);
            bytes.insert(bytes.end(), block.begin(), block.end());
        }
        WriteWholeFile(file.Path(), bytes);
        database = platform::File::Open(file.Path(), {platform::FileAccess::ReadWrite, platform::FileShare::None});
        ASSERT_TRUE(database.IsOpen());
    }

    // A committed transaction as the engine makes one: journal, new blocks written and flushed, journal ended.
    void Commit(const std::vector<std::int32_t>& blocks, int generation)
    {
        ASSERT_TRUE(journal.Begin(JournalPath(), database));
        ASSERT_TRUE(journal.Add(database, blocks));
        ASSERT_TRUE(journal.Flush());
        for (std::int32_t n : blocks)
            ASSERT_TRUE(database.WriteAt(static_cast<std::uint64_t>(n) * BlockSize, BlockOf(n, generation).data(), BlockSize));
        ASSERT_TRUE(database.Flush());
    }

    // The journal's 32 bytes at `offset`.
    std::vector<std::uint8_t> HeaderAt(std::uint64_t offset)
    {
        std::vector<std::uint8_t> bytes = ReadWholeFile(JournalPath());
        if (bytes.size() < offset + 32)
            return {};
        return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(offset + 32));
    }
    void PutHeaderAt(std::uint64_t offset, const std::vector<std::uint8_t>& header)
    {
        std::vector<std::uint8_t> bytes = ReadWholeFile(JournalPath());
        ASSERT_GE(bytes.size(), offset + header.size());
        std::copy(header.begin(), header.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        WriteWholeFile(JournalPath(), bytes);
    }
    // The generation that block n holds, or -1 for a mixture.
    int GenerationOf(int n)
    {
        std::vector<std::uint8_t> block(BlockSize);
        EXPECT_EQ(database.ReadAt(static_cast<std::uint64_t>(n) * BlockSize, block.data(), BlockSize), BlockSize);
        for (int generation = 0; generation < 4; ++generation)
            if (block == BlockOf(n, generation))
                return generation;
        return -1;
    }
    std::string JournalPath() const { return tolvane::JournalPath(file.Path()); }

    ScratchFile file{"regions.vdb"};
    platform::File database;
    Journal journal;
};

} // namespace

// The first transaction commits and clears its journal; the second is cut short before its journal's sync, and
// the power loss brings the first one's header back. With the second's header on the disk as well, the later
// journal is the one played (it puts back what the file holds); without it, the first is played whole.
TEST_F(JournalRegionsTest, AClearedHeaderBroughtBackFindsItsEntriesWhole)
{
    for (bool secondHeaderOnDisk : {true, false}) {
        SCOPED_TRACE(secondHeaderOnDisk ? "the second header reached the disk" : "the second header was lost");
        SetUp();
        Commit({2, 3}, 1);
        std::vector<std::uint8_t> firstHeader = HeaderAt(0);
        ASSERT_EQ(firstHeader.size(), 32u);
        ASSERT_TRUE(journal.End(true));
        EXPECT_EQ(HeaderAt(0), std::vector<std::uint8_t>(32, 0));

        const tolvane::JournalCosts before = journal.Costs();
        ASSERT_TRUE(journal.Begin(JournalPath(), database));
        ASSERT_TRUE(journal.Add(database, {3, 4, 5}));
        EXPECT_EQ(journal.Costs().fileFlushes, before.fileFlushes) << "the second journal needs no sync before its own";
        journal.Close();
        EXPECT_NE(HeaderAt(Journal::SecondRegion), std::vector<std::uint8_t>(32, 0)) << "written in the other region";

        PutHeaderAt(0, firstHeader);
        if (!secondHeaderOnDisk)
            PutHeaderAt(Journal::SecondRegion, std::vector<std::uint8_t>(32, 0));
        ASSERT_EQ(tolvane::RollBack(JournalPath(), database), tolvane::RollbackResult::RolledBack);
        int restored = secondHeaderOnDisk ? 1 : 0;
        EXPECT_EQ(GenerationOf(2), restored);
        EXPECT_EQ(GenerationOf(3), restored);
        EXPECT_EQ(GenerationOf(4), 0);
        EXPECT_EQ(GenerationOf(5), 0);
        EXPECT_FALSE(Exists(JournalPath()));
    }
}

// Journals take turns in the two regions, each kept; one that runs out of the first region into the second
// syncs before it writes there (the cleared journal there must be durably cleared first) and is deleted at its
// end, and the next begins a new file.
TEST_F(JournalRegionsTest, AJournalRunningIntoTheSecondRegionSyncsFirstAndIsNotKept)
{
    Commit({2}, 1);
    ASSERT_TRUE(journal.End(true));
    Commit({3}, 1);
    EXPECT_NE(HeaderAt(Journal::SecondRegion), std::vector<std::uint8_t>(32, 0));
    ASSERT_TRUE(journal.End(true));
    EXPECT_TRUE(journal.LeftCleared());
    EXPECT_EQ(HeaderAt(Journal::SecondRegion), std::vector<std::uint8_t>(32, 0));

    ASSERT_TRUE(journal.Begin(JournalPath(), database));
    std::vector<std::int32_t> many;
    for (std::int32_t n = 10; n < 10 + 150; ++n)
        many.push_back(n);
    const std::int64_t flushesBefore = journal.Costs().fileFlushes;
    ASSERT_TRUE(journal.Add(database, many));
    EXPECT_EQ(journal.Costs().fileFlushes - flushesBefore, 1) << "a sync before the second region";
    ASSERT_TRUE(journal.Flush());
    ASSERT_TRUE(journal.End(true));
    EXPECT_FALSE(journal.LeftCleared());
    EXPECT_FALSE(Exists(JournalPath()));

    // Still a sound journal: cut short, it is played back.
    ASSERT_TRUE(journal.Begin(JournalPath(), database));
    ASSERT_TRUE(journal.Add(database, many));
    ASSERT_TRUE(journal.Flush());
    for (std::int32_t n : many)
        ASSERT_TRUE(database.WriteAt(static_cast<std::uint64_t>(n) * BlockSize, BlockOf(n, 2).data(), BlockSize));
    journal.Close();
    ASSERT_EQ(tolvane::RollBack(JournalPath(), database), tolvane::RollbackResult::RolledBack);
    for (std::int32_t n : many)
        ASSERT_EQ(GenerationOf(n), 0) << "block " << n;
}

// A cleared journal that someone removes between two transactions is made again, so that the next one's
// journal can be found after a crash.
TEST_F(JournalRegionsTest, AClearedJournalRemovedMeanwhileIsMadeAgain)
{
    Commit({2}, 1);
    ASSERT_TRUE(journal.End(true));
    if (!platform::RemoveFile(JournalPath()) || Exists(JournalPath()))
        GTEST_SKIP() << "the system keeps an open file from being removed";
    ASSERT_TRUE(journal.Begin(JournalPath(), database));
    ASSERT_TRUE(journal.Add(database, {3}));
    ASSERT_TRUE(journal.Flush());
    EXPECT_TRUE(Exists(JournalPath()));
    ASSERT_TRUE(database.WriteAt(3 * BlockSize, BlockOf(3, 2).data(), BlockSize));
    journal.Close();
    ASSERT_EQ(tolvane::RollBack(JournalPath(), database), tolvane::RollbackResult::RolledBack);
    EXPECT_EQ(GenerationOf(3), 0);
    EXPECT_EQ(GenerationOf(2), 1);
}
