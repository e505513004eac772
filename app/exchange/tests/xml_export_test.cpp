// The GEDML and GEDCOM 6 XML exports: their elements for small databases imported from GEDCOM texts or
// built through the record classes, stored texts that would break the markup, the dates, the choice of
// child and parents, what the include flags leave out, the run's failures; and every document, those of
// the GEDCOM test files among them, read by xmllint: well-formed, its characters the ones stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "core/database.h"
#include "core/date_format.h"
#include "core/event_type.h"
#include "core/event_type_tables.h"
#include "core/write_transaction.h"
#include "exchange/export_run.h"
#include "exchange/export_text.h"
#include "exchange/gedcom6_writer.h"
#include "exchange/gedcom_lines.h"
#include "exchange/gedml_writer.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/gedcom_test_support.h"
#include "exchange/tests/import_test_support.h"
#include "platform/file.h"
#include "settings/settings.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

using import_test::GedcomRun;
using import_test::GedcomToday;
using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

// The part of `text` from `start` up to the end of the first `end` after it; "" when `start` is not there.
std::string Record(const std::string& text, const std::string& start, const std::string& end)
{
    // Returns the span from the first `start` through the first `end` found at or after it. For
    // example, with text "a<X>b</X>c", start "<X>" and end "</X>", `from` is 1 and `to` is 5, so
    // the length is 5 + 4 - 1 = 8 and the result is "<X>b</X>".
    const std::size_t from = text.find(start);
    if (from == std::string::npos)
        return std::string();
    // The search begins at `from`, not after `start`. When `end` is missing, the substring runs to
    // the end of `text`, so a truncated document still yields its tail.
    const std::size_t to = text.find(end, from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to + end.size() - from);
}

// Counts matches that do not overlap, because each search restarts after the whole previous match.
// For example, "aaaa" holds "aa" twice, not three times.
std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

#ifndef _WIN32
// xmllint's messages about the document; "" when it is well-formed.
std::string XmllintErrors(const std::string& path)
{
    // The messages go to a file next to the document, so a failing test can show them in its
    // output.
    const std::string out = path + ".lint";
    // The path is single-quoted for the shell. `std::system` returns the command's raw status, and
    // any nonzero status counts as a failure here.
    const int code = std::system(("xmllint --noout '" + path + "' >'" + out + "' 2>&1").c_str());
    // A well-formed document gives "", so tests compare against "" and print the status and
    // xmllint's text when it differs.
    return code == 0 ? std::string() : "exit " + std::to_string(code) + ": " + ReadWholeFile(out);
}

// The document as xmllint reads it under its declared encoding, written out again in UTF-8.
std::string XmllintUtf8(const std::string& path)
{
    const std::string out = path + ".utf8";
    // `--encode UTF-8` makes xmllint decode the file under the encoding its declaration names and
    // write it out again. A nonzero status is reported, but the test goes on to read whatever was
    // written.
    EXPECT_EQ(std::system(("xmllint --encode UTF-8 '" + path + "' >'" + out + "' 2>/dev/null").c_str()), 0);
    return ReadWholeFile(out);
}
#endif

// Each test gets a fresh database, a temporary folder and an export block. Tests fill the database
// through `Load` or a FamilyBuilder, then call `Export` one or more times, changing `block_`
// between calls.
class XmlExportTest : public ::testing::Test {
protected:
    // Writes the GEDCOM text to input.ged in the test folder and imports it, with the import log
    // beside it. A failed import stops only this helper, and the log is printed.
    void Load(const std::string& gedcom)
    {
        const std::string path = Folder() + "input.ged";
        WriteWholeFile(path, gedcom);
        GedcomRun run(*database_, path, Folder() + "input.log");
        ASSERT_TRUE(run.stored) << run.Log();
    }
    std::string Folder() const { return std::string(ImportFolderOf(folder_.str())); }
    // Every export in a test goes to this same path. Media files written by an export land in
    // `Folder()` beside it.
    std::string Path() const { return Folder() + "out.xml"; }
    // Exports in the format with the block's other choices; the file's bytes ("" when nothing was written).
    std::string Export(std::uint32_t format, bool expectSuccess = true)
    {
        // Only the format is set here. The include flags and any other choices left in `block_`
        // carry over from earlier calls in the same test.
        block_.format = format;
        // snprintf cuts a path that is too long to fit the fixed buffer, and always ends it with a
        // terminator.
        std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", Path().c_str());
        // Each export replaces the one before, as the user agreed.
        const platform::ReplaceConsent consent(Path());
        // The consent object lives until the function returns, so it covers the `ExportFile` call.
        // `expectSuccess` lets a test check a failing run and still read back what is on disk.
        EXPECT_EQ(ExportFile(*database_, block_), expectSuccess);
        // The whole file is read as bytes, with its declared encoding and CRLF line breaks as
        // written.
        return platform::FileExists(Path()) ? ReadWholeFile(Path()) : std::string();
    }
    // Turns on sources, repositories and media objects together. Tests that check a single flag
    // set it directly instead.
    void IncludeAll() { block_.includeSources = block_.includeRepositories = block_.includeObjects = 1; }
    // Creates an event type with a text attribute kind inside a write transaction. A returned id
    // of 0 counts as failure, is reported, and is passed back to the caller.
    std::int32_t Type(const char* name, int tag, int kind, int principals)
    {
        std::int32_t id = 0;
        EXPECT_TRUE(RunWriteTransaction(*database_, [&] {
            return (id = CreateEventType(name, AttributeKindText, 0, tag, kind, principals, 1, nullptr, nullptr,
                                         *database_)) != 0;
        }));
        return id;
    }
    // The owner name is copied into the database header's fixed buffer, cut to fit. The exporters
    // read it from there as the submitter or contact name.
    void SetOwner(const char* name)
    {
        std::snprintf(database_->header.ownerName, sizeof database_->header.ownerName, "%s", name);
    }

