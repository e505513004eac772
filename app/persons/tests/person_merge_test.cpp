// Merging persons against real database files: the kept person's chosen fields and joined note, the
// other's links, references, tasks and media moved over, the other's rows gone, and the notices posted.
#include "persons/person_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/name_record.h"
#include "core/note_text.h"
#include "persons/name_list_state.h"
#include "persons/person_record.h"
#include "persons/tests/person_test_support.h"
#include "tests/support/recording_notice_sink.h"
#include "tests/support/scoped_list_states.h"
#include "records/excerpt_ref.h"
#include "records/media_record.h"
#include "records/task_record.h"

namespace {

using namespace person_test;

using test_support::RecordingSink;

// Both persons are read from the database for each merge. The kept record lives on in kept_ so
// tests can check its in-memory state after MergePersons returns.
class PersonMerge : public PersonTest {
protected:
    std::int32_t PersonWithNote(std::uint8_t sex, const char* given, const char* note)
    {
        // The person is added first, then read back and saved with the note, so the note is stored
        // through the person's own save.
        const std::int32_t id = AddPerson(db(), sex, given, "Holm");
        PersonRecord person(db());
        person.ReadAndLoad(id);
        person.Note()->SetText(note);
        EXPECT_TRUE(RunWriteTransaction(db(), [&] { return person.Save(); }));
        return id;
    }

    bool Merge(std::int32_t keptId, std::int32_t otherId, PersonMergeChoice take = {})
    {
        // A new kept record replaces the previous one on each call. The other person is a local
        // record used only for the merge.
        kept_ = std::make_unique<PersonRecord>(db());
        kept_->ReadAndLoad(keptId);
        PersonRecord other(db());
        other.ReadAndLoad(otherId);
        // Notices go to sink_, which gathers them for the whole test.
        return MergePersons(*kept_, other, take, &sink_);
    }

    std::string StoredNote(std::int32_t id)
    {
        PersonRecord person(db());
        person.ReadAndLoad(id);
        // A person without a stored note yields a null text, returned here as an empty string.
        const char* text = person.Note()->Text();
        return text != nullptr ? text : "";
    }

