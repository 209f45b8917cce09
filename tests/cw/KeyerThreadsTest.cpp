// The foreground and a ticking thread sharing the keyer (run under ThreadSanitizer).
#include <atomic>
#include <thread>

#include "KeyerFixture.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"

namespace dak::test {
namespace {

// Runs the foreground's calls against a second thread that ticks without pause, so that answers,
// callsign corrections, speed changes, PTT and stops meet the keyer in arbitrary states.
class KeyerThreads : public KeyerFixture {};

TEST_F(KeyerThreads, ForegroundAndTickShareTheKeyer) {
    Settings().Messages[0][2] = "$C 5NN";
    std::atomic<bool> stop{false};
    std::thread ticker([&] {
        while (!stop) KeyerTick();
    });
    QsoRecord r = Record("JA1AB");
    // At least 300 rounds, and more until 20000 ticks have passed, so a slow ticking thread still
    // overlaps the calls.
    for (int i = 0; i < 300 || KeyerTickCount() < 20000; ++i) {
        SendAnswer(r, false, true);
        r.SetCall(i % 2 ? "JA1AB" : "JA1ABC");
        UpdateCallCells(r);
        RefreshExchangeMessage(r, [](const QsoRecord&) { return false; });
        SetSpeed(20 + i % 30);
        if (i % 7 == 0) TogglePtt();
        if (i % 5 == 0) StopSending();
    }
    StopSending();
    stop = true;
    // The key lines are read directly below, so the ticking thread must have ended first.
    ticker.join();
    EXPECT_FALSE(SendActive());
    EXPECT_EQ(Lines->Keying & 0x01, 0);
    EXPECT_GT(KeyerTickCount(), 0u);
}

}  // namespace
}  // namespace dak::test
