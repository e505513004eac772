#include "platform/file_lock.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/same_file.h"

namespace platform {

namespace {

// The locks this process holds: the companion's path (empty when it holds none) and the identity of the file
// whose identity lock it holds, and whether a writer of this process took it to replace the file.
struct ProcessLock {
    unsigned id = 0;
    std::string companion;
    same_file_detail::Identity identity;
    bool forReplacing = false;
};

struct ProcessLocks {
    std::mutex mutex;
    std::vector<ProcessLock> held;
    unsigned lastId = 0;
};

ProcessLocks& ThisProcess()
{
    // Never destroyed: a lock may be let go of while the process ends.
    static ProcessLocks* const locks = new ProcessLocks;
    return *locks;
}

// Changes this process's registration `id` of a lock.
template <typename Change>
void ChangeRegistration(unsigned id, Change change)
{
    ProcessLocks& locks = ThisProcess();
    std::lock_guard<std::mutex> guard(locks.mutex);
    for (ProcessLock& held : locks.held)
        if (held.id == id)
            change(held);
}

// The file whose companion is at `lockPath`.
std::string FileOfCompanion(const std::string& lockPath)
{
    return lockPath.substr(0, lockPath.size() - (sizeof LockSuffix - 1));
}

} // namespace

std::string LockPathOf(const std::string& path)
{
    return RealPathOf(path) + LockSuffix;
}

FileLock::FileLock(FileLock&& other) noexcept
{
    *this = std::move(other);
}

FileLock FileLock::Take(const std::string& path, int retries, int retryDelayMs)
{
    FileLock lock;
    const std::string real = RealPathOf(path);
    lock.lockPath_ = real + LockSuffix;
    const std::string queue = real + LockQueueSuffix;
    if (retries <= 0) {
        lock.state_ = SomeoneQueued(queue) ? FileLockState::HeldElsewhere : lock.TryOnce();
        lock.Register();
        return lock;
    }
    // Tries every few milliseconds while queued (or while another waiter is ahead), for as long as the retries
    // would have taken.
    constexpr auto Step = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(retryDelayMs) * retries;
    void* token = nullptr;
    for (;;) {
        if (token == nullptr)
            token = EnterQueue(queue);
        // Queued, or with no queue to be had (a read-only folder, or the waiter ahead just left).
        if (token != nullptr || !SomeoneQueued(queue)) {
            lock.state_ = lock.TryOnce();
            if (lock.state_ != FileLockState::HeldElsewhere)
                break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.state_ = FileLockState::HeldElsewhere;
            break;
        }
        std::this_thread::sleep_for(Step);
    }
    if (token != nullptr)
        LeaveQueue(queue, token);
    lock.Register();
    return lock;
}

FileLock FileLock::TakeForReplacing(const std::string& path)
{
    FileLock lock = Take(path);
    lock.UnpinFile();
    if (lock.Held())
        ChangeRegistration(lock.registered_, [](ProcessLock& held) { held.forReplacing = true; });
    return lock;
}

FileLockState FileLock::TryOnce()
{
    const FileLockState companion = TryCompanion();
    if (companion == FileLockState::HeldElsewhere)
        return companion;
    // The file itself, once it is there: another name of it (a hard link) has a companion of its own.
    if (TakeIdentityLock(FileOfCompanion(lockPath_)) == IdentityLock::HeldElsewhere) {
        ReleaseCompanion();
        owned_ = false;
        return FileLockState::HeldElsewhere;
    }
    return companion;
}

bool FileLock::CoverFileMade()
{
    if (identity_.exists || lockPath_.empty() || state_ == FileLockState::HeldElsewhere)
        return true;
    const IdentityLock taken = TakeIdentityLock(FileOfCompanion(lockPath_));
    if (taken == IdentityLock::HeldElsewhere)
        return false;
    if (taken == IdentityLock::Held) {
        if (registered_ == 0)
            Register();
        else
            ChangeRegistration(registered_, [this](ProcessLock& held) { held.identity = identity_; });
    }
    return true;
}

void FileLock::Register()
{
    const bool companion = state_ == FileLockState::Held;
    if (!companion && !identity_.exists)
        return;
    ProcessLocks& locks = ThisProcess();
    std::lock_guard<std::mutex> guard(locks.mutex);
    registered_ = ++locks.lastId;
    locks.held.push_back({registered_, companion ? lockPath_ : std::string(), identity_, false});
}

bool FileLock::SomeoneQueued(const std::string& queuePath)
{
    return file_lock_detail::CompanionHeld(queuePath);
}

bool FileLock::SomeoneWaitsFor(const std::string& path)
{
    return SomeoneQueued(RealPathOf(path) + LockQueueSuffix);
}

bool FileLock::HeldOtherThan(const std::string& path, bool allOfThisProcess)
{
    const std::string real = RealPathOf(path);
    const std::string companion = real + LockSuffix;
    bool companionHeld = file_lock_detail::CompanionHeld(companion);
    const same_file_detail::Identity identity = same_file_detail::IdentityOf(real);
    bool identityHeld = identity.exists && identity.known && IdentityLockHeld(real, identity);
    if (!companionHeld && !identityHeld)
        return false;
    ProcessLocks& locks = ThisProcess();
    std::lock_guard<std::mutex> guard(locks.mutex);
    for (const ProcessLock& held : locks.held) {
        if (!allOfThisProcess && !held.forReplacing)
            continue;
        if (companionHeld && !held.companion.empty() && SameFile(held.companion, companion))
            companionHeld = false;
        if (identityHeld && same_file_detail::SameIdentity(held.identity, identity))
            identityHeld = false;
    }
    return companionHeld || identityHeld;
}

bool FileLock::HeldByAnother(const std::string& path)
{
    return HeldOtherThan(path, false);
}

bool FileLock::HeldByAnotherProcess(const std::string& path)
{
    return HeldOtherThan(path, true);
}

void FileLock::Release()
{
    if (registered_ != 0) {
        ProcessLocks& locks = ThisProcess();
        std::lock_guard<std::mutex> guard(locks.mutex);
        std::erase_if(locks.held, [this](const ProcessLock& held) { return held.id == registered_; });
        registered_ = 0;
    }
    ReleaseIdentityLock();
    ReleaseCompanion();
    owned_ = false;
    state_ = FileLockState::Unavailable;
}

FileLock::~FileLock()
{
    Release();
}

} // namespace platform
