// The element codes beyond plain keying: PTT, hold, trigger, the register model of the two
// port kinds, and the guards on texts that do not fit.
#include "KeyerFixture.h"
#include "cw/Keyer.h"
#include "formats/Settings.h"
#include "platform/Services.h"

namespace dak::test {
namespace {

class KeyerCodes : public KeyerFixture {
  protected:
    uint64_t FirstTick(FakeKeyLines::Register which, uint8_t mask, bool set) const {
        for (const auto& w : Lines->Writes)
            if (w.Which == which && ((w.Value & mask) != 0) == set) return w.Tick;
        return 0;
    }
    uint64_t LastTick(FakeKeyLines::Register which, uint8_t mask, bool set) const {
        uint64_t tick = 0;
        for (const auto& w : Lines->Writes)
            if (w.Which == which && ((w.Value & mask) != 0) == set) tick = w.Tick;
        return tick;
    }
};

TEST_F(KeyerCodes, PttDelayComesBeforeTheFirstElement) {
    SetPttDelay(100);  // 116 ticks
    SendText("(E)");
    RunUntilIdle();
    uint64_t pttOn = FirstTick(FakeKeyLines::Register::Ptt, 0x08, true);
    uint64_t keyDown = FirstTick(FakeKeyLines::Register::Keying, 0x01, true);
    ASSERT_GT(pttOn, 0u);
    // The delay, plus the ticks of the PTT code, the delay code and the next-cell code.
    EXPECT_EQ(keyDown - pttOn, 116u + 3);
    EXPECT_EQ(Lines->Ptt, 0);  // ")" switched it off
    EXPECT_EQ(Decoded(40), "E");
}

TEST_F(KeyerCodes, PttHoldKeepsPttAfterAPaddleCharacter) {
    Settings().PttEnabled = true;
    SetPttHold(50);  // 58 ticks
    {
        KeyerAccess k;
        auto& b = k->SendBuffer[0];
        b[0] = CodePttOn;
        b[1] = CodeDit;
        b[2] = CodeSpace;
        b[3] = CodeCharEnd;
        k->WritePos = 4;
        k->ReadPos = 1;
        k->SendActive = true;
        k->WaitTicks = 0;
    }
    RunUntilIdle();
    uint64_t on = FirstTick(FakeKeyLines::Register::Ptt, 0x08, true);
    uint64_t off = LastTick(FakeKeyLines::Register::Ptt, 0x08, false);
    uint64_t keyUp = LastTick(FakeKeyLines::Register::Keying, 0x01, false);
    ASSERT_GT(off, on);
    // After the element space the hold counts down one tick at a time, then PTT drops.
    EXPECT_GE(off - keyUp, 40u + 58);
    EXPECT_LE(off - keyUp, 40u + 58 + 3);
    KeyerAccess k;
    EXPECT_EQ(k->PaddleCharBuffer[0], CodePttOn);
    EXPECT_EQ(k->PaddleCharBuffer[1], CodeDit);
    EXPECT_EQ(k->PaddleCharBuffer[2], CodeSpace);
    EXPECT_EQ(k->PaddleCharBuffer[3], 0xFF);
}

TEST_F(KeyerCodes, PortKindDecidesWherePttGoes) {
    struct Case {
        PcPort Kind;
        std::vector<uint8_t> Keying, Ptt;  // the distinct values in order
    } cases[] = {
        {PcPort::Lpt1, {0x01, 0x00}, {0x08, 0x00}},    // printer: data register 0x08
        {PcPort::Com1, {0x02, 0x03, 0x02, 0x00}, {}},  // serial: RTS is bit 1, DTR bit 0
    };
    for (const auto& c : cases) {
        Settings().PortKind = c.Kind;
        AttachLines();
        SendText("(E)");
        RunUntilIdle();
        std::vector<uint8_t> keying, ptt;
        for (const auto& w : Lines->Writes)
            (w.Which == FakeKeyLines::Register::Keying ? keying : ptt).push_back(w.Value);
        EXPECT_EQ(keying, c.Keying) << PortNumber(c.Kind);
        EXPECT_EQ(ptt, c.Ptt) << PortNumber(c.Kind);
    }
}

TEST_F(KeyerCodes, TogglePttAndTriggerPulse) {
    TogglePtt();
    EXPECT_EQ(Lines->Ptt, 0x08);
    TogglePtt();
    EXPECT_EQ(Lines->Ptt, 0x00);
    Settings().PortKind = PcPort::Com2;
    TogglePtt();
    EXPECT_EQ(Lines->Keying, 0x02);
    Lines->Writes.clear();
    VoiceTriggerPulse();
    ASSERT_EQ(Lines->Writes.size(), 2u);
    EXPECT_EQ(Lines->Writes[0].Value, 0x80);
    EXPECT_EQ(Lines->Writes[1].Value, 0x00);
    EXPECT_EQ(Platform_.Time.SleptMs, 30u);
}

TEST_F(KeyerCodes, TriggerCellPulsesBitSevenFor100Ticks) {
    SendText("]");
    RunUntilIdle();
    uint64_t on = FirstTick(FakeKeyLines::Register::Keying, 0x80, true);
    uint64_t off = LastTick(FakeKeyLines::Register::Keying, 0x80, false);
    EXPECT_EQ(off - on, 101u);
}

TEST_F(KeyerCodes, HoldWaitsUntilTheForegroundOverwritesIt) {
    SendText("#");
    Tick(5000);
    EXPECT_TRUE(SendActive());
    {
        KeyerAccess k;
        k->SendBuffer[0][0] = CodeEnd;
    }
    Tick(1);
    EXPECT_FALSE(SendActive());
}

TEST_F(KeyerCodes, UndefinedCharacterEndsTheText) {
    SendText("CQ test");
    RunUntilIdle();
    EXPECT_EQ(Decoded(40), "CQ");
}

TEST_F(KeyerCodes, LongTextIsCutToTheBuffer) {
    std::string text(150, 'E');
    SendText(text);
    uint64_t ticks = RunUntilIdle();
    EXPECT_LT(ticks, 2000000u);
    EXPECT_EQ(Decoded(40), std::string(99, 'E'));
    KeyerAccess k;
    EXPECT_EQ(k->SendBuffer[0][99 * 16], CodeEnd);
}

TEST_F(KeyerCodes, SkipWithoutCallsignNeverLoops) {
    // A "%" written into a text with no callsign: the keyer goes on with the next cell.
    SendText("EEEEEEEEEEEE%T");
    uint64_t ticks = RunUntilIdle(200000);
    EXPECT_LT(ticks, 200000u);
    EXPECT_EQ(Decoded(40), "EEEEEEEEEEEET");
}

TEST_F(KeyerCodes, SidetoneFollowsTheKeyOnlyWithTone) {
    struct ToneLog : Audio {
        int Ons = 0;
        void SetTone(bool on, int hz) override {
            if (on) ++Ons;
            EXPECT_EQ(hz, 800);
        }
        void Beep(int, int) override {}
    } log;
    Platform().Sound = &log;
    SendText("EE");
    RunUntilIdle();
    EXPECT_EQ(log.Ons, 2);
    Settings().Tone = false;
    log.Ons = 0;
    SendText("EE");
    RunUntilIdle();
    EXPECT_EQ(log.Ons, 0);
    Platform().Sound = &Platform_.Sound;
}

}  // namespace
}  // namespace dak::test
