// Index trees through the interface: balance on insert, chains of equal keys, ordered walks both ways,
// removal, equality search with and without index.
#include "engine/tests/test_support.h"
#include "engine/tolvane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

using namespace tolvane_test;

namespace {

// Fixture: each test starts with a fresh database holding NUMBERS (an indexed INT32 key and an
// unindexed INT32 payload) and NAMES (an indexed 24-byte text), inside an open read-write
// transaction.
class IndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = tlvCreateDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr);
        numbers = AddTable(db, "NUMBERS", {Column(TLV_INT32, 1, true), Column(TLV_INT32, 1)});
        names = AddTable(db, "NAMES", {Column(TLV_TEXT, 24, true)});
        // A fatal assertion here skips the test body, but TearDown still runs and closes the
        // database.
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    }
    void TearDown() override
    {
        // Commits whatever the test left, so each test ends with its transaction closed before the
        // file is closed.
        tlvEndTransaction(1, db);
        tlvCloseDatabase(db);
    }

    // Issues an id, then writes {key, payload} into it. With checkEachAdd set, the whole engine is
    // checked against `indexes` after every write, so a broken insert or rotation is reported at
    // the key that caused it.
    std::int32_t AddNumber(std::int32_t key, std::int32_t payload = 0)
    {
        std::int32_t id = tlvNewID(numbers, db);
        // The array follows the column order: the key is at offset 0 and the payload at offset 4.
        std::int32_t row[2] = {key, payload};
        EXPECT_EQ(tlvWriteRecord(numbers, id, row, db), 0);
        if (checkEachAdd) {
            EXPECT_TRUE(EngineConsistent(db, indexes)) << "after adding key " << key;
        }
        return id;
    }
    // Copies at most 23 characters into a zeroed 24-byte row, so the text is always NUL-terminated
    // and zero-padded; longer names are cut. The check after the write ignores checkEachAdd.
    std::int32_t AddName(const char* name)
    {
        char row[24] = {};
        std::strncpy(row, name, sizeof row - 1);
        std::int32_t id = tlvNewID(names, db);
        EXPECT_EQ(tlvWriteRecord(names, id, row, db), 0);
        EXPECT_TRUE(EngineConsistent(db, indexes)) << "after adding " << name;
        return id;
    }
    std::int32_t KeyOf(std::int32_t id)
    {
        // Zeroed first, so a failed read gives key 0 and also records a failure.
        std::int32_t row[2] = {};
        EXPECT_EQ(tlvReadRecord(numbers, id, row, db), 0);
        return row[0];
    }
    std::vector<std::int32_t> Walk(std::int32_t table, int mode)
    {
        std::vector<std::int32_t> ids;
        // Starts at the first record of column 1's index and follows tlvGetNextRecord until it
        // answers 0. The tests pass mode 1 to visit every record of a chain of equal keys and mode
        // 0 to visit each key once.
        for (std::int32_t id = tlvGetFirstRecord(table, 1, db); id != 0; id = tlvGetNextRecord(table, 1, id, mode, db))
            ids.push_back(id);
        return ids;
    }
    // From `last` (the last record of the forward walk) back to the first.
    std::vector<std::int32_t> WalkBack(std::int32_t table, int mode, std::int32_t last)
    {
        // Stops when tlvGetPreviousRecord answers 0, so ids come out in descending order; callers
        // reverse the result before comparing it with a forward walk.
        std::vector<std::int32_t> ids;
        for (std::int32_t id = last; id != 0; id = tlvGetPreviousRecord(table, 1, id, mode, db))
            ids.push_back(id);
        return ids;
    }
    std::vector<std::int32_t> FindAll(std::int32_t table, const void* key)
    {
        std::vector<std::int32_t> ids;
        // The first call passes 0 as the starting id and each later call passes the last match.
        // The loop ends on 0 (no more matches) and also on -1, the answer for a bad table or
        // column.
        for (std::int32_t id = tlvFindNextRecord(0, table, 1, key, db); id > 0;
             id = tlvFindNextRecord(id, table, 1, key, db))
            ids.push_back(id);
        return ids;
    }

    ScratchFile file{"index.vdb"};
    DatabaseFile* db = nullptr;
    std::int32_t numbers = 0;
    std::int32_t names = 0;
    // What the trees keep after each change: their balance too, until a test removes or rewrites a record.
    Indexes indexes = Indexes::Balanced;
    // Only AddNumber reads this flag; tests that add thousands of records turn it off and check
    // less often.
    bool checkEachAdd = true;
};

} // namespace

