// The station link at one position, on a fake line: what a logged QSO goes out as, how a
// line from another position is logged, answered and acknowledged, passed on only by the
// position others connect to, handled once however often it comes, and held in edit mode.
#include <map>

#include "core/ScoreFixture.h"
#include "core/station/StationLink.h"
#include "platform/Devices.h"
#include "screen/Notes.h"

namespace dak {
namespace {

using test::MakeQso;
using test::ScreenText;

const std::string Me = "00000000000000aa", B = "00000000000000bb", C = "00000000000000cc";
const std::string Mark = "\\\\\\";

struct FakeStationLine : StationLine {
    std::vector<StationEvent> Events;
    std::map<int, std::string> Sent;
    bool Start(std::string&) override { return true; }
    void Stop() override {}
    void TakeEvents(std::vector<StationEvent>& out) override {
        for (auto& e : Events) out.push_back(e);
        Events.clear();
    }
    // One frame a line, so the tests read what was sent as text.
    void Send(int connection, std::string frame) override { Sent[connection] += frame + "\n"; }
};

class StationLinkTest : public test::ScoreTest {
  protected:
    FakeStationLine* Line = nullptr;

    StationLinkTest() {
        OpenWith({MakeQso("W1AW", "MA", 1, 1201)});
        dak::Run().ContestMode = 1;
        ResetStationLink();
        Registry().StationLine =
            [this](const StationLineSettings& s) -> std::unique_ptr<StationLine> {
            EXPECT_EQ(s.Host, "127.0.0.1");
            EXPECT_EQ(s.Port, "7373");
            LinkKey key{};
            EXPECT_TRUE(HashLinkKey("shack key", key));
            EXPECT_EQ(s.StationKey, key);
            auto line = std::make_unique<FakeStationLine>();
            Line = line.get();
            return line;
        };
        Registry().Random = [](uint8_t* bytes, size_t size) {
            for (size_t i = 0; i < size; ++i) bytes[i] = i + 1 == size ? 0xaa : 0;
            return true;
        };
        Settings().LinkAddress = "127.0.0.1:7373";
        Settings().LinkKey = "shack key";
    }
    ~StationLinkTest() override {
        ResetStationLink();
        Registry().StationLine = nullptr;
        Registry().Random = nullptr;
    }

