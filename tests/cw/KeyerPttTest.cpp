// PTT is never left on: on a serial port (RTS is PTT) every way the keyer stops drops it,
// a stop after its hold time, and the key line goes up at once.
#include <functional>

#include "KeyerFixture.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"

namespace dak::test {
namespace {

class KeyerPtt : public KeyerFixture {
  protected:
    KeyerPtt() {
        Settings().PortKind = 11;  // COM1: DTR keys, RTS is PTT
        Settings().PttEnabled = true;
        SetPttHold(100);  // 116 ticks
        SetSpeed(35);
        AttachLines();
    }
    // The last tick a line of the keying register (DTR 0x01, RTS 0x02) went off.
    uint64_t LastFall(uint8_t line) const {
        uint64_t at = 0;
        uint8_t before = 0;
        for (const auto& w : Lines->KeyingWrites()) {
            if ((before & line) && !(w.Value & line)) at = w.Tick;
            before = w.Value;
        }
        return at;
    }
    uint64_t LastKeyUp() const { return LastFall(0x01); }
    uint64_t LastPttDown() const { return LastFall(0x02); }
    uint64_t TickUntilStopped() {
        for (int n = 0; SendActive() && n < 100000; ++n) KeyerTick();
        return KeyerTickCount();
    }
    void TickUntilKeyDown() {
        for (int n = 0; !(Lines->Keying & 0x01) && n < 2000; ++n) KeyerTick();
    }
};

std::string Long(char c) { return std::string(120, c); }

TEST_F(KeyerPtt, EveryStopDropsPtt) {
    const uint64_t hold = 116;
    // Each case starts sending and returns the tick the keyer stopped at when PTT must
    // drop after the hold time from there, or 0 when the text's own ")" drops it.
    struct Case {
        const char* Name;
        std::function<uint64_t()> Run;
    } cases[] = {
        {"long message keeps its PTT off",
         [] {
             SendText(ExpandMacros(Long('E'), QsoRecord()));
             return uint64_t{0};
         }},
        {"unknown character ends the text",
         [this] {
             SendText("(EE" + std::string(1, 'x') + "EE)");
             return TickUntilStopped();
         }},
        {"Esc",
         [this] {
             SendText("(TTTT)");
             TickUntilKeyDown();
             Tick(10);
             StopSending();
             return KeyerTickCount();
         }},
        {"typing stops the CQ loop",
         [this] {
             Settings().Messages[0][1] = "CQ TEST";
             StartCqLoop(Record("", 1), true);
             TickUntilKeyDown();
             StopOnTyping('K');
             return KeyerTickCount();
         }},
        {"the loop's end with a long CQ",
         [this] {
             Settings().Messages[0][1] = Long('T');
             Settings().RepeatMax = 2;
             Settings().CwLoopSeconds = 0.1;
             StartCqLoop(Record("", 1), false);
             return uint64_t{0};
         }},
    };
    for (const auto& c : cases) {
        AttachLines();
        uint64_t stop = c.Run();
        RunUntilIdle();
        Tick(hold + 10);
        EXPECT_EQ(Lines->Keying & 0x03, 0) << c.Name;
        ASSERT_NE(LastPttDown(), 0u) << c.Name << ": PTT never went on and off";
        EXPECT_GE(LastPttDown(), LastKeyUp()) << c.Name;
        if (stop != 0) {
            EXPECT_EQ(LastPttDown(), stop + hold) << c.Name;
        }
    }
}

TEST_F(KeyerPtt, EscRaisesTheKeyAtOnce) {
    SendText("(TTTT)");
    TickUntilKeyDown();
    ASSERT_TRUE(Lines->Keying & 0x01);
    Tick(10);
    uint64_t at = KeyerTickCount();
    StopSending();
    EXPECT_EQ(Lines->Keying, 0x02);  // key up, PTT held
    EXPECT_EQ(Lines->Writes.back().Tick, at);
    EXPECT_FALSE(Platform_.Sound.ToneOn);
    EXPECT_FALSE(SendActive());
}

TEST_F(KeyerPtt, TheOperatorsPttKeyIsNotDroppedByAText) {
    TogglePtt();
    Settings().PttEnabled = false;
    SendText("EE");
    RunUntilIdle();
    Tick(300);
    EXPECT_EQ(Lines->Keying, 0x02);
}

TEST_F(KeyerPtt, ANewTextCancelsAPendingDrop) {
    SendText("(E");  // ends without ")": PTT drops after the hold unless sending goes on
    RunUntilIdle();
    SendText("TTTTTTTTTT)");
    Tick(200);
    EXPECT_TRUE(Lines->Keying & 0x02) << "PTT dropped in the middle of the second text";
    RunUntilIdle();
    EXPECT_EQ(Lines->Keying & 0x02, 0);
}

}  // namespace
}  // namespace dak::test
