// Placeholders of the packet-cluster link until the serial driver and terminal are built.
#include "packet/PacketLink.h"

namespace dak {

PacketLinkState& PacketLink() {
    static PacketLinkState state;
    return state;
}

void PacketInit() { PacketLink().Started = true; }
void InstallIdleHook() {}
void RemoveIdleHook() {}

void SendTncLine(const std::string& line) {
    if (PacketLink().SentLineHook) PacketLink().SentLineHook(line);
}

}  // namespace dak
