// The one-writer lock of the platform layer: one holder at a time, also between handles of one process,
// released with its holder, its companion file gone afterwards, and no lock where none can be made.
#include "engine/tests/test_support.h"
#include "platform/file.h"
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace tolvane_test;
using platform::FileLock;
using platform::FileLockState;

TEST(FileLockTest, OneHolderAtATime)
{
    ScratchFile file("locked.vdb");
    FileLock first = FileLock::Take(file.Path());
    ASSERT_EQ(first.State(), FileLockState::Held);
    EXPECT_TRUE(platform::FileExists(platform::LockPathOf(file.Path())));
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere);

    FileLock moved = std::move(first);
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere) << "a move keeps the lock";

    moved.Release();
    EXPECT_FALSE(platform::FileExists(platform::LockPathOf(file.Path()))) << "the companion file goes with it";
    FileLock next = FileLock::Take(file.Path());
    EXPECT_TRUE(next.Held());
}

TEST(FileLockTest, AFolderThatCannotHoldTheCompanionFileGivesNoLock)
{
    ScratchFile file("no-such-folder/locked.vdb");
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::Unavailable);
}

// Whoever waits goes first: while it waits, a caller who does not wait is refused, and it takes the lock as
// soon as the holder lets go, however often others try.
TEST(FileLockTest, AWaiterIsServedBeforeThoseWhoDoNotWait)
{
    ScratchFile file("waited.vdb");
    FileLock holder = FileLock::Take(file.Path());
    ASSERT_TRUE(holder.Held());
    // The waiter would wait a minute: it is let in long before, however busy the machine.
    FileLock waited;
    std::atomic<bool> answered{false};
    std::thread waiter([&] {
        waited = FileLock::Take(file.Path(), 240, 250);
        answered = true;
    });
    const std::string queue = platform::LockPathOf(file.Path()) + "-queue";
    // The queue's file is made a moment before the waiter holds it: the waiter queues once it holds it.
    bool queued = false;
    while (!(queued = FileLock::SomeoneWaitsFor(file.Path())) && !answered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(queued) << "the waiter queues";
    EXPECT_TRUE(platform::FileExists(queue));
    holder.Release();
    EXPECT_EQ(FileLock::Take(file.Path()).State(), FileLockState::HeldElsewhere) << "the waiter comes first";
    waiter.join();
    EXPECT_TRUE(waited.Held());
    EXPECT_FALSE(platform::FileExists(queue)) << "the queue goes when nobody waits";
    waited.Release();
    EXPECT_TRUE(FileLock::Take(file.Path()).Held());
}
