// The "States/Prov" hint window, compared as screen text and attributes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GeoFixture.h"
#include "formats/SystemTexts.h"
#include "geo/StateTable.h"
#include "screen/Screen.h"
#include "support/ScreenText.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

using test::ScreenRect;
using test::ScreenText;

constexpr int Left = 33, Top = 14, Right = 53, Bottom = 24;

QsoRecord Qso(const std::string& call, uint8_t band = 3) {
    QsoRecord q;
    q.Clear();
    q.SetCall(call);
    q.Band = band;
    return q;
}

// The window's inside, one string per row, trailing blanks dropped.
std::vector<std::string> Inside() {
    std::vector<std::string> rows;
    for (int r = Top + 1; r < Bottom; ++r) {
        std::string row = ScreenText(r, Left + 1, Right - 1);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

class StateHint : public ::testing::Test {
  protected:
    void SetUp() override {
        ParseStateTable(test::ShippedLines());
        WorkedStates() = {};
    }
    void TearDown() override {
        ResetStateTable();
        WorkedStates() = {};
    }
    test::TestPlatform platform_;
};

TEST_F(StateHint, DrawsTheFramedWindowAndReturnsToTheLogWindow) {
    ShowStateHint(Qso("VE3ABC"));
    EXPECT_EQ(ScreenRect(Left, Top, Right, Bottom),
              "+----States/Prov----+\n"
              "|VE3                |\n"
              "| ON Ontario        |\n"
              "|                   |\n"
              "|                   |\n"
              "|                   |\n"
              "|                   |\n"
              "|                   |\n"
              "|                   |\n"
              "|                   |\n"
              "+-------------------+");
    EXPECT_EQ(Video().Attr(Left, Top), Screen().FrameColour);
    EXPECT_EQ(Video().Attr(Left + 5, Top), Screen().FrameColour);  // the title
    EXPECT_EQ(Video().Attr(Left + 1, Top + 1), 3);
    EXPECT_EQ(Video().Attr(Left + 2, Top + 2), 7);
    // The log window is the text window again, its frame redrawn, the cursor shown.
    EXPECT_EQ(ScreenText(2, 1, 1), "+");
    EXPECT_EQ(ScreenText(24, 32, 32), "+");
    EXPECT_EQ(Screen().Window.Left, 1);
    EXPECT_EQ(Screen().Window.Top, 2);
    EXPECT_EQ(Screen().Window.Right, 30);
    EXPECT_EQ(Screen().Window.Bottom, 22);
    EXPECT_EQ(TextAttribute() & 0x0F, 7);
    EXPECT_TRUE(Video().CursorShown);
}

TEST_F(StateHint, PicksTheCallAreaOfTheCallsign) {
    struct Case {
        const char* Call;
        std::vector<std::string> Rows;
    };
    const std::vector<std::string> w1 = {" W1",        " CT Connecticut",   " MA Massachusetts",
                                         " ME Maine",  " NH New Hampshire", " RI Rhode Island",
                                         " VT Vermont"};
    const Case cases[] = {
        {"VO1AA", {"VO1", " NL Nfld/Labrador"}},
        {"VO2AB", {"VO2", " NL Nfld/Labrador"}},
        {"VY2X", {"VY2", " PE P.E. Island"}},
        {"VY1JA", {"VY1", " YT Yukon"}},
        {"VY0ERC", {"VY0", " NU Nunavut"}},
        {"VE1AA", {"VE1", " NB New Brunswick", " NS Nova Scotia"}},
        {"VA1XX", {"VE1", " NB New Brunswick", " NS Nova Scotia"}},
        {"VE9XYZ", {"VE9", " NB New Brunswick", " NS Nova Scotia"}},
        {"VE2IM", {"VE2", " QC Quebec"}},
        {"VE7CC", {"VE7", " BC Brit. Columbia"}},
        {"K1ABC/VE3", {"VE3", " ON Ontario"}},      // "/VE" makes it Canadian
        {"JA1ABC/W6", {" W6", " CA California"}},   // "/W" makes it US, last digit
        {"VE3X/W6/VE", {" W6", " CA California"}},  // both: US
        {"W3/JA1ABC",
         {" W3", " DE Delaware", " PA Pennsylvania", " MD Maryland",
          " DC Dist. Columbia"}},  // the digit of the front prefix
        {"N4/XYZ",
         {" W4", " AL Alabama", " GA Georgia", " KY Kentucky", " NC North Carolina", " FL Florida",
          " SC South Carolina", " TN Tennessee", " VA Virginia"}},
        {"AB/CDE", w1},  // a front prefix and no digit at all: area 1
        {"4U1A", w1},
        {"WXYZ", w1},  // no digit: area 1
        {"W0AA",
         {" W0", " CO Colorado", " IA Iowa", " KS Kansas", " MN Minnesota", " MO Missouri",
          " NE Nebraska", " ND North Dakota", " SD South Dakota"}},
        {"VE8RCS", {"VE8", " NT NW Territories"}},
        {"VE0A", {"VE0"}},                  // no Canadian range for 0
        {"G3ABC", {"VE3", " ON Ontario"}},  // anything not US counts as Canada
    };
    for (const Case& c : cases) {
        ShowStateHint(Qso(c.Call));
        EXPECT_EQ(Inside(), c.Rows) << c.Call;
    }
}

TEST_F(StateHint, ColoursEntriesWorkedOnTheQsosBand) {
    WorkedStates()[3][10] = true;  // PA on 14 MHz
    WorkedStates()[1][11] = true;  // MD on 3.5 MHz only
    ShowStateHint(Qso("W3LPL", 3));
    EXPECT_EQ(Inside()[2], " PA Pennsylvania");
    for (int row = 0; row < 4; ++row) {
        int expected = row == 1 ? 5 : 7;
        for (int col = Left + 1; col < Left + 19; ++col)
            EXPECT_EQ(Video().Attr(col, Top + 2 + row), expected) << row << ' ' << col;
    }
    ShowStateHint(Qso("W3LPL", 1));
    EXPECT_EQ(Video().Attr(Left + 2, Top + 3), 7);
    EXPECT_EQ(Video().Attr(Left + 2, Top + 4), 5);
    // A band outside the table (a damaged record) shows everything as needed.
    ShowStateHint(Qso("W3LPL", 200));
    for (int row = 0; row < 4; ++row) EXPECT_EQ(Video().Attr(Left + 2, Top + 2 + row), 7);
}

TEST_F(StateHint, AnEmptyCallLeavesTheWindowAsItWas) {
    ShowStateHint(Qso("VE3ABC"));
    std::string before = ScreenRect(Left, Top, Right, Bottom);
    SetTextWindow(2, 3, 31, 23);
    HideCursor();
    ShowStateHint(Qso(""));
    EXPECT_EQ(ScreenRect(Left, Top, Right, Bottom), before);
    EXPECT_TRUE(Video().CursorShown);
    ShowStateHint(Qso(" K1ABC"));  // the call ends at its first blank
    EXPECT_EQ(ScreenRect(Left, Top, Right, Bottom), before);
}

// The names as the window shows them: whole words, each in its 14 cells, the shorter form
// only where the full name does not fit.
TEST(StateNames, HintNamesFitTheirCellsAndAreNeverCutMidWord) {
    test::TestPlatform platform;
    for (Language lang : {Language::Japanese, Language::English}) {
        Texts().Lang = lang;
        for (int s = 1; s <= StateCount; ++s) {
            const std::string& full = StateName(s);
            const std::string& hint = StateShortName(s);
            EXPECT_LE(full.size(), 22u) << full;
            EXPECT_LE(hint.size(), 14u) << hint;
            if (full.size() <= 14) {
                EXPECT_EQ(hint, full);
            } else {
                // A longer name is shortened as a reader would, never cut off at the edge.
                EXPECT_NE(hint, full.substr(0, hint.size())) << full;
            }
        }
    }
    ResetTexts();
}

}  // namespace
}  // namespace dak