    // Members are built in declaration order, so the language is set before the database is
    // opened. They are torn down in reverse order.
    ScopedLanguage language_ {ScopedLanguage::Master()};
    TestDatabase database_ {true};
    TempPath folder_ {"x", "vestrada_xml_export_"};
    ExportWizardData block_;
};

// Four persons and one family. Pat has no SEX line. Kim, child of John and Mary, has a dated and
// placed birth and a death. John's note continues onto a second line. The marriage day "5" checks
// zero padding, and the "&" in the place checks escaping.
const char* const FamilyOfFour = "0 HEAD\r\n1 CHAR ANSI\r\n"
                                 "0 @I1@ INDI\r\n1 NAME Pat /Doe/\r\n"
                                 "0 @I2@ INDI\r\n1 NAME Mary /Jones/\r\n1 SEX F\r\n1 FAMS @F1@\r\n"
                                 "0 @I3@ INDI\r\n1 NAME Kim /Smith/\r\n1 FAMC @F1@\r\n"
                                 "1 BIRT\r\n2 DATE ABT 1850\r\n2 PLAC Oslo & Akershus\r\n1 DEAT\r\n2 DATE 1901\r\n"
                                 "0 @I4@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n1 FAMS @F1@\r\n"
                                 "1 NOTE First line\r\n2 CONT second line\r\n"
                                 "0 @F1@ FAM\r\n1 HUSB @I4@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 MARR\r\n2 DATE 5 MAR 1790\r\n"
                                 "0 TRLR\r\n";

// Pat (1) witnesses Kim's (3) death in a role of that name.
void AddWitness(Database& database, const char* roleName)
{
    // The role is created before the transaction object below, and that object stays alive until
    // the function returns.
    extract_test::FamilyBuilder build(database);
    const std::int32_t role = build.Role(roleName);
    const EngineTransaction transaction = test_support::Transaction(database);
    // Event ids are tried from 1 upward. The first id that loads nothing ends the search with a
    // failure, so the database must hold a death event.
    for (std::int32_t id = 1;; ++id) {
        EventAssertion event(database);
        event.ReadAndLoad(id);
        ASSERT_NE(event.Id(), 0) << "no death event";
        // Only the event whose type carries the GEDCOM death tag gets the witness, and earlier
        // events such as the birth are passed over.
        if (EventType(event.row.typeId, database).row.gedcomTag != GedcomDeat)
            continue;
        auto link = std::make_unique<AssertionLink>(database);
        link->row.kind = AssertionEvent;
        // Person 1 is Pat in FamilyOfFour, which is the record the tests later search for the
        // death event.
        link->row.personId = 1;
        link->row.roleId = role;
        link->row.order = 1;
        event.Links().Append(std::move(link));
        // Saving the event writes the new link with it. The function returns after the first death
        // event, so only one event gets a witness.
        ASSERT_TRUE(RunWriteTransaction(database, [&] { return event.Save(); }));
        return;
    }
}

// ---- GEDML --------------------------------------------------------------------------------------------------

TEST_F(XmlExportTest, GedmlOfAnEmptyDatabaseIsTheDeclarationHeadAndSubmitter)
{
    // With no owner name, the header has no SUBM and the document has no SUBMITTER. The date is
    // today's, in the form GedcomToday gives.
    const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><GED><HEAD><SOUR>Vestrada</SOUR><DATE>" +
                             GedcomToday() + "</DATE>";
    const std::string rest = "<GEDC><VERS>5.5</VERS><FORM>LINEAGE-LINKED</FORM></GEDC><CHAR>ANSI</CHAR></HEAD>";
    // The whole document is compared, which pins down the element order and the absence of any
    // whitespace between elements.
    EXPECT_EQ(Export(ExportFormatGedml), head + rest + "</GED>");
    // The submitter's id is not a source's: source 1 is "S1".
    SetOwner("Ann & Owner");
    // Once an owner is named, the HEAD refers to it and a SUBMITTER element follows the HEAD, with
    // "&" written as "&amp;".
    EXPECT_EQ(Export(ExportFormatGedml),
              head + "<SUBM REF=\"U1\"></SUBM>" + rest + "<SUBMITTER ID=\"U1\">Ann &amp; Owner</SUBMITTER></GED>");
}

