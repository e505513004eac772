#include "platform/same_file.h"

#include <windows.h>

#include "platform/handle_information_win32.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace same_file_detail {

namespace {

// What was found of files that are there, by their folded full paths: telling a file's identity opens it, which
// under Wine takes about a millisecond, and a writer of many files asks it of each file several times. What is
// remembered serves only while the file under the name is the one it was found of: its times of creation and
// last write and its size tell, in one look at its name (a file removed by another program and a new one of the
// name, which may be given the old one's number, are told apart). RemoveFile and RenameFileOver forget it.
struct Remembered {
    Identity identity;
    FILETIME created {};
    FILETIME written {};
    DWORD sizeHigh = 0;
    DWORD sizeLow = 0;
};

struct IdentityCache {
    std::mutex mutex;
    std::unordered_map<std::string, Remembered> files;
};

IdentityCache& Cache()
{
    static IdentityCache* const cache = new IdentityCache;
    return *cache;
}

constexpr std::size_t MostRemembered = 8192;

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

} // namespace

void ForgetIdentityOf(const std::string& path)
{
    const std::string key = FoldedFullPath(path);
    IdentityCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.files.erase(key);
}

Identity IdentityOfHandle(void* handle)
{
    Identity identity;
    std::uint64_t index = 0;
    if (!FileIndexOfHandle(handle, index))
        return identity;
    identity.exists = true;
    identity.known = true;
    // The volume serial number is the drive's that names the file, not the file's (same_file.h).
    identity.index = index;
    return identity;
}

Identity IdentityOf(const std::string& path)
{
    Identity identity;
    WIN32_FILE_ATTRIBUTE_DATA seen;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &seen))
        return identity;
    identity.exists = true;
    const std::string key = FoldedFullPath(path);
    IdentityCache& cache = Cache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = cache.files.find(key);
        if (found != cache.files.end()) {
            const Remembered& known = found->second;
            if (SameTime(known.created, seen.ftCreationTime) && SameTime(known.written, seen.ftLastWriteTime) &&
                known.sizeHigh == seen.nFileSizeHigh && known.sizeLow == seen.nFileSizeLow)
                return known.identity;
            cache.files.erase(found);
        }
    }
    // No access asked: the file may be open unshared elsewhere (an open database) and still be known.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return identity;
    identity = IdentityOfHandle(handle);
    identity.exists = true;
    CloseHandle(handle);
    if (identity.known) {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (cache.files.size() >= MostRemembered)
            cache.files.clear();
        cache.files[key] = {identity, seen.ftCreationTime, seen.ftLastWriteTime, seen.nFileSizeHigh, seen.nFileSizeLow};
    }
    return identity;
}
} // namespace same_file_detail

std::string FullPathOf(const std::string& path)
{
    if (path.empty())
        return std::string();
    char buffer[MAX_PATH * 2];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    return std::string(buffer, length);
}

namespace {

// The final name of the file or folder at the full path `full` (links and drive letters followed, as the system
// names it), or "" when it is not there or has no such name that the ANSI calls take.
std::string FinalNameOf(const std::string& full)
{
    HANDLE handle = CreateFileA(full.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::string();
    char buffer[MAX_PATH * 2];
    const DWORD length =
        GetFinalPathNameByHandleA(handle, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(handle);
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    std::string name(buffer, length);
    // "\\?\C:\..." and "\\?\UNC\server\share\..." as the ANSI calls take them.
    constexpr char Unc[] = "\\\\?\\UNC\\";
    constexpr char Long[] = "\\\\?\\";
    if (name.compare(0, sizeof Unc - 1, Unc) == 0)
        name = "\\\\" + name.substr(sizeof Unc - 1);
    else if (name.compare(0, sizeof Long - 1, Long) == 0)
        name = name.substr(sizeof Long - 1);
    // A name with a letter outside the code page comes with "?" in its place: no name of this file.
    return name.size() < MAX_PATH && name.find('?') == std::string::npos ? name : std::string();
}

bool FileExistsHere(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::string RealPathOf(const std::string& path)
{
    const std::string full = FullPathOf(path);
    if (full.empty())
        return path;
    // The system's final name is taken only where it reaches the same file or folder: Wine names a file through
    // the drives it knew a moment ago, and one of them may be gone, or lead elsewhere, by now.
    const auto sameThere = [](const std::string& final, const std::string& named) {
        return !final.empty() && same_file_detail::SameIdentity(same_file_detail::IdentityOf(final),
                                                                same_file_detail::IdentityOf(named));
    };
    const std::string final = FinalNameOf(full);
    if (sameThere(final, full))
        return final;
    if (!final.empty() || FileExistsHere(full))
        return full;
    // Not there (yet): its folder's final name and its own.
    const std::string::size_type slash = full.find_last_of("\\/");
    if (slash == std::string::npos || slash + 1 == full.size())
        return full;
    const std::string folder = full.substr(0, slash + 1);
    std::string finalFolder = FinalNameOf(folder);
    if (!sameThere(finalFolder, folder))
        return full;
    if (finalFolder.back() != '\\')
        finalFolder += '\\';
    return finalFolder + full.substr(slash + 1);
}

} // namespace platform
