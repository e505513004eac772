// The Wexmor document written for small GEDCOM files: exact elements and their forms.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gedcom/copy_bytes.h"
#include "gedcom/decimal.h"
#include "gedcom/tests/test_host.h"
#include "gedcom/wexmor_writer.h"

namespace pendrax::test {
namespace {

std::string Gedcom(std::initializer_list<std::string_view> records, std::string_view head = "")
{
    std::string text = "0 HEAD\r\n1 CHAR ANSI\r\n";
    text += head;
    for (std::string_view line : records) {
        text += line;
        text += "\r\n";
    }
    return text + "0 TRLR\r\n";
}

// Converts into the caller's host when one is passed, so the test can read its log and media
// afterwards; otherwise it uses a local host. A failed conversion fails the test with the log
// shown, yet the output is still returned.
std::string Convert(std::initializer_list<std::string_view> records, const ConvertOptions& options = {},
                    TestHost* hostOut = nullptr)
{
    TestHost local;
    TestHost& host = hostOut ? *hostOut : local;
    EXPECT_EQ(ConvertText(Gedcom(records), options, host), ConvertOk) << host.log;
    return host.output;
}

// With no records, the frame and header still come out whole: the system and version fall back to
// Unknown, the date to all zeros, and every total is 0.
TEST(GedcomOutputTest, DocumentFrameHeaderAndTotals)
{
    TestHost host;
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR ANSI\r\n0 TRLR\r\n", {}, host), ConvertOk);
    EXPECT_EQ(host.output,
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><wexmor "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"wexmor20.xsd\">"
              "<file><version>200</version><level>3</level></file>"
              "<header><exportingsystem>Unknown</exportingsystem><version>Unknown</version>"
              "<exported>0000-00-00</exported></header>"
              "<total><repositories>0</repositories><sources>0</sources><excerpts>0</excerpts>"
              "<eventtypes>0</eventtypes><persons>0</persons><assertions>0</assertions>"
              "<objectives>0</objectives><tasks>0</tasks></total></wexmor>");
}

TEST(GedcomOutputTest, HeaderNamesSystemVersionDateAndOwner)
{
    TestHost host;
    // The head's SOUR has a NAME under it, and the expected header takes that NAME as the system,
    // not the SOUR value.
    std::string head = "1 SOUR PAF\r\n2 VERS 2.2\r\n2 NAME Personal Ancestral File\r\n1 DATE 20 NOV 1992\r\n"
                       "2 TIME 13:05\r\n1 SUBM @U1@\r\n";
    ASSERT_EQ(ConvertText(
                  Gedcom({"0 @U1@ SUBM", "1 NAME Ann & Co", "1 ADDR 1 Main St", "2 CONT Springfield", "1 PHON 555",
                          "1 _EMAIL ann@example.org"},
                         head),
                  [] {
                      ConvertOptions options;
                      options.readExtensions = true;
                      return options;
                  }(),
                  host),
              ConvertOk);
    // The DATE and its TIME join into one value. The submitter named by HEAD's SUBM becomes the
    // owner: its ADDR value and CONT line become two address parts, each ended by lf, the phone
    // goes inside the address, and the ampersand is escaped.
    EXPECT_TRUE(Has(host.output,
                    "<header><exportingsystem>Personal Ancestral File</exportingsystem><version>2.2</version>"
                    "<exported>1992-11-20T13:05</exported><owner><name>Ann &amp; Co</name><address><ap>1 Main "
                    "St</ap><lf/><ap>Springfield</ap><lf/><phone>555</phone></address>"
                    "<email>ann@example.org</email></owner></header>"))
        << host.output;
}

// The file's date, a change date and a task's date are simple date elements as every other: with their calendar
// and era, and with their time.
TEST(GedcomOutputTest, TheFilesChangeAndTaskDatesCarryCalendarAndEra)
{
    // defaultGregorian gives every date without a calendar escape cal="gregorian"; the Julian
    // escape on the first change date overrides it.
    ConvertOptions options;
    options.defaultGregorian = true;
    options.readExtensions = true;
    TestHost host;
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 SOUR FamilyOrigins\r\n1 CHAR ANSI\r\n1 DATE 20 NOV 1992\r\n2 TIME 13:05\r\n"
                          "0 @I1@ INDI\r\n1 CHAN\r\n2 DATE @#DJULIAN@ 3 MAR 1700\r\n3 TIME 8:30\r\n"
                          "1 _TODO\r\n2 DESC Find baptism\r\n2 DATE 3 FEB 2004\r\n"
                          "0 @I2@ INDI\r\n1 CHAN\r\n2 DATE 44 BC\r\n0 TRLR\r\n",
                          options, host),
              ConvertOk)
        << host.log;
    // The time 8:30 is padded to 08:30. 44 BC is written as year 0044 with era before, and the
    // unknown month and day as 00.
    for (const char* element : {"<exported cal=\"gregorian\">1992-11-20T13:05</exported>",
                                "<change cal=\"julian\">1700-03-03T08:30</change>",
                                "<change cal=\"gregorian\" era=\"before\">0044-00-00</change>",
                                "<statusdate cal=\"gregorian\">2004-02-03</statusdate>"})
        EXPECT_TRUE(Has(host.output, element)) << element << "\n" << host.output;
}

TEST(GedcomOutputTest, PersonsNamesAndAliases)
{
    // With givenNameFirst, the text before the slashes is a given name; without it, as in the last
    // case here, that text is of unknown type.
    ConvertOptions split;
    split.givenNameFirst = true;
    // The first person has no NAME and the second has two, of which only the first has a citation.
    std::string output = Convert({"0 @I1@ INDI", "0 @I2@ INDI", "1 NAME John /Smith/ Jr.", "2 SOUR @S1@",
                                  "1 NAME Johnny", "1 SEX M", "0 @S1@ SOUR", "1 TITL Census"},
                                 split);
    // A person without a name gets one unknown part reading Unknown, and without SEX the sex is
    // unknown.
    EXPECT_TRUE(Has(output, "<person id=\"P1\" sex=\"unknown\"><personalname><np tp=\"unkw\">Unknown</np>"
                            "</personalname></person>"));
    // The slashes split the value into three parts: the blank before the first slash stays on the
    // given part, and the blank after the second slash stays on the last part.
    EXPECT_TRUE(Has(output, "<person id=\"P2\" sex=\"male\"><personalname><np tp=\"givn\">John </np>"
                            "<np tp=\"surn\">Smith</np><np tp=\"unkw\"> Jr.</np></personalname></person>"));
    // The first name has a citation: it is written again as an alias, and so is the second name.
    EXPECT_TRUE(Has(output, "<assertion id=\"A1\"><alias negative=\"false\"><personalname><np tp=\"givn\">John "
                            "</np><np tp=\"surn\">Smith</np><np tp=\"unkw\"> Jr.</np></personalname>"
                            "<personref>P2</personref></alias><excerptref>X1</excerptref></assertion>"));
    // The second name has no citation, so its alias carries no excerpt reference.
    EXPECT_TRUE(Has(output, "<assertion id=\"A2\"><alias negative=\"false\"><personalname><np tp=\"givn\">Johnny"
                            "</np></personalname><personref>P2</personref></alias></assertion>"));

    // Structured names take the parts under NAME in place of its value, so x is not written. Each
    // tag maps to one type: NPFX to pref, GIVN to givn, NICK to nick, SPFX to art, SURN to surn
    // and NSFX to sufx.
    ConvertOptions structured;
    structured.structuredNames = true;
    std::string parts = Convert({"0 @I1@ INDI", "1 NAME x", "2 NPFX Dr.", "2 GIVN Ann", "2 NICK Annie", "2 SPFX van",
                                 "2 SURN Berg", "2 NSFX PhD"},
                                structured);
    EXPECT_TRUE(Has(parts, "<personalname><np tp=\"pref\">Dr.</np><np tp=\"givn\">Ann</np><np tp=\"nick\">Annie"
                           "</np><np tp=\"art\">van</np><np tp=\"surn\">Berg</np><np tp=\"sufx\">PhD</np>"
                           "</personalname>"));
    // A name without parts under it is still its NAME value.
    std::string bare = Convert({"0 @I1@ INDI", "1 NAME Ann /Berg/"}, structured);
    // Here the options lack givenNameFirst, so the part before the slashes is of unknown type.
    EXPECT_TRUE(Has(bare, "<personalname><np tp=\"unkw\">Ann </np><np tp=\"surn\">Berg</np></personalname>"))
        << bare;
}

