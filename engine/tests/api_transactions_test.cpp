// Transactions: nesting, read-only access, discards, calls outside a transaction, memory figures and the
// shared mode's waiting for a file that another handle holds.
#include "engine/tests/test_support.h"
#include "engine/tolvane.h"
#include "platform/file_lock.h"
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace tolvane_test;

namespace {

// Fixture giving each test a new database in the default mode (flags 0) with one table "T" of a
// single INT32 column. The asserted id shows the first table added gets id 1.
class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = tlvCreateDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        table = AddTable(db, "T", {Column(TLV_INT32, 1, true)});
        ASSERT_EQ(table, 1);
    }
    void TearDown() override { tlvCloseDatabase(db); }

    // Counts inside a read transaction held by the guard, because outside any transaction
    // tlvNumberOfRecords answers -1.
    std::int32_t Count()
    {
        Transaction t(db, TLV_READ);
        return tlvNumberOfRecords(table, db);
    }
    // Closing and opening again makes later checks read what reached the file rather than the old
    // handle's cache. A failed ASSERT here leaves only this helper, not the test.
    void Reopen()
    {
        tlvCloseDatabase(db);
        db = tlvOpenDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
    }

    ScratchFile file{"transactions.vdb"};
    DatabaseFile* db = nullptr;
    std::int32_t table = 0;
};

} // namespace

// Only the outermost tlvEndTransaction decides commit or discard. Two rows under an inner discard
// and an outer commit give Count 2 after reopening; a row under an inner commit and an outer
// discard leaves it at 2.
TEST_F(TransactionTest, OnlyTheOutermostEndDecides)
{
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    EXPECT_GT(tlvNewID(table, db), 0);
    EXPECT_EQ(tlvEndTransaction(0, db), 0); // the inner discard has no effect
    EXPECT_TRUE(EngineConsistent(db));
    EXPECT_GT(tlvNewID(table, db), 0);
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
    EXPECT_TRUE(EngineConsistent(db));
    Reopen();
    EXPECT_EQ(Count(), 2);

    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    tlvNewID(table, db);
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
    EXPECT_EQ(tlvEndTransaction(0, db), 0); // the outer discard takes the inner commit with it
    EXPECT_TRUE(EngineConsistent(db));
    EXPECT_EQ(Count(), 2);
}

// A read-write start nested in a read transaction succeeds and even hands out an id. Yet the file
// stays byte for byte the same and the count stays 0, so the outer read mode governs the whole
// nest.
TEST_F(TransactionTest, NestedReadWriteInsideReadStaysReadOnly)
{
    std::vector<std::uint8_t> before = ReadWholeFile(file.Path());
    ASSERT_EQ(tlvStartTransaction(TLV_READ, db), 0);
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    EXPECT_GT(tlvNewID(table, db), 0);
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
    EXPECT_TRUE(EngineConsistent(db)) << "a change made in a read transaction";
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
    EXPECT_TRUE(EngineConsistent(db));
    EXPECT_TRUE(ReadWholeFile(file.Path()) == before);
    EXPECT_EQ(Count(), 0) << "the cached blocks were read back";
}

// The first block commits ids 1 to 5 and frees id 3. The second hands out 3 (the freed id) and
// then 6, adds table 2, and discards.
TEST_F(TransactionTest, DiscardRestoresCountersAndFreeIds)
{
    {
        Transaction t(db);
        for (int i = 0; i < 5; ++i)
            tlvNewID(table, db);
        tlvDeleteRecord(table, 3, db);
        EXPECT_TRUE(EngineConsistent(db));
    }
    std::vector<std::uint8_t> before = ReadWholeFile(file.Path());
    {
        Transaction t(db);
        EXPECT_EQ(tlvNewID(table, db), 3);
        EXPECT_EQ(tlvNewID(table, db), 6);
        TableDefinition extra{"EXTRA", nullptr, 0, 0};
        EXPECT_EQ(tlvAddTable(&extra, db), 2);
        t.Discard();
    }
    // After the discard, the file equals the snapshot and "EXTRA" is unknown (id 0). The record
    // figure is back at 5 and id 3 is free again, so both counters and the free-id list were
    // restored.
    EXPECT_TRUE(EngineConsistent(db));
    EXPECT_TRUE(ReadWholeFile(file.Path()) == before);
    Transaction t(db);
    EXPECT_EQ(tlvGetTableID("EXTRA", db), 0);
    EXPECT_EQ(tlvNumberOfRecords(table, db), 5);
    EXPECT_EQ(tlvNewID(table, db), 3);
}

