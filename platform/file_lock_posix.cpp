#include "platform/file_lock.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The queue's token: the descriptor and whether the file is the queue's own.
void* QueueToken(int descriptor, bool owned)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor) * 2 + 2 + (owned ? 1 : 0));
}

} // namespace

namespace file_lock_detail {

std::string RealPathOf(const std::string& path)
{
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string resolved(real);
        std::free(real);
        return resolved;
    }
    // Not there (yet): its folder's real path and its name.
    const std::string::size_type slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string resolved(real);
    std::free(real);
    if (resolved.back() != '/')
        resolved += '/';
    return resolved + (slash == std::string::npos ? path : path.substr(slash + 1));
}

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

FileLockState FileLock::TryOnce()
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
    if ((value & 1) != 0)
        ::unlink(queuePath.c_str());
    ::close(static_cast<int>(value / 2 - 1));
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Release();
        state_ = std::exchange(other.state_, FileLockState::Unavailable);
        lockPath_ = std::move(other.lockPath_);
        owned_ = std::exchange(other.owned_, false);
        forReplacing_ = std::exchange(other.forReplacing_, false);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

void FileLock::ReleaseCompanion()
{
    if (descriptor_ >= 0) {
        // Removed while still locked, so that nobody takes a lock on a file that is about to go.
        if (owned_)
            ::unlink(lockPath_.c_str());
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace platform