TEST(GedcomOutputTest, SourcesRepositoriesAndExcerpts)
{
    // Three repositories, one source record citing R3 with a call number, and three citations
    // under the person: two of S1 and one that names its source by text instead of a pointer.
    std::string output = Convert({"0 @R1@ REPO",
                                  "1 NAME First",
                                  "0 @R2@ REPO",
                                  "1 NAME Second",
                                  "0 @R3@ REPO",
                                  "1 NAME Third",
                                  "1 ADDR Main St",
                                  "1 WWW example.org",
                                  "0 @S1@ SOUR",
                                  "1 TITL Parish book",
                                  "1 REPO @R3@",
                                  "2 CALN 920.23",
                                  "0 @I1@ INDI",
                                  "1 SOUR @S1@",
                                  "2 PAGE p. 5",
                                  "2 QUAY 3",
                                  "2 DATA",
                                  "3 DATE (1 JAN 1850) & more",
                                  "3 TEXT Baptised <here>",
                                  "1 SOUR @S1@",
                                  "2 QUAY 0",
                                  "1 SOUR Family Bible",
                                  "2 QUAY 2"});
    // Repository ids follow the order of the records. An address of one line still ends with lf,
    // and WWW becomes uri.
    EXPECT_TRUE(Has(output, "<repository id=\"R3\"><name>Third</name><address><ap>Main St</ap><lf/></address>"
                            "<uri>example.org</uri></repository>"));
    // A source writes an empty author and an empty short title when the record has neither.
    EXPECT_TRUE(Has(output, "<source id=\"S1\"><author></author><title>Parish book</title><shorttitle>"
                            "</shorttitle><repositoryref ref=\"R3\"><callnumber>920.23</callnumber>"
                            "</repositoryref></source>"));
    // A citation by text makes a source of its own, S2, titled with that text.
    EXPECT_TRUE(Has(output, "<source id=\"S2\"><author></author><title>Family Bible</title><shorttitle>"
                            "</shorttitle></source>"));
    // The DATA date keeps its text, escaped like every other text.
    EXPECT_TRUE(Has(output, "<excerpt id=\"X1\"><text>1 JAN 1850) &amp; more:\r\nBaptised &lt;here&gt;</text>"
                            "<quality>98</quality><page>p. 5</page><sourceref>S1</sourceref></excerpt>"));
    // Each citation line becomes its own excerpt, in file order, even when two cite the same
    // source. QUAY 3 gives quality 98 and QUAY 0 gives 80, while QUAY 2 writes no quality at all.
    EXPECT_TRUE(Has(output, "<excerpt id=\"X2\"><quality>80</quality><sourceref>S1</sourceref></excerpt>"));
    EXPECT_TRUE(Has(output, "<excerpt id=\"X3\"><sourceref>S2</sourceref></excerpt>"));
    // The person refers to all three excerpts in the order of its citations.
    EXPECT_TRUE(Has(output, "<person id=\"P1\" sex=\"unknown\"><personalname><np tp=\"unkw\">Unknown</np>"
                            "</personalname><excerptref>X1</excerptref><excerptref>X2</excerptref>"
                            "<excerptref>X3</excerptref></person>"));
    // There are two sources: the record and the one made from text.
    EXPECT_TRUE(Has(output, "<sources>2</sources><excerpts>3</excerpts>"));
}

// Where the output has one place and the file gives more (repository citations of a source, phones and the
// like of an address), the first is written and each further one is logged as not converted.
TEST(GedcomOutputTest, SecondValuesForOnePlaceAreLoggedAsNotConverted)
{
    TestHost host;
    std::string output = Convert({"0 @R1@ REPO", "1 NAME First", "1 ADDR Main St", "1 PHON 111", "1 PHON 222",
                                  "1 WWW a.org", "1 WWW b.org", "0 @R2@ REPO", "1 NAME Second", "0 @S1@ SOUR",
                                  "1 REPO @R1@", "2 CALN 7", "1 REPO @R2@", "2 CALN 8"},
                                 {}, &host);
    // Only the first PHON and the first WWW of the repository are written.
    EXPECT_TRUE(Has(output, "<repository id=\"R1\"><name>First</name><address><ap>Main St</ap><lf/><phone>111</phone>"
                            "</address><uri>a.org</uri></repository>"))
        << output;
    // The source keeps only its first repository citation.
    EXPECT_TRUE(Has(output, "<repositoryref ref=\"R1\"><callnumber>7</callnumber></repositoryref>")) << output;
    EXPECT_EQ(host.log, "\r\nLine 7: Message 100\r\n1 PHON 222\r\n       ^\r\n"
                        "\r\nLine 9: Message 100\r\n1 WWW b.org\r\n      ^\r\n"
                        "\r\nLine 15: Message 100\r\n1 REPO @R2@\r\n           ^\r\n"
                        "The following lines were skipped:\r\n2 CALN 8\r\n\r\n");
}

// An address as a file writes it, under a repository (ADDR at level 1) and under a residence (level 2), and
// the lines that the address element holds.
struct AddressCase {
    // Names the case in the trace of each failure.
    const char* what;
    std::vector<std::string> lines; // the ADDR line and those under it, without their levels
    std::string parts;              // the address element's content up to its end
};

