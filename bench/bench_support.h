// What the benchmarks share: how long a piece of work takes (once or at best of a few runs), the seconds since
// a moment, a whole file read, and the path of the running program (to start it again for a measure of its own).
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return Seconds(start);
}

// The best of a few runs, so that a stray pause of the machine does not count.
inline double Best(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, Seconds(work));
    return best;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ThisProgram()
{
#ifdef _WIN32
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
#else
    return std::filesystem::canonical("/proc/self/exe").string();
#endif
}

} // namespace bench
