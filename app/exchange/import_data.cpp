/*
 * Turns a path chosen in the import wizard into the wizard's block: the path is split at its last
 * "\" or "/" into folder and file name, the name's last dot gives the extension and the log's
 * name, and each path is copied into a fixed-size array, refused whole when it does not fit.
 * StartImportWizardData builds a separate block and assigns it only when every copy succeeded.
 * SetImportLogPath reads the block's inputPath, so the input path must be set before it is called.
 */
#include "exchange/import_data.h"

#include <cstring>
#include <string>

#include "platform/same_file.h"


namespace {

std::size_t NameStart(std::string_view path)
{
    // With no separator the name starts at 0; "C:\data\family.ged" has its last separator at 7, so
    // the name starts at 8.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

bool CopyPath(char (&target)[ImportPathSize], std::string_view text)
{
    // A text of exactly ImportPathSize characters is refused too: the last byte is needed for the
    // terminating zero.
    if (text.size() >= ImportPathSize)
        return false;
    std::memcpy(target, text.data(), text.size());
    target[text.size()] = '\0';
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Only the ASCII letters are folded; any other byte must match exactly.
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::string_view ImportFolderOf(std::string_view path)
{
    return path.substr(0, NameStart(path));
}

std::string ShownImportPath(std::string_view path)
{
    if (path.size() <= ShownImportPathLength)
        return std::string(path);
    constexpr std::size_t head = 32;
    constexpr std::string_view gap = "...";
    // With 96 and head 32, the tail is 96 - 32 - 3 = 61: a 200-character path becomes its first 32
    // characters, "...", and its last 61, 96 in all.
    constexpr std::size_t tail = ShownImportPathLength - head - gap.size();
    return std::string(path.substr(0, head)) + std::string(gap) + std::string(path.substr(path.size() - tail));
}

std::string_view ImportFileExtension(std::string_view path)
{
    const std::size_t start = NameStart(path);
    const std::size_t dot = path.find_last_of('.');
    // A dot in a folder name, as in "C:\my.files\family", lies before the name's start and gives
    // no extension.
    if (dot == std::string_view::npos || dot < start)
        return {};
    return path.substr(dot + 1);
}

ImportPathRefusal StartImportWizardData(ImportWizardData& block, const char* path)
{
    block = ImportWizardData {};
    if (path == nullptr)
        return ImportPathRefusal::NoExtension;
    const std::string_view input(path);
    const std::size_t start = NameStart(input);
    const std::size_t dot = input.find_last_of('.');
    if (dot == std::string_view::npos || dot < start)
        return ImportPathRefusal::NoExtension;
    // Everything up to and including the dot, then "log": "family.ged" gives "family.log".
    std::string log(input.substr(0, dot + 1));
    log += "log";
    ImportWizardData filled;
    // A path cut to fit would name another file: one that does not fit is refused whole.
    if (!CopyPath(filled.inputPath, input) || !SetImportLogPath(filled, log) ||
        !CopyPath(filled.mediaFolder, ImportFolderOf(input)))
        return ImportPathRefusal::TooLong;
    filled.format = EqualsIgnoringCase(ImportFileExtension(input), "ged") ? ImportFormatGedcom : ImportFormatWexmor;
    filled.keptInput.Keep(filled.inputPath);
    block = filled;
    return ImportPathRefusal::None;
}

bool SetImportLogPath(ImportWizardData& block, std::string_view path)
{
    if (path.empty())
        return false;
    // The log never replaces the file being imported: a log path naming it, under any spelling, gets ".log"
    // appended.
    std::string log(path);
    if (platform::SameFile(log, block.inputPath))
        log += ".log";
    return CopyPath(block.logPath, log);
}