// Each case is converted twice, with the address under a repository and under a person's
// residence. The expected content must follow the opening address tag directly.
TEST(GedcomOutputTest, AddressPartsThatTheLinesLackBecomeLinesOnce)
{
    // Writes each expected part as an ap element followed by lf, then closes the address.
    const auto ap = [](std::initializer_list<const char*> lines) {
        std::string parts;
        for (const char* line : lines)
            parts += std::string("<ap>") + line + "</ap><lf/>";
        return parts + "</address>";
    };
    // The lines come first. A part follows only if no line holds it as whole words, compared
    // without regard to case, so "ut" matches "UT". A part found only inside a longer word, such
    // as CITY Southam within Southampton, is added. Parts that are equal once trimmed, such as
    // CITY and STAE both Dublin, are added once.
    const AddressCase cases[] = {
        {"the street on the ADDR line and every part under it, as gramps writes an event's address",
         {"ADDR 12 Elm Street", "ADR1 12 Elm Street", "ADR2 North Side", "CITY Springfield", "STAE Illinois",
          "POST 62701", "CTRY USA"},
         ap({"12 Elm Street", "North Side", "Springfield", "Illinois", "62701", "USA"})},
        {"an ADDR without a value",
         {"ADDR", "CITY Dublin", "CTRY Ireland"},
         ap({"Dublin", "Ireland"})},
        {"the lines and the parts saying the same, as gramps writes a repository's address",
         {"ADDR 1 Main St", "CONT Temple Bar", "CONT Dublin", "CONT D01", "CONT Ireland", "ADR1 1 Main St",
          "ADR2 Temple Bar", "CITY Dublin", "POST D01", "CTRY Ireland"},
         ap({"1 Main St", "Temple Bar", "Dublin", "D01", "Ireland"})},
        {"parts within the lines, whatever their case, and a part that the lines lack",
         {"ADDR 7108 South Pine Cone Street", "CONT Salt Lake City, UT 84121", "CONT USA", "ADR1 RSAC Software",
          "ADR2 7108 South Pine Cone Street", "CITY Salt Lake City", "STAE ut", "POST 84121", "CTRY usa"},
         ap({"7108 South Pine Cone Street", "Salt Lake City, UT 84121", "USA", "RSAC Software"})},
        {"parts found only within a word of a line, and one that is a word of it",
         {"ADDR 1 Southampton Road", "CITY Southam", "STAE UT", "CTRY road"},
         ap({"1 Southampton Road", "Southam", "UT"})},
        {"two parts of one text, and blanks around a part",
         {"ADDR Main Square", "CITY  Dublin ", "STAE Dublin"},
         ap({"Main Square", "Dublin"})},
        {"a line under a part is no line of the address",
         {"ADDR Kirkgate", "CITY Leeds", "CONT Yorkshire"},
         ap({"Kirkgate", "Leeds"})},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Level 1 puts ADDR directly under a REPO record; level 2 puts it under a RESI event of a
        // person.
        for (const int level : {1, 2}) {
            std::vector<std::string> records = {"0 @R1@ REPO", "1 NAME Archive"};
            if (level == 2)
                records = {"0 @I1@ INDI", "1 RESI"};
            // The ADDR line takes the base level and the lines after it one more. A CONT that
            // follows a part line, rather than the ADDR or another CONT, goes one level further
            // down, under that part. In the last case at level 1, ADDR is at 1, CITY at 2 and its
            // CONT at 3. rfind from position 0 only tests a prefix.
            for (std::size_t i = 0; i < c.lines.size(); ++i) {
                // The line under a part is one level below it.
                const bool underPart = i > 0 && c.lines[i].rfind("CONT", 0) == 0 &&
                                       c.lines[i - 1].rfind("CONT", 0) != 0 && c.lines[i - 1].rfind("ADDR", 0) != 0;
                records.push_back(std::to_string(level + (i == 0 ? 0 : 1) + (underPart ? 1 : 0)) + " " + c.lines[i]);
            }
            // The text is written out here because the records are a vector, which Gedcom does not
            // take.
            std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n";
            for (const std::string& line : records)
                gedcom += line + "\r\n";
            gedcom += "0 TRLR\r\n";
            TestHost host;
            ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk) << host.log;
            EXPECT_TRUE(Has(host.output, "<address>" + c.parts)) << host.output;
            // The parts are taken: none is logged as passed by.
            for (const char* tag : {"ADR1", "ADR2", "CITY", "STAE", "POST", "CTRY"})
                EXPECT_FALSE(Has(host.log, std::string(" ") + tag + " ")) << host.log;
        }
    }
}

TEST(GedcomOutputTest, EventsAttributesDatesPlacesAndEventTypes)
{
    TestHost host;
    ConvertOptions options;
    options.defaultGregorian = true;
    std::string output =
        Convert({"0 @I1@ INDI", "1 BIRT", "2 DATE ABT 44 BC", "2 PLAC Rome, , Latium ,Italy", "1 EVEN", "2 TYPE Duel",
                 "2 DATE BET 1850 AND @#DJULIAN@ 1860", "1 OCCU Smith & sons", "2 DATE FROM 1870 TO 1880",
                 "1 FACT tall", "1 NOTE A @@ sign", "1 BIRT", "2 DATE 1 JAN 1851/52"},
                options, &host);
    // BIRT gets an event type of class birth, and EVEN with TYPE Duel gets class other with the
    // TYPE as its description. The second BIRT reuses E1, and OCCU and FACT become attributes and
    // add no type, so the total stays 2.
    EXPECT_TRUE(Has(output, "<eventtype id=\"E1\" class=\"birth\"><description>Type1000</description>"
                            "<gedcomtag>BIRT</gedcomtag><roles>1</roles></eventtype>"
                            "<eventtype id=\"E2\" class=\"other\"><description>Duel</description>"
                            "<gedcomtag>EVEN</gedcomtag><roles>1</roles></eventtype><person"));
    // ABT and BC become the mod and era attributes. The place splits at commas: the empty part is
    // dropped, and so is a blank after a comma, but a blank before one stays, as "Latium " shows.
    EXPECT_TRUE(Has(output, "<event type=\"E1\"><principal>P1</principal><date><exact cal=\"gregorian\" "
                            "mod=\"about\" era=\"before\">0044-00-00</exact></date><place><pnp>Rome</pnp>"
                            "<pnp>Latium </pnp><pnp>Italy</pnp></place></event>"));
    // BET and AND give begin and end, each with its own calendar.
    EXPECT_TRUE(Has(output, "<date><begin cal=\"gregorian\">1850-00-00</begin><end cal=\"julian\">1860-00-00"
                            "</end></date>"));
    // FROM and TO give from and to, and the OCCU value is escaped.
    EXPECT_TRUE(Has(output, "<attribute><description>Type1030</description><textclass>work</textclass>"
                            "<text>Smith &amp; sons</text><personref>P1</personref><date><from cal=\"gregorian\">"
                            "1870-00-00</from><to cal=\"gregorian\">1880-00-00</to></date></attribute>"));
    EXPECT_TRUE(Has(output, "<attribute><description>Message 0</description><textclass>other</textclass>"
                            "<text>tall</text>"));
    // "@@" in a note becomes one "@".
    EXPECT_TRUE(Has(output, "<info><text>A @ sign</text><personref>P1</personref></info>"));
    // A double-dated year keeps both forms in the year field.
    EXPECT_TRUE(Has(output, "<exact cal=\"gregorian\">1851/52-01-01</exact>"));
    // The same tag and TYPE share one event type.
    EXPECT_TRUE(Has(output, "<eventtypes>2</eventtypes>"));
}

