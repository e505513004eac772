// Once a handle has opened its files (the database, its journal, its lock), it acts on them through its handles,
// wherever their folder goes meanwhile: a name that has come to lead elsewhere is never written, played back or
// removed. Natively anyone can move the folder of open files; under Wine the host can (its mv, cp), which Windows
// itself refuses. So a commit once answered stays: it is never undone by a later open, nor by the same handle once
// the folder is back; a transaction given up is put back from its own journal; another database's journal that
// has come under the name stays as it was.
#include "engine/database_file.h"
#include "engine/tests/test_support.h"
#include "engine/tolvane.h"
#include "engine/tolvane_check.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "tests/support/other_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace tolvane_test;

namespace kept_through_handles {

namespace fs = std::filesystem;

// A row of the table: a name, indexed, and a number.
struct NamedRow {
    char name[32];
    std::int32_t number;
};

// Enough rows that rewriting all of them changes more blocks than the program's memory limit holds: the
// transaction writes early, and its journal outgrows one region.
constexpr int RowCount = 80000;
constexpr std::int32_t ProgramMemoryKilobytes = 2048;

std::int32_t MakeNamedTable(DatabaseFile* db)
{
    return AddTable(db, "NAMED", {Column(TLV_TEXT, 32, true), Column(TLV_INT32, 1, true)});
}

// Writes every `step`-th row up to `last` anew (new ones where there are none yet): the name "<text> <n>".
bool WriteRows(DatabaseFile* db, std::int32_t table, const char* text, int last, int step = 1)
{
    for (int n = step; n <= last; n += step) {
        NamedRow row{};
        std::snprintf(row.name, sizeof row.name, "%s %d", text, n);
        row.number = n;
        std::int32_t id = n;
        while (tlvNumberOfRecords(table, db) < n)
            id = tlvNewID(table, db);
        if (id != n || tlvWriteRecord(table, id, &row, db) != 0)
            return false;
    }
    return true;
}

// WriteRows in a write transaction of its own, committed: the answer of the start, or of the commit.
std::int32_t SaveRows(DatabaseFile* db, std::int32_t table, const char* text, int last)
{
    const std::int32_t started = tlvStartTransaction(TLV_READWRITE, db);
    if (started != 0)
        return started;
    const bool written = WriteRows(db, table, text, last);
    const std::int32_t ended = tlvEndTransaction(written ? 1 : 0, db);
    return written ? ended : -1;
}

// How many of the rows that `db` reads carry each text ("Before:79999 Saved:1 "), in a read transaction of its
// own; the answer of its start when that is refused.
std::string RowsOf(DatabaseFile* db)
{
    const std::int32_t started = tlvStartTransaction(TLV_READ, db);
    if (started != 0)
        return "refused " + std::to_string(started);
    const std::int32_t table = tlvGetTableID("NAMED", db);
    std::map<std::string, int> kinds;
    for (std::int32_t id = 1; id <= tlvNumberOfRecords(table, db); ++id) {
        NamedRow row{};
        if (tlvReadRecord(table, id, &row, db) == 0) {
            const std::string name = row.name;
            ++kinds[name.substr(0, name.find(' '))];
        }
    }
    std::string rows;
    for (const auto& [kind, count] : kinds)
        rows += kind + ":" + std::to_string(count) + " ";
    tlvEndTransaction(1, db);
    return rows;
}

// What an open of `path` reads (RowsOf), and whether the file checks; "cannot open" when it does not open.
std::string Reading(const std::string& path)
{
    DatabaseFile* db = tlvOpenDatabaseEx(path.c_str(), 0);
    if (db == nullptr)
        return "cannot open";
    std::string reading = RowsOf(db);
    {
        Transaction t(db, TLV_READ);
        reading += tlvCheckDatabase(db) == TLV_OK ? "sound" : "damaged";
        EXPECT_TRUE(EngineConsistent(db)) << path;
    }
    tlvCloseDatabase(db);
    return reading;
}

// The reading of a file all of whose rows carry `text`.
std::string AllRows(const char* text)
{
    return std::string(text) + ":" + std::to_string(RowCount) + " sound";
}

// The reading once a first commit wrote row 1 anew.
const std::string FirstCommitRows = "Before:" + std::to_string(RowCount - 1) + " First:1 sound";

class KeptThroughHandles : public ::testing::Test {
protected:
    struct Torn {
        std::vector<std::uint8_t> database;
        std::vector<std::uint8_t> journal;
        std::string reading; // what its open reads: the journal put back
    };

