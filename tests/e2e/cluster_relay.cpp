// A small telnet cluster for the end-to-end tests: it listens on 127.0.0.1, asks each
// position for its call, sends every logged-in position a DX spot and an announcement once
// two are in, and relays what one position sends to the other. With a file of lines after
// the port file, each position gets those lines as soon as it has logged in, as a skimmer
// feed sends its spots.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "loopback_listener.h"

namespace {

struct Position {
    int Fd = -1;
    std::string Pending;  // before the login: the call being typed
    std::string Call;
};

void SendTo(const Position& p, const std::string& text) {
    if (p.Fd >= 0) send(p.Fd, text.data(), text.size(), MSG_NOSIGNAL);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cluster_relay PORTFILE [LINESFILE]\n");
        return 2;
    }
    std::string feed;
    if (argc >= 3) {
        std::ifstream in(argv[2]);
        for (std::string line; std::getline(in, line);) feed += line + "\r\n";
    }
    int listener = ListenOnLoopback(argv[1], 4);
    if (listener < 0) return 1;
    std::vector<Position> positions;
    bool greeted = false;
    time_t end = time(nullptr) + 110;
    while (time(nullptr) < end) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (auto& p : positions) fds.push_back({p.Fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), 500) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            Position p;
            p.Fd = accept(listener, nullptr, nullptr);
            if (p.Fd >= 0) {
                // Echo offered, as clusters do; the telnet client must answer it unseen.
                SendTo(p, std::string("\xff\xfb\x01") + "Welcome to the test cluster\r\nlogin: ");
                positions.push_back(p);
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Position& p = positions[i - 1];
            char buf[512];
            ssize_t n = recv(p.Fd, buf, sizeof buf, 0);
            if (n <= 0) {
                close(p.Fd);
                p.Fd = -1;
                continue;
            }
            std::string bytes(buf, static_cast<size_t>(n));
            if (p.Call.empty()) {
                for (char c : bytes) {
                    if (static_cast<unsigned char>(c) >= 0xF0) continue;  // negotiation
                    if (c == '\r' || c == '\n') {
                        if (!p.Pending.empty() && p.Call.empty()) {
                            p.Call = p.Pending;
                            SendTo(p, "Hello " + p.Call + "\r\n" + p.Call + " de TEST >\r\n");
                            std::fprintf(stderr, "login %s\n", p.Call.c_str());
                            if (!feed.empty()) {
                                SendTo(p, feed);
                                std::fprintf(stderr, "feed sent\n");
                            }
                        }
                    } else if (c >= ' ' && c < 0x7F) {
                        p.Pending += c;
                    }
                }
                continue;
            }
            for (auto& other : positions)
                if (&other != &p && !other.Call.empty()) SendTo(other, bytes);
        }
        std::vector<Position> live;
        for (auto& p : positions)
            if (p.Fd >= 0) live.push_back(p);
        positions = live;
        size_t in = 0;
        for (auto& p : positions) in += p.Call.empty() ? 0 : 1;
        if (!greeted && in == 2) {
            greeted = true;
            for (auto& p : positions) {
                SendTo(p,
                       "DX de K1TTT:     14025.0  W1AW         CW 25 dB 28 WPM CQ             "
                       "1234Z\r\n");
                SendTo(p, "To ALL de K1TTT: QRV for the contest <1234Z>\r\n");
                // Terminal commands inside cluster text (clear the screen, set the title)
                // must show as characters in the logger's window, never act.
                SendTo(p, "odd bytes \x1b[2J\x1b]0;x\x07 end\r\n");
            }
            std::fprintf(stderr, "spots sent\n");
        }
    }
    return 0;
}
