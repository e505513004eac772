/*
 * Checks the Report submenus' helpers against literal lists, command numbers and report-type files
 * written to the temporary folder. WriteReportType writes a file whose size, magic, version, name
 * and description each case chooses. Each test removes its file after reading it, so the fixed
 * file names can be used again by later cases.
 */
#include "frame/report_menus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

TEST(ReportMenus, BuiltInNamesComeFirstThenTheUsersPaths)
{
    // The built-in list is split at commas and placed under programFolder's Report folder. The
    // user's list is split at semicolons and taken as it stands.
    EXPECT_EQ(ReportMenuPaths("C:\\V", "a.rpt,b.rpt", "D:\\x.rpt;E:\\y.rpt"),
              (Paths{"C:\\V\\Report\\a.rpt", "C:\\V\\Report\\b.rpt", "D:\\x.rpt", "E:\\y.rpt"}));
}

TEST(ReportMenus, EmptyPiecesAreSkipped)
{
    EXPECT_EQ(ReportMenuPaths("C:\\V", ",a.rpt,,b.rpt,", ";;D:\\x.rpt;"),
              (Paths{"C:\\V\\Report\\a.rpt", "C:\\V\\Report\\b.rpt", "D:\\x.rpt"}));
    EXPECT_TRUE(ReportMenuPaths("C:\\V", "", "").empty());
}

TEST(ReportMenus, AtMostOneHundredEntries)
{
    std::string builtIn, user;
    // 70 built-in and 70 user names overflow the 100 entries: all 70 built-in ones come first,
    // then only u0..u29 of the user's.
    for (int i = 0; i < 70; ++i) {
        builtIn += "b" + std::to_string(i) + ".rpt,";
        user += "U:\\u" + std::to_string(i) + ".rpt;";
    }
    Paths paths = ReportMenuPaths("C:\\V", builtIn.c_str(), user.c_str());
    ASSERT_EQ(paths.size(), 100u);
    EXPECT_EQ(paths[69], "C:\\V\\Report\\b69.rpt");
    EXPECT_EQ(paths[70], "U:\\u0.rpt");
    EXPECT_EQ(paths[99], "U:\\u29.rpt");
}

TEST(ReportMenus, OverlongPathsAreCutToAnEntry)
{
    // A 400-character path is longer than SettingsPathSize - 1 and comes back cut to exactly that
    // length.
    std::string user(400, 'x');
    Paths paths = ReportMenuPaths("C:\\V", "", user.c_str());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].size(), SettingsPathSize - 1);
}

TEST(ReportMenus, CommandsMapToSubmenuEntries)
{
    int submenu = -1, index = -1;
    // Each submenu holds 100 commands from 7000. 7599 is the last entry of the sixth submenu and
    // 7342 is entry 42 of the fourth; 6999 and 7600 lie outside the range.
    EXPECT_TRUE(ReportCommandEntry(7000, &submenu, &index));
    EXPECT_EQ(submenu, 0);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(ReportCommandEntry(7599, &submenu, &index));
    EXPECT_EQ(submenu, 5);
    EXPECT_EQ(index, 99);
    EXPECT_TRUE(ReportCommandEntry(7342, &submenu, &index));
    EXPECT_EQ(submenu, 3);
    EXPECT_EQ(index, 42);
    EXPECT_FALSE(ReportCommandEntry(6999, &submenu, &index));
    EXPECT_FALSE(ReportCommandEntry(7600, &submenu, &index));
}