    // The files every test starts from, made once: the database, and copies of it that hold a commit cut short.
    struct Made {
        std::int32_t table = 0;
        std::vector<std::uint8_t> before;
        // Commits cut short after they had written early, their journals beside them: the first of a handle's
        // journals (its header in the first region), and a small one after a first commit of its handle (the
        // header in the second region).
        Torn tornFirst;
        Torn tornSecond;
    };

    static void SetUpTestSuite()
    {
        made_ = new Made;
        ScratchFile scratch("kept-through-handles.vdb");
        DatabaseFile* db = tlvCreateDatabaseEx(scratch.c_str(), 0);
        ASSERT_NE(db, nullptr);
        made_->table = MakeNamedTable(db);
        {
            Transaction t(db);
            ASSERT_TRUE(WriteRows(db, made_->table, "Before", RowCount));
        }
        tlvCloseDatabase(db);
        made_->before = ReadWholeFile(scratch.Path());
        ASSERT_EQ(Reading(scratch.Path()), AllRows("Before"));
        made_->tornFirst = MakeTorn(scratch.Path(), false);
        made_->tornSecond = MakeTorn(scratch.Path(), true);
    }
    static void TearDownTestSuite()
    {
        delete made_;
        made_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(made_, nullptr);
        ASSERT_FALSE(made_->tornFirst.journal.empty());
        ASSERT_FALSE(made_->tornSecond.journal.empty());
        fs::create_directories(base_.Path());
    }
    void TearDown() override
    {
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        std::error_code ignored;
        fs::remove_all(base_.Path(), ignored);
    }

    // A copy of the database at `at` holding a commit cut short (every write failing from a point after its
    // journal was made durable), with its journal.
    static Torn MakeTorn(const std::string& at, bool afterAFirstCommit)
    {
        Torn torn;
        int operations = 0;
        for (const bool cutShort : {false, true}) {
            WriteWholeFile(at, made_->before);
            DatabaseFile* db = tlvOpenDatabaseEx(at.c_str(), 0);
            EXPECT_NE(db, nullptr);
            if (db == nullptr)
                return torn;
            if (afterAFirstCommit) {
                EXPECT_EQ(SaveRows(db, made_->table, "First", 1), 0);
            } else {
                tlvSetMemory(ProgramMemoryKilobytes, db);
            }
            EXPECT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
            platform::SetFileFault(cutShort ? platform::FileFaultMode::FailFromNth : platform::FileFaultMode::Off,
                                   operations - 2);
            EXPECT_TRUE(WriteRows(db, made_->table, "Torn", afterAFirstCommit ? 3 : RowCount));
            EXPECT_EQ(tlvEndTransaction(1, db), cutShort ? TLV_ERROR_IO : 0);
            operations = platform::MutatingFileOperations();
            platform::SetFileFault(platform::FileFaultMode::Off, 0);
            tlvCloseDatabase(db);
        }
        torn.database = ReadWholeFile(at);
        torn.journal = ReadWholeFile(at + TLV_JOURNAL_SUFFIX);
        EXPECT_FALSE(torn.database == made_->before);
        torn.reading = afterAFirstCommit ? FirstCommitRows : AllRows("Before");
        std::error_code ignored;
        fs::remove(at + TLV_JOURNAL_SUFFIX, ignored);
        return torn;
    }

    // A folder of its own for each round: "real" holding the database as it was made.
    struct Place {
        fs::path folder;
        std::string real;  // real/db.vdb
        std::string moved; // moved/db.vdb: where the database goes with its folder
    };
    Place NextPlace()
    {
        Place place;
        place.folder = fs::path(base_.Path()) / ("place" + std::to_string(++places_));
        fs::create_directories(place.folder / "real");
        place.real = (place.folder / "real" / "db.vdb").string();
        place.moved = (place.folder / "moved" / "db.vdb").string();
        WriteWholeFile(place.real, before_);
        return place;
    }

