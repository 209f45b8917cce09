// The foreground's idle pass: the queue of events from other threads runs first, in order,
// on the foreground, each once, and every post wakes the waiting foreground.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/Idle.h"

namespace dak::test {
namespace {

std::atomic<int> Wakes{0};
void CountWake() { ++Wakes; }

TEST(Idle, EventsPostedFromOtherThreadsRunInOrderOnTheNextIdlePassAndWakeTheForeground) {
    ResetIdleHandlers();
    Wakes = 0;
    SetForegroundWaker(CountWake);
    std::string order;
    std::thread::id ranOn;
    AddIdleHandler([&] {
        order += "h";
        return false;
    });
    std::thread other([&] {
        PostToForeground([&] {
            order += "1";
            ranOn = std::this_thread::get_id();
        });
        PostToForeground([&] { order += "2"; });
    });
    other.join();
    EXPECT_EQ(Wakes.load(), 2);
    EXPECT_EQ(order, "");  // nothing runs until the foreground's pass
    EXPECT_TRUE(RunIdleHandlers());
    EXPECT_EQ(order, "12h");
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(RunIdleHandlers());  // each event once
    EXPECT_EQ(order, "12hh");
    SetForegroundWaker(nullptr);
    ResetIdleHandlers();
}

}  // namespace
}  // namespace dak::test
