#include "platform/file_lock.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <utility>

#include "platform/file.h"

namespace platform {

namespace {

constexpr std::size_t SignatureLength = sizeof file_lock_detail::Signature - 1;

// Whether the open companion file holds the signature and nothing else: one that a lock of this program made.
bool CarriesSignature(int descriptor)
{
    char bytes[SignatureLength + 1];
    return ::pread(descriptor, bytes, sizeof bytes, 0) == static_cast<ssize_t>(SignatureLength) &&
           std::memcmp(bytes, file_lock_detail::Signature, SignatureLength) == 0;
}

// The companion file at `path`, locked exclusively: made new with the signature (then its own), or the file
// that stands there, which is its own only when it carries the signature (a crash left it). -1 with `held`
// telling whether another handle holds it.
int LockCompanion(const std::string& path, bool& owned, bool& held)
{
    held = false;
    for (;;) {
        int descriptor = file_detail::CreateNewHolding(path, file_lock_detail::Signature, SignatureLength, LOCK_EX);
        if (descriptor >= 0) {
            owned = true;
            return descriptor;
        }
        if (errno != EEXIST)
            return -1;
        // Only read: a file of anyone else's is never changed. A link is nobody's lock.
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0) {
            if (errno == ENOENT)
                continue; // gone meanwhile
            return -1;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            held = errno == EWOULDBLOCK;
            ::close(descriptor);
            return -1;
        }
        // flock belongs to the open file description, so two handles of one process exclude each other as two
        // processes do. A holder removes its own file before it lets go, so a lock taken on a file that is no
        // longer the one at the path is worthless: the attempt then starts again on the new file.
        struct stat opened {};
        struct stat named {};
        if (::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            owned = CarriesSignature(descriptor);
            return descriptor;
        }
        ::close(descriptor);
    }
}

// The byte of the database file that its identity lock covers: far beyond any data the file can hold, so that
// nothing that reads or writes the file meets it.
constexpr off_t IdentityByte = off_t(1) << 62;

// The identity lock's range, of `type`, for an open-file-description lock: it belongs to the open file, not
// to the process, so two opens conflict also within one process; and it is apart from the flock() that stands
// for Windows' share modes (platform/file_posix.cpp), which never meets it.
struct flock IdentityRange(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = IdentityByte;
    range.l_len = 1;
    range.l_pid = 0;
    return range;
}

// Whether the open file is on a network file system, where flock() is carried by a byte-range lock of the whole
// file: there the identity lock would keep out the flock() of every open of the file (platform/file_posix.cpp),
// so the companion stands alone.
bool FlockIsAByteRangeLock(int descriptor)
{
    constexpr unsigned long Nfs = 0x6969, Smb = 0x517B, Cifs = 0xFF534D42, Smb2 = 0xFE534D42;
    struct statfs system {};
    if (::fstatfs(descriptor, &system) != 0)
        return false;
    const unsigned long type = static_cast<unsigned long>(system.f_type) & 0xFFFFFFFFul;
    return type == Nfs || type == Smb || type == Cifs || type == Smb2;
}

// The file at `path` opened to look at or lock its identity, for writing (`write`: only to lock it, never to
// write to it) or reading: only a plain file (a device or a pipe is no database, and opening one may wait or
// change something) on a file system where the identity lock stands apart from flock(). -1 otherwise.
int OpenForIdentity(const std::string& path, bool write)
{
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return -1;
    constexpr int Flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int descriptor = write ? ::open(path.c_str(), O_RDWR | Flags) : ::open(path.c_str(), O_RDONLY | Flags);
    if (descriptor < 0)
        return -1;
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) || FlockIsAByteRangeLock(descriptor)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Removes the companion file open under `descriptor` through its name, only while that name still reaches it:
// after its folder was moved, another lock's companion may stand under the name.
void RemoveCompanion(const std::string& path, int descriptor)
{
    struct stat opened {};
    struct stat named {};
    if (::fstat(descriptor, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
        ::unlink(path.c_str());
}

// The queue's token: the descriptor and whether the file is the queue's own.
void* QueueToken(int descriptor, bool owned)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor) * 2 + 2 + (owned ? 1 : 0));
}

} // namespace

