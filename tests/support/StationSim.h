// A station of logging positions in one test program: each position is the engine with a
// host that commits changes as the program must (the side file's entry before the record,
// the station file before a delete), whose files are byte strings that a crash can cut
// between any two writes, joined by connections whose frames the test delivers, delays,
// cuts and drops, or (Sockets) by the real station line over TCP on 127.0.0.1, each
// connection through a forwarder the test cuts. What each position acknowledged (a change in
// its log) is kept, so a test can say what every log must hold in the end.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/station/StationEngine.h"
#include "platform/StationLine.h"
#include "platform/StationLinkCodec.h"
#include "support/LinkProxy.h"
#include "support/TestLoop.h"
#include "support/TestPlatform.h"

namespace dak::test {

struct SimFiles {
    std::string Log;   // 27-byte records
    std::string Side;  // the identity side file
    std::string Hz;    // 4 bytes a record: the frequency side file, as simple as it can be
};

struct SimPosition {
    int Index = 0;
    bool Up = false;
    bool Started = false;  // has run at least once
    std::string StationPath;
    SimFiles Files;
    StationEngine Engine;
    std::vector<QsoIdentity> Ids;  // each record's identity, as the side file gives it
    uint64_t LastId = 0;           // its identity in its last run
    // With sockets: its line, the port it listens on, its connections through the greeting.
    std::unique_ptr<StationLine> Line;
    int Port = 0;
};

struct SimLink {
    int A = 0, B = 0;  // the two positions: A listens, B connects
    bool Up = false;
    int ConnA = 0, ConnB = 0;          // the connection's number at A and at B
    std::deque<std::string> ToA, ToB;  // frames in flight (sealed when the station seals)
    std::shared_ptr<StationLinkCodec> CodecA, CodecB;
    std::shared_ptr<LinkProxy> Proxy;  // with sockets: B reaches A through it
};

// A change some position reported committed: it is in that position's log.
struct Acknowledged {
    StationChange Change;
    int At = 0;
};

struct SimStation {
    // sockets: every connection a real one, through the station line on 127.0.0.1.
    explicit SimStation(int positions, uint64_t seed, bool sockets = false);
    ~SimStation();

    std::mt19937_64 Random;
    uint64_t NowMs = 1'700'000'000'000ull;
    std::vector<int64_t> SkewMs;  // each position's clock against the true time
    std::vector<SimPosition> Positions;
    std::vector<SimLink> Links;
    std::vector<Acknowledged> Acked;
    double CrashChance = 0;  // before each write of a file
    // What a position's received QSOs must pass (empty: all pass).
    std::function<QsoRefusal(int position, const QsoRecord&)> Check;
    int CrashAtWrite = 0;  // the write (counted in Writes) before which a crash comes, 0 none
    std::map<char, int> Delivered;  // frames delivered, by kind
    // Every frame sealed by the link codec of its connection and opened at the other end, as
    // on the wire; a frame that fails its check closes the connection.
    bool Sealed = false;
    std::vector<LinkFailure> Closed;    // why connections were closed by their checks
    std::vector<RefusalNote> Refusals;  // told to the operators
    int NextConnection = 1;
    int Writes = 0, Crashes = 0;
    TempDir Dir;
    bool Sockets = false;
    std::unique_ptr<TestLoop> Loop;  // the lines' loop, its clock driven by Pump

    uint64_t ClockOf(int p) const;
    void Link(int a, int b);  // a connection (down until both ends are up and Join)
    void Start(int p);        // the position starts from its files
    void Kill(int p);         // ended at once: whatever was not written is gone
    void Cut(size_t link);
    void Join(size_t link);  // the connection comes up if both ends run
    void JoinAll();
    // Damages the station file: cut short, a byte changed, or removed. The deletes only it
    // held, which no other position's files hold, are then no longer owed.
    void DamageStationFile(int p, int how);

    // What an operator does at a position; false when the position crashed doing it.
    bool LogQso(int p, const QsoRecord& record, uint32_t hz, int insertAt = -1);
    bool Edit(int p, size_t index, const QsoRecord& record);
    bool Delete(int p, size_t index);
    bool MoveBand(int p, size_t from, uint8_t band);

    // Delivers one frame in flight (a random one), or n, or until none is left.
    bool DeliverOne();
    void Deliver(int n);
    void Settle();
    void Tick(uint64_t ms);

    // Every position up, joined, and quiet after the catch-up.
    void Converge();
    // With sockets: the lines' events handed to the engines for a while; until quiet, every
    // connection that can be up through its greeting and nothing more coming in, when settle.
    void Pump(int rounds, bool settle = false);
    // Whether every connection that can be up is (with sockets, both ends through the greeting).
    bool AllJoined() const;

    // The log of a position as identity -> record, from its files.
    std::map<QsoIdentity, QsoValue> LogOf(int p) const;
    // What every log must hold: for each identity, the latest change acknowledged anywhere.
    std::map<QsoIdentity, QsoValue> Expected() const;

  private:
    void Handle(int p, EngineOutput out);
    bool Commit(int p, const StationChange& c, int insertAt);
    bool Step(int p);
    void Send(int p, int connection, std::string frame);
    void OpenLine(int p);
    bool TakeLineEvents(int p);
    // Changes of a QSO no file holds any more: its delete went with a damaged station file.
    struct LostChanges {
        QsoIdentity Id;
        ChangeVersion After, UpTo;  // the versions after the first, up to the second,
        size_t AckedBefore = 0;     // of the changes acknowledged before it was lost
    };
    std::vector<LostChanges> Lost;
};

// The station key every sealed connection of a SimStation uses.
const LinkKey& SimStationKey();

// The station's score from one log: each station once per band (a dupe counts once), three
// points a QSO, each exchange once per band as its multiplier.
int64_t ScoreOf(const std::map<QsoIdentity, QsoValue>& log);

}  // namespace dak::test
