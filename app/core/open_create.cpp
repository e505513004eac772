#include "core/open_create.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/own_file.h"
#include "core/schema.h"
#include "engine/format.h"
#include "engine/tolvane_check.h"
#include "language/language_table.h"
#include "settings/settings.h"
#include "core/event_type.h"
#include "core/role.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/replacing_file.h"
#include "platform/same_file.h"

namespace {

constexpr std::int32_t EngineMemoryKilobytes = 2048;
constexpr std::uint8_t HeaderColumnCount = 12;
constexpr std::int32_t HeaderRecordId = 1;
constexpr std::size_t TitleSize = sizeof(DatabaseHeader::title);

DatabasePrompts* Prompts = nullptr;

void ShowError(void* owner, const char* key)
{
    if (Prompts != nullptr)
        Prompts->ShowError(owner, GetLanguageText(key));
}

// The error of a file that cannot be opened, naming the file where the text says "%s": the user may not know
// which file was taken (a recent database, one named on the command line).
void ShowFileError(void* owner, const char* key, const char* path)
{
    if (Prompts == nullptr)
        return;
    std::string text = GetLanguageText(key);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path != nullptr ? path : "");
    Prompts->ShowError(owner, text.c_str());
}

// The part of a path after its last folder separator, or the whole path. Both separators count: Windows
// takes '/' as well, and the native build knows no other.
const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* at = path; *at != 0; ++at) {
        if (*at == '\\' || *at == '/')
            name = at + 1;
    }
    return name;
}

bool HasFolder(const char* path)
{
    return FileNamePart(path) != path;
}

// The engine opens the file again by its path for every transaction, and the program reads it by its path for
// backups: a path that depends on the current folder (which every file dialog changes) would reach another
// file later. So a database is known by its full path, "." and ".." resolved.
std::string FullDatabasePath(const char* path)
{
    std::string full = platform::FullPathOf(path);
    return full.empty() ? std::string(path) : full;
}

// A file name of 4 to 42 characters without its last four (the extension); otherwise its first 39.
void SetTitleFromFileName(DatabaseHeader& header, const char* path)
{
    const char* name = FileNamePart(path);
    std::size_t length = std::strlen(name);
    std::size_t kept = length >= 4 && length <= 42 ? length - 4 : length;
    if (kept > TitleSize - 1)
        kept = TitleSize - 1;
    std::memset(header.title, 0, TitleSize);
    std::memcpy(header.title, name, kept);
}

// Looks the tables up and reads the header; false when the file is not a database of this program.
bool ReadHeader(Database& database)
{
    EngineTransaction transaction(database.file, TLV_READ);
    if (!transaction.Running())
        return false;
    LookUpTableIds(database);
    // A missing MAIN2 (0) is as fatal as a failed lookup (-1): nothing after this could be trusted.
    if (database.tableIds[TableMain2] <= 0 || !TableRowsFitSchema(database))
        return false;
    TableDefinition definition{};
    if (tlvGetTable(database.TableId(TableMain2), &definition, database.file) != 0 ||
        definition.columnCount != HeaderColumnCount)
        return false;
    // TableRowsFitSchema has made sure the header row fits the header.
    return tlvReadRecord(database.TableId(TableMain2), HeaderRecordId, &database.header, database.file) == 0;
}

// Asks before converting an older database; true when it may be opened.
bool OfferUpgrade(Database& database, void* owner, DatabaseUpgrade upgrade)
{
    if (Prompts == nullptr ||
        !Prompts->AskYesNo(owner, GetLanguageText("DATABASE_UPGRADE"), FileNamePart(database.path)))
        return false;
    Prompts->ShowWaitCursor(true);
    bool upgraded = upgrade(database);
    Prompts->ShowWaitCursor(false);
    if (!upgraded) {
        ShowError(owner, LanguageKey("DATABASE_UPGRADE_FAILED"));
        return false;
    }
    Prompts->ShowInformation(owner, GetLanguageText("DATABASE_UPGRADED"));
    return true;
}

