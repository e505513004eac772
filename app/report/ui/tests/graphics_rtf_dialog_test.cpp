// A graphics report's pages saved as RTF under the progress dialog: every page's metafile in the file, the
// dialog's texts and progress, Cancel after the page being written, and files that cannot be written.
#include "report/ui/graphics_rtf_dialog.h"

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/ui/tests/progress_dialog_support.h"
#include "res/report_resource.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/screenshot_pause.h"
#include "tests/support/test_folder.h"
#include "tests/support/file_contents.h"

namespace {

using report_progress_test::ProgressDialog;

using Bytes = std::vector<std::uint8_t>;
using test_support::ScopedLanguage;

// The bytes of every picture in an RTF file, read back from their hexadecimal lines.
std::vector<Bytes> PicturesIn(const std::string& rtf)
{
    // Each picture's hex data starts after the first space following its \pichgoal and runs to the
    // next '}', taken two characters per byte with line breaks skipped; the digit lambda reads
    // lowercase hex only.
    std::vector<Bytes> pictures;
    const std::string start = "\\pichgoal";
    // The next search starts at the '}' that ended the previous picture, so every picture in the
    // file is read once, in order.
    for (std::size_t at = rtf.find(start); at != std::string::npos; at = rtf.find(start, at)) {
        at = rtf.find(' ', at) + 1;
        Bytes bytes;
        auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        while (at < rtf.size() && rtf[at] != '}') {
            if (rtf[at] == '\r' || rtf[at] == '\n') {
                ++at;
                continue;
            }
            bytes.push_back(static_cast<std::uint8_t>(digit(rtf[at]) * 16 + digit(rtf[at + 1])));
            at += 2;
        }
        pictures.push_back(bytes);
    }
    return pictures;
}

// A page picture with a numbered text on it.
HENHMETAFILE PagePicture(int number)
{
    // The frame is in hundredths of a millimetre, so 21000 by 29700 is a 210 by 297 mm page.
    RECT frame {0, 0, 21000, 29700};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, "Vestrada\0Report\0");
    // In MM_LOMETRIC one unit is a tenth of a millimetre and y grows upward, so negative y values
    // lie down the page.
    SetMapMode(dc, MM_LOMETRIC);
    const std::string text = "Page " + std::to_string(number);
    TextOutA(dc, 200, -200, text.c_str(), static_cast<int>(text.size()));
    Rectangle(dc, 100, -100, 2000, -2870);
    return CloseEnhMetaFile(dc);
}

