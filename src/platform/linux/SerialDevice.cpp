// A serial device on the I/O loop (a TNC, a WinKeyer; a USB adapter as a rule): termios raw
// mode in the line format asked for, and its reads handed to the client.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/SerialPort.h"
#include "platform/Services.h"
#include "platform/linux/LoopLine.h"
#include "platform/linux/SerialTermios.h"
#include "platform/linux/SystemError.h"

namespace dak {

namespace {

constexpr size_t ReadChunk = 256;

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

bool ApplyFormat(int fd, int baud, uint8_t lineControl, std::string& error) {
    speed_t speed = SpeedFor(baud);
    if (speed == B0) {
        error = "no such speed: " + std::to_string(baud);
        return false;
    }
    struct termios t {};
    if (tcgetattr(fd, &t) != 0) {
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
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        error = ErrnoText();
        return false;
    }
    return true;
}

class SerialDevice : public LoopLine {
  public:
    SerialDevice(IoLoop& loop, int fd) : LoopLine(loop), device_(fd) {}
    ~SerialDevice() override {
        Stop();
        if (device_ >= 0) close(device_);
    }

    bool SetLineFormat(int baud, uint8_t lineControl, std::string& error) override {
        return ApplyFormat(device_, baud, lineControl, error);
    }

    bool WriteNow(uint8_t byte, int timeoutMs) override {
        bool sent = false;
        // On the loop, so the byte never lands inside a chunk being written.
        loop_.Call([&] {
            if (!Serving()) return;
            struct pollfd p = {device_, POLLOUT, 0};
            if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLOUT)) return;
            sent = write(device_, &byte, 1) == 1;
        });
        return sent;
    }

  protected:
    void Begin() override { Serve(device_); }
    void End() override {}  // the descriptor is let go with the line

    bool Read(size_t room) override {
        uint8_t bytes[ReadChunk];
        ssize_t n = read(device_, bytes, std::min(room, sizeof bytes));
        if (n > 0) {
            client_->Received(bytes, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return false;
        Failed(n == 0 ? "end of file" : ErrnoText());
        return false;
    }

    // A line that failed (a USB adapter pulled out) is told once; what is handed from then
    // on goes nowhere, so the client never waits for it.
    void Failed(const std::string& reason) override {
        Unserve();
        Discard(true);
        client_->Lost(reason);
    }

    // The last bytes (a keyer's host close) leave the kernel's buffer before the line is let
    // go, for as long as the caller allows.
    void Drained(int leftMs) override {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(leftMs);
        int queued = 0;
        while (std::chrono::steady_clock::now() < end && ioctl(device_, TIOCOUTQ, &queued) == 0 &&
               queued > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

  private:
    int device_;
};

}  // namespace

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& path, const SerialFormat& format,
                                             std::string& error) {
    IoLoop* loop = Platform().Loop;
    if (!loop) {
        error = path + ": no I/O loop to serve it";
        return nullptr;
    }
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
    std::string why;
    if (!ApplyFormat(fd, format.Baud, format.LineControl, why)) {
        error = path + ": " + why;
        close(fd);
        return nullptr;
    }
    if (format.DtrOnRtsOff) {
        // A pty has no modem lines; a real port that refuses them still carries the data.
        int dtr = TIOCM_DTR, rts = TIOCM_RTS;
        ioctl(fd, TIOCMBIS, &dtr);
        ioctl(fd, TIOCMBIC, &rts);
        tcflush(fd, TCIOFLUSH);
    }
    return std::make_unique<SerialDevice>(*loop, fd);
}

}  // namespace dak