    // Moves the folder "real" to "moved"; with `put`, a copy of another database (and its journal) under the old
    // names afterwards.
    bool MoveAway(const Place& place, const Torn* put)
    {
        if (!test_support::MoveAsTheHost((place.folder / "real").string(), (place.folder / "moved").string()))
            return false;
        if (put != nullptr) {
            fs::create_directories(place.folder / "real");
            WriteWholeFile(place.real, put->database);
            WriteWholeFile(place.real + TLV_JOURNAL_SUFFIX, put->journal);
        }
        return true;
    }
    // A handle of the file in `place` at the program's memory limit, inside a write transaction that has written
    // every row anew with `text`, and so has written early: its journal is begun beside the file. Null when that
    // did not come about.
    DatabaseFile* WritingEarly(const Place& place, const char* text)
    {
        DatabaseFile* db = tlvOpenDatabaseEx(place.real.c_str(), 0);
        if (db == nullptr)
            return nullptr;
        tlvSetMemory(ProgramMemoryKilobytes, db);
        if (tlvStartTransaction(TLV_READWRITE, db) != 0 || !WriteRows(db, table_, text, RowCount) ||
            db->Spills() == 0) {
            tlvCloseDatabase(db);
            return nullptr;
        }
        return db;
    }
    bool MoveBack(const Place& place)
    {
        return test_support::MoveAsTheHost((place.folder / "moved").string(), (place.folder / "real").string());
    }

    // What another program does to the folder of an open database at one instant of a commit: a call of the file
    // seam, run just before the mutating operation of that instant.
    struct FolderMove {
        enum class How {
            Away,           // moved away on the same disk (renamed)
            AwayCopyPut,    // moved away, another database and its live journal put under the old names
            OtherFileSystem // moved to another file system: the files copied, then removed
        };
        KeptThroughHandles* test;
        const Place* place;
        const Torn* put;
        How how;
        bool done = false;
    };
    // A handle of the file in `place` that has committed a first row, inside a write transaction that has written
    // one more: its commit is a one-row commit over a cleared journal. Null when that did not come about.
    DatabaseFile* WritingOneRow(const Place& place)
    {
        DatabaseFile* db = tlvOpenDatabaseEx(place.real.c_str(), 0);
        if (db == nullptr)
            return nullptr;
        if (SaveRows(db, table_, "First", 1) != 0 || tlvStartTransaction(TLV_READWRITE, db) != 0) {
            tlvCloseDatabase(db);
            return nullptr;
        }
        if (!WriteRows(db, table_, "Saved", 1)) {
            tlvCloseDatabase(db);
            return nullptr;
        }
        return db;
    }
    // The mutating operations of the commit of `db`'s transaction (WritingEarly, WritingOneRow), which closes `db`;
    // 0 when the commit failed.
    static int CommitOperations(DatabaseFile* db)
    {
        if (db == nullptr)
            return 0;
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        const std::int32_t answered = tlvEndTransaction(1, db);
        const int operations = platform::MutatingFileOperations();
        tlvCloseDatabase(db);
        return answered == 0 ? operations : 0;
    }

    static void Move(void* context)
    {
        auto& move = *static_cast<FolderMove*>(context);
        move.done = move.how == FolderMove::How::OtherFileSystem
                        ? test_support::MoveAcrossFileSystemsAsTheHost((move.place->folder / "real").string(),
                                                                       (move.place->folder / "moved").string())
                        : move.test->MoveAway(*move.place, move.put);
    }
    // Commits `db`'s transaction with the folder of `place` moved as `how` says just before the commit's mutating
    // operation `instant`: the commit's answer.
    std::int32_t CommitMovedAt(DatabaseFile* db, const Place& place, int instant, FolderMove::How how)
    {
        FolderMove move {this, &place, how == FolderMove::How::AwayCopyPut ? &tornFirst_ : nullptr, how};
        platform::SetFileFault(platform::FileFaultMode::CallAtNth, instant, &KeptThroughHandles::Move, &move);
        const std::int32_t answered = tlvEndTransaction(1, db);
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        EXPECT_TRUE(move.done) << "the folder moved during the commit";
        return answered;
    }

