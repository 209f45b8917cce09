// The station link as the operator meets it (LINK and LINKKEY in dak.cfg): every QSO
// logged here goes to the other positions as a "!SQ" message, what they send is logged as
// a link message from the TNC is, a "!TM" text can be typed (Alt+G), and the status row
// says whether the others are there. Lines wait in NAME.lnk until each position has them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "core/station/LinkQueue.h"
#include "formats/QsoRecord.h"
#include "platform/StationLine.h"

namespace dak {

struct StationPosition {
    std::string PeerId;
    std::string Name;       // its address
    uint64_t SentUpTo = 0;  // the last of our lines sent on this connection
};

struct InboundLine {
    int Connection = 0;
    std::string PeerId;
    bool PassOn = false;  // it came on a connection this position took: the rest get it too
    LinkFrame Frame;
};

struct StationLinkState {
    bool Configured = false;  // LINK and LINKKEY given, the line started
    bool Listening = false;   // some position connected to us: we pass lines on
    std::unique_ptr<StationLine> Line;
    LinkQueueState Queue;
    std::map<int, StationPosition> Positions;  // by connection, once past the handshake
    std::map<int, bool> Listener;              // by connection: whether we took it
    std::deque<InboundLine> Inbound;           // lines waiting for the entry fields
    std::string LastNotice;                    // told once until something changes
    std::string StatusShown;
    int IdleHandlerId = 0;
};

StationLinkState& StationLink();
void ResetStationLink();  // stops the line, forgets everything (tests)

// The queue file's name beside the log.
std::string LinkQueueFileName();

// Starts the link once the log is open; without LINK it does nothing, without LINKKEY it
// says so on the bottom row and stays off.
void StartStationLink();
void StopStationLink();
// The idle handler: events from the line, lines sent, the status cells.
bool StationLinkIdle();
// Handles one waiting line from another position (one message per pass, as LinkBuffer's
// are); true when another can be handled at once.
bool StationLinkPass();
// A QSO logged at this position (entry line, edit-mode insert) for the others.
void HandOverQso(const QsoRecord& record);
// The "!SQ" message a QSO goes out as.
std::string QsoLinkLine(const QsoRecord& record);
// Alt+G: a one-line box; its text goes to the others as "!TM".
void TextMessageBox();

// The status cells: row 1, columns 69..80, blank without LINK.
constexpr int StationStatusColumn = 69, StationStatusRow = 1, StationStatusWidth = 12;
std::string StationStatusText();
void DrawStationStatus(bool force);

}  // namespace dak
