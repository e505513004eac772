// The extract: which persons the walk selects from a family built for the case, and how their records arrive
// in the new database: shared records once, every reference pointing at the copies, notes owned by their new
// owners. A real family (the test data's Kennedy file) extracted is a database the program opens, the engine
// finds consistent and gramps reads with the persons expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/address_record.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/event_type.h"
#include "core/name_record.h"
#include "core/note_text.h"
#include "core/open_create.h"
#include "core/place_record.h"
#include "core/role.h"
#include "core/write_transaction.h"
#include "exchange/export_data.h"
#include "exchange/extract.h"
#include "exchange/gedcom_writer.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/gedcom_test_support.h"
#include "persons/attribute_assertion.h"
#include "persons/event_assertion.h"
#include "persons/info_assertion.h"
#include "persons/name_assertion.h"
#include "persons/person_record.h"
#include "persons/relationship.h"
#include "persons/sentence_format.h"
#include "records/excerpt_record.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/repository_record.h"
#include "records/source_record.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

#ifndef _WIN32
#include "engine/database_file.h"
#include "engine/index_tree.h"
#endif

namespace {

namespace fs = std::filesystem;
using test_support::CountRows;
using test_support::ScopedLanguage;
using test_support::TestDatabase;
using extract_test::FamilyBuilder;

std::string NameOf(Database& database, std::int32_t nameId)
{
    // Formats the name into a 256-character buffer; a record whose Id() comes back 0 (no name
    // under that id) gives an empty string rather than formatting an empty record.
    NameRecord name(nameId, database);
    char text[256] = {};
    return name.Id() != 0 ? name.Format(text, sizeof text) : "";
}

std::string NoteOf(Database& database, std::int32_t firstId)
{
    // The note is loaded under its own read transaction. A note whose Text() is null yields "", so
    // a missing note fails the string comparisons in the tests instead of dereferencing null.
    EngineTransaction transaction(database.file, TLV_READ);
    const NoteText note(firstId, database);
    return note.Text() != nullptr ? note.Text() : "";
}

// The persons of a database in id order, by name.
std::vector<std::string> PersonNames(Database& database)
{
    std::vector<std::string> names;
    EngineTransaction transaction(database.file, TLV_READ);
    // Ids run from 1 to the table's record count. An id whose read does not return 0 is skipped,
    // so the list holds only readable persons, in ascending id order.
    const std::int32_t highest = tlvNumberOfRecords(database.TableId(TablePerson), database.file);
    for (std::int32_t id = 1; id <= highest; ++id) {
        PersonRow row = {};
        if (tlvReadRecord(database.TableId(TablePerson), id, &row, database.file) == 0)
            names.push_back(NameOf(database, row.nameId));
    }
    return names;
}

std::set<std::string> Sorted(const std::vector<std::string>& names)
{
    // Duplicate names collapse in the set, which is why the walk test also compares the list's
    // size.
    return {names.begin(), names.end()};
}

// Every live row of a table, as the table's row type.
template <typename Row> std::vector<std::pair<std::int32_t, Row>> Rows(Database& database, TableNumber table)
{
    std::vector<std::pair<std::int32_t, Row>> rows;
    EngineTransaction transaction(database.file, TLV_READ);
    // Every id from 1 to the record count is tried, and those that fail to read are left out. The
    // buffer has the engine's maximum record length, so the read has room whatever the stored
    // length is. Only sizeof(Row) bytes are then copied into the row type, which must therefore be
    // trivially copyable.
    const std::int32_t highest = tlvNumberOfRecords(database.TableId(table), database.file);
    std::vector<unsigned char> buffer(TLV_MAX_RECORD_LENGTH);
    for (std::int32_t id = 1; id <= highest; ++id)
        if (tlvReadRecord(database.TableId(table), id, buffer.data(), database.file) == 0) {
            Row row;
            std::memcpy(&row, buffer.data(), sizeof row);
            rows.emplace_back(id, row);
        }
    return rows;
}

// The first person of that name in a database; 0 when none.
std::int32_t PersonNamed(Database& database, const std::string& name)
{
    const std::vector<std::string> names = PersonNames(database);
    const auto found = std::find(names.begin(), names.end(), name);
    // The position plus one is taken as the id. That holds only while the persons have ids from 1
    // with no unreadable id before the match, as in a freshly extracted target.
    return found == names.end() ? 0 : static_cast<std::int32_t>(found - names.begin()) + 1;
}

// The options of a start person: ancestors and descendants each of so many generations, -1 not ticked.
ExtractOptions Options(std::int32_t start, int ancestors, int descendants)
{
    ExtractOptions options;
    options.startPerson = start;
    // For example, Options(x, 2, -1) ticks ancestors with 2 generations and leaves descendants
    // unticked; std::max clamps the -1 to 0 generations.
    options.ancestors = ancestors >= 0;
    options.descendants = descendants >= 0;
    options.ancestorGenerations = std::max(ancestors, 0);
    options.descendantGenerations = std::max(descendants, 0);
    return options;
}

// Each test gets a source and a target database, and the family builder writes into the source.
class ExtractTest : public ::testing::Test {
protected:

