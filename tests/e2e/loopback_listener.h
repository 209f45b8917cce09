// The listening socket that the end-to-end tests' network peers share: a port of 127.0.0.1
// that the kernel picks, so tests side by side never meet on one, written to PORTFILE for
// the test's script to read.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

// The listener, or -1 when none could be had.
inline int ListenOnLoopback(const char* portFile, int backlog) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(listener);
        return -1;
    }
    FILE* f = std::fopen(portFile, "w");
    if (!f) {
        close(listener);
        return -1;
    }
    std::fprintf(f, "%d\n", ntohs(a.sin_port));
    std::fclose(f);
    return listener;
}
