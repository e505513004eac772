// Every export format over one large database, each beside the GEDCOM 5.5 export of the same database
// measured in the same run, and (with --gramps, natively) beside gramps' own exports of the same data.
// Goals: the XML formats within twice the GEDCOM export; gramps at least ten times slower.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "build_paths.h"
#include "bench/bench_support.h"
#include "core/database.h"
#include "core/open_create.h"
#include "exchange/csv_export.h"
#include "exchange/export_data.h"
#include "exchange/export_run.h"
#include "exchange/gedcom_import.h"
#include "exchange/html_export.h"
#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "tests/support/gedcom_generate.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::ReadFile;
using bench::Seconds;

// One export's result: seconds stays -1 unless the export returned success, which main reads as
// FAILED, while megabytes is counted even after a failure.
struct Measured {
    double seconds = -1;
    double megabytes = 0;
};

// Sums the sizes of the regular files directly inside folder whose names start with prefix (rfind
// at 0 is a starts-with test), in units of 1024 × 1024 bytes, so files written beside the named
// one with the same stem count too.
double FolderMegabytes(const fs::path& folder, const std::string& prefix)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0)
            bytes += entry.file_size();
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The user's Yes to replacing the pages of an earlier export.
bool YesToEvery(const std::vector<std::string>& existing, platform::ReplaceConsent& consent)
{
    // Gives consent for each existing path and answers true; with an empty list it still returns
    // true, having given nothing.
    for (const std::string& path : existing)
        consent.Give(path);
    return true;
}

// Runs one export of the whole database with sources, repositories, research and objects included;
// the output path is copied with snprintf, so it is cut short to fit outputPath.
Measured Export(Database& database, const fs::path& folder, std::uint32_t format, const char* name)
{
    ExportWizardData block;
    InitExportWizardData(block);
    block.format = format;
    block.includeSources = block.includeRepositories = block.includeResearch = block.includeObjects = 1;
    const std::string output = (folder / name).string();
    std::snprintf(block.outputPath, sizeof block.outputPath, "%s", output.c_str());
    // Puts every CSV column into the export; the loop ends only as SelectCsvColumn lowers
    // csvAvailableCount, since it always takes the first available column.
    if (format == ExportFormatCsv) {
        PrepareCsvColumns(block);
        while (block.csvAvailableCount > 0)
            SelectCsvColumn(block, 0);
    }
    Measured measured;
    const auto start = Clock::now();
    // HTML goes through ExportHtmlPages with YesToEvery as the consent callback, every other
    // format through ExportFile; only this call falls inside the timing.
    const bool written =
        format == ExportFormatHtml ? ExportHtmlPages(database, block, YesToEvery).written : ExportFile(database, block);
    if (written)
        measured.seconds = Seconds(start);
    // The stem becomes the size prefix: "pages.htm" gives "pages".
    const std::string stem = fs::path(name).stem().string();
    measured.megabytes = FolderMegabytes(folder, stem);
    return measured;
}

