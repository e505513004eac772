// The readers' error numbers: each failure point of each element, and the end codes.
#include "src/read_errors.h"
#include "wexmor_test_util.h"

#include <utility>

using namespace wexmor_test;
using namespace wexmor;

namespace {

enum class Kind { Repository, Source, Excerpt, Eventtype, Person, Assertion, Objective, Task };

// Hands the kind's create, import and release functions and the flag to ImportAndRelease and
// returns its result, so each test compares one number per call. The flag defaults to WZ_NEXT; the
// end-code test also passes WZ_SEEK.
int ImportOne(Kind kind, WexmorFile* file, int flag = WZ_NEXT)
{
    // Each of the eight enumerators has its own case, and every case returns, so control leaves
    // the switch only for a value outside the enum.
    switch (kind) {
    case Kind::Repository:
        return ImportAndRelease(file, CreateRepository, RepositoryImport, ReleaseRepository, flag);
    case Kind::Source:
        return ImportAndRelease(file, CreateSource, SourceImport, ReleaseSource, flag);
    case Kind::Excerpt:
        return ImportAndRelease(file, CreateExcerpt, ExcerptImport, ReleaseExcerpt, flag);
    case Kind::Eventtype:
        return ImportAndRelease(file, CreateEventtype, EventtypeImport, ReleaseEventtype, flag);
    case Kind::Person:
        return ImportAndRelease(file, CreatePerson, PersonImport, ReleasePerson, flag);
    case Kind::Assertion:
        return ImportAndRelease(file, CreateAssertion, AssertionImport, ReleaseAssertion, flag);
    case Kind::Objective:
        return ImportAndRelease(file, CreateObjective, ObjectiveImport, ReleaseObjective, flag);
    case Kind::Task:
        return ImportAndRelease(file, CreateTask, TaskImport, ReleaseTask, flag);
    }
    // Reached only for a value that is none of the eight enumerators.
    return -1;
}

// One table row: the reader to use, the element text it reads, and the number its import must
// return, where 0 means the element was read without error.
struct Case {
    Kind kind;
    std::string element;
    int result;
};

// An empty personal name is all a person needs here. Person("") with no name fails with
// kErrorName, while Person(name) passes the name check.
const char kName[] = "<personalname></personalname>";

// Wraps the content in a person element. The default attributes give id P1 and sex male. The cases
// override them to test the sex check: "Male" and a missing sex both give kErrorSex, so the value
// is matched case by case even though tags are not.
std::string Person(const std::string& inside, const std::string& attributes = " id=\"P1\" sex=\"male\"")
{
    return "<person" + attributes + ">" + inside + "</person>";
}

// Wraps the content in an assertion with id A1, so the element inside decides the result.
std::string Assertion(const std::string& content)
{
    return "<assertion id=\"A1\">" + content + "</assertion>";
}

// Builds an attribute assertion with the description first and the person reference last. The
// class and value elements passed in sit between them, so each row tests only its class or value.
std::string Attribute(const std::string& classes)
{
    // Dropping the description gives kErrorDescription, as the row with only a person reference
    // shows. That is why every attribute row goes through this helper.
    return Assertion("<attribute><description>d</description>" + classes + "<personref>P1</personref></attribute>");
}

// A task start with id, title and problem but no status and no end tag. Appending only "</task>"
// gives kErrorNoStatus, so each row adds a status or tests an element placed before it.
const std::string kTask = "<task id=\"1\"><title>t</title><problem>p</problem>";

} // namespace

