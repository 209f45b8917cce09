// Key lines on a serial port's modem control lines: DTR keys, RTS is PTT; the modem status
// lines (CTS, DSR) carry the paddle contacts.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/KeyLines.h"

namespace dak {

namespace {

class SerialKeyLines : public KeyLines {
  public:
    explicit SerialKeyLines(int fd) : fd_(fd) { Apply(0); }
    ~SerialKeyLines() override {
        Apply(0);
        close(fd_);
    }
    void WriteKeying(uint8_t value) override { Apply(value & 0x03); }
    void WritePtt(uint8_t) override {}  // the PTT of a serial port is RTS, in the keying byte
    uint8_t ReadModemStatus() override {
        int lines = 0;
        if (ioctl(fd_, TIOCMGET, &lines) != 0) return 0;
        uint8_t modem = 0;
        if (lines & TIOCM_CTS) modem |= ModemCts;
        if (lines & TIOCM_DSR) modem |= ModemDsr;
        if (lines & TIOCM_RNG) modem |= ModemRi;
        if (lines & TIOCM_CAR) modem |= ModemDcd;
        return modem;
    }

  private:
    void Apply(uint8_t lines) {
        int set = 0, clear = 0;
        (lines & 0x01 ? set : clear) |= TIOCM_DTR;
        (lines & 0x02 ? set : clear) |= TIOCM_RTS;
        if (set) ioctl(fd_, TIOCMBIS, &set);
        if (clear) ioctl(fd_, TIOCMBIC, &clear);
    }
    int fd_;
};

}  // namespace

std::unique_ptr<KeyLines> OpenSerialKeyLines(const std::string& path, std::string& error) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) != 0) {
        error = std::string("no modem control lines: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    // Opening a serial device raises DTR and RTS; the constructor drops them at once so the
    // transmitter is not keyed while the program starts.
    return std::make_unique<SerialKeyLines>(fd);
}

}  // namespace dak
