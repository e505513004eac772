// The guard every writer passes: files the program keeps open or works on are never made or replaced, under any
// spelling of their paths, by anyone but their own holder; the user's consent to replace a file serves once.
#include "platform/file_lock.h"
#include "platform/kept_files.h"
#include "platform/replacing_file.h"
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/other_names.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using test_support::Made;
using test_support::ReadWholeFile;

constexpr const char* DatabaseCompanions[] = {"-journal", "-lock"};

class KeptFiles : public ::testing::Test {
protected:
    test_support::TestFolder folder_ {"vestrada_kept_"};
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    // The entries of the folder, for seeing that a refused writer made nothing.
    std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }
};

TEST_F(KeptFiles, AKeptFileAndItsCompanionsUnderEverySpelling)
{
    const std::string database = Made(folder_ / "family.vdb", "the database");
    fs::create_directories(folder_ / "sub");
    std::string upper = database;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    platform::KeptFile kept(database, DatabaseCompanions);
    const struct {
        std::string target;
        bool kept;
    } cases[] = {
        {database, true},
        {(folder_ / "sub" / ".." / "family.vdb").string(), true},
        {(folder_ / "." / "family.vdb").string(), true},
        {upper, true}, // as Windows reads it
        {database + "-journal", true},
        {database + "-lock", true},
        {(folder_ / "sub" / ".." / "family.vdb-journal").string(), true},
        {database + "-lock-queue", false},
        {database + ".vbk", false},
        {platform::ReplacingPathOf(database), false},
        {(folder_ / "sub" / "family.vdb").string(), false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsKeptFile(c.target), c.kept) << c.target;
        EXPECT_EQ(platform::CheckWriteTarget(c.target) == platform::WriteRefusal::Kept, c.kept) << c.target;
    }
#ifndef _WIN32
    fs::create_symlink(database, folder_ / "link.vdb");
    EXPECT_TRUE(platform::IsKeptFile((folder_ / "link.vdb").string()));
#endif
    // A relative path, read against the current folder then and later.
    const fs::path current = fs::current_path();
    fs::current_path(folder_ / "sub");
    EXPECT_TRUE(platform::IsKeptFile("../family.vdb"));
    EXPECT_FALSE(platform::IsKeptFile("family.vdb"));
    {
        platform::KeptFile relative("other.vdb");
        fs::current_path(folder_);
        EXPECT_TRUE(platform::IsKeptFile("sub/other.vdb")) << "kept where it was named";
        EXPECT_FALSE(platform::IsKeptFile("other.vdb"));
    }
    fs::current_path(current);
    EXPECT_FALSE(platform::IsKeptFile((folder_ / "sub" / "other.vdb").string())) << "kept no longer";

    kept.Release();
    EXPECT_FALSE(kept.Keeps());
    EXPECT_FALSE(platform::IsKeptFile(database));
    EXPECT_FALSE(platform::IsKeptFile(database + "-journal"));
}

// What was found of a kept file when it was kept is looked at again before a file is taken for it: a journal
// that went away, its file now under another name (or its number given to a new file), is no kept file there.
TEST_F(KeptFiles, AFileThatWasOnceAKeptOneIsNotKept)
{
    const std::string database = Made(folder_ / "family.vdb", "the database");
    const std::string journal = Made(folder_ / "family.vdb-journal", "a journal");
    platform::KeptFile open(database, DatabaseCompanions);
    const std::string moved = (folder_ / "notes.txt").string();
    fs::rename(journal, moved);
    EXPECT_FALSE(platform::IsKeptFile(moved));
    EXPECT_TRUE(platform::IsKeptFile(journal)) << "the journal's name stays kept";
    const platform::ReplaceConsent consent(moved);
    EXPECT_TRUE(platform::ReplaceFileContent(moved, "the user's notes", 16));
    EXPECT_EQ(ReadWholeFile(moved), "the user's notes");
}

