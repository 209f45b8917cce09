// The station line over TCP on the I/O loop, with real sockets on 127.0.0.1 and the loop's
// clock driven by the test: LINK's roles as written, frames both ways, addresses as the
// operator writes them, a listener that cannot listen until it can, a connecting position
// back within seconds of the listener's return, and what the line does with connections that
// never greet, too many of them, one that falls silent after its greeting, and one that has
// this position's own identity.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/StationLine.h"
#include "support/Loopback.h"
#include "support/TestLoop.h"

namespace dak {
namespace {

using namespace std::chrono_literals;
using test::TestLoop;

const std::string IdA = "00000000000000a1", IdB = "00000000000000b2";
// The line looks at its deadlines a few times a second of its clock.
constexpr int SweepSlackMs = 250;

const LinkKey& Key() {
    static const LinkKey key = [] {
        LinkKey k{};
        EXPECT_TRUE(HashLinkKey("shack key", k));
        return k;
    }();
    return key;
}

// A port nothing listens on now.
int FreePort() {
    int port = 0;
    int fd = test::ListenOnLoopback(1, port);
    close(fd);
    return port;
}

// One position's line, and every event it has told.
struct Position {
    std::unique_ptr<StationLine> Line;
    std::vector<StationEvent> Events;

    Position(const std::string& link, const std::string& id) {
        StationLineSettings s;
        EXPECT_TRUE(ParseLinkLine(link, s.Endpoints)) << link;
        s.StationKey = Key();
        s.OwnId = id;
        Line = OpenStationSocket(s);
        std::string error;
        EXPECT_TRUE(Line && Line->Start(error)) << error;
    }
    ~Position() { Line->Stop(); }

