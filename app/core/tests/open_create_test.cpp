#include "core/open_create.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "platform/same_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_language.h"
#include "tests/support/test_folder.h"

namespace {

// Opening is tested apart from the conversion itself (persons/upgrade.h): an agreed upgrade here fails
// the way one that cannot run does, and must leave the file as it was.
bool FailingUpgrade(Database&) { return false; }

constexpr const char* Texts = "DATABASE_ERROR=error\n"
                              "DATABASE_IN_USE=in use\n"
                              "DATABASE_SEVERAL_NAMES=several names: %s\n"
                              "DATABASE_RECOVERY_READ_ONLY=read-only recovery\n"
                              "DATABASE_VERSION_NEWER=newer\n"
                              "DATABASE_VERSION_OLDER=older\n"
                              "DATABASE_UPGRADE=upgrade?\n"
                              "DATABASE_UPGRADED=upgraded\n"
                              "DATABASE_UPGRADE_FAILED=not upgraded\n"
                              "STANDARD_ROLES=Witness, Godparent,,Officiant\n"
                              "EVENTTYPE1=Birth,1,birth,BIRT,,\n"
                              "EVENTTYPE2=Death,1,death,DEAT,,\n"
                              "ATTRIBUTETYPE1=Age,num,age,,{v},\n";

// What OpenDatabase said and asked, in order, with the answer the test gives to questions.
class RecordingPrompts : public DatabasePrompts {
public:
    void ShowError(void* owner, const char* text) override { Add("error", owner, text); }
    bool AskYesNo(void* owner, const char* text, const char* caption) override
    {
        Add("question", owner, text);
        captions.push_back(caption);
        return answerYes;
    }
    void ShowInformation(void* owner, const char* text) override { Add("information", owner, text); }
    void ShowWaitCursor(bool on) override { events.push_back(on ? "wait on" : "wait off"); }
    void CheckBackupReminder(Database& database, void* owner, std::int32_t* setting, const char* section,
                             const char* valueName) override
    {
        Add("backup", owner, database.path);
        reminderSetting = setting;
        reminderPlace = std::string(section) + "/" + valueName;
    }

    bool answerYes = false;
    std::vector<std::string> events;
    std::vector<std::string> captions;
    std::int32_t* reminderSetting = nullptr;
    std::string reminderPlace;
    void* lastOwner = nullptr;

private:
    void Add(const char* what, void* owner, const char* text)
    {
        events.push_back(std::string(what) + ": " + text);
        lastOwner = owner;
    }
};

class OpenCreateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousPrompts_ = SetDatabasePrompts(&prompts);
        previousBackupCheck_ = CurrentSettings.general.BakChkOpen;
        CurrentSettings.general.BakChkOpen = 0;
    }
    void TearDown() override
    {
        CurrentSettings.general.BakChkOpen = previousBackupCheck_;
        SetDatabasePrompts(previousPrompts_);
        std::error_code ignored;
        for (const std::filesystem::path& folder : folders_)
            std::filesystem::remove_all(folder, ignored);
    }

    std::string NewPath(const std::string& name)
    {
        std::filesystem::path folder = test_support::ClaimTestFolder("vestrada_open_");
        folders_.push_back(folder);
        return (folder / name).string();
    }

    // A new database whose header then says `version`.
    std::string DatabaseOfVersion(std::int16_t version)
    {
        std::string path = NewPath("versioned.vdb");
        std::unique_ptr<Database> database(CreateDatabase(path.c_str(), false));
        EXPECT_NE(database, nullptr);
        if (!database)
            return path;
        EngineTransaction transaction(database->file, TLV_READWRITE);
        database->header.version = version;
        EXPECT_EQ(tlvWriteRecord(database->TableId(TableMain2), 1, &database->header, database->file), 0);
        return path;
    }

    RecordingPrompts prompts;

private:
    test_support::ScopedLanguage language_{Texts};
    DatabasePrompts* previousPrompts_ = nullptr;
    std::int32_t previousBackupCheck_ = 0;
    std::vector<std::filesystem::path> folders_;
};

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RoleName(Database& database, std::int32_t id)
{
    char row[36] = {};
    if (tlvReadRecord(database.TableId(TableRole), id, row, database.file) != 0)
        return "<missing>";
    return std::string(row);
}

