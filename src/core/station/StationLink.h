// The station log as a position meets it (LINK and LINKKEY in dak.cfg): the host of the
// replication engine (StationEngine.h). Every change of the log made here takes its identity
// and version from the engine before it is written, and goes to the other positions once the
// commit path has it in the log; what the others send is checked and committed here through
// the same path, a batch at a time, between keys of the entry fields. A text can be typed for
// the others (Alt+G); row 1 says whether they are there, the station window (Alt+Q) who they
// are and what they hold.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log/LogCommit.h"
#include "core/station/StationEngine.h"
#include "formats/QsoRecord.h"
#include "platform/StationLine.h"

namespace dak {

struct StationConnection {
    uint64_t Position = 0;
    std::string Name;  // as the operator knows it: the address written in LINK, or the peer's
};

struct StationLinkState {
    bool Configured = false;  // LINK and LINKKEY given, the engine loaded, the line started
    std::unique_ptr<StationLine> Line;
    StationEngine Engine;
    std::map<int, StationConnection> Connections;  // by connection, once through the greeting
    std::map<uint64_t, std::string> Names;         // every position met, by the name last seen
    std::deque<StationEvent> Waiting;              // events for the entry fields' pass
    std::vector<StationChange> Apply;              // changes to commit at the next pass
    std::vector<StationChange> Prepared;           // made here, written, not yet committed
    std::map<std::string, std::string> Told;       // what each place last told the operator
    std::string StatusShown;
    uint64_t TickedMs = 0;  // the monotonic clock when the engine was last told the time
    uint8_t StatusBand = 0xFF, StatusMode = 0xFF;  // what the others were last told we work
    int IdleHandlerId = 0;
};

StationLinkState& StationLink();
void ResetStationLink();  // stops the line, forgets everything (tests)

// The station file beside the log (NAME.lnk, StationFile.h).
std::string StationFileName();

// Starts the link once the log is loaded: the engine learns the log and the station file,
// the QSOs that had no identity get one, what a crash left half done is finished, and the
// line opens. Without LINK it does nothing; without LINKKEY it says so and stays off.
void StartStationLink();
void StopStationLink();
// The idle handler: events from the line, the engine's clock, the status cells.
bool StationLinkIdle();
// One pass of the entry fields: the events waiting, up to one batch of changes committed;
// true when more waits. Nothing is committed in edit mode: it waits until edit mode ends.
bool StationLinkPass();

// The commit path's side (LogCommit.cpp). A change made here (the entry line, edit mode, a
// link message of the TNC) gets its identity and version before it is written, the station
// file saved first where the change needs it; once it is in the log, StationCommitted tells
// the others. Without the link: no identity, nothing told.
void StationChangeBegins();
QsoNodeIdentity StationNewQso(const QsoRecord& record, uint32_t hz);
QsoNodeIdentity StationEditQso(const QsoNode& old, const QsoRecord& record, uint32_t hz);
void StationDeleteQso(const QsoNode& gone);
void StationCommitted(const LogChange& change);

// Alt+G: a one-line box; its text goes to the other positions (or as "!TM" over the TNC).
void TextMessageBox();
// Alt+Q: the station window.
void ShowStationWindow();

// The status cells: row 1, columns 69..80, blank without LINK.
constexpr int StationStatusColumn = 69, StationStatusRow = 1, StationStatusWidth = 12;
std::string StationStatusText();
void DrawStationStatus(bool force);

// What a position is called on the screen: the name of its connection, or its id's last
// eight digits.
std::string PositionName(uint64_t position);

}  // namespace dak
