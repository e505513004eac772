// Backups written and restored: the header's layout, the names offered, the reminder's decision, and real
// database files streamed through zlib and back, read natively by gzip as well. Failures must leave no
// backup behind and the database, or the restore's target, exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "exchange/backup.h"
#include "exchange/tests/gedcom_test_support.h"
#include "exchange/tests/held_elsewhere.h"
#include "exchange/tests/import_test_support.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/little_endian.h"
#include "platform/replacing_file.h"
#include "platform/same_file.h"
#include "settings/settings.h"
#include "tests/support/child_process.h"
#include "tests/support/linked_folder.h"
#include "tests/support/other_names.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"

namespace {

namespace fs = std::filesystem;
using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::NamesIn;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

constexpr platform::LocalTime SomeTime {2024, 3, 5, 14, 9, 41, 7, 250};

std::string FolderOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

std::string InFolder(const std::string& file, const char* name)
{
    return (fs::path(FolderOf(file)) / name).string();
}

// The header bytes that a backup of `path` at `time` starts with.
std::string HeaderBytes(const std::string& path, const platform::LocalTime& time)
{
    BackupHeader header;
    std::snprintf(header.originPath, sizeof header.originPath, "%s", path.c_str());
    header.time = time;
    std::uint8_t bytes[BackupHeaderSize];
    EncodeBackupHeader(header, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string Uncompressed(const std::string& backup)
{
    std::string out;
    gzFile file = gzopen(backup.c_str(), "rb");
    if (file == nullptr)
        return out;
    char block[4096];
    for (int n; (n = gzread(file, block, sizeof block)) > 0;)
        out.append(block, static_cast<std::size_t>(n));
    gzclose(file);
    return out;
}

void WriteGzip(const std::string& path, const std::string& content)
{
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, content.data(), static_cast<unsigned>(content.size())), static_cast<int>(content.size()));
    ASSERT_EQ(gzclose(file), Z_OK);
}

bool HasGzip()
{
#ifdef _WIN32
    return false;
#else
    return std::system("command -v gzip >/dev/null 2>&1") == 0;
#endif
}

TEST(BackupHeader, IsTheSizeThePathAndTheTimeLittleEndian)
{
    const std::string bytes = HeaderBytes("C:\\data\\family.vdb", SomeTime);
    ASSERT_EQ(bytes.size(), 280u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x18\x01\x00\x00", 4));
    EXPECT_EQ(std::string(bytes.c_str() + 4), "C:\\data\\family.vdb");
    EXPECT_EQ(bytes.substr(4 + 18, 260 - 18), std::string(260 - 18, '\0'));
    const auto* time = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 264;
    const std::uint16_t fields[] = {2024, 3, 5, 14, 9, 41, 7, 250};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(platform::GetU16(time + 2 * i), fields[i]) << "field " << i;
}

TEST(BackupHeader, ReadsBackWhatWasWrittenAndKnowsABackupOnlyByItsSize)
{
    const std::string bytes = HeaderBytes("D:\\Stamm\\Müller.vdb", SomeTime);
    std::uint8_t raw[BackupHeaderSize];
    std::memcpy(raw, bytes.data(), sizeof raw);
    BackupHeader header;
    ASSERT_TRUE(DecodeBackupHeader(raw, header));
    EXPECT_STREQ(header.originPath, "D:\\Stamm\\Müller.vdb");
    EXPECT_EQ(std::memcmp(&header.time, &SomeTime, sizeof SomeTime), 0);

    for (const std::uint32_t size : {0u, 279u, 281u, 0x18010000u, 0xFFFFFFFFu}) {
        platform::PutU32(raw, size);
        EXPECT_FALSE(DecodeBackupHeader(raw, header)) << size;
    }
}

TEST(BackupHeader, EndsTheOriginPathAtByte259)
{
    // Written: a path longer than the field keeps 259 characters and its terminator.
    const std::string longPath = "C:\\" + std::string(300, 'x') + ".vdb";
    const std::string bytes = HeaderBytes(longPath, SomeTime);
    EXPECT_EQ(bytes[4 + 258], 'x');
    EXPECT_EQ(bytes[4 + 259], '\0');
    // Read: a field without a terminator is never read past its end, into the time.
    std::uint8_t raw[BackupHeaderSize];
    std::memcpy(raw, bytes.data(), sizeof raw);
    std::memset(raw + 4, 'y', 260);
    BackupHeader header;
    ASSERT_TRUE(DecodeBackupHeader(raw, header));
    EXPECT_EQ(std::string(header.originPath), std::string(259, 'y'));
}

TEST(BackupNames, OfferTheDatabaseNameWithTheBackupExtension)
{
    const struct {
        const char* database;
        const char* backup;
    } cases[] = {
        {"C:\\data\\family.vdb", "C:\\data\\family.vbk"},
        {"C:\\data\\family.tree.vdb", "C:\\data\\family.tree.vbk"},
        {"C:\\data.old\\family", "C:\\data.old\\family.vbk"},
        {"family", "family.vbk"},
        {"/home/me/family.vdb", "/home/me/family.vbk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultBackupPath(c.database), c.backup) << c.database;
}

TEST(BackupNames, CompareAsWindowsDoes)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Data\\Family.vdb", "c:\\data\\FAMILY.VDB", true},
        {"C:/data/family.vdb", "C:\\data\\family.vdb", true},
        {"C:\\data\\\xE9t\xE9.vdb", "C:\\DATA\\\xC9T\xC9.VDB", true}, // été, ÉTÉ
        {"C:\\data\\family.vdb", "C:\\data\\family.vbk", false},
        {"C:\\data\\a.vdb", "C:\\data\\b.vdb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(BackupReminder, AsksWhenTheFileChangedOrNoBackupWasMade)
{
    constexpr std::uint64_t Second = 10000000;
    constexpr std::uint64_t Day = 86400 * Second;
    const std::uint64_t backup = 133000000000000000ull; // a FILETIME of 2022
    const struct {
        const char* what;
        std::uint64_t lastBackup;
        std::uint64_t written;
        BackupReminder expected;
    } cases[] = {
        {"never backed up", 0, backup, BackupReminder::Never},
        {"nothing in the upper half", 0x00000000FFFFFFFFull, backup, BackupReminder::Never},
        {"written before the backup", backup, backup - 60 * Second, BackupReminder::None},
        {"written as the backup", backup, backup, BackupReminder::None},
        {"the header's own write", backup, backup + 2 * Second, BackupReminder::None},
        {"changed after the backup", backup, backup + 3 * Second, BackupReminder::Changed},
        {"changed an hour later", backup, backup + 3600 * Second, BackupReminder::Changed},
        {"changed a day later", backup, backup + Day, BackupReminder::Changed},
        {"the file's time unknown", backup, 0, BackupReminder::None},
        // However new the database (a new or extracted one, the demonstration): never backed up is never.
        {"never backed up, the file's time unknown", 0, 0, BackupReminder::Never},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideBackupReminder(c.lastBackup, c.written), c.expected) << c.what;
}

// A closed database of the test's own, whose file the backup reads.
class BackupTest : public ::testing::Test {
protected:
    std::string Bytes() { return ReadWholeFile(database_.path().str()); }
    std::string Path() { return database_.path().str(); }
    std::string Beside(const char* name) { return InFolder(Path(), name); }

    TestDatabase database_ {false, "family.vdb"};
};

TEST_F(BackupTest, IsAGzipStreamOfTheHeaderAndEveryByteOfTheDatabase)
{
    database_.Close();
    const std::string backup = Beside("family.vbk");
    ASSERT_EQ(WriteBackupFile(Path(), backup, SomeTime), BackupResult::Written);
    const std::string raw = ReadWholeFile(backup);
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw.substr(0, 2), "\x1f\x8b");
    const std::string content = Uncompressed(backup);
    EXPECT_EQ(content.size(), Bytes().size() + 280);
    EXPECT_EQ(content, HeaderBytes(Path(), SomeTime) + Bytes());
}

TEST_F(BackupTest, RecordsItsTimeInTheHeaderAndStillsTheReminder)
{
    // Just made, and never backed up.
    EXPECT_EQ(BackupReminderOf(*database_), BackupReminder::Never);
    const std::uint64_t before = CurrentLocalFileTime();
    ASSERT_EQ(BackupDatabaseFile(*database_, Beside("family.vbk")), BackupResult::Written);
    const std::uint64_t recorded = database_->header.lastBackup;
    EXPECT_GE(recorded, before);
    EXPECT_LE(recorded, CurrentLocalFileTime());
    // Storing the time wrote the file just now: that write is the backup's own.
    EXPECT_EQ(BackupReminderOf(*database_), BackupReminder::None);
    const std::uint64_t stored = database_->header.lastBackup;
    database_.Reopen();
    const std::uint64_t reread = database_->header.lastBackup;
    EXPECT_EQ(reread, stored);
    // A backup older than the file's last write is asked about again.
    database_->header.lastBackup = stored - 3600ull * 10000000;
    EXPECT_EQ(BackupReminderOf(*database_), BackupReminder::Changed);
}

// A database opened through a folder link that is then pointed at a folder holding a copy goes on in its own file:
// its backup is of that file, and so is the reminder's last write. The copy is held unshared meanwhile, as another
// program holds a file: a backup that read it would fail.
TEST(BackupThroughAFolderLink, PointedAtACopyIsOfTheDatabasesOwnFile)
{
    test_support::TestFolder base {"vestrada_linked_"};
    test_support::LinkedFolder folders(base);
    ASSERT_TRUE(folders.Made()) << "no symbolic link can be made here";
    const std::string real = folders.Real("family.vdb");
    const std::string copy = folders.InCopy("family.vdb");
    {
        std::unique_ptr<Database> made(CreateDatabase(real.c_str(), false));
        ASSERT_NE(made, nullptr);
    }
    std::unique_ptr<Database> database(OpenDatabase(nullptr, folders.Linked("family.vdb").c_str(), nullptr));
    ASSERT_NE(database, nullptr);
    // A copy never backed up; then the database's own file is, and its last backup is now.
    WriteWholeFile(copy, ReadWholeFile(real));
    ASSERT_TRUE(StoreLastBackup(*database));
    fs::last_write_time(copy, fs::file_time_type::clock::now() + std::chrono::hours(24));
    ASSERT_TRUE(folders.PointAtCopy());
    const std::string copied = ReadWholeFile(copy);
    const std::string own = ReadWholeFile(real);
    ASSERT_FALSE(copied == own);

    EXPECT_EQ(BackupReminderOf(*database), BackupReminder::None) << "the copy's write is not the database's";
    const std::string backup = (base / "family.vbk").string();
    {
        platform::File held = platform::File::Open(copy, {platform::FileAccess::Read, platform::FileShare::None});
        ASSERT_TRUE(held.IsOpen());
        ASSERT_EQ(BackupDatabaseFile(*database, backup), BackupResult::Written);
    }
    const std::string content = Uncompressed(backup);
    ASSERT_GT(content.size(), BackupHeaderSize);
    EXPECT_TRUE(content.substr(BackupHeaderSize) == own) << "every byte of the database's own file";
    std::uint8_t bytes[BackupHeaderSize];
    std::memcpy(bytes, content.data(), BackupHeaderSize);
    BackupHeader header;
    ASSERT_TRUE(DecodeBackupHeader(bytes, header));
    EXPECT_STREQ(header.originPath, database->path) << "named as the user opened it";
    EXPECT_TRUE(ReadWholeFile(copy) == copied);
    database.reset();
    ASSERT_TRUE(folders.PointAtReal());
}

TEST_F(BackupTest, ThatFailsLeavesNoFileAndTheLastBackupAsItWas)
{
    const std::uint64_t previous = database_->header.lastBackup;
    const std::string bytes = Bytes();
    const std::string missingFolder = InFolder(Path(), "gone") + "/family.vbk";
    EXPECT_EQ(BackupDatabaseFile(*database_, missingFolder), BackupResult::CannotCreate);
    EXPECT_FALSE(fs::exists(missingFolder));
    const std::uint64_t kept = database_->header.lastBackup;
    EXPECT_EQ(kept, previous);
    database_.Reopen();
    const std::uint64_t reread = database_->header.lastBackup;
    EXPECT_EQ(reread, previous);
    EXPECT_EQ(Bytes(), bytes);
}

TEST_F(BackupTest, IsNeverWrittenOverTheDatabase)
{
    database_.Close();
    const std::string bytes = Bytes();
    std::string shouting = Path();
    for (char& c : shouting)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The same file under other spellings: one the names tell, one only the open file can.
    const std::string dotted = (fs::path(FolderOf(Path())) / "." / "family.vdb").string();
    for (const std::string& target : {Path(), shouting, dotted}) {
        const BackupResult result = WriteBackupFile(Path(), target, SomeTime);
        EXPECT_NE(result, BackupResult::Written) << target;
        EXPECT_EQ(Bytes(), bytes) << target;
    }
    EXPECT_EQ(WriteBackupFile(Path(), shouting, SomeTime), BackupResult::SameFile);
}

TEST_F(BackupTest, OfADatabaseThatCannotBeReadFailsWithoutAFile)
{
    database_.Close();
    const std::string backup = Beside("family.vbk");
    // A folder opens on some systems and then fails its reads: never taken for a short file.
    const std::string folder = Beside("folder.vdb");
    fs::create_directory(folder);
    for (const std::string& source : {Beside("missing.vdb"), folder}) {
        EXPECT_EQ(WriteBackupFile(source, backup, SomeTime), BackupResult::ReadFailed) << source;
        EXPECT_FALSE(fs::exists(backup)) << source;
    }
}

#ifndef _WIN32
TEST_F(BackupTest, ThatCannotBeWrittenWholeFailsWithoutAFile)
{
    // A file that does not compress: its backup is larger than the limit below.
    std::string noise(256 * 1024, '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    const std::string source = Beside("noise.vdb");
    WriteWholeFile(source, noise);
    const std::string backup = Beside("family.vbk");
    // Files of this process may not grow past 4 KB for a moment: the backup's writes fail as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BackupResult result = WriteBackupFile(source, backup, SomeTime);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, BackupResult::WriteFailed);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(backup)));

    // A backup the user had under that name is kept whole.
    WriteWholeFile(backup, "last week's backup");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BackupResult again = WriteBackupFile(source, backup, SomeTime);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(again, BackupResult::WriteFailed);
    EXPECT_EQ(ReadWholeFile(backup), "last week's backup");
    EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(backup)));
}
#endif

// Restores into a folder of the test's own, from backups written there.
class RestoreTest : public BackupTest {
protected:
    void SetUp() override
    {
        database_.Close();
        backup_ = Beside("family.vbk");
        ASSERT_EQ(WriteBackupFile(Path(), backup_, SomeTime), BackupResult::Written);
        target_ = Beside("restored.vdb");
        // An older database of other content, as a target stands before the restore replaces it.
        TestDatabase older(true, "older.vdb");
        older.Close();
        older_ = ReadWholeFile(older.path().str());
        ASSERT_NE(older_, Bytes());
    }
    // The target as it stood before the restore, which the user agreed to replace when asked.
    void PlaceTarget(const std::string& bytes)
    {
        WriteWholeFile(target_, bytes);
        consent_ = platform::ReplaceConsent(target_);
    }
    void ExpectTargetUntouched(const std::string& bytes)
    {
        EXPECT_TRUE(ReadWholeFile(target_) == bytes) << "the target was changed";
        EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(target_)));
    }

    std::string backup_;
    std::string target_;
    std::string older_;
    platform::ReplaceConsent consent_;
};

TEST_F(RestoreTest, GivesBackTheDatabaseByteForByteOverAnOlderFile)
{
    BackupHeader header;
    ASSERT_TRUE(ReadBackupHeader(backup_, header));
    EXPECT_EQ(std::string(header.originPath), Path());
    EXPECT_EQ(std::memcmp(&header.time, &SomeTime, sizeof SomeTime), 0);
    PlaceTarget(older_);
    // A journal of the older file must never be played into the restored one.
    WriteWholeFile(target_ + TLV_JOURNAL_SUFFIX, std::string(9000, 'j'));
    ASSERT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
    EXPECT_EQ(ReadWholeFile(target_), Bytes());
    EXPECT_FALSE(fs::exists(target_ + TLV_JOURNAL_SUFFIX));
    EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(target_)));
    std::unique_ptr<Database> restored(OpenDatabase(nullptr, target_.c_str(), nullptr));
    EXPECT_NE(restored, nullptr);
    restored.reset();

    // Without the user's word the file that stands there stays.
    PlaceTarget(older_);
    consent_.Withdraw();
    EXPECT_EQ(UnpackBackup(backup_, target_), RestoreResult::WriteFailed);
    ExpectTargetUntouched(older_);
}

