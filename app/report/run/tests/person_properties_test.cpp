// Scripts that walk from DATABASE to persons, their names, events, children, parents and families, on a
// database the test fills, under the report's data switches and privacy level.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/event_type_tables.h"
#include "records/excerpt_ref.h"
#include "report/run/tests/model_records.h"

namespace {

using namespace model_test;

// Builds on ModelScriptTest, which supplies records to fill the database and run to execute
// scripts over it. The helpers below add typed events, a standard family and ready-made assertion
// fields.
class PersonScripts : public ModelScriptTest {
protected:
    // An event type of the class with the GEDCOM tag (null: none).
    std::int32_t ClassedType(const char* name, const char* classKeyword, const char* tag)
    {
        // The class keyword is turned into its class code for an event kind. A null tag becomes
        // NoGedcomTag, so the type matches no GEDCOM tag.
        return records.Type(name, EventTypeKindEvent, GetEventClassCode(classKeyword, EventTypeKindEvent, 0),
                            tag != nullptr ? FindGedcomTag(tag) : NoGedcomTag);
    }
    // Persons 1 (Odd Ness), 2 (Ane Ro) and 3 (Kari Ness), the child of both.
    void ParentsAndChild()
    {
        // Persons get ids 1, 2 and 3 in the order they are created, and the tests rely on those
        // ids. Callers wrap this in ASSERT_NO_FATAL_FAILURE, so a wrong id ends the test.
        ASSERT_EQ(records.Person("Odd/Ness/", SexMale, "Farmer at Ness"), 1);
        ASSERT_EQ(records.Person("Ane/Ro/", SexFemale), 2);
        ASSERT_EQ(records.Person("Kari/Ness/", SexFemale), 3);
        // Both parents are tied to the child by biological relationships, which gives Odd one
        // child and Kari both a father and a mother.
        records.Relationship(1, 3, RelationBiological);
        records.Relationship(2, 3, RelationBiological);
    }
    // The setup that holds person 1 in the variable P.
    static std::string FirstPersonInP() { return run_test::Script("PERSON P|P = DATABASE.PERSON(1)|"); }
    // Fields with only the privacy level set. Callers add a date where they need one.
    static AssertionFields Private(std::int8_t privacy)
    {
        AssertionFields fields;
        fields.privacy = privacy;
        return fields;
    }
    // Day and month are 0, so only the year is known. DATE.YEAR reads that year.
    static AssertionFields InYear(int year)
    {
        AssertionFields fields;
        fields.date = GregorianDate(0, 0, year);
        return fields;
    }
};

// Five persons are created and two of their rows are deleted. The count still says 5, and ids 3
// and 5 fail with error 105. Ids 0 and 6 fall outside the range and fail with error 16.
TEST_F(PersonScripts, DatabaseCountsAndIndexesRecordIdsDeletedOnesIncluded)
{
    for (const char* name : {"A/Ness/", "B/Ness/", "C/Ness/", "D/Ness/", "E/Ness/"})
        records.Person(name);
    records.DeletePersonRow(3);
    records.DeletePersonRow(5);
    std::strcpy(run.database->header.title, "Ness family");
    std::strcpy(run.database->header.copyright, "(c) Ness");
    std::strcpy(run.database->header.ownerName, "Odd Ness");
    // Each case pairs an expression with the text it prints, or with "error N" when the run stops
    // on error N.
    const Case cases[] = {
        {"DATABASE.NPERSONS", "5"},
        {"DATABASE.PERSON(2).ID", "2"},
        {"DATABASE.PERSON(1+1).ID", "2"},
        {"DATABASE.PERSON(3).ID", "error 105"},
        {"DATABASE.PERSON(5).NAME.FORMATTED", "error 105"},
        {"DATABASE.PERSON(4).NAME.FORMATTED", "D Ness"},
        {"DATABASE.PERSON(0).ID", "error 16"},
        {"DATABASE.PERSON(6)", "error 16"},
        {"DATABASE.NAME", "Ness family"},
        {"DATABASE.COPYRIGHT", "(c) Ness"},
        {"DATABASE.OWNERNAME", "Odd Ness"},
        // Matched as a prefix: the X left behind is no operator.
        {"DATABASE.NAMEX", "error 1"},
        {"DATABASE.npersons", "error 1"},
        {"DATABASE.NOSUCH", "error 1"},
        {"DATABASE.NSOURCES", "0"},
        {"DATABASE.SOURCE(1)", "error 16"},
    };
    Check(cases);
}

TEST_F(PersonScripts, DataSwitchesEmptyTheDatabaseLists)
{
    records.Person("A/Ness/");
    // The attribute belongs to person 1, with text "tall" and value 180.
    const std::int32_t type = records.Type("Height", EventTypeKindAttribute, 0);
    records.Attribute(type, 1, "tall", 180);
    records.Event(ClassedType("Birth", "birth", nullptr), {{1}});
    records.Repository("Archive");
    records.Objective("Who", 1);
    // Every list has one entry while its switch is on. The same database then answers 0 once the
    // switches are off.
    const Case on[] = {
        {"DATABASE.NPERSONS", "1"},   {"DATABASE.NEVENTS", "1"},     {"DATABASE.NATTRIBUTES", "1"},
        {"DATABASE.NREPOSITORIES", "1"}, {"DATABASE.NOBJECTIVES", "1"},
    };
    Check(on);
    ReportSettings& report = CurrentSettings.report;
    // With a switch off the list is empty, not hidden: indexing entry 1 fails with error 16, just
    // as any index past the end does.
    report.IncludePersons = report.IncludeEvents = report.IncludeAttributes = 0;
    report.IncludeRepositories = report.IncludeResearch = 0;
    const Case off[] = {
        {"DATABASE.NPERSONS", "0"},      {"DATABASE.PERSON(1)", "error 16"},
        {"DATABASE.NEVENTS", "0"},       {"DATABASE.NATTRIBUTES", "0"},
        {"DATABASE.NREPOSITORIES", "0"}, {"DATABASE.REPOSITORY(1)", "error 16"},
        {"DATABASE.NOBJECTIVES", "0"},   {"DATABASE.OBJECTIVE(1)", "error 16"},
    };
    Check(off);
}

TEST_F(PersonScripts, SystemAndSettingsKnowOnlyTheirOwnNames)
{
    // Only exact upper-case names are known. A misspelled tail such as CURRENTDATEYEAR or HOUR, or
    // a lower-case name, fails with error 1.
    const Case cases[] = {
        {"SYSTEM.CURRENTDATE.YEAR > 2000", "1"},
        {"SYSTEM.CURRENTDATE.MONTH < 13", "1"},
        {"SYSTEM.YEAR", "error 1"},
        {"SYSTEM.CURRENTDATE.HOUR", "error 1"},
        {"SYSTEM.CURRENTDATEYEAR", "error 1"},
        {"SETTINGS.SHOWID", "0"},
        {"SETTINGS.showid", "error 1"},
    };
    Check(cases);
}

TEST_F(PersonScripts, PersonPropertiesAndItsName)
{
    ASSERT_NO_FATAL_FAILURE(ParentsAndChild());
    {
        // The name is rebuilt in its own scope with two given names, a surname and a suffix, then
        // saved in a transaction. The record is gone before the scripts read the database.
        PersonRecord person(1, *run.database);
        person.LoadLinked();
        NameRecord* name = person.Name();
        name->ClearParts();
        name->AppendPart(NamePartGiven, "Odd");
        name->AppendPart(NamePartGiven, "Arne");
        name->AppendPart(NamePartSurname, "Ness");
        name->AppendPart(NamePartSuffix, "Jr");
        ASSERT_TRUE(RunWriteTransaction(*run.database, [&] { return person.Save(); }));
    }
    const Case cases[] = {
        {"P.ID", "1"},
        {"P.SEX", "1"},
        {"P.NOTE", "Farmer at Ness"},
        {"P.NAME.FORMATTED", "Odd Arne Ness Jr"},
        {"P.NAME.SORTKEY", "Ness Jr, Odd Arne"},
        {"P.NAME.FORENAME", "Odd Arne"},
        {"P.NAME.SURNAME", "Ness"},
        {"P.NAME.SUFFIX", "Jr"},
        {"P.NAME.NPARTS", "4"},
        {"P.NAME.PART(2)", "Arne"},
        {"P.NAME.PARTTYPE(3)", "4"},
        {"P.NAME.PARTTYPE(4)", "15"},
        {"P.NAME.PART(0)", "error 16"},
        {"P.NAME.PARTTYPE(0)", "error 16"},
        // Beyond the last part: a part of no text and no type.
        {"P.NAME.PART(5)", ""},
        {"P.NAME.PARTTYPE(5)", "0"},
        {"P.NAME.PERSON.ID", "1"},
        {"P.NAME.NOSUCH", "error 1"},
        {"P.Name", "error 1"},
        {"P.NCHILDREN", "1"},
        {"P.CHILD(1).NAME.FORMATTED", "Kari Ness"},
        {"P.CHILD(1).MOTHER.NAME.FORMATTED", "Ane Ro"},
        {"P.CHILD(1).FATHER.ID", "1"},
        {"P.CHILD(2)", "error 16"},
        // No known father: the chain cannot go on, while FATHER alone is a person of id 0.
        {"P.FATHER.NAME", "error 105"},
        {"P.FATHER = 0", "1"},
        {"DATABASE.PERSON(2).NOTE", ""},
    };
    Check(cases, FirstPersonInP());
    // With notes switched off, the same person's note reads as empty.
    CurrentSettings.report.IncludeNotes = 0;
    const Case withoutNotes[] = {{"P.NOTE", ""}};
    Check(withoutNotes, FirstPersonInP());
}

// The alias is created between the two persons. That shifts name row ids away from person ids, so
// the script must follow the name's own link to find its person.
TEST_F(PersonScripts, ANameLeadsToThePersonItBelongsTo)
{
    // Odd's married name takes the name row after his own, so Ane's name row (3) is no person's id and
    // the married name's row (2) is Ane's person id.
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    records.Alias(1, "Odd/Ro/");
    ASSERT_EQ(records.Person("Ane/Ro/", SexFemale), 2);
    // Checks the premise of the comment above: Ane's name row is not 2. Otherwise the
    // NAME.PERSON.ID case would pass by coincidence.
    ASSERT_NE(PersonRecord(2, *run.database).row.nameId, 2);
    const Case cases[] = {
        {"DATABASE.PERSON(1).NAME.PERSON.ID", "1"},
        {"DATABASE.PERSON(2).NAME.PERSON.ID", "2"},
        {"DATABASE.PERSON(2).NAME.PERSON.NAME.FORMATTED", "Ane Ro"},
        {"DATABASE.PERSON(1).DETAIL(1).ALIAS.NAME.FORMATTED", "Odd Ro"},
        {"DATABASE.PERSON(1).DETAIL(1).ALIAS.NAME.PERSON.ID", "1"},
        {"P.DETAIL(1).ALIAS.NAME.PERSON.NAME.FORMATTED", "Odd Ness"},
    };
    Check(cases, FirstPersonInP());
}

// Person 1 has two births, a death and two marriages, and is only a witness at person 4's birth.
// The cases show which event each property picks. The earliest-created birth, 1820, wins over
// 1821. MARRIAGE(n) picks the marriage shared with person n, whatever order the two are listed in.
// The untagged Engagement is never taken as a marriage.
TEST_F(PersonScripts, BirthDeathAndMarriageAreTheFirstEventsOfTheirTypesWithThePersonAsPrincipal)
{
    const std::int32_t birth = ClassedType("Birth", "birth", "BIRT");
    const std::int32_t death = ClassedType("Death", "death", "DEAT");
    ClassedType("Engagement", "marriage", nullptr); // of the class, but not tagged as the marriage
    const std::int32_t marriage = ClassedType("Marriage", "marriage", "MARR");
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    ASSERT_EQ(records.Person("Ane/Ro/", SexFemale), 2);
    ASSERT_EQ(records.Person("Berit/Dal/", SexFemale), 3);
    ASSERT_EQ(records.Person("Kari/Ness/", SexFemale), 4);
    const std::int32_t witness = records.Role("Witness");
    records.Event(birth, {{4}, {1, witness}}, InYear(1850));
    records.Event(birth, {{1}}, InYear(1820));
    records.Event(birth, {{1}}, InYear(1821));
    records.Event(death, {{1}}, InYear(1890));
    records.Event(marriage, {{1}, {2}}, InYear(1845));
    records.Event(marriage, {{3}, {1}}, InYear(1860));
    // Person 4's only birth has person 1 as witness, not principal. That birth still counts for
    // person 4, so BIRTH = 0 is false while DEATH = 0 is true.
    const Case cases[] = {
        {"P.BIRTH.DATE.YEAR", "1820"},
        {"P.DEATH.DATE.YEAR", "1890"},
        {"P.MARRIAGE.DATE.YEAR", "1845"},
        {"P.MARRIAGE(3).DATE.YEAR", "1860"},
        {"P.MARRIAGE(1 + 2).DATE.YEAR", "1860"},
        // No shared marriage: the empty event.
        {"P.MARRIAGE(4).DATE.YEAR", "0"},
        {"P.MARRIAGE(0).DATE.YEAR", "0"},
        {"DATABASE.PERSON(4).DEATH.DATE.YEAR", "0"},
        {"DATABASE.PERSON(4).BIRTH = 0", "0"},
        {"DATABASE.PERSON(4).DEATH = 0", "1"},
        {"DATABASE.PERSON(2).MARRIAGE.DATE.YEAR", "1845"},
        {"DATABASE.PERSON(4).MARRIAGE.DATE.YEAR", "0"},
    };
    Check(cases, FirstPersonInP());
}

// The death of 1890 is created before the birth, yet the timeline lists Birth first. Entries
// therefore come in date order: 1820 birth, 1850 private death, 1890 death. At the public level
// the private death drops out, and the 1890 death becomes entry 2.
TEST_F(PersonScripts, ATimelineOfThePersonsDatedEventsAsTheReportSeesThem)
{
    const std::int32_t birth = ClassedType("Birth", "birth", "BIRT");
    const std::int32_t death = ClassedType("Death", "death", "DEAT");
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    records.Event(death, {{1}}, InYear(1890));
    records.Event(birth, {{1}}, InYear(1820));
    AssertionFields secret = Private(PrivacyPrivate);
    secret.date = GregorianDate(0, 0, 1850);
    records.Event(death, {{1}}, secret);
    // Asking for entry 4 of a three-entry timeline fails with error 16.
    const Case everything[] = {
        {"DATABASE.PERSON(1).TIMELINE(2).NENTRIES", "3"},
        {"DATABASE.PERSON(1).TIMELINE(2).TEXT(1)", "Birth"},
        {"DATABASE.PERSON(1).TIMELINE(2).FROM(3).YEAR", "1890"},
        {"DATABASE.PERSON(1).TIMELINE(1+1).TEXT(2)", "Death"},
        {"DATABASE.PERSON(1).TIMELINE(2).TEXT(4)", "error 16"},
    };
    Check(everything);
    CurrentSettings.report.PrivacyLevel = PrivacyPublic;
    const Case publicOnly[] = {
        {"DATABASE.PERSON(1).TIMELINE(2).NENTRIES", "2"},
        {"DATABASE.PERSON(1).TIMELINE(2).FROM(2).YEAR", "1890"},
    };
    Check(publicOnly);
}

// Forty children are tied to one parent, but the count, CHILD(n) and the family's child count all
// stop at 32.
TEST_F(PersonScripts, AtMost32ChildrenAreCounted)
{
    const std::int32_t parent = records.Person("Odd/Ness/");
    for (int i = 1; i <= 40; ++i)
        records.Relationship(parent, records.Person(("C" + std::to_string(i) + "/Ness/").c_str()), RelationBiological);
    const Case cases[] = {
        {"DATABASE.PERSON(1).NCHILDREN", "32"},
        {"DATABASE.PERSON(1).CHILD(32).NAME.FORMATTED", "C32 Ness"},
        {"DATABASE.PERSON(1).CHILD(33)", "error 16"},
        {"DATABASE.PERSON(1).FAMILY(1).NCHILDREN", "32"},
    };
    Check(cases);
}

TEST_F(PersonScripts, WithoutRelationshipsNoChildrenButParentsAreStillFound)
{
    ASSERT_NO_FATAL_FAILURE(ParentsAndChild());
    // With relationships switched off, children and families are empty. FATHER and MOTHER are
    // still found, as the cases below show.
    CurrentSettings.report.IncludeRelationships = 0;
    const Case cases[] = {
        {"DATABASE.PERSON(1).NCHILDREN", "0"},
        {"DATABASE.PERSON(1).CHILD(1)", "error 16"},
        {"DATABASE.PERSON(3).FATHER.ID", "1"},
        {"DATABASE.PERSON(3).MOTHER.ID", "2"},
        {"DATABASE.PERSON(1).NFAMILIES", "0"},
    };
    Check(cases);
}

// Person 1 has seven links at mixed privacy levels, and person 2 is his child. Each case sets the
// privacy level and turns one switch off. It compares what P sees with what person 1 shows when
// read by id, both directly and as person 2's father. The table shows the switches reach only P,
// while the privacy level holds for every path.
TEST_F(PersonScripts, PrivacyHoldsForEveryPersonTheKindSwitchesOnlyForPersonsInVariables)
{
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    ASSERT_EQ(records.Person("Per/Ness/"), 2);
    const std::int32_t birth = ClassedType("Birth", "birth", nullptr);
    const std::int32_t census = records.Type("Census", EventTypeKindEvent, 0);
    // Odd's seven links: a public and a private birth, a private attribute, an alias for the family, a
    // private information note, a private relationship and a public census.
    AssertionFields born = InYear(1820);
    records.Event(birth, {{1}}, born);
    AssertionFields secretBirth = Private(PrivacyPrivate);
    secretBirth.date = GregorianDate(0, 0, 1821);
    records.Event(birth, {{1}}, secretBirth);
    records.Attribute(records.Type("Height", EventTypeKindAttribute, 0), 1, "tall", 0, Private(PrivacyPrivate));
    records.Alias(1, "Alias/Name/", Private(PrivacyFamily));
    records.Information(1, "lived by the sea", Private(PrivacyPrivate));
    records.Relationship(1, 2, RelationBiological, Private(PrivacyPrivate));
    records.Event(census, {{1}}, Private(PrivacyPublic));
    // Sets the census type's print flag in its own transaction, with Write() returning 0 on
    // success. The CensusType case clears it to hide the census from P.
    auto printCensus = [&](std::uint32_t print) {
        ASSERT_TRUE(RunWriteTransaction(*run.database, [&] {
            EventType type(census, *run.database);
            type.row.print = print;
            return type.Write() == 0;
        }));
    };

    // Names the one switch a case turns off. None leaves every switch on.
    enum Off { None, Events, Attributes, Alias, CensusType };
    const struct {
        std::int8_t level;
        Off off;
        // Two numbers separated by a blank: the count of details, then the birth year. A year of 0
        // means no birth is seen.
        const char* inVariable; // P.NDETAILS and P.BIRTH.DATE.YEAR
        const char* byId;       // the same of the person read by id, directly and as a father
    } cases[] = {
        {PrivacyInfo, None, "7 1820", "7 1820"},
        {PrivacyInfo, Events, "4 0", "7 1820"},
        {PrivacyInfo, Attributes, "6 1820", "7 1820"},
        {PrivacyInfo, Alias, "6 1820", "7 1820"},
        {PrivacyInfo, CensusType, "6 1820", "7 1820"},
        // Above the report's level nothing is seen, however the person was reached.
        {PrivacyPublic, None, "4 1820", "4 1820"},
        {PrivacyPublic, Events, "2 0", "4 1820"},
        {PrivacyFamily, Alias, "4 1820", "5 1820"},
        {PrivacyFamily, None, "5 1820", "5 1820"},
    };
    // Every switch and the census flag are set on each pass, so nothing carries over from the
    // previous case.
    for (const auto& c : cases) {
        ReportSettings& report = CurrentSettings.report;
        report.PrivacyLevel = c.level;
        report.IncludeEvents = c.off != Events;
        report.IncludeAttributes = c.off != Attributes;
        report.IncludeAlias = c.off != Alias;
        printCensus(c.off != CensusType ? 1 : 0);
        const std::string variable = FirstPersonInP();
        // The count of details and the birth year, of P and of the person read by id (directly and as a
        // father).
        auto seen = [&](const std::string& person, const std::string& setup) {
            return Print(person + ".NDETAILS", setup) + " " + Print(person + ".BIRTH.DATE.YEAR", setup);
        };
        // Labels a failure with the case's level and switch numbers, since the expected strings
        // alone repeat across cases.
        const std::string what = "level " + std::to_string(c.level) + ", off " + std::to_string(c.off);
        EXPECT_EQ(seen("P", variable), c.inVariable) << what;
        EXPECT_EQ(seen("DATABASE.PERSON(1)", ""), c.byId) << what;
        EXPECT_EQ(seen("DATABASE.PERSON(2).FATHER", ""), c.byId) << what;
    }
    // A private detail stays out of reach by its index too.
    CurrentSettings.report.PrivacyLevel = PrivacyPublic;
    // At the public level fewer than five details are visible, so DETAIL(5) fails with error 16.
    // The birth that is seen is the public one, of privacy 0.
    const Case beyond[] = {{"DATABASE.PERSON(1).DETAIL(5)", "error 16"}, {"P.BIRTH.PRIVACY", "0"}};
    Check(beyond, FirstPersonInP());
}

// One family comes from the marriage to Ane, who is also the mother of Per. A second comes from
// Kari, whose other parent Berit never married Odd. The marriage family is listed first, and Odd's
// adoptive tie to Kari is enough to make her his child there.
TEST_F(PersonScripts, FamiliesFromMarriagesThenFromTheOtherParentsOfChildren)
{
    const std::int32_t marriage = ClassedType("Marriage", "marriage", "MARR");
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    ASSERT_EQ(records.Person("Ane/Ro/", SexFemale), 2);
    ASSERT_EQ(records.Person("Berit/Dal/", SexFemale), 3);
    records.Event(marriage, {{1}, {2}});
    ASSERT_EQ(records.Person("Per/Ness/"), 4);
    records.Relationship(1, 4, RelationBiological);
    records.Relationship(2, 4, RelationBiological);
    ASSERT_EQ(records.Person("Kari/Dal/", SexFemale), 5);
    records.Relationship(1, 5, RelationAdoptive);
    records.Relationship(3, 5, RelationBiological);
    // FAMILY(3) and FAMILY(0) both fail with error 16, and WIFE is no family property, so it fails
    // with error 1.
    const Case cases[] = {
        {"P.NFAMILIES", "2"},
        {"P.FAMILY(1).SPOUSE.NAME.FORMATTED", "Ane Ro"},
        {"P.FAMILY(1).MARRIED", "1"},
        {"P.FAMILY(1).NCHILDREN", "1"},
        {"P.FAMILY(1).CHILD(1).ID", "4"},
        {"P.FAMILY(1).CHILD(2)", "error 16"},
        {"P.FAMILY(2).SPOUSE.NAME.FORMATTED", "Berit Dal"},
        {"P.FAMILY(2).MARRIED", "0"},
        {"P.FAMILY(2).CHILD(1).NAME.FORMATTED", "Kari Dal"},
        {"P.FAMILY(3)", "error 16"},
        {"P.FAMILY(0).SPOUSE", "error 16"},
        {"P.FAMILY(1).WIFE", "error 1"},
        {"DATABASE.PERSON(2).NFAMILIES", "1"},
        {"DATABASE.PERSON(2).FAMILY(1).SPOUSE.ID", "1"},
        // A family without a known partner.
        {"DATABASE.PERSON(4).NFAMILIES", "0"},
    };
    Check(cases, FirstPersonInP());
}

TEST_F(PersonScripts, ExcerptsTasksAndMediaFollowTheirSwitches)
{
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    const std::int32_t source = records.Source(ModelRecords::SourceFields{});
    const std::int32_t excerpt = records.Excerpt(source, "page 12");
    // The excerpt is tied to person 1 as its owner, in a transaction. A non-zero id counts as
    // success.
    ASSERT_TRUE(RunWriteTransaction(*run.database,
                                    [&] { return CreateExcerptRef(excerpt, 1, OwnerPerson, *run.database) != 0; }));
    ModelRecords::TaskFields task;
    task.title = "Find the farm";
    task.person = 1;
    records.Task(task);
    records.Media(1, 1, "Portrait", "odd.jpg");
    const Case on[] = {
        {"DATABASE.PERSON(1).NEXCERPTS", "1"},
        {"DATABASE.PERSON(1).EXCERPT(1).PAGE", "page 12"},
        {"DATABASE.PERSON(1).EXCERPT(2)", "error 16"},
        {"DATABASE.PERSON(1).NTASKS", "1"},
        {"DATABASE.PERSON(1).TASK(1).TITLE", "Find the farm"},
        {"DATABASE.PERSON(1).NOBJECTS", "1"},
        {"DATABASE.PERSON(1).OBJECT(1).DESCRIPTION", "Portrait"},
    };
    Check(on);
    ReportSettings& report = CurrentSettings.report;
    // Switching off sources, research and objects empties the person's excerpts, tasks and media,
    // and their indexes then fail with error 16.
    report.IncludeSources = report.IncludeResearch = report.IncludeObjects = 0;
    const Case off[] = {
        {"DATABASE.PERSON(1).NEXCERPTS", "0"}, {"DATABASE.PERSON(1).EXCERPT(1)", "error 16"},
        {"DATABASE.PERSON(1).NTASKS", "0"},    {"DATABASE.PERSON(1).TASK(1)", "error 16"},
        {"DATABASE.PERSON(1).NOBJECTS", "0"},  {"DATABASE.PERSON(1).OBJECT(1)", "error 16"},
    };
    Check(off);
}

// A person is read a part at a time, as its properties ask: whichever part comes first, each is what a whole
// load would give, through the same filter, for the person the variable holds now.
TEST_F(PersonScripts, APersonsPartsAreWhatAWholeLoadGivesInWhateverOrderTheyAreRead)
{
    // Events and private details are hidden from P, so P shows one detail, the public alias being
    // hidden too. Person 1 read by id still shows three. The two scripts read the same parts in
    // opposite orders and must print the same values.
    const std::int32_t birth = ClassedType("Birth", "birth", "BIRT");
    const std::int32_t marriage = ClassedType("Marriage", "marriage", "MARR");
    ASSERT_NO_FATAL_FAILURE(ParentsAndChild());
    records.Event(birth, {{1}}, InYear(1820));
    records.Event(birth, {{2}}, InYear(1822));
    records.Event(marriage, {{1}, {2}}, InYear(1845));
    records.Event(birth, {{3}}, InYear(1850));
    records.Alias(1, "Alias/Name/", Private(PrivacyPrivate));
    CurrentSettings.report.PrivacyLevel = PrivacyPublic;
    CurrentSettings.report.IncludeEvents = 0;

    // Of P the filtered view (no events, nothing private), of the person read by id every public link.
    const Case orders[] = {
        {"PERSON P|P = DATABASE.PERSON(1)|PRINT P.NAME.FORMATTED|PRINT STRING(P.NDETAILS)|PRINT P.NOTE|"
         "PRINT STRING(DATABASE.PERSON(1).NDETAILS)|PRINT STRING(P.NCHILDREN)",
         "Odd Ness,1,Farmer at Ness,3,1"},
        {"PERSON P|P = DATABASE.PERSON(1)|PRINT STRING(P.NCHILDREN)|PRINT P.NOTE|PRINT P.NAME.FORMATTED|"
         "PRINT STRING(DATABASE.PERSON(1).NDETAILS)|PRINT STRING(P.NDETAILS)",
         "1,Farmer at Ness,Odd Ness,3,1"},
    };
    // Both scripts run on the same run object, one after the other, so the second must not reuse
    // what the first loaded.
    for (const Case& order : orders)
        EXPECT_EQ(run_test::Outcome(run, run_test::Script(order.expression)), order.expected) << order.expression;

    // One variable given one person after another: each pass reads its own person's parts.
    CurrentSettings.report.IncludeEvents = 1;
    // P takes persons 1 to 3 in turn. Each pass must print that person's own birth year, family
    // count and note: Ane has one family and no note, and Kari has no family.
    EXPECT_EQ(run_test::Outcome(run, run_test::Script("INTEGER I|PERSON P|FOR I = 1 TO 3|P = DATABASE.PERSON(I)|"
                                                      "PRINT P.NAME.FORMATTED + \" \" + STRING(P.BIRTH.DATE.YEAR) + "
                                                      "\" \" + STRING(P.NFAMILIES) + \" \" + P.NOTE|NEXT")),
              "Odd Ness 1820 1 Farmer at Ness,Ane Ro 1822 1 ,Kari Ness 1850 0 ");
}

// The database is read anew by every run: a person changed between two runs shows its new name and birth.
TEST_F(PersonScripts, ARunReadsThePersonsAsTheyAreWhenItRuns)
{
    const std::int32_t birth = ClassedType("Birth", "birth", "BIRT");
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    const std::int32_t born = records.Event(birth, {{1}}, InYear(1820));
    const std::string script =
        run_test::Script("PERSON P|P = DATABASE.PERSON(1)|PRINT P.NAME.FORMATTED + \" \" + "
                         "STRING(P.BIRTH.DATE.YEAR) + \" \" + STRING(DATABASE.PERSON(1).BIRTH.DATE.YEAR)");
    EXPECT_EQ(run_test::Outcome(run, script), "Odd Ness 1820 1820");
    {
        // The person and the birth are changed between two runs of the same script, in a scope
        // that ends before the second run.
        PersonRecord person(1, *run.database);
        person.LoadLinked();
        person.Name()->ParseEditText("Ole/Ness/");
        EventAssertion event(born, *run.database);
        event.LoadLinked();
        event.SetDate(GregorianDate(0, 0, 1821));
        // Both saves share one transaction. Because of &&, the event is saved only if the person's
        // save succeeded.
        ASSERT_TRUE(RunWriteTransaction(*run.database, [&] { return person.Save() && event.Save(); }));
    }
    EXPECT_EQ(run_test::Outcome(run, script), "Ole Ness 1821 1821");
}

// An event's date, type and privacy come from its row, the rest from what hangs from it: read in any order,
// and of a person without such an event, each is the empty event's.
TEST_F(PersonScripts, AnEventsRowAndWhatHangsFromItAreReadAlike)
{
    // A Death type exists but person 1 has no death. Every property of P.DEATH then gives the
    // empty event's value, except its type description, which fails with error 123.
    const std::int32_t birth = ClassedType("Birth", "birth", "BIRT");
    ClassedType("Death", "death", "DEAT");
    ASSERT_EQ(records.Person("Odd/Ness/"), 1);
    ASSERT_EQ(records.Person("Ane/Ro/", SexFemale), 2);
    const std::int32_t witness = records.Role("Witness");
    AssertionFields born = InYear(1820);
    born.place = "Ness";
    born.note = "by the sea";
    records.Event(birth, {{1}, {2, witness}}, born);
    const Case cases[] = {
        {"P.BIRTH.DATE.YEAR", "1820"},
        {"P.BIRTH.TYPE.DESCRIPTION", "Birth"},
        {"P.BIRTH.PRIVACY", "0"},
        {"P.BIRTH.NPARTICIPANTS", "2"},
        {"P.BIRTH.NOTE", "by the sea"},
        {"P.BIRTH.PLACE.SIMPLE", "Ness"},
        {"P.DEATH.DATE.YEAR", "0"},
        {"P.DEATH.PRIVACY", "0"},
        {"P.DEATH.TYPE.DESCRIPTION", "error 123"},
        {"P.DEATH.NPARTICIPANTS", "0"},
        {"P.DEATH.NOTE", ""},
        {"P.DEATH.PLACE.SIMPLE", ""},
        {"P.DEATH = 0", "1"},
    };
    Check(cases, FirstPersonInP());
    // Place, year and participant count are read together in one expression and must match what
    // the separate cases gave.
    EXPECT_EQ(run_test::Outcome(run, FirstPersonInP() + run_test::Script("PRINT P.BIRTH.PLACE.SIMPLE + \" \" + "
                                                                      "STRING(P.BIRTH.DATE.YEAR) + \" \" + "
                                                                      "STRING(P.BIRTH.NPARTICIPANTS)")),
              "Ness 1820 2");
}

} // namespace
