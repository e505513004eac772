#include "exchange/backup.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "core/open_create.h"
#include "core/own_file.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/little_endian.h"
#include "platform/replacing_file.h"
#include "platform/same_file.h"

namespace {

constexpr std::int32_t HeaderRecordId = 1;
// The blocks the database streams through: large enough that zlib compresses them without copying them first,
// small enough to keep memory flat.
constexpr std::size_t StreamBlock = 64 * 1024;
constexpr unsigned GzipBuffer = 128 * 1024;
constexpr std::size_t PathOffset = 4;
constexpr std::size_t TimeOffset = PathOffset + BackupPathSize;
static_assert(TimeOffset + sizeof(platform::LocalTime) == BackupHeaderSize, "the header ends with the time");
// Two seconds of FILETIME steps.
constexpr std::uint64_t ReminderSlack = 2ull * 10000000u;

// A gzip file open for reading or writing, closed on every path out.
class GzipFile {
public:
    GzipFile(const std::string& path, const char* mode) : file_(gzopen(path.c_str(), mode)) {}
    GzipFile(const GzipFile&) = delete;
    GzipFile& operator=(const GzipFile&) = delete;
    ~GzipFile() { Close(); }
    gzFile get() const { return file_; }
    bool IsOpen() const { return file_ != nullptr; }
    // Z_OK when everything written reached the file, or when the stream read was whole and checked.
    int Close()
    {
        if (file_ == nullptr)
            return Z_STREAM_ERROR;
        const int result = gzclose(file_);
        file_ = nullptr;
        return result;
    }

private:
    gzFile file_;
};

// Reads exactly `size` bytes; false when the stream ends or fails first.
bool ReadExactly(gzFile file, std::uint8_t* bytes, unsigned size)
{
    return gzread(file, bytes, size) == static_cast<int>(size);
}

BackupResult StreamDatabase(platform::File& database, gzFile backup, const platform::LocalTime& time,
                            const std::string& databasePath)
{
    BackupHeader header;
    std::snprintf(header.originPath, sizeof header.originPath, "%s", databasePath.c_str());
    header.time = time;
    std::uint8_t bytes[BackupHeaderSize];
    EncodeBackupHeader(header, bytes);
    if (gzbuffer(backup, GzipBuffer) != 0 || gzwrite(backup, bytes, BackupHeaderSize) != static_cast<int>(BackupHeaderSize))
        return BackupResult::WriteFailed;
    // Every byte the file holds as the backup begins, and no other: a read that fails or ends early is a failed
    // backup, never a short last block.
    const std::int64_t size = database.Size();
    if (size < 0)
        return BackupResult::ReadFailed;
    std::vector<std::uint8_t> block(StreamBlock);
    for (std::uint64_t offset = 0; offset < static_cast<std::uint64_t>(size);) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(StreamBlock, size - offset));
        const std::int64_t read = database.ReadAt(offset, block.data(), want);
        if (read != static_cast<std::int64_t>(want))
            return BackupResult::ReadFailed;
        if (gzwrite(backup, block.data(), static_cast<unsigned>(want)) != static_cast<int>(want))
            return BackupResult::WriteFailed;
        offset += want;
    }
    return BackupResult::Written;
}

} // namespace

void EncodeBackupHeader(const BackupHeader& header, std::uint8_t (&bytes)[BackupHeaderSize])
{
    std::memset(bytes, 0, sizeof bytes);
    platform::PutU32(bytes, BackupHeaderSize);
    std::memcpy(bytes + PathOffset, header.originPath, strnlen(header.originPath, BackupPathSize - 1));
    const std::uint16_t fields[] = {header.time.year, header.time.month,  header.time.dayOfWeek,
                                    header.time.day,  header.time.hour,   header.time.minute,
                                    header.time.second, header.time.milliseconds};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        platform::PutU16(bytes + TimeOffset + 2 * i, fields[i]);
}

bool DecodeBackupHeader(const std::uint8_t (&bytes)[BackupHeaderSize], BackupHeader& header)
{
    if (platform::GetU32(bytes) != BackupHeaderSize)
        return false;
    header = BackupHeader {};
    const char* path = reinterpret_cast<const char*>(bytes + PathOffset);
    std::memcpy(header.originPath, path, strnlen(path, BackupPathSize - 1));
    std::uint16_t* fields[] = {&header.time.year, &header.time.month,  &header.time.dayOfWeek,
                               &header.time.day,  &header.time.hour,   &header.time.minute,
                               &header.time.second, &header.time.milliseconds};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = platform::GetU16(bytes + TimeOffset + 2 * i);
    return true;
}

