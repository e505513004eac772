// A database file that is given a second name on the disk (a hard link) while it is open: the engine refuses
// every write to it, since a journal beside one name would not be found through the other. Whatever only reads
// goes on reading it as before (the records behind each window and list, the lists themselves, the pedigree,
// families and timelines, the reports); a write is refused, told as what it is, and leaves the file as it was;
// once the other name is gone the same write goes through.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/event_type_row.h"
#include "core/write_refusal.h"
#include "persons/excerpt_usage.h"
#include "persons/name_list_state.h"
#include "persons/pedigree.h"
#include "persons/person_data.h"
#include "records/record_lists.h"
#include "records/timeline.h"
#include "report/run/tests/model_records.h"
#include "report/run/tests/run_support.h"
#include "tests/support/file_contents.h"
#include "tests/support/hard_links.h"
#include "tests/support/scoped_language.h"

namespace {

namespace fs = std::filesystem;

// Puts a "|" between parts and none before the first, so {"a", "b"} gives "a|b" and an empty
// vector gives "". The test is on the string built so far, so an empty first part adds no
// separator: {"", "b"} gives "b".
std::string Joined(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : "|") + part;
    return joined;
}

// Walks the list by index from 0 to Count() and joins the text that the given function makes of
// each entry. An empty list gives "".
template <class T> std::string Titles(RecordList<T>& list, std::string (*title)(T&))
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < list.Count(); ++i)
        titles.push_back(title(list[i]));
    return Joined(titles);
}

// Reads texts[0] of every row, so each row must carry at least one text column.
std::string FirstColumns(const std::vector<ListRow>& rows)
{
    std::vector<std::string> texts;
    for (const ListRow& row : rows)
        texts.push_back(row.texts[0]);
    return Joined(texts);
}

// A note's text; "" for none, and for a note that was not loaded.
std::string TextOf(const NoteText* note)
{
    // Both the note and its text can be null, and either case gives "". That keeps a missing note
    // from throwing in the std::string built from it.
    return note != nullptr && note->Text() != nullptr ? note->Text() : "";
}

std::string NameOf(PersonRecord& person)
{
    // Format writes into this zero-filled 256-byte buffer. A person without a name record gives ""
    // and never reaches Format.
    char name[256] = {};
    return person.Name() != nullptr ? person.Name()->Format(name, sizeof name, person.Id()) : "";
}

