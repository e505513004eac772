// The page layout of a long report: a descendants listing of a generated database of some 100,000 persons,
// laid out into pages (pages per second; goal under Wine: at least 500), then pages turned to at random and
// drawn (the slowest turn; goal: under 100 ms), with the peak memory, beside the floor: a bare walk of the
// same document through the reader that every layout and converter shares.
//
//   report_layout_bench [--make DOCUMENT]   makes the database and runs the listing into a report document
//                                           (natively; kept at DOCUMENT when given), then lays it out
//   report_layout_bench DOCUMENT            lays out a document made before (the Windows build takes it)
//
// Each document is laid out as it is and, to show that the memory stays bounded, ten times over.
//
// Natively the pages are measured with the fixed metrics and drawn onto a recording canvas; in the Windows
// build they are measured on the default printer (or the screen) and recorded as enhanced metafiles, as the
// report window does.
#ifdef _WIN32
// The model first: <windows.h> has a macro ReportEvent that would rename the report value type of that name.
#include "report/output/page_layout.h"
#include "report/ui/gdi_page_canvas.h"
#include <windows.h>
#else
#include "report/output/fixed_page_canvas.h"
#include "report/output/page_layout.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "build_paths.h"
#include "report/output/report_document_reader.h"
#include "settings/settings.h"

#ifndef _WIN32
#include <unistd.h>

#include "bench/headless_run.h"
#include "core/database.h"
#include "core/open_create.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "language/language_table.h"
#include "report/language/system_host.h"
#include "report/run/report_run.h"
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "report_layout_bench: %s\n", what.c_str());
    std::exit(1);
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#ifndef _WIN32

// A family tree as GEDCOM: a couple, every descendant married and with three children, for eleven
// generations; 88,573 descendants and 29,524 spouses.
constexpr int Generations = 11;
constexpr int Children = 3;

std::string MakeGedcom()
{
    const char* const given[] = {"Anna", "Bernt", "Clara", "David", "Elin", "Frida", "Gustav", "Hanna",
                                 "Ivar", "Johan", "Karin", "Lars",  "Maja", "Nils",  "Olga",   "Per"};
    const char* const surnames[] = {"Andersson", "Bauer", "Castillo", "Dubois", "Eriksen", "Fischer", "Hansen"};
    std::string file = "0 HEAD\r\n1 SOUR Bench\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR ASCII\r\n";
    int persons = 0, families = 0;
    std::vector<int> generation = {++persons};
    const auto person = [&](int id, int number, const char* surname, int year, int family, int parents) {
        file += "0 @I" + std::to_string(id) + "@ INDI\r\n1 NAME " + given[number % 16] + " " +
                given[(number / 16) % 16] + " /" + surname + "/\r\n1 SEX " + (number % 2 == 0 ? "M" : "F") +
                "\r\n1 BIRT\r\n2 DATE " + std::to_string(1 + number % 28) + " MAR " + std::to_string(year) + "\r\n";
        if (family != 0)
            file += "1 FAMS @F" + std::to_string(family) + "@\r\n";
        if (parents != 0)
            file += "1 FAMC @F" + std::to_string(parents) + "@\r\n";
    };
    std::vector<int> parentsOf = {0};
    for (int g = 0; g < Generations; ++g) {
        std::vector<int> next, nextParents;
        for (std::size_t n = 0; n < generation.size(); ++n) {
            const int id = generation[n];
            const bool last = g == Generations - 1;
            const int family = last ? 0 : ++families;
            person(id, id, surnames[g % 7], 1600 + 25 * g, family, parentsOf[n]);
            if (last)
                continue;
            const int spouse = ++persons;
            person(spouse, spouse, surnames[(g + 3) % 7], 1600 + 25 * g, family, 0);
            std::string record = "0 @F" + std::to_string(family) + "@ FAM\r\n1 HUSB @I" + std::to_string(id) +
                                 "@\r\n1 WIFE @I" + std::to_string(spouse) + "@\r\n1 MARR\r\n2 DATE " +
                                 std::to_string(1620 + 25 * g) + "\r\n";
            for (int c = 0; c < Children; ++c) {
                const int child = ++persons;
                record += "1 CHIL @I" + std::to_string(child) + "@\r\n";
                next.push_back(child);
                nextParents.push_back(family);
            }
            file += record;
        }
        generation = std::move(next);
        parentsOf = std::move(nextParents);
    }
    return file + "0 TRLR\r\n";
}