// Fills a new file inside one read-write transaction; false when the engine fails anywhere.
bool FillNewDatabase(Database& database, const char* path, bool withStandardData)
{
    EngineTransaction transaction(database.file, TLV_READWRITE);
    if (!transaction.Running())
        return false;
    bool filled = AddSchemaTables(database);
    if (filled) {
        database.InitHeader();
        SetTitleFromFileName(database.header, path);
        std::int32_t main2 = database.TableId(TableMain2);
        filled = tlvNewID(main2, database.file) == HeaderRecordId &&
                 tlvWriteRecord(main2, HeaderRecordId, &database.header, database.file) == 0;
    }
    database.SetPath(path);
    if (filled && withStandardData)
        filled = SeedEventTypes(database) && SeedStandardRoles(database);
    if (!filled) {
        transaction.End(false);
        return false;
    }
    return transaction.End(true) == 0;
}

} // namespace

DatabasePrompts* SetDatabasePrompts(DatabasePrompts* prompts)
{
    DatabasePrompts* previous = Prompts;
    Prompts = prompts;
    return previous;
}

Database* OpenDatabase(void* owner, const char* givenPath, DatabaseUpgrade upgrade)
{
    const std::string fullPath = givenPath != nullptr ? FullDatabasePath(givenPath) : std::string();
    const char* path = givenPath != nullptr ? fullPath.c_str() : nullptr;
    // What writers of this file that were killed (a restore, a new database of that name) left beside it.
    if (path != nullptr)
        platform::RemoveLeftoversOf(fullPath);
    // A file of several names (hard links) is never written by the engine: a journal beside one name is not found
    // through another. A save cut short beside the name given is put back before the file is refused (the
    // engine's open does so, unless another copy of the program holds the file), so that whatever the user then
    // keeps or copies of it is whole.
    if (path != nullptr && platform::LinksOf(fullPath) > 1) {
        tlvCloseDatabase(tlvOpenDatabaseEx(path, 0));
        ShowFileError(owner, LanguageKey("DATABASE_SEVERAL_NAMES"), givenPath);
        return nullptr;
    }
    DatabaseFile* file = path != nullptr ? tlvOpenDatabaseEx(path, 0) : nullptr;
    if (file == nullptr) {
        // The engine keeps a second writer out (another copy of the program, say): that is no damaged file.
        bool inUse = path != nullptr && platform::FileExists(path) && platform::FileLock::HeldByAnother(path);
        ShowFileError(owner, LanguageKey(inUse ? "DATABASE_IN_USE" : "DATABASE_ERROR"), givenPath);
        return nullptr;
    }
    tlvSetMemory(EngineMemoryKilobytes, file);
    auto database = std::make_unique<Database>();
    database->file = file;
    database->kept.Keep(path, KeptDatabaseSuffixes);
    // The file the engine opened, not whatever the name leads to a moment later.
    database->identity = EngineFileIdentity(file);
    // A journal still beside the file after the open: the engine could not put back an interrupted save
    // here and shows the database as it was before that save, without letting it be changed.
    if (const std::string own = OwnFileName(*database);
        !own.empty() && platform::FileExists(own + TLV_JOURNAL_SUFFIX) && Prompts != nullptr)
        Prompts->ShowInformation(owner, GetLanguageText("DATABASE_RECOVERY_READ_ONLY"));

    if (!ReadHeader(*database)) {
        ShowFileError(owner, LanguageKey("DATABASE_ERROR"), path);
        return nullptr;
    }
    int version = database->header.version;
    if (version > DatabaseVersionNewest) {
        ShowFileError(owner, LanguageKey("DATABASE_VERSION_NEWER"), path);
        return nullptr;
    }
    if (version < OldestOpenableDatabaseVersion || (version < DatabaseVersionCreated && upgrade == nullptr)) {
        ShowFileError(owner, LanguageKey("DATABASE_VERSION_OLDER"), path);
        return nullptr;
    }
    database->SetPath(path);
    if (version < DatabaseVersionCreated && !OfferUpgrade(*database, owner, upgrade))
        return nullptr;

    if (CurrentSettings.general.BakChkOpen != 0 && Prompts != nullptr)
        Prompts->CheckBackupReminder(*database, owner, &CurrentSettings.general.BakChkOpen, "General", "BakChkOpen");
    return database.release();
}

