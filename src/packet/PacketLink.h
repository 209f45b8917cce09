// The packet-cluster link as the rest of the logger calls it: the TNC's port opened at
// start, received bytes collected into the TerminalRing and assembled into lines whenever
// the program waits, lines sent to the TNC.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/LineCapture.h"

namespace dak {

constexpr size_t TerminalRingSize = 10241;

struct SavedTerminalState {
    bool Exists = false;
    std::vector<uint8_t> Area;
    uint8_t CursorColumn = 1, CursorRow = 1, Attribute = 0;
};

struct PacketLinkState {
    // Received bytes, kept for the terminal; the oldest are overwritten, never refused.
    std::array<uint8_t, TerminalRingSize> TerminalRing{};
    uint16_t WriteIndex = 0, ParseIndex = 0, DisplayIndex = 0;
    uint64_t ReceivedBytes = 0;  // every byte the ring has taken since the link started
    LineCaptureState Lines;
    SavedTerminalState SavedTerminal;
    int Port = 1;  // the TNC's port, 1 or 2
    int BaudCode = 4;
    bool Started = false;  // the port is open and served
    bool Named = false;    // dak.cfg named a TNC: without one no port is ever opened
    std::string Notice;    // why the link could not start; empty when it runs
    bool LocalClockShown = false;
    int LastClockSecond = -1;  // the second the local clock shows, -1 before the first
    int IdleHandlerId = 0;
    std::string MarkShown;  // what the link's cell on the main screen shows
};

PacketLinkState& PacketLink();
// Gives the port back and forgets everything received (the tests' fresh start).
void ResetPacketLink();

// What PacketInit opens: the port number and speed, the device or cluster address TNC
// gave (empty for the numbered port), the call a cluster's login is answered with, and
// where link messages go.
struct PacketLinkSetup {
    int Port = 1;  // 0 with an empty Device: no TNC named, so no link
    int BaudCode = 4;
    std::string Device;
    std::string LoginCall;
    bool LocalClockShown = false;
    std::function<void(std::string_view)> LinkSink;
    // Where spot lines go besides the spots list (the band map's table).
    std::function<void(std::string_view)> SpotSink;
    // The serial device that keys the transmitter, if any: the TNC link never opens it,
    // since opening a serial device raises its DTR line, which would key the transmitter.
    std::string KeyingDevice;
};

// Empties the rings and lists and opens the TNC's port at 8 data bits, no parity, 1 stop
// bit. A port that cannot be opened leaves the link down and says why in Notice; the
// program runs on without it. Without a TNC named nothing is opened (opening a serial
// device raises DTR and RTS, which may key whatever hangs on it) and Notice says so.
void PacketInit(const PacketLinkSetup& setup);
void InstallIdleHook();
void RemoveIdleHook();
// Moves every received byte into the TerminalRing, assembles lines and refreshes the local
// clock; true when it did any of that.
bool PacketIdleHook();
// The link's cell on the main screen (row 3, columns 59..65): "no TNC" (a serial TNC) or
// "no DXC" (a telnet cluster) in red while a named link cannot be opened or is lost, blank
// while it runs or when none is named. Drawn only when it changes; true when it was.
bool ShowLinkMark();
// The main screen was drawn afresh: the cell is drawn again at the next ShowLinkMark.
void ForgetLinkMark();

// Sends one line to the TNC, ended by a carriage return.
void SendTncLine(std::string_view line);
// Sends text to the TNC as it stands, its line ends included.
void SendTncText(std::string_view text);
// Puts text into the terminal as if received, for the operator to read there; it is not
// taken as a spot, an announcement or a link message.
void ShowInTerminal(std::string_view text);

}  // namespace dak
