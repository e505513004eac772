// The descendants report that ships (Report\Descendants.rpt) of the root person of a generated family tree of
// 100,000 persons: the run of the script into a report document and its layout into pages, natively and (the
// Windows build) under Wine, beside Gramps' command-line descendant report (text) of the same tree imported
// from the same GEDCOM file. Goal: at least ten times faster than Gramps under Wine.
//
//   report_run_bench [--gramps] [PERSONS]
//
// Gramps takes minutes on this tree, so it runs only with --gramps (natively, where it is installed); its
// time is kept in the temporary folder and shown beside every later run, the Windows build's included.
// Both reports are counted: the persons each lists (descendants and spouses), so that a report that lists
// less than the whole tree, or none at all, is not taken for a fast one.
#include "report/run/report_run.h"
#include "build_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/descendants_report.h"
#include "bench/headless_run.h"
#include "language/language_table.h"
#include "report/language/system_host.h"
#include "report/output/fixed_page_canvas.h"
#include "report/output/page_layout.h"
#include "settings/settings.h"
#include "tests/support/source_tree.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Listed;
using bench::Seconds;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "report_run_bench: %s\n", what.c_str());
    std::exit(1);
}

#ifndef _WIN32
// Gramps': the lines of its text file.
Listed CountGramps(const fs::path& text)
{
    Listed listed;
    std::ifstream in(text);
    for (std::string line; std::getline(in, line);)
        listed.Count(line, "sp. ");
    return listed;
}

// Gramps' descendant report of the tree imported (untimed) from the GEDCOM file, as text; seconds. Gramps
// gives the persons of a GEDCOM file ids of its own form, I and four digits at least: the root, @I1@ in the
// file, is I0001.
double RunGramps(const fs::path& folder, const std::string& gedcom, Listed& listed)
{
    const std::string home = "HOME='" + (folder / "home").string() + "' ";
    fs::create_directories(folder / "home");
    const std::string tree = "vestrada_report_run_bench";
    std::printf("gramps: importing the tree (untimed)...\n");
    if (std::system((home + "gramps -y -C " + tree + " -i '" + gedcom + "' >/dev/null 2>&1").c_str()) != 0)
        Fail("gramps could not import the tree");
    std::printf("gramps: the descendant report...\n");
    const auto start = Clock::now();
    const std::string report = home + "gramps -y -O " + tree +
                               " -a report -p name=descend_report,off=txt,pid=I0001,gen=99,of='" +
                               (folder / "gramps.txt").string() + "' >/dev/null 2>&1";
    if (std::system(report.c_str()) != 0 || !fs::exists(folder / "gramps.txt"))
        Fail("gramps' descendant report did not run");
    const double seconds = Seconds(start);
    listed = CountGramps(folder / "gramps.txt");
    return seconds;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    [[maybe_unused]] bool gramps = false; // Gramps runs only natively
    std::size_t persons = 100'000;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--gramps")
            gramps = true;
        else
            persons = std::strtoul(argv[i], nullptr, 10);
    }
    Settings::Load();
    std::unique_ptr<LanguageTable> language = LanguageTable::LoadFile(VESTRADA_ENGLISH);
    CurrentLanguageTable = language.get();
    Settings::LoadReportFormatting();

    const fs::path folder = fs::temp_directory_path() / "vestrada_report_run_bench";
    double imported = 0;
    std::unique_ptr<Database> database = bench::MakeDescendantDatabase(folder, persons, imported);
    if (!database)
        Fail("the generated tree could not be imported");
    std::printf("%-34s %8.1f s (not part of the report)\n", "import of the generated tree", imported);

    ReportType type;
    const std::string path = test_support::SourceFile("Report/Descendants.rpt");
    if (type.Open(path.c_str()) != ReportTypeLoadResult::Loaded)
        Fail("cannot read " + path);
    SystemReportHost host;
    bench::HeadlessRun ui;
    ui.inputs = bench::AnswerDescendantsInputs;
    auto start = Clock::now();
    {
        ReportRun run(database.get(), host, type);
        if (run.Run(ui) != 0 || ui.document.empty())
            Fail("the report did not run: " + ui.failure);
    }
    const double ran = Seconds(start);

    start = Clock::now();
    // Read whole, as the report window maps it, not a character at a time.
    std::ifstream in(ui.document, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const ReportSettings settings = CurrentSettings.report;
    FixedPageMetrics metrics;
    ReportPageLayout layout(bytes.data(), bytes.size(), settings, metrics);
    layout.Check();
    PageSetup setup;
    setup.printable = PrintableArea(layout.Header(), setup.width, setup.height, settings);
    layout.Start(setup);
    layout.Run();
    const double laidOut = Seconds(start);
    if (!layout.Finished() || layout.PageCount() < 2)
        Fail("the layout did not come through");
    Listed ours;
    if (!bench::CountListed(bytes, ours))
        Fail("our report document is not valid");
    std::remove(ui.document.c_str());

    double grampsSeconds = -1;
    Listed theirs;
#ifndef _WIN32
    if (gramps) {
        grampsSeconds = RunGramps(folder, (folder / "tree.ged").string(), theirs);
        std::ofstream(bench::GrampsRecord(persons))
            << grampsSeconds << " " << theirs.descendants << " " << theirs.spouses << "\n";
    }
#endif
    if (grampsSeconds < 0)
        grampsSeconds = bench::KeptGrampsTime(persons, theirs);
    // A Gramps report that listed less than ours did not do the same work.
    if (grampsSeconds > 0 && theirs.Persons() < ours.Persons())
        grampsSeconds = -1;

    const double together = ran + laidOut;
#ifdef _WIN32
    const char* where = "under Wine";
#else
    const char* where = "natively";
#endif
    std::printf("descendants of the root of %zu persons, %s\n", persons, where);
    std::printf("%-34s %8.2f s\n", "run of Descendants.rpt", ran);
    std::printf("%-34s %8.2f s (%d pages, fixed metrics)\n", "layout into pages", laidOut, layout.PageCount());
    std::printf("%-34s %8.2f s\n", "together", together);
    std::printf("%-34s %8zu descendants, %zu spouses\n", "listed by Descendants.rpt", ours.descendants, ours.spouses);
    if (grampsSeconds > 0) {
        std::printf("%-34s %8.2f s (%.1fx; goal under Wine: 10x)\n", "gramps descend_report (text)", grampsSeconds,
                    grampsSeconds / together);
        std::printf("%-34s %8zu descendants, %zu spouses\n", "listed by gramps", theirs.descendants, theirs.spouses);
    } else {
        std::printf("gramps: not measured yet, or it listed fewer persons (report_run_bench --gramps, natively)\n");
    }
    database.reset();
    fs::remove_all(folder);
    return 0;
}