// What the family record cites follows each relationship and each event of the family, after what the event
// cites itself; the family's notes are information of its partners.
TEST(GedcomOutputTest, FamiliesCiteTheirRecordAfterEachRelationshipAndEvent)
{
    // F1 has both partners, two children, a record citation before and after the marriage, and a
    // note with its own citation; F2 has a child and a marriage but no partner.
    std::string output = Convert({"0 @H@ INDI", "0 @W@ INDI", "0 @C1@ INDI", "0 @C2@ INDI", "0 @S1@ SOUR",
                                  "0 @F1@ FAM", "1 HUSB @H@", "1 WIFE @W@", "1 CHIL @C1@", "1 CHIL @C2@",
                                  "1 SOUR @S1@", "2 PAGE 12", "1 MARR", "2 SOUR @S1@", "2 NOTE at home",
                                  "1 NOTE family note", "2 SOUR @S1@", "1 SOUR @S1@", "0 @F2@ FAM", "1 CHIL @C1@",
                                  "1 MARR"});
    std::string body = Body(output);
    // The citations in the order met: X1 and X4 the family's, X2 the marriage's, X3 the note's.
    EXPECT_TRUE(Has(body, "<assertion id=\"A1\"><relationship negative=\"false\"><relation>biological</relation>"
                          "<father>P1</father><mother>P2</mother><child>P3</child></relationship>"
                          "<excerptref>X1</excerptref><excerptref>X4</excerptref></assertion>"
                          "<assertion id=\"A2\"><relationship negative=\"false\"><relation>biological</relation>"
                          "<father>P1</father><mother>P2</mother><child>P4</child></relationship>"
                          "<excerptref>X1</excerptref><excerptref>X4</excerptref></assertion>"))
        << body;
    // The marriage cites its own citation first, then the family's two in file order, and its note
    // comes last.
    EXPECT_TRUE(Has(body, "<assertion id=\"A3\"><event type=\"E1\"><principal>P1</principal><principal>P2"
                          "</principal></event><excerptref>X2</excerptref><excerptref>X1</excerptref>"
                          "<excerptref>X4</excerptref><note>at home</note></assertion>"))
        << body;
    // The family note becomes information of both partners and carries its own citation X3, but
    // not the family's.
    EXPECT_TRUE(Has(body, "<assertion id=\"A4\"><info><text>family note</text><personref>P1</personref>"
                          "<personref>P2</personref></info><excerptref>X3</excerptref></assertion>"))
        << body;
    // A family of children and events needs no couple event; one without husband and wife writes nothing.
    EXPECT_FALSE(Has(output, "<gedcomtag>FAM</gedcomtag>")) << output;
    // F2 has no partner, so no assertion follows A4.
    EXPECT_FALSE(Has(body, "A5"));
    EXPECT_TRUE(Has(output, "<eventtype id=\"E1\" class=\"marriage\"><description>Type1039</description>"
                            "<gedcomtag>MARR</gedcomtag><roles>2</roles></eventtype>"));
    // Every citation line is an excerpt, four in all, though every one cites S1.
    EXPECT_TRUE(Has(output, "<excerpts>4</excerpts>"));
}

// "1 DIV N" says that the couple did not divorce: no divorce is written, and the log names the line.
TEST(GedcomOutputTest, AnEventWhoseValueIsNDidNotTakePlace)
{
    TestHost host;
    // A value of N counts whatever its case and trailing blanks, so "n " on DEAT works like "N" on
    // DIV. "No" on ENGA is no such value, and the engagement is written.
    std::string output = Convert({"0 @H@ INDI", "1 DEAT n ", "0 @W@ INDI", "0 @F1@ FAM", "1 HUSB @H@", "1 WIFE @W@",
                                  "1 DIV N", "2 DATE 1900", "1 MARR", "2 DATE 1890", "1 ENGA No"},
                                 {}, &host);
    EXPECT_FALSE(Has(output, "<gedcomtag>DIV</gedcomtag>")) << output;
    EXPECT_FALSE(Has(output, "<gedcomtag>DEAT</gedcomtag>")) << output;
    // With the divorce gone, the marriage is the first event type, E1.
    EXPECT_TRUE(Has(Body(output), "<event type=\"E1\"><principal>P1</principal><principal>P2</principal><date>"
                                  "<exact>1890-00-00</exact></date></event>"))
        << output;
    EXPECT_TRUE(Has(output, "<gedcomtag>ENGA</gedcomtag>")) << output;
    EXPECT_EQ(host.log, "\r\nLine 4: Message 100\r\n1 DEAT n \r\n       ^\r\n"
                        "\r\nLine 9: Message 100\r\n1 DIV N\r\n      ^\r\n"
                        "The following lines were skipped:\r\n2 DATE 1900\r\n\r\n");
}

// What an event line says of itself beyond "Y" is kept: it leads the event's note, with its CONC and CONT lines.
TEST(GedcomOutputTest, WhatAnEventLineSaysOfItselfLeadsItsNote)
{
    struct Case {
        std::vector<std::string> lines; // of a person P1, and a family of P1 after them
        const char* written;
    };
    // CONC joins without a break and CONT adds CRLF, even with a DATE between them. A trailing
    // blank is dropped. CAUS follows the value and gets a full stop. Y in either case, with or
    // without a blank, adds nothing. A family event's value is escaped like any text.
    const Case cases[] = {
        {{"1 EVEN White", "2 TYPE Race"}, "</event><note>White</note></assertion>"},
        {{"1 RESI Age: 57; Occu", "2 CONC pation: Farmer", "2 DATE 1880", "2 CONT Roll 666"},
         "</event><note>Age: 57; Occupation: Farmer\r\nRoll 666</note></assertion>"},
        {{"1 DEAT Whitesides Cemetery ", "2 CAUS fever", "2 NOTE own"},
         "</event><note>Whitesides Cemetery\r\nfever.\r\nown</note></assertion>"},
        {{"1 BIRT Y ", "2 NOTE born"}, "</event><note>born</note></assertion>"},
        {{"1 BIRT y"}, "<principal>P1</principal></event></assertion>"},
        {{"0 @F1@ FAM", "1 HUSB @I1@", "1 MARR St. Mary's", "2 DATE 1900"},
         "</date></event><note>St. Mary&apos;s</note></assertion>"},
    };
    ConvertOptions options;
    // With eventExtras at 2, the extras go into the note and nothing is logged for them.
    options.eventExtras = 2;
    for (const Case& c : cases) {
        // Each case adds its lines after person I1; the family case starts a record of its own.
        std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n";
        for (const std::string& line : c.lines)
            gedcom += line + "\r\n";
        gedcom += "0 TRLR\r\n";
        TestHost host;
        ASSERT_EQ(ConvertText(gedcom, options, host), ConvertOk) << gedcom;
        EXPECT_TRUE(Has(host.output, c.written)) << gedcom << host.output;
        EXPECT_EQ(host.log, "") << gedcom;
    }
}

// Long names, places and types go out whole: the import keeps in free text what the database's fields cannot
// hold, and a cut here would lose it without a trace.
TEST(GedcomOutputTest, LongNamesPlacesAndTypesGoOutWhole)
{
    // The given name, the place and the event type are each 300 characters long.
    const std::string given(300, 'g'), town(300, 't'), type(300, 'y');
    const std::string name = "1 NAME " + given + " /Smith/", place = "2 PLAC " + town, typeLine = "2 TYPE " + type;
    std::string output = Convert({"0 @I1@ INDI", name, "1 EVEN", typeLine, place});
    // The blank before the surname stays on the given part.
    EXPECT_TRUE(Has(output, ">" + given + " <")) << output;
    EXPECT_TRUE(Has(output, ">" + town + "<")) << output;
    EXPECT_TRUE(Has(output, "<description>" + type + "</description>")) << output;
}

