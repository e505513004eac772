// Commits are atomic: a write that fails at any point of a commit, or a process that dies there, leaves
// the database as it was before the transaction. The platform file layer's fault seam stops the N-th
// mutating operation, for every N of a commit. Every case runs twice: with the whole transaction held in
// the cache until the commit, and in a cache so small that the transaction writes its changed blocks to
// the file early, several times before its commit.
#include "engine/database_file.h"
#include "engine/tests/test_support.h"
#include "engine/tolvane.h"
#include "engine/tolvane_check.h"
#include "platform/file.h"
#include "tests/support/child_process.h"
#include "tests/support/other_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <cstdlib>
#include <windows.h>

#include "tests/support/this_program.h"
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tolvane_test;
using test_support::PlanFrom;
using test_support::StatusOfAChild;

namespace {

struct PersonRow {
    char name[40];
    std::int32_t number;
    std::int32_t note;
};

std::int32_t AddPersonTable(DatabaseFile* db)
{
    return AddTable(db, "PERSON", {Column(TLV_TEXT, 40, true), Column(TLV_INT32, 1, true), Column(TLV_LONGTEXT, 1)});
}

void Fill(DatabaseFile* db, std::int32_t table, int count)
{
    Transaction t(db);
    for (int i = 0; i < count; ++i) {
        PersonRow row{};
        std::snprintf(row.name, sizeof row.name, "Person %05d", i);
        row.number = i;
        std::int32_t id = tlvNewID(table, db);
        tlvWriteRecord(table, id, &row, db);
        if (i % 10 == 0) {
            std::string note(700, static_cast<char>('a' + i % 26));
            tlvSetField(table, 3, id, note.data(), static_cast<std::int32_t>(note.size()), db);
        }
    }
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
}

// The transaction whose commit is cut short: rewrites, deletions, new records (the file grows), long
// texts, a new table.
void Change(DatabaseFile* db, std::int32_t table)
{
    for (std::int32_t id = 1; id <= 120; id += 3) {
        PersonRow row{};
        std::snprintf(row.name, sizeof row.name, "Changed %05d", id);
        row.number = -id;
        tlvWriteRecord(table, id, &row, db);
    }
    for (std::int32_t id = 2; id <= 200; id += 7)
        tlvDeleteRecord(table, id, db);
    for (int i = 0; i < 400; ++i) {
        PersonRow row{};
        std::snprintf(row.name, sizeof row.name, "New %05d", i);
        std::int32_t id = tlvNewID(table, db);
        tlvWriteRecord(table, id, &row, db);
    }
    std::string note(2000, 'z');
    tlvSetField(table, 3, 1, note.data(), static_cast<std::int32_t>(note.size()), db);
    TableDefinition extra{"EXTRA", nullptr, 0, 0};
    tlvAddTable(&extra, db);
}

// Where a transaction keeps its changed blocks until the commit: all in memory; written early every few
// blocks; or, a few blocks at a time, parked as their changed lines and written early once those pile up.
enum class Holding { UntilTheCommit, WrittenEarly, ParkedInLines };

// The handle that makes the change: under a tiny memory limit, with a batch of three blocks (too few to park
// any) or of eight (six of them the parked lines' share).
DatabaseFile* OpenForChange(const std::string& path, Holding holding)
{
    DatabaseFile* db = tlvOpenDatabaseEx(path.c_str(), 0);
    if (db && holding != Holding::UntilTheCommit) {
        tlvSetMemory(16, db);
        db->SetSpillBatch(holding == Holding::WrittenEarly ? 3 : 8);
    }
    return db;
}

// The small first commit of a handle, which leaves its journal cleared beside the file for the next one.
bool CommitAFirstChange(DatabaseFile* db, std::int32_t table)
{
    if (tlvStartTransaction(TLV_READWRITE, db) != 0)
        return false;
    PersonRow row{};
    std::snprintf(row.name, sizeof row.name, "First commit");
    row.number = 7;
    return tlvWriteRecord(table, 7, &row, db) == 0 && tlvEndTransaction(1, db) == 0;
}

// Everything a reader sees: every live record with its long text, in id order. The open puts back what an
// interrupted commit left, so the engine's inside must be consistent at once.
std::string Content(const std::string& path)
{
    DatabaseFile* db = tlvOpenDatabaseEx(path.c_str(), 0);
    if (!db)
        return "cannot open";
    std::string content;
    Transaction t(db, TLV_READ);
    EXPECT_TRUE(EngineConsistent(db)) << "after the open of " << path;
    std::int32_t table = tlvGetTableID("PERSON", db);
    content += "extra:" + std::to_string(tlvGetTableID("EXTRA", db)) + ";";
    std::int32_t count = tlvNumberOfRecords(table, db);
    for (std::int32_t id = 1; id <= count; ++id) {
        PersonRow row{};
        if (tlvReadRecord(table, id, &row, db) != 0)
            continue;
        content += std::to_string(id) + ":" + row.name + ":" + std::to_string(row.number);
        std::int32_t length = tlvGetField(table, 3, id, nullptr, 0, db);
        std::string note(static_cast<std::size_t>(length), '\0');
        tlvGetField(table, 3, id, note.data(), length, db);
        content += ":" + note + ";";
    }
    for (std::int32_t id = tlvGetFirstRecord(table, 1, db); id != 0; id = tlvGetNextRecord(table, 1, id, 1, db))
        content += "i" + std::to_string(id);
    t.Commit();
    tlvCloseDatabase(db);
    return content;
}

class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        table = AddPersonTable(db);
        Fill(db, table, 300);
        tlvCloseDatabase(db);
        before = ReadWholeFile(file.Path());
        beforeContent = Content(file.Path());

        // A clean run, to count the transaction's mutating operations (early writes and commit) and to know
        // the new content.
        db = OpenForChange(file.Path(), Spill());
        tlvStartTransaction(TLV_READWRITE, db);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        Change(db, table);
        ASSERT_EQ(db->Spills() >= 2, WritesEarly()) << db->Spills() << " early writes, " << db->Statistics().parkedBlocks << " parked";
        ASSERT_EQ(db->Statistics().parkedBlocks > 0, Spill() == Holding::ParkedInLines)
            << db->Statistics().parkedBlocks << " blocks parked";
        ASSERT_EQ(tlvEndTransaction(1, db), 0);
        operations = platform::MutatingFileOperations();
        tlvCloseDatabase(db);
        afterContent = Content(file.Path());
        ASSERT_NE(afterContent, beforeContent);
        ASSERT_GT(operations, 4);
        EXPECT_FALSE(Exists(file.Path() + "-journal"));
        if (WritesEarly()) {
            // Written early, parked or not, the committed transaction reads back the same.
            WriteWholeFile(file.Path(), before);
            db = OpenForChange(file.Path(), Holding::UntilTheCommit);
            tlvStartTransaction(TLV_READWRITE, db);
            Change(db, table);
            ASSERT_EQ(tlvEndTransaction(1, db), 0);
            tlvCloseDatabase(db);
            EXPECT_EQ(Content(file.Path()), afterContent);
        }
        WriteWholeFile(file.Path(), before);
    }
    virtual Holding Spill() const { return Holding::UntilTheCommit; }
    bool WritesEarly() const { return Spill() != Holding::UntilTheCommit; }
    void TearDown() override
    {
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        platform::RefuseWritingTo("");
    }

    // The file as a commit cut short leaves it: some new blocks written, the complete journal beside it (every
    // write after the journal fails, and so does the rollback).
    void LeaveATornCommit()
    {
        WriteWholeFile(file.Path(), before);
        DatabaseFile* db = OpenForChange(file.Path(), Spill());
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
        platform::SetFileFault(platform::FileFaultMode::FailFromNth, operations - 2);
        Change(db, table);
        EXPECT_EQ(tlvEndTransaction(1, db), 16);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        tlvCloseDatabase(db);
    }

    // A handle whose first commit, a small one, has left its journal cleared beside the file (written over by
    // the next commit); the file restored to `before` first. Null when that cannot be made.
    DatabaseFile* OpenAfterAFirstCommit()
    {
        WriteWholeFile(file.Path(), before);
        DatabaseFile* db = OpenForChange(file.Path(), Spill());
        return db != nullptr && CommitAFirstChange(db, table) ? db : nullptr;
    }
    // The content after that first commit and after the change committed over it, and the mutating
    // operations of the second commit.
    void CountACommitOverAClearedJournal()
    {
        DatabaseFile* db = OpenAfterAFirstCommit();
        ASSERT_NE(db, nullptr);
        std::vector<std::uint8_t> header = ReadFileStart(file.Path() + "-journal", 32);
        ASSERT_EQ(header.size(), 32u) << "the first commit keeps its journal";
        EXPECT_TRUE(std::all_of(header.begin(), header.end(), [](std::uint8_t b) { return b == 0; }))
            << "and clears its header";
        tlvCloseDatabase(db);
        EXPECT_FALSE(Exists(file.Path() + "-journal")) << "the handle's close deletes the cleared journal";
        firstContent = Content(file.Path());
        ASSERT_NE(firstContent, beforeContent);

        db = OpenAfterAFirstCommit();
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        Change(db, table);
        ASSERT_EQ(tlvEndTransaction(1, db), 0);
        secondOperations = platform::MutatingFileOperations();
        tlvCloseDatabase(db);
        secondContent = Content(file.Path());
        ASSERT_NE(secondContent, firstContent);
        ASSERT_GT(secondOperations, 4);
    }

    // Restores the file to `before`, then makes the change and commits it in a child process (after a first
    // commit of its own, when asked), which dies at the n-th mutating operation from the change's start. The
    // child's exit status: 77 when it died there, 0 when the commit was over first, else a failure.
    int ChangeInAChildDyingAt(int n, bool afterAFirstCommit)
    {
        WriteWholeFile(file.Path(), before);
        const std::string plan = file.Path() + "|" + std::to_string(n) + "|" +
                                 std::to_string(static_cast<int>(Spill())) + "|" + (afterAFirstCommit ? "1" : "0");
        return StatusOfAChild("TOLVANE_CRASH_CHILD", plan, "CrashChild.*", [&] {
            DatabaseFile* db = OpenForChange(file.Path(), Spill());
            if (db == nullptr || (afterAFirstCommit && !CommitAFirstChange(db, table)))
                std::_Exit(1);
            tlvStartTransaction(TLV_READWRITE, db);
            platform::SetFileFault(platform::FileFaultMode::ExitAtNth, n);
            Change(db, table);
            tlvEndTransaction(1, db);
        });
    }

    ScratchFile file{"crash.vdb"};
    std::int32_t table = 0;
    std::string firstContent;
    std::string secondContent;
    int secondOperations = 0;
    std::vector<std::uint8_t> before;
    std::string beforeContent;
    std::string afterContent;
    int operations = 0;
};

