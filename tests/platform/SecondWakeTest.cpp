// The once-a-second wake-up: where it falls within the second, and as a loop timer that the
// test's clock drives, one wake each second until it is stopped.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/Idle.h"
#include "platform/SecondWake.h"
#include "support/TestLoop.h"

namespace dak::test {
namespace {

std::atomic<int> Wakes{0};
void CountWake() { ++Wakes; }

TEST(SecondWake, FallsJustPastTheNextWholeSecond) {
    struct Case {
        int64_t Now;
        int Wait;
    } cases[] = {{1700000000000, 1001},
                 {1700000000001, 1000},
                 {1700000000999, 2},
                 {1700000000500, 501},
                 {-1, 2},
                 {0, 1001}};
    for (const Case& c : cases) EXPECT_EQ(MsToNextSecond(c.Now), c.Wait) << c.Now;
}

TEST(SecondWake, WakesTheForegroundOnceEachSecondUntilStopped) {
    TestLoop t(TestLoop::Time::Driven);
    Wakes = 0;
    SetForegroundWaker(CountWake);
    StartSecondWake();
    StartSecondWake();  // a second start changes nothing
    t.Settle();
    EXPECT_EQ(Wakes.load(), 0);
    for (int second = 1; second <= 3; ++second) {
        t.Advance(1001);
        EXPECT_EQ(Wakes.load(), second);
    }
    StopSecondWake();
    t.Advance(5000);
    EXPECT_EQ(Wakes.load(), 3);
    SetForegroundWaker(nullptr);
}

}  // namespace
}  // namespace dak::test
