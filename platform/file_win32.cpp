#include "platform/file.h"
#include "platform/handle_information_win32.h"
#include "platform/positioned_io_win32.h"
#include "platform/same_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace platform {

using file_detail::MutatingOperationMayRun;

void File::TakeFrom(File& other) noexcept
{
    handle_ = std::exchange(other.handle_, nullptr);
    mapping_ = std::exchange(other.mapping_, Mapping {});
}

File File::Open(const std::string& path, const FileOpenOptions& options)
{
    DWORD access = options.access == FileAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    DWORD share = options.share == FileShare::None ? 0 : FILE_SHARE_READ;
    DWORD disposition = options.disposition == FileDisposition::CreateAlways ? CREATE_ALWAYS
                        : options.disposition == FileDisposition::CreateNew  ? CREATE_NEW
                        : options.disposition == FileDisposition::OpenAlways ? OPEN_ALWAYS
                                                                             : OPEN_EXISTING;
    File file;
    if (options.access == FileAccess::ReadWrite && !file_detail::MayOpenForWriting(path))
        return file;
    for (int attempt = 0; attempt <= options.retries; ++attempt) {
        if (attempt > 0)
            Sleep(static_cast<DWORD>(options.retryDelayMs));
        HANDLE handle = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file.handle_ = handle;
            break;
        }
    }
    if (file.handle_ != nullptr) {
        file.mapping_.mapReads = options.mapReads;
        file.mapping_.readsBeforeMapping = options.readsBeforeMapping;
        file.mapping_.readOnlyHandle = options.access == FileAccess::Read;
    }
    return file;
}

File File::CreateNewHolding(const std::string& path, const void* content, std::size_t length, FileShare share)
{
    File file;
    if (!file_detail::MayOpenForWriting(path) || !MutatingOperationMayRun())
        return file;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                share == FileShare::None ? 0 : FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return file;
    // Deleted at its close until it holds the whole content: a process ended part-way leaves nothing under the
    // name. Where the system cannot do that, it is written under its name.
    FILE_DISPOSITION_INFO disposition {TRUE};
    const bool pending = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
    bool whole = WriteAtOffset(handle, 0, content, length);
    disposition.DeleteFile = FALSE;
    whole = whole && (!pending || SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                                             sizeof disposition) != 0);
    if (!whole) {
        CloseHandle(handle);
        if (!pending)
            DeleteFileA(path.c_str());
        return file;
    }
    file.handle_ = handle;
    return file;
}

bool File::IsOpen() const
{
    return handle_ != nullptr;
}