TEST_F(XmlExportTest, GedmlPersonsFamiliesAndEvents)
{
    Load(FamilyOfFour);
    AddWitness(*database_, "Witness");
    const std::string text = Export(ExportFormatGedml);
    const std::string john = Record(text, "<INDI ID=\"I4\">", "</INDI>");
    // `rfind(x, 0) == 0` tests that John's record begins with x, which fixes the order NAME, then
    // SEX. The given name is the element's text and the surname is its S child.
    EXPECT_EQ(john.rfind("<INDI ID=\"I4\"><NAME>John<S>Smith</S></NAME><SEX>M</SEX>", 0), 0u) << john;
    // Pat's sex is not recorded: neither man nor woman.
    EXPECT_EQ(
        Record(text, "<INDI ID=\"I1\">", "</INDI>").rfind("<INDI ID=\"I1\"><NAME>Pat<S>Doe</S></NAME><SEX>U</SEX>", 0),
        0u)
        << text;
    // John is in one family, so he has exactly one FAMS link.
    EXPECT_EQ(Occurrences(john, "<FAMS REF=\"F1\">"), 1u) << john;
    // A note's line breaks stay inside its element.
    EXPECT_NE(john.find("<NOTE>First line\r\nsecond line</NOTE>"), std::string::npos) << john;
    const std::string kim = Record(text, "<INDI ID=\"I3\">", "</INDI>");
    // The FAMC link is an empty element, written as a start tag and an end tag.
    EXPECT_EQ(Occurrences(kim, "<FAMC REF=\"F1\"></FAMC>"), 1u) << kim;
    // "ABT 1850" is kept as the GEDCOM date text, and the "&" in the place is escaped.
    EXPECT_NE(kim.find("<EVEN EV=\"BIRT\"><DATE>ABT 1850</DATE><PLAC>Oslo &amp; Akershus</PLAC></EVEN>"),
              std::string::npos)
        << kim;
    // A witness's record carries the event too.
    EXPECT_NE(Record(text, "<INDI ID=\"I1\">", "</INDI>").find("<EVEN EV=\"DEAT\"><DATE>1901</DATE></EVEN>"),
              std::string::npos)
        << text;
    // The family comes after every INDI and closes the document. The marriage event precedes HUSB,
    // WIFE and CHIL, and day 5 is written as "05".
    EXPECT_NE(text.find("<FAM ID=\"F1\"><EVEN EV=\"MARR\"><DATE>05 MAR 1790</DATE></EVEN><HUSB REF=\"I4\"></HUSB>"
                        "<WIFE REF=\"I2\"></WIFE><CHIL REF=\"I3\"></CHIL></FAM></GED>"),
              std::string::npos)
        << text;
    // John's and Mary's links to Kim form a single F1, and no second family appears.
    EXPECT_EQ(text.find("F2"), std::string::npos) << text;
}

// A father married twice, a child of both couples: the child is in both families, and links to each.
TEST_F(XmlExportTest, GedmlChildOfTwoCouplesOfOneFatherIsInEach)
{
    // Tom is the husband in both F1 and F2, and Sam is the child in both.
    Load("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Tom /Ash/\r\n1 SEX M\r\n"
         "0 @I2@ INDI\r\n1 NAME Eve /Birch/\r\n1 SEX F\r\n0 @I3@ INDI\r\n1 NAME Ruth /Cole/\r\n1 SEX F\r\n"
         "0 @I4@ INDI\r\n1 NAME Sam /Ash/\r\n"
         "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n1 CHIL @I4@\r\n"
         "0 @F2@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I3@\r\n1 MARR\r\n1 CHIL @I4@\r\n0 TRLR\r\n");
    const std::string text = Export(ExportFormatGedml);
    const std::string sam = Record(text, "<INDI ID=\"I4\">", "</INDI>");
    // Sam's record carries one FAMC for each family, so the two couples are not merged into one.
    EXPECT_EQ(Occurrences(sam, "<FAMC REF="), 2u) << sam;
    // Tom has one FAMS per marriage.
    EXPECT_EQ(Occurrences(Record(text, "<INDI ID=\"I1\">", "</INDI>"), "<FAMS REF="), 2u) << text;
    // Each family keeps its own wife, followed by the shared child as its last member.
    for (const char* wife : {"<WIFE REF=\"I2\"></WIFE>", "<WIFE REF=\"I3\"></WIFE>"})
        EXPECT_NE(text.find(std::string("<HUSB REF=\"I1\"></HUSB>") + wife + "<CHIL REF=\"I4\"></CHIL></FAM>"),
                  std::string::npos)
            << text;
    // Exactly the two imported families are written, with no extra family built from a single
    // parent's link.
    EXPECT_EQ(Occurrences(text, "<FAM ID="), 2u) << text;
}

