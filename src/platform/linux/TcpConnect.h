// A TCP connection made from a service thread without ever blocking it for long: each address
// of the host in turn, each waited for at most a time limit, with the thread's wake-up pipe
// watched meanwhile so that a stop ends the wait at once.
#pragma once

#include <functional>
#include <string>

namespace dak {

// What both network lines keep: each address waited for ten seconds at most, and a pause
// between attempts that starts at two seconds and doubles after each failure up to a minute.
constexpr int ConnectTimeoutMs = 10000;
constexpr int FirstRetryS = 2;
constexpr int LongestRetryS = 60;
constexpr int NextRetryS(int retry) {
    return retry * 2 < LongestRetryS ? retry * 2 : LongestRetryS;
}

struct ConnectWait {
    int WakeFd = -1;                   // polled beside the socket
    int TimeoutMs = ConnectTimeoutMs;  // for each address
    std::function<bool()> Stopping;    // asked between polls: true ends the attempt
    std::function<void()> Woken;       // called each time the wake-up pipe is readable
};

// A connected non-blocking socket (close-on-exec), or -1 with the reason: the resolver's
// answer, the last address's error, "timed out" or "stopped".
int ConnectTcp(const std::string& host, const std::string& port, const ConnectWait& wait,
               std::string& reason);

}  // namespace dak