#ifndef _WIN32
// gramps' export of a tree imported (untimed) from the GEDCOM file into the named format; seconds or -1.
double GrampsExport(const fs::path& folder, const std::string& gedcom, const char* file)
{
    // HOME is pointed at folder/home, so gramps keeps its tree inside the bench folder, which main
    // deletes at the end.
    const std::string home = "HOME='" + (folder / "home").string() + "' ";
    const std::string tree = "vestrada_formats_bench";
    // The tree is imported once per process, on the first call; a failed import leaves imported
    // false, so the next call tries it again.
    static bool imported = false;
    if (!imported) {
        fs::create_directories(folder / "home");
        if (std::system((home + "gramps -y -C " + tree + " -i '" + gedcom + "' >/dev/null 2>&1").c_str()) != 0)
            return -1;
        imported = true;
    }
    const auto start = Clock::now();
    const int result = std::system(
        (home + "gramps -y -O " + tree + " -e '" + (folder / file).string() + "' >/dev/null 2>&1").c_str());
    return result == 0 ? Seconds(start) : -1;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    int persons = 100'000;
    // Unused on Windows, where the gramps part is compiled out.
    [[maybe_unused]] bool gramps = false;
    // "--gramps" turns on gramps; any other argument is read with atoi as the person count, the
    // last one winning, and text that is not a number gives 0.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--gramps")
            gramps = true;
        else
            persons = std::atoi(argv[i]);
    }
    std::unique_ptr<LanguageTable> language = LanguageTable::LoadFile(VESTRADA_ENGLISH);
    CurrentLanguageTable = language.get();
    const std::string data = std::string(VESTRADA_TESTDATA) + "/gedcom/";
    const std::string royal = ReadFile(data + "royal92.ged");
    const std::string presidents = ReadFile(data + "pres2020.ged");
    if (royal.empty() || presidents.empty()) {
        std::fprintf(stderr, "export_formats_bench: test files not found in %s\n", data.c_str());
        return 1;
    }
    // The folder is cleared first, because FolderMegabytes would also count files left by an
    // earlier run that share a prefix.
    const fs::path folder = fs::temp_directory_path() / ("export_formats_bench_" + std::to_string(persons));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string input = (folder / "input.ged").string();
    const std::string gedcom = bench::MakeLargeFile(royal, presidents, persons);
    std::ofstream(input, std::ios::binary).write(gedcom.data(), static_cast<std::streamsize>(gedcom.size()));
    std::unique_ptr<Database> database(CreateDatabase((folder / "bench.vdb").string().c_str(), true));
    ImportWizardData importBlock;
    ImportLog log;
    if (!database || !InitImportWizardData(importBlock, input.c_str())) {
        std::fprintf(stderr, "export_formats_bench: the import could not start\n");
        return 1;
    }
    // The log is opened at the path InitImportWizardData put into importBlock, and closed before
    // any export is timed.
    log.Create(importBlock.logPath);
    importBlock.log = &log;
    if (!ImportGedcomFile(*database, importBlock)) {
        std::fprintf(stderr, "export_formats_bench: the import failed\n");
        return 1;
    }
    log.Close();
    std::printf("database of %zu persons (generated)\n", bench::CountPersons(gedcom));
    std::printf("%-14s %10s %10s %14s\n", "format", "export", "file", "of GEDCOM 5.5");
    // The GEDCOM 5.5 reference is measured apart from the table's own GEDCOM 5.5 row; each ratio
    // divides by it, e.g. 2.0 s against 1.6 s prints "1.25x".
    const Measured reference = Export(*database, folder, ExportFormatGedcom55, "reference.ged");
    struct Format {
        std::uint32_t code;
        const char* name;
        const char* file;
    };
    // The order matters: "HTML again" writes the same pages.htm right after "HTML pages", so it
    // runs into a folder already holding those pages.
    const Format formats[] = {{ExportFormatGedcom55, "GEDCOM 5.5", "gedcom.ged"},
                              {ExportFormatWexmor20, "Wexmor 2.0", "wexmor.wmx"},
                              {ExportFormatGedml, "GEDML", "gedml.xml"},
                              {ExportFormatGedcom6Xml, "GEDCOM 6 XML", "gedcom6.xml"},
                              {ExportFormatCsv, "CSV persons", "persons.csv"},
                              {ExportFormatHtml, "HTML pages", "pages.htm"},
                              // Once more, into the folder that holds the pages just written: the user said
                              // Yes to replacing them. No slower than into a folder without them.
                              {ExportFormatHtml, "HTML again", "pages.htm"}};
    for (const Format& format : formats) {
        const Measured measured = Export(*database, folder, format.code, format.file);
        char ratio[32] = "-";
        // The ratio stays "-" when this export or the reference failed.
        if (measured.seconds > 0 && reference.seconds > 0)
            std::snprintf(ratio, sizeof ratio, "%.2fx", measured.seconds / reference.seconds);
        if (measured.seconds < 0)
            std::printf("%-14s %10s\n", format.name, "FAILED");
        else
            std::printf("%-14s %8.2f s %7.1f MB %14s\n", format.name, measured.seconds, measured.megabytes, ratio);
    }
#ifndef _WIN32
    // Runs only with --gramps and when the shell finds a gramps command.
    if (gramps && std::system("command -v gramps >/dev/null 2>&1") == 0) {
        // The first GrampsExport call also does the untimed import; the second reuses that tree.
        for (const char* file : {"gramps.gramps", "gramps.csv"}) {
            const double seconds = GrampsExport(folder, input, file);
            if (seconds < 0)
                std::printf("gramps -e %-14s failed\n", file);
            else
                std::printf("gramps -e %-14s %8.2f s %14.1fx the GEDCOM export\n", file, seconds,
                            reference.seconds > 0 ? seconds / reference.seconds : 0.0);
        }
    } else if (!gramps) {
        std::printf("gramps' own exports beside these: export_formats_bench %d --gramps (its import takes minutes)\n",
                    persons);
    }
#endif
    // The database is released before its folder is deleted, so its file is closed first.
    database.reset();
    fs::remove_all(folder);
    return 0;
}