    void Up(int connection, const std::string& peer, LinkRole role) {
        StationEvent e;
        e.Type = StationEvent::Kind::Up;
        e.Connection = connection;
        e.PeerId = peer;
        e.Role = role;
        e.Text = "10.0.0." + std::to_string(connection) + ":7373";
        Line->Events.push_back(e);
        StationLinkIdle();
    }
    void Receive(int connection, uint64_t seq, const std::string& origin, const std::string& text) {
        StationEvent e;
        e.Type = StationEvent::Kind::Frame;
        e.Connection = connection;
        e.Frame = EncodeLineFrame(seq, origin, text);
        Line->Events.push_back(e);
        StationLinkIdle();
        for (int pass = 0; StationLinkPass(); ++pass) ASSERT_LT(pass, 100);
    }
    size_t Count(const std::string& call) {
        size_t n = 0;
        for (const auto& q : Logged()) n += q.CallText().substr(0, call.size()) == call;
        return n;
    }
};

TEST_F(StationLinkTest, ALoggedQsoGoesToEveryPositionThere) {
    StartStationLink();
    ASSERT_TRUE(StationLink().Configured);
    EXPECT_EQ(StationLink().Queue.OwnId, Me);
    EXPECT_EQ(ScreenText(1, 69, 80), "NO LINK     ");
    QsoRecord q = MakeQso("K1AR/3", "LAB", 3, 905);
    HandOverQso(q);  // waits: nobody is there yet
    EXPECT_EQ(ScreenText(1, 69, 80), "NO LINK 1   ");
    Up(1, B, LinkRole::Listener);
    Up(2, C, LinkRole::Listener);
    EXPECT_EQ(ScreenText(1, 69, 80), "LINK UP 2   ");
    std::string line = "L 1 " + Me + " " + Mark + "!SQ,0905,K1AR/3,599,LAB,14\n";
    EXPECT_EQ(Line->Sent[1], line);
    EXPECT_EQ(Line->Sent[2], line);
    // A phone QSO's report has two digits.
    q = MakeQso("W2XX", "NY", 0, 1);
    q.Mode = 0;
    q.RcvdS = 4;
    HandOverQso(q);
    EXPECT_NE(Line->Sent[1].find(Mark + "!SQ,0001,W2XX,55,NY,1.9\n"), std::string::npos);
    // The link file holds the lines till they are acknowledged.
    EXPECT_EQ(LinesWaiting(StationLink().Queue), 2u);
    EXPECT_NE(test::ReadFile("LOG.lnk").find("!SQ,0001,W2XX,55,NY,1.9"), std::string::npos);
}

TEST_F(StationLinkTest, ALineFromAnotherPositionIsLoggedAnsweredAndAcknowledgedOnce) {
    StartStationLink();
    Up(1, B, LinkRole::Connector);
    Receive(1, 5, B, Mark + "!SQ,1234,K1AR,579,NH,14");
    ASSERT_EQ(Count("K1AR"), 1u);
    EXPECT_EQ(Logged().back().RcvdS, 6);
    EXPECT_EQ(Line->Sent[1], "R K1AR 14 QSO recorded\nA 5\n");
    // Sent again after a drop: acknowledged, not logged a second time, not answered.
    Line->Sent.clear();
    Receive(1, 5, B, Mark + "!SQ,1234,K1AR,579,NH,14");
    EXPECT_EQ(Count("K1AR"), 1u);
    EXPECT_EQ(Line->Sent[1], "A 5\n");
    // The same station from B under a new number is a dupe, and B is told.
    Line->Sent.clear();
    Receive(1, 6, B, Mark + "!SQ,1235,K1AR,599,NH,14");
    EXPECT_EQ(Count("K1AR"), 1u);
    EXPECT_EQ(Line->Sent[1], "R K1AR 14 dupe\nA 6\n");
    // A position that connected out passes nothing on: nothing goes back to B.
    EXPECT_EQ(LinesWaiting(StationLink().Queue), 0u);
}

TEST_F(StationLinkTest, ThePositionOthersConnectToPassesEachLineOnButNeverBack) {
    StartStationLink();
    Up(1, B, LinkRole::Listener);
    Up(2, C, LinkRole::Listener);
    Receive(1, 1, B, Mark + "!SQ,1234,K1AR,599,NH,14");
    EXPECT_EQ(Count("K1AR"), 1u);
    EXPECT_EQ(Line->Sent[2], "L 1 " + B + " " + Mark + "!SQ,1234,K1AR,599,NH,14\n");
    EXPECT_EQ(Line->Sent[1].find("L "), std::string::npos);
    // A text message reaches the screen here and goes on as well.
    Receive(2, 1, C, Mark + "!TM,qsy 14025");
    EXPECT_EQ(ScreenText(24, 2, 12), "QSY 14025--");  // on its red line
    EXPECT_NE(Line->Sent[1].find("L 2 " + C + " " + Mark + "!TM,qsy 14025\n"), std::string::npos);
    // B's line still goes on to C when B has gone before it was handled.
    StationEvent frame;
    frame.Type = StationEvent::Kind::Frame;
    frame.Connection = 1;
    frame.Frame = EncodeLineFrame(2, B, Mark + "!SQ,1236,K3LR,599,PA,14");
    StationEvent down;
    down.Type = StationEvent::Kind::Down;
    down.Connection = 1;
    Line->Events = {frame, down};
    StationLinkIdle();
    while (StationLinkPass()) {
    }
    EXPECT_EQ(Count("K3LR"), 1u);
    EXPECT_NE(Line->Sent[2].find(Mark + "!SQ,1236,K3LR,599,PA,14\n"), std::string::npos);
    EXPECT_EQ(ScreenText(1, 69, 80), "LINK UP 1   ");
}

TEST_F(StationLinkTest, InEditModeAQsoWaitsTillItEnds) {
    StartStationLink();
    Up(1, B, LinkRole::Connector);
    Screen().EditMode = true;
    Receive(1, 1, B, Mark + "!SQ,1234,K1AR,599,NH,14");
    EXPECT_EQ(Count("K1AR"), 0u);
    EXPECT_EQ(Line->Sent[1], "");
    Screen().EditMode = false;
    for (int pass = 0; StationLinkPass(); ++pass) ASSERT_LT(pass, 10);
    EXPECT_EQ(Count("K1AR"), 1u);
    EXPECT_EQ(Line->Sent[1], "R K1AR 14 QSO recorded\nA 1\n");
}

TEST_F(StationLinkTest, WithoutAKeyTheLinkStaysOff) {
    Settings().LinkKey.clear();
    StartStationLink();
    EXPECT_FALSE(StationLink().Configured);
    EXPECT_EQ(Line, nullptr);
    ASSERT_FALSE(Notes().Recent.empty());
    EXPECT_EQ(Notes().Recent.back().Text, "link: LINK needs a LINKKEY in dak.cfg; the link is off");
    HandOverQso(MakeQso("K1AR", "NH"));  // goes nowhere, and nothing breaks
}

}  // namespace
}  // namespace dak
