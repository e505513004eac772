#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/assertion_link.h"
#include "core/record_query.h"
#include "core/write_transaction.h"
#include "tests/support/test_database.h"

namespace {

using test_support::TestDatabase;

// A link of `person` stored with `order`; its id.
std::int32_t StoreLink(Database& database, std::int32_t person, std::int32_t order)
{
    AssertionLink link(database);
    link.row.kind = 1;
    link.row.personId = person;
    link.row.order = order;
    EXPECT_TRUE(RunWriteTransaction(database, [&] { return link.Save(); }));
    return link.Id();
}

std::vector<std::int32_t> IdsOf(RecordList<AssertionLink>& list)
{
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < list.Count(); ++i)
        ids.push_back(list[i].Id());
    return ids;
}

// The rows of an owner come as loaded objects in the query's order. One that its load cannot read is left out:
// without an id, the owner's next save would store it as a new record beside the row it could not read.
TEST(RecordQuery, AnOwnersRowsAreLoadedAndOneThatCannotBeReadIsLeftOut)
{
    TestDatabase database;
    const std::int32_t late = StoreLink(*database, 7, 3);
    const std::int32_t unreadable = StoreLink(*database, 7, 2);
    const std::int32_t early = StoreLink(*database, 7, 1);
    StoreLink(*database, 8, 1);
    const RecordQuery query{TableAssertionLink, AssertionLinkPersonColumn, 7, 0, 0, AssertionLinkOrderColumn};
    const auto load = [&](AssertionLink& link, std::int32_t id) {
        if (id != unreadable)
            link.Read(id);
    };

    RecordList<AssertionLink> links;
    LoadOwnedRecords(links, query, *database, load);
    EXPECT_EQ(IdsOf(links), (std::vector<std::int32_t>{early, late}));

    // A list that holds entries already, and an owner not stored yet (key 0), are left as they are.
    LoadOwnedRecords(links, query, *database, load);
    EXPECT_EQ(links.Count(), 2u);
    RecordList<AssertionLink> unstored;
    LoadOwnedRecords(unstored, RecordQuery{TableAssertionLink, AssertionLinkPersonColumn, 0}, *database, load);
    EXPECT_TRUE(unstored.Empty());
}

} // namespace
