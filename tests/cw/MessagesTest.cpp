// Macro expansion and the messages as they are actually keyed: the callsign, its live
// correction, the regenerated answer, the stop keys.
#include "KeyerFixture.h"
#include "cw/Keyer.h"
#include "cw/Messages.h"
#include "formats/Settings.h"

namespace dak::test {
namespace {

class Messages : public KeyerFixture {
  protected:
    void RunUntilCell(int cell) {
        for (int i = 0; i < 1000000; ++i) {
            {
                KeyerAccess k;
                if ((k->ReadPos - 1) / 16 + 1 == cell && (k->ReadPos - 1) % 16 != 0) return;
            }
            KeyerTick();
        }
        FAIL() << "cell " << cell << " never reached";
    }
};

TEST_F(Messages, ExpandMacrosTable) {
    auto& s = Settings();
    s.MyQth = "25";
    s.MyCall = "JA1ZZZ";
    struct Case {
        const char* Text;
        bool Ptt;
        const char* Expected;
        uint16_t Cell;
    } cases[] = {
        {"$C 5NN $Q", false, "JA1AB%%%%% 5NN 25", 1},
        {"TU $C", true, "(TU JA1AB%%%%%)", 5},
        {"$R $P$S", false, "5NN AOO", 0},
        {"DE $M $m $c", false, "DE JA1ZZZ $m $c", 0},   // tokens are upper case only
        {"$C $C", false, "JA1AB%%%%% JA1AB%%%%%", 12},  // the last one counts
    };
    for (const auto& c : cases) {
        s.PttEnabled = c.Ptt;
        uint16_t cell = 99;
        EXPECT_EQ(ExpandMacros(c.Text, Record("JA1AB"), &cell), c.Expected) << c.Text;
        EXPECT_EQ(cell, c.Cell) << c.Text;
    }
}

TEST_F(Messages, CutNumbersAndPower) {
    auto& s = Settings();
    s.MyQth = "019";
    QsoRecord r = Record("K1AA");
    EXPECT_EQ(ExpandMacros("$Q", r), "OAN");
    r.Power = 10;
    EXPECT_EQ(PowerText(r), "KW");
    r.Power = 2;
    EXPECT_EQ(PowerText(r), "OO5");
    r.Power = 7;
    EXPECT_EQ(PowerText(r), "AOO");
    s.CutZero = '0';
    s.CutOne = '1';
    EXPECT_EQ(PowerText(r), "100");
    r.Power = 10;
    EXPECT_EQ(PowerText(r), "KW");
    // A replacement that carries its own token is not expanded again.
    s.MyCall = "$M$M";
    EXPECT_EQ(ExpandMacros("$M", r), "$M$M");
    EXPECT_LE(ExpandMacros(std::string(200, 'E') + "$C$C$C$C$C$C$C", r).size(), 255u);
}

TEST_F(Messages, CallsignIsKeyedAndItsBlanksCostNoTime) {
    Settings().MyQth = "25";
    Settings().Messages[0][2] = "$C 5NN $Q";
    SendMessage(1, 2, Record("JA1AB"));
    RunUntilIdle();
    EXPECT_EQ(Decoded(40), "JA1AB 5NN 25");
    auto t = Timeline();
    // B's last dit, then the skipped "%" cells: a character space, one tick for the skip,
    // then the blank's element and character spaces.
    uint64_t longest = 0;
    for (const auto& s : t)
        if (!s.Down) longest = std::max(longest, s.Length);
    EXPECT_LE(longest, 119u + 1 + 40 + 118 + 1);
}

TEST_F(Messages, CallsignCorrectedWhileItIsSentGoesOutCorrected) {
    Settings().Messages[0][2] = "$C TU";
    QsoRecord r = Record("JA1ABC");
    SendAnswer(r, false, true);
    RunUntilCell(3);
    r.SetCall("JA7ABD");  // the third character is being sent: it goes out as it began
    UpdateCallCells(r);
    RunUntilIdle();
    EXPECT_EQ(Decoded(40), "JA1ABD TU");
    EXPECT_EQ(CallCell(), 0);
}

TEST_F(Messages, LengthenedCallsignTakesTheSkippedCells) {
    Settings().Messages[0][2] = "$C";
    QsoRecord r = Record("JA1AB");
    SendAnswer(r, false, true);
    RunUntilCell(2);
    r.SetCall("JA1ABC");
    UpdateCallCells(r);
    RunUntilIdle();
    EXPECT_EQ(Decoded(40), "JA1ABC");
}

TEST_F(Messages, CallCellFollowsTheSpeedPrefix) {
    Settings().Messages[0][2] = ">30$C";
    QsoRecord r = Record("K1AA");
    SendAnswer(r, false, true);
    EXPECT_EQ(CallCell(), 1);
    Tick(3);
    r.SetCall("K1AB");
    UpdateCallCells(r);
    RunUntilIdle();
    EXPECT_EQ(Settings().Wpm, 30);
    EXPECT_EQ(Decoded(46.5), "K1AB");
}

TEST_F(Messages, CallCellIsPassedAndClearedByTheKeyer) {
    Settings().Messages[0][2] = "$C TU";
    SendAnswer(Record("K1AA"), false, true);
    EXPECT_EQ(CallCell(), 1);
    EXPECT_TRUE(CwMessages().AnswerPending);
    while (CallCell() != 0 && SendActive()) KeyerTick();
    EXPECT_TRUE(SendActive());  // the callsign is out, TU still to come
    // A plain text carries no callsign: the stale cell number must not survive it.
    SendText("E", 0);
    EXPECT_EQ(CallCell(), 0);
}

TEST_F(Messages, RefreshRegeneratesTheAnswerInFlight) {
    Settings().Messages[0][2] = "TU $C";
    Settings().Messages[0][8] = "QSO B4";
    QsoRecord r = Record("K1AA");
    SendAnswer(r, false, true);
    RunUntilCell(2);
    r.SetCall("K1AB");
    EXPECT_FALSE(RefreshExchangeMessage(r, [](const QsoRecord&) { return false; }));
    RunUntilIdle();
    EXPECT_EQ(Decoded(40), "TU K1AB");
    // Not sending: nothing is restarted.
    EXPECT_FALSE(RefreshExchangeMessage(r, [](const QsoRecord&) { return true; }));
    EXPECT_FALSE(SendActive());
}

TEST_F(Messages, EscapeStopsTheKeyerAndForgetsTheAnswer) {
    Settings().Messages[0][2] = "$C";
    SendAnswer(Record("K1AA"), false, true);
    Tick(100);
    EXPECT_TRUE(EscapeStopsSending(true));
    EXPECT_FALSE(SendActive());
    EXPECT_EQ(CallCell(), 0);
    EXPECT_FALSE(CwMessages().AnswerPending);
    EXPECT_FALSE(EscapeStopsSending(true));  // nothing left to stop: the field goes on
}

TEST_F(Messages, FunctionKeysUseTheCurrentBankAndTabAlwaysBankOne) {
    auto& s = Settings();
    s.Messages[0][1] = "A";
    s.Messages[1][1] = "B";
    s.Messages[0][2] = "T";
    s.Messages[1][2] = "M";
    s.MessageBank = 2;
    CwMessages().CqStopOnTyping = true;
    FunctionKeyMessage(1, Record("K1AA"));
    EXPECT_FALSE(CwMessages().CqStopOnTyping);
    RunUntilIdle();
    Tick(1000);
    SendAnswer(Record("K1AA"), false, true);
    RunUntilIdle();
    EXPECT_EQ(Decoded(40, 10), "B|T");
}

}  // namespace
}  // namespace dak::test
