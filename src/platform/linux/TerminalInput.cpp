// The keyboard side of the terminal: raw bytes read from the terminal descriptor with
// poll() and fed to the KeyTranslator, with the time between reads so a lone ESC resolves.
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Exit.h"
#include "platform/Terminal.h"
#include "platform/linux/TerminalBackend.h"

namespace dak {

void TerminalBackend::Pump(int timeoutMs) {
    if (fd_ < 0) return;
    struct pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int count = wakeFd_ >= 0 ? 2 : 1;
    int ready = poll(fds, static_cast<nfds_t>(count), timeoutMs);
    uint64_t now = SystemClock().MonotonicMs();
    if (keys_.Pending() && now > lastPumpMs_) {
        keys_.Elapsed(static_cast<int>(std::min<uint64_t>(now - lastPumpMs_, 1000)));
    }
    lastPumpMs_ = now;
    if (ready <= 0) {
        if (TakeResize()) {
            CheckSize();
            wrefresh(stdscr);
        }
        return;
    }
    // Only a wait that could block takes the wake-up: a quick look for a key (timeout 0)
    // between the idle handlers and the wait must leave it, or work handed over by another
    // thread just then would sit until the next key.
    if (count == 2 && timeoutMs != 0 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (read(wakeFd_, drain, sizeof drain) > 0) {
        }
    }
    if (TakeResize()) {
        CheckSize();
        wrefresh(stdscr);
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        uint8_t bytes[256];
        ssize_t n = read(fd_, bytes, sizeof bytes);
        if (n > 0 && small_) {
            // The operator cannot see what the keys would do: they are dropped.
            keys_.Reset();
        } else if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) keys_.Feed(bytes[i]);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // The terminal is gone (hung up or closed): no key can come any more.
            std::string reason = n == 0 ? "end of input" : std::strerror(errno);
            EndProgram(ExitIoError, "dak: I/O error: read terminal: " + reason);
        }
    }
}

bool TerminalBackend::KeyReady() {
    if (!keys_.HasKey()) Pump(0);
    return keys_.HasKey();
}

KeyCode TerminalBackend::ReadKey() {
    if (!keys_.HasKey()) Pump(0);
    KeyCode key = 0;
    bool shift = false;
    if (keys_.Pop(key, shift)) lastShift_ = shift;
    return key;
}

void TerminalBackend::WaitForInput(int maxMs) {
    if (keys_.HasKey()) return;
    int timeout = maxMs < 0 ? -1 : maxMs;
    // Held bytes are decided by the ESC delay, so the wait ends in time to decide them.
    if (keys_.Pending() && (timeout < 0 || timeout > KeyTranslator::EscDelayMs))
        timeout = KeyTranslator::EscDelayMs;
    Pump(timeout);
}

bool TerminalBackend::CapsLockOn() {
    // Only the Linux console tells its keyboard flags; other terminals keep them.
    char flags = 0;
    if (fd_ >= 0 && ioctl(fd_, KDGKBLED, &flags) == 0) return (flags & LED_CAP) != 0;
    return false;
}

}  // namespace dak
