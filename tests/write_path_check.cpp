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
    // The write path itself and the services under it.
    {"platform/replacing_file.cpp", "removes a file", 9, "the write path: its own temporary files, companions and marks, and what killed writers left, told by their marks"},
    {"platform/replacing_file.cpp", "renames a file", 1, "the write path: the whole new file takes the target's place"},
    {"platform/replacing_file.cpp", "creates or writes a file", 4, "the write path: its temporary file, companions and mark, made new"},
    {"platform/file_win32.cpp", "removes a file", 1, "the file service (RemoveFile)"},
    {"platform/file_win32.cpp", "renames a file", 1, "the file service (RenameFileOver)"},
    {"platform/file_win32.cpp", "creates or writes a file", 2, "the file service (File::Open, FlushFolderOf)"},
    {"platform/file_posix.cpp", "removes a file", 1, "the file service (RemoveFile)"},
    {"platform/file_posix.cpp", "renames a file", 1, "the file service (RenameFileOver)"},
    {"platform/file_posix.cpp", "creates or writes a file", 1, "the file service (File::Open)"},
    {"platform/file.h", "creates or writes a file", 2, "the file service's options"},
    {"platform/temp_file_win32.cpp", "creates or writes a file", 1, "a new temporary file in the system's temporary folder, made new under a name of its own"},
    {"platform/temp_file_posix.cpp", "creates or writes a file", 1, "a new temporary file in the system's temporary folder, made new under a name of its own"},
    {"platform/file_lock_win32.cpp", "creates or writes a file", 3, "the lock and queue companions beside a database, the program's own"},
    {"platform/file_lock_posix.cpp", "removes a file", 2, "the lock and queue companions beside a database, removed by their holder"},
    {"platform/file_lock_posix.cpp", "creates or writes a file", 2, "the lock and queue companions beside a database, the program's own"},
    {"platform/same_file_win32.cpp", "creates or writes a file", 1, "opens a file with no access to tell its identity"},
    {"platform/mapped_file_win32.cpp", "creates or writes a file", 1, "maps a file that its opener holds"},
    // The engine writes the database it holds open (and its journal) in place, transaction by transaction; a
    // new database is made by the program through the write path (DatabaseBeside).
    {"engine/database_file.cpp", "creates or writes a file", 0, "the engine's open database"},
    {"engine/database_file.cpp", "removes a file", 0, "the engine's journal"},
    {"engine/journal.cpp", "creates or writes a file", 0, "the engine's journal beside its database"},
    {"engine/journal.cpp", "removes a file", 0, "the engine's journal beside its database"},
    {"engine/tolvane.h", "creates a database", 0, "the engine's interface"},
    {"engine/tolvane_api.cpp", "creates a database", 0, "the engine's interface"},
};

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
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\'))
            inString = !inString;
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

    // file -> kind -> the lines found
    std::map<std::string, std::map<std::string, std::vector<int>>> found;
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
            std::ifstream in(it->path());
            std::string line;
            bool inBlock = false;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const std::string code = StripComment(line, inBlock);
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
    for (const Allowed& entry : table)
        if (entry.count != AnyCount && (found.count(entry.file) == 0 || found[entry.file].count(entry.kind) == 0))
            faults.push_back(std::string(entry.file) + ": " + entry.kind + " no longer, where the table allows " +
                             std::to_string(entry.count));
    std::sort(faults.begin(), faults.end());
    for (const std::string& fault : faults)
        std::cout << fault << "\n";
    return faults.empty() ? 0 : 1;
}
