// dak.cfg's lines as both programs read them, and what the converter takes from them.
#include <gtest/gtest.h>

#include "formats/ConfigFile.h"
#include "formats/StationConfig.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

TEST(ConfigFile, TheLineRules) {
    struct Case {
        std::string Line;
        bool Says;  // false: nothing (empty, a comment)
        const char* Keyword;
        const char* Raw;
        bool Notice = false;
    } cases[] = {
        {"WPM 30", true, "WPM", "30"},
        {"wpm\t\t 25\r", true, "WPM", "25"},
        {"WPM 30 ; fast", true, "WPM", "30 "},  // trailing blanks are the value's
        {"F1_A cq de $M", true, "F1_A", "cq de $M"},
        {"MYCALL", true, "MYCALL", ""},
        {"; a comment", false, "", ""},
        {"   ", false, "", ""},
        {"", false, "", ""},
        {"\r", false, "", ""},
        {";WPM 30", false, "", ""},
        {"!Good luck in the contest ; not shown", true, "", "Good luck in the contest ", true},
        {" WPM 30", true, "", "WPM 30"},  // a blank first: no keyword
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        auto line = ParseConfigLine(c.Line, 7);
        ASSERT_EQ(line.has_value(), c.Says);
        if (!line) continue;
        EXPECT_EQ(line->Number, 7);
        EXPECT_EQ(line->Keyword, c.Keyword);
        EXPECT_EQ(line->Raw, c.Raw);
        EXPECT_EQ(line->Notice, c.Notice);
        EXPECT_FALSE(line->Cut);
    }
    EXPECT_EQ(ParseConfigLine("Tone off", 1)->Upper, "OFF");
    EXPECT_EQ(ParseConfigLine("CQ2 cq  $M ", 1)->Written(), "CQ2 cq  $M ");
    // A line is read as 255 characters at most, from the text as from the file.
    std::string longLine = "NAME " + std::string(300, 'x') + "\n";
    auto cut = ParseConfigLine(longLine, 1);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->Cut);
    EXPECT_EQ(cut->Raw.size(), 250u);
    test::TempDir dir;
    test::WriteFile("dak.cfg", "; top\r\n\r\n" + longLine + "WPM 30\r\nMYCALL ja1zzz");
    std::vector<ConfigLine> lines;
    ASSERT_TRUE(ReadConfigLines("dak.cfg", lines));
    std::vector<ConfigLine> fromText = ConfigLinesOf(test::ReadFile("dak.cfg"));
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(fromText.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Number, fromText[i].Number);
        EXPECT_EQ(lines[i].Written(), fromText[i].Written());
        EXPECT_EQ(lines[i].Cut, fromText[i].Cut);
    }
    EXPECT_EQ(lines[0].Number, 3);
    EXPECT_TRUE(lines[0].Cut);
    EXPECT_EQ(lines[1].Written(), "WPM 30");
    EXPECT_EQ(lines[2].Number, 5);
    EXPECT_EQ(lines[2].Upper, "JA1ZZZ");
    EXPECT_FALSE(ReadConfigLines("missing.cfg", lines));
}

TEST(StationConfig, MyCallLine) {
    struct Case {
        const char* Config;
        const char* Call;
    } cases[] = {
        {"MYCALL DL1TST\n", "DL1TST"},
        {"mycall\tdl1tst\r\n", "DL1TST"},
        {"MYCALL   JA1ZZZ/1   ; my call\n", "JA1ZZZ/1"},
        {"; MYCALL W1AW\n", ""},
        {"!MYCALL W1AW\n", ""},
        {"MYCALLS W1AW\n", ""},
        {"MYCALL\n", ""},
        {"WPM 30\nMYCALL JA1AAA\nMYCALL JA1BBB\n", "JA1BBB"},
        {"MYCALL JA1AAA\nMYCALL\n", ""},
        {"MYCALL JA1AAA", "JA1AAA"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MyCallFromConfig(c.Config), c.Call) << c.Config;
    EXPECT_EQ(MyCallFromConfig("MYCALL " + std::string(40, 'A')), std::string(32, 'A'));
}

TEST(StationConfig, StationKeywordsForTheCabrilloHeader) {
    StationConfig s = StationFromConfig(
        "MYCALL ja1zzz\n"
        "name   Taro Yamada   ; the operator\n"
        "NAME Hanako Yamada\n"
        "ADDRESS 1-2-3 Chuo\n"
        "ADDRESS\n"
        "Address Room 4\n"
        "ADDRESS-CITY Tokyo\n"
        "ADDRESS-COUNTRY Japan\n"
        "EMAIL ja1zzz@example.jp\n"
        "OPERATORS JA1ZZZ JA1YYY\n"
        "CATEGORY-POWER low\n"
        "CATEGORY-POWER QRP\n"
        "category-assisted ASSISTED\n"
        "!ADDRESS shown, not kept\n"
        "ADDRESS 3\nADDRESS 4\nADDRESS 5\nADDRESS 6\nADDRESS 7\n");
    EXPECT_EQ(s.MyCall, "JA1ZZZ");
    EXPECT_EQ(s.Name, "Hanako Yamada");  // the last line wins, its case kept
    EXPECT_EQ(s.Address, (std::vector<std::string>{"1-2-3 Chuo", "Room 4", "3", "4", "5", "6"}));
    EXPECT_EQ(s.City, "Tokyo");
    EXPECT_EQ(s.Country, "Japan");
    EXPECT_EQ(s.Email, "ja1zzz@example.jp");
    EXPECT_EQ(s.Operators, "JA1ZZZ JA1YYY");
    EXPECT_EQ(s.Categories, (std::vector<std::pair<std::string, std::string>>{
                                {"POWER", "QRP"}, {"ASSISTED", "ASSISTED"}}));
}

TEST(ConfigFile, NumberConversions) {
    EXPECT_EQ(ConfigNumber("  42"), 42);
    EXPECT_EQ(ConfigNumber("-7"), -7);
    EXPECT_FALSE(ConfigNumber("42 "));
    EXPECT_FALSE(ConfigNumber(""));
    EXPECT_FALSE(ConfigNumber("-"));
    EXPECT_EQ(ConfigReal("2.5"), 2.5);
    EXPECT_EQ(ConfigReal("3"), 3.0);
    EXPECT_EQ(ConfigReal("1E1"), 10.0);
    EXPECT_FALSE(ConfigReal("inf"));
    EXPECT_FALSE(ConfigReal("."));
    EXPECT_FALSE(ConfigReal("1e99999"));
}

TEST(StationConfig, TheCabrilloKeywordsAreKnownForTheLoggerToPassBy) {
    for (const char* k : {"NAME", "ADDRESS", "ADDRESS-CITY", "EMAIL", "CATEGORY-POWER"})
        EXPECT_TRUE(IsCabrilloKeyword(k)) << k;
    for (const char* k : {"MYCALL", "CATEGORY-", "WPM", "ADDRESSES"})
        EXPECT_FALSE(IsCabrilloKeyword(k)) << k;
}

}  // namespace
}  // namespace dak
