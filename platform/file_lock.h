// One writer per database file. A handle that trusts what it cached of a file between its transactions must
// be the only one that changes the file while it lives: it holds this lock, a companion file "<path>-lock"
// opened exclusively beside the file, for its whole life. The lock belongs to the open handle, so a process
// that ends, however it ends, releases it; the companion file is removed when the lock is released (Windows
// deletes it on close, also after a crash; elsewhere a file left behind by a crash is simply taken again).
//
// Whoever waits for the lock queues first, in a second companion file "<path>-lock-queue" held the same way,
// and then tries in short steps; someone who does not wait steps aside while another waits. Otherwise a
// waiter that tries now and then loses every time to others who take the lock the moment it is free.
#pragma once

#include <string>

namespace platform {

enum class FileLockState {
    Held,          // this object holds the lock
    HeldElsewhere, // another handle, in this process or another, holds it
    Unavailable,   // the companion file cannot be made (a read-only folder): nobody can write beside the file
};

class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Takes the lock of the file at `path`. When it is held, and with `retries`, waits its turn for as long as
    // that many tries `retryDelayMs` apart would take; without, answers at once (HeldElsewhere also while
    // someone else waits for it).
    static FileLock Take(const std::string& path, int retries = 0, int retryDelayMs = 500);

    // Whether someone waits in the queue for the lock of the file at `path`.
    static bool SomeoneWaitsFor(const std::string& path);

    FileLockState State() const { return state_; }
    bool Held() const { return state_ == FileLockState::Held; }
    void Release();

private:
    // One attempt at the companion file at lockPath_.
    FileLockState TryOnce();
    // The queue: entering it (a token, or null when another waiter holds it or it cannot be made), leaving
    // it, and whether someone waits in it.
    static void* EnterQueue(const std::string& queuePath);
    static void LeaveQueue(const std::string& queuePath, void* token);
    static bool SomeoneQueued(const std::string& queuePath);

    FileLockState state_ = FileLockState::Unavailable;
    std::string lockPath_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

// The companion file's path for the file at `path`: the path followed by LockSuffix.
inline constexpr char LockSuffix[] = "-lock";
// The queue's companion file: the path followed by LockQueueSuffix.
inline constexpr char LockQueueSuffix[] = "-lock-queue";
std::string LockPathOf(const std::string& path);

} // namespace platform
