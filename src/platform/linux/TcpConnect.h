// TCP connections without ever blocking for long: the host's addresses, a non-blocking
// connect to each in turn, each waited for at most a time limit. ConnectTcp does it on a
// thread of its own with that thread's wake-up pipe watched meanwhile, so that a stop ends
// the wait at once; TcpConnector does it on the I/O loop.
#pragma once

#include <sys/socket.h>

#include <functional>
#include <string>
#include <vector>

namespace dak {

// What both network lines keep: each address waited for ten seconds at most, and a pause
// between attempts that starts at two seconds and doubles after each failure up to a minute.
constexpr int ConnectTimeoutMs = 10000;
constexpr int FirstRetryS = 2;
constexpr int LongestRetryS = 60;
constexpr int NextRetryS(int retry) {
    return retry * 2 < LongestRetryS ? retry * 2 : LongestRetryS;
}

struct TcpAddress {
    int Family = 0, Type = 0, Protocol = 0;
    sockaddr_storage Address{};
    socklen_t Length = 0;
};

// The addresses of host:port. With numericOnly a host that is a name is not looked up:
// false with needsLookup set. Otherwise false with the resolver's reason.
bool TcpAddresses(const std::string& host, const std::string& port, bool numericOnly,
                  std::vector<TcpAddress>& out, bool& needsLookup, std::string& reason);
// A non-blocking close-on-exec socket with its connect to address started, or -1 with the
// reason; connected tells whether it is connected already.
int StartTcpConnect(const TcpAddress& address, bool& connected, std::string& reason);
// The outcome of a started connect once its socket is writable: 0, or the error number.
int TcpConnectError(int fd);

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