std::string DefaultBackupPath(const std::string& databasePath)
{
    const std::size_t nameStart = databasePath.find_last_of("\\/") + 1; // 0 when there is no folder
    const std::size_t dot = databasePath.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    return (hasExtension ? databasePath.substr(0, dot) : databasePath) + ".vbk";
}

namespace {

// Writes the backup of the file at `readName`, which must be the file of `identity` where that is known, naming
// `origin` in its header.
BackupResult WriteBackup(const std::string& readName, const platform::same_file_detail::Identity& identity,
                         const std::string& origin, const std::string& backupPath, const platform::LocalTime& time)
{
    // The database is a file the program works on while it is backed up: no backup is written over it or its
    // companions, and the open database, or any other file the program keeps, is refused as well.
    const platform::KeptFile reading(readName, KeptDatabaseSuffixes);
    platform::ReplacingFile output;
    if (!output.Claim(backupPath))
        return output.Refusal() == platform::WriteRefusal::Kept ? BackupResult::SameFile : BackupResult::CannotCreate;
    // Held unshared while it is read: nobody writes it meanwhile. The open database is backed up, not another
    // file that has come under its name since it was opened.
    platform::File database;
    switch (OpenFileOfIdentity(readName, identity, {platform::FileAccess::Read, platform::FileShare::None}, database)) {
    case OwnFileOpening::Opened:
        break;
    case OwnFileOpening::Moved:
        return BackupResult::Moved;
    case OwnFileOpening::Failed:
        return BackupResult::ReadFailed;
    }
    if (platform::FileExists(backupPath)) {
        platform::File probe = platform::File::Open(backupPath, {platform::FileAccess::Read, platform::FileShare::None});
        if (!probe.IsOpen())
            return BackupResult::CannotCreate;
    }
    GzipFile backup(output.TemporaryPath(), "wb");
    if (!backup.IsOpen())
        return BackupResult::CannotCreate;
    BackupResult result = StreamDatabase(database, backup.get(), time, origin);
    if (backup.Close() != Z_OK && result == BackupResult::Written)
        result = BackupResult::WriteFailed;
    if (result == BackupResult::Written && !output.Commit())
        result = BackupResult::WriteFailed;
    return result;
}

} // namespace

BackupResult WriteBackupFile(const std::string& databasePath, const std::string& backupPath,
                             const platform::LocalTime& time)
{
    return WriteBackup(databasePath, {}, databasePath, backupPath, time);
}

BackupResult BackupDatabaseFile(Database& database, const std::string& backupPath)
{
    // The file the engine works on, by the name it reaches it by: the name the database was opened by may lead to
    // another file by now (a folder link pointed at a copy). The header keeps the name the user knows.
    const std::string own = OwnFileName(database);
    const BackupResult result =
        own.empty() ? BackupResult::Moved
                    : WriteBackup(own, database.identity, database.path, backupPath, platform::CurrentLocalTime());
    if (result != BackupResult::Written)
        return result;
    // The backup stands whatever happens now; a header that cannot be written only means the reminder asks
    // again.
    StoreLastBackup(database);
    return result;
}

bool StoreLastBackup(Database& database)
{
    const std::uint64_t previous = database.header.lastBackup;
    database.header.lastBackup = CurrentLocalFileTime();
    EngineTransaction transaction(database.file, TLV_READWRITE);
    const bool stored =
        transaction.Running() &&
        tlvWriteRecord(database.TableId(TableMain2), HeaderRecordId, &database.header, database.file) == 0 &&
        transaction.End(true) == 0;
    if (!stored) {
        transaction.End(false);
        database.header.lastBackup = previous;
    }
    return stored;
}

bool RecordRestoredBackup(const std::string& databasePath)
{
    // Opened without a word to the user: the restore has told what there is to tell, and the reminder is what
    // this record answers. A database of an older version is left as it is, for its upgrade to change.
    struct QuietOpening {
        DatabasePrompts* shown = SetDatabasePrompts(nullptr);
        ~QuietOpening() { SetDatabasePrompts(shown); }
    };
    std::unique_ptr<Database> database;
    {
        QuietOpening quiet;
        database.reset(OpenDatabase(nullptr, databasePath.c_str(), nullptr));
    }
    return database != nullptr && StoreLastBackup(*database);
}

