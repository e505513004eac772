// The one-writer lock of the platform layer: one holder at a time, also between handles of one process,
// released with its holder, its companion file gone afterwards, and no lock where none can be made.
#include "engine/tests/test_support.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/same_file.h"
#include "tests/support/other_names.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace tolvane_test;
using platform::FileLock;
using platform::FileLockState;

TEST(FileLockTest, OneHolderAtATime)
{
    ScratchFile file("locked.vdb");
    FileLock first = FileLock::Take(file.Path());
    ASSERT_EQ(first.State(), FileLockState::Held);
    EXPECT_TRUE(platform::FileExists(platform::LockPathOf(file.Path())));
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere);

    FileLock moved = std::move(first);
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere) << "a move keeps the lock";

    moved.Release();
    EXPECT_FALSE(platform::FileExists(platform::LockPathOf(file.Path()))) << "the companion file goes with it";
    FileLock next = FileLock::Take(file.Path());
    EXPECT_TRUE(next.Held());
}

TEST(FileLockTest, AFolderThatCannotHoldTheCompanionFileGivesNoLock)
{
    ScratchFile file("no-such-folder/locked.vdb");
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::Unavailable);
}

// Whoever waits goes first: while it waits, a caller who does not wait is refused, and it takes the lock as
// soon as the holder lets go, however often others try.
TEST(FileLockTest, AWaiterIsServedBeforeThoseWhoDoNotWait)
{
    ScratchFile file("waited.vdb");
    FileLock holder = FileLock::Take(file.Path());
    ASSERT_TRUE(holder.Held());
    // The waiter would wait a minute: it is let in long before, however busy the machine.
    FileLock waited;
    std::atomic<bool> answered{false};
    std::thread waiter([&] {
        waited = FileLock::Take(file.Path(), 240, 250);
        answered = true;
    });
    const std::string queue = platform::LockPathOf(file.Path()) + "-queue";
    // The queue's file is made a moment before the waiter holds it: the waiter queues once it holds it.
    bool queued = false;
    while (!(queued = FileLock::SomeoneWaitsFor(file.Path())) && !answered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(queued) << "the waiter queues";
    EXPECT_TRUE(platform::FileExists(queue));
    holder.Release();
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere) << "the waiter comes first";
    waiter.join();
    EXPECT_TRUE(waited.Held());
    EXPECT_FALSE(platform::FileExists(queue)) << "the queue goes when nobody waits";
    waited.Release();
    EXPECT_TRUE(FileLock::Take(file.Path()).Held());
}

// Whether the lock is held is told without taking it or making anything: by another handle, in this process or
// another, it is; by a writer of this process that is about to replace the file (TakeForReplacing), it is not
// counted; through a link the file's own lock is reached.
TEST(FileLockTest, WhetherAnotherHandleHoldsTheLockIsToldWithoutTouchingAnything)
{
    ScratchFile file("probed.vdb");
    WriteWholeFile(file.Path(), {1, 2, 3});
    const std::string companion = platform::LockPathOf(file.Path());
    EXPECT_FALSE(FileLock::HeldByAnother(file.Path()));
    EXPECT_FALSE(platform::NameTaken(companion)) << "nothing made to find out";
    {
        FileLock held = FileLock::Take(file.Path());
        ASSERT_TRUE(held.Held());
        EXPECT_TRUE(FileLock::HeldByAnother(file.Path()));
        EXPECT_TRUE(held.Held()) << "the probe takes nothing from the holder";
        EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere);
    }
    EXPECT_FALSE(FileLock::HeldByAnother(file.Path()));
    {
        FileLock replacing = FileLock::TakeForReplacing(file.Path());
        ASSERT_TRUE(replacing.Held());
        EXPECT_FALSE(FileLock::HeldByAnother(file.Path())) << "the writer's own";
        EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere) << "yet nobody else takes it";
    }
    EXPECT_FALSE(platform::NameTaken(companion));
