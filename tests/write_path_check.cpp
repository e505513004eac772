// Every place where the program, its libraries and the translation tool make, write, rename or delete a file
// without the write path (platform/replacing_file.h, which keeps a file whole or not at all and replaces only
// what the user named and agreed to), checked against the table of those it may: each with why. A new place
// of that kind, or one more of a kind in a file than the table counts, is named, so that a writer that opens a
// user's file any other way fails the test until it goes through the write path or is named here with its
// reason.
//
//     write_path_check <source root>
//
// One line per place not in the table ("file:line: what") and one per table entry whose count no longer holds;
// exit status 1 when there was any, 0 when none, 2 when the sources cannot be read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The calls that make, write, rename or delete a file by its name.
struct Kind {
    const char* name;
    const char* pattern;
};

const Kind Kinds[] = {
    {"removes a file", R"(\bRemoveFile\s*\(|\bDeleteFileA?\s*\(|(?:\bstd::|\b)(?:filesystem|fs)::remove(?:_all)?\s*\(|::unlink\s*\()"},
    {"renames a file", R"(\bRenameFileOver\s*\(|\bMoveFileEx?A?\s*\(|::rename\s*\(|(?:filesystem|fs)::rename\s*\()"},
    {"copies a file", R"(\bCopyFileA?\s*\(|(?:filesystem|fs)::copy(?:_file)?\s*\()"},
    {"writes a stream", R"(\bofstream\b|\bfopen\s*\()"},
    {"creates or writes a file", R"(\bFileAccess::(?:Write|ReadWrite)\b|\bFileDisposition::(?:CreateNew|CreateAlways|OpenAlways|TruncateExisting)\b|\bCreateFileA?\s*\(|::open\s*\([^;]*O_(?:CREAT|WRONLY|RDWR|TRUNC))"},
    {"creates a database", R"(\btlvCreateDatabase(?:Ex)?\s*\()"},
    {"writes a picture file", R"(\bCreateEnhMetaFileA?\s*\(\s*[^,\s)]+\s*,\s*[^n\s])"},
};

// A place the table allows: in `file`, `count` calls of `kind` (AnyCount: as many as there are).
constexpr int AnyCount = -1;

struct Allowed {
    const char* file;
    const char* kind;
    int count;
    const char* why;
};

