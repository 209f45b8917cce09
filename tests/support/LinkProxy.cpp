#include "support/LinkProxy.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "support/Loopback.h"

namespace dak::test {

namespace {

int ConnectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A connect on the loopback is through or refused at once; the socket waits for nothing
    // afterwards.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

}  // namespace

// One way of a pair: its bytes as they come, cut into the greeting's two lines and then
// frames.
struct LinkProxy::Side {
    int Fd = -1, Watch = 0;
    std::string In, Out;
    int Lines = 0;  // greeting lines passed
    size_t Frames = 0;
};

struct LinkProxy::Pair {
    Side Connector, Listener;
    bool Closed = false;
};

LinkProxy::LinkProxy(IoLoop& loop, int targetPort) : loop_(loop), targetPort_(targetPort) {
    listener_ = ListenOnLoopback(64, port_);
    loop_.Call([this] {
        watch_ = loop_.Watch(listener_, IoInterest::Read, [this](IoReady) { Accept(); });
    });
}

LinkProxy::~LinkProxy() {
    loop_.Call([this] {
        if (watch_ != 0) loop_.Unwatch(watch_);
        for (auto& p : pairs_) Close(*p);
        pairs_.clear();
    });
    close(listener_);
}

void LinkProxy::Cut() {
    loop_.Call([this] {
        for (auto& p : pairs_) Close(*p);
        pairs_.clear();
    });
}

void LinkProxy::Refuse(bool on) {
    loop_.Call([this, on] { refusing_ = on; });
}

void LinkProxy::SetTamper(Tamper tamper) {
    loop_.Call([this, &tamper] { tamper_ = std::move(tamper); });
}

size_t LinkProxy::Pairs() {
    size_t n = 0;
    loop_.Call([this, &n] { n = pairs_.size(); });
    return n;
}

void LinkProxy::Accept() {
    int in = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (in < 0) return;
    int out = refusing_ ? -1 : ConnectTo(targetPort_);
    if (out < 0) {
        close(in);  // nothing to join it to: the position there is down, or the cable is cut
        return;
    }
    // As the positions' own sockets do: a frame goes at once, not after the other end's ack.
    int one = 1;
    setsockopt(in, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(out, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto p = std::make_unique<Pair>();
    p->Connector.Fd = in;
    p->Listener.Fd = out;
    Pair* pair = p.get();
    pairs_.push_back(std::move(p));
    pair->Connector.Watch = loop_.Watch(in, IoInterest::Read,
                                        [this, pair](IoReady ready) { Ready(*pair, true, ready); });
    pair->Listener.Watch = loop_.Watch(out, IoInterest::Read,
                                       [this, pair](IoReady ready) { Ready(*pair, false, ready); });
}

void LinkProxy::Forget() {
    pairs_.erase(
        std::remove_if(pairs_.begin(), pairs_.end(), [](const auto& q) { return q->Closed; }),
        pairs_.end());
}

void LinkProxy::Ready(Pair& p, bool connector, IoReady ready) {
    Side& side = connector ? p.Connector : p.Listener;
    if (ready.Writable) Flush(p, side);
    if (!p.Closed && (ready.Readable || ready.HungUp)) Pass(p, connector);
    if (p.Closed) Forget();
}

void LinkProxy::Flush(Pair& p, Side& side) {
    while (!side.Out.empty()) {
        ssize_t n = send(side.Fd, side.Out.data(), side.Out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            side.Out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
        return Close(p);
    }
    loop_.Interest(side.Watch, side.Out.empty() ? IoInterest::Read : IoInterest::ReadWrite);
}

void LinkProxy::Close(Pair& p) {
    if (p.Closed) return;
    p.Closed = true;
    for (Side* s : {&p.Connector, &p.Listener}) {
        loop_.Unwatch(s->Watch);
        close(s->Fd);
    }
}

void LinkProxy::Pass(Pair& p, bool fromConnector) {
    if (p.Closed) return;
    Side& from = fromConnector ? p.Connector : p.Listener;
    Side& to = fromConnector ? p.Listener : p.Connector;
    char buf[4096];
    ssize_t n = recv(from.Fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Close(p);
    from.In.append(buf, static_cast<size_t>(n));
    std::string out;
    for (;;) {
        if (from.Lines < 2) {
            size_t end = from.In.find('\n');
            if (end == std::string::npos) break;
            out += from.In.substr(0, end + 1);
            from.In.erase(0, end + 1);
            ++from.Lines;
            continue;
        }
        if (from.In.size() < 2) break;
        size_t len = static_cast<size_t>(static_cast<uint8_t>(from.In[0])) << 8 |
                     static_cast<uint8_t>(from.In[1]);
        if (from.In.size() < 2 + len) break;
        std::string frame = from.In.substr(0, 2 + len);
        from.In.erase(0, 2 + len);
        if (!tamper_) {
            out += frame;
            continue;
        }
        for (const std::string& f :
             tamper_(fromConnector ? Way::ToListener : Way::ToConnector, from.Frames++, frame))
            out += f;
    }
    to.Out += out;
    Flush(p, to);
}

}  // namespace dak::test
