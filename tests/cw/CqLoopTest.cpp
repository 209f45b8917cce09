// The CQ loop: its count, its pause, the random CQ texts after the fifth transmission,
// the external voice keyer loop, and stopping it by typing.
#include <set>
#include <sstream>

#include "KeyerFixture.h"
#include "cw/Config.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"

namespace dak::test {
namespace {

class CqLoop : public KeyerFixture {
  protected:
    std::vector<std::string> Transmissions() const {
        std::vector<std::string> out;
        std::stringstream s(Decoded(40));
        std::string item;
        while (std::getline(s, item, '|')) out.push_back(item);
        return out;
    }
};

TEST_F(CqLoop, CountsPausesAndVariesTheTextAfterTheFifth) {
    Configure("F1_A CQ\nCQ2 B\nCQ3 D\nCQMAX 12\nLOOP 1.0\n");
    std::set<std::string> later;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        AttachLines();
        SeedKeyerRandom(seed);
        StartCqLoop(Record("", 1), false);
        uint64_t ticks = RunUntilIdle();
        ASSERT_FALSE(SendActive());
        auto sent = Transmissions();
        ASSERT_EQ(sent.size(), 12u) << Decoded(40);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(sent[i], "CQ");
        for (size_t i = 5; i < sent.size(); ++i) {
            EXPECT_TRUE(sent[i] == "CQ" || sent[i] == "B" || sent[i] == "D") << sent[i];
            later.insert(sent[i]);
        }
        // Each pause is the loop time (1 s = 1164 ticks) after the character space.
        auto t = Timeline();
        for (const auto& s : t) {
            if (!s.Down && s.Length > 500) {
                EXPECT_NEAR(double(s.Length), 1164 + 119 + 2, 3);
            }
        }
        // The loop ends at the count after the last pause.
        EXPECT_GE(ticks, t.back().Start + t.back().Length + 1164 - t.front().Start);
    }
    EXPECT_EQ(later, (std::set<std::string>{"CQ", "B", "D"}));
}

TEST_F(CqLoop, WithoutConfigEveryTransmissionIsTheCqText) {
    ReadConfig();  // no dak.cfg: the alternative CQ buffers were never laid out
    AttachLines();
    Settings().Messages[0][1] = "CQ";
    Settings().RepeatMax = 9;
    Settings().CwLoopSeconds = 1.0;
    StartCqLoop(Record("", 1), false);
    RunUntilIdle();
    auto sent = Transmissions();
    EXPECT_EQ(sent, std::vector<std::string>(9, "CQ"));
}

TEST_F(CqLoop, LongCqTextKeepsItsRepeat) {
    Settings().Messages[0][1] = std::string(100, 'E');
    Settings().RepeatMax = 2;
    StartCqLoop(Record("", 1), false);
    RunUntilIdle(10000000);
    EXPECT_EQ(Transmissions(), std::vector<std::string>(2, std::string(98, 'E')));
}

TEST_F(CqLoop, PhoneWithoutSoundCardPulsesTheVoiceKeyer) {
    Settings().RepeatMax = 3;
    Settings().VoiceLoopSeconds = 1.0;
    StartCqLoop(Record("", 0), false);
    RunUntilIdle();
    std::vector<uint64_t> pulses;
    for (const auto& w : Lines->Writes)
        if (w.Value & 0x80) pulses.push_back(w.Tick);
    ASSERT_EQ(pulses.size(), 3u);
    // Pulse 101 ticks, then the space, the next-cell code, the voice loop wait, the repeat.
    EXPECT_NEAR(double(pulses[1] - pulses[0]), 101 + 40 + 1 + 1165 + 1, 3);
}

TEST_F(CqLoop, TypingStopsALoopStartedToStopOnTyping) {
    Settings().Messages[0][1] = "CQ";
    StartCqLoop(Record("", 1), true);
    Tick(50);
    EXPECT_FALSE(StopOnTyping(' '));  // not a callsign character
    EXPECT_TRUE(StopOnTyping('J'));
    EXPECT_FALSE(SendActive());
    EXPECT_FALSE(CwMessages().CqStopOnTyping);
    EXPECT_EQ(Lines->Keying & 0x01, 0);

    StartCqLoop(Record("", 1), false);
    Tick(50);
    EXPECT_FALSE(StopOnTyping('J'));
    EXPECT_TRUE(SendActive());
}

}  // namespace
}  // namespace dak::test
