// The Wexmor export read back by the program's own Wexmor import: every test database and every GEDCOM test
// file imported, exported and imported again holds the same records, table by table and field by field; and
// what the file says of the values that once did not come back (years before the era, the kind of a
// relationship, the grades of excerpts).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/bounded_text.h"
#include "core/event_type_tables.h"
#include "core/write_transaction.h"
#include "exchange/export_run.h"
#include "exchange/import_log.h"
#include "exchange/tests/database_dump.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/gedcom_test_support.h"
#include "exchange/tests/import_test_support.h"
#include "exchange/wexmor_export.h"
#include "exchange/wexmor_import.h"
#include "tests/support/test_database.h"

namespace {

using dump_test::DatabaseDump;
using dump_test::ExpectSameRecords;
using import_test::ImportRun;
using import_test::ReadWholeFile;
using test_support::TempPath;
using test_support::TestDatabase;

// Builds the settings of one Wexmor export to `path`. InitExportWizardData fills the defaults
// first; then only the output path, the format and the four include flags are set. `everything`
// sets those four flags together, to 1 or to 0, and only WhatIsLeftOutLeavesNoTrace passes false.
ExportWizardData WexmorBlock(const std::string& path, bool everything = true)
{
    ExportWizardData block;
    InitExportWizardData(block);
    // snprintf bounded by the buffer's size cuts a path that does not fit and still ends it with a
    // zero, so a long temporary path cannot run past outputPath.
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", path.c_str());
    block.format = ExportFormatWexmor20;
    const std::uint32_t flag = everything ? 1 : 0;
    block.includeResearch = block.includeSources = block.includeRepositories = block.includeObjects = flag;
    return block;
}

// Exports `source` into a file of the test's own, imports that file into a new database and compares the two.
void ExpectRoundTrip(Database& source, bool standardData, const std::string& what)
{
    TempPath file("round.wmx");
    ExportWizardData block = WexmorBlock(file.str());
    // An ASSERT inside a void helper returns from the helper only. The calling test goes on, so
    // `what` has to name which run failed.
    ASSERT_TRUE(ExportWexmorFile(source, block)) << what;
    // The copy gets the same choice of standard data as the source. The built-in records both
    // start with are then alike on each side, and only what went through the file can differ.
    TestDatabase copy(standardData, "copy.vdb");
    ImportRun import(*copy, file.str());
    ASSERT_TRUE(import.stored) << what << ": " << import.Log();
    // Each database is dumped whole and the two dumps are compared table by table and field by
    // field; `what` labels every difference found.
    ExpectSameRecords(DatabaseDump(source).Make(), DatabaseDump(*copy).Make(), what);
}

// Each GEDCOM file of the test data, imported: one test a file, so that they run side by side.
class WexmorExportOf : public ::testing::TestWithParam<std::string> {};

TEST_P(WexmorExportOf, AnImportedTestDataFileComesBackWhole)
{
    // Only the file's name labels the messages, not its folder.
    const std::string name = std::filesystem::path(GetParam()).filename().string();
    TestDatabase source(true);
    TempPath log("import.log");
    // The GEDCOM file is first imported into a database with standard data. Its log goes to a file
    // of the test's own, so a failing import can show it.
    import_test::GedcomRun run(*source, GetParam(), log.str());
    ASSERT_TRUE(run.stored) << name << " did not import: " << run.Log();
    ExpectRoundTrip(*source, true, name);
}

// ValuesIn makes one instance for each path TestDataFiles returns, and TestDataFileTestName turns
// each path into the name gtest shows for it.
INSTANTIATE_TEST_SUITE_P(EveryGedcomTestFile, WexmorExportOf, ::testing::ValuesIn(import_test::TestDataFiles()),
                         import_test::TestDataFileTestName);

// A database with a record of every kind and the values that are easy to lose: gaps in the ids, dates of
// every type with times, dual years and years before the era, every grade, adoptive parents, witnesses with
// roles, places with prefixes, addresses of events, every kind of attribute value, research and media.
class BuiltDatabase {
public:
    // Holds a reference to the database, which must outlive the object; the FamilyBuilder writes
    // its records into the same database.
    explicit BuiltDatabase(Database& database) : db_(database), build_(database) {}

