// The demonstration database: the freely usable family file that the program folder ships (Demo\Kennedy.ged,
// MIT licensed, with its licence beside it) imported headless into a database of its own, so that reports
// can be run over a real family.
#pragma once

#include <string>

// The shipped GEDCOM file and the database made of it, in the program folder `programFolder`.
std::string DemonstrationGedcomPath(const std::string& programFolder);
std::string DemonstrationDatabasePath(const std::string& programFolder);

// Makes the database at `databasePath` (replacing nothing: false when a file is there already) by importing
// the GEDCOM file at `gedcomPath` headless; its title is the language text DEMO_DATABASE_TITLE. On any
// failure no file is left behind. True when the database is ready to be opened.
bool CreateDemonstrationDatabase(const std::string& gedcomPath, const std::string& databasePath);
