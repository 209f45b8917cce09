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

}  // namespace
}  // namespace dak
