// The block the import wizard fills and the importers read and write: the file to import, the log, the
// target, what to leave out and the GEDCOM converter's options, and whether the import failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kept_files.h"

class ImportLog;

inline constexpr std::size_t ImportPathSize = 260;

enum ImportFormat : std::uint32_t {
    ImportFormatGedcom = 1,
    ImportFormatWexmor = 2,
};

struct ImportWizardData {
    char inputPath[ImportPathSize] = {};
    char logPath[ImportPathSize] = {};
    char newDatabasePath[ImportPathSize] = {};
    std::uint32_t format = ImportFormatWexmor;
    std::uint32_t createNewDatabase = 0; // 1: the import goes into a new database at newDatabasePath
    std::uint32_t finished = 0;          // 1 when the user pressed Finish
    ImportLog* log = nullptr;            // open while the importers run; they write into it, never close it
    std::uint32_t importResearch = 1;
    std::uint32_t importRepositories = 1;
    std::uint32_t importSources = 1;
    std::uint32_t importObjects = 1;
    std::uint32_t gedcomGivenName = 0;
    std::uint32_t gedcomStructuredName = 0;
    std::uint32_t gedcomGregorian = 0;
    std::uint32_t gedcomUserDefined = 1;
    std::uint32_t gedcomPersonAdd = 0; // 0 to 2
    std::uint32_t gedcomEventAdd = 0;  // 0 to 2
    std::uint32_t failed = 0;          // 1 when the import failed or was cancelled
    // The folder against which relative media paths are resolved, with its last separator: the imported
    // file's folder (for a GEDCOM import the GEDCOM file's, not the converted file's temporary folder).
    char mediaFolder[ImportPathSize] = {};
    // The user's yes to replacing the file at newDatabasePath and the one at logPath, given on the wizard's
    // pages for the writes of this one import: they go with the block.
    platform::ReplaceConsent newDatabaseConsent;
    platform::ReplaceConsent logConsent;
    // The file being imported, kept from the wizard's first page to the end of the import: no new database or
    // log is ever made over it.
    platform::KeptFile keptInput;
};

// The text after the last "." of the file name in `path` (not of a folder's name); empty when the name
// has none.
std::string_view ImportFileExtension(std::string_view path);

// Why a file is not imported.
enum class ImportPathRefusal {
    None,
    NoExtension, // the file name has none: nothing to tell
    TooLong,     // the path, or its log's, does not fit in ImportPathSize - 1 characters: to be told
};

// Fills a fresh block for the file at `path`: the input path, the format (GEDCOM for the extension "ged"
// in any case, else Wexmor), the log path (the file name's extension replaced by "log"; ".log" appended
// when that would name the input itself) and the media folder. Otherwise says why not, with the block left
// fresh: nothing is imported. The input is kept (keptInput) from then on.
ImportPathRefusal StartImportWizardData(ImportWizardData& block, const char* path);
// The same, true when the block was filled.
inline bool InitImportWizardData(ImportWizardData& block, const char* path)
{
    return StartImportWizardData(block, path) == ImportPathRefusal::None;
}

// Sets the log path to `path`, or to `path` with ".log" appended when it names the input itself (compared
// as files). False, with the log path unchanged, when `path` is empty or would not fit in ImportPathSize - 1
// characters.
bool SetImportLogPath(ImportWizardData& block, std::string_view path);

// A path as a message names it: whole when it has at most ShownImportPathLength characters, else its start and
// its end (the file's name) around "...". A path has no place to break a line, and a box as wide as a long one
// would reach past the screen.
inline constexpr std::size_t ShownImportPathLength = 96;
std::string ShownImportPath(std::string_view path);

// The folder part of a path with its last separator ("\" or "/"); empty when there is none.
std::string_view ImportFolderOf(std::string_view path);
