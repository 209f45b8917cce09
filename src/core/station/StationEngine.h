// The station log's replication: every position holds the same QSOs with the same fields,
// whatever was logged, corrected, deleted or moved where, through cuts, crashes and late
// starts. The engine is pure: events go in (a change committed here, a frame from another
// position, a position come or gone, the time) and answers come out (frames to send,
// changes to commit to the log here); it touches no file and no socket, so a test drives a
// whole station of them.
//
// Identity and version. A QSO is known station-wide by the position it was logged at and
// its number there (QsoIdentity), kept in the identity side file NAME.qid beside the log,
// which also keeps the version of the QSO's last change (ChangeVersion: the change's UTC
// milliseconds, then the position that made it). A change made here takes a time past the
// version it changes, so it wins over everything it has seen even where the clocks differ.
//
// Settling. Every position holds, for each identity, the change with the greatest (version,
// value hash); the hash decides only between two values of one version, which only a crash
// between the side file and the log can give. Changes of one QSO made at two positions
// during a cut settle on the later one everywhere, without any talk. A delete is a change
// too (it wins or loses as any other); a band move is one change per QSO it moved, so the
// other positions' QSOs keep their bands. Two QSOs of one station on one band, made at two
// positions during a cut, are two identities: both kept, counted once in the score as a
// dupe is.
//
// Persisted where, synced when. A position's QSOs and their versions are its log and its
// identity side file: for every change, the side file's entry (which also keeps the record
// as it stood and its version) is written before the record, and both are synced before the
// change is reported committed (Committed, Applied); nothing is sent before that. A crash
// between the two leaves the record as it was, at the version it had. The station file NAME.lnk
// (StationFile.h) holds only this position's identity, the numbers it may have given, and the
// deletes (which no record shows): it is written whole and synced before a delete reaches the log,
// and before a number beyond the reserved ones is given. A damaged or missing station file costs
// the position its identity (it takes a new one, so no number is ever given twice) and the deletes
// whose lines were lost; what the others already have of those comes back to it; no QSO or
// correction is ever lost with it, since those live in the log.
//
// Frames and the catch-up (StationFrames.h). A change committed or applied here goes at
// once to every position connected, in a changes frame. When a connection comes up, and
// every SummaryEveryMs while it stays, each end sends a summary: the QSOs it holds and, for
// each of 256 buckets of identities, the XOR of the hashes of (identity, version, value).
// For each bucket that differs, each end sends its list of (identity, version, value hash);
// on the last part of a peer's list, it sends every change of that bucket the peer lacks or
// holds older. So a position that starts late, or comes back after a crash or an hour cut
// off, gets everything it lacks from any position that has it, whatever waited where, and
// nothing is kept about the other positions between runs.
//
// No loops. A change goes on to the other connections only when it changed what this
// position holds, and what a position holds only ever moves up the settling order, so a
// change crosses each connection at most once each way, in any shape of network: one
// listener, a chain, each to each, or two connections between the same two positions.
//
// What a received QSO must pass: the Check function (ReceivedCheck.h in the program). One
// that fails is held here for the others (this position passes it on and counts it in its
// summary) but not logged; the position that made the change is sent a refusal, which
// every position passes on once until it arrives.
//
// What the program must wire (the host):
//  - the socket: LINK's roles as written (`LINK :port` or `LINK listen ADDR:port` listens,
//    `LINK host:port` connects, never the other role on its own; several, as in
//    `LINK :7373 pc2:7373 pc3:7373`), on the I/O loop: a listener that cannot bind says so
//    and retries every few seconds, a connector rejoins within seconds; before the greeting,
//    connections limited per address and in total, each with a few seconds to finish it;
//    addresses shown as written. Each connection through its greeting is PeerUp, each frame
//    FrameIn, its end PeerDown; the answers' frames are sealed and sent on their connection.
//  - Tick about once a second.
//  - the commit path: at start, LoadEngine with the log's records matched to the side file
//    (MatchIdentities) and the station file; save the station file when StationFileDirty;
//    remove the records it names, and write the side file anew in step with the log
//    (with the entries it gives for records that had none) unless it was in step already. For a QSO
//    logged here (entry line, edit-mode insert) NewQso, for a correction EditQso, for a delete
//    DeleteQso, for a band move EditQso for each QSO moved: then StationFileNeeded (save it first
//    when true), the commit (side file entry, then record, synced), Committed. For each change in
//    an answer's Apply: the same steps, all of one answer in one batch with one sync, then Applied
//    with each change's result, before any event but another frame (the answers of frames that
//    follow one another may make one batch: a change handed out again while one of the same QSO
//    waits is the later of the two, and the host commits the one that wins); a delete of a QSO
//    the log does not hold saves the station file only; a change of one it does not hold appends
//    it. A commit that fails (a full disk) is reported so, and comes again later. A received
//    change's record keeps this position's memo number; the points and multiplier marks are
//    recalculated.
//  - the windows: after Applied, the log window, the score and the dupe sheet as after a QSO
//    of the entry line; Refused to the bottom row; StationRows for the station window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/station/StationFile.h"
#include "core/station/StationFrames.h"
#include "formats/IdentityFile.h"