TEST_F(KeptFiles, KeptForAsLongAsSomeRegistrationLives)
{
    const std::string path = Path("story.vtl");
    platform::KeptFile moved;
    {
        platform::KeptFile first(path);
        EXPECT_EQ(first.Path(), platform::FullPathOf(path));
        platform::KeptFile copy(first);
        first.Release();
        EXPECT_TRUE(platform::IsKeptFile(path)) << "the copy is a holder of its own";
        moved = std::move(copy);
        EXPECT_FALSE(copy.Keeps());
    }
    EXPECT_TRUE(platform::IsKeptFile(path)) << "the registration moved";
    moved.Keep(Path("other.vtl"));
    EXPECT_FALSE(platform::IsKeptFile(path));
    EXPECT_TRUE(platform::IsKeptFile(Path("other.vtl")));
    moved = platform::KeptFile();
    EXPECT_FALSE(platform::IsKeptFile(Path("other.vtl")));
}

// The holder of a file saves its own work over it, also while another holder of that file (a second window
// of it) lives; every other kept file stays refused to it.
TEST_F(KeptFiles, OnlyTheHolderWritesOverItsOwnFile)
{
    const std::string timeline = Made(folder_ / "story.vtl", "the saved timeline");
    const std::string database = Made(folder_ / "family.vdb", "the database");
    platform::KeptFile holder(timeline);
    platform::KeptFile open(database, DatabaseCompanions);
    EXPECT_TRUE(platform::IsKeptFile(timeline));
    EXPECT_FALSE(platform::IsKeptFile(timeline, &holder));
    EXPECT_TRUE(platform::IsKeptFile(database, &holder));
    EXPECT_TRUE(platform::IsKeptFile(database + "-journal", &holder));
    EXPECT_EQ(platform::CheckWriteTarget(timeline, &holder), platform::WriteRefusal::None);
    {
        platform::KeptFile secondWindow(timeline);
        EXPECT_FALSE(platform::IsKeptFile(timeline, &holder));
    }

    std::uint32_t error = 0;
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    EXPECT_TRUE(platform::ReplaceFileContent(timeline, "saved again", 11, &error, &refusal, &holder));
    EXPECT_EQ(refusal, platform::WriteRefusal::None);
    EXPECT_EQ(ReadWholeFile(timeline), "saved again");
    for (const std::string& target : {database, database + "-journal"}) {
        EXPECT_FALSE(platform::ReplaceFileContent(target, "a timeline", 10, &error, &refusal, &holder)) << target;
        EXPECT_EQ(refusal, platform::WriteRefusal::Kept) << target;
    }
    EXPECT_EQ(ReadWholeFile(database), "the database");
    EXPECT_FALSE(fs::exists(database + "-journal"));
}

