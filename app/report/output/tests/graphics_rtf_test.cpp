// A graphics report as RTF: the head with the paper in twips, one picture group a page with the metafile's
// bytes in hexadecimal lines, the tail; a file that cannot be created or written is reported and removed.
#include "report/output/graphics_rtf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kept_files.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "tests/support/test_folder.h"
#include "tests/support/file_contents.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string ReadAll(const std::filesystem::path& path)
{
    return test_support::ReadWholeFile(path.string());
}

// The lines of a text cut at CR LF, without them.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "the text ends without CR LF";
    return lines;
}

TEST(GraphicsRtf, LengthsInTenthsOfAMillimetreBecomeTwips)
{
    const struct {
        int tenths, twips;
    } cases[] = {{2100, 11905}, {2970, 16837}, {254, 1440}, {1, 5}, {0, 0}, {65535, 371537}};
    for (const auto& c : cases)
        EXPECT_EQ(TenthsMillimetreToTwips(c.tenths), c.twips) << c.tenths;
}

TEST(GraphicsRtf, TheHeadGivesThePaperWithoutMargins)
{
    EXPECT_EQ(RtfPagesHead(2100, 2970), "{\\rtf1\\ansi\r\n"
                                        "{\\info{\\author Vestrada 1.4.3}}\r\n"
                                        "\\paperw11905 \\paperh16837 \\margl0 \\margr0 \\margt0 \\margb0\r\n");
    EXPECT_EQ(RtfPagesTail(), "}\r\n");
}

TEST(GraphicsRtf, APicturesBytesGoIntoLinesOf64)
{
    const struct {
        std::size_t size;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {130, {128, 128, 4}}, {128, {128, 128}}, {64, {128}}, {65, {128, 2}}, {1, {2}},
    };
    for (const auto& c : cases) {
        Bytes bytes(c.size, 0x5A);
        const std::vector<std::string> lines = LinesOf(RtfPagePicture(2100, 2970, bytes.data(), bytes.size()));
        ASSERT_EQ(lines.size(), c.lengths.size() + 1) << c.size;
        // The group's start and the first line of digits share a line, as they share it in the file.
        const std::string start = "{\\*\\shppict {\\pict\\emfblip\\picwgoal11905\\pichgoal16837 ";
        ASSERT_EQ(lines[0].compare(0, start.size(), start), 0);
        std::vector<std::size_t> lengths;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            lengths.push_back(lines[i].size() - (i == 0 ? start.size() : 0));
        EXPECT_EQ(lengths, c.lengths) << c.size;
        EXPECT_EQ(lines.back(), "}}");
    }
}

TEST(GraphicsRtf, BytesAreTwoLowerCaseDigitsHighHalfFirst)
{
    const Bytes bytes {0x00, 0x0F, 0xA5, 0xFF, 0x10};
    EXPECT_EQ(RtfPagePicture(100, 50, bytes.data(), bytes.size()),
              "{\\*\\shppict {\\pict\\emfblip\\picwgoal566\\pichgoal283 000fa5ff10\r\n}}\r\n");
}

class RtfJob : public ::testing::Test {
protected:
    void TearDown() override { platform::SetFileFault(platform::FileFaultMode::Off, 0); }

    // Pages whose metafiles are the bytes given; any other page cannot be had.
    RtfPageBytes PagesOf(std::vector<Bytes> pages)
    {
        return [pages = std::move(pages)](int index, Bytes& bytes) {
            if (index < 0 || static_cast<std::size_t>(index) >= pages.size() || pages[index].empty())
                return false;
            bytes = pages[index];
            return true;
        };
    }
    // Creates the file and writes everything; the first step that failed, or "" when none did.
    std::string Run(ReportPageRtfJob& job)
    {
        if (!job.Create())
            return "create";
        if (!job.WriteRtfPagesHead())
            return "head";
        for (int i = 0; i < job.PageCount(); ++i)
            if (!job.WriteRtfPagePicture(i))
                return "page " + std::to_string(i);
        if (!job.WriteRtfPagesTail())
            return "tail";
        return "";
    }

    test_support::TestFolder folder_;
};

TEST_F(RtfJob, AOnePageReportIsTheHeadOnePictureAndTheTail)
{
    const std::filesystem::path path = folder_ / "one.rtf";
    // A file of that name is replaced, as the user agreed.
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    const platform::ReplaceConsent consent(path.string());
    ReportPageRtfJob job(PagesOf({{0x01, 0x02, 0xFE}}), 1, 2100, 2970, path.string());
    ASSERT_EQ(Run(job), "");
    EXPECT_EQ(job.Failure(), RtfJobFailure::None);
    EXPECT_EQ(ReadAll(path), "{\\rtf1\\ansi\r\n"
                             "{\\info{\\author Vestrada 1.4.3}}\r\n"
                             "\\paperw11905 \\paperh16837 \\margl0 \\margr0 \\margt0 \\margb0\r\n"
                             "{\\*\\shppict {\\pict\\emfblip\\picwgoal11905\\pichgoal16837 0102fe\r\n"
                             "}}\r\n"
                             "}\r\n");
}

