// The keyer's clock sleeps while nothing is timed, and every way the foreground hands the
// keyer work wakes it: nothing handed over is ever lost to a sleeping clock.
#include <atomic>
#include <functional>

#include "KeyerFixture.h"
#include "cw/KeyboardMode.h"
#include "cw/Keyer.h"
#include "cw/KeyerDevices.h"
#include "cw/Messages.h"
#include "cw/Paddle.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/fake/FakeTickThread.h"

namespace dak::test {
namespace {

class KeyerClock : public KeyerFixture {
  protected:
    KeyerClock() {
        RemoveKeyer();
        Registry().TickThread = [this] {
            auto thread = std::make_unique<FakeTickThread>();
            Clock = thread.get();
            return thread;
        };
        InstallKeyer();
        SetSpeed(35);
        AttachLines();
        Clock->Run(1000);  // the start-up wait runs out
    }
    ~KeyerClock() override { Registry().TickThread = nullptr; }

    FakeTickThread* Clock = nullptr;
};

TEST_F(KeyerClock, AnIdleKeyerLetsItsClockSleep) {
    EXPECT_TRUE(Clock->Asleep);
    EXPECT_EQ(Clock->Run(1000), 0u);
}

TEST_F(KeyerClock, WorkHandedToASleepingKeyerIsDone) {
    Settings().PortKind = PcPort::Com1;  // RTS is PTT, in the keying register
    Settings().PttEnabled = true;
    SetPttHold(50);
    Settings().Messages[0][1] = "CQ";
    Settings().RepeatMax = 2;
    Settings().CwLoopSeconds = 1.0;
    struct Case {
        const char* Name;
        std::function<void()> Hand;
        std::string Keyed;  // the text decoded from the key line
    } cases[] = {
        {"a text", [] { SendText("TEST"); }, "TEST"},
        {"the CQ loop", [this] { StartCqLoop(Record("", 1), false); }, "CQ|CQ"},
        {"Esc while PTT is held",
         [this] {
             SendText("(TTT)");
             Clock->Run(420);  // PTT delay and the first T
             StopSending();
         },
         "T"},
        {"a text that ends with PTT on", [] { SendText("(EE"); }, "EE"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Clock->Asleep) << c.Name;
        AttachLines();
        c.Hand();
        Clock->Run(200000);
        EXPECT_TRUE(Clock->Asleep) << c.Name << ": the clock never went back to sleep";
        EXPECT_EQ(Decoded(40), c.Keyed) << c.Name;
        EXPECT_EQ(Lines->Keying, 0) << c.Name << ": key line or PTT left on";
    }
}

TEST_F(KeyerClock, EveryHandOffWakesTheClock) {
    struct Case {
        const char* Name;
        std::function<void()> Hand;
    } cases[] = {
        {"SendText", [] { SendText("E"); }},
        {"StopSending", [] { StopSending(); }},
        {"SetPtt", [] { SetPtt(true); }},
        {"TogglePtt", [] { TogglePtt(); }},
        {"WriteKeyRegister", [] { WriteKeyRegister(0x01); }},
        {"VoiceTriggerPulse", [] { VoiceTriggerPulse(); }},
        {"SetKeyerWait", [] { SetKeyerWait(5); }},
        {"the CQ loop", [this] { StartCqLoop(Record("", 1), false); }},
        {"a paddle contact",
         [this] {
             UsePaddleLines(PaddleWiring::Printer);
             Lines->Status = 0xDF;  // contact A closed
             PaddlePoll();
             Lines->Status = 0xFF;
         }},
        {"a paddle element", [] { PaddleElement(CodeDah); }},
        {"a character typed in keyboard mode", [] { KeyboardQueueChar('E'); }},
    };
    for (const auto& c : cases) {
        Clock->Asleep = true;
        uint64_t before = Clock->Wakes;
        c.Hand();
        EXPECT_GT(Clock->Wakes, before) << c.Name;
        StopSending();
        SetPtt(false);
        WriteKeyRegister(0);
        Clock->Run(200000);
    }
}

TEST_F(KeyerClock, AKeyerWaitingOnAHoldAsksForNoPreciseTicks) {
    // Keyboard mode's queue sent (or a "#" in a text): the keyer only waits for the
    // foreground, so its clock need not wait out each tick awake.
    SendText("E#");
    TickPace pace = TickPace::Precise;
    for (int i = 0; i < 400; ++i) pace = KeyerTick();
    EXPECT_TRUE(SendActive());
    EXPECT_EQ(pace, TickPace::Grid);
}

TEST_F(KeyerClock, TheFirstElementAfterAWakeIsOnTheSecondTick) {
    // As with a clock that never sleeps: the tick after SendText ends its one-tick wait,
    // the next one keys.
    uint64_t start = KeyerTickCount();
    SendText("E");
    Clock->Run(1);
    EXPECT_EQ(Lines->Keying & 0x01, 0);
    Clock->Run(1);
    EXPECT_EQ(Lines->Keying & 0x01, 1);
    EXPECT_EQ(KeyerTickCount() - start, 2u);
}

std::atomic<int> ForegroundWakes{0};

TEST_F(KeyerClock, TheForegroundIsWokenWhenTheCallsignHasGoneOutAndWhenTheTextEnds) {
    SetForegroundWaker([] { ++ForegroundWakes; });
    ForegroundWakes = 0;
    SendText("W1AW%%%%%% TU", 1);  // the callsign in cells 1..10, as the answer lays it out
    int atCallGone = -1;
    while (SendActive() && Clock->Run(1) == 1) {
        if (atCallGone < 0 && CallCell() == 0) atCallGone = ForegroundWakes;
    }
    SetForegroundWaker(nullptr);
    EXPECT_EQ(atCallGone, 1) << "the field waits for the callsign to pass";
    EXPECT_EQ(ForegroundWakes, 2) << "and for the end of the text";
}

}  // namespace
}  // namespace dak::test
