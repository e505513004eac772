// Writers killed part-way: every export format, a new database, the extract, the backup, the restore, the
// import of given names, the import log, the rename of a place, the report saved as HTML, LaTeX, RTF, text or
// as the pages' pictures in RTF, and every other writer of the table of commands (every_writer.h), each run in a child process that ends as if killed at each of its file operations in turn,
// and a few times by a real SIGKILL at moments spread over its run. After every kill the file the user had under
// the target's name is there as it was (no short file stands under that name), a file of the user's named as
// the temporary file would be is never touched, and a finished run leaves nothing of its own beside the target;
// a database written by a killed run opens whole, all-old or all-new.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "exchange/backup.h"
#include "exchange/export_run.h"
#include "exchange/extract.h"
#include "exchange/html_export.h"
#include "exchange/tests/every_writer.h"
#include "exchange/tests/family_builder.h"
#include "exchange/tests/gedcom_test_support.h"
#include "exchange/tests/import_test_support.h"
#include "platform/file.h"
#include "persons/place_usage.h"
#include "platform/replacing_file.h"
#include "records/delimited_text.h"
#include "records/given_names.h"
#include "records/given_names_exchange.h"
#include "report/output/graphics_rtf.h"
#include "report/output/report_converter.h"
#include "report/output/report_document_writer.h"
#include "engine/tolvane_check.h"
#include "tests/support/replace_answers.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_database.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using import_test::ReadWholeFile;
using import_test::WriteWholeFile;
using test_support::ScopedLanguage;
using test_support::TempPath;
using test_support::TestDatabase;

constexpr int Killed = 77; // the exit code of a process the file seam ended
constexpr int MostSteps = 400;
constexpr platform::LocalTime BackupTime {2024, 3, 5, 14, 9, 41, 7, 250};

// Runs `write` in a child process; with `killAt` > 0 the child ends as if killed when its killAt-th mutating
// file operation would run, with `killAfter` > 0 it gets SIGKILL after that long. The child's exit code
// (0: written, 1: failed, Killed), or Killed when a signal ended it.
int RunChild(const std::function<bool()>& write, int killAt, std::chrono::microseconds killAfter = {})
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (killAt > 0)
            platform::SetFileFault(platform::FileFaultMode::ExitAtNth, killAt);
        const bool written = write();
        std::_Exit(written ? 0 : 1);
    }
    if (child < 0)
        return -1;
    if (killAfter.count() > 0) {
        std::this_thread::sleep_for(killAfter);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return Killed;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The target after a kill: what the user had, or (when the kill came after the new file took its place) the
// new file whole, which `isWhole` tells.
void ExpectOldOrWhole(const std::string& target, const std::string& before,
                      const std::function<bool(const std::string&)>& isWhole, const std::string& when)
{
    ASSERT_TRUE(fs::exists(target)) << "the file the user had is gone, " << when;
    const std::string now = ReadWholeFile(target);
    EXPECT_TRUE(now == before || isWhole(now)) << "a cut or foreign file under the target's name, " << when
                                               << " (" << now.size() << " bytes)";
}

// The temporary files that writers left in the folder of `target` (with the files of the engine beside
// them), other than the file `kept`.
std::vector<std::string> TemporaryFilesBeside(const std::string& target, const std::string& kept)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(target).parent_path()))
        if (entry.path().filename().string().find(".~new") != std::string::npos && entry.path().string() != kept)
            found.push_back(entry.path().string());
    return found;
}

// The name of the temporary file that a file beside the target belongs to ("family.vdb.~new2" for its journal
// "family.vdb.~new2-journal").
std::string WriterOf(const std::string& path)
{
    const std::size_t at = path.rfind(".~new");
    std::size_t end = at + 5;
    while (end < path.size() && path[end] >= '0' && path[end] <= '9')
        ++end;
    return path.substr(0, end);
}