// The cases whose transaction may write early, run every way.
class CommitTest : public CrashSafetyTest, public ::testing::WithParamInterface<Holding> {
protected:
    Holding Spill() const override { return GetParam(); }
};

} // namespace

TEST_P(CommitTest, FailedWriteAtAnyPointLeavesTheFileAsBefore)
{
    for (platform::FileFaultMode mode : {platform::FileFaultMode::FailOnlyNth, platform::FileFaultMode::FailFromNth}) {
        for (int n = 1; n <= operations; ++n) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", operation " + std::to_string(n));
            WriteWholeFile(file.Path(), before);
            DatabaseFile* db = OpenForChange(file.Path(), Spill());
            ASSERT_NE(db, nullptr);
            ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
            platform::SetFileFault(mode, n);
            Change(db, table);
            EXPECT_EQ(tlvEndTransaction(1, db), 16);
            EXPECT_EQ(tlvGetLastError(db), 16);
            platform::SetFileFault(platform::FileFaultMode::Off, 0);
            EXPECT_TRUE(EngineConsistent(db)) << "after the failed commit";

            // The same handle goes on with the old contents.
            ASSERT_EQ(tlvStartTransaction(TLV_READ, db), 0);
            EXPECT_EQ(tlvNumberOfRecords(table, db), 300);
            EXPECT_EQ(tlvGetTableID("EXTRA", db), 0);
            tlvEndTransaction(1, db);
            tlvCloseDatabase(db);
            EXPECT_TRUE(ReadWholeFile(file.Path()) == before);
            EXPECT_FALSE(Exists(file.Path() + "-journal"));
        }
    }
}

// A transaction given up leaves the file as it was, however much of it was written early, and the handle
// goes on with the old contents.
TEST_P(CommitTest, DiscardedTransactionLeavesTheFileAsBefore)
{
    DatabaseFile* db = OpenForChange(file.Path(), Spill());
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    Change(db, table);
    EXPECT_EQ(db->Spills() > 0, WritesEarly());
    EXPECT_EQ(Exists(file.Path() + "-journal"), WritesEarly());
    EXPECT_EQ(tlvEndTransaction(0, db), 0);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));
    EXPECT_TRUE(ReadWholeFile(file.Path()) == before);
    EXPECT_FALSE(Exists(file.Path() + "-journal"));
    {
        Transaction t(db, TLV_READ);
        EXPECT_EQ(tlvNumberOfRecords(table, db), 300);
        PersonRow row{};
        ASSERT_EQ(tlvReadRecord(table, 1, &row, db), 0);
        EXPECT_STREQ(row.name, "Person 00000");
    }
    // And the same transaction made again commits.
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    Change(db, table);
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
    tlvCloseDatabase(db);
    EXPECT_EQ(Content(file.Path()), afterContent);
}

// The second commit of a handle writes its journal over the one the first cleared. A failure at any point of
// it leaves the file as the first commit left it.
TEST_P(CommitTest, FailedWriteInACommitOverAClearedJournal)
{
    CountACommitOverAClearedJournal();
    for (platform::FileFaultMode mode : {platform::FileFaultMode::FailOnlyNth, platform::FileFaultMode::FailFromNth}) {
        for (int n = 1; n <= secondOperations; ++n) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", operation " + std::to_string(n));
            DatabaseFile* db = OpenAfterAFirstCommit();
            ASSERT_NE(db, nullptr);
            ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
            platform::SetFileFault(mode, n);
            Change(db, table);
            EXPECT_EQ(tlvEndTransaction(1, db), 16);
            platform::SetFileFault(platform::FileFaultMode::Off, 0);
            EXPECT_TRUE(EngineConsistent(db)) << "after the failed commit";
            ASSERT_EQ(tlvStartTransaction(TLV_READ, db), 0);
            EXPECT_EQ(tlvGetTableID("EXTRA", db), 0);
            tlvEndTransaction(1, db);
            tlvCloseDatabase(db);
            EXPECT_EQ(Content(file.Path()), firstContent);
            EXPECT_FALSE(Exists(file.Path() + "-journal"));
        }
    }
}

TEST_P(CommitTest, AJournalLeftBehindIsPlayedBackOnOpen)
{
    LeaveATornCommit();
    EXPECT_TRUE(Exists(file.Path() + "-journal"));
    EXPECT_FALSE(ReadWholeFile(file.Path()) == before);
    EXPECT_TRUE(Content(file.Path()) == beforeContent);
    EXPECT_FALSE(Exists(file.Path() + "-journal"));
    EXPECT_TRUE(ReadWholeFile(file.Path()) == before);
}

// A file left with a complete journal on media that cannot be written: it opens, reads as it was before the
// interrupted commit, refuses to be written, and stays as it was (journal and all) for a later recovery.
TEST_F(CrashSafetyTest, AJournalOnReadOnlyMediaIsReadFromARecoveredCopy)
{
    LeaveATornCommit();
    std::vector<std::uint8_t> torn = ReadWholeFile(file.Path());
    std::vector<std::uint8_t> journal = ReadWholeFile(file.Path() + "-journal");
    ASSERT_FALSE(journal.empty());

    platform::RefuseWritingTo(file.Path());
    EXPECT_EQ(Content(file.Path()), beforeContent);
    DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), 2) << "the recovered copy is never written";
    tlvCloseDatabase(db);
    platform::RefuseWritingTo("");

    EXPECT_TRUE(ReadWholeFile(file.Path()) == torn);
    EXPECT_TRUE(ReadWholeFile(file.Path() + "-journal") == journal);
    EXPECT_EQ(Content(file.Path()), beforeContent) << "where it can be written, the recovery happens in place";
    EXPECT_FALSE(Exists(file.Path() + "-journal"));
}

TEST_F(CrashSafetyTest, AnIncompleteJournalIsIgnored)
{
    WriteWholeFile(file.Path(), before);
    WriteWholeFile(file.Path() + "-journal", std::vector<std::uint8_t>(5000, 0x11));
    EXPECT_TRUE(Content(file.Path()) == beforeContent);
    EXPECT_FALSE(Exists(file.Path() + "-journal"));
    EXPECT_TRUE(ReadWholeFile(file.Path()) == before);
}

TEST_F(CrashSafetyTest, CreateRemovesAStaleJournal)
{
    WriteWholeFile(file.Path() + "-journal", std::vector<std::uint8_t>(100, 0x22));
    DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(Exists(file.Path() + "-journal"));
    tlvCloseDatabase(db);
}

TEST_F(CrashSafetyTest, FailedReadFailsTheOperation)
{
    // Cut the file short, its block count with it (a file shorter than its count is refused at open):
    // the blocks of the last records are gone.
    std::vector<std::uint8_t> cut(before.begin(), before.end() - 8192 * 3);
    const int blocks = static_cast<int>(cut.size() / 8192);
    cut[10] = static_cast<std::uint8_t>(blocks & 0xFF);
    cut[11] = static_cast<std::uint8_t>(blocks >> 8);
    WriteWholeFile(file.Path(), cut);
    DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    int failures = 0;
    PersonRow row{};
    for (std::int32_t id = 1; id <= 300; ++id)
        if (tlvReadRecord(table, id, &row, db) == 16)
            ++failures;
    EXPECT_GT(failures, 0);
    tlvEndTransaction(0, db);
    tlvCloseDatabase(db);
}

