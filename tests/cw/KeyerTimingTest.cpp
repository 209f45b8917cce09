// Element timing of the keyer stepped tick by tick on the recording key lines.
#include <set>

#include "KeyerFixture.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"

namespace dak::test {
namespace {

class KeyerTiming : public KeyerFixture {};

std::vector<uint64_t> Lengths(const std::vector<KeyStretch>& t, bool down) {
    std::vector<uint64_t> out;
    for (const auto& s : t)
        if (s.Down == down) out.push_back(s.Length);
    return out;
}

TEST_F(KeyerTiming, CqTestAt35WpmWeight50HasTheWorkedLengths) {
    SetSpeed(35);
    SendText("CQ TEST");
    RunUntilIdle();
    auto t = Timeline();
    // A dit keys 39 waited ticks plus the tick that executes it; a dah three dits' wait plus
    // one; the character space 117 + 1 and its next-cell tick; the word space adds an
    // element space and another character space.
    std::vector<uint64_t> c = {118, 40, 40, 40, 118, 40, 40};  // C: dah . dit . dah . dit
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(t[i].Length, c[i]) << i;
    EXPECT_EQ(t[7].Length, 119u);  // C to Q
    auto marks = Lengths(t, true);
    EXPECT_EQ(std::set<uint64_t>(marks.begin(), marks.end()), (std::set<uint64_t>{40, 118}));
    auto spaces = Lengths(t, false);
    EXPECT_EQ(std::set<uint64_t>(spaces.begin(), spaces.end()), (std::set<uint64_t>{40, 119, 278}));
    EXPECT_EQ(std::count(spaces.begin(), spaces.end(), 278u), 1);
    EXPECT_EQ(Decoded(40), "CQ TEST");
    EXPECT_FALSE(Lines->Keying & 0x01);
}

TEST_F(KeyerTiming, ParisAt20WpmIsFiftyUnits) {
    SetSpeed(20);
    SendText("PARIS PARIS");
    RunUntilIdle();
    auto t = Timeline();
    // The second P starts after the first word and its word space: 50 standard dits.
    uint64_t secondP = 0;
    for (const auto& s : t)
        if (!s.Down && s.Length > 250) secondP = s.Start + s.Length;
    double unit = 1200000.0 / (20 * 859);
    EXPECT_NEAR((secondP - t[0].Start) / unit, 50.0, 0.5);
    EXPECT_EQ(Decoded(70), "PARIS PARIS");
}

TEST_F(KeyerTiming, WeightMovesTimeFromTheSpaceToTheMark) {
    struct Case {
        int Weight;
        uint64_t Dit, Dah, ElementSpace;
    } cases[] = {
        {0, 1, 1, 80},      // DitTicks 0: every mark is the one executing tick
        {50, 40, 118, 40},  // 1:1
        {100, 80, 238, 1},  // SpaceTicks 0
    };
    for (const auto& c : cases) {
        ResetKeyer();
        AttachLines();
        Settings().Weight = static_cast<uint8_t>(c.Weight);
        SetSpeed(35);
        SendText("A");  // dit, element space, dah
        RunUntilIdle();
        auto t = Timeline();
        ASSERT_GE(t.size(), 3u) << c.Weight;
        EXPECT_EQ(t[0].Length, c.Dit) << c.Weight;
        EXPECT_EQ(t[1].Length, c.ElementSpace) << c.Weight;
        EXPECT_EQ(t[2].Length, c.Dah) << c.Weight;
    }
}

TEST_F(KeyerTiming, SpeedOutsideOneToSixtyIsIgnored) {
    SetSpeed(35);
    SetSpeed(0);
    SetSpeed(61);
    EXPECT_EQ(Settings().Wpm, 35);
    KeyerAccess k;
    EXPECT_EQ(k->DitTicks, 39);
    EXPECT_EQ(k->CharSpaceTicks, 117);
}

TEST_F(KeyerTiming, SpeedPrefixSetsTheSpeedForTheTextAndAfter) {
    SetSpeed(35);
    SendText(">25EE");
    RunUntilIdle();
    EXPECT_EQ(Settings().Wpm, 25);
    auto t = Timeline();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].Length, 55u + 1);  // trunc(1200000 / (25 * 859)) + 1
    EXPECT_EQ(Decoded(56), "EE");
}

// A message asked for while another is being keyed (F4 during the CQ), at the first tick and
// the middle of every element, element space and character space of the CQ: the key goes up
// at once, the CQ's marks before it stay as they were (the one cut short only shorter), the
// key stays up a whole character space, and then the new message goes out whole. With PTT
// its delay passes with the key up, and PTT stays on from the CQ into the message.
TEST_F(KeyerTiming, ANewMessageStartsACharacterSpaceAfterTheOneItCuts) {
    const uint64_t dah = 118, charSpace = 119;  // as keyed at 35 WPM
    for (bool ptt : {false, true}) {
        auto start = [ptt, this](const std::string& text) {
            Settings().PortKind = PcPort::Com1;
            Settings().PttEnabled = ptt;
            SendText(ExpandMacros(text, QsoRecord()));
        };
        auto marks = [this] {
            std::vector<KeyStretch> out;
            for (const auto& s : Timeline())
                if (s.Down) out.push_back(s);
            return out;
        };
        ResetKeyer();
        SetSpeed(35);
        SetPttDelay(50);
        AttachLines();
        start("CQ TEST");
        RunUntilIdle();
        std::vector<KeyStretch> alone = marks();
        std::vector<uint64_t> offsets;
        for (const auto& s : Timeline()) {
            offsets.push_back(s.Start);
            offsets.push_back(s.Start + s.Length / 2);
        }
        ASSERT_EQ(alone.size(), 14u);
        for (uint64_t at : offsets) {
            std::string name = std::string(ptt ? "PTT, " : "") + "F4 at tick " + std::to_string(at);
            ResetKeyer();
            SetSpeed(35);
            SetPttDelay(50);
            AttachLines();
            start("CQ TEST");
            Tick(at);
            uint64_t asked = KeyerTickCount();
            start("W1AW 5NN");
            RunUntilIdle();
            auto t = marks();
            size_t cut = 0;
            while (cut < t.size() && t[cut].Start <= asked) ++cut;
            ASSERT_LE(cut, alone.size()) << name;
            for (size_t i = 0; i < cut; ++i) {
                EXPECT_EQ(t[i].Start, alone[i].Start) << name << ", mark " << i;
                EXPECT_LE(t[i].Length, alone[i].Length) << name << ", mark " << i;
            }
            if (cut > 0) {
                EXPECT_LE(t[cut - 1].Start + t[cut - 1].Length, asked) << name << ": key held";
            }
            ASSERT_LT(cut, t.size()) << name;
            uint64_t lastUp = cut > 0 ? t[cut - 1].Start + t[cut - 1].Length : 0;
            EXPECT_GE(t[cut].Start - lastUp, charSpace) << name << ": the characters run together";
            for (size_t i = cut; i < t.size(); ++i) EXPECT_LE(t[i].Length, dah) << name;
            EXPECT_EQ(DecodedFrom(asked + 1, 40), "W1AW 5NN") << name;
            if (ptt) {
                auto rts = KeyingEdges(0x02);
                ASSERT_EQ(rts.size(), 2u) << name << ": PTT dropped between the two";
                EXPECT_GE(rts[1].Tick, t.back().Start + t.back().Length) << name;
            }
        }
    }
}

}  // namespace
}  // namespace dak::test
