// The participants of every assertion kind as a save writes them, and their change notices of an editor's
// save: gathered while the save runs and posted only once it is committed; nothing is posted for a save
// that is discarded. The sink asks whether the save's
// transaction has ended and the link reads back in a transaction of its own: between transactions the
// database's handle holds exactly what was committed (a discard reads the changed blocks back).
#include "persons/assertion_links.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/relationship.h"
#include "persons/tests/assertion_test_support.h"
#include "core/write_transaction.h"

namespace {

using namespace assertion_test;

class CommittedLinkSink : public NoticeSink {
public:
    explicit CommittedLinkSink(DatabaseFile* file) : file_(file) {}
    void Post(Notice notice, std::uint32_t wParam, std::int32_t lParam) override
    {
        posted.push_back({notice, wParam, lParam, LinkCommitted(lParam)});
    }
    struct Posted {
        Notice notice;
        std::uint32_t person;
        std::int32_t link;
        bool committed;
    };
    std::vector<Posted> posted;

private:
    bool LinkCommitted(std::int32_t link) const
    {
        // Outside a transaction the engine refuses to count records, with error 10.
        if (tlvNumberOfRecords(1, file_) >= 0 || tlvGetLastError(file_) != 10)
            return false;
        bool found = false;
        if (tlvStartTransaction(TLV_READ, file_) == 0) {
            unsigned char row[17];
            found = tlvReadRecord(tlvGetTableID("ASSERTIONLINK", file_) & 0xFFFF, link, row, file_) == 0;
            tlvEndTransaction(0, file_);
        }
        return found;
    }
    DatabaseFile* file_;
};

class LinkNotices : public AssertionTest {
protected:
    void SetUp() override
    {
        stays = AddPerson(db(), 1, "Bo", "Ek");
        leaves = AddPerson(db(), 2, "Eva", "Ek");
        joins = AddPerson(db(), 1, "Ola", "Dahl");
        EventAssertion event(db());
        event.LoadLinked();
        event.Links().Append(NewLink(db(), AssertionEvent, stays));
        event.Links().Append(NewLink(db(), AssertionEvent, leaves));
        ASSERT_TRUE(RunWriteTransaction(db(), [&] { return event.Save(); }));
        id = event.Id();
    }
    // The editor's save: the stored event with one participant removed and one added.
    bool EditorSave(EventAssertion& event, PendingNotices& notices, NoticeSink& sink)
    {
        event.ReadAndLoad(id);
        event.Links().SetMark(1, 1);
        event.Links().Append(NewLink(db(), AssertionEvent, joins));
        return RunWriteTransaction(
            db(), [&] { return GatherLinkNotices(event.Links(), db(), notices) && event.Save(); }, &notices, &sink);
    }

