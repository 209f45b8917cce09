// The host's addresses and a non-blocking connect.
#include "platform/linux/TcpConnect.h"

#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/SystemError.h"

namespace dak {

bool TcpAddresses(const std::string& host, const std::string& port, bool numericOnly,
                  std::vector<TcpAddress>& out, bool& needsLookup, std::string& reason) {
    out.clear();
    needsLookup = false;
    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
    struct addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        needsLookup = numericOnly && rc == EAI_NONAME;
        reason = gai_strerror(rc);
        return false;
    }
    for (auto* a = found; a; a = a->ai_next) {
        TcpAddress address;
        address.Family = a->ai_family;
        address.Type = a->ai_socktype;
        address.Protocol = a->ai_protocol;
        address.Length = std::min<socklen_t>(a->ai_addrlen, sizeof address.Address);
        std::memcpy(&address.Address, a->ai_addr, address.Length);
        out.push_back(address);
    }
    freeaddrinfo(found);
    return true;
}

int StartTcpConnect(const TcpAddress& address, bool& connected, std::string& reason) {
    connected = false;
    int fd = socket(address.Family, address.Type | SOCK_NONBLOCK | SOCK_CLOEXEC, address.Protocol);
    if (fd < 0) {
        reason = ErrnoText();
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address.Address), address.Length) == 0) {
        connected = true;
    } else if (errno != EINPROGRESS) {
        reason = ErrnoText();
        close(fd);
        return -1;
    }
    return fd;
}

int TcpConnectError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

}  // namespace dak
