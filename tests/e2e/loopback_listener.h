// The listener of the end-to-end tests' network peers: the shared loopback listener, its port
// written to PORTFILE for the test's script to read.
#pragma once

#include <cstdio>

#include "support/Loopback.h"

// The listener, or -1 when none could be had.
inline int ListenOnLoopback(const char* portFile, int backlog) {
    int port = 0;
    int listener = dak::test::ListenOnLoopback(backlog, port);
    if (listener < 0) return -1;
    FILE* f = std::fopen(portFile, "w");
    if (!f) {
        close(listener);
        return -1;
    }
    std::fprintf(f, "%d\n", port);
    std::fclose(f);
    return listener;
}