// A transaction far larger than the cache holds no more than a batch of changed blocks beyond the limit at
// any time, and reads back whole once committed; given up instead, it leaves the file as it was.
TEST(EarlyWrites, BoundTheMemoryOfALargeTransaction)
{
    ScratchFile file("large.vdb");
    DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    std::int32_t table = AddPersonTable(db);
    Fill(db, table, 2000);
    tlvSetMemory(64, db);
    db->SetSpillBatch(48);
    auto row = [](int i) {
        PersonRow r{};
        std::snprintf(r.name, sizeof r.name, "Row %07d", (i * 7919) % 20011);
        r.number = i % 97;
        return r;
    };
    auto insert = [&](int rows, std::int32_t& peakKb) {
        for (int i = 0; i < rows; ++i) {
            PersonRow r = row(i);
            std::int32_t id = tlvNewID(table, db);
            ASSERT_EQ(tlvWriteRecord(table, id, &r, db), 0);
            peakKb = std::max(peakKb, tlvGetMemoryUsage(db));
        }
    };
    std::vector<std::uint8_t> before = ReadWholeFile(file.Path());

    std::int32_t peakKb = 0;
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    insert(20000, peakKb);
    EXPECT_GE(db->Spills(), 5);
    ASSERT_EQ(tlvEndTransaction(0, db), 0);
    EXPECT_TRUE(ReadWholeFile(file.Path()) == before);
    EXPECT_TRUE(EngineConsistent(db, Indexes::Balanced));

    std::int32_t spillsBefore = db->Spills();
    peakKb = 0;
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    insert(20000, peakKb);
    EXPECT_GE(db->Spills() - spillsBefore, 5);
    ASSERT_EQ(tlvEndTransaction(1, db), 0);
    // The limit, a batch, and what a single write holds or pins (page maps, the header, a few blocks).
    EXPECT_LE(peakKb, (8 + 48 + 24) * 8);
    EXPECT_TRUE(EngineConsistent(db));
    // The file grew ahead of the early writes; the commit leaves it exactly as long as its blocks.
    std::vector<std::uint8_t> committed = ReadWholeFile(file.Path());
    ASSERT_GE(committed.size(), 16u);
    std::int32_t blockCount = committed[10] | committed[11] << 8;
    EXPECT_EQ(committed.size(), static_cast<std::size_t>(blockCount) * 8192);
    EXPECT_GT(committed.size(), before.size());
    tlvCloseDatabase(db);

    db = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    Transaction t(db, TLV_READ);
    ASSERT_EQ(tlvNumberOfRecords(table, db), 22000);
    for (int i = 0; i < 20000; ++i) {
        PersonRow wanted = row(i);
        PersonRow got{};
        ASSERT_EQ(tlvReadRecord(table, 2001 + i, &got, db), 0);
        ASSERT_STREQ(got.name, wanted.name) << "record " << 2001 + i;
        ASSERT_EQ(got.number, wanted.number);
    }
    int walked = 0;
    for (std::int32_t id = tlvGetFirstRecord(table, 1, db); id != 0; id = tlvGetNextRecord(table, 1, id, 1, db))
        ++walked;
    EXPECT_EQ(walked, 22000);
    EXPECT_TRUE(EngineConsistent(db));
    t.Commit();
    tlvCloseDatabase(db);
}

// Rewrites scattered over a table far larger than the memory limit change a few lines of many blocks: most
// are parked, let go, read again and changed again, and written a share at a time. Every read within the
// transaction sees the latest rewrite, the commit keeps them all, and a transaction given up leaves the file
// as it was.
TEST(EarlyWrites, ParkedChangesReadBackWithinAndAfterTheTransaction)
{
    ScratchFile file("parked.vdb");
    DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    std::int32_t table = AddPersonTable(db);
    // Batches of more than 256 blocks, which early writes take as their changes name them, comparing
    // nothing with the file.
    constexpr int Rows = 40000;
    Fill(db, table, Rows);
    tlvSetMemory(16, db);
    db->SetSpillBatch(400);
    std::mt19937 random(7);
    std::map<std::int32_t, PersonRow> latest;
    auto rewrite = [&](int rewrites) {
        for (int i = 0; i < rewrites; ++i) {
            std::int32_t id = static_cast<std::int32_t>(random() % Rows) + 1;
            PersonRow row{};
            std::snprintf(row.name, sizeof row.name, "Rewritten %08u", static_cast<unsigned>(random() % 100000000));
            row.number = static_cast<std::int32_t>(random() % 500);
            ASSERT_EQ(tlvWriteRecord(table, id, &row, db), 0);
            latest[id] = row;
        }
    };
    auto expectLatest = [&](const char* when) {
        for (const auto& [id, wanted] : latest) {
            PersonRow got{};
            ASSERT_EQ(tlvReadRecord(table, id, &got, db), 0) << when << ", record " << id;
            ASSERT_STREQ(got.name, wanted.name) << when << ", record " << id;
            ASSERT_EQ(got.number, wanted.number) << when << ", record " << id;
        }
    };

    std::vector<std::uint8_t> before = ReadWholeFile(file.Path());
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    rewrite(6000);
    EXPECT_GT(db->Statistics().parkedBlocks, 0);
    ASSERT_EQ(tlvEndTransaction(0, db), 0);
    EXPECT_TRUE(ReadWholeFile(file.Path()) == before) << "given up, the transaction leaves the file as it was";
    EXPECT_TRUE(EngineConsistent(db));
    latest.clear();

    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    const std::int64_t parkedBefore = db->Statistics().parkedBlocks;
    const std::int32_t spillsBefore = db->Spills();
    for (int round = 0; round < 4; ++round) {
        rewrite(5000);
        expectLatest("within the transaction");
    }
    EXPECT_GT(db->Statistics().parkedBlocks - parkedBefore, 500);
    EXPECT_GT(db->Spills() - spillsBefore, 2) << "the parked blocks were written a share at a time";
    EXPECT_TRUE(EngineConsistent(db));
    ASSERT_EQ(tlvEndTransaction(1, db), 0);
    tlvCloseDatabase(db);

    db = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    Transaction t(db, TLV_READ);
    expectLatest("after the commit");
    EXPECT_EQ(tlvNumberOfRecords(table, db), Rows);
    EXPECT_TRUE(EngineConsistent(db));
    t.Commit();
    tlvCloseDatabase(db);
}

TEST_P(CommitTest, ProcessDyingAtAnyPointOfTheCommit)
{
    int died = 0;
    for (int n = 1; n <= operations + 1; ++n) {
        SCOPED_TRACE("dies at operation " + std::to_string(n));
        int status = ChangeInAChildDyingAt(n, false);
        ASSERT_TRUE(status == 0 || status == 77) << "exit status " << status;
        std::string content = Content(file.Path());
        if (status == 77) {
            ++died;
            EXPECT_TRUE(content == beforeContent);
        } else {
            EXPECT_TRUE(content == afterContent);
        }
    }
    EXPECT_EQ(died, operations) << "the child died at every operation of the commit and finished after the last";
}

// Dying at any point of a commit over a cleared journal leaves the first commit's content, and the new
// journal never writes over the first one's cleared header (after a power loss the file system might keep the
// old header; see journal_test.cpp for what a rollback then does): dying anywhere finds it still cleared.
TEST_P(CommitTest, ProcessDyingInACommitOverAClearedJournal)
{
    CountACommitOverAClearedJournal();
    for (int n = 1; n <= secondOperations + 1; ++n) {
        SCOPED_TRACE("dies at operation " + std::to_string(n));
        int status = ChangeInAChildDyingAt(n, true);
        ASSERT_TRUE(status == 0 || status == 77) << "exit status " << status;
        if (status == 77) {
            // Only the header tells: the journal holds every block the second commit wrote.
            std::vector<std::uint8_t> header = ReadFileStart(file.Path() + "-journal", 32);
            ASSERT_EQ(header.size(), 32u);
            EXPECT_TRUE(std::all_of(header.begin(), header.end(), [](std::uint8_t b) { return b == 0; }))
                << "the first commit's journal stays cleared";
        }
        std::string content = Content(file.Path());
        if (status == 77)
            EXPECT_EQ(content, firstContent);
        else
            EXPECT_EQ(content, secondContent);
        EXPECT_FALSE(Exists(file.Path() + "-journal"));
    }
}

#ifndef _WIN32