DatabaseFileCheck CheckDatabaseFile(const char* path)
{
    DatabaseFile* file = path != nullptr ? tlvOpenDatabaseEx(path, 0) : nullptr;
    if (file == nullptr)
        return DatabaseFileCheck::NotADatabase;
    Database database;
    database.file = file;
    if (!ReadHeader(database) || database.header.version > DatabaseVersionNewest ||
        database.header.version < OldestOpenableDatabaseVersion)
        return DatabaseFileCheck::NotADatabase;
    EngineTransaction transaction(database.file, TLV_READ);
    if (!transaction.Running() || tlvCheckDatabase(database.file) != TLV_OK)
        return DatabaseFileCheck::Damaged;
    return DatabaseFileCheck::Sound;
}

namespace {

// Block `number` of the file, read whole into `block`; false when the file does not hold it.
bool ReadWholeBlock(platform::File& file, std::int32_t number, std::vector<std::uint8_t>& block)
{
    block.resize(tolvane::BlockSize);
    return file.ReadAt(static_cast<std::uint64_t>(number) * tolvane::BlockSize, block.data(), block.size()) ==
           tolvane::BlockSize;
}

// The page-map group of the table MAIN2 when it has the header's columns; -1 otherwise.
std::int32_t HeaderTableGroup(platform::File& file, const std::vector<std::uint8_t>& header, std::int32_t blocks)
{
    using namespace tolvane;
    const int version = GetU16(header.data() + header::Version);
    const int directory = version == FormatVersion ? header::Directory : header::OldDirectory;
    const std::int32_t slots = GetI16(header.data() + header::TableSlots);
    std::vector<std::uint8_t> block;
    for (std::int32_t first = 0; first < slots; first += DescriptorsPerBlock) {
        const std::int32_t number = GetI32(header.data() + directory + first / DescriptorsPerBlock * BlockNumberBytes);
        if (number == 0)
            continue;
        if (number < 2 || number >= blocks || !ReadWholeBlock(file, number, block))
            return -1;
        for (std::int32_t slot = first; slot < slots && slot < first + DescriptorsPerBlock; ++slot) {
            const std::uint8_t* descriptor = block.data() + (slot - first) * DescriptorSize;
            if (std::strncmp(reinterpret_cast<const char*>(descriptor + descriptor::Name), EngineTableName(TableMain2),
                             TableNameLength + 1) != 0)
                continue;
            if (descriptor[descriptor::ColumnCount] != HeaderColumnCount ||
                GetI16(descriptor + descriptor::RecordLength) != SlotWordSize + static_cast<int>(sizeof(DatabaseHeader)))
                return -1;
            const std::int32_t group = GetI32(descriptor + descriptor::Group);
            return group >= 0 && group < MaxGroups ? group : -1;
        }
    }
    return -1;
}

} // namespace

bool ReadsAsDatabaseFile(const char* path)
{
    using namespace tolvane;
    if (path == nullptr)
        return false;
    platform::File file = platform::File::Open(path, {platform::FileAccess::Read, platform::FileShare::Read});
    std::vector<std::uint8_t> header;
    if (!file.IsOpen() || !ReadWholeBlock(file, 0, header) ||
        std::strncmp(reinterpret_cast<const char*>(header.data() + header::Magic), header::MagicText,
                     sizeof header::MagicText) != 0)
        return false;
    const int version = GetU16(header.data() + header::Version);
    const std::int32_t blocks = GetI16(header.data() + header::BlockCount);
    if (version < OldestFormatVersion || version > FormatVersion || blocks < 2 ||
        file.Size() < static_cast<std::int64_t>(blocks) * BlockSize)
        return false;
    // Record 1 of MAIN2: the first entry of the first page map of its group, at the start of that block.
    const std::int32_t group = HeaderTableGroup(file, header, blocks);
    std::vector<std::uint8_t> block;
    if (group < 0 || !ReadWholeBlock(file, 1, block))
        return false;
    const std::int32_t pageMap = GetI32(block.data() + group * GroupBytes);
    if (pageMap < 2 || pageMap >= blocks || !ReadWholeBlock(file, pageMap, block))
        return false;
    const std::int32_t data = GetI32(block.data());
    if (data < 2 || data >= blocks || !ReadWholeBlock(file, data, block) || GetI32(block.data()) != LiveSlot)
        return false;
    DatabaseHeader record;
    std::memcpy(&record, block.data() + SlotWordSize, sizeof record);
    return record.version >= OldestOpenableDatabaseVersion && record.version <= DatabaseVersionNewest;
}