TEST_F(OpenCreateTest, CreateWritesSchemaHeaderAndStandardData)
{
    std::string path = NewPath("family.vdb");
    std::unique_ptr<Database> database(CreateDatabase(path.c_str(), true));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(std::string(database->path), path);
    database.reset();

    database.reset(OpenDatabase(nullptr, path.c_str(), FailingUpgrade));
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(prompts.events.empty());
    EXPECT_STREQ(database->header.title, "family");
    // Copied out first: the header is packed, and a reference to its fields would be misaligned.
    std::uint64_t created = database->header.created;
    std::uint64_t lastBackup = database->header.lastBackup;
    std::int16_t version = database->header.version;
    EXPECT_NE(created, 0u);
    EXPECT_EQ(lastBackup, 0u);
    EXPECT_EQ(version, 10200);
    // Tables are added in schema order, so ALIAS2 (number 24) is the ninth.
    EXPECT_EQ(database->tableIds[TableAlias2], 9);
    EXPECT_EQ(database->tableIds[TableEventOld], 0);

    EngineTransaction transaction(database->file, TLV_READ);
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableEventType), database->file), 3);
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 3);
    EXPECT_EQ(RoleName(*database, 1), "Witness");
    EXPECT_EQ(RoleName(*database, 2), " Godparent");
    EXPECT_EQ(RoleName(*database, 3), "Officiant");
}

TEST_F(OpenCreateTest, CreateWithoutStandardDataLeavesTypesAndRolesEmpty)
{
    std::string path = NewPath("bare.vdb");
    std::unique_ptr<Database> database(CreateDatabase(path.c_str(), false));
    ASSERT_NE(database, nullptr);
    EngineTransaction transaction(database->file, TLV_READ);
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableEventType), database->file), 0);
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 0);
    EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableMain2), database->file), 1);
}

TEST_F(OpenCreateTest, TitleComesFromTheFileName)
{
    struct Case {
        std::string fileName;
        std::string title;
    } cases[] = {
        {"smiths.vdb", "smiths"},
        {std::string(42, 'a'), std::string(38, 'a')},
        {std::string(50, 'b'), std::string(39, 'b')},
        {"abc", "abc"},
        {"abcd", ""},
    };
    for (const Case& c : cases) {
        std::string path = NewPath(c.fileName);
        std::unique_ptr<Database> database(CreateDatabase(path.c_str(), false));
        ASSERT_NE(database, nullptr) << c.fileName;
        EXPECT_EQ(std::string(database->header.title), c.title) << c.fileName;
    }
}

TEST_F(OpenCreateTest, CreateNeedsAFolderInThePath)
{
    EXPECT_EQ(CreateDatabase("nofolder.vdb", true), nullptr);
    EXPECT_FALSE(platform::FileExists("nofolder.vdb"));
    EXPECT_EQ(CreateDatabase(nullptr, true), nullptr);
}

// An engine failure anywhere after the file was made answers null and leaves no half-made file: where a file
// stood under the name (the user agreed to replace it), that file is left as it was.
TEST_F(OpenCreateTest, FailedCreationLeavesNoHalfMadeFileAndTheEarlierFileAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "Tolvane.dll keeps its own file layer, out of reach of the test's fault seam";
#endif
    std::string probe = NewPath("probe.vdb");
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    DatabaseFile* file = tlvCreateDatabaseEx(probe.c_str(), 0);
    ASSERT_NE(file, nullptr);
    int engineCreate = platform::MutatingFileOperations();
    tlvCloseDatabase(file);
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    delete CreateDatabase(probe.c_str(), true);
    int wholeCreate = platform::MutatingFileOperations();
    ASSERT_GT(wholeCreate, engineCreate);

    for (const char* earlier : {"", "the file that stood there"}) {
        int refused = 0;
        for (int n = engineCreate + 1; n <= wholeCreate; ++n) {
            std::string path = NewPath("failing.vdb");
            platform::ReplaceConsent consent;
            if (*earlier != '\0') {
                std::ofstream(path, std::ios::binary) << earlier;
                consent.Give(path); // the user agreed to replace it
            }
            platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, n);
            std::unique_ptr<Database> database(CreateDatabase(path.c_str(), true));
            platform::SetFileFault(platform::FileFaultMode::Off, 0);
            EXPECT_FALSE(platform::FileExists(platform::ReplacingPathOf(path))) << "after failing operation " << n;
            if (database == nullptr) {
                ++refused;
                if (*earlier == '\0')
                    EXPECT_FALSE(platform::FileExists(path)) << "after failing operation " << n;
                else
                    EXPECT_EQ(std::string(FileBytes(path).data(), FileBytes(path).size()), earlier)
                        << "after failing operation " << n;
                continue;
            }
            // A failure the engine got over must still leave a whole database.
            database.reset();
            database.reset(OpenDatabase(nullptr, path.c_str(), FailingUpgrade));
            ASSERT_NE(database, nullptr) << "after failing operation " << n;
            EngineTransaction transaction(database->file, TLV_READ);
            EXPECT_EQ(tlvNumberOfRecords(database->TableId(TableRole), database->file), 3);
        }
        EXPECT_GT(refused, 0);
    }
}