TEST_P(CommitTest, KilledWhileCommittingOverAndOver)
{
    // The child rewrites every record with the same generation number in each transaction; however
    // it is killed, every record must carry one generation.
    for (int attempt = 0; attempt < 6; ++attempt) {
        WriteWholeFile(file.Path(), before);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            DatabaseFile* db = OpenForChange(file.Path(), Spill());
            for (std::int32_t generation = 1;; ++generation) {
                tlvStartTransaction(TLV_READWRITE, db);
                for (std::int32_t id = 1; id <= 300; ++id)
                    tlvSetField(table, 2, id, &generation, 4, db);
                tlvEndTransaction(1, db);
                if (generation == 2)
                    (void)!write(ready[1], "r", 1);
            }
        }
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(3000 + attempt * 7919 % 40000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        Transaction t(db, TLV_READ);
        EXPECT_TRUE(EngineConsistent(db)) << "after the open of attempt " << attempt;
        std::int32_t first = -1;
        for (std::int32_t id = 1; id <= 300; ++id) {
            std::int32_t generation = 0;
            ASSERT_EQ(tlvGetField(table, 2, id, &generation, 4, db), 4);
            if (first < 0)
                first = generation;
            ASSERT_EQ(generation, first) << "record " << id << " of attempt " << attempt;
        }
        EXPECT_GE(first, 2);
        t.Commit();
        tlvCloseDatabase(db);
    }
}

// A large transaction that rewrites the indexed values of many records in a file far larger than its memory
// parks the changed lines of index nodes as well as of records, and writes them early again and again. Killed
// at any moment of it, it leaves a file that opens consistent, with every record as before the transaction or
// every one as after it.
TEST(EarlyWrites, KilledInALargeTransactionOfParkedIndexLines)
{
    ScratchFile file("killed-large.vdb");
    constexpr std::int32_t Rows = 6000;
    auto rowOf = [](std::int32_t id, std::int32_t generation) {
        PersonRow row{};
        std::snprintf(row.name, sizeof row.name, "G%03d %07d", generation % 1000,
                      static_cast<int>((id * 7919 + generation * 104729) % 1000003));
        row.number = generation * 100000 + (id * 31) % 977;
        return row;
    };
    std::int32_t table = 0;
    {
        DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        table = AddPersonTable(db);
        Transaction t(db);
        for (std::int32_t id = 1; id <= Rows; ++id) {
            PersonRow row = rowOf(id, 0);
            ASSERT_EQ(tlvNewID(table, db), id);
            ASSERT_EQ(tlvWriteRecord(table, id, &row, db), 0);
        }
        ASSERT_EQ(t.Commit(), 0);
        tlvCloseDatabase(db);
    }
    const std::vector<std::uint8_t> before = ReadWholeFile(file.Path());
    auto openSmall = [&] {
        DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
        if (db) {
            tlvSetMemory(16, db);
            db->SetSpillBatch(64);
        }
        return db;
    };
    auto rewriteAll = [&](DatabaseFile* db, std::int32_t generation, const std::function<void(std::int32_t)>& after) {
        for (std::int32_t id = 1; id <= Rows; ++id) {
            // In an order that scatters the changes over the file.
            std::int32_t at = static_cast<std::int32_t>((static_cast<std::int64_t>(id) * 2503) % Rows) + 1;
            PersonRow row = rowOf(at, generation);
            tlvWriteRecord(table, at, &row, db);
            after(id);
        }
    };
    // Uninterrupted, the transaction parks lines of index nodes and writes early several times.
    {
        DatabaseFile* db = openSmall();
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
        rewriteAll(db, 1, [](std::int32_t) {});
        tolvane::WriteStatistics statistics = db->Statistics();
        EXPECT_GT(statistics.changesParked, 1000);
        EXPECT_GT(statistics.readsUnderLines, 1000);
        EXPECT_GT(statistics.parked[static_cast<int>(tolvane::BlockKind::Data)], 100);
        EXPECT_GE(db->Spills(), 3);
        ASSERT_EQ(tlvEndTransaction(1, db), 0);
        tlvCloseDatabase(db);
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The first attempt is killed for certain within the first transaction, once it has written early;
        // the others at moments spread after an eighth of it.
        const bool stopsInside = attempt == 0;
        WriteWholeFile(file.Path(), before);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            DatabaseFile* db = openSmall();
            bool told = false;
            for (std::int32_t generation = 1; db != nullptr; ++generation) {
                tlvStartTransaction(TLV_READWRITE, db);
                rewriteAll(db, generation, [&](std::int32_t done) {
                    if (told || generation != 1 || done < Rows / 8 ||
                        (stopsInside && db->Spills() == 0 && done < Rows))
                        return;
                    (void)!write(ready[1], "r", 1);
                    told = true;
                    while (stopsInside)
                        pause();
                });
                tlvEndTransaction(1, db);
            }
            _exit(1);
        }
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        if (!stopsInside)
            usleep(static_cast<useconds_t>(attempt * 7919 % 60000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        Transaction t(db, TLV_READ);
        EXPECT_TRUE(EngineConsistent(db)) << "after the open of attempt " << attempt;
        ASSERT_EQ(tlvNumberOfRecords(table, db), Rows);
        PersonRow first{};
        ASSERT_EQ(tlvReadRecord(table, 1, &first, db), 0);
        const std::int32_t generation = first.number / 100000;
        for (std::int32_t id = 1; id <= Rows; ++id) {
            PersonRow got{};
            ASSERT_EQ(tlvReadRecord(table, id, &got, db), 0);
            PersonRow wanted = rowOf(id, generation);
            ASSERT_STREQ(got.name, wanted.name) << "record " << id << " of attempt " << attempt;
            ASSERT_EQ(got.number, wanted.number) << "record " << id << " of attempt " << attempt;
            // The indexes find it by its value of this generation.
            std::int32_t found = tlvFindNextRecord(0, table, 1, wanted.name, db);
            ASSERT_EQ(found, id) << "the name index, record " << id << " of attempt " << attempt;
        }
        // A kill within the first transaction, which the open then undoes.
        if (stopsInside) {
            EXPECT_EQ(generation, 0);
        }
        t.Commit();
        tlvCloseDatabase(db);
    }
}

#endif

// One file reached by several names: a writer killed in the middle of a transaction that has written early
// through any of them leaves its journal beside the file's own name, where an open through every other name
// finds it. A file that has a second name of its own (a hard link), beside which a journal would not be found
// through the first, is never written: not through either name, nor after a writer that was inside a
// transaction when the link came was killed, until only one name is left.
enum class Way {
    FileLink,   // a symbolic link of the file
    FolderLink, // the file in a symbolic link of its folder
    DriveLetter, // a second drive letter of its folder (Windows)
    Itself,      // the file's own name, while a hard link of another folder comes
};

// The writer of NamesOfOneFile: opens the database through `name` writing early, begins the change, makes
// `hardLink` a hard link of `real` when one is given (another program naming the file meanwhile), and ends at
// the n-th mutating operation from then on, as if killed (exit status 77).
void WriteThroughNameUntilTheFault(const std::string& name, int n, const std::string& real, const std::string& hardLink)
{
    DatabaseFile* db = OpenForChange(name, Holding::WrittenEarly);
    if (db == nullptr)
        std::_Exit(1);
    tlvStartTransaction(TLV_READ, db);
    const std::int32_t person = tlvGetTableID("PERSON", db);
    tlvEndTransaction(1, db);
    if (person <= 0 || tlvStartTransaction(TLV_READWRITE, db) != 0)
        std::_Exit(2);
    std::error_code error;
    if (!hardLink.empty())
        std::filesystem::create_hard_link(real, hardLink, error);
    if (error)
        std::_Exit(3);
    platform::SetFileFault(platform::FileFaultMode::ExitAtNth, n);
    Change(db, person);
    tlvEndTransaction(1, db);
    std::_Exit(0);
}

// Writes record 1 of `table` anew in a handle of its own, opened through `name`, and commits; the text written.
std::string CommitRecordOne(const std::string& name, std::int32_t table, int round)
{
    DatabaseFile* db = tlvOpenDatabaseEx(name.c_str(), 0);
    EXPECT_NE(db, nullptr) << name;
    if (db == nullptr)
        return std::string();
    PersonRow row{};
    std::snprintf(row.name, sizeof row.name, "After %d", round);
    row.number = round;
    EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0) << name;
    EXPECT_EQ(tlvWriteRecord(table, 1, &row, db), 0) << name;
    EXPECT_EQ(tlvEndTransaction(1, db), 0) << name;
    tlvCloseDatabase(db);
    return row.name;
}

// Record 1's text of `table` as an open through `name` reads it, its inside consistent.
std::string RecordOneThrough(const std::string& name, std::int32_t table)
{
    DatabaseFile* db = tlvOpenDatabaseEx(name.c_str(), 0);
    EXPECT_NE(db, nullptr) << name;
    if (db == nullptr)
        return "cannot open";
    PersonRow row{};
    {
        Transaction t(db, TLV_READ);
        EXPECT_TRUE(EngineConsistent(db)) << name;
        tlvReadRecord(table, 1, &row, db);
        t.Commit();
    }
    tlvCloseDatabase(db);
    return row.name;
}

