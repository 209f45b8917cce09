// The one thread starter (each thread told its role first, and counted while it runs) and the
// worker for blocking calls (its step again when due, at once when woken).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Threads.h"
#include "platform/Worker.h"

namespace dak::test {
namespace {

using namespace std::chrono_literals;

std::atomic<int> HookedRole{-1};
void Hook(ThreadRole role) { HookedRole = static_cast<int>(role); }

bool Eventually(const std::function<bool()>& cond) {
    auto end = std::chrono::steady_clock::now() + 5s;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(Threads, EveryThreadIsToldItsRoleBeforeItsBodyAndCountedWhileItRuns) {
    SetThreadStartHook(Hook);
    std::atomic<bool> release{false};
    std::atomic<int> roleSeenByBody{-2};
    std::thread t;
    std::string error;
    ASSERT_TRUE(StartThread(
        ThreadRole::Lookup, t,
        [&] {
            roleSeenByBody = HookedRole.load();
            while (!release) std::this_thread::sleep_for(1ms);
        },
        error));
    ASSERT_TRUE(Eventually([&] { return roleSeenByBody.load() != -2; }));
    EXPECT_EQ(roleSeenByBody.load(), static_cast<int>(ThreadRole::Lookup));
    EXPECT_EQ(RunningThreads(ThreadRole::Lookup), 1);
    release = true;
    t.join();
    EXPECT_EQ(RunningThreads(ThreadRole::Lookup), 0);
    SetThreadStartHook(nullptr);
    for (int r = 0; r < ThreadRoleCount; ++r) {
        std::string name = ThreadRoleName(static_cast<ThreadRole>(r));
        EXPECT_LE(name.size(), 15u) << name;
        EXPECT_EQ(name.rfind("dak-", 0), 0u) << name;
    }
}

TEST(Worker, StepsWhenDueAndAtOnceWhenWokenEvenFromInsideItsStep) {
    Worker worker(ThreadRole::Radio);
    std::atomic<int> steps{0};
    std::atomic<bool> wakeInside{false};
    std::string error;
    ASSERT_TRUE(worker.Start(
        [&](uint64_t) {
            ++steps;
            if (wakeInside.exchange(false)) worker.Wake();
            return -1;  // until woken
        },
        error));
    ASSERT_TRUE(Eventually([&] { return steps.load() == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(steps.load(), 1);
    worker.Wake();
    ASSERT_TRUE(Eventually([&] { return steps.load() == 2; }));
    wakeInside = true;  // a wake given while the step runs is not lost
    worker.Wake();
    ASSERT_TRUE(Eventually([&] { return steps.load() == 4; }));
    worker.Stop();
    EXPECT_EQ(RunningThreads(ThreadRole::Radio), 0);
}

TEST(Worker, AStepThatAsksForATimeIsRunAgainThen) {
    Worker worker(ThreadRole::Radio);
    std::atomic<int> steps{0};
    std::string error;
    ASSERT_TRUE(worker.Start(
        [&](uint64_t) {
            ++steps;
            return 1;
        },
        error));
    EXPECT_TRUE(Eventually([&] { return steps.load() >= 5; }));
    worker.Stop();
    int after = steps;
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(steps.load(), after);
}

}  // namespace
}  // namespace dak::test