// The listing: each descendant of the root's first child with the generation, name and year of birth, and
// the spouse on a line of its own and a blank line after it, depth first: about a thousand pages.
const char* const Listing = "PERSON P\r\n"
                            "INTEGER G, K, ID\r\n"
                            "STACK S\r\n"
                            "P = DATABASE.PERSON(1)\r\n"
                            "S.INSERT(P.CHILD(1).ID)\r\n"
                            "S.INSERT(1)\r\n"
                            "WHILE (S.SIZE > 0)\r\n"
                            "G = S.TOP\r\n"
                            "ID = S.TOP\r\n"
                            "P = DATABASE.PERSON(ID)\r\n"
                            "PRINT BOLD G\r\n"
                            "PRINT \". \"\r\n"
                            "PRINT P.NAME.FORMATTED\r\n"
                            "PRINT \", born in \"\r\n"
                            "PRINT P.BIRTH.DATE.YEAR\r\n"
                            "NEWLINE\r\n"
                            "IF (P.NFAMILIES > 0) THEN\r\n"
                            "PRINT ITALIC \"    married to \"\r\n"
                            "PRINT P.FAMILY(1).SPOUSE.NAME.FORMATTED\r\n"
                            "NEWLINE\r\n"
                            "NEWPAR\r\n"
                            "ENDIF\r\n"
                            "FOR K = 1 TO P.NCHILDREN\r\n"
                            "S.INSERT(P.CHILD(K).ID)\r\n"
                            "S.INSERT(G + 1)\r\n"
                            "NEXT\r\n"
                            "WEND\r\n";

// Makes the database and runs the listing; the document's path.
std::string MakeDocument(const fs::path& folder)
{
    const fs::path gedcom = folder / "tree.ged";
    {
        std::ofstream out(gedcom, std::ios::binary);
        out << MakeGedcom();
    }
    const std::string databasePath = (folder / "tree.vdb").string();
    std::unique_ptr<Database> database(CreateDatabase(databasePath.c_str(), true));
    if (!database)
        Fail("no database");
    ImportWizardData block;
    if (!InitImportWizardData(block, gedcom.string().c_str()))
        Fail("no import");
    auto start = Clock::now();
    if (!ImportGedcomFile(*database, block))
        Fail("the import failed");
    std::printf("database: %.1f s to import the generated tree\n", Seconds(start));
    ReportType type;
    type.SetScript(Listing);
    SystemReportHost host;
    bench::HeadlessRun ui;
    start = Clock::now();
    {
        ReportRun run(database.get(), host, type);
        if (run.Run(ui) != 0 || ui.document.empty())
            Fail("the listing did not run");
    }
    std::printf("document: %.1f s to run the listing\n", Seconds(start));
    return ui.document;
}

#endif

// What each build lays out with and draws on.
struct Device {
#ifdef _WIN32
    Device() : printer(GetDefaultPrinterDC()), metrics(printer) {}
    ~Device()
    {
        if (printer != nullptr)
            DeleteDC(printer);
    }
    const char* Name() const { return printer != nullptr ? "the default printer" : "the screen"; }
    // Draws the page as the window does: an enhanced metafile, deleted again.
    bool Draw(ReportPageLayout& layout, int page)
    {
        MetafilePageCanvas canvas(metrics);
        if (!layout.RenderPage(page, canvas))
            return false;
        DeleteEnhMetaFile(canvas.TakePicture());
        return true;
    }
    HDC printer;
    GdiPageMetrics metrics;
#else
    const char* Name() const { return "fixed metrics"; }
    bool Draw(ReportPageLayout& layout, int page)
    {
        RecordingPageCanvas canvas;
        return layout.RenderPage(page, canvas);
    }
    FixedPageMetrics metrics;
#endif
};

// The document with its body `times` times over, one after another: a report ten times as long.
std::vector<std::uint8_t> Repeated(const std::vector<std::uint8_t>& bytes, int times)
{
    ReportDocumentReader reader(bytes.data(), bytes.size());
    if (reader.Check() != ReportDocumentCheck::Valid)
        Fail("not a report document");
    const std::size_t bodyStart = reader.BodyStart();
    ReportRecord record;
    while (reader.Next(record)) {
    }
    // The body ends where its closing zero bytes begin.
    std::size_t bodyEnd = bytes.size();
    while (bodyEnd > bodyStart && bytes[bodyEnd - 1] == 0)
        --bodyEnd;
    const bool endsInText = bodyEnd > bodyStart && bytes[bodyEnd - 1] >= FirstTextByte;
    std::vector<std::uint8_t> longer;
    longer.reserve(bodyEnd + static_cast<std::size_t>(times) * (bodyEnd - bodyStart + 1) + 3);
    longer.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bodyEnd));
    for (int n = 1; n < times; ++n) {
        if (endsInText)
            longer.push_back(0); // the last text's own zero
        longer.insert(longer.end(), bytes.begin() + static_cast<std::ptrdiff_t>(bodyStart),
                      bytes.begin() + static_cast<std::ptrdiff_t>(bodyEnd));
    }
    longer.insert(longer.end(), {0, 0, 0});
    return longer;
}

