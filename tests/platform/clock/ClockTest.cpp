/*
 * Exercises a hand-driven clock by blocking a second thread in Sleep() or WaitFor(), then moving
 * time or notifying from the test thread and joining. Spinning on Waiters() first matters: time
 * must not move before the other thread is blocked.
 */
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace melodeck {
namespace {

TEST(ManualClock, SleepReturnsOnlyAfterAdvance) {
    ManualClock clock(1000);
    std::atomic<bool> woke{false};
    std::thread t([&] {
        clock.Sleep(300);
        woke = true;
    });
    while (clock.Waiters() == 0) std::this_thread::yield();
    // The sleeper is due at 1300, so 1299 must leave it blocked.
    clock.Advance(299);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    clock.Advance(1);
    t.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.TickCount(), 1300u);
}

TEST(ManualClock, WaitForSeesConditionOrTimesOut) {
    ManualClock clock;
    std::atomic<bool> flag{false};
    std::atomic<int> result{-1};
    std::thread t([&] { result = clock.WaitFor(60000, [&] { return flag.load(); }); });
    while (clock.Waiters() == 0) std::this_thread::yield();
    flag = true;
    clock.Notify();
    t.join();
    EXPECT_EQ(result, 1);

    std::thread t2([&] { result = clock.WaitFor(60000, [] { return false; }); });
    while (clock.Waiters() == 0) std::this_thread::yield();
    clock.Advance(60000);
    t2.join();
    EXPECT_EQ(result, 0);
}

TEST(Clock, ElapsedAcrossWrap) {
    // 0x100 ticks up to the wrap plus 0x100 after it make 0x200.
    EXPECT_EQ(Elapsed(0xFFFFFF00u, 0x100u), 0x200u);
}

}  // namespace
}  // namespace melodeck