DatabaseBeside::DatabaseBeside() = default;

DatabaseBeside::~DatabaseBeside()
{
    Abandon();
}

Database* DatabaseBeside::Create(const char* givenPath, bool withStandardData, platform::WriteRefusal* refusal)
{
    Abandon();
    platform::WriteRefusal ignored = platform::WriteRefusal::None;
    platform::WriteRefusal& reason = refusal != nullptr ? *refusal : ignored;
    reason = platform::WriteRefusal::CannotMake;
    if (givenPath == nullptr || !HasFolder(givenPath))
        return nullptr;
    path_ = FullDatabasePath(givenPath);
    // Made beside the target and put in its place only when whole: a failure leaves the file that stood under
    // that name (the user agreed to replace it) as it was. The open database, or another file the program
    // keeps, is refused before anything is made.
    if (!made_.Claim(path_, EngineCompanionSuffixes)) {
        reason = made_.Refusal();
        return nullptr;
    }
    // The lock every open database holds, taken for the target: a file of that name that another handle has
    // open is never replaced (kept, as the guard found it), and nobody opens the target while it is put in place.
    lock_ = platform::FileLock::TakeForReplacing(path_);
    if (lock_.State() == platform::FileLockState::HeldElsewhere) {
        Abandon();
        reason = platform::WriteRefusal::Kept;
        return nullptr;
    }
    DatabaseFile* file = tlvCreateDatabaseEx(made_.TemporaryPath().c_str(), 0);
    if (file == nullptr) {
        Abandon();
        return nullptr;
    }
    tlvSetMemory(EngineMemoryKilobytes, file);
    database_ = std::make_unique<Database>();
    database_->file = file;
    if (!FillNewDatabase(*database_, path_.c_str(), withStandardData)) {
        Abandon();
        return nullptr;
    }
    reason = platform::WriteRefusal::None;
    return database_.get();
}

bool DatabaseBeside::Commit(platform::WriteRefusal* refusal)
{
    platform::WriteRefusal ignored = platform::WriteRefusal::None;
    platform::WriteRefusal& reason = refusal != nullptr ? *refusal : ignored;
    reason = platform::WriteRefusal::CannotMake;
    if (database_ == nullptr) {
        Abandon();
        return false;
    }
    database_.reset();
    // A journal of an earlier file of the target's name must never be played into the new one: it goes with
    // that file, and only when the new one takes its place.
    const bool placed = made_.Commit(TargetJournal);
    reason = placed ? platform::WriteRefusal::None : made_.Refusal();
    lock_.Release();
    return placed;
}

void DatabaseBeside::Abandon()
{
    database_.reset();
    made_.Abandon();
    lock_.Release();
}

Database* CreateDatabase(const char* givenPath, bool withStandardData, platform::WriteRefusal* refusal)
{
    DatabaseBeside made;
    if (made.Create(givenPath, withStandardData, refusal) == nullptr || !made.Commit(refusal))
        return nullptr;
    const std::string path = FullDatabasePath(givenPath);
    DatabaseFile* file = tlvOpenDatabaseEx(path.c_str(), 0);
    if (file == nullptr)
        return nullptr;
    tlvSetMemory(EngineMemoryKilobytes, file);
    auto database = std::make_unique<Database>();
    database->file = file;
    database->kept.Keep(path, KeptDatabaseSuffixes);
    database->identity = EngineFileIdentity(file);
    if (!ReadHeader(*database))
        return nullptr;
    database->SetPath(path.c_str());
    return database.release();
}
