// Turning a database file into a Database: opening with the version gates, creating a new file with its
// schema, header and (on request) the standard event types, attribute types and roles.
//
// The model shows no windows: what opening tells or asks the user goes through DatabasePrompts, which the
// ui installs with message boxes (InstallDatabasePrompts, core/ui/open_create_ui.h) and tests answer
// directly. The owner window is passed through untouched (an HWND in the Windows build).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/tolvane.h"
#include "platform/file_lock.h"
#include "platform/kept_files.h"
#include "platform/replacing_file.h"

class Database;

// The oldest database version that can still be upgraded; older ones are refused. Versions above
// DatabaseVersionNewest (core/schema.h) are refused too, and those below DatabaseVersionCreated need the
// upgrade.
inline constexpr int OldestOpenableDatabaseVersion = 97;

class DatabasePrompts {
public:
    virtual ~DatabasePrompts() = default;
    // A box over `owner` with `text`, no caption and the error icon.
    virtual void ShowError(void* owner, const char* text) = 0;
    // A Yes/No question with the question icon; true for Yes.
    virtual bool AskYesNo(void* owner, const char* text, const char* caption) = 0;
    // An information box with an empty caption.
    virtual void ShowInformation(void* owner, const char* text) = 0;
    // The wait cursor around long work: on, then off again.
    virtual void ShowWaitCursor(bool on) = 0;
    // The backup reminder of an opened database, run when General/BakChkOpen is on. `setting` is the
    // settings field that a do-not-ask-again answer clears, stored under `section`/`valueName`.
    virtual void CheckBackupReminder(Database& database, void* owner, std::int32_t* setting, const char* section,
                                     const char* valueName) = 0;
};

// Installs the prompts used by OpenDatabase (null: errors pass silently and every question is answered No,
// so nothing is changed unasked). Returns the previous ones.
DatabasePrompts* SetDatabasePrompts(DatabasePrompts* prompts);

// Brings a database of an older version to the current one, each step in a read-write transaction of its
// own; false when a step failed, and then the file is as that step found it. The upgrade builds records of
// layers above this one, so the caller of OpenDatabase hands it in (UpgradeOlderDatabase, persons/upgrade.h).
using DatabaseUpgrade = bool (*)(Database& database);

// Opens the database file at `path`; null after telling the user why (unreadable file, damaged header,
// version outside 97 .. 10403, an upgrade refused or not done), in a text that names the file. A database
// that needs the upgrade is refused as too old when `upgrade` is null. The Database keeps the file's full
// path, whatever the current folder later becomes, and keeps its file and companions from every writer
// while it lives. The caller owns the answer.
Database* OpenDatabase(void* owner, const char* path, DatabaseUpgrade upgrade);

// The files the engine keeps beside a database, named by their suffix to its path: the journal and the
// writer's lock. A database made under a temporary name beside its target claims these names too
// (platform::ReplacingFile::Claim), so that the engine never takes or removes a file that stood there.
inline constexpr const char* EngineCompanionSuffixes[] = {TLV_JOURNAL_SUFFIX, platform::LockSuffix};
// The files an open database keeps from every writer beside its own: the engine's and the lock's queue.
inline constexpr const char* KeptDatabaseSuffixes[] = {TLV_JOURNAL_SUFFIX, platform::LockSuffix,
                                                       platform::LockQueueSuffix};
// The file beside a database that goes with it when a new database takes its place: its journal
// (platform::ReplacingFile::Commit).
inline constexpr const char* TargetJournal[] = {TLV_JOURNAL_SUFFIX};

// What a database file is found to be by CheckDatabaseFile.
enum class DatabaseFileCheck {
    Sound,        // a database of this program, of a version it opens, whose every index holds its records
    NotADatabase, // the engine cannot open it, or it lacks this program's tables or header
    Damaged,      // a database of this program whose tables or indexes cannot be read or do not agree
};

// Opens the file at `path` in an engine handle of its own, checks it as above and closes it again. Changes
// nothing in a file without a journal beside it. Nothing is shown.
DatabaseFileCheck CheckDatabaseFile(const char* path);

// Whether the file at `path` reads as a database of this program (sound or damaged), told from its bytes
// alone: the engine's header, a MAIN2 table of the header's twelve columns and a header record of a version
// this program opens. Neither the engine nor the lock is used, so nothing is made, played back or removed
// beside the file (a journal stays as it is); a file whose blocks a cut-short save left half-written may read
// as no database.
bool ReadsAsDatabaseFile(const char* path);

// Creates a new database file at `path` (which must hold a backslash) with its schema and header, and with
// the built-in event and attribute types and the standard roles of the language in use when
// `withStandardData`; it keeps the full path and its file as OpenDatabase does. Null on any failure, and
// then no half-made file is left behind and `refusal` (when given) says whether the target was refused: a
// file the program keeps (the open database), or one the user did not agree to replace. No message is shown.
Database* CreateDatabase(const char* path, bool withStandardData, platform::WriteRefusal* refusal = nullptr);

// A new database made under a temporary name beside the file it is to become, and filled there while a file
// that stands at its path stays as it was: it takes that file's place only when it is whole (an extract's
// target). Destroyed without Commit, it goes and leaves nothing.
class DatabaseBeside {
public:
    DatabaseBeside();
    DatabaseBeside(const DatabaseBeside&) = delete;
    DatabaseBeside& operator=(const DatabaseBeside&) = delete;
    ~DatabaseBeside();

    // Makes the database as CreateDatabase does, beside `path`; its path is `path`. Null on any failure, and
    // then `refusal` (when given) says whether the target was refused. The object owns the answer.
    Database* Create(const char* path, bool withStandardData, platform::WriteRefusal* refusal = nullptr);
    // Closes the database and puts its file in its path's place; false (the file there as it was, nothing of
    // the new one left) when that fails or the target is refused now.
    bool Commit(platform::WriteRefusal* refusal = nullptr);
    // Closes and removes the new database.
    void Abandon();

private:
    platform::ReplacingFile made_;
    platform::FileLock lock_;
    std::unique_ptr<Database> database_;
    std::string path_;
};