#ifndef _WIN32
    const std::string link = file.Path() + "-link.vdb";
    std::filesystem::create_symlink(file.Path(), link);
    {
        FileLock throughLink = FileLock::Take(link);
        ASSERT_TRUE(throughLink.Held());
        EXPECT_TRUE(platform::NameTaken(companion)) << "the lock stands beside the file itself";
        EXPECT_TRUE(FileLock::HeldByAnother(file.Path()));
        EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere);
    }
    std::filesystem::remove(link);
#endif
}

namespace {

// An empty database at `file`, and `hard` a hard link to it: another name of the file that no link leads from.
void MakeDatabaseWithHardLink(const ScratchFile& file, const ScratchFile& hard)
{
    DatabaseFile* made = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(made, nullptr);
    tlvCloseDatabase(made);
    std::filesystem::create_hard_link(file.Path(), hard.Path());
}

} // namespace

// Every name of the file meets one lock: a hard link, which no link leads from and whose companion has a name of
// its own, reaches the lock of the file itself, whichever name was taken first, and so does the engine's open
// through it; a writer's lock for replacing the file is passed over through every name. Once the holder lets
// go, the other name takes the lock.
TEST(FileLockTest, AHardLinkOfAnotherNameMeetsTheFilesLock)
{
    ScratchFile file("named.vdb");
    ScratchFile hard("hard.vdb");
    ASSERT_NO_FATAL_FAILURE(MakeDatabaseWithHardLink(file, hard));
    const std::string names[] = {file.Path(), hard.Path()};
    for (int first = 0; first < 2; ++first) {
        const std::string& taken = names[first];
        const std::string& other = names[1 - first];
        {
            FileLock held = FileLock::Take(taken);
            ASSERT_TRUE(held.Held()) << taken;
            EXPECT_EQ(FileLock::Take(other).State(), FileLockState::HeldElsewhere) << other;
            EXPECT_FALSE(platform::NameTaken(platform::LockPathOf(other))) << "the refused attempt leaves nothing";
            EXPECT_TRUE(FileLock::HeldByAnother(other)) << other;
            EXPECT_FALSE(FileLock::HeldByAnotherProcess(other)) << "held in this process";
            EXPECT_EQ(tlvOpenDatabaseEx(other.c_str(), 0), nullptr) << other;
            const std::vector<std::uint8_t> bytes = ReadWholeFile(other);
            EXPECT_EQ(tlvCreateDatabaseEx(other.c_str(), 0), nullptr) << other << ": replaced under its holder";
            EXPECT_EQ(ReadWholeFile(other), bytes);
            EXPECT_TRUE(held.Held());
        }
        EXPECT_FALSE(FileLock::HeldByAnother(other)) << other;
        DatabaseFile* opened = tlvOpenDatabaseEx(other.c_str(), 0);
        EXPECT_NE(opened, nullptr) << other << ": not opened once the holder let go";
        EXPECT_EQ(tlvOpenDatabaseEx(taken.c_str(), 0), nullptr) << taken;
        tlvCloseDatabase(opened);
    }
    {
        FileLock replacing = FileLock::TakeForReplacing(file.Path());
        ASSERT_TRUE(replacing.Held());
        EXPECT_FALSE(FileLock::HeldByAnother(hard.Path())) << "the writer's own, under its other name too";
        EXPECT_EQ(FileLock::Take(hard.Path()).State(), FileLockState::HeldElsewhere) << "yet nobody else takes it";
    }
    EXPECT_TRUE(FileLock::Take(hard.Path()).Held());
}

// A database made new holds the lock of the file itself from the moment it is there, as an opened one does: a
// hard link made while it is open reaches its lock.
TEST(FileLockTest, ADatabaseMadeNewHoldsTheLockOfTheFileItself)
{
    ScratchFile file("made.vdb");
    ScratchFile hard("made-hard.vdb");
    DatabaseFile* made = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(made, nullptr);
    std::filesystem::create_hard_link(file.Path(), hard.Path());
    EXPECT_TRUE(FileLock::HeldByAnother(hard.Path()));
    EXPECT_EQ(tlvOpenDatabaseEx(hard.c_str(), 0), nullptr);
    tlvCloseDatabase(made);
    DatabaseFile* opened = tlvOpenDatabaseEx(hard.c_str(), 0);
    EXPECT_NE(opened, nullptr) << "not opened once the maker let go";
    tlvCloseDatabase(opened);
}

