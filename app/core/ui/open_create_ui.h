// The windows side of opening and creating databases: the message boxes behind DatabasePrompts and the
// save-file dialog that names a new database.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/kept_files.h"

class Database;

// The backup reminder of an opened database (the owner, the settings flag that its do-not-ask-again box
// clears, and the flag's section and value name); it comes from a layer above this one.
using BackupReminderFunction = void (*)(Database& database, HWND owner, std::int32_t* flag, const char* section,
                                        const char* valueName);

// Makes OpenDatabase speak through ShowMessageBox and the wait cursor, and offer backups through `reminder`
// (none when null). Called once at start-up.
void InstallDatabasePrompts(BackupReminderFunction reminder = nullptr);

// The save-file dialog for a new database, owned by `owner` (the window the user works in: a wizard asks over
// its own page, which keeps the frame disabled behind it); `path` (260 characters) starts empty and holds the
// chosen name (with ".vdb" when typed without an extension). True when the user chose one that may be written:
// the open database, or another file the program keeps, is refused with the message of `refusedKey`, and a
// file that is there is replaced only after the user said Yes to the question, which goes into `consent` for
// the command's making of the database. Both boxes stand over `owner`, captioned `boxCaption` (the command's
// own name; the dialog's title when null).
bool AskNewDatabaseFileName(HWND owner, char* path, platform::ReplaceConsent& consent, const char* boxCaption = nullptr,
                            const char* refusedKey = "DATABASE_CREATE_SAMEFILE");

// Creates the database at `path`; when that fails, says so once over `owner`, naming the file, and
// answers null.
Database* CreateDatabaseAt(HWND owner, const char* path, bool withStandardData);
// The message of a database that could not be made at `path`: the open database (or another file the program
// keeps) refused, or a file that cannot be written there.
void ShowCreateFailure(HWND owner, const char* path, platform::WriteRefusal refusal);

// Asks for a file name and creates the database there; null when the user cancels or creation fails
// (which the user has then been told).
Database* NewDatabase(bool withStandardData);
