// Element timing of the keyer stepped tick by tick on the recording key lines.
#include <set>

#include "KeyerFixture.h"
#include "cw/Keyer.h"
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

}  // namespace
}  // namespace dak::test