// Kills `write` at every file operation in turn until a run gets to its end, then at moments spread over
// a whole run. `reset` puts the user's earlier file back before each run. Beside the target stands a file
// of the user's under the name a temporary file is tried under first: no run, killed or finished, may
// touch it. What a killed run left stays until the next run, which removes it: the files of no more than one
// killed writer ever stand beside the target, and a finished run leaves none. The user agreed to replace the
// earlier file.
void KillEverywhere(const std::string& target, const std::function<void()>& reset, const std::function<bool()>& agreed,
                    const std::function<bool(const std::string&)>& isWhole)
{
    const std::function<bool()> write = [&] {
        const platform::ReplaceConsent consent(target);
        return agreed();
    };
    const std::string usersOwn = platform::ReplacingPathOf(target);
    const std::string usersBytes = "the user's own file, named as a temporary file would be";
    WriteWholeFile(usersOwn, usersBytes);
    reset();
    const std::string before = ReadWholeFile(target);
    const auto checkKilled = [&](const std::string& when) {
        ExpectOldOrWhole(target, before, isWhole, when);
        EXPECT_EQ(ReadWholeFile(usersOwn), usersBytes) << "the user's file beside the target, " << when;
        // Of each file (an export of pages writes many), the temporary files of one writer at the most.
        std::map<std::string, std::set<std::string>> writers;
        for (const std::string& left : TemporaryFilesBeside(target, usersOwn)) {
            const std::string writer = WriterOf(left);
            writers[writer.substr(0, writer.rfind(".~new"))].insert(writer);
        }
        for (const auto& [file, temporaries] : writers)
            EXPECT_EQ(temporaries.size(), 1u) << "what killed writers of " << file << " left piles up, " << when;
    };
    const auto checkFinished = [&](const std::string& when) {
        EXPECT_EQ(ReadWholeFile(usersOwn), usersBytes) << "the user's file beside the target, " << when;
        for (const std::string& left : TemporaryFilesBeside(target, usersOwn))
            ADD_FAILURE() << left << " stays after " << when;
    };
    int n = 1;
    for (; n <= MostSteps; ++n) {
        reset();
        const int status = RunChild(write, n);
        if (status == 0)
            break;
        ASSERT_EQ(status, Killed) << "operation " << n;
        checkKilled("killed at operation " + std::to_string(n));
    }
    ASSERT_LE(n, MostSteps) << "the writer never got to its end";
    EXPECT_TRUE(isWhole(ReadWholeFile(target))) << "the finished run";
    checkFinished("a finished run");

    // Real kills, at moments over the length of one run.
    reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunChild(write, 0), 0);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    for (int step = 1; step <= 3; ++step) {
        reset();
        const auto delay = std::chrono::microseconds(std::max<std::int64_t>(1, length.count() * step / 4));
        const int status = RunChild(write, 0, delay);
        ASSERT_TRUE(status == 0 || status == Killed) << status;
        checkKilled("killed after " + std::to_string(delay.count()) + " us");
    }
    reset();
    ASSERT_EQ(RunChild(write, 0), 0);
    checkFinished("the run after the kills");
    std::error_code ignored;
    fs::remove(usersOwn, ignored);
}

// A database of a real family, closed: each child opens it for itself.
class KilledWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        import_test::GedcomRun run(*database_, (import_test::TestDataFolder() / "bronte.ged").string(),
                                   Beside("import.log"));
        ASSERT_TRUE(run.stored);
        database_.Close();
        databaseBytes_ = ReadWholeFile(Path());
    }
    std::string Path() const { return database_.path().str(); }
    std::string Beside(const char* name) const { return (fs::path(Path()).parent_path() / name).string(); }
    // The bytes of an older database of the user's, of other content than the family's.
    static std::string OlderDatabase()
    {
        TestDatabase other(false, "older.vdb");
        other.Close();
        return ReadWholeFile(other.path().str());
    }
    // Puts `bytes` at `target` as the database that stood there before a write, with no journal of its own.
    static void PutDatabase(const std::string& target, const std::string& bytes)
    {
        WriteWholeFile(target, bytes);
        std::error_code ignored;
        fs::remove(target + TLV_JOURNAL_SUFFIX, ignored);
    }

    ScopedLanguage language_ {ScopedLanguage::Master()};
    TestDatabase database_ {true, "family.vdb"};
    // What the killed children leave in the temporary folder (an import's converted file and its lock) goes
    // with this one.
    test_support::ScopedTemporaryFolder temporary_;
    std::string databaseBytes_;
};

