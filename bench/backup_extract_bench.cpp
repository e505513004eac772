// Speed and memory of the backup and of the extract. Goals: the backup of a database of about 100 MB within
// 1.5 times the time that gzip -6 takes natively on the same file, with memory that does not grow with the
// file; the extract of 10 generations of ancestors from the database of the generated 100,000 persons in
// under 2 s.
//
// The native run makes both databases (imported from generated GEDCOM files, kept in --keep FOLDER for later
// runs), times gzip -6 beside the native backup, and the extract; given the Windows build's program of this
// benchmark (--windows PATH.exe) it runs the same measures under Wine on the same files, since the database
// format is the same in both builds.
//
//   backup_extract_bench [--keep FOLDER] [--windows build-win64/bin/backup_extract_bench.exe]
//   backup_extract_bench --backup DATABASE BACKUP            one backup: seconds, private and resident peak (MB)
//   backup_extract_bench --extract DATABASE START GENERATIONS TARGET   one extract: seconds, persons
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "build_paths.h"
#include "bench/bench_support.h"
#include "bench/process_memory.h"
#include "core/assertion_link.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "exchange/backup.h"
#include "exchange/extract.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "persons/relationship.h"
#include "tests/support/gedcom_generate.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::ReadFile;
using bench::Seconds;
using bench::ThisProgram;

double Megabytes(long kb)
{
    return kb < 0 ? -1.0 : kb * 1024.0 / 1e6;
}

// One backup in this process: seconds, and the private and resident peaks of the process in MB.
int MeasureBackup(const char* database, const char* backup)
{
    bench::PeakMemoryMeter meter;
    meter.Restart();
    const auto start = Clock::now();
    const BackupResult result = WriteBackupFile(database, backup, platform::CurrentLocalTime());
    const double seconds = Seconds(start);
    const bench::PeakMemory peak = meter.Peak();
    if (result != BackupResult::Written)
        return 1;
    std::printf("%f %f %f\n", seconds, Megabytes(peak.privateKb), Megabytes(peak.residentKb));
    return 0;
}

// One extract of ancestors in this process: seconds and the persons extracted.
int MeasureExtract(const char* database, const char* start, const char* generations, const char* target)
{
    std::unique_ptr<Database> source(OpenDatabase(nullptr, database, nullptr));
    std::unique_ptr<Database> extracted(CreateDatabase(target, false));
    if (!source || !extracted)
        return 1;
    ExtractOptions options;
    options.startPerson = std::atoi(start);
    options.ancestors = true;
    options.ancestorGenerations = std::atoi(generations);
    const auto begin = Clock::now();
    const bool stored = ExtractAll(*source, *extracted, options);
    const double seconds = Seconds(begin);
    if (!stored)
        return 1;
    EngineTransaction reading(extracted->file, TLV_READ);
    std::printf("%f %d\n", seconds, tlvNumberOfRecords(extracted->TableId(TablePerson), extracted->file));
    return 0;
}

