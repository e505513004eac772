// The exported files read by a real peer: the GEDCOM import of gramps' command line (Debian's package, which
// scripts/setup installs), each file into a fresh family tree with a home folder of the test's own. The test
// fails on anything gramps reports about the file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <future>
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
#include "tests/support/test_database.h"

namespace {

using namespace import_test;
using test_support::ScopedLanguage;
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

// What gramps holds against the file: "" when nothing, else its report. Two kinds of entries are not the
// file's fault: gramps 5.1 does not know the GEDC structure's FORM line, which GEDCOM 5.5 requires, and it
// reports media links to files that are not on this disk (the test data's links name files that never
// came with it). Nor is a citation of an information note: GEDCOM 5.5 lets a NOTE carry SOUR lines, which
// gramps knows but does not keep, nor a date, place or type of an attribute. Each call has a home folder of
// its own, so that several can run at once.
std::string GrampsComplaints(const std::string& folder, const std::string& file, const std::string& tree)
{
    const std::string output = folder + "gramps-" + tree + ".txt";
    const std::string command = "HOME='" + folder + "home-" + tree + "' gramps -y -C " + tree + " -i '" + file +
                                "' >'" + output + "' 2>&1";
    const int result = std::system(command.c_str());
    const std::string text = ReadWholeFile(output);
    if (result != 0 || text.find("Opened successfully!") == std::string::npos ||
        text.find("Cleaning up.") == std::string::npos)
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
        const std::string bytes = ReadWholeFile(file);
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

struct PeerInput {
    const char* name;
    std::uint8_t charset;
};

// GEDCOM files marked ANSI hold Windows text, whose bytes 0x80 to 0x9F gramps reads as control characters:
// files with such characters (the torture test's notes) are written as ANSEL here.
const PeerInput PeerInputs[] = {{"TGC55C.ged", GedcomCharsetAnsel},
                                {"kennedy.ged", GedcomCharsetAnsi},
                                {"555SAMPLE.GED", GedcomCharsetAnsi},
                                {"bronte.ged", GedcomCharsetAnsi}};

class GedcomPeer : public ::testing::TestWithParam<PeerInput> {};

// Each test file is imported, written in every GEDCOM format, and the three files read by gramps at once:
// a gramps process spends most of its time starting.
TEST_P(GedcomPeer, GrampsReadsTheExportedFilesWithoutComplaint)
{
    if (!HasGramps())
        GTEST_SKIP() << "gramps is not installed (scripts/setup installs it)";
    const PeerInput& input = GetParam();
    ScopedLanguage language(ScopedLanguage::Master());
    TempPath place("x", "vestrada_gedcom_peer_");
    const std::string folder(ImportFolderOf(place.str()));
    TestDatabase database(true, (std::string(input.name) + ".vdb").c_str());
    GedcomRun run(*database, (TestDataFolder() / input.name).string(), folder + input.name + ".log");
    ASSERT_TRUE(run.stored) << run.Log();
    std::vector<std::pair<std::uint32_t, std::future<std::string>>> readings;
    for (const std::uint32_t format : {ExportFormatGedcom55, ExportFormatGedcom551, ExportFormatGedcom4}) {
        ExportWizardData block;
        block.format = format;
        block.gedcomCharacterSet = input.charset;
        block.includeSources = block.includeRepositories = block.includeObjects = 1;
        const std::string file = folder + input.name + "." + std::to_string(format) + ".ged";
        std::snprintf(block.outputPath, sizeof block.outputPath, "%s", file.c_str());
        ASSERT_TRUE(ExportGedcomFile(*database, block));
        readings.emplace_back(format, std::async(std::launch::async, GrampsComplaints, folder, file,
                                                 "tree" + std::to_string(format)));
    }
    for (auto& [format, complaints] : readings)
        EXPECT_EQ(complaints.get(), "") << "format " << format;
}

INSTANTIATE_TEST_SUITE_P(TestFiles, GedcomPeer, ::testing::ValuesIn(PeerInputs),
                         [](const ::testing::TestParamInfo<PeerInput>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
