// An open database whose file is no longer at the name it was opened by: its folder moved and a copy put under the
// old name (held by nobody, or by another copy of the program that saves there), the file renamed and another put
// in its place, or the folder moved and nothing put back. The engine neither reads nor writes another file, and
// the program tells why wherever it reads or writes: a save, a record that cannot be read, a report, a backup, an
// import, an extract. The other file stays as it was; once the file is back, saves go on with every record there.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/bounded_text.h"
#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "core/write_refusal.h"
#include "core/write_transaction.h"
#include "engine/tolvane_check.h"
#include "exchange/backup.h"
#include "exchange/extract.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "exchange/tests/moved_during_import.h"
#include "exchange/wexmor_import.h"
#include "persons/person_record.h"
#include "platform/file.h"
#include "platform/local_time.h"
#include "report/language/system_host.h"
#include "report/run/report_run.h"
#include "settings/settings.h"
#include "tests/support/file_contents.h"
#include "tests/support/process_copy.h"
#include "tests/support/report_runs.h"
#include "tests/support/scoped_language.h"
#include "tests/support/scoped_list_states.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_database.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadWholeFile;

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What comes of the database's name while it is open.
enum class Displacement {
    FolderMovedCopyPut,   // its folder moved, a copy of the database put under the old name
    FolderMovedCopyHeld,  // the same, and another copy of the program opens the copy and saves there
    FileRenamedOtherPut,  // the file renamed, another database put under its name
    FolderMovedNothing,   // its folder moved, nothing put back
};

std::int32_t SavePerson(Database& database, const char* name)
{
    PersonRecord person(database);
    person.LoadLinked();
    person.Name()->ParseEditText(name);
    return RunWriteTransaction(database, [&] { return person.Save(); }) ? person.Id() : 0;
}

std::string NameOf(Database& database, std::int32_t id)
{
    PersonRecord person(database);
    person.ReadAndLoad(id);
    char text[256] = {};
    return person.Id() != 0 && person.Name() != nullptr ? person.Name()->FormatEditText(text, sizeof text) : "";
}

class MovedDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = fs::path(folder_.str());
        fs::create_directories(base_ / "real");
        path_ = (base_ / "real" / "db.vdb").string();
        database_.reset(CreateDatabase(path_.c_str(), true));
        ASSERT_NE(database_, nullptr);
        ann_ = SavePerson(db(), "Ann/Lind/");
        ASSERT_NE(ann_, 0);
        EXPECT_EQ(WhyDatabaseRefused(db()), RefusalCause::Other);
        EXPECT_FALSE(DatabaseFileMoved(db()));
        // A copy of the database as it is now: what a user puts in its place.
        copy_ = ReadWholeFile(path_);
    }
    void TearDown() override { database_.reset(); }

    Database& db() { return *database_; }
    std::string Other() const { return (base_ / "real" / "db.vdb").string(); }
    std::string Moved() const { return (base_ / "moved" / "db.vdb").string(); }
    std::string Renamed() const { return (base_ / "real" / "renamed.vdb").string(); }

    // Brings the displacement; where the database's own file is now.
    std::string Displace(Displacement displacement)
    {
        std::error_code error;
        if (displacement == Displacement::FileRenamedOtherPut) {
            fs::rename(path_, Renamed(), error);
            EXPECT_FALSE(error) << error.message();
            WriteFile(Other(), copy_);
            return Renamed();
        }
        fs::rename(base_ / "real", base_ / "moved", error);
        EXPECT_FALSE(error) << error.message();
        if (displacement != Displacement::FolderMovedNothing) {
            fs::create_directories(base_ / "real");
            WriteFile(Other(), copy_);
        }
        return Moved();
    }

    test_support::TempPath folder_ {"moved"};
    test_support::ScopedLanguage language_ {test_support::ScopedLanguage::Master()};
    fs::path base_;
    std::string path_;
    std::unique_ptr<Database> database_;
    std::int32_t ann_ = 0;
    std::string copy_;
};

class EachDisplacement : public MovedDatabase, public ::testing::WithParamInterface<Displacement> {};

