// Files compared as files, and files written whole or not at all: the same file under every spelling of its
// path, and a new file that takes its target's place only when it is complete, whatever fails or ends first.
#include "platform/replacing_file.h"
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tests/support/file_contents.h"
#include "tests/support/other_names.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using test_support::Made;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class FilesAsFiles : public ::testing::Test {
protected:
    fs::path folder_ = test_support::ClaimTestFolder("vestrada_replacing_");
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
};

TEST_F(FilesAsFiles, OneFileUnderEverySpellingOfItsPath)
{
    const std::string database = Made(folder_ / "family.vdb", "database");
    const std::string other = Made(folder_ / "other.vdb", "other");
    fs::create_directories(folder_ / "sub");
    const std::string folder = folder_.string();
    const struct {
        std::string a;
        std::string b;
        bool same;
    } cases[] = {
        {database, database, true},
        {database, folder + "/./family.vdb", true},
        {database, folder + "/sub/../family.vdb", true},
        {database, Upper(database), true}, // as Windows reads it, whether or not the system folds case
        {database, other, false},
        {database, database + ".vbk", false},
        {database, folder + "/sub/family.vdb", false},
        // Neither exists yet: the full paths tell.
        {folder + "/new.csv", folder + "/sub/../NEW.csv", true},
        {folder + "/new.csv", folder + "/new.ged", false},
        {database, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
#ifndef _WIN32
    // A link reaches the file under a name of its own.
    fs::create_symlink(database, folder_ / "link.vdb");
    EXPECT_TRUE(platform::SameFile(database, (folder_ / "link.vdb").string()));
    fs::create_hard_link(database, folder_ / "hard.vdb");
    EXPECT_TRUE(platform::SameFile((folder_ / "hard.vdb").string(), database));
    fs::create_directory_symlink(folder_, folder_ / "sub" / "back");
    EXPECT_TRUE(platform::SameFile((folder_ / "sub" / "back" / "family.vdb").string(), database));
#endif
    // A relative path is read against the current folder.
    const fs::path current = fs::current_path();
    fs::current_path(folder_);
    EXPECT_TRUE(platform::SameFile("family.vdb", database));
    EXPECT_TRUE(platform::SameFile("sub/../new.txt", folder + "/new.txt"));
    fs::current_path(current);
}

// A file is known by what it is now, however it changed: removed and made again by another program, replaced
// by a rename, or by this program; two files under one name one after the other are never taken for one, and a
// file is never taken for another that once had its name.
TEST_F(FilesAsFiles, AFileIsKnownAsItIsNow)
{
    namespace detail = platform::same_file_detail;
    const std::string path = Made(folder_ / "page.htm", "the first page");
    const std::string other = Made(folder_ / "other.htm", "another page");
    const detail::Identity first = detail::IdentityOf(path);
    ASSERT_TRUE(first.exists && first.known);
    EXPECT_TRUE(platform::SameFile(path, (folder_ / "." / "page.htm").string()));
    EXPECT_FALSE(platform::SameFile(path, other));

    // Removed and made again by another program, which tells this one nothing.
    fs::remove(path);
    EXPECT_FALSE(detail::IdentityOf(path).exists);
    Made(path, "a second page, written anew");
    const detail::Identity second = detail::IdentityOf(path);
    ASSERT_TRUE(second.exists && second.known);
    // The other file moved under the name: it is that file now.
    fs::rename(other, path);
    const detail::Identity moved = detail::IdentityOf(path);
    ASSERT_TRUE(moved.exists && moved.known);
    EXPECT_FALSE(moved.volume == second.volume && moved.index == second.index);
    // And through this program's own rename and removal.
    const std::string third = Made(folder_ / "third.htm", "a third page");
    const detail::Identity thirdBefore = detail::IdentityOf(third);
    ASSERT_TRUE(platform::RenameFileOver(third, path));
    const detail::Identity replaced = detail::IdentityOf(path);
    EXPECT_TRUE(replaced.volume == thirdBefore.volume && replaced.index == thirdBefore.index);
    ASSERT_TRUE(platform::RemoveFile(path));
    EXPECT_FALSE(detail::IdentityOf(path).exists);
}

TEST_F(FilesAsFiles, ANewFileTakesTheTargetsPlaceOnlyWhenWhole)
{
    const std::string target = Made(folder_ / "out.csv", "the user's file");
    const std::string temporary = platform::ReplacingPathOf(target);
    {
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Handle().WriteAt(0, "new", 3));
        EXPECT_EQ(Read(target), "the user's file") << "untouched while the new one is written";
        EXPECT_TRUE(fs::exists(temporary));
        // Gone without Commit: the target as it was, nothing beside it.
    }
    EXPECT_EQ(Read(target), "the user's file");
    EXPECT_FALSE(fs::exists(temporary));

    // The file that stands there is replaced only with the user's word, once.
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Handle().WriteAt(0, "new content", 11));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Refusal(), platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(Read(target), "the user's file");
    EXPECT_FALSE(fs::exists(temporary));
    const platform::ReplaceConsent consent(target);
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Handle().WriteAt(0, "new content", 11));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read(target), "new content");
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(consent.Covers(target)) << "used up";

    // A file that a library writes by its path.
    ASSERT_TRUE(file.Claim(target));
    Made(file.TemporaryPath(), "written by the library");
    file.Abandon();
    EXPECT_EQ(Read(target), "new content");
    EXPECT_FALSE(fs::exists(temporary));
    const platform::ReplaceConsent again(target);
    ASSERT_TRUE(file.Claim(target));
    Made(file.TemporaryPath(), "written by the library");
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read(target), "written by the library");

    // A file that came under the target's name while the new one was written is not replaced unasked either.
    const std::string late = (folder_ / "late.csv").string();
    ASSERT_TRUE(file.Open(late));
    ASSERT_TRUE(file.Append("new", 3));
    Made(late, "came meanwhile");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Refusal(), platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(Read(late), "came meanwhile");

    // A target in a folder that is not there: nothing is made.
    EXPECT_FALSE(file.Open((folder_ / "missing" / "out.csv").string()));
}

