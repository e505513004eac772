// Why a write to a database file was refused, as far as the user can act on it. The engine refuses every write
// to a file that has more than one name (hard links), for as long as it has them: a journal beside one name
// would not be found through another. Trying again does not help there; removing the other name does.
#pragma once

#include <string>

#include "engine/tolvane.h"

class Database;

// Whether writes to `file`, a database file at `path`, are refused because the file has other names: the engine's
// last answer said so, or the file has them now (engine calls made since the refusal may have answered anew).
bool WritesRefusedForOtherNames(DatabaseFile* file, const char* path);
bool WritesRefusedForOtherNames(const Database& database);

// The text that tells of a write to the file that failed: that of `linksKey`, naming the file, when its other
// names are why; else that of `otherKey` (whose first "%s", if any, takes the path as well).
std::string WriteFailureText(DatabaseFile* file, const char* path, const char* otherKey, const char* linksKey);
std::string WriteFailureText(const Database& database, const char* otherKey, const char* linksKey);