#ifndef _WIN32
// Where no companion can be made beside the file (a link stands under its name, which is nobody's lock), the
// handle holds the identity lock alone: its transactions go on, and no second handle opens the file through
// any name, also one made later; the link is left as it stood.
TEST(FileLockTest, WithoutACompanionTheIdentityLockKeepsTheFile)
{
    ScratchFile file("alone.vdb");
    ScratchFile hard("alone-hard.vdb");
    DatabaseFile* made = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(made, nullptr);
    tlvCloseDatabase(made);
    const std::string companion = platform::LockPathOf(file.Path());
    std::filesystem::create_symlink(file.Path() + "-nowhere", companion);
    ASSERT_EQ(FileLock::Take(file.Path()).State(), FileLockState::Unavailable);
    DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0) << i;
        EXPECT_EQ(tlvEndTransaction(1, db), 0) << i;
    }
    std::filesystem::create_hard_link(file.Path(), hard.Path());
    for (const std::string& name : {file.Path(), hard.Path()}) {
        EXPECT_EQ(tlvOpenDatabaseEx(name.c_str(), 0), nullptr) << name;
        EXPECT_TRUE(FileLock::HeldByAnother(name)) << name;
    }
    tlvCloseDatabase(db);
    EXPECT_FALSE(FileLock::HeldByAnother(hard.Path()));
    EXPECT_TRUE(std::filesystem::is_symlink(companion));
    std::filesystem::remove(companion);
}
#endif

// A file of anyone else's that stands under a companion's name is held as the lock (or the queue) all the
// same, and is neither changed nor removed; a database beside it opens and is kept from a second writer.
TEST(FileLockTest, AFileOfTheUsersUnderACompanionsNameIsHeldButNeverTouched)
{
    ScratchFile file("users.vdb");
    const std::string companion = platform::LockPathOf(file.Path());
    const std::string queue = file.Path() + platform::LockQueueSuffix;
    const std::vector<std::uint8_t> notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
    WriteWholeFile(companion, notes);
    WriteWholeFile(queue, notes);
    {
        FileLock first = FileLock::Take(file.Path());
        ASSERT_TRUE(first.Held());
        EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere);
        EXPECT_TRUE(FileLock::HeldByAnother(file.Path()));
        EXPECT_FALSE(FileLock::SomeoneWaitsFor(file.Path()));
        // A waiter queues in the queue's file of the user's and is served when the holder lets go.
        FileLock waited;
        std::atomic<bool> answered {false};
        std::thread waiter([&] {
            waited = FileLock::Take(file.Path(), 240, 250);
            answered = true;
        });
        bool queued = false;
        while (!(queued = FileLock::SomeoneWaitsFor(file.Path())) && !answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(queued);
        first.Release();
        waiter.join();
        EXPECT_TRUE(waited.Held());
    }
    EXPECT_FALSE(FileLock::HeldByAnother(file.Path()));
    EXPECT_EQ(ReadWholeFile(companion), notes);
    EXPECT_EQ(ReadWholeFile(queue), notes);

    DatabaseFile* db = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(tlvOpenDatabaseEx(file.c_str(), 0), nullptr) << "one writer, as ever";
    tlvCloseDatabase(db);
    EXPECT_EQ(ReadWholeFile(companion), notes);
    std::filesystem::remove(queue);
}

// A companion that a crash left (the signature is in it) is taken again, and goes when it is let go.
TEST(FileLockTest, ACompanionThatACrashLeftIsTakenAndRemoved)
{
    ScratchFile file("crashed.vdb");
    const std::string companion = platform::LockPathOf(file.Path());
    const std::string signature = platform::file_lock_detail::Signature;
    WriteWholeFile(companion, std::vector<std::uint8_t>(signature.begin(), signature.end()));
    EXPECT_FALSE(FileLock::HeldByAnother(file.Path())) << "nobody holds it";
    FileLock lock = FileLock::Take(file.Path());
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere);
    lock.Release();
    EXPECT_FALSE(platform::NameTaken(companion));
}

