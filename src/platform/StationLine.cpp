// LINK's address form.
#include "platform/StationLine.h"

#include "platform/SerialPort.h"

namespace dak {

bool SplitLinkAddress(const std::string& value, std::string& host, std::string& port) {
    if (!value.empty() && value[0] == ':') {
        // Any interface: the port alone, checked as a host:port would be.
        std::string ignored;
        if (!SplitNetworkAddress("any" + value, ignored, port)) return false;
        host.clear();
        return true;
    }
    return SplitNetworkAddress(value, host, port);
}

}  // namespace dak