TEST_F(RestoreTest, RefusesFilesThatAreNoBackup)
{
    const std::string plain = Beside("plain.vbk");
    const std::string empty = Beside("empty.vbk");
    const std::string other = Beside("other.vbk");
    WriteWholeFile(plain, "just some text, no gzip stream and no header");
    WriteWholeFile(empty, "");
    WriteGzip(other, std::string("\x19\x01\x00\x00", 4) + std::string(400, 'x'));
    PlaceTarget("kept");
    for (const std::string& file : {plain, empty, other, Beside("missing.vbk")}) {
        BackupHeader header;
        EXPECT_FALSE(ReadBackupHeader(file, header)) << file;
        EXPECT_EQ(UnpackBackup(file, target_), RestoreResult::NotABackup) << file;
        ExpectTargetUntouched("kept");
    }
}

TEST_F(RestoreTest, OfADamagedBackupLeavesTheTargetAsItWas)
{
    const std::string whole = ReadWholeFile(backup_);
    const std::string cut = Beside("cut.vbk");
    const std::string flipped = Beside("flipped.vbk");
    WriteWholeFile(cut, whole.substr(0, whole.size() / 2));
    std::string damaged = whole;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5A);
    WriteWholeFile(flipped, damaged);
    // Sound gzip streams behind a sound header that hold no database, a cut one, or a damaged one.
    const std::string header = HeaderBytes(Path(), SomeTime);
    const std::string noDatabase = Beside("empty.vbk");
    WriteGzip(noDatabase, header);
    const std::string junk = Beside("junk.vbk");
    WriteGzip(junk, header + std::string(100000, 'x'));
    const std::string half = Beside("half.vbk");
    WriteGzip(half, header + Bytes().substr(0, Bytes().size() / 2));
    std::string broken = Bytes();
    for (std::size_t at = 3 * 8192; at < broken.size(); at += 4096)
        broken[at] = static_cast<char>(broken[at] ^ 0x5A);
    const std::string damagedDatabase = Beside("damaged.vbk");
    WriteGzip(damagedDatabase, header + broken);
    // A second gzip stream after the backup's own: its bytes would follow the database's.
    const std::string twoStreams = Beside("two.vbk");
    WriteWholeFile(twoStreams, whole + whole);
    const std::string trailing = Beside("trailing.vbk");
    WriteWholeFile(trailing, whole + "more");
    PlaceTarget(older_);
    for (const std::string& file : {cut, flipped, noDatabase, junk, half, damagedDatabase, twoStreams, trailing}) {
        EXPECT_EQ(UnpackBackup(file, target_), RestoreResult::ReadFailed) << file;
        ExpectTargetUntouched(older_);
    }
    // The same backup whole restores.
    EXPECT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
    EXPECT_EQ(ReadWholeFile(target_), Bytes());
}

