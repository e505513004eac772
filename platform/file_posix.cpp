#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <utility>
#include <vector>
#include <dirent.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using file_detail::MutatingOperationMayRun;

void File::TakeFrom(File& other) noexcept
{
    descriptor_ = std::exchange(other.descriptor_, -1);
    mapping_ = std::exchange(other.mapping_, Mapping {});
}

namespace {

// One attempt: the descriptor with the share lock taken, or -1.
int OpenOnce(const std::string& path, const FileOpenOptions& options)
{
    int flags = options.access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY;
    if (options.disposition == FileDisposition::CreateAlways || options.disposition == FileDisposition::OpenAlways)
        flags |= O_CREAT;
    else if (options.disposition == FileDisposition::CreateNew)
        flags |= O_CREAT | O_EXCL;
    int descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return -1;
    // flock conflicts between separate opens even inside one process, as Windows share modes do.
    int lock = options.share == FileShare::None ? LOCK_EX : LOCK_SH;
    if (::flock(descriptor, lock | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    if (options.disposition == FileDisposition::CreateAlways && ::ftruncate(descriptor, 0) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

File File::Open(const std::string& path, const FileOpenOptions& options)
{
    File file;
    if (options.access == FileAccess::ReadWrite && !file_detail::MayOpenForWriting(path))
        return file;
    for (int attempt = 0; attempt <= options.retries; ++attempt) {
        if (attempt > 0)
            ::usleep(static_cast<useconds_t>(options.retryDelayMs) * 1000);
        file.descriptor_ = OpenOnce(path, options);
        if (file.descriptor_ >= 0)
            break;
    }
    if (file.descriptor_ >= 0) {
        file.mapping_.mapReads = options.mapReads;
        file.mapping_.readsBeforeMapping = options.readsBeforeMapping;
        file.mapping_.readOnlyHandle = options.access == FileAccess::Read;
    }
    return file;
}

namespace file_detail {

namespace {

// Writes all of `content` at the start of the file; false on any failure.
bool WriteWhole(int descriptor, const void* content, std::size_t length)
{
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(content);
    while (done < length) {
        const ssize_t put = ::pwrite(descriptor, bytes + done, length - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

int CreateNewHolding(const std::string& path, const void* content, std::size_t length, int lock)
{
    const std::string::size_type slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    // Written while it has no name, then linked under its name, which fails when a file holds it.
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        char unnamed[32];
        std::snprintf(unnamed, sizeof unnamed, "/proc/self/fd/%d", descriptor);
        if (::flock(descriptor, lock | LOCK_NB) == 0 && WriteWhole(descriptor, content, length) &&
            ::linkat(AT_FDCWD, unnamed, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return descriptor;
        const int error = errno;
        ::close(descriptor);
        errno = error;
        if (error == EEXIST)
            return -1;
    }
    // A file system without unnamed files (or without /proc): made under its name, then written. A process
    // ended in between leaves it empty.
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return -1;
    if (::flock(descriptor, lock | LOCK_NB) != 0 || !WriteWhole(descriptor, content, length)) {
        ::unlink(path.c_str());
        ::close(descriptor);
        errno = EIO;
        return -1;
    }
    return descriptor;
}

} // namespace file_detail

File File::CreateNewHolding(const std::string& path, const void* content, std::size_t length, FileShare share)
{
    File file;
    if (!file_detail::MayOpenForWriting(path) || !MutatingOperationMayRun())
        return file;
    file.descriptor_ = file_detail::CreateNewHolding(path, content, length, share == FileShare::None ? LOCK_EX : LOCK_SH);
    return file;
}

bool File::IsOpen() const
{
    return descriptor_ >= 0;
}

void File::Close()
{
    Unmap();
    mapping_ = Mapping {};
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

namespace {

// A shared view reaches this far beyond the file's end, and at least as far again as the file is long: a file
// that grows through the handle's writes stays mapped, its pages mapped so far with it, instead of being
// mapped anew (and every page faulted in again) each time it grows past its end. Only where address space is
// plentiful; nothing is read beyond the file's end.
constexpr std::uint64_t LeastRoomToGrow = std::uint64_t {64} << 20;

std::uint64_t SharedReservation(std::uint64_t size)
{
    if (sizeof(void*) < 8)
        return size;
    std::uint64_t reserved = size + std::max(size, LeastRoomToGrow);
    return reserved > SIZE_MAX ? size : reserved;
}

} // namespace

bool File::MapFile(std::uint64_t size, bool copyOnWrite)
{
    Unmap();
    if (size == 0 || size > SIZE_MAX)
        return false;
    const std::uint64_t reserved = copyOnWrite ? size : SharedReservation(size);
    void* view = copyOnWrite ? ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE,
                                      descriptor_, 0)
                             : ::mmap(nullptr, static_cast<std::size_t>(reserved), PROT_READ, MAP_SHARED, descriptor_, 0);
    if (view == MAP_FAILED)
        return false;
    mapping_.view = static_cast<std::uint8_t*>(view);
    mapping_.viewSize = size;
    mapping_.reserved = reserved;
    mapping_.viewIsPrivate = copyOnWrite;
    return true;
}

bool File::FollowGrowth(std::uint64_t length)
{
    if (mapping_.view == nullptr || mapping_.viewIsPrivate || length > mapping_.reserved)
        return false;
    mapping_.viewSize = length;
    return true;
}

std::uint8_t* File::MappedRange(std::uint64_t offset, std::size_t length, bool copyOnWrite)
{
    return mapping_.view != nullptr && Covers(offset, length, copyOnWrite) ? mapping_.view + offset : nullptr;
}

void File::Unmap()
{
    if (mapping_.view != nullptr)
        ::munmap(mapping_.view, static_cast<std::size_t>(mapping_.reserved));
    mapping_.view = nullptr;
    mapping_.viewSize = 0;
    mapping_.reserved = 0;
    mapping_.viewIsPrivate = false;
    mapping_.lent = false;
}

std::int64_t File::ReadFromSystem(std::uint64_t offset, void* buffer, std::size_t length)
{
    if (descriptor_ < 0)
        return -1;
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < length) {
        ssize_t got = ::pread(descriptor_, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool File::WriteAt(std::uint64_t offset, const void* data, std::size_t length)
{
    // A read-only handle may have handed out pointers into its private view: it never unmaps for a write.
    if (descriptor_ < 0 || mapping_.readOnlyHandle || !MutatingOperationMayRun())
        return false;
    // The shared mapping sees what is written inside it, and follows the file as it grows into the room the
    // mapping keeps for that; one that does not reach the written range goes.
    if (offset + length > mapping_.viewSize && !FollowGrowth(offset + length))
        Unmap();
    std::size_t done = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (done < length) {
        ssize_t put = ::pwrite(descriptor_, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool File::StillAt(const std::string& path) const
{
    struct stat opened {};
    struct stat named {};
    return descriptor_ >= 0 && ::fstat(descriptor_, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool File::StillNamed(const std::string& path) const
{
    return StillAt(path);
}

NamedRemoval File::RemoveThroughName(const std::string& path)
{
    if (descriptor_ < 0)
        return NamedRemoval::Failed;
    // The folder is opened first, and the name compared with the file and removed within it: a folder moved
    // meanwhile, and another put in its place, take the removal neither elsewhere nor to another file. Between the
    // comparison and the removal only a rename inside the folder could slip in, which nobody does to an open file.
    const std::string::size_type slash = path.find_last_of('/');
    const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT || errno == ENOTDIR ? NamedRemoval::NameElsewhere : NamedRemoval::Failed;
    struct stat opened {};
    struct stat named {};
    NamedRemoval result = NamedRemoval::NameElsewhere;
    if (::fstat(descriptor_, &opened) != 0) {
        result = NamedRemoval::Failed;
    } else if (::fstatat(folder, leaf.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
               opened.st_ino == named.st_ino) {
        if (!MutatingOperationMayRun())
            result = NamedRemoval::Failed;
        else if (::unlinkat(folder, leaf.c_str(), 0) == 0)
            result = NamedRemoval::Removed;
        else if (errno != ENOENT)
            result = NamedRemoval::Failed;
    }
    ::close(folder);
    if (result == NamedRemoval::Removed)
        Close();
    return result;
}

bool File::Flush()
{
    if (descriptor_ < 0 || !MutatingOperationMayRun())
        return false;
    return ::fdatasync(descriptor_) == 0;
}

bool File::Truncate(std::uint64_t length)
{
    if (descriptor_ < 0 || mapping_.readOnlyHandle || !MutatingOperationMayRun())
        return false;
    // A file cut shorter must not be read past its new end; one that grows keeps its mapping where the
    // mapping has room for it.
    if (length < mapping_.viewSize || !FollowGrowth(length))
        Unmap();
    return ::ftruncate(descriptor_, static_cast<off_t>(length)) == 0;
}

std::int64_t File::Size()
{
    struct stat info {};
    if (descriptor_ < 0 || ::fstat(descriptor_, &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

std::uint32_t File::Links() const
{
    struct stat info {};
    if (descriptor_ < 0 || ::fstat(descriptor_, &info) != 0)
        return 0;
    return static_cast<std::uint32_t>(info.st_nlink);
}

bool File::HasNoName() const
{
    struct stat info {};
    return descriptor_ >= 0 && ::fstat(descriptor_, &info) == 0 && info.st_nlink == 0;
}

same_file_detail::Identity File::Identity() const
{
    return same_file_detail::IdentityOfDescriptor(descriptor_);
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::uint32_t LinksOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint32_t>(info.st_nlink);
}

std::vector<std::string> NamesBeginningWith(const std::string& pathPrefix)
{
    std::vector<std::string> names;
    const std::size_t separator = pathPrefix.find_last_of('/');
    const std::string folder = separator == std::string::npos ? "." : pathPrefix.substr(0, separator + 1);
    const std::string prefix = separator == std::string::npos ? pathPrefix : pathPrefix.substr(separator + 1);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0 && name.size() >= prefix.size())
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

bool NameTaken(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool LinkLeadingNowhere(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0;
}

bool FileLastWriteTime(const std::string& path, std::int64_t& secondsSince1970, same_file_detail::Identity& identity)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat info {};
    const bool told = ::fstat(descriptor, &info) == 0;
    identity = same_file_detail::IdentityOfDescriptor(descriptor);
    ::close(descriptor);
    if (told)
        secondsSince1970 = static_cast<std::int64_t>(info.st_mtime);
    return told;
}

bool RemoveFile(const std::string& path)
{
    if (!MutatingOperationMayRun())
        return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RenameFileOver(const std::string& from, const std::string& to)
{
    if (!MutatingOperationMayRun())
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FlushFolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    if (!getcwd(buffer.data(), buffer.size()))
        return std::string();
    return buffer.data();
}

std::uint32_t LastSystemError()
{
    return static_cast<std::uint32_t>(errno);
}

void File::DropViewPages(const std::uint8_t* start, std::size_t length)
{
    if (start != nullptr && length > 0)
        ::madvise(const_cast<std::uint8_t*>(start), length, MADV_DONTNEED);
}

} // namespace platform
