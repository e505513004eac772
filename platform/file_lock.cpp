#include "platform/file_lock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace platform {

std::string LockPathOf(const std::string& path)
{
    return path + LockSuffix;
}

FileLock::FileLock(FileLock&& other) noexcept
{
    *this = std::move(other);
}

FileLock FileLock::Take(const std::string& path, int retries, int retryDelayMs)
{
    FileLock lock;
    lock.lockPath_ = LockPathOf(path);
    const std::string queue = path + LockQueueSuffix;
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

bool FileLock::SomeoneWaitsFor(const std::string& path)
{
    return SomeoneQueued(path + LockQueueSuffix);
}

FileLock::~FileLock()
{
    Release();
}

} // namespace platform