TEST_F(RestoreTest, NeverReplacesAFileThatIsNoDatabase)
{
    EXPECT_EQ(InspectRestoreTarget(target_), RestoreTarget::Free);
    PlaceTarget(older_);
    EXPECT_EQ(InspectRestoreTarget(target_), RestoreTarget::Database);
    const std::string letter = Beside("letter.doc");
    WriteWholeFile(letter, "Dear Sir, ...");
    EXPECT_EQ(InspectRestoreTarget(letter), RestoreTarget::OtherFile);
    EXPECT_EQ(UnpackBackup(backup_, letter), RestoreResult::TargetNotADatabase);
    EXPECT_EQ(ReadWholeFile(letter), "Dear Sir, ...");
    EXPECT_FALSE(fs::exists(platform::ReplacingPathOf(letter)));
    fs::create_directory(Beside("folder.vdb"));
    EXPECT_EQ(InspectRestoreTarget(Beside("folder.vdb")), RestoreTarget::OtherFile);
    EXPECT_NE(UnpackBackup(backup_, Beside("folder.vdb")), RestoreResult::Restored);
    EXPECT_TRUE(fs::is_directory(Beside("folder.vdb")));
}

TEST_F(RestoreTest, ThatCannotBeWrittenLeavesTheTargetAsItWas)
{
    // The writes, flushes, removals and renames of a whole restore, each made to fail in turn.
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ASSERT_EQ(UnpackBackup(backup_, Beside("scratch.vdb")), RestoreResult::Restored);
    const int operations = platform::MutatingFileOperations();
    ASSERT_GE(operations, 3);
    PlaceTarget(older_);
    for (int failing = 1; failing <= operations; ++failing) {
        const platform::ReplaceConsent consent(target_);
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, failing);
        const RestoreResult result = UnpackBackup(backup_, target_);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        // The last is the removal of the writer's mark, the restored database in place already.
        if (failing == operations) {
            EXPECT_EQ(result, RestoreResult::Restored);
            continue;
        }
        EXPECT_NE(result, RestoreResult::Restored) << "write " << failing;
        ExpectTargetUntouched(older_);
    }
}