// What every relationship and event of a family cites alike is the FAM element's citation, once, and no event
// repeats it; a family of one event and no child leaves what the event cites with it. The couple event that
// stands for a family of neither gives the FAM element its citations and is no event of its own.
TEST_F(XmlExportTest, GedmlFamiliesCiteOnceWhatTheirMembersShare)
{
    // F1 has a child, a marriage and a citation. F2 has a marriage and a citation but no child. F3
    // has only a citation. Each family's citation has its own page, so the output shows where each
    // one went.
    Load("0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n"
         "0 @I2@ INDI\r\n1 NAME Mary /Jones/\r\n1 SEX F\r\n0 @I3@ INDI\r\n1 NAME Kim /Smith/\r\n"
         "0 @I4@ INDI\r\n1 NAME Bob /Cole/\r\n1 SEX M\r\n0 @I5@ INDI\r\n1 NAME Eve /Dale/\r\n1 SEX F\r\n"
         "0 @I6@ INDI\r\n1 NAME Ray /Fox/\r\n1 SEX M\r\n0 @I7@ INDI\r\n1 NAME Una /Gray/\r\n1 SEX F\r\n"
         "0 @S1@ SOUR\r\n1 TITL Register\r\n"
         "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 SOUR @S1@\r\n2 PAGE p. 9\r\n1 MARR\r\n"
         "2 DATE 1790\r\n0 @F2@ FAM\r\n1 HUSB @I4@\r\n1 WIFE @I5@\r\n1 SOUR @S1@\r\n2 PAGE p. 10\r\n1 MARR\r\n"
         "2 DATE 1800\r\n0 @F3@ FAM\r\n1 HUSB @I6@\r\n1 WIFE @I7@\r\n1 SOUR @S1@\r\n2 PAGE p. 11\r\n0 TRLR\r\n");
    // Without the include flags no citation would be written at all, and the test would prove
    // nothing.
    IncludeAll();
    const std::string text = Export(ExportFormatGedml);
    const std::string withChild = Record(text, "<FAM ID=\"F1\">", "</FAM>");
    // F1's page-9 citation appears once, not once for the family and again for each of its
    // members.
    EXPECT_EQ(Occurrences(withChild, "<SOUR REF=\"S1\"><PAGE>p. 9</PAGE></SOUR>"), 1u) << withChild;
    // In F1 the citation follows the closed EVEN, so it belongs to the FAM and not to the
    // marriage.
    EXPECT_NE(withChild.find("<EVEN EV=\"MARR\"><DATE>1790</DATE></EVEN><SOUR REF=\"S1\">"), std::string::npos)
        << withChild;
    const std::string oneEvent = Record(text, "<FAM ID=\"F2\">", "</FAM>");
    // F2's only member is the marriage, so its citation stays inside EVEN, and HUSB follows
    // straight after.
    EXPECT_NE(oneEvent.find("<EVEN EV=\"MARR\"><DATE>1800</DATE><SOUR REF=\"S1\"><PAGE>p. 10</PAGE></SOUR></EVEN>"
                            "<HUSB"),
              std::string::npos)
        << oneEvent;
    const std::string couple = Record(text, "<FAM ID=\"F3\">", "</FAM>");
    // F3 has no event, so its citation opens the FAM element.
    EXPECT_NE(couple.find("<FAM ID=\"F3\"><SOUR REF=\"S1\"><PAGE>p. 11</PAGE></SOUR><HUSB"), std::string::npos)
        << couple;
    // The record that stands for F3 is never written as an event of its own.
    EXPECT_EQ(text.find("EV=\"FAM\""), std::string::npos) << text;
}

TEST_F(XmlExportTest, GedmlSourcesRepositoriesCitationsAndMedia)
{
    // Ann cites an excerpt of a source held by two repositories and has one media item. Everything
    // is built directly through the record classes, without an import.
    extract_test::FamilyBuilder build(*database_);
    const std::int32_t ann = build.Person("Ann/Lee/", SexFemale);
    const std::int32_t archive = build.Repository("Archive", "Cork");
    const std::int32_t library = build.Repository("Library", "Derry");
    const std::int32_t source = build.Source("Parish register", archive);
    // A second reference from the same source to the library, with its own note, so the source
    // holds two repository references.
    RepositoryRef second(*database_);
    second.row.repositoryId = library;
    second.row.sourceId = source;
    second.EnsureNote().SetText("in the tower");
    ASSERT_TRUE(RunWriteTransaction(*database_, [&] { return second.Save(); }));
    // The excerpt carries the page and the quoted text that the citation exports.
    const std::int32_t excerpt = build.Excerpt(source, "p. 4", "quoted");
    {
        ExcerptRecord graded(*database_);
        graded.ReadAndLoad(excerpt);
        // The graded quality is exported as QUAY 2 below.
        graded.row.quality = ExcerptQualityGood;
        ASSERT_TRUE(graded.Save());
    }
    build.Cite(excerpt, ann, OwnerPerson);
    // The picture's bytes are stored with the record, and the export writes them out as a file.
    build.Media(ann, "picture bytes", "Portrait");

    // With the include flags off, no source, repository or media element is written, and neither
    // are references to them.
    const std::string bare = Export(ExportFormatGedml);
    for (const char* absent : {"<SOUR REF", "<SOURCE", "<REPOSIT", "<OBJE>"})
        EXPECT_EQ(bare.find(absent), std::string::npos) << absent << " in " << bare;

    IncludeAll();
    const std::string text = Export(ExportFormatGedml);
    // The citation holds the page, the quoted text under DATA/TEXT, and the quality.
    EXPECT_NE(text.find("<SOUR REF=\"S1\"><PAGE>p. 4</PAGE><DATA><TEXT>quoted</TEXT></DATA><QUAY>2</QUAY></SOUR>"),
              std::string::npos)
        << text;
    // Media format, file name and note are not set in this test. The expected values are the ones
    // the builder's Media call leaves on the record.
    EXPECT_NE(text.find("<OBJE><FORM>jpg</FORM><TITL>Portrait</TITL><FILE>portrait.jpg</FILE>"
                        "<NOTE>taken at the wedding</NOTE></OBJE>"),
              std::string::npos)
        << text;
    // The export writes the stored bytes into the output file's folder, under the name the FILE
    // element gives.
    EXPECT_EQ(ReadWholeFile(Folder() + "portrait.jpg"), "picture bytes");
    // Repository 1 has its city under ADDR. Sources are written last, after the repositories.
    EXPECT_NE(text.find("<REPOSIT ID=\"R1\"><NAME>Archive</NAME><ADDR><CITY>Cork</CITY></ADDR></REPOSIT>"),
              std::string::npos)
        << text;
    // Every repository reference of the source, each with its own note.
    EXPECT_NE(text.find("<SOURCE ID=\"S1\"><AUTH></AUTH><TITL>Parish register</TITL><ABBR></ABBR><PUBL></PUBL>"
                        "<REPO REF=\"R1\"><TEXT>on the second shelf</TEXT><CALN>R-17</CALN></REPO>"
                        "<REPO REF=\"R2\"><TEXT>in the tower</TEXT></REPO></SOURCE></GED>"),
              std::string::npos)
        << text;

    // Without repositories the sources name none.
    block_.includeRepositories = 0;
    // Sources are still included, so this shows that the repository flag alone removes both
    // REPOSIT records and REPO references.
    const std::string noRepositories = Export(ExportFormatGedml);
    EXPECT_EQ(noRepositories.find("REPO"), std::string::npos) << noRepositories;
}

