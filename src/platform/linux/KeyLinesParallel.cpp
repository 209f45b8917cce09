// Key lines on a parallel port through ppdev: the control register keys (bit 0) and would
// trigger the voice keyer (bit 7), the data register switches PTT, the status register
// carries the paddle contacts.
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/KeyLines.h"

namespace dak {

namespace {

class ParallelKeyLines : public KeyLines {
  public:
    explicit ParallelKeyLines(int fd) : fd_(fd) {
        WriteKeying(0);
        WritePtt(0);
    }
    ~ParallelKeyLines() override {
        WriteKeying(0);
        WritePtt(0);
        ioctl(fd_, PPRELEASE);
        close(fd_);
    }
    void WriteKeying(uint8_t value) override {
        unsigned char v = value;
        ioctl(fd_, PPWCONTROL, &v);
    }
    void WritePtt(uint8_t value) override {
        unsigned char v = value;
        ioctl(fd_, PPWDATA, &v);
    }
    uint8_t ReadStatus() override {
        unsigned char v = 0xFF;
        if (ioctl(fd_, PPRSTATUS, &v) != 0) return 0xFF;
        return v;
    }

  private:
    int fd_;
};

}  // namespace

std::unique_ptr<KeyLines> OpenParallelKeyLines(const std::string& path, std::string& error) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (ioctl(fd, PPCLAIM) != 0) {
        error = std::string("cannot claim the port: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<ParallelKeyLines>(fd);
}

}  // namespace dak