// A journal beside the target (a save that was cut short) is looked at by nobody before the user agreed, and
// goes only together with the replace: when any step of it fails, target and journal are as they were.
TEST_F(RestoreTest, TheTargetsJournalGoesOnlyWithTheReplace)
{
    const std::string journal = target_ + TLV_JOURNAL_SUFFIX;
    const std::string journalBytes(100, 'j');
    const auto reset = [&] {
        PlaceTarget(older_);
        WriteWholeFile(journal, journalBytes);
    };
    reset();
    EXPECT_EQ(InspectRestoreTarget(target_), RestoreTarget::Database);
    ExpectTargetUntouched(older_);
    EXPECT_EQ(ReadWholeFile(journal), journalBytes);
    EXPECT_FALSE(fs::exists(target_ + platform::LockSuffix));

    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ASSERT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
    EXPECT_FALSE(fs::exists(journal));
    const int operations = platform::MutatingFileOperations();
    for (int failing = 1; failing <= operations; ++failing) {
        reset();
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, failing);
        const RestoreResult result = UnpackBackup(backup_, target_);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        // As the next open of the database or write of it finds it.
        platform::RemoveLeftoversOf(target_);
        if (result == RestoreResult::Restored) {
            EXPECT_TRUE(ReadWholeFile(target_) == Bytes()) << "write " << failing;
            EXPECT_FALSE(fs::exists(journal)) << "write " << failing;
            continue;
        }
        ExpectTargetUntouched(older_);
        EXPECT_EQ(ReadWholeFile(journal), journalBytes) << "write " << failing;
    }
}

