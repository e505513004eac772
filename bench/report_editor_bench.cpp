// Opening a report-type script of 10,000 lines in the editor and colouring it whole. Goal: under 200 ms
// under Wine, as the program runs. Each figure is the best of five runs, and the work is checked: a run that
// did not colour the whole text ends the bench with a message instead of a figure.
#include "report/language/script_colouring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"

#ifdef _WIN32
#include "report/output/report_type.h"

#include <windows.h>

#include <commctrl.h>

#include <filesystem>

#include "bench/bench_frame.h"
#include "report/ui/report_type_editor.h"
#include "report/ui/scintilla_control.h"
#include "ui_common/frame_globals.h"
#include "ui_common/splitters.h"
#endif

namespace {

// Each line of the script ends in "\r\n", so the script has exactly this many line ends; the scan
// check below relies on that.
constexpr int ScriptLines = 10'000;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "report_editor_bench: %s\n", what);
    std::exit(1);
}

// A script of the usual mix: declarations, loops, conditions, output with texts and object references,
// comment lines, named constants.
std::string MakeScript()
{
    static const char* const lines[] = {
        "' The descendants of a person, generation by generation",
        "PERSON P, CHILDREN[100]",
        "INTEGER I, N = 0",
        "FOR I = 1 TO DATABASE.NPERSONS",
        "\tP = DATABASE.PERSON(I)",
        "\tIF (P.SEX = MALE) THEN",
        "\t\tPRINT \"Mr \" + P.NAME.FORMATTED + \", born \" + P.BIRTH.DATE.FORMATTED",
        "\tELSEIF (P.NCHILDREN > 2) THEN",
        "\t\tPARAGRAPH.TEXT = LEFT(P.NAME.SURNAME, 12) + UCASE(P.NAME.FORENAME)",
        "\tELSE",
        "\t\tMSGBOX \"unknown sex for \" + P.NAME.FORMATTED",
        "\tENDIF",
        "\tN = N + 1",
        "NEXT",
        "TABLE.BACKGROUNDCOLOR(1) = AliceBlue",
        "NEWLINE",
    };
    std::string script;
    for (int i = 0; i < ScriptLines; ++i) {
        script += lines[i % (sizeof lines / sizeof lines[0])];
        script += "\r\n";
    }
    return script;
}

void NativeFigures(const std::string& script)
{
    std::vector<std::uint8_t> styles(script.size());
    std::size_t checked = 0;
    // bench::Best runs this lambda five times, so `checked` is reset at the start of each run;
    // otherwise it would add up across runs and the check below would fail.
    const double colouring = bench::Best(5, [&] {
        checked = 0;
        // Each line is styled with its own "\r\n" included. Style bytes land at the same offsets
        // as the script's bytes, because `styles` has one slot per script byte.
        for (std::size_t start = 0; start < script.size();) {
            std::size_t end = script.find("\r\n", start);
            // A line without a line end runs to the end of the text. Here every line, the last one
            // too, ends in "\r\n", so find never returns npos in practice.
            end = end == std::string::npos ? script.size() : end + 2;
            StyleScriptLine(std::string_view(script).substr(start, end - start), styles.data() + start);
            checked += end - start;
            start = end;
        }
    });
    // The figure counts only if every byte was handed to the styler and the first byte, the
    // apostrophe that opens the comment line, came out as a comment.
    if (checked != script.size() || styles[0] != ScriptStyleComment)
        Fail("the colouring did not style the whole script");
    std::size_t lineEnds = 0;
    const double scan = bench::Best(5, [&] {
        lineEnds = 0;
        // memchr jumps from one '\n' to the next. The ++c steps past each found newline so that
        // the same one is not found again.
        for (const char* c = script.data(); (c = static_cast<const char*>(std::memchr(c, '\n', script.data() + script.size() - c))) != nullptr; ++c)
            ++lineEnds;
    });
    if (lineEnds != ScriptLines)
        Fail("the scan did not find every line");
    std::printf("colouring %d lines (%zu bytes), the lines alone: %8.2f ms\n", ScriptLines, script.size(), colouring * 1000);
    std::printf("reference: a bare scan of the same bytes:        %8.2f ms\n", scan * 1000);
}

#ifdef _WIN32

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void WindowsFigures(const std::string& script)
{
    AppInstance = GetModuleHandleA(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // Both the editor and the bare control below create Scintilla windows, so this library has to
    // load before either of them; if it cannot, the bench ends.
    if (LoadLibraryA("SciLexer.dll") == nullptr)
        Fail("SciLexer.dll does not load");
    RegisterSplitters(AppInstance);
    if (!bench::OpenBenchFrame())
        Fail("no frame window");
    bench::RegisterWindowClass(EditReportWindowClass, EditReportWndProc, EditReportWindowExtraBytes);

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "VESbench_editor.rpt";
    {
        // The report type exists only in this block. The editor gets just the saved file, and a
        // failed write ends the bench before any timing.
        ReportType type;
        std::strcpy(type.Header().name, "Bench");
        type.SetScript(script.c_str());
        type.SaveAsPath(path.string().c_str());
        if (!type.Save())
            Fail("the report type cannot be written");
    }
    const auto length = static_cast<LRESULT>(script.size());
    const double editor = bench::Best(5, [&] {
        HWND window = OpenReportTypeEditor(path.string().c_str());
        ReportTypeEditorView view;
        if (window == nullptr || !GetReportTypeEditorView(window, view))
            Fail("the editor did not open");
        // GetEndStyled equal to the length means the styling reached the end of the text and not
        // just the visible part.
        if (sci::Send(view.control, sci::GetLength) != length || sci::Send(view.control, sci::GetEndStyled) != length)
            Fail("the editor did not colour the whole script");
        // The script ends with "NEWLINE\r\n", 9 bytes, so length - 9 is the first N of that last
        // line, which should be styled as default text.
        if (sci::Send(view.control, sci::GetStyleAt, static_cast<WPARAM>(length - 9)) != ScriptStyleDefault)
            Fail("the last line is not styled as written");
        // Closing the MDI child and pumping its messages are part of each timed run, so every run
        // starts without the previous editor.
        SendMessageA(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        PumpMessages();
    });
    // The floor: the same text set into a bare control, with no report file and no editor around
    // it.
    const double floor = bench::Best(5, [&] {
        HWND control = CreateWindowExA(WS_EX_CLIENTEDGE, sci::ClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 900, 700,
                                       FrameWindow, nullptr, AppInstance, nullptr);
        sci::Send(control, sci::SetText, 0, reinterpret_cast<LPARAM>(script.c_str()));
        if (sci::Send(control, sci::GetLength) != length)
            Fail("the bare control did not take the script");
        DestroyWindow(control);
        PumpMessages();
    });
    std::filesystem::remove(path);
    std::printf("opening %d lines in the editor, coloured whole:  %8.2f ms (goal: under 200 ms)\n", ScriptLines, editor * 1000);
    std::printf("reference: the text in a bare Scintilla control: %8.2f ms\n", floor * 1000);
    DestroyWindow(FrameWindow);
}

#endif

} // namespace

int main()
{
    const std::string script = MakeScript();
    NativeFigures(script);
#ifdef _WIN32
    WindowsFigures(script);
#endif
    return 0;
}
