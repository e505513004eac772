// The files the program works on that nothing it writes may ever land on: the open family-history
// database with its journal, and the given-names database. Every writer of a file the user names (exports,
// backups, the given-names export) asks here before it writes anything.
#pragma once

#include <string>

class Database;

// Whether writing `path` would write over the database (null: none is open), its journal, or the given-names
// database of the program folder. Paths are compared as files: any spelling of the path, a link to it,
// letters of either case.
bool WouldWriteOverKeptFile(const Database* database, const std::string& path);

// Whether `path` is the file at `kept`.
bool WouldWriteOver(const std::string& path, const std::string& kept);