// The engine never makes a database under a companion's name of a held database, through any of its names:
// every writer of the program refuses those names, and the engine is one of them. Nothing is made there.
TEST(FileLockTest, NoDatabaseIsMadeUnderAHeldDatabasesCompanionName)
{
    ScratchFile file("kept.vdb");
    ScratchFile hard("kept-hard.vdb");
    DatabaseFile* made = tlvCreateDatabaseEx(file.c_str(), 0);
    ASSERT_NE(made, nullptr);
    tlvCloseDatabase(made);
    std::filesystem::create_hard_link(file.Path(), hard.Path());
    DatabaseFile* held = tlvOpenDatabaseEx(file.c_str(), 0);
    ASSERT_NE(held, nullptr);
    for (const std::string& name : {file.Path(), hard.Path()})
        for (const char* suffix : {TLV_JOURNAL_SUFFIX, platform::LockQueueSuffix, "-copy"}) {
            const std::string companion = name + suffix;
            EXPECT_EQ(tlvCreateDatabaseEx(companion.c_str(), 0), nullptr) << companion;
            EXPECT_FALSE(platform::NameTaken(companion)) << companion;
        }
    tlvCloseDatabase(held);
    const std::string journal = file.Path() + TLV_JOURNAL_SUFFIX;
    DatabaseFile* free = tlvCreateDatabaseEx(journal.c_str(), 0);
    EXPECT_NE(free, nullptr) << "a name like any other once nobody holds the database";
    tlvCloseDatabase(free);
    std::filesystem::remove(journal);
}

#ifndef _WIN32
// Two makers of one new database, one through a link that leads where the file is to be made: both ask the one
// lock of that place, and the lock covers the file before anything is emptied, so the maker refused never cuts
// the other's new database short, however their steps interleave.
TEST(FileLockTest, TwoMakersOfOneNewDatabaseNeverEmptyEachOthers)
{
    ScratchFile file("raced.vdb");
    ScratchFile link("raced-link.vdb");
    std::filesystem::create_symlink(file.Path(), link.Path());
    EXPECT_EQ(platform::LockPathOf(link.Path()), platform::LockPathOf(file.Path())) << "a link that leads nowhere yet";
    for (int round = 0; round < 200; ++round) {
        std::filesystem::remove(file.Path());
        std::atomic<int> ready {0};
        std::atomic<int> done {0};
        DatabaseFile* made[2] = {};
        auto maker = [&](int which) {
            ++ready;
            while (ready < 2) {
            }
            made[which] = tlvCreateDatabaseEx((which == 0 ? file : link).c_str(), 0);
            if (made[which] != nullptr) {
                TableDefinition table {"MADE", nullptr, 0, 0};
                tlvStartTransaction(TLV_READWRITE, made[which]);
                tlvAddTable(&table, made[which]);
                tlvEndTransaction(1, made[which]);
            }
            ++done;
            // Held until both are through, so that one is refused while the other holds it.
            while (done < 2) {
            }
        };
        std::thread first(maker, 0);
        std::thread second(maker, 1);
        first.join();
        second.join();
        ASSERT_NE(made[0] != nullptr, made[1] != nullptr) << "round " << round << ": one maker, one refused";
        tlvCloseDatabase(made[0]);
        tlvCloseDatabase(made[1]);
        DatabaseFile* db = tlvOpenDatabaseEx(file.c_str(), 0);
        ASSERT_NE(db, nullptr) << "round " << round;
        ASSERT_EQ(tlvStartTransaction(TLV_READ, db), 0);
        EXPECT_GT(tlvGetTableID("MADE", db), 0) << "round " << round << ": the maker's database whole";
        tlvEndTransaction(1, db);
        tlvCloseDatabase(db);
    }
    std::filesystem::remove(link.Path());
}
#endif

