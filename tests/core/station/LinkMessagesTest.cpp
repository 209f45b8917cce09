// Link messages from a second position: splitting, logging "!SQ" QSOs with their replies,
// showing "!TM" texts, and every kind of malformed message.
#include "core/RigLink.h"
#include "core/ScoreFixture.h"
#include "formats/FrequencyFile.h"
#include "platform/fake/FakeRig.h"
#include "screen/Notes.h"

namespace dak {
namespace {

using test::AttrText;
using test::MakeQso;
using test::ReadFile;
using test::ScoreTest;
using test::ScreenBytes;
using test::ScreenText;

const std::string B = "\\\\\\";  // the three backslashes that introduce a message

class LinkTest : public ScoreTest {
  protected:
    LinkTest() {
        OpenWith({MakeQso("W1AW", "MA", 1, 1201)});
        Platform.Time.Utc = {2024, 2, 17, 23, 58, 0};
        Platform.Time.Local = {2024, 2, 18, 8, 58, 0};  // the PC's own date is a day ahead
        dak::Run().ContestMode = 1;
        dak::Run().BandPower = {0, 1, 2, 3, 4, 5};
    }
    // Processes every waiting message, one per pass as the entry fields do.
    void Receive(const std::string& text) {
        AppendLinkBuffer(text);
        for (int pass = 0; LinkMessageWaiting(); ++pass) {
            ASSERT_LT(pass, 200) << "LinkBuffer never emptied";
            ProcessLinkMessage();
        }
    }
    size_t FileRecords() const { return ReadFile("LOG.bin").size() / QsoRecord::Size; }
};

TEST(SplitFields, CommasSeparateTenUntrimmedFields) {
    LinkFields f = SplitFields("!SQ, 1234 ,,W1AW");
    EXPECT_EQ(f[0], "!SQ");
    EXPECT_EQ(f[1], " 1234 ");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "W1AW");
    EXPECT_EQ(f[9], "");
    f = SplitFields("0,1,2,3,4,5,6,7,8,9,10,11");
    EXPECT_EQ(f[8], "8");
    EXPECT_EQ(f[9], "9");  // text after the ninth comma is dropped
    f = SplitFields(std::string(50, 'A') + ",B");
    EXPECT_EQ(f[0], std::string(40, 'A'));
    EXPECT_EQ(f[1], "B");
    EXPECT_EQ(SplitFields("")[0], "");
}

TEST(LinkBand, OnlyTheSixBandTexts) {
    struct Case {
        const char* Text;
        int Band;
    } cases[] = {{"1.9", 0},  {"3.5", 1}, {"7", 2},    {"14", 3},      {"21", 4},  {"28", 5},
                 {"14  ", 3}, {"7 ", 2},  {"", -1},    {"50", -1},     {"1", -1},  {"4", -1},
                 {"2", -1},   {";", -1},  {" 14", -1}, {"1.9 ;3", -1}, {"144", -1}};
    for (const auto& c : cases) EXPECT_EQ(LinkBandIndex(c.Text), c.Band) << '"' << c.Text << '"';
}

TEST_F(LinkTest, SqLogsTheQsoAndRepliesThenRefusesItAsADupe) {
    Receive(B + "!sq,1234,k1abc,579,ct,14");
    ASSERT_EQ(Replies().size(), 1u);
    EXPECT_EQ(Replies()[0], "$$$SQ\r\nQSO recorded");
    auto log = Logged();
    ASSERT_EQ(log.size(), 2u);
    const QsoRecord& q = log[1];
    EXPECT_EQ(std::string(q.CallText()), "K1ABC     ");
    EXPECT_EQ(q.TimeHhmm, 1234);
    EXPECT_EQ(q.Month, 2);  // the UTC date, which belongs with the UTC time
    EXPECT_EQ(q.Day, 17);
    EXPECT_EQ(q.RcvdS, 6);
    EXPECT_EQ(std::string(q.ExchangeText()), "CT  ");
    EXPECT_EQ(q.Band, 3);
    EXPECT_EQ(q.Mode, 1);
    EXPECT_EQ(q.Power, 3);  // this position's power on the band
    EXPECT_EQ(q.Points, 3);
    EXPECT_EQ(q.NewMult, 0);
    EXPECT_EQ(q.Cq, 0);
    EXPECT_EQ(q.MemoNo, 0);
    EXPECT_EQ(FileRecords(), 2u);
    EXPECT_TRUE(dak::Run().LinkQsoLogged);

    Receive(B + "!SQ,1240,K1ABC,599,CT,14");
    ASSERT_EQ(Replies().size(), 2u);
    EXPECT_EQ(Replies()[1], "$$$SQ\r\ndupe");
    EXPECT_EQ(Logged().size(), 2u);
    EXPECT_EQ(FileRecords(), 2u);
}

// A QSO the other position made has no frequency here, even with this position's radio on
// its band: the radio is not the one it was made with.
TEST_F(LinkTest, ALinkQsoGetsNoFrequencyFromThisPositionsRadio) {
    QsoRecord own = MakeQso("K9OWN", "IL", 3, 1230);
    AppendQso(own, 14031000);
    AddToQsoList(own, 14031000);
    auto radio = std::make_shared<FakeRigState>();
    radio->Tune(14025300);
    ResetRigLink();
    RigLink().Poller = std::make_unique<RigPoller>(std::make_unique<FakeRig>(radio));
    RigLink().Configured = true;
    RigLink().Poller->Step(1000);
    ASSERT_EQ(RigFrequencyOnBand(3), 14025300u);
    Receive(B + "!SQ,1234,K1ABC,599,CT,14");
    ResetRigLink();
    ASSERT_EQ(Replies().back(), "$$$SQ\r\nQSO recorded");
    std::string side = ReadFile("LOG.frq");
    ASSERT_EQ(side.size(), 3 * FrequencyEntrySize);  // one entry for every record
    auto log = Logged();
    EXPECT_EQ(MatchFrequencies(log, side), (std::vector<uint32_t>{0, 14031000, 0}));
    EXPECT_EQ(LogFiles().Qsos[LogFiles().Qsos.Count() - 1].FrequencyHz, 0u);
}

// Three replies as a terminal at the other position shows them: each line stands on its
// own (with bare carriage returns "band error" would overwrite "QSO recorded" and read
// "band errored"), and this position's own terminal shows the same replies.
TEST_F(LinkTest, RepliesStandOnLinesOfTheirOwnInATerminal) {
    Receive(B + "!SQ,1234,K1ABC,599,CT,14");
    Receive(B + "!SQ,1240,K1ABC,599,CT,14");
    Receive(B + "!SQ,1241,K2ABC,599,CT,50");
    SetTextWindow(2, 3, 79, 22);
    ClearTextWindow();
    WriteText(Tnc->Sent);
    const char* lines[] = {"$$$SQ", "QSO recorded", "$$$SQ", "dupe", "$$$SQ", "band error", ""};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ScreenText(3 + i, 2, 14), (lines[i] + std::string(13, ' ')).substr(0, 13)) << i;
    auto& link = PacketLink();
    std::string terminal;
    for (uint16_t at = link.DisplayIndex; at != link.WriteIndex;
         at = static_cast<uint16_t>((at + 1) % TerminalRingSize))
        terminal += static_cast<char>(link.TerminalRing[at]);
    EXPECT_EQ(terminal, Tnc->Sent);
}

