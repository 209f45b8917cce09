// The WinKeyer's host mode told the time: opening and opening again, the version answer, the
// keep-alive of a quiet keyer and how soon one that stops answering is taken for gone; then
// the session on the I/O loop with a line the test plays, on a clock the test drives.
#include <gtest/gtest.h>

#include <string>

#include "cw/Keyer.h"
#include "cw/MorseTable.h"
#include "cw/TextKeyerDevices.h"
#include "cw/WinKeyer.h"
#include "cw/WinKeyerHost.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/fake/FakeSerialPort.h"
#include "support/TestLoop.h"
#include "support/TestPlatform.h"

namespace dak::test {
namespace {

using A = WinKeyerHostAction;

WinKeyerHostStep Expect(WinKeyerHost& host, uint64_t now, A action, int nextMs = 0) {
    WinKeyerHostStep step = host.Step(now);
    EXPECT_EQ(static_cast<int>(step.Action), static_cast<int>(action)) << "at " << now;
    if (action == A::None) {
        EXPECT_EQ(step.NextMs, nextMs) << "at " << now;
    }
    return step;
}

TEST(WinKeyerHost, AMissingDeviceIsTriedAtOnceAndThenAfterEachRetryPause) {
    WinKeyerHost host(WinKeyerTimings{});
    Expect(host, 0, A::OpenLine);
    host.Opened(false, 0);
    Expect(host, 0, A::None, 1000);
    Expect(host, 999, A::None, 1);
    Expect(host, 1000, A::OpenLine);
    EXPECT_FALSE(host.Ready());
}

TEST(WinKeyerHost, AKeyerThatNeverAnswersHostOpenIsLetGoAndTriedAgain) {
    WinKeyerHost host(WinKeyerTimings{});
    Expect(host, 0, A::OpenLine);
    host.Opened(true, 0);
    host.Heard(500);  // a byte that is not the version opens nothing
    Expect(host, 1999, A::None, 1);
    EXPECT_FALSE(host.Ready());
    Expect(host, 2000, A::CloseLine);
    Expect(host, 2000, A::None, 1000);
    Expect(host, 3000, A::OpenLine);
}

TEST(WinKeyerHost, ALostLineIsLetGoFirstAndOpenedAgainAfterThePause) {
    WinKeyerHost host(WinKeyerTimings{});
    host.Step(0);
    host.Opened(true, 0);
    host.Answered(10);
    ASSERT_TRUE(host.Ready());
    host.Lost(400);
    EXPECT_FALSE(host.Ready());
    Expect(host, 400, A::CloseLine);
    Expect(host, 400, A::None, 1000);
    Expect(host, 1400, A::OpenLine);
}

// The keyer answers every status request until it falls silent at silentAt; the session steps
// whenever the machine says it is due. Returns when the keyer was taken for gone.
uint64_t GoneAt(uint64_t silentAt, int& asked) {
    WinKeyerHost host(WinKeyerTimings{});
    host.Step(0);
    host.Opened(true, 0);
    host.Answered(20);
    uint64_t now = 20;
    asked = 0;
    for (int steps = 0; steps < 1000; ++steps) {
        WinKeyerHostStep step = host.Step(now);
        if (step.Action == A::HostClose) return now;
        if (step.Action == A::AskStatus) {
            ++asked;
            if (now + 15 < silentAt) host.Heard(now + 15);  // the answer comes 15 ms later
            continue;
        }
        EXPECT_EQ(static_cast<int>(step.Action), static_cast<int>(A::None));
        EXPECT_TRUE(host.Ready());
        now += static_cast<uint64_t>(step.NextMs);
    }
    ADD_FAILURE() << "never taken for gone";
    return 0;
}

TEST(WinKeyerHost, AnIdleKeyerThatStopsAnsweringIsTakenForGoneWithinTwoSeconds) {
    for (uint64_t silentAt : {21u, 1034u, 1036u, 2070u, 9999u}) {
        int asked = 0;
        uint64_t gone = GoneAt(silentAt, asked);
        EXPECT_GE(gone, silentAt) << silentAt;
        EXPECT_LE(gone - silentAt, 2000u) << silentAt;
        // About once a second while it answered, and once more unanswered.
        EXPECT_GE(asked, 1) << silentAt;
        EXPECT_LE(asked, static_cast<int>((gone - 20) / 1000) + 1) << silentAt;
    }
}

TEST(WinKeyerHost, AKeyerThatKeepsTalkingIsNeverAskedForItsStatus) {
    WinKeyerHost host(WinKeyerTimings{});
    host.Step(0);
    host.Opened(true, 0);
    host.Answered(5);
    for (uint64_t now = 5; now < 20000; now += 100) {
        host.Heard(now);  // echoes while a message goes out
        WinKeyerHostStep step = host.Step(now);
        ASSERT_EQ(static_cast<int>(step.Action), static_cast<int>(A::None)) << now;
        EXPECT_EQ(step.NextMs, 1000);
    }
    EXPECT_TRUE(host.Ready());
}

// The session on the loop, against a line the test plays: every step happens when the loop's
// clock says, and nothing waits in real time.
class WinKeyerSession : public ::testing::Test {
  protected:
    WinKeyerSession() {
        ResetSettings();
        ResetKeyer();
        BuildBuiltInMorse();
        UseFakeSerial(&Line, "/dev/missing");
        auto open = Registry().SerialDevice;
        // What each line was sent and whether it was stopped, kept past the line itself.
        Registry().SerialDevice = [this, open](const std::string& path, const SerialFormat& f,
                                               std::string& error) {
            auto line = open(path, f, error);
            if (Line) {
                // The session queues with the keyer's lock held; the test takes what it
                // queued from the loop, as a line does.
                Line->AutoDrain = false;
                Line->OnDestroy = [this](FakeSerialPort& gone) {
                    GoneSent += gone.Sent;
                    GoneStops += gone.Stops;
                    if (Line == &gone) Line = nullptr;
                };
            }
            return line;
        };
        WinKeyerDefaults() = {};
    }
    ~WinKeyerSession() override {
        StopWinKeyer();
        ForgetFakeSerial();
    }
    // What the session sent since the last call.
    std::string Sent() {
        std::string sent;
        Loop.Loop().Call([&] {
            if (!Line) return;
            Line->Drain();
            sent.swap(Line->Sent);
        });
        return sent;
    }
    void KeyerSays(const std::string& bytes) {
        Loop.Loop().Call([&] { Line->Deliver(bytes); });
    }
    bool Ready() { return WinKeyerState().Ready; }
    // Null commands to bring the keyer's parser in step, then host open, and nothing else.
    bool HostOpenSent() {
        std::string sent = Sent();
        size_t open = sent.find(std::string("\x00\x02", 2));
        return open != std::string::npos && open + 2 == sent.size() &&
               sent.substr(0, open).find_first_not_of('\x13') == std::string::npos;
    }