// A journal beside the file that a new database replaces goes with that file, and only when the new one takes
// its place: never played into the new database, never lost while the earlier file stays.
TEST_F(OpenCreateTest, AJournalOfTheEarlierFileGoesOnlyWithIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Tolvane.dll keeps its own file layer, out of reach of the test's fault seam";
#endif
    const std::string path = NewPath("family.vdb");
    const std::string journal = path + TLV_JOURNAL_SUFFIX;
    const auto create = [&] {
        std::ofstream(path, std::ios::binary) << "the earlier file";
        std::ofstream(journal, std::ios::binary) << "its journal";
        const platform::ReplaceConsent consent(path);
        return std::unique_ptr<Database>(CreateDatabase(path.c_str(), false)) != nullptr;
    };
    platform::SetFileFault(platform::FileFaultMode::Off, 0);
    ASSERT_TRUE(create());
    EXPECT_FALSE(platform::FileExists(journal));
    const int operations = platform::MutatingFileOperations();
    for (int n = 1; n <= operations; ++n) {
        platform::SetFileFault(platform::FileFaultMode::FailOnlyNth, n);
        const bool created = create();
        platform::SetFileFault(platform::FileFaultMode::Off, 0);
        platform::RemoveLeftoversOf(path);
        if (created) {
            EXPECT_FALSE(platform::FileExists(journal)) << "after failing operation " << n;
            continue;
        }
        const std::vector<char> earlier = FileBytes(path), kept = FileBytes(journal);
        EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "the earlier file") << "after failing operation " << n;
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "its journal") << "after failing operation " << n;
    }
}

TEST_F(OpenCreateTest, VersionGates)
{
    struct Case {
        std::int16_t version;
        bool opens;
        std::vector<std::string> events;
    } cases[] = {
        {10403, true, {}},
        {10200, true, {}},
        {10404, false, {"error: newer"}},
        {96, false, {"error: older"}},
        {97, false, {"question: upgrade?"}},
        {10199, false, {"question: upgrade?"}},
    };
    for (const Case& c : cases) {
        std::string path = DatabaseOfVersion(c.version);
        // Told from its bytes alone as a database of a version this program opens (or upgrades).
        EXPECT_EQ(ReadsAsDatabaseFile(path.c_str()), c.version >= 97 && c.version <= 10403) << c.version;
        prompts.events.clear();
        std::unique_ptr<Database> database(OpenDatabase(&prompts, path.c_str(), FailingUpgrade));
        EXPECT_EQ(database != nullptr, c.opens) << c.version;
        EXPECT_EQ(prompts.events, c.events) << c.version;
        if (!c.events.empty()) {
            EXPECT_EQ(prompts.lastOwner, &prompts);
        }
        if (database) {
            EXPECT_EQ(std::string(database->path), path);
        }
    }
}

TEST_F(OpenCreateTest, RefusedUpgradeLeavesTheFileAsItWas)
{
    std::string path = DatabaseOfVersion(97);
    std::vector<char> before = FileBytes(path);
    ASSERT_FALSE(before.empty());
    prompts.answerYes = false;
    EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), FailingUpgrade), nullptr);
    ASSERT_EQ(prompts.captions.size(), 1u);
    EXPECT_EQ(prompts.captions[0], "versioned.vdb");
    EXPECT_EQ(prompts.events, std::vector<std::string>({"question: upgrade?"}));
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(OpenCreateTest, WithoutAnUpgradeAnOlderVersionIsRefusedUnasked)
{
    std::string path = DatabaseOfVersion(10199);
    std::vector<char> before = FileBytes(path);
    prompts.answerYes = true;
    EXPECT_EQ(OpenDatabase(&prompts, path.c_str(), nullptr), nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>({"error: older"}));
    EXPECT_EQ(FileBytes(path), before);
    // The current version needs none.
    std::unique_ptr<Database> current(OpenDatabase(&prompts, DatabaseOfVersion(10403).c_str(), nullptr));
    EXPECT_NE(current, nullptr);
}