// A family's event of a tag that persons have too is a type of its own with two principals.
TEST(GedcomOutputTest, FamilyEventsOfPersonTagsAreCoupleEvents)
{
    // The person and the family both have a CENS and an EVEN of TYPE Fair.
    std::string output = Convert({"0 @H@ INDI", "1 CENS", "2 DATE 1900", "1 EVEN", "2 TYPE Fair", "0 @W@ INDI",
                                  "0 @F1@ FAM", "1 HUSB @H@", "1 WIFE @W@", "1 CENS", "2 DATE 1910", "1 EVEN",
                                  "2 TYPE Fair"});
    EXPECT_TRUE(Has(output, "<eventtype id=\"E1\" class=\"census\"><description>Type1017</description>"
                            "<gedcomtag>CENS</gedcomtag><roles>1</roles></eventtype>"));
    EXPECT_TRUE(Has(output, "<eventtype id=\"E2\" class=\"other\"><description>Fair</description>"
                            "<gedcomtag>EVEN</gedcomtag><roles>1</roles></eventtype>"));
    // The family's CENS gets a type of its own with two roles, although E1 has the same tag and
    // class.
    EXPECT_TRUE(Has(output, "<eventtype id=\"E3\" class=\"census\"><description>Type1017</description>"
                            "<gedcomtag>CENS</gedcomtag><roles>2</roles></eventtype>"));
    EXPECT_TRUE(Has(output, "<eventtype id=\"E4\" class=\"other\"><description>Fair</description>"
                            "<gedcomtag>EVEN</gedcomtag><roles>2</roles></eventtype>"));
    // The couple event names the husband, then the wife, as principals.
    EXPECT_TRUE(Has(Body(output), "<event type=\"E3\"><principal>P1</principal><principal>P2</principal>"));
}

// A family without a child or an event of its own is carried by a couple event, which cites what the family
// record cites; its notes are information of both partners. A family of one partner has a couple event only
// to carry its citations.
TEST(GedcomOutputTest, CouplesWithoutChildrenOrEventsStayCouples)
{
    TestHost host;
    std::string output =
        Convert({"0 @I1@ INDI", "0 @I2@ INDI", "0 @S1@ SOUR", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 SOUR @S1@",
                 "1 NOTE met in Bergen", "0 @F2@ FAM", "1 HUSB @I2@", "1 WIFE @I1@", "0 @F3@ FAM", "1 HUSB @I1@",
                 "1 SOUR @S1@", "0 @F4@ FAM", "1 WIFE @I2@", "1 NOTE alone"},
                {}, &host);
    std::string body = Body(output);
    // The couple event stands for the family record: its type carries the tag FAM.
    EXPECT_TRUE(Has(output, "<eventtype id=\"E1\" class=\"other\"><description>Type1051</description>"
                            "<gedcomtag>FAM</gedcomtag><roles>2</roles></eventtype>"));
    // F2 has F1's partners the other way round, yet it shares type E1, so there is no second type.
    EXPECT_FALSE(Has(output, "<eventtype id=\"E2\""));
    // F1's couple event cites the family's source. F2's names its husband first, here P2. F3 has
    // one partner and a citation, so its event has one principal. F4 has one partner and only a
    // note, so it writes information and no couple event.
    EXPECT_TRUE(Has(output, "<assertion id=\"A1\"><event type=\"E1\"><principal>P1</principal><principal>P2"
                          "</principal></event><excerptref>X1</excerptref></assertion>"
                          "<assertion id=\"A2\"><info><text>met in Bergen</text><personref>P1</personref>"
                          "<personref>P2</personref></info></assertion>"
                          "<assertion id=\"A3\"><event type=\"E1\"><principal>P2</principal><principal>P1"
                          "</principal></event></assertion>"
                          "<assertion id=\"A4\"><event type=\"E1\"><principal>P1</principal></event>"
                          "<excerptref>X2</excerptref></assertion>"
                          "<assertion id=\"A5\"><info><text>alone</text><personref>P2</personref></info>"
                          "</assertion><total>"))
        << body;
    // None of these families is logged, not even those with one partner.
    EXPECT_EQ(host.log, "");

    // A family with a child or an event writes no couple event.
    std::string other = Convert({"0 @I1@ INDI", "0 @I2@ INDI", "0 @I3@ INDI", "0 @F1@ FAM", "1 HUSB @I1@",
                                 "1 WIFE @I2@", "1 MARR", "0 @F2@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@"});
    // F1 has a marriage and F2 has a child, so neither needs a couple event.
    EXPECT_FALSE(Has(other, "<gedcomtag>FAM</gedcomtag>")) << other;
}

TEST(GedcomOutputTest, ChildrenLinksByPedigreeOnceAndOnlyToPersonsOfTheFile)
{
    struct Case {
        std::string_view pedigree;
        std::string_view relation;
    };
    // No PEDI and PEDI birth both give biological; adopted in either case gives adoptive, foster
    // gives foster, and any other value gives other.
    const Case cases[] = {
        {"", "biological"},
        {"2 PEDI birth", "biological"},
        {"2 PEDI adopted", "adoptive"},
        {"2 PEDI ADOPTED", "adoptive"},
        {"2 PEDI foster", "foster"},
        {"2 PEDI sealing", "other"},
    };
    for (const Case& c : cases) {
        TestHost host;
        // I2 is a child of F1 by the pedigree under test, and of an F2 with PEDI foster that the
        // text does not contain; the relationship to F1 takes only the PEDI under its own FAMC.
        std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n0 @I2@ INDI\r\n1 FAMC @F1@\r\n";
        if (!c.pedigree.empty())
            gedcom += std::string(c.pedigree) + "\r\n";
        // F1 lists I2 twice and also names I9, who has no record.
        gedcom += "1 FAMC @F2@\r\n2 PEDI foster\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I2@\r\n1 CHIL @I9@\r\n"
                  "1 CHIL @I2@\r\n0 TRLR\r\n";
        ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk) << c.pedigree;
        std::string body = Body(host.output);
        EXPECT_TRUE(Has(body, "<assertion id=\"A1\"><relationship negative=\"false\"><relation>" +
                                  std::string(c.relation) +
                                  "</relation><father>P1</father><child>P2</child></relationship></assertion>"))
            << c.pedigree << body;
        // The repeated child gives no second relationship, the missing one none at all.
        EXPECT_FALSE(Has(body, "A2")) << c.pedigree;
        EXPECT_FALSE(Has(body, "P0")) << c.pedigree;
        // CHIL @I9@ is the eleventh line of the text, or the twelfth when the PEDI line is added.
        int chilLine = c.pedigree.empty() ? 11 : 12;
        EXPECT_EQ(host.log, "\r\nError on line " + std::to_string(chilLine) + ": Message 17\r\n1 CHIL @I9@\r\n")
            << c.pedigree;
    }
}

TEST(GedcomOutputTest, AdoptionEventsNameTheAdoptingParents)
{
    struct Case {
        std::string_view adoptedBy; // the ADOP line under the event's FAMC, "" for none
        std::string_view relationships;
    };
    // Both partners are adoptive parents in one relationship.
    const std::string both = "<relationship negative=\"false\"><relation>adoptive</relation><father>P1</father>"
                             "<mother>P2</mother><child>P3</child></relationship>";
    // No ADOP value and BOTH both make both partners adoptive. HUSB gives an adoptive relationship
    // to the father and a second, biological one to the mother; WIFE gives the reverse.
    const Case cases[] = {
        {"", both},
        {"3 ADOP BOTH", both},
        {"3 ADOP HUSB",
         "<relationship negative=\"false\"><relation>adoptive</relation><father>P1</father><child>P3</child>"
         "</relationship></assertion><assertion id=\"A3\"><relationship negative=\"false\"><relation>biological"
         "</relation><mother>P2</mother><child>P3</child></relationship>"},
        {"3 ADOP WIFE",
         "<relationship negative=\"false\"><relation>biological</relation><father>P1</father><child>P3</child>"
         "</relationship></assertion><assertion id=\"A3\"><relationship negative=\"false\"><relation>adoptive"
         "</relation><mother>P2</mother><child>P3</child></relationship>"},
    };
    for (const Case& c : cases) {
        TestHost host;
        // The adoption event names the family by a FAMC under it, while the person's own FAMC
        // carries no PEDI.
        std::string adoption = "1 ADOP\r\n2 DATE 1850\r\n2 FAMC @F1@\r\n";
        if (!c.adoptedBy.empty())
            adoption += std::string(c.adoptedBy) + "\r\n";
        // The FAMC line may come before or after the event; it names no pedigree here.
        const std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 SEX M\r\n0 @I2@ INDI\r\n1 SEX F\r\n"
                                   "0 @I3@ INDI\r\n1 FAMC @F1@\r\n" + adoption +
                                   "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 MARR\r\n0 TRLR\r\n";
        ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk) << c.adoptedBy;
        EXPECT_TRUE(Has(Body(host.output), std::string(c.relationships))) << c.adoptedBy << Body(host.output);
        // Nothing is logged in any case.
        EXPECT_EQ(host.log, "") << c.adoptedBy;
    }
}

