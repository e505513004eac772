// Filling the given-names database from outside and taking its list out: the import of a delimited text
// file of names with their main names, the export of the window's list as a semicolon-separated file, and
// the collection of the given names of the family-history database that the given-names database lacks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tolvane.h"

class DelimitedTextReader;

// A given name as the import stores and looks it up: the blanks around it dropped, cut to the 31
// characters a row holds, its first character a capital and every other one small.
std::string NormaliseGivenName(std::string_view text);

struct GivenNamesImport {
    bool opened = false;       // false: the file could not be opened (the system's code in systemError)
    std::uint32_t systemError = 0;
    bool stored = false;       // false: the engine refused a write, and nothing of the import was kept
    bool notText = false;      // the file holds bytes no text holds: it was refused, nothing was kept
    int named = 0;             // the lines that named a given name: none in an empty file
    int added = 0;             // the rows written
    bool tooMany = false;      // the names cannot fit in the database: nothing was kept
    std::int64_t newNames = 0; // with tooMany before the import began: the new names the file holds at the least
    std::int32_t room = 0;     // with tooMany: the rows the database could still take
};

// Reads the reader's file (opened here, its header skipped when the reader says so) line by line: the first
// field a name, the second its main name or empty. A name already in the database adds nothing; otherwise
// it is written as a main name, or as a variant of its main name, which is written first when it is new
// (a variant's main name stands for the main name of that variant). Empty names are passed over, and a
// main name equal to its name makes it a main name. One read-write transaction for the whole file. A file
// holding a byte that no text holds is not a list of names but some other file: it is refused, and nothing
// read of it before the byte was found is kept.
//
// A file whose names cannot fit in the rows that the engine's file format lets the database still take is
// refused with tooMany, nothing of it kept: at once, before anything is written, when a first read of the
// file shows it (it writes nothing and is far quicker than the import), else as soon as the import finds it.
GivenNamesImport ImportGivenNames(DatabaseFile* names, DelimitedTextReader& reader);

struct GivenNameListRow {
    std::string name;
    std::string mainName; // empty, or "-", for a main name
};

// The export file: the two headings, then one line a row, the name and its main name (nothing for a main
// name), separated by ";", each line ended by CR LF. A text holding ";" or a quote is written quoted, so that
// the import reads back what was written; a line break inside a text is written as a blank.
std::string GivenNamesExportText(const char* nameHeading, const char* mainHeading,
                                 const std::vector<GivenNameListRow>& rows);

// Appends to `found` each blank-separated word of `givenNames` that the given-names database lacks and that
// `found` does not hold yet (compared without regard to case). In the caller's transaction on `names`.
void CollectMissingGivenNames(DatabaseFile* names, std::string_view givenNames, std::vector<std::string>& found);