class KilledExport : public KilledWriters, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(KilledExport, LeavesTheEarlierFileOrTheWholeNewOne)
{
    {
        const std::uint32_t format = GetParam();
        const std::string target = Beside(("export" + std::to_string(format)).c_str());
        const std::function<bool()> write = [&] {
            std::unique_ptr<Database> database(OpenDatabase(nullptr, Path().c_str(), nullptr));
            // The pages that are there are replaced, as the user agreed when asked.
            return database != nullptr &&
                   every_writer::ExportTo(*database, format, target, test_support::YesToEvery, 2);
        };
        // The whole file as a run without a kill writes it; the headers of some formats carry the time, so
        // its end and its length tell it.
        ASSERT_EQ(RunChild(write, 0), 0);
        const std::string whole = ReadWholeFile(target);
        ASSERT_GT(whole.size(), 200u);
        const auto isWhole = [&](const std::string& bytes) {
            return bytes.size() + 64 > whole.size() && bytes.size() < whole.size() + 64 &&
                   bytes.substr(bytes.size() - 32) == whole.substr(whole.size() - 32);
        };
        KillEverywhere(
            target, [&] { WriteWholeFile(target, "the export the user kept from last year"); }, write, isWhole);
        EXPECT_EQ(ReadWholeFile(Path()), databaseBytes_) << "an export changed the database";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, KilledExport,
                         ::testing::Values(ExportFormatCsv, ExportFormatWexmor20, ExportFormatGedml,
                                           ExportFormatGedcom6Xml, ExportFormatGedcom551, ExportFormatGedcom55,
                                           ExportFormatGedcom4, ExportFormatHtml));

// Whether this program has a test of the name `name` ("Suite.Test"; a parameterised test's cases count).
bool Registered(const std::string& name)
{
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    for (int suite = 0; suite < tests.total_test_suite_count(); ++suite)
        for (int n = 0; n < tests.GetTestSuite(suite)->total_test_count(); ++n) {
            const std::string full =
                std::string(tests.GetTestSuite(suite)->name()) + "." + tests.GetTestSuite(suite)->GetTestInfo(n)->name();
            if (full == name || full.rfind(name + "/", 0) == 0)
                return true;
        }
    return false;
}

// Every writer of the table of commands, killed at each of its steps: those whose file is the same bytes every
// run here, the others by a test of their own, which must be there.
TEST_F(KilledWriters, EveryWriterLeavesTheEarlierFileOrTheWholeNewOne)
{
    const std::string folder = fs::path(Path()).parent_path().string();
    ASSERT_NO_FATAL_FAILURE(every_writer::WriteInputs(folder));
    int n = 0;
    for (const every_writer::Writer& writer : every_writer::Writers(folder)) {
        if (writer.killedBy != nullptr) {
            EXPECT_TRUE(Registered(writer.killedBy)) << writer.command << ": no test " << writer.killedBy;
            continue;
        }
        SCOPED_TRACE(writer.command);
        const std::string target = Beside(("written" + std::to_string(++n)).c_str());
        const std::function<bool()> write = [&] {
            std::unique_ptr<Database> database(OpenDatabase(nullptr, Path().c_str(), nullptr));
            return database != nullptr && writer.write(*database, target);
        };
        ASSERT_EQ(RunChild(write, 0), 0);
        const std::string whole = ReadWholeFile(target);
        ASSERT_FALSE(whole.empty());
        KillEverywhere(
            target, [&] { WriteWholeFile(target, "the file the user kept from last year"); }, write,
            [&](const std::string& bytes) { return bytes == whole; });
    }
    EXPECT_GT(n, 0);
    EXPECT_EQ(ReadWholeFile(Path()), databaseBytes_) << "a writer changed the database";
}

// The program ends cleanly after each writer: what a writer kept, the open database and the given-names
// database that the program keeps for its whole run are let go as the program ends, in an order that cannot
// fault, whatever was written before. Each writer runs in a program of its own (this test program, started
// again for ProgramEnd.AfterOneWriter), which keeps the given-names database first, as the program does.
TEST_F(KilledWriters, TheProgramEndsCleanlyAfterEveryWriter)
{
    const std::string folder = fs::path(Path()).parent_path().string();
    ASSERT_NO_FATAL_FAILURE(every_writer::WriteInputs(folder));
    const std::size_t count = every_writer::Writers(folder).size();
    for (std::size_t n = 0; n < count; ++n) {
        const std::string target = Beside(("ended" + std::to_string(n)).c_str());
        const std::string role = folder + "\n" + Path() + "\n" + std::to_string(n) + "\n" + target;
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            setenv("VESTRADA_PROGRAM_END", role.c_str(), 1);
            execl("/proc/self/exe", "exchange_tests", "--gtest_filter=ProgramEnd.AfterOneWriter", nullptr);
            std::_Exit(127);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << every_writer::Writers(folder)[n].command << ": the program did not end cleanly (status " << status
            << ")";
        EXPECT_TRUE(fs::exists(target)) << every_writer::Writers(folder)[n].command;
    }
}

// The program started again by KilledWriters.TheProgramEndsCleanlyAfterEveryWriter: the given-names database
// kept first, the open database in a holder that ends with the program, one writer of the table, and the end.
TEST(ProgramEnd, AfterOneWriter)
{
    const char* role = std::getenv("VESTRADA_PROGRAM_END");
    if (role == nullptr)
        GTEST_SKIP() << "started by KilledWriters.TheProgramEndsCleanlyAfterEveryWriter";
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = role;; ++c) {
        if (*c == '\n' || *c == '\0') {
            parts.push_back(part);
            part.clear();
            if (*c == '\0')
                break;
        } else {
            part += *c;
        }
    }
    ASSERT_EQ(parts.size(), 4u);
    KeepGivenNamesDatabase(parts[0]);
    const ScopedLanguage language(ScopedLanguage::Master());
    static std::unique_ptr<Database> open;
    open.reset(OpenDatabase(nullptr, parts[1].c_str(), nullptr));
    ASSERT_NE(open, nullptr);
    const std::vector<every_writer::Writer> writers = every_writer::Writers(parts[0]);
    const every_writer::Writer& writer = writers.at(static_cast<std::size_t>(std::stoi(parts[2])));
    const bool written = writer.write(*open, parts[3]);
    std::fflush(nullptr);
    std::exit(written ? 0 : 1);
}