    static Made* made_;
    ScratchFile base_{"kept-through-handles"};
    const std::int32_t& table_ = made_->table;
    const std::vector<std::uint8_t>& before_ = made_->before;
    const Torn& tornFirst_ = made_->tornFirst;
    const Torn& tornSecond_ = made_->tornSecond;
    int places_ = 0;
};

KeptThroughHandles::Made* KeptThroughHandles::made_ = nullptr;

// What happens to the folder while a transaction that has written early runs.
enum class Meanwhile {
    Moved,         // the folder moved away, nothing put in its place
    MovedCopyPut,  // the folder moved away, a copy of another database and its live journal put under the names
    MovedAndBack,  // the folder moved away, and moved back once the transaction ended, before the next read
};

// A commit at the program's memory limit, its journal begun beside the file and longer than one region, while the
// folder moves: answered 0, it is in the file wherever it went and no live journal of it is left there, so the
// next open, and the same handle once the folder is back, read all of it; another database's journal under the
// old name is left as it was.
TEST_F(KeptThroughHandles, ACommitAnsweredIsNeverUndone)
{
    const struct {
        const char* what;
        Meanwhile meanwhile;
    } cases[] = {
        {"folder moved", Meanwhile::Moved},
        {"folder moved, another database and its journal put under the names", Meanwhile::MovedCopyPut},
        {"folder moved, and back before the next read", Meanwhile::MovedAndBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Place place = NextPlace();
        DatabaseFile* db = WritingEarly(place, "Saved");
        ASSERT_NE(db, nullptr) << "the transaction writes early, so its journal is begun before the move";
        const Torn* put = c.meanwhile == Meanwhile::MovedCopyPut ? &tornFirst_ : nullptr;
        ASSERT_TRUE(MoveAway(place, put));
        EXPECT_EQ(tlvEndTransaction(1, db), 0) << "a journal begun beside the file commits into it";
        if (put != nullptr) {
            EXPECT_TRUE(ReadWholeFile(place.real) == put->database) << "the other database is as it was";
            EXPECT_TRUE(ReadWholeFile(place.real + TLV_JOURNAL_SUFFIX) == put->journal) << "and so is its journal";
        }
        if (c.meanwhile == Meanwhile::MovedAndBack) {
            ASSERT_TRUE(MoveBack(place));
            EXPECT_EQ(RowsOf(db), "Saved:" + std::to_string(RowCount) + " ") << "the same handle reads its commit";
            tlvCloseDatabase(db);
            EXPECT_EQ(Reading(place.real), AllRows("Saved"));
            EXPECT_FALSE(Exists(place.real + TLV_JOURNAL_SUFFIX));
            continue;
        }
        EXPECT_EQ(RowsOf(db), "refused " + std::to_string(TLV_ERROR_MOVED));
        tlvCloseDatabase(db);
        EXPECT_EQ(Reading(place.moved), AllRows("Saved")) << "the commit is where the file went";
        EXPECT_FALSE(Exists(place.moved + TLV_JOURNAL_SUFFIX));
        if (put != nullptr) {
            EXPECT_TRUE(ReadWholeFile(place.real + TLV_JOURNAL_SUFFIX) == put->journal) << "closed, the handle leaves it";
            EXPECT_EQ(Reading(place.real), put->reading) << "the other database's journal was its own to play back";
        }
    }
}

// A transaction that had written early is given up, or its commit fails, after the folder moved and another
// database with its journal came under the names: the handle's own file is put back from the journal it wrote,
// read through its own handle, and the other database and its journal are left as they were.
TEST_F(KeptThroughHandles, ATransactionGivenUpIsPutBackFromItsOwnJournal)
{
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "the commit failed" : "given up");
        const Place place = NextPlace();
        DatabaseFile* db = WritingEarly(place, "Given");
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(MoveAway(place, &tornFirst_));
        if (failed) {
            // The commit's first write fails; the rollback after it goes through.
            platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, 1);
            EXPECT_EQ(tlvEndTransaction(1, db), TLV_ERROR_IO);
            platform::SetFileFault(platform::FileFaultMode::Off, 0);
        } else {
            EXPECT_EQ(tlvEndTransaction(0, db), 0);
        }
        EXPECT_TRUE(ReadWholeFile(place.real) == tornFirst_.database) << "the other database is as it was";
        EXPECT_TRUE(ReadWholeFile(place.real + TLV_JOURNAL_SUFFIX) == tornFirst_.journal) << "and so is its journal";
        tlvCloseDatabase(db);
        EXPECT_TRUE(ReadWholeFile(place.moved) == before_) << "the handle's own file is as it was";
        EXPECT_EQ(Reading(place.moved), AllRows("Before"));
        EXPECT_FALSE(Exists(place.moved + TLV_JOURNAL_SUFFIX));
        EXPECT_EQ(Reading(place.real), tornFirst_.reading);
    }
}