TEST_F(RestoreTest, NeverWritesOverTheBackupNorADatabaseInUse)
{
    std::string shouting = backup_;
    for (char& c : shouting)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string before = ReadWholeFile(backup_);
    EXPECT_EQ(UnpackBackup(backup_, shouting), RestoreResult::SameFile);
    const std::string dotted = (fs::path(FolderOf(backup_)) / "." / "family.vbk").string();
    EXPECT_EQ(UnpackBackup(backup_, dotted), RestoreResult::SameFile);
    EXPECT_EQ(ReadWholeFile(backup_), before);

    // The engine holds the database at the target open, as the program or another program would.
    ASSERT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
    const std::string restored = ReadWholeFile(target_);
    DatabaseFile* open = tlvOpenDatabaseEx(target_.c_str(), 0);
    ASSERT_NE(open, nullptr);
    const platform::ReplaceConsent consent(target_);
    EXPECT_EQ(UnpackBackup(backup_, target_), RestoreResult::TargetInUse);
    tlvCloseDatabase(open);
    ExpectTargetUntouched(restored);
    EXPECT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
}

// The restore of the database that is open: unpacked and checked while it stays open, and put in its place
// only once it is closed. A backup that is refused never gets that far. The open database hands in its
// registration, as the program's restore does; without it the open database is refused.
TEST_F(RestoreTest, IsUnpackedAndCheckedWhileTheTargetIsStillOpen)
{
    PlaceTarget(older_);
    std::unique_ptr<Database> open(OpenDatabase(nullptr, target_.c_str(), nullptr));
    ASSERT_NE(open, nullptr);
    {
        UnpackedBackup unpacked;
        EXPECT_EQ(unpacked.Unpack(backup_, target_), RestoreResult::SameFile);
    }
    const std::string whole = ReadWholeFile(backup_);
    const std::string cut = Beside("cut.vbk");
    for (const std::size_t length : {std::size_t {512}, whole.size() / 2}) {
        WriteWholeFile(cut, whole.substr(0, length));
        UnpackedBackup unpacked;
        EXPECT_EQ(unpacked.Unpack(cut, target_, &open->kept), RestoreResult::ReadFailed) << length;
        EXPECT_EQ(unpacked.Place(), RestoreResult::WriteFailed) << "nothing to put in place";
        ExpectTargetUntouched(older_);
    }
    UnpackedBackup unpacked;
    ASSERT_EQ(unpacked.Unpack(backup_, target_, &open->kept), RestoreResult::Restored);
    EXPECT_TRUE(ReadWholeFile(target_) == older_);
    EXPECT_EQ(unpacked.Place(), RestoreResult::TargetInUse) << "the database is still open";
    EXPECT_TRUE(ReadWholeFile(target_) == older_);
    // Closed, it gives way to the restored one.
    open.reset();
    ASSERT_EQ(unpacked.Place(), RestoreResult::Restored);
    EXPECT_TRUE(ReadWholeFile(target_) == Bytes());
}

