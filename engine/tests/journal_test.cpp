// The journal's two regions: a handle's next journal goes where the cleared one is not, so that a power loss
// that brings a cleared header back (its zeros not yet on the disk) finds that journal whole, and a rollback
// then gives the file as before or as after that committed transaction, never a mixture.
#include "engine/format.h"
#include "engine/journal.h"
#include "engine/tests/test_support.h"
#include "platform/file.h"
#include "tests/support/other_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace tolvane_test;
using tolvane::BlockSize;
using tolvane::Journal;
using tolvane::WritePiece;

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
        ASSERT_EQ(journal.Begin(JournalPath(), database, file.Path()), Journal::Begun::Yes);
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
        ASSERT_EQ(journal.Begin(JournalPath(), database, file.Path()), Journal::Begun::Yes);
        ASSERT_TRUE(journal.Add(database, {3, 4, 5}));
        EXPECT_EQ(journal.Costs().fileFlushes, before.fileFlushes) << "the second journal needs no sync before its own";
        journal.Close();
        EXPECT_NE(HeaderAt(Journal::SecondRegion), std::vector<std::uint8_t>(32, 0)) << "written in the other region";

        PutHeaderAt(0, firstHeader);
        if (!secondHeaderOnDisk)
            PutHeaderAt(Journal::SecondRegion, std::vector<std::uint8_t>(32, 0));
        ASSERT_EQ(tolvane::RollBack(JournalPath(), database, file.Path()), tolvane::RollbackResult::RolledBack);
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

    ASSERT_EQ(journal.Begin(JournalPath(), database, file.Path()), Journal::Begun::Yes);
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
    ASSERT_EQ(journal.Begin(JournalPath(), database, file.Path()), Journal::Begun::Yes);
    ASSERT_TRUE(journal.Add(database, many));
    ASSERT_TRUE(journal.Flush());
    for (std::int32_t n : many)
        ASSERT_TRUE(database.WriteAt(static_cast<std::uint64_t>(n) * BlockSize, BlockOf(n, 2).data(), BlockSize));
    journal.Close();
    ASSERT_EQ(tolvane::RollBack(JournalPath(), database, file.Path()), tolvane::RollbackResult::RolledBack);
    for (std::int32_t n : many)
        ASSERT_EQ(GenerationOf(n), 0) << "block " << n;
}

// A cleared journal that someone removes between two transactions (under Wine the host, which removes a file
// held open unshared) is made again, so that the next one's journal can be found after a crash.
TEST_F(JournalRegionsTest, AClearedJournalRemovedMeanwhileIsMadeAgain)
{
    Commit({2}, 1);
    ASSERT_TRUE(journal.End(true));
    if (!test_support::RemoveAsTheHost(JournalPath()) || Exists(JournalPath()))
        GTEST_SKIP() << "the system keeps an open file from being removed";
    ASSERT_EQ(journal.Begin(JournalPath(), database, file.Path()), Journal::Begun::Yes);
    ASSERT_TRUE(journal.Add(database, {3}));
    ASSERT_TRUE(journal.Flush());
    EXPECT_TRUE(Exists(JournalPath()));
    ASSERT_TRUE(database.WriteAt(3 * BlockSize, BlockOf(3, 2).data(), BlockSize));
    journal.Close();
    ASSERT_EQ(tolvane::RollBack(JournalPath(), database, file.Path()), tolvane::RollbackResult::RolledBack);
    EXPECT_EQ(GenerationOf(3), 0);
    EXPECT_EQ(GenerationOf(2), 1);
}