class NamesOfOneFile : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(base_.Path()) / "real");
        fs::create_directories(fs::path(base_.Path()) / "far");
        real_ = (fs::path(base_.Path()) / "real" / "db.vdb").string();
        DatabaseFile* db = tlvCreateDatabaseEx(real_.c_str(), 0);
        ASSERT_NE(db, nullptr);
        table_ = AddPersonTable(db);
        Fill(db, table_, 300);
        tlvCloseDatabase(db);
        before_ = ReadWholeFile(real_);
        beforeContent_ = Content(real_);

        fileLink_ = (fs::path(base_.Path()) / "real" / "link.vdb").string();
        ASSERT_TRUE(otherNames_->Link(real_, fileLink_));
        const std::string folderLink = (fs::path(base_.Path()) / "linked").string();
        ASSERT_TRUE(otherNames_->Link((fs::path(base_.Path()) / "real").string(), folderLink));
        names_ = {real_, fileLink_, (fs::path(folderLink) / "db.vdb").string()};
#ifdef _WIN32
        const std::string drive = otherNames_->Drive((fs::path(base_.Path()) / "real").string());
        ASSERT_FALSE(drive.empty());
        names_.push_back(drive + "\\db.vdb");
#endif
        for (const std::string& name : names_)
            ASSERT_EQ(Content(name), beforeContent_) << name;
    }
    void TearDown() override
    {
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        otherNames_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(base_.Path(), ignored);
    }

    // The name the writer goes through.
    std::string WritersName() const
    {
        switch (GetParam()) {
        case Way::FileLink: return names_[1];
        case Way::FolderLink: return names_[2];
        case Way::DriveLetter: return names_.size() > 3 ? names_[3] : std::string();
        case Way::Itself: break;
        }
        return names_[0];
    }

    // The mutating operations of the change written through `name`, early and at its commit.
    int OperationsOfTheChange(const std::string& name)
    {
        DatabaseFile* db = OpenForChange(name, Holding::WrittenEarly);
        EXPECT_NE(db, nullptr);
        if (db == nullptr)
            return 0;
        EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        Change(db, table_);
        EXPECT_GE(db->Spills(), 2);
        EXPECT_EQ(tlvEndTransaction(1, db), 0);
        const int operations = platform::MutatingFileOperations();
        tlvCloseDatabase(db);
        WriteWholeFile(real_, before_);
        return operations;
    }

    // The writer, in a process of its own; its exit status.
    int WriterDyingAt(const std::string& name, int n, const std::string& hardLink)
    {
        WriteWholeFile(real_, before_);
        const std::string plan = name + "|" + std::to_string(n) + "|" + real_ + "|" + hardLink;
        return StatusOfAChild("TOLVANE_NAMES_CHILD", plan, "NamesCrashChild.*",
                              [&] { WriteThroughNameUntilTheFault(name, n, real_, hardLink); });
    }

    std::string CommitThrough(const std::string& name, int round)
    {
        return CommitRecordOne(name, table_, round);
    }
    std::string FirstThrough(const std::string& name)
    {
        return RecordOneThrough(name, table_);
    }

    ScratchFile base_ {"names"};
    std::unique_ptr<test_support::OtherNames> otherNames_ = std::make_unique<test_support::OtherNames>();
    std::string real_;
    std::string fileLink_;
    std::vector<std::string> names_;
    std::int32_t table_ = 0;
    std::vector<std::uint8_t> before_;
    std::string beforeContent_;
};

TEST_P(NamesOfOneFile, AWritersJournalIsFoundThroughEveryName)
{
    const std::string writer = WritersName();
    if (writer.empty())
        GTEST_SKIP() << "no drive letters here";
    const std::string hardLink =
        GetParam() == Way::Itself ? (std::filesystem::path(base_.Path()) / "far" / "far.vdb").string() : std::string();
    const int operations = OperationsOfTheChange(writer);
    ASSERT_GT(operations, 8);
    int round = 0;
    for (const int n : {operations / 3, operations - 2}) {
        SCOPED_TRACE("killed at operation " + std::to_string(n) + " of " + std::to_string(operations));
        ASSERT_EQ(WriterDyingAt(writer, n, hardLink), 77);
        ASSERT_TRUE(Exists(real_ + TLV_JOURNAL_SUFFIX)) << "the journal lies beside the file's own name";
        EXPECT_FALSE(Exists(fileLink_ + TLV_JOURNAL_SUFFIX));
        const std::vector<std::uint8_t> killed = ReadWholeFile(real_);
        ASSERT_FALSE(killed == before_) << "the writer wrote early before it died";
        if (!hardLink.empty()) {
            // Two names of their own: refused for writing through every name. The hard link's name has no
            // journal beside it and leaves the file as it is; the names that lead to the file's own find the
            // journal and put back what it holds.
            std::vector<std::string> every {hardLink};
            every.insert(every.end(), names_.begin(), names_.end());
            for (const std::string& name : every) {
                DatabaseFile* db = tlvOpenDatabaseEx(name.c_str(), 0);
                ASSERT_NE(db, nullptr) << name;
                EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), TLV_ERROR_LINKS) << name;
                tlvCloseDatabase(db);
                if (name == hardLink) {
                    EXPECT_TRUE(ReadWholeFile(real_) == killed) << name;
                }
            }
            EXPECT_EQ(Content(hardLink), beforeContent_);
            std::filesystem::remove(hardLink);
        }
        // Every other name sees the database as it was, and what is committed through it stays whichever
        // name opens the file next, the writer's too.
        bool first = true;
        for (const std::string& name : names_) {
            if (name == writer)
                continue;
            if (first) {
                EXPECT_EQ(Content(name), beforeContent_) << name;
            }
            first = false;
            const std::string committed = CommitThrough(name, ++round);
            for (const std::string& reader : names_)
                EXPECT_EQ(FirstThrough(reader), committed)
                    << "committed through " << name << ", read through " << reader;
        }
        EXPECT_FALSE(Exists(real_ + TLV_JOURNAL_SUFFIX));
    }
}

// A file that has a second name already is not written through either, and is left byte for byte.
TEST_F(CrashSafetyTest, AFileOfTwoNamesIsNotWritten)
{
    const std::string hard = file.Path() + "-hard.vdb";
    std::filesystem::create_hard_link(file.Path(), hard);
    for (const std::string& name : {file.Path(), hard}) {
        DatabaseFile* db = tlvOpenDatabaseEx(name.c_str(), 0);
        ASSERT_NE(db, nullptr) << name;
        EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), TLV_ERROR_LINKS) << name;
        EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_LINKS) << name;
        EXPECT_EQ(tlvStartTransaction(TLV_READ, db), 0) << name << ": read as it is";
        EXPECT_EQ(tlvEndTransaction(1, db), 0);
        tlvCloseDatabase(db);
        EXPECT_EQ(tlvCreateDatabaseEx(name.c_str(), 0), nullptr) << name << ": emptied under its other name";
        EXPECT_TRUE(ReadWholeFile(file.Path()) == before) << name;
    }
    std::filesystem::remove(hard);
    DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0) << "written again once its one name is left";
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
    tlvCloseDatabase(db);
}

INSTANTIATE_TEST_SUITE_P(CrashSafety, NamesOfOneFile,
                         ::testing::Values(Way::FileLink, Way::FolderLink, Way::DriveLetter, Way::Itself),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             switch (info.param) {
                             case Way::FileLink: return "ThroughALinkOfTheFile";
                             case Way::FolderLink: return "ThroughALinkOfItsFolder";
                             case Way::DriveLetter: return "ThroughASecondDriveLetter";
                             case Way::Itself: break;
                             }
                             return "ThroughItsOwnNameWhileAHardLinkCame";
                         });

// A handle takes the file's real name at the open. Where that name no longer reaches the file (under Wine the
// drive letter the system named the file through is removed; natively the file's folder is moved, the link the
// handle was opened through following it), the handle takes the name anew from the one it was opened with, and
// saves go on, their journal beside the name the file has now, where every opener finds it. A name that leads to
// another file meanwhile never leads the handle there.
namespace file_named_anew {

namespace fs = std::filesystem;

// What happens to the file's names while a handle holds it.
enum class NameChange {
    FolderLinkRemoved,        // the link of its folder that the handle was opened through is removed
    FolderLinkElsewhere,      // that link leads to another folder, which holds another database of the name
    FolderMoved,              // the folder is moved, and the link leads to its new place
    FolderMovedLinkElsewhere, // the folder is moved, and the link leads to the other folder
    DriveLetterRemoved,       // (Windows) the drive letter through which the system names the file is removed
};

// A database in "real" under `folder`, a copy of it in "other", and the name a handle opens it by: through the
// link "linked" of its folder or, for a drive letter to be removed, through one of two letters of its folder,
// the one the system does not name the file through.
struct Place {
    std::string folder;
    std::string file;   // real\db.vdb
    std::string moved;  // moved\db.vdb: where a moved folder takes the file
    std::string other;  // other\db.vdb
    std::string opened; // the name a handle opens
    std::string taken;  // the letter the system names the file through ("Q:"), to be removed
    std::unique_ptr<test_support::OtherNames> names = std::make_unique<test_support::OtherNames>();