// A transaction that has not written early makes its journal at the commit: only beside the handle's own file.
// Where the folder moved meanwhile, the commit is refused as the file no longer at its name, and a journal that
// another database left under the name is neither cut nor written over.
TEST_F(KeptThroughHandles, AJournalIsBegunOnlyBesideTheHandlesOwnFile)
{
    for (const bool afterAFirstCommit : {false, true}) {
        for (const bool copyPut : {false, true}) {
            SCOPED_TRACE(std::string(afterAFirstCommit ? "after a first commit" : "the handle's first commit") +
                         (copyPut ? ", another database put under the names" : ", nothing put there"));
            const Place place = NextPlace();
            DatabaseFile* db = tlvOpenDatabaseEx(place.real.c_str(), 0);
            ASSERT_NE(db, nullptr);
            if (afterAFirstCommit) {
                ASSERT_EQ(SaveRows(db, table_, "First", 1), 0);
            }
            ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
            ASSERT_TRUE(WriteRows(db, table_, "Refused", 3));
            ASSERT_TRUE(MoveAway(place, copyPut ? &tornSecond_ : nullptr));
            EXPECT_EQ(tlvEndTransaction(1, db), TLV_ERROR_MOVED);
            if (copyPut) {
                EXPECT_TRUE(ReadWholeFile(place.real) == tornSecond_.database);
                EXPECT_TRUE(ReadWholeFile(place.real + TLV_JOURNAL_SUFFIX) == tornSecond_.journal);
            } else {
                EXPECT_FALSE(Exists(place.real + TLV_JOURNAL_SUFFIX)) << "no journal where the file is not";
            }
            tlvCloseDatabase(db);
            EXPECT_EQ(Reading(place.moved), afterAFirstCommit ? FirstCommitRows : AllRows("Before"));
            EXPECT_FALSE(Exists(place.moved + TLV_JOURNAL_SUFFIX));
            if (copyPut) {
                EXPECT_EQ(Reading(place.real), tornSecond_.reading);
            }
        }
    }
}

// A handle that closes removes the journal it cleared only when no opener would play anything back from it, in
// either region: the database renamed, another database put under its name and that one's journal copied into the
// journal file the handle holds open (as the host's cp writes into the file there), its live header in the second
// region, stays for the other database's next open.
TEST_F(KeptThroughHandles, AClosingHandleLeavesAJournalThatWouldBePlayedBack)
{
    const Place place = NextPlace();
    DatabaseFile* db = tlvOpenDatabaseEx(place.real.c_str(), 0);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(SaveRows(db, table_, "First", 1), 0);
    ASSERT_TRUE(Exists(place.real + TLV_JOURNAL_SUFFIX)) << "the handle keeps its cleared journal";

    const std::string renamed = (place.folder / "real" / "renamed.vdb").string();
    ASSERT_TRUE(test_support::MoveAsTheHost(place.real, renamed));
    WriteWholeFile(place.real, tornSecond_.database);
    const std::string staged = (place.folder / "torn-journal").string();
    WriteWholeFile(staged, tornSecond_.journal);
    ASSERT_TRUE(test_support::CopyIntoAsTheHost(staged, place.real + TLV_JOURNAL_SUFFIX));
    ASSERT_TRUE(ReadWholeFile(place.real + TLV_JOURNAL_SUFFIX) == tornSecond_.journal);

    tlvCloseDatabase(db);
    EXPECT_TRUE(ReadWholeFile(place.real + TLV_JOURNAL_SUFFIX) == tornSecond_.journal) << "the other's journal stays";
    EXPECT_EQ(Reading(place.real), tornSecond_.reading) << "and puts the other database back";
    EXPECT_EQ(Reading(renamed), FirstCommitRows);
}

