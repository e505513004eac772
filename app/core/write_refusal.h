// Why a database file refused a read or a write, as far as the user can act on it. The engine refuses every
// write to a file that has more than one name (hard links), for as long as it has them: a journal beside one name
// would not be found through another. It refuses every read and write once the name the file was opened by leads
// to another file or to none (the file moved, renamed, or another put in its place): it works only on the file it
// opened. Trying again helps with neither; removing the other name, or opening the file where it is now, does.
#pragma once

#include <string>

#include "engine/tolvane.h"
#include "language/language_table.h"

class Database;

enum class RefusalCause {
    Other,      // a failure of another kind: a full disk, a damaged file, a file another program holds
    OtherNames, // writes refused: the file has other names on the disk
    Moved,      // reads and writes refused: the file is no longer at the name it was opened by
};

// Why the last read or write of `file`, a database file opened at `path`, failed: the engine's last answer, or what
// it answers now (engine calls made since the refusal may have answered anew), or the file's names now.
RefusalCause WhyDatabaseRefused(DatabaseFile* file, const char* path);
RefusalCause WhyDatabaseRefused(const Database& database);

// Whether writes to the file are refused because it has other names (WhyDatabaseRefused).
bool WritesRefusedForOtherNames(DatabaseFile* file, const char* path);
bool WritesRefusedForOtherNames(const Database& database);
// Whether the file is no longer at the name it was opened by, so that the engine neither reads nor writes it: the
// engine's answer now (outside a transaction; inside one it tells nothing).
bool DatabaseFileMoved(DatabaseFile* file);
bool DatabaseFileMoved(const Database& database);

// The language keys of the texts that tell a failure: `other` for a failure of another kind (its first "%s", if
// any, takes the path), `links` for a file of several names, `moved` for a file no longer at its name (both
// naming the file).
struct RefusalKeys {
    const char* other;
    const char* links;
    const char* moved;
};
inline constexpr RefusalKeys DatabaseWriteKeys = {LanguageKey("DATABASE_WRITE_ERROR"), LanguageKey("DATABASE_WRITE_LINKS"),
                                                  LanguageKey("DATABASE_WRITE_MOVED")};

// The text that tells of a read or write of the file that failed, by its cause (WhyDatabaseRefused).
std::string WriteFailureText(DatabaseFile* file, const char* path, const RefusalKeys& keys);
std::string WriteFailureText(const Database& database, const RefusalKeys& keys);

// The text that tells that the database file at `path` cannot be read because it is no longer at that name.
std::string DatabaseMovedText(const char* path);
// The text that tells of a read of the file that failed: DatabaseMovedText where the file is no longer at its
// name (DatabaseFileMoved), else `otherText`.
std::string ReadFailureText(DatabaseFile* file, const char* path, const std::string& otherText);
std::string ReadFailureText(const Database& database, const std::string& otherText);
