#include "platform/same_file.h"

#include <windows.h>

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
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(handle, &information)) {
        identity.known = true;
        identity.volume = information.dwVolumeSerialNumber;
        identity.index = (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    }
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

} // namespace platform