// Where the program may make, write, rename or delete a file without the write path, and why.
const Allowed Table[] = {
    // The write path itself, and the file, lock and temporary-file services under it.
    {"platform/replacing_file.cpp", "removes a file", 10, "the write path: its own temporary files, companions and marks, what killed writers left (told by their marks), and the target's journal set aside with the replace"},
    {"platform/replacing_file.cpp", "renames a file", 4, "the write path: the whole new file takes the target's place; the target's journal is set aside beside it and put back if the replace fails"},
    {"platform/replacing_file.cpp", "creates or writes a file", 3, "the write path: its temporary file and companions, made new under names no file holds"},
    {"platform/file.h", "removes a file", 1, "the file service's declaration"},
    {"platform/file.h", "renames a file", 1, "the file service's declaration"},
    {"platform/file_win32.cpp", "removes a file", AnyCount, "the file service (RemoveFile) and its made-new file that deletes itself until whole"},
    {"platform/file_win32.cpp", "renames a file", AnyCount, "the file service (RenameFileOver)"},
    {"platform/file_win32.cpp", "creates or writes a file", AnyCount, "the file service (File::Open, a file made new holding its content)"},
    {"platform/file_posix.cpp", "removes a file", AnyCount, "the file service (RemoveFile) and its made-new file that is linked under its name only when whole"},
    {"platform/file_posix.cpp", "renames a file", AnyCount, "the file service (RenameFileOver)"},
    {"platform/file_posix.cpp", "creates or writes a file", AnyCount, "the file service (File::Open, a file made new holding its content)"},
    {"platform/temp_file_win32.cpp", "removes a file", 1, "a temporary file of the program's own in the system's temporary folder, made new under a name of its own"},
    {"platform/temp_file_posix.cpp", "removes a file", 1, "a temporary file of the program's own in the system's temporary folder, made new under a name of its own"},
    {"platform/file_lock_posix.cpp", "removes a file", 1, "the lock and queue companions of a database, removed by their holder only when the program made them, and only while their name still reaches them"},
    {"platform/temp_file_win32.cpp", "creates or writes a file", 1, "a temporary file of the program's own on the name GetTempFileName made for it"},
    {"platform/file_lock_posix.cpp", "creates or writes a file", 1, "the identity lock: a database file opened for writing only to lock a byte far beyond its data, which nothing writes"},
    {"platform/file_lock_win32.cpp", "creates or writes a file", AnyCount, "the lock and queue companions of a database, made new with the program's signature; a file of anyone else's under their names is held, never changed"},
    {"platform/same_file_win32.cpp", "creates or writes a file", 2, "opens a file or folder with no access to tell its identity and its final name; writes nothing"},
    {"platform/mapped_file_win32.cpp", "creates or writes a file", 1, "maps a file its opener holds"},
    // The engine writes the database it holds, and its journal, in place: the database is kept from every
    // other writer while it is open, and a new one is made on a name the write path claimed (DatabaseBeside,
    // the given-names database, the restore).
    {"engine/database_file.cpp", "creates or writes a file", AnyCount, "the engine: the database it holds, its journal, the copy it recovers in the temporary folder"},
    {"engine/database_file.cpp", "removes a file", AnyCount, "the engine: the journal of the database it holds, the copy it recovered"},
    {"engine/journal.cpp", "creates or writes a file", AnyCount, "the engine: the journal beside the database it holds"},
    {"engine/journal.cpp", "removes a file", AnyCount, "the engine: the journal beside the database it holds, once played back or ended"},
    {"engine/tolvane.h", "creates a database", 1, "the engine's interface"},
    {"engine/tolvane_api.cpp", "creates a database", 1, "the engine's interface"},
    {"app/core/open_create.cpp", "creates a database", 1, "on the name the write path claimed for the new database (DatabaseBeside)"},
    {"app/records/given_names.cpp", "creates a database", 1, "on the name the write path claimed for the given-names database"},
    {"app/exchange/backup.cpp", "removes a file", 1, "the journal beside the restored file's temporary name, which the write path claimed"},
    // Files of the program's own in the system's temporary folder, made new under names of their own and
    // removed by what made them.
    {"app/report/output/report_document_writer.cpp", "creates or writes a file", 2, "the report's document, made new in the temporary folder"},
    {"app/report/output/report_document_writer.cpp", "removes a file", 2, "the report's document, when it is discarded"},
    {"app/report/ui/report_window.cpp", "removes a file", 3, "the report's document, when its window closes or it cannot be shown"},
    {"app/records/media_files.cpp", "creates or writes a file", 2, "a media object's bytes, made new in the temporary folder to be shown"},
    {"app/records/media_files.cpp", "removes a file", 1, "that temporary file again, when it could not be written whole"},
    {"app/records/ui/media_editor.cpp", "removes a file", 2, "the temporary file of a media object shown, when its editor lets it go"},
    {"app/records/ui/media_preview.cpp", "removes a file", 2, "the temporary file of a media object previewed"},
    {"app/exchange/gedcom_import.cpp", "creates or writes a file", 2, "the converter's output in the program's own build, on the import's claimed temporary name"},
    {"gedcom/pendrax_dll.cpp", "creates or writes a file", 2, "the converter: its input opened for reading, and its output on the name its caller gives (the import's claimed temporary name)"},
    {"gedcom/pendrax_dll.cpp", "removes a file", 1, "the converter: its own output of a conversion that failed"},
    {"gedcom/media_files.cpp", "copies a file", 1, "the converter copies a media file into the current folder, never over a file that is there, when its caller asks for copies (the program does not)"},
    {"gedcom/media_files.cpp", "writes a stream", 1, "the converter's temporary media files, under names no file holds"},
    {"gedcom/media_files.cpp", "removes a file", 1, "the converter's temporary media files again"},
    {"wexmor/wexmor_dll.cpp", "writes a stream", 1, "the Wexmor library writes the file its caller names (the export's claimed temporary name)"},
    // Others.
    {"app/exchange/demonstration.cpp", "removes a file", 1, "the demonstration database it made itself, when it could not be made whole"},
    {"app/exchange/html_export.cpp", "creates or writes a file", 1, "opens each file the export replaces, to see that it may be written before any is; writes nothing"},
    {"app/exchange/html_export.cpp", "removes a file", 1, "the pages this export put where no file stood, when a later one could not take its place"},
    {"app/report/ui/report_type_dialogs.cpp", "creates or writes a file", 1, "opens a report type's file for reading, to tell its last change"},
};

