// Every writer of a file or a database that a command of the program runs (every_writer.h), under the one
// rule: the open database as its target, or its journal, is refused whatever the user said and left byte for
// byte, so is a database that another process holds open, and a file that stands at its target is replaced only
// with the user's word, which serves one write (without it, the file is kept byte for byte).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exchange/demonstration.h"
#include "exchange/tests/every_writer.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/held_elsewhere.h"
#include "exchange/tests/import_test_support.h"
#include "platform/same_file.h"
#include "tests/support/other_names.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

namespace fs = std::filesystem;
using every_writer::Writer;
using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::ScopedLanguage;
using test_support::TestDatabase;

class EveryWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        extract_test::FamilyBuilder family(*open_);
        family.Parent(family.Person("John/Ryan/", SexMale), family.Person("Ann/Ryan/", SexFemale));
        ASSERT_NO_FATAL_FAILURE(every_writer::WriteInputs(Folder()));
    }
    std::string Folder() const { return fs::path(open_.path().str()).parent_path().string(); }
    std::string Beside(const std::string& name) const { return (fs::path(Folder()) / name).string(); }

    ScopedLanguage language_ {ScopedLanguage::Master()};
    TestDatabase open_ {true, "family.vdb"};
};

TEST_F(EveryWriter, RefusesTheOpenDatabaseAndItsJournal)
{
    const std::string path = open_.path().str();
    const std::string journal = path + TLV_JOURNAL_SUFFIX;
    const std::string bytes = ReadWholeFile(path);
    const bool journalThere = fs::exists(journal);
    const std::string journalBytes = ReadWholeFile(journal);
    for (const Writer& writer : every_writer::Writers(Folder()))
        for (const std::string& target : {path, journal}) {
            // Whatever the user said: the open database is no target.
            const platform::ReplaceConsent consent(target);
            EXPECT_FALSE(writer.write(*open_, target)) << writer.command << ": " << target;
            EXPECT_TRUE(ReadWholeFile(path) == bytes) << writer.command;
            EXPECT_EQ(fs::exists(journal), journalThere) << writer.command;
            EXPECT_TRUE(ReadWholeFile(journal) == journalBytes) << writer.command;
            EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(target))) << writer.command;
        }
}