TEST_P(EachDisplacement, EveryReadAndWriteIsRefusedAndToldAsSuch)
{
    const Displacement displacement = GetParam();
    const std::string own = Displace(displacement);
    std::unique_ptr<Database> second;
    if (displacement == Displacement::FolderMovedCopyHeld) {
        second.reset(OpenDatabase(nullptr, Other().c_str(), nullptr));
        ASSERT_NE(second, nullptr) << "the copy is a file of its own, with a lock of its own";
        EXPECT_NE(SavePerson(*second, "Karin/Berg/"), 0);
    }
    const bool otherThere = displacement != Displacement::FolderMovedNothing;
    const std::string other = otherThere ? ReadWholeFile(Other()) : std::string();
    const std::string moved = DatabaseMovedText(db().path);
    ASSERT_NE(moved.find(path_), std::string::npos) << moved;

    // A save is refused, and told as what it is, naming the file.
    EXPECT_EQ(SavePerson(db(), "Olof/Lind/"), 0);
    EXPECT_EQ(db().LastError(), TLV_ERROR_MOVED);
    EXPECT_EQ(WhyDatabaseRefused(db()), RefusalCause::Moved);
    EXPECT_EQ(WriteFailureText(db(), DatabaseWriteKeys),
              SubstituteFirstString(GetLanguageText("DATABASE_WRITE_MOVED"), path_.c_str()));
    // So is a read: no record of the other file is shown as this database's. Told so after engine calls that
    // answered otherwise came after the refusal, too.
    EXPECT_EQ(NameOf(db(), ann_), "");
    EXPECT_EQ(tlvEndTransaction(1, db().file), TLV_ERROR_NOTRANSACTION);
    EXPECT_TRUE(DatabaseFileMoved(db()));
    EXPECT_EQ(WhyDatabaseRefused(db()), RefusalCause::Moved);

    // A report finds no records to report as if that were true: it says why and hands over no document.
    {
        ReportType type;
        const std::string report = test_support::ProcessCopyOf(test_support::SourceFile("Report/PersonList.rpt")).string();
        ASSERT_EQ(type.Open(report.c_str()), ReportTypeLoadResult::Loaded);
        static const SystemReportHost host;
        test_support::ReportUser user;
        user.texts = {{"SURNAME", "Lind"}};
        ReportRun run(&db(), host, type);
        run.Run(user);
        EXPECT_FALSE(user.opened);
        EXPECT_EQ(user.errors, std::vector<std::string> {moved});
    }
    // A backup backs up no other file as this database, and leaves no file.
    const std::string backup = (base_ / "db.vbk").string();
    EXPECT_EQ(BackupDatabaseFile(db(), backup), BackupResult::Moved);
    EXPECT_FALSE(fs::exists(backup));
    // An import says why nothing was imported.
    {
        ImportWizardData block;
        const std::string wexmor = (base_ / "family.wmx").string();
        WriteFile(wexmor, std::string("<?xml version=\"1.0\"?><wexmor><file></file></wexmor>"));
        CopyBounded(block.inputPath, sizeof block.inputPath, wexmor.c_str());
        WexmorImportDriver driver(db(), block);
        EXPECT_EQ(driver.Open(), WexmorImportDriver::Opening::HeaderFailed);
        EXPECT_EQ(driver.DatabaseRefusal(), SubstituteText(GetLanguageText("IMPORT_DATABASE_MOVED"), {path_}));
        EXPECT_EQ(block.failed, 1);
    }
    // An extract copies nothing out of another file.
    {
        DatabaseBeside made;
        Database* target = made.Create((base_ / "extract.vdb").string().c_str(), false);
        ASSERT_NE(target, nullptr);
        ExtractOptions options;
        options.startPerson = ann_;
        options.ancestors = true;
        ExtractRun run(db(), *target, options);
        EXPECT_EQ(run.CurrentPhase(), ExtractRun::Phase::Failed);
        EXPECT_FALSE(run.Close());
    }

    if (otherThere) {
        EXPECT_EQ(ReadWholeFile(Other()), other) << "the other file is as it was";
    }
    if (second != nullptr) {
        EXPECT_NE(SavePerson(*second, "Nils/Berg/"), 0) << "the other copy of the program saves on";
        EngineTransaction reading(second->file, TLV_READ);
        ASSERT_TRUE(reading.Running());
        EXPECT_EQ(tlvCheckDatabase(second->file), TLV_OK);
    }
    second.reset();
    database_.reset();
    // The database's own file holds what was saved before, and nothing since.
    std::unique_ptr<Database> reopened(OpenDatabase(nullptr, own.c_str(), nullptr));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(NameOf(*reopened, ann_), "Ann/Lind/");
    EXPECT_EQ(NameOf(*reopened, ann_ + 1), "");
}

INSTANTIATE_TEST_SUITE_P(MovedDatabase, EachDisplacement,
                         ::testing::Values(Displacement::FolderMovedCopyPut, Displacement::FolderMovedCopyHeld,
                                           Displacement::FileRenamedOtherPut, Displacement::FolderMovedNothing),
                         [](const ::testing::TestParamInfo<Displacement>& info) {
                             switch (info.param) {
                             case Displacement::FolderMovedCopyPut: return "FolderMovedACopyPutInItsPlace";
                             case Displacement::FolderMovedCopyHeld: return "FolderMovedACopyHeldByAnotherCopy";
                             case Displacement::FileRenamedOtherPut: return "FileRenamedAnotherPutInItsPlace";
                             case Displacement::FolderMovedNothing: break;
                             }
                             return "FolderMovedNothingPutBack";
                         });