    // The file's name now and the names that reach it once `change` has come.
    std::string FileAfter(NameChange change) const
    {
        return change == NameChange::FolderMoved || change == NameChange::FolderMovedLinkElsewhere ? moved : file;
    }
    std::vector<std::string> NamesAfter(NameChange change) const
    {
        if (change == NameChange::DriveLetterRemoved)
            return {file, opened};
        return {FileAfter(change), (fs::path(folder) / "linked" / "db.vdb").string()};
    }
};

Place MakePlace(const std::string& folder, const std::vector<std::uint8_t>& bytes, NameChange change)
{
    Place place;
    place.folder = folder;
    const fs::path at(folder);
    fs::create_directories(at / "real");
    fs::create_directories(at / "other");
    place.file = (at / "real" / "db.vdb").string();
    place.moved = (at / "moved" / "db.vdb").string();
    place.other = (at / "other" / "db.vdb").string();
    WriteWholeFile(place.file, bytes);
    WriteWholeFile(place.other, bytes);
    if (change != NameChange::DriveLetterRemoved) {
        const std::string linked = (at / "linked").string();
        if (place.names->Link((at / "real").string(), linked))
            place.opened = (fs::path(linked) / "db.vdb").string();
        return place;
    }
#ifdef _WIN32
    const std::string first = place.names->Drive((at / "real").string());
    const std::string second = place.names->Drive((at / "real").string(), false);
    if (first.empty() || second.empty())
        return place;
    // The system takes a new drive into its names within a second.
    Sleep(2000);
    const auto namedThrough = [](const std::string& name, const std::string& drive) {
        return _strnicmp(platform::RealPathOf(name).c_str(), drive.c_str(), drive.size()) == 0;
    };
    for (const auto& [open, take] : {std::pair{first, second}, std::pair{second, first}}) {
        if (namedThrough(open + "\\db.vdb", take)) {
            place.opened = open + "\\db.vdb";
            place.taken = take;
        }
    }
#endif
    return place;
}

// Brings `change` to the names of the place in `folder` (`taken`: the letter to remove); false when it cannot.
bool ChangeNames(NameChange change, const std::string& folder, const std::string& taken)
{
    const fs::path at(folder);
    const std::string linked = (at / "linked").string();
    std::error_code error;
    switch (change) {
    case NameChange::FolderLinkRemoved:
        test_support::RemoveSymbolicLink(linked);
        return !fs::exists(fs::symlink_status(linked, error));
    case NameChange::FolderLinkElsewhere:
        test_support::RemoveSymbolicLink(linked);
        return test_support::MakeSymbolicLink((at / "other").string(), linked);
    case NameChange::FolderMoved:
    case NameChange::FolderMovedLinkElsewhere:
        fs::rename(at / "real", at / "moved", error);
        if (error)
            return false;
        test_support::RemoveSymbolicLink(linked);
        return test_support::MakeSymbolicLink((at / (change == NameChange::FolderMoved ? "moved" : "other")).string(),
                                              linked);
    case NameChange::DriveLetterRemoved:
#ifdef _WIN32
        test_support::RemoveDriveLetter(taken);
        return GetFileAttributesA((taken + "\\").c_str()) == INVALID_FILE_ATTRIBUTES;
#else
        (void)taken;
        return false;
#endif
    }
    return false;
}

// Writes record 1 of `table` in a transaction of the open handle `db` and commits: the answer of the start, or
// of the commit. `meanwhile` runs after the write, before the commit.
std::int32_t SaveRecordOne(DatabaseFile* db, std::int32_t table, const char* text,
                           const std::function<void()>& meanwhile = {})
{
    const std::int32_t started = tlvStartTransaction(TLV_READWRITE, db);
    if (started != 0)
        return started;
    PersonRow row{};
    std::snprintf(row.name, sizeof row.name, "%s", text);
    tlvWriteRecord(table, 1, &row, db);
    if (meanwhile)
        meanwhile();
    return tlvEndTransaction(1, db);
}

// The writer of AWriterKilledAfterTheNameWentIsPutBackThroughEveryName: opens the database through `opened`
// writing early, lets `change` come, begins the change and ends at its n-th mutating operation, as if killed
// (exit status 77).
void WriteAfterTheNameWent(const std::string& opened, int n, NameChange change, const std::string& folder,
                           const std::string& taken)
{
    DatabaseFile* db = OpenForChange(opened, Holding::WrittenEarly);
    if (db == nullptr)
        std::_Exit(1);
    tlvStartTransaction(TLV_READ, db);
    const std::int32_t person = tlvGetTableID("PERSON", db);
    tlvEndTransaction(1, db);
    if (person <= 0 || !ChangeNames(change, folder, taken))
        std::_Exit(2);
    if (tlvStartTransaction(TLV_READWRITE, db) != 0)
        std::_Exit(3);
    platform::SetFileFault(platform::FileFaultMode::ExitAtNth, n);
    Change(db, person);
    tlvEndTransaction(1, db);
    std::_Exit(0);
}

class FileNamedAnew : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(base_.Path());
        const std::string made = (fs::path(base_.Path()) / "made.vdb").string();
        DatabaseFile* db = tlvCreateDatabaseEx(made.c_str(), 0);
        ASSERT_NE(db, nullptr);
        table_ = AddPersonTable(db);
        Fill(db, table_, 300);
        tlvCloseDatabase(db);
        before_ = ReadWholeFile(made);
        beforeContent_ = Content(made);
        fs::remove(made);
    }
    void TearDown() override
    {
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        std::error_code ignored;
        fs::remove_all(base_.Path(), ignored);
    }

    // A place of its own for each round.
    Place NextPlace(NameChange change)
    {
        return MakePlace((fs::path(base_.Path()) / ("place" + std::to_string(++places_))).string(), before_, change);
    }

    ScratchFile base_{"named-anew"};
    std::int32_t table_ = 0;
    std::vector<std::uint8_t> before_;
    std::string beforeContent_;
    int places_ = 0;
};

// The names change between two saves, or within a save, before its commit makes the journal.
TEST_F(FileNamedAnew, SavesGoOnBesideTheNameTheFileHasNow)
{
    const struct {
        const char* what;
        NameChange change;
        bool saved;
    } cases[] = {
        {"its folder's link removed", NameChange::FolderLinkRemoved, true},
        {"its folder's link led to another folder", NameChange::FolderLinkElsewhere, true},
        {"its folder moved, the link following it", NameChange::FolderMoved, true},
        {"its folder moved, the link leading to another folder", NameChange::FolderMovedLinkElsewhere, false},
#ifdef _WIN32
        {"the drive letter it was named through removed", NameChange::DriveLetterRemoved, true},
#endif
    };
    for (const auto& c : cases) {
        for (const bool withinASave : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (withinASave ? ", within a save" : ", between saves"));
            Place place = NextPlace(c.change);
            ASSERT_FALSE(place.opened.empty()) << "the names cannot be made here";
            DatabaseFile* db = tlvOpenDatabaseEx(place.opened.c_str(), 0);
            ASSERT_NE(db, nullptr);
            EXPECT_EQ(SaveRecordOne(db, table_, "Before the change"), 0);
            bool changed = false;
            const auto change = [&] { changed = ChangeNames(c.change, place.folder, place.taken); };
            std::int32_t after = 0;
            if (withinASave) {
                after = SaveRecordOne(db, table_, "After the change", change);
                // Where the name leads to another file, a save already running commits beside the journal it
                // holds open, which went with the file (Windows), or is refused when no name reaches the file
                // (natively): into the handle's own file, or not at all.
                EXPECT_TRUE(after == 0 || (!c.saved && after == TLV_ERROR_MOVED)) << after;
            } else {
                change();
                after = SaveRecordOne(db, table_, "After the change");
                EXPECT_EQ(after, c.saved ? 0 : TLV_ERROR_MOVED);
            }
            ASSERT_TRUE(changed);
            EXPECT_EQ(SaveRecordOne(db, table_, "Once more"), c.saved ? 0 : TLV_ERROR_MOVED);
            tlvCloseDatabase(db);
            const std::string file = place.FileAfter(c.change);
            EXPECT_EQ(RecordOneThrough(file, table_),
                      c.saved ? "Once more" : after == 0 ? "After the change" : "Before the change");
            EXPECT_TRUE(ReadWholeFile(place.other) == before_) << "the other folder's database is never written";
            for (const std::string& name : {file, place.other})
                EXPECT_FALSE(Exists(name + TLV_JOURNAL_SUFFIX)) << name;
        }
    }
}