// Rising keys 1, 2, 3 would form a one-sided chain. Because AddNumber checks Indexes::Balanced
// after every add, this test fails unless the third insert rotates the tree.
TEST_F(IndexTest, AscendingInsertsRotate)
{
    AddNumber(1);
    AddNumber(2);
    AddNumber(3);
    // On an empty table ids are issued 1, 2, 3, so here each id equals its key.
    EXPECT_EQ(Walk(numbers, 1), (std::vector<std::int32_t>{1, 2, 3}));
    // The root is the one node whose previous and next are both in the tree and which both link to.
    EXPECT_EQ(tlvGetNextRecord(numbers, 1, 1, 0, db), 2);
    EXPECT_EQ(tlvGetPreviousRecord(numbers, 1, 3, 0, db), 2);
}

// Text keys compare without regard to case. The three spellings of Miller form one chain in write
// order, and Adams and Zander sort on either side of it.
TEST_F(IndexTest, EqualTextsFormOneChainInWriteOrder)
{
    std::int32_t first = AddName("Miller");
    AddName("Adams");
    std::int32_t second = AddName("MILLER");
    std::int32_t third = AddName("miller");
    AddName("Zander");
    // A search key in yet another mix of cases still matches the whole chain.
    EXPECT_EQ(FindAll(names, "MiLLeR"), (std::vector<std::int32_t>{first, second, third}));
    EXPECT_EQ(tlvFindNextRecord(0, names, 1, "Nobody", db), 0);

    // Rewriting the first record of the chain makes it the last.
    char row[24] = "Miller";
    // Rewrites do not keep the tree's balance, so from here on only its order is checked.
    indexes = Indexes::Ordered;
    // Rewriting `first` with the same text moves it behind the others: the chain becomes second,
    // third, first.
    ASSERT_EQ(tlvWriteRecord(names, first, row, db), 0);
    EXPECT_TRUE(EngineConsistent(db, indexes));
    EXPECT_EQ(FindAll(names, "miller"), (std::vector<std::int32_t>{second, third, first}));
    // So does rewriting one in the middle with its own bytes.
    char same[24] = "MILLER";
    // Chain after this write: third, first, second.
    ASSERT_EQ(tlvWriteRecord(names, second, same, db), 0);
    char field[24] = "miller";
    // Writing the full 24-byte field through tlvSetField has the same effect, so the chain ends as
    // first, second, third.
    ASSERT_EQ(tlvSetField(names, 1, third, field, sizeof field, db), 0);
    EXPECT_TRUE(EngineConsistent(db, indexes));
    EXPECT_EQ(FindAll(names, "miller"), (std::vector<std::int32_t>{first, second, third}));
}

// Writes 600 random keys with many duplicates. A std::multimap keeps equal keys in insertion
// order, which is the order the index chains must keep.
TEST_F(IndexTest, WalksVisitEveryRecordOnceAndBackwardsInReverse)
{
    std::mt19937 random(7);
    std::multimap<std::int32_t, std::int32_t> model;
    for (int i = 0; i < 600; ++i) {
        // The range is -75 to 74, so negative keys exercise signed comparison.
        std::int32_t key = static_cast<std::int32_t>(random() % 150) - 75;
        model.emplace(key, AddNumber(key));
    }
    std::vector<std::int32_t> expected;
    for (auto& [key, id] : model)
        expected.push_back(id);
    std::vector<std::int32_t> forward = Walk(numbers, 1);
    EXPECT_EQ(forward, expected) << "key order, equal keys in insertion order";
    // forward.back() is the last record of the greatest key's chain; walking back in mode 1 from
    // it must give exactly the reverse of the forward walk.
    std::vector<std::int32_t> backward = WalkBack(numbers, 1, forward.back());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);

    std::vector<std::int32_t> heads;
    // upper_bound jumps to the next distinct key, so `heads` holds the first id written for each
    // key.
    for (auto it = model.begin(); it != model.end(); it = model.upper_bound(it->first))
        heads.push_back(it->second);
    EXPECT_EQ(Walk(numbers, 0), heads) << "without duplicates each key once, at its chain's first";
    // The last record in the tree's order is the first of the greatest key's chain.
    EXPECT_EQ(tlvGetLastRecord(numbers, 1, db), heads.back());
    // Walking back in mode 0 from the greatest key's first record must visit each key's first
    // record once, in descending key order.
    std::vector<std::int32_t> headsBack = WalkBack(numbers, 0, tlvGetLastRecord(numbers, 1, db));
    std::reverse(headsBack.begin(), headsBack.end());
    EXPECT_EQ(headsBack, heads);
}

