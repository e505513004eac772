// The HTML pages export: where persons land, what is escaped and where pictures go, and the pages read by
// real readers: html5lib parses every page without an error, every link between the files resolves to a
// file written (and its anchor to a section in it), and headless Chromium prints a page like the stored
// picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/write_transaction.h"
#include "exchange/html_export.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/import_test_support.h"
#include "records/excerpt_ref.h"
#include "settings/settings.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/png_picture.h"
#include "tests/support/replace_answers.h"
#include "tests/support/scoped_language.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_database.h"

namespace {

namespace fs = std::filesystem;
using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

ExportWizardData HtmlBlock(const std::string& path)
{
    ExportWizardData block;
    InitExportWizardData(block);
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", path.c_str());
    block.format = ExportFormatHtml;
    block.includeObjects = 1;
    return block;
}

// Runs the delete in a write transaction whose body succeeds only when tlvDeleteRecord returns 0,
// so a failed delete fails the test through the transaction's result.
void DeletePerson(Database& database, std::int32_t id)
{
    EXPECT_TRUE(RunWriteTransaction(
        database, [&] { return tlvDeleteRecord(database.TableId(TablePerson), id, database.file) == 0; }));
}

// A family over three pages, with texts that would be markup, and pictures.
struct Family {
    // The ids the tests look for. The builder hands them out in order, so father is 1, mother 2,
    // child 21 and last 45.
    std::int32_t father = 0, mother = 0, child = 0, last = 0;

