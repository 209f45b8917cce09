// The station line over TCP, on the I/O loop. Each listening place is a watched socket that a
// timer opens again whenever it cannot listen or its poll fails; each place to connect to has
// its connector and a short pause between attempts; each connection is a watched socket whose
// codec runs the LINKKEY greeting and seals or opens every frame after it. One sweep a while
// closes what overstayed its greeting or fell silent, and sends a keep-alive where nothing
// else went out. Nothing here blocks the loop: a name is looked up off it, by the connector.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Idle.h"
#include "platform/Services.h"
#include "platform/StationLine.h"
#include "platform/linux/SystemError.h"
#include "platform/linux/TcpConnector.h"

namespace dak {

namespace {

constexpr size_t ReadChunk = 4096;
constexpr int ReadsAtOnce = 16;  // then the other sockets get their turn
constexpr int SweepMs = 250;
constexpr int Backlog = 16;

bool SystemRandomBytes(uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = getrandom(bytes, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The address a connection came from as the operator writes it, without its port (a position
// that tries again is the same position): an IPv4 peer on a socket that takes both families
// arrives as ::ffff:a.b.c.d and is shown as a.b.c.d.
std::string AddressText(const sockaddr_storage& from) {
    char host[NI_MAXHOST];
    socklen_t len = from.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&from), len, host, sizeof host, nullptr, 0,
                    NI_NUMERICHOST) != 0)
        return "?";
    std::string text = host;
    const std::string mapped = "::ffff:";
    if (text.compare(0, mapped.size(), mapped) == 0 && text.find('.') != std::string::npos)
        text.erase(0, mapped.size());
    return text;
}

class StationSocket : public StationLine {
  public:
    StationSocket(IoLoop& loop, StationLineSettings settings, RandomSource random)
        : loop_(loop), s_(std::move(settings)), random_(std::move(random)) {}
    ~StationSocket() override { Stop(); }

    bool Start(std::string& error) override {
        if (started_) return true;
        signal_ = loop_.AddSignal([this] { TakeSending(); });
        if (signal_ == 0) {
            error = "no wake-up left on the I/O loop for the link";
            return false;
        }
        started_ = true;
        bool ran = loop_.Call([this] {
            for (const LinkEndpoint& e : s_.Endpoints) {
                if (e.Listen) {
                    listeners_.push_back(std::make_unique<Listener>(Listener{e}));
                    OpenListener(*listeners_.back());
                } else {
                    connectors_.push_back(std::make_unique<Connector>(e, loop_));
                    Connect(*connectors_.back());
                }
            }
            sweep_ = loop_.Schedule(SweepMs, [this] {
                Sweep();
                return SweepMs;
            });
        });
        if (!ran) {
            error = "the I/O loop is not running";
            return false;
        }
        return true;
    }

    void Stop() override {
        if (!started_) return;
        started_ = false;
        auto closeAll = [this] {
            if (sweep_ != 0) loop_.Cancel(sweep_);
            sweep_ = 0;
            for (auto& l : listeners_) CloseListener(*l);
            for (auto& c : connectors_) {
                c->Tcp.Cancel();
                if (c->Timer != 0) loop_.Cancel(c->Timer);
                c->Timer = 0;
            }
            for (auto& [id, c] : conns_) {
                if (c->Watch != 0) loop_.Unwatch(c->Watch);
                close(c->Fd);
            }
            conns_.clear();
        };
        // Once the loop has stopped nothing of it runs any more: the sockets are closed here.
        if (!loop_.Call(closeAll)) closeAll();
        listeners_.clear();
        connectors_.clear();
        loop_.RemoveSignal(signal_);
        signal_ = 0;
    }

    void TakeEvents(std::vector<StationEvent>& out) override {
        bool resume = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& e : events_) out.push_back(std::move(e));
            events_.clear();
            resume = inboxFull_;
            inboxFull_ = false;
        }
        if (resume && signal_ != 0) loop_.Signal(signal_);
    }