// A database of the generated file of `persons` persons, made once and kept in `folder`.
std::string MakeDatabase(const fs::path& folder, std::size_t persons, const std::string& royal,
                         const std::string& presidents)
{
    const fs::path path = folder / ("generated_" + std::to_string(persons) + ".vdb");
    if (fs::exists(path))
        return path.string();
    std::printf("importing %zu generated persons into %s ...\n", persons, path.string().c_str());
    std::fflush(stdout);
    const fs::path gedcom = folder / "generated.ged";
    const std::string file = bench::MakeLargeFile(royal, presidents, persons);
    std::ofstream(gedcom, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    const fs::path making = folder / "making.vdb";
    {
        std::unique_ptr<Database> database(CreateDatabase(making.string().c_str(), true));
        ImportWizardData block;
        ImportLog log;
        if (!database || !InitImportWizardData(block, gedcom.string().c_str()))
            return "";
        std::snprintf(block.logPath, sizeof block.logPath, "%s", (folder / "import.log").string().c_str());
        log.Create(block.logPath);
        block.log = &log;
        if (!ImportGedcomFile(*database, block))
            return "";
    }
    fs::remove(gedcom);
    fs::rename(making, path);
    return path.string();
}

// The person with the most ancestors within `generations`, found from the stored parentage.
std::int32_t DeepestPerson(const std::string& path, int generations, std::size_t& ancestors)
{
    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), nullptr));
    if (!database)
        return 0;
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> relationships; // child, parent
    {
        EngineTransaction reading(database->file, TLV_READ);
        const std::int32_t table = database->TableId(TableAssertionLink);
        const std::int32_t highest = tlvNumberOfRecords(table, database->file);
        for (std::int32_t id = 1; id <= highest; ++id) {
            AssertionLinkRow row = {};
            if (tlvReadRecord(table, id, &row, database->file) != 0 || row.kind != AssertionRelationship)
                continue;
            auto& entry = relationships[row.assertionId];
            (row.roleId == RelationshipChildRole ? entry.first : entry.second) = row.personId;
        }
    }
    std::map<std::int32_t, std::vector<std::int32_t>> parents;
    for (const auto& [id, pair] : relationships)
        if (pair.first != 0 && pair.second != 0)
            parents[pair.first].push_back(pair.second);
    const auto within = [&](std::int32_t person) {
        std::set<std::int32_t> seen;
        std::vector<std::int32_t> line {person};
        for (int g = 0; g < generations && !line.empty(); ++g) {
            std::vector<std::int32_t> next;
            for (std::int32_t p : line)
                for (std::int32_t parent : parents[p])
                    if (seen.insert(parent).second)
                        next.push_back(parent);
            line = std::move(next);
        }
        return seen.size();
    };
    std::int32_t best = 0;
    ancestors = 0;
    // The persons of the first copies of the files are enough to find the deepest pedigree.
    for (const auto& [child, list] : parents) {
        if (child > 20000)
            break;
        const std::size_t count = within(child);
        if (count > ancestors) {
            ancestors = count;
            best = child;
        }
    }
    return best;
}

// Seconds of gzip -6 over the file natively, its output thrown away; -1 when gzip failed.
double GzipSeconds(const std::string& path)
{
#ifdef _WIN32
    (void)path;
    return -1;
#else
    const auto start = Clock::now();
    const int result = std::system(("gzip -6 -c '" + path + "' > /dev/null").c_str());
    return result == 0 ? Seconds(start) : -1;
#endif
}

std::string WindowsPath(const std::string& path)
{
#ifdef _WIN32
    return path;
#else
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
#endif
}