// The extract into a database the user agreed to replace: made beside it and put in its place only when the
// extract is whole, so that a kill leaves the earlier database or the whole extract, never an empty or a half
// one.
TEST_F(KilledWriters, ExtractLeavesTheEarlierDatabaseOrTheWholeExtract)
{
    const std::string target = Beside("extract.vdb");
    const auto persons = [&](const std::string& path) {
        std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), nullptr));
        if (database == nullptr)
            return -1;
        EngineTransaction transaction(database->file, TLV_READ);
        const std::int32_t table = database->TableId(TablePerson);
        const std::int32_t highest = tlvNumberOfRecords(table, database->file);
        std::vector<std::uint8_t> row(TLV_MAX_RECORD_LENGTH);
        int count = 0;
        for (std::int32_t id = 1; id <= highest; ++id)
            count += tlvReadRecord(table, id, row.data(), database->file) == 0 ? 1 : 0;
        return count;
    };
    const std::function<bool()> extract = [&] {
        std::unique_ptr<Database> source(OpenDatabase(nullptr, Path().c_str(), nullptr));
        DatabaseBeside made;
        Database* database = source != nullptr ? made.Create(target.c_str(), false) : nullptr;
        if (database == nullptr)
            return false;
        ExtractOptions options;
        options.ancestorGenerations = 3;
        options.descendants = true;
        options.descendantGenerations = 3;
        return ExtractAll(*source, *database, options) && made.Commit();
    };
    const std::string older = OlderDatabase();
    const std::string copy = Beside("copy.vdb");
    int all = 0;
    KillEverywhere(
        target, [&] { PutDatabase(target, older); }, extract,
        [&](const std::string& bytes) {
            WriteWholeFile(copy, bytes);
            if (CheckDatabaseFile(copy.c_str()) != DatabaseFileCheck::Sound)
                return false;
            const int count = persons(copy);
            all = all == 0 ? count : all;
            return count > 1 && count == all;
        });
    EXPECT_GT(all, 1);
}

