// Telling a cluster's network address from a serial device path.
#include "platform/SerialPort.h"

namespace dak {

// On false, host and port may already hold pieces of the rejected text, so use them only after
// true.
bool SplitNetworkAddress(const std::string& device, std::string& host, std::string& port) {
    if (device.empty() || device[0] == '/') return false;
    size_t colon;
    if (device[0] == '[') {
        size_t close = device.find(']');
        if (close == std::string::npos || close + 1 >= device.size() || device[close + 1] != ':')
            return false;
        // For "[::1]:7300" close is 4, so the host is the 3 characters "::1" and the port starts
        // after index 5.
        host = device.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = device.rfind(':');
        // A second colon is refused: an IPv6 address without brackets does not show where its port
        // begins.
        if (colon == std::string::npos || device.find(':') != colon) return false;
        host = device.substr(0, colon);
    }
    port = device.substr(colon + 1);
    // Five digits at most keep value at 99999 or less, so the sum below cannot overflow.
    if (host.empty() || port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsNetworkAddress(const std::string& device) {
    std::string host, port;
    return SplitNetworkAddress(device, host, port);
}

}  // namespace dak