    void Fill()
    {
        // This person is made first and deleted once the others exist. The lowest person id is
        // left empty while the others keep their higher ids.
        const std::int32_t gone = build_.Person("Gone/Before/");
        // The note has a CR LF line end inside it, which has to come back unchanged.
        const std::int32_t john = build_.Person("John Henry/Smith/", SexMale, "a note\r\nof two lines");
        const std::int32_t mary = build_.Person("Mary/Jones/", SexFemale);
        const std::int32_t child = build_.Person("Ann/Smith/", SexFemale);
        const std::int32_t other = build_.Person("Pat/Doe/");
        Delete(TablePerson, gone);
        build_.Parent(john, child);
        // Parent returns the id of the relationship it makes; the mother's relationship is then
        // turned into an adoptive one.
        const std::int32_t adoptive = build_.Parent(mary, child);
        SetRelation(adoptive, RelationAdoptive);
        const std::int32_t marriage = build_.EventType("Wedding");
        const std::int32_t witness = build_.Role("Witness");
        // Two principals and a third person in the witness role. The place text holds an
        // ampersand, which an XML file has to write escaped.
        const std::int32_t wedding = build_.Event(marriage, {{john}, {mary}, {other, witness}}, "Oslo & Akershus");
        EditEvent(wedding);
        // A Wexmor file carries no GEDCOM tag of an attribute type: the import gives a text attribute the tag
        // of its class, so the type of the work class is made with that tag here.
        const std::int32_t textType = AttributeType("Calling", AttributeKindText, 11, FindGedcomTag("OCCU"));
        const std::int32_t numberType = AttributeType("Children born", AttributeKindNumeric, 2);
        const std::int32_t flagType = AttributeType("Living", AttributeKindFlag, 3);
        build_.Attribute(textType, john, "Cooper <master>", "Dublin");
        // Attribute returns the new attribute's id, which SetAttributeValue then gives the value 7
        // with the "greater" modifier.
        SetAttributeValue(build_.Attribute(numberType, mary, "", "Cork"), 7, AttributeGreater);
        // The flag attribute is set once true and once false, so both values go through the file.
        SetAttributeValue(build_.Attribute(flagType, mary, "", "Cork"), 1, 0);
        SetAttributeValue(build_.Attribute(flagType, john, "", "Cork"), 0, 0);
        build_.Alias(john, "Jack/Smith/");
        build_.Info(child, "Went to sea", "told by her son");
        // An information of a couple names both.
        build_.Info(john, "Married in Oslo", "", mary);
        const std::int32_t archive = build_.Repository("National Archive", "Dublin");
        // A second source is made and deleted, which leaves a gap in the source ids; the register
        // still names the archive as its repository.
        const std::int32_t unused = build_.Source("Lost register", archive);
        const std::int32_t register_ = build_.Source("Parish register", archive);
        Delete(TableSource, unused);
        SetSourceCodes(register_);
        // One excerpt for each grade from 0 through ExcerptQualityVeryGood, each with a page text
        // of its own. Each excerpt is cited both by a person and by the event, so citations of two
        // owner kinds go through the file.
        for (std::uint8_t grade = 0; grade <= ExcerptQualityVeryGood; ++grade) {
            const std::int32_t excerpt = build_.Excerpt(register_, ("p. " + std::to_string(grade)).c_str(), "quoted");
            SetGrade(excerpt, grade);
            build_.Cite(excerpt, john, OwnerPerson);
            build_.Cite(excerpt, wedding, OwnerEvent);
        }
        // The length 16 is passed because the bytes hold a zero byte; a string built from the
        // pointer alone would stop there.
        build_.Media(mary, std::string("\x89PNG\r\n\x1a\n\0\xff bytes", 16), "Portrait");
        Research(john, register_);
    }

private:
    // tlvDeleteRecord reports success as 0. The deletion runs inside a write transaction, on the
    // engine's id for the logical table.
    void Delete(TableNumber table, std::int32_t id)
    {
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return tlvDeleteRecord(db_.TableId(table), id, db_.file) == 0; }));
    }

    // Changes a relationship's relation and also its privacy, so a second field of the same row
    // has to come back too.
    void SetRelation(std::int32_t id, std::int8_t relation)
    {
        Relationship relationship(db_);
        relationship.ReadAndLoad(id);
        relationship.row.relation = relation;
        relationship.row.privacy = PrivacyPrivate;
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return relationship.Write() == 0; }));
    }

    // Gives the event a "between" date. The first end is the year 50 before the era, Julian,
    // marked "about". The second end is 24 March 1700/01 at 14:05, Gregorian, which the file test
    // below finds written as 1700/01-03-24T14:05.
    void EditEvent(std::int32_t id)
    {
        EventAssertion event(db_);
        event.ReadAndLoad(id);
        DateRange date = event.Date();
        date.type = DateRangeBetween;
        date.dates.first = EmptyDateValue();
        date.dates.first.SetYear(-50);
        date.dates.first.calendar = CalendarJulian;
        date.dates.first.modifier = DateModifierAbout;
        date.dates.second = EmptyDateValue();
        date.dates.second.SetYear(1700);
        // An alternate year of 1 makes the dual year 1700/01.
        date.dates.second.alternateYear = 1;
        date.dates.second.month = 3;
        date.dates.second.day = 24;
        date.dates.second.hour = 14;
        date.dates.second.minute = 5;
        date.dates.second.calendar = CalendarGregorian;
        event.SetDate(date);
        event.row.privacy = PrivacyFamily;
        // A prefix of more than three characters goes out and comes back whole.
        StoreField(event.Place()->row.prefix, sizeof event.Place()->row.prefix, "not far from");
        // The whole address row is replaced, and its second field is left empty.
        event.Address()->row = {"Church Street 4", "", "Oslo", "Norway", "+47 1", "+47 2"};
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return event.Save(); }));
    }

    // Creates an attribute type in a write transaction of its own and returns its id.
    // CreateEventType returns 0 on failure, which fails both the transaction and the expectation.
    std::int32_t AttributeType(const char* name, int valueKind, int classCode, int gedcomTag = NoGedcomTag)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(db_, [&] {
            id = CreateEventType(name, valueKind, classCode, gedcomTag, EventTypeKindAttribute, 1, 1, nullptr,
                                 nullptr, db_);
            return id != 0;
        }));
        return id;
    }

    // Sets an attribute's value and modifier and replaces its date with a text date, so the text
    // kind of date range goes through the file too.
    void SetAttributeValue(std::int32_t id, std::int32_t value, std::int8_t modifier)
    {
        AttributeAssertion attribute(db_);
        attribute.ReadAndLoad(id);
        attribute.row.value = value;
        attribute.row.modifier = modifier;
        DateRange date = attribute.Date();
        date.SetText("in his youth");
        attribute.SetDate(date);
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return attribute.Write() == 0; }));
    }

    // Fills a source's author, its publication facts, its serial number with the number's type,
    // and two coded fields with fixed values, so each of them has to survive the export.
    void SetSourceCodes(std::int32_t id)
    {
        SourceRecord source(db_);
        source.ReadAndLoad(id);
        source.SetAuthor("The parish priest");
        StoreField(source.row.published, sizeof source.row.published, "Dublin 1880");
        StoreField(source.row.serialNumber, sizeof source.row.serialNumber, "1234-5678");
        source.row.serialType = SerialIssn;
        source.row.kind = 2;
        source.row.media = 5;
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return source.Write() == 0; }));
    }

    // Uses Read where the other helpers use ReadAndLoad; only the quality of the row is changed.
    void SetGrade(std::int32_t id, std::uint8_t grade)
    {
        ExcerptRecord excerpt(db_);
        excerpt.Read(id);
        excerpt.row.quality = grade;
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return excerpt.Write() == 0; }));
    }

    // The objective is saved first, because its id exists only after Save. The task then points to
    // that objective, to the person and to the source.
    void Research(std::int32_t person, std::int32_t source)
    {
        ObjectiveRecord objective(db_);
        objective.SetTitle("Find the baptism");
        objective.row.priority = PriorityHigh;
        objective.row.created = {1999, 12, 0, 31, 0};
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return objective.Save(); }));
        TaskRecord task(db_);
        task.SetTitle("Ask the archive");
        task.row.objectiveId = objective.Id();
        task.row.personId = person;
        task.row.sourceId = source;
        task.row.status = TaskStatusFinished;
        task.row.statusDate = {2004, 2, 0, 29, 0};
        EXPECT_TRUE(RunWriteTransaction(db_, [&] { return task.Save(); }));
    }

    Database& db_;
    extract_test::FamilyBuilder build_;
};

