// The I/O loop: its timer table told the time, then the Linux loop with descriptors, timers on
// a clock the test drives, signals, calls, and a listener serving several connections as the
// positions' link will.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/IoLoop.h"
#include "platform/LoopTimers.h"
#include "platform/Threads.h"
#include "support/Loopback.h"
#include "support/TestLoop.h"

namespace dak::test {
namespace {

using namespace std::chrono_literals;

bool Eventually(const std::function<bool()>& cond) {
    auto end = std::chrono::steady_clock::now() + 5s;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Runs every timer due at now, as a round of the loop does; returns their ids in order.
std::vector<int> Round(LoopTimers& timers, uint64_t now, std::map<int, int>& again) {
    std::vector<int> ran;
    timers.BeginRound();
    int id;
    TimerTask task;
    while (timers.TakeDue(now, id, task)) {
        ran.push_back(id);
        timers.PutBack(id, std::move(task), now, again.count(id) ? again[id] : -1);
    }
    return ran;
}

TEST(LoopTimers, DueByTimeThenAgeAndATimerAskingAgainAtOnceRunsInTheNextRound) {
    LoopTimers timers;
    std::map<int, int> again{{1, 0}, {3, 50}};
    timers.Add(3, 100, [] { return 0; });
    timers.Add(1, 100, [] { return 0; });
    timers.Add(2, 90, [] { return 0; });
    EXPECT_EQ(timers.NextDueMs(), 90u);
    EXPECT_TRUE(Round(timers, 89, again).empty());
    EXPECT_EQ(Round(timers, 100, again), (std::vector<int>{2, 3, 1}));
    // 1 asked for 0 ms: due at once, but not again in the round that ran it.
    EXPECT_EQ(Round(timers, 100, again), (std::vector<int>{1}));
    EXPECT_EQ(Round(timers, 149, again), (std::vector<int>{1}));
    EXPECT_EQ(Round(timers, 150, again), (std::vector<int>{1, 3}));
    again.clear();
    EXPECT_EQ(Round(timers, 150, again), (std::vector<int>{1}));  // done now
    EXPECT_EQ(Round(timers, 200, again), (std::vector<int>{3}));
    EXPECT_EQ(timers.Count(), 0u);
    EXPECT_EQ(timers.NextDueMs(), LoopTimers::Never);
}

TEST(LoopTimers, ATimerMovedOrRemovedWhileItRunsIsPutBackAccordingly) {
    LoopTimers timers;
    timers.Add(1, 10, [] { return 0; });
    timers.Add(2, 10, [] { return 0; });
    int id;
    TimerTask task;
    ASSERT_TRUE(timers.TakeDue(10, id, task));
    ASSERT_EQ(id, 1);
    EXPECT_TRUE(timers.Has(1));
    EXPECT_TRUE(timers.Move(1, 15));  // an event while it ran: sooner than it asks
    timers.PutBack(1, std::move(task), 10, 1000);
    EXPECT_EQ(timers.NextDueMs(), 10u);  // 2 still waits
    ASSERT_TRUE(timers.TakeDue(10, id, task));
    ASSERT_EQ(id, 2);
    timers.Remove(2);
    timers.PutBack(2, std::move(task), 10, 5);
    EXPECT_FALSE(timers.Has(2));
    EXPECT_EQ(timers.NextDueMs(), 15u);
    EXPECT_TRUE(timers.Move(1, 12));
    EXPECT_EQ(timers.NextDueMs(), 12u);
    EXPECT_FALSE(timers.Move(7, 1));
}

struct Pipe {
    int Read = -1, Write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            Read = fds[0];
            Write = fds[1];
        }
    }
    ~Pipe() {
        close(Read);
        close(Write);
    }
    void Put(const std::string& s) {
        ASSERT_EQ(write(Write, s.data(), s.size()), ssize_t(s.size()));
    }
};

TEST(IoLoop, AReadableDescriptorsHandlerRunsOnTheLoopThreadOnlyWhileItIsOfInterest) {
    TestLoop t;
    IoLoop& loop = t.Loop();
    EXPECT_EQ(RunningThreads(ThreadRole::Loop), 1);
    Pipe p;
    std::atomic<bool> onLoop{false};
    std::string got;  // the loop's, read after Settle
    int id = loop.Watch(p.Read, IoInterest::Read, [&](IoReady ready) {
        if (!ready.Readable) return;
        onLoop = loop.OnLoopThread();
        char buf[16];
        ssize_t n = read(p.Read, buf, sizeof buf);
        if (n > 0) got.append(buf, size_t(n));
    });
    p.Put("ab");
    ASSERT_TRUE(Eventually([&] {
        bool done = false;
        loop.Call([&] { done = got == "ab"; });
        return done;
    }));
    EXPECT_TRUE(onLoop);
    EXPECT_FALSE(loop.OnLoopThread());
    loop.Interest(id, IoInterest::None);
    p.Put("c");
    t.Settle();
    std::this_thread::sleep_for(20ms);
    t.Settle();
    loop.Call([&] { EXPECT_EQ(got, "ab"); });
    loop.Interest(id, IoInterest::Read);
    ASSERT_TRUE(Eventually([&] {
        bool done = false;
        loop.Call([&] { done = got == "abc"; });
        return done;
    }));
    loop.Unwatch(id);
    p.Put("d");
    std::this_thread::sleep_for(20ms);
    t.Settle();
    loop.Call([&] { EXPECT_EQ(got, "abc"); });
}

TEST(IoLoop, UnwatchOnAnotherThreadReturnsOnlyOnceTheHandlerInProgressHasEnded) {
    TestLoop t;
    Pipe p;
    std::atomic<bool> inside{false}, release{false}, ended{false};
    int id = t.Loop().Watch(p.Read, IoInterest::Read, [&](IoReady) {
        inside = true;
        while (!release) std::this_thread::sleep_for(1ms);
        ended = true;
    });
    p.Put("x");
    ASSERT_TRUE(Eventually([&] { return inside.load(); }));
    std::atomic<bool> returned{false};
    std::thread other([&] {
        t.Loop().Unwatch(id);
        returned = true;
        EXPECT_TRUE(ended);
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(returned);
    release = true;
    other.join();
    EXPECT_TRUE(returned);
}

TEST(IoLoop, TimersRunByTheLoopsClockAsOftenAsTheyAskAndCanBeMovedOrCancelled) {
    TestLoop t(TestLoop::Time::Driven);
    IoLoop& loop = t.Loop();
    std::vector<uint64_t> oneShot, repeating;  // the loop's, read after Advance
    loop.Schedule(1000, [&] {
        oneShot.push_back(t.NowMs());
        return -1;
    });
    int every = loop.Schedule(300, [&] {
        repeating.push_back(t.NowMs());
        return 300;
    });
    uint64_t start = t.NowMs();
    t.Advance(299);
    loop.Call([&] { EXPECT_TRUE(repeating.empty()); });
    t.Advance(1);
    t.Advance(300);
    t.Advance(300);
    t.Advance(99);
    loop.Call([&] {
        EXPECT_EQ(repeating, (std::vector<uint64_t>{start + 300, start + 600, start + 900}));
        EXPECT_TRUE(oneShot.empty());
    });
    t.Advance(1);
    t.Advance(5000);
    loop.Call([&] {
        EXPECT_EQ(oneShot, (std::vector<uint64_t>{start + 1000}));
        // A clock that jumped runs a repeating timer once, not once for each period missed.
        EXPECT_EQ(repeating.size(), 4u);
    });
    loop.Reschedule(every, 10);
    t.Advance(10);
    loop.Call([&] { EXPECT_EQ(repeating.back(), start + 6010); });
    loop.Cancel(every);
    t.Advance(10000);
    loop.Call([&] { EXPECT_EQ(repeating.size(), 5u); });
}

TEST(IoLoop, SignalsFromOtherThreadsRunTheirHandlerOnTheLoopAtLeastOnceEach) {
    TestLoop t;
    IoLoop& loop = t.Loop();
    std::atomic<int> runs{0};
    std::atomic<bool> wanted{false}, seen{false};
    int id = loop.AddSignal([&] {
        ++runs;
        if (wanted) seen = true;
    });
    ASSERT_GT(id, 0);
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i)
        senders.emplace_back([&] {
            for (int n = 0; n < 200; ++n) loop.Signal(id);
        });
    for (auto& s : senders) s.join();
    t.Settle();
    EXPECT_GE(runs.load(), 1);
    EXPECT_LE(runs.load(), 800);
    wanted = true;  // a signal given after this is seen by a run after it
    loop.Signal(id);
    EXPECT_TRUE(Eventually([&] { return seen.load(); }));
    loop.RemoveSignal(id);
    int before = runs;
    loop.Signal(id);
    t.Settle();
    EXPECT_EQ(runs.load(), before);
}

TEST(IoLoop, CallsAndPostsRunInOrderAndNothingRunsOnceTheLoopHasStopped) {
    auto loop = MakeLinuxIoLoop();
    std::string error;
    EXPECT_FALSE(loop->Call([] {}));  // not started
    ASSERT_TRUE(loop->Start(error)) << error;
    std::string order;
    loop->Post([&] { order += "a"; });
    loop->Post([&] { order += "b"; });
    EXPECT_TRUE(loop->Call([&] { order += "c"; }));
    EXPECT_EQ(order, "abc");
    bool nested = false;
    loop->Call([&] { nested = loop->Call([] {}); });  // on the loop itself: at once
    EXPECT_TRUE(nested);
    loop->Stop();
    EXPECT_EQ(RunningThreads(ThreadRole::Loop), 0);
    EXPECT_FALSE(loop->Call([&] { order += "d"; }));
    loop->Post([&] { order += "e"; });
    loop->Schedule(0, [&] {
        order += "f";
        return -1;
    });
    loop->Unwatch(loop->Watch(0, IoInterest::Read, [](IoReady) {}));  // never waits
    EXPECT_EQ(order, "abc");
}

// A listening socket whose handler accepts, each connection with its own handler and an idle
// deadline of its own, and a limit on how many are served: the shape of the positions' link.
class EchoServer {
  public:
    static constexpr size_t Limit = 2;
    static constexpr int IdleMs = 5000;

    explicit EchoServer(IoLoop& loop) : loop_(loop) {
        listener_ = ListenOnLoopback(8, Port);
        fcntl(listener_, F_SETFL, O_NONBLOCK);
        watch_ = loop_.Watch(listener_, IoInterest::Read, [this](IoReady) { Accept(); });
    }
    ~EchoServer() {
        loop_.Call([this] {
            loop_.Unwatch(watch_);
            while (!open_.empty()) Drop(open_.begin()->first);
        });
        close(listener_);
    }
    int Port = 0;
    int Refused = 0, TimedOut = 0;  // the loop's

  private:
    struct Peer {
        int Watch, Deadline;
    };
    void Accept() {
        int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (open_.size() >= Limit) {
            ++Refused;
            close(fd);
            return;
        }
        Peer peer;
        peer.Watch = loop_.Watch(fd, IoInterest::Read, [this, fd](IoReady) { Echo(fd); });
        peer.Deadline = loop_.Schedule(IdleMs, [this, fd] {
            ++TimedOut;
            Drop(fd);
            return -1;
        });
        open_[fd] = peer;
    }
    void Echo(int fd) {
        char buf[256];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return Drop(fd);
        loop_.Reschedule(open_[fd].Deadline, IdleMs);
        SendAll(fd, std::string_view(buf, size_t(n)));
    }
    void Drop(int fd) {
        auto p = open_.find(fd);
        if (p == open_.end()) return;
        loop_.Unwatch(p->second.Watch);
        loop_.Cancel(p->second.Deadline);
        close(fd);
        open_.erase(p);
    }
    IoLoop& loop_;
    int listener_ = -1, watch_ = 0;
    std::map<int, Peer> open_;
};

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string Answer(int fd, size_t want) {
    std::string out;
    auto end = std::chrono::steady_clock::now() + 5s;
    while (out.size() < want && std::chrono::steady_clock::now() < end) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[256];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    return out;
}

// True once the peer has closed the connection (within 5 s).
bool Closed(int fd) {
    auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[64];
        if (recv(fd, buf, sizeof buf, 0) == 0) return true;
    }
    return false;
}

TEST(IoLoop, AListenerServesSeveralConnectionsEachWithItsOwnDeadlineUpToALimit) {
    TestLoop t(TestLoop::Time::Driven);
    EchoServer server(t.Loop());
    int a = Connect(server.Port), b = Connect(server.Port);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(SendAll(a, "one"));
    ASSERT_TRUE(SendAll(b, "two"));
    EXPECT_EQ(Answer(a, 3), "one");
    EXPECT_EQ(Answer(b, 3), "two");
    int c = Connect(server.Port);  // over the limit: accepted and closed at once
    EXPECT_TRUE(Closed(c));
    t.Loop().Call([&] { EXPECT_EQ(server.Refused, 1); });
    // a keeps talking, b falls silent: only b reaches its deadline.
    t.Advance(4000);
    ASSERT_TRUE(SendAll(a, "still"));
    EXPECT_EQ(Answer(a, 5), "still");
    t.Advance(1000);
    EXPECT_TRUE(Closed(b));
    ASSERT_TRUE(SendAll(a, "here"));
    EXPECT_EQ(Answer(a, 4), "here");
    t.Loop().Call([&] { EXPECT_EQ(server.TimedOut, 1); });
    close(a);
    close(b);
    close(c);
}

}  // namespace
}  // namespace dak::test
