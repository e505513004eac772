// What the benchmarks time with: the seconds a piece of work takes, and the best of a few runs of it, so
// that a stray pause of the machine does not count.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace bench {

inline double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Best(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, Seconds(work));
    return best;
}

} // namespace bench