TEST(WexmorExport, ABuiltDatabaseComesBackWhole)
{
    // The same built database is checked with and without the standard data; ExpectRoundTrip makes
    // the copy with the same choice.
    for (const bool standard : {false, true}) {
        TestDatabase source(standard);
        BuiltDatabase(*source).Fill();
        ExpectRoundTrip(*source, standard, standard ? "with the standard data" : "without the standard data");
    }
}

TEST(WexmorExport, TheFileSaysWhatOnceCameBackOtherwise)
{
    TestDatabase source(false);
    BuiltDatabase(*source).Fill();
    TempPath file("values.wmx");
    ExportWizardData block = WexmorBlock(file.str());
    ASSERT_TRUE(ExportWexmorFile(*source, block));
    const std::string text = ReadWholeFile(file.str());
    // The year 50 before the era: its absolute year with the era, never the unsigned 16-bit 65486.
    EXPECT_NE(text.find("era=\"before\""), std::string::npos);
    // The month and day the first date never had are written as 00.
    EXPECT_NE(text.find(">0050-00-00<"), std::string::npos) << text;
    EXPECT_EQ(text.find("65486"), std::string::npos);
    // The second end of the range carries its dual year, its day and its time in one value.
    EXPECT_NE(text.find("1700/01-03-24T14:05"), std::string::npos);
    // The relation of the adoptive relationship is written as a word.
    EXPECT_NE(text.find("adoptive"), std::string::npos);
    // Read through the bands of ExcerptGradeOfQuality checked in the import tests, the qualities
    // 40, 80, 95 and 99 fall in grades 1, 2, 3 and 4.
    for (const char* quality : {"40", "80", "95", "99"})
        EXPECT_NE(text.find(std::string("<quality>") + quality + "</quality>"), std::string::npos) << quality;
}