// The conversion of older tables is not there yet: Yes must not report an upgrade that never ran, nor open
// the old tables as if they were current.
TEST_F(OpenCreateTest, AgreedUpgradeThatCannotRunIsReportedAndChangesNothing)
{
    std::string path = DatabaseOfVersion(9000);
    std::vector<char> before = FileBytes(path);
    prompts.answerYes = true;
    EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), FailingUpgrade), nullptr);
    EXPECT_EQ(prompts.events,
              std::vector<std::string>({"question: upgrade?", "wait on", "wait off", "error: not upgraded"}));
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(OpenCreateTest, FilesThatAreNoDatabasesAreRefused)
{
    // Each is told to be no database from its bytes alone as well.
    std::string missing = NewPath("missing.vdb");
    EXPECT_EQ(OpenDatabase(nullptr, missing.c_str(), FailingUpgrade), nullptr);
    EXPECT_FALSE(ReadsAsDatabaseFile(missing.c_str()));

    std::string text = NewPath("text.vdb");
    std::ofstream(text, std::ios::binary) << std::string(20000, 'x');
    EXPECT_EQ(OpenDatabase(nullptr, text.c_str(), FailingUpgrade), nullptr);
    EXPECT_FALSE(ReadsAsDatabaseFile(text.c_str()));

    // A database of the engine without the table MAIN2.
    std::string noMain = NewPath("nomain.vdb");
    {
        DatabaseFile* file = tlvCreateDatabaseEx(noMain.c_str(), 0);
        ASSERT_NE(file, nullptr);
        ColumnDefinition column{TLV_TEXT, 0, 32, 0, 0};
        TableDefinition table{"OTHER", &column, 1, 0};
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, file), 0);
        EXPECT_GT(tlvAddTable(&table, file), 0);
        tlvEndTransaction(1, file);
        tlvCloseDatabase(file);
    }
    EXPECT_EQ(OpenDatabase(nullptr, noMain.c_str(), FailingUpgrade), nullptr);
    EXPECT_FALSE(ReadsAsDatabaseFile(noMain.c_str()));

    // MAIN2 with 11 columns, and MAIN2 with 12 columns but no header record.
    for (std::uint8_t columns : {11, 12}) {
        std::string path = NewPath("main" + std::to_string(columns) + ".vdb");
        DatabaseFile* file = tlvCreateDatabaseEx(path.c_str(), 0);
        ASSERT_NE(file, nullptr);
        std::vector<ColumnDefinition> definitions(columns, ColumnDefinition{TLV_BYTE, 0, 8, 0, 0});
        TableDefinition table{"MAIN2", definitions.data(), columns, 0};
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, file), 0);
        EXPECT_GT(tlvAddTable(&table, file), 0);
        tlvEndTransaction(1, file);
        tlvCloseDatabase(file);
        EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), FailingUpgrade), nullptr) << int(columns);
        EXPECT_FALSE(ReadsAsDatabaseFile(path.c_str())) << int(columns);
    }

    EXPECT_EQ(prompts.events, std::vector<std::string>(5, "error: error"));
}

// A database is told from its bytes without anything made, played back or removed beside it: a journal of a
// save cut short stays as it is, and the file too; a file cut short, or one its first block only holds, reads as
// no database.
TEST_F(OpenCreateTest, ADatabaseIsToldFromItsBytesAlone)
{
    std::string path = NewPath("family.vdb");
    std::unique_ptr<Database>(CreateDatabase(path.c_str(), true)).reset();
    const std::vector<char> bytes = FileBytes(path);
    const std::string journal = path + "-journal";
    std::ofstream(journal, std::ios::binary) << std::string(100, 'j');
    const std::vector<char> journalBytes = FileBytes(journal);
    EXPECT_TRUE(ReadsAsDatabaseFile(path.c_str()));
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(FileBytes(journal), journalBytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()), {}), 2)
        << "nothing made beside it";
    for (const std::size_t length : {bytes.size() - 1, std::size_t {8192}}) {
        const std::string cut = NewPath("cut.vdb");
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(length));
        EXPECT_FALSE(ReadsAsDatabaseFile(cut.c_str())) << length;
    }
}

