// A database held open by another process, as another copy of the program holds the database it shows: the
// process opens it with OpenDatabase and keeps it open until the test lets it go. Natively the process is a
// child made by fork; under Wine it is this test program started again to run only the holder's case
// (DatabaseHolder.HoldsTheDatabaseWhenStartedAsOne, which the test program must define with
// HoldDatabaseAsChild), told what to hold through the environment, and it answers through files beside the
// database.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/database.h"
#include "core/open_create.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/this_program.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace held_elsewhere {

#ifdef _WIN32
// The database the holder's case holds, when this process was started to be the holder.
inline constexpr char HolderVariable[] = "VESTRADA_HOLD_DATABASE";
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

// The holder's side, run by the holder's case: opens the database, says whether it did ("1" or "0" in the
// held mark, put in place whole), and keeps it open until the release mark is there.
inline void HoldDatabaseAsChild(const std::string& path)
{
    std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), nullptr));
    const std::string said = HeldMark(path) + "~";
    std::ofstream(said, std::ios::binary) << (database != nullptr ? "1" : "0");
    ASSERT_TRUE(MoveFileA(said.c_str(), HeldMark(path).c_str()));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(ReleaseMark(path)); }));
}
#endif

class DatabaseHeldElsewhere {
public:
    explicit DatabaseHeldElsewhere(const std::string& path) : path_(path)
    {
#ifdef _WIN32
        SetEnvironmentVariableA(HolderVariable, path.c_str());
        process_ = test_support::StartThisProgramRunning("DatabaseHolder.HoldsTheDatabaseWhenStartedAsOne");
        SetEnvironmentVariableA(HolderVariable, nullptr);
        if (process_ == nullptr) {
            ADD_FAILURE() << "the holding process did not start: error " << GetLastError();
            return;
        }
        if (!WaitFor([&] { return std::filesystem::exists(HeldMark(path)); })) {
            ADD_FAILURE() << "the holding process never said whether it opened " << path;
            return;
        }
        std::ifstream said(HeldMark(path), std::ios::binary);
        held_ = said.get() == '1';
        if (!held_)
            ADD_FAILURE() << "the holding process could not open " << path;
#else
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        std::fflush(nullptr);
        child_ = fork();
        if (child_ == 0) {
            close(ready[0]);
            close(release[1]);
            std::unique_ptr<Database> database(OpenDatabase(nullptr, path.c_str(), nullptr));
            const char said = database != nullptr ? '1' : '0';
            char ignored = 0;
            const bool told = write(ready[1], &said, 1) == 1;
            // Until the test lets go: its end of the pipe closes.
            while (told && read(release[0], &ignored, 1) > 0) {
            }
            database.reset();
            std::_Exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char said = 0;
        held_ = child_ > 0 && read(ready[0], &said, 1) == 1 && said == '1';
        close(ready[0]);
        if (!held_)
            ADD_FAILURE() << "the holding process could not open " << path;
#endif
    }
    DatabaseHeldElsewhere(const DatabaseHeldElsewhere&) = delete;
    DatabaseHeldElsewhere& operator=(const DatabaseHeldElsewhere&) = delete;
    ~DatabaseHeldElsewhere() { Release(); }

    // Whether the other process has the database open.
    bool Holds() const { return held_; }

    // Lets the other process close the database and end, and waits for its end.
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

} // namespace held_elsewhere