BackupReminder DecideBackupReminder(std::uint64_t lastBackup, std::uint64_t fileWritten)
{
    if ((lastBackup >> 32) == 0)
        return BackupReminder::Never;
    if (fileWritten != 0 && fileWritten > lastBackup + ReminderSlack)
        return BackupReminder::Changed;
    return BackupReminder::None;
}

BackupReminder BackupReminderOf(const Database& database)
{
    std::int64_t written = 0;
    const std::uint64_t local = OwnFileLastWriteTime(database, written) ? LocalFileTimeOf(written) : 0;
    return DecideBackupReminder(database.header.lastBackup, local);
}

bool ReadBackupHeader(const std::string& path, BackupHeader& header)
{
    GzipFile backup(path, "rb");
    std::uint8_t bytes[BackupHeaderSize];
    return backup.IsOpen() && ReadExactly(backup.get(), bytes, BackupHeaderSize) && DecodeBackupHeader(bytes, header);
}

namespace {

// The stream a backup must be: one gzip member and nothing after it. zlib's gzip reader takes members one
// after another as one stream, which would append whatever follows the backup to the database.
class SingleGzipReader {
public:
    explicit SingleGzipReader(platform::File& file) : file_(file), input_(GzipBuffer)
    {
        ready_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
    }
    SingleGzipReader(const SingleGzipReader&) = delete;
    SingleGzipReader& operator=(const SingleGzipReader&) = delete;
    ~SingleGzipReader()
    {
        if (ready_)
            inflateEnd(&stream_);
    }

    // Fills `bytes` with up to `size` bytes of the uncompressed stream: the number, 0 at its end, -1 when the
    // stream is damaged or cut short.
    std::int64_t Read(std::uint8_t* bytes, std::size_t size)
    {
        if (!ready_)
            return -1;
        if (ended_)
            return 0;
        stream_.next_out = bytes;
        stream_.avail_out = static_cast<uInt>(size);
        while (stream_.avail_out > 0) {
            bool fileEnded = false;
            if (stream_.avail_in == 0) {
                const std::int64_t read = file_.ReadAt(offset_, input_.data(), input_.size());
                if (read < 0)
                    return -1;
                fileEnded = read == 0;
                offset_ += static_cast<std::uint64_t>(read);
                stream_.next_in = input_.data();
                stream_.avail_in = static_cast<uInt>(read);
            }
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended_ = true;
                break;
            }
            // Nothing more to go on before the stream's end: the file was cut short.
            if ((result == Z_BUF_ERROR && fileEnded) || (result != Z_OK && result != Z_BUF_ERROR))
                return -1;
        }
        return static_cast<std::int64_t>(size - stream_.avail_out);
    }

    // After the stream's end: whether the file ends there too.
    bool NothingFollows()
    {
        if (stream_.avail_in > 0)
            return false;
        std::uint8_t byte;
        return file_.ReadAt(offset_, &byte, 1) == 0;
    }

private:
    platform::File& file_;
    std::vector<std::uint8_t> input_;
    z_stream stream_ {};
    std::uint64_t offset_ = 0;
    bool ready_ = false;
    bool ended_ = false;
};

RestoreResult CopyBackupInto(SingleGzipReader& backup, platform::File& target)
{
    std::uint8_t bytes[BackupHeaderSize];
    BackupHeader header;
    if (backup.Read(bytes, BackupHeaderSize) != static_cast<std::int64_t>(BackupHeaderSize) ||
        !DecodeBackupHeader(bytes, header))
        return RestoreResult::NotABackup;
    std::vector<std::uint8_t> block(StreamBlock);
    for (std::uint64_t offset = 0;;) {
        const std::int64_t read = backup.Read(block.data(), block.size());
        if (read < 0)
            return RestoreResult::ReadFailed;
        if (read == 0)
            break;
        if (!target.WriteAt(offset, block.data(), static_cast<std::size_t>(read)))
            return RestoreResult::WriteFailed;
        offset += static_cast<std::uint64_t>(read);
    }
    // Whatever follows the backup's one stream is no part of the database.
    return backup.NothingFollows() ? RestoreResult::Restored : RestoreResult::ReadFailed;
}

} // namespace

RestoreTarget InspectRestoreTarget(const std::string& targetPath)
{
    // Only looked at: the target is not the restore's to change before the user agreed, and the engine would
    // put back or remove a journal beside it.
    if (!platform::FileExists(targetPath))
        return RestoreTarget::Free;
    if (platform::FileLock::HeldByAnother(targetPath))
        return RestoreTarget::InUse;
    return ReadsAsDatabaseFile(targetPath.c_str()) ? RestoreTarget::Database : RestoreTarget::OtherFile;
}

