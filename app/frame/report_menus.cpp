/*
 * Builds the file lists behind the Report submenus, edits the user's semicolon-separated list of
 * report-type paths in place, maps menu commands back to a submenu and entry, and reads a report
 * type's heading. ForEachPiece splits every list and skips empty pieces, so ReportMenuPaths,
 * ReportTypeListEntries and RemoveReportTypeEntry agree on which entry an index names.
 * ReportSubmenuTable ties each submenu's first command to its built-in list key and its settings
 * value.
 */
#include "frame/report_menus.h"

#include "language/language_table.h"
#include "report/output/report_type.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Each firstCommand is FirstReportCommand plus 100 times the row, the same split that
// ReportCommandEntry undoes.
const ReportSubmenu ReportSubmenuTable[ReportSubmenuCount] = {
    {7000, LanguageKey("REPORT_ANCESTORS"), "AncestorReports"},
    {7100, LanguageKey("REPORT_DESCENDANTS"), "DescendantReports"},
    {7200, LanguageKey("REPORT_FAMILY"), "FamilyReports"},
    {7300, LanguageKey("REPORT_LIST"), "ListReports"},
    {7400, LanguageKey("REPORT_STATISTIC"), "StatisticReports"},
    {7500, LanguageKey("REPORT_OTHER"), "OtherReports"},
};

namespace {

// Calls `take` with each non-empty piece of `list` between separators until it answers false.
template <typename Take> void ForEachPiece(const char* list, char separator, Take take)
{
    const char* start = list;
    // The loop has no end test of its own: it stops at the terminating NUL or when take answers
    // false, so list must be NUL-terminated.
    for (const char* p = list;; ++p) {
        if (*p == separator || *p == '\0') {
            if (p > start && !take(std::string(start, p)))
                return;
            if (*p == '\0')
                return;
            start = p + 1;
        }
    }
}

} // namespace

std::vector<std::string> ReportMenuPaths(const char* programFolder, const char* builtInList, const char* userList)
{
    std::vector<std::string> paths;
    // Each path is cut to SettingsPathSize - 1 characters so it fits an entry's path with its NUL.
    // The answer false stops ForEachPiece once ReportMenuCapacity paths are held.
    auto add = [&](std::string path) {
        if (path.size() > SettingsPathSize - 1)
            path.resize(SettingsPathSize - 1);
        paths.push_back(std::move(path));
        return paths.size() < static_cast<std::size_t>(ReportMenuCapacity);
    };
    ForEachPiece(builtInList, ',',
                 [&](const std::string& name) { return add(std::string(programFolder) + "\\Report\\" + name); });
    // When the built-in names already fill the submenu, the user's list is not read at all. With
    // 70 of each, entries 70..99 are the user's first 30.
    if (paths.size() < static_cast<std::size_t>(ReportMenuCapacity))
        ForEachPiece(userList, ';', add);
    return paths;
}

std::vector<std::string> ReportTypeListEntries(const char* list)
{
    std::vector<std::string> entries;
    ForEachPiece(list, ';', [&](std::string path) {
        entries.push_back(std::move(path));
        return true;
    });
    return entries;
}

bool AppendReportTypeEntry(char* list, std::size_t size, const char* path)
{
    // strnlen never reads past size. A list with no NUL within size gives length == size and is
    // refused below.
    std::size_t length = strnlen(list, size);
    std::size_t added = std::strlen(path) + (length > 0 ? 1 : 0);
    // The separator is counted only when there is already an entry, and the last test leaves room
    // for the NUL. With size 10, length 4 and a 4-character path, added is 5 and 5 > 5 is false,
    // so the 9 characters and the NUL fit.
    if (path[0] == '\0' || length >= size || added > size - 1 - length)
        return false;
    if (length > 0)
        list[length++] = ';';
    std::strcpy(list + length, path);
    return true;
}

bool RemoveReportTypeEntry(char* list, std::size_t size, int index)
{
    // Reparsing drops empty pieces, so the index counts the same entries that
    // ReportTypeListEntries gives, and the list is written back without the empty pieces.
    std::vector<std::string> entries = ReportTypeListEntries(list);
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return false;
    entries.erase(entries.begin() + index);
    std::string joined;
    for (const std::string& entry : entries)
        joined += (joined.empty() ? "" : ";") + entry;
    // Nothing grows, so the rest always fits where the whole list was.
    std::memset(list, 0, size);
    std::memcpy(list, joined.data(), std::min(joined.size(), size - 1));
    return true;
}

bool ReportCommandEntry(int command, int* submenu, int* index)
{
    // With six submenus of 100 commands the range is 7000..7599. For 7342 the submenu is 342 / 100
    // = 3 and the entry is 342 % 100 = 42.
    if (command < FirstReportCommand || command >= FirstReportCommand + ReportSubmenuCount * ReportMenuCapacity)
        return false;
    *submenu = (command - FirstReportCommand) / ReportMenuCapacity;
    *index = (command - FirstReportCommand) % ReportMenuCapacity;
    return true;
}

bool ReadReportTypeHeading(const char* path, ReportTypeHeading* heading, ReportTypeLoadResult* result)
{
    ReportType type;
    // The load's answer is handed back before the check, so a caller learns why a file was refused
    // and not only that it was.
    const ReportTypeLoadResult loaded = type.Open(path);
    if (result != nullptr)
        *result = loaded;
    if (loaded != ReportTypeLoadResult::Loaded)
        return false;
    std::memcpy(heading->name, type.Header().name, ReportTypeNameSize);
    std::memcpy(heading->description, type.Header().description, ReportTypeDescriptionSize);
    // The stored name may fill all ReportTypeNameSize bytes with no NUL, so the last byte is
    // forced to end it. In the tests a 40-character name comes back as its first 31 characters.
    heading->name[ReportTypeNameSize - 1] = '\0';
    if (heading->name[0] == '\0') {
        // A report type saved without a name (a new one whose properties were left empty) is known by its
        // file's name, so that a list or menu never shows an empty row.
        std::string file(path);
        const std::size_t folder = file.find_last_of("\\/");
        if (folder != std::string::npos)
            file.erase(0, folder + 1);
        const std::size_t dot = file.rfind('.');
        // dot > 0 keeps a file name whose only dot is its first character, such as ".rpt", whole
        // rather than making it empty.
        if (dot != std::string::npos && dot > 0)
            file.erase(dot);
        // The name is cut to ReportTypeNameSize - 1 characters so that the copy of size + 1 bytes,
        // NUL included, fits name.
        file.resize(std::min(file.size(), ReportTypeNameSize - 1));
        std::memcpy(heading->name, file.c_str(), file.size() + 1);
    }
    return true;
}
