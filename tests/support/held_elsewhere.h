// A file held by another process, as another copy of the program holds the database it shows: the process takes
// hold of the file (what it holds is the test's to say) and keeps it until the test lets it go. Natively the
// process is a child made by fork; under Wine it is this test program started again to run only the holder's
// case (which the test program must define, calling HoldAsChild with the same hold), told what to hold through
// the environment, and it answers through files beside the file.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/file_lock.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/this_program.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace held_elsewhere {

// What the other process holds of the file at the path, for as long as the answer lives; null when it could
// not take hold of it.
using Hold = std::function<std::shared_ptr<void>(const std::string& path)>;

#ifdef _WIN32
// The file the holder's case holds, when this process was started to be the holder.
inline constexpr char HolderVariable[] = "VESTRADA_HOLD_FILE";
inline std::string HeldMark(const std::string& path) { return path + ".held"; }
inline std::string ReleaseMark(const std::string& path) { return path + ".release"; }

// Waits until `ready` says so, for as long as a busy machine could take; false when it never did.
template <typename Ready>
bool WaitFor(const Ready& ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The holder's answer in its held mark ('1' or '0'), or 0 while none can be read. The mark is under its name
// before the holder's MoveFileA has closed the handle it renamed it through, which has delete access: until
// then an open that does not share deletion (a plain stream's) is refused, so the mark is read sharing all.
inline char SaidIn(const std::string& mark)
{
    HANDLE file = CreateFileA(mark.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char said = 0;
    DWORD read = 0;
    if (!ReadFile(file, &said, 1, &read, nullptr) || read != 1)
        said = 0;
    CloseHandle(file);
    return said;
}

// The holder's side, run by the holder's case: takes hold of the file, says whether it did ("1" or "0" in
// the held mark, put in place whole), and keeps it until the release mark is there. Skips where this process
// was not started as a holder.
inline void HoldAsChild(const Hold& hold)
{
    const char* named = std::getenv(HolderVariable);
    if (named == nullptr)
        GTEST_SKIP() << "runs only as the process that holds a file for another test";
    const std::string path = named;
    const std::shared_ptr<void> held = hold(path);
    const std::string said = HeldMark(path) + "~";
    std::ofstream(said, std::ios::binary) << (held != nullptr ? "1" : "0");
    ASSERT_TRUE(MoveFileA(said.c_str(), HeldMark(path).c_str()));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(ReleaseMark(path)); }));
}
#endif

class HeldElsewhere {
public:
    // Has another process hold the file at `path` with `hold`; under Wine that process runs `holderCase`.
    HeldElsewhere(const std::string& path, const Hold& hold, [[maybe_unused]] const char* holderCase) : path_(path)
    {
#ifdef _WIN32
        SetEnvironmentVariableA(HolderVariable, path.c_str());
        process_ = test_support::StartThisProgramRunning(holderCase);
        SetEnvironmentVariableA(HolderVariable, nullptr);
        if (process_ == nullptr) {
            ADD_FAILURE() << "the holding process did not start: error " << GetLastError();
            return;
        }
        // Until its answer is read, or it ended without one.
        char said = 0;
        WaitFor([&] {
            said = SaidIn(HeldMark(path));
            return said != 0 || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0;
        });
        if (said == 0)
            said = SaidIn(HeldMark(path));
        if (said == 0) {
            ADD_FAILURE() << "the holding process never said whether it holds " << path;
            return;
        }
        held_ = said == '1';
        if (!held_)
            ADD_FAILURE() << "the holding process could not hold " << path;
#else
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        std::fflush(nullptr);
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release[1]);
            std::shared_ptr<void> held = hold(path);
            const char said = held != nullptr ? '1' : '0';
            char ignored = 0;
            const bool told = write(ready[1], &said, 1) == 1;
            // Until the test lets go: its end of the pipe closes.
            while (told && read(release[0], &ignored, 1) > 0) {
            }
            held.reset();
            std::_Exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char said = 0;
        held_ = child_ > 0 && read(ready[0], &said, 1) == 1 && said == '1';
        close(ready[0]);
        if (!held_)
            ADD_FAILURE() << "the holding process could not hold " << path;
#endif
    }
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;
    ~HeldElsewhere() { Release(); }

    // Whether the other process holds the file.
    bool Holds() const { return held_; }

    // Lets the other process let go of the file and end, and waits for its end.
    void Release()
    {
        held_ = false;
#ifdef _WIN32
        if (process_ == nullptr)
            return;
        std::ofstream(ReleaseMark(path_), std::ios::binary) << "1";
        EXPECT_EQ(WaitForSingleObject(process_, 120000), WAIT_OBJECT_0);
        DWORD status = 1;
        GetExitCodeProcess(process_, &status);
        EXPECT_EQ(status, 0u) << "the holder's case failed";
        CloseHandle(process_);
        process_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove(HeldMark(path_), ignored);
        std::filesystem::remove(ReleaseMark(path_), ignored);
#else
        if (child_ <= 0)
            return;
        close(release_);
        int status = 0;
        EXPECT_EQ(waitpid(child_, &status, 0), child_);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        child_ = -1;
#endif
    }

private:
    std::string path_;
    bool held_ = false;
#ifdef _WIN32
    HANDLE process_ = nullptr;
#else
    pid_t child_ = -1;
    int release_ = -1;
#endif
};

// The lock of the file that every open database holds (platform/file_lock.h), taken by the other process as its
// engine takes it when it opens the database there.
inline std::shared_ptr<void> TakeLock(const std::string& path)
{
    auto lock = std::make_shared<platform::FileLock>(platform::FileLock::Take(path));
    return lock->Held() ? lock : nullptr;
}

// The test program's case that holds a lock for LockHeldElsewhere under Wine.
inline constexpr char LockHolderCase[] = "LockHolder.HoldsTheLockWhenStartedAsOne";

// A file whose lock another process holds, as the lock of a database open in another copy of the program.
class LockHeldElsewhere : public HeldElsewhere {
public:
    explicit LockHeldElsewhere(const std::string& path) : HeldElsewhere(path, TakeLock, LockHolderCase) {}
};

} // namespace held_elsewhere