TEST_F(LinkTest, BandErrorLogsNothing) {
    for (const char* band : {"50", "1", "", "4"}) {
        Receive(B + "!SQ,1234,W1AW," + "599,MA," + band);  // W1AW would be a dupe on 3.5
        EXPECT_EQ(Replies().back(), "$$$SQ\r\nband error") << band;
    }
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_FALSE(dak::Run().LinkQsoLogged);
}

TEST_F(LinkTest, EmptyTimeTakesTheQsoClock) {
    Receive(B + "!SQ,,N1XX,599,ME,7");
    auto q = Logged().back();
    EXPECT_EQ(q.TimeHhmm, 2358);
    EXPECT_EQ(q.Month, 2);
    EXPECT_EQ(q.Day, 17);
}

TEST_F(LinkTest, MalformedFieldsGiveInRangeRecords) {
    struct Case {
        std::string Message;
        int Time;
        std::string Call;
        int RcvdS;
        std::string Exchange;
    } cases[] = {
        {"!SQ,12,A1A,599,MA,14", 0, "A1A       ", 8, "MA  "},        // not four digits
        {"!SQ,12345,A2A,599,MA,14", 1234, "A2A       ", 8, "MA  "},  // characters 5..8
        {"!SQ,9999,A3A,599,MA,14", 0, "A3A       ", 8, "MA  "},      // no time of day
        {"!SQ,1260,A4A,599,MA,14", 0, "A4A       ", 8, "MA  "},
        {"!SQ,12A4,A5A,599,MA,14", 0, "A5A       ", 8, "MA  "},
        {"!SQ,0000,ABCDEFGHIJK,599,MA,14", 0, "ABCDEFGHIJ", 8, "MA  "},  // cut to 10
        {"!SQ,0001,B1B,5,MA,14", 1, "B1B       ", 8, "MA  "},            // no S digit: S9
        {"!SQ,0002,B2B,,MA,14", 2, "B2B       ", 8, "MA  "},
        {"!SQ,0003,B3B,509,MA,14", 3, "B3B       ", 8, "MA  "},  // S0 does not exist
        {"!SQ,0004,B4B,5X9,MA,14", 4, "B4B       ", 8, "MA  "},
        {"!SQ,0005,B5B,519,MASS,14", 5, "B5B       ", 0, "MAS "},  // the field's three
        {"!SQ,0010,VO2A,599,LAB,14", 10, "VO2A      ", 8, "LAB "},
        {"!SQ,0011,VY1A,599,YUK,14", 11, "VY1A      ", 8, "YUK "},
        {"!SQ,0006,B6B,559,M,14", 6, "B6B       ", 4, "M   "},
        {"!SQ,0007,B7B,599,,14", 7, "B7B       ", 8, "    "},
        {"!SQ,0008,\xC3\xA9\x80,5\xFF"
         "9,\x81\x40,14",
         8, "\xC3\xA9\x80       ", 8, "\x81\x40  "},
        {"!SQ,0009,C1C,599,MA,14,X,Y,Z,W,V,U,T", 9, "C1C       ", 8, "MA  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        size_t before = Logged().size();
        Receive(B + c.Message);
        EXPECT_EQ(Replies().back(), "$$$SQ\r\nQSO recorded");
        auto log = Logged();
        ASSERT_EQ(log.size(), before + 1);
        const QsoRecord& q = log.back();
        EXPECT_EQ(q.TimeHhmm, c.Time);
        EXPECT_EQ(std::string(q.CallText()), c.Call);
        EXPECT_EQ(q.RcvdS, c.RcvdS);
        EXPECT_EQ(std::string(q.ExchangeText()), c.Exchange);
        EXPECT_EQ(q.Band, 3);
    }
    EXPECT_EQ(FileRecords(), Logged().size());
}

TEST_F(LinkTest, OddBuffersAreConsumedWithoutEffect) {
    const std::string cases[] = {
        "",
        B,
        "\\",
        "\\\\",
        B + "!",
        B + "!XX,1,2,3",
        B + "SQ,1234,A,599,MA,14",
        B + "!S",
        B + "\x80\xFF\x01",
        std::string(300, '\\'),
        std::string(300, 'Q'),
    };
    for (const auto& c : cases) Receive(c);
    EXPECT_TRUE(Replies().empty());
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_FALSE(LinkMessageWaiting());
}

TEST_F(LinkTest, BufferHoldsAtMost128AndMessagesGoOnePerPass) {
    AppendLinkBuffer(B + "!SQ,0101,N1A,599,MA,14" + B + "!SQ,0102,N2A,599,MA,14");
    AppendLinkBuffer(B + "!TM," + std::string(200, 'z'));
    EXPECT_EQ(LinkMessages().LinkBuffer.size(), LinkBufferLimit);
    ProcessLinkMessage();
    EXPECT_EQ(Replies().size(), 1u);
    EXPECT_EQ(LinkMessages().LinkBuffer.substr(0, 6), B + "!SQ");
    ProcessLinkMessage();
    EXPECT_EQ(Replies().size(), 2u);
    ProcessLinkMessage();
    EXPECT_FALSE(LinkMessageWaiting());
    auto log = Logged();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].TimeHhmm, 101);
    EXPECT_EQ(log[2].TimeHhmm, 102);
    ASSERT_FALSE(Notes().Recent.empty());
    EXPECT_EQ(Notes().Recent.back().Text, std::string(30, 'Z'));
}