    std::unique_ptr<PersonRecord> kept_;
    RecordingSink sink_;
};

TEST_F(PersonMerge, TheOthersLinksNameTheKeptPersonAndItsRowsAreGone)
{
    const std::int32_t a = PersonWithNote(SexMale, "Anders", "A");
    const std::int32_t b = PersonWithNote(SexMale, "Bernt", "B");
    const std::int32_t info = StoreInfo(b);
    const std::int32_t attribute = StoreAttribute(AttributeTypeId("Height"), b);
    PersonRecord before(db());
    before.ReadAndLoad(b);
    // The name and note ids are taken before the merge, because afterwards b's row is gone and
    // they could no longer be read from it.
    const std::int32_t bNameId = before.row.nameId;
    const std::int32_t bNoteId = before.row.noteId;
    ASSERT_EQ(before.Links().Count(), 2u);
    const std::int32_t infoLink = before.Links()[0].Id();
    const std::int32_t attributeLink = before.Links()[1].Id();

    ASSERT_TRUE(Merge(a, b));
    // Reopening makes the checks read what reached the files rather than anything held in memory.
    Reopen();

    // The notes are joined with an empty line between them: "A", two CR LF pairs, then "B".
    EXPECT_EQ(StoredNote(a), "A\r\n\r\nB");
    EXPECT_FALSE(RowExists(db(), TablePerson, b));
    EXPECT_FALSE(RowExists(db(), TableName, bNameId));
    EXPECT_FALSE(RowExists(db(), TableNote, bNoteId));
    PersonRecord merged(db());
    merged.ReadAndLoad(a);
    ASSERT_EQ(merged.Links().Count(), 2u);
    // The moved links keep their order and assertion ids; only the person they name changes to a.
    EXPECT_EQ(+merged.Links()[0].row.assertionId, info);
    EXPECT_EQ(+merged.Links()[1].row.assertionId, attribute);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(+merged.Links()[i].row.personId, a);
    // The added notices carry the same link ids as before the merge, so b's links were repointed
    // rather than recreated. The deletion of b comes last, with wParam 0 and b's id.
    const std::vector<RecordingSink::Entry> expected = {
        {NoticeAssertionLinkAdded, static_cast<std::uint32_t>(a), infoLink},
        {NoticeAssertionLinkAdded, static_cast<std::uint32_t>(a), attributeLink},
        {NoticePersonDeleted, 0, b},
    };
    EXPECT_EQ(sink_.posted, expected);
}

TEST_F(PersonMerge, TheKeptPersonHoldsTheMovedLinksOnceAfterwards)
{
    const std::int32_t a = PersonWithNote(SexMale, "Anders", "");
    const std::int32_t b = PersonWithNote(SexMale, "Bernt", "");
    StoreInfo(a);
    StoreInfo(b);
    ASSERT_TRUE(Merge(a, b));
    // After the merge the kept record's loaded list holds its own info link and the moved one,
    // each once.
    EXPECT_EQ(kept_->Links().Count(), 2u);
}

struct NoteCase {
    const char* kept;
    const char* other;
    const char* merged;
};

class MergedNotes : public PersonMerge, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(MergedNotes, TheOthersNoteFollowsAfterAnEmptyLineWhenBothHaveOne)
{
    const NoteCase& c = GetParam();
    const std::int32_t a = PersonWithNote(SexMale, "Anders", c.kept);
    const std::int32_t b = PersonWithNote(SexMale, "Bernt", c.other);
    ASSERT_TRUE(Merge(a, b));
    EXPECT_EQ(StoredNote(a), c.merged);
}

// Worked cases: the empty-line separator appears only when both notes are non-empty. An empty side
// yields the other note unchanged, two empty notes stay empty, and multi-line notes keep their own
// line breaks.
INSTANTIATE_TEST_SUITE_P(Cases, MergedNotes,
                         ::testing::Values(NoteCase{"A", "B", "A\r\n\r\nB"}, NoteCase{"A", "", "A"},
                                           NoteCase{"", "B", "B"}, NoteCase{"", "", ""},
                                           NoteCase{"line 1\r\nline 2", "other", "line 1\r\nline 2\r\n\r\nother"}));

struct ChoiceCase {
    PersonMergeChoice take;
    const char* name;
    std::uint8_t sex;
};

class MergeChoices : public PersonMerge, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MergeChoices, TheKeptPersonTakesTheChosenNameAndSexAndKeepsItsNameRow)
{
    const ChoiceCase& c = GetParam();
    // a starts with unknown sex and b is female, so the effect of each choice shows in the result.
    const std::int32_t a = AddPerson(db(), SexUnknown, "Anna", "Holm");
    const std::int32_t b = AddPerson(db(), SexFemale, "Berit", "Dahl");
    PersonRecord before(db());
    before.ReadAndLoad(a);
    ASSERT_TRUE(Merge(a, b, c.take));
    Reopen();

    PersonRecord merged(db());
    merged.ReadAndLoad(a);
    // The name row id stays a's even when b's name is taken, yet it formats as b's name: the
    // chosen text lands in a's own name row.
    EXPECT_EQ(+merged.row.nameId, before.row.nameId);
    char name[256];
    EXPECT_STREQ(merged.Name()->Format(name, sizeof name), c.name);
    EXPECT_EQ(merged.row.sex, c.sex);
}

// As the cases show, the first flag takes the other person's name and the second takes its sex.
// With both false, a keeps all of its own.
INSTANTIATE_TEST_SUITE_P(Cases, MergeChoices,
                         ::testing::Values(ChoiceCase{{false, false}, "Anna Holm", SexUnknown},
                                           ChoiceCase{{true, false}, "Berit Dahl", SexUnknown},
                                           ChoiceCase{{false, true}, "Anna Holm", SexFemale},
                                           ChoiceCase{{true, true}, "Berit Dahl", SexFemale}));

