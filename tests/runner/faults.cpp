// Cases that end in each way a case can, run by runner_check.sh through the main of the native test programs
// as a ctest entry runs a suite: the faults must fail by their names and the cases after them still run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Dropped by a thread that then ends, so that no register or stack the leak checker scans still points at it.
void Lose()
{
    std::thread([] {
        char* lost = new char[64];
        std::memset(lost, 1, 64);
        asm volatile("" : : "r"(lost) : "memory");
    }).join();
}

TEST(Faults, PassesFirst)
{
    SUCCEED();
}

TEST(Faults, FailsAnExpectation)
{
    EXPECT_EQ(1 + 1, 3);
}

TEST(Faults, Crashes)
{
    std::abort();
}

TEST(Faults, PassesAfterTheCrash)
{
    SUCCEED();
}

TEST(Faults, Hangs)
{
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

TEST(Faults, Leaks)
{
    Lose();
}

TEST(Faults, PassesLast)
{
    SUCCEED();
}

} // namespace
