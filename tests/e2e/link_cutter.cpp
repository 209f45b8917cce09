// A TCP forwarder for the station-link tests that plays a cable being pulled: it listens on
// 127.0.0.1, joins each connection to 127.0.0.1:TARGET, and on SIGUSR1 cuts every joined
// pair at once while it goes on listening. It ends by itself after a few minutes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "loopback_listener.h"

namespace {

volatile sig_atomic_t Cut = 0;
void OnCut(int) { Cut = 1; }

struct Joint {
    int A = -1, B = -1;
};

int ConnectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Moves what from has to to; false when either end has gone.
bool Pass(int from, int to) {
    char buf[4096];
    ssize_t n = recv(from, buf, sizeof buf, 0);
    return n > 0 && dak::test::SendAll(to, std::string_view(buf, static_cast<size_t>(n)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: link_cutter PORTFILE TARGETPORT\n");
        return 2;
    }
    int target = std::atoi(argv[2]);
    signal(SIGUSR1, OnCut);
    int listener = ListenOnLoopback(argv[1], 8);
    if (listener < 0) return 1;
    std::vector<Joint> joints;
    time_t end = time(nullptr) + 280;
    while (time(nullptr) < end) {
        if (Cut) {
            Cut = 0;
            for (auto& j : joints) {
                close(j.A);
                close(j.B);
            }
            joints.clear();
            std::fprintf(stderr, "cut\n");
        }
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (auto& j : joints) {
            fds.push_back({j.A, POLLIN, 0});
            fds.push_back({j.B, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 200) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            int in = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            int out = in >= 0 ? ConnectTo(target) : -1;
            if (out >= 0) {
                joints.push_back({in, out});
            } else if (in >= 0) {
                close(in);  // nothing to join it to: the position there is down
            }
        }
        // A joint made by the accept above was not polled yet: only those with their two
        // entries in fds are looked at.
        for (size_t i = 0; i < joints.size() && 2 + 2 * i < fds.size();) {
            short ra = fds[1 + 2 * i].revents, rb = fds[2 + 2 * i].revents;
            bool ok = true;
            if (ra & (POLLIN | POLLHUP | POLLERR)) ok = Pass(joints[i].A, joints[i].B);
            if (ok && (rb & (POLLIN | POLLHUP | POLLERR))) ok = Pass(joints[i].B, joints[i].A);
            if (!ok) {
                close(joints[i].A);
                close(joints[i].B);
                joints.erase(joints.begin() + static_cast<long>(i));
                fds.erase(fds.begin() + 1 + 2 * static_cast<long>(i),
                          fds.begin() + 3 + 2 * static_cast<long>(i));
                continue;
            }
            ++i;
        }
    }
    return 0;
}