// A writer killed in a save that had written early, after the name taken at its open went, leaves its journal
// beside the name the file has now: whichever name reaches the file opens it as it was before that save, and
// what is committed through one name is read through every other.
TEST_F(FileNamedAnew, AWriterKilledAfterTheNameWentIsPutBackThroughEveryName)
{
    int operations = 0;
    {
        Place place = NextPlace(NameChange::FolderLinkRemoved);
        DatabaseFile* db = OpenForChange(place.file, Holding::WrittenEarly);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        Change(db, table_);
        EXPECT_GE(db->Spills(), 2);
        ASSERT_EQ(tlvEndTransaction(1, db), 0);
        operations = platform::MutatingFileOperations();
        tlvCloseDatabase(db);
    }
    ASSERT_GT(operations, 8);
#ifdef _WIN32
    const NameChange changes[] = {NameChange::DriveLetterRemoved};
#else
    const NameChange changes[] = {NameChange::FolderMoved};
#endif
    int round = 0;
    for (const NameChange change : changes) {
        // Each name in turn opens the file first.
        for (std::size_t first = 0, names = 1; first < names; ++first) {
            Place place = NextPlace(change);
            ASSERT_FALSE(place.opened.empty()) << "the names cannot be made here";
            const std::vector<std::string> every = place.NamesAfter(change);
            names = every.size();
            SCOPED_TRACE("opened first through " + every[first]);
            const int n = operations / 2;
            const std::string plan = place.opened + "|" + std::to_string(n) + "|" +
                                     std::to_string(static_cast<int>(change)) + "|" + place.folder + "|" + place.taken;
            ASSERT_EQ(
                StatusOfAChild("TOLVANE_NAMED_ANEW_CHILD", plan, "NamedAnewCrashChild.*",
                               [&] { WriteAfterTheNameWent(place.opened, n, change, place.folder, place.taken); }),
                77);
            const std::string file = place.FileAfter(change);
            ASSERT_TRUE(Exists(file + TLV_JOURNAL_SUFFIX)) << "the journal lies beside the name the file has now";
            ASSERT_FALSE(ReadWholeFile(file) == before_) << "the writer wrote early before it died";
            EXPECT_EQ(Content(every[first]), beforeContent_);
            EXPECT_FALSE(Exists(file + TLV_JOURNAL_SUFFIX));
            for (const std::string& name : every) {
                const std::string committed = CommitRecordOne(name, table_, ++round);
                for (const std::string& reader : every)
                    EXPECT_EQ(RecordOneThrough(reader, table_), committed)
                        << "committed through " << name << ", read through " << reader;
            }
        }
    }
}

// The name a handle opened its file by comes to lead to another file: a folder moved and a copy of the database
// put under its old name, the file renamed and another put in its place, a drive letter pointed at another
// folder. The handle never reads, rolls back into or writes that file, held by another writer or by nobody: each
// transaction is refused as the file being no longer where it was opened, and the other file stays as it was.
enum class Displacement {
    FolderMovedCopyPut,   // the folder is moved to "moved", and a copy of the database put in a new "real"
    FileRenamedOtherPut,  // the file is renamed "renamed.vdb", and a copy of the database put under its name
    DriveLetterElsewhere, // (Windows) the drive letter it was opened through is pointed at "other"
};

class NameLeadsElsewhere : public FileNamedAnew {
protected:
    void SetUp() override
    {
        FileNamedAnew::SetUp();
        if (HasFatalFailure())
            return;
        // A commit cut short, its complete journal beside it: what a copy of a database that another copy of
        // the program was killed in holds.
        const std::string torn = (fs::path(base_.Path()) / "torn.vdb").string();
        int operations = 0;
        for (const bool cutShort : {false, true}) {
            WriteWholeFile(torn, before_);
            DatabaseFile* db = tlvOpenDatabaseEx(torn.c_str(), 0);
            ASSERT_NE(db, nullptr);
            ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
            platform::SetFileFault(cutShort ? platform::FileFaultMode::FailFromNth : platform::FileFaultMode::Off,
                                   operations - 2);
            Change(db, table_);
            EXPECT_EQ(tlvEndTransaction(1, db), cutShort ? TLV_ERROR_IO : 0);
            operations = platform::MutatingFileOperations();
            platform::SetFileFault(platform::FileFaultMode::Off, 0);
            tlvCloseDatabase(db);
        }
        torn_ = ReadWholeFile(torn);
        tornJournal_ = ReadWholeFile(torn + TLV_JOURNAL_SUFFIX);
        ASSERT_FALSE(tornJournal_.empty());
        ASSERT_FALSE(torn_ == before_);
        fs::remove(torn);
        fs::remove(torn + TLV_JOURNAL_SUFFIX);
    }

    // The names of one round: the handle's own file and where it goes, the other file and the name opened.
    struct Round {
        Place place;
        std::string own;      // where the handle's file is once the name leads elsewhere
        std::string other;    // the file the name leads to then
        std::string opened;   // the name the handle opens
        std::string drive;    // (Windows) the letter pointed elsewhere
    };

    Round MakeRound(Displacement displacement)
    {
        Round round;
        round.place = NextPlace(NameChange::FolderLinkRemoved);
        const fs::path at(round.place.folder);
        round.opened = round.place.file;
        round.own = round.place.file;
        round.other = round.place.file;
        if (displacement == Displacement::FolderMovedCopyPut)
            round.own = round.place.moved;
        else if (displacement == Displacement::FileRenamedOtherPut)
            round.own = (at / "real" / "renamed.vdb").string();
#ifdef _WIN32
        if (displacement == Displacement::DriveLetterElsewhere) {
            round.drive = round.place.names->Drive((at / "real").string());
            round.opened = round.drive.empty() ? std::string() : round.drive + "\\db.vdb";
            round.other = round.place.other;
        }
#endif
        return round;
    }

    // Brings the displacement, the other file holding `otherBytes` (and `otherJournal` beside it, when given).
    bool Displace(Displacement displacement, const Round& round, const std::vector<std::uint8_t>& otherBytes,
                  const std::vector<std::uint8_t>& otherJournal)
    {
        const fs::path at(round.place.folder);
        std::error_code error;
        switch (displacement) {
        case Displacement::FolderMovedCopyPut:
            fs::rename(at / "real", at / "moved", error);
            if (error)
                return false;
            fs::create_directories(at / "real");
            break;
        case Displacement::FileRenamedOtherPut:
            fs::rename(round.place.file, round.own, error);
            if (error)
                return false;
            break;
        case Displacement::DriveLetterElsewhere:
#ifdef _WIN32
            WriteWholeFile(round.other, otherBytes);
            if (!otherJournal.empty())
                WriteWholeFile(round.other + TLV_JOURNAL_SUFFIX, otherJournal);
            return test_support::PointDriveLetter(round.drive, (at / "other").string());
#else
            return false;
#endif
        }
        WriteWholeFile(round.other, otherBytes);
        if (!otherJournal.empty())
            WriteWholeFile(round.other + TLV_JOURNAL_SUFFIX, otherJournal);
        return true;
    }

    std::vector<std::uint8_t> torn_;
    std::vector<std::uint8_t> tornJournal_;
};

