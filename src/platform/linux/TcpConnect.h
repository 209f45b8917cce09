// TCP connections without ever blocking for long: the host's addresses, a non-blocking
// connect to each in turn, each waited for at most a time limit (TcpConnector does it on the
// I/O loop).
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

namespace dak {

// What the network lines keep: each address waited for ten seconds at most; the cluster's
// pause between attempts starts at two seconds and doubles after each failure up to a minute
// (the station link keeps its own, shorter pauses: StationLine.h).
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

}  // namespace dak