void LayOut(const std::string& path, int times)
{
    bench::PeakMemoryMeter meter;
    const std::vector<std::uint8_t> bytes = times == 1 ? ReadFile(path) : Repeated(ReadFile(path), times);
    if (bytes.empty())
        Fail("cannot read " + path);
    const ReportSettings settings = CurrentSettings.report;

    // The floor: every record of the body read once.
    auto start = Clock::now();
    ReportDocumentReader reader(bytes.data(), bytes.size());
    if (reader.Check() != ReportDocumentCheck::Valid)
        Fail("not a report document");
    ReportRecord record;
    long records = 0;
    while (reader.Next(record))
        ++records;
    const double floor = Seconds(start);

    Device device;
    ReportPageLayout layout(bytes.data(), bytes.size(), settings, device.metrics);
    layout.Check();
    PageSetup setup;
    setup.printable = PrintableArea(layout.Header(), setup.width, setup.height, settings);
    double pass = 1e30;
    for (int run = 0; run < 3; ++run) {
        start = Clock::now();
        layout.Start(setup);
        layout.Run();
        pass = std::min(pass, Seconds(start));
    }
    const int pages = layout.PageCount();
    if (pages < 2 || !layout.Finished() || layout.Damaged())
        Fail("the layout did not come through");

    // Turning to pages anywhere in the report, as the window does.
    std::mt19937 random(20261212);
    double slowest = 0, total = 0;
    const int turns = 200;
    for (int n = 0; n < turns; ++n) {
        const int page = n == 0 ? pages - 1 : static_cast<int>(random() % static_cast<unsigned>(pages));
        start = Clock::now();
        if (!device.Draw(layout, page))
            Fail("page " + std::to_string(page + 1) + " could not be drawn");
        const double seconds = Seconds(start);
        slowest = std::max(slowest, seconds);
        total += seconds;
    }
    const bench::PeakMemory peak = meter.Peak();
    std::printf("\ndocument%s: %.1f MB, %ld records, %d pages, laid out with %s\n",
                times == 1 ? "" : " ten times over", bytes.size() / 1e6, records, pages, device.Name());
    std::printf("%-28s %10s %14s\n", "", "seconds", "pages/second");
    std::printf("%-28s %10.3f %14.0f\n", "floor (reading the records)", floor, pages / floor);
    std::printf("%-28s %10.3f %14.0f   (goal under Wine: 500)\n", "layout pass", pass, pages / pass);
    std::printf("turning to a page: mean %.1f ms, slowest %.1f ms of %d turns   (goal: under 100 ms)\n",
                1000 * total / turns, 1000 * slowest, turns);
    std::printf("memory: the layout holds %.2f MB for its pages; peak of the process %.1f MB resident, %.1f MB "
                "private (the document itself: %.1f MB)\n",
                layout.MemoryHeld() / 1048576.0, peak.residentKb / 1024.0, peak.privateKb / 1024.0,
                bytes.size() / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    Settings::Load();
#ifdef _WIN32
    if (argc < 2)
        Fail("the Windows build lays out a document made natively: report_layout_bench DOCUMENT");
    LayOut(argv[1], 1);
    LayOut(argv[1], 10);
#else
    std::unique_ptr<LanguageTable> language = LanguageTable::LoadFile(VESTRADA_ENGLISH);
    CurrentLanguageTable = language.get();
    if (argc >= 2 && std::string(argv[1]) != "--make") {
        LayOut(argv[1], 1);
        LayOut(argv[1], 10);
        return 0;
    }
    const fs::path folder = fs::temp_directory_path() / ("report_layout_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string document = MakeDocument(folder);
    std::string kept = document;
    if (argc >= 3) {
        fs::copy_file(document, argv[2], fs::copy_options::overwrite_existing);
        kept = argv[2];
    }
    LayOut(kept, 1);
    LayOut(kept, 10);
    std::error_code error;
    fs::remove(document, error);
    fs::remove_all(folder, error);
#endif
    return 0;
}