TEST_F(PersonMerge, ReferencesTasksAndMediaMoveToTheKeptPerson)
{
    const std::int32_t a = AddPerson(db(), SexMale, "Anders", "Holm");
    const std::int32_t b = AddPerson(db(), SexMale, "Bernt", "Holm");
    const std::int32_t source = AddSource(db(), "Census 1900", "C1900");
    PersonRecord other(db());
    other.ReadAndLoad(b);
    auto reference = std::make_unique<ExcerptRef>(db());
    reference->row.excerptId = AddExcerpt(db(), source, "p. 1");
    // The reference and the media item are appended to b's lists and stored by b's save, unlike
    // the task below.
    other.ExcerptRefs().Append(std::move(reference));
    auto media = std::make_unique<MediaRecord>(db());
    media->SetFileName("portrait.jpg");
    const std::uint8_t bytes[] = {7, 8, 9};
    media->SetData(bytes, sizeof bytes);
    other.Media().Append(std::move(media));
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return other.Save(); }));
    // The task page writes a task of the person by itself.
    TaskRecord task(db());
    task.LoadLinked();
    task.SetTitle("find the baptism");
    task.row.sourceId = source;
    // The task names both the source and b; after the merge it must name a.
    task.row.personId = b;
    ASSERT_TRUE(RunWriteTransaction(db(), [&] { return task.Save(); }));

    ASSERT_TRUE(Merge(a, b));
    Reopen();

    PersonRecord merged(db());
    merged.ReadAndLoad(a);
    ASSERT_EQ(merged.ExcerptRefs().Count(), 1u);
    // The reference's owner and the task's person now name a. The media item keeps its file name
    // and its bytes, whose third is 9.
    EXPECT_EQ(+merged.ExcerptRefs()[0].row.ownerId, a);
    ASSERT_EQ(merged.Media().Count(), 1u);
    EXPECT_EQ(merged.Media()[0].FileName(), "portrait.jpg");
    ASSERT_TRUE(merged.Media()[0].HasData());
    EXPECT_EQ(merged.Media()[0].Data()[2], 9);
    ASSERT_EQ(merged.Tasks().Count(), 1u);
    EXPECT_EQ(+merged.Tasks()[0].row.personId, a);
    const RecordingSink::Entry taskNotice{NoticeTasksChanged, static_cast<std::uint32_t>(a), source};
    // Only the task notice is looked for among everything the merge posts. It carries a's id and
    // the task's source id.
    EXPECT_NE(std::find(sink_.posted.begin(), sink_.posted.end(), taskNotice), sink_.posted.end());
}

TEST_F(PersonMerge, NothingIsMergedWithItselfOrWithAnUnsavedPerson)
{
    const std::int32_t a = PersonWithNote(SexMale, "Anders", "A");
    PersonRecord unsaved(db());
    // The unsaved record has id 0, and the second record of a shares the kept person's id; both
    // merges must be refused.
    unsaved.LoadLinked();
    kept_ = std::make_unique<PersonRecord>(db());
    kept_->ReadAndLoad(a);
    EXPECT_FALSE(MergePersons(*kept_, unsaved, {}, &sink_));
    PersonRecord same(db());
    same.ReadAndLoad(a);
    EXPECT_FALSE(MergePersons(*kept_, same, {}, &sink_));
    // A refused merge posts nothing and leaves a's note and row as they were.
    EXPECT_TRUE(sink_.posted.empty());
    EXPECT_EQ(StoredNote(a), "A");
    EXPECT_TRUE(RowExists(db(), TablePerson, a));
}

// The person list's rows: the person id each name is offered under, by its display text.
std::map<std::string, std::int32_t> OfferedUnder(const std::vector<ListRow>& rows, int displayColumn)
{
    // When two rows share a display text, the later row's id overwrites the earlier one in the
    // map.
    std::map<std::string, std::int32_t> offered;
    for (const ListRow& row : rows)
        offered[row.texts[displayColumn]] = row.id;
    return offered;
}

// Merges over a database whose person list is open: the list's state is made with the database.
class PersonMergeNames : public PersonMerge {
protected:
    // states_ is a member, so it is constructed before this body runs. The reopen therefore finds
    // the list state makers already added.
    PersonMergeNames() { Reopen(); }

    // The list state belongs to the open database, so it is fetched again on each call and after
    // every Reopen.
    NameListState& names() { return *NameListOf(db()); }
    // Reads the name assertion by its id and gives the id of the name row it holds.
    std::int32_t NameIdOfAlias(std::int32_t alias) { return NameAssertion(alias, db()).row.nameId; }

