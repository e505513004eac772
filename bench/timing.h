// How long work takes, for the benchmarks.
#pragma once

#include <chrono>
#include <functional>

namespace bench {

// The seconds `work` takes.
inline double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of a few runs, so that a stray pause of the machine does not count.
inline double Best(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double seconds = Seconds(work);
        if (seconds < best)
            best = seconds;
    }
    return best;
}

} // namespace bench