// Runs a command and reads the numbers it prints; empty when it failed.
std::vector<double> RunForFigures(const std::string& command, int count)
{
    std::vector<double> figures;
#ifdef _WIN32
    FILE* child = _popen(command.c_str(), "r");
#else
    FILE* child = popen(command.c_str(), "r");
#endif
    if (child == nullptr)
        return figures;
    for (double value; static_cast<int>(figures.size()) < count && std::fscanf(child, "%lf", &value) == 1;)
        figures.push_back(value);
#ifdef _WIN32
    const int result = _pclose(child);
#else
    const int result = pclose(child);
#endif
    if (result != 0 || static_cast<int>(figures.size()) != count)
        figures.clear();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--backup") == 0)
        return MeasureBackup(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "--extract") == 0)
        return MeasureExtract(argv[2], argv[3], argv[4], argv[5]);
    fs::path keep;
    std::string windows;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = argv[i + 1];
        else if (std::strcmp(argv[i], "--windows") == 0)
            windows = fs::absolute(argv[i + 1]).string();
    }
    std::unique_ptr<LanguageTable> language = LanguageTable::LoadFile(VESTRADA_ENGLISH);
    CurrentLanguageTable = language.get();
    const std::string data = std::string(VESTRADA_TESTDATA) + "/gedcom/";
    const std::string royal = ReadFile(data + "royal92.ged");
    const std::string presidents = ReadFile(data + "pres2020.ged");
    if (royal.empty() || presidents.empty()) {
        std::fprintf(stderr, "backup_extract_bench: test files not found in %s\n", data.c_str());
        return 1;
    }
    const fs::path folder = keep.empty() ? fs::temp_directory_path() / "backup_extract_bench" : keep;
    fs::create_directories(folder);
    const std::string self = ThisProgram();
    const std::string wineRun = std::string(VESTRADA_SOURCE_DIR) + "/scripts/wine-run";

    // The backup: a database of about 100 MB (76,000 generated persons).
    const std::string backupSource = MakeDatabase(folder, 76'000, royal, presidents);
    if (backupSource.empty()) {
        std::fprintf(stderr, "backup_extract_bench: the database could not be made\n");
        return 1;
    }
    const double size = static_cast<double>(fs::file_size(backupSource)) / 1e6;
    const std::string backup = (folder / "bench.vbk").string();
    const double gzip = GzipSeconds(backupSource);
    const std::vector<double> native = RunForFigures("'" + self + "' --backup '" + backupSource + "' '" + backup + "'", 3);
    const double packed = native.empty() ? 0 : static_cast<double>(fs::file_size(backup)) / 1e6;
    std::printf("\nbackup of a database of %.1f MB (backup %.1f MB)\n", size, packed);
    std::printf("  %-28s %8s %10s %14s %14s\n", "", "seconds", "x gzip -6", "private peak", "resident peak");
    if (gzip > 0)
        std::printf("  %-28s %8.2f\n", "gzip -6, native", gzip);
    const auto backupRow = [&](const char* name, const std::vector<double>& f) {
        if (f.empty()) {
            std::printf("  %-28s   FAILED\n", name);
            return;
        }
        std::printf("  %-28s %8.2f %9.2fx %11.1f MB %11.1f MB\n", name, f[0], gzip > 0 ? f[0] / gzip : 0.0, f[1],
                    f[2]);
    };
    backupRow("Vestrada, native", native);
    if (!windows.empty())
        backupRow("Vestrada, Windows under Wine",
                  RunForFigures("'" + wineRun + "' '" + windows + "' --backup '" + WindowsPath(backupSource) + "' '" +
                                    WindowsPath(backup) + "' 2>/dev/null",
                                3));
    fs::remove(backup);

    // The extract: 10 generations of ancestors of the deepest pedigree among 100,000 persons.
    const std::string extractSource = MakeDatabase(folder, 100'000, royal, presidents);
    if (extractSource.empty()) {
        std::fprintf(stderr, "backup_extract_bench: the database could not be made\n");
        return 1;
    }
    std::size_t ancestors = 0;
    const std::int32_t start = DeepestPerson(extractSource, 10, ancestors);
    const std::string target = (folder / "extract.vdb").string();
    std::printf("\nextract of 10 generations of ancestors of person %d (%zu ancestors) from %.1f MB\n", start,
                ancestors, static_cast<double>(fs::file_size(extractSource)) / 1e6);
    std::printf("  %-28s %8s %9s %8s\n", "", "seconds", "persons", "goal");
    const auto extractRow = [&](const char* name, const std::vector<double>& f) {
        if (f.empty())
            std::printf("  %-28s   FAILED\n", name);
        else
            std::printf("  %-28s %8.2f %9.0f %8s\n", name, f[0], f[1], f[0] < 2.0 ? "< 2 s" : "MISSED");
    };
    fs::remove(target);
    extractRow("Vestrada, native", RunForFigures("'" + self + "' --extract '" + extractSource + "' " +
                                                     std::to_string(start) + " 10 '" + target + "'",
                                                 2));
    if (!windows.empty()) {
        fs::remove(target);
        extractRow("Vestrada, Windows under Wine",
                   RunForFigures("'" + wineRun + "' '" + windows + "' --extract '" + WindowsPath(extractSource) +
                                     "' " + std::to_string(start) + " 10 '" + WindowsPath(target) + "' 2>/dev/null",
                                 2));
    }
    fs::remove(target);
    if (keep.empty())
        fs::remove_all(folder);
    return 0;
}
