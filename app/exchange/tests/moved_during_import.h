// A large GEDCOM import into an open database of many persons while the database's folder is moved as the host
// moves it, once the import has written early (its journal begun beside the file): what the tests of the import
// without windows and through its dialogs share. Either the import is refused and says so, naming the file, and
// the file where it went is as it was; or it is complete, and every person is there at the next open where the
// file went, or through the same handle once the folder is back. Nothing of it is lost without a word.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "engine/tolvane_check.h"
#include "exchange/gedcom_import.h"
#include "exchange/import_data.h"
#include "exchange/import_log.h"
#include "language/language_table.h"
#include "persons/name_list_state.h"
#include "tests/support/file_contents.h"
#include "tests/support/gedcom_generate.h"
#include "tests/support/other_names.h"
#include "tests/support/process_copy.h"
#include "tests/support/test_database.h"
#include "tests/support/test_folder.h"

namespace moved_during_import {

// About as many persons in the database before the import, and in the file imported: enough that the import, at
// the program's memory limit, writes early (and so begins its journal beside the file) long before it ends, and
// that its journal grows past a megabyte, as a user's does. Their names are those of real files, many and
// spread over the whole name index, as a user's are.
constexpr std::size_t AboutPersonsBefore = 15000;
constexpr std::size_t AboutPersonsImported = 10000;

// The files every case starts from, made once: a database of persons imported as the program imports, and a
// GEDCOM file of more.
struct Made {
    std::string database;
    int personsBefore = 0;
    std::string gedcom;
    int personsImported = 0;
};

inline const Made& MadeFiles()
{
    static const Made made = [] {
        Made files;
        const std::string data = test_support::GedcomTestData().string() + "/";
        const std::string royal = test_support::ReadWholeFile(data + "royal92.ged");
        const std::string presidents = test_support::ReadWholeFile(data + "pres2020.ged");
        test_support::TestFolder folder("vestrada_moved_import_made_");
        const std::string before = bench::MakeLargeFile(royal, presidents, AboutPersonsBefore);
        files.personsBefore = static_cast<int>(bench::CountPersons(before));
        const std::string gedcom = test_support::Made(folder / "before.ged", before);
        const std::string path = (folder / "before.vdb").string();
        {
            std::unique_ptr<Database> database(CreateDatabase(path.c_str(), true));
            EXPECT_NE(database, nullptr);
            ImportWizardData block;
            EXPECT_TRUE(InitImportWizardData(block, gedcom.c_str()));
            if (database != nullptr) {
                EXPECT_TRUE(ImportGedcomFile(*database, block));
            }
        }
        files.database = test_support::ReadWholeFile(path);
        files.gedcom = bench::MakeLargeFile(royal, presidents, AboutPersonsImported);
        files.personsImported = static_cast<int>(bench::CountPersons(files.gedcom));
        return files;
    }();
    return made;
}

// The database opened as the program opens it: its engine memory limit too.
inline std::unique_ptr<Database> OpenAsTheProgram(const std::string& path)
{
    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), nullptr));
    EXPECT_NE(database, nullptr) << path;
    return database;
}

// What the persons of `database` are: their number as a walk of the table finds them and as the person list shows
// them (by their names, some persons having several), and whether the file checks sound ("persons 30000, listed
// 30000, sound").
inline std::string PersonsOf(Database& database)
{
    std::string reading = "persons " + std::to_string(test_support::CountRows(database, TablePerson));
    NameListState* list = NameListOf(database);
    if (list != nullptr) {
        list->DiscardAllNames();
        std::set<std::int32_t> listed;
        for (const ListRow& row : list->AllRows())
            listed.insert(row.id);
        reading += ", listed " + std::to_string(listed.size());
    }
    EngineTransaction transaction(database.file, TLV_READ);
    return reading + (transaction.Running() && tlvCheckDatabase(database.file) == TLV_OK ? ", sound" : ", not sound");
}

// PersonsOf the database after the import: every person of before and of the file when it was `stored`, else
// those of before.
inline std::string AllThere(bool stored)
{
    const Made& made = MadeFiles();
    const std::string persons = std::to_string(stored ? made.personsBefore + made.personsImported : made.personsBefore);
    return "persons " + persons + ", listed " + persons + ", sound";
}

// What the next open of the file at `path` reads (PersonsOf), and that it leaves no journal beside the file.
inline std::string NextOpenOf(const std::string& path)
{
    std::string reading;
    {
        std::unique_ptr<Database> database = OpenAsTheProgram(path);
        if (database == nullptr)
            return "cannot open";
        reading = PersonsOf(*database);
    }
    if (std::filesystem::exists(path + TLV_JOURNAL_SUFFIX))
        reading += ", a journal left beside it";
    return reading;
}

