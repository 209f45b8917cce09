// The service thread of a TNC line and its wake-up pipe.
#include "platform/linux/LineService.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace dak {

std::string ErrnoText() { return std::strerror(errno); }

// Both ends are non-blocking, so DrainWake stops at an empty pipe and Kick cannot hang on a full
// one. If pipe2 fails, both ends stay -1 and Start reports it.
LineService::LineService() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
}

LineService::~LineService() {
    // The derived line stops its thread before its own members go; this is the last guard.
    Stop();
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
}

bool LineService::Start(SerialClient& client, std::string& error) {
    if (thread_.joinable()) return true;
    if (wakeRead_ < 0) {
        error = "no wake-up pipe for the line's thread";
        return false;
    }
    // Set before the thread exists, since Serve may use both at once; clearing stop_ lets a
    // stopped line start again.
    client_ = &client;
    stop_ = false;
    try {
        thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error& e) {
        error = std::string("no thread for the line: ") + e.what();
        return false;
    }
    return true;
}

void LineService::Stop() {
    if (!thread_.joinable()) return;
    // The flag goes up before the kick: a thread woken first would find no stop and could sleep
    // again while join waits for it.
    stop_ = true;
    Kick();
    thread_.join();
}

void LineService::Kick() {
    if (wakeWrite_ < 0) return;
    char one = 1;
    // A full pipe already holds a wake-up: nothing is lost when this write fails.
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);
}

// One call swallows the kicks waiting so far: 100 bytes are read as 64 and 36, then the next read
// fails and ends the loop.
bool LineService::DrainWake() {
    char drain[64];
    bool any = false;
    while (read(wakeRead_, drain, sizeof drain) > 0) any = true;
    return any;
}

void LineService::Status(const std::string& text) {
    std::string line = "\r\n*** " + text + "\r\n";
    client_->Received(reinterpret_cast<const uint8_t*>(line.data()), line.size());
}

bool LineService::TakeChunk(std::string& out) {
    uint8_t chunk[128];
    size_t n = client_->TakeTransmit(chunk, sizeof chunk);
    out.append(reinterpret_cast<const char*>(chunk), n);
    return n > 0;
}

void LineService::DiscardTransmit() {
    uint8_t chunk[128];
    while (client_->TakeTransmit(chunk, sizeof chunk) > 0) {
    }
}

bool LineService::PauseDiscarding(int ms) {
    using namespace std::chrono;
    auto end = steady_clock::now() + milliseconds(ms);
    for (;;) {
        if (Stopping()) return false;
        DiscardTransmit();
        // Recomputed on each pass, so kicks do not lengthen the pause: with ms 2000 and a kick
        // after 500, the next poll waits at most 1500. With -1, end is already past but is not
        // looked at.
        int left =
            ms < 0
                ? -1
                : static_cast<int>(duration_cast<milliseconds>(end - steady_clock::now()).count());
        if (ms >= 0 && left <= 0) return true;
        struct pollfd p = {wakeRead_, POLLIN, 0};
        poll(&p, 1, left);
        DrainWake();
    }
}

}  // namespace dak
