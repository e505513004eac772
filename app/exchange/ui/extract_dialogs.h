// The extract's dialogs: the options (start person, ancestors and descendants with their generations) and
// the progress dialog that steps the walk and the copy of the portable model (exchange/extract.h).
#pragma once

#include <windows.h>

#include "exchange/extract.h"

class Database;

// The whole extract from `source`: a new database (the user names its file), the options, the walk and the
// copy; the new database is closed at the end, also after Cancel, and the open one stays as it was.
void RunExtract(Database& source);

// What the options dialog shows and the user chooses.
struct ExtractOptionsData {
    Database* source = nullptr;
    Database* target = nullptr;
    ExtractOptions options;
};

// The options dialog over `owner`: 1 for OK (the choices stored in data.options), 0 for Cancel.
INT_PTR RunExtractOptionsDialog(HWND owner, ExtractOptionsData& data);
// The progress dialog over `owner`, stepping `run` to its end; 1 when the extract finished, 0 when it failed.
INT_PTR RunExtractProgressDialog(HWND owner, ExtractRun& run);