namespace {

// Why a restore may not replace what stands at the target; Restored when it may.
RestoreResult RefusalOfTarget(const std::string& targetPath)
{
    switch (InspectRestoreTarget(targetPath)) {
    case RestoreTarget::InUse:
        return RestoreResult::TargetInUse;
    case RestoreTarget::OtherFile:
        return RestoreResult::TargetNotADatabase;
    case RestoreTarget::Free:
    case RestoreTarget::Database:
        break;
    }
    return RestoreResult::Restored;
}

} // namespace

RestoreResult UnpackedBackup::Unpack(const std::string& backupPath, const std::string& targetPath,
                                     const platform::KeptFile* openDatabase)
{
    file_.Abandon();
    heldTarget_ = openDatabase != nullptr ? *openDatabase : platform::KeptFile();
    if (platform::SameFile(backupPath, targetPath))
        return RestoreResult::SameFile;
    BackupHeader header;
    if (!ReadBackupHeader(backupPath, header))
        return RestoreResult::NotABackup;
    // Under a name no file holds, with the names of the engine's files beside it: opening the unpacked file
    // to check it never meets a journal or a lock that is not its own.
    if (!file_.Open(targetPath, EngineCompanionSuffixes))
        return file_.Refusal() == platform::WriteRefusal::Kept ? RestoreResult::SameFile : RestoreResult::CannotCreate;
    RestoreResult result = RestoreResult::ReadFailed;
    {
        platform::File source = platform::File::Open(backupPath, {platform::FileAccess::Read, platform::FileShare::Read});
        if (source.IsOpen()) {
            SingleGzipReader backup(source);
            result = CopyBackupInto(backup, file_.Handle());
        }
    }
    if (result == RestoreResult::Restored && !file_.Close())
        result = RestoreResult::WriteFailed;
    // The unpacked file must be a database this program opens, whole and consistent, before it replaces
    // anything: a backup of no database (or of a damaged one) leaves the target as it was.
    if (result == RestoreResult::Restored &&
        !platform::RemoveFile(file_.TemporaryPath() + TLV_JOURNAL_SUFFIX))
        result = RestoreResult::WriteFailed;
    if (result == RestoreResult::Restored && CheckDatabaseFile(file_.TemporaryPath().c_str()) != DatabaseFileCheck::Sound)
        result = RestoreResult::ReadFailed;
    if (result != RestoreResult::Restored)
        file_.Abandon();
    return result;
}

RestoreResult UnpackedBackup::Place()
{
    if (!file_.Active())
        return RestoreResult::WriteFailed;
    const std::string target = file_.Target();
    if (const RestoreResult refused = RefusalOfTarget(target); refused != RestoreResult::Restored)
        return refused;
    // The lock every open database holds: taken here, no program opens the target while it is replaced.
    platform::FileLock lock = platform::FileLock::TakeForReplacing(target);
    if (lock.State() == platform::FileLockState::HeldElsewhere)
        return RestoreResult::TargetInUse;
    // A journal left beside an earlier file of the target's name must never be played into the restored one:
    // it goes with that file, and only when the restored one takes its place.
    const bool placed = file_.Commit(TargetJournal);
    heldTarget_.Release();
    if (placed)
        return RestoreResult::Restored;
    // Kept meanwhile (opened, or a database another copy holds now has a companion of that name): refused.
    return file_.Refusal() == platform::WriteRefusal::Kept ? RestoreResult::SameFile : RestoreResult::WriteFailed;
}

RestoreResult UnpackBackup(const std::string& backupPath, const std::string& targetPath)
{
    if (platform::SameFile(backupPath, targetPath))
        return RestoreResult::SameFile;
    BackupHeader header;
    if (!ReadBackupHeader(backupPath, header))
        return RestoreResult::NotABackup;
    // A target that would be refused is refused before the backup is unpacked: a database in use, a file the
    // program keeps or a companion of a database open here or in another program (whatever stands there), and
    // any other file that is no database.
    const RestoreResult refused = RefusalOfTarget(targetPath);
    if (refused == RestoreResult::TargetInUse)
        return refused;
    if (platform::IsKeptFile(targetPath))
        return RestoreResult::SameFile;
    if (refused != RestoreResult::Restored)
        return refused;
    UnpackedBackup unpacked;
    const RestoreResult result = unpacked.Unpack(backupPath, targetPath);
    return result == RestoreResult::Restored ? unpacked.Place() : result;
}