// Outside a transaction each call answers error 10 its own way: -1 from the table and search
// calls, 0 from tlvNewID, 10 from the status calls and nullptr from tlvFindAll.
TEST_F(TransactionTest, CallsOutsideATransactionFailWithTen)
{
    EXPECT_EQ(tlvEndTransaction(1, db), 10);
    EXPECT_EQ(tlvGetLastError(db), 10);
    std::int32_t value = 0;
    ColumnInfo info{};
    TableDefinition definition{"X", nullptr, 0, 0};
    EXPECT_EQ(tlvAddTable(&definition, db), -1);
    EXPECT_EQ(tlvGetTableID("T", db), -1);
    EXPECT_EQ(tlvGetColumn(table, 1, &info, db), 10);
    EXPECT_EQ(tlvNewID(table, db), 0);
    EXPECT_EQ(tlvReadRecord(table, 1, &value, db), 10);
    EXPECT_EQ(tlvWriteRecord(table, 1, &value, db), 10);
    EXPECT_EQ(tlvSetField(table, 1, 1, &value, 4, db), 10) << "nothing written is no success";
    // tlvGetField answers the number of bytes it read, so 0 here means nothing was read, not
    // success.
    EXPECT_EQ(tlvGetField(table, 1, 1, &value, 4, db), 0);
    EXPECT_EQ(tlvFindNextRecord(0, table, 1, &value, db), -1);
    EXPECT_EQ(tlvNumberOfRecords(table, db), -1);
    EXPECT_EQ(tlvFindAll(table, 1, &value, db), nullptr);
    EXPECT_EQ(tlvGetLastError(db), 10);

    {
        Transaction t(db);
        tlvNewID(table, db);
    }
    // Once the outermost end has run, no transaction state lingers, and reads fail with 10 again.
    EXPECT_EQ(tlvReadRecord(table, 1, &value, db), 10) << "after the outermost end";
}

// Reading id 1 of the empty table fails with 13. The later successful read of a real id resets
// tlvGetLastError to 0.
TEST_F(TransactionTest, LastErrorIsClearedBySuccess)
{
    Transaction t(db);
    std::int32_t value = 5;
    EXPECT_EQ(tlvReadRecord(table, 1, &value, db), 13);
    EXPECT_EQ(tlvGetLastError(db), 13);
    std::int32_t id = tlvNewID(table, db);
    EXPECT_EQ(tlvReadRecord(table, id, &value, db), 0);
    EXPECT_EQ(tlvGetLastError(db), 0);
}

// A negative memory figure answers 0. The usage read after reopening covers only the two blocks an
// open loads, per the message.
TEST_F(TransactionTest, MemoryFigures)
{
    EXPECT_EQ(tlvSetMemory(2048, db), 256);
    EXPECT_EQ(tlvSetMemory(-5, db), 0);
    Reopen();
    EXPECT_EQ(tlvGetMemoryUsage(db), 16) << "blocks 0 and 1";
}

// Each entry point answers a null handle with its failure value instead of touching memory. Start
// answers 2 but End answers 10, and a valid handle with a null out-pointer gets TLV_ERROR_LIMIT.
TEST_F(TransactionTest, NullHandlesGetFailureAnswers)
{
    std::int32_t value = 0;
    EXPECT_EQ(tlvGetVersion(), 0x20002);
    EXPECT_EQ(tlvStartTransaction(TLV_READ, nullptr), 2);
    EXPECT_EQ(tlvEndTransaction(1, nullptr), 10);
    EXPECT_EQ(tlvNewID(1, nullptr), 0);
    EXPECT_EQ(tlvReadRecord(1, 1, &value, nullptr), 10);
    EXPECT_EQ(tlvAddTable(nullptr, nullptr), -1);
    EXPECT_EQ(tlvFindNextRecord(0, 1, 1, &value, nullptr), -1);
    EXPECT_EQ(tlvGetMemoryUsage(nullptr), 0);
    EXPECT_EQ(tlvSelectAll(nullptr, 1, &value), nullptr);
    EXPECT_EQ(tlvGetNextCollRecord(nullptr), 0);
    EXPECT_EQ(tlvSortColl(1, nullptr), 10);
    tlvDeleteColl(nullptr);
    tlvCloseDatabase(nullptr);
    Transaction t(db);
    EXPECT_EQ(tlvAddTable(nullptr, db), -1);
    EXPECT_EQ(tlvGetTable(table, nullptr, db), TLV_ERROR_LIMIT);
    EXPECT_EQ(tlvGetColumn(table, 1, nullptr, db), TLV_ERROR_LIMIT);
}