// ---- GEDCOM 6 XML -------------------------------------------------------------------------------------------

TEST_F(XmlExportTest, Gedcom6RecordsOfAFamily)
{
    // The same family and witness as the GEDML test, so the two layouts can be compared.
    Load(FamilyOfFour);
    AddWitness(*database_, "Witness");
    const std::string text = Export(ExportFormatGedcom6Xml);
    // The document opens with the declaration and the header's creation date, which is today's
    // date. The time follows.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><GEDCOM><HeaderRec><FileCreation Date=\"" +
                             GedcomToday() + "\" Time=\"",
                         0),
              0u)
        << text;
    // Hours and minutes in two digits, seconds and milliseconds as they are.
    EXPECT_TRUE(std::regex_search(text, std::regex(" Time=\"[0-2][0-9]:[0-5][0-9]:(0|[1-5]?[1-9]|[1-5]0)\\."
                                                   "(0|[1-9][0-9]{0,2})\">")))
        << text.substr(0, 160);
    // The supplier and the submitter are links to contact records, CN1 and CN2, which are written
    // at the end. FamilyRec follows the header directly.
    EXPECT_NE(text.find("<Product></Product><ProductId>VES</ProductId><Version>1.4.3</Version><Name>Vestrada</Name>"
                        "<Supplier><Link Target=\"ContactRec\" Ref=\"CN1\"/></Supplier></FileCreation>"
                        "<Submitter><Link Target=\"ContactRec\" Ref=\"CN2\"/></Submitter></HeaderRec><FamilyRec"),
              std::string::npos)
        << text;
    // One family record per relationship: John and Mary each a parent of Kim.
    const std::string link3 = "<Link Target=\"IndividualRec\" Ref=\"IN3\"/>";
    // The father's record holds only HusbFath and the child, with RelToFath. The mother's record
    // below holds only WifeMoth and RelToMoth.
    EXPECT_NE(text.find("<HusbFath><Link Target=\"IndividualRec\" Ref=\"IN4\"/></HusbFath><Child>" + link3 +
                        "<RelToFath>biological</RelToFath></Child></FamilyRec>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<WifeMoth><Link Target=\"IndividualRec\" Ref=\"IN2\"/></WifeMoth><Child>" + link3 +
                        "<RelToMoth>biological</RelToMoth></Child></FamilyRec>"),
              std::string::npos)
        << text;
    // The given name is a NamePart of type "unkw" and the surname of type "surn". The two-line
    // note keeps its CRLF.
    EXPECT_NE(text.find("<IndividualRec Id=\"IN4\"><IndivName><NamePart Type=\"unkw\">John</NamePart>"
                        "<NamePart Type=\"surn\">Smith</NamePart></IndivName><Gender>M</Gender>"
                        "<Note>First line\r\nsecond line</Note></IndividualRec>"),
              std::string::npos)
        << text;
    // Pat has no recorded sex, so Gender is "U", and the record closes with no note.
    EXPECT_NE(text.find("<IndividualRec Id=\"IN1\"><IndivName><NamePart Type=\"unkw\">Pat</NamePart>"
                        "<NamePart Type=\"surn\">Doe</NamePart></IndivName><Gender>U</Gender></IndividualRec>"),
              std::string::npos)
        << text;
    // The birth names Kim as participant. Its place is one PlacePart of type "unknown", with the
    // "&" escaped.
    EXPECT_NE(text.find("Type=\"birth\" VitalType=\"birth\"><Participant>" + link3 +
                        "</Participant><date>ABT 1850</date><Place><PlaceName><PlacePart Type=\"unknown\">"
                        "Oslo &amp; Akershus</PlacePart></PlaceName></Place></EventRec>"),
              std::string::npos)
        << text;
    // The death lists Kim first, then Pat with the role's name. The date comes after all
    // participants.
    EXPECT_NE(text.find("Type=\"death\" VitalType=\"death\"><Participant>" + link3 +
                        "</Participant><Participant><Link Target=\"IndividualRec\" Ref=\"IN1\"/><Role>Witness</Role>"
                        "</Participant><date>1901</date></EventRec>"),
              std::string::npos)
        << text;
    // The family's marriage becomes an EventRec of its own, since no FAM element exists in this
    // format.
    EXPECT_NE(text.find("Type=\"marriage\" VitalType=\"marriage\">"), std::string::npos) << text;
    // The contacts follow the events; the owner's has no address or phone when the database has none.
    EXPECT_NE(text.find("</EventRec><ContactRec Id=\"CN1\" Type=\"business\"><Name>Halmyr</Name>"), std::string::npos)
        << text;
    // The owner name is empty in this fixture, so CN2 holds only an empty Name.
    EXPECT_NE(text.find("<ContactRec Id=\"CN2\" Type=\"person\"><Name></Name></ContactRec></GEDCOM>"),
              std::string::npos)
        << text;
}

