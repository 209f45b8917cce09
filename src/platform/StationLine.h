// The TCP line between logging positions (LINK in dak.cfg): it listens or connects, checks
// every connection with the LINKKEY greeting, seals and opens its frames, and hands the foreground
// the frames and the comings and goings of the other positions. A service thread does the socket
// work; the foreground takes events and gives bytes to send, and never waits for the network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/StationLinkCodec.h"

namespace dak {

struct StationLineSettings {
    std::string Host;  // empty: listen on every interface
    std::string Port;
    LinkKey StationKey;  // LINKKEY hashed (HashLinkKey)
    std::string OwnId;   // this position's id, 16 hex digits
};

struct StationEvent {
    enum class Kind : uint8_t {
        Up,       // a position passed the handshake: Connection, PeerId, Text (its address)
        Down,     // that connection has gone: Connection, Text (why), Failure (or None)
        Frame,    // Connection, Frame
        Notice,   // Text: a connection not made, for the operator
        Refused,  // a connection closed in its greeting: Text (its address), Failure
    };
    Kind Type = Kind::Notice;
    int Connection = 0;
    LinkRole Role = LinkRole::Connector;  // Up: this position's side of the connection
    std::string PeerId;
    std::string Text;
    LinkFailure Failure = LinkFailure::None;
    std::string Frame;  // one frame's plaintext, as it checked
};

// How many frames the line holds for the foreground before it stops reading: the other
// position's bytes then wait in the connection instead of being dropped.
constexpr size_t StationInboxLimit = 4096;

class StationLine {
  public:
    virtual ~StationLine() = default;
    virtual bool Start(std::string& error) = 0;
    // Closes every connection and waits for the thread. Safe to call more than once.
    virtual void Stop() = 0;
    // Moves every event since the last call to out, oldest first.
    virtual void TakeEvents(std::vector<StationEvent>& out) = 0;
    // One frame's plaintext for one connection, sealed there (dropped if the connection has
    // gone meanwhile: the sender's queue keeps every line until the other position
    // acknowledges it).
    virtual void Send(int connection, std::string frame) = 0;
};

using StationLineOpener = std::function<std::unique_ptr<StationLine>(const StationLineSettings&)>;
// Fills bytes from the system's random source; false when it cannot.
using RandomSource = std::function<bool(uint8_t* bytes, size_t size)>;
// Splits LINK's value: ":7373" (host empty) or "host:7373"; false when it is neither.
bool SplitLinkAddress(const std::string& value, std::string& host, std::string& port);

// The TCP line, and the system's random source.
std::unique_ptr<StationLine> OpenStationSocket(const StationLineSettings& settings);
bool SystemRandom(uint8_t* bytes, size_t size);

}  // namespace dak
