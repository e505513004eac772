// The database's own file as the engine tells it, for what reads it outside the engine: opened through a folder
// link that is then pointed at a folder holding a copy, the engine goes on with its file by the name it reaches it
// by, and so do the name, the identity, the time of the last write and the question whether a path names it;
// once the folder is moved away and nothing reaches the file, none of them is taken from the copy.
#include "core/own_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/database.h"
#include "core/open_create.h"
#include "platform/file.h"
#include "platform/same_file.h"
#include "tests/support/file_contents.h"
#include "tests/support/linked_folder.h"
#include "tests/support/test_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform::same_file_detail::Identity;
using platform::same_file_detail::IdentityOf;
using platform::same_file_detail::SameIdentity;

// Sets the file's last write `days` before now.
void MakeOlder(const std::string& path, int days)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
}

// The identity of the file at `path`, told by an open of it: what was found of the name before may be another
// file's (IdentityOf remembers a file by its times and size, which a copy made in the same second shares).
Identity OpenedIdentity(const std::string& path)
{
    const platform::File file = platform::File::Open(path, {platform::FileAccess::Read, platform::FileShare::Read});
    return file.Identity();
}

std::int64_t LastWrite(const std::string& path)
{
    std::int64_t written = -1;
    Identity ignored;
    EXPECT_TRUE(platform::FileLastWriteTime(path, written, ignored)) << path;
    return written;
}

class OwnFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folders_.Made()) << "no symbolic link can be made here";
        std::unique_ptr<Database> made(CreateDatabase(folders_.Real("db.vdb").c_str(), false));
        ASSERT_NE(made, nullptr);
    }

    test_support::TestFolder base_ {"vestrada_own_"};
    test_support::LinkedFolder folders_ {base_};
};

TEST_F(OwnFile, IsTheFileTheEngineOpenedWhateverItsNameLeadsToNow)
{
    for (const bool created : {false, true}) {
        SCOPED_TRACE(created ? "created through the link" : "opened through the link");
        const std::string real = folders_.Real("db.vdb");
        const std::string linked = folders_.Linked("db.vdb");
        if (created)
            fs::remove(real);
        std::unique_ptr<Database> database(created ? CreateDatabase(linked.c_str(), false)
                                                   : OpenDatabase(nullptr, linked.c_str(), nullptr));
        ASSERT_NE(database, nullptr);
        const Identity own = OpenedIdentity(real);
        ASSERT_TRUE(own.known);
        EXPECT_TRUE(SameIdentity(database->identity, own));
        EXPECT_TRUE(SameIdentity(EngineFileIdentity(database->file), own));
        EXPECT_TRUE(platform::SameFile(OwnFileName(*database), real)) << OwnFileName(*database);

        // A copy, older than the database, under the name it was opened by.
        test_support::Made(folders_.InCopy("db.vdb"), test_support::ReadWholeFile(real));
        MakeOlder(folders_.InCopy("db.vdb"), 3000);
        MakeOlder(real, 1000);
        ASSERT_TRUE(folders_.PointAtCopy());
        ASSERT_TRUE(SameIdentity(OpenedIdentity(linked), OpenedIdentity(folders_.InCopy("db.vdb"))));

        EXPECT_TRUE(SameIdentity(database->identity, own));
        EXPECT_TRUE(platform::SameFile(OwnFileName(*database), real)) << OwnFileName(*database);
        std::int64_t written = 0;
        std::string name;
        ASSERT_TRUE(OwnFileLastWriteTime(*database, written, &name));
        EXPECT_EQ(written, LastWrite(real));
        EXPECT_NE(written, LastWrite(folders_.InCopy("db.vdb")));
        EXPECT_TRUE(platform::SameFile(name, real)) << name;
        EXPECT_TRUE(IsOwnDatabaseFile(*database, real));
        EXPECT_FALSE(IsOwnDatabaseFile(*database, linked)) << "the copy is no file of this database";
        EXPECT_FALSE(IsOwnDatabaseFile(*database, folders_.InCopy("db.vdb")));

        // The folder moved away: no name reaches the file, and nothing is told of the copy.
        std::error_code error;
        fs::rename(base_ / "real", base_ / "moved", error);
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(OwnFileName(*database), "");
        EXPECT_FALSE(OwnFileLastWriteTime(*database, written));
        EXPECT_FALSE(IsOwnDatabaseFile(*database, linked));
        EXPECT_TRUE(IsOwnDatabaseFile(*database, (base_ / "moved" / "db.vdb").string()));
        fs::rename(base_ / "moved", base_ / "real", error);
        ASSERT_FALSE(error) << error.message();
        database.reset();
        fs::remove(folders_.InCopy("db.vdb"));
        ASSERT_TRUE(folders_.PointAtReal());
    }
}

// A copy put under the database's name, with the times and the size of the file that stood there (a copy keeps
// them): what was found of the name before says nothing of the file opened now. The database's identity is the one
// the engine's handle tells of the file it opened.
TEST(OwnFileIdentity, IsTheEnginesWhereTheNameWasLookedAtBeforeACopyCameUnderIt)
{
    test_support::TestFolder base {"vestrada_own_"};
    const std::string path = (base / "db.vdb").string();
    const std::string earlier = (base / "earlier.vdb").string();
    {
        std::unique_ptr<Database> made(CreateDatabase(path.c_str(), false));
        ASSERT_NE(made, nullptr);
    }
    // As the program looks at a name: a recent database, the one about to be opened.
    const Identity first = IdentityOf(path);
    ASSERT_TRUE(first.known);
    std::error_code error;
    fs::rename(path, earlier, error);
    ASSERT_FALSE(error) << error.message();
#ifdef _WIN32
    ASSERT_TRUE(CopyFileA(earlier.c_str(), path.c_str(), TRUE));
#else
    test_support::Made(path, test_support::ReadWholeFile(earlier));
    fs::last_write_time(path, fs::last_write_time(earlier));
#endif

    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), nullptr));
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(SameIdentity(database->identity, OpenedIdentity(path)));
    EXPECT_FALSE(SameIdentity(database->identity, first)) << "the file that stood there before";
}

} // namespace