TEST_F(XmlExportTest, Gedcom6ChildIsTheLinkOfTheChildsRole)
{
    // Persons are created in order, so the child is 1, the father 2 and the mother 3. The ASSERT
    // pins the child's id.
    extract_test::FamilyBuilder build(*database_);
    const std::int32_t child = build.Person("Kid/Ash/");
    const std::int32_t father = build.Person("Tom/Ash/", SexMale);
    const std::int32_t mother = build.Person("Eve/Cole/", SexFemale);
    ASSERT_EQ(child, 1);
    // The child's link first, then the parent's: the parent's role (1) equals the child's person id.
    auto relationship = [&](std::int32_t parent, std::int8_t kind) {
        Relationship stored(*database_);
        stored.LoadLinked();
        stored.row.relation = kind;
        // The child's link is appended first, then the parent's.
        for (const auto& [person, role] : {std::pair {child, RelationshipChildRole}, std::pair {parent, 1}}) {
            auto link = std::make_unique<AssertionLink>(*database_);
            link->row.kind = AssertionRelationship;
            link->row.personId = person;
            link->row.roleId = role;
            stored.Links().Append(std::move(link));
        }
        // Each call saves one relationship, so the father's becomes FM1 and the mother's FM2.
        EXPECT_TRUE(RunWriteTransaction(*database_, [&] { return stored.Save(); }));
    };
    relationship(father, RelationBiological);
    // An adoptive relation is written as "adopted" in RelToMoth.
    relationship(mother, RelationAdoptive);
    const std::string text = Export(ExportFormatGedcom6Xml);
    EXPECT_NE(text.find("<FamilyRec Id=\"FM1\"><HusbFath><Link Target=\"IndividualRec\" Ref=\"IN2\"/></HusbFath>"
                        "<Child><Link Target=\"IndividualRec\" Ref=\"IN1\"/><RelToFath>biological</RelToFath></Child>"
                        "</FamilyRec>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<FamilyRec Id=\"FM2\"><WifeMoth><Link Target=\"IndividualRec\" Ref=\"IN3\"/></WifeMoth>"
                        "<Child><Link Target=\"IndividualRec\" Ref=\"IN1\"/><RelToMoth>adopted</RelToMoth></Child>"
                        "</FamilyRec>"),
              std::string::npos)
        << text;
}

// Starts from the empty date, so any field not set here keeps its empty value. Day and month are
// cast to eight bits.
DateValue Value(int day, int month, int year, std::uint8_t calendar, std::uint8_t modifier = DateModifierNone,
                std::uint8_t alternate = DateFieldNone)
{
    DateValue value = EmptyDateValue();
    value.day = static_cast<std::uint8_t>(day);
    value.month = static_cast<std::uint8_t>(month);
    value.SetYear(year);
    value.calendar = calendar;
    value.modifier = modifier;
    value.alternateYear = alternate;
    return value;
}

// Zero-initialises the range, so a single date's unused second date is empty and has no calendar.
DateRange Range(std::uint8_t type, const DateValue& first, const DateValue& second = EmptyDateValue())
{
    DateRange range {};
    range.type = type;
    range.dates.first = first;
    range.dates.second = second;
    return range;
}

TEST(Gedcom6Dates, TheDateElementOfEachKindOfRange)
{
    // The picture is the display form. It matters only for the ranges that fall back to display
    // text.
    const char* picture = "dd.mm.yyyy";
    DateRange phrase {};
    // A phrase date is written in parentheses, with its markup characters escaped.
    phrase.SetText("spring <after> the war & more");
    DateRange empty {};
    const struct {
        DateRange range;
        const char* element;
    } cases[] = {
        {Range(DateRangeFromTo, Value(1, 1, 1900, CalendarGregorian), Value(31, 12, 1910, CalendarGregorian)),
         "<date Calendar=\"Gregorian\">FROM 01 JAN 1900 TO 31 DEC 1910</date>"},
        // A single date is never a phrase: its unused second date has no calendar.
        {Range(DateRangeSingle, Value(5, 3, 1790, CalendarGregorian)), "<date Calendar=\"Gregorian\">05 MAR 1790</date>"},
        {Range(DateRangeSingle, Value(5, 3, 1790, CalendarGregorian, DateModifierAbout)),
         "<date Calendar=\"Gregorian\">ABT 05 MAR 1790</date>"},
        {Range(DateRangeFrom, Value(0, 0, -50, CalendarJulian)), "<date Calendar=\"Julian\">FROM 0050 B.C.</date>"},
        {Range(DateRangeTo, Value(0, 0, 1700, CalendarJulian, DateModifierNone, 1)),
         "<date Calendar=\"Julian\">TO 1700/01</date>"},
        {Range(DateRangeBetween, Value(0, 1, 5600, CalendarHebrew), Value(0, 13, 5601, CalendarHebrew)),
         "<date Calendar=\"Hebrew\">BET TSH 5600 AND ELL 5601</date>"},
        {Range(DateRangeSingle, Value(1, 1, 3, CalendarFrench)), "<date Calendar=\"French\">01 VEND 0003</date>"},
        {Range(DateRangeSingle, Value(0, 5, 1850, CalendarUnknown)), "<date>MAY 1850</date>"},
        {Range(DateRangeSingle, Value(12, 0, 0, CalendarGregorian)), ""},
        {phrase, "<date>(spring &lt;after&gt; the war &amp; more)</date>"},
        {empty, ""},
    };
    // The element is compared as a whole string, including its attribute.
    for (const auto& c : cases)
        EXPECT_EQ(Gedcom6DateElement(c.range, picture), c.element) << c.element;
    // A range across two calendars, and a calendar without a name here, are written in the display form.
    for (const DateRange& shown :
         {Range(DateRangeFromTo, Value(1, 1, 1700, CalendarJulian), Value(1, 1, 1710, CalendarGregorian)),
          Range(DateRangeSingle, Value(1, 9, 1300, CalendarHijri)), Range(DateRangeSingle, Value(1, 2, 1700, CalendarCoptic))}) {
        char display[128] = "";
        // Formats the range as it would be displayed, with both flags false. The expected element
        // wraps that text in parentheses, after XmlText escaping.
        FormatDateRange(display, sizeof display, shown, picture, false, false);
        EXPECT_EQ(Gedcom6DateElement(shown, picture), "<date>(" + XmlText(display) + ")</date>");
    }
}