TEST(GedcomOutputTest, CouplesOfAChildOfTwoFamiliesKeepTheirPairing)
{
    // Sam is the child of Tom and Ann and of Bob and Eve; neither couple has an event. Each couple keeps its
    // pairing as a couple event, which the couple of a child of one family only does not need.
    std::string output = Convert({"0 @I1@ INDI", "1 SEX M", "0 @I2@ INDI", "1 SEX F", "0 @I3@ INDI", "0 @I4@ INDI",
                                  "1 SEX M", "0 @I5@ INDI", "1 SEX F", "0 @I6@ INDI", "0 @F1@ FAM", "1 HUSB @I1@",
                                  "1 WIFE @I2@", "1 CHIL @I3@", "0 @F2@ FAM", "1 HUSB @I4@", "1 WIFE @I5@",
                                  "1 CHIL @I3@", "0 @F3@ FAM", "1 HUSB @I1@", "1 WIFE @I5@", "1 CHIL @I6@"});
    std::string body = Body(output);
    // One couple type, tagged FAM with two roles, serves both couples.
    EXPECT_TRUE(Has(output, "<gedcomtag>FAM</gedcomtag><roles>2</roles>")) << output;
    EXPECT_TRUE(Has(body, "<event type=\"E1\"><principal>P1</principal><principal>P2</principal></event>")) << body;
    EXPECT_TRUE(Has(body, "<event type=\"E1\"><principal>P4</principal><principal>P5</principal></event>")) << body;
    // The child of I1 and I5 belongs to one family only, so F3 writes no couple event.
    EXPECT_FALSE(Has(body, "<principal>P1</principal><principal>P5</principal>")) << body;
}

TEST(GedcomOutputTest, InterpretedDatesKeepTheirPhraseInTheNote)
{
    TestHost host;
    // Each INT date has its phrase in parentheses after the date.
    std::string body = Body(Convert({"0 @I1@ INDI", "1 BIRT", "2 DATE INT 31 DEC 1997 (12/31/97)", "2 NOTE born",
                                     "1 OCCU smith", "2 DATE INT ABT 1900 (about the war)"},
                                    {}, &host));
    // Either form of the exact date passes.
    EXPECT_TRUE(Has(body, "<exact cal=\"gregorian\">1997-12-31</exact>") || Has(body, "<exact>1997-12-31</exact>"))
        << body;
    // The phrase leads the note, before the event's own NOTE, joined by CRLF.
    EXPECT_TRUE(Has(body, "<note>(12/31/97)\r\nborn</note>")) << body;
    // A modifier before the date is kept in an INT date.
    EXPECT_TRUE(Has(body, "<exact mod=\"about\">1900-00-00</exact>")) << body;
    EXPECT_TRUE(Has(body, "<note>(about the war)</note>")) << body;
    // The interpreted dates are also logged.
    EXPECT_TRUE(Has(host.log, "Message 22")) << host.log;
}

TEST(GedcomOutputTest, FamiliesWithoutPartnersAndMissingPartnersAreLogged)
{
    TestHost host;
    // F1 has children but no partners, and F2 names a husband I8 who has no record.
    std::string output = Convert({"0 @I1@ INDI", "0 @I2@ INDI", "0 @F1@ FAM", "1 CHIL @I1@", "1 CHIL @I2@",
                                  "0 @F2@ FAM", "1 HUSB @I8@", "1 WIFE @I2@", "1 CHIL @I1@"},
                                 {}, &host);
    std::string body = Body(output);
    // F2 still relates its wife to the child.
    EXPECT_TRUE(Has(body, "<relation>biological</relation><mother>P2</mother><child>P1</child>")) << body;
    EXPECT_FALSE(Has(body, "<father>"));
    // The family without partners is logged at its record line, the fifth; the missing husband is
    // logged at his HUSB line.
    EXPECT_EQ(host.log, "\r\nError on line 5: Message 16\r\n0 @F1@ FAM\r\n"
                        "\r\nError on line 9: Message 17\r\n1 HUSB @I8@\r\n");
}

// A pointer to a source, note, media object or repository that the file lacks is logged once, at the first line
// that names it; a record that comes later in the file is found.
TEST(GedcomOutputTest, PointersToRecordsTheFileLacksAreLoggedOnce)
{
    TestHost host;
    // S7, N5, O4 and R9 have no records; S1 and N1 come after the lines that name them.
    std::string output = Convert({"0 @I1@ INDI", "1 SOUR @S7@", "1 SOUR @S1@", "1 NOTE @N5@", "1 OBJE @O4@",
                                  "1 BIRT", "2 SOUR @S7@", "2 NOTE @N1@", "0 @S1@ SOUR", "1 REPO @R9@", "0 @N1@ NOTE",
                                  "0 @I2@ INDI", "1 NOTE @N5@", "2 SOUR @S1@"},
                                 {}, &host);
    // S7 is logged only at its first line, not again under BIRT, and N5 is not logged again under
    // I2; R9 is logged at the REPO line of S1.
    EXPECT_EQ(host.log, "\r\nError on line 4: Message 8\r\n1 SOUR @S7@\r\n"
                        "\r\nError on line 6: Message 8\r\n1 NOTE @N5@\r\n"
                        "\r\nError on line 7: Message 8\r\n1 OBJE @O4@\r\n"
                        "\r\nError on line 12: Message 8\r\n1 REPO @R9@\r\n");
    // The citation of S1 finds its source even though the record comes later.
    EXPECT_TRUE(Has(output, "<excerpt id=\"X2\"><sourceref>S1</sourceref></excerpt>")) << output;
}

// A record whose cross-reference an earlier record of its kind has is still written, and logged: the links that
// name the cross-reference go to the earlier record.
TEST(GedcomOutputTest, ARecordWithAnEarlierRecordsCrossReferenceIsLogged)
{
    TestHost host;
    // Two records share I1, and X1 is used by one source and by two notes.
    std::string output = Convert({"0 @I1@ INDI", "1 NAME First", "0 @I1@ INDI", "1 NAME Second", "0 @X1@ SOUR",
                                  "0 @X1@ NOTE", "0 @X1@ NOTE", "0 @F1@ FAM", "1 HUSB @I1@", "1 SOUR @X1@"},
                                 {}, &host);
    // The second I1 and the second NOTE of X1 are logged. The first NOTE of X1 is not, because a
    // source and a note are different kinds.
    EXPECT_EQ(host.log, "\r\nError on line 5: Message 23\r\n0 @I1@ INDI\r\n           ^\r\n"
                        "\r\nError on line 9: Message 23\r\n0 @X1@ NOTE\r\n           ^\r\n");
    // The second I1 is still written, as P2.
    EXPECT_TRUE(Has(output, "<person id=\"P2\" sex=\"unknown\"><personalname><np tp=\"unkw\">Second</np>"))
        << output;
    // HUSB @I1@ goes to the first record, P1, and SOUR @X1@ goes to the source.
    EXPECT_TRUE(Has(Body(output), "<principal>P1</principal></event><excerptref>X1</excerptref>")) << output;
}

