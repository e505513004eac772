// Printing for real: scripts/with-cups runs this beside a CUPS server of its own whose default printer "PDF"
// (cups-pdf) writes each job as a PDF file into VESTRADA_PDF_FOLDER. A report is printed from its window
// through the print dialog, and the PDF that arrives is read with pdfinfo and pdftotext: its pages, their
// size and their texts must be the window's.
#include "report/ui/tests/report_window_support.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "report/output/report_type.h"
#include "report/ui/report_pages.h"
#include "report/ui/report_progress.h"
#include "report/ui/report_type_editor.h"
#include "res/report_resource.h"
#include "tests/support/report_runs.h"
#include "ui_common/splitters.h"

using namespace report_window_test;
namespace fs = std::filesystem;

namespace {

// Print dialog items (the system's dialog template): the page-range choice and its from and to fields.
constexpr int AllPagesChoice = 0x0420;
constexpr int PagesChoice = 0x0422;
constexpr int FromPageField = 0x0480;
constexpr int ToPageField = 0x0481;
// The print-to-file box.
constexpr int PrintToFileBox = 0x0410;
// Page setup dialog items: the orientation.
constexpr int PortraitChoice = 0x0420;
constexpr int LandscapeChoice = 0x0421;
// Page setup dialog items: the left margin.
constexpr int LeftMarginField = 0x0483;

std::set<fs::path> PdfFiles(const fs::path& folder)
{
    std::set<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".pdf")
            files.insert(entry.path());
    return files;
}

// The host's path of a file of the test, as Wine tells it.
std::string HostPath(const fs::path& path)
{
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    static const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr)
        return path.string();
    char* name = unixFileName(fs::absolute(path).wstring().c_str());
    if (name == nullptr)
        return path.string();
    std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command line of the host's shell (pdfinfo, pdftotext) and waits for it: what it wrote on its