TEST_F(NameLeadsElsewhere, EveryTransactionIsRefusedAndTheOtherFileStaysAsItWas)
{
    const struct {
        const char* what;
        Displacement displacement;
        bool heldBySecond; // another writer opens the other file first and saves there
        bool torn;         // the other file holds a commit cut short, its journal beside it
    } cases[] = {
        {"folder moved, a copy put under its old name", Displacement::FolderMovedCopyPut, false, false},
        {"folder moved, a copy put under its old name and held by another writer", Displacement::FolderMovedCopyPut,
         true, false},
        {"folder moved, a copy with a commit cut short put under its old name", Displacement::FolderMovedCopyPut, false,
         true},
        {"file renamed, another put under its name", Displacement::FileRenamedOtherPut, false, false},
#ifndef _WIN32
        // (Under Windows nobody writes into the journal the handle keeps open there.)
        {"file renamed, another with a commit cut short put under its name", Displacement::FileRenamedOtherPut, false,
         true},
#else
        {"drive letter pointed at a folder with a copy", Displacement::DriveLetterElsewhere, false, false},
        {"drive letter pointed at a folder with a copy held by another writer", Displacement::DriveLetterElsewhere,
         true, false},
        {"drive letter pointed at a folder with a copy with a commit cut short", Displacement::DriveLetterElsewhere,
         false, true},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Round round = MakeRound(c.displacement);
        ASSERT_FALSE(round.opened.empty()) << "the names cannot be made here";
        DatabaseFile* db = tlvOpenDatabaseEx(round.opened.c_str(), 0);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(SaveRecordOne(db, table_, "Saved before"), 0);
        ASSERT_TRUE(Displace(c.displacement, round, c.torn ? torn_ : before_,
                             c.torn ? tornJournal_ : std::vector<std::uint8_t>()));

        // The other writer opens the other file first, through the name the handle was opened by.
        DatabaseFile* second = nullptr;
        if (c.heldBySecond) {
            second = tlvOpenDatabaseEx(round.opened.c_str(), 0);
            ASSERT_NE(second, nullptr) << "the other file's lock is its own";
            EXPECT_EQ(SaveRecordOne(second, table_, "Second, first"), 0);
        }
        const std::vector<std::uint8_t> other = ReadWholeFile(round.other);
        const std::vector<std::uint8_t> otherJournal = ReadWholeFile(round.other + TLV_JOURNAL_SUFFIX);

        EXPECT_EQ(SaveRecordOne(db, table_, "Refused"), TLV_ERROR_MOVED);
        EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_MOVED);
        EXPECT_EQ(tlvStartTransaction(TLV_READ, db), TLV_ERROR_MOVED) << "nor is the other file read";
        EXPECT_EQ(tlvEndTransaction(1, db), TLV_ERROR_NOTRANSACTION);
        EXPECT_TRUE(ReadWholeFile(round.other) == other) << "the other file is as it was";
        EXPECT_TRUE(ReadWholeFile(round.other + TLV_JOURNAL_SUFFIX) == otherJournal) << "and so is its journal";

        if (second != nullptr) {
            EXPECT_EQ(SaveRecordOne(second, table_, "Second, again"), 0);
            ASSERT_EQ(tlvStartTransaction(TLV_READ, second), 0);
            EXPECT_EQ(tlvCheckDatabase(second), TLV_OK);
            EXPECT_TRUE(EngineConsistent(second));
            tlvEndTransaction(1, second);
            tlvCloseDatabase(second);
        }
        tlvCloseDatabase(db);
        if (second == nullptr) {
            EXPECT_TRUE(ReadWholeFile(round.other) == other) << "the close leaves the other file alone";
        }
        if (c.torn) {
            EXPECT_TRUE(ReadWholeFile(round.other + TLV_JOURNAL_SUFFIX) == otherJournal) << "and its journal";
        }
        EXPECT_EQ(RecordOneThrough(round.other, table_), second != nullptr ? "Second, again" : "Person 00000");
        EXPECT_EQ(RecordOneThrough(round.own, table_), "Saved before") << "the handle's own file";
        if (c.torn) {
            EXPECT_EQ(Content(round.other), beforeContent_) << "the other file's journal was its own to play back";
        }
        EXPECT_FALSE(Exists(round.own + TLV_JOURNAL_SUFFIX));
        EXPECT_FALSE(Exists(round.other + TLV_JOURNAL_SUFFIX));
    }
}

#ifndef _WIN32
// A save that runs while the name comes to lead elsewhere, before its commit: no journal goes beside the other
// file, the commit is refused and nothing reaches either file. (Under Windows nobody renames a file held open
// without sharing, nor a folder holding one.)
TEST_F(NameLeadsElsewhere, ASaveRunningMeanwhileCommitsNothing)
{
    for (const Displacement displacement : {Displacement::FolderMovedCopyPut, Displacement::FileRenamedOtherPut}) {
        SCOPED_TRACE(displacement == Displacement::FolderMovedCopyPut ? "folder moved" : "file renamed");
        const Round round = MakeRound(displacement);
        DatabaseFile* db = tlvOpenDatabaseEx(round.opened.c_str(), 0);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(SaveRecordOne(db, table_, "Saved before"), 0);
        bool displaced = false;
        EXPECT_EQ(SaveRecordOne(db, table_, "Refused",
                                [&] { displaced = Displace(displacement, round, before_, {}); }),
                  TLV_ERROR_MOVED);
        ASSERT_TRUE(displaced);
        EXPECT_TRUE(ReadWholeFile(round.other) == before_);
        tlvCloseDatabase(db);
        // Of the journals, only the one the handle cleared after its first save may be left beside the other
        // file (renamed, the file leaves it at the old name): its close takes that away.
        EXPECT_FALSE(Exists(round.other + TLV_JOURNAL_SUFFIX)) << "no journal beside the other file";
        EXPECT_EQ(RecordOneThrough(round.own, table_), "Saved before");
        EXPECT_EQ(RecordOneThrough(round.other, table_), "Person 00000");
        EXPECT_TRUE(ReadWholeFile(round.other) == before_);
    }
}
#endif

// The folder moved and nothing put under the old name: told as such, for reading and writing, and once the folder
// is back, or the database opened where it is now, saves go on with every record there.
TEST_F(NameLeadsElsewhere, AFileMovedAwayIsToldUntilItIsBack)
{
    const Round round = MakeRound(Displacement::FolderMovedCopyPut);
    const fs::path at(round.place.folder);
    DatabaseFile* db = tlvOpenDatabaseEx(round.opened.c_str(), 0);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(SaveRecordOne(db, table_, "Saved before"), 0);
    std::error_code error;
    fs::rename(at / "real", at / "moved", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(SaveRecordOne(db, table_, "Refused"), TLV_ERROR_MOVED);
    EXPECT_EQ(tlvStartTransaction(TLV_READ, db), TLV_ERROR_MOVED);
    EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_MOVED);

    fs::rename(at / "moved", at / "real", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(SaveRecordOne(db, table_, "Saved once it was back"), 0);
    ASSERT_EQ(tlvStartTransaction(TLV_READ, db), 0);
    EXPECT_EQ(tlvCheckDatabase(db), TLV_OK);
    EXPECT_EQ(tlvNumberOfRecords(table_, db), 300);
    tlvEndTransaction(1, db);

    // Moved again: closed, and opened where it is now.
    fs::rename(at / "real", at / "moved", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(SaveRecordOne(db, table_, "Refused again"), TLV_ERROR_MOVED);
    tlvCloseDatabase(db);
    db = tlvOpenDatabaseEx(round.own.c_str(), 0);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(SaveRecordOne(db, table_, "Saved where it is now"), 0);
    tlvCloseDatabase(db);
    EXPECT_EQ(RecordOneThrough(round.own, table_), "Saved where it is now");
    EXPECT_FALSE(Exists(round.own + TLV_JOURNAL_SUFFIX));
}

#ifdef _WIN32
// The writer of AWriterKilledAfterTheNameWentIsPutBackThroughEveryName, run as its own process.
TEST(NamedAnewCrashChild, WritesAfterTheNameWent)
{
    const std::vector<std::string> fields = PlanFrom("TOLVANE_NAMED_ANEW_CHILD");
    if (fields.empty())
        GTEST_SKIP() << "only as the writer of FileNamedAnew";
    ASSERT_EQ(fields.size(), 5u);
    WriteAfterTheNameWent(fields[0], std::atoi(fields[1].c_str()),
                          static_cast<NameChange>(std::atoi(fields[2].c_str())), fields[3], fields[4]);
}
#endif

} // namespace file_named_anew

#ifdef _WIN32
// The writer of NamesOfOneFile, run as its own process.
TEST(NamesCrashChild, WritesThroughTheNameUntilTheFault)
{
    const std::vector<std::string> fields = PlanFrom("TOLVANE_NAMES_CHILD");
    if (fields.empty())
        GTEST_SKIP() << "only as the writer of NamesOfOneFile";
    ASSERT_EQ(fields.size(), 4u);
    WriteThroughNameUntilTheFault(fields[0], std::atoi(fields[1].c_str()), fields[2], fields[3]);
}
#endif

#ifdef _WIN32

// The child side of ChangeInAChildDyingAt: run as its own process, it commits the change (after a first
// commit, when asked) and ends itself at the mutating file operation named in the environment.
TEST(CrashChild, CommitsUntilTheFault)
{
    const std::vector<std::string> fields = PlanFrom("TOLVANE_CRASH_CHILD");
    if (fields.empty())
        GTEST_SKIP() << "only as the child of the tests of a dying process";
    ASSERT_EQ(fields.size(), 4u);
    DatabaseFile* db = OpenForChange(fields[0], static_cast<Holding>(std::atoi(fields[2].c_str())));
    ASSERT_NE(db, nullptr);
    tlvStartTransaction(TLV_READ, db);
    std::int32_t person = tlvGetTableID("PERSON", db);
    tlvEndTransaction(1, db);
    ASSERT_GT(person, 0);
    if (fields[3] == "1" && !CommitAFirstChange(db, person))
        std::exit(1);
    tlvStartTransaction(TLV_READWRITE, db);
    platform::SetFileFault(platform::FileFaultMode::ExitAtNth, std::atoi(fields[1].c_str()));
    Change(db, person);
    tlvEndTransaction(1, db);
    std::_Exit(0);
}

#endif

INSTANTIATE_TEST_SUITE_P(CrashSafety, CommitTest,
                         ::testing::Values(Holding::UntilTheCommit, Holding::WrittenEarly, Holding::ParkedInLines),
                         [](const ::testing::TestParamInfo<Holding>& info) {
                             switch (info.param) {
                             case Holding::UntilTheCommit: return "HeldUntilTheCommit";
                             case Holding::WrittenEarly: return "WrittenEarly";
                             case Holding::ParkedInLines: break;
                             }
                             return "ParkedInLines";
                         });
