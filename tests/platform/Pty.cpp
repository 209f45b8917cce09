// The pseudo-terminal of the backend tests.
#include "Pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace dak::test {

// Opens a pseudo-terminal pair and plays the terminal's part on the master side, while the code
// being tested uses the slave side. ReadUntil collects what was drawn, Type sends key bytes, and
// Resize sets the window size and then raises SIGWINCH in this process. Both descriptors belong to
// the object and close with it, so the backend has to be stopped before then. WithoutEscapes
// reduces collected output to its text for searching.
Pty::Pty(int rows, int columns) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        throw std::runtime_error("openpty failed");
    }
}

Pty::~Pty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

std::string Pty::ReadUntil(const std::function<bool(const std::string&)>& done, int maxMs) {
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done(out)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        struct pollfd p {
            master_, POLLIN, 0
        };
        // A timeout or a poll interrupted by a signal goes back to the loop's head, where the
        // deadline decides whether to go on.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void Pty::Type(const std::string& bytes) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("pty write failed");
}

void Pty::Resize(int rows, int columns) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &ws);
    // The pty is not this process's controlling terminal, so the kernel tells no one.
    raise(SIGWINCH);
}

unsigned Pty::LocalModes() const {
    struct termios t {};
    tcgetattr(slave_, &t);
    return static_cast<unsigned>(t.c_lflag & (ICANON | ECHO | ISIG));
}

std::string WithoutEscapes(const std::string& out) {
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b') {
            text += out[i];
            continue;
        }
        if (++i >= out.size()) break;
        char kind = out[i];
        if (kind == '[') {  // CSI: parameters, then a final byte
            // Stops on the final byte, which the for loop's own step then passes: in ESC [ 1 m A
            // the next byte looked at is A.
            while (++i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) {
            }
        } else if (kind == ']') {  // OSC: up to BEL or ESC backslash
            while (++i < out.size() && out[i] != '\x07' && out[i] != '\x1b') {
            }
            // Moves from the ESC of the terminator to its backslash, which would otherwise be kept
            // as text.
            if (i < out.size() && out[i] == '\x1b') ++i;
        } else if (kind == '(' || kind == ')' || kind == '#') {
            ++i;  // designator and its one byte
        }
    }
    return text;
}

}  // namespace dak::test
