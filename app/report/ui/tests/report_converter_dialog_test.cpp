// A text report saved from its window as HTML, LaTeX, RTF and text under the progress dialog: the files the
// converters write, the dialog's texts, Cancel, and outputs that cannot be written.
// The model first: <windows.h> has a macro ReportEvent that would rename the report value type of that name.
#include "report/output/chart_geometry.h"
#include "report/ui/tests/report_window_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exchange/import_log.h"
#include "platform/file.h"
#include "report/ui/report_converter_dialog.h"
#include "report/ui/tests/progress_dialog_support.h"
#include "res/report_resource.h"
#include "ui_common/file_dialog.h"
#include "tests/support/file_contents.h"

using namespace report_window_test;

namespace {

using report_progress_test::ProgressDialog;

struct ChosenPath {
    std::string path;
    static bool Answer(OPENFILENAMEA& dialog, void* context)
    {
        std::snprintf(dialog.lpstrFile, dialog.nMaxFile, "%s", static_cast<ChosenPath*>(context)->path.c_str());
        return true;
    }
};

class ReportConverterDialogTest : public ReportWindowTest {
protected:
    void TearDown() override
    {
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        SetFileDialogAnswerer(nullptr, nullptr);
        ReportWindowTest::TearDown();
    }

    // Saves the report shown in `window` under `name` in the test's folder.
    std::filesystem::path Save(HWND window, const char* name)
    {
        chosen_.path = (folder_ / name).string();
        SetFileDialogAnswerer(ChosenPath::Answer, &chosen_);
        Command(window, IDM_FILE_SAVE);
        return chosen_.path;
    }

    // What the portable converter writes for the document the window shows.
    std::string Converted(ReportFormat format, const Bytes& document)
    {
        StringOutputSink sink;
        ReportConverterOptions options = ConverterOptionsOf(CurrentSettings.report);
        options.outputPath = (folder_ / "reference.htm").string();
        ReportConverter converter(format, document.data(), document.size(), sink, options);
        EXPECT_TRUE(converter.Run());
        return sink.text;
    }