// When the folder moves, where to, and whether it comes back.
struct Moving {
    const char* name;
    bool beforeWritingEarly; // as the import begins its steps, before it has written early
    bool movedBack;          // moved back once the import has ended, before the next read
    bool otherFileSystem;    // to another file system (a USB stick, a RAM disk): the files copied, then removed, so
                             // that the open file has no name left and the import cannot be kept
};
constexpr Moving Cases[] = {
    {"the folder moved once the import had written early", false, false, false},
    {"the folder moved once the import had written early, and back before the next read", false, true, false},
    {"the folder moved as the import began, before it wrote early", true, false, false},
    {"the folder moved to another file system once the import had written early", false, false, true},
};

// One case, in a folder of its own: "real" holding the database as made, opened there as the program opens it
// (the person list's state needs the list makers installed first), and the GEDCOM file beside that folder, not in it.
class MovingCase {
public:
    explicit MovingCase(const Moving& moving) : moving_(moving)
    {
        std::filesystem::create_directories(folder_ / "real");
        test_support::Made(Real(), MadeFiles().database);
        test_support::Made(Gedcom(), MadeFiles().gedcom);
        database_ = OpenAsTheProgram(Real());
        if (database_ != nullptr)
            openedAt_ = database_->path;
    }
    // Opened, and nothing written yet.
    bool Ready() const { return database_ != nullptr && !JournalBegun(); }
    Database& Opened() { return *database_; }
    std::string Gedcom() const { return (folder_ / "large.ged").string(); }

    // Called between two steps of the running import, which has read `percentRead` of the converted file: moves the
    // folder, as the host does, at the case's moment; in time only while the import has more to read.
    void MoveWhenItsTime(int percentRead)
    {
        if (moved_ || !(moving_.beforeWritingEarly || JournalBegun()))
            return;
        moved_ = true;
        const std::string from = (folder_ / "real").string();
        const std::string to = (folder_ / "moved").string();
        movedInTime_ = percentRead < 100 && !(moving_.beforeWritingEarly && JournalBegun()) &&
                       (moving_.otherFileSystem ? test_support::MoveAcrossFileSystemsAsTheHost(from, to)
                                                : test_support::MoveAsTheHost(from, to));
    }
    // Whether the folder moved at the case's moment, while the import ran.
    bool MovedInTime() const { return movedInTime_; }

    // After the import: what it said, and where the database's own file is now. Either refused, the log naming the
    // file by the name it was opened by, nothing of it in the file; or complete (never where the folder went to
    // another file system), the log counting every person read, and all of them in the file: through the same
    // handle once the folder is back, and at its next open.
    void ExpectNothingLostSilently(bool stored, const ImportWizardData& block)
    {
        if (moving_.otherFileSystem) {
            EXPECT_FALSE(stored) << "written into a file with no name left, the import is not told complete";
        }
        if (moving_.movedBack) {
            EXPECT_TRUE(test_support::MoveAsTheHost((folder_ / "moved").string(), (folder_ / "real").string()));
            EXPECT_EQ(PersonsOf(*database_), AllThere(stored)) << "the same handle reads what was stored";
        }
        database_.reset();
        const std::string log = test_support::ReadWholeFile(block.logPath);
        EXPECT_EQ(block.failed, stored ? 0u : 1u);
        if (stored) {
            const std::string read = SubstituteText(GetLanguageText("IMPORT_MESSAGE_PERSONS"),
                                                    {std::to_string(MadeFiles().personsImported)});
            EXPECT_NE(log.find(read), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(Refusal()), std::string::npos) << "the log says why, naming the file:\n" << log;
        }
        EXPECT_EQ(NextOpenOf(moving_.movedBack ? Real() : Moved()), AllThere(stored));
    }
    // The text of the import refused because the file is no longer at the name it was opened by.
    std::string Refusal() const { return SubstituteText(GetLanguageText("IMPORT_DATABASE_MOVED"), {openedAt_}); }

private:
    std::string Real() const { return (folder_ / "real" / "family.vdb").string(); }
    std::string Moved() const { return (folder_ / "moved" / "family.vdb").string(); }
    // Whether the import has written early: its journal is beside the file.
    bool JournalBegun() const { return std::filesystem::exists(Real() + TLV_JOURNAL_SUFFIX); }

    test_support::TestFolder folder_{"vestrada_moved_import_"};
    Moving moving_;
    bool moved_ = false;
    bool movedInTime_ = false;
    std::unique_ptr<Database> database_;
    std::string openedAt_;
};

} // namespace moved_during_import
