// The file an open database works on, as the engine's handle tells it, for whatever reads that file outside the
// engine (a backup, the time it was last written) or asks whether a path names it. The name the database was
// opened by may come to lead to another file (its folder moved or a folder link pointed at a copy, a drive
// letter pointed elsewhere) while the engine goes on with the file it opened, by the name it reaches it by now.
#pragma once

#include <cstdint>
#include <string>

#include "engine/tolvane.h"
#include "platform/file.h"
#include "platform/same_file.h"

class Database;

// The identity of the file the handle opened, told by the handle's own open of it (exists; known where the system
// tells it). Nothing is known without a handle.
platform::same_file_detail::Identity EngineFileIdentity(DatabaseFile* file);

// The name the engine reaches the database's own file by now, asked between transactions, when the engine takes
// it anew where the one it had no longer reaches the file: "" where no name does (the file moved, renamed or
// replaced by another under its name), and without a handle.
std::string OwnFileName(const Database& database);

enum class OwnFileOpening {
    Opened,
    Moved,  // another file, or none, is at the name
    Failed, // the file is there but cannot be opened (held unshared elsewhere, no access)
};

// Opens the file at `name` as `options` say, only where it is the file of `identity`; any file there where the
// identity is not known.
OwnFileOpening OpenFileOfIdentity(const std::string& name, const platform::same_file_detail::Identity& identity,
                                  const platform::FileOpenOptions& options, platform::File& file);

// When the database's own file was last written (seconds since 1970, UTC): told of the file at the engine's name,
// and only where that is the file the engine opened. False where no name reaches it or that cannot be told.
// `name`, when given, takes the name it was told by.
bool OwnFileLastWriteTime(const Database& database, std::int64_t& secondsSince1970, std::string* name = nullptr);

// Whether `path` names the database's own file (not whatever file has come under the name it was opened by).
bool IsOwnDatabaseFile(const Database& database, const std::string& path);