// Writes a report-type file of `size` bytes with the given magic, version, name and description.
std::string WriteReportType(const std::string& name, const char* magic, int version, const std::string& title,
                            const std::string& description, std::size_t size = 7188)
{
    // The file is zero-filled to size bytes, so any field left unwritten, and the tail of the name
    // and description fields, reads as NULs.
    std::string bytes(size, '\0');
    // The 5 bytes taken from magic include the terminating NUL of a 4-character literal such as
    // "%VR%".
    bytes.replace(0, 5, magic, 5);
    // The version is stored at offset 8, low byte first: 10403 becomes the bytes 0xA3, 0x28, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[8 + i] = static_cast<char>(static_cast<unsigned>(version) >> (8 * i));
    // The name starts at offset 12 and the description at offset 44. A 40-character name runs on
    // into the description's bytes, which the description written next overwrites.
    bytes.replace(12, title.size(), title);
    bytes.replace(44, description.size(), description);
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(ReportMenus, ReadsTheNameAndDescriptionOfAReportType)
{
    std::string path = WriteReportType("frame_heading.rpt", "%VR%", 10403, "Ancestors", "All ancestors of a person");
    ReportTypeHeading heading{};
    ASSERT_TRUE(ReadReportTypeHeading(path.c_str(), &heading));
    EXPECT_STREQ(heading.name, "Ancestors");
    EXPECT_STREQ(heading.description, "All ancestors of a person");
    std::remove(path.c_str());
}

TEST(ReportMenus, AFullLengthNameIsTerminated)
{
    // The name fills its field with no NUL and the description has 300 characters. The heading
    // keeps 31 of the one and 255 of the other.
    std::string path = WriteReportType("frame_long.rpt", "%VR%", 10200, std::string(40, 'N'), std::string(300, 'D'));
    ReportTypeHeading heading{};
    ASSERT_TRUE(ReadReportTypeHeading(path.c_str(), &heading));
    EXPECT_EQ(std::string(heading.name), std::string(31, 'N'));
    EXPECT_EQ(std::string(heading.description), std::string(255, 'D'));
    std::remove(path.c_str());
}

TEST(ReportMenus, AReportTypeWithoutANameIsHeadedByItsFileName)
{
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"Family book.rpt", "Family book"},
        {"family.book.rpt", "family.book"},
        {"A report type with a file name longer than a name.rpt", "A report type with a file name l"},
    };
    for (const auto& c : cases) {
        // An empty title makes the heading fall back to the file name. The reader and substr here
        // both cut the long file name to 31 characters.
        std::string path = WriteReportType(c.file, "%VR%", 10403, "", "Saved without a name");
        ReportTypeHeading heading{};
        ASSERT_TRUE(ReadReportTypeHeading(path.c_str(), &heading)) << c.file;
        EXPECT_EQ(std::string(heading.name), std::string(c.name).substr(0, 31)) << c.file;
        EXPECT_STREQ(heading.description, "Saved without a name");
        std::remove(path.c_str());
    }
}

// A file that cannot be read is refused with the reason of its load, whose own message the menus show.
TEST(ReportMenus, RefusesWhatIsNoReportTypeWithTheReasonOfItsLoad)
{
    struct Case {
        const char* magic; // null: no file
        int version;
        std::size_t size;
        ReportTypeLoadResult result;
        const char* key;
    } cases[] = {
        {nullptr, 0, 0, ReportTypeLoadResult::CannotOpen, "REPORTTYPE_OPENERROR_INVALIDPATH"},
        {"%VX%", 10403, 7188, ReportTypeLoadResult::NotReportType, "REPORTTYPE_OPENERROR_NOREPORT"},
        {"%VR%", 10403, 2047, ReportTypeLoadResult::NotReportType, "REPORTTYPE_OPENERROR_NOREPORT"},
        {"%VR%", 94, 7188, ReportTypeLoadResult::OlderVersion, "REPORTTYPE_OPENERROR_WRONGVERSION"},
        {"%VR%", 10404, 7188, ReportTypeLoadResult::NewerVersion, "REPORTTYPE_OPENERROR_NEWERVERSION"},
    };
    for (const Case& c : cases) {
        std::string path = c.magic ? WriteReportType("frame_bad.rpt", c.magic, c.version, "Bad", "", c.size)
                                   : std::string("no such file.rpt");
        // result starts as Loaded, so a reader that left it unset would fail the comparison with
        // the expected reason.
        ReportTypeLoadResult result = ReportTypeLoadResult::Loaded;
        ReportTypeHeading heading{};
        EXPECT_FALSE(ReadReportTypeHeading(path.c_str(), &heading, &result)) << c.key << " " << c.size;
        EXPECT_EQ(result, c.result) << c.key << " " << c.size;
        EXPECT_STREQ(ReportTypeLoadMessageKey(result), c.key);
        // The missing-file case writes nothing, so only written files are removed.
        if (c.magic)
            std::remove(path.c_str());
    }
}

} // namespace
