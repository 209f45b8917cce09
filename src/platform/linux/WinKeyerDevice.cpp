// A WinKeyer on a serial device (a USB adapter as a rule): raw mode at 1200 baud 8N2, DTR on
// and RTS off as the keyer's USB interface expects them, and a service thread that reads
// the keyer's bytes and writes what the client has queued.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/WinKeyerLine.h"
#include "platform/linux/SerialTermios.h"

namespace dak {

namespace {

std::string Reason() { return std::strerror(errno); }

class WinKeyerDevice : public WinKeyerLine {
  public:
    WinKeyerDevice(int fd, int wakeRead, int wakeWrite)
        : fd_(fd), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}
    ~WinKeyerDevice() override {
        Stop(0);
        close(fd_);
        close(wakeRead_);
        close(wakeWrite_);
    }

    bool Start(WinKeyerClient& client, std::string& error) override {
        if (thread_.joinable()) return true;
        client_ = &client;
        stop_ = false;
        try {
            thread_ = std::thread([this] { Serve(); });
        } catch (const std::system_error& e) {
            error = std::string("no thread for the keyer's line: ") + e.what();
            return false;
        }
        return true;
    }

    void Stop(int drainMs) override {
        if (!thread_.joinable()) return;
        drainMs_ = drainMs;
        stop_ = true;
        Kick();
        thread_.join();
    }

    void Kick() override {
        char one = 1;
        // A full pipe already holds a wake-up: nothing is lost when this write fails.
        [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);
    }

  private:
    void Serve() {
        uint8_t out[64];
        size_t pending = 0, at = 0;
        for (;;) {
            if (at == pending) {
                at = 0;
                pending = client_->TakeTransmit(out, sizeof out);
            }
            if (stop_.load()) return Finish(out, at, pending);
            struct pollfd fds[2] = {
                {fd_, static_cast<short>(POLLIN | (at < pending ? POLLOUT : 0)), 0},
                {wakeRead_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return client_->Lost(Reason());
            }
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (read(wakeRead_, drain, sizeof drain) > 0) {
                }
            }
            if (fds[0].revents & POLLIN) {
                uint8_t bytes[64];
                ssize_t n = read(fd_, bytes, sizeof bytes);
                if (n > 0)
                    client_->Received(bytes, static_cast<size_t>(n));
                else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                    return client_->Lost(n == 0 ? "end of file" : Reason());
            } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                return client_->Lost("hung up");
            }
            if (at < pending && (fds[0].revents & POLLOUT)) {
                ssize_t n = write(fd_, out + at, pending - at);
                if (n > 0)
                    at += static_cast<size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EINTR)
                    return client_->Lost(Reason());
            }
        }
    }

    // The last commands (the host close) leave before the line is let go, for at most
    // drainMs: a keyer that takes nothing never holds up the program's end.
    void Finish(uint8_t* out, size_t at, size_t pending) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(drainMs_);
        auto left = [&] {
            return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        end - std::chrono::steady_clock::now())
                                        .count());
        };
        for (;;) {
            if (at == pending) {
                at = 0;
                pending = client_->TakeTransmit(out, 64);
                if (pending == 0) break;
            }
            if (left() <= 0) return;
            struct pollfd p = {fd_, POLLOUT, 0};
            if (poll(&p, 1, left()) <= 0 || !(p.revents & POLLOUT)) return;
            ssize_t n = write(fd_, out + at, pending - at);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return;
            if (n > 0) at += static_cast<size_t>(n);
        }
        int queued = 0;
        while (left() > 0 && ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) usleep(2000);
    }

    int fd_, wakeRead_, wakeWrite_;
    WinKeyerClient* client_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int drainMs_ = 0;
};

}  // namespace

std::unique_ptr<WinKeyerLine> OpenWinKeyerDevice(const std::string& path, std::string& error) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + Reason();
        return nullptr;
    }
    struct termios t {};
    if (tcgetattr(fd, &t) != 0) {
        error = path + ": not a serial line (" + Reason() + ")";
        close(fd);
        return nullptr;
    }
    cfmakeraw(&t);
    // 8 data bits, two stop bits, no parity.
    t.c_cflag = (t.c_cflag & ~LineControlMask) | LineControlFlags(0x03 | 0x04);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B1200);
    cfsetospeed(&t, B1200);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        error = path + ": " + Reason();
        close(fd);
        return nullptr;
    }
    // A pty has no modem lines; a real port that refuses them still carries the data.
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &dtr);
    ioctl(fd, TIOCMBIC, &rts);
    tcflush(fd, TCIOFLUSH);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "no wake-up pipe for the keyer's line";
        close(fd);
        return nullptr;
    }
    return std::make_unique<WinKeyerDevice>(fd, fds[0], fds[1]);
}

}  // namespace dak