TEST(WexmorExport, QualitiesReadBackAsTheSameGrade)
{
    // Each grade is turned into a Wexmor quality and back, and it must come back as the same
    // grade.
    for (std::uint8_t grade = 0; grade <= ExcerptQualityVeryGood; ++grade)
        EXPECT_EQ(ExcerptGradeOfQuality(WexmorQualityOfGrade(grade)), grade) << int {grade};
    // A grade beyond ExcerptQualityVeryGood has no quality, -1; the import tests read -1 as grade
    // 0.
    EXPECT_EQ(WexmorQualityOfGrade(9), -1);
}

TEST(WexmorExport, AnEmptyDatabaseIsTheHeaderAndZeroTotals)
{
    TestDatabase source(false);
    TempPath file("empty.wmx");
    ExportWizardData block = WexmorBlock(file.str());
    ASSERT_TRUE(ExportWexmorFile(*source, block));
    const std::string text = ReadWholeFile(file.str());
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    // rfind with position 0 can only match at the very start, so this checks that the file begins
    // with the declaration.
    EXPECT_EQ(text.rfind(declaration, 0), 0u) << text;
    const std::size_t headerEnd = text.find("</header>");
    ASSERT_NE(headerEnd, std::string::npos) << text;
    EXPECT_NE(text.find("<wexmor"), std::string::npos);
    // Nothing between the header and the totals, and every total 0.
    const std::string rest = text.substr(headerEnd + std::string("</header>").size());
    // Eight totals in this order, each 0, followed at once by the end of the root element.
    const std::string totals = "<total><repositories>0</repositories><sources>0</sources><excerpts>0</excerpts>"
                               "<eventtypes>0</eventtypes><persons>0</persons><assertions>0</assertions>"
                               "<objectives>0</objectives><tasks>0</tasks></total></wexmor>";
    EXPECT_NE(rest.find(totals), std::string::npos) << rest;
    // The totals begin right after the header's end tag, with nothing in between.
    EXPECT_EQ(rest.find("<total>"), 0u) << rest;
}

TEST(WexmorExport, WhatIsLeftOutLeavesNoTrace)
{
    TestDatabase source(false);
    BuiltDatabase(*source).Fill();
    TempPath file("persons.wmx");
    // false turns off research, sources, repositories and objects together.
    ExportWizardData block = WexmorBlock(file.str(), false);
    ASSERT_TRUE(ExportWexmorFile(*source, block));
    // The records, without the totals, which name every section.
    const std::string whole = ReadWholeFile(file.str());
    const std::string text = whole.substr(0, whole.find("<total>"));
    // These are plain substring searches: "<object" would also match an objective, and the
    // register's title would show anywhere a record still named it.
    for (const char* absent : {"<repository", "<source", "<excerpt", "<excerptref", "<objective", "<task",
                               "<object", "Parish register"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // The persons are exported whatever the flags are.
    EXPECT_NE(text.find("<person"), std::string::npos);
    TestDatabase copy(false, "copy.vdb");
    ImportRun import(*copy, file.str());
    // A file without those sections still imports.
    EXPECT_TRUE(import.stored) << import.Log();
}

TEST(WexmorExport, ACancelOrAFileThatCannotBeMadeLeavesNothing)
{
    TestDatabase source(false);
    BuiltDatabase(*source).Fill();
    TempPath file("cancelled.wmx");
    ExportWizardData block = WexmorBlock(file.str());
    int calls = 0;
    // The callback answers true for its first four calls and false on the fifth, which cancels the
    // export. A cancelled export has to return false and leave no file behind.
    EXPECT_FALSE(ExportWexmorFile(*source, block, [&](int) { return ++calls < 5; }));
    EXPECT_FALSE(std::filesystem::exists(file.str()));
    // A path inside a folder that does not exist cannot be created, and the export reports false.
    ExportWizardData nowhere = WexmorBlock(file.str() + "-missing/folder/file.wmx");
    EXPECT_FALSE(ExportWexmorFile(*source, nowhere));
    // The progress climbs to 100 on a whole run.
    int last = -1;
    EXPECT_TRUE(ExportWexmorFile(*source, block, [&](int percent) {
        // The percentages passed to the callback never go down.
        EXPECT_GE(percent, last);
        last = percent;
        return true;
    }));
    // The last percentage reported on a whole run is exactly 100.
    EXPECT_EQ(last, 100);
}

} // namespace