namespace file_lock_detail {

bool CompanionHeld(const std::string& companionPath)
{
    const int descriptor = ::open(companionPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

} // namespace file_lock_detail

FileLock::IdentityLock FileLock::TakeIdentityLock(const std::string& file)
{
    // Writing is locked where the file can be written; a file nobody here may write is locked for reading,
    // which keeps out no other reader, nor needs to: nobody can change it.
    short type = F_WRLCK;
    int descriptor = OpenForIdentity(file, true);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
        type = F_RDLCK;
        descriptor = OpenForIdentity(file, false);
    }
    if (descriptor < 0)
        return IdentityLock::None;
    struct flock range = IdentityRange(type);
    if (::fcntl(descriptor, F_OFD_SETLK, &range) != 0) {
        // EINVAL and ENOLCK: a system or file system without such locks; the companion stands alone.
        const bool held = errno == EAGAIN || errno == EACCES;
        ::close(descriptor);
        return held ? IdentityLock::HeldElsewhere : IdentityLock::None;
    }
    struct stat opened {};
    ::fstat(descriptor, &opened);
    identity_.exists = true;
    identity_.known = true;
    identity_.volume = static_cast<unsigned long long>(opened.st_dev);
    identity_.index = static_cast<unsigned long long>(opened.st_ino);
    identityDescriptor_ = descriptor;
    return IdentityLock::Held;
}

void FileLock::UnpinFile()
{
    // The identity lock's descriptor keeps the file's number its own, and a file open here is replaced all the
    // same.
}

void FileLock::ReleaseIdentityLock()
{
    if (identityDescriptor_ >= 0) {
        ::close(identityDescriptor_);
        identityDescriptor_ = -1;
    }
    identity_ = {};
}

bool FileLock::IdentityLockHeld(const std::string& file, const same_file_detail::Identity&)
{
    const int descriptor = OpenForIdentity(file, false);
    if (descriptor < 0)
        return false;
    // Asks whether a write lock would be refused: takes nothing.
    struct flock range = IdentityRange(F_WRLCK);
    const bool held = ::fcntl(descriptor, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}

FileLockState FileLock::TryCompanion()
{
    bool held = false;
    descriptor_ = LockCompanion(lockPath_, owned_, held);
    if (descriptor_ >= 0)
        return FileLockState::Held;
    return held ? FileLockState::HeldElsewhere : FileLockState::Unavailable;
}

void* FileLock::EnterQueue(const std::string& queuePath)
{
    bool owned = false;
    bool held = false;
    const int descriptor = LockCompanion(queuePath, owned, held);
    return descriptor >= 0 ? QueueToken(descriptor, owned) : nullptr;
}

void FileLock::LeaveQueue(const std::string& queuePath, void* token)
{
    const std::intptr_t value = reinterpret_cast<std::intptr_t>(token);
    // Removed while still locked, so that nobody queues in a file that is about to go.
    const int descriptor = static_cast<int>(value / 2 - 1);
    if ((value & 1) != 0)
        RemoveCompanion(queuePath, descriptor);
    ::close(descriptor);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        state_ = std::exchange(other.state_, FileLockState::Unavailable);
        lockPath_ = std::move(other.lockPath_);
        owned_ = std::exchange(other.owned_, false);
        registered_ = std::exchange(other.registered_, 0);
        identity_ = std::exchange(other.identity_, {});
        descriptor_ = std::exchange(other.descriptor_, -1);
        identityDescriptor_ = std::exchange(other.identityDescriptor_, -1);
    }
    return *this;
}

void FileLock::ReleaseCompanion()
{
    if (descriptor_ >= 0) {
        // Removed while still locked, so that nobody takes a lock on a file that is about to go.
        if (owned_)
            RemoveCompanion(lockPath_, descriptor_);
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace platform