TEST_F(RtfJob, PagesFollowEachOtherWithoutBreaks)
{
    const std::filesystem::path path = folder_ / "three.rtf";
    ReportPageRtfJob job(PagesOf({{0x11}, {0x22, 0x23}, {0x33}}), 3, 1000, 500, path.string());
    ASSERT_EQ(Run(job), "");
    const std::vector<std::string> lines = LinesOf(ReadAll(path));
    ASSERT_EQ(lines.size(), 3u + 3 * 2 + 1);
    const std::string start = "{\\*\\shppict {\\pict\\emfblip\\picwgoal5669\\pichgoal2834 ";
    EXPECT_EQ(lines[3], start + "11");
    EXPECT_EQ(lines[5], start + "2223");
    EXPECT_EQ(lines[7], start + "33");
    EXPECT_EQ(lines[8], "}}");
    EXPECT_EQ(lines[9], "}");
}

TEST_F(RtfJob, AFileThatCannotBeCreatedIsAFailure)
{
    const std::filesystem::path path = folder_ / "no such folder" / "out.rtf";
    ReportPageRtfJob job(PagesOf({{1}}), 1, 2100, 2970, path.string());
    EXPECT_EQ(Run(job), "create");
    EXPECT_EQ(job.Failure(), RtfJobFailure::Create);
    EXPECT_NE(job.SystemError(), 0u);
    job.Discard();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Whatever step fails, nothing after it is written, the partial file goes, and the file the user had under
// the output's name is there as it was, before and after.
TEST_F(RtfJob, AFailureLeavesTheEarlierFileAndNoPartialOne)
{
    const struct {
        int failingWrite; // 1 the head, 2 the first page, ...
        std::vector<Bytes> pages;
        std::string step;
        RtfJobFailure failure;
    } cases[] = {
        {1, {{1}, {2}}, "head", RtfJobFailure::Write},
        {3, {{1}, {2}}, "page 1", RtfJobFailure::Write},
        {4, {{1}, {2}}, "tail", RtfJobFailure::Write},
        {5, {{1}, {2}}, "tail", RtfJobFailure::Write}, // the flush of the whole file
        {6, {{1}, {2}}, "tail", RtfJobFailure::Write}, // the file taking the earlier one's place
        {0, {{1}, {}, {3}}, "page 1", RtfJobFailure::PageBits},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::filesystem::path path = folder_ / ("out" + std::to_string(n++) + ".rtf");
        const std::string earlier = "{\\rtf1 the report saved last week}";
        std::ofstream(path, std::ios::binary) << earlier;
        const platform::ReplaceConsent consent(path.string());
        ReportPageRtfJob job(PagesOf(c.pages), static_cast<int>(c.pages.size()), 2100, 2970, path.string());
        ASSERT_TRUE(job.Create());
        if (c.failingWrite > 0)
            platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, c.failingWrite);
        std::string failed;
        if (!job.WriteRtfPagesHead())
            failed = "head";
        for (int i = 0; failed.empty() && i < job.PageCount(); ++i)
            if (!job.WriteRtfPagePicture(i))
                failed = "page " + std::to_string(i);
        if (failed.empty() && !job.WriteRtfPagesTail())
            failed = "tail";
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_EQ(failed, c.step) << c.failingWrite;
        EXPECT_EQ(job.Failure(), c.failure);
        // Once failed, the job writes nothing more.
        EXPECT_FALSE(job.WriteRtfPagesTail());
        EXPECT_EQ(ReadAll(path), earlier) << c.failingWrite;
        job.Discard();
        EXPECT_EQ(ReadAll(path), earlier) << c.failingWrite;
        EXPECT_FALSE(std::filesystem::exists(platform::ReplacingPathOf(path.string()))) << c.failingWrite;
    }
}

TEST_F(RtfJob, APageOutsideTheCountCannotBeWritten)
{
    const std::filesystem::path path = folder_ / "range.rtf";
    ReportPageRtfJob job(PagesOf({{1}, {2}}), 1, 2100, 2970, path.string());
    ASSERT_TRUE(job.Create());
    ASSERT_TRUE(job.WriteRtfPagesHead());
    EXPECT_FALSE(job.WriteRtfPagePicture(1));
    EXPECT_EQ(job.Failure(), RtfJobFailure::PageBits);
}

} // namespace