// A new database made under the name of a file the user agreed to replace (File/New, the import's new
// database): the earlier file stays until the new database is whole.
TEST_F(KilledWriters, NewDatabaseLeavesTheEarlierFileOrTheWholeNewOne)
{
    const std::string target = Beside("new.vdb");
    const std::string copy = Beside("copy.vdb");
    KillEverywhere(
        target, [&] { WriteWholeFile(target, "the file that stood there"); },
        [&] { return std::unique_ptr<Database>(CreateDatabase(target.c_str(), true)) != nullptr; },
        [&](const std::string& bytes) {
            WriteWholeFile(copy, bytes);
            return CheckDatabaseFile(copy.c_str()) == DatabaseFileCheck::Sound;
        });
}

TEST_F(KilledWriters, BackupLeavesTheEarlierBackupOrTheWholeNewOne)
{
    const std::string backup = Beside("family.vbk");
    const std::string reference = Beside("reference.vbk");
    ASSERT_EQ(WriteBackupFile(Path(), reference, BackupTime), BackupResult::Written);
    const std::string whole = ReadWholeFile(reference);
    KillEverywhere(
        backup, [&] { WriteWholeFile(backup, "last week's backup"); },
        [&] { return WriteBackupFile(Path(), backup, BackupTime) == BackupResult::Written; },
        [&](const std::string& bytes) { return bytes == whole; });
    EXPECT_EQ(ReadWholeFile(Path()), databaseBytes_);
}

TEST_F(KilledWriters, RestoreLeavesTheEarlierDatabaseOrTheRestoredOne)
{
    const std::string backup = Beside("family.vbk");
    ASSERT_EQ(WriteBackupFile(Path(), backup, BackupTime), BackupResult::Written);
    // The target: an older database of that name, with other content.
    const std::string target = Beside("older.vdb");
    const std::string older = OlderDatabase();
    ASSERT_NE(older, databaseBytes_);
    KillEverywhere(
        target, [&] { PutDatabase(target, older); },
        [&] { return UnpackBackup(backup, target) == RestoreResult::Restored; },
        [&](const std::string& bytes) { return bytes == databaseBytes_; });

    // What a restore killed half-way left goes when the database is opened, before the engine touches it.
    {
        const platform::ReplaceConsent consent(target);
        ASSERT_EQ(RunChild([&] { return UnpackBackup(backup, target) == RestoreResult::Restored; }, 8), Killed);
    }
    ASSERT_FALSE(TemporaryFilesBeside(target, "").empty());
    std::unique_ptr<Database> opened(OpenDatabase(nullptr, target.c_str(), nullptr));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(TemporaryFilesBeside(target, ""), std::vector<std::string>{});
}

// The journal of a save cut short beside the database a restore replaces goes with that database and with it
// only: killed at any step, the restore leaves, as the next open of the database finds it, the earlier database
// with its journal or the restored one without.
TEST_F(KilledWriters, RestoreLeavesTheTargetsJournalWithTheDatabaseItBelongsTo)
{
    const std::string backup = Beside("family.vbk");
    ASSERT_EQ(WriteBackupFile(Path(), backup, BackupTime), BackupResult::Written);
    const std::string target = Beside("older.vdb");
    const std::string journal = target + TLV_JOURNAL_SUFFIX;
    const std::string older = OlderDatabase();
    const std::string journalBytes(100, 'j');
    const std::function<bool()> restore = [&] {
        const platform::ReplaceConsent consent(target);
        return UnpackBackup(backup, target) == RestoreResult::Restored;
    };
    int n = 1;
    for (; n <= MostSteps; ++n) {
        WriteWholeFile(target, older);
        WriteWholeFile(journal, journalBytes);
        const int status = RunChild(restore, n);
        ASSERT_TRUE(status == 0 || status == Killed) << n;
        platform::RemoveLeftoversOf(target);
        const std::string now = ReadWholeFile(target);
        if (now == databaseBytes_) {
            EXPECT_FALSE(fs::exists(journal)) << "killed at operation " << n;
        } else {
            EXPECT_TRUE(now == older) << "killed at operation " << n;
            EXPECT_EQ(ReadWholeFile(journal), journalBytes) << "killed at operation " << n;
        }
        EXPECT_EQ(TemporaryFilesBeside(target, ""), std::vector<std::string> {}) << "killed at operation " << n;
        if (status == 0)
            break;
    }
    EXPECT_LE(n, MostSteps) << "the restore never got to its end";
}

