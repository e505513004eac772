// A load of the benchmark's own, so that a measure "on a busy machine" can be repeated: processes (this program
// started again with --load-worker=K) that keep the other cores busy with work that reaches past the
// processor's caches, two of them also writing, syncing and reading back a scratch file of their own, as
// builds and tests beside a user's program do. The work is the same in every run: fixed seeds, fixed sizes,
// paced by the clock. The workers stop when asked (a file in their folder), when their parent is gone, or after
// three hours at the latest, so that none outlives a benchmark that was killed.
// Also what a line's figures are measured beside: the machine's load average and the process's page faults.
#pragma once

#include "bench/bench_support.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <psapi.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// The machine's load average over the last minute, or -1 where the system does not tell (Wine's programs
// read Linux's figure through the drive that maps the root folder).
inline double LoadAverage()
{
#ifdef _WIN32
    std::ifstream in("Z:\\proc\\loadavg");
#else
    std::ifstream in("/proc/loadavg");
#endif
    double load = -1;
    if (!(in >> load))
        return -1;
    return load;
}

// Page faults of this process so far (minor and major together: on a busy machine the minor ones too cost a
// trip through the system), or -1.
inline long long PageFaults()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return static_cast<long long>(counters.PageFaultCount);
#else
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    return static_cast<long long>(usage.ru_minflt) + static_cast<long long>(usage.ru_majflt);
#endif
}

// Processor seconds this process has used so far (user and system), or -1.
inline double ProcessorSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
#else
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

// One worker of the load, run in a process of its own until asked to stop.
inline int RunLoadWorker(int index, const std::filesystem::path& folder, unsigned long parent)
{
    const auto stopFile = folder / "stop";
    const auto begun = Clock::now();
#ifdef _WIN32
    HANDLE parentProcess = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(parent));
    auto parentGone = [&] { return parentProcess && WaitForSingleObject(parentProcess, 0) == WAIT_OBJECT_0; };
#else
    auto parentGone = [&] { return static_cast<unsigned long>(getppid()) != parent; };
#endif
    // 64 MB visited at random: far more than the processor's caches, so the memory's bandwidth is shared too.
    constexpr std::size_t Words = (std::size_t {64} << 20) / sizeof(std::uint64_t);
    std::vector<std::uint64_t> memory(Words);
    std::uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1);
    for (std::size_t i = 0; i < Words; ++i)
        memory[i] = state += 0x9E3779B97F4A7C15ull;
    // Two workers write, sync and read back a scratch file of 128 MB in 1 MB steps, 20 MB a second each.
    const bool writes = index < 2;
    constexpr std::size_t Step = std::size_t {1} << 20;
    constexpr int StepsInFile = 128;
    std::vector<char> chunk(Step, static_cast<char>('a' + index));
    std::FILE* scratch = nullptr;
    if (writes)
        scratch = std::fopen((folder / ("scratch-" + std::to_string(index))).string().c_str(), "w+b");
    int step = 0;
    auto nextWrite = Clock::now();
    std::uint64_t sink = 0;
    for (long round = 0;; ++round) {
        if ((round & 63) == 0 && (std::filesystem::exists(stopFile) || parentGone() ||
                                  Clock::now() - begun > std::chrono::hours(3)))
            break;
        // About a millisecond of scattered reads and writes.
        for (int i = 0; i < 20000; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            std::uint64_t& word = memory[state % Words];
            sink += word;
            word ^= state;
        }
        if (scratch && Clock::now() >= nextWrite) {
            nextWrite += std::chrono::milliseconds(50);
            std::fseek(scratch, static_cast<long>((step % StepsInFile) * Step), SEEK_SET);
            std::fwrite(chunk.data(), 1, chunk.size(), scratch);
            std::fflush(scratch);
            if (step % 4 == 3) {
#ifdef _WIN32
                FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(scratch))));
#else
                fsync(fileno(scratch));
#endif
            }
            // And a step read back from elsewhere in the file, through the system's cache.
            std::fseek(scratch, static_cast<long>(((step * 37 + 11) % StepsInFile) * Step), SEEK_SET);
            sink += std::fread(chunk.data(), 1, chunk.size(), scratch);
            ++step;
        }
    }
    if (scratch)
        std::fclose(scratch);
    return sink == 42 ? 1 : 0; // never: only so that the work is not optimised away
}

// The load while it lives: `count` workers of this program, in a folder of their own.
class BusyLoad {
public:
    BusyLoad(const std::string& self, int count, const std::filesystem::path& folder) : folder_(folder)
    {
        std::filesystem::create_directories(folder_);
        std::filesystem::remove(folder_ / "stop");
#ifdef _WIN32
        unsigned long parent = GetCurrentProcessId();
#else
        unsigned long parent = static_cast<unsigned long>(getpid());
#endif
        for (int k = 0; k < count; ++k) {
            std::vector<std::string> args = {self, "--load-worker=" + std::to_string(k),
                                             "--load-folder=" + folder_.string(),
                                             "--load-parent=" + std::to_string(parent)};
#ifdef _WIN32
            std::string line;
            for (const std::string& a : args)
                line += "\"" + a + "\" ";
            STARTUPINFOA startup {};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION info {};
            if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
                CloseHandle(info.hThread);
                workers_.push_back(info.hProcess);
            }
#else
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
                workers_.push_back(pid);
#endif
        }
        // Let the workers fill their memory and settle before anything is measured beside them.
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    ~BusyLoad()
    {
        std::ofstream(folder_ / "stop").put('x');
#ifdef _WIN32
        for (HANDLE worker : workers_) {
            if (WaitForSingleObject(worker, 10000) != WAIT_OBJECT_0)
                TerminateProcess(worker, 1);
            CloseHandle(worker);
        }
#else
        for (pid_t worker : workers_) {
            int status = 0;
            for (int i = 0; i < 100 && waitpid(worker, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (waitpid(worker, &status, WNOHANG) == 0) {
                kill(worker, SIGKILL);
                waitpid(worker, &status, 0);
            }
        }
#endif
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;
    int Workers() const { return static_cast<int>(workers_.size()); }

private:
    std::filesystem::path folder_;
#ifdef _WIN32
    std::vector<HANDLE> workers_;
#else
    std::vector<pid_t> workers_;
#endif
};

} // namespace bench