// Each row's text passes every check but one, so the returned number shows which check fired. Rows
// expecting 0 mark texts that must still read, for example an excerpt with only a source
// reference, or an age attribute with a number but no modifier.
TEST(WexmorReaderErrors, EachFailurePointGivesItsNumber)
{
    // Copied into a std::string so that expressions such as name + "<object>..." concatenate;
    // adding a literal to a char array on the left of + would not compile.
    const std::string name = kName;
    // References are checked by their letter prefix. Repository id S1 gives kErrorId, excerptref
    // P1 gives kErrorExcerptRef, a task's personref S5 gives kErrorPersonRef and its sourceref P5
    // gives kErrorTaskSourceRef. Required children are checked in turn: a source with a shorttitle
    // but no title gives kErrorTitle. Sizes are bounded: a thirteen-digit quality gives
    // kErrorQuality. An opened but unclosed child often yields its parent's number, as an unclosed
    // email gives kErrorRepository, while an unclosed address gives kErrorAddress.
    const Case cases[] = {
        {Kind::Repository, "<repository><name>n</name></repository>", kErrorId},
        {Kind::Repository, "<repository id=\"S1\"><name>n</name></repository>", kErrorId},
        {Kind::Repository, "<repository id=\"R1\" lang=en><name>n</name></repository>", kErrorLang},
        {Kind::Repository, "<repository id=\"R1\" language=\"en\"><name>n</name></repository>", kErrorLang},
        {Kind::Repository, "<repository id=\"R1\"></repository>", kErrorName},
        {Kind::Repository, "<repository id=\"R1\"><name>n</name><email>x</repository>", kErrorRepository},
        {Kind::Repository, "<repository id=\"R1\"><name>n</name><address></repository>", kErrorAddress},
        {Kind::Repository, "<repository id=\"R1\"><name>n</name><address><ap>x</address>", kErrorAddress},
        {Kind::Source, "<source id=\"S1\" class=\"novel\"><author/></source>", kErrorClass},
        {Kind::Source, "<source id=\"S1\" kind=\"forged\"><author/></source>", kErrorSourceKind},
        {Kind::Source, "<source id=\"S1\" lang=\"de><author></author></source>", kErrorLang},
        {Kind::Source, "<source id=\"S1\"><title>t</title></source>", kErrorAuthor},
        {Kind::Source, "<source id=\"S1\"><author></author><shorttitle></shorttitle></source>", kErrorTitle},
        {Kind::Source, "<source id=\"S1\"><author></author><title></title></source>", kErrorShortTitle},
        {Kind::Source,
         "<source id=\"S1\"><author></author><title></title><shorttitle></shorttitle><repositoryref ref=\"X1\">"
         "</repositoryref></source>",
         kErrorRepositoryRefId},
        {Kind::Source,
         "<source id=\"S1\"><author></author><title></title><shorttitle></shorttitle><repositoryref ref=\"R1\">"
         "<callnumber>1</callnumber></source>",
         kErrorRepositoryRef},
        {Kind::Source,
         "<source id=\"S1\"><author></author><title></title><shorttitle></shorttitle><object></object></source>",
         kErrorTitle},
        // A later object's failure is not returned: the source fails where its own end tag is expected.
        {Kind::Source,
         "<source id=\"S1\"><author></author><title></title><shorttitle></shorttitle><object><title>t</title>"
         "</object><object></object></source>",
         kErrorSource},
        {Kind::Person, Person(name + "<object><title>t</title></object><object><bin>*</bin><title>t</title></object>"),
         kErrorPerson},
        {Kind::Source,
         "<source id=\"S1\"><author></author><title></title><shorttitle></shorttitle><object lang=\"x\">"
         "<title>t</title></objects></source>",
         kErrorObject},
        {Kind::Excerpt, "<excerpt id=\"X1\"><sourceref>S1</sourceref></excerpt>", 0},
        {Kind::Excerpt, "<excerpt id=\"X1\"><quality>1234567890123</quality><sourceref>S1</sourceref></excerpt>",
         kErrorQuality},
        {Kind::Excerpt, "<excerpt id=\"X1\"><page>p</page></excerpt>", kErrorSourceRef},
        {Kind::Excerpt, "<excerpt id=\"X1\"><sourceref>X1</sourceref></excerpt>", kErrorSourceRef},
        {Kind::Excerpt, "<excerpt id=\"X1\"><sourceref>S1</sourceref><note>n</excerpt>", kErrorExcerpt},
        {Kind::Eventtype, "<eventtype id=\"E1\"><description>d</description></eventtype>", kErrorEventtypeClass},
        {Kind::Eventtype, "<eventtype id=\"E1\" class=\"party\"><description>d</description></eventtype>", kErrorClass},
        {Kind::Eventtype, "<eventtype id=\"E1\" class=\"birth\"></eventtype>", kErrorDescription},
        {Kind::Eventtype,
         "<eventtype id=\"E1\" class=\"birth\"><description>d</description><gedcomtag>BIRTH</gedcomtag>"
         "</eventtype>",
         kErrorGedcomTag},
        {Kind::Eventtype,
         "<eventtype id=\"E1\" class=\"birth\"><description>d</description><roles>123456789012</roles></eventtype>",
         kErrorRoles},
        {Kind::Eventtype, "<eventtype id=\"E1\" class=\"birth\"><description>d</description>", kErrorEventtype},
        {Kind::Person, Person(name, " id=\"P1\" sex=\"Male\""), kErrorSex},
        {Kind::Person, Person(name, " id=\"P1\""), kErrorSex},
        {Kind::Person, Person(""), kErrorName},
        {Kind::Person, Person("<personalname><np>x</personalname>"), kErrorName},
        {Kind::Person, Person(name + "<excerptref>P1</excerptref>"), kErrorExcerptRef},
        // A later damaged reference is not the list's failure: it stays in the list naming no excerpt (0), so
        // that the caller can tell of it; one whose start tag does not close leaves the person to fail at it.
        {Kind::Person, Person(name + "<excerptref>X1</excerptref><excerptref>Y2</excerptref>"), 0},
        {Kind::Person, Person(name + "<excerptref>X1</excerptref><excerptref a</person>"), kErrorPerson},
        {Kind::Person, Person(name + "<subpersons probability=\"x\"><personref>1</personref></subpersons>"),
         kErrorPersonRef},
        {Kind::Person, Person(name + "<subpersons probability=x><personref>1</personref></subpersons>"),
         kErrorProbability},
        {Kind::Person, Person(name + "<note>n</note><change>c</change><note>m</note>"), kErrorPerson},
        {Kind::Assertion, "<assertion id=\"A1\" datatype=\"Public\"></assertion>", kErrorDatatype},
        {Kind::Assertion, "<assertion id=\"A1\" datatype=\"immfamily\"></assertion>", 0},
        {Kind::Assertion, Assertion("<alias negative=\"true\">" + name + "</alias>"), kErrorPersonRef},
        {Kind::Assertion, Assertion("<alias><personref>P1</personref></alias>"), kErrorName},
        {Kind::Assertion, Assertion("<alias>" + name + "<personref>P1</personref>"), kErrorAlias},
        {Kind::Assertion, Assertion("<attribute><personref>P1</personref></attribute>"), kErrorDescription},
        {Kind::Assertion, Attribute("<textclass>hobby</textclass><text>x</text>"), kErrorTextClass},
        {Kind::Assertion, Attribute("<textclass>work</textclass>"), kErrorText},
        {Kind::Assertion, Attribute("<numberclass>height</numberclass>"), kErrorNumberClass},
        {Kind::Assertion, Attribute("<numberclass>age</numberclass>"), kErrorNumber},
        {Kind::Assertion, Attribute("<numberclass>age</numberclass><number>3</number><modifier>Exact</modifier>"),
         kErrorModifier},
        {Kind::Assertion, Attribute("<numberclass>age</numberclass><number>3</number>"), 0},
        {Kind::Assertion, Attribute("<flagclass>dead</flagclass>"), kErrorFlagClass},
        {Kind::Assertion, Assertion("<event><principal>P1</principal></event>"), kErrorEventType},
        {Kind::Assertion, Assertion("<event type=\"1\"></event>"), kErrorEventType},
        {Kind::Assertion, Assertion("<event type=\"E1\"><principal>1</principal></event>"), kErrorPersonRef},
        {Kind::Assertion, Assertion("<event type=\"E1\"><principal>P1</principalx></event>"), kErrorPersonRef},
        {Kind::Assertion, Assertion("<event type=\"E1\"><principal>P1</principal"), kErrorPersonRef},
        {Kind::Assertion, Assertion("<event type=\"E1\"><subordinate><personref>P1</personref></subordinate></event>"),
         kErrorRole},
        {Kind::Assertion, Assertion("<event type=\"E1\"><subordinate><role>r</role></subordinate></event>"),
         kErrorPersonRef},
        {Kind::Assertion, Assertion("<event type=\"E1\"><subordinate><personref>P1</personref><role>r</role></event>"),
         kErrorRoleRef},
        {Kind::Assertion, Assertion("<event type=\"E1\"><date><exact>1</exact></event>"), kErrorDate},
        {Kind::Assertion, Assertion("<event type=\"E1\"><place><pnp>x</place>"), kErrorPlace},
        {Kind::Assertion, Assertion("<event type=\"E1\"><place><coords><la>1</la></coords></place></event>"),
         kErrorLongitude},
        {Kind::Assertion, Assertion("<event type=\"E1\"><place><coords><lo>1</lo></coords></place></event>"),
         kErrorLatitude},
        {Kind::Assertion, Assertion("<event type=\"E1\"></event"), kErrorEvent},
        {Kind::Assertion, Assertion("<relationship><child>P1</child></relationship>"), kErrorRelation},
        {Kind::Assertion, Assertion("<relationship><relation>step</relation></relationship>"), kErrorRelation},
        {Kind::Assertion, Assertion("<relationship><relation>other</relation><cousin>P1</cousin></relationship>"),
         kErrorRelationship},
        {Kind::Assertion, Assertion("<info><personref>P1</personref></info>"), kErrorText},
        {Kind::Assertion, Assertion("<info><text>t</text></info>"), kErrorPersonRef},
        {Kind::Assertion, Assertion("<info><text>t</text><personref>P1</personref>"), kErrorInfo},
        {Kind::Assertion, Assertion("<note>n</note><change>c</change><object/>"), kErrorAssertion},
        {Kind::Objective, "<objective><title>t</title><problem>p</problem><solution>s</solution></objective>",
         kErrorId},
        {Kind::Objective, "<objective id=\"1\"><problem>p</problem><solution>s</solution></objective>", kErrorTitle},
        {Kind::Objective, "<objective id=\"1\"><title>t</title><solution>s</solution></objective>", kErrorProblem},
        {Kind::Objective, "<objective id=\"1\"><title>t</title><problem>p</problem></objective>", kErrorSolution},
        {Kind::Objective,
         "<objective id=\"1\"><title>t</title><problem>p</problem><solution>s</solution><priority>High</priority>"
         "</objective>",
         kErrorPriority},
        {Kind::Objective,
         "<objective id=\"1\"><title>t</title><problem>p</problem><solution>s</solution><created>x</objective>",
         kErrorObjective},
        {Kind::Task, (kTask + "<status>new</status></task>"), 0},
        {Kind::Task, (kTask + "<status>Finished</status></task>"), kErrorStatus},
        {Kind::Task, (kTask + "</task>"), kErrorNoStatus},
        {Kind::Task, (kTask + "<objectiveref>5</objectiveref><status>new</status></task>"), kErrorObjectiveRef},
        {Kind::Task, (kTask + "<personref>S5</personref><status>new</status></task>"), kErrorPersonRef},
        {Kind::Task, (kTask + "<sourceref>P5</sourceref><status>new</status></task>"), kErrorTaskSourceRef},
        {Kind::Task, "<task id=\"1\"><problem>p</problem><status>new</status></task>", kErrorTitle},
        {Kind::Task, "<task id=\"1\"><title>t</title><status>new</status></task>", kErrorProblem},
        {Kind::Task, (kTask + "<status>new</status><statusdate>x</task>"), kErrorTask},
    };
    // Each row runs in its own ReadBody call with its own text. SCOPED_TRACE prints that text
    // beside any failed expectation, so a failing row can be found in the long table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // ReadBody calls the lambda with a file. The lambda captures the row by reference and
        // compares the import's return value with the row's expected number.
        ReadBody(c.element, [&](WexmorFile* file) { EXPECT_EQ(ImportOne(c.kind, file), c.result); });
    }
}