    TestDatabase source_ {false, "source.vdb"};
    TestDatabase target_ {false, "target.vdb"};
    // family_ is declared after source_ and so is constructed after it, so *source_ already refers
    // to a built database.
    FamilyBuilder family_ {*source_};
};

// Three generations above X, two below, and the partners who married in.
class ExtractWalk : public ExtractTest {
protected:
    void SetUp() override
    {
        // X is the start person. F and M are his parents and FF, FM, MF and MM his grandparents.
        // FFF is the only person three generations up. S is the other parent of X's child C1, and
        // P the other parent of C1's child G.
        x = family_.Person("X/Lind/", SexMale);
        const std::int32_t f = family_.Person("F/Lind/", SexMale);
        const std::int32_t m = family_.Person("M/Berg/", SexFemale);
        const std::int32_t ff = family_.Person("FF/Lind/", SexMale);
        const std::int32_t fm = family_.Person("FM/Holm/", SexFemale);
        const std::int32_t mf = family_.Person("MF/Berg/", SexMale);
        const std::int32_t mm = family_.Person("MM/Dahl/"); // of no known sex: a parent all the same
        const std::int32_t fff = family_.Person("FFF/Lind/", SexMale);
        const std::int32_t s = family_.Person("S/Ek/", SexFemale);
        const std::int32_t c1 = family_.Person("C1/Lind/", SexFemale);
        const std::int32_t c2 = family_.Person("C2/Lind/", SexMale);
        const std::int32_t p = family_.Person("P/Nyberg/", SexMale);
        const std::int32_t g = family_.Person("G/Nyberg/", SexFemale);
        // Each pair becomes one parent-to-child relationship. C2 is given no second parent, so
        // only C1 brings a partner in at the first generation below X.
        for (auto [parent, child] : {std::pair {f, x}, {m, x}, {ff, f}, {fm, f}, {mf, m}, {mm, m}, {fff, ff}, {x, c1},
                                     {s, c1}, {x, c2}, {c1, g}, {p, g}})
            family_.Parent(parent, child);
    }
    std::int32_t x = 0;
};

TEST_F(ExtractWalk, SelectsTheGenerationsAskedFor)
{
    const struct {
        const char* what;
        int ancestors;   // generations, -1: not ticked
        int descendants; // generations, -1: not ticked
        std::set<std::string> persons;
    } cases[] = {
        {"ancestors of 2 generations", 2, -1, {"X Lind", "F Lind", "M Berg", "FF Lind", "FM Holm", "MF Berg", "MM Dahl"}},
        {"ancestors of 3 generations", 3, -1,
         {"X Lind", "F Lind", "M Berg", "FF Lind", "FM Holm", "MF Berg", "MM Dahl", "FFF Lind"}},
        {"ancestors ticked, no generation", 0, -1, {"X Lind"}},
        {"descendants of 1 generation, with each child's other parent", -1, 1, {"X Lind", "C1 Lind", "C2 Lind", "S Ek"}},
        {"descendants of 2 generations", -1, 2, {"X Lind", "C1 Lind", "C2 Lind", "S Ek", "G Nyberg", "P Nyberg"}},
        {"neither box ticked", -1, -1, {"X Lind"}},
        {"both", 1, 1, {"X Lind", "F Lind", "M Berg", "C1 Lind", "C2 Lind", "S Ek"}},
    };
    for (const auto& c : cases) {
        // Constructed inside the loop, so each case extracts into its own target object, which is
        // destroyed at the end of the iteration.
        TestDatabase target(false, "walk.vdb");
        ExtractOptions options = Options(x, c.ancestors, c.descendants);
        // The generations of a box not ticked count for nothing.
        if (!options.ancestors)
            options.ancestorGenerations = 5;
        if (!options.descendants)
            options.descendantGenerations = 5;
        ASSERT_TRUE(ExtractAll(*source_, *target, options)) << c.what;
        const std::vector<std::string> names = PersonNames(*target);
        EXPECT_EQ(Sorted(names), c.persons) << c.what;
        // The set comparison hides duplicates, so the size check catches a person copied twice.
        EXPECT_EQ(names.size(), c.persons.size()) << c.what;
        ASSERT_FALSE(names.empty()) << c.what;
        // PersonNames is in id order, so this checks that the start person received id 1 in the
        // target.
        EXPECT_EQ(names.front(), "X Lind") << c.what << ": the start person comes first";
    }
}

TEST_F(ExtractTest, WalksEveryChildHoweverMany)
{
    // More children than a family holds on screen, and more than a small walk stack would take at once.
    const std::int32_t parent = family_.Person("Abraham/Many/", SexMale);
    constexpr int Children = 2100;
    {
        // One read-write transaction around all the building. Its scope closes before the extract
        // runs, so the extract sees the finished family.
        EngineTransaction building(source_->file, TLV_READWRITE);
        for (int i = 0; i < Children; ++i)
            family_.Parent(parent, family_.Person(("Child" + std::to_string(i) + "/Many/").c_str()));
    }
    ASSERT_TRUE(ExtractAll(*source_, *target_, Options(parent, -1, 1)));
    // One person per child plus the parent. Each Parent call makes one relationship, so there are
    // as many relationships as children.
    EXPECT_EQ(CountRows(*target_, TablePerson), Children + 1);
    EXPECT_EQ(CountRows(*target_, TableRelationship), Children);
}

TEST_F(ExtractTest, WalksAPedigreeThatMeetsItselfOncePerPerson)
{
    // Every generation's two persons are the children of the next generation's two: 2^40 lines of descent,
    // 80 persons.
    constexpr int Generations = 40;
    // At generation g, A_g and B_g become parents of both persons of generation g-1 (of Start
    // alone at g=1). Every person above Start is therefore reached along two routes from the
    // generation below.
    const std::int32_t start = family_.Person("Start/Ring/");
    std::vector<std::int32_t> below {start};
    EngineTransaction building(source_->file, TLV_READWRITE);
    for (int g = 1; g <= Generations; ++g) {
        const std::int32_t a = family_.Person(("A" + std::to_string(g) + "/Ring/").c_str(), SexMale);
        const std::int32_t b = family_.Person(("B" + std::to_string(g) + "/Ring/").c_str(), SexFemale);
        for (std::int32_t child : below) {
            family_.Parent(a, child);
            family_.Parent(b, child);
        }
        below = {a, b};
    }
    // Ended explicitly, committing, before the run starts, because the transaction object would
    // otherwise live until the end of the test.
    building.End(true);
    ExtractRun run(*source_, *target_, Options(start, 99, -1));
    int steps = 0;
    // Steps are counted while the run reports the walking phase. The 100000 cap stops a walk that
    // revisits lines of descent from looping without end.
    while (run.Step() == ExtractRun::Phase::Walking && steps < 100000)
        ++steps;
    // 81 persons allow fewer than 810 walking steps. A walk that followed every line of descent
    // anew would need on the order of 2^40.
    EXPECT_LT(steps, 10 * (2 * Generations + 1)) << "the walk went down each line of descent anew";
    // After walking, the run is stepped through its copying phase; Close then reports whether the
    // whole extract succeeded.
    while (run.CurrentPhase() == ExtractRun::Phase::Copying)
        run.Step();
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(CountRows(*target_, TablePerson), 2 * Generations + 1);
}

TEST_F(ExtractTest, CopiesWhatThePersonsReferToOnceAndNothingElse)
{
    const std::int32_t marriage = family_.EventType("Marriage");
    const std::int32_t census = family_.EventType("Census");
    const std::int32_t witnessRole = family_.Role("Witness");
    const std::int32_t repository = family_.Repository("County Archive", "Wexford");
    const std::int32_t register_ = family_.Source("Parish register", repository);
    const std::int32_t page12 = family_.Excerpt(register_, "p. 12", "married on the 3rd");
    const std::int32_t page13 = family_.Excerpt(register_, "p. 13", "baptised");

    const std::int32_t husband = family_.Person("John/Ryan/", SexMale, "farmer all his life");
    const std::int32_t wife = family_.Person("Mary/Doyle/", SexFemale);
    const std::int32_t child = family_.Person("Ann/Ryan/", SexFemale);
    // The priest takes part in the wedding but has no parentage to the child, so the walk never
    // reaches him.
    const std::int32_t priest = family_.Person("Father/Byrne/", SexMale); // a witness not extracted
    const std::int32_t grandmother = family_.Person("Kate/Walsh/", SexFemale);
    family_.Parent(husband, child);
    family_.Parent(wife, child);
    // With ancestors at 1 generation from the child, the wife is reached but her mother is not.
    family_.Parent(grandmother, wife); // above the walk's reach
    const std::int32_t wedding =
        family_.Event(marriage, {{husband}, {wife}, {priest, witnessRole}, {child, witnessRole}}, "Dunmore, Wexford",
                      "in the old church", "{n} was there");
    // A prefix of more than three characters, as the event page takes it.
    family_.Event(census, {{husband}}, "Dunmore, Wexford", nullptr, nullptr, "not far from");
    family_.Cite(page12, wedding, OwnerEvent);
    family_.Cite(page13, child, OwnerPerson);
    family_.Attribute(family_.EventType("Occupation"), husband, "fisherman", "Dunmore");
    family_.Alias(wife, "Maire/Ni Dhuibhir/");
    family_.Info(child, "emigrated to Boston", "according to her letters");
    // These bytes are compared byte for byte with the copy's data further down.
    family_.Media(husband, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(9000, '\x5a'), "Portrait");

    // From the child: her parents, not the grandmother.
    ASSERT_TRUE(ExtractAll(*source_, *target_, Options(child, 1, -1)));
    Database& target = *target_;
    // One read transaction spans all the reads of the target and is ended before the source is
    // counted.
    EngineTransaction reading(target.file, TLV_READ);
    EXPECT_EQ(Sorted(PersonNames(target)), (std::set<std::string> {"Ann Ryan", "John Ryan", "Mary Doyle"}));
    const std::int32_t newHusband = PersonNamed(target, "John Ryan");
    const std::int32_t newChild = PersonNamed(target, "Ann Ryan");

    // The wedding once, with a link for each extracted participant (the child as witness), none for the priest.
    const auto events = Rows<EventRow>(target, TableEvent2);
    ASSERT_EQ(events.size(), 2u); // the wedding and the husband's census
    const auto links = Rows<AssertionLinkRow>(target, TableAssertionLink);
    std::map<std::int32_t, std::multiset<std::pair<std::int32_t, std::int32_t>>> eventLinks; // event: person, role
    std::map<std::int32_t, int> relationshipLinks;
    for (const auto& [id, link] : links) {
        // The unary plus gives plain integer values of the row fields for the pairs and map keys.
        // Events collect (person, role) pairs; relationships just count their links.
        if (link.kind == AssertionEvent)
            eventLinks[+link.assertionId].insert({+link.personId, +link.roleId});
        if (link.kind == AssertionRelationship)
            ++relationshipLinks[+link.assertionId];
    }
    // Role rows are read as RoleRowSize raw bytes and decoded with DecodeRoleRow, unlike the other
    // tables, which are copied straight into their row type.
    struct RoleBytes {
        std::uint8_t bytes[RoleRowSize];
    };
    const auto roles = Rows<RoleBytes>(target, TableRole);
    // Two witnesses, but the priest is not extracted and the child's link shares the one role, so
    // a single Witness row is expected.
    ASSERT_EQ(roles.size(), 1u);
    RoleRow role;
    DecodeRoleRow(roles[0].second.bytes, role);
    EXPECT_STREQ(role.name, "Witness");
    std::int32_t newWedding = 0;
    // The wedding is the only event with three links (husband, wife, child); the census has one,
    // and the priest's link is dropped.
    for (const auto& [id, people] : eventLinks)
        if (people.size() == 3)
            newWedding = id;
    ASSERT_NE(newWedding, 0);
    // The child's link must carry the target's role id (roles[0].first), showing that references
    // are remapped to the copies.
    EXPECT_EQ(eventLinks[newWedding].count({newChild, roles[0].first}), 1u);
    EXPECT_EQ(eventLinks[newWedding].count({newHusband, 0}), 1u);

    // The relationships among the three, not the one to the grandmother; each with both its links.
    EXPECT_EQ(relationshipLinks.size(), 2u);
    for (const auto& [id, count] : relationshipLinks)
        EXPECT_EQ(count, 2) << "relationship " << id;

    // Types once each; places one per event or attribute, owned by it; the event's note and sentence override.
    EXPECT_EQ(CountRows(target, TableEventType), 3); // marriage, census, occupation
    const auto places = Rows<PlaceRow>(target, TablePlace2);
    // One place each for the wedding, the census and the attribute, because places are not shared.
    EXPECT_EQ(places.size(), 3u);
    for (const auto& [id, event] : events) {
        EXPECT_NE(+event.typeId, 0);
        const auto place = std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.first == event.placeId; });
        ASSERT_NE(place, places.end());
        // Each event's place points back at the new event's id, not the source event's id.
        EXPECT_EQ(+place->second.eventId, id);
    }
    const auto census_ =
        std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.first != newWedding; });
    ASSERT_NE(census_, events.end());
    const auto censusPlace =
        std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.first == census_->second.placeId; });
    ASSERT_NE(censusPlace, places.end());
    EXPECT_STREQ(censusPlace->second.prefix, "not far from") << "the prefix is copied whole";
    const auto wedding_ = std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.first == newWedding; });
    EXPECT_EQ(NoteOf(target, wedding_->second.noteId), "in the old church");
    EXPECT_EQ(FormattingText(wedding_->second.witnessFormattingId, target).Text(), std::string("{n} was there"));

    // Notes belong to the new records: the copies' owner ids are the target's.
    for (const auto& [id, note] : Rows<NoteRowData>(target, TableNote)) {
        // Note rows with a total length of 0 are passed over.
        if (note.totalLength == 0)
            continue;
        // strnlen bounds the piece at NotePieceSize, so a piece that fills its field without a
        // terminating null still gives the right text.
        const std::string text(note.piece, strnlen(note.piece, NotePieceSize));
        if (text == "farmer all his life") {
            EXPECT_EQ(+note.ownerId, newHusband);
            EXPECT_EQ(+note.ownerType, +OwnerPerson);
        }
        if (text == "in the old church") {
            EXPECT_EQ(+note.ownerId, newWedding);
            EXPECT_EQ(+note.ownerType, +OwnerEvent);
        }
    }

    // The source once for its two excerpts, its repository with its address through the copied reference.
    EXPECT_EQ(CountRows(target, TableExcerpt), 2);
    const auto sources = Rows<SourceRow>(target, TableSource);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_STREQ(sources[0].second.title, "Parish register");
    for (const auto& [id, excerpt] : Rows<ExcerptRow>(target, TableExcerpt))
        EXPECT_EQ(+excerpt.sourceId, sources[0].first);
    const auto refs = Rows<RepositoryRefRow>(target, TableRepRef);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(+refs[0].second.sourceId, sources[0].first);
    // The note "on the second shelf" comes from FamilyBuilder::Source, which attaches it to every
    // repository reference it makes.
    EXPECT_EQ(NoteOf(target, refs[0].second.noteId), "on the second shelf");
    const auto repositories = Rows<RepositoryRow>(target, TableRepository);
    ASSERT_EQ(repositories.size(), 1u);
    EXPECT_EQ(+refs[0].second.repositoryId, repositories[0].first);
    EXPECT_STREQ(AddressRecord(repositories[0].second.addressId, target).row.city, "Wexford");
    const auto citations = Rows<ExcerptRefRow>(target, TableExcerptRef);
    // The page 12 citation belongs to the wedding and the page 13 one to the child; each owner
    // must be the new record's id.
    ASSERT_EQ(citations.size(), 2u);
    for (const auto& [id, ref] : citations)
        EXPECT_TRUE((ref.ownerKind == OwnerEvent && ref.ownerId == newWedding) ||
                    (ref.ownerKind == OwnerPerson && ref.ownerId == newChild));

    // The person's other records: the attribute with its value, place and address, the alias, the information,
    // the picture with its bytes and note.
    const auto attributes = Rows<AttributeRow>(target, TableAttribute2);
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(NoteOf(target, attributes[0].second.valueTextId), "fisherman");
    // Dunmore comes from the fixed address that FamilyBuilder::Attribute writes, not from the
    // attribute's place.
    EXPECT_STREQ(AddressRecord(attributes[0].second.addressId, target).row.city, "Dunmore");
    const auto aliases = Rows<NameAssertionRow>(target, TableAlias2);
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_EQ(NameOf(target, aliases[0].second.nameId), "Maire Ni Dhuibhir");
    const auto infos = Rows<InfoRow>(target, TableInfo);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(NoteOf(target, infos[0].second.textId), "emigrated to Boston");
    EXPECT_EQ(NoteOf(target, infos[0].second.noteId), "according to her letters");
    MediaRecord media(target);
    // The husband's picture is the only media record, so the target is expected to hold it under
    // id 1.
    media.Load(1);
    ASSERT_EQ(media.Id(), 1);
    EXPECT_EQ(media.OwnerId(), newHusband);
    EXPECT_EQ(media.Description(), "Portrait");
    ASSERT_TRUE(media.HasData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(media.Data()), media.DataSize()),
              std::string("\x89PNG\r\n\x1a\n", 8) + std::string(9000, '\x5a'));
    ASSERT_NE(media.Note(), nullptr);
    // The note is the fixed text FamilyBuilder::Media gives every picture.
    EXPECT_STREQ(media.Note()->Text(), "taken at the wedding");

    reading.End(true);
    // The source database is as it was: five persons, nothing added.
    EXPECT_EQ(CountRows(*source_, TablePerson), 5);
}

