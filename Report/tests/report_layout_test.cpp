// Every report type that ships, run over the demonstration family and laid out on A4 pages with the settings
// of a fresh installation: the pages hold every word of the report whole and in order (a table's column is
// never so narrow that its texts stand a letter a line), and a report of N persons takes at most N / 20 + 2
// pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "report/output/fixed_page_canvas.h"
#include "report/output/page_layout.h"
#include "settings/settings.h"
#include "tests/support/report_runs.h"
#include "tests/support/scoped_language.h"

namespace {

using test_support::AddWords;
using test_support::DocumentWords;
using test_support::ReportUser;

struct LaidOut {
    std::vector<std::string> words; // of every text drawn, page after page
    int pages = 0;
    std::vector<std::string> singles; // lines of a single character
};

LaidOut LayOut(const std::string& document, const ReportSettings& settings)
{
    FixedPageMetrics metrics;
    ReportPageLayout layout(reinterpret_cast<const std::uint8_t*>(document.data()), document.size(), settings, metrics);
    LaidOut laid;
    if (layout.Check() != ReportDocumentCheck::Valid)
        return laid;
    PageSetup setup;
    setup.printable = PrintableArea(layout.Header(), setup.width, setup.height, settings);
    layout.Start(setup);
    layout.Run();
    laid.pages = layout.PageCount();
    RecordingPageCanvas canvas;
    for (int page = 0; page < layout.PageCount(); ++page)
        layout.RenderPage(page, canvas);
    // Texts drawn one right after the other on a line are one text (runs that continue a line).
    std::vector<std::string> lines;
    const PageDrawing* last = nullptr;
    for (const RecordedPage& page : canvas.Pages())
        for (const PageDrawing& drawing : page.drawings) {
            if (drawing.kind != PageDrawing::Text)
                continue;
            const bool continued =
                last != nullptr && !lines.empty() && last->points.at(0).y == drawing.points.at(0).y &&
                last->points.at(0).x + static_cast<std::int32_t>(last->text.size()) *
                                           FixedPageMetrics::Advance(last->font.height) ==
                    drawing.points.at(0).x;
            if (!continued)
                lines.emplace_back();
            lines.back() += drawing.text;
            last = &drawing;
        }
    for (const std::string& line : lines) {
        std::vector<std::string> words;
        AddWords(words, line);
        if (words.size() == 1 && words[0].size() == 1)
            laid.singles.push_back(words[0]);
        laid.words.insert(laid.words.end(), words.begin(), words.end());
    }
    return laid;
}

class ShippedReportLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = CurrentSettings;
        Settings::Load();
        Settings::LoadReportFormatting();
        // The page numbers and an index are words of the layout's own, not of the report.
        CurrentSettings.report.PageNumbering = 0;
        CurrentSettings.report.PersonIndex = 0;
    }
    void TearDown() override { CurrentSettings = saved_; }

    test_support::ScopedLanguage language_{test_support::ScopedLanguage::Master()};
    Settings saved_;
};

TEST_F(ShippedReportLayout, EveryReportOfTheDemonstrationFamilyReadsWholeOnFewPages)
{
    test_support::DemonstrationFamily kennedy;
    const std::int32_t jfk = kennedy.jfk, joseph = kennedy.joseph;
    const int everyone = kennedy.persons;
    ASSERT_EQ(everyone, 207);

    // How many persons each report is about: those it lists by number, the database's for the lists and
    // counts of every person, the couple and its nine children, one, or none.
    enum Persons { Numbered = -1 };
    struct Case {
        const char* file;
        std::map<std::string, std::int32_t> records, integers;
        int persons;
    } cases[] = {
        {"Ancestors.rpt", {{"P", jfk}}, {{"GENERATIONS", 60}}, Numbered},
        {"Descendants.rpt", {{"P", joseph}}, {{"GENERATIONS", 99}}, Numbered},
        {"FamilyGroup.rpt", {{"P", joseph}}, {}, 11},
        {"PersonList.rpt", {}, {}, everyone},
        {"ResearchTasks.rpt", {}, {}, 0},
        {"Statistics.rpt", {}, {}, everyone},
        {"IndividualSummary.rpt", {{"P", jfk}}, {}, 1},
    };
    ASSERT_EQ(std::size(cases), test_support::ShippedReportTypes().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ReportUser user;
        user.records = c.records;
        user.integers = c.integers;
        ASSERT_TRUE(test_support::RunShippedReport(c.file, kennedy.database(), user));
        const DocumentWords document(user.document);
        const LaidOut laid = LayOut(user.document, CurrentSettings.report);
        ASSERT_GT(laid.pages, 0);
        EXPECT_EQ(laid.words, document.words);
        // A line of a single character is a word of one character, never a letter of a longer one.
        for (const std::string& single : laid.singles)
            EXPECT_NE(std::find(document.words.begin(), document.words.end(), single), document.words.end()) << single;
        const int persons = c.persons == Numbered ? document.numbered : c.persons;
        EXPECT_LE(laid.pages, persons / 20 + 2) << persons << " persons";
    }
}

} // namespace
