// What the user waits for the descendants report that ships (Report\Descendants.rpt) of the root person of a
// generated family tree of 100,000 persons, under Wine: the run in the program's own generation dialog, and
// the layout into pages as the report window does it when it opens (its progress dialog, on the default
// printer or the screen). Beside it: the same run stepped without any window (the floor that report_run_bench
// measures) and Gramps' command-line descendant report of the same tree (its time kept by
// report_run_bench --gramps). Goal: at least ten times faster than Gramps. The figures are each the best of
// two runs.
//
//   report_generate_bench.exe [PERSONS]
//
// The inputs are answered by the bench, as the inputs dialog would be; everything after them is the program's.
// The report's listing is counted, so that a run that lists less than the whole tree is not taken for a fast
// one. How live the program stays meanwhile: the longest gap between the ticks of a 10 ms timer while the
// dialog runs, which is how long a click on Cancel can wait.
#include "report/run/report_run.h"
#include "build_paths.h"

#include "report/ui/report_generate_dialog.h"
#include "report/ui/report_window.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_frame.h"
#include "bench/bench_support.h"
#include "bench/descendants_report.h"
#include "bench/headless_run.h"
#include "language/language_table.h"
#include "report/language/system_host.h"
#include "settings/settings.h"
#include "tests/support/source_tree.h"
#include "ui_common/frame_globals.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Seconds;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "report_generate_bench: %s\n", what.c_str());
    std::exit(1);
}

// The longest time the thread's messages waited: the gaps between the ticks of a timer.
struct TickGaps {
    Clock::time_point last;
    double longest = 0;
    bool on = false;
};
TickGaps Ticks;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    const auto now = Clock::now();
    if (Ticks.on)
        Ticks.longest = std::max(Ticks.longest, std::chrono::duration<double>(now - Ticks.last).count());
    Ticks.last = now;
}

// The program's windows of a run, the inputs answered by the bench; the document is counted and handed to a
// real report window, which lays it out.
class BenchRunUi : public ProgramReportRunUi {
public:
    bool AskInputs(ReportRun& run) override
    {
        bench::AnswerDescendantsInputs(run);
        return true;
    }
    void OpenReportWindow(const std::string& path) override
    {
        generated = Clock::now();
        Ticks.on = false;
        // Counted outside the figures.
        const std::string document = bench::ReadFile(path);
        if (!bench::CountListed(std::vector<std::uint8_t>(document.begin(), document.end()), listed))
            Fail("our report document is not valid");
        const auto opening = Clock::now();
        window = ::OpenReportWindow(path);
        laidOut = Seconds(opening);
    }

    bench::Listed listed;
    Clock::time_point generated;
    double laidOut = 0;
    HWND window = nullptr;
};

// The run without windows: seconds.
double RunWithoutWindows(Database& database, const ReportHost& host, const ReportType& type)
{
    bench::HeadlessRun headless;
    headless.inputs = bench::AnswerDescendantsInputs;
    const double seconds = bench::Seconds([&] {
        ReportRun run(&database, host, type);
        if (run.Run(headless) != 0 || headless.document.empty())
            Fail("the report did not run without windows: " + headless.failure);
    });
    std::error_code error;
    fs::remove(headless.document, error);
    return seconds;
}

// What a run through the program's windows took and made.
struct DialogRun {
    double generated = 0; // from the inputs answered to the end of the generation dialog
    double laidOut = 0;   // the report window's opening, its layout in it
    double longestGap = 0;
    int pages = 0;
    bench::Listed listed;

    double Total() const { return generated + laidOut; }
};