    explicit Family(Database& database)
    {
        extract_test::FamilyBuilder build(database);
        // The slashes mark the surname, which the pages show after a blank. The angle brackets and
        // ampersand must come out escaped.
        father = build.Person("John <b>/Smith & Sons/", SexMale, "note");
        // The quotes, the apostrophe and the non-ASCII byte must come out as character references.
        mother = build.Person("Mar\xED" "a \"Molly\"/O'Brien/", SexFemale);
        // Eighteen fillers take ids 3 to 20, so the child gets 21, the first id on page 1.
        for (int i = 3; i <= 20; ++i)
            build.Person("Gone/Away/");
        child = build.Person("Ann/Smith/", SexFemale);
        // Twenty-three more fillers take ids 22 to 44, so the last person gets 45 and lands on
        // page 2.
        for (int i = 22; i <= 44; ++i)
            build.Person(("Person" + std::to_string(i) + "/Filler/").c_str());
        last = build.Person("Last/One/");
        // Deleted only now: the engine gives freed ids again.
        for (std::int32_t id = 3; id <= 20; ++id)
            DeletePerson(database, id);
        build.Parent(father, child);
        build.Parent(mother, child);
        // The father's second child sits on page 2, so page 0 must link to family00000002.htm#45.
        build.Parent(father, last);
        const std::int32_t type = build.EventType("Wedding");
        build.Event(type, {{father}, {mother}}, "Oslo & Akershus");
        build.Info(child, "Went to sea <aged 12>", "told");
        // The media title carries markup that must be escaped in the picture's TITLE attribute.
        build.Media(mother, std::string("\x89PNG\r\n\x1a\n"), "Portrait <1880>");
    }
};

// The checked ids put 1 to 20 on page 0, 21 on page 1 and 45 on page 2.
TEST(HtmlExport, PersonsLandOnThePagesOfTheirIds)
{
    EXPECT_EQ(HtmlPageOf(1), 0);
    EXPECT_EQ(HtmlPageOf(20), 0);
    EXPECT_EQ(HtmlPageOf(21), 1);
    EXPECT_EQ(HtmlPageOf(45), 2);
    // A page file name is the base name followed by the page number in eight digits and .htm.
    EXPECT_EQ(HtmlPageFileName("family", 1), "family00000001.htm");
    // Only the last path part is kept. Blanks and '#' become underscores, so "my portrait #1.jpg"
    // gives "my_portrait__1.jpg".
    EXPECT_EQ(HtmlMediaName("C:\\pictures\\..\\my portrait #1.jpg"), "my_portrait__1.jpg");
    EXPECT_EQ(HtmlMediaName("..\\..\\windows\\evil.png"), "evil.png");
    // A path that reduces to no name at all gives an empty name.
    EXPECT_EQ(HtmlMediaName("/etc/.."), "");
    EXPECT_EQ(HtmlMediaName("C:\\..\\.."), "");
    // A device name would open the device on Windows, never a file.
    EXPECT_EQ(HtmlMediaName("CON.jpg"), "_CON.jpg");
    // The device check looks at the stem after the folder is dropped and ignores case, so
    // "nul.PNG" is prefixed as well.
    EXPECT_EQ(HtmlMediaName("x\\nul.PNG"), "_nul.PNG");
}

TEST(HtmlExport, AnEmptyDatabaseWritesAnEmptyPageAndAnIndex)
{
    TestDatabase database(false);
    TempPath index("family.htm");
    const HtmlExportResult result = ExportHtmlPages(*database, HtmlBlock(index.str()));
    EXPECT_TRUE(result.written);
    // Even with no persons, page 0 is written beside the index.
    const std::string page = ReadWholeFile((fs::path(index.str()).parent_path() / "family00000000.htm").string());
    // The page is compared byte for byte: an HTML 4.01 Strict doctype, CRLF line ends and an empty
    // body.
    EXPECT_EQ(page, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n"
                    "<HTML>\r\n<HEAD>\r\n<TITLE>Genealogy</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                    "</BODY>\r\n</HTML>\r\n");
    // The index holds its heading and nothing else before the body closes.
    EXPECT_NE(ReadWholeFile(index.str()).find("<H1>Index</H1>\r\n</BODY>"), std::string::npos);
}

// The family exported with the master language's texts.
struct ExportedFamily {
    // The members are built in declaration order: the language first, then the database, the
    // family and the index path, and the export last. Moving `written` above them would export
    // before the family exists.
    ScopedLanguage language {ScopedLanguage::Master()};
    TestDatabase database {false};
    Family family {*database};
    TempPath index {"family.htm"};
    bool written = ExportHtmlPages(*database, HtmlBlock(index.str())).written;

    // Pages and pictures are written into the index's folder.
    std::string Folder() const { return fs::path(index.str()).parent_path().string(); }
};

TEST(HtmlExport, TextsAreEscapedAndPicturesStayInTheFolder)
{
    ExportedFamily exported;
    ASSERT_TRUE(exported.written);
    const fs::path folder = exported.Folder();
    const std::string first = ReadWholeFile((folder / "family00000000.htm").string());
    // The H1 id is the person's id, which is the anchor other pages link to.
    EXPECT_NE(first.find("<H1 id=\"1\">John &lt;b&gt; Smith &amp; Sons</H1>"), std::string::npos) << first;
    EXPECT_NE(first.find("Mar&#237;a &quot;Molly&quot; O&#39;Brien"), std::string::npos) << first;
    // No raw markup from the name survives anywhere on the page.
    EXPECT_EQ(first.find("<b>"), std::string::npos);
    // The picture is linked by its bare file name, relative to the page, and shown 300 pixels
    // wide.
    EXPECT_NE(
        first.find(
            "<A HREF=\"portrait.jpg\"><IMG SRC=\"portrait.jpg\" TITLE=\"Portrait &lt;1880&gt;\" WIDTH=300></A>\r\n"),
        std::string::npos)
        << first;
    EXPECT_TRUE(fs::exists(folder / "portrait.jpg"));
    // The picture is copied byte for byte from the stored media.
    EXPECT_EQ(ReadWholeFile((folder / "portrait.jpg").string()), std::string("\x89PNG\r\n\x1a\n"));
    // Page 1 starts with person 21; the father links to his child on it; the 45th is on page 2.
    const std::string second = ReadWholeFile((folder / "family00000001.htm").string());
    EXPECT_NE(second.find("<H1 id=\"21\">Ann Smith</H1>"), std::string::npos);
    // A link to a person on another page is that page's file name followed by '#' and the id.
    EXPECT_NE(first.find("family00000001.htm#21"), std::string::npos);
    EXPECT_NE(first.find("family00000002.htm#45"), std::string::npos);
    EXPECT_NE(first.find("Wedding with John &lt;b&gt; Smith &amp; Sons."), std::string::npos) << first;
    EXPECT_TRUE(fs::exists(folder / "family00000002.htm"));
    // Forty-five ids make pages 0 to 2 and no more.
    EXPECT_FALSE(fs::exists(folder / "family00000003.htm"));
}

// A citation of a source without titles and page shows nothing, and one without page shows its title and the
// blank before the page: no sentence holds an empty pair of parentheses.
TEST(HtmlExport, SentencesShowNoEmptyParentheses)
{
    ScopedLanguage language{ScopedLanguage::Master()};
    // The report settings are global, so a copy is kept and put back once the export has run.
    const ReportSettings saved = CurrentSettings.report;
    // Sources are cited in sentences only with IncludeSources set.
    CurrentSettings.report.IncludeSources = 1;
    TestDatabase database(false);
    extract_test::FamilyBuilder build(*database);
    const std::int32_t john = build.Person("John/Smith/", SexMale);
    const std::int32_t mary = build.Person("Mary/Jones/", SexFemale);
    const std::int32_t type = build.EventType("Wedding");
    const std::int32_t repository = build.Repository("Archive", "Oslo");
    const std::int32_t untitled = build.Source("", repository);
    const std::int32_t titled = build.Source("Parish register", repository);
    // The first wedding cites only the untitled source, so its sentence must end without any
    // parentheses.
    build.Cite(build.Excerpt(untitled, "", "a text"), build.Event(type, {{john}, {mary}}, nullptr), OwnerEvent);
    // The second wedding cites both sources. Only the titled one shows, with the blank left before
    // its empty page.
    const std::int32_t second = build.Event(type, {{john}, {mary}}, nullptr);
    build.Cite(build.Excerpt(titled, "", "a text"), second, OwnerEvent);
    build.Cite(build.Excerpt(untitled, "", "a text"), second, OwnerEvent);
    TempPath index("family.htm");
    ASSERT_TRUE(ExportHtmlPages(*database, HtmlBlock(index.str())).written);
    CurrentSettings.report = saved;
    const std::string page = ReadWholeFile((fs::path(index.str()).parent_path() / "family00000000.htm").string());
    EXPECT_NE(page.find("Wedding with Mary Jones.\r\n"), std::string::npos) << page;
    EXPECT_NE(page.find("Wedding with Mary Jones (Parish register ).\r\n"), std::string::npos) << page;
    // Each fragment would betray an empty or dangling pair of parentheses or a stray comma.
    for (const char* empty : {"()", "( )", "( ", ", )", "(, "})
        EXPECT_EQ(page.find(empty), std::string::npos) << empty << "\n" << page;
}

TEST(HtmlExport, APageThatCannotBeWrittenFailsTheExportAndLeavesNothing)
{
    TestDatabase database(false);
    Family family(*database);
    TempPath index("family.htm");
    const fs::path folder = fs::path(index.str()).parent_path();
    // A folder where page 1 would go, which the user lets the export replace.
    fs::create_directories(folder / "family00000001.htm");
    const HtmlExportResult result =
        ExportHtmlPages(*database, HtmlBlock(index.str()), test_support::YesToEvery);
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.failedPath.find("family00000001.htm"), std::string::npos) << result.failedPath;
    // A failed export removes what it had already written: page 0, the picture and the index.
    EXPECT_FALSE(fs::exists(folder / "family00000000.htm"));
    EXPECT_FALSE(fs::exists(folder / "portrait.jpg"));
    EXPECT_FALSE(fs::exists(index.str()));

    // The files the user had under the names of the export are kept as they were, nothing is left beside them.
    WriteWholeFile((folder / "family00000000.htm").string(), "the user's page");
    WriteWholeFile((folder / "portrait.jpg").string(), "the user's photo");
    const HtmlExportResult again = ExportHtmlPages(*database, HtmlBlock(index.str()), test_support::YesToEvery);
    EXPECT_FALSE(again.written);
    EXPECT_EQ(ReadWholeFile((folder / "family00000000.htm").string()), "the user's page");
    EXPECT_EQ(ReadWholeFile((folder / "portrait.jpg").string()), "the user's photo");
    EXPECT_FALSE(fs::exists(index.str()));
    // No file with ".~new" in its name may stay in the folder after the export.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".~new"), std::string::npos) << entry.path().string();
}

TEST(HtmlExport, AsksOnceBeforeReplacingFilesThatExist)
{
    ScopedLanguage language(ScopedLanguage::Master());
    TestDatabase database(false);
    Family family(*database);
    TempPath index("family.htm");
    const fs::path folder = fs::path(index.str()).parent_path();
    // Two files the export would replace already exist, so they should be listed in a single
    // question.
    WriteWholeFile((folder / "family00000001.htm").string(), "the user's page");
    WriteWholeFile((folder / "portrait.jpg").string(), "the user's photo");
    std::vector<std::vector<std::string>> asked;
    // Builds a callback that records each list of existing files it is asked about. It consents
    // only when `yes` is set, letting YesToEvery fill in the consent.
    const auto answer = [&](bool yes) {
        return [&asked, yes](const std::vector<std::string>& existing, platform::ReplaceConsent& consent) {
            asked.push_back(existing);
            return yes && test_support::YesToEvery(existing, consent);
        };
    };
    // A refusal cancels the export before anything is written, so the user's files keep their
    // contents.
    const HtmlExportResult no = ExportHtmlPages(*database, HtmlBlock(index.str()), answer(false));
    EXPECT_FALSE(no.written);
    EXPECT_TRUE(no.cancelled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), 2u);
    EXPECT_EQ(ReadWholeFile((folder / "family00000001.htm").string()), "the user's page");
    EXPECT_EQ(ReadWholeFile((folder / "portrait.jpg").string()), "the user's photo");
    EXPECT_FALSE(fs::exists(folder / "family00000000.htm"));
    EXPECT_FALSE(fs::exists(index.str()));

