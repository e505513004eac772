// The exported files read by a real peer: the GEDCOM import of gramps' command line (Debian's package, which
// scripts/setup installs), each file into a fresh family tree with a home folder of the test's own. The test
// fails on anything gramps reports about the file, and on anything gramps holds of the original file that it
// does not hold of the export (couples, the kind of each child, persons with their names, events with their
// places and addresses, attributes, the addresses of repositories): each tree goes out as gramps' own XML,
// which app/exchange/tests/data/gramps_summary.py compares. Besides the test data, the files are fixtures of
// app/exchange/tests/data, and gramps' own GEDCOM export of a tree of gramps made there, which writes its
// addresses as their parts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "exchange/export_data.h"
#include "exchange/gedcom_writer.h"
#include "exchange/tests/gedcom_test_support.h"
#include "exchange/tests/import_test_support.h"
#include "tests/support/scoped_language.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_database.h"

namespace {

using namespace import_test;
using test_support::ScopedLanguage;
using test_support::SourceFile;
using test_support::TempPath;
using test_support::TestDatabase;

bool HasGramps()
{
#ifdef _WIN32
    return false;
#else
    return std::system("command -v gramps >/dev/null 2>&1") == 0;
#endif
}

std::size_t CountOf(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// A file for gramps to read into a new tree, which it then writes into the folder as `tree` and `extension`:
// as its XML (".gramps"), or as its GEDCOM (".ged").
struct GrampsReading {
    std::string tree;
    std::string file;
    std::string extension = ".gramps";
};

// Gramps makes the readings, one after another in one process (app/exchange/tests/data/gramps_readings.py),
// with a home folder of the call's own, so that several calls can run at once. What the process said of
// itself besides the readings: "" unless it failed.
std::string RunGramps(const std::string& folder, const std::vector<GrampsReading>& readings)
{
    std::string command = "HOME='" + folder + "home' /usr/bin/python3 -O '" +
                          SourceFile("app/exchange/tests/data/gramps_readings.py") + "' '" + folder + "'";
    for (const GrampsReading& reading : readings)
        command += " '" + reading.tree + "' '" + reading.file + "' '" + reading.extension + "'";
    const std::string output = folder + "gramps.txt";
    command += " >'" + output + "' 2>&1";
    const int result = std::system(command.c_str());
    return result == 0 ? std::string() : "gramps failed: " + ReadWholeFile(output);
}

// What gramps said of one reading of RunGramps, and whether it finished.
std::pair<std::string, bool> GrampsReadingOf(const std::string& folder, const GrampsReading& reading)
{
    std::string text = ReadWholeFile(folder + "gramps-" + reading.tree + ".txt");
    const bool finished = text.find("Created empty Family Tree successfully") != std::string::npos &&
                          text.find("Cleaning up.") != std::string::npos &&
                          text.find("exit status") == std::string::npos &&
                          !ReadWholeFile(folder + reading.tree + reading.extension).empty();
    return {std::move(text), finished};
}

// What gramps holds against the file: "" when nothing, else its report. Two kinds of entries are not the
// file's fault: gramps 5.1 does not know the GEDC structure's FORM line, which GEDCOM 5.5 requires, and it
// reports media links to files that are not on this disk (the test data's links name files that never
// came with it). Nor is a citation of an information note: GEDCOM 5.5 lets a NOTE carry SOUR lines, which
// gramps knows but does not keep, nor a date, place or type of an attribute.
std::string GrampsComplaints(const std::string& folder, const GrampsReading& reading)
{
    const auto [text, finished] = GrampsReadingOf(folder, reading);
    if (!finished)
        return "gramps did not finish the import: " + text;
    const std::string heading = "GEDCOM import report: ";
    const std::size_t at = text.find(heading);
    if (at == std::string::npos)
        return std::string();
    const std::string report = text.substr(at, text.find("Cleaning up.", at) - at);
    const long errors = std::strtol(report.c_str() + heading.size(), nullptr, 10);
    static const std::regex noteCitation("Tag recognized but not supported +Line +[0-9]+: 2 SOUR @S[0-9]+@");
    const auto citations = std::distance(std::sregex_iterator(report.begin(), report.end(), noteCitation),
                                         std::sregex_iterator());
    // Nor the date, place and type of an attribute, which GEDCOM gives it and gramps' attributes lack.
    std::vector<std::string> lines;
    {
        const std::string bytes = ReadWholeFile(reading.file);
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
    }
    static const std::regex detail("Tag recognized but not supported +Line +([0-9]+): 2 (TYPE|DATE|PLAC)");
    std::size_t attributeDetails = 0;
    for (auto match = std::sregex_iterator(report.begin(), report.end(), detail); match != std::sregex_iterator();
         ++match) {
        std::size_t line = std::stoul((*match)[1].str());
        while (line > 1 && line <= lines.size() && lines[line - 1].rfind("1 ", 0) != 0)
            --line;
        static const std::regex attribute("1 (CAST|DSCR|EDUC|IDNO|NATI|NCHI|NMR|OCCU|PROP|RELI|SSN|TITL|FACT)( .*)?");
        if (line >= 1 && line <= lines.size() && std::regex_match(lines[line - 1], attribute))
            ++attributeDetails;
    }
    const std::size_t excused = CountOf(report, "2 FORM LINEAGE-LINKED") + CountOf(report, "Could not import ") +
                                static_cast<std::size_t>(citations) + attributeDetails;
    return errors > static_cast<long>(excused) ? report : std::string();
}

// Where a test's file comes from.
enum class PeerSource {
    TestData, // the test data written by other programs
    Fixture,  // app/exchange/tests/data
    Gramps,   // gramps' own GEDCOM export of a tree of app/exchange/tests/data, made by the test
};

struct PeerInput {
    const char* name;
    std::uint8_t charset;
    bool structuredNames; // the import builds names from the parts under NAME
    PeerSource source = PeerSource::TestData;
};

// GEDCOM files marked ANSI hold Windows text, whose bytes 0x80 to 0x9F gramps reads as control characters:
// files with such characters (the torture test's notes) are written as ANSEL here.
const PeerInput PeerInputs[] = {{"TGC55C.ged", GedcomCharsetAnsel, false},
                                {"kennedy.ged", GedcomCharsetAnsi, false},
                                {"555SAMPLE.GED", GedcomCharsetAnsi, false},
                                {"bronte.ged", GedcomCharsetAnsi, false},
                                {"TGC55C.ged", GedcomCharsetAnsel, true},
                                {"bronte.ged", GedcomCharsetAnsi, true},
                                // Children of a father with two wives, and of a mother with two husbands.
                                {"child_of_two_couples.ged", GedcomCharsetAnsi, false, PeerSource::Fixture},
                                // Addresses as gramps writes them, as their parts, beside the same families.
                                {"gramps_tree.gramps", GedcomCharsetAnsi, false, PeerSource::Gramps}};

std::string RunSummary(const std::string& folder, const std::string& arguments, const std::string& name)
{
    const std::string output = folder + name + ".txt";
    // Debian's Python, which gramps runs on, rather than whichever `python3` comes first on the path.
    const std::string command = "/usr/bin/python3 '" + SourceFile("app/exchange/tests/data/gramps_summary.py") + "' " +
                                arguments + " >'" + output + "' 2>&1";
    const int result = std::system(command.c_str());
    const std::string text = ReadWholeFile(output);
    return result == 0 ? text : "the summary failed: " + text;
}

// The original file as gramps is to read it, beside it as original.ged: without what the program's import
// passes by and gramps reads (the script names it): the parts under NAME, for one, from which gramps builds
// a name where there are any while the program, unless asked, builds it from the NAME line. "" when written,
// else what failed.
std::string CopyAsTheProgramReads(const std::string& folder, const std::string& path, bool structuredNames)
{
    return RunSummary(folder,
                      "as-the-program-reads '" + path + "' '" + folder + "original.ged'" +
                          (structuredNames ? " structured" : ""),
                      "copy");
}

class GedcomPeer : public ::testing::TestWithParam<PeerInput> {};

// Each test file is imported, written in every GEDCOM format, and the three files and the original read by
// one gramps process: a gramps process spends most of its time starting. What gramps holds of each export is then
// compared with what it holds of the original; GEDCOM 4 carries less, and only that is compared. Two files
// are imported a second time with structured names, whose parts go out under NAME.
TEST_P(GedcomPeer, GrampsReadsTheExportedFilesAsTheOriginalWithoutComplaint)
{
    if (!HasGramps())
        GTEST_SKIP() << "gramps is not installed (scripts/setup installs it)";
    const PeerInput& input = GetParam();
    ScopedLanguage language(ScopedLanguage::Master());
    TempPath place("x", "vestrada_gedcom_peer_");
    const std::string folder(ImportFolderOf(place.str()));
    std::string path = input.source == PeerSource::TestData
                           ? (TestDataFolder() / input.name).string()
                           : SourceFile(std::string("app/exchange/tests/data/") + input.name);
    if (input.source == PeerSource::TestData && !std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not among the test data";
    if (input.source == PeerSource::Gramps) {
        // The file gramps writes of the tree is the original: what gramps reads of its own file is what
        // it must read of the program's.
        const GrampsReading made{"made", path, ".ged"};
        ASSERT_EQ(RunGramps(folder, {made}), "");
        const auto [text, finished] = GrampsReadingOf(folder, made);
        ASSERT_TRUE(finished) << text;
        path = folder + "made.ged";
    }
    TestDatabase database(true, (std::string(input.name) + ".vdb").c_str());
    GedcomRun run(*database, path, folder + input.name + ".log",
                  [&](ImportWizardData& block) { block.gedcomStructuredName = input.structuredNames ? 1 : 0; });
    ASSERT_TRUE(run.stored) << run.Log();
    // Every file is written before the first process starts: a process started while an export holds the
    // database open would hold the file for a moment too, and the next export would find it taken.
    std::vector<std::pair<std::uint32_t, std::string>> files;
    for (const std::uint32_t format : {ExportFormatGedcom55, ExportFormatGedcom551, ExportFormatGedcom4}) {
        ExportWizardData block;
        block.format = format;
        block.gedcomCharacterSet = input.charset;
        block.includeSources = block.includeRepositories = block.includeObjects = 1;
        const std::string file = folder + input.name + "." + std::to_string(format) + ".ged";
        std::snprintf(block.outputPath, sizeof block.outputPath, "%s", file.c_str());
        ASSERT_TRUE(ExportGedcomFile(*database, block));
        files.emplace_back(format, file);
    }
    ASSERT_EQ(CopyAsTheProgramReads(folder, path, input.structuredNames), "");
    const GrampsReading original{"original", folder + "original.ged"};
    std::vector<std::pair<std::uint32_t, GrampsReading>> readings;
    std::vector<GrampsReading> all{original};
    for (const auto& [format, file] : files) {
        readings.emplace_back(format, GrampsReading{"tree" + std::to_string(format), file});
        all.push_back(readings.back().second);
    }
    ASSERT_EQ(RunGramps(folder, all), "");
    for (const auto& [format, reading] : readings)
        EXPECT_EQ(GrampsComplaints(folder, reading), "") << "format " << format;
    {
        const auto [text, finished] = GrampsReadingOf(folder, original);
        ASSERT_TRUE(finished) << "gramps did not read the original: " << text;
    }
    for (const auto& [format, reading] : readings) {
        // GEDCOM 4 names a person by the NAME line alone, which cannot tell a nickname or prefix.
        if (format == ExportFormatGedcom4 && input.structuredNames)
            continue;
        const std::string& tree = reading.tree;
        const std::string differences =
            RunSummary(folder,
                       "compare '" + folder + "original.gramps' '" + folder + tree + ".gramps' " +
                           (format == ExportFormatGedcom4 ? "gedcom4" : "full"),
                       "compare-" + tree);
        EXPECT_EQ(differences, "") << "format " << format << "\n"
                                   << ReadWholeFile(folder + "gramps-" + tree + ".txt");
    }
}

INSTANTIATE_TEST_SUITE_P(TestFiles, GedcomPeer, ::testing::ValuesIn(PeerInputs),
                         [](const ::testing::TestParamInfo<PeerInput>& info) {
                             std::string name = std::string(info.param.name) +
                                                (info.param.structuredNames ? "_structured_names" : "");
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
