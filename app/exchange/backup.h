// Backup and restore of a database file. A backup (.vbk) is one gzip stream whose uncompressed content is a
// 280-byte header (its own size, the database's path when it was backed up, the local time of the backup)
// followed by every byte of the database file. Writing and reading stream the file in blocks, so memory
// stays small however large the database. The time of the last backup is kept in the database's header
// record, and the reminder offers a backup when the file was written after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/local_time.h"
#include "platform/replacing_file.h"

class Database;

inline constexpr std::uint32_t BackupHeaderSize = 280;
inline constexpr std::size_t BackupPathSize = 260; // the origin path, terminator included

// The header as read or to be written.
struct BackupHeader {
    char originPath[BackupPathSize] = {}; // always terminated
    platform::LocalTime time = {};        // the Windows SYSTEMTIME of the backup, local time
};

// The stored layout, little-endian: u32 280, the path in 260 bytes (terminated at byte 259 at the latest,
// the rest zero), eight u16 fields of the time.
void EncodeBackupHeader(const BackupHeader& header, std::uint8_t (&bytes)[BackupHeaderSize]);
// False when the first word is not 280, the one mark of a backup. The path is read up to its terminator and
// never past byte 259.
bool DecodeBackupHeader(const std::uint8_t (&bytes)[BackupHeaderSize], BackupHeader& header);

// The backup file offered for a database: its path with the file name's extension replaced by ".vbk" (added
// when the name has none).
std::string DefaultBackupPath(const std::string& databasePath);

enum class BackupResult {
    Written,
    SameFile,     // the backup would have been written over the database itself (or another file the program
                  // works on)
    CannotCreate, // the backup file cannot be made (its folder is missing or read-only, another program holds it)
    ReadFailed,   // the database file cannot be opened or read to its end
    WriteFailed,  // the backup could not be written whole
    Moved,        // the database file is no longer at the name it was opened by: another file, or none, is there
};

// Writes the backup of the database file at `databasePath` into `backupPath` with `time` in its header. The
// backup is written beside `backupPath` and takes its place only when whole: on any failure (or a kill) a
// file that stood at `backupPath` before is as it was, no partial backup is left, and the database file is
// never touched.
BackupResult WriteBackupFile(const std::string& databasePath, const std::string& backupPath,
                             const platform::LocalTime& time);

// The whole backup of an open database, between its transactions: writes the file with the present local
// time and then stores the time of the backup as the header's last backup (record 1 of MAIN2, in a read-write
// transaction of its own). A failed backup leaves the last backup as it was. The file read is the one the
// engine works on, by the name it reaches it by (core/own_file.h), whatever file the name the database was opened
// by leads to now; the header names the database by that name. Moved where no name reaches the file.
BackupResult BackupDatabaseFile(Database& database, const std::string& backupPath);

// Stores the present local time as the open database's last backup (record 1 of MAIN2, in a read-write
// transaction of its own); false, and the header as it was, when it cannot be written.
bool StoreLastBackup(Database& database);

// Records in the database file just restored at `databasePath` that a backup holds it as it is: the time of the
// restore becomes its last backup, so that the reminder offers no backup of what a backup holds (and never
// calls it a database that was never backed up) until the file changes. Opens the file on its own, without a
// word to the user; false when it is no database of this version or its header cannot be written.
bool RecordRestoredBackup(const std::string& databasePath);

enum class BackupReminder {
    None,    // nothing to ask
    Changed, // the file was written after the last backup
    Never,   // no backup was ever made
};

// The reminder's decision from the header's last backup and the file's last write (local FILETIMEs; the write
// 0 when unknown). Storing the last backup writes the file too, a moment after the time it stores: a write
// within two seconds of the backup is that one and does not count.
BackupReminder DecideBackupReminder(std::uint64_t lastBackup, std::uint64_t fileWritten);
// The decision for an open database, from its header and its file's last write.
BackupReminder BackupReminderOf(const Database& database);

// Reads the header of the backup file at `path`; false when the file cannot be read or is no backup.
bool ReadBackupHeader(const std::string& path, BackupHeader& header);

enum class RestoreResult {
    Restored,
    NotABackup,  // the file cannot be opened or its header is not a backup's
    SameFile,    // the target is the backup file itself, or a file the guard keeps: the open database, another
                 // file the program works on, or a companion of a database open here or in another program
    TargetInUse, // another handle (the program or another program) has the database at the target open
    CannotCreate, // no file can be made beside the target
    ReadFailed,  // the backup is damaged or cut short, holds more than one stream, or no sound database
    WriteFailed, // the unpacked database could not be written whole
    TargetNotADatabase, // a file stands at the target that is no database of this program: never replaced
};

// What stands at a restore's target, told without changing anything there (no engine opens it, so a journal
// beside it stays as it is).
enum class RestoreTarget {
    Free,        // no file
    Database,    // a database of this program (also a damaged one, ReadsAsDatabaseFile), which the restore may
                 // replace once asked
    OtherFile,   // any other file, or a folder: the restore never replaces it
    InUse,       // a file that a database handle (of this program or another) holds open
};
RestoreTarget InspectRestoreTarget(const std::string& targetPath);

// A backup unpacked beside the database file it is to replace, checked, and waiting to take its place: all of
// a restore that may fail is done before anything is closed or replaced.
class UnpackedBackup {
public:
    // Unpacks the backup at `backupPath` into a new file beside `targetPath` (made under a name no file
    // holds) and checks it: the whole backup read, exactly one gzip stream, a sound database of this program.
    // The target itself is neither touched nor looked at. It may be the open database, which then hands in its
    // registration `openDatabase`: the restore becomes a holder of that file, to replace it once the database
    // is closed; any other file the program keeps, or a database another copy of it holds, is refused
    // (SameFile). On failure nothing of the restore is left.
    RestoreResult Unpack(const std::string& backupPath, const std::string& targetPath,
                         const platform::KeptFile* openDatabase = nullptr);
    // Puts the unpacked database in the target's place, unless the target is now in use, kept (SameFile) or a
    // file that is no database of this program. A journal left beside an earlier file of the target's name goes with it, so
    // that it is never played into the restored file. On failure the target and its journal are as they were.
    RestoreResult Place();

private:
    platform::KeptFile heldTarget_; // the open database's file when the restore replaces it
    platform::ReplacingFile file_ {&heldTarget_};
};

// Unpacks the backup at `backupPath` into `targetPath` and puts it in place (UnpackedBackup): a target that
// would be refused is refused first; on any failure the target is left exactly as it was and no other file
// remains.
RestoreResult UnpackBackup(const std::string& backupPath, const std::string& targetPath);