TEST_F(KilledWriters, GivenNamesImportKeepsAllOrNothing)
{
    TempPath folderFile("names.csv");
    const std::string csv = folderFile.str();
    std::string lines = "Name;Main\r\n";
    for (int i = 0; i < 300; ++i)
        lines += "Name" + std::to_string(i) + ";Main" + std::to_string(i % 7) + "\r\n";
    WriteWholeFile(csv, lines);
    const std::string folder = fs::path(csv).parent_path().string();
    const std::string names = GivenNamesPath(folder);
    const int all = 307;
    const auto rows = [&] {
        DatabaseFile* file = tlvOpenDatabaseEx(names.c_str(), 0);
        if (file == nullptr)
            return -1;
        int count = -1;
        {
            EngineTransaction transaction(file, TLV_READ);
            if (transaction.Running() && tlvCheckDatabase(file) == TLV_OK) {
                count = 0;
                const std::int32_t highest = tlvNumberOfRecords(GivenNamesTable, file);
                GivenNameRow row {};
                for (std::int32_t id = 1; id <= highest; ++id)
                    count += tlvReadRecord(GivenNamesTable, id, &row, file) == 0 ? 1 : 0;
            }
        }
        tlvCloseDatabase(file);
        return count;
    };
    const std::function<bool()> import = [&] {
        DatabaseFile* file = OpenGivenNamesDatabase(folder);
        if (file == nullptr)
            return false;
        DelimitedTextReader reader(csv.c_str());
        const GivenNamesImport result = ImportGivenNames(file, reader);
        CloseGivenNamesDatabase(file);
        return result.stored;
    };
    for (int n = 1; n <= MostSteps; ++n) {
        std::error_code ignored;
        fs::remove(names, ignored);
        fs::remove(names + TLV_JOURNAL_SUFFIX, ignored);
        DatabaseFile* empty = CreateGivenNamesDatabase(names);
        ASSERT_NE(empty, nullptr);
        CloseGivenNamesDatabase(empty);
        const int status = RunChild(import, n);
        const int count = rows();
        EXPECT_TRUE(count == 0 || count == all) << "killed at operation " << n << ": " << count << " rows";
        if (status == 0) {
            EXPECT_EQ(count, all);
            return;
        }
        ASSERT_EQ(status, Killed) << n;
    }
    FAIL() << "the import never got to its end";
}

// The given-names database made where none is: after a kill there is none (the next start makes it) or a
// whole one with its table, never a part-made file that would be taken for a damaged database.
TEST_F(KilledWriters, GivenNamesDatabaseIsMadeWholeOrNotAtAll)
{
    const std::string folder = fs::path(Path()).parent_path().string();
    const std::string names = GivenNamesPath(folder);
    const std::function<bool()> create = [&] {
        DatabaseFile* file = OpenGivenNamesDatabase(folder);
        CloseGivenNamesDatabase(file);
        return file != nullptr;
    };
    const auto whole = [&] {
        DatabaseFile* file = tlvOpenDatabaseEx(names.c_str(), 0);
        if (file == nullptr)
            return false;
        bool sound = false;
        {
            EngineTransaction transaction(file, TLV_READ);
            sound = transaction.Running() && tlvCheckDatabase(file) == TLV_OK &&
                    tlvGetTableID("NAMES", file) == GivenNamesTable;
        }
        tlvCloseDatabase(file);
        return sound;
    };
    for (int n = 1; n <= MostSteps; ++n) {
        std::error_code ignored;
        fs::remove(names, ignored);
        fs::remove(names + TLV_JOURNAL_SUFFIX, ignored);
        const int status = RunChild(create, n);
        if (fs::exists(names)) {
            EXPECT_TRUE(whole()) << "killed at operation " << n;
        }
        if (status == 0) {
            EXPECT_TRUE(fs::exists(names));
            for (const std::string& left : TemporaryFilesBeside(names, ""))
                ADD_FAILURE() << left << " stays after the finished run";
            return;
        }
        ASSERT_EQ(status, Killed) << n;
        std::error_code removed;
        for (const std::string& left : TemporaryFilesBeside(names, ""))
            fs::remove(left, removed);
    }
    FAIL() << "the given-names database was never made";
}

