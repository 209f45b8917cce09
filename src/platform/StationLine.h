// The TCP line between logging positions (LINK in dak.cfg): it listens where LINK says to
// listen and connects where it names another position, never the other role on its own;
// checks every connection with the LINKKEY greeting; seals and opens its frames; and hands the
// foreground the frames and the comings and goings of the other positions. It runs on the
// I/O loop; the foreground takes events and gives frames to send, and never waits for the
// network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/StationLinkCodec.h"

namespace dak {

// One place LINK names: where to listen, or a position to connect to.
struct LinkEndpoint {
    bool Listen = false;
    std::string Host;  // listening: an address of this machine, empty for every interface
    std::string Port;
    std::string Text;  // as the operator wrote it: ":7373", "192.168.1.10:7373", "pc2:7373"
    bool operator==(const LinkEndpoint&) const = default;
};

// LINK's value: places separated by blanks, each ":port" (listen on every interface),
// "listen ADDRESS:port" (listen on that address, written as an address, [ ] around IPv6) or
// "host:port" (connect to the position there). False, with nothing in out, when any part is
// none of these.
bool ParseLinkLine(const std::string& value, std::vector<LinkEndpoint>& out);

struct StationLineSettings {
    std::vector<LinkEndpoint> Endpoints;
    LinkKey StationKey;  // LINKKEY hashed (HashLinkKey)
    std::string OwnId;   // this position's id, 16 hex digits
};

// What the line keeps to. A listener that cannot listen tries again every few seconds, and a
// connecting position tries again after a short pause, so the station joins up again within
// seconds of a position's return. Before its greeting a connection is one of at most a few
// from its address and a few more in all, the oldest giving way to a new one, and has a few
// seconds to finish it, so connections that never greet cannot keep a real position out.
// Once through, each end sends something at least every LinkKeepAliveMs, so a connection
// silent for LinkSilentMs has gone (a cable pulled, a position frozen).
constexpr int LinkListenRetryMs = 3000;
constexpr int LinkFirstPauseMs = 500;
constexpr int LinkLongestPauseMs = 4000;
constexpr int LinkGreetingMs = 3000;
constexpr int LinkKeepAliveMs = 4000;
constexpr int LinkSilentMs = 15000;
constexpr size_t LinkGreetingsPerAddress = 4;
constexpr size_t LinkGreetingsAtOnce = 16;
constexpr size_t LinkConnectionsUp = 64;

// What the line tells the operator of its places.
enum class LinkNotice : uint8_t {
    CannotListen,  // Text: the place, Reason: why; it tries again every LinkListenRetryMs
    Listening,     // Text: the place, listening after all
    CannotReach,   // Text: the place, Reason: why; it tries again after its pause
};

struct StationEvent {
    enum class Kind : uint8_t {
        Up,       // a position passed the greeting: Connection, PeerId, Role, Text (its name)
        Down,     // that connection has gone: Connection, Text (why), Failure (or None)
        Frame,    // Connection, Frame
        Notice,   // Notice, Text, Reason
        Refused,  // a connection closed in its greeting by its checks: Text (its name), Failure
    };
    Kind Type = Kind::Notice;
    int Connection = 0;
    LinkRole Role = LinkRole::Connector;  // Up: this position's side of the connection
    std::string PeerId;
    std::string Text;
    LinkFailure Failure = LinkFailure::None;
    LinkNotice Notice = LinkNotice::CannotReach;
    std::string Reason;
    std::string Frame;  // one frame's plaintext, as it checked
};

// How many events the line holds for the foreground before it stops reading: the other
// positions' bytes then wait in their connections instead of being dropped.
constexpr size_t StationInboxLimit = 4096;

class StationLine {
  public:
    virtual ~StationLine() = default;
    virtual bool Start(std::string& error) = 0;
    // Closes every connection and listener. Safe to call more than once.
    virtual void Stop() = 0;
    // Moves every event since the last call to out, oldest first.
    virtual void TakeEvents(std::vector<StationEvent>& out) = 0;
    // One frame's plaintext for one connection, sealed there (dropped when the connection has
    // gone meanwhile: what it carried is caught up on the next one).
    virtual void Send(int connection, std::string frame) = 0;
};

using StationLineOpener = std::function<std::unique_ptr<StationLine>(const StationLineSettings&)>;
// Fills bytes from the system's random source; false when it cannot.
using RandomSource = std::function<bool(uint8_t* bytes, size_t size)>;

// The TCP line on the platform's I/O loop, and the system's random source.
std::unique_ptr<StationLine> OpenStationSocket(const StationLineSettings& settings);
bool SystemRandom(uint8_t* bytes, size_t size);

}  // namespace dak
