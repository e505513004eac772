// One place name across the rows of the events and attributes that carry it: which rows they are (the
// sort index ignores case, accents and symbols, so they lie anywhere among the rows of an equal sort text),
// the persons who took part there, and the rename or removal of the name on every row in one transaction
// that keeps all of it or nothing.
#include "persons/place_usage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/assertion_link.h"
#include "core/engine_transaction.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "platform/file.h"
#include "tests/support/test_database.h"
#include "assertion_test_support.h"

namespace {

using assertion_test::AddPerson;

class PlaceUsage : public testing::Test {
protected:
    Database& db() { return *database_; }

    // A place row of `text` (parts of type 1, or of the given type when not 1) for a new event (or attribute)
    // that points at it; the place row's id.
    std::int32_t AddPlace(const char* text, bool attribute = false, std::uint8_t type = PlacePartUnknown)
    {
        EngineTransaction transaction(db().file, TLV_READWRITE);
        PlaceRecord place(db());
        place.Parse(text);
        if (type != PlacePartUnknown) {
            const std::string first = place.GetPartText(0);
            place.ClearParts();
            place.AppendPart(type, first.c_str());
        }
        const TableNumber table = attribute ? TableAttribute2 : TableEvent2;
        const std::int32_t owner = tlvNewID(db().TableId(table), db().file);
        EXPECT_GT(owner, 0);
        (attribute ? place.row.attributeId : place.row.eventId) = owner;
        EXPECT_TRUE(place.SaveOrDelete());
        if (attribute) {
            AttributeRow row = {};
            row.placeId = place.Id();
            EXPECT_EQ(tlvWriteRecord(db().TableId(table), owner, &row, db().file), 0);
        } else {
            EventRow row = {};
            row.placeId = place.Id();
            EXPECT_EQ(tlvWriteRecord(db().TableId(table), owner, &row, db().file), 0);
        }
        return place.Id();
    }

    PlaceRow Row(std::int32_t id)
    {
        EngineTransaction transaction(db().file, TLV_READ);
        PlaceRecord place(db());
        EXPECT_EQ(place.Read(id), 0) << id;
        return place.row;
    }

    std::string Text(std::int32_t id)
    {
        EngineTransaction transaction(db().file, TLV_READ);
        PlaceRecord place(db());
        if (place.Read(id) != 0)
            return "<gone>";
        char out[256];
        return place.Format(out, sizeof out);
    }

    std::int32_t OwnerPlace(std::int32_t placeId)
    {
        const PlaceRow row = Row(placeId);
        return OwnerPlaceOf(row);
    }

    std::int32_t OwnerPlaceOf(const PlaceRow& row)
    {
        if (row.attributeId != 0) {
            AttributeAssertion attribute(db());
            attribute.Read(row.attributeId);
            return attribute.row.placeId;
        }
        EventAssertion event(db());
        event.Read(row.eventId);
        return event.row.placeId;
    }

    void Link(const PlaceRow& place, std::int32_t personId)
    {
        EngineTransaction transaction(db().file, TLV_READWRITE);
        AssertionLink link(db());
        link.row.kind = place.attributeId != 0 ? AssertionAttribute : AssertionEvent;
        link.row.assertionId = place.attributeId != 0 ? place.attributeId : place.eventId;
        link.row.personId = personId;
        EXPECT_TRUE(link.Save());
    }

    std::vector<std::int32_t> Named(std::int32_t id)
    {
        EngineTransaction transaction(db().file, TLV_READ);
        return PlaceRowsNamed(db(), Row(id));
    }

    std::vector<std::string> Persons(std::int32_t id)
    {
        EngineTransaction transaction(db().file, TLV_READ);
        std::vector<std::string> names;
        for (const PlacePerson& person : PlacePersons(db(), Row(id)))
            names.push_back(person.name);
        return names;
    }

    static PlaceRow Parsed(Database& database, const char* text)
    {
        PlaceRecord place(database);
        place.Parse(text);
        return place.row;
    }