    test_support::ScopedListStates states_ {AddListStateMakers};
};

TEST_F(PersonMergeNames, TheNamesOfTheOthersNameAssertionsGoToTheKeptPersonWhole)
{
    // The name list settings are set before any name is stored, so the list's rows are built under
    // these values.
    CurrentSettings.name.ListSize = 200;
    CurrentSettings.name.IncludeNew = 0;
    const std::int32_t a = PersonWithNote(SexMale, "Henry", "");
    const std::int32_t b = PersonWithNote(SexMale, "Arthur", "");
    const std::int32_t bNameId = PersonRecord(b, db()).row.nameId;
    // A further name of the kept person that a merge of old left naming the person merged then.
    const std::int32_t leftover = NameIdOfAlias(StoreName(a, 0, "Harry/Holme/"));
    ASSERT_TRUE(RunWriteTransaction(db(), [&] {
        NameRecord name(leftover, db());
        // The leftover name's number is set to b + 10, a value that matches neither a nor b, yet
        // the expected map below still gives the name to a.
        name.row.number = b + 10;
        return name.Write() == 0;
    }));
    const std::int32_t others[] = {StoreName(b, 0, "Artur/Holmen/"), StoreName(b, 0, "Arthurus/Holmius/")};
    // Both persons' primary names and one of the other's further names stand in the selection.
    names().AddChosen(a);
    names().AddChosen(b);
    // Of b's further names, only Artur/Holmen/ is put into the selection; Arthurus stays out of
    // it.
    names().AddToSelection(NameRecord(NameIdOfAlias(others[0]), db()));

    // Before the merge there are five names: the two primaries, the leftover and b's two further
    // names.
    std::map<std::int32_t, std::int32_t> expected = test_support::PersonsOfNames(db());
    ASSERT_EQ(expected.size(), 5u);
    // b's primary name row goes with b. Every name of b, and the leftover, then belong to a.
    expected.erase(bNameId);
    for (auto& [id, owner] : expected)
        if (owner == b || id == leftover)
            owner = a;
    PersonMergeChoice take;
    take.name = true;
    ASSERT_TRUE(Merge(a, b, take));

    // The selection offers what the merge wrote, under the kept person.
    const std::map<std::string, std::int32_t> selection = {{"Holm, Arthur", a}, {"Holmen, Artur", a}};
    // With the name taken, a's primary now formats as "Holm, Arthur". The selection shows it and
    // Artur Holmen, both under a.
    EXPECT_EQ(OfferedUnder(names().SelectionRows(), 1), selection);
    Reopen();
    // After reopening, the stored owner of every name must match the expected map.
    EXPECT_EQ(test_support::PersonsOfNames(db()), expected);
    for (const std::int32_t alias : others) {
        NameAssertion stored(alias, db());
        stored.LoadLinked();
        ASSERT_EQ(stored.Links().Count(), 1u);
        EXPECT_EQ(+stored.Links()[0].row.personId, a);
        // Each moved name assertion has one link, naming a, and its name row's number is a as
        // well.
        EXPECT_EQ(+stored.Name()->row.number, a);
    }
    const std::map<std::string, std::int32_t> all = {
        {"Holm, Arthur", a}, {"Holme, Harry", a}, {"Holmen, Artur", a}, {"Holmius, Arthurus", a}};
    // All four remaining names are listed under a, the leftover included.
    EXPECT_EQ(OfferedUnder(names().AllRows(), 0), all);
    // A search for names beginning with "Art" must find the three Art- given names and not Harry.
    names().search.SetCriterion(0, NameListState::FieldName, "Art", MatchBegin);
    {
        // RunSearch runs inside a read-write transaction that ends with the block.
        EngineTransaction transaction(db().file, TLV_READWRITE);
        names().RunSearch();
    }
    const std::map<std::string, std::int32_t> found = {
        {"Holm, Arthur", a}, {"Holmen, Artur", a}, {"Holmius, Arthurus", a}};
    EXPECT_EQ(OfferedUnder(names().SelectionRows(), 1), found);
}

} // namespace