// The program's way, from the inputs answered to the pages shown; the report window is closed again.
DialogRun RunInDialog(Database& database, const ReportHost& host, const ReportType& type)
{
    BenchRunUi ui;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, Tick);
    Ticks = TickGaps{Clock::now(), 0, true};
    const auto start = Clock::now();
    {
        ReportRun run(&database, host, type);
        if (run.Run(ui) != 0)
            Fail("the report did not run in the generation dialog");
    }
    KillTimer(nullptr, timer);
    if (ui.window == nullptr)
        Fail("no report window opened");
    DialogRun figures;
    figures.generated = std::chrono::duration<double>(ui.generated - start).count();
    figures.laidOut = ui.laidOut;
    figures.longestGap = Ticks.longest;
    figures.listed = ui.listed;
    ReportWindowView view;
    if (!GetReportWindowView(ui.window, view) || view.pageCount < 2)
        Fail("the report window laid out no pages");
    figures.pages = view.pageCount;
    SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(ui.window), 0);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t persons = argc >= 2 ? std::strtoul(argv[1], nullptr, 10) : 100'000;
    Settings::Load();
    std::unique_ptr<LanguageTable> language = LanguageTable::LoadFile(VESTRADA_ENGLISH);
    if (!language)
        Fail("no language file");
    CurrentLanguageTable = language.get();
    Settings::LoadReportFormatting();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    AppInstance = GetModuleHandleA(nullptr);
    if (!bench::OpenBenchFrame() ||
        !bench::RegisterWindowClass(ReportWindowClass, ReportWndProc, ReportWindowExtraBytes))
        Fail("no frame window");

    const fs::path folder =
        fs::temp_directory_path() / ("vestrada_report_generate_bench_" + std::to_string(GetCurrentProcessId()));
    double imported = 0;
    std::unique_ptr<Database> database = bench::MakeDescendantDatabase(folder, persons, imported);
    if (!database)
        Fail("the generated tree could not be imported");
    CurrentDatabase = database.get();
    std::printf("%-38s %8.1f s (not part of the report)\n", "import of the generated tree", imported);

    ReportType type;
    const std::string path = test_support::SourceFile("Report/Descendants.rpt");
    if (type.Open(path.c_str()) != ReportTypeLoadResult::Loaded)
        Fail("cannot read " + path);
    const SystemReportHost host;

    // Each the best of two, in the order floor, dialog, dialog, floor: the first run finds the database cold.
    double floor = RunWithoutWindows(*database, host, type);
    DialogRun dialog = RunInDialog(*database, host, type);
    const DialogRun second = RunInDialog(*database, host, type);
    floor = std::min(floor, RunWithoutWindows(*database, host, type));
    if (second.Total() < dialog.Total())
        dialog = second;

    bench::Listed gramps;
    double grampsSeconds = bench::KeptGrampsTime(persons, gramps);
    if (grampsSeconds > 0 && gramps.Persons() < dialog.listed.Persons())
        grampsSeconds = -1; // it did not do the same work

    std::printf("descendants of the root of %zu persons, under Wine, as the user waits\n", persons);
    std::printf("%-38s %8.2f s\n", "run in the generation dialog", dialog.generated);
    std::printf("%-38s %8.2f s (%d pages)\n", "layout in the report window", dialog.laidOut, dialog.pages);
    std::printf("%-38s %8.2f s\n", "together, inputs answered to pages", dialog.Total());
    std::printf("%-38s %8.2f s (the run without windows)\n", "floor", floor);
    std::printf("%-38s %8.0f ms (the longest a click waits)\n", "longest gap between timer ticks",
                1000 * dialog.longestGap);
    std::printf("%-38s %8zu descendants, %zu spouses\n", "listed by Descendants.rpt", dialog.listed.descendants,
                dialog.listed.spouses);
    if (grampsSeconds > 0)
        std::printf("%-38s %8.2f s (%.1fx; goal: 10x)\n", "gramps descend_report (text), natively", grampsSeconds,
                    grampsSeconds / dialog.Total());
    else
        std::printf("gramps: not measured yet, or it listed fewer persons (report_run_bench --gramps, natively)\n");

    CurrentDatabase = nullptr;
    database.reset();
    DestroyWindow(FrameWindow);
    std::error_code error;
    fs::remove_all(folder, error);
    return 0;
}