// A database that another handle has open (another copy of the program) is refused as in use, and opens
// once that handle is gone: two writers never share one file.
TEST_F(OpenCreateTest, ADatabaseOpenElsewhereIsInUse)
{
    std::string path = NewPath("shared.vdb");
    std::unique_ptr<Database> first(CreateDatabase(path.c_str(), true));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), FailingUpgrade), nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>{"error: in use"});
    first.reset();
    std::unique_ptr<Database> second(OpenDatabase(nullptr, path.c_str(), FailingUpgrade));
    EXPECT_NE(second, nullptr);
}

// A database whose file has a second name of its own (a hard link) is not opened, through either name, and the
// user is told why and what to do; the file is left byte for byte. Once one name is left it opens.
TEST_F(OpenCreateTest, ADatabaseOfSeveralNamesIsNotOpened)
{
    const std::string path = NewPath("named.vdb");
    std::unique_ptr<Database>(CreateDatabase(path.c_str(), true)).reset();
    const std::string hard = NewPath("other.vdb");
    std::filesystem::create_hard_link(path, hard);
    const std::vector<char> bytes = FileBytes(path);
    for (const std::string& name : {path, hard}) {
        prompts.events.clear();
        EXPECT_EQ(OpenDatabase(nullptr, name.c_str(), FailingUpgrade), nullptr) << name;
        EXPECT_EQ(prompts.events, std::vector<std::string>{"error: several names: " + name});
        EXPECT_EQ(FileBytes(path), bytes);
    }
    std::filesystem::remove(path);
    prompts.events.clear();
    std::unique_ptr<Database> database(OpenDatabase(nullptr, hard.c_str(), FailingUpgrade));
    EXPECT_NE(database, nullptr);
    EXPECT_TRUE(prompts.events.empty());
}

// A table of rows beside the program's, as large as a real family's records (two rows to a block), each with
// its number under an index: a save that rewrites them all changes more blocks than a small cache holds.
struct BulkRow {
    std::int32_t number;
    char text[4000];
};
static_assert(sizeof(BulkRow) == 4004, "laid out as the table's row");
constexpr std::int32_t BulkRows = 600;

BulkRow MakeBulkRow(std::int32_t id, bool rewritten)
{
    BulkRow row{};
    row.number = rewritten ? -id : id;
    std::memset(row.text, rewritten ? 'n' : 'o', sizeof row.text - 1);
    return row;
}

// The bulk table as it reads: "old" when every row is as first written, "new" when every one was rewritten,
// else "mixed".
std::string BulkState(DatabaseFile* file)
{
    const std::int32_t table = tlvGetTableID("BULK", file);
    int old = 0;
    int rewritten = 0;
    for (std::int32_t id = 1; id <= BulkRows; ++id) {
        BulkRow row{};
        if (tlvReadRecord(table, id, &row, file) != 0)
            return "mixed";
        const std::int32_t found = tlvFindNextRecord(0, table, 1, &row.number, file);
        const BulkRow first = MakeBulkRow(id, false);
        const BulkRow second = MakeBulkRow(id, true);
        if (std::memcmp(&row, &first, sizeof row) == 0 && found == id)
            ++old;
        else if (std::memcmp(&row, &second, sizeof row) == 0 && found == id)
            ++rewritten;
    }
    return old == BulkRows ? "old" : rewritten == BulkRows ? "new" : "mixed";
}

// The writer of AnInterruptedSaveIsPutBackBeforeAFileOfSeveralNamesIsRefused, in a process of its own: opens the
// database at `path` with a small cache, begins a save, gives the file the second name `hardLink` meanwhile
// (another program did), and dies before the save's commit (exit status 77): the title changed and the bulk
// rows rewritten until its journal shows that the file was written early, and a few more.
void DieInASaveWhileAHardLinkComes(const std::string& path, const std::string& hardLink)
{
    DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0);
    if (file == nullptr)
        std::_Exit(1);
    tlvSetMemory(16, file);
    if (tlvStartTransaction(TLV_READWRITE, file) != 0)
        std::_Exit(1);
    std::error_code error;
    std::filesystem::create_hard_link(path, hardLink, error);
    if (error)
        std::_Exit(2);
    const std::int32_t main2 = tlvGetTableID("MAIN2", file);
    const std::int32_t bulk = tlvGetTableID("BULK", file);
    DatabaseHeader header{};
    if (main2 <= 0 || bulk <= 0 || tlvReadRecord(main2, 1, &header, file) != 0)
        std::_Exit(3);
    std::snprintf(header.title, sizeof header.title, "Cut short");
    if (tlvWriteRecord(main2, 1, &header, file) != 0)
        std::_Exit(4);
    const std::string journal = platform::RealPathOf(path) + TLV_JOURNAL_SUFFIX;
    for (std::int32_t id = 1, more = 20; id <= BulkRows && more > 0; ++id) {
        const BulkRow row = MakeBulkRow(id, true);
        if (tlvWriteRecord(bulk, id, &row, file) != 0)
            std::_Exit(5);
        if (platform::FileExists(journal))
            --more;
    }
    std::_Exit(platform::FileExists(journal) ? 77 : 6);
}