// Compares each named failure constant with a fixed integer. Numbers absent from the list, such as
// 37, 52 or 82, are not checked here.
TEST(WexmorReaderErrors, FailurePointsKeepTheirNumbers)
{
    // The importer shows the number to its user and in its log: a name never moves to another number.
    const std::pair<int, int> numbers[] = {{kErrorFile, 20},
                                           {kErrorVersion, 21},
                                           {kErrorLevel, 22},
                                           {kErrorHeader, 23},
                                           {kErrorExportingSystem, 24},
                                           {kErrorExported, 25},
                                           {kErrorCopyright, 26},
                                           {kErrorNote, 27},
                                           {kErrorName, 28},
                                           {kErrorEmail, 29},
                                           {kErrorUri, 30},
                                           {kErrorAddress, 31},
                                           {kErrorAddressPart, 32},
                                           {kErrorPhone, 33},
                                           {kErrorFax, 34},
                                           {kErrorId, 35},
                                           {kErrorSourceKind, 36},
                                           {kErrorAuthor, 38},
                                           {kErrorTitle, 39},
                                           {kErrorShortTitle, 40},
                                           {kErrorPublished, 41},
                                           {kErrorIsbn, 42},
                                           {kErrorIssn, 43},
                                           {kErrorText, 44},
                                           {kErrorSource, 45},
                                           {kErrorAlias, 46},
                                           {kErrorInfo, 47},
                                           {kErrorAttribute, 48},
                                           {kErrorSourceRef, 49},
                                           {kErrorQuality, 50},
                                           {kErrorPage, 51},
                                           {kErrorEvent, 53},
                                           {kErrorClass, 54},
                                           {kErrorEventtypeClass, 55},
                                           {kErrorDatatype, 56},
                                           {kErrorDescription, 57},
                                           {kErrorExcerptRef, 58},
                                           {kErrorPlace, 59},
                                           {kErrorPlacePrefix, 60},
                                           {kErrorPlacePart, 61},
                                           {kErrorLongitude, 62},
                                           {kErrorLatitude, 63},
                                           {kErrorDate, 64},
                                           {kErrorSimpledate, 65},
                                           {kErrorCalendar, 66},
                                           {kErrorDateModifier, 67},
                                           {kErrorLang, 68},
                                           {kErrorExcerpt, 69},
                                           {kErrorRelationship, 70},
                                           {kErrorChange, 71},
                                           {kErrorSex, 72},
                                           {kErrorPerson, 73},
                                           {kErrorProbability, 74},
                                           {kErrorSubpersons, 75},
                                           {kErrorPersonRef, 76},
                                           {kErrorGedcomTag, 77},
                                           {kErrorRoles, 78},
                                           {kErrorRoleRef, 79},
                                           {kErrorNumber, 80},
                                           {kErrorModifier, 81},
                                           {kErrorNamePart, 83},
                                           {kErrorEventType, 84},
                                           {kErrorRole, 86},
                                           {kErrorObjective, 89},
                                           {kErrorProblem, 90},
                                           {kErrorSolution, 91},
                                           {kErrorPriority, 92},
                                           {kErrorCreated, 93},
                                           {kErrorTask, 94},
                                           {kErrorStatus, 96},
                                           {kErrorNoStatus, 97},
                                           {kErrorStatusDate, 98},
                                           {kErrorRepositoryRef, 99},
                                           {kErrorRepositoryRefId, 100},
                                           {kErrorCallNumber, 101},
                                           {kErrorEventtype, 102},
                                           {kErrorAssertion, 103},
                                           {kErrorLanguage, 106},
                                           {kErrorRepository, 107},
                                           {kErrorObject, 108},
                                           {kErrorExternalFile, 109},
                                           {kErrorOriginalFile, 110},
                                           {kErrorBin, 111},
                                           {kErrorObjectiveRef, 112},
                                           {kErrorTaskSourceRef, 113},
                                           {kErrorTextClass, 114},
                                           {kErrorNumberClass, 115},
                                           {kErrorFlagClass, 116},
                                           {kErrorRelation, 117}};
    // Structured bindings split each pair. A constant whose value has moved fails here, with both
    // numbers shown in the message.
    for (const auto& [named, number] : numbers)
        EXPECT_EQ(named, number);
}