// Once the folder is back, saves go on with every record there; opened where it is now, too.
TEST_F(MovedDatabase, SavesGoOnOnceTheFileIsBackOrOpenedWhereItIs)
{
    Displace(Displacement::FolderMovedNothing);
    EXPECT_EQ(SavePerson(db(), "Olof/Lind/"), 0);
    EXPECT_EQ(WhyDatabaseRefused(db()), RefusalCause::Moved);
    std::error_code error;
    fs::rename(base_ / "moved", base_ / "real", error);
    ASSERT_FALSE(error);
    const std::int32_t olof = SavePerson(db(), "Olof/Lind/");
    EXPECT_NE(olof, 0);
    EXPECT_FALSE(DatabaseFileMoved(db()));
    EXPECT_EQ(NameOf(db(), ann_), "Ann/Lind/");
    EXPECT_EQ(NameOf(db(), olof), "Olof/Lind/");
    const std::string backup = (base_ / "db.vbk").string();
    EXPECT_EQ(BackupDatabaseFile(db(), backup), BackupResult::Written);

    Displace(Displacement::FolderMovedNothing);
    database_.reset();
    database_.reset(OpenDatabase(nullptr, Moved().c_str(), nullptr));
    ASSERT_NE(database_, nullptr);
    EXPECT_NE(SavePerson(db(), "Karin/Berg/"), 0);
    EXPECT_EQ(NameOf(db(), olof), "Olof/Lind/");
}

#ifndef _WIN32
// A save whose database's folder goes to another file system as it commits (the host's mv copies the files, then
// removes them) is not told done: the file it wrote has no name left. It is told as the file no longer at its name,
// and where the folder went the database is as it was before the save. Natively only: the moment is reached through
// the file seam, which under Windows the engine's library keeps to itself (the engine's tests reach it there).
TEST_F(MovedDatabase, ASaveWhoseFileLostItsLastNameIsToldAsRefused)
{
    struct Moving {
        fs::path base;
        bool moved = false;
    } moving {base_};
    // Just before the commit's first write.
    platform::SetFileFault(platform::FileFaultMode::CallAtNth, 1, [](void* context) {
        auto& m = *static_cast<Moving*>(context);
        m.moved = test_support::MoveAcrossFileSystemsAsTheHost((m.base / "real").string(), (m.base / "moved").string());
    }, &moving);
    const std::int32_t olof = SavePerson(db(), "Olof/Lind/");
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ASSERT_TRUE(moving.moved);
    EXPECT_EQ(olof, 0);
    EXPECT_EQ(db().LastError(), TLV_ERROR_MOVED);
    EXPECT_EQ(WriteFailureText(db(), DatabaseWriteKeys),
              SubstituteFirstString(GetLanguageText("DATABASE_WRITE_MOVED"), path_.c_str()));
    database_.reset();
    database_.reset(OpenDatabase(nullptr, Moved().c_str(), nullptr));
    ASSERT_NE(database_, nullptr);
    EXPECT_EQ(test_support::LiveRowIds(db(), TablePerson), std::vector<std::int32_t> {ann_});
    EXPECT_EQ(NameOf(db(), ann_), "Ann/Lind/");
}
#endif

// A large GEDCOM import into the open database, stepped as its dialog steps it, while the database's folder is
// moved as the host moves it, once the import has written early or before, or to another file system: nothing of
// the import is lost without a word, at the next open where the file went, nor through the same handle once the
// folder is back. One case of the table each.
class MovedDuringImport : public ::testing::TestWithParam<int> {};

TEST_P(MovedDuringImport, NothingOfTheImportIsLostSilently)
{
    test_support::ScopedLanguage language{test_support::ScopedLanguage::Master()};
    test_support::ScopedListStates lists{AddListStateMakers};
    const moved_during_import::Moving& moving = moved_during_import::Cases[GetParam()];
    SCOPED_TRACE(moving.name);
    moved_during_import::MovingCase c(moving);
    ASSERT_TRUE(c.Ready());
    ImportWizardData block;
    ASSERT_TRUE(InitImportWizardData(block, c.Gedcom().c_str()));
    ImportLog log;
    ASSERT_TRUE(log.Create(block.logPath));
    block.log = &log;
    bool stored = false;
    {
        // ImportGedcomFile, with the folder moved between two of the import's steps.
        GedcomImport import(block);
        ASSERT_TRUE(import.Prepare());
        ASSERT_EQ(import.Convert(nullptr, {}), CONVERT_OK);
        WexmorImportDriver driver(c.Opened(), import.ConvertedBlock());
        ASSERT_EQ(driver.Open(), WexmorImportDriver::Opening::Opened);
        while (driver.Step() == WexmorImportDriver::Status::Running)
            c.MoveWhenItsTime(driver.Progress());
        ASSERT_TRUE(c.MovedInTime()) << "the folder moved at its moment, while the import ran";
        stored = driver.Close();
        block.failed = import.ConvertedBlock().failed;
    }
    block.log = nullptr;
    log.Close();
    c.ExpectNothingLostSilently(stored, block);
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, MovedDuringImport,
                         ::testing::Range(0, static_cast<int>(std::size(moved_during_import::Cases))));

} // namespace