// A handle of the shared mode deletes its journal at every commit (no other handle is to find it): through the
// name only while that still reaches it. Where the folder moved during a transaction that had begun its journal,
// the journal is emptied through its handle, and the commit stays at the next open.
TEST_F(KeptThroughHandles, ASharedHandlesCommitStaysWhereTheFileWent)
{
    const Place place = NextPlace();
    DatabaseFile* db = tlvOpenDatabaseEx(place.real.c_str(), TLV_SHARED);
    ASSERT_NE(db, nullptr);
    // Early writes of a few blocks at a time: a journal begun long before the commit, within one region.
    tlvSetMemory(16, db);
    tlvSetSpillBatch(3, db);
    ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, db), 0);
    ASSERT_TRUE(WriteRows(db, table_, "Shared", 40 * 200, 200));
    ASSERT_GT(db->Spills(), 0);
    ASSERT_LT(db->Statistics().journal.bytes, 1 << 20) << "the journal stays within one region";
    ASSERT_TRUE(MoveAway(place, nullptr));
    EXPECT_EQ(tlvEndTransaction(1, db), 0);
    tlvCloseDatabase(db);
    EXPECT_EQ(Reading(place.moved), "Before:" + std::to_string(RowCount - 40) + " Shared:40 sound");
    EXPECT_FALSE(Exists(place.moved + TLV_JOURNAL_SUFFIX));
}

// A handle of the shared mode takes the one-writer lock for each transaction: the lock of the file it reads and
// writes. Opened through a link of its folder, the folder then moved and the link pointed at its new place, it
// takes the name anew before the lock; while another handle holds the file through the link, the save is refused
// as held (not written, nor told as damaged), and the other's saves go on; once that one lets go, it saves.
TEST_F(KeptThroughHandles, ASharedHandleTakesTheLockOfTheFileItWrites)
{
    const Place place = NextPlace();
    test_support::OtherNames names;
    const std::string linked = (place.folder / "linked").string();
    ASSERT_TRUE(names.Link((place.folder / "real").string(), linked)) << "no folder links here";
    const std::string throughLink = (fs::path(linked) / "db.vdb").string();
    DatabaseFile* shared = tlvOpenDatabaseEx(throughLink.c_str(), TLV_SHARED);
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(SaveRows(shared, table_, "Shared", 1), 0);

    ASSERT_TRUE(MoveAway(place, nullptr));
    test_support::RemoveSymbolicLink(linked);
    ASSERT_TRUE(names.Link((place.folder / "moved").string(), linked));
    DatabaseFile* holder = tlvOpenDatabaseEx(throughLink.c_str(), 0);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(SaveRows(holder, table_, "Holder", 2), 0);

    EXPECT_EQ(SaveRows(shared, table_, "Shared", 1), TLV_ERROR_OPEN) << "held by the other handle";
    EXPECT_EQ(tlvGetLastError(shared), TLV_ERROR_OPEN);
    EXPECT_EQ(SaveRows(holder, table_, "Holder", 3), 0) << "the holder's saves go on";
    tlvCloseDatabase(holder);

    EXPECT_EQ(SaveRows(shared, table_, "Shared", 1), 0);
    tlvCloseDatabase(shared);
    EXPECT_EQ(Reading(place.moved), "Before:" + std::to_string(RowCount - 3) + " Holder:2 Shared:1 sound");
    EXPECT_FALSE(Exists(place.moved + TLV_JOURNAL_SUFFIX));
}