// The code of a line: without its comments and the text of its strings.
std::string StripComment(const std::string& line, bool& inBlock)
{
    std::string out;
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (inBlock) {
            if (line.compare(i, 2, "*/") == 0) {
                inBlock = false;
                ++i;
            }
            continue;
        }
        if (!inString && line.compare(i, 2, "//") == 0)
            break;
        if (!inString && line.compare(i, 2, "/*") == 0) {
            inBlock = true;
            ++i;
            continue;
        }
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) {
            inString = !inString;
            out += line[i];
            continue;
        }
        // A string's text is no code.
        if (!inString)
            out += line[i];
    }
    return out;
}

bool ProgramFile(const fs::path& relative)
{
    const std::string text = relative.generic_string();
    const std::string extension = relative.extension().string();
    if (extension != ".cpp" && extension != ".h")
        return false;
    // Tests write files of their own; they are no part of the program.
    for (const auto& part : relative)
        if (part == "tests")
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: write_path_check <source root>\n");
        return 2;
    }
    const fs::path root = argv[1];
    const std::vector<Allowed> table(std::begin(Table), std::end(Table));

    std::vector<std::regex> patterns;
    for (const Kind& kind : Kinds)
        patterns.emplace_back(kind.pattern);

    // file -> kind -> the lines found; every file read
    std::map<std::string, std::map<std::string, std::vector<int>>> found;
    std::vector<std::string> files;
    bool read = false;
    for (const char* folder : {"app", "engine", "wexmor", "gedcom", "platform", "langtool", "Report"}) {
        std::error_code error;
        if (!fs::is_directory(root / folder, error))
            continue;
        for (fs::recursive_directory_iterator it(root / folder, error), end; it != end; it.increment(error)) {
            if (error)
                break;
            const fs::path relative = fs::relative(it->path(), root);
            if (!it->is_regular_file() || !ProgramFile(relative))
                continue;
            read = true;
            files.push_back(relative.generic_string());
            std::ifstream in(it->path());
            std::string line;
            bool inBlock = false;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const std::string code = StripComment(line, inBlock);
                // Most lines name none of the calls: only those that may are matched.
                static const char* const Words[] = {"emove", "ename", "unlink", "Delete", "Move", "opy",
                                                    "ofstream", "fopen", "File", "open", "tlvCreate"};
                if (std::none_of(std::begin(Words), std::end(Words),
                                 [&](const char* word) { return code.find(word) != std::string::npos; }))
                    continue;
                for (std::size_t k = 0; k < patterns.size(); ++k)
                    for (std::sregex_iterator match(code.begin(), code.end(), patterns[k]), none; match != none; ++match)
                        found[relative.generic_string()][Kinds[k].name].push_back(number);
            }
        }
    }
    if (!read) {
        std::fprintf(stderr, "write_path_check: no sources under %s\n", root.string().c_str());
        return 2;
    }

    std::vector<std::string> faults;
    for (const auto& [file, kinds] : found)
        for (const auto& [kind, lines] : kinds) {
            const auto allowed = std::find_if(table.begin(), table.end(), [&](const Allowed& entry) {
                return file == entry.file && kind == entry.kind;
            });
            const int count = static_cast<int>(lines.size());
            if (allowed == table.end()) {
                for (const int line : lines)
                    faults.push_back(file + ":" + std::to_string(line) + ": " + kind + " outside the write path");
            } else if (allowed->count != AnyCount && allowed->count != count) {
                faults.push_back(file + ": " + kind + " " + std::to_string(count) + " times, where the table allows " +
                                 std::to_string(allowed->count));
            }
        }
    // A place the table names in a file that has none of that kind any more.
    for (const Allowed& entry : table)
        if (entry.count != AnyCount && std::find(files.begin(), files.end(), entry.file) != files.end() &&
            (found.count(entry.file) == 0 || found[entry.file].count(entry.kind) == 0))
            faults.push_back(std::string(entry.file) + ": " + entry.kind + " no longer, where the table allows " +
                             std::to_string(entry.count));
    std::sort(faults.begin(), faults.end());
    for (const std::string& fault : faults)
        std::cout << fault << "\n";
    return faults.empty() ? 0 : 1;
}