// One file, one identity, one lock: through every name it has (a hard link in another folder, a link of the file
// and of its folder, a second drive letter of its folder) and every kind of open (made new, opened to read or to
// write, told with no access), the file's identity is the same, SameFile says so, the links lead to one name of
// the file itself, and its lock, taken through one name, is met through every other.
TEST(FileLockTest, OneFileIsOneFileThroughEveryNameAndOpen)
{
    namespace fs = std::filesystem;
    ScratchFile base("identity");
    fs::create_directories(fs::path(base.Path()) / "real");
    fs::create_directories(fs::path(base.Path()) / "far");
    const std::string real = (fs::path(base.Path()) / "real" / "db.vdb").string();
    const std::string elsewhere = (fs::path(base.Path()) / "far" / "far.vdb").string();
    const std::string fileLink = (fs::path(base.Path()) / "real" / "link.vdb").string();
    const std::string folderLink = (fs::path(base.Path()) / "linked").string();
#ifdef _WIN32
    HANDLE made = CreateFileA(real.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    const platform::same_file_detail::Identity identity = platform::same_file_detail::IdentityOfHandle(made);
#else
    WriteWholeFile(real, {1, 2, 3});
    const platform::same_file_detail::Identity identity = platform::same_file_detail::IdentityOf(real);
#endif
    ASSERT_TRUE(identity.known);
    fs::create_hard_link(real, elsewhere);
    auto otherNames = std::make_unique<test_support::OtherNames>();
    ASSERT_TRUE(otherNames->Link(real, fileLink));
    ASSERT_TRUE(otherNames->Link((fs::path(base.Path()) / "real").string(), folderLink));
    std::vector<std::string> names {real, elsewhere, fileLink, (fs::path(folderLink) / "db.vdb").string()};
#ifdef _WIN32
    const std::string drive = otherNames->Drive((fs::path(base.Path()) / "real").string());
    EXPECT_FALSE(drive.empty());
    if (!drive.empty())
        names.push_back(drive + "\\db.vdb");
#endif
    for (const std::string& name : names) {
        EXPECT_TRUE(platform::same_file_detail::SameIdentity(platform::same_file_detail::IdentityOf(name), identity))
            << name;
        EXPECT_TRUE(platform::SameFile(name, real)) << name;
        EXPECT_TRUE(platform::SameFile(elsewhere, name)) << name;
        if (name != elsewhere) {
            EXPECT_EQ(platform::RealPathOf(name), platform::RealPathOf(real)) << name;
        }
#ifdef _WIN32
        for (const DWORD access : {DWORD {0}, DWORD {GENERIC_READ}, DWORD {GENERIC_READ | GENERIC_WRITE}}) {
            HANDLE opened = CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            ASSERT_NE(opened, INVALID_HANDLE_VALUE) << name;
            EXPECT_TRUE(platform::same_file_detail::SameIdentity(platform::same_file_detail::IdentityOfHandle(opened),
                                                                 identity))
                << name << ", access " << access;
            CloseHandle(opened);
        }
#endif
    }
    EXPECT_NE(platform::RealPathOf(elsewhere), platform::RealPathOf(real)) << "a hard link is a name of its own";
#ifdef _WIN32
    CloseHandle(made);
#endif
    for (const std::string& taken : names) {
        FileLock held = FileLock::Take(taken);
        ASSERT_TRUE(held.Held()) << taken;
        for (const std::string& name : names) {
            EXPECT_EQ(FileLock::Take(name).State(), FileLockState::HeldElsewhere) << taken << ", then " << name;
            EXPECT_TRUE(FileLock::HeldByAnother(name)) << taken << ", then " << name;
        }
    }
    for (const std::string& name : names)
        EXPECT_FALSE(FileLock::HeldByAnother(name)) << name << ": every name free once the holder let go";
    otherNames.reset();
    std::error_code ignored;
    fs::remove_all(base.Path(), ignored);
}