// Files of the user's under the names a restore would first take beside its target, for the database and for
// the engine's journal and lock beside it, are never opened nor removed.
TEST_F(RestoreTest, LeavesTheUsersFilesBesideTheTargetAlone)
{
    PlaceTarget(older_);
    const std::string first = platform::ReplacingPathOf(target_);
    const std::string names[] = {first, first + TLV_JOURNAL_SUFFIX, first + "2" + TLV_JOURNAL_SUFFIX,
                                 platform::LockPathOf(first + "3")};
    for (const std::string& name : names)
        WriteWholeFile(name, "the user's own " + name);
    ASSERT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
    EXPECT_EQ(ReadWholeFile(target_), Bytes());
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(name), "the user's own " + name);
    for (const char* left : {"2", "3", "4", "4" TLV_JOURNAL_SUFFIX, "4-lock"})
        EXPECT_FALSE(fs::exists(first + left)) << left;
    // Nor does opening the restored database remove anything beside it.
    WriteWholeFile(target_ + ".restoring", "the user's own file");
    std::unique_ptr<Database> opened(OpenDatabase(nullptr, target_.c_str(), nullptr));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ReadWholeFile(target_ + ".restoring"), "the user's own file");
    for (const std::string& name : names)
        EXPECT_EQ(ReadWholeFile(name), "the user's own " + name);
}

// A restore into "other\sym.vdb", a symbolic link leading to "..\data\db.vdb", asked to replace it: the database
// the link reaches is restored, its journal going with the file replaced, and the link stays a link of it; so
// through a link of the database's folder, and so is a backup written through a link. Nothing of the writers'
// is left beside either name.
TEST_F(RestoreTest, IntoALinkRestoresTheDatabaseItReachesAndKeepsTheLink)
{
    test_support::LinksFromOtherFolder links(FolderOf(Path()));
    const std::string real = links.InData("db.vdb");
    const std::string link = links.Link("db.vdb", "sym.vdb");
    const std::string linkedFolder = links.Link("", "linked");
    ASSERT_FALSE(link.empty() || linkedFolder.empty());
    WriteWholeFile(real, older_);
    WriteWholeFile(real + TLV_JOURNAL_SUFFIX, std::string(9000, 'j'));

    EXPECT_EQ(UnpackBackup(backup_, link), RestoreResult::WriteFailed) << "restored unasked";
    EXPECT_TRUE(ReadWholeFile(real) == older_);
    {
        const platform::ReplaceConsent consent(link);
        ASSERT_EQ(UnpackBackup(backup_, link), RestoreResult::Restored);
    }
    EXPECT_TRUE(ReadWholeFile(real) == Bytes());
    EXPECT_TRUE(platform::SameFile(link, real)) << "the link was replaced";
    EXPECT_FALSE(fs::exists(real + TLV_JOURNAL_SUFFIX));
    EXPECT_EQ(NamesIn(links.data), std::vector<std::string>({"db.vdb"}));
    EXPECT_EQ(NamesIn(links.other), std::vector<std::string>({"linked", "sym.vdb"}));
    {
        std::unique_ptr<Database> opened(OpenDatabase(nullptr, link.c_str(), nullptr));
        EXPECT_NE(opened, nullptr);
    }

    // Through a link of the folder.
    const std::string throughFolder = (fs::path(linkedFolder) / "db.vdb").string();
    WriteWholeFile(real, older_);
    {
        const platform::ReplaceConsent consent(throughFolder);
        ASSERT_EQ(UnpackBackup(backup_, throughFolder), RestoreResult::Restored);
    }
    EXPECT_TRUE(ReadWholeFile(real) == Bytes());
    EXPECT_TRUE(platform::SameFile(linkedFolder, links.data.string()));

    // A backup written through a link, over last week's.
    const std::string realBackup = links.InData("family.vbk");
    WriteWholeFile(realBackup, "last week's backup");
    const std::string linkedBackup = links.Link("family.vbk", "family.vbk");
    ASSERT_FALSE(linkedBackup.empty());
    EXPECT_EQ(WriteBackupFile(Path(), linkedBackup, SomeTime), BackupResult::WriteFailed) << "replaced unasked";
    {
        const platform::ReplaceConsent consent(linkedBackup);
        ASSERT_EQ(WriteBackupFile(Path(), linkedBackup, SomeTime), BackupResult::Written);
    }
    EXPECT_TRUE(Uncompressed(realBackup) == HeaderBytes(Path(), SomeTime) + Bytes());
    EXPECT_TRUE(platform::SameFile(linkedBackup, realBackup));
    EXPECT_EQ(NamesIn(links.data), std::vector<std::string>({"db.vdb", "family.vbk"}));
    EXPECT_EQ(NamesIn(links.other), std::vector<std::string>({"family.vbk", "linked", "sym.vdb"}));
}