// A database that another copy of the program holds open is kept as this process's own are: every writer
// refuses it, its journal and its lock, whatever the user said, and leaves it byte for byte and nothing beside
// it; so it does through every other name the file is given while it is open there (a hard link beside it and
// one in another folder, a link of its folder, a second drive letter) and at the companions' names beside each,
// and the engine opens it through none of them. Once that copy let it go, the same open and writes go through.
TEST_F(EveryWriter, RefusesADatabaseAnotherProcessHoldsOpen)
{
    // Made by the import, as a user's first database is.
    const std::string path = Beside("held.vdb");
    const std::string gedcom = Beside("small.ged");
    WriteWholeFile(gedcom, "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME John /Ryan/\r\n0 TRLR\r\n");
    ASSERT_TRUE(CreateDemonstrationDatabase(gedcom, path));
    const std::string bytes = ReadWholeFile(path);
    held_elsewhere::DatabaseHeldElsewhere other(path);
    ASSERT_TRUE(other.Holds());

    const std::string hard = Beside("hard.vdb");
    fs::create_directory(Beside("far"));
    const std::string elsewhere = (fs::path(Folder()) / "far" / "far.vdb").string();
    fs::create_hard_link(path, hard);
    fs::create_hard_link(path, elsewhere);
    const std::string linked = Beside("linked");
    test_support::OtherNames otherNames;
    ASSERT_TRUE(otherNames.Link(Folder(), linked));
    std::vector<std::string> names {path, hard, elsewhere, (fs::path(linked) / "held.vdb").string(),
                                    (fs::path(linked) / "hard.vdb").string()};
#ifdef _WIN32
    const std::string drive = otherNames.Drive(Folder());
    ASSERT_FALSE(drive.empty());
    names.push_back(drive + "\\held.vdb");
    names.push_back(drive + "\\hard.vdb");
#endif
    // What stands in the two folders: a refused writer leaves it as it was.
    const auto standing = [&] {
        std::vector<std::string> found;
        for (const std::string& folder : {Folder(), Beside("far")})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = standing();
    for (const std::string& name : names)
        EXPECT_EQ(tlvOpenDatabaseEx(name.c_str(), 0), nullptr) << name << ": opened under its holder";
    for (const Writer& writer : every_writer::Writers(Folder()))
        for (const std::string& name : names)
            for (const std::string& target : {name, name + TLV_JOURNAL_SUFFIX, name + platform::LockSuffix,
                                              name + platform::LockQueueSuffix}) {
                const platform::ReplaceConsent consent(target);
                EXPECT_TRUE(platform::KeptByAnotherProgram(target)) << target;
                EXPECT_FALSE(writer.write(*open_, target)) << writer.command << ": " << target;
                EXPECT_TRUE(ReadWholeFile(path) == bytes) << writer.command << ": " << target;
                EXPECT_EQ(standing(), before) << writer.command << ": " << target;
            }
    other.Release();
    EXPECT_FALSE(platform::KeptByAnotherProgram(hard));
    DatabaseFile* opened = tlvOpenDatabaseEx(hard.c_str(), 0);
    EXPECT_NE(opened, nullptr) << "not opened once the other copy let go";
    tlvCloseDatabase(opened);
    for (const Writer& writer : every_writer::Writers(Folder()))
        for (const std::string& target : {path, hard}) {
            WriteWholeFile(target, bytes);
            const platform::ReplaceConsent consent(target);
            EXPECT_TRUE(writer.write(*open_, target)) << writer.command << ": " << target
                                                      << ": not written once the other copy let go";
            EXPECT_FALSE(ReadWholeFile(target) == bytes) << writer.command;
        }
}

#ifdef _WIN32
// The other process of RefusesADatabaseAnotherProcessHoldsOpen: this test program started again.
TEST(DatabaseHolder, HoldsTheDatabaseWhenStartedAsOne)
{
    held_elsewhere::HoldDatabaseAsChild();
}
#endif

TEST_F(EveryWriter, ReplacesAFileThatIsThereOnlyWithTheUsersWord)
{
    // A database of the user's, of other content than any writer writes.
    std::string usersOwn;
    {
        TestDatabase older(false, "older.vdb");
        older.Close();
        usersOwn = ReadWholeFile(older.path().str());
    }
    int n = 0;
    for (const Writer& writer : every_writer::Writers(Folder())) {
        const std::string target = Beside("target" + std::to_string(++n));
        WriteWholeFile(target, usersOwn);
        EXPECT_FALSE(writer.write(*open_, target)) << writer.command << ": replaced unasked";
        EXPECT_TRUE(ReadWholeFile(target) == usersOwn) << writer.command;
        {
            // A command asked, the user said Yes, and it ended without writing (cancelled, refused, failed).
            const platform::ReplaceConsent ended(target);
        }
        EXPECT_FALSE(writer.write(*open_, target)) << writer.command << ": replaced on the Yes of an ended command";
        EXPECT_TRUE(ReadWholeFile(target) == usersOwn) << writer.command;
        const platform::ReplaceConsent consent(target);
        EXPECT_TRUE(writer.write(*open_, target)) << writer.command << ": not written after the user's Yes";
        EXPECT_FALSE(ReadWholeFile(target) == usersOwn) << writer.command;
        EXPECT_FALSE(platform::ReplaceConsented(target)) << writer.command << ": the Yes serves one write";
        // A second write over what the first one made asks again.
        const std::string made = ReadWholeFile(target);
        EXPECT_FALSE(writer.write(*open_, target)) << writer.command << ": replaced on the first Yes again";
        EXPECT_TRUE(ReadWholeFile(target) == made) << writer.command;
        for (const auto& entry : fs::directory_iterator(Folder()))
            EXPECT_EQ(entry.path().string().find(".~new"), std::string::npos) << writer.command << ": " << entry.path();
    }
}

// Every writer aimed at a symbolic link in another folder, leading to "..\data\<name>" as a user points one at a
// file of another folder, writes the file the link reaches once the user said yes to the name given: the link
// stays a link of that file, and nothing of the writer's is left beside either.
TEST_F(EveryWriter, WritesTheFileALinkReachesAndKeepsTheLink)
{
    std::string usersOwn;
    {
        TestDatabase older(false, "older.vdb");
        older.Close();
        usersOwn = ReadWholeFile(older.path().str());
    }
    test_support::LinksFromOtherFolder links(Folder());
    std::vector<std::string> linkNames;
    int n = 0;
    for (const Writer& writer : every_writer::Writers(Folder())) {
        const std::string name = "target" + std::to_string(++n);
        const std::string real = links.InData(name);
        WriteWholeFile(real, usersOwn);
        const std::string link = links.Link(name, name);
        ASSERT_FALSE(link.empty()) << writer.command;
        linkNames.push_back(name);
        EXPECT_FALSE(writer.write(*open_, link)) << writer.command << ": replaced unasked";
        EXPECT_TRUE(ReadWholeFile(real) == usersOwn) << writer.command;
        const platform::ReplaceConsent consent(link);
        EXPECT_TRUE(writer.write(*open_, link)) << writer.command << ": not written after the user's Yes";
        EXPECT_FALSE(ReadWholeFile(real) == usersOwn) << writer.command << ": the file the link reaches";
        EXPECT_TRUE(platform::SameFile(link, real)) << writer.command << ": the link is no link of the file now";
        std::vector<std::string> expected = linkNames;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test_support::NamesIn(links.other), expected) << writer.command;
        for (const std::string& left : test_support::NamesIn(links.data)) {
            EXPECT_EQ(left.find(".~new"), std::string::npos) << writer.command << ": " << left;
            EXPECT_EQ(left.find("-journal"), std::string::npos) << writer.command << ": " << left;
        }
    }
}

} // namespace
