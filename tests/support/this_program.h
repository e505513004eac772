// This test program started again as a child process, to run some of its own cases there: under Wine, where a
// test cannot fork, the way a test has a second process (another copy of the program, a writer that dies).
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace test_support {

// Starts this test program again to run the cases `filter` names, all of them whatever share of the cases
// this process was handed (GoogleTest's sharding variables are not passed on). The child's process handle,
// to wait on and close, or null with the last error set.
inline void* StartThisProgramRunning(const char* filter)
{
    char program[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, program, MAX_PATH) == 0)
        return nullptr;
    std::string command = std::string("\"") + program + "\" --gtest_filter=" + filter;
    // Lifted for the child only; this process took its share when it started.
    const char* const sharding[] = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"};
    std::string saved[2];
    bool had[2] = {};
    for (int i = 0; i < 2; ++i) {
        char value[32] = {};
        const DWORD length = GetEnvironmentVariableA(sharding[i], value, sizeof value);
        had[i] = length > 0 && length < sizeof value;
        saved[i] = value;
        SetEnvironmentVariableA(sharding[i], nullptr);
    }
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    // Wine answers ERROR_INTERNAL_ERROR when the new process ended before it was set up, so before any of
    // its code ran: now and then on a machine whose every core is busy. Such a start is tried again.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process);
        error = started ? 0 : GetLastError();
        if (error != ERROR_INTERNAL_ERROR)
            break;
    }
    for (int i = 0; i < 2; ++i)
        if (had[i])
            SetEnvironmentVariableA(sharding[i], saved[i].c_str());
    if (!started) {
        SetLastError(error); // for the caller's message
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

} // namespace test_support
#endif
