// Where an export may write: never over the database it reads, its journal or the given-names database,
// under any spelling of their paths; and when it fails, the file that stood under the target's name before is
// there as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/open_create.h"
#include "exchange/backup.h"
#include "exchange/export_run.h"
#include "exchange/html_export.h"
#include "exchange/tests/every_writer.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/import_test_support.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "records/given_names.h"
#include "platform/kept_files.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

namespace fs = std::filesystem;
using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::ScopedLanguage;
using test_support::TestDatabase;

constexpr std::uint32_t AllFormats[] = {ExportFormatWexmor20, ExportFormatGedml,   ExportFormatGedcom6Xml,
                                        ExportFormatGedcom551, ExportFormatGedcom55, ExportFormatGedcom4,
                                        ExportFormatCsv,      ExportFormatHtml};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class ExportTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        extract_test::FamilyBuilder build(*database_);
        const std::int32_t father = build.Person("John/Smith/", SexMale);
        const std::int32_t child = build.Person("Ann/Smith/", SexFemale);
        build.Parent(father, child);
    }
    std::string Path() { return database_.path().str(); }
    std::string Folder() { return fs::path(Path()).parent_path().string(); }
    bool Export(std::uint32_t format, const std::string& path) { return every_writer::ExportTo(*database_, format, path); }

    ScopedLanguage language_ {ScopedLanguage::Master()};
    TestDatabase database_ {true, "family.vdb"};
};

TEST_F(ExportTarget, NeverWritesOverTheDatabaseItReadsUnderAnySpelling)
{
    const std::string before = ReadWholeFile(Path());
    std::vector<std::string> spellings = {Path(), Upper(Path()), Folder() + "/./family.vdb",
                                          Folder() + "/sub/../family.vdb", Path() + TLV_JOURNAL_SUFFIX};
#ifndef _WIN32
    fs::create_symlink(Path(), Folder() + "/link.ged");
    spellings.push_back(Folder() + "/link.ged");
#endif
    fs::create_directories(Folder() + "/sub");
    for (const std::uint32_t format : AllFormats)
        for (const std::string& target : spellings) {
            EXPECT_FALSE(Export(format, target)) << format << " " << target;
            EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(target))) << format << " " << target;
        }
    EXPECT_EQ(ReadWholeFile(Path()), before);
    // An HTML export's index, written after the pages, is refused before any page is made: no file operation
    // runs at all (each one would fail here).
    {
        ExportWizardData block;
        InitExportWizardData(block);
        std::snprintf(block.outputPath, sizeof block.outputPath, "%s", Path().c_str());
        block.format = ExportFormatHtml;
        platform::SetFileFault(platform::FileFaultMode::FailFromNth, 1);
        const HtmlExportResult result = ExportHtmlPages(*database_, block);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_TRUE(result.refused) << result.failedPath;
        EXPECT_FALSE(result.written);
    }
    database_.Close();
    EXPECT_EQ(CheckDatabaseFile(Path().c_str()), DatabaseFileCheck::Sound);
    database_.Reopen();
    // Nor over the given-names database of the program folder, which the program keeps while it runs.
    const std::string names = GivenNamesPath(Folder());
    WriteWholeFile(names, "the given names");
    {
        KeepGivenNamesDatabase(Folder());
        EXPECT_TRUE(platform::IsKeptFile(names));
        for (const std::uint32_t format : AllFormats)
            EXPECT_FALSE(Export(format, Upper(names))) << format;
        EXPECT_EQ(ReadWholeFile(names), "the given names");
        // A backup is refused there as well.
        EXPECT_EQ(BackupDatabaseFile(*database_, names), BackupResult::SameFile);
        KeepGivenNamesDatabase("");
    }
    // Another file of the folder is written.
    for (const std::uint32_t format : AllFormats)
        EXPECT_TRUE(Export(format, Folder() + "/out" + std::to_string(format) + ".txt")) << format;
}

// A file of the user's under the name the temporary file is tried under first is never touched: the export is
// written beside it under another name, in every format, and nothing of it is left there.
TEST_F(ExportTarget, NeverTouchesAFileUnderTheTemporaryName)
{
    for (const std::uint32_t format : AllFormats) {
        const std::string target = Folder() + "/other" + std::to_string(format) + ".out";
        const std::string usersOwn = platform::ReplacingPathOf(target);
        WriteWholeFile(usersOwn, "the user's own file");
        EXPECT_TRUE(Export(format, target)) << format;
        EXPECT_TRUE(fs::exists(target)) << format;
        EXPECT_EQ(ReadWholeFile(usersOwn), "the user's own file") << format;
        for (const auto& entry : fs::directory_iterator(Folder()))
            EXPECT_TRUE(entry.path().filename() == fs::path(usersOwn).filename() ||
                        entry.path().filename().string().find(".~new") == std::string::npos)
                << format << ": " << entry.path().string();
        fs::remove(usersOwn);
    }
}

TEST_F(ExportTarget, AFailedExportLeavesTheEarlierFileAsItWas)
{
    for (const std::uint32_t format : AllFormats) {
        if (format == ExportFormatHtml)
            continue;
        const std::string target = Folder() + "/kept" + std::to_string(format);
        WriteWholeFile(target, "the user's earlier export");
        // Fails at the first write, flush or rename of the export.
        platform::SetFileFault(platform::FileFaultMode::FailFromNth, 1);
        const bool written = Export(format, target);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_FALSE(written) << format;
        EXPECT_EQ(ReadWholeFile(target), "the user's earlier export") << format;
    }
}

} // namespace