// What the killed restore of KilledThroughALinkLeavesItsFileForTheNextOpen is to do: "backup|target|n".
constexpr char KilledRestorePlan[] = "VESTRADA_KILLED_RESTORE";

// Restores `backup` into `target` with the user's yes, ending as if killed at its n-th file operation.
[[noreturn]] void RestoreUntilKilled(const std::string& backup, const std::string& target, int n)
{
    const platform::ReplaceConsent consent(target);
    platform::SetFileFault(platform::FileFaultMode::ExitAtNth, n);
    std::_Exit(UnpackBackup(backup, target) == RestoreResult::Restored ? 0 : 1);
}

#ifdef _WIN32
// That restore, in this test program started again by RestoreKilledAt.
TEST(KilledRestore, EndsAsIfKilledWhenStartedAsOne)
{
    const std::vector<std::string> plan = test_support::PlanFrom(KilledRestorePlan);
    if (plan.size() != 3)
        GTEST_SKIP() << "runs only as the restore that another test kills";
    RestoreUntilKilled(plan[0], plan[1], std::atoi(plan[2].c_str()));
}
#endif

// A restore of `backup` into `target` in a process of its own (RestoreUntilKilled): its exit status (77 when it
// was ended as if killed).
int RestoreKilledAt(const std::string& backup, const std::string& target, int n)
{
    return test_support::StatusOfAChild(KilledRestorePlan, backup + "|" + target + "|" + std::to_string(n),
                                        "KilledRestore.EndsAsIfKilledWhenStartedAsOne",
                                        [&] { RestoreUntilKilled(backup, target, n); });
}

// A restore through a link killed while it unpacks leaves its temporary file beside the database the link
// reaches, never beside the link, and the next open of the database through the link removes it: the database
// opens as it was.
TEST_F(RestoreTest, KilledThroughALinkLeavesItsFileForTheNextOpen)
{
    test_support::LinksFromOtherFolder links(FolderOf(Path()));
    const std::string real = links.InData("db.vdb");
    const std::string link = links.Link("db.vdb", "sym.vdb");
    ASSERT_FALSE(link.empty());
    WriteWholeFile(real, older_);
    int operations = 0;
    {
        const platform::ReplaceConsent consent(link);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        ASSERT_EQ(UnpackBackup(backup_, link), RestoreResult::Restored);
        operations = platform::MutatingFileOperations();
    }
    WriteWholeFile(real, older_);
    // Halfway, the unpacked database is being written.
    ASSERT_EQ(RestoreKilledAt(backup_, link, operations / 2), 77);
    EXPECT_TRUE(ReadWholeFile(real) == older_);
    EXPECT_TRUE(platform::SameFile(link, real));
    EXPECT_TRUE(fs::exists(platform::ReplacingPathOf(real))) << "the killed restore's file";
    EXPECT_EQ(NamesIn(links.other), std::vector<std::string>({"sym.vdb"}));
    {
        std::unique_ptr<Database> opened(OpenDatabase(nullptr, link.c_str(), nullptr));
        EXPECT_NE(opened, nullptr);
    }
    EXPECT_EQ(NamesIn(links.data), std::vector<std::string>({"db.vdb"}));
    EXPECT_TRUE(ReadWholeFile(real) == older_);
}

// A restore into a companion's name of a database that another copy of the program holds (its lock, its lock's
// queue, its journal), whatever stands there, is refused as that database's (SameFile) before anything is made,
// and into the database itself as in use; the backup is whole, and restores to a new name at once.
TEST_F(RestoreTest, IntoACompanionOfADatabaseHeldElsewhereIsRefusedAsKept)
{
    const std::string held = Beside("held.vdb");
    WriteWholeFile(held, older_);
    held_elsewhere::DatabaseHeldElsewhere other(held);
    ASSERT_TRUE(other.Holds());
    const std::vector<std::string> before = NamesIn(FolderOf(held));
    for (const std::string& target :
         {held + platform::LockSuffix, held + platform::LockQueueSuffix, held + TLV_JOURNAL_SUFFIX}) {
        const platform::ReplaceConsent consent(target);
        EXPECT_EQ(UnpackBackup(backup_, target), RestoreResult::SameFile) << target;
        UnpackedBackup unpacked;
        EXPECT_EQ(unpacked.Unpack(backup_, target), RestoreResult::SameFile) << target;
        EXPECT_EQ(NamesIn(FolderOf(held)), before) << target;
    }
    EXPECT_EQ(UnpackBackup(backup_, held), RestoreResult::TargetInUse);
    EXPECT_TRUE(ReadWholeFile(held) == older_);
    EXPECT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
    EXPECT_TRUE(ReadWholeFile(target_) == Bytes());
}

