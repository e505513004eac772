#include "platform/file_lock.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/same_file.h"

namespace platform {

namespace {

constexpr DWORD SignatureLength = sizeof file_lock_detail::Signature - 1;

// What a failed open of a companion file at `path` says of its lock.
FileLockState StateAfter(DWORD error, const std::string& path)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileLockState::HeldElsewhere;
    case ERROR_ACCESS_DENIED:
        // Also the answer while another holder's file is being deleted: held until it is gone.
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? FileLockState::HeldElsewhere
                                                                         : FileLockState::Unavailable;
    default:
        return FileLockState::Unavailable;
    }
}

bool CarriesSignature(HANDLE file)
{
    char bytes[SignatureLength + 1];
    DWORD read = 0;
    return ReadFile(file, bytes, sizeof bytes, &read, nullptr) && read == SignatureLength &&
           std::memcmp(bytes, file_lock_detail::Signature, SignatureLength) == 0;
}

// The companion file at `path`, opened with no sharing: made new with the signature and removed by the system
// when the handle closes, or the file that stands there, which goes at the close only when it carries the
// signature (a crash of the system left it). Null with `state` saying why not.
HANDLE LockCompanion(const std::string& path, FileLockState& state)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE made = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
        if (made != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(made, file_lock_detail::Signature, SignatureLength, &written, nullptr);
            state = FileLockState::Held;
            return made;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            state = StateAfter(error, path);
            return nullptr;
        }
        // Only read: a file of anyone else's is never changed, nor deleted when it is let go.
        HANDLE opened = CreateFileA(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
            opened = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                continue; // gone meanwhile
            state = StateAfter(error, path);
            return nullptr;
        }
        if (CarriesSignature(opened)) {
            FILE_DISPOSITION_INFO disposition {TRUE};
            SetFileInformationByHandle(opened, FileDispositionInfo, &disposition, sizeof disposition);
        }
        state = FileLockState::Held;
        return opened;
    }
    state = FileLockState::Unavailable;
    return nullptr;
}

// The identity lock: a semaphore of one named by the file's number (its identity, same_file.h), in the namespace
// that all sessions share. Telling the identity opens the file with no access at all, which a file that the
// engine holds open unshared allows; a lock on the file's bytes would need a handle that reads or writes, which
// that unshared open refuses. A semaphore, unlike a mutex, keeps out a second handle of the same thread. A holder
// that is killed closes its handle with its process, and the object goes with the last handle.
std::string IdentityLockName(const same_file_detail::Identity& identity)
{
    char name[80];
    std::snprintf(name, sizeof name, "Global\\Vestrada.FileLock.%llx", identity.index);
    return name;
}

// How long a taker that finds the semaphore taken waits before it answers HeldElsewhere: a probe
// (IdentityLockHeld) takes it for a moment to see whether it can, and lets go at once.
constexpr DWORD ProbeMomentMs = 50;

} // namespace

namespace file_lock_detail {

bool CompanionHeld(const std::string& companionPath)
{
    HANDLE opened = CreateFileA(companionPath.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
        CloseHandle(opened);
        return false;
    }
    return StateAfter(GetLastError(), companionPath) == FileLockState::HeldElsewhere;
}

} // namespace file_lock_detail

FileLock::IdentityLock FileLock::TakeIdentityLock(const std::string& file)
{
    const same_file_detail::Identity identity = same_file_detail::IdentityOf(file);
    if (!identity.exists || !identity.known)
        return IdentityLock::None;
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, IdentityLockName(identity).c_str());
    if (semaphore == nullptr) {
        // There, but made by a process of another user, to whom it is not open: someone holds the file.
        return GetLastError() == ERROR_ACCESS_DENIED ? IdentityLock::HeldElsewhere : IdentityLock::None;
    }
    DWORD waited = WaitForSingleObject(semaphore, 0);
    if (waited == WAIT_TIMEOUT)
        waited = WaitForSingleObject(semaphore, ProbeMomentMs);
    if (waited != WAIT_OBJECT_0) {
        CloseHandle(semaphore);
        return IdentityLock::HeldElsewhere;
    }
    identityHandle_ = semaphore;
    identity_ = identity;
    // The file held open, with no access and sharing everything, for as long as the lock: its number is not
    // given to a new file meanwhile, which a file system may do with the number of a file removed (Wine's are
    // the inode numbers), so that a new file would meet a lock that was never its own.
    HANDLE pinned = CreateFileA(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    pinHandle_ = pinned != INVALID_HANDLE_VALUE ? pinned : nullptr;
    return IdentityLock::Held;
}

void FileLock::UnpinFile()
{
    if (pinHandle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(pinHandle_));
        pinHandle_ = nullptr;
    }
}

void FileLock::ReleaseIdentityLock()
{
    UnpinFile();
    if (identityHandle_ != nullptr) {
        ReleaseSemaphore(static_cast<HANDLE>(identityHandle_), 1, nullptr);
        CloseHandle(static_cast<HANDLE>(identityHandle_));
        identityHandle_ = nullptr;
    }
    identity_ = {};
}

bool FileLock::IdentityLockHeld(const std::string&, const same_file_detail::Identity& identity)
{
    HANDLE semaphore = OpenSemaphoreA(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, IdentityLockName(identity).c_str());
    if (semaphore == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;
    // Taken only when free, and given back at once.
    const bool free = WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0;
    if (free)
        ReleaseSemaphore(semaphore, 1, nullptr);
    CloseHandle(semaphore);
    return !free;
}

FileLockState FileLock::TryCompanion()
{
    FileLockState state = FileLockState::Unavailable;
    handle_ = LockCompanion(lockPath_, state);
    // Windows removes the lock's own file however the handle closes.
    owned_ = false;
    return state;
}

void* FileLock::EnterQueue(const std::string& queuePath)
{
    FileLockState state = FileLockState::Unavailable;
    return LockCompanion(queuePath, state);
}

void FileLock::LeaveQueue(const std::string&, void* token)
{
    CloseHandle(static_cast<HANDLE>(token));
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
        handle_ = std::exchange(other.handle_, nullptr);
        identityHandle_ = std::exchange(other.identityHandle_, nullptr);
        pinHandle_ = std::exchange(other.pinHandle_, nullptr);
    }
    return *this;
}

void FileLock::ReleaseCompanion()
{
    if (handle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
}

} // namespace platform