// Over 400 possible keys, about half the rounds insert, three in ten delete and two in ten rewrite
// a key. `live` holds each id with its current key, for checking at the end.
TEST_F(IndexTest, RemovalKeepsOrderThroughManyChanges)
{
    std::mt19937 random(11);
    std::map<std::int32_t, std::int32_t> live; // id -> key
    // Deletes and rewrites do not keep balance, so the final walks check order only. The per-add
    // check is off because the engine is checked every tenth round instead.
    indexes = Indexes::Ordered;
    checkEachAdd = false;
    for (int round = 0; round < 3000; ++round) {
        int action = static_cast<int>(random() % 10);
        // Inserts are forced while fewer than five records are live, so the delete and rewrite
        // branches always have a record to pick.
        if (action < 5 || live.size() < 5) {
            std::int32_t key = static_cast<std::int32_t>(random() % 400);
            live[AddNumber(key)] = key;
        } else if (action < 8) {
            auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
            ASSERT_EQ(tlvDeleteRecord(numbers, it->first, db), 0);
            live.erase(it);
        } else {
            auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
            std::int32_t key = static_cast<std::int32_t>(random() % 400);
            // Rewriting the indexed key through tlvSetField must move the record within the tree;
            // the model takes the new key to match.
            ASSERT_EQ(tlvSetField(numbers, 1, it->first, &key, 4, db), 0);
            it->second = key;
        }
        // Damage stays, so a look every tenth change still finds it near where it happened.
        if (round % 10 == 0 || round == 2999) {
            ASSERT_TRUE(EngineConsistent(db)) << "round " << round;
        }
    }
    std::vector<std::int32_t> walk = Walk(numbers, 1);
    // The index must hold exactly the live records, with keys never falling along the walk.
    ASSERT_EQ(walk.size(), live.size());
    for (std::size_t i = 1; i < walk.size(); ++i)
        ASSERT_LE(KeyOf(walk[i - 1]), KeyOf(walk[i])) << "position " << i;
    std::vector<std::int32_t> back = WalkBack(numbers, 1, walk.back());
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, walk);
    // Other ids may share a key, so the check only asks that each live id be among the matches for
    // its own key.
    for (auto& [id, key] : live) {
        std::vector<std::int32_t> found = FindAll(numbers, &key);
        ASSERT_NE(std::find(found.begin(), found.end(), id), found.end()) << "id " << id;
    }
}

// Deleting the only record must leave an empty tree (first and last both answer 0) that a later
// insert refills as a single record with no next.
TEST_F(IndexTest, RemovingTheOnlyNodeEmptiesTheTree)
{
    std::int32_t id = AddNumber(5);
    ASSERT_EQ(tlvDeleteRecord(numbers, id, db), 0);
    EXPECT_TRUE(EngineConsistent(db, indexes)) << "an empty tree";
    EXPECT_EQ(tlvGetFirstRecord(numbers, 1, db), 0);
    EXPECT_EQ(tlvGetLastRecord(numbers, 1, db), 0);
    std::int32_t again = AddNumber(6);
    EXPECT_EQ(tlvGetFirstRecord(numbers, 1, db), again);
    EXPECT_EQ(tlvGetNextRecord(numbers, 1, again, 1, db), 0);
}