// The body holds only an unknown element, so each import finds no element of its own kind. It must
// then return that kind's end code, both when reading the next element and when seeking.
TEST(WexmorReaderErrors, EachImportGivesItsEndCodeWhenAnotherElementIsNext)
{
    // Each of the eight kinds appears once, so every element reader is checked against its own end
    // code.
    const std::pair<Kind, int> endCodes[] = {
        {Kind::Repository, WZ_END_REPOSITORY}, {Kind::Source, WZ_END_SOURCE}, {Kind::Excerpt, WZ_END_EXCERPT},
        {Kind::Eventtype, WZ_END_EVENTTYPE},   {Kind::Person, WZ_END_PERSON}, {Kind::Assertion, WZ_END_ASSERTION},
        {Kind::Objective, WZ_END_OBJECTIVE},   {Kind::Task, WZ_END_TASK},
    };
    // Every kind gets its own ReadBody call, so each pair of imports starts on the same unknown
    // element.
    for (const auto& [kind, code] : endCodes) {
        ReadBody("<unknown></unknown>", [&](WexmorFile* file) {
            EXPECT_EQ(ImportOne(kind, file, WZ_NEXT), code);
            // Runs on the same file after the WZ_NEXT call has already returned the end code, so
            // seeking past the unknown element must also find nothing and give the same code.
            EXPECT_EQ(ImportOne(kind, file, WZ_SEEK), code);
        });
    }
    // The fixture's text starts at a person element, with no file or header element before it, so
    // the header import has no header to read.
    ReadFixture noHeader("<person id=\"P1\" sex=\"male\"><personalname></personalname></person>");
    // One header object serves both imports and is released only after the second.
    WZHeader* header = CreateHeader();
    // Reading the next element stops at the person and reports WZ_END_HEADER.
    EXPECT_EQ(HeaderImport(noHeader.File(), WZ_NEXT, header), WZ_END_HEADER);
    // Unlike the eight element readers above, the header import gives a different code for WZ_SEEK
    // than for WZ_NEXT: here WZ_END_HEADER_SEEK.
    EXPECT_EQ(HeaderImport(noHeader.File(), WZ_SEEK, header), WZ_END_HEADER_SEEK);
    ReleaseHeader(header);
}

