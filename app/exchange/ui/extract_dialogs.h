// The extract's dialogs: the options (start person, ancestors and descendants with their generations) and
// the progress dialog that steps the walk and the copy of the portable model (exchange/extract.h).
#pragma once

#include <windows.h>

#include <string>

#include "exchange/extract.h"

class Database;

// The whole extract from `source`: the user names the new database's file (never the open database; a file
// that is there is replaced only after Yes), the options, the walk and the copy. The new database is made
// under a temporary name beside the file named, only after the options' OK, and takes that file's place only
// when the extract is whole: a Cancel or a failure leaves the file that was there as it was. The open database
// stays open throughout.
void RunExtract(Database& source);

// What the options dialog shows and the user chooses.
struct ExtractOptionsData {
    Database* source = nullptr;
    std::string targetPath; // the new database's file
    ExtractOptions options;
};

// The options dialog over `owner`: 1 for OK (the choices stored in data.options), 0 for Cancel.
INT_PTR RunExtractOptionsDialog(HWND owner, ExtractOptionsData& data);
// The progress dialog over `owner`, stepping `run` to its end; 1 when the extract finished, 0 when it failed.
INT_PTR RunExtractProgressDialog(HWND owner, ExtractRun& run);
