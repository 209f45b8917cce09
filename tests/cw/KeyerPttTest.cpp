// One PTT rule on a serial port (RTS is PTT): PTT rises its delay before the first element
// and drops one character space after a text's last element however the text ends; Esc and
// typing that stops a CQ loop drop it with the key at once; the operator's PTT key is
// nobody else's to drop.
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
        Settings().PortKind = PcPort::Com1;  // COM1: DTR keys, RTS is PTT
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

TEST_F(KeyerPtt, EveryEndDropsPttOnceTheLastCharacterIsOver) {
    // At 35 WPM a character space keys the line up for 117 ticks.
    const uint64_t charSpace = 117;
    // Each case starts sending and returns the tick of a stop that drops PTT at once, or 0
    // when the text ends by itself and PTT drops a character space after its last element.
    struct Case {
        const char* Name;
        std::function<uint64_t()> Run;
    } cases[] = {
        {"the text's own PTT off",
         [] {
             SendText("(TEST)");
             return uint64_t{0};
         }},
        {"a long message keeps its PTT off",
         [] {
             SendText(ExpandMacros(Long('E'), QsoRecord()));
             return uint64_t{0};
         }},
        {"a character it cannot send ends the text",
         [] {
             SendText("(EE" + std::string(1, 'x') + "EE)");
             return uint64_t{0};
         }},
        {"the loop's end with a long CQ",
         [this] {
             Settings().Messages[0][1] = Long('T');
             Settings().RepeatMax = 2;
             Settings().CwLoopSeconds = 0.1;
             StartCqLoop(Record("", 1), false);
             return uint64_t{0};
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
    };
    for (const auto& c : cases) {
        AttachLines();
        uint64_t stop = c.Run();
        RunUntilIdle();
        Tick(500);
        EXPECT_EQ(Lines->Keying & 0x03, 0) << c.Name;
        ASSERT_NE(LastPttDown(), 0u) << c.Name << ": PTT never went on and off";
        if (stop != 0) {
            EXPECT_EQ(LastPttDown(), stop) << c.Name;
            EXPECT_EQ(LastKeyUp(), stop) << c.Name;
            continue;
        }
        uint64_t tail = LastPttDown() - LastKeyUp();
        EXPECT_GE(tail, charSpace) << c.Name << ": PTT dropped before the character space";
        EXPECT_LE(tail, charSpace + 3) << c.Name << ": PTT held beyond the character space";
        // Each call of the loop has its own PTT: the first element waits the PTT delay.
        auto ptt = KeyingEdges(0x02), key = KeyingEdges(0x01);
        ASSERT_FALSE(ptt.empty() || key.empty()) << c.Name;
        EXPECT_GE(key.front().Tick - ptt.front().Tick, 232u) << c.Name;
    }
}

TEST_F(KeyerPtt, EscRaisesTheKeyAndDropsPttAtOnce) {
    SendText("(TTTT)");
    TickUntilKeyDown();
    ASSERT_TRUE(Lines->Keying & 0x01);
    Tick(10);
    uint64_t at = KeyerTickCount();
    StopSending();
    EXPECT_EQ(Lines->Keying, 0x00);
    EXPECT_EQ(Lines->Writes.back().Tick, at);
    EXPECT_FALSE(Platform_.Sound.ToneOn);
    EXPECT_FALSE(SendActive());
    Tick(300);
    EXPECT_EQ(Lines->KeyingWrites().back().Tick, at) << "the lines moved after the stop";
}

TEST_F(KeyerPtt, TheOperatorsPttKeyIsNotDroppedByAText) {
    TogglePtt();
    Settings().PttEnabled = false;
    SendText("EE");
    RunUntilIdle();
    Tick(300);
    EXPECT_EQ(Lines->Keying, 0x02);
}

}  // namespace
}  // namespace dak::test