    std::int32_t id = 0, stays = 0, leaves = 0, joins = 0;
};

TEST_F(LinkNotices, PostedAfterTheCommitInListOrder)
{
    CommittedLinkSink sink(db().file);
    PendingNotices notices;
    EventAssertion event(db());
    const std::int32_t removedLink = [&] {
        EventAssertion stored(db());
        stored.ReadAndLoad(id);
        return stored.Links()[1].Id();
    }();
    ASSERT_TRUE(EditorSave(event, notices, sink));
    ASSERT_EQ(sink.posted.size(), 3u);
    EXPECT_EQ(sink.posted[0].notice, NoticeAssertionLinkChanged);
    EXPECT_EQ(sink.posted[0].person, static_cast<std::uint32_t>(stays));
    EXPECT_TRUE(sink.posted[0].committed);
    EXPECT_EQ(sink.posted[1].notice, NoticeAssertionLinkRemoved);
    EXPECT_EQ(sink.posted[1].person, static_cast<std::uint32_t>(leaves));
    EXPECT_EQ(sink.posted[1].link, removedLink);
    EXPECT_EQ(sink.posted[2].notice, NoticeAssertionLinkAdded);
    EXPECT_EQ(sink.posted[2].person, static_cast<std::uint32_t>(joins));
    EXPECT_EQ(sink.posted[2].link, event.Links()[2].Id());
    EXPECT_TRUE(sink.posted[2].committed) << "the added link is stored by the time its notice is posted";
    EXPECT_TRUE(notices.Empty());
}

TEST_F(LinkNotices, NothingIsPostedForADiscardedSave)
{
    CommittedLinkSink sink(db().file);
    PendingNotices notices;
    EventAssertion event(db());
    const std::int32_t noteTable = db().tableIds[TableNote];
    db().tableIds[TableNote] = 0x7FFF;
    event.ReadAndLoad(id);
    event.Note()->SetText("cannot be written");
    event.Links().Append(NewLink(db(), AssertionEvent, joins));
    EXPECT_FALSE(RunWriteTransaction(
        db(), [&] { return GatherLinkNotices(event.Links(), db(), notices) && event.Save(); }, &notices, &sink));
    db().tableIds[TableNote] = noteTable;
    EXPECT_TRUE(sink.posted.empty());
    EXPECT_TRUE(notices.Empty());
    EXPECT_EQ(CountRows(db(), TableAssertionLink), 2);
}

// A participant chosen and then dropped again before the save never had a row: the save writes none, and
// its person's windows hear of its removal with link id 0.
TEST_F(LinkNotices, ALinkDroppedBeforeItWasStoredIsToldWithLinkIdZero)
{
    CommittedLinkSink sink(db().file);
    PendingNotices notices;
    EventAssertion event(db());
    event.ReadAndLoad(id);
    event.Links().Append(NewLink(db(), AssertionEvent, joins));
    event.Links().SetMark(2, 1);
    ASSERT_TRUE(RunWriteTransaction(
        db(), [&] { return GatherLinkNotices(event.Links(), db(), notices) && event.Save(); }, &notices, &sink));
    ASSERT_EQ(sink.posted.size(), 3u);
    EXPECT_EQ(sink.posted[0].notice, NoticeAssertionLinkChanged);
    EXPECT_EQ(sink.posted[1].notice, NoticeAssertionLinkChanged);
    EXPECT_EQ(sink.posted[2].notice, NoticeAssertionLinkRemoved);
    EXPECT_EQ(sink.posted[2].person, static_cast<std::uint32_t>(joins));
    EXPECT_EQ(sink.posted[2].link, 0);
    EXPECT_EQ(event.Links()[2].Id(), 0);
    EXPECT_EQ(CountRows(db(), TableAssertionLink), 2);
}

// Whatever kind a participant was made with, every kind's save gives it the kind of its assertion, under
// which the assertion finds it again.
using ParticipantKinds = AssertionTest;

TEST_F(ParticipantKinds, EverySaveGivesThemTheKindOfTheirAssertion)
{
    struct Case {
        AssertionKind kind;
        std::function<std::unique_ptr<CitedAssertion>(Database&)> make;
    };
    const Case cases[] = {
        {AssertionEvent, [](Database& d) { return std::make_unique<EventAssertion>(d); }},
        {AssertionAttribute, [](Database& d) { return std::make_unique<AttributeAssertion>(d); }},
        {AssertionRelationship, [](Database& d) { return std::make_unique<Relationship>(d); }},
        {AssertionInfo, [](Database& d) { return std::make_unique<InfoAssertion>(d); }},
        {AssertionName, [](Database& d) { return std::make_unique<NameAssertion>(d); }},
    };
    const std::int32_t person = AddPerson(db(), 1, "Bo", "Ek");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        std::int32_t id = 0;
        {
            auto assertion = c.make(db());
            assertion->LoadLinked();
            // One made without a kind, one with another kind's.
            assertion->Links().Append(NewLink(db(), 0, person));
            assertion->Links().Append(NewLink(db(), c.kind == AssertionEvent ? AssertionInfo : AssertionEvent, person));
            ASSERT_TRUE(RunWriteTransaction(db(), [&] { return assertion->Save(); }));
            id = assertion->Id();
            ASSERT_NE(id, 0);
        }
        auto stored = c.make(db());
        stored->ReadAndLoad(id);
        ASSERT_EQ(stored->Links().Count(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(+stored->Links()[i].row.kind, static_cast<int>(c.kind));
            EXPECT_EQ(std::int32_t{stored->Links()[i].row.assertionId}, id);
        }
    }
}

} // namespace
