// LINK's value of any bytes: what is taken names only places with a port in range, a place
// to connect to names its host, and the places written out again as the operator would write
// them read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/StationLine.h"

using dak::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string value(reinterpret_cast<const char*>(data), size);
    std::vector<dak::LinkEndpoint> places;
    bool taken = dak::ParseLinkLine(value, places);
    Check(taken == !places.empty());
    std::string again;
    for (const auto& p : places) {
        Check(!p.Port.empty() && p.Port.size() <= 5 && !p.Text.empty());
        long port = std::stol(p.Port);
        Check(port >= 1 && port <= 65535);
        Check(p.Listen || !p.Host.empty());
        again += (p.Listen && !p.Host.empty() ? "listen " : "") + p.Text + " ";
    }
    std::vector<dak::LinkEndpoint> reread;
    if (taken) Check(dak::ParseLinkLine(again, reread) && reread == places);
    return 0;
}