// A tag that only begins with "person", such as personalname, must not be taken for a person.
// Reading with WZ_NEXT stops there, while WZ_SEEK goes past it, the junk element and the
// whitespace to the real person.
TEST(WexmorReaderErrors, SeekingSkipsOtherMaterialButNotALongerTag)
{
    ReadBody("<personalname></personalname><junk/> <person id=\"P2\" sex=\"female\">" + std::string(kName) +
                 "</person>",
             [](WexmorFile* file) {
                 // One person object receives both imports; the failed first call does not stop
                 // the second from filling it.
                 WZPerson* person = CreatePerson();
                 // The next element is personalname, not person, so the reader returns
                 // WZ_END_PERSON instead of reading the longer tag as a person.
                 EXPECT_EQ(PersonImport(file, WZ_NEXT, person), WZ_END_PERSON);
                 // Seeking on the same file skips to the person element and reads it fully, so the
                 // import returns 0.
                 EXPECT_EQ(PersonImport(file, WZ_SEEK, person), 0);
                 // The id attribute "P2" is read back as the number 2, the digits after the prefix
                 // letter.
                 EXPECT_EQ(GetPersonID(person), 2);
                 ReleasePerson(person);
             });
}

// Upper-, lower- and mixed-case spellings of the same tags must all be read as one person. That
// includes a start tag PERSON closed by Person.
TEST(WexmorReaderErrors, TagsAreMatchedIgnoringCase)
{
    ReadBody("<PERSON id=\"P3\" sex=\"male\"><PersonalName><NP TP=\"SURN\">Ek</NP></PersonalName></Person>",
             [](WexmorFile* file) {
                 WZPerson* person = CreatePerson();
                 // A return of 0 shows that PERSON, PersonalName, NP and the closing Person all
                 // matched their lower-case names.
                 EXPECT_EQ(PersonImport(file, WZ_NEXT, person), 0);
                 char part[8];
                 // Reads part 0 of the person's name, which holds only the NP element with TP
                 // SURN, into an eight-byte buffer; the test expects 4 from this call.
                 EXPECT_EQ(GetNamePart(part, sizeof part, 0, GetPersonName(person)), 4);
                 ReleasePerson(person);
             });
}