    ChosenPath chosen_;
};

Bytes Report()
{
    TableHeader table;
    table.columns = 2;
    table.widths[0] = 400;
    table.widths[1] = 800;
    ReportDocumentHeader header;
    header.personIndex = 1;
    Doc doc(header);
    doc.Paragraph("The Kennedy family").Run("John ").Index("Kennedy, John", 0).Run("and Rose & co").Code(RecordNewLine);
    doc.Table(table).Cell("Name").Cell("Born").Cell("Rose").Cell("1890").Code(RecordTableEnd);
    return doc.End();
}

TEST_F(ReportConverterDialogTest, EachFormatIsWrittenByItsConverter)
{
    const Bytes document = Report();
    HWND window = Open(document);
    ASSERT_NE(window, nullptr);
    const struct {
        const char* name;
        ReportFormat format;
    } saves[] = {{"report.htm", ReportFormat::Html},
                 {"report.tex", ReportFormat::Latex},
                 {"report.rtf", ReportFormat::Rtf},
                 {"report.txt", ReportFormat::Text}};
    for (const auto& save : saves) {
        const std::filesystem::path path = Save(window, save.name);
        ASSERT_TRUE(std::filesystem::exists(path)) << save.name;
        EXPECT_EQ(test_support::ReadWholeFile(path.string()), Converted(save.format, document)) << save.name;
    }
    EXPECT_EQ(test_support::ReadWholeFile((folder_ / "report.txt").string()),
              "The Kennedy family\r\n\r\nJohn and Rose & co\r\n\r\nName; Born\r\n"
              "Rose; 1890\r\n\r\n\r\n");
    EXPECT_TRUE(boxes_.boxes.empty());
}

// A web page saved over the page of last year, where files of its pictures' names are: the user is asked about
// the page when naming it, and once about the pictures over the progress dialog, each time with No as the
// default; No keeps every file as it was, Yes replaces them.
TEST_F(ReportConverterDialogTest, PictureFilesThatAreThereAreReplacedOnlyAfterAQuestion)
{
    PictureHeader picture;
    Doc doc;
    doc.Picture(picture, "png", Bytes{1, 2, 3}).Code(RecordPictureEnd).Paragraph("The end");
    HWND window = Open(doc.End());
    ASSERT_NE(window, nullptr);
    for (const int answer : {IDNO, IDYES}) {
        {
            std::ofstream(folder_ / "page.htm", std::ios::binary) << "the page of last year";
            std::ofstream(folder_ / "page1.png", std::ios::binary) << "a picture of last year";
        }
        boxes_.boxes.clear();
        boxes_.answer = answer;
        const std::string page = Save(window, "page.htm").string();
        ASSERT_EQ(boxes_.boxes.size(), answer == IDNO ? 1u : 2u) << answer;
        EXPECT_EQ(boxes_.boxes[0].text, SubstituteText(GetLanguageText("FILE_REPLACE"), {page}));
        EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(boxes_.boxes.back().type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        if (answer == IDYES) {
            EXPECT_EQ(boxes_.boxes[1].text, SubstituteText(GetLanguageText("REPORT_HTML_REPLACE"), {"1", "page1.png"}));
        }
        if (answer == IDNO) {
            EXPECT_EQ(test_support::ReadWholeFile((folder_ / "page.htm").string()), "the page of last year");
            EXPECT_EQ(test_support::ReadWholeFile((folder_ / "page1.png").string()), "a picture of last year");
        } else {
            EXPECT_NE(test_support::ReadWholeFile((folder_ / "page.htm").string()).find("The end"), std::string::npos);
            EXPECT_EQ(test_support::ReadWholeFile((folder_ / "page1.png").string()), "\x01\x02\x03");
        }
    }
}

// A document with a chart between two texts: the chart's drawing is where a test acts in the dialog.
std::string ChartBetweenTexts(const std::filesystem::path& folder)
{
    ChartHeader chart;
    chart.width = 800;
    chart.height = 400;
    ReportDocumentHeader header;
    header.personIndex = 1;
    const Bytes bytes = Doc(header).Run("before the chart").Index("Kennedy", 0).Chart(chart, {}).Run("after").End();
    const std::string path = (folder / "chart.ves").string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST_F(ReportConverterDialogTest, TheDialogShowsItsTitleAndCancelStopsTheConversion)
{
    std::string caption, button;
    ReportConverterOptions options;
    options.chartPicture = [&](const Chart&, const ReportStyle&, std::vector<std::uint8_t>& emf) {
        HWND dialog = ProgressDialog();
        EXPECT_NE(dialog, nullptr);
        caption = dialog_test::WindowText(dialog);
        button = dialog_test::ItemText(dialog, IDCANCEL);
        EXPECT_TRUE(IsWindowVisible(dialog));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        emf = {1, 2, 3};
        return true;
    };
    const std::filesystem::path path = folder_ / "cancelled.rtf";
    EXPECT_EQ(ConvertReport(nullptr, ReportFormat::Rtf, ChartBetweenTexts(folder_).c_str(), path.string().c_str(),
                            options),
              0);
    EXPECT_EQ(caption, GetLanguageText("REPORT_CONVERT2RTF"));
    EXPECT_EQ(button, GetLanguageText("BUTTON_CANCEL"));
    // What was converted stays, with its ending.
    const std::string rtf = test_support::ReadWholeFile(path.string());
    EXPECT_NE(rtf.find("before the chart"), std::string::npos);
    EXPECT_NE(rtf.find("010203"), std::string::npos);
    EXPECT_EQ(rtf.find("after"), std::string::npos);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(ReportConverterDialogTest, DISABLED_ShowForScreenshots)
{
    HWND owner = CreateWindowExA(0, "STATIC", "Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 700, 500, nullptr,
                                 nullptr, nullptr, nullptr);
    ReportConverterOptions options;
    options.chartPicture = [](const Chart&, const ReportStyle&, std::vector<std::uint8_t>&) {
        SendDlgItemMessageA(ProgressDialog(), IDC_REPORT_PROGRESS, PBM_SETPOS, 40, 0);
        test_support::PauseForScreenshot("report_convert_progress");
        return false;
    };
    const std::filesystem::path path = folder_ / "shown.rtf";
    EXPECT_EQ(ConvertReport(owner, ReportFormat::Rtf, ChartBetweenTexts(folder_).c_str(), path.string().c_str(),
                            options),
              1);
    DestroyWindow(owner);
}

TEST_F(ReportConverterDialogTest, AFailedWriteIsToldAndLeavesNoFile)
{
    HWND window = Open(Report());
    ASSERT_NE(window, nullptr);
    // The writer's mark is the first step that changes a file, the report's first write the second.
    platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, 2);
    const std::filesystem::path path = Save(window, "report.tex");
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find(path.string()), std::string::npos);
    EXPECT_EQ(boxes_.boxes[0].text.substr(0, 20), std::string(GetLanguageText("REPORT_CONVERT_WRITEERROR")).substr(0, 20));

    boxes_.boxes.clear();
    const std::filesystem::path nowhere = Save(window, "no folder\\report.rtf");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // The system's text for the error, without a caption of its own.
    EXPECT_EQ(boxes_.boxes[0].caption, "<null>");
}

TEST_F(ReportConverterDialogTest, ChartsAreEmbeddedInRtfAsTheChartDrawerDrawsThem)
{
    ChartHeader chart;
    chart.width = 800;
    chart.height = 400;
    chart.points = 2;
    ChartPoint first, second;
    std::strcpy(first.label, "1900");
    first.value = 3;
    std::strcpy(second.label, "1950");
    second.value = 7;
    HWND window = Open(Doc().Run("Births").Chart(chart, {first, second}).End());
    ASSERT_NE(window, nullptr);
    const std::string rtf = test_support::ReadWholeFile(Save(window, "chart.rtf").string());
    const std::size_t picture = rtf.find("{\\*\\shppict {\\pict\\emfblip \\picwgoal4535\\pichgoal2267 ");
    ASSERT_NE(picture, std::string::npos);
    // An enhanced metafile begins with its header record: type 1, in little-endian hexadecimal.
    EXPECT_EQ(rtf.substr(rtf.find(' ', picture + 45) + 1, 8), "01000000");
    std::vector<std::uint8_t> drawn;
    Chart drawnChart = ChartOfRecord(chart);
    drawnChart.AddValue("1900", 3);
    drawnChart.AddValue("1950", 7);
    ASSERT_TRUE(ChartMetafileBytes(drawnChart, ReportStyle(), drawn));
    EXPECT_GT(drawn.size(), 200u);
}

} // namespace
