#include "platform/file_lock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/same_file.h"

namespace platform {

namespace {

// The companions of the locks this process's writers took with TakeForReplacing.
struct ReplacingLocks {
    std::mutex mutex;
    std::vector<std::string> companions;
};

ReplacingLocks& Replacing()
{
    // Never destroyed: a lock may be let go of while the process ends.
    static ReplacingLocks* const locks = new ReplacingLocks;
    return *locks;
}

} // namespace

std::string LockPathOf(const std::string& path)
{
    return file_lock_detail::RealPathOf(path) + LockSuffix;
}

FileLock::FileLock(FileLock&& other) noexcept
{
    *this = std::move(other);
}

FileLock FileLock::Take(const std::string& path, int retries, int retryDelayMs)
{
    FileLock lock;
    const std::string real = file_lock_detail::RealPathOf(path);
    lock.lockPath_ = real + LockSuffix;
    const std::string queue = real + LockQueueSuffix;
    if (retries <= 0) {
        lock.state_ = SomeoneQueued(queue) ? FileLockState::HeldElsewhere : lock.TryOnce();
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
    return lock;
}

FileLock FileLock::TakeForReplacing(const std::string& path)
{
    FileLock lock = Take(path);
    if (lock.Held()) {
        ReplacingLocks& replacing = Replacing();
        std::lock_guard<std::mutex> guard(replacing.mutex);
        replacing.companions.push_back(lock.lockPath_);
        lock.forReplacing_ = true;
    }
    return lock;
}

bool FileLock::SomeoneQueued(const std::string& queuePath)
{
    return file_lock_detail::CompanionHeld(queuePath);
}

bool FileLock::SomeoneWaitsFor(const std::string& path)
{
    return SomeoneQueued(file_lock_detail::RealPathOf(path) + LockQueueSuffix);
}

bool FileLock::HeldByAnother(const std::string& path)
{
    const std::string companion = LockPathOf(path);
    if (!file_lock_detail::CompanionHeld(companion))
        return false;
    ReplacingLocks& replacing = Replacing();
    std::lock_guard<std::mutex> guard(replacing.mutex);
    return std::none_of(replacing.companions.begin(), replacing.companions.end(),
                        [&](const std::string& held) { return SameFile(held, companion); });
}

void FileLock::Release()
{
    if (forReplacing_) {
        ReplacingLocks& replacing = Replacing();
        std::lock_guard<std::mutex> guard(replacing.mutex);
        const auto found = std::find(replacing.companions.begin(), replacing.companions.end(), lockPath_);
        if (found != replacing.companions.end())
            replacing.companions.erase(found);
        forReplacing_ = false;
    }
    ReleaseCompanion();
    owned_ = false;
    state_ = FileLockState::Unavailable;
}

FileLock::~FileLock()
{
    Release();
}

} // namespace platform