// The fixture fills one database with a small family: a father, a mother and their daughter Ann.
// Ann's birth has the father as witness and cites an excerpt of a source. The fixture also adds a
// marriage, a note, an alias, a media item, a repository that holds the source, and a research
// objective with a task. Each reading below can then find something of its own.
class OtherNamesTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so saved_ copies the settings before they change,
    // and database_ exists before records_ is bound to it.
    OtherNamesTest() : saved_(CurrentSettings), records_(*database_)
    {
        // A single day.month.year format is the only one and is used for output, so dates come out
        // the same way in every reading.
        std::strcpy(CurrentSettings.dateFormat.Formats[0], "{dd}.{mm}.{yyyy}");
        CurrentSettings.dateFormat.FormatCount = 1;
        CurrentSettings.dateFormat.OutputFormat = 0;
        CurrentSettings.name.ListSize = 100;
        // The ids handed back here are kept in the fields below. Each reading and each save looks
        // its records up by them.
        birthType_ = records_.Type("Birth", EventTypeKindEvent, EventClassBirth);
        marriageType_ = records_.Type("Marriage", EventTypeKindEvent, EventClassMarriage);
        father_ = records_.Person("Olof/Lind/");
        mother_ = records_.Person("Karin/Berg/", SexFemale);
        ann_ = records_.Person("Ann/Lind/", SexFemale, "lived by the sea");
        const std::int32_t witness = records_.Role("Witness");
        source_ = records_.Source({.title = "Parish register", .text = "the register's text"});
        excerpt_ = records_.Excerpt(source_, "p. 12", 3, "born to Olof");
        model_test::AssertionFields born;
        born.place = "Uppsala";
        born.note = "at home";
        born.excerpts = {excerpt_};
        // Ann is the principal of the birth and the father takes the witness role. Place, note and
        // excerpt hang from the event.
        records_.Event(birthType_, {{ann_}, {father_, witness}}, born);
        records_.Event(marriageType_, {{father_}, {mother_}});
        records_.Relationship(father_, ann_, RelationBiological);
        records_.Relationship(mother_, ann_, RelationBiological);
        records_.Information(ann_, "a note of her own");
        records_.Alias(ann_, "Anna/Lind/");
        records_.Media(ann_, 1, "portrait", "ann.jpg", "taken 1920");
        repository_ = records_.Repository("Archive", "", "", "Lund", "open Mondays");
        records_.RepositoryRef(repository_, source_, "A 12");
        objective_ = records_.Objective("Ann's birth", PriorityHigh, "when?");
        records_.Task({.title = "Read the register", .objective = objective_, .person = ann_, .source = source_});
    }
    // Restores the settings copied before the constructor changed them, so later tests see the
    // original values.
    ~OtherNamesTest() override { CurrentSettings = saved_; }

    Database& db() { return *database_; }
    // The second name lies in the same directory as the database file, so it sits on the same
    // filesystem, as a hard link needs.
    std::string OtherName() const { return (fs::path(database_.path().str()).parent_path() / "other.vdb").string(); }

    // What each reading of the program finds: the records behind the windows, the pages and the lists.
    std::vector<std::pair<const char*, std::function<std::string()>>> Readings()
    {
        // Each call builds the list anew in the same order, with one label and one function per
        // reading. The test pairs results by index on that order, so entries must stay in place.
        // The functions capture the fixture by reference and read the database each time they run.
        return {
            {"person",
             [&] {
                 PersonRecord person(db());
                 person.ReadAndLoad(ann_);
                 // Gives the name, the link count, the note, the media descriptions and the task
                 // titles, joined with "|".
                 return NameOf(person) + "|" + std::to_string(person.Links().Count()) + "|" + TextOf(person.Note()) +
                        "|" + Titles<MediaRecord>(person.Media(), [](MediaRecord& m) { return m.Description(); }) +
                        "|" +
                        Titles<TaskRecord>(person.Tasks(), [](TaskRecord& t) { return std::string(t.row.title); });
             }},
            {"personal data",
             [&] {
                 PersonRecord person(ann_, db());
                 // Loads only the links. Each one is then described as kind, date and description,
                 // the same way the personal data page shows it.
                 person.LoadLinks(nullptr);
                 std::vector<std::string> rows;
                 for (std::size_t i = 0; i < person.Links().Count(); ++i) {
                     const PersonDataRow row = DescribePersonDataLink(person.Links()[i], db());
                     rows.push_back(row.kind + "/" + row.date + "/" + row.description);
                 }
                 return Joined(rows);
             }},
            {"witness's role",
             [&] {
                 PersonRecord person(father_, db());
                 person.LoadLinks(nullptr);
                 // Gives the kind of the father's first link, or "" when he has none.
                 return person.Links().Empty() ? "" : DescribePersonDataLink(person.Links()[0], db()).kind;
             }},
            {"pedigree",
             [&] {
                 PersonRecord person(db());
                 person.ReadAndLoad(ann_);
                 const PedigreeChart chart = BuildPedigreeChart(person);
                 return chart.person.text + "|" + chart.father.text + "|" + chart.mother.text;
             }},
            {"families",
             [&] {
                 PersonRecord person(db());
                 person.ReadAndLoad(father_);
                 // Builds the father's families of any relation kind, with marriageType_ as the
                 // marriage, and gives their count.
                 person.BuildFamilies(nullptr, AnyRelationKind, marriageType_);
                 return std::to_string(person.Families().Count());
             }},
            {"timeline",
             [&] {
                 PersonRecord person(db());
                 person.ReadAndLoad(ann_);
                 // BuildTimeline's result is dereferenced without a check, so this reading expects
                 // a timeline to be returned.
                 return std::to_string(person.BuildTimeline(TimelineTypeName, "{yyyy}")->Count());
             }},
            {"source",
             [&] {
                 SourceRecord source(db());
                 source.ReadAndLoad(source_);
                 return std::string(source.Title()) + "|" + TextOf(source.Text()) + "|" +
                        Titles<ExcerptRecord>(source.Excerpts(),
                                              [](ExcerptRecord& e) { return std::string(e.row.page); }) +
                        "|" + std::to_string(source.RepositoryRefs().Count()) + "|" +
                        std::to_string(source.Tasks().Count());
             }},
            {"excerpt's citations",
             [&] {
                 ExcerptRecord excerpt(db());
                 excerpt.ReadAndLoad(excerpt_);
                 std::vector<std::string> names;
                 for (const ExcerptUsageRow& row : ListExcerptUsage(excerpt))
                     names.push_back(row.name);
                 return TextOf(excerpt.Text()) + "|" + Joined(names);
             }},
            {"repository",
             [&] {
                 RepositoryRecord repository(db());
                 repository.ReadAndLoad(repository_);
                 // A repository without an address gives an empty city instead of dereferencing
                 // null.
                 const std::string city = repository.Address() != nullptr ? repository.Address()->row.city : "";
                 return std::string(repository.row.name) + "|" + city + "|" + TextOf(repository.Note()) + "|" +
                        std::to_string(repository.References().Count());
             }},
            {"research objective",
             [&] {
                 ObjectiveRecord objective(db());
                 objective.ReadAndLoad(objective_);
                 return std::string(objective.row.title) + "|" + TextOf(objective.Problem()) + "|" +
                        Titles<TaskRecord>(objective.Tasks(), [](TaskRecord& t) { return std::string(t.row.title); });
             }},
            {"lists",
             [&] {
                 // Gives the first column of every row of the source, repository, research and
                 // media lists, in that order.
                 return FirstColumns(SourceListState(db()).AllRows()) + "|" +
                        FirstColumns(RepositoryListState(db()).AllRows()) + "|" +
                        FirstColumns(ResearchListState(db()).AllRows()) + "|" +
                        FirstColumns(MediaListState(db()).AllRows());
             }},
            {"person list",
             [&] {
                 NameListState names(db());
                 // Adds the search total to the first columns, so the count is checked alongside
                 // the names shown.
                 return FirstColumns(names.AllRows()) + "|" + std::to_string(names.SearchTotal());
             }},
        };
    }

    const Settings saved_;
    test_support::TestDatabase database_{true};
    model_test::ModelRecords records_;
    std::int32_t birthType_ = 0, marriageType_ = 0, father_ = 0, mother_ = 0, ann_ = 0;
    std::int32_t source_ = 0, excerpt_ = 0, repository_ = 0, objective_ = 0;
};

