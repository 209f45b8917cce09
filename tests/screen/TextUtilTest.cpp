// The dialogs' text functions, case by case.
#include <gtest/gtest.h>

#include "screen/TextUtil.h"

namespace dak {
namespace {

// Leading blanks and one sign are accepted, but a trailing blank or letter makes the whole text
// invalid. Invalid and out-of-range text gives 0, so a caller cannot tell it from a real zero.
TEST(TextUtil, TextToIntTakesOnlyAWholeSigned16BitNumber) {
    struct Case {
        const char* Text;
        int Value;
    };
    const Case cases[] = {
        {"905", 905},     {"  42", 42},       {"-17", -17}, {"+8", 8},          {"0905", 905},
        {"", 0},          {"   ", 0},         {"-", 0},     {"12 ", 0},         {"1a", 0},
        {"32767", 32767}, {"-32768", -32768}, {"32768", 0}, {"99999999999", 0}, {" - 1", 0},
    };
    // The quotes make blanks in the failing text visible.
    for (const Case& c : cases) EXPECT_EQ(TextToInt(c.Text), c.Value) << '"' << c.Text << '"';
}

// RealText cuts to one decimal and does not round: 12.39 gives 12.3. Of a longer whole part only
// the first three digits stay, so 12345.6 gives 123.6.
TEST(TextUtil, NumbersAsText) {
    EXPECT_EQ(ByteText(0), "0");
    EXPECT_EQ(ByteText(255), "255");
    EXPECT_EQ(IntText(-305), "-305");
    EXPECT_EQ(IntText(7, 3), "  7");
    struct Case {
        double Value;
        const char* Text;
    };
    const Case reals[] = {{12.39, "12.3"},    {0.05, "0.0"},   {7.0, "7.0"},  {999.99, "999.9"},
                          {12345.6, "123.6"}, {-2.75, "-2.7"}, {-0.5, "-0.5"}};
    for (const Case& c : reals) EXPECT_EQ(RealText(c.Value), c.Text) << c.Value;
    EXPECT_EQ(OnOffText(true), "On");
    EXPECT_EQ(OnOffText(false), "Off");
}

// An empty replacement deletes the character, and inserted text is not searched again, so
// replacing a with aa ends. UpperText leaves the non-ASCII ä alone, and a count of zero or less
// gives an empty string.
TEST(TextUtil, CharacterHelpers) {
    EXPECT_EQ(ReplaceChar('_', " ", "CQ_TEST_DX"), "CQ TEST DX");
    EXPECT_EQ(ReplaceChar('%', "", "W%1%AW"), "W1AW");
    EXPECT_EQ(ReplaceChar('a', "aa", "banana"), "baanaanaa");  // the new text may hold the old
    EXPECT_EQ(UpperText("w1aw/p ä"), "W1AW/P ä");
    EXPECT_EQ(RepeatChar('0', 3), "000");
    EXPECT_EQ(RepeatChar('0', 0), "");
    EXPECT_EQ(RepeatChar('0', -2), "");
}

// A note on the 30 cells of the bottom row and a start notice on the 80 columns of the
// start-up screen are cut and broken at blanks, never inside a word that fits a line of
// its own, and never inside a double-byte character.
TEST(TextUtil, TextsAreCutAndBrokenAtWords) {
    struct Cut {
        const char* Text;
        size_t Width;
        const char* Shown;
    } cuts[] = {
        {"Saved 1 QSO in S.bin", 30, "Saved 1 QSO in S.bin"},
        {"BAK copy failed: no folder (missing/LOG.bin.tmp: No such file)", 30,
         "BAK copy failed: no folder..."},
        {"TNC not connected: /dev/ttyUSB9: No such file or directory", 30, "TNC not connected:..."},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", 30, "ABCDEFGHIJKLMNOPQRSTUVWXYZA..."},
        {"12345678901234567890123456789012", 30, "123456789012345678901234567..."},
        {"abcdef", 3, "abc"},
    };
    for (const auto& c : cuts) {
        std::string shown = CutAtWord(c.Text, c.Width);
        EXPECT_EQ(shown, c.Shown) << c.Text;
        EXPECT_LE(shown.size(), c.Width) << c.Text;
    }
    // Sixteen double-byte characters: 27 cells leave room for 13 of them, not 13 and a half.
    std::string wide;
    for (int i = 0; i < 16; ++i) wide += "\x82\xa0";
    EXPECT_EQ(CutAtWord(wide.substr(0, 30), 30), wide.substr(0, 30));
    EXPECT_EQ(CutAtWord(wide, 30), wide.substr(0, 26) + "...");
    EXPECT_EQ(CutAtWord(wide, 30).size(), 29u);

    // Cut at column 80 this breaks "direc" from "tory".
    std::vector<std::string> lines = WrapAtWord(
        "The BAK folder /mnt/usb/dx/ cannot take the backup copies: No such file or directory", 80);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "The BAK folder /mnt/usb/dx/ cannot take the backup copies: No such file or",
                  "directory"}));
    EXPECT_EQ(WrapAtWord("  one  two  ", 5), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(WrapAtWord("abcdefgh ij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(WrapAtWord(wide.substr(0, 6), 3),
              (std::vector<std::string>{wide.substr(0, 2), wide.substr(0, 2), wide.substr(0, 2)}));
    EXPECT_TRUE(WrapAtWord("", 10).empty());
}

}  // namespace
}  // namespace dak
