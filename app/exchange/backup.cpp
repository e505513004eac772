#include "exchange/backup.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/database.h"
#include "core/engine_transaction.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/little_endian.h"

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

char FoldPathCharacter(char c)
{
    if (c == '/')
        return '\\';
    return static_cast<char>(platform::UpperCaseCp1252(static_cast<unsigned char>(c)));
}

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

bool SameFilePath(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldPathCharacter(x) == FoldPathCharacter(y);
           });
}

BackupResult WriteBackupFile(const std::string& databasePath, const std::string& backupPath,
                             const platform::LocalTime& time)
{
    if (SameFilePath(databasePath, backupPath))
        return BackupResult::SameFile;
    // Held unshared while it is read: nobody writes it meanwhile, and a backup path that reaches the database
    // under another spelling cannot be opened for writing over it (below).
    platform::File database =
        platform::File::Open(databasePath, {platform::FileAccess::Read, platform::FileShare::None});
    if (!database.IsOpen())
        return BackupResult::ReadFailed;
    if (platform::FileExists(backupPath)) {
        platform::File probe = platform::File::Open(backupPath, {platform::FileAccess::Read, platform::FileShare::None});
        if (!probe.IsOpen())
            return BackupResult::CannotCreate;
    }
    GzipFile backup(backupPath, "wb");
    if (!backup.IsOpen())
        return BackupResult::CannotCreate;
    BackupResult result = StreamDatabase(database, backup.get(), time, databasePath);
    if (backup.Close() != Z_OK && result == BackupResult::Written)
        result = BackupResult::WriteFailed;
    if (result != BackupResult::Written)
        platform::RemoveFile(backupPath);
    return result;
}

BackupResult BackupDatabaseFile(Database& database, const std::string& backupPath)
{
    const BackupResult result = WriteBackupFile(database.path, backupPath, platform::CurrentLocalTime());
    if (result != BackupResult::Written)
        return result;
    // The backup stands whatever happens now; a header that cannot be written only means the reminder asks
    // again.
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
    return result;
}

BackupReminder DecideBackupReminder(std::uint64_t lastBackup, std::uint64_t fileWritten, std::uint64_t created,
                                    std::uint64_t now)
{
    if (created != 0 && now < created + BackupReminderInterval)
        return BackupReminder::None;
    if ((lastBackup >> 32) == 0)
        return BackupReminder::Never;
    if (fileWritten != 0 && fileWritten > lastBackup + ReminderSlack)
        return BackupReminder::Changed;
    return BackupReminder::None;
}

BackupReminder BackupReminderOf(const Database& database)
{
    std::int64_t written = 0;
    const std::uint64_t local = platform::FileLastWriteTime(database.path, written) ? LocalFileTimeOf(written) : 0;
    return DecideBackupReminder(database.header.lastBackup, local, database.header.created, CurrentLocalFileTime());
}

bool ReadBackupHeader(const std::string& path, BackupHeader& header)
{
    GzipFile backup(path, "rb");
    std::uint8_t bytes[BackupHeaderSize];
    return backup.IsOpen() && ReadExactly(backup.get(), bytes, BackupHeaderSize) && DecodeBackupHeader(bytes, header);
}

namespace {

RestoreResult CopyBackupInto(gzFile backup, platform::File& target)
{
    std::uint8_t bytes[BackupHeaderSize];
    BackupHeader header;
    if (!ReadExactly(backup, bytes, BackupHeaderSize) || !DecodeBackupHeader(bytes, header))
        return RestoreResult::NotABackup;
    std::vector<std::uint8_t> block(StreamBlock);
    for (std::uint64_t offset = 0;;) {
        const int read = gzread(backup, block.data(), static_cast<unsigned>(block.size()));
        if (read < 0)
            return RestoreResult::ReadFailed;
        if (read == 0)
            break;
        if (!target.WriteAt(offset, block.data(), static_cast<std::size_t>(read)))
            return RestoreResult::WriteFailed;
        offset += static_cast<std::uint64_t>(read);
    }
    // The end of the data is not yet the end of a whole stream: a file cut short ends its data early too, and
    // says so only here.
    int error = Z_OK;
    gzerror(backup, &error);
    return error == Z_OK ? RestoreResult::Restored : RestoreResult::ReadFailed;
}

} // namespace

RestoreResult UnpackBackup(const std::string& backupPath, const std::string& targetPath)
{
    if (SameFilePath(backupPath, targetPath))
        return RestoreResult::SameFile;
    BackupHeader header;
    if (!ReadBackupHeader(backupPath, header))
        return RestoreResult::NotABackup;
    // The lock every open database holds: taken here, no program opens the target while it is replaced.
    platform::FileLock lock = platform::FileLock::Take(targetPath);
    if (lock.State() == platform::FileLockState::HeldElsewhere)
        return RestoreResult::TargetInUse;
    const std::string unpacked = targetPath + ".restoring";
    if (SameFilePath(backupPath, unpacked))
        return RestoreResult::SameFile;
    platform::File target = platform::File::Open(
        unpacked, {platform::FileAccess::ReadWrite, platform::FileShare::None, platform::FileDisposition::CreateAlways});
    if (!target.IsOpen())
        return RestoreResult::CannotCreate;
    RestoreResult result = RestoreResult::ReadFailed;
    {
        GzipFile backup(backupPath, "rb");
        if (backup.IsOpen()) {
            result = CopyBackupInto(backup.get(), target);
            if (backup.Close() != Z_OK && result == RestoreResult::Restored)
                result = RestoreResult::ReadFailed;
        }
    }
    if (result == RestoreResult::Restored && !target.Flush())
        result = RestoreResult::WriteFailed;
    target.Close();
    if (result == RestoreResult::Restored &&
        (!platform::RemoveFile(targetPath + TLV_JOURNAL_SUFFIX) || !platform::RenameFileOver(unpacked, targetPath)))
        result = RestoreResult::WriteFailed;
    if (result != RestoreResult::Restored) {
        platform::RemoveFile(unpacked);
        return result;
    }
    // The restored file is in place; a folder that cannot be flushed makes it no less so.
    platform::FlushFolderOf(targetPath);
    return result;
}