TEST(GedcomOutputTest, ExtrasAndPersonNumbersGoIntoNotes)
{
    ConvertOptions options;
    options.eventExtras = 2;
    options.personNumbers = 2;
    TestHost host;
    std::string output = Convert({"0 @I1@ INDI", "1 BIRT", "2 AGE 0", "2 CAUS fever", "1 AFN 12", "1 RIN 7", "1 CHAN",
                                  "2 DATE 5 MAR 2001", "3 TIME 10:30:05"},
                                 options, &host);
    // AFN and RIN each become a sentence of the person's note, written before the change date with
    // its seconds.
    EXPECT_TRUE(Has(output, "<note>Ancestry file number 12.\r\nAutomated record ID 7.</note>"
                            "<change>2001-03-05T10:30:05</change></person>"));
    // AGE 0 is written even though it is zero, followed by CAUS.
    EXPECT_TRUE(Has(output, "</event><note>Age 0.\r\nfever.</note></assertion>"));
    EXPECT_EQ(host.log, "");

    // With the default options, the same lines are logged as not converted instead.
    TestHost logged;
    Convert({"0 @I1@ INDI", "1 BIRT", "2 AGE 0", "1 AFN 12"}, {}, &logged);
    EXPECT_TRUE(Has(logged.log, "\r\nLine 5: Message 100\r\n2 AGE 0\r\n      ^\r\n"));
    EXPECT_TRUE(Has(logged.log, "\r\nLine 6: Message 100\r\n1 AFN 12\r\n      ^\r\n"));
}

TEST(GedcomOutputTest, MediaLinksRecordsCopiesAndInlineData)
{
    // copyObjectFiles 1 copies a readable file to the current folder and still embeds its bytes.
    ConvertOptions copy;
    copy.copyObjectFiles = 1;
    TestHost host;
    // The test host's media hold only this file.
    host.media.files["D:\\pics\\a.jpg"] = "abc";
    std::string output = Convert({"0 @M1@ OBJE", "1 FILE D:\\pics\\a.jpg", "1 TITL A & B", "0 @M2@ OBJE",
                                  "1 FILE D:\\pics\\missing.jpg", "0 @I1@ INDI", "1 OBJE @M1@", "1 OBJE @M2@",
                                  "1 OBJE @M9@", "1 OBJE", "2 FILE E:\\x.gif", "2 TITL inline"},
                                 copy, &host);
    // The readable file is named by its copy and by its path as written, with its bytes embedded.
    // The missing file keeps only its path. The pointer to M9 writes no object. The inline link,
    // whose file the host does not hold, is written by its path as the external file.
    EXPECT_TRUE(Has(output, "<object><externalfile>C:\\current\\a.jpg</externalfile><originalfile>D:\\pics\\a.jpg"
                            "</originalfile><bin>YWJj</bin><title>A &amp; B</title></object>"
                            "<object><originalfile>D:\\pics\\missing.jpg</originalfile><title></title></object>"
                            "<object><externalfile>E:\\x.gif</externalfile><title>inline</title></object>"));

    // A copy that fails names no copy; the bytes are embedded instead.
    TestHost failing;
    failing.media.files["D:\\pics\\a.jpg"] = "abc";
    failing.media.copyFails = true;
    std::string embedded =
        Convert({"0 @M1@ OBJE", "1 FILE D:\\pics\\a.jpg", "0 @I1@ INDI", "1 OBJE @M1@"}, copy, &failing);
    EXPECT_TRUE(Has(embedded, "<object><originalfile>D:\\pics\\a.jpg</originalfile><bin>YWJj</bin><title>"
                              "</title></object>"));

    // Inline data is decoded into a temporary file whose type keeps only letters and digits.
    TestHost blob;
    // The FORM value carries dots and slashes, and the two CONT lines are decoded into one
    // temporary file.
    std::string decoded = Convert(
        {"0 @M1@ OBJE", "1 FORM ../x.j\\pg", "1 BLOB", "2 CONT HE.0", "2 CONT HE.0x", "0 @I1@ INDI", "1 OBJE @M1@"}, {},
        &blob);
    ASSERT_EQ(blob.media.temporary.size(), 1u);
    const auto& [name, bytes] = *blob.media.temporary.begin();
    EXPECT_TRUE(name.starts_with("OBJ")) << name;
    // Only the letters and digits of the FORM remain in the extension.
    EXPECT_TRUE(name.ends_with(".xjpg")) << name;
    // "OBJ", five more characters and ".xjpg" make 13.
    EXPECT_EQ(name.size(), 3 + 5 + 5u);
    EXPECT_EQ(bytes, std::string("M\0\x02M\0\x02", 6));
}

TEST(GedcomOutputTest, OneMediaFileIsReadAndEmbeddedOnceForAllItsLinks)
{
    TestHost host;
    // A 1 MiB file, linked by 200 records and once more inline.
    host.media.files["D:\\pics\\big.jpg"] = std::string(1 << 20, 'x');
    std::string gedcom = "0 HEAD\r\n1 CHAR ANSI\r\n0 @M1@ OBJE\r\n1 FILE D:\\pics\\big.jpg\r\n";
    for (int i = 1; i <= 200; ++i)
        gedcom += "0 @I" + std::to_string(i) + "@ INDI\r\n1 OBJE @M1@\r\n";
    // An inline link naming the same file refers to it too.
    gedcom += "0 @I201@ INDI\r\n1 OBJE\r\n2 FILE D:\\pics\\big.jpg\r\n0 TRLR\r\n";
    ASSERT_EQ(ConvertText(gedcom, {}, host), ConvertOk);
    // The file is read only once.
    EXPECT_EQ(host.media.read, std::vector<std::string>{"D:\\pics\\big.jpg"});
    // 54 bytes encode to one full line of 72 characters, so finding that line shows the data was
    // embedded.
    std::string encodedLine = EncodeBase64(std::string(54, 'x'));
    size_t first = host.output.find(encodedLine);
    ASSERT_NE(first, std::string::npos);
    // No second bin element exists.
    EXPECT_EQ(host.output.find("<bin>", host.output.find("<bin>") + 1), std::string::npos);
    // The base64 of 1 MiB alone is about 1.33 MiB, so a bound of 1.5 MiB leaves no room for a
    // second copy.
    EXPECT_LT(host.output.size(), (1u << 20) * 3 / 2);
    size_t links = 0;
    // Each hit moves the search one character on, so every link is counted once.
    for (size_t at = 0;
         (at = host.output.find("<originalfile>D:\\pics\\big.jpg</originalfile>", at)) != std::string::npos; ++at)
        ++links;
    // The 200 pointer links and the inline one each keep the path.
    EXPECT_EQ(links, 201u);
    EXPECT_EQ(host.log, "");
}