// A file made with its content (a writer's mark) is there whole or not at all: never over a file that holds the
// name, never empty or cut when its making fails.
TEST_F(FilesAsFiles, AFileMadeWithItsContentIsThereWholeOrNotAtAll)
{
    const std::string path = (folder_ / "made.txt").string();
    const std::string content = "a mark of the program's\n";
    {
        platform::File made = platform::File::CreateNewHolding(path, content.data(), content.size(),
                                                               platform::FileShare::None);
        ASSERT_TRUE(made.IsOpen());
        EXPECT_FALSE(platform::File::Open(path, {platform::FileAccess::Read, platform::FileShare::Read}).IsOpen())
            << "held unshared by its maker";
        EXPECT_FALSE(platform::File::CreateNewHolding(path, "x", 1, platform::FileShare::None).IsOpen());
    }
    EXPECT_EQ(Read(path), content);
    const std::string taken = Made(folder_ / "taken.txt", "the user's file");
    EXPECT_FALSE(platform::File::CreateNewHolding(taken, content.data(), content.size(), platform::FileShare::None)
                     .IsOpen());
    EXPECT_EQ(Read(taken), "the user's file");
    const std::string failing = (folder_ / "failing.txt").string();
    platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, 1);
    EXPECT_FALSE(platform::File::CreateNewHolding(failing, content.data(), content.size(), platform::FileShare::None)
                     .IsOpen());
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    EXPECT_FALSE(platform::NameTaken(failing));
}

