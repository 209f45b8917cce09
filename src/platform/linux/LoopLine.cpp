// The loop's side of a line: kicks, the transmit chunk, reading as the client has room.
#include "platform/linux/LoopLine.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/linux/SystemError.h"

namespace dak {

namespace {
constexpr size_t TransmitChunk = 128;
// While the client's ring is full the descriptor is left unread; the client kicks the line
// once it made room, and the ring is looked at again this often meanwhile as a second chance.
constexpr int RoomWaitMs = 10;
}  // namespace

LoopLine::~LoopLine() = default;

std::string LoopLine::Encode(const uint8_t* bytes, size_t count) {
    return std::string(reinterpret_cast<const char*>(bytes), count);
}

ssize_t LoopLine::WriteSome(const char* bytes, size_t count) { return write(fd_, bytes, count); }

void LoopLine::OnLoop(const LoopTask& fn) {
    if (!loop_.Call(fn)) fn();
}

bool LoopLine::Start(SerialClient& client, std::string& error) {
    if (started_) return true;
    client_ = &client;
    signal_ = loop_.AddSignal([this] {
        transmitOn_ = true;
        Pump();
    });
    if (signal_ == 0) {
        error = "no signal free on the I/O loop";
        return false;
    }
    transmitOn_ = true;
    if (!loop_.Call([this] { Begin(); })) {
        loop_.RemoveSignal(signal_);
        signal_ = 0;
        error = "the I/O loop is not running";
        return false;
    }
    started_ = true;
    return true;
}

void LoopLine::Stop(int drainMs) {
    if (!started_) return;
    started_ = false;
    loop_.RemoveSignal(signal_);
    signal_ = 0;
    OnLoop([this] { Unserve(); });
    // Nothing of the loop touches the line now: what waits is written from here.
    if (fd_ >= 0 && !discarding_) Drained(Flush(drainMs));
    OnLoop([this] { End(); });
}

void LoopLine::Serve(int fd) {
    fd_ = fd;
    paused_ = false;
    interest_ = IoInterest::Read;
    watch_ = loop_.Watch(fd, interest_, [this](IoReady ready) { Ready(ready); });
    Pump();
}

void LoopLine::Unserve() {
    if (watch_ != 0) loop_.Unwatch(watch_);
    watch_ = 0;
    if (roomTimer_ != 0) loop_.Cancel(roomTimer_);
    roomTimer_ = 0;
    paused_ = false;
}

void LoopLine::CloseFd() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void LoopLine::Discard(bool on) {
    discarding_ = on;
    if (on) {
        out_.clear();
        DropTransmit();
    } else {
        transmitOn_ = true;
    }
}

void LoopLine::AddOut(const std::string& bytes) {
    out_ += bytes;
    if (Serving()) Pump();
}

void LoopLine::DropTransmit() {
    uint8_t chunk[TransmitChunk];
    while (client_->TakeTransmit(chunk, sizeof chunk) > 0) {
    }
}

void LoopLine::Ready(IoReady ready) {
    if (ready.Readable || ready.HungUp) {
        size_t room = client_->ReceiveRoom();
        if (room == 0) {
            if (ready.HungUp) return Failed("hung up");
            paused_ = true;
            if (roomTimer_ == 0) {
                roomTimer_ = loop_.Schedule(RoomWaitMs, [this] {
                    Pump();
                    if (paused_) return RoomWaitMs;
                    roomTimer_ = 0;
                    return -1;
                });
            }
        } else {
            bool got = Read(room);
            if (!Serving()) return;
            if (!got && ready.HungUp) return Failed("hung up");
        }
    }
    if (ready.Writable && !WriteOut()) return;
    Pump();
}

// Writes what waits without waiting; false once the line failed.
bool LoopLine::WriteOut() {
    while (!out_.empty()) {
        ssize_t n = WriteSome(out_.data(), out_.size());
        if (n > 0) {
            out_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        Failed(n < 0 ? ErrnoText() : "the device takes nothing");
        return false;
    }
    return true;
}

void LoopLine::Pump() {
    if (discarding_) return DropTransmit();
    if (!Serving()) return;
    if (paused_ && client_->ReceiveRoom() > 0) paused_ = false;
    // The next chunk is written at once where the descriptor takes it, so a kick needs no
    // round through poll before its first byte leaves.
    while (transmitOn_ && out_.empty()) {
        uint8_t chunk[TransmitChunk];
        size_t n = client_->TakeTransmit(chunk, sizeof chunk);
        if (n == 0) {
            transmitOn_ = false;
            break;
        }
        out_ = Encode(chunk, n);
        if (!WriteOut()) return;
    }
    if (!out_.empty() && !WriteOut()) return;
    Watch();
}

void LoopLine::Watch() {
    if (!Serving()) return;
    auto interest =
        static_cast<IoInterest>((paused_ ? 0 : static_cast<uint8_t>(IoInterest::Read)) |
                                (out_.empty() ? 0 : static_cast<uint8_t>(IoInterest::Write)));
    if (interest == interest_) return;
    interest_ = interest;
    loop_.Interest(watch_, interest);
}

int LoopLine::Flush(int waitMs) {
    using namespace std::chrono;
    auto end = steady_clock::now() + milliseconds(std::max(waitMs, 0));
    auto left = [&] {
        return static_cast<int>(
            std::max<int64_t>(duration_cast<milliseconds>(end - steady_clock::now()).count(), 0));
    };
    for (;;) {
        if (out_.empty()) {
            uint8_t chunk[TransmitChunk];
            size_t n = client_->TakeTransmit(chunk, sizeof chunk);
            if (n == 0) break;
            out_ = Encode(chunk, n);
        }
        ssize_t n = WriteSome(out_.data(), out_.size());
        if (n > 0) {
            out_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        struct pollfd p = {fd_, POLLOUT, 0};
        if (left() <= 0 || poll(&p, 1, left()) <= 0 || !(p.revents & POLLOUT)) break;
    }
    out_.clear();
    return left();
}

}  // namespace dak
