// The station line over TCP. One service thread owns every socket: it listens (LINK :port,
// or an address of this machine) or connects (any other address) and reconnects with the
// cluster's growing pause; each connection runs the LINKKEY greeting before a frame is
// taken, and every frame after it is sealed and checked by the connection's codec. Whether an
// address is this machine's is tried anew at each attempt, so positions that share one machine's
// address find each other whichever starts first.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "platform/Idle.h"
#include "platform/StationLine.h"
#include "platform/Threads.h"
#include "platform/linux/SystemError.h"
#include "platform/linux/TcpConnect.h"

namespace dak {

namespace {

constexpr int HandshakeTimeoutMs = 10000;
constexpr size_t ReadChunk = 4096;
constexpr int InboxFullWaitMs = 10;
constexpr size_t MaxConnections = 32;

using Clock = std::chrono::steady_clock;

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

// The address a connection came from, without its port: a position that retries is the
// same position, and is named once.
std::string AddressText(const sockaddr* a) {
    char host[NI_MAXHOST];
    socklen_t len = a->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (getnameinfo(a, len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return "?";
    return host;
}

struct Connection {
    int Fd = -1;
    int Id = 0;
    std::string Name;
    LinkRole Role;
    StationLinkCodec Codec;
    std::string Out;
    bool Up = false;
    bool Closing = false;  // a last word is being sent, then the socket closes
    Clock::time_point Deadline;
    Connection(int fd, int id, std::string name, LinkRole role, const StationLineSettings& s,
               const LinkNonce& nonce)
        : Fd(fd),
          Id(id),
          Name(std::move(name)),
          Role(role),
          Codec(role, s.StationKey, s.OwnId, nonce) {}
};

class StationSocket : public StationLine {
  public:
    explicit StationSocket(StationLineSettings settings) : s_(std::move(settings)) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead_ = fds[0];
            wakeWrite_ = fds[1];
        }
    }
    ~StationSocket() override {
        Stop();
        if (wakeRead_ >= 0) close(wakeRead_);
        if (wakeWrite_ >= 0) close(wakeWrite_);
    }

    bool Start(std::string& error) override {
        if (thread_.joinable()) return true;
        if (wakeRead_ < 0) {
            error = "no wake-up pipe for the link's thread";
            return false;
        }
        stop_ = false;
        return StartThread(
            ThreadRole::Station, thread_, [this] { Serve(); }, error);
    }

    void Stop() override {
        if (!thread_.joinable()) return;
        stop_ = true;
        Kick();
        thread_.join();
    }

    void TakeEvents(std::vector<StationEvent>& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& e : events_) out.push_back(std::move(e));
        events_.clear();
        if (inboxWasFull_) Kick();
        inboxWasFull_ = false;
    }