namespace dak {

constexpr uint64_t SummaryEveryMs = 10000;
constexpr uint64_t StatusEveryMs = 5000;
constexpr uint64_t ReachableMs = 15000;  // a position heard within this is reachable now
constexpr uint32_t NumbersReserved = 100;

using QsoCheck = std::function<QsoRefusal(const QsoRecord&)>;

struct HeldQso {
    ChangeVersion Version;
    QsoValue Value;
    uint64_t Hash = 0;          // ValueHash(Value)
    bool Refused = false;       // held for the others, not in this log: it failed the check
    uint32_t DeletedCheck = 0;  // a delete: SharedRecordCheck of the record it removed
};

struct EnginePeer {
    uint64_t Position = 0;
    uint64_t SummaryMs = 0;                           // when the last summary went to it
    std::map<uint8_t, std::vector<ListEntry>> Lists;  // its lists being received, by bucket
};

struct PositionState {
    StationStatus Status;
    uint64_t HeardMs = 0;  // our clock when it was last heard
};

struct PendingChange {
    StationChange Change;
    int FromConnection = 0;
};

struct StationEngine {
    uint64_t OwnId = 0;
    uint32_t NextNumber = 1;
    uint32_t Reserved = 0;  // numbers below it may have been given; saved in the station file
    bool StationFileDirty = false;
    QsoCheck Check;
    std::map<QsoIdentity, HeldQso> Qsos;
    std::array<uint64_t, SummaryBuckets> Digest{};
    std::array<std::vector<QsoIdentity>, SummaryBuckets> Buckets;
    std::map<QsoIdentity, PendingChange> Pending;  // handed out to apply, not yet reported
    std::map<int, EnginePeer> Peers;               // by connection
    std::map<uint64_t, PositionState> Positions;   // every position heard of, this one too
    std::set<std::tuple<QsoIdentity, ChangeVersion, uint64_t>> RefusalsSeen;
    std::set<std::pair<uint64_t, uint64_t>> TextsSeen;  // by position and time
    uint64_t TextSentMs = 0;
    uint64_t StatusSentMs = 0;
};

struct OutFrame {
    int Connection = 0;
    std::string Bytes;
};

// A change made here refused at another position, for the operator.
struct RefusalNote {
    QsoIdentity Id;
    uint64_t At = 0;
    QsoRefusal Why = QsoRefusal::None;
    QsoRecord Record;  // the QSO as held here
};

struct EngineOutput {
    std::vector<OutFrame> Frames;
    std::vector<StationChange> Apply;  // to commit here, then report with Applied
    std::vector<RefusalNote> Refused;
    std::vector<StationText> Texts;  // from the other positions, for the operator
};

// An empty engine, with the check a QSO from another position must pass.
void StartEngine(StationEngine& e, QsoCheck check);

// A record of the log at start, with what MatchIdentities found for it.
struct LoadedQso {
    MatchedIdentity Match;
    QsoValue Value;
};
struct LoadResult {
    // Records that had no identity (a log from before, a side file lost): the entry to write
    // for each, by its place in the log; they count as logged here.
    std::vector<std::pair<size_t, StationChange>> Identify;
    // Records to remove from the log: the delete of one was cut short by a crash, or it is
    // a second copy of a QSO the log holds already.
    std::vector<size_t> Remove;
};
// The log as it stands, and the station file as read: its identity when the file is whole,
// else freshId (random, never 0), and the station file is then due to be saved.
LoadResult LoadEngine(StationEngine& e, const std::vector<LoadedQso>& log,
                      const StationFileContents& stationFile, uint64_t freshId, uint64_t nowMs);

// Changes made here, to commit and then report with Committed. False when the QSO is not
// held here (or, for an edit, already deleted).
StationChange NewQso(StationEngine& e, const QsoValue& value, uint64_t nowMs);
bool EditQso(StationEngine& e, const QsoIdentity& id, const QsoValue& value, uint64_t nowMs,
             StationChange& change);
bool DeleteQso(StationEngine& e, const QsoIdentity& id, uint64_t nowMs, StationChange& change);
// Whether the station file must be saved (e.OwnId, e.Reserved, StationFileDeletes) before
// the change is committed: it is a delete, it gave a number past the reserved ones, or the
// load left the file due.
bool StationFileNeeded(StationEngine& e, const StationChange& change);
// The deletes the station file holds, with change's if it is one.
std::vector<Tombstone> StationFileDeletes(const StationEngine& e, const StationChange* change);

EngineOutput Committed(StationEngine& e, const StationChange& change);
struct AppliedChange {
    StationChange Change;
    bool Ok = false;  // in the log now; false: not committed (it comes again later)
};
EngineOutput Applied(StationEngine& e, const std::vector<AppliedChange>& results);

EngineOutput PeerUp(StationEngine& e, int connection, uint64_t position, uint64_t nowMs);
void PeerDown(StationEngine& e, int connection);
EngineOutput FrameIn(StationEngine& e, int connection, std::string_view frame, uint64_t nowMs);
EngineOutput Tick(StationEngine& e, uint64_t nowMs);
// What this position works now (its entry line's band and mode), for the others' windows.
EngineOutput SetOwnStatus(StationEngine& e, uint8_t band, uint8_t mode, uint64_t nowMs);
// A text for every other position (printable ASCII, cut to TextMessageLimit), sent to the
// positions connected now; each passes it on once.
EngineOutput SendText(StationEngine& e, const std::string& text, uint64_t nowMs);

// The summary's digests computed afresh from what is held (the engine keeps them as it goes).
std::array<uint64_t, SummaryBuckets> DigestOf(const std::map<QsoIdentity, HeldQso>& held);

// The settling order: whether a (version, hash) wins over another.
bool Wins(const ChangeVersion& a, uint64_t hashA, const ChangeVersion& b, uint64_t hashB);
uint8_t BucketOf(const QsoIdentity& id);

// The station window: every position known, with its band, mode, QSO count and the time of
// its last QSO (of those held here), and whether it is reachable now.
struct StationRow {
    uint64_t Position = 0;
    bool Own = false;
    bool StatusKnown = false;  // it has said what it works
    uint8_t Band = 0, Mode = 0;
    size_t Qsos = 0;
    QsoRecord Last{};  // its last QSO by UTC date and time; Month 0 when it has none
    bool Reachable = false;
};
std::vector<StationRow> StationRows(const StationEngine& e, uint64_t nowMs);

}  // namespace dak