// Every reading is taken once before the second name exists and once after. Each result must be
// non-empty, so an empty "before" cannot hide a reading that silently fails.
TEST_F(OtherNamesTest, EverythingThatReadsGoesOnReadingTheRecordsAsBefore)
{
    std::vector<std::string> before;
    for (const auto& [what, read] : Readings())
        before.push_back(read());
    // The link is made beside the database file. Made() tells whether it exists, and the test
    // stops at once if it does not.
    test_support::HardLink other(database_.path().str(), OtherName());
    ASSERT_TRUE(other.Made());
    std::size_t i = 0;
    for (const auto& [what, read] : Readings()) {
        EXPECT_FALSE(before[i].empty()) << what;
        EXPECT_EQ(read(), before[i]) << what;
        ++i;
    }
    // Looked up on first use.
    EXPECT_EQ(db().BirthEventTypeId(), birthType_);
}

// The refused write leaves the file as it was and says why, also once engine calls that succeeded came after it;
// after the other name is gone the same save goes through and nothing is refused any more.
TEST_F(OtherNamesTest, AWriteIsRefusedAndToldAsSuchUntilTheOtherNameIsGone)
{
    // Sets up two texts for the test. The generic write error is the default, and the links text
    // has %s filled in with the database path.
    test_support::ScopedLanguage language("DATABASE_WRITE_ERROR=The file may be read-only.\n"
                                          "DATABASE_WRITE_LINKS=%s has another name.\n");
    const std::string path = database_.path().str();
    PersonRecord ann(db());
    ann.ReadAndLoad(ann_);
    const std::string shown = NameOf(ann);
    // With a single name nothing is refused yet, and the failure text is still the generic one.
    EXPECT_FALSE(WritesRefusedForOtherNames(db()));
    EXPECT_EQ(WriteFailureText(db(), DatabaseWriteKeys), "The file may be read-only.");

    test_support::HardLink other(path, OtherName());
    ASSERT_TRUE(other.Made());
    // The file's bytes are taken before the refused save, so the comparison after it shows that
    // nothing reached the disk.
    const std::string stored = test_support::ReadWholeFile(path);
    ann.Name()->ParseEditText("Anne/Lind/");
    // The name is changed in memory only. The save inside the transaction then fails, and the
    // engine reports the links error.
    EXPECT_FALSE(RunWriteTransaction(db(), [&] { return ann.Save(); }));
    EXPECT_EQ(db().LastError(), TLV_ERROR_LINKS);
    EXPECT_TRUE(WritesRefusedForOtherNames(db()));
    EXPECT_EQ(WriteFailureText(db(), DatabaseWriteKeys), path + " has another name.");
    EXPECT_EQ(test_support::ReadWholeFile(path), stored);
    // A read that succeeds answers the engine's last error anew: the file still has its other name.
    PersonRecord reread(db());
    reread.ReadAndLoad(ann_);
    EXPECT_EQ(NameOf(reread), shown);
    EXPECT_EQ(db().LastError(), 0);
    EXPECT_TRUE(WritesRefusedForOtherNames(db()));

    // Removing the second name is enough: the same in-memory record saves, and the generic text
    // comes back.
    other.Remove();
    EXPECT_TRUE(RunWriteTransaction(db(), [&] { return ann.Save(); }));
    EXPECT_FALSE(WritesRefusedForOtherNames(db()));
    EXPECT_EQ(WriteFailureText(db(), DatabaseWriteKeys), "The file may be read-only.");
    PersonRecord saved(db());
    saved.ReadAndLoad(ann_);
    // The saved name differs from the one first shown and matches the edited record, which proves
    // the save reached the file.
    EXPECT_NE(NameOf(saved), shown);
    EXPECT_EQ(NameOf(saved), NameOf(ann));
}

// A report reads a database whose file has another name, as it reads every other.
TEST(OtherNamesReport, AReportRunsOverAFileOfSeveralNames)
{
    // The settings are copied so they can be put back at the end. IncludePersons is set to 1 so
    // that NPERSONS counts the one person added.
    const Settings saved = CurrentSettings;
    CurrentSettings.report.IncludePersons = 1;
    run_test::ScriptRun run;
    model_test::ModelRecords(*run.database).Person("Ann/Smith/");
    const std::string path = run.database->path;
    test_support::HardLink other(path, (fs::path(path).parent_path() / "other.vdb").string());
    ASSERT_TRUE(other.Made());
    // The script only reads, so the run must report no file or script errors, must have opened the
    // database, and must print one line with the count.
    run.Run("PRINT DATABASE.NPERSONS");
    EXPECT_TRUE(run.ui.fileErrors.empty());
    EXPECT_TRUE(run.ui.errors.empty());
    ASSERT_TRUE(run.ui.opened);
    EXPECT_EQ(run.Printed(), std::vector<std::string>{"1"});
    CurrentSettings = saved;
}

} // namespace