    test_support::TestDatabase database_;
};

TEST_F(PlaceUsage, TheRowsOfANameAreFoundWhereverTheIndexPutsThem)
{
    // The sort index files "OSLO" and "Oslo" (and a typed "Oslo") under one key, in the order written: rows
    // of the viewed name lie before and after rows of the others.
    const std::int32_t first = AddPlace("Oslo");
    const std::int32_t upper = AddPlace("OSLO");
    const std::int32_t viewed = AddPlace("Oslo");
    const std::int32_t typed = AddPlace("Oslo", false, PlacePartTown);
    const std::int32_t last = AddPlace("Oslo", true);
    AddPlace("Bergen");
    const struct {
        std::int32_t viewed;
        std::vector<std::int32_t> rows;
    } cases[] = {
        {viewed, {first, viewed, last}},
        {first, {first, viewed, last}},
        {upper, {upper}},
        {typed, {typed}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Named(c.viewed), c.rows) << Text(c.viewed) << " #" << c.viewed;
}

TEST_F(PlaceUsage, PersonsOfThePlaceAreListedOnce)
{
    const std::int32_t anna = AddPerson(db(), 2, "Anna", "Berg");
    const std::int32_t nils = AddPerson(db(), 1, "Nils", "Berg");
    const std::int32_t per = AddPerson(db(), 1, "Per", "Dahl");
    const std::int32_t olga = AddPerson(db(), 2, "Olga", "Lund");
    // Anna took part in two events at the place, and Nils in one of them; Per and Olga share an attribute,
    // of which only the first link counts; Olga elsewhere.
    const std::int32_t wedding = AddPlace("Lund");
    Link(Row(wedding), anna);
    Link(Row(wedding), nils);
    const std::int32_t birth = AddPlace("Lund");
    Link(Row(birth), anna);
    const std::int32_t occupation = AddPlace("Lund", true);
    Link(Row(occupation), per);
    Link(Row(occupation), olga);
    Link(Row(AddPlace("Malmo")), olga);
    std::vector<std::string> names = Persons(birth);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Berg, Anna", "Berg, Nils", "Dahl, Per"}));
}

TEST_F(PlaceUsage, ARenameMovesEveryRowOfTheNameAndNoOther)
{
    const std::int32_t before = AddPlace("Kristiania, Norway");
    const std::int32_t other = AddPlace("KRISTIANIA, Norway");
    const std::int32_t viewed = AddPlace("Kristiania, Norway", true);
    const std::int32_t typed = AddPlace("Kristiania", false, PlacePartTown);
    const PlaceRow named = Row(viewed);
    const PlaceRow renamed = Parsed(db(), "Oslo, Norway");
    EXPECT_EQ(RenamePlace(db(), named, renamed.parts), 2);
    EXPECT_EQ(Text(before), "Oslo, Norway");
    EXPECT_EQ(Text(viewed), "Oslo, Norway");
    EXPECT_EQ(Text(other), "KRISTIANIA, Norway");
    EXPECT_EQ(Text(typed), "Kristiania");
    // Each row keeps its owner, and its sort and index texts follow the new name.
    EXPECT_EQ(OwnerPlace(before), before);
    EXPECT_EQ(OwnerPlace(viewed), viewed);
    EXPECT_STREQ(Row(viewed).sortText, "Oslo,Norway");
    EXPECT_STREQ(Row(viewed).indexText, "Norway,Oslo");
    EXPECT_EQ(Named(viewed), (std::vector<std::int32_t>{before, viewed}));
}

TEST_F(PlaceUsage, AnEmptyNameRemovesThePlaceFromEveryEventAndAttribute)
{
    const std::int32_t event = AddPlace("Lund");
    const std::int32_t attribute = AddPlace("Lund", true);
    const std::int32_t kept = AddPlace("Malmo");
    const PlaceRow eventRow = Row(event);
    const PlaceRow attributeRow = Row(attribute);
    const char empty[PlacePartsSize] = {};
    EXPECT_EQ(RenamePlace(db(), eventRow, empty), 2);
    EXPECT_EQ(Text(event), "<gone>");
    EXPECT_EQ(Text(attribute), "<gone>");
    EXPECT_EQ(OwnerPlaceOf(eventRow), 0);
    EXPECT_EQ(OwnerPlaceOf(attributeRow), 0);
    EXPECT_EQ(Text(kept), "Malmo");
    EXPECT_EQ(OwnerPlace(kept), kept);
}

// The disk's fault seam reaches the engine only where it is linked into the program; in the Windows build the
// engine is a DLL with a seam of its own.
#ifndef _WIN32
TEST_F(PlaceUsage, ARenameThatFailsPartWayChangesNothing)
{
    // Enough rows, and little enough engine memory, that the rename writes changed blocks to the file before
    // it ends: a failing disk meets it at any step.
    std::vector<std::int32_t> rows;
    {
        EngineTransaction once(db().file, TLV_READWRITE);
        for (int i = 0; i < 48; ++i)
            rows.push_back(AddPlace("Kristiania", i % 2 == 1));
    }
    const auto limitMemory = [&] {
        tlvSetMemory(16, db().file);
        tlvSetSpillBatch(1, db().file);
    };
    limitMemory();
    const PlaceRow named = Row(rows.front());
    const PlaceRow renamed = Parsed(db(), "Oslo");
    int failures = 0;
    for (int step = 1; step < 300; step += 9) {
        platform::SetFileFault(platform::FileFaultMode::FailFromNth, step);
        const int changed = RenamePlace(db(), named, renamed.parts);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        database_.Reopen();
        limitMemory();
        std::vector<std::string> texts;
        {
            EngineTransaction transaction(db().file, TLV_READ);
            PlaceRecord place(db());
            for (std::int32_t id : rows) {
                char out[256] = {};
                texts.push_back(place.Read(id) == 0 ? place.Format(out, sizeof out) : "<gone>");
            }
        }
        const std::string expected = changed < 0 ? "Kristiania" : "Oslo";
        EXPECT_EQ(std::count(texts.begin(), texts.end(), expected), static_cast<long>(rows.size()))
            << "failing from operation " << step << ": " << changed;
        if (changed >= 0) {
            EXPECT_EQ(changed, static_cast<int>(rows.size()));
            break;
        }
        ++failures;
    }
    EXPECT_GT(failures, 3) << "the rename met the failing disk part way";
    EXPECT_EQ(Text(rows.back()), "Oslo") << "and with a sound disk it went through";
}
#endif

} // namespace
