// One writer per database file. A handle that trusts what it cached of a file between its transactions must
// be the only one that changes the file while it lives: it holds this lock for its whole life. The lock belongs
// to the open handle, so a process that ends, however it ends, releases it.
//
// The lock is two, taken together. A companion file "<path>-lock" opened exclusively beside the file, named after
// the file's real path (links followed), keeps out whoever comes through that path, also before the file is
// there. A file has names that no link leads from (hard links, short names under Windows), each with a companion
// of its own, so once the file is there the holder also takes its identity lock, which belongs to the file
// itself: natively a byte far beyond any data of the file, locked for the handle's life (an open-file-description
// lock); under Windows a kernel object named by the file's number, which is told without any access to the
// file, so that the engine's unshared open of it stays as it is. Whoever holds either holds the
// lock: every path that reaches the file reaches one lock. A file system without such locks leaves the companion
// alone.
//
// The companion file is made new, holding a signature that only this lock writes, and removed when the lock is
// released (Windows deletes it on close, also after a crash; elsewhere a companion that a crash left, told by
// its signature, is simply taken again and removed in its turn). A file of anyone else's that stands under the
// companion's name is held as the lock just the same, so that the one-writer rule stands, but is never
// changed or removed.
//
// Whoever waits for the lock queues first, in a second companion file "<path>-lock-queue" held the same way,
// and then tries in short steps; someone who does not wait steps aside while another waits. Otherwise a
// waiter that tries now and then loses every time to others who take the lock the moment it is free.
#pragma once

#include <string>

#include "platform/same_file.h"

namespace platform {

enum class FileLockState {
    Held,          // this object holds the lock
    HeldElsewhere, // another handle, in this process or another, holds it
    Unavailable,   // the companion file cannot be made (a read-only folder): nobody can write beside the file
                   // (the identity lock is held all the same where it can be)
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
    // Takes the lock of the file at `path` at once for a writer of this process that is about to put a new
    // file in its place, so that nobody opens the file meanwhile: HeldByAnother passes over it, the writer
    // keeping its target from this process's other writers itself (platform/kept_files.h).
    static FileLock TakeForReplacing(const std::string& path);

    // Whether someone waits in the queue for the lock of the file at `path`.
    static bool SomeoneWaitsFor(const std::string& path);
    // Whether a handle, of this process or another, holds the lock of the file at `path` (a database open
    // there, through any of its names), other than a lock taken with TakeForReplacing. Takes, makes and
    // changes nothing.
    static bool HeldByAnother(const std::string& path);
    // Whether a handle of another process (another copy of the program) holds the lock of the file at `path`:
    // HeldByAnother, passing over every lock of this process.
    static bool HeldByAnotherProcess(const std::string& path);
    // The file that `path` names, or whose companion's name it has ("<file>-journal", "<file>-lock-queue": a
    // dash and no dot after it), when a handle holds its lock (HeldByAnother) and `passOver` does not pass over
    // it; "" when none. Such a name is no name for anyone else's file.
    template <typename PassOver>
    static std::string HeldFileNamedBy(const std::string& path, const PassOver& passOver);
    static std::string HeldFileNamedBy(const std::string& path)
    {
        return HeldFileNamedBy(path, [](const std::string&) { return false; });
    }

    FileLockState State() const { return state_; }
    bool Held() const { return state_ == FileLockState::Held; }
    // Whether this object holds the file's identity lock: also where no companion could be made (Unavailable).
    bool HoldsIdentityLock() const { return identity_.exists; }
    // The identity of the file whose identity lock this object holds (not there when it holds none).
    const same_file_detail::Identity& LockedIdentity() const { return identity_; }
    // A lock taken before its file was there (a database being made) takes the file's identity lock once the
    // holder has made the file, so that the file's other names meet it from then on. False when another handle
    // holds it (the holder made no new file, and must let go).
    bool CoverFileMade();
    void Release();

private:
    // What an attempt at the identity lock found.
    enum class IdentityLock { None, Held, HeldElsewhere };

    // One attempt at the companion file at lockPath_ and then at the identity lock.
    FileLockState TryOnce();
    FileLockState TryCompanion();
    // Lets go of the companion file, removing it when it is the lock's own.
    void ReleaseCompanion();
    // The identity lock of the file at `file`, held with identity_ set to the file's identity; None where the
    // file is not there, is no plain file, or the system has no such lock.
    IdentityLock TakeIdentityLock(const std::string& file);
    void ReleaseIdentityLock();
    // Lets go of the file that the identity lock holds open so that its number stays its own (Windows): a
    // writer about to put a new file in its place must not hold it open.
    void UnpinFile();
    // Whether a handle holds the identity lock of the file at `file` (its identity `identity`). Takes nothing.
    static bool IdentityLockHeld(const std::string& file, const same_file_detail::Identity& identity);
    // HeldByAnother, passing over every lock of this process (`allOfThisProcess`) or only those taken with
    // TakeForReplacing.
    static bool HeldOtherThan(const std::string& path, bool allOfThisProcess);
    // This process's locks: whoever holds one of the two.
    void Register();
    // The queue: entering it (a token, or null when another waiter holds it or it cannot be made), leaving
    // it, and whether someone waits in it.
    static void* EnterQueue(const std::string& queuePath);
    static void LeaveQueue(const std::string& queuePath, void* token);
    static bool SomeoneQueued(const std::string& queuePath);

    FileLockState state_ = FileLockState::Unavailable;
    std::string lockPath_;
    bool owned_ = false;      // the companion file is the lock's own, to be removed with it
    unsigned registered_ = 0; // this lock among this process's (0: not there)
    same_file_detail::Identity identity_; // the file whose identity lock is held (none: not held)
#ifdef _WIN32
    void* handle_ = nullptr;
    void* identityHandle_ = nullptr;
    void* pinHandle_ = nullptr;
#else
    int descriptor_ = -1;
    int identityDescriptor_ = -1;
#endif
};

// The companion file's path for the file at `path`: its real path followed by LockSuffix.
inline constexpr char LockSuffix[] = "-lock";
// The queue's companion file: the real path followed by LockQueueSuffix.
inline constexpr char LockQueueSuffix[] = "-lock-queue";
std::string LockPathOf(const std::string& path);

template <typename PassOver>
std::string FileLock::HeldFileNamedBy(const std::string& path, const PassOver& passOver)
{
    const std::size_t name = path.find_last_of("\\/") + 1; // 0 when there is no folder
    const std::size_t dot = path.rfind('.');
    for (std::size_t end = path.size(); end > name;) {
        std::string file = path.substr(0, end);
        if (HeldByAnother(file) && !passOver(file))
            return file;
        const std::size_t dash = path.rfind('-', end - 1);
        if (dash == std::string::npos || dash <= name || (dot != std::string::npos && dot > dash))
            break;
        end = dash;
    }
    return std::string();
}

namespace file_lock_detail {
// The first line of every companion file that a lock or a waiter makes.
inline constexpr char Signature[] = "Vestrada holds the lock of the file beside this one\n";
// Whether a handle holds the companion file at `companionPath` open as a lock (or in the queue).
bool CompanionHeld(const std::string& companionPath);
} // namespace file_lock_detail

} // namespace platform