TEST_F(XmlExportTest, Gedcom6CitationsAndRepositoriesOnlyWithTheirRecords)
{
    extract_test::FamilyBuilder build(*database_);
    // Ann cites an excerpt of a source held by Archive. Library is added as a second repository,
    // and the "&" in the archive name checks escaping.
    const std::int32_t ann = build.Person("Ann/Lee/", SexFemale);
    const std::int32_t archive = build.Repository("Archive & Co", "Cork");
    build.Repository("Library", "Derry");
    const std::int32_t source = build.Source("Parish register", archive);
    RepositoryRef second(*database_);
    // Id 2 is Library's, because it was the second repository created.
    second.row.repositoryId = 2;
    second.row.sourceId = source;
    ASSERT_TRUE(RunWriteTransaction(*database_, [&] { return second.Save(); }));
    const std::int32_t excerpt = build.Excerpt(source, "p. 4", "quoted");
    build.Cite(excerpt, ann, OwnerPerson);

    // With every include flag off, no citation, source or repository appears.
    const std::string bare = Export(ExportFormatGedcom6Xml);
    for (const char* absent : {"<Evidence>", "<Citation>", "<SourceRec", "<RepositoryRec"})
        EXPECT_EQ(bare.find(absent), std::string::npos) << absent << " in " << bare;

    block_.includeSources = 1;
    const std::string sources = Export(ExportFormatGedcom6Xml);
    // With sources included, the citation sits under Evidence at the end of Ann's record. It holds
    // the page as WhereInSource and the quote as Extract.
    EXPECT_NE(sources.find("<Evidence><Citation><Link Target=\"SourceRec\" Ref=\"SR1\"/><WhereInSource>p. 4"
                           "</WhereInSource><Extract>quoted</Extract></Citation></Evidence></IndividualRec>"),
              std::string::npos)
        << sources;
    // Repositories are still excluded, so the source record has only its title and closes the
    // document.
    EXPECT_NE(sources.find("<SourceRec Id=\"SR1\" Type=\"unknown\"><Title>Parish register</Title></SourceRec>"
                           "</GEDCOM>"),
              std::string::npos)
        << sources;

    block_.includeRepositories = 1;
    const std::string text = Export(ExportFormatGedcom6Xml);
    // With repositories included too, each reference becomes a Repository link before the Title.
    // The first carries the call number from the builder's Source call, and the second has none.
    EXPECT_NE(text.find("<SourceRec Id=\"SR1\" Type=\"unknown\"><Repository><Link Target=\"RepositoryRec\" "
                        "Ref=\"RP1\"/><CallNbr>R-17</CallNbr></Repository><Repository><Link Target=\"RepositoryRec\" "
                        "Ref=\"RP2\"/></Repository><Title>Parish register</Title></SourceRec>"),
              std::string::npos)
        << text;
    // Repository records are written after the sources, with the city as an address line.
    EXPECT_NE(text.find("<RepositoryRec Id=\"RP1\"><Name>Archive &amp; Co</Name><MailAddress><AddrLine>Cork</AddrLine>"
                        "</MailAddress></RepositoryRec><RepositoryRec Id=\"RP2\">"),
              std::string::npos)
        << text;
}

// ---- Both -----------------------------------------------------------------------------------------------------

TEST_F(XmlExportTest, ACancelOrAFileThatCannotBeMadeLeavesNothing)
{
    // One imported family of four, exported in each format with a cancel at a set step.
    Load(FamilyOfFour);
    // Cancelled among the persons of GEDML (four persons, one family) and among the events of GEDCOM 6 XML
    // (two relationships, four persons, three events).
    for (const auto& [format, stop] : {std::pair {ExportFormatGedml, 3}, std::pair {ExportFormatGedcom6Xml, 7}}) {
        block_.format = format;
        std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", Path().c_str());
        int steps = 0;
        // The callback returns false on its stop-th call. For example, with stop 3, calls 1 and 2
        // return true and call 3 cancels. The init-capture copies the structured binding, which
        // lambdas cannot capture directly before C++20.
        EXPECT_FALSE(ExportFile(*database_, block_, [&, stop = stop](int) { return ++steps < stop; }));
        // The count equals stop, so the callback is not called again after it cancels.
        EXPECT_EQ(steps, stop);
        // A cancelled run leaves no partial file at the output path.
        EXPECT_FALSE(platform::FileExists(Path())) << format;
        // The "none" folder is never created, so the file cannot be made and the run fails.
        std::snprintf(block_.outputPath, sizeof block_.outputPath, "%s", (Folder() + "none/out.xml").c_str());
        EXPECT_FALSE(ExportFile(*database_, block_)) << format;
    }
}