// A save cut short while the file got a second name of its own (a hard link) is put back before the file is
// refused, through the name the save was written through: then every way out that the refusal offers gives the
// database whole, as its last save left it. (A save written through the other name leaves its journal there,
// found only when the file is opened through that name.)
TEST_F(OpenCreateTest, AnInterruptedSaveIsPutBackBeforeAFileOfSeveralNamesIsRefused)
{
    const struct {
        const char* what;
        // Does what the refusal offers and answers the name to open then.
        std::string (*wayOut)(const std::string& path, const std::string& hard, const std::string& copy);
    } ways[] = {
        {"the other name removed",
         [](const std::string& path, const std::string& hard, const std::string&) {
             std::filesystem::remove(hard);
             return path;
         }},
        {"the file copied, the copy opened",
         [](const std::string& path, const std::string&, const std::string& copy) {
             std::filesystem::copy_file(path, copy);
             return copy;
         }},
        {"the first name removed, the other opened",
         [](const std::string& path, const std::string& hard, const std::string&) {
             std::filesystem::remove(path);
             return hard;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        const std::string path = NewPath("family.vdb");
        const std::string hard = NewPath("other.vdb");
        const std::string copy = NewPath("copy.vdb");
        {
            std::unique_ptr<Database> made(CreateDatabase(path.c_str(), true));
            ASSERT_NE(made, nullptr);
            EngineTransaction transaction(made->file, TLV_READWRITE);
            ColumnDefinition columns[] = {{TLV_INT32, 0, 1, 1, 0},
                                          {TLV_TEXT, 0, static_cast<std::uint16_t>(sizeof(BulkRow::text)), 0, 0}};
            TableDefinition table{"BULK", columns, 2, 0};
            const std::int32_t bulk = tlvAddTable(&table, made->file);
            ASSERT_GT(bulk, 0);
            for (std::int32_t id = 1; id <= BulkRows; ++id) {
                const BulkRow row = MakeBulkRow(id, false);
                ASSERT_EQ(tlvNewID(bulk, made->file), id);
                ASSERT_EQ(tlvWriteRecord(bulk, id, &row, made->file), 0);
            }
            std::snprintf(made->header.title, sizeof made->header.title, "Last save");
            ASSERT_EQ(tlvWriteRecord(made->TableId(TableMain2), 1, &made->header, made->file), 0);
            ASSERT_EQ(transaction.End(true), 0);
        }
        const std::vector<char> saved = FileBytes(path);
        ASSERT_EQ(test_support::StatusOfAChild("VESTRADA_SEVERAL_NAMES_CHILD", path + "|" + hard, "SeveralNamesChild.*",
                                               [&] { DieInASaveWhileAHardLinkComes(path, hard); }),
                  77);
        const std::string journal = platform::RealPathOf(path) + TLV_JOURNAL_SUFFIX;
        ASSERT_TRUE(platform::FileExists(journal));
        ASSERT_NE(FileBytes(path), saved) << "the save wrote early before the writer died";

        prompts.events.clear();
        EXPECT_EQ(OpenDatabase(nullptr, path.c_str(), FailingUpgrade), nullptr);
        EXPECT_EQ(prompts.events, std::vector<std::string>{"error: several names: " + path});
        EXPECT_FALSE(platform::FileExists(journal)) << "the interrupted save is put back";
        EXPECT_EQ(platform::LinksOf(path), 2u) << "and nothing else is changed";

        const std::string opened = way.wayOut(path, hard, copy);
        EXPECT_EQ(CheckDatabaseFile(opened.c_str()), DatabaseFileCheck::Sound);
        std::unique_ptr<Database> database(OpenDatabase(nullptr, opened.c_str(), FailingUpgrade));
        ASSERT_NE(database, nullptr);
        EXPECT_STREQ(database->header.title, "Last save");
        EngineTransaction transaction(database->file, TLV_READWRITE);
        ASSERT_TRUE(transaction.Running()) << "written again";
        EXPECT_EQ(BulkState(database->file), "old") << "nothing of the save cut short";
        std::snprintf(database->header.title, sizeof database->header.title, "Saved again");
        EXPECT_EQ(tlvWriteRecord(database->TableId(TableMain2), 1, &database->header, database->file), 0);
        EXPECT_EQ(transaction.End(true), 0);
    }
}

#ifndef _WIN32
// A database with an interrupted save beside it, on media that cannot be written, opens as it was before that
// save, and the user is told why it cannot be changed. (Natively only: the Windows build's engine DLL keeps its
// own copy of the file layer, which the test's refusal to write does not reach.)
TEST_F(OpenCreateTest, AnInterruptedSaveOnReadOnlyMediaOpensReadOnly)
{
    std::string path = NewPath("readonly.vdb");
    std::unique_ptr<Database>(CreateDatabase(path.c_str(), true)).reset();
    // A journal cut short while it was written: the file itself was never touched.
    std::ofstream(path + "-journal", std::ios::binary) << std::string(100, 'j');
    platform::RefuseWritingTo(path);
    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), FailingUpgrade));
    platform::RefuseWritingTo("");
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>{"information: read-only recovery"});
    EXPECT_TRUE(platform::FileExists(path + "-journal")) << "left for a recovery where the file can be written";
    database.reset();

    // Opened through a link, the journal beside the file itself is found, and so is the reason to say so.
    const std::string link = NewPath("link.vdb");
    std::filesystem::create_symlink(path, link);
    prompts.events.clear();
    platform::RefuseWritingTo(path);
    database.reset(OpenDatabase(nullptr, link.c_str(), FailingUpgrade));
    platform::RefuseWritingTo("");
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>{"information: read-only recovery"});
    EXPECT_FALSE(platform::FileExists(link + "-journal"));
}
#endif