// A refused writer makes nothing, not even its temporary file, and says why; while a writer writes, its
// target is kept from every other writer.
TEST_F(KeptFiles, AWriterRefusesAKeptTargetBeforeItMakesAnything)
{
    const std::string database = Made(folder_ / "family.vdb", "the database");
    platform::KeptFile open(database, DatabaseCompanions);
    const std::size_t before = Entries();
    for (const std::string& target : {database, database + "-lock"}) {
        platform::ReplacingFile file;
        EXPECT_FALSE(file.Open(target)) << target;
        EXPECT_EQ(file.Refusal(), platform::WriteRefusal::Kept);
        EXPECT_FALSE(file.Claim(target)) << target;
        EXPECT_EQ(file.Refusal(), platform::WriteRefusal::Kept);
        EXPECT_FALSE(file.Active());
    }
    std::uint32_t error = 0;
    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    EXPECT_FALSE(platform::ReplaceFileContent(database, "16-byte timeline", 16, &error, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::Kept);
    EXPECT_EQ(ReadWholeFile(database), "the database");
    EXPECT_EQ(Entries(), before) << "nothing made beside the database";

    const std::string target = Path("out.ged");
    platform::ReplacingFile first;
    ASSERT_TRUE(first.Open(target));
    EXPECT_EQ(first.Refusal(), platform::WriteRefusal::None);
    platform::ReplacingFile second;
    EXPECT_FALSE(second.Open(target));
    EXPECT_EQ(second.Refusal(), platform::WriteRefusal::Kept);
    EXPECT_FALSE(second.Open(first.TemporaryPath())) << "the first writer's temporary file";
    ASSERT_TRUE(first.Append("ged", 3));
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(ReadWholeFile(target), "ged");
    EXPECT_FALSE(platform::IsKeptFile(target)) << "written, it is let go";

    // Kept while it was written: the commit leaves the file that stands there as it was.
    platform::ReplacingFile late;
    ASSERT_TRUE(late.Open(target));
    ASSERT_TRUE(late.Append("late", 4));
    const std::string temporary = late.TemporaryPath();
    platform::KeptFile openedMeanwhile(target);
    EXPECT_FALSE(late.Commit());
    EXPECT_EQ(late.Refusal(), platform::WriteRefusal::Kept);
    EXPECT_EQ(ReadWholeFile(target), "ged");
    EXPECT_FALSE(fs::exists(temporary));
}

// A database that another handle holds open (another copy of the program, told by its lock) is kept as this
// process's own are, under every spelling, with every companion named after it; a file merely named like one
// is not. Its holder saves it, and a writer's own lock on its target does not count.
TEST_F(KeptFiles, ADatabaseAnotherHandleHoldsIsKeptWithItsCompanions)
{
    const std::string database = Made(folder_ / "my-family.vdb", "the database");
    const std::string other = Made(folder_ / "my-family.vdb.ged", "an export");
    fs::create_directories(folder_ / "sub");
    const std::string dotted = (folder_ / "sub" / ".." / "my-family.vdb").string();
    // A hard link: another name of the file that no link leads from.
    const std::string hard = Path("hard.vdb");
    fs::create_hard_link(database, hard);
    const std::string targets[] = {database, dotted, database + "-journal", database + "-lock",
                                   database + "-lock-queue", hard, hard + "-journal", hard + "-lock",
                                   hard + "-lock-queue"};
    for (const std::string& target : targets)
        EXPECT_FALSE(platform::IsKeptFile(target)) << target;
    platform::FileLock held = platform::FileLock::Take(database);
    ASSERT_TRUE(held.Held());
    for (const std::string& target : targets) {
        EXPECT_TRUE(platform::IsKeptFile(target)) << target;
        EXPECT_FALSE(platform::KeptByAnotherProgram(target)) << target << ": held in this process";
        const platform::ReplaceConsent consent(target);
        EXPECT_EQ(platform::CheckWriteTarget(target), platform::WriteRefusal::Kept) << target;
        EXPECT_FALSE(platform::ReplaceFileContent(target, "x", 1)) << target;
    }
    EXPECT_EQ(ReadWholeFile(database), "the database");
    for (const std::string& target : {other, database + "-old.vdb", (folder_ / "my").string(),
                                      (folder_ / "my-family").string()})
        EXPECT_FALSE(platform::IsKeptFile(target)) << target;
#ifndef _WIN32
    fs::create_symlink(database, folder_ / "link.vdb");
    EXPECT_TRUE(platform::IsKeptFile((folder_ / "link.vdb").string()));
    EXPECT_TRUE(platform::IsKeptFile((folder_ / "link.vdb").string() + "-journal"));
#endif
    {
        platform::KeptFile holder(database);
        EXPECT_FALSE(platform::IsKeptFile(database, &holder)) << "the holder saves its own";
    }
    held.Release();
    for (const std::string& target : targets)
        EXPECT_FALSE(platform::IsKeptFile(target)) << target;
    platform::FileLock replacing = platform::FileLock::TakeForReplacing(database);
    ASSERT_TRUE(replacing.Held());
    EXPECT_FALSE(platform::IsKeptFile(database)) << "a writer's own lock on its target";
    EXPECT_FALSE(platform::IsKeptFile(hard)) << "under its other name too";
}

// A file kept under a symbolic link's name, or under its own, is kept wherever a writer reaches it: through the
// link, through a link of its folder, by its own name, with the companions beside the file itself, also those
// not there yet; and a new file its holder puts in place through the link is the kept one from then on.
TEST_F(KeptFiles, AFileIsKeptThroughEveryLinkThatReachesIt)
{
    test_support::LinksFromOtherFolder links(folder_);
    const std::string real = Made(links.data / "db.vdb", "the database");
    const std::string link = links.Link("db.vdb", "sym.vdb");
    const std::string linkedFolder = links.Link("", "linked");
    ASSERT_FALSE(link.empty() || linkedFolder.empty());
    const std::string throughFolder = (fs::path(linkedFolder) / "db.vdb").string();
    for (const std::string& keptAs : {link, real, throughFolder}) {
        platform::KeptFile kept(keptAs, DatabaseCompanions);
        const struct {
            std::string target;
            bool kept;
        } cases[] = {
            {real, true},
            {link, true},
            {throughFolder, true},
            {real + "-journal", true},
            {real + "-lock", true},
            {throughFolder + "-journal", true},
            {real + "-lock-queue", false},
            {(links.other / "db.vdb-journal").string(), false},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(platform::IsKeptFile(c.target), c.kept) << c.target << ", kept as " << keptAs;
            const platform::ReplaceConsent consent(c.target);
            EXPECT_EQ(platform::CheckWriteTarget(c.target) == platform::WriteRefusal::Kept, c.kept)
                << c.target << ", kept as " << keptAs;
        }
    }

    platform::KeptFile holder(link);
    {
        platform::ReplacingFile saved(&holder);
        ASSERT_TRUE(saved.Open(link));
        ASSERT_TRUE(saved.Append("saved", 5));
        ASSERT_TRUE(saved.Commit());
    }
    EXPECT_EQ(ReadWholeFile(real), "saved");
    // Another name the new file gets is kept as the file.
    const std::string hard = links.InData("hard.vdb");
    fs::create_hard_link(real, hard);
    EXPECT_TRUE(platform::IsKeptFile(hard));
    EXPECT_FALSE(platform::IsKeptFile(hard, &holder));
}

TEST_F(KeptFiles, ConsentServesOneWriteOfThatFile)
{
    const std::string letter = Made(folder_ / "letter.txt", "the user's letter");
    const std::string other = Made(folder_ / "other.txt", "another file");
    const std::string fresh = Path("new.txt");
    const struct {
        std::string target;
        platform::WriteRefusal refusal;
    } before[] = {
        {letter, platform::WriteRefusal::NotConfirmed},
        {other, platform::WriteRefusal::NotConfirmed},
        {fresh, platform::WriteRefusal::None},
        {folder_.string(), platform::WriteRefusal::NotConfirmed}, // a folder is never replaced unasked either
    };
    for (const auto& c : before)
        EXPECT_EQ(platform::CheckWriteTarget(c.target), c.refusal) << c.target;

    {
        platform::ReplaceConsent command((folder_ / "." / "letter.txt").string());
        EXPECT_TRUE(command.Covers(letter));
        EXPECT_FALSE(command.Covers(other));
        EXPECT_EQ(platform::CheckWriteTarget(letter), platform::WriteRefusal::None);
        EXPECT_EQ(platform::CheckWriteTarget(other), platform::WriteRefusal::NotConfirmed);
        EXPECT_TRUE(platform::ReplaceFileContent(letter, "written", 7));
        EXPECT_FALSE(command.Covers(letter)) << "used up";
        EXPECT_EQ(platform::CheckWriteTarget(letter), platform::WriteRefusal::NotConfirmed);
        EXPECT_FALSE(platform::ReplaceFileContent(letter, "again", 5));
        EXPECT_EQ(ReadWholeFile(letter), "written");

        // The command turns to another file: the yes it was given for the first serves no longer.
        command.Give(other);
        command.Withdraw();
        EXPECT_EQ(platform::CheckWriteTarget(other), platform::WriteRefusal::NotConfirmed);
        command.Give(other);
    }
    // The command ended without writing: its yes went with it, and no later write finds it.
    EXPECT_FALSE(platform::ReplaceConsented(other));
    EXPECT_FALSE(platform::ReplaceFileContent(other, "later", 5));
    EXPECT_EQ(ReadWholeFile(other), "another file");

    // A copy of a command's consent (a copy of its block) carries no yes; a moved one carries it on.
    {
        platform::ReplaceConsent given(other);
        const platform::ReplaceConsent copy(given);
        EXPECT_FALSE(copy.Covers(other));
        platform::ReplaceConsent moved(std::move(given));
        EXPECT_TRUE(moved.Covers(other));
        EXPECT_FALSE(given.Covers(other));
    }
    EXPECT_FALSE(platform::ReplaceConsented(other));

    // A kept file is refused whatever the user said.
    platform::KeptFile kept(other);
    const platform::ReplaceConsent consent(other);
    EXPECT_EQ(platform::CheckWriteTarget(other), platform::WriteRefusal::Kept);
}

} // namespace