// standard output, and whether it succeeded. Wine starts a host program without a handle to wait on, so the
// shell leaves its output under a name of its own once it is done.
struct HostRun {
    bool succeeded = false;
    std::string output;
};
HostRun RunHostCommand(const std::string& command, const fs::path& folder)
{
    static int runs = 0;
    const fs::path done = folder / ("run" + std::to_string(++runs) + ".out");
    const std::string part = HostPath(folder) + "/run.part";
    std::string line = "/bin/sh -c \"" + command + " > '" + part + "' 2>/dev/null; echo \\\"exit $?\\\" >> '" + part +
                       "'; mv '" + part + "' '" + HostPath(done) + "'\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return {};
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Only a command that never ends is given up; on a busy machine even pdfinfo may take a while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::error_code error;
    while (!fs::exists(done, error) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HostRun run;
    run.output = ReadText(done);
    const std::size_t status = run.output.rfind("exit ");
    if (status != std::string::npos) {
        run.succeeded = run.output.compare(status, 7, "exit 0\n") == 0;
        run.output.resize(status);
    }
    return run;
}

// The words of a text, whatever the spaces and line ends between them.
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class ReportPrintTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        const char* folder = std::getenv("VESTRADA_PDF_FOLDER");
        ASSERT_NE(folder, nullptr) << "run by scripts/with-cups";
        pdfFolder_ = folder;
    }

    // The PDF file of the job printed by `print`, once it is complete: a new file that pdfinfo reads. Only a
    // job that never comes is given up; on a busy machine the spooler and its converter may take minutes.
    fs::path PrintedFile(const std::function<void()>& print)
    {
        const std::set<fs::path> before = PdfFiles(pdfFolder_);
        print();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (std::chrono::steady_clock::now() < until) {
            test_support::PumpMessages();
            for (const fs::path& file : PdfFiles(pdfFolder_))
                if (before.count(file) == 0 && Info(file).find("Pages:") != std::string::npos) {
                    printed_.push_back(file);
                    return file;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return {};
    }

    // What pdfinfo tells of the file; "" when it cannot read it (yet).
    std::string Info(const fs::path& pdf)
    {
        const HostRun run = RunHostCommand("/usr/bin/pdfinfo '" + HostPath(pdf) + "'", folder_);
        return run.succeeded ? run.output : "";
    }

    // The text of every page in the order it was drawn, in UTF-8, a hyphen as the character '-' however the
    // font names it.
    std::string DrawnText(const fs::path& pdf)
    {
        std::string text = RunHostCommand("/usr/bin/pdftotext -raw -enc UTF-8 '" + HostPath(pdf) + "' -", folder_).output;
        for (const char* hyphen : {"\xE2\x80\x90", "\xE2\x80\x91", "\xC2\xAD"})
            for (std::size_t at = text.find(hyphen); at != std::string::npos; at = text.find(hyphen, at))
                text.replace(at, std::strlen(hyphen), "-");
        return text;
    }

    std::string PageText(const fs::path& pdf, int page)
    {
        const std::string number = std::to_string(page);
        return RunHostCommand("/usr/bin/pdftotext -f " + number + " -l " + number + " '" + HostPath(pdf) + "' -", folder_)
            .output;
    }

    void TearDown() override
    {
        std::error_code error;
        for (const fs::path& file : printed_)
            fs::remove(file, error);
        ReportWindowTest::TearDown();
    }

    // Page setup with the orientation chosen and OK.
    void ChooseOrientation(HWND window, bool landscape)
    {
        dialog_test::WhenDialogOpens(FrameWindow, [landscape](HWND dialog) {
            SendDlgItemMessageA(dialog, landscape ? LandscapeChoice : PortraitChoice, BM_CLICK, 0, 0);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        Command(window, IDM_FILE_PAGE);
    }

    // Whether the page setup shows the landscape orientation chosen; it is cancelled.
    bool ShowsLandscape(HWND window)
    {
        bool landscape = false;
        dialog_test::WhenDialogOpens(FrameWindow, [&landscape](HWND dialog) {
            landscape = IsDlgButtonChecked(dialog, LandscapeChoice) == BST_CHECKED;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        Command(window, IDM_FILE_PAGE);
        return landscape;
    }

    // Presses OK in the print dialog, after choosing pages `from` to `to` when given.
    void AnswerPrintDialog(int from = 0, int to = 0)
    {
        dialog_test::WhenDialogOpens(FrameWindow, [from, to](HWND dialog) {
            if (from > 0) {
                SendDlgItemMessageA(dialog, PagesChoice, BM_CLICK, 0, 0);
                SetDlgItemInt(dialog, FromPageField, static_cast<UINT>(from), FALSE);
                SetDlgItemInt(dialog, ToPageField, static_cast<UINT>(to), FALSE);
            }
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
    }

    // An editor window on a report type of the test's folder named `name` with `script`.
    HWND OpenEditor(const char* name, const std::string& script)
    {
        if (LoadLibraryA("SciLexer.dll") == nullptr)
            return nullptr;
        RegisterSplitters(AppInstance);
        test_support::RegisterTestWindowClass(EditReportWindowClass, EditReportWndProc, EditReportWindowExtraBytes);
        const std::string path = (folder_ / (std::string(name) + ".rpt")).string();
        ReportType type;
        std::snprintf(type.Header().name, sizeof type.Header().name, "%s", name);
        type.SetScript(script.c_str());
        type.SaveAsPath(path.c_str());
        if (!type.Save())
            return nullptr;
        return OpenReportTypeEditor(path.c_str());
    }

    fs::path pdfFolder_;
    std::vector<fs::path> printed_;
};

// How far right of the page's left edge, in tenths of a millimetre at the window's zoom, the first ink of the
// page shown stands; -1 for a page without ink.
int InkFromLeftEdge(HWND window, const ReportWindowView& view)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    const int left = 20 - view.scrollX, top = 20 - view.scrollY;
    const int right = std::min<int>(left + view.width / view.zoom, client.right);
    const int bottom = std::min<int>(top + view.height / view.zoom, client.bottom);
    int found = -1;
    for (int x = left + 1; x < right && found < 0; ++x)
        for (int y = std::max(top + 1, 0); y < bottom; ++y)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) {
                found = (x - left) * view.zoom;
                break;
            }
    ReleaseDC(window, dc);
    return found;
}

Bytes Numbered(int pages)
{
    Doc doc;
    for (int n = 1; n <= pages; ++n) {
        doc.Run("Page number " + std::to_string(n) + " of the report");
        doc.Code(RecordNewParagraph).Text("Second line of page " + std::to_string(n)).Code(0);
        if (n < pages)
            doc.Code(RecordNewPage);
    }
    return doc.End();
}

TEST_F(ReportPrintTest, AThreePageReportPrintsItsPagesInTheirSizeWithTheirTexts)
{
    HWND window = Open(Numbered(3));
    ASSERT_NE(window, nullptr);
    const ReportWindowView view = View(window);
    ASSERT_EQ(view.pageCount, 3);
    AnswerPrintDialog();
    const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
    ASSERT_FALSE(pdf.empty()) << "no PDF arrived in " << pdfFolder_.string();
    EXPECT_TRUE(boxes_.boxes.empty());

    const std::string info = Info(pdf);
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    // The page size in points, as the window's page size in tenths of a millimetre gives it.
    double width = 0, height = 0;
    const std::size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &width, &height);
    EXPECT_NEAR(width, view.width * 72.0 / 254.0, 2.0) << info;
    EXPECT_NEAR(height, view.height * 72.0 / 254.0, 2.0) << info;

    for (int page = 1; page <= 3; ++page) {
        const std::vector<std::string> printed = WordsOf(PageText(pdf, page));
        const std::string expected =
            "Page number " + std::to_string(page) + " of the report Second line of page " + std::to_string(page);
        EXPECT_EQ(printed, WordsOf(expected)) << "page " << page;
    }
}

TEST_F(ReportPrintTest, PagesTwoToThreeOfTenPrintTwoSheets)
{
    HWND window = Open(Numbered(10));
    ASSERT_NE(window, nullptr);
    AnswerPrintDialog(2, 3);
    const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
    ASSERT_FALSE(pdf.empty());
    EXPECT_NE(Info(pdf).find("Pages:           2\n"), std::string::npos) << Info(pdf);
    EXPECT_EQ(WordsOf(PageText(pdf, 1))[2], "2");
    EXPECT_EQ(WordsOf(PageText(pdf, 2))[2], "3");
}

TEST_F(ReportPrintTest, WithAPrinterThePageIsItsPaperAndPageSetupLaysOutAgain)
{
    HWND window = Open(Numbered(2));
    ASSERT_NE(window, nullptr);
    const ReportWindowView view = View(window);
    // The printer's paper: A4 or Letter, whichever the printer's driver was given.
    EXPECT_TRUE((std::abs(view.width - 2100) <= 2 && std::abs(view.height - 2970) <= 2) ||
                (std::abs(view.width - 2159) <= 2 && std::abs(view.height - 2794) <= 2))
        << view.width << " x " << view.height;
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
    Command(window, IDM_FILE_PAGE);
    EXPECT_EQ(View(window).pageCount, 2);
    EXPECT_EQ(CurrentSettings.report.LeftMargin, layout_test::TestSettings().LeftMargin);
}

// The print dialog starts with all pages chosen, and its range, when the user turns to it, is the page the
// window shows. Print to file is not offered: its file would be written outside the program's writers.
TEST_F(ReportPrintTest, ThePrintDialogStartsWithAllPagesAndTheShownPageAsItsRange)
{
    HWND window = Open(Numbered(5));
    ASSERT_NE(window, nullptr);
    Command(window, IDM_VIEWREPORT_NEXT);
    Command(window, IDM_VIEWREPORT_NEXT);
    ASSERT_EQ(View(window).page, 2);
    bool all = false, pages = true, toFile = true;
    std::string from, to;
    dialog_test::WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        const HWND fileBox = GetDlgItem(dialog, PrintToFileBox);
        toFile = fileBox != nullptr && IsWindowVisible(fileBox);
        all = IsDlgButtonChecked(dialog, AllPagesChoice) == BST_CHECKED;
        pages = IsDlgButtonChecked(dialog, PagesChoice) == BST_CHECKED;
        from = dialog_test::ItemText(dialog, FromPageField);
        to = dialog_test::ItemText(dialog, ToPageField);
        test_support::PauseForScreenshot("report_print_dialog");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(window, IDM_FILE_PRINT);
    EXPECT_FALSE(toFile) << "print to file offered";
    EXPECT_TRUE(all);
    EXPECT_FALSE(pages);
    EXPECT_EQ(from, "3");
    EXPECT_EQ(to, "3");
    EXPECT_TRUE(boxes_.boxes.empty());
}

// A printed file copied beside the screenshots, when they are taken, to be looked at as the pages it holds.
void KeepForLooking(const fs::path& pdf, const std::string& name)
{
    if (const char* shots = std::getenv("VESTRADA_SCREENSHOTS")) {
        std::error_code error;
        fs::copy_file(pdf, fs::path(shots) / (name + ".pdf"), fs::copy_options::overwrite_existing, error);
    }
}

// What pdfinfo tells of a printed file: its pages, the size of its first sheet in points, and whether the
// sheet is shown turned.
struct PrintedSheet {
    int pages = 0;
    double width = 0;
    double height = 0;
    bool turned = false;
    // Whether the sheet, as it is shown (a portrait sheet may be shown turned), is wider than tall.
    bool Landscape() const { return turned ? width < height : width > height; }
};

PrintedSheet SheetOf(const std::string& info)
{
    PrintedSheet sheet;
    const std::size_t pages = info.find("Pages:");
    if (pages != std::string::npos)
        std::sscanf(info.c_str() + pages, "Pages: %d", &sheet.pages);
    const std::size_t size = info.find("Page size:");
    if (size != std::string::npos)
        std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &sheet.width, &sheet.height);
    sheet.turned = info.find("Page rot:        90\n") != std::string::npos ||
                   info.find("Page rot:        270\n") != std::string::npos;
    return sheet;
}

// Landscape in the page setup turns the page the window shows and lays the report out on it, the page as
// large on the screen as before, only turned.
TEST_F(ReportPrintTest, LandscapeTurnsThePageTheWindowShows)
{
    HWND window = Open(Numbered(2));
    ASSERT_NE(window, nullptr);
    ChooseOrientation(window, false);
    const ReportWindowView portrait = View(window);
    ASSERT_LT(portrait.width, portrait.height);
    // The pages are recorded on the printer, and shown in their size: the text begins at the left margin.
    ShowWindow(window, SW_MAXIMIZE);
    const int margin = layout_test::TestSettings().LeftMargin;
    EXPECT_NEAR(InkFromLeftEdge(window, View(window)), margin, 4 * 4);
    test_support::PauseForScreenshot("report_window_printer");

    ChooseOrientation(window, true);
    const ReportWindowView landscape = View(window);
    EXPECT_EQ(landscape.width, portrait.height);
    EXPECT_EQ(landscape.height, portrait.width);
    EXPECT_EQ(landscape.pageCount, 2);
    HENHMETAFILE picture = ReportWindowPages(window)->Page(0);
    ASSERT_NE(picture, nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(picture, sizeof header, &header);
    EXPECT_EQ(header.rclFrame.right, landscape.width * 10);
    EXPECT_EQ(header.rclFrame.bottom, landscape.height * 10);
    EXPECT_NEAR(InkFromLeftEdge(window, landscape), margin, 4 * 4);
    test_support::PauseForScreenshot("report_window_landscape");

    // Printed, the sheets are turned too.
    AnswerPrintDialog();
    const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(SheetOf(Info(pdf)).Landscape()) << Info(pdf);
}

// Cancel in the page setup changes nothing: neither the margins nor the orientation chosen before, which the
// page setup shows again and the printer is given. A page printed is one sheet, turned as the window shows it.
TEST_F(ReportPrintTest, CancelInThePageSetupChangesNothing)
{
    HWND window = Open(Numbered(2));
    ASSERT_NE(window, nullptr);
    ChooseOrientation(window, true);
    const ReportWindowView landscape = View(window);
    ASSERT_GT(landscape.width, landscape.height);
    const ReportSettings before = CurrentSettings.report;

    dialog_test::WhenDialogOpens(FrameWindow, [](HWND dialog) {
        SendDlgItemMessageA(dialog, PortraitChoice, BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, LeftMarginField, "60");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(window, IDM_FILE_PAGE);
    const ReportWindowView after = View(window);
    EXPECT_EQ(after.width, landscape.width);
    EXPECT_EQ(after.height, landscape.height);
    EXPECT_EQ(after.pageCount, landscape.pageCount);
    EXPECT_EQ(CurrentSettings.report.LeftMargin, before.LeftMargin);
    EXPECT_TRUE(ShowsLandscape(window));

    AnswerPrintDialog(1, 1);
    const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
    ASSERT_FALSE(pdf.empty());
    ShowForScreenshot(window, {}, "report_window_setup_cancelled");
    KeepForLooking(pdf, "report_window_setup_cancelled");
    const PrintedSheet sheet = SheetOf(Info(pdf));
    EXPECT_EQ(sheet.pages, 1) << Info(pdf);
    EXPECT_TRUE(sheet.Landscape()) << Info(pdf);
    EXPECT_EQ(WordsOf(PageText(pdf, 1)), WordsOf("Page number 1 of the report Second line of page 1"));
}

// Pages enough for the layout to be worth cancelling.
constexpr int LongReport = 50000;

// Cancel in the progress dialog of the next layout, pressed when the layout's first step comes to the dialog:
// a step that the layout itself posts, whatever the machine's speed and load (its steps are slices of time).
// The click is sent before the step is served, so that the layout is cancelled having started and before it
// could end.
class CancelAtTheLayoutsFirstStep {
public:
    CancelAtTheLayoutsFirstStep() : hook_(SetWindowsHookExA(WH_GETMESSAGE, Watch, nullptr, GetCurrentThreadId()))
    {
        cancelled_ = 0;
    }
    ~CancelAtTheLayoutsFirstStep() { UnhookWindowsHookEx(hook_); }
    CancelAtTheLayoutsFirstStep(const CancelAtTheLayoutsFirstStep&) = delete;
    CancelAtTheLayoutsFirstStep& operator=(const CancelAtTheLayoutsFirstStep&) = delete;

    bool Hooked() const { return hook_ != nullptr; }
    // How many layouts it cancelled.
    int Cancelled() const { return cancelled_; }

private:
    static LRESULT CALLBACK Watch(int code, WPARAM removing, LPARAM message)
    {
        const MSG* step = reinterpret_cast<const MSG*>(message);
        if (code == HC_ACTION && removing == PM_REMOVE && step->message == WM_REPORTSTEP && cancelled_ == 0 &&
            GetDlgItem(step->hwnd, IDC_REPORT_PROGRESS) != nullptr) {
            ++cancelled_;
            SendMessageA(step->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(step->hwnd, IDCANCEL)));
        }
        return CallNextHookEx(nullptr, code, removing, message);
    }

    HHOOK hook_;
    static inline int cancelled_ = 0;
};

// A report with many pages whose new layout is cancelled keeps the pages it had, and the printer settings
// they were made for.
TEST_F(ReportPrintTest, CancellingTheLayoutAfterPageSetupKeepsThePagesThereWere)
{
    HWND window = Open(Numbered(LongReport));
    ASSERT_NE(window, nullptr);
    const ReportWindowView before = View(window);
    ASSERT_EQ(before.pageCount, LongReport);
    const bool landscape = ShowsLandscape(window);
    dialog_test::WhenDialogOpens(FrameWindow, [&](HWND dialog) {
        SendDlgItemMessageA(dialog, landscape ? PortraitChoice : LandscapeChoice, BM_CLICK, 0, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    CancelAtTheLayoutsFirstStep cancel;
    ASSERT_TRUE(cancel.Hooked());
    Command(window, IDM_FILE_PAGE);
    ASSERT_EQ(cancel.Cancelled(), 1);
    const ReportWindowView after = View(window);
    ASSERT_EQ(after.pageCount, LongReport);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    Command(window, IDM_VIEWREPORT_LAST);
    const std::vector<std::string> last = WordsOf(PageText(PrintedFile([&] {
                                                      AnswerPrintDialog(LongReport, LongReport);
                                                      Command(window, IDM_FILE_PRINT);
                                                  }),
                                                  1));
    const std::string number = std::to_string(LongReport);
    EXPECT_EQ(last, WordsOf("Page number " + number + " of the report Second line of page " + number));
    // The page setup shows the orientation of the pages.
    EXPECT_EQ(ShowsLandscape(window), landscape);
}

// Every report type that ships, run over the demonstration family with the settings of a fresh installation
// (its dates, sentences, fonts and margins) and printed from its window: the PDF holds every word of the report
// whole and in the order of the report, and nothing else but what a chart draws.
TEST_F(ReportPrintTest, EveryShippedReportPrintsItsWordsInOrder)
{
    const Settings saved = CurrentSettings;
    Settings::Load();
    Settings::LoadReportFormatting();
    struct PutBack {
        const Settings& settings;
        ~PutBack() { CurrentSettings = settings; }
    } putBack{saved};
    test_support::DemonstrationFamily kennedy;
    const std::int32_t joseph = kennedy.joseph, jfk = kennedy.jfk;
    const std::map<std::string, std::map<std::string, std::int32_t>> records = {
        {"Ancestors.rpt", {{"P", jfk}}},
        {"Descendants.rpt", {{"P", joseph}}},
        {"FamilyGroup.rpt", {{"P", joseph}}},
        {"IndividualSummary.rpt", {{"P", jfk}}}};
    for (const char* file : test_support::ShippedReportTypes()) {
        SCOPED_TRACE(file);
        test_support::ReportUser user;
        if (records.count(file) != 0)
            user.records = records.at(file);
        user.integers = {{"GENERATIONS", 10}};
        ASSERT_TRUE(test_support::RunShippedReport(file, kennedy.database(), user));
        HWND window = Open(Bytes(user.document.begin(), user.document.end()));
        ASSERT_NE(window, nullptr);
        ShowForScreenshot(window, {}, fs::path(file).stem().string().c_str());
        AnswerPrintDialog();
        const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
        ASSERT_FALSE(pdf.empty()) << "no PDF arrived in " << pdfFolder_.string();
        KeepForLooking(pdf, fs::path(file).stem().string());
        const test_support::DocumentWords report(user.document);
        const std::vector<std::string> printed = WordsOf(DrawnText(pdf));
        // The report's text is in code page 1252; the names of the demonstration family need no more of it than
        // its Latin-1 letters, which are UTF-8's two bytes.
        std::vector<std::string> expected;
        for (const std::string& word : report.words) {
            std::string utf8;
            for (const char c : word) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x80) {
                    utf8 += c;
                } else {
                    utf8 += static_cast<char>(0xC0 | byte >> 6);
                    utf8 += static_cast<char>(0x80 | (byte & 0x3F));
                }
            }
            expected.push_back(utf8);
        }
        // The report's words in order; between them only the words of a chart.
        std::size_t matched = 0;
        std::vector<std::string> others;
        for (const std::string& word : printed) {
            if (matched < expected.size() && word == expected[matched])
                ++matched;
            else if (!report.charted || (report.chartWords.count(word) == 0 &&
                                         word.find_first_not_of("0123456789.,") != std::string::npos))
                others.push_back(word);
        }
        std::string missing;
        for (std::size_t n = matched; n < std::min(matched + 8, expected.size()); ++n)
            missing += expected[n] + " ";
        EXPECT_EQ(matched, expected.size()) << "not printed from: " << missing;
        std::string first;
        for (std::size_t n = 0; n < std::min<std::size_t>(others.size(), 8); ++n)
            first += others[n] + " ";
        EXPECT_TRUE(others.empty()) << others.size() << " words of no report, the first: " << first;
        SendMessageA(GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        test_support::PumpMessages();
    }
}

} // namespace

// A page setup's orientation is its window's own, also once the window has printed turned: a report window or
// an editor opened later starts with the printer's own settings, portrait, and the window turned keeps its
// landscape.
TEST_F(ReportPrintTest, ALandscapePageSetupStaysTheWindowsOwn)
{
    HWND turned = Open(Numbered(2));
    ASSERT_NE(turned, nullptr);
    ChooseOrientation(turned, true);
    ASSERT_GT(View(turned).width, View(turned).height);
    AnswerPrintDialog();
    const fs::path sheets = PrintedFile([&] { Command(turned, IDM_FILE_PRINT); });
    ASSERT_FALSE(sheets.empty());
    EXPECT_TRUE(SheetOf(Info(sheets)).Landscape()) << Info(sheets);

    HWND later = OpenReportWindow(Write(Numbered(2), "later.ves"));
    ASSERT_NE(later, nullptr);
    EXPECT_LT(View(later).width, View(later).height);
    EXPECT_FALSE(ShowsLandscape(later));

    HWND editor = OpenEditor("Later", "PRINT \"later\"\r\n");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(ShowsLandscape(editor));
    AnswerPrintDialog();
    const fs::path pdf = PrintedFile([&] { Command(editor, IDM_FILE_PRINT); });
    ASSERT_FALSE(pdf.empty());
    EXPECT_FALSE(SheetOf(Info(pdf)).Landscape()) << Info(pdf);

    EXPECT_TRUE(ShowsLandscape(turned));
    EXPECT_GT(View(turned).width, View(turned).height);
}

// The script of the report-type editor goes to the printer through the print dialog as the report's pages
// do: every line once, in order, over as many pages as it takes.
TEST_F(ReportPrintTest, TheEditorPrintsItsScriptLineByLineOverPages)
{
    std::string script;
    std::vector<std::string> expected;
    for (int line = 1; line <= 150; ++line) {
        script += "PRINT \"line " + std::to_string(line) + "\"\r\n";
        for (const std::string& word : WordsOf("PRINT \"line " + std::to_string(line) + "\""))
            expected.push_back(word);
    }
    HWND window = OpenEditor("Printed", script);
    ASSERT_NE(window, nullptr);
    // The script prints whole: its print dialog offers no range of pages, which printing would not follow.
    bool pagesOffered = true;
    dialog_test::WhenDialogOpens(FrameWindow, [&pagesOffered](HWND dialog) {
        pagesOffered = IsWindowEnabled(GetDlgItem(dialog, PagesChoice)) != FALSE;
        test_support::PauseForScreenshot("editor_print_dialog");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
    EXPECT_FALSE(pagesOffered);
    ASSERT_FALSE(pdf.empty()) << "no PDF arrived in " << pdfFolder_.string();
    EXPECT_TRUE(boxes_.boxes.empty());
    const std::string info = Info(pdf);
    int pages = 0;
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    std::sscanf(info.c_str() + at, "Pages: %d", &pages);
    EXPECT_GE(pages, 2) << "150 lines of 10 points do not fit one page";
    std::vector<std::string> printed;
    for (int page = 1; page <= pages; ++page)
        for (const std::string& word : WordsOf(PageText(pdf, page)))
            printed.push_back(word);
    EXPECT_EQ(printed, expected);
}

// A line of the script broken at words over more printed lines than a page holds goes on from page to page:
// each page is printed to its bottom, the next beginning with the word after the last one printed, and
// nothing is left out.
TEST_F(ReportPrintTest, TheEditorFillsEachPageAndALongLineGoesOnOverThePages)
{
    std::string script;
    std::vector<std::string> expected;
    const auto add = [&](const std::string& line) {
        script += line + "\r\n";
        for (const std::string& word : WordsOf(line))
            expected.push_back(word);
    };
    for (int line = 1; line <= 20; ++line)
        add("PRINT \"line " + std::to_string(line) + "\"");
    std::string comment = "'";
    for (int word = 1; word <= 5000; ++word) {
        char text[8];
        std::snprintf(text, sizeof text, " w%04d", word);
        comment += text;
    }
    add(comment);
    add("PRINT \"after\"");
    HWND window = OpenEditor("Wrapped", script);
    ASSERT_NE(window, nullptr);
    AnswerPrintDialog();
    const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
    ASSERT_FALSE(pdf.empty()) << "no PDF arrived in " << pdfFolder_.string();
    KeepForLooking(pdf, "editor_long_line");
    const int pages = SheetOf(Info(pdf)).pages;
    ASSERT_GE(pages, 4) << "5000 words take more than three pages";
    std::vector<std::string> printed;
    std::vector<std::vector<std::string>> onPage;
    for (int page = 1; page <= pages; ++page) {
        onPage.push_back(WordsOf(PageText(pdf, page)));
        printed.insert(printed.end(), onPage.back().begin(), onPage.back().end());
    }
    EXPECT_EQ(printed, expected);
    // The long line begins on the first page under the short lines, and every page before the last ends
    // inside it.
    for (int page = 1; page < pages; ++page) {
        ASSERT_FALSE(onPage[page - 1].empty()) << page;
        EXPECT_EQ(onPage[page - 1].back().rfind("w", 0), 0u) << "page " << page << " ends with " << onPage[page - 1].back();
    }
    // The pages that hold nothing but the long line hold as much of it each.
    EXPECT_EQ(onPage[1].size(), onPage[2].size());
}

// The editor's page setup, too, changes nothing when it is cancelled: the script prints turned as it was set.
TEST_F(ReportPrintTest, CancelInTheEditorsPageSetupChangesNothing)
{
    HWND window = OpenEditor("Turned", "PRINT \"turned\"\r\n");
    ASSERT_NE(window, nullptr);
    ChooseOrientation(window, true);
    dialog_test::WhenDialogOpens(FrameWindow, [](HWND dialog) {
        SendDlgItemMessageA(dialog, PortraitChoice, BM_CLICK, 0, 0);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(window, IDM_FILE_PAGE);
    EXPECT_TRUE(ShowsLandscape(window));
    AnswerPrintDialog();
    const fs::path pdf = PrintedFile([&] { Command(window, IDM_FILE_PRINT); });
    ASSERT_FALSE(pdf.empty());
    const PrintedSheet sheet = SheetOf(Info(pdf));
    EXPECT_EQ(sheet.pages, 1) << Info(pdf);
    EXPECT_TRUE(sheet.Landscape()) << Info(pdf);
}
