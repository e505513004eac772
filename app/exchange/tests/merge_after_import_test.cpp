// Persons of a real file, imported through the GEDCOM import, merged as the person window merges them: every
// name counted before and after each merge, the database checked, and the person list read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/assertion_link.h"
#include "core/name_record.h"
#include "core/write_transaction.h"
#include "engine/tolvane_check.h"
#include "exchange/tests/gedcom_test_support.h"
#include "persons/name_assertion.h"
#include "persons/name_list_state.h"
#include "persons/person_merge.h"
#include "persons/person_record.h"
#include "tests/support/recording_notice_sink.h"
#include "tests/support/scoped_language.h"
#include "tests/support/scoped_list_states.h"

namespace {

using namespace import_test;
using test_support::CountRows;
using test_support::LiveRowIds;
using test_support::PersonsOfNames;
using test_support::ScopedLanguage;
using test_support::ScopedListStates;
using test_support::TempPath;
using test_support::TestDatabase;

// The NAME rows whose person differs from one count to the next, by id: the person now, 0 for a row gone.
std::map<std::int32_t, std::int32_t> ChangedNames(const std::map<std::int32_t, std::int32_t>& before,
                                                  const std::map<std::int32_t, std::int32_t>& after)
{
    std::map<std::int32_t, std::int32_t> changed;
    for (const auto& [id, person] : before)
        if (!after.contains(id))
            changed[id] = 0;
    for (const auto& [id, person] : after)
        if (!before.contains(id) || before.at(id) != person)
            changed[id] = person;
    return changed;
}

// How many further names (name assertions) each person has who has any.
std::map<std::int32_t, std::size_t> FurtherNamesOfPersons(Database& database)
{
    std::map<std::int32_t, std::size_t> persons;
    const std::vector<std::int32_t> links = LiveRowIds(database, TableAssertionLink);
    EngineTransaction transaction(database.file, TLV_READ);
    for (const std::int32_t id : links) {
        AssertionLink link(id, database);
        if (link.row.kind == AssertionName)
            ++persons[std::int32_t {link.row.personId}];
    }
    return persons;
}

class MergeAfterImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentSettings.name.ListSize = 200;
        CurrentSettings.name.IncludeNew = 0;
        GedcomRun run(*database_, (TestDataFolder() / "pres2020.ged").string(), log_.str());
        ASSERT_TRUE(run.stored) << run.Log();
        ExpectSound();
    }

    Database& db() { return *database_; }

    void ExpectSound()
    {
        EngineTransaction transaction(db().file, TLV_READ);
        ASSERT_TRUE(transaction.Running());
        EXPECT_EQ(tlvCheckDatabase(db().file), TLV_OK);
    }

    // Merges the other person into the kept one as the merge dialog does, with the kept person's own name
    // and sex, then saves the kept person as its window would; `furtherNames` of the other's names move.
    void MergeAndCountNames(std::int32_t keptId, std::int32_t otherId, std::size_t furtherNames)
    {
        SCOPED_TRACE("person " + std::to_string(otherId) + " merged into " + std::to_string(keptId));
        const std::map<std::int32_t, std::int32_t> before = PersonsOfNames(db());
        const int persons = CountRows(db(), TablePerson);
        const int names = CountRows(db(), TableName);
        const int aliases = CountRows(db(), TableAlias2);
        const int links = CountRows(db(), TableAssertionLink);
        PersonRecord kept(db());
        kept.ReadAndLoad(keptId);
        PersonRecord other(db());
        other.ReadAndLoad(otherId);
        // The other's primary NAME row goes (0), the rest of its names name the kept person.
        std::map<std::int32_t, std::int32_t> expected = {{other.row.nameId, 0}};
        for (const auto& [id, person] : before)
            if (person == otherId && id != other.row.nameId)
                expected[id] = keptId;
        ASSERT_EQ(expected.size(), furtherNames + 1);

        test_support::RecordingSink sink;
        ASSERT_TRUE(MergePersons(kept, other, {}, &sink));
        ASSERT_TRUE(RunWriteTransaction(db(), [&] { return kept.Save(); }));

        EXPECT_EQ(ChangedNames(before, PersonsOfNames(db())), expected);
        EXPECT_EQ(CountRows(db(), TablePerson), persons - 1);
        EXPECT_EQ(CountRows(db(), TableName), names - 1);
        EXPECT_EQ(CountRows(db(), TableAlias2), aliases);
        EXPECT_EQ(CountRows(db(), TableAssertionLink), links);
        ExpectSound();
        ExpectListOffersEveryNameButTheMergedPersons(otherId);
    }

    // The person list offers every name, each under the person its row names, and none under `gone`.
    void ExpectListOffersEveryNameButTheMergedPersons(std::int32_t gone)
    {
        std::vector<std::pair<std::string, std::int32_t>> stored, offered;
        for (const std::int32_t id : LiveRowIds(db(), TableName)) {
            const NameRecord name(id, db());
            char display[sizeof name.row.display + 1] = {};
            stored.emplace_back(name.GetDisplayText(display, sizeof display), std::int32_t {name.row.number});
        }
        for (const ListRow& row : NameListOf(db())->AllRows()) {
            offered.emplace_back(row.texts[0], row.id);
            EXPECT_NE(row.id, gone) << row.texts[0];
        }
        std::sort(stored.begin(), stored.end());
        std::sort(offered.begin(), offered.end());
        EXPECT_TRUE(stored == offered) << stored.size() << " names stored, " << offered.size() << " offered";
    }

    ScopedLanguage language_ {ScopedLanguage::Master()};
    ScopedListStates states_ {AddListStateMakers};
    TestDatabase database_ {true};
    TempPath log_ {"import.log", "vestrada_merge_import_"};
};

TEST_F(MergeAfterImport, TheMergedPersonsNamesAllGoToTheKeptPersonAndTheListNeverOffersIt)
{
    // A person with two further names besides the primary one (a name of the file's with citations is one
    // as well), merged into the first person with further names; that one merged in turn into the next.
    std::int32_t twoNames = 0, kept = 0, last = 0;
    for (const auto& [person, count] : FurtherNamesOfPersons(db())) {
        if (twoNames == 0 && count == 2)
            twoNames = person;
        else if (kept == 0)
            kept = person;
        else if (last == 0)
            last = person;
    }
    ASSERT_TRUE(twoNames != 0 && kept != 0 && last != 0);
    const std::size_t keptsOwn = FurtherNamesOfPersons(db())[kept];
    MergeAndCountNames(kept, twoNames, 2);
    MergeAndCountNames(last, kept, keptsOwn + 2);

    database_.Reopen();
    for (const auto& [id, person] : PersonsOfNames(db()))
        EXPECT_TRUE(person != twoNames && person != kept) << "NAME row " << id << " names " << person;
    PersonRecord merged(db());
    merged.ReadAndLoad(last);
    std::size_t furtherNames = 0;
    for (std::size_t i = 0; i < merged.Links().Count(); ++i) {
        if (merged.Links()[i].row.kind != AssertionName)
            continue;
        NameAssertion alias(merged.Links()[i].row.assertionId, db());
        alias.LoadLinked();
        EXPECT_EQ(+alias.Name()->row.number, last);
        ++furtherNames;
    }
    EXPECT_EQ(furtherNames, FurtherNamesOfPersons(db())[last]);
    EXPECT_GE(furtherNames, keptsOwn + 3);
    ExpectListOffersEveryNameButTheMergedPersons(twoNames);
    ExpectListOffersEveryNameButTheMergedPersons(kept);
}

} // namespace