    // The second run asks once more and then replaces both files.
    const HtmlExportResult yes = ExportHtmlPages(*database, HtmlBlock(index.str()), answer(true));
    EXPECT_TRUE(yes.written);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(ReadWholeFile((folder / "family00000001.htm").string()), "the user's page");
    EXPECT_EQ(ReadWholeFile((folder / "portrait.jpg").string()), std::string("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(fs::exists(index.str()));
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".~new"), std::string::npos) << entry.path().string();
}

#ifndef _WIN32
// Runs a Python program of the test with arguments; its exit code and what it printed.
std::pair<int, std::string> RunPython(const std::string& folder, const std::string& program, const std::string& args)
{
    // The script and its output go into the export folder, so they disappear with the temporary
    // files.
    const std::string script = folder + "/check.py", output = folder + "/check.txt";
    WriteWholeFile(script, program);
    // The paths are single-quoted for the shell, and stdout and stderr go to one file. The code is
    // what std::system returns, which is nonzero when the script fails.
    const int code = std::system(("/usr/bin/python3 '" + script + "' " + args + " >'" + output + "' 2>&1").c_str());
    return {code, ReadWholeFile(output)};
}

TEST(HtmlExport, Html5libParsesEveryPageAndEveryLinkLandsOnAFileWritten)
{
    ExportedFamily exported;
    ASSERT_TRUE(exported.written);
    const std::string folder = exported.Folder();
    const auto [code, report] = RunPython(folder, R"(import html5lib, os, sys, urllib.parse
folder = sys.argv[1]
pages, links, anchors = 0, [], {}
for name in sorted(os.listdir(folder)):
    if not name.endswith('.htm'):
        continue
    pages += 1
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    with open(os.path.join(folder, name), 'rb') as f:
        tree = parser.parse(f.read())
    for position, error, data in parser.errors:
        # The pages declare HTML 4.01 Strict on their first line, a doctype the HTML5 parser names unknown.
        if error == 'unknown-doctype' and position[0] == 1:
            continue
        print('parse error', name, position, error, data)
    anchors[name] = {e.get('id') for e in tree.iter() if e.get('id')}
    for e in tree.iter():
        for attribute in ('href', 'src'):
            if e.get(attribute):
                links.append((name, e.get(attribute)))
for page, link in links:
    target, _, anchor = urllib.parse.unquote(link).partition('#')
    path = os.path.join(folder, target)
    if os.path.dirname(os.path.abspath(path)) != os.path.abspath(folder) or not os.path.isfile(path):
        print('broken link', page, link)
    elif anchor and anchor not in anchors.get(target, ()):
        print('missing anchor', page, link)
print('pages', pages, 'links', len(links))
)",
                                          "'" + folder + "'");
    EXPECT_EQ(code, 0) << report;
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
    EXPECT_EQ(report.find("broken"), std::string::npos) << report;
    EXPECT_EQ(report.find("missing"), std::string::npos) << report;
    // Four pages means the three family pages plus the index. The trailing blank keeps a count
    // such as 40 from matching.
    EXPECT_NE(report.find("pages 4 "), std::string::npos) << report;
}