#ifndef _WIN32
// Texts that would end an element, start one or name an entity, and long ones, everywhere a stored text
// goes: xmllint reads the documents, and reads back the characters stored.
TEST_F(XmlExportTest, XmllintReadsEveryStoredTextBack)
{
    // Quotes of both kinds plus "<", "&" and ">" reach the submitter or contact.
    SetOwner("Owner <&> \"Q\" 'A'");
    extract_test::FamilyBuilder build(*database_);
    const std::string longNote(1000, 'n');
    // A single-byte letter and a byte from the Windows range sit in the given name and surname,
    // and the note is long with markup characters at its end.
    const std::int32_t odd = build.Person("Zo\xEB <&>/\x80uro & \"Q\"/", SexMale, (longNote + "&<>").c_str());
    const std::int32_t other = build.Person("A'B/C>D/", SexFemale);
    build.Parent(odd, other);
    // The event type, role, place and note each carry markup characters.
    const std::int32_t teaType = Type("Tea & <cakes>", -1, EventTypeKindEvent, 1);
    const std::int32_t role = build.Role("Guest & <friend>");
    build.Event(teaType, {{odd}, {other, role}}, "Oslo & <Akershus>", "a \"note\" & more");
    // The tag number is passed through unchanged to the attribute's event type.
    constexpr int Occupation = 42;
    const std::int32_t callingType = Type("Calling", Occupation, EventTypeKindAttribute, 1);
    // More than 600 characters, to show that long attribute values are written whole.
    const std::string longValue = "Cooper <master> & " + std::string(600, 'v');
    build.Attribute(callingType, odd, longValue.c_str(), "Cork & Ross");
    build.Alias(odd, "Jack & Jill/<Smith>/");
    build.Info(other, "Went to sea & <back>", "told by \"her\" son");
    const std::int32_t archive = build.Repository("A & B <archive>", "Cork & Ross");
    const std::int32_t source = build.Source("Register <1> & \"2\"", archive);
    const std::int32_t excerpt = build.Excerpt(source, "p. <4> & 5", "quoted \"text\" & <more>");
    build.Cite(excerpt, odd, OwnerPerson);
    build.Media(odd, "bytes", "Portrait <of> & 'him'");
    IncludeAll();
    // Both formats export the same database in turn, to the same path.
    for (const std::uint32_t format : {ExportFormatGedml, ExportFormatGedcom6Xml}) {
        const std::string text = Export(format);
        ASSERT_FALSE(text.empty());
        // xmllint must read the document without any message.
        EXPECT_EQ(XmllintErrors(Path()), "") << text;
        const std::string read = XmllintUtf8(Path());
        // The declared encoding holds: Latin-1 letters and the Windows characters beyond it come back as stored.
        EXPECT_NE(read.find("encoding=\"UTF-8\""), std::string::npos) << read.substr(0, 80);
        // The letters are checked in xmllint's UTF-8 output, so they must have been read under the
        // declared encoding.
        EXPECT_NE(read.find("Zo\xC3\xAB"), std::string::npos) << format;
        EXPECT_NE(read.find("\xE2\x82\xAC" "uro"), std::string::npos) << format;
        // Nothing is cut.
        EXPECT_NE(read.find(longNote + "&amp;&lt;&gt;"), std::string::npos) << format;
        EXPECT_NE(read.find("Cooper &lt;master&gt; &amp; " + std::string(600, 'v')), std::string::npos) << format;
        for (const char* escaped : {"Tea &amp; &lt;cakes&gt;", "Oslo &amp; &lt;Akershus&gt;", "Register &lt;1&gt; &amp;",
                                    "A &amp; B &lt;archive&gt;"})
            EXPECT_NE(text.find(escaped), std::string::npos) << escaped << " in format " << format;
    }
}

// Every GEDCOM test file imported and written in both formats: xmllint reads each document.
TEST(XmlExportFiles, EveryGedcomTestFileGivesWellFormedDocuments)
{
    // Uses its own language, database and files for each test file, without the fixture.
    ScopedLanguage language(ScopedLanguage::Master());
    const auto files = import_test::TestDataFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        // A fresh database for each file, so records from one file cannot reach another's export.
        TestDatabase database(true);
        TempPath log("import.log");
        GedcomRun run(*database, path, log.str());
        // A file that fails to import is recorded as a failure, and the loop moves on to the other
        // files.
        if (!run.stored) {
            ADD_FAILURE() << name << " did not import: " << run.Log();
            continue;
        }
        for (const std::uint32_t format : {ExportFormatGedml, ExportFormatGedcom6Xml}) {
            TempPath out("export.xml");
            ExportWizardData block;
            // The block is initialised before use. Every include flag is on, so every element kind
            // can appear.
            InitExportWizardData(block);
            block.format = format;
            block.includeSources = block.includeRepositories = block.includeObjects = 1;
            std::snprintf(block.outputPath, sizeof block.outputPath, "%s", out.str().c_str());
            // A failed export ends the whole test, since xmllint would have no file to read.
            ASSERT_TRUE(ExportFile(*database, block)) << name;
            // Each file and format pair is checked on its own, so one bad document does not hide
            // the others.
            EXPECT_EQ(XmllintErrors(out.str()), "") << name << " as format " << format;
        }
    }
}
#endif

} // namespace