// The engine hands over a row at the length the file records, into a record buffer sized by the schema: a
// file whose rows are longer than the program's records (a header row far longer than the header, a person
// row with a column too many) is refused before anything is read.
TEST_F(OpenCreateTest, RowsLongerThanTheProgramsRecordsAreRefused)
{
    std::string oversizedHeader = NewPath("oversized.vdb");
    {
        DatabaseFile* file = tlvCreateDatabaseEx(oversizedHeader.c_str(), 0);
        ASSERT_NE(file, nullptr);
        std::vector<ColumnDefinition> definitions(12, ColumnDefinition{TLV_BYTE, 0, 600, 0, 0});
        TableDefinition table{"MAIN2", definitions.data(), 12, 0};
        ASSERT_EQ(tlvStartTransaction(TLV_READWRITE, file), 0);
        std::int32_t id = tlvAddTable(&table, file);
        ASSERT_GT(id, 0);
        std::vector<std::uint8_t> row(12 * 600, 0x41);
        row[168] = 0xA3; // version 10403, little-endian
        row[169] = 0x28;
        ASSERT_EQ(tlvNewID(id, file), 1);
        ASSERT_EQ(tlvWriteRecord(id, 1, row.data(), file), 0);
        tlvEndTransaction(1, file);
        tlvCloseDatabase(file);
    }
    EXPECT_EQ(OpenDatabase(nullptr, oversizedHeader.c_str(), FailingUpgrade), nullptr);

    std::string widePerson = NewPath("wideperson.vdb");
    {
        std::unique_ptr<Database> database(CreateDatabase(widePerson.c_str(), false));
        ASSERT_NE(database, nullptr);
        const SchemaTable* person = FindSchemaTable(TablePerson);
        ASSERT_NE(person, nullptr);
        std::vector<ColumnDefinition> columns;
        for (int c = 0; c < person->columnCount; ++c)
            columns.push_back(ColumnDefinition{person->columns[c].type, 0, person->columns[c].count, 0, 0});
        columns.push_back(ColumnDefinition{TLV_TEXT, 0, 200, 0, 0});
        TableDefinition table{"PERSON", columns.data(), static_cast<std::uint8_t>(columns.size()), 0};
        EngineTransaction transaction(database->file, TLV_READWRITE);
        ASSERT_EQ(tlvDeleteTable(database->TableId(TablePerson), database->file), 0);
        ASSERT_GT(tlvAddTable(&table, database->file), 0);
    }
    EXPECT_EQ(OpenDatabase(nullptr, widePerson.c_str(), FailingUpgrade), nullptr);

    EXPECT_EQ(prompts.events, std::vector<std::string>(2, "error: error"));
}