TEST(HtmlExport, ChromiumRendersThePageLikeTheStoredPicture)
{
    // Without Chromium or pdftoppm the rendering cannot be made, so the test is skipped rather
    // than failed.
    if (std::system("(command -v chromium && command -v pdftoppm) >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no headless Chromium or Poppler here";
    ExportedFamily exported;
    ASSERT_TRUE(exported.written);
    const std::string folder = exported.Folder();
    const std::string shot = folder + "/page.png", log = folder + "/chromium.txt";
    // Page 1 is rendered into `shot`, with a browser profile kept inside the export folder.
    const std::string command =
        test_support::HeadlessChromiumCommand({{folder + "/family00000001.htm", shot}}, folder + "/profile");
    // The command's exit code is ignored; whether the picture exists decides instead, and the log
    // is shown when it does not.
    std::system(("(" + command + ") >'" + log + "' 2>&1").c_str());
    ASSERT_TRUE(fs::exists(shot)) << ReadWholeFile(log);
    // With VESTRADA_SHOTS naming a folder the rendered picture is kept there, to be looked at (and stored).
    if (const char* shots = std::getenv("VESTRADA_SHOTS"))
        fs::copy_file(shot, fs::path(shots) / "html_page.png", fs::copy_options::overwrite_existing);
    // The share of pixels whose colour differs from the stored picture's by more than a little.
    const test_support::PngPicture made = test_support::ReadPng(shot);
    const test_support::PngPicture stored =
        test_support::ReadPng(test_support::SourceFile("app/exchange/tests/data/html_page.png"));
    // WhyNotComparable returns an empty reason when the two pictures can be compared.
    ASSERT_EQ(test_support::WhyNotComparable(made, stored), "");
    // Either both pictures have colour channels or neither does.
    ASSERT_EQ(made.channels >= 3, stored.channels >= 3);
    std::size_t differing = 0;
    for (std::size_t pixel = 0; pixel < made.Pixels(); ++pixel)
        differing += made.LargestColourDifference(stored, pixel) > 48;
    // At most one pixel in fifty may differ: a 1000 by 1000 picture allows 20000.
    EXPECT_LE(differing, made.Pixels() / 50) << "the picture rendered now is " << shot;
}
#endif

} // namespace