    void Send(int connection, std::string frame) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            sending_.emplace_back(connection, std::move(frame));
        }
        if (signal_ != 0) loop_.Signal(signal_);
    }

  private:
    struct Listener {
        LinkEndpoint End;
        int Fd = -1, Watch = 0, Timer = 0;
        bool Failing = false;  // told it cannot listen; told again once it can
    };
    struct Connector {
        Connector(LinkEndpoint e, IoLoop& loop) : End(std::move(e)), Tcp(loop) {}
        LinkEndpoint End;
        TcpConnector Tcp;
        int Timer = 0;
        int PauseMs = LinkFirstPauseMs;
        int Connection = 0;    // its connection while there is one
        std::string LastTold;  // the failure told, so the same one again says nothing new
    };
    struct Connection {
        Connection(int fd, int id, std::string name, std::string address, LinkRole role,
                   const StationLineSettings& s, const LinkNonce& nonce)
            : Fd(fd),
              Id(id),
              Name(std::move(name)),
              Address(std::move(address)),
              Role(role),
              Codec(role, s.StationKey, s.OwnId, nonce) {}
        int Fd;
        int Id;
        std::string Name;     // as the operator knows the other end
        std::string Address;  // what the limits before the greeting count by
        LinkRole Role;
        StationLinkCodec Codec;
        int Watch = 0;
        std::string Out;
        bool Up = false;
        bool Closing = false;  // a last word goes out, then the socket closes
        Connector* From = nullptr;
        uint64_t OpenedMs = 0, HeardMs = 0, SentMs = 0;
    };

    // ---- on the loop's thread from here on ----

    void Post(StationEvent e) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(std::move(e));
            if (events_.size() >= StationInboxLimit) inboxFull_ = true;
        }
        WakeForeground();
    }

    bool InboxFull() {
        std::lock_guard<std::mutex> lock(mutex_);
        return inboxFull_;
    }

    void Notice(LinkNotice kind, const std::string& text, const std::string& reason) {
        StationEvent e;
        e.Type = StationEvent::Kind::Notice;
        e.Notice = kind;
        e.Text = text;
        e.Reason = reason;
        Post(std::move(e));
    }

    // A listening socket on the place, or -1 with why.
    int Listen(const LinkEndpoint& e, std::string& reason) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST | AI_PASSIVE;
        addrinfo* found = nullptr;
        int rc =
            getaddrinfo(e.Host.empty() ? nullptr : e.Host.c_str(), e.Port.c_str(), &hints, &found);
        if (rc != 0) {
            reason = gai_strerror(rc);
            return -1;
        }
        int sock = -1, err = EADDRNOTAVAIL;
        // Every interface: the IPv6 socket takes IPv4 as well where the system allows it.
        for (addrinfo* a = found; a && sock < 0; a = a->ai_next) {
            if (e.Host.empty() && a->ai_family != AF_INET6 && a->ai_next) continue;
            int fd =
                socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) {
                err = errno;
                continue;
            }
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            if (a->ai_family == AF_INET6) {
                int zero = 0;
                setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
            }
            if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, Backlog) == 0) {
                sock = fd;
            } else {
                err = errno;
                close(fd);
            }
        }
        freeaddrinfo(found);
        if (sock < 0) reason = std::strerror(err);
        return sock;
    }

    void OpenListener(Listener& l) {
        std::string reason;
        l.Fd = Listen(l.End, reason);
        if (l.Fd < 0) {
            if (!l.Failing) Notice(LinkNotice::CannotListen, l.End.Text, reason);
            l.Failing = true;
            l.Timer = loop_.Schedule(LinkListenRetryMs, [this, &l] {
                l.Timer = 0;
                OpenListener(l);
                return -1;
            });
            return;
        }
        if (l.Failing) Notice(LinkNotice::Listening, l.End.Text, {});
        l.Failing = false;
        l.Watch = loop_.Watch(l.Fd, IoInterest::Read, [this, &l](IoReady ready) {
            if (ready.HungUp && !ready.Readable) return Reopen(l, "the socket failed");
            Accept(l);
        });
    }

    void CloseListener(Listener& l) {
        if (l.Watch != 0) loop_.Unwatch(l.Watch);
        if (l.Timer != 0) loop_.Cancel(l.Timer);
        if (l.Fd >= 0) close(l.Fd);
        l.Fd = -1;
        l.Watch = l.Timer = 0;
    }

    // A listener whose socket failed is opened anew, never given up.
    void Reopen(Listener& l, const std::string& reason) {
        CloseListener(l);
        Notice(LinkNotice::CannotListen, l.End.Text, reason);
        l.Failing = true;
        l.Timer = loop_.Schedule(LinkListenRetryMs, [this, &l] {
            l.Timer = 0;
            OpenListener(l);
            return -1;
        });
    }

    void Accept(Listener& l) {
        for (;;) {
            sockaddr_storage from{};
            socklen_t len = sizeof from;
            int fd = accept4(l.Fd, reinterpret_cast<sockaddr*>(&from), &len,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                // Out of descriptors: what waits is taken once the sweep has closed some.
                if (errno == EAGAIN || errno == EMFILE || errno == ENFILE || errno == ENOBUFS ||
                    errno == ENOMEM)
                    return;
                return Reopen(l, ErrnoText());
            }
            std::string address = AddressText(from);
            MakeRoomFor(address);
            if (UpCount() >= LinkConnectionsUp) {
                close(fd);
                continue;
            }
            Open(fd, address, address, LinkRole::Listener, nullptr);
        }
    }

    size_t UpCount() const {
        size_t n = 0;
        for (const auto& [id, c] : conns_) n += c->Up;
        return n;
    }

    // Before its greeting a connection is one of a few from its address and a few more in all:
    // the oldest of them gives way, so a flood of idle connections holds no real one out.
    void MakeRoomFor(const std::string& address) {
        Connection* oldestThere = nullptr;
        Connection* oldest = nullptr;
        size_t there = 0, greeting = 0;
        for (auto& [id, c] : conns_) {
            if (c->Up || c->Closing || c->Role != LinkRole::Listener) continue;
            ++greeting;
            if (!oldest || c->OpenedMs < oldest->OpenedMs) oldest = c.get();
            if (c->Address != address) continue;
            ++there;
            if (!oldestThere || c->OpenedMs < oldestThere->OpenedMs) oldestThere = c.get();
        }
        if (there >= LinkGreetingsPerAddress)
            Drop(*oldestThere, "too many connections");
        else if (greeting >= LinkGreetingsAtOnce)
            Drop(*oldest, "too many connections");
    }

    void Connect(Connector& k) {
        k.Timer = 0;
        k.Tcp.Start(k.End.Host, k.End.Port, ConnectTimeoutMs,
                    [this, &k](int fd, const std::string& why) {
                        if (fd < 0) {
                            if (why != k.LastTold) Notice(LinkNotice::CannotReach, k.End.Text, why);
                            k.LastTold = why;
                            return Pause(k);
                        }
                        Open(fd, k.End.Text, k.End.Host, LinkRole::Connector, &k);
                    });
    }

    // The next attempt after the connector's pause, which doubles while attempts fail and
    // stays short: a position that comes back is found within seconds.
    void Pause(Connector& k) {
        int pause = k.PauseMs;
        k.PauseMs = std::min(k.PauseMs * 2, LinkLongestPauseMs);
        k.Timer = loop_.Schedule(pause, [this, &k] {
            Connect(k);
            return -1;
        });
    }

    void Open(int fd, const std::string& name, const std::string& address, LinkRole role,
              Connector* from) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        LinkNonce nonce{};
        if (!random_ || !random_(nonce.data(), nonce.size())) {
            close(fd);
            if (from) Pause(*from);
            return;
        }
        int id = nextId_++;
        auto c = std::make_unique<Connection>(fd, id, name, address, role, s_, nonce);
        c->From = from;
        c->OpenedMs = c->HeardMs = c->SentMs = loop_.NowMs();
        c->Out = c->Codec.Greeting();
        Connection& conn = *c;
        conns_[id] = std::move(c);
        if (from) from->Connection = id;
        conn.Watch = loop_.Watch(fd, IoInterest::ReadWrite, [this, id](IoReady ready) {
            auto it = conns_.find(id);
            if (it != conns_.end()) Ready(*it->second, ready);
        });
    }

    void Watch(Connection& c) {
        bool read = !c.Closing && !InboxFull();
        bool write = !c.Out.empty();
        loop_.Interest(c.Watch, read && write ? IoInterest::ReadWrite
                                : read        ? IoInterest::Read
                                : write       ? IoInterest::Write
                                              : IoInterest::None);
    }

    void Ready(Connection& c, IoReady ready) {
        std::string reason;
        bool ok = true;
        if ((ready.Readable || ready.HungUp) && !c.Closing && !InboxFull())
            ok = ReadFrom(c, reason);
        if (ok && !c.Out.empty() && (ready.Writable || ready.HungUp)) ok = WriteTo(c, reason);
        if (ok && c.Closing && c.Out.empty()) {
            ok = false;
            reason = "closed after its refusal";
        }
        if (!ok) return Drop(c, reason);
        Watch(c);
    }

    // Reads what c has sent; false when c must close (why in reason).
    bool ReadFrom(Connection& c, std::string& reason) {
        for (int round = 0; round < ReadsAtOnce && !c.Closing; ++round) {
            uint8_t bytes[ReadChunk];
            ssize_t n = recv(c.Fd, bytes, sizeof bytes, 0);
            if (n == 0) {
                reason = "closed by the other position";
                return false;
            }
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) return true;
                reason = ErrnoText();
                return false;
            }
            c.HeardMs = loop_.NowMs();
            std::vector<std::string> frames;
            bool wasUp = c.Codec.Ready();
            bool ok = c.Codec.Feed(bytes, static_cast<size_t>(n), frames, c.Out);
            if (!wasUp && c.Codec.Ready()) {
                c.Up = true;
                if (c.From) c.From->PauseMs = LinkFirstPauseMs, c.From->LastTold.clear();
                StationEvent e;
                e.Type = StationEvent::Kind::Up;
                e.Connection = c.Id;
                e.PeerId = c.Codec.PeerId();
                e.Role = c.Role;
                e.Text = c.Name;
                Post(std::move(e));
            }
            for (auto& f : frames) {
                if (f.empty()) continue;  // a keep-alive
                StationEvent e;
                e.Type = StationEvent::Kind::Frame;
                e.Connection = c.Id;
                e.Frame = std::move(f);
                Post(std::move(e));
            }
            if (!ok) {
                reason = "its checks failed";
                if (c.Out.empty()) return false;
                c.Closing = true;  // the refusal goes out first
                return true;
            }
            if (InboxFull()) return true;
        }
        return true;
    }

    bool WriteTo(Connection& c, std::string& reason) {
        while (!c.Out.empty()) {
            ssize_t n = send(c.Fd, c.Out.data(), c.Out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                c.Out.erase(0, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
            reason = n < 0 ? ErrnoText() : "closed by the other position";
            return false;
        }
        return true;
    }

    // Closes c and tells the foreground: a position that was there has gone; a connection its
    // checks closed in its greeting is named with its reason.
    void Drop(Connection& c, const std::string& why) {
        if (c.Watch != 0) loop_.Unwatch(c.Watch);
        close(c.Fd);
        LinkFailure failure = c.Codec.Failure();
        if (c.Up) {
            StationEvent e;
            e.Type = StationEvent::Kind::Down;
            e.Connection = c.Id;
            e.Text = why;
            e.Failure = failure;
            Post(std::move(e));
        } else if (failure != LinkFailure::None) {
            StationEvent e;
            e.Type = StationEvent::Kind::Refused;
            e.Text = c.Name;
            e.Failure = failure;
            Post(std::move(e));
        }
        Connector* from = c.From;
        bool wasUp = c.Up;
        conns_.erase(c.Id);
        if (!from) return;
        from->Connection = 0;
        if (wasUp) from->PauseMs = LinkFirstPauseMs;
        Pause(*from);
    }

    void TakeSending() {
        std::vector<std::pair<int, std::string>> frames;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            frames.swap(sending_);
        }
        uint64_t now = loop_.NowMs();
        for (auto& [id, frame] : frames) {
            auto it = conns_.find(id);
            // Nothing is sent before the greeting is through, nor after the connection went.
            if (it == conns_.end() || !it->second->Up || it->second->Closing) continue;
            it->second->Out += it->second->Codec.Seal(frame);
            it->second->SentMs = now;
        }
        // The foreground made room in the inbox, or handed frames: every socket is looked at.
        for (auto& [id, c] : conns_) Watch(*c);
    }

    void Sweep() {
        uint64_t now = loop_.NowMs();
        std::vector<int> late, silent;
        for (auto& [id, c] : conns_) {
            if (!c->Up && now - c->OpenedMs >= static_cast<uint64_t>(LinkGreetingMs))
                late.push_back(id);
            else if (c->Up && now - c->HeardMs >= static_cast<uint64_t>(LinkSilentMs))
                silent.push_back(id);
            else if (c->Up && !c->Closing &&
                     now - c->SentMs >= static_cast<uint64_t>(LinkKeepAliveMs)) {
                c->Out += c->Codec.Seal({});
                c->SentMs = now;
                Watch(*c);
            }
        }
        for (int id : late) Drop(*conns_.at(id), "no greeting in time");
        for (int id : silent) Drop(*conns_.at(id), "silent");
    }

    IoLoop& loop_;
    StationLineSettings s_;
    RandomSource random_;
    bool started_ = false;
    int signal_ = 0, sweep_ = 0;
    // The loop's own.
    std::vector<std::unique_ptr<Listener>> listeners_;
    std::vector<std::unique_ptr<Connector>> connectors_;
    std::map<int, std::unique_ptr<Connection>> conns_;
    int nextId_ = 1;
    std::mutex mutex_;  // guards what follows
    std::vector<StationEvent> events_;
    std::vector<std::pair<int, std::string>> sending_;
    bool inboxFull_ = false;
};

}  // namespace

std::unique_ptr<StationLine> OpenStationSocket(const StationLineSettings& settings) {
    IoLoop* loop = Platform().Loop;
    if (!loop) return nullptr;
    return std::make_unique<StationSocket>(*loop, settings, SystemRandom);
}

bool SystemRandom(uint8_t* bytes, size_t size) { return SystemRandomBytes(bytes, size); }

}  // namespace dak