// Each header text is broken at one point, and the import must return the number of the check that
// fails there. The last row must read without error.
TEST(WexmorReaderErrors, AHeaderFailsAtEachOfItsPoints)
{
    // The file element needs both version and level and must close before the header. Inside the
    // header a missing exporting system gives kErrorExportingSystem, and exported without a header
    // version gives kErrorVersion. A 26-letter language gives kErrorLanguage, and an owner with an
    // email but no name gives kErrorName.
    const std::pair<std::string, int> cases[] = {
        {"<file><level>1</level></file>", kErrorVersion},
        {"<file><version>200</version></file>", kErrorLevel},
        {"<file><version>200</version><level>1</level><header>", kErrorFile},
        {"<file><version>200</version><level>1</level></file><exportingsystem>", kErrorHeader},
        {"<file><version>200</version><level>1</level></file><header><version>v</version>", kErrorExportingSystem},
        {"<file><version>200</version><level>1</level></file><header><exportingsystem>e</exportingsystem>"
         "<exported>x</exported>",
         kErrorVersion},
        {"<file><version>200</version><level>1</level></file><header><exportingsystem>e</exportingsystem>"
         "<version>v</version></header>",
         kErrorExported},
        {"<file><version>200</version><level>1</level></file><header><exportingsystem>e</exportingsystem>"
         "<version>v</version><exported>x</exported><language>abcdefghijklmnopqrstuvwxyz</language></header>",
         kErrorLanguage},
        {"<file><version>200</version><level>1</level></file><header><exportingsystem>e</exportingsystem>"
         "<version>v</version><exported>x</exported><owner><email>e</email></owner></header>",
         kErrorName},
        {"<file><version>199</version><level>1</level></file><header><exportingsystem>e</exportingsystem>"
         "<version>v</version><exported cal=\"gregorian\">2001-01-01</exported></header>",
         0},
    };
    // Each row builds its own fixture and header and releases the header at the end of the loop
    // body.
    for (const auto& [text, result] : cases) {
        ReadFixture fixture(text);
        WZHeader* header = CreateHeader();
        // Streaming the text into the expectation shows which row failed.
        EXPECT_EQ(HeaderImport(fixture.File(), WZ_NEXT, header), result) << text;
        // The getters are checked only for the row that reads without error.
        if (result == 0) {
            // The success row uses version 199, unlike the 200 of the failing rows, so the
            // expected value can only have come from this row's file element.
            EXPECT_EQ(GetHeaderWZVersion(header), 199);
            // The exported date comes back as the element's text, without the cal attribute.
            EXPECT_STREQ(GetHeaderExportedDate(header), "2001-01-01");
        }
        // Released for every row, whether or not the import succeeded.
        ReleaseHeader(header);
    }
}