// tlvNewID alone puts the new id into the index with key 0. It therefore sorts before key 3 and is
// the only match for 0.
TEST_F(IndexTest, NewIdsHoldAZeroKey)
{
    AddNumber(3);
    std::int32_t fresh = tlvNewID(numbers, db);
    EXPECT_TRUE(EngineConsistent(db, indexes));
    std::int32_t zero = 0;
    EXPECT_EQ(FindAll(numbers, &zero), (std::vector<std::int32_t>{fresh}));
    EXPECT_TRUE(EngineConsistent(db, indexes)) << "after the search settled the new id";
    EXPECT_EQ(tlvGetFirstRecord(numbers, 1, db), fresh);
}

TEST_F(IndexTest, IssuedButUnwrittenRecordsAreIndexedWithZeroKeys)
{
    // Both a and b enter the zero-key chain when issued, a first.
    std::int32_t a = tlvNewID(numbers, db);
    std::int32_t b = tlvNewID(numbers, db); // a was not written: it keeps its zero key
    EXPECT_TRUE(EngineConsistent(db, indexes));
    std::int32_t row[2] = {5, 0};
    ASSERT_EQ(tlvWriteRecord(numbers, b, row, db), 0);
    EXPECT_TRUE(EngineConsistent(db, indexes));
    std::int32_t c = tlvNewID(numbers, db);
    indexes = Indexes::Ordered;                        // a is in the index already: its write moves it
    // Writing a moves it from the zero chain into key 5's chain behind b; c, issued but unwritten,
    // stays in the zero chain.
    ASSERT_EQ(tlvWriteRecord(numbers, a, row, db), 0); // c keeps its zero key too
    EXPECT_TRUE(EngineConsistent(db, indexes));
    std::int32_t d = AddNumber(0);
    std::int32_t zero = 0;
    std::int32_t five = 5;
    // After a's write only c and d hold key 0. c was issued before d was written, so c leads.
    EXPECT_EQ(FindAll(numbers, &zero), (std::vector<std::int32_t>{c, d}));
    // b reached key 5 before a did, so b comes first.
    EXPECT_EQ(FindAll(numbers, &five), (std::vector<std::int32_t>{b, a}));
    std::int32_t e = tlvNewID(numbers, db);
    // Committing with e issued but never written; after a new transaction starts, e must still be
    // in the zero chain.
    tlvEndTransaction(1, db);
    EXPECT_TRUE(EngineConsistent(db, indexes)) << "after the commit";
    tlvStartTransaction(TLV_READWRITE, db);
    EXPECT_EQ(FindAll(numbers, &zero), (std::vector<std::int32_t>{c, d, e})) << "committed with its zero key";
}

TEST_F(IndexTest, WalkCallsOnIdsOutsideTheTree)
{
    std::int32_t a = AddNumber(1);
    std::int32_t b = AddNumber(2);
    indexes = Indexes::Ordered;
    // After a is deleted, b is the only record in the tree.
    tlvDeleteRecord(numbers, a, db);
    EXPECT_TRUE(EngineConsistent(db, indexes));
    // A deleted id and an id never issued both give 0 from the walk calls, as does asking for b's
    // previous record now that b is alone.
    EXPECT_EQ(tlvGetNextRecord(numbers, 1, a, 1, db), 0);
    EXPECT_EQ(tlvGetNextRecord(numbers, 1, 99, 1, db), 0);
    EXPECT_EQ(tlvGetPreviousRecord(numbers, 1, b, 1, db), 0);
    // NUMBERS has no column 3, so the call answers 0 and sets error 12.
    EXPECT_EQ(tlvGetNextRecord(numbers, 3, b, 1, db), 0);
    EXPECT_EQ(tlvGetLastError(db), 12);
    // Column 2 exists but has no index: the call answers 0 and leaves the last error at 0.
    EXPECT_EQ(tlvGetFirstRecord(numbers, 2, db), 0) << "a column without index";
    EXPECT_EQ(tlvGetLastError(db), 0);
    // A bad column or a bad table makes the search answer -1; the unknown table 9 sets error 11.
    EXPECT_EQ(tlvFindNextRecord(0, numbers, 3, &b, db), -1);
    EXPECT_EQ(tlvFindNextRecord(0, 9, 1, &b, db), -1);
    EXPECT_EQ(tlvGetLastError(db), 11);
}

