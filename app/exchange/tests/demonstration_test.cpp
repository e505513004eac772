// The demonstration database: made once from the shipped GEDCOM file, never over an existing file.
#include "exchange/demonstration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "exchange/tests/import_test_support.h"
#include "tests/support/scoped_language.h"
#include "tests/support/process_copy.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_database.h"

namespace {

using namespace import_test;
using test_support::CountRows;
using test_support::LiveRowIds;
using test_support::ScopedLanguage;
using test_support::TempPath;

TEST(Demonstration, MadeFromTheShippedFileOnce)
{
    ScopedLanguage language(ScopedLanguage::Master());
    const std::string shipped = test_support::ProcessCopyOf(test_support::SourceFile("demo/Kennedy.ged")).string();
    ASSERT_TRUE(std::filesystem::exists(shipped));
    ASSERT_TRUE(std::filesystem::exists(test_support::SourceFile("demo/LICENSE.txt")));
    TempPath folder("Kennedy.vdb", "vestrada_demonstration_");
    ASSERT_TRUE(CreateDemonstrationDatabase(shipped, folder.str()));
    EXPECT_FALSE(CreateDemonstrationDatabase(shipped, folder.str())) << "an existing file is never replaced";
    {
        std::unique_ptr<Database> database(OpenDatabase(nullptr, folder.c_str(), nullptr));
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(CountRows(*database, TablePerson), 207);
        EXPECT_STREQ(database->header.title, GetLanguageText("DEMO_DATABASE_TITLE"));
        // Every name of the family has a surname: a name without one shows with a leading blank and sorts
        // before everyone else in the person list, which is no sight for a newcomer.
        const std::vector<std::int32_t> names = LiveRowIds(*database, TableName);
        EXPECT_GE(names.size(), 207u);
        EngineTransaction transaction(database->file, TLV_READ);
        for (std::int32_t id : names) {
            NameRecord name(id, *database);
            char display[128] = {};
            name.GetDisplayText(display, sizeof display);
            EXPECT_NE(display[0], ' ') << "name " << id << ": \"" << display << "\" has no surname";
        }
    }
    TempPath other("Other.vdb", "vestrada_demonstration_");
    EXPECT_FALSE(CreateDemonstrationDatabase(shipped + ".missing", other.str()));
    EXPECT_FALSE(std::filesystem::exists(other.str()));
    EXPECT_EQ(DemonstrationDatabasePath("C:\\Program"), "C:\\Program\\Demo\\Kennedy.vdb");
    EXPECT_EQ(DemonstrationGedcomPath("C:\\Program"), "C:\\Program\\Demo\\Kennedy.ged");
}

} // namespace