// The current folder for the length of a scope.
class CurrentFolder {
public:
    CurrentFolder() : previous_(std::filesystem::current_path()) {}
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder() { std::filesystem::current_path(previous_); }
    void Enter(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }

private:
    std::filesystem::path previous_;
};

// The engine reaches the file by its path again for every transaction, and a backup reads it by its path. A
// database opened or made under a path that depends on the current folder stays that file when the folder
// changes (every file dialog changes it), and a file of the same name in the new folder is never touched.
TEST_F(OpenCreateTest, ADatabaseStaysItsFileWhenTheCurrentFolderChanges)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(NewPath("family.vdb")).parent_path();
    fs::create_directory(folder / "sub");
    fs::create_directory(folder / "elsewhere");
    std::unique_ptr<Database>(CreateDatabase((folder / "family.vdb").string().c_str(), false)).reset();
    const std::string namesake = (folder / "elsewhere" / "family.vdb").string();
    std::unique_ptr<Database>(CreateDatabase(namesake.c_str(), false)).reset();
    const std::vector<char> namesakeBytes = FileBytes(namesake);

    struct Case {
        const char* spelling;
        bool create;
    };
    const Case cases[] = {
        {"family.vdb", false},
        {"./family.vdb", false},
        {"sub/../family.vdb", false},
        {"./made.vdb", true},
    };
    for (const Case& c : cases) {
        const std::string file = (folder / fs::path(c.spelling).filename()).string();
        CurrentFolder current;
        current.Enter(folder);
        std::unique_ptr<Database> database(c.create ? CreateDatabase(c.spelling, false)
                                                    : OpenDatabase(nullptr, c.spelling, FailingUpgrade));
        ASSERT_NE(database, nullptr) << c.spelling;
        current.Enter(folder / "elsewhere");
        EXPECT_TRUE(platform::SameFile(database->path, file)) << c.spelling << " kept as " << database->path;
        {
            EngineTransaction transaction(database->file, TLV_READWRITE);
            EXPECT_TRUE(transaction.Running()) << c.spelling;
            std::snprintf(database->header.title, sizeof database->header.title, "%s", c.spelling);
            EXPECT_EQ(tlvWriteRecord(database->TableId(TableMain2), 1, &database->header, database->file), 0);
            EXPECT_EQ(transaction.End(true), 0) << c.spelling;
        }
        database.reset();
        std::unique_ptr<Database> reopened(OpenDatabase(nullptr, file.c_str(), FailingUpgrade));
        ASSERT_NE(reopened, nullptr) << c.spelling;
        EXPECT_STREQ(reopened->header.title, c.spelling);
    }
    EXPECT_EQ(FileBytes(namesake), namesakeBytes);
    EXPECT_TRUE(prompts.events.empty());
}

TEST_F(OpenCreateTest, BackupReminderRunsOnlyWhenTheSettingIsOn)
{
    std::string path = DatabaseOfVersion(10403);
    std::unique_ptr<Database> database(OpenDatabase(&prompts, path.c_str(), FailingUpgrade));
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(prompts.events.empty());
    database.reset();

    CurrentSettings.general.BakChkOpen = 1;
    database.reset(OpenDatabase(&prompts, path.c_str(), FailingUpgrade));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(prompts.events, std::vector<std::string>({"backup: " + path}));
    EXPECT_EQ(prompts.lastOwner, &prompts);
    EXPECT_EQ(prompts.reminderSetting, &CurrentSettings.general.BakChkOpen);
    EXPECT_EQ(prompts.reminderPlace, "General/BakChkOpen");
}

#ifdef _WIN32
// The writer of AnInterruptedSaveIsPutBackBeforeAFileOfSeveralNamesIsRefused, run as its own process.
TEST(SeveralNamesChild, DiesInASaveWhileAHardLinkComes)
{
    const std::vector<std::string> fields = test_support::PlanFrom("VESTRADA_SEVERAL_NAMES_CHILD");
    if (fields.empty())
        GTEST_SKIP() << "only as the writer of AnInterruptedSaveIsPutBackBeforeAFileOfSeveralNamesIsRefused";
    ASSERT_EQ(fields.size(), 2u);
    DieInASaveWhileAHardLinkComes(fields[0], fields[1]);
}
#endif

} // namespace