// The lock's companion file goes with its holder only through a name that still reaches it: after the folder
// moved, another handle's companion under the old name stays while that handle lives.
TEST_F(KeptThroughHandles, ALockLetGoLeavesAnotherHandlesCompanion)
{
    const Place place = NextPlace();
    DatabaseFile* first = tlvOpenDatabaseEx(place.real.c_str(), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(MoveAway(place, nullptr));
    fs::create_directories(place.folder / "real");
    WriteWholeFile(place.real, before_);
    DatabaseFile* second = tlvOpenDatabaseEx(place.real.c_str(), 0);
    ASSERT_NE(second, nullptr) << "the copy is another file, with a lock of its own";
    const std::string companion = platform::LockPathOf(place.real);
    ASSERT_TRUE(Exists(companion));

    tlvCloseDatabase(first);
    EXPECT_TRUE(Exists(companion)) << "the other handle's companion stays";
    EXPECT_TRUE(platform::FileLock::HeldByAnother(place.real));
    EXPECT_EQ(tlvOpenDatabaseEx(place.real.c_str(), 0), nullptr) << "and keeps a third writer out";
    EXPECT_EQ(SaveRows(second, table_, "Second", 1), 0);
    tlvCloseDatabase(second);
    EXPECT_FALSE(Exists(companion));
    EXPECT_EQ(Reading(place.real), "Before:" + std::to_string(RowCount - 1) + " Second:1 sound");
}

// The end of a commit whose journal outgrew one region, while the folder is moved on the same disk at each of its
// last instants: as the journal is emptied through its handle, and as it is removed through its name (under
// Windows counted while the name is open to be removed, where the host's move sent the removal to the old place).
// The file keeps its name, so the commit is answered done, and it stays: no live journal of it is left where the
// folder went, so the next open there, and the same handle once the folder is back, read all of it. Another
// database and its journal put under the old names at that instant stay as they were.
TEST_F(KeptThroughHandles, ACommitAnsweredStaysWhateverTheFolderDoesAtItsEnd)
{
    const int operations = CommitOperations(WritingEarly(NextPlace(), "Saved"));
    ASSERT_GE(operations, 2);
    const struct {
        const char* what;
        FolderMove::How how;
        bool back; // moved back once the commit was answered, before the next read
    } cases[] = {
        {"moved", FolderMove::How::Away, false},
        {"moved, and back before the next read", FolderMove::How::Away, true},
        {"moved, another database and its journal put under the names", FolderMove::How::AwayCopyPut, false},
    };
    for (const auto& c : cases) {
        for (int instant = operations - 1; instant <= operations; ++instant) {
            SCOPED_TRACE(std::string(c.what) + ", at operation " + std::to_string(instant) + " of " +
                         std::to_string(operations));
            const Place place = NextPlace();
            DatabaseFile* db = WritingEarly(place, "Saved");
            ASSERT_NE(db, nullptr);
            EXPECT_EQ(CommitMovedAt(db, place, instant, c.how), 0) << "the file has kept its name";
            if (c.how == FolderMove::How::AwayCopyPut) {
                EXPECT_TRUE(ReadWholeFile(place.real) == tornFirst_.database) << "the other database is as it was";
                EXPECT_TRUE(ReadWholeFile(place.real + TLV_JOURNAL_SUFFIX) == tornFirst_.journal)
                    << "and so is its journal";
            }
            if (c.back) {
                ASSERT_TRUE(MoveBack(place));
                EXPECT_EQ(RowsOf(db), "Saved:" + std::to_string(RowCount) + " ") << "the same handle reads its commit";
            }
            tlvCloseDatabase(db);
            const std::string& where = c.back ? place.real : place.moved;
            EXPECT_EQ(Reading(where), AllRows("Saved"));
            EXPECT_FALSE(Exists(where + TLV_JOURNAL_SUFFIX));
            if (c.how == FolderMove::How::AwayCopyPut) {
                EXPECT_EQ(Reading(place.real), tornFirst_.reading) << "the other database's journal was its own";
            }
        }
    }
}

// A commit whose file has no name left when it ends (its folder moved to another file system, which copies the
// files and removes them) is not answered done: its writes went into a file nobody will find again. It is
// answered as a file no longer at its name, the handle's next transaction is refused so too, and where the folder
// went, the journal copied with it puts the database back as it was before the transaction.
TEST_F(KeptThroughHandles, ACommitWhoseFileHasNoNameLeftIsRefused)
{
    const int large = CommitOperations(WritingEarly(NextPlace(), "Saved"));
    const int oneRow = CommitOperations(WritingOneRow(NextPlace()));
    ASSERT_GE(large, 4);
    ASSERT_GE(oneRow, 3);
    const struct {
        const char* what;
        bool large;
        int instant;
        const std::string reading; // where the folder went
    } cases[] = {
        {"a commit that wrote early, as it begins", true, 1, AllRows("Before")},
        {"a commit that wrote early, at the database's flush", true, large - 2, AllRows("Before")},
        {"a one-row commit, at the database's flush", false, oneRow - 1, FirstCommitRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Place place = NextPlace();
        DatabaseFile* db = c.large ? WritingEarly(place, "Saved") : WritingOneRow(place);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(CommitMovedAt(db, place, c.instant, FolderMove::How::OtherFileSystem), TLV_ERROR_MOVED);
        EXPECT_EQ(tlvGetLastError(db), TLV_ERROR_MOVED);
        EXPECT_EQ(RowsOf(db), "refused " + std::to_string(TLV_ERROR_MOVED));
        tlvCloseDatabase(db);
        EXPECT_FALSE(Exists(place.real)) << "nothing is made where the folder was";
        EXPECT_EQ(Reading(place.moved), c.reading);
        EXPECT_FALSE(Exists(place.moved + TLV_JOURNAL_SUFFIX));
    }
}

} // namespace kept_through_handles
