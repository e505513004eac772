// The windows side of backup and restore: the save-file dialog of a backup and its message boxes, the
// reminder's question, and the restore dialog. Writing and reading the files is the portable model's
// (exchange/backup.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "exchange/backup.h"
#include "exchange/ui/import_wizard.h"

class Database;

// Asks for the backup file over `owner` (the database's name with ".vbk" offered), writes the backup and
// says how it went. True when the backup was written.
bool BackupDatabase(Database& database, HWND owner);

// Offers a backup when the database's file changed since its last backup or it was never backed up: a Yes/No
// question whose box for not asking again clears `flag` and writes 0 under `section`/`valueName`. Yes runs
// the backup.
void CheckBackupReminder(Database& database, HWND owner, std::int32_t* flag, const char* section,
                         const char* valueName);

// What the restore dialog shows and the user chooses.
struct RestoreDialogData {
    char backupPath[MAX_PATH] = {};
    char originPath[BackupPathSize] = {};
    char targetPath[MAX_PATH] = {}; // the origin path at first
    platform::LocalTime time = {};
    int openAfterRestore = 1;
    HWND owner = nullptr;
};

// The restore dialog over data.owner: 1 when the user chose OK (the target and the flag stored), 0 for Cancel.
INT_PTR RunRestoreDialog(RestoreDialogData& data);

// The date and time of a backup as the dialog shows it: the user's long date, a blank, the user's time.
std::string FormatBackupTime(const platform::LocalTime& time);

// Restores the backup at `path`: checks it, asks where to in the restore dialog, closes the open database
// first where needed (through the frame's command, which a window may refuse), unpacks it and, when asked
// to, opens the restored database and shows it through `showOpened`.
void RestoreBackup(HWND owner, const char* path, ShowDatabaseFunction showOpened);
