// The real tick thread: its rate against the 1193180 / 1024 Hz of the PC timer it stands in
// for, and its sleep while the tick has nothing to time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/TickThread.h"

namespace dak::test {
namespace {

using Steady = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& done) {
    auto end = Steady::now() + std::chrono::seconds(5);
    while (!done() && Steady::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST(TickThread, TicksAt1165Point2HertzOverASecondAndAHalf) {
    std::atomic<uint64_t> ticks{0};
    auto thread = MakeLinuxTickThread();
    std::string notice;
    ASSERT_TRUE(thread->Start(
        [&] {
            ticks.fetch_add(1);
            return TickPace::Grid;
        },
        notice));
    ASSERT_TRUE(WaitFor([&] { return ticks.load() > 100; }));
    uint64_t first = ticks.load();
    auto from = Steady::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    uint64_t last = ticks.load();
    auto to = Steady::now();
    thread->Stop();
    double seconds = std::chrono::duration<double>(to - from).count();
    double hz = static_cast<double>(last - first) / seconds;
    // The grid is absolute, so a late tick is made up: only the two ends of the count
    // are uncertain, by a tick each.
    EXPECT_NEAR(hz, 1193180.0 / 1024.0, 1165.2 * 0.005) << (last - first) << " ticks";
}

TEST(TickThread, SleepsUntilWokenWithoutABurstOfTheTicksSleptThrough) {
    std::atomic<uint64_t> ticks{0};
    std::atomic<bool> work{false};
    auto thread = MakeLinuxTickThread();
    std::string notice;
    ASSERT_TRUE(thread->Start(
        [&] {
            ticks.fetch_add(1);
            return work.load() ? TickPace::Grid : TickPace::Sleep;
        },
        notice));
    ASSERT_TRUE(WaitFor([&] { return ticks.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ticks.load(), 1u) << "ticks while asleep";

    work = true;
    auto from = Steady::now();
    thread->Wake();
    ASSERT_TRUE(WaitFor([&] { return ticks.load() > 1; })) << "the wake was lost";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    uint64_t after = ticks.load() - 1;
    double ms = std::chrono::duration<double, std::milli>(Steady::now() - from).count();
    // The 233 ticks of the sleep would come in a burst if the grid were caught up.
    EXPECT_LT(static_cast<double>(after), ms / 0.8582 + 30) << after << " ticks in " << ms << " ms";

    work = false;
    ASSERT_TRUE(WaitFor([&] {
        uint64_t n = ticks.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ticks.load() == n;
    })) << "the thread did not go back to sleep";
    thread->Stop();
}

TEST(TickThread, StopEndsASleepingThread) {
    auto thread = MakeLinuxTickThread();
    std::string notice;
    std::atomic<uint64_t> ticks{0};
    ASSERT_TRUE(thread->Start(
        [&] {
            ticks.fetch_add(1);
            return TickPace::Sleep;
        },
        notice));
    ASSERT_TRUE(WaitFor([&] { return ticks.load() == 1; }));
    thread->Stop();  // returns: the test would hang otherwise
    EXPECT_EQ(ticks.load(), 1u);
}

// The watch (the paddle's) runs every half millisecond while the thread sleeps and after each
// tick while it ticks; once taken away it runs no more, and never after Watch returns.
TEST(TickThread, RunsItsWatchAsleepAndTickingUntilItIsTakenAway) {
    std::atomic<bool> work{false};
    std::atomic<uint64_t> ticks{0};
    auto thread = MakeLinuxTickThread();
    std::string notice;
    ASSERT_TRUE(thread->Start(
        [&] {
            ticks.fetch_add(1);
            return work.load() ? TickPace::Grid : TickPace::Sleep;
        },
        notice));
    ASSERT_TRUE(WaitFor([&] { return ticks.load() == 1; }));
    std::atomic<int> runs{0};
    std::atomic<bool> inside{false};
    thread->Watch([&] {
        inside = true;
        runs.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        inside = false;
    });
    EXPECT_TRUE(WaitFor([&] { return runs.load() >= 20; }));  // asleep, so no ticks
    EXPECT_EQ(ticks.load(), 1u);
    work = true;
    thread->Wake();
    ASSERT_TRUE(WaitFor([&] { return ticks.load() > 50; }));
    int before = runs.load();
    ASSERT_TRUE(WaitFor([&] { return runs.load() > before + 20; }));  // and while ticking
    thread->Watch(nullptr);
    EXPECT_FALSE(inside.load());
    int after = runs.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(runs.load(), after);
    thread->Stop();
}

}  // namespace
}  // namespace dak::test