TEST_F(KilledWriters, ImportLogIsTheEarlierOrTheWholeNewOne)
{
    const std::string gedcom = Beside("small.ged");
    std::string lines = "0 HEAD\r\n1 CHAR ANSI\r\n";
    for (int i = 1; i <= 6; ++i)
        lines += "0 @I" + std::to_string(i) + "@ INDI\r\n1 NAME Anne" + std::to_string(i) + " /Brown/\r\n1 BIRT\r\n" +
                 "2 DATE 31 FEB 18" + std::to_string(i) + "0\r\n1 _ODD a tag the log tells\r\n";
    lines += "0 TRLR\r\n";
    WriteWholeFile(gedcom, lines);
    const std::string target = Beside("small.log");
    const auto reset = [&] {
        WriteWholeFile(Path(), databaseBytes_);
        std::error_code ignored;
        fs::remove(Path() + TLV_JOURNAL_SUFFIX, ignored);
        WriteWholeFile(target, "the log of last week's import");
    };
    const std::function<bool()> import = [&] {
        std::unique_ptr<Database> database(OpenDatabase(nullptr, Path().c_str(), nullptr));
        if (database == nullptr)
            return false;
        import_test::GedcomRun run(*database, gedcom, target);
        return run.stored;
    };
    reset();
    {
        const platform::ReplaceConsent consent(target); // the child inherits the user's word
        ASSERT_EQ(RunChild(import, 0), 0);
    }
    EXPECT_EQ(temporary_.Entries(), std::vector<std::string>{}) << "a finished import leaves its converted file";
    const std::string whole = ReadWholeFile(target);
    ASSERT_GT(whole.size(), 40u) << whole;
    KillEverywhere(target, reset, import, [&](const std::string& bytes) { return bytes == whole; });
}

// A place renamed in a database of many places, killed at every file operation of its transaction and by
// real SIGKILLs: the database opens sound, every row of the name old or every one new. The engine is given
// little memory, so that the rename writes changed blocks into the file before it ends.
TEST(KilledPlaceRename, LeavesEveryRowOfTheNameOldOrEveryOneNew)
{
    ScopedLanguage language {ScopedLanguage::Master()};
    TestDatabase database {true, "places.vdb"};
    {
        extract_test::FamilyBuilder family(*database);
        const std::int32_t visit = family.EventType("Visit");
        const std::int32_t anne = family.Person("Anne/Bronte/");
        const std::int32_t emily = family.Person("Emily/Bronte/");
        EngineTransaction once(database->file, TLV_READWRITE);
        for (int i = 0; i < 300; ++i)
            family.Event(visit, {{i % 2 == 0 ? anne : emily}}, i % 3 == 0 ? "Scarborough, Yorkshire" : "Haworth, Yorkshire");
    }
    database.Close();
    const std::string path = database.path().str();
    const std::string bytes = ReadWholeFile(path);
    const auto named = [](Database& opened, const char* text) {
        PlaceRecord place(opened);
        place.Parse(text);
        place.ComputeSortTexts();
        return place.row;
    };
    // The rows of the old name and of the new, and of the place left alone; {-1, -1, -1} when the database
    // does not open sound.
    const auto rows = [&] {
        std::vector<std::size_t> counts(3, static_cast<std::size_t>(-1));
        if (CheckDatabaseFile(path.c_str()) != DatabaseFileCheck::Sound)
            return counts;
        std::unique_ptr<Database> opened(OpenDatabase(nullptr, path.c_str(), nullptr));
        if (opened == nullptr)
            return counts;
        EngineTransaction transaction(opened->file, TLV_READ);
        counts[0] = PlaceRowsNamed(*opened, named(*opened, "Haworth, Yorkshire")).size();
        counts[1] = PlaceRowsNamed(*opened, named(*opened, "Haworth, West Riding")).size();
        counts[2] = PlaceRowsNamed(*opened, named(*opened, "Scarborough, Yorkshire")).size();
        return counts;
    };
    const std::vector<std::size_t> allOld = {200, 0, 100}, allNew = {0, 200, 100};
    ASSERT_EQ(rows(), allOld);
    const std::function<bool()> rename = [&] {
        std::unique_ptr<Database> opened(OpenDatabase(nullptr, path.c_str(), nullptr));
        if (opened == nullptr)
            return false;
        tlvSetMemory(16, opened->file);
        tlvSetSpillBatch(1, opened->file);
        const PlaceRow renamed = named(*opened, "Haworth, West Riding");
        return RenamePlace(*opened, named(*opened, "Haworth, Yorkshire"), renamed.parts) == 200;
    };
    const auto reset = [&] {
        WriteWholeFile(path, bytes);
        std::error_code ignored;
        fs::remove(path + TLV_JOURNAL_SUFFIX, ignored);
    };
    // Kills at forty of its file operations, spread over the whole rename.
    reset();
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ASSERT_TRUE(rename());
    const int operations = platform::MutatingFileOperations();
    ASSERT_EQ(rows(), allNew);
    ASSERT_GT(operations, 40) << "the rename writes into the file at many moments";
    for (int k = 0; k < 40; ++k) {
        const int n = 1 + k * (operations - 1) / 39;
        reset();
        const int status = RunChild(rename, n);
        ASSERT_TRUE(status == Killed || (status == 0 && n == operations)) << n << ": " << status;
        const std::vector<std::size_t> after = rows();
        EXPECT_TRUE(after == allOld || after == allNew) << "killed at operation " << n << " of " << operations << ": "
                                                        << after[0] << " old, " << after[1] << " new, " << after[2]
                                                        << " other";
    }

    reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunChild(rename, 0), 0);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    for (int step = 1; step <= 6; ++step) {
        reset();
        const auto delay = std::chrono::microseconds(std::max<std::int64_t>(1, length.count() * step / 7));
        const int status = RunChild(rename, 0, delay);
        ASSERT_TRUE(status == 0 || status == Killed) << status;
        const std::vector<std::size_t> after = rows();
        EXPECT_TRUE(after == allOld || after == allNew) << "killed after " << delay.count() << " us";
    }
}