TEST(ExtractStartPerson, ShowsTheNameAndTheIdWhereThereIsRoom)
{
    const struct {
        std::string name;
        std::int32_t id;
        std::string shown;
    } cases[] = {
        {"John Ryan", 17, "John Ryan [ID#17]"},
        {"", 3, "(none)"},
        {std::string(114, 'a'), 5, std::string(114, 'a') + " [ID#5]"},
        {std::string(115, 'a'), 5, std::string(115, 'a')}, // 12 characters left: no room
        {std::string(200, 'n'), 9, std::string(127, 'n')},
    };
    // The shown text is capped at 127 characters. 114 characters of name leave 13 and the id is
    // appended; 115 leave 12 and only the name is shown; 200 are cut to 127. An empty name shows
    // the fallback.
    for (const auto& c : cases)
        EXPECT_EQ(FormatExtractStartPerson(c.name.c_str(), c.id, "(none)"), c.shown) << c.shown;
    // A null name is treated like an empty one and shows the fallback text.
    EXPECT_EQ(FormatExtractStartPerson(nullptr, 3, "(none)"), "(none)");
}

// The Kennedy family from the test data: the persons expected are worked out here from the stored parentage.
TEST(ExtractOfARealFamily, OpensIsConsistentAndIsReadByGramps)
{
    ScopedLanguage language(ScopedLanguage::Master());
    TestDatabase source(true, "kennedy.vdb");
    // The source database's folder receives the import log, the extract, the GEDCOM export and the
    // gramps home.
    const std::string folder = fs::path(source.path().str()).parent_path().string() + "/";
    import_test::GedcomRun run(*source, (import_test::TestDataFolder() / "kennedy.ged").string(), folder + "import.log");
    ASSERT_TRUE(run.stored) << run.Log();

    // Each stored parentage pair fills both directions, so the expected set can be walked up and
    // down.
    std::map<std::int32_t, std::set<std::int32_t>> parents, children;
    for (const auto& [child, parent] : import_test::ReadFamilies(*source).parentage) {
        parents[child].insert(parent);
        children[parent].insert(child);
    }
    // The person with the most descendants within two generations who has parents.
    std::int32_t start = 0;
    std::size_t most = 0;
    // Counts children plus grandchildren. Only persons with parents qualify, so the ancestor side
    // is not empty. With strict > the first person in id order wins a tie, and operator[] adds
    // empty entries that count 0 without disturbing the loop's map iterators.
    for (const auto& [person, kids] : children) {
        std::size_t count = kids.size();
        for (std::int32_t kid : kids)
            count += children[kid].size();
        if (!parents[person].empty() && count > most) {
            most = count;
            start = person;
        }
    }
    ASSERT_NE(start, 0);
    std::set<std::int32_t> expected {start};
    std::set<std::int32_t> line {start};
    // Three rounds of parents give the ancestors of three generations, matching
    // ancestorGenerations below.
    for (int g = 0; g < 3; ++g) {
        std::set<std::int32_t> next;
        for (std::int32_t person : line)
            next.insert(parents[person].begin(), parents[person].end());
        expected.insert(next.begin(), next.end());
        line = next;
    }
    line = {start};
    // Two rounds of children. Each descendant's other parents are added too, as the walk test
    // shows the extract does.
    for (int g = 0; g < 2; ++g) {
        std::set<std::int32_t> next;
        for (std::int32_t person : line)
            next.insert(children[person].begin(), children[person].end());
        for (std::int32_t descendant : next)
            expected.insert(parents[descendant].begin(), parents[descendant].end());
        expected.insert(next.begin(), next.end());
        line = next;
    }

    const std::string targetPath = folder + "extract.vdb";
    {
        std::unique_ptr<Database> target(CreateDatabase(targetPath.c_str(), false));
        ASSERT_NE(target, nullptr);
        ExtractOptions options;
        options.startPerson = start;
        options.ancestors = options.descendants = true;
        options.ancestorGenerations = 3;
        options.descendantGenerations = 2;
        ASSERT_TRUE(ExtractAll(*source, *target, options));
    }
    std::unique_ptr<Database> extracted(OpenDatabase(nullptr, targetPath.c_str(), nullptr));
    ASSERT_NE(extracted, nullptr);
    EXPECT_EQ(CountRows(*extracted, TablePerson), static_cast<int>(expected.size()));
    // A multiset, because a real family can hold several persons of the same name.
    std::multiset<std::string> expectedNames;
    for (std::int32_t person : expected)
        expectedNames.insert(NameOf(*source, PersonRecord(person, *source).row.nameId));
    const std::vector<std::string> names = PersonNames(*extracted);
    EXPECT_EQ(std::multiset<std::string>(names.begin(), names.end()), expectedNames);
    EXPECT_EQ(names.front(), NameOf(*source, PersonRecord(start, *source).row.nameId));

#ifndef _WIN32
    {
        EngineTransaction transaction(extracted->file, TLV_READ);
        // An empty string means the index check found nothing wrong; it runs under a read
        // transaction.
        EXPECT_EQ(extracted->file->CheckIndexes(tolvane::TreeCheck::Order), "");
    }
    EXPECT_EQ(extracted->file->CheckCache(), "");

    // The gramps part needs the program on the path and is skipped, not failed, when it is absent.
    if (std::system("command -v gramps >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gramps is not installed (scripts/setup installs it)";
    ExportWizardData block;
    block.format = ExportFormatGedcom55;
    // Sources, repositories and objects are included, so gramps reads the extract's full set of
    // records.
    block.includeSources = block.includeRepositories = block.includeObjects = 1;
    const std::string gedcom = folder + "extract.ged";
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", gedcom.c_str());
    ASSERT_TRUE(ExportGedcomFile(*extracted, block));
    // HOME points into the test folder, so gramps keeps its family tree and settings there.
    const std::string home = "HOME='" + folder + "home' ";
    const std::string summary = folder + "summary.txt";
    // Creates a tree named extract from the GEDCOM, then runs the text summary report on it; both
    // must exit with 0.
    ASSERT_EQ(std::system((home + "gramps -y -C extract -i '" + gedcom + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system((home + "gramps -y -O extract -a report -p name=summary,off=txt,of='" + summary +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::string report = import_test::ReadWholeFile(summary);
    // The summary's count of individuals must equal the number of persons worked out from the
    // parentage.
    EXPECT_NE(report.find("Number of individuals: " + std::to_string(expected.size())), std::string::npos) << report;
#endif
}

} // namespace