// What the database's opening would tell or ask the user, recorded.
struct RecordedPrompts : DatabasePrompts {
    void ShowError(void*, const char* text) override { said.push_back(text); }
    bool AskYesNo(void*, const char* text, const char*) override
    {
        said.push_back(text);
        return false;
    }
    void ShowInformation(void*, const char* text) override { said.push_back(text); }
    void ShowWaitCursor(bool) override {}
    void CheckBackupReminder(Database&, void*, std::int32_t*, const char*, const char*) override
    {
        said.push_back("reminder");
    }
    std::vector<std::string> said;
};

// A database restored from the backup of a database never backed up is known to be in a backup: the reminder
// neither offers a backup nor says it was never made, until the file changes; and nothing is said meanwhile.
TEST_F(RestoreTest, RecordsThatTheRestoredDatabaseIsBackedUp)
{
    ASSERT_EQ(UnpackBackup(backup_, target_), RestoreResult::Restored);
    {
        std::unique_ptr<Database> restored(OpenDatabase(nullptr, target_.c_str(), nullptr));
        ASSERT_NE(restored, nullptr);
        ASSERT_EQ(BackupReminderOf(*restored), BackupReminder::Never) << "as the backup holds it";
    }
    RecordedPrompts prompts;
    DatabasePrompts* before = SetDatabasePrompts(&prompts);
    const std::int32_t reminding = CurrentSettings.general.BakChkOpen;
    CurrentSettings.general.BakChkOpen = 1;
    const std::uint64_t from = CurrentLocalFileTime();
    const bool recorded = RecordRestoredBackup(target_);
    // A file that is no database is left as it is.
    const std::string other = Beside("notes.vdb");
    WriteWholeFile(other, "no database");
    const bool recordedOther = RecordRestoredBackup(other);
    CurrentSettings.general.BakChkOpen = reminding;
    EXPECT_EQ(SetDatabasePrompts(before), &prompts) << "the program's prompts are back";
    EXPECT_TRUE(prompts.said.empty()) << prompts.said.front();
    EXPECT_TRUE(recorded);
    EXPECT_FALSE(recordedOther);
    EXPECT_EQ(ReadWholeFile(other), "no database");

    std::unique_ptr<Database> restored(OpenDatabase(nullptr, target_.c_str(), nullptr));
    ASSERT_NE(restored, nullptr);
    const std::uint64_t lastBackup = restored->header.lastBackup;
    EXPECT_GE(lastBackup, from);
    EXPECT_LE(lastBackup, CurrentLocalFileTime());
    EXPECT_EQ(BackupReminderOf(*restored), BackupReminder::None);
}

// Every database the test data makes, backed up and restored: the content is the header and the file, gzip
// itself accepts the stream and unpacks the same bytes, and the restored file is the database byte for byte.
class BackupOfTestDatabase : public ::testing::TestWithParam<std::string> {};

TEST_P(BackupOfTestDatabase, RestoresByteForByteAndGzipReadsIt)
{
    ScopedLanguage language(ScopedLanguage::Master());
    const fs::path input(GetParam());
    TestDatabase database(true, (input.stem().string() + ".vdb").c_str());
    const std::string path = database.path().str();
    if (input.has_extension()) {
        import_test::GedcomRun run(*database, input.string(), InFolder(path, "import.log"));
        ASSERT_TRUE(run.stored) << run.Log();
    }
    database.Close();
    const std::string bytes = ReadWholeFile(path);
    const std::string backup = InFolder(path, "backup.vbk");
    ASSERT_EQ(WriteBackupFile(path, backup, SomeTime), BackupResult::Written);
    EXPECT_EQ(Uncompressed(backup), HeaderBytes(path, SomeTime) + bytes);
    if (HasGzip()) {
        const std::string unpacked = InFolder(path, "gunzipped");
        EXPECT_EQ(std::system(("gzip -t '" + backup + "'").c_str()), 0);
        ASSERT_EQ(std::system(("gzip -dc '" + backup + "' > '" + unpacked + "'").c_str()), 0);
        const std::string content = ReadWholeFile(unpacked);
        EXPECT_EQ(content.size(), bytes.size() + 280);
        EXPECT_TRUE(content == HeaderBytes(path, SomeTime) + bytes);
    }
    const std::string target = InFolder(path, "restored.vdb");
    ASSERT_EQ(UnpackBackup(backup, target), RestoreResult::Restored);
    EXPECT_TRUE(ReadWholeFile(target) == bytes);
}

std::vector<std::string> TestDatabaseSources()
{
    std::vector<std::string> sources = {"empty"};
    for (const std::string& file : import_test::TestDataFiles())
        sources.push_back(file);
    return sources;
}

INSTANTIATE_TEST_SUITE_P(TestData, BackupOfTestDatabase, ::testing::ValuesIn(TestDatabaseSources()));

} // namespace