TEST(KilledReportOutputs, EachFormatLeavesTheEarlierFileOrTheWholeNewOne)
{
    ScopedLanguage language {ScopedLanguage::Master()};
    const test_support::TestFolder folder;
    const std::string document = every_writer::WriteReportDocument((folder / "report.ves").string(), 4000);
    const struct {
        ReportFormat format;
        const char* name;
    } formats[] = {{ReportFormat::Html, "report.htm"},
                   {ReportFormat::Latex, "report.tex"},
                   {ReportFormat::Rtf, "report.rtf"},
                   {ReportFormat::Text, "report.txt"}};
    for (const auto& f : formats) {
        const std::string target = (folder / f.name).string();
        const std::function<bool()> convert = [&] {
            ReportConversion conversion(f.format, document, target, {});
            if (!conversion.Start())
                return false;
            while (conversion.Step(200)) {
            }
            return conversion.Finish();
        };
        ASSERT_EQ(RunChild(convert, 0), 0) << f.name;
        const std::string whole = ReadWholeFile(target);
        ASSERT_GT(whole.size(), 4000u * 40) << f.name;
        KillEverywhere(
            target, [&] { WriteWholeFile(target, "the report saved last week"); }, convert,
            [&](const std::string& bytes) { return bytes == whole; });
    }

    // A graphics report's pages as pictures in RTF.
    const std::string target = (folder / "pages.rtf").string();
    const std::function<bool()> pages = [&] {
        ReportPageRtfJob job(
            [](int index, std::vector<std::uint8_t>& bytes) {
                bytes.assign(40000, static_cast<std::uint8_t>(index));
                return true;
            },
            6, 2100, 2970, target);
        bool written = job.Create() && job.WriteRtfPagesHead();
        for (int i = 0; written && i < job.PageCount(); ++i)
            written = job.WriteRtfPagePicture(i);
        written = written && job.WriteRtfPagesTail();
        if (!written)
            job.Discard();
        return written;
    };
    ASSERT_EQ(RunChild(pages, 0), 0);
    const std::string whole = ReadWholeFile(target);
    KillEverywhere(
        target, [&] { WriteWholeFile(target, "the pages saved last week"); }, pages,
        [&](const std::string& bytes) { return bytes == whole; });
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace

#endif
