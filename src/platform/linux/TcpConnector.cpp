// The loop's TCP connect: addresses, one non-blocking connect at a time, its deadline.
#include "platform/linux/TcpConnector.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

#include "platform/Worker.h"

namespace dak {

// A name lookup in progress. The lookup's thread hands its answer to the loop unless the
// connector gave up on it meanwhile; a lookup that hangs (no network) holds nobody up, and
// the program may end while it still waits.
struct TcpConnector::Lookup {
    std::mutex Mutex;
    bool Cancelled = false;  // guarded by Mutex
};

void TcpConnector::Start(const std::string& host, const std::string& port, int timeoutMs,
                         Done done) {
    Cancel();
    done_ = std::move(done);
    timeoutMs_ = timeoutMs;
    next_ = 0;
    reason_.clear();
    bool lookup = false;
    if (TcpAddresses(host, port, true, addresses_, lookup, reason_)) return TryNext();
    if (!lookup) return Finish(-1, reason_);
    LookUp(host, port);
}

void TcpConnector::LookUp(const std::string& host, const std::string& port) {
    auto lookup = std::make_shared<Lookup>();
    lookup_ = lookup;
    IoLoop* loop = &loop_;
    std::string error;
    bool started = RunDetached(
        ThreadRole::Lookup,
        [lookup, loop, host, port, this] {
            std::vector<TcpAddress> found;
            std::string reason;
            bool needs = false;
            bool ok = TcpAddresses(host, port, false, found, needs, reason);
            std::lock_guard<std::mutex> lock(lookup->Mutex);
            if (lookup->Cancelled) return;
            // Runs on the loop, where Cancel runs too: a connector that gave up (or went) has
            // marked the lookup first.
            loop->Post([lookup, this, ok, found = std::move(found), reason] {
                if (lookup->Cancelled) return;
                lookup_.reset();
                if (!ok) return Finish(-1, reason);
                addresses_ = found;
                TryNext();
            });
        },
        error);
    if (!started) {
        lookup_.reset();
        return Finish(-1, error);
    }
}

void TcpConnector::TryNext() {
    while (next_ < addresses_.size()) {
        bool connected = false;
        int fd = StartTcpConnect(addresses_[next_++], connected, reason_);
        if (fd < 0) continue;
        if (connected) return Finish(fd, {});
        fd_ = fd;
        watch_ = loop_.Watch(fd, IoInterest::Write, [this](IoReady) {
            int err = TcpConnectError(fd_);
            int fd = fd_;
            loop_.Unwatch(watch_);
            loop_.Cancel(timer_);
            watch_ = timer_ = 0;
            fd_ = -1;
            if (err == 0) return Finish(fd, {});
            reason_ = std::strerror(err);
            close(fd);
            TryNext();
        });
        timer_ = loop_.Schedule(timeoutMs_, [this] {
            loop_.Unwatch(watch_);
            watch_ = timer_ = 0;
            close(fd_);
            fd_ = -1;
            reason_ = "timed out";
            TryNext();
            return -1;
        });
        return;
    }
    Finish(-1, reason_);
}

void TcpConnector::Finish(int fd, const std::string& reason) {
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(fd, reason);
}

void TcpConnector::Cancel() {
    if (lookup_) {
        std::lock_guard<std::mutex> lock(lookup_->Mutex);
        lookup_->Cancelled = true;
    }
    lookup_.reset();
    if (watch_ != 0) loop_.Unwatch(watch_);
    if (timer_ != 0) loop_.Cancel(timer_);
    watch_ = timer_ = 0;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    done_ = nullptr;
}

}  // namespace dak
