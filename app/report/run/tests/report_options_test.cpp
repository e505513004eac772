// The document options without the sheet: what the Document page shows for a text or a graphics report and
// what its OK stores, in the settings block and the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/settings_store.h"
#include "report/run/report_options.h"
#include "settings/settings.h"

namespace {

// A value of the Report section as stored; -1 when there is none.
std::int64_t Stored(const char* name)
{
    auto key = platform::SettingsKey::OpenForReading(platform::SettingsHive::CurrentUser,
                                                     "Software\\Halmyr\\Vestrada\\1.4.3\\Report");
    std::uint32_t value = 0;
    std::size_t length = 0;
    if (!key.IsOpen() || !key.Query(name, &value, sizeof value, &length) || length != sizeof value)
        return -1;
    return value;
}

ReportSettings AllOn()
{
    ReportSettings settings{};
    settings.IncludeTitle = settings.Titlepage = settings.PageNumbering = settings.PersonIndex = 1;
    settings.SourceIndex = settings.MulticolumnIndex = 1;
    settings.PageNumberAlignment = 1;
    return settings;
}

TEST(DocumentOptions, AGraphicsReportShowsATitlePageAndNoNumbersNorIndexes)
{
    for (bool graphics : {false, true}) {
        const DocumentOptions on = DocumentOptionsShown(AllOn(), graphics);
        EXPECT_TRUE(on.includeTitle);
        EXPECT_TRUE(on.titlePage);
        EXPECT_EQ(on.pageNumbering, !graphics);
        EXPECT_EQ(on.personIndex, !graphics);
        EXPECT_EQ(on.sourceIndex, !graphics);
        EXPECT_TRUE(on.multicolumnIndex);
        EXPECT_EQ(on.pageNumberAlignment, 1);
        const DocumentOptions off = DocumentOptionsShown(ReportSettings{}, graphics);
        EXPECT_EQ(off.titlePage, graphics);
        EXPECT_FALSE(off.includeTitle || off.pageNumbering || off.personIndex || off.sourceIndex);
    }
}

// OK in a graphics report writes what its page offers and leaves the title page, the page numbers and the
// indexes of text reports as the user had them; in a text report it writes every box.
TEST(DocumentOptions, ApplyInAGraphicsReportKeepsWhatItsPageDoesNotOffer)
{
    const char* keptInGraphics[] = {"Titlepage", "PageNumbering", "PersonIndex", "SourceIndex"};
    for (bool graphics : {false, true}) {
        platform::SettingsSandbox sandbox;
        ReportSettings settings = AllOn();
        DocumentOptions shown = DocumentOptionsShown(settings, graphics);
        shown.includeTitle = false;
        shown.multicolumnIndex = false;
        shown.pageNumberAlignment = 2;
        ApplyDocumentOptions(settings, shown, graphics);
        EXPECT_EQ(settings.IncludeTitle, 0);
        EXPECT_EQ(settings.MulticolumnIndex, 0);
        EXPECT_EQ(settings.PageNumberAlignment, 2);
        EXPECT_EQ(Stored("IncludeTitle"), 0);
        EXPECT_EQ(Stored("MulticolumnIndex"), 0);
        EXPECT_EQ(Stored("PageNumberAlignment"), 2);
        for (const char* name : keptInGraphics)
            EXPECT_EQ(Stored(name), graphics ? -1 : 1) << name << (graphics ? " in a graphics report" : "");
        EXPECT_EQ(settings.Titlepage, 1);
        EXPECT_EQ(settings.PageNumbering, 1);
        EXPECT_EQ(settings.PersonIndex, 1);
        EXPECT_EQ(settings.SourceIndex, 1);
    }
}

TEST(DataOptions, ApplyStoresTheLevelAndEverySwitch)
{
    platform::SettingsSandbox sandbox;
    ReportSettings settings{};
    bool switches[ReportDataRowCount] = {};
    for (int row = 0; row < ReportDataRowCount; ++row)
        switches[row] = row % 3 != 0;
    ApplyDataOptions(settings, 4, switches);
    EXPECT_EQ(settings.PrivacyLevel, 4);
    EXPECT_EQ(Stored("PrivacyLevel"), 4);
    const char* names[ReportDataRowCount] = {
        "IncludePersons",   "IncludeEvents", "IncludeAttributes",   "IncludeAlias",   "IncludeRelationships",
        "IncludeInfos",     "IncludeObjects", "IncludePlaces",      "IncludeAddresses", "IncludeNotes",
        "IncludeRepositories", "IncludeSources", "IncludeResearch"};
    for (int row = 0; row < ReportDataRowCount; ++row) {
        EXPECT_EQ(*ReportDataRowField(settings, row), switches[row] ? 1 : 0) << names[row];
        EXPECT_EQ(Stored(names[row]), switches[row] ? 1 : 0) << names[row];
    }
}

} // namespace