std::string TextOf(HWND window)
{
    // Titles longer than 255 characters come back cut short.
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

class PagesToRtf : public dialog_test::DialogTest {
protected:
    void SetUp() override
    {
        // Pages are numbered from 1, so each metafile's text differs and a mixed-up order would
        // show in the comparisons.
        for (int i = 0; i < 3; ++i)
            pages_.push_back(PagePicture(i + 1));
    }
    void TearDown() override
    {
        // A page whose metafile could not be created is null and is not deleted.
        for (HENHMETAFILE page : pages_)
            if (page != nullptr)
                DeleteEnhMetaFile(page);
        DialogTest::TearDown();
    }
    Bytes BytesOf(HENHMETAFILE page)
    {
        Bytes bytes;
        EXPECT_TRUE(EnhMetaFileBytes(page, bytes));
        return bytes;
    }
    // The pages' bytes, with `during` run in the dialog while page `index` is fetched.
    RtfPageBytes Watched(std::function<void(int index, HWND dialog)> during)
    {
        // The callback runs `during` before it fetches the bytes, so the dialog is already up and
        // its state can be read or changed for page `index`.
        return [this, during](int index, Bytes& bytes) {
            during(index, ProgressDialog());
            return EnhMetaFileBytes(pages_[index], bytes);
        };
    }

    ScopedLanguage language_{ScopedLanguage::Master()};
    std::vector<HENHMETAFILE> pages_;
    test_support::TestFolder folder_;
};

TEST_F(PagesToRtf, EveryPageIsOnePictureOfItsMetafile)
{
    const std::filesystem::path path = folder_ / "report.rtf";
    // The page size is in tenths of a millimetre: 2100 × 1440 / 254 = 11905.5 and 2970 × 1440 /
    // 254 = 16837.8, both truncated to the twips checked below.
    ASSERT_EQ(ConvertReportPagesToRtf(nullptr, pages_.data(), 3, 2100, 2970, path.string().c_str()), 1);
    const std::string rtf = test_support::ReadWholeFile(path.string());
    // Everything before \paperw must be exactly the document's opening and info group.
    EXPECT_EQ(rtf.compare(0, rtf.find("\\paperw"), "{\\rtf1\\ansi\r\n{\\info{\\author Vestrada 1.4.3}}\r\n"), 0);
    EXPECT_NE(rtf.find("\\paperw11905 \\paperh16837 \\margl0"), std::string::npos);
    const std::vector<Bytes> pictures = PicturesIn(rtf);
    ASSERT_EQ(pictures.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pictures[i], BytesOf(pages_[i])) << "page " << i + 1;
    // The last seven characters close the last page's groups and then the document.
    EXPECT_EQ(rtf.substr(rtf.size() - 7), "}}\r\n}\r\n");
    // A conversion that succeeds shows no message box.
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PagesToRtf, TheDialogShowsItsTitleAndTheProgressOfThePagesDone)
{
    std::vector<std::string> seen;
    std::vector<int> progress;
    const std::filesystem::path path = folder_ / "watched.rtf";
    auto watched = Watched([&](int index, HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        if (index == 0) {
            seen.push_back(TextOf(dialog));
            seen.push_back(TextOf(GetDlgItem(dialog, IDCANCEL)));
            EXPECT_TRUE(IsWindowVisible(dialog));
        }
        // The position is read before each page is fetched, so it shows the pages already done.
        progress.push_back(static_cast<int>(SendDlgItemMessageA(dialog, IDC_REPORT_PROGRESS, PBM_GETPOS, 0, 0)));
    });
    ASSERT_EQ(ConvertReportPagesToRtf(nullptr, watched, 3, 2100, 2970, path.string().c_str()), 1);
    EXPECT_EQ(seen, (std::vector<std::string> {GetLanguageText("REPORT_CONVERT2RTF"), GetLanguageText("BUTTON_CANCEL")}));
    // With three pages, after 0, 1 and 2 pages the integer division gives 0, 33 and 66.
    EXPECT_EQ(progress, (std::vector<int> {0, 100 / 3, 200 / 3}));
}

TEST_F(PagesToRtf, CancelEndsAfterThePageBeingWrittenWithAWholeDocument)
{
    const std::filesystem::path path = folder_ / "cancelled.rtf";
    auto cancelling = Watched([](int index, HWND dialog) {
        // Cancel arrives while the second page is fetched; that page is still written, then the
        // document is closed and 0 is returned.
        if (index == 1)
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(ConvertReportPagesToRtf(nullptr, cancelling, 3, 2100, 2970, path.string().c_str()), 0);
    const std::string rtf = test_support::ReadWholeFile(path.string());
    const std::vector<Bytes> pictures = PicturesIn(rtf);
    ASSERT_EQ(pictures.size(), 2u);
    // The page being written when Cancel came is the last picture, whole.
    EXPECT_EQ(pictures[1], BytesOf(pages_[1]));
    EXPECT_EQ(rtf.substr(rtf.size() - 7), "}}\r\n}\r\n");
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PagesToRtf, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten)
{
    // The folder "gone" does not exist, so the file cannot be created.
    const std::filesystem::path path = folder_ / "gone" / "report.rtf";
    bool fetched = false;
    auto watched = Watched([&](int, HWND) { fetched = true; });
    EXPECT_EQ(ConvertReportPagesToRtf(nullptr, watched, 3, 2100, 2970, path.string().c_str()), 0);
    // Creating the file fails before any page is asked for.
    EXPECT_FALSE(fetched);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    std::string expected = GetLanguageText("REPORT_RTF_CREATEERROR");
    // The error text carries the path in place of its %s.
    expected.replace(expected.find("%s"), 2, path.string());
    EXPECT_EQ(boxes_.boxes[0].text, expected);
    EXPECT_EQ(boxes_.boxes[0].caption, GetLanguageText("REPORT_CONVERT2RTF"));
    EXPECT_EQ(boxes_.boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

TEST_F(PagesToRtf, APageWithoutPictureRemovesThePartialFile)
{
    const std::filesystem::path path = folder_ / "partial.rtf";
    // The null middle page makes writing fail after the first page is already in the file.
    HENHMETAFILE pages[] = {pages_[0], nullptr, pages_[2]};
    EXPECT_EQ(ConvertReportPagesToRtf(nullptr, pages, 3, 2100, 2970, path.string().c_str()), 0);
    // The partly written file is deleted, not left behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    std::string expected = GetLanguageText("REPORT_RTF_WRITEERROR");
    expected.replace(expected.find("%s"), 2, path.string());
    EXPECT_EQ(boxes_.boxes[0].text, expected);
}

// For a look at the dialog: run with --gtest_also_run_disabled_tests and VESTRADA_SCREENSHOTS set.
TEST_F(PagesToRtf, DISABLED_ShowForScreenshots)
{
    // A visible owner gives the dialog a window to stand over in the screenshot.
    HWND owner = CreateWindowExA(0, "STATIC", "Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 700, 500, nullptr,
                                 nullptr, nullptr, nullptr);
    const std::filesystem::path path = folder_ / "shown.rtf";
    auto paused = Watched([](int index, HWND) {
        // Pausing at the third page shows the bar at 66 of 100.
        if (index == 2)
            test_support::PauseForScreenshot("rtf_progress");
    });
    EXPECT_EQ(ConvertReportPagesToRtf(owner, paused, 3, 2100, 2970, path.string().c_str()), 1);
    DestroyWindow(owner);
}

} // namespace