    TestLoop Loop{TestLoop::Time::Driven};
    TestPlatform Platform_;
    FakeSerialPort* Line = nullptr;
    std::string GoneSent;  // the loop's, as lines go
    int GoneStops = 0;
};

TEST_F(WinKeyerSession, AQuietKeyerIsAskedThenMarkedGoneAndTheDeviceIsOpenedAgain) {
    StartWinKeyer("/dev/wk");
    Loop.Settle();
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Line->Path, "/dev/wk");
    EXPECT_EQ(Line->Format.Baud, 1200);
    EXPECT_EQ(Line->Format.LineControl, 0x07);  // 8 data bits, two stop bits
    EXPECT_TRUE(Line->Format.DtrOnRtsOff);
    EXPECT_TRUE(HostOpenSent());
    KeyerSays(std::string(1, '\x17'));  // version 23
    EXPECT_TRUE(Ready());
    EXPECT_EQ(TextKeyerMark(), "  ");
    Sent();  // the settings

    Loop.Advance(999);
    EXPECT_EQ(Sent(), "");
    Loop.Advance(1);
    EXPECT_EQ(Sent(), "\x15");  // a status request
    KeyerSays("\xC0");          // answered
    Loop.Advance(1000);
    EXPECT_EQ(Sent(), "\x15");
    Loop.Advance(799);  // no answer this time
    EXPECT_TRUE(Ready());
    Loop.Advance(1);
    EXPECT_FALSE(Ready());
    EXPECT_EQ(TextKeyerMark(), "WK");
    Loop.Loop().Call([&] {
        // Clear buffer and host close, then the line let go.
        EXPECT_EQ(GoneSent, std::string("\x0A\x00\x03", 3));
        EXPECT_EQ(GoneStops, 1);
        GoneSent.clear();
    });

    Loop.Advance(999);
    Loop.Loop().Call([&] { EXPECT_EQ(GoneStops, 1); });
    EXPECT_EQ(Sent(), "");  // nothing open
    Loop.Advance(1);
    ASSERT_NE(Line, nullptr);  // opened again
    EXPECT_TRUE(HostOpenSent());
    KeyerSays(std::string(1, '\x17'));
    EXPECT_TRUE(Ready());
    EXPECT_EQ(WinKeyerState().Opens, 2);
}

TEST_F(WinKeyerSession, AKeyerPulledOutIsMarkedAtOnceAndItsLineLetGo) {
    StartWinKeyer("/dev/wk");
    Loop.Settle();
    KeyerSays(std::string(1, '\x17'));
    ASSERT_TRUE(Ready());
    Loop.Loop().Call([&] { Line->Lose("hung up"); });
    EXPECT_FALSE(Ready());
    EXPECT_EQ(TextKeyerMark(), "WK");
    Loop.Settle();
    Loop.Loop().Call([&] {
        EXPECT_EQ(GoneStops, 1);
        // A keyer that went away gets no host close: nothing could take it.
        EXPECT_EQ(GoneSent.find(std::string("\x00\x03", 2)), std::string::npos);
    });
    Loop.Advance(999);
    EXPECT_EQ(Sent(), "");
    Loop.Advance(1);
    EXPECT_TRUE(HostOpenSent());
}

}  // namespace
}  // namespace dak::test