// A name beside the target that something holds (the user's own file, one a killed run left, a folder, a
// link) is passed over: the temporary file is always made new, and nothing that was there is touched.
TEST_F(FilesAsFiles, TheTemporaryFileNeverTakesANameThatIsHeld)
{
    const std::string target = Made(folder_ / "other.ged", "the user's export");
    const std::string first = platform::ReplacingPathOf(target);
    Made(first, "the user's own file");
    Made(first + "2", "left by a run that was killed");
    fs::create_directory(first + "3");
#ifndef _WIN32
    fs::create_symlink(folder_ / "nowhere", first + "4");
#else
    Made(first + "4", "another file");
#endif
    const auto untouched = [&] {
        EXPECT_EQ(Read(first), "the user's own file");
        EXPECT_EQ(Read(first + "2"), "left by a run that was killed");
        EXPECT_TRUE(fs::is_directory(first + "3"));
        EXPECT_TRUE(fs::symlink_status(first + "4").type() != fs::file_type::not_found);
#ifndef _WIN32
        EXPECT_FALSE(fs::exists(folder_ / "nowhere")) << "nothing was made through the link";
#endif
    };
    {
        const platform::ReplaceConsent consent(target);
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        EXPECT_EQ(file.TemporaryPath(), first + "5");
        ASSERT_TRUE(file.Append("new", 3));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(Read(target), "new");
    EXPECT_FALSE(fs::exists(first + "5"));
    untouched();
    {
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        // Abandoned: only its own file goes.
    }
    EXPECT_FALSE(fs::exists(first + "5"));
    untouched();

    // A writer that keeps files beside its own (a journal): the companion names are claimed too, and a name
    // whose companion is held is passed over as well.
    const std::string database = Made(folder_ / "family.vdb", "the database");
    const std::string claimed = platform::ReplacingPathOf(database);
    Made(claimed + "-journal", "the user's journal");
    {
        const platform::ReplaceConsent consent(database);
        platform::ReplacingFile file;
        const char* const companions[] = {"-journal", "-lock"};
        ASSERT_TRUE(file.Claim(database, companions));
        EXPECT_EQ(file.TemporaryPath(), claimed + "2");
        EXPECT_FALSE(fs::exists(claimed)) << "the name tried first is not left behind";
        EXPECT_TRUE(fs::exists(claimed + "2-journal"));
        EXPECT_TRUE(fs::exists(claimed + "2-lock"));
        Made(file.TemporaryPath(), "the new database");
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(Read(database), "the new database");
    EXPECT_EQ(Read(claimed + "-journal"), "the user's journal");
    for (const char* left : {"2", "2-journal", "2-lock"})
        EXPECT_FALSE(fs::exists(claimed + left)) << left;
}

// A writer keeps a mark beside its temporary file while it writes. What a killed writer left (its temporary
// file, its companions, its mark, held by nobody) goes at the next write to that target; a file of the user's
// under such a name (no mark, or a mark that is not the program's) and the files of a writer still at work
// stay.
TEST_F(FilesAsFiles, WhatAKilledWriterLeftGoesAtTheNextWrite)
{
    namespace detail = platform::replacing_file_detail;
    const std::string target = Made(folder_ / "family.vdb", "the database");
    const std::string first = platform::ReplacingPathOf(target);
    // As a killed writer leaves them.
    const auto leftOver = [&](const std::string& temporary, std::initializer_list<const char*> suffixes) {
        Made(temporary, "half a database");
        std::string mark = std::string(detail::MarkSignature) + "\n";
        for (const char* suffix : suffixes) {
            Made(temporary + suffix, "");
            mark += std::string(suffix) + "\n";
        }
        Made(temporary + detail::MarkSuffix, mark);
    };
    Made(first, "the user's own file");
    leftOver(first + "2", {"-journal", "-lock"});
    leftOver(first + "3", {});
    Made(first + "4", "another file of the user's");
    Made(first + "4" + detail::MarkSuffix, "a note of the user's");
    leftOver(first + "5", {"-journal"});
    // Its mark removed last, a removal cut short leaves the mark alone.
    Made(first + "6" + detail::MarkSuffix, std::string(detail::MarkSignature) + "\n");
    leftOver(first + "7", {});
    // A mark holds its signature from the moment it is there: an empty file of that name, alone or beside a file
    // of the user's, is no mark of the program's.
    Made(first + "8" + detail::MarkSuffix, "");
    Made(first + "9", "yet another file of the user's");
    Made(first + "9" + detail::MarkSuffix, "");
    {
        // A writer at work (in another program) holds its mark.
        platform::File held = platform::File::Open(first + "5" + detail::MarkSuffix,
                                                   {platform::FileAccess::Read, platform::FileShare::None});
        ASSERT_TRUE(held.IsOpen());
        const platform::ReplaceConsent consent(target);
        ASSERT_TRUE(platform::ReplaceFileContent(target, "new", 3));
        EXPECT_EQ(Read(target), "new");
        EXPECT_EQ(Read(first), "the user's own file");
        EXPECT_EQ(Read(first + "4"), "another file of the user's");
        EXPECT_EQ(Read(first + "4" + detail::MarkSuffix), "a note of the user's");
        for (const char* kept : {"5", "5-journal", "5" "-writing"})
            EXPECT_TRUE(fs::exists(first + kept)) << kept;
        for (const char* gone : {"2", "2-journal", "2-lock", "2-writing", "3", "3-writing", "6-writing", "7",
                                 "7-writing"})
            EXPECT_FALSE(fs::exists(first + gone)) << gone;
        EXPECT_TRUE(fs::exists(first + "8" + detail::MarkSuffix));
        EXPECT_EQ(Read(first + "9"), "yet another file of the user's");
        EXPECT_TRUE(fs::exists(first + "9" + detail::MarkSuffix));
    }
    // Its writer ended, the next write takes what it left.
    const platform::ReplaceConsent next(target);
    ASSERT_TRUE(platform::ReplaceFileContent(target, "newer", 5));
    for (const char* gone : {"5", "5-journal", "5-writing", "2", "2-writing"})
        EXPECT_FALSE(fs::exists(first + gone)) << gone;
    EXPECT_EQ(Read(first), "the user's own file");

    // As many killed writers as a writer tries names, which left it none before: all go, and the write finds
    // its name.
    for (int n = 2; n <= 1000; ++n)
        if (n != 4 && n != 9)
            leftOver(first + std::to_string(n), {});
    const platform::ReplaceConsent last(target);
    EXPECT_TRUE(platform::ReplaceFileContent(target, "newest", 6));
    EXPECT_EQ(Read(target), "newest");
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
        entries += entry.path().filename().string().find(".~new") != std::string::npos ? 1 : 0;
    EXPECT_EQ(entries, 5u) << "the user's three files and the two notes";
}

// A companion of the file at the target that goes with it (a database's journal) is set aside only for the
// replace: a failure at any step leaves target and companion as they were, a replace leaves the new file without
// it. What a writer killed in between left puts it back beside the target, unless the new file took the
// target's place: then it belonged to the file replaced.
TEST_F(FilesAsFiles, ACompanionOfTheTargetGoesOnlyWithTheReplace)
{
    namespace detail = platform::replacing_file_detail;
    const std::string target = (folder_ / "family.vdb").string();
    const std::string journal = target + "-journal";
    const char* const companions[] = {"-journal", "-lock"};
    const char* const replaced[] = {"-journal"};
    const auto reset = [&] {
        Made(target, "the old database");
        Made(journal, "the journal of a save cut short");
    };
    const auto write = [&] {
        const platform::ReplaceConsent consent(target);
        platform::ReplacingFile file;
        if (!file.Claim(target, companions))
            return false;
        Made(file.TemporaryPath(), "the new database");
        return file.Commit(replaced);
    };
    const auto expectOldOrNew = [&](bool written, const std::string& when) {
        if (written) {
            EXPECT_EQ(Read(target), "the new database") << when;
            EXPECT_FALSE(fs::exists(journal)) << when;
        } else {
            EXPECT_EQ(Read(target), "the old database") << when;
            EXPECT_EQ(Read(journal), "the journal of a save cut short") << when;
        }
    };
    reset();
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ASSERT_TRUE(write());
    expectOldOrNew(true, "a whole run");
    const int operations = platform::MutatingFileOperations();
    for (int failing = 1; failing <= operations; ++failing) {
        reset();
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, failing);
        const bool written = write();
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        expectOldOrNew(written, "failing operation " + std::to_string(failing));
        // What a failure left beside the target goes with the next write, which finds it as it is now.
        platform::RemoveLeftoversOf(target);
        expectOldOrNew(written, "failing operation " + std::to_string(failing) + ", then the next write");
        for (const auto& entry : fs::directory_iterator(folder_))
            EXPECT_EQ(entry.path().string().find(".~new"), std::string::npos) << entry.path() << ", " << failing;
    }

    // Killed with the journal set aside: the new file not in place yet, the journal goes back.
    const std::string first = platform::ReplacingPathOf(target);
    const std::string mark = std::string(detail::MarkSignature) + "\n-journal\n-lock\n" + detail::SetAsidePrefix +
                             "-journal\n";
    Made(target, "the old database");
    fs::remove(journal);
    Made(first, "the new database");
    Made(first + "-journal", "the journal of a save cut short");
    Made(first + detail::MarkSuffix, mark);
    platform::RemoveLeftoversOf(target);
    expectOldOrNew(false, "killed before the new file took the target's place");
    // Killed once the new file was in place: the journal was the replaced file's.
    Made(target, "the new database");
    fs::remove(journal);
    Made(first + "-journal", "the journal of a save cut short");
    Made(first + detail::MarkSuffix, mark);
    platform::RemoveLeftoversOf(target);
    expectOldOrNew(true, "killed after the new file took the target's place");
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(entry.path().string().find(".~new"), std::string::npos) << entry.path();
}

// A file written through a symbolic link in another folder ("other/sym.vdb", leading to "../data/db.vdb"), or
// through a link of a folder on its way: the file the link reaches is written, its temporary file and companions
// beside it, and the link stays a link to it. The user's yes is asked for the name given, and the target's
// companion that goes with the replace is the one beside the file itself.
TEST_F(FilesAsFiles, AWriterAimedAtALinkWritesTheFileItReaches)
{
    using test_support::NamesIn;
    test_support::LinksFromOtherFolder links(folder_);
    const std::string real = Made(links.data / "db.vdb", "the database");
    const std::string link = links.Link("db.vdb", "sym.vdb");
    ASSERT_FALSE(link.empty());
    ASSERT_TRUE(platform::SameFile(link, real));

    platform::WriteRefusal refusal = platform::WriteRefusal::None;
    EXPECT_FALSE(platform::ReplaceFileContent(link, "unasked", 7, nullptr, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::NotConfirmed);
    EXPECT_EQ(Read(real), "the database");
    {
        const platform::ReplaceConsent consent(link);
        ASSERT_TRUE(platform::ReplaceFileContent(link, "written", 7));
    }
    EXPECT_EQ(Read(real), "written");
    // Still a link of the file: what is written under the file's own name is read through it.
    Made(real, "written again");
    EXPECT_TRUE(platform::SameFile(link, real));
    EXPECT_EQ(Read(link), "written again");
    EXPECT_EQ(NamesIn(links.data), std::vector<std::string>({"db.vdb"}));
    EXPECT_EQ(NamesIn(links.other), std::vector<std::string>({"sym.vdb"}));

    // The journal beside the file goes with the replace; a file of the user's beside the link is no companion
    // of the file and stays.
    Made(links.data / "db.vdb-journal", "the file's journal");
    const std::string besideLink = Made(links.other / "sym.vdb-journal", "a file of the user's");
    {
        constexpr const char* Journal[] = {"-journal"};
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(link, Journal));
        EXPECT_EQ(file.Target(), link);
        EXPECT_TRUE(platform::SameFile(fs::path(file.TemporaryPath()).parent_path().string(), links.data.string()));
        ASSERT_TRUE(file.Append("restored", 8));
        const platform::ReplaceConsent consent(link);
        ASSERT_TRUE(file.Commit(Journal));
    }
    EXPECT_EQ(Read(real), "restored");
    EXPECT_TRUE(platform::SameFile(link, real));
    EXPECT_FALSE(fs::exists(links.data / "db.vdb-journal"));
    EXPECT_EQ(Read(besideLink), "a file of the user's");
    fs::remove(besideLink);

    // A link of a folder on the way.
    const std::string linked = links.Link("", "linked");
    ASSERT_FALSE(linked.empty());
    ASSERT_TRUE(platform::ReplaceFileContent((fs::path(linked) / "out.csv").string(), "a,b", 3));
    EXPECT_EQ(Read(links.InData("out.csv")), "a,b");
    EXPECT_TRUE(platform::SameFile(linked, links.data.string()));
    EXPECT_EQ(NamesIn(links.data), std::vector<std::string>({"db.vdb", "out.csv"}));

    // A link that leads to a name no file holds yet: natively the file is made there, asked first as the
    // name stands. Under Windows no final name of it is told: refused, and the link is never replaced.
    const std::string dangling = links.Link("new.vdb", "dangling.vdb");
    const std::string reached = links.InData("new.vdb");
    ASSERT_FALSE(dangling.empty());
    EXPECT_FALSE(platform::ReplaceFileContent(dangling, "new", 3));
    const platform::ReplaceConsent consent(dangling);
#ifdef _WIN32
    EXPECT_FALSE(platform::ReplaceFileContent(dangling, "new", 3, nullptr, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::CannotMake);
    EXPECT_TRUE(platform::LinkLeadingNowhere(dangling)) << "the link was replaced";
    EXPECT_FALSE(fs::exists(reached));
#else
    ASSERT_TRUE(platform::ReplaceFileContent(dangling, "new", 3));
    EXPECT_EQ(Read(reached), "new");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_TRUE(platform::SameFile(dangling, reached));
    // Links that lead round in a circle reach no place at all: refused, and both stay.
    const std::string first = (links.other / "first.vdb").string();
    const std::string second = (links.other / "second.vdb").string();
    test_support::OtherNames circle;
    ASSERT_TRUE(circle.Link("second.vdb", first));
    ASSERT_TRUE(circle.Link("first.vdb", second));
    const platform::ReplaceConsent round(first);
    EXPECT_FALSE(platform::ReplaceFileContent(first, "x", 1, nullptr, &refusal));
    EXPECT_EQ(refusal, platform::WriteRefusal::CannotMake);
    EXPECT_TRUE(fs::is_symlink(first) && fs::is_symlink(second));
#endif
    for (const fs::path& folder : {links.data, links.other})
        for (const std::string& name : NamesIn(folder))
            EXPECT_EQ(name.find(".~new"), std::string::npos) << name;
}

// What a killed writer through a link left beside the file it reached goes when the next writer, or the
// opening of the database, comes through the link; so does what an earlier writer left beside the link itself.
TEST_F(FilesAsFiles, WhatAKilledWriterLeftBesideTheFileALinkReachesGoes)
{
    namespace detail = platform::replacing_file_detail;
    using test_support::NamesIn;
    test_support::LinksFromOtherFolder links(folder_);
    const std::string real = Made(links.data / "db.vdb", "the database");
    const std::string link = links.Link("db.vdb", "sym.vdb");
    ASSERT_FALSE(link.empty());
    const auto leftOver = [](const std::string& temporary) {
        Made(temporary, "half a database");
        Made(temporary + "-journal", "");
        Made(temporary + detail::MarkSuffix, std::string(detail::MarkSignature) + "\n-journal\n");
    };
    for (const auto& remove : std::initializer_list<std::function<void()>> {
             [&] { platform::RemoveLeftoversOf(link); },
             [&] {
                 const platform::ReplaceConsent consent(link);
                 ASSERT_TRUE(platform::ReplaceFileContent(link, "written", 7));
             }}) {
        leftOver(platform::ReplacingPathOf(real));
        leftOver(platform::ReplacingPathOf(link));
        Made(platform::ReplacingPathOf(real) + "2", "a file of the user's");
        remove();
        EXPECT_EQ(NamesIn(links.data), std::vector<std::string>({"db.vdb", "db.vdb.~new2"}));
        EXPECT_EQ(NamesIn(links.other), std::vector<std::string>({"sym.vdb"}));
        EXPECT_TRUE(platform::SameFile(link, real));
    }
    EXPECT_EQ(Read(real), "written");
}

TEST_F(FilesAsFiles, AFailureAtAnyStepLeavesTheTargetAsItWas)
{
    const std::string target = Made(folder_ / "out.csv", "the user's file");
    const auto write = [&] {
        const platform::ReplaceConsent consent(target);
        platform::ReplacingFile file;
        return file.Open(target) && file.Handle().WriteAt(0, "first", 5) && file.Handle().WriteAt(5, " second", 7) &&
               file.Commit();
    };
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ASSERT_TRUE(write());
    const int operations = platform::MutatingFileOperations();
    ASSERT_GE(operations, 4);
    for (int failing = 1; failing <= operations; ++failing) {
        Made(target, "the user's file");
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, failing);
        const bool written = write();
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        // The last operation may be the removal of nothing after the rename: then all is written.
        if (!written)
            EXPECT_EQ(Read(target), "the user's file") << "failing operation " << failing;
        else
            EXPECT_EQ(Read(target), "first second") << "failing operation " << failing;
        EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(target))) << "failing operation " << failing;
    }

    // A writer that appends without reading each answer: a file with a piece missing never takes the target's
    // place, even when every later write and the flush succeed.
    for (int failing = 1; failing <= 2; ++failing) {
        Made(target, "the user's file");
        const platform::ReplaceConsent consent(target);
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, failing);
        file.Append("first", 5);
        file.Append(" second", 7);
        const bool committed = file.Commit();
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_FALSE(committed) << "failing append " << failing;
        EXPECT_EQ(Read(target), "the user's file") << "failing append " << failing;
        EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(target))) << "failing append " << failing;
    }
    {
        const platform::ReplaceConsent consent(target);
        platform::ReplacingFile file;
        ASSERT_TRUE(file.Open(target));
        EXPECT_TRUE(file.Append("first", 5) && file.Append(" second", 7));
        EXPECT_EQ(file.Appended(), 12u);
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(Read(target), "first second");
    }

    // The same through the one-call form.
    Made(target, "the user's file");
    const platform::ReplaceConsent consent(target);
    platform::SetFileFault(platform::FileFaultMode::FailFromNth, 2);
    EXPECT_FALSE(platform::ReplaceFileContent(target, "new", 3));
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    EXPECT_EQ(Read(target), "the user's file");
}

} // namespace