// A text message is a note that stands until the next one, on the bottom row and in the notes
// window.
TEST_F(LinkTest, TextMessageShowsThirtyCharactersInUpperCase) {
    Receive(B + "!tm,cq test de ja1zzz please qsy to 14.025 now,more");
    ASSERT_EQ(Notes().Recent.size(), 1u);
    EXPECT_EQ(Notes().Recent.back().Text, "CQ TEST DE JA1ZZZ PLEASE QSY T");
    EXPECT_EQ(Notes().Recent.back().Kind, NoteKind::Alert);
    Receive(B + "!TM,short");
    EXPECT_EQ(Notes().Recent.back().Text, "SHORT");
    Receive(B + "!TM,");  // nothing to show
    EXPECT_EQ(Notes().Recent.size(), 2u);
    EXPECT_TRUE(Replies().empty());
    EXPECT_EQ(Logged().size(), 1u);
}

TEST_F(LinkTest, EditModeMovesSqBehindTheWaitingMessages) {
    Screen().EditMode = true;
    AppendLinkBuffer(B + "!SQ,0101,N1A,599,MA,14" + B + "!TM,HELLO");
    ProcessLinkMessage();
    EXPECT_EQ(LinkMessages().LinkBuffer, B + "!TM,HELLO" + B + "!SQ,0101,N1A,599,MA,14");
    ProcessLinkMessage();
    ASSERT_FALSE(Notes().Recent.empty());
    EXPECT_EQ(Notes().Recent.back().Text, "HELLO");
    EXPECT_EQ(LinkMessages().LinkBuffer, B + "!SQ,0101,N1A,599,MA,14");
    EXPECT_TRUE(Replies().empty());
    Screen().EditMode = false;
    ProcessLinkMessage();
    EXPECT_EQ(Replies().back(), "$$$SQ\r\nQSO recorded");
    EXPECT_EQ(Logged().size(), 2u);
}

TEST_F(LinkTest, TheEntryFieldsKeepTheirDupeCheckResult) {
    QsoRecord entry;
    entry.Clear();
    entry.SetCall("W1AW");
    entry.Band = 4;
    ASSERT_FALSE(DupeCheck(entry));
    ASSERT_TRUE(Dupes().WorkedOtherBand);
    Receive(B + "!SQ,0101,N1A,599,MA,14");
    EXPECT_TRUE(Dupes().WorkedOtherBand);
}

}  // namespace
}  // namespace dak