    // Waits (in real time: the sockets are real) until an event told so far matches.
    const StationEvent* Wait(const std::function<bool(const StationEvent&)>& match,
                             std::chrono::milliseconds within = 5s) {
        auto end = std::chrono::steady_clock::now() + within;
        size_t seen = 0;
        for (;;) {
            Line->TakeEvents(Events);
            for (; seen < Events.size(); ++seen)
                if (match(Events[seen])) return &Events[seen];
            if (std::chrono::steady_clock::now() > end) return nullptr;
            std::this_thread::sleep_for(1ms);
        }
    }
    const StationEvent* WaitFor(StationEvent::Kind kind, std::chrono::milliseconds within = 5s) {
        return Wait([kind](const StationEvent& e) { return e.Type == kind; }, within);
    }
    size_t CountOf(StationEvent::Kind kind) {
        Line->TakeEvents(Events);
        size_t n = 0;
        for (const auto& e : Events) n += e.Type == kind;
        return n;
    }
};

// A position listening on a port nothing else holds (a port found free may be taken by
// another program's connection before the position gets to it: another is tried then).
std::unique_ptr<Position> Listening(const std::string& id, int& port) {
    for (int tries = 0; tries < 20; ++tries) {
        port = FreePort();
        auto p = std::make_unique<Position>(":" + std::to_string(port), id);
        if (p->CountOf(StationEvent::Kind::Notice) == 0) return p;
    }
    ADD_FAILURE() << "no port to listen on";
    return nullptr;
}

// A raw TCP client from an address of the loopback: it connects, and says only what the test
// makes it say.
struct RawClient {
    int Fd = -1;
    explicit RawClient(int port, uint8_t from = 1) {
        Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK + from - 1);
        EXPECT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0)
            << std::strerror(errno);
    }
    ~RawClient() {
        if (Fd >= 0) close(Fd);
    }
    // What the other end sent within the time; Closed once it has closed the connection.
    bool Closed = false;
    std::string Read(int ms) {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!Closed && std::chrono::steady_clock::now() < end) {
            pollfd p{Fd, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            char buf[4096];
            ssize_t n = recv(Fd, buf, sizeof buf, 0);
            if (n <= 0) {
                Closed = true;
                break;
            }
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    // Whether the other end has closed the connection within the time.
    bool ClosedWithin(int ms) {
        Read(ms);
        return Closed;
    }
};

// A client that runs the greeting as a connecting position with the codec, then does only
// what the test says.
struct GreetedClient : RawClient {
    StationLinkCodec Codec;
    std::vector<std::string> Frames;
    GreetedClient(int port, const std::string& id)
        : RawClient(port), Codec(LinkRole::Connector, Key(), id, LinkNonce{7}) {
        std::string out = Codec.Greeting();
        auto end = std::chrono::steady_clock::now() + 5s;
        while (!Codec.Ready() && !Codec.Failed() && std::chrono::steady_clock::now() < end) {
            if (!out.empty()) test::SendAll(Fd, out);
            out.clear();
            std::string in = Read(20);
            Codec.Feed(reinterpret_cast<const uint8_t*>(in.data()), in.size(), Frames, out);
        }
        if (!out.empty()) test::SendAll(Fd, out);
    }
    // The frames that came within the time.
    std::vector<std::string> FramesWithin(int ms) {
        std::string in = Read(ms), out;
        std::vector<std::string> frames;
        Codec.Feed(reinterpret_cast<const uint8_t*>(in.data()), in.size(), frames, out);
        return frames;
    }
};

bool IsUp(const StationEvent& e) { return e.Type == StationEvent::Kind::Up; }

// Whether anything takes connections on the port.
bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

TEST(StationSocket, TheListeningAndTheConnectingPositionJoinAndPassFramesBothWays) {
    TestLoop loop(TestLoop::Time::Driven);
    int listening = 0;
    auto pa = Listening(IdA, listening);
    ASSERT_TRUE(pa);
    Position& a = *pa;
    const std::string port = std::to_string(listening);
    Position b("127.0.0.1:" + port, IdB);
    const StationEvent* upA = a.Wait(IsUp);
    const StationEvent* upB = b.Wait(IsUp);
    ASSERT_TRUE(upA && upB);
    EXPECT_EQ(upA->PeerId, IdB);
    EXPECT_EQ(upA->Role, LinkRole::Listener);
    EXPECT_EQ(upA->Text, "127.0.0.1");  // not ::ffff:127.0.0.1
    EXPECT_EQ(upB->PeerId, IdA);
    EXPECT_EQ(upB->Role, LinkRole::Connector);
    EXPECT_EQ(upB->Text, "127.0.0.1:" + port);  // as LINK names it
    const int toB = upA->Connection, toA = upB->Connection;
    a.Line->Send(toB, "from A");
    b.Line->Send(toA, std::string(LinkFrameLimit, 'b'));
    const StationEvent* atB = b.WaitFor(StationEvent::Kind::Frame);
    const StationEvent* atA = a.WaitFor(StationEvent::Kind::Frame);
    ASSERT_TRUE(atA && atB);
    EXPECT_EQ(atB->Frame, "from A");
    EXPECT_EQ(atA->Frame, std::string(LinkFrameLimit, 'b'));
    // The keep-alives that hold a quiet connection up are never handed on as frames.
    for (int i = 0; i < 3; ++i) loop.Advance(LinkKeepAliveMs);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(a.CountOf(StationEvent::Kind::Frame), 1u);
    EXPECT_EQ(a.CountOf(StationEvent::Kind::Down), 0u);
    // Stopped, B is gone at A.
    b.Line->Stop();
    EXPECT_TRUE(a.WaitFor(StationEvent::Kind::Down));
}

// Roles follow LINK only: a connecting position whose listener is not there never listens
// itself, and finds it within a pause of its return; a listener that cannot listen says so once
// and tries again until it can.
TEST(StationSocket, NeitherRoleIsTakenOnItsOwnAndEachComesBackWithinSeconds) {
    TestLoop loop(TestLoop::Time::Driven);
    int port = 0;
    int squatter = test::ListenOnLoopback(4, port);
    ASSERT_GE(squatter, 0);
    const std::string place = "127.0.0.1:" + std::to_string(port);
    {
        Position a("listen " + place, IdA);
        const StationEvent* told = a.WaitFor(StationEvent::Kind::Notice);
        ASSERT_TRUE(told);
        EXPECT_EQ(told->Notice, LinkNotice::CannotListen);
        EXPECT_EQ(told->Text, place);
        EXPECT_NE(told->Reason.find("in use"), std::string::npos) << told->Reason;
        for (int i = 0; i < 3; ++i) loop.Advance(LinkListenRetryMs);
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(a.CountOf(StationEvent::Kind::Notice), 1u);  // said once
        close(squatter);
        loop.Advance(LinkListenRetryMs);
        ASSERT_TRUE(a.Wait([](const StationEvent& e) {
            return e.Type == StationEvent::Kind::Notice && e.Notice == LinkNotice::Listening;
        }));
        Position b(place, IdB);
        EXPECT_TRUE(b.Wait(IsUp));
    }
    // B alone: it cannot reach A, says so once, and never listens on A's place.
    Position b(place, IdB);
    const StationEvent* told = b.WaitFor(StationEvent::Kind::Notice);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->Notice, LinkNotice::CannotReach);
    for (int i = 0; i < 10; ++i) {
        loop.Advance(LinkLongestPauseMs);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(b.CountOf(StationEvent::Kind::Notice), 1u);
    EXPECT_FALSE(Accepts(port));
    // A comes back: B is there again within one pause.
    Position a("listen " + place, IdA);
    loop.Advance(LinkLongestPauseMs);
    EXPECT_TRUE(b.Wait(IsUp));
    EXPECT_TRUE(a.Wait(IsUp));
}

TEST(StationSocket, AConnectionThatNeverGreetsIsClosedAfterItsDeadline) {
    TestLoop loop(TestLoop::Time::Driven);
    int port = 0;
    auto pa = Listening(IdA, port);
    ASSERT_TRUE(pa);
    Position& a = *pa;
    RawClient idle(port);
    std::string greeting = idle.Read(200);
    EXPECT_EQ(greeting.rfind("DAKLINK 2 listen " + IdA + " ", 0), 0u) << greeting;
    loop.Advance(LinkGreetingMs - SweepSlackMs);
    EXPECT_FALSE(idle.ClosedWithin(50));
    loop.Advance(2 * SweepSlackMs);
    EXPECT_TRUE(idle.ClosedWithin(2000));
    EXPECT_EQ(a.CountOf(StationEvent::Kind::Refused), 0u);  // nobody to name
}

// 64 connections that never greet, from the real position's own address and from others:
// a newcomer pushes out the oldest of its address, or the oldest of all, so the real position
// is through at once, and the line never holds more than a few greetings.
TEST(StationSocket, AFloodOfIdleConnectionsKeepsNoRealPositionOut) {
    TestLoop loop(TestLoop::Time::Driven);
    int port = 0;
    auto pa = Listening(IdA, port);
    ASSERT_TRUE(pa);
    Position& a = *pa;
    std::vector<std::unique_ptr<RawClient>> flood;
    for (int i = 0; i < 64; ++i)
        flood.push_back(std::make_unique<RawClient>(port, static_cast<uint8_t>(1 + i % 32)));
    std::this_thread::sleep_for(100ms);
    auto start = std::chrono::steady_clock::now();
    Position b("127.0.0.1:" + std::to_string(port), IdB);
    ASSERT_TRUE(b.Wait(IsUp, 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    const StationEvent* up = a.Wait(IsUp);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->PeerId, IdB);
    size_t open = 0, openHere = 0;
    for (size_t i = 0; i < flood.size(); ++i) {
        bool held = !flood[i]->ClosedWithin(20);
        open += held;
        openHere += held && i % 32 == 0;
    }
    EXPECT_LE(open, LinkGreetingsAtOnce);
    EXPECT_LE(openHere, LinkGreetingsPerAddress);
    EXPECT_TRUE(flood.front()->Closed);  // the oldest went first
    EXPECT_TRUE(b.WaitFor(StationEvent::Kind::Up));
    EXPECT_EQ(b.CountOf(StationEvent::Kind::Down), 0u);
}

// A connection through its greeting that says nothing more is taken as gone after a while;
// the line itself sends keep-alives, so a live quiet one never is.
TEST(StationSocket, AConnectionSilentAfterItsGreetingIsTakenAsGone) {
    TestLoop loop(TestLoop::Time::Driven);
    int port = 0;
    auto pa = Listening(IdA, port);
    ASSERT_TRUE(pa);
    Position& a = *pa;
    GreetedClient quiet(port, IdB);
    ASSERT_TRUE(quiet.Codec.Ready());
    ASSERT_TRUE(a.Wait(IsUp));
    loop.Advance(LinkKeepAliveMs + SweepSlackMs);
    std::vector<std::string> got = quiet.FramesWithin(200);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "");  // a keep-alive
    EXPECT_FALSE(quiet.Closed);
    loop.Advance(LinkSilentMs);
    const StationEvent* down = a.WaitFor(StationEvent::Kind::Down);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Text, "silent");
    EXPECT_TRUE(quiet.ClosedWithin(2000));
}

TEST(StationSocket, APeerWithThisPositionsOwnIdentityIsRefusedAndNamed) {
    TestLoop loop(TestLoop::Time::Driven);
    int port = 0;
    auto pa = Listening(IdA, port);
    ASSERT_TRUE(pa);
    Position& a = *pa;
    GreetedClient twin(port, IdA);
    EXPECT_FALSE(twin.Codec.Ready());
    const StationEvent* refused = a.WaitFor(StationEvent::Kind::Refused);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Failure, LinkFailure::OwnIdentity);
    EXPECT_EQ(refused->Text, "127.0.0.1");
    EXPECT_EQ(a.CountOf(StationEvent::Kind::Up), 0u);
    EXPECT_TRUE(twin.ClosedWithin(2000));
}

}  // namespace
}  // namespace dak
