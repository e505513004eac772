// A second process for a test: a writer that dies part-way, another copy of the program. Natively a fork that
// runs the test's own code; under Windows, where a test cannot fork, this test program started again to run only
// the child's case, which reads its plan from an environment variable.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "tests/support/this_program.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace test_support {

// Runs `child` in a process of its own and answers its exit status, or -1 when it did not end by itself.
// Natively the process is a fork that runs `child`; under Windows it is this test program started again to run
// only `childCase`, which reads `plan` from the environment variable `variable` (PlanFrom).
inline int StatusOfAChild(const char* variable, const std::string& plan, const char* childCase,
                          [[maybe_unused]] const std::function<void()>& child)
{
#ifdef _WIN32
    SetEnvironmentVariableA(variable, plan.c_str());
    HANDLE started = StartThisProgramRunning(childCase);
    const DWORD startError = started == nullptr ? GetLastError() : 0;
    SetEnvironmentVariableA(variable, nullptr);
    if (started == nullptr) {
        ADD_FAILURE() << "the child process did not start: error " << startError;
        return -1;
    }
    WaitForSingleObject(started, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started, &status);
    CloseHandle(started);
    return static_cast<int>(status);
#else
    std::fflush(nullptr);
    const pid_t started = fork();
    if (started == 0) {
        child();
        std::_Exit(0);
    }
    int status = 0;
    if (started < 0 || waitpid(started, &status, 0) != started || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
#endif
}

// The fields of a child's plan, which its parent put in the environment variable `variable` (StatusOfAChild),
// parted by bars; none when this process is no such child.
inline std::vector<std::string> PlanFrom(const char* variable)
{
    std::vector<std::string> fields;
    const char* plan = std::getenv(variable);
    if (plan == nullptr)
        return fields;
    const std::string text(plan);
    for (std::string::size_type start = 0;;) {
        const std::string::size_type bar = text.find('|', start);
        fields.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return fields;
}

} // namespace test_support
