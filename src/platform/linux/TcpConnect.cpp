/*
 * Resolves the host and tries its addresses one by one until a non-blocking connect succeeds. The
 * wait for each is cut into short polls on the socket and the caller's wake-up pipe, with the stop
 * and the deadline checked in between. The caller owns the returned socket; one that did not
 * connect is closed here.
 */
#include "platform/linux/TcpConnect.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/linux/LineService.h"

namespace dak {

namespace {
constexpr int PollSliceMs = 250;  // how often a stop is looked for besides the pipe
}

int ConnectTcp(const std::string& host, const std::string& port, const ConnectWait& wait,
               std::string& reason) {
    auto stopping = [&wait] { return wait.Stopping && wait.Stopping(); };
    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    struct addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        reason = gai_strerror(rc);
        return -1;
    }
    int sock = -1;
    for (auto* a = found; a && sock < 0 && !stopping(); a = a->ai_next) {
        int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            reason = ErrnoText();
            continue;
        }
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            reason = ErrnoText();
            close(fd);
            continue;
        }
        struct pollfd fds[2] = {{fd, POLLOUT, 0}, {wait.WakeFd, POLLIN, 0}};
        // Each address gets the full limit: two that stay silent take about 20 seconds at the
        // default 10000 ms.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait.TimeoutMs);
        bool done = false;
        while (!done && !stopping() && std::chrono::steady_clock::now() < end) {
            int n = poll(fds, 2, PollSliceMs);
            // Woken has to empty the pipe, or the next poll returns at once and the loop spins.
            if ((fds[1].revents & POLLIN) && wait.Woken) wait.Woken();
            done = n > 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP));
        }
        // A writable socket only means that the attempt has ended; SO_ERROR tells how, with 0 for
        // a connection.
        int err = 0;
        socklen_t len = sizeof err;
        if (done && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
            sock = fd;
        } else {
            reason = done ? std::strerror(err) : (stopping() ? "stopped" : "timed out");
            close(fd);
        }
    }
    freeaddrinfo(found);
    return sock;
}

}  // namespace dak