    void Send(int connection, std::string frame) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            sending_[connection].push_back(std::move(frame));
        }
        Kick();
    }

  private:
    void Kick() {
        char one = 1;
        [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);
    }
    void DrainWake() {
        char drain[64];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
    }

    void Post(StationEvent e) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(std::move(e));
        }
        WakeForeground();
    }
    void Notice(const std::string& text) {
        StationEvent e;
        e.Type = StationEvent::Kind::Notice;
        e.Text = text;
        Post(std::move(e));
    }
    bool InboxFull() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (events_.size() >= StationInboxLimit) inboxWasFull_ = true;
        return inboxWasFull_;
    }

    // A listening socket on the address, or -1 with why in reason (and the errno in err).
    int Listen(std::string& reason, int& err) {
        struct addrinfo hints {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
        struct addrinfo* found = nullptr;
        int rc = getaddrinfo(s_.Host.empty() ? nullptr : s_.Host.c_str(), s_.Port.c_str(), &hints,
                             &found);
        if (rc != 0) {
            reason = gai_strerror(rc);
            err = EADDRNOTAVAIL;
            return -1;
        }
        int sock = -1;
        err = 0;
        // Every interface: the IPv6 socket takes IPv4 as well where the system allows it.
        for (auto* a = found; a && sock < 0; a = a->ai_next) {
            if (s_.Host.empty() && a->ai_family != AF_INET6 && a->ai_next) continue;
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
            if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 8) == 0) {
                sock = fd;
            } else {
                err = errno;
                close(fd);
            }
        }
        freeaddrinfo(found);
        if (sock < 0) reason = std::strerror(err ? err : EADDRNOTAVAIL);
        return sock;
    }

    // A non-blocking connect to each address in turn; a stop ends the wait at once.
    int Connect(std::string& reason) {
        ConnectWait wait;
        wait.WakeFd = wakeRead_;
        wait.Stopping = [this] { return static_cast<bool>(stop_); };
        wait.Woken = [this] { DrainWake(); };
        return ConnectTcp(s_.Host, s_.Port, wait, reason);
    }

    void Open(int fd, const std::string& name, LinkRole role) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        LinkNonce nonce{};
        if (!SystemRandomBytes(nonce.data(), nonce.size())) {
            Notice("link: no random numbers from the system; " + name + " closed");
            close(fd);
            return;
        }
        conns_.emplace_back(fd, nextId_++, name, role, s_, nonce);
        Connection& c = conns_.back();
        c.Out = c.Codec.Greeting();
        c.Deadline = Clock::now() + std::chrono::milliseconds(HandshakeTimeoutMs);
    }

    // Closes c, and tells the foreground: a position that was there has gone; a connection
    // that never passed the handshake is named with its reason.
    void Drop(Connection& c, const std::string& why) {
        close(c.Fd);
        c.Fd = -1;
        LinkFailure failure = c.Codec.Failure();
        if (c.Up) {
            StationEvent e;
            e.Type = StationEvent::Kind::Down;
            e.Connection = c.Id;
            e.Text = why;
            e.Failure = failure;
            Post(std::move(e));
        } else if (!stop_ && failure != LinkFailure::None) {
            StationEvent e;
            e.Type = StationEvent::Kind::Refused;
            e.Text = c.Name;
            e.Failure = failure;
            Post(std::move(e));
        } else if (!stop_) {
            Notice("link: " + c.Name + " refused: " + why);
        }
    }

    // Reads what c has sent; false when c must close (why in reason).
    bool ReadFrom(Connection& c, std::string& reason) {
        uint8_t bytes[ReadChunk];
        ssize_t n = recv(c.Fd, bytes, sizeof bytes, 0);
        if (n == 0) {
            reason = c.Up ? "closed by the other position" : "closed by the other position";
            return false;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) return true;
            reason = ErrnoText();
            return false;
        }
        std::vector<std::string> frames;
        bool wasUp = c.Codec.Ready();
        bool ok = c.Codec.Feed(bytes, static_cast<size_t>(n), frames, c.Out);
        if (!wasUp && c.Codec.Ready()) {
            c.Up = true;
            StationEvent e;
            e.Type = StationEvent::Kind::Up;
            e.Connection = c.Id;
            e.PeerId = c.Codec.PeerId();
            e.Role = c.Role;
            e.Text = c.Name;
            Post(std::move(e));
        }
        for (auto& f : frames) {
            StationEvent e;
            e.Type = StationEvent::Kind::Frame;
            e.Connection = c.Id;
            e.Frame = std::move(f);
            Post(std::move(e));
        }
        if (!ok) {
            if (!c.Out.empty()) {
                c.Closing = true;  // the refusal goes out first
                return true;
            }
            return false;
        }
        return true;
    }

    // Writes what waits for c; false when the connection has failed.
    bool WriteTo(Connection& c, std::string& reason) {
        ssize_t n = send(c.Fd, c.Out.data(), c.Out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.Out.erase(0, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            reason = ErrnoText();
            return false;
        }
        return true;
    }

    void TakeSending() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, frames] : sending_) {
            for (auto& c : conns_) {
                // Nothing is sent before the handshake is through.
                if (c.Id != id || !c.Up || c.Closing) continue;
                for (const auto& f : frames) c.Out += c.Codec.Seal(f);
            }
        }
        sending_.clear();
    }

    // Waits ms for a stop; false once stopping.
    bool Pause(int ms) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!stop_) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (left <= 0) return true;
            struct pollfd p = {wakeRead_, POLLIN, 0};
            poll(&p, 1, left);
            DrainWake();
            TakeSending();  // no connection: nothing to send them on
        }
        return false;
    }

    void Serve() {
        int retry = FirstRetryS;
        std::string lastFailure;
        while (!stop_) {
            std::string reason;
            int err = 0;
            int listener = Listen(reason, err);
            if (listener >= 0) {
                lastFailure.clear();
                RunConnections(listener, false);
                close(listener);
                return;
            }
            std::string failure;
            if (s_.Host.empty()) {
                // LINK :port only listens: the port is taken, or not ours to take.
                failure = "link: cannot listen on port " + s_.Port + ": " + reason;
            } else {
                int sock = Connect(reason);
                if (sock >= 0) {
                    Open(sock, s_.Host + ":" + s_.Port, LinkRole::Connector);
                    lastFailure.clear();
                    if (RunConnections(-1, true)) retry = FirstRetryS;
                    if (stop_) return;
                } else if (!stop_) {
                    failure = "link: cannot reach " + s_.Host + ":" + s_.Port + ": " + reason;
                }
            }
            // Named once: the same failure again at the next attempt says nothing new.
            if (!failure.empty() && failure != lastFailure) Notice(failure);
            if (!failure.empty()) lastFailure = failure;
            if (!Pause(retry * 1000)) break;
            retry = NextRetryS(retry);
        }
        for (auto& c : conns_) {
            if (c.Fd >= 0) close(c.Fd);
        }
        conns_.clear();
    }

    // Serves the listener (if any) and the connections. A connecting position returns when
    // its one connection has gone, true if it had passed the handshake.
    bool RunConnections(int listener, bool single) {
        bool wasUp = false;
        while (!stop_) {
            TakeSending();
            bool full = InboxFull();
            std::vector<pollfd> fds;
            fds.push_back({wakeRead_, POLLIN, 0});
            if (listener >= 0) fds.push_back({listener, POLLIN, 0});
            size_t first = fds.size();
            for (auto& c : conns_) {
                short ev = static_cast<short>((full && !c.Closing ? 0 : POLLIN) |
                                              (c.Out.empty() ? 0 : POLLOUT));
                fds.push_back({c.Fd, ev, 0});
            }
            int timeout = full ? InboxFullWaitMs : 1000;
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
                Notice("link: " + ErrnoText());
                return wasUp;
            }
            if (fds[0].revents & POLLIN) DrainWake();
            if (listener >= 0 && (fds[1].revents & POLLIN)) {
                sockaddr_storage from{};
                socklen_t len = sizeof from;
                int fd = accept4(listener, reinterpret_cast<sockaddr*>(&from), &len,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
                // A station has a handful of positions; beyond that a flood of connections that
                // never answer would only use up the program's files.
                if (fd >= 0 && conns_.size() >= MaxConnections) {
                    close(fd);
                } else if (fd >= 0) {
                    Open(fd, AddressText(reinterpret_cast<sockaddr*>(&from)), LinkRole::Listener);
                }
            }
            size_t i = first;
            auto now = Clock::now();
            for (auto it = conns_.begin(); it != conns_.end(); ++i) {
                Connection& c = *it;
                std::string reason;
                bool ok = true;
                short rev = i < fds.size() ? fds[i].revents : 0;
                if (!c.Closing && (rev & (POLLIN | POLLHUP | POLLERR)) && !full)
                    ok = ReadFrom(c, reason);
                if (ok && (rev & POLLOUT)) ok = WriteTo(c, reason);
                if (ok && c.Closing && c.Out.empty()) ok = false;
                if (ok && !c.Up && now > c.Deadline) {
                    ok = false;
                    reason = "no answer to the handshake";
                }
                if (c.Up) wasUp = true;
                if (!ok) {
                    Drop(c, reason);
                    it = conns_.erase(it);
                    if (single) return wasUp;
                } else {
                    ++it;
                }
            }
        }
        return wasUp;
    }

    StationLineSettings s_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::list<Connection> conns_;  // the thread's own
    int nextId_ = 1;
    std::mutex mutex_;  // guards what follows
    std::vector<StationEvent> events_;
    std::map<int, std::vector<std::string>> sending_;
    bool inboxWasFull_ = false;
};

}  // namespace

std::unique_ptr<StationLine> OpenStationSocket(const StationLineSettings& settings) {
    return std::make_unique<StationSocket>(settings);
}

bool SystemRandom(uint8_t* bytes, size_t size) { return SystemRandomBytes(bytes, size); }

}  // namespace dak