// Moved aside, the file is no longer at the name it was opened by: that is the answer, until it is back.
TEST_F(TransactionTest, StartFailsWhileTheFileCannotBeOpened)
{
    // With the file renamed away, the start answers TLV_ERROR_MOVED and leaves no transaction
    // running, so End gives 10. After the rename back, the next start succeeds, so the failure is
    // not remembered.
    std::string aside = file.Path() + ".aside";
    ASSERT_EQ(std::rename(file.Path().c_str(), aside.c_str()), 0);
    EXPECT_EQ(tlvStartTransaction(TLV_READ, db), TLV_ERROR_MOVED);
    EXPECT_EQ(tlvEndTransaction(1, db), 10) << "no transaction runs after a failed start";
    ASSERT_EQ(std::rename(aside.c_str(), file.Path().c_str()), 0);
    EXPECT_EQ(tlvStartTransaction(TLV_READ, db), 0) << "the next start tries again";
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
}

// A handle tells the file it works on, for whoever reads that file outside the engine: the identity of the file
// it opened, as its own open told it (a copy put under the name later is not that file), and the name it reaches
// the file by now.
TEST_F(TransactionTest, TheHandleTellsTheFileItWorksOn)
{
    // The platform's own identity of the path is the reference. The handle must report the same
    // index and volume, and the same known flag.
    const platform::same_file_detail::Identity own = platform::same_file_detail::IdentityOf(file.Path());
    TLVFileIdentity told {};
    ASSERT_EQ(tlvGetFileIdentity(&told, db), TLV_OK);
    EXPECT_EQ(told.known, own.known ? 1u : 0u);
    EXPECT_EQ(told.index, own.index);
    EXPECT_EQ(told.volume, own.volume);
    char name[1024] = {};
    // The answer is the name's length without its terminating NUL. So a buffer of exactly that
    // length is refused with -1 below.
    const std::int32_t length = tlvGetFileName(name, sizeof name, db);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::strlen(name), static_cast<std::size_t>(length));
    EXPECT_TRUE(platform::SameFile(name, file.Path())) << name;
    EXPECT_EQ(tlvGetFileName(name, length, db), -1) << "no room for the final NUL";
    EXPECT_EQ(tlvGetFileName(nullptr, 10, db), -1);
    EXPECT_EQ(tlvGetFileIdentity(nullptr, db), TLV_ERROR_OPEN);
    EXPECT_EQ(tlvGetFileIdentity(&told, nullptr), TLV_ERROR_OPEN);

    // Another file under the name: the handle still tells its own.
    const std::string aside = file.Path() + ".aside";
    // A byte copy now stands under the original name. The handle still reports the identity it got
    // at open, and where identities are known, the copy's index differs from it.
    ASSERT_EQ(std::rename(file.Path().c_str(), aside.c_str()), 0);
    WriteWholeFile(file.Path(), ReadWholeFile(aside));
    TLVFileIdentity still {};
    ASSERT_EQ(tlvGetFileIdentity(&still, db), TLV_OK);
    EXPECT_EQ(still.index, told.index);
    if (own.known) {
        EXPECT_NE(platform::same_file_detail::IdentityOf(file.Path()).index, still.index);
    }
    // Putting the original back under its name lets the fixture's handle and teardown work on it
    // again.
    std::remove(file.Path().c_str());
    ASSERT_EQ(std::rename(aside.c_str(), file.Path().c_str()), 0);
}