// Ids 1 to 10 hold keys 0 to 9, with payload i % 3. Payload 0 falls on keys 0, 3, 6 and 9, which
// are ids 1, 4, 7 and 10.
TEST_F(IndexTest, SearchWithoutIndexIsLinearInIdOrder)
{
    for (int i = 0; i < 10; ++i)
        AddNumber(i, i % 3);
    indexes = Indexes::Ordered;
    tlvDeleteRecord(numbers, 4, db);
    EXPECT_TRUE(EngineConsistent(db, indexes));
    std::int32_t key = 0;
    std::vector<std::int32_t> found;
    for (std::int32_t id = tlvFindNextRecord(0, numbers, 2, &key, db); id > 0;
         id = tlvFindNextRecord(id, numbers, 2, &key, db))
        found.push_back(id);
    // Column 2 has no index, so the search scans in id order and skips the deleted id 4.
    EXPECT_EQ(found, (std::vector<std::int32_t>{1, 7, 10}));
}

// For each type, a one-column indexed table receives values in descending order, and the index
// walk must give them back ascending. For example, INT16 0x8000 (-32768) comes before 0xFFFF (-1)
// and before 1, while UINT16 puts 0x8000 after 1.
TEST_F(IndexTest, TypedOrders)
{
    struct Case {
        std::uint8_t type;
        std::uint16_t count;
        std::vector<std::vector<std::uint8_t>> ascending;
    };
    // Builds `bytes` little-endian bytes from v, lowest byte first.
    auto le = [](std::uint64_t v, int bytes) {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return out;
    };
    // Takes the IEEE bit pattern of the float. Comparing those bits as unsigned integers would put
    // -2.5 after 1e20, so the order expected here requires a real float compare.
    auto f32 = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return le(bits, 4);
    };
    auto f64 = [&](double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return le(bits, 8);
    };
    std::vector<Case> cases = {
        {TLV_BYTE, 1, {le(1, 1), le(200, 1)}},
        {TLV_UINT16, 1, {le(1, 2), le(0x8000, 2)}},
        {TLV_INT16, 1, {le(0x8000, 2), le(0xFFFF, 2), le(1, 2)}},
        {TLV_UINT32, 1, {le(1, 4), le(0x80000000u, 4)}},
        {TLV_INT32, 1, {le(0x80000000u, 4), le(0xFFFFFFFFu, 4), le(2, 4)}},
        {TLV_UINT64, 1, {le(0xFFFFFFFFull, 8), le(0x100000000ull, 8), le(0x8000000000000000ull, 8)}},
        {TLV_INT64,
         1,
         {le(0x8000000000000000ull, 8), le(0xFFFFFFFF00000000ull, 8), le(0xFFFFFFFFFFFFFFFFull, 8), le(0, 8),
          le(0xFFFFFFFFull, 8)}},
        {TLV_FLOAT, 1, {f32(-2.5f), f32(0.0f), f32(1.25f), f32(1e20f)}},
        {TLV_DOUBLE, 1, {f64(-1e300), f64(-0.5), f64(3.0)}},
        {TLV_INT32, 2, {le(0x0000000100000000ull, 8), le(0x0000000000000002ull, 8), le(0x0000000500000002ull, 8)}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A distinct name for each case, so each gets its own table.
        std::string name = "TYPED" + std::to_string(n++);
        std::int32_t table = AddTable(db, name.c_str(), {Column(c.type, c.count, true)});
        ASSERT_GT(table, 0);
        // Inserted in reverse; the walk must give them ascending.
        std::vector<std::int32_t> ids(c.ascending.size());
        // `i-- > 0` counts down from size-1 to 0, so the largest value is written first; ids[i]
        // records the id that holds value i.
        for (std::size_t i = c.ascending.size(); i-- > 0;) {
            ids[i] = tlvNewID(table, db);
            ASSERT_EQ(tlvWriteRecord(table, ids[i], c.ascending[i].data(), db), 0);
            EXPECT_TRUE(EngineConsistent(db, indexes));
        }
        EXPECT_EQ(Walk(table, 1), ids) << "type " << int(c.type) << " count " << c.count;
    }
}
