// Multipliers, QSO counts and score on a small log; the multiplier window, the DATA window
// and the F9 state check compared as screen text and attributes.
#include <filesystem>

#include "ScoreFixture.h"
#include "platform/Text.h"
#include "support/QuentarClaim.h"

namespace dak {
namespace {

using test::AttrText;
using test::MakeQso;
using test::ScoreTest;
using test::ScreenBytes;
using test::ScreenRect;
using test::ScreenText;

class ScoreLogTest : public ScoreTest {
  protected:
    ScoreLogTest() {
        OpenWith({MakeQso("W1AW", "MA", 3), MakeQso("K1ABC", "MASS", 4), MakeQso("N1XX", "MA", 3),
                  MakeQso("W2XX", "ZZ", 3), MakeQso("VE3AA", "ON", 3)});
    }
    std::vector<int> NewMults() const {
        std::vector<int> out;
        for (const auto& q : Logged()) out.push_back(q.NewMult);
        return out;
    }
};

// W2XX's ZZ names no state or province: the QSO earns nothing, as in the Cabrillo file.
TEST_F(ScoreLogTest, MultipliersCountOncePerBand) {
    for (QsoNode& n : LogFiles().Qsos) n.Record.Points = 0;
    Recalculate();
    EXPECT_EQ(NewMults(), (std::vector<int>{1, 1, 0, 0, 1}));
    std::vector<int> points;
    for (const auto& q : Logged()) points.push_back(q.Points);
    EXPECT_EQ(points, (std::vector<int>{3, 3, 3, 0, 3}));
    EXPECT_EQ(Score().Contest.BandQsos, (std::array<int32_t, 6>{0, 0, 0, 3, 1, 0}));
    EXPECT_EQ(Score().Contest.BandMults, (std::array<int32_t, 6>{0, 0, 0, 2, 1, 0}));
    EXPECT_EQ(TotalScore(), 4 * 3 * 3);
    const int ma = LookupState(MakeQso("X", "MA"));
    EXPECT_TRUE(WorkedStates()[3][ma]);
    EXPECT_TRUE(WorkedStates()[4][ma]);
    EXPECT_FALSE(WorkedStates()[5][ma]);
    EXPECT_EQ(PopupDepth(), 0);
    EXPECT_TRUE(Video().CursorShown);

    QsoRecord again = MakeQso("K9AA", "MA", 3);  // the loop's bookkeeping for one more QSO
    again.NewMult = 1;
    CountMult(again);
    EXPECT_EQ(again.NewMult, 0);
    EXPECT_EQ(again.Points, 3);
    EXPECT_EQ(Score().Contest.BandQsos[3], 4);
    QsoRecord dupe = MakeQso("N1XX/4", "CT", 3);  // N1XX again: the same base call
    CountMult(dupe);
    EXPECT_EQ(dupe.Points, 0);
    EXPECT_EQ(dupe.NewMult, 0);
    EXPECT_EQ(ScoreMark(dupe), 'D');
    EXPECT_EQ(Score().Contest.BandQsos[3], 4);
    EXPECT_FALSE(WorkedStates()[3][1]);  // CT was never counted
}

TEST_F(ScoreLogTest, DeletingTheFirstMultiplierMovesIt) {
    Recalculate();
    DeleteFirstQso();
    Recalculate();
    EXPECT_EQ(NewMults(), (std::vector<int>{1, 1, 0, 1}));  // N1XX now carries MA on 14
    EXPECT_EQ(Score().Contest.BandMults[3], 2);
}

TEST_F(ScoreLogTest, RecordsOutsideTheSixBandsCountNowhere) {
    QsoRecord odd = MakeQso("W9ZZ", "IL", 200);
    CountMult(odd);
    EXPECT_EQ(odd.NewMult, 0);
    EXPECT_EQ(odd.Points, 0);
    EXPECT_EQ(ScoreMark(odd), '?');
    EXPECT_EQ(TotalQsos(), 0);
    ShowMultWindow(odd);
    EXPECT_EQ(ScreenText(5, 50, 63).find("Zones ?MHz") != std::string::npos, true);
}

TEST_F(ScoreLogTest, DataWindowShowsCountsScoreAndQsosPerMult) {
    DrawDataLabels();
    Recalculate();
    EXPECT_EQ(ScreenRect(55, 15, 79, 23),
              "MHz    QSO Mul QSO rates \n"
              "1.9      0   0 Last 10   \n"
              "3.5      0   0       /hr \n"
              "  7      0   0 Last 100  \n"
              " 14      3   2       /hr \n"
              " 21      1   1           \n"
              " 28      0   0 QSOs/mult \n"
              "ALL      4   3 1.3       \n"
              "SCR         36           ");
    EXPECT_EQ(ScreenText(14, 54, 80).find("DATA Window") != std::string::npos, true);
    EXPECT_EQ(AttrText(15, 56, 57), "03 03");                          // labels
    EXPECT_EQ(AttrText(16, 56, 57), "07 07");                          // band rows
    EXPECT_EQ(AttrText(23, 59, 68), "0E 0E 0E 0E 0E 0E 0E 0E 0E 0E");  // the score
    // The window went back to the log window.
    EXPECT_EQ(Screen().Window.Left, 1);
    EXPECT_EQ(Screen().Window.Top, 2);
}

// Counts of a big multi-operator log keep a blank between the columns: up to 999,999 QSOs
// on one band and in all, 62 multipliers a band and 372 in all, a ten-digit score; a million
// QSOs and more in thousands.
TEST_F(ScoreTest, LargeCountsKeepTheirColumnsApart) {
    OpenWith({}, "BIG");
    DrawDataLabels();
    struct Case {
        std::array<int32_t, 6> Qsos;
        std::array<int32_t, 6> Mults;
        const char* Band14;  // the 14 MHz row up to the rates
        const char* All;
        const char* Scr;
    } cases[] = {
        {{0, 0, 0, 10000, 0, 0},
         {0, 0, 0, 62, 0, 0},
         " 14  10000  62 ",
         "ALL  10000  62 161.3     ",
         "SCR    1860000           "},
        {{0, 0, 0, 100000, 0, 0},
         {0, 0, 0, 62, 0, 0},
         " 14 100000  62 ",
         "ALL 100000  62 1612.9    ",
         "SCR   18600000           "},
        {{0, 0, 0, 999999, 0, 0},
         {62, 62, 62, 62, 62, 62},
         " 14 999999  62 ",
         "ALL 999999 372 2688.2    ",
         "SCR 1115998884           "},
        {{999999, 0, 0, 999999, 0, 0},
         {1, 0, 0, 0, 0, 0},
         " 14 999999   0 ",
         "ALL  1999k   1 1999998.0 ",
         "SCR    5999994           "},
        {{0, 0, 0, 1000000, 0, 0},
         {0, 0, 0, 62, 0, 0},
         " 14  1000k  62 ",
         "ALL  1000k  62 16129.0   ",
         "SCR  186000000           "},
        // Beyond what the window is laid out for: stars, never a figure run into the next.
        {{2000000000, 2000000000, 2000000000, 2000000000, 2000000000, 2000000000},
         {62, 62, 62, 62, 62, 62},
         " 14 ******  62 ",
         "ALL ****** 372 32258064. ",
         "SCR **********           "},
    };
    for (const auto& c : cases) {
        Score().Contest.BandQsos = c.Qsos;
        Score().Contest.BandMults = c.Mults;
        ShowTotals();
        EXPECT_EQ(ScreenText(19, 55, 54 + static_cast<int>(strlen(c.Band14))), c.Band14);
        EXPECT_EQ(ScreenText(22, 55, 79), c.All);
        EXPECT_EQ(ScreenText(23, 55, 79), c.Scr);
    }
}

TEST_F(ScoreLogTest, ShorterRatioLeavesNoDigitsBehind) {
    ResetLogFiles();
    std::vector<QsoRecord> many;
    for (int i = 0; i < 12; ++i) many.push_back(MakeQso("K" + std::to_string(i) + "AA", "MA", 3));
    many.push_back(MakeQso("W1AW", "MA", 3));
    OpenWith(many, "MANY");
    Recalculate();
    EXPECT_EQ(ScreenText(22, 70, 76), "13.0   ");
    DeleteFirstQso();
    DeleteFirstQso();
    DeleteFirstQso();
    DeleteFirstQso();
    Recalculate();
    EXPECT_EQ(ScreenText(22, 70, 76), "9.0    ");
}

TEST_F(ScoreTest, EmptyLog) {
    OpenWith({}, "EMPTY");
    DrawDataLabels();
    Recalculate();
    QsoRecord q{};
    q.Band = 3;
    ShowMultWindow(q);
    for (int row = 16; row <= 22; ++row) EXPECT_EQ(ScreenText(row, 59, 68), "     0   0") << row;
    EXPECT_EQ(ScreenText(23, 59, 68), "         0");
    EXPECT_EQ(ScreenText(22, 70, 72), "0.0");
    EXPECT_EQ(ScreenText(12, 56, 74), "62 states/prov left");
}

TEST_F(ScoreLogTest, MultWindowLayout) {
    Recalculate();
    QsoRecord q = MakeQso("X", "", 3);
    ShowMultWindow(q);
    EXPECT_EQ(ScreenText(5, 33, 80).find("Zones 14MHz") != std::string::npos, true);
    EXPECT_EQ(ScreenRect(34, 6, 79, 12),
              " W1 CT MA ME NH RI VT    W8 MI OH WV W9 IL IN \n"
              " W2 NY NJ W3 DE PA MD    WI W0 CO IA KS MN MO \n"
              " DC W4 AL GA KY NC FL    NE ND SD             \n"
              " SC TN VA W5 AR LA MS    VE NB NS QC ON MB    \n"
              " NM TX OK W6 CA W7 AZ    SK AB BC NT NL       \n"
              " ID MT NV OR UT WA WY    YT PE NU             \n"
              "                      60 states/prov left     ");
    EXPECT_EQ(AttrText(6, 35, 36), "03 03");           // "W1"
    EXPECT_EQ(AttrText(6, 38, 42), "07 07 07 05 05");  // CT needed, MA worked
    EXPECT_EQ(AttrText(9, 71, 72), "05 05");           // ON worked on 14 MHz
    EXPECT_EQ(AttrText(12, 56, 57), "0E 0E");
    q.Band = 4;
    ShowMultWindow(q);
    EXPECT_EQ(ScreenText(12, 56, 74), "61 states/prov left");
    EXPECT_EQ(AttrText(9, 71, 72), "07 07");
}

// Small logs counted by hand, by dak (the recalculation, and one QSO at a time as they are
// logged) and by quentar's claimed score: the three agree, on today's list.
TEST_F(ScoreTest, TheScoreOnTheScreenIsTheScoreTheCabrilloFileClaims) {
    auto qso = [](const char* call, const char* exchange, int band, int mode = 1) {
        QsoRecord r = MakeQso(call, exchange, band);
        r.Mode = static_cast<uint8_t>(mode);
        return r;
    };
    struct Case {
        const char* Name;
        std::vector<QsoRecord> Log;
        int ContestMode;
        int64_t Score, Mults;
        std::vector<int> NewMults, Points;
    } cases[] = {
        {"VO1 and VO2 on one band: one NL",
         {qso("VO1AA", "NF", 3), qso("VO2BB", "LAB", 3)},
         1,
         6,
         1,
         {1, 0},
         {3, 3}},
        {"VY0 is NU, VE8 NT",
         {qso("VY0ERC", "NU", 3), qso("VE8RCS", "NT", 3), qso("VE8AA", "NWT", 3)},
         1,
         18,
         2,
         {1, 1, 0},
         {3, 3, 3}},
        {"VY1 is YT, VY2 PE, once a band",
         {qso("VY1JA", "YUK", 3), qso("VY2TT", "PEI", 3), qso("VY2AA", "PE", 4)},
         1,
         27,
         3,
         {1, 1, 1},
         {3, 3, 3}},
        {"PQ and QC are one QC",
         {qso("VE2IM", "PQ", 2), qso("VE2AA", "QC", 2), qso("VE2BB", "QUE", 3)},
         1,
         18,
         2,
         {1, 0, 1},
         {3, 3, 3}},
        // 2 CW QSOs with 2 multipliers; 3 phone QSOs with 3, W1AW no dupe across the modes.
        {"both modes, the CW contest",
         {qso("W1AW", "CT", 3), qso("K1AR", "MA", 3), qso("W1AW", "CT", 3, 0),
          qso("N2XX", "NY", 3, 0), qso("K3LR", "PA", 3, 0)},
         1,
         12,
         2,
         {1, 1, 1, 1, 1},
         {3, 3, 3, 3, 3}},
        {"both modes, the phone contest",
         {qso("W1AW", "CT", 3), qso("K1AR", "MA", 3), qso("W1AW", "CT", 3, 0),
          qso("N2XX", "NY", 3, 0), qso("K3LR", "PA", 3, 0)},
         0,
         27,
         3,
         {1, 1, 1, 1, 1},
         {3, 3, 3, 3, 3}},
        {"a dupe, by its base call, earns nothing",
         {qso("W1AW", "CT", 3), qso("W1AW/4", "CT", 3), qso("W1AW", "CT", 4)},
         1,
         12,
         2,
         {1, 0, 1},
         {3, 0, 3}},
        {"an exchange that names nothing earns nothing",
         {qso("W9XX", "XX", 3), qso("K9AA", "IL", 3), qso("W8AA", "OH", 3)},
         1,
         12,
         2,
         {0, 1, 1},
         {0, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetLogFiles();
        std::filesystem::remove("LOG.bin");
        dak::Run().ContestMode = static_cast<uint8_t>(c.ContestMode);
        OpenWith(c.Log);
        Recalculate();
        EXPECT_EQ(TotalScore(), c.Score);
        EXPECT_EQ(TotalMults(), c.Mults);
        std::vector<int> newMults, points;
        for (const auto& q : Logged()) {
            newMults.push_back(q.NewMult);
            points.push_back(q.Points);
        }
        EXPECT_EQ(newMults, c.NewMults);
        EXPECT_EQ(points, c.Points);
        EXPECT_EQ(test::QuentarClaim("LOG", c.ContestMode == 0), c.Score);
        // Logged one at a time, the QSOs give the same.
        ResetScore();
        for (QsoRecord q : c.Log) CountMult(q);
        EXPECT_EQ(TotalScore(), c.Score);
    }
}

class StateCheckTest : public ScoreLogTest {
  protected:
    std::string Popup;
    std::vector<std::string> Rows;
    StateCheckTest() {
        Recalculate();
        Platform.Keys.OnEmpty = [this] {
            Popup = ScreenRect(1, 3, 34, 12);
            for (int r = 4; r <= 11; ++r) Rows.push_back(ScreenBytes(r, 2, 33));
            Platform.Keys.Push(KeyCodeForChar('x'));
        };
    }
};

TEST_F(StateCheckTest, KnownStateShowsTheBandsStillNeeded) {
    std::string before = ScreenRect(1, 3, 34, 12);
    ShowStateCheck(MakeQso("N9XX", "MASS", 3));
    ASSERT_EQ(Rows.size(), 8u);
    EXPECT_EQ(Rows[0].substr(0, 18), " MA  Massachusetts");
    EXPECT_EQ(Rows[1].substr(0, Sjis(" このバンドでは交信済みです").size()),
              Sjis(" このバンドでは交信済みです"));
    EXPECT_EQ(Rows[2].substr(0, 12), " 1.9 Needed ");
    EXPECT_EQ(Rows[3].substr(0, 12), " 3.5 Needed ");
    EXPECT_EQ(Rows[4].substr(0, 12), "   7 Needed ");
    EXPECT_EQ(Rows[5].substr(0, 12), "  14        ");
    EXPECT_EQ(Rows[6].substr(0, 12), "  21        ");
    EXPECT_EQ(Rows[7].substr(0, 12), "  28 Needed ");
    EXPECT_NE(Popup.find("States/Prov"), std::string::npos);
    EXPECT_EQ(ScreenRect(1, 3, 34, 12), before);  // the popup leaves no trace
    ShowStateCheck(MakeQso("N9XX", "MA", 0));
    EXPECT_EQ(Rows[9].substr(0, Sjis(" このバンドではニューマルチです").size()),
              Sjis(" このバンドではニューマルチです"));
    // Today's entries by today's names, an old code included.
    ShowStateCheck(MakeQso("VY0ERC", "NU", 3));
    EXPECT_EQ(Rows[16].substr(0, 12), " NU  Nunavut");
    ShowStateCheck(MakeQso("VO2AA", "LAB", 3));
    EXPECT_EQ(Rows[24].substr(0, 26), " NL  Newfoundland/Labrador");
}

TEST_F(StateCheckTest, UnknownExchangeShowsOnlyTheInvalidNote) {
    ShowStateCheck(MakeQso("N9XX", "QQ", 3));
    ASSERT_EQ(Rows.size(), 8u);
    const std::string note = Sjis(" このナンバーは無効です");
    EXPECT_EQ(Rows[0], note + std::string(32 - note.size(), ' '));
    for (size_t i = 1; i < Rows.size(); ++i) EXPECT_EQ(Rows[i], std::string(32, ' ')) << i;
}

}  // namespace
}  // namespace dak
