// A TCP connection made from a service thread without ever blocking it for long: each address
// of the host in turn, each waited for at most a time limit, with the thread's wake-up pipe
// watched meanwhile so that a stop ends the wait at once.
#pragma once

#include <functional>
#include <string>

namespace dak {

struct ConnectWait {
    int WakeFd = -1;                  // polled beside the socket
    int TimeoutMs = 10000;            // for each address
    std::function<bool()> Stopping;   // asked between polls: true ends the attempt
    std::function<void()> Woken;      // called each time the wake-up pipe is readable
};

// A connected non-blocking socket (close-on-exec), or -1 with the reason: the resolver's
// answer, the last address's error, "timed out" or "stopped".
int ConnectTcp(const std::string& host, const std::string& port, const ConnectWait& wait,
               std::string& reason);

}  // namespace dak
