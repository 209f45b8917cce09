// The packet-cluster link as the rest of the logger calls it.
#pragma once

#include <functional>
#include <string>

namespace dak {

struct PacketLinkState {
    bool Started = false;
    // Lines sent towards the TNC; tests look at them until the serial link is built.
    std::function<void(const std::string&)> SentLineHook;
};

PacketLinkState& PacketLink();

// Opens the TNC port and starts capturing spots and link messages (not built yet: no-op).
void PacketInit();
void InstallIdleHook();
void RemoveIdleHook();
// Sends one line to the TNC (not built yet: it only reaches SentLineHook).
void SendTncLine(const std::string& line);

}  // namespace dak
