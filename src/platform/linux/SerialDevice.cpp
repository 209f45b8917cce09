// A TNC on a serial device: termios raw mode at the driver's speed and line format, and a
// service thread that moves bytes between the device and the driver's rings.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/SerialPort.h"
#include "platform/linux/LineService.h"
#include "platform/linux/SerialTermios.h"

namespace dak {

namespace {

constexpr size_t ReadChunk = 256;
constexpr int RoomWaitMs = 10;

speed_t SpeedFor(int baud) {
    switch (baud) {
        case 110:
            return B110;
        case 150:
            return B150;
        case 300:
            return B300;
        case 600:
            return B600;
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        default:
            return B0;
    }
}

}  // namespace

tcflag_t LineControlFlags(uint8_t lineControl) {
    static const tcflag_t sizes[4] = {CS5, CS6, CS7, CS8};
    tcflag_t flags = sizes[lineControl & 3] | CLOCAL | CREAD;
    if (lineControl & 0x04) flags |= CSTOPB;
    if (lineControl & 0x08) {
        flags |= PARENB;
        bool even = lineControl & 0x10, stick = lineControl & 0x20;
        // Stick parity sends a fixed bit: termios gives mark for odd and space for even.
        if (stick) flags |= CMSPAR;
        if (!even) flags |= PARODD;
    }
    return flags;
}

namespace {

class SerialDevice : public LineService {
  public:
    SerialDevice(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~SerialDevice() override {
        Stop();
        close(fd_);
    }

    bool SetLineFormat(int baud, uint8_t lineControl, std::string& error) override {
        speed_t speed = SpeedFor(baud);
        if (speed == B0) {
            error = "no such speed: " + std::to_string(baud);
            return false;
        }
        struct termios t {};
        if (tcgetattr(fd_, &t) != 0) {
            error = ErrnoText();
            return false;
        }
        cfmakeraw(&t);
        t.c_cflag = (t.c_cflag & ~LineControlMask) | LineControlFlags(lineControl);
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        if (tcsetattr(fd_, TCSANOW, &t) != 0) {
            error = ErrnoText();
            return false;
        }
        return true;
    }

    bool WriteNow(uint8_t byte, int timeoutMs) override {
        std::lock_guard<std::mutex> lock(writeLock_);
        struct pollfd p = {fd_, POLLOUT, 0};
        if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLOUT)) return false;
        return write(fd_, &byte, 1) == 1;
    }

  protected:
    void Serve() override {
        std::string pending;
        bool transmitOn = true;  // the driver may have queued bytes before the thread ran
        while (!Stopping()) {
            if (pending.empty() && transmitOn) transmitOn = TakeChunk(pending);
            // Only what the receive ring has room for is read: the rest of a burst waits in
            // the kernel's buffer, and the driver kicks the line once the logger made room
            // (the short timeout is only a second chance).
            uint8_t bytes[ReadChunk];
            size_t room = std::min(client_->ReceiveRoom(), sizeof bytes);
            struct pollfd fds[2] = {
                {fd_, static_cast<short>((room > 0 ? POLLIN : 0) | (pending.empty() ? 0 : POLLOUT)),
                 0},
                {wakeRead_, POLLIN, 0}};
            if (poll(fds, 2, room > 0 ? -1 : RoomWaitMs) < 0 && errno != EINTR)
                return Lost(ErrnoText());
            if ((fds[1].revents & POLLIN) && DrainWake()) transmitOn = true;
            if (room > 0 && (fds[0].revents & POLLIN)) {
                ssize_t n = read(fd_, bytes, room);
                if (n > 0) {
                    client_->Received(bytes, static_cast<size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    return Lost(n == 0 ? "end of file" : ErrnoText());
                }
            } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                return Lost("hung up");
            }
            if (!pending.empty() && (fds[0].revents & POLLOUT)) {
                std::lock_guard<std::mutex> lock(writeLock_);
                ssize_t n = write(fd_, pending.data(), pending.size());
                if (n > 0) {
                    pending.erase(0, static_cast<size_t>(n));
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    return Lost(ErrnoText());
                }
            }
        }
    }

  private:
    // A line that failed (a USB adapter pulled out) is told once; what is sent from then on
    // goes nowhere, so the logger never waits for it.
    void Lost(const std::string& reason) {
        client_->LineState(false);
        Status("TNC line " + path_ + " lost: " + reason);
        PauseDiscarding(-1);
    }

    int fd_;
    std::string path_;
    std::mutex writeLock_;
};

}  // namespace

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& path, std::string& error) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + ErrnoText();
        return nullptr;
    }
    struct termios t {};
    if (tcgetattr(fd, &t) != 0) {
        error = path + ": not a serial line (" + ErrnoText() + ")";
        close(fd);
        return nullptr;
    }
    return std::make_unique<SerialDevice>(fd, path);
}

}  // namespace dak