void File::Close()
{
    Unmap();
    mapping_ = Mapping {};
    if (handle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
}


bool File::MapFile(std::uint64_t size, bool copyOnWrite)
{
    Unmap();
    if (size == 0)
        return false;
    HANDLE section =
        CreateFileMappingA(static_cast<HANDLE>(handle_), nullptr, copyOnWrite ? PAGE_WRITECOPY : PAGE_READONLY,
                           static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr);
    if (section == nullptr)
        return false;
    mapping_.section = section;
    mapping_.viewSize = size;
    mapping_.viewIsPrivate = copyOnWrite;
    return true;
}

std::uint8_t* File::MappedRange(std::uint64_t offset, std::size_t length, bool copyOnWrite)
{
    if (mapping_.section == nullptr || !Covers(offset, length, copyOnWrite))
        return nullptr;
    std::uint64_t window = offset / WindowBytes;
    if (window >= MaxWindows || (offset + length - 1) / WindowBytes != window)
        return nullptr;
    std::uint8_t*& view = mapping_.windows[window];
    std::uint64_t start = window * WindowBytes;
    if (view == nullptr) {
        std::uint64_t bytes = std::min(WindowBytes, mapping_.viewSize - start);
        view = static_cast<std::uint8_t*>(MapViewOfFile(static_cast<HANDLE>(mapping_.section),
                                                        copyOnWrite ? FILE_MAP_COPY : FILE_MAP_READ,
                                                        static_cast<DWORD>(start >> 32), static_cast<DWORD>(start),
                                                        static_cast<SIZE_T>(bytes)));
        if (view == nullptr)
            return nullptr;
    }
    return view + (offset - start);
}

void File::Unmap()
{
    for (std::uint8_t*& view : mapping_.windows) {
        if (view != nullptr)
            UnmapViewOfFile(view);
        view = nullptr;
    }
    if (mapping_.section != nullptr)
        CloseHandle(static_cast<HANDLE>(mapping_.section));
    mapping_.section = nullptr;
    mapping_.viewSize = 0;
    mapping_.viewIsPrivate = false;
    mapping_.lent = false;
}

std::int64_t File::ReadFromSystem(std::uint64_t offset, void* buffer, std::size_t length)
{
    if (handle_ == nullptr)
        return -1;
    return ReadAtOffset(handle_, offset, buffer, length);
}

bool File::WriteAt(std::uint64_t offset, const void* data, std::size_t length)
{
    // A read-only handle may have handed out pointers into its private view: it never unmaps for a write.
    if (handle_ == nullptr || mapping_.readOnlyHandle || !MutatingOperationMayRun())
        return false;
    // Writes go through the handle, and a view of the file sees them, as the system cache serves both. A
    // mapping that does not reach the written range goes; so does every mapping before a size change, as
    // Windows refuses to shorten a file that is mapped.
    if (offset + length > mapping_.viewSize)
        Unmap();
    return WriteAtOffset(handle_, offset, data, length);
}

namespace {

// Whether `path` reaches the file of number `own`: opened anew, with no access, and the numbers compared (true
// where the system tells no number).
bool NameReaches(const std::string& path, std::uint64_t own)
{
    HANDLE named = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    std::uint64_t there = 0;
    const bool told = FileIndexOfHandle(named, there);
    CloseHandle(named);
    return !told || there == own;
}

} // namespace

bool File::StillAt(const std::string& path) const
{
    if (handle_ == nullptr)
        return false;
    // Opened without FILE_SHARE_DELETE, nobody here can remove or rename the file while it is open, but the
    // host of Wine can move its folder: the name is asked afresh.
    std::uint64_t own = 0;
    return !FileIndexOfHandle(handle_, own) || NameReaches(path, own);
}

bool File::StillNamed(const std::string&) const
{
    return handle_ != nullptr && LinksOfHandle(static_cast<HANDLE>(handle_)) > 0;
}

NamedRemoval File::RemoveThroughName(const std::string& path)
{
    if (handle_ == nullptr)
        return NamedRemoval::Failed;
    std::uint64_t own = 0;
    const bool told = FileIndexOfHandle(handle_, own);
    if (told && !NameReaches(path, own))
        return NamedRemoval::NameElsewhere;
    same_file_detail::ForgetIdentityOf(path);
    // Opened without FILE_SHARE_DELETE, the file is removed by none while this handle holds it (others may read
    // it meanwhile, which a handle asking to delete would keep them from): it is closed, opened anew by the name
    // to be deleted, and marked through that handle only when it is this very file, so that nothing else goes.
    Close();
    HANDLE named = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return NamedRemoval::Failed;
    // Counted while the name is open to be removed: what another program does to the folder at this instant (the
    // host of Wine moving it) takes the removal elsewhere, or nowhere.
    if (!MutatingOperationMayRun()) {
        CloseHandle(named);
        return NamedRemoval::Failed;
    }
    std::uint64_t there = 0;
    FILE_DISPOSITION_INFO disposition {TRUE};
    const bool removed = (!told || (FileIndexOfHandle(named, there) && there == own)) &&
                         SetFileInformationByHandle(named, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(named);
    return removed ? NamedRemoval::Removed : NamedRemoval::Failed;
}

bool File::Flush()
{
    if (handle_ == nullptr || !MutatingOperationMayRun())
        return false;
    return FlushFileBuffers(static_cast<HANDLE>(handle_)) != 0;
}

bool File::Truncate(std::uint64_t length)
{
    if (handle_ == nullptr || mapping_.readOnlyHandle || !MutatingOperationMayRun())
        return false;
    Unmap();
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(length);
    return SetFilePointerEx(static_cast<HANDLE>(handle_), position, nullptr, FILE_BEGIN) &&
           SetEndOfFile(static_cast<HANDLE>(handle_));
}

std::int64_t File::Size()
{
    LARGE_INTEGER size;
    if (handle_ == nullptr || !GetFileSizeEx(static_cast<HANDLE>(handle_), &size))
        return -1;
    return size.QuadPart;
}

std::uint32_t File::Links() const
{
    return handle_ != nullptr ? LinksOfHandle(static_cast<HANDLE>(handle_)) : 0;
}

bool File::HasNoName() const
{
    return HandleHasNoName(handle_);
}

same_file_detail::Identity File::Identity() const
{
    return same_file_detail::IdentityOfHandle(handle_);
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::uint32_t LinksOf(const std::string& path)
{
    // No access asked: the file may be open unshared elsewhere.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    const std::uint32_t links = LinksOfHandle(handle);
    CloseHandle(handle);
    return links;
}

std::vector<std::string> NamesBeginningWith(const std::string& pathPrefix)
{
    std::vector<std::string> names;
    const std::size_t separator = pathPrefix.find_last_of("\\/");
    const std::string prefix = separator == std::string::npos ? pathPrefix : pathPrefix.substr(separator + 1);
    // A name of the pattern's may also be matched by a file's short name: every name is compared again.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((pathPrefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = found.cFileName;
        if (name.size() >= prefix.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.data(),
                                                           static_cast<int>(prefix.size()), prefix.data(),
                                                           static_cast<int>(prefix.size())) == CSTR_EQUAL)
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool NameTaken(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool LinkLeadingNowhere(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return false;
        HANDLE reached = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (reached == INVALID_HANDLE_VALUE)
            return true;
        CloseHandle(reached);
        return false;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND || GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr)
        return false;
    // Under Wine: a file made new under the name, with no access but to go, goes as its handle closes, also when
    // the process ends first.
    HANDLE made = CreateFileA(path.c_str(), DELETE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
        CloseHandle(made);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

namespace {

std::int64_t SecondsSince1970(const FILETIME& time)
{
    // A FILETIME counts 100-ns steps from 1601; 1970 lies 11644473600 seconds after that.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000u) - 11644473600;
}

} // namespace

bool FileLastWriteTime(const std::string& path, std::int64_t& secondsSince1970, same_file_detail::Identity& identity)
{
    // Attributes only: the file may be open unshared elsewhere (an open database).
    HANDLE handle = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    FILETIME written;
    const bool told = GetFileTime(handle, nullptr, nullptr, &written) != 0;
    identity = same_file_detail::IdentityOfHandle(handle);
    identity.exists = true;
    CloseHandle(handle);
    if (told)
        secondsSince1970 = SecondsSince1970(written);
    return told;
}

bool RemoveFile(const std::string& path)
{
    if (!MutatingOperationMayRun())
        return false;
    same_file_detail::ForgetIdentityOf(path);
    if (DeleteFileA(path.c_str()))
        return true;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool RenameFileOver(const std::string& from, const std::string& to)
{
    if (!MutatingOperationMayRun())
        return false;
    same_file_detail::ForgetIdentityOf(from);
    same_file_detail::ForgetIdentityOf(to);
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushFolderOf(const std::string&)
{
    // NTFS makes a file's creation and removal durable with the file's own flushes.
    return true;
}

std::string CurrentDirectory()
{
    char buffer[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer)
        return std::string();
    return std::string(buffer, length);
}

std::uint32_t LastSystemError()
{
    return GetLastError();
}

void File::DropViewPages(const std::uint8_t* start, std::size_t length)
{
    // Unlocking pages that are not locked trims them from the working set.
    if (start != nullptr && length > 0)
        VirtualUnlock(const_cast<std::uint8_t*>(start), length);
}

} // namespace platform
