// The TNC port on a TCP connection to a telnet cluster, with the test as the cluster on
// 127.0.0.1: negotiation and login, sending, a dropped connection and a cluster that is
// not there.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "LineHelpers.h"
#include "formats/SystemTexts.h"
#include "packet/PacketLink.h"
#include "packet/PacketTerminal.h"
#include "packet/SerialDriver.h"
#include "platform/Devices.h"
#include "platform/KeyTranslator.h"
#include "support/Loopback.h"
#include "support/ScreenText.h"
#include "support/TestLoop.h"
#include "support/TestPlatform.h"

namespace dak {
namespace {

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}
constexpr int Iac = 255, Will = 251, Wont = 252, Do = 253;

// A listening socket on 127.0.0.1 and the one connection it accepted.
class TestCluster {
  public:
    TestCluster() { listener_ = test::ListenOnLoopback(4, Port); }
    ~TestCluster() {
        Drop();
        close(listener_);
    }
    bool Accept() {
        client_ = test::AcceptWithin(listener_, 10000);
        return client_ >= 0;
    }
    void Send(const std::string& bytes) { test::SendAll(client_, bytes); }
    // A connection waits to be accepted.
    bool Pending() {
        struct pollfd p = {listener_, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    // Reads until want has arrived (or 5 s pass) and returns everything read.
    std::string ReadUntil(const std::string& want) {
        std::string out;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.find(want) == std::string::npos && std::chrono::steady_clock::now() < end) {
            struct pollfd p = {client_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[1024];
            ssize_t n = recv(client_, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    void Drop() {
        if (client_ >= 0) close(client_);
        client_ = -1;
    }
    int Port = 0;

  private:
    int listener_ = -1;
    int client_ = -1;
};

class ClusterLine : public ::testing::Test {
  protected:
    explicit ClusterLine(test::TestLoop::Time time = test::TestLoop::Time::Real) : Loop(time) {
        Registry().ClusterLine = OpenClusterLine;
        ResetSerialDriver();
        Texts().Lang = Language::English;  // the status lines as the English texts word them
    }
    ~ClusterLine() override {
        ResetSerialDriver();
        ResetTexts();
        Registry().ClusterLine = nullptr;
    }
    test::TestLoop Loop;
    std::string Seen;
    void Open(int port) {
        SetPortDevice(1, {"127.0.0.1:" + std::to_string(port), "JA1ZZZ"});
        ASSERT_TRUE(SetupCOMPort(1, 4, 8, 0, 1)) << SerialDriver().LastError;
        ASSERT_TRUE(InstallInt(1));
    }
};

TEST_F(ClusterLine, NegotiatesLogsInAndCarriesTheLines) {
    TestCluster cluster;
    Open(cluster.Port);
    ASSERT_TRUE(cluster.Accept());
    ASSERT_TRUE(test::ReceiveUntil(Seen, "*** connected to 127.0.0.1:"));
    // A cluster that says nothing yet: nothing arrives, and sending does not wait.
    EXPECT_TRUE(IWriteCOM(1, "\r"));
    EXPECT_EQ(cluster.ReadUntil("\r\n"), "\r\n");
    cluster.Send(Bytes({Iac, Will, 1}) + "Welcome\r\nlogin: ");
    std::string got = cluster.ReadUntil("JA1ZZZ\r\n");
    EXPECT_EQ(got, Bytes({Iac, Do, 1}) + "JA1ZZZ\r\n");
    cluster.Send("Hello JA1ZZZ" + Bytes({Iac, Do, 31, Iac, Iac}) + "\r\n");
    ASSERT_TRUE(test::ReceiveUntil(Seen, "Hello JA1ZZZ"));
    EXPECT_NE(Seen.find("Welcome\r\nlogin: Hello JA1ZZZ\xff\r\n"), std::string::npos) << Seen;
    EXPECT_EQ(Seen.find('\xfb'), std::string::npos);  // no negotiation reached the screen
    EXPECT_EQ(cluster.ReadUntil(Bytes({Iac, Wont, 31})), Bytes({Iac, Wont, 31}));
    EXPECT_TRUE(IWriteCOM(1, "sh/dx\r"));
    EXPECT_EQ(cluster.ReadUntil("\n"), "sh/dx\r\n");
}

// A cluster sends its lists in bursts far larger than the receive ring (a "sh/dx" answer,
// the spots of a busy minute): the line takes from the socket only what the ring has room
// for, so the burst arrives whole however slowly the logger empties the ring.
TEST_F(ClusterLine, ABurstLargerThanTheReceiveRingArrivesWhole) {
    TestCluster cluster;
    Open(cluster.Port);
    ASSERT_TRUE(cluster.Accept());
    ASSERT_TRUE(test::ReceiveUntil(Seen, "*** connected to 127.0.0.1:"));
    Seen.clear();
    std::string burst;
    for (int i = 0; i < 40; ++i)
        burst += "DX de K1TTT:     14025.0  W1AW         CW 25 dB 28 WPM CQ  " +
                 std::to_string(1000 + i) + "Z\r\n";
    cluster.Send(burst + "END\r\n");
    ASSERT_TRUE(test::ReceiveUntil(Seen, "END\r\n")) << Seen.size() << " bytes arrived";
    EXPECT_EQ(Seen, burst + "END\r\n");
    EXPECT_EQ(SerialDriver().Ports[1].Dropped, 0u);
}

// A contest's worst: 10,000 spot lines at once (an "sh/dx/500", a skimmer at its peak),
// taken through the idle hook as the logger's waits take them. Every byte reaches the
// terminal's ring, and the spots window shows the newest 17, the last spot at its foot.
TEST_F(ClusterLine, TenThousandSpotLinesAtOnceAreTakenWhole) {
    test::TestPlatform platform;
    Texts().Lang = Language::English;  // the platform starts in Japanese
    TestCluster cluster;
    ResetPacketLink();
    PacketLinkSetup setup;
    setup.Device = "127.0.0.1:" + std::to_string(cluster.Port);
    PacketInit(setup);
    ASSERT_TRUE(PacketLink().Started) << PacketLink().Notice;
    ASSERT_TRUE(cluster.Accept());
    auto spot = [](int n) {
        return "DX de K1TTT:     14025.0  W" + std::to_string(100000 + n) +
               "     CW 25 dB 28 WPM CQ             1234Z";
    };
    std::string burst;
    for (int n = 1; n <= 10000; ++n) burst += spot(n) + "\r\n";
    std::thread sender([&] { cluster.Send(burst); });
    // The status lines of the connection come first, then the burst.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (
        PacketLink().Lines.Spots.Slots[static_cast<size_t>(PacketLink().Lines.Spots.Previous())] !=
            spot(10000) &&
        std::chrono::steady_clock::now() < end) {
        if (!PacketIdleHook()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    sender.join();
    PacketIdleHook();
    EXPECT_EQ(SerialDriver().Ports[1].Dropped, 0u);
    const std::string status = "\r\n*** connecting to " + setup.Device +
                               "\r\n\r\n*** connected to " + setup.Device + "\r\n";
    EXPECT_EQ(PacketLink().ReceivedBytes, status.size() + burst.size());
    std::vector<std::string> shown;
    platform.Keys.OnEmpty = [&] {
        for (int row = 4; row <= 20; ++row) shown.push_back(test::ScreenText(row, 2, 75));
        platform.Keys.OnEmpty = nullptr;
        platform.Keys.Push(Key::Esc);
    };
    ShowDxSpots();
    ASSERT_EQ(shown.size(), 17u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)], spot(9984 + i)) << i;
    ResetPacketLink();
}

TEST_F(ClusterLine, ADroppedConnectionIsToldAndRetried) {
    TestCluster cluster;
    Open(cluster.Port);
    ASSERT_TRUE(cluster.Accept());
    ASSERT_TRUE(test::ReceiveUntil(Seen, "*** connected"));
    cluster.Send("DX de K1TTT:     14025.0  W1AW");  // the line is cut off mid-way
    cluster.Drop();
    ASSERT_TRUE(test::ReceiveUntil(Seen, "retrying in 2 s"));
    EXPECT_TRUE(LineDown(1));
    EXPECT_NE(Seen.find("W1AW\r\n*** connection to 127.0.0.1:" + std::to_string(cluster.Port) +
                        " lost: closed by the cluster"),
              std::string::npos)
        << Seen;
    // While it is down, what is sent goes nowhere at once.
    EXPECT_TRUE(IWriteCOM(1, std::string(2000, 'x')));
    ASSERT_TRUE(cluster.Accept());
    Seen.clear();
    ASSERT_TRUE(test::ReceiveUntil(Seen, "*** connected"));
    EXPECT_FALSE(LineDown(1));
    EXPECT_TRUE(IWriteCOM(1, "again\r"));
    EXPECT_EQ(cluster.ReadUntil("\n"), "again\r\n");
}

TEST_F(ClusterLine, AClusterThatIsNotThereIsToldAndNeverBlocksSending) {
    int port;
    {
        TestCluster gone;
        port = gone.Port;
    }
    Open(port);
    ASSERT_TRUE(test::ReceiveUntil(Seen, "retrying in 2 s"));
    EXPECT_NE(Seen.find("*** cannot connect to 127.0.0.1:" + std::to_string(port)),
              std::string::npos);
    EXPECT_TRUE(LineDown(1));
    EXPECT_TRUE(IWriteCOM(1, std::string(600, 'x')));
    EXPECT_TRUE(RemoveInt(1));  // stops at once, even while it waits to retry
}

// A cluster that accepts and closes at once, again and again, on the loop's clock: the pause
// before each new attempt doubles from 2 s up to a minute, no attempt comes a moment early,
// and a line from the cluster brings the pause back to 2 s.
class ClusterBackoff : public ClusterLine {
  protected:
    ClusterBackoff() : ClusterLine(test::TestLoop::Time::Driven) {}
};

TEST_F(ClusterBackoff, ThePauseDoublesWhileConnectionsEndBeforeALineAndALineEndsThat) {
    TestCluster cluster;
    Open(cluster.Port);
    for (int pause : {2, 4, 8, 16, 32, 60, 60}) {
        ASSERT_TRUE(cluster.Accept()) << "no attempt after the pause before " << pause << " s";
        cluster.Send("DX de K1TTT:  14025.0  W1AW");  // no whole line yet
        cluster.Drop();
        Seen.clear();
        ASSERT_TRUE(test::ReceiveUntil(Seen, "retrying in " + std::to_string(pause) + " s"));
        EXPECT_NE(Seen.find("W1AW\r\n*** connection to"), std::string::npos) << Seen;
        Loop.Advance(static_cast<uint64_t>(pause) * 1000 - 1);
        EXPECT_FALSE(cluster.Pending()) << "an attempt before the " << pause << " s had passed";
        Loop.Advance(1);
    }
    ASSERT_TRUE(cluster.Accept());
    cluster.Send("Welcome to the cluster\r\n");
    ASSERT_TRUE(test::ReceiveUntil(Seen, "Welcome to the cluster"));
    cluster.Drop();
    Seen.clear();
    ASSERT_TRUE(test::ReceiveUntil(Seen, "; retrying in "));
    ASSERT_TRUE(test::ReceiveUntil(Seen, " s\r\n"));
    EXPECT_NE(Seen.find("retrying in 2 s"), std::string::npos) << Seen;
}

TEST_F(ClusterBackoff, ThePauseDoublesAsWellWhileTheClusterCannotBeReached) {
    int port;
    {
        TestCluster gone;
        port = gone.Port;
    }
    Open(port);
    for (int pause : {2, 4, 8}) {
        Seen.clear();
        ASSERT_TRUE(test::ReceiveUntil(Seen, "retrying in " + std::to_string(pause) + " s"));
        EXPECT_NE(Seen.find("*** cannot connect to 127.0.0.1:"), std::string::npos) << Seen;
        Loop.Advance(static_cast<uint64_t>(pause) * 1000);
    }
}

}  // namespace
}  // namespace dak