// A journal holds the pieces that a transaction writes, each once: the other pieces of a block, never written,
// need no old contents, and a rollback puts back exactly what was written.
TEST_F(JournalRegionsTest, OnlyThePiecesWrittenAreJournaledEachOnce)
{
    ASSERT_EQ(journal.Begin(JournalPath(), database, file.Path()), Journal::Begun::Yes);
    const std::int64_t bytesBefore = journal.Costs().bytes;
    const std::vector<tolvane::PieceMask> firstPieces = {0b01, 0b10};
    ASSERT_TRUE(journal.Add(database, {4, 5}, &firstPieces));
    EXPECT_EQ(journal.Entries(), 2u);
    const std::vector<tolvane::PieceMask> bothPieces = {0b11};
    ASSERT_TRUE(journal.Add(database, {4}, &bothPieces));
    EXPECT_EQ(journal.Entries(), 3u) << "piece 0 of block 4 is in the journal already";
    EXPECT_EQ(journal.Costs().bytes - bytesBefore, 3 * (8 + WritePiece));
    ASSERT_TRUE(journal.Flush());
    ASSERT_TRUE(database.WriteAt(4 * BlockSize, BlockOf(4, 1).data(), BlockSize));
    ASSERT_TRUE(database.WriteAt(5 * BlockSize + WritePiece, BlockOf(5, 1).data(), WritePiece));
    ASSERT_EQ(GenerationOf(5), -1);
    journal.Close();
    ASSERT_EQ(tolvane::RollBack(JournalPath(), database, file.Path()), tolvane::RollbackResult::RolledBack);
    EXPECT_EQ(GenerationOf(4), 0);
    EXPECT_EQ(GenerationOf(5), 0);
    EXPECT_EQ(GenerationOf(6), 0);
}

namespace {

// The checksum of journals: FNV-1a over 32-bit words, begun with the salt.
std::uint32_t JournalSum(std::uint32_t salt, const std::uint8_t* bytes, std::size_t length)
{
    std::uint32_t hash = 2166136261u;
    auto mix = [&](std::uint32_t word) { hash = (hash ^ word) * 16777619u; };
    mix(salt);
    for (std::size_t i = 0; i < length; i += 4)
        mix(tolvane::GetU32(bytes + i));
    return hash;
}

} // namespace

// A journal of whole blocks, as earlier builds left one behind a cut-short commit, is still played back: its
// blocks go back and the file is cut to its old length.
TEST_F(JournalRegionsTest, AJournalOfWholeBlocksIsPlayedBack)
{
    const std::uint32_t salt = 0x1234567u;
    const std::uint64_t oldLength = static_cast<std::uint64_t>(kBlocks) * BlockSize;
    std::vector<std::uint8_t> bytes(32);
    std::memcpy(bytes.data(), "TLVJRNL", 8);
    tolvane::PutU32(bytes.data() + 8, salt);
    tolvane::PutU64(bytes.data() + 12, oldLength);
    tolvane::PutU32(bytes.data() + 20, JournalSum(salt, bytes.data() + 12, 8));
    for (int n : {2, 3}) {
        std::vector<std::uint8_t> entry(8);
        tolvane::PutI32(entry.data(), n);
        std::vector<std::uint8_t> old = BlockOf(n, 0);
        entry.insert(entry.end(), old.begin(), old.end());
        std::vector<std::uint8_t> summed(entry.begin(), entry.begin() + 4);
        summed.insert(summed.end(), old.begin(), old.end());
        tolvane::PutU32(entry.data() + 4, JournalSum(salt, summed.data(), summed.size()));
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    WriteWholeFile(JournalPath(), bytes);
    for (int n : {2, 3, kBlocks})
        ASSERT_TRUE(database.WriteAt(static_cast<std::uint64_t>(n) * BlockSize, BlockOf(n, 1).data(), BlockSize));
    ASSERT_EQ(tolvane::RollBack(JournalPath(), database, file.Path()), tolvane::RollbackResult::RolledBack);
    EXPECT_EQ(GenerationOf(2), 0);
    EXPECT_EQ(GenerationOf(3), 0);
    EXPECT_EQ(database.Size(), static_cast<std::int64_t>(oldLength));
    EXPECT_FALSE(Exists(JournalPath()));
}
