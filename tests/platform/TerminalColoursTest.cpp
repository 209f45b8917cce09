// Every PC attribute in the colours the terminal is asked for.
#include <gtest/gtest.h>

#include <set>

#include "platform/linux/TerminalColours.h"

namespace dak {
namespace {

// The PC's colours as curses numbers: black, blue, green, cyan, red, magenta, brown (yellow),
// light grey (white); the bright ones are the same plus 8.
constexpr short Curses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TEST(TerminalColours, AllAttributesOnASixteenColourTerminal) {
    std::set<short> pairs;
    for (int a = 0; a < 256; ++a) {
        SCOPED_TRACE(a);
        CellColours c = ColoursFor(static_cast<uint8_t>(a), ColourMode::Sixteen);
        int fg = a & 0x0F, bg = (a >> 4) & 7;
        // Pair 0 would be the terminal's default (bright white on black, say), never black
        // on black: every attribute names its own colours.
        EXPECT_NE(c.Pair, 0);
        EXPECT_LE(c.Pair, 128);
        EXPECT_EQ(c.Foreground, Curses[fg & 7] + (fg & 8 ? 8 : 0));
        EXPECT_EQ(c.Background, Curses[bg]);
        EXPECT_EQ(c.Blink, (a & 0x80) != 0);
        EXPECT_FALSE(c.Bold || c.Reverse || c.Invisible);
        if (a < 128) pairs.insert(c.Pair);
    }
    EXPECT_EQ(pairs.size(), 128u);  // one pair for each foreground and background
    for (uint8_t a : {0x00, 0x80}) {
        CellColours c = ColoursFor(a, ColourMode::Sixteen);
        EXPECT_EQ(c.Foreground, 0);
        EXPECT_EQ(c.Background, 0);
    }
}

TEST(TerminalColours, EightColoursFoldBrightIntoBoldAndMonoUsesVideoAttributes) {
    for (int a = 0; a < 256; ++a) {
        SCOPED_TRACE(a);
        int fg = a & 0x0F, bg = (a >> 4) & 7;
        CellColours e = ColoursFor(static_cast<uint8_t>(a), ColourMode::Eight);
        EXPECT_LT(e.Pair, 64);
        EXPECT_EQ(e.Bold, (fg & 8) != 0);
        EXPECT_EQ(e.Blink, (a & 0x80) != 0);
        if (e.Pair != 0) {
            EXPECT_EQ(e.Foreground, Curses[fg & 7]);
            EXPECT_EQ(e.Background, Curses[bg]);
        } else {
            EXPECT_EQ(e.Invisible, fg == 0);  // black on black shows nothing
        }
        CellColours m = ColoursFor(static_cast<uint8_t>(a), ColourMode::Mono);
        EXPECT_EQ(m.Pair, 0);
        EXPECT_EQ(m.Reverse, bg != 0);
        EXPECT_EQ(m.Bold, (fg & 8) != 0);
        EXPECT_EQ(m.Invisible, fg == 0 && bg == 0);
    }
}

TEST(TerminalColours, ModeFollowsWhatTheTerminalAllows) {
    struct Case {
        bool Colours;
        int Count, Pairs;
        ColourMode Mode;
    } cases[] = {
        {true, 256, 65536, ColourMode::Sixteen}, {true, 16, 256, ColourMode::Sixteen},
        {true, 16, 128, ColourMode::Eight},      {true, 8, 64, ColourMode::Eight},
        {true, 8, 32, ColourMode::Mono},         {false, 256, 65536, ColourMode::Mono},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseColourMode(c.Colours, c.Count, c.Pairs), c.Mode)
            << c.Count << "/" << c.Pairs;
}

}  // namespace
}  // namespace dak