// A handle in the default mode trusts its cache between transactions, so while it lives no other handle,
// of either mode, may change the file: it is refused instead, and nothing the first one committed is lost.
TEST_F(TransactionTest, NoSecondHandleWhileADefaultHandleLives)
{
    {
        Transaction t(db);
        for (int i = 0; i < 10; ++i)
            tlvNewID(table, db);
    }
    // While the default-mode handle lives, opening in either mode and creating over the file all
    // answer nullptr. The ten committed rows plus ten more give 20, so nothing was lost.
    EXPECT_EQ(tlvOpenDatabaseEx(file.c_str(), 0), nullptr);
    EXPECT_EQ(tlvOpenDatabaseEx(file.c_str(), TLV_SHARED), nullptr) << "refused after its retries";
    EXPECT_EQ(tlvCreateDatabaseEx(file.c_str(), 0), nullptr) << "never replaced under its handle";
    {
        Transaction t(db);
        for (int i = 0; i < 10; ++i)
            tlvNewID(table, db);
    }
    EXPECT_EQ(Count(), 20);
    EXPECT_TRUE(EngineConsistent(db));

    // Nulling db keeps TearDown from closing this handle twice, since tlvCloseDatabase accepts
    // null. The new handle is stored back in db so TearDown closes it.
    tlvCloseDatabase(db);
    db = nullptr;
    DatabaseFile* next = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(next, nullptr) << "the lock goes with the handle";
    {
        Transaction t(next, TLV_READ);
        EXPECT_EQ(tlvNumberOfRecords(table, next), 20);
    }
    db = next;
}

TEST_F(TransactionTest, SharedModeWaitsForTheFile)
{
    tlvCloseDatabase(db);
    db = tlvOpenDatabaseEx(file.c_str(), TLV_SHARED);
    ASSERT_NE(db, nullptr);
    DatabaseFile* shared = tlvOpenDatabaseEx(file.c_str(), TLV_SHARED);
    ASSERT_NE(shared, nullptr) << "shared handles live side by side";
    // db holds an uncommitted row in a read-write transaction while the second shared handle tries
    // to start.
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    tlvNewID(table, db);
    // The holder commits once the other handle waits for the file (or has answered without waiting).
    std::atomic<bool> answered{false};
    bool sawItWait = false;
    // The holder polls every millisecond and commits once the other start waits on the file. It
    // also stops once that start has answered, so a start that never waits cannot hang the test;
    // sawItWait then fails the check. Reading sawItWait after join is ordered by the join.
    std::thread holder([&] {
        while (!(sawItWait = platform::FileLock::SomeoneWaitsFor(file.Path())) && !answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        tlvEndTransaction(1, db);
    });
    EXPECT_EQ(tlvStartTransaction(TLV_READ, shared), 0);
    answered = true;
    holder.join();
    EXPECT_TRUE(sawItWait) << "the start waits while the other handle holds the file";
    EXPECT_EQ(tlvNumberOfRecords(table, shared), 1) << "the other handle's commit is seen";
    EXPECT_EQ(tlvEndTransaction(1, shared), 0);
    // A shared handle keeps no block once its transaction ends. That is why its next transaction
    // sees the other handle's commit, giving 2 below.
    EXPECT_EQ(tlvGetMemoryUsage(shared), 0) << "shared mode keeps no block between transactions";

    // A commit of the one handle is seen by the other's next transaction.
    {
        Transaction t(db);
        tlvNewID(table, db);
    }
    {
        Transaction t(shared, TLV_READ);
        EXPECT_EQ(tlvNumberOfRecords(table, shared), 2);
    }
    tlvCloseDatabase(shared);
}

// In shared mode, discarding a table addition must also drop the catalogue blocks it changed in
// the cache. Otherwise the next transaction would still find "EXTRA".
TEST_F(TransactionTest, SharedModeDiscardDropsChangedCatalogueBlocks)
{
    tlvCloseDatabase(db);
    db = tlvOpenDatabaseEx(file.c_str(), TLV_SHARED);
    ASSERT_NE(db, nullptr);
    {
        Transaction t(db);
        TableDefinition extra{"EXTRA", nullptr, 0, 0};
        EXPECT_EQ(tlvAddTable(&extra, db), 2);
        t.Discard();
    }
    EXPECT_TRUE(EngineConsistent(db));
    {
        Transaction t(db);
        EXPECT_EQ(tlvGetTableID("EXTRA", db), 0);
    }
}

// Closing with two nested transactions open ends them without commit. After reopening, the row
// added inside is absent (Count 0).
TEST_F(TransactionTest, CloseEndsRunningTransactionsWithoutCommit)
{
    tlvStartTransaction(TLV_READWRITE, db);
    tlvStartTransaction(TLV_READWRITE, db);
    tlvNewID(table, db);
    Reopen();
    EXPECT_TRUE(EngineConsistent(db));
    EXPECT_EQ(Count(), 0);
}