TEST(GedcomOutputTest, DevicesAreLeftOutAndLargeFilesLinkedByName)
{
    TestHost host;
    // The root of a drive and a pipe are not regular files. The scan's reported size is one byte
    // over the embed limit although its content is short, so the size comes from the report and
    // not from reading.
    host.media.notRegular = {"C:\\", "\\\\.\\PIPE\\x"};
    host.media.files["D:\\scan.tif"] = "tiny";
    host.media.sizes["D:\\scan.tif"] = kMediaEmbedLimit + 1;
    host.media.files["D:\\ok.jpg"] = "abc";
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 CHAR ANSI\r\n0 @M1@ OBJE\r\n1 FILE C:\\\r\n1 TITL root\r\n0 @I1@ INDI\r\n"
                          "1 OBJE @M1@\r\n1 OBJE @M1@\r\n1 OBJE\r\n2 FILE D:\\scan.tif\r\n1 OBJE\r\n"
                          "2 FILE \\\\.\\PIPE\\x\r\n1 OBJE\r\n2 FILE D:\\ok.jpg\r\n0 TRLR\r\n",
                          {}, host),
              ConvertOk);
    // Only the file that is regular and small enough is read.
    EXPECT_EQ(host.media.read, std::vector<std::string>{"D:\\ok.jpg"});
    // The device record is logged once although it is linked twice. The large file gets an entry
    // of its own, and each entry quotes the FILE line without its level.
    EXPECT_EQ(host.log, "\r\nError on line 4: Message 18\r\nFILE C:\\\r\n"
                        "\r\nError on line 10: Message 19\r\nFILE D:\\scan.tif\r\n"
                        "\r\nError on line 12: Message 18\r\nFILE \\\\.\\PIPE\\x\r\n");
    // Both links to the device write an object with only the title. The large file keeps its path
    // without bytes, and the pipe writes an empty object.
    EXPECT_TRUE(Has(host.output, "<object><title>root</title></object><object><title>root</title></object>"
                                 "<object><originalfile>D:\\scan.tif</originalfile><title></title></object>"
                                 "<object><title></title></object>"
                                 "<object><originalfile>D:\\ok.jpg</originalfile><bin>YWJj</bin>"));
}

TEST(GedcomOutputTest, FailureWhileWritingDiscardsTheOutputAndTemporaryFilesGo)
{
    TestHost host;
    host.media.files["D:\\a.jpg"] = "abc";
    // Reading the linked file throws, while the BLOB leaves a temporary file to clean up.
    host.media.readThrows = true;
    const char gedcom[] = "0 HEAD\r\n1 CHAR ANSI\r\n0 @M1@ OBJE\r\n1 FORM gif\r\n1 BLOB\r\n2 CONT .HE.0\r\n"
                          "0 @I1@ INDI\r\n1 OBJE @M1@\r\n1 OBJE\r\n2 FILE D:\\a.jpg\r\n0 TRLR\r\n";
    // The failure is reported as a read failure, and whatever was written is discarded.
    EXPECT_EQ(ConvertText(gedcom, {}, host), ConvertReadFailed);
    EXPECT_TRUE(host.outputDiscarded);
    EXPECT_EQ(host.output, "");
    // Temporary files go on failure, just as on success.
    EXPECT_TRUE(host.media.temporariesRemoved);

    TestHost fine;
    fine.media.files["D:\\a.jpg"] = "abc";
    EXPECT_EQ(ConvertText(gedcom, {}, fine), ConvertOk);
    EXPECT_FALSE(fine.outputDiscarded);
    EXPECT_TRUE(fine.media.temporariesRemoved);
}

TEST(GedcomOutputTest, TasksOfTheProgramThatWritesThemInTheFormsTheReaderTakes)
{
    ConvertOptions options;
    options.readExtensions = true;
    TestHost host;
    ASSERT_EQ(ConvertText("0 HEAD\r\n1 SOUR FamilyOrigins\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n0 @I2@ INDI\r\n"
                          "1 _TODO\r\n2 DESC Find baptism\r\n2 DATE 3 FEB 2004\r\n2 NOTE try parish\r\n0 TRLR\r\n",
                          options, host),
              ConvertOk);
    // DESC becomes the title and NOTE the problem. The task refers to its person, starts with
    // status new and takes its DATE as the status date. Tasks come last, before the totals, with a
    // plain number as the id.
    EXPECT_TRUE(Has(host.output, "<task id=\"1\"><title>Find baptism</title><problem>try parish</problem>"
                                 "<personref>P2</personref><status>new</status><statusdate>2004-02-03"
                                 "</statusdate></task><total>"));
    EXPECT_TRUE(Has(host.output, "<tasks>1</tasks>"));
}

TEST(GedcomOutputTest, EncodingHelpers)
{
    // The five markup characters become entities; "@@" becomes one "@", and a lone "@" stays.
    EXPECT_EQ(EscapeGedcomText("a<b>&\"c'@@d@"), "a&lt;b&gt;&amp;&quot;c&apos;@d@");
    // Control characters that XML readers refuse become blanks; tab and line ends stay.
    EXPECT_EQ(EscapeGedcomText("a\x01"
                               "b\tc\x1F\x0B\r\nd"),
              "a b\tc  \r\nd");
    // 54 bytes make exactly one line of 72 characters. At 55 the line breaks with CRLF, and the
    // last byte makes a group of four characters with two pads.
    EXPECT_EQ(EncodeBase64(std::string(54, 'x')).size(), 72u);
    std::string two = EncodeBase64(std::string(55, 'x'));
    EXPECT_EQ(two.substr(72, 2), "\r\n");
    EXPECT_EQ(two.substr(74), "eA==");
    // With true as the second argument, the year -44 is written 0044, without a sign.
    SimpleDate date;
    date.year = -44;
    date.month = 3;
    date.day = 15;
    EXPECT_EQ(FormatSimpleDate(date, true), "0044-03-15");
}

// Ids, dates and the log's line numbers are written as printf's "%0<width>i" writes them.
TEST(GedcomOutputTest, NumbersAreWrittenAsPrintfWritesThem)
{
    struct Case {
        int value;
        int width;
        const char* text;
    };
    // The width pads with zeros and the minus sign counts toward it, so -5 at width 4 gives
    // "-005". A number longer than its width is not cut, and the lowest int comes out whole.
    const Case cases[] = {{0, 0, "0"},         {7, 0, "7"},         {1234567, 0, "1234567"}, {5, 2, "05"},
                          {12, 2, "12"},       {123, 2, "123"},     {44, 4, "0044"},         {-5, 2, "-5"},
                          {-5, 4, "-005"},     {-1, 0, "-1"},       {2147483647, 0, "2147483647"},
                          {-2147483647 - 1, 0, "-2147483648"},     {-2147483647 - 1, 4, "-2147483648"}};
    for (const Case& c : cases) {
        // 16 characters hold the longest case, the 11 of the lowest int.
        char text[16];
        // FormatDecimal returns the count of characters it wrote, which bounds the string.
        EXPECT_EQ(std::string(text, FormatDecimal(text, c.value, c.width)), c.text) << c.value << " " << c.width;
    }
}

// Short copies are made inline in pieces that overlap: every size copies its bytes and touches none beside them.
TEST(GedcomOutputTest, CopiesOfEverySizeTakeTheirBytesOnly)
{
    const std::string from = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    // Every size from 0 to 40 is tried.
    for (size_t size = 0; size <= 40; ++size) {
        std::string to(48, '.');
        // The target starts two bytes into its buffer and the source one byte into its own; the
        // dots on both sides show any byte written outside the copy.
        CopyBytes(to.data() + 2, from.data() + 1, size);
        // Two dots, the copied bytes, then dots up to the 48 characters of the buffer.
        EXPECT_EQ(to, ".." + from.substr(1, size) + std::string(46 - size, '.')) << size;
    }
}

} // namespace
} // namespace pendrax::test
