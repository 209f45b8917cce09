#include "support/StationSim.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "formats/QsoKeys.h"
#include "platform/StationLinkCodec.h"
#include "support/Loopback.h"

namespace dak::test {

namespace {
std::vector<QsoRecord> RecordsOf(const SimFiles& f) {
    std::vector<QsoRecord> out;
    for (size_t at = 0; at + QsoRecord::Size <= f.Log.size(); at += QsoRecord::Size)
        out.push_back(QsoRecord::Decode(reinterpret_cast<const uint8_t*>(f.Log.data() + at)));
    return out;
}

uint32_t HzAt(const SimFiles& f, size_t i) {
    if ((i + 1) * 4 > f.Hz.size()) return 0;
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(f.Hz[i * 4 + k])) << (8 * k);
    return v;
}

std::string HzBytes(uint32_t hz) {
    std::string s;
    for (int k = 0; k < 4; ++k) s += static_cast<char>(hz >> (8 * k) & 0xFF);
    return s;
}

std::string RecordBytes(const QsoRecord& r) {
    QsoRecord::Bytes b = r.Encode();
    return {b.begin(), b.end()};
}

std::string EntryBytes(const QsoRecord& r, const StationChange& c) {
    IdentityBytes b = EncodeIdentity(r, {c.Id, c.Version});
    return {b.begin(), b.end()};
}

void Save(const SimPosition& s) {
    IoFailure failure;
    ASSERT_TRUE(SaveStationFile(s.StationPath, s.Engine.OwnId, s.Engine.Reserved,
                                StationFileDeletes(s.Engine, nullptr), failure));
}
}  // namespace

const LinkKey& SimStationKey() {
    static const LinkKey key = [] {
        LinkKey k{};
        EXPECT_TRUE(HashLinkKey("the station's key", k));
        return k;
    }();
    return key;
}

SimStation::SimStation(int positions, uint64_t seed, bool sockets)
    : Random(seed), Sockets(sockets) {
    std::uniform_int_distribution<int64_t> skew(-3000, 3000);
    if (Sockets) Loop = std::make_unique<TestLoop>(TestLoop::Time::Driven);
    for (int i = 0; i < positions; ++i) {
        SimPosition p;
        p.Index = i;
        p.StationPath = Dir.Path() + "/P" + std::to_string(i) + ".lnk";
        if (Sockets) {
            int fd = ListenOnLoopback(1, p.Port);
            close(fd);
        }
        Positions.push_back(std::move(p));
        SkewMs.push_back(skew(Random));
    }
}

SimStation::~SimStation() {
    for (auto& p : Positions) {
        if (p.Line) p.Line->Stop();
        p.Line.reset();
    }
    Links.clear();
}

void SimStation::OpenLine(int p) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    StationLineSettings line;
    bool listens = false;
    for (const auto& l : Links) {
        if (l.A == p && !listens) {
            listens = true;
            line.Endpoints.push_back({true, "127.0.0.1", std::to_string(s.Port), "listen"});
        }
        if (l.B == p) {
            std::string port = std::to_string(l.Proxy->Port());
            line.Endpoints.push_back({false, "127.0.0.1", port, "127.0.0.1:" + port});
        }
    }
    if (line.Endpoints.empty()) return;
    line.StationKey = SimStationKey();
    line.OwnId = PositionText(s.Engine.OwnId);
    s.Line = OpenStationSocket(line);
    std::string error;
    EXPECT_TRUE(s.Line && s.Line->Start(error)) << error;
}

// The line's events to the engine; false when there were none.
bool SimStation::TakeLineEvents(int p) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (!s.Up || !s.Line) return false;
    std::vector<StationEvent> events;
    s.Line->TakeEvents(events);
    for (const auto& e : events) {
        if (!s.Up) break;  // it crashed committing
        switch (e.Type) {
            case StationEvent::Kind::Up: {
                uint64_t position = 0;
                EXPECT_TRUE(ParsePosition(e.PeerId, position));
                Handle(p, PeerUp(s.Engine, e.Connection, position, ClockOf(p)));
                break;
            }
            case StationEvent::Kind::Down:
                if (e.Failure != LinkFailure::None) Closed.push_back(e.Failure);
                PeerDown(s.Engine, e.Connection);
                break;
            case StationEvent::Kind::Frame:
                if (!e.Frame.empty()) ++Delivered[e.Frame[0]];
                Handle(p, FrameIn(s.Engine, e.Connection, e.Frame, ClockOf(p)));
                break;
            case StationEvent::Kind::Refused:
                Closed.push_back(e.Failure);
                break;
            case StationEvent::Kind::Notice:
                break;
        }
    }
    return !events.empty();
}

bool SimStation::AllJoined() const {
    for (const auto& s : Positions) {
        if (!s.Up) continue;
        size_t expected = 0;
        for (const auto& l : Links) {
            bool end = l.A == s.Index || l.B == s.Index;
            expected += end && l.Up && Positions[static_cast<size_t>(l.A)].Up &&
                        Positions[static_cast<size_t>(l.B)].Up;
        }
        if (s.Engine.Peers.size() != expected) return false;
    }
    return true;
}

void SimStation::Pump(int rounds, bool settle) {
    // Quiet: nothing came for a while in real time too, for the loopback's own delivery.
    using Clock = std::chrono::steady_clock;
    constexpr auto QuietFor = std::chrono::milliseconds(60);
    int quiet = 0;
    auto lastHeard = Clock::now();
    for (int round = 0;; ++round) {
        bool any = false;
        for (auto& s : Positions) any = TakeLineEvents(s.Index) || any;
        if (any) {
            quiet = 0;
            lastHeard = Clock::now();
        } else {
            // The lines' clock moves on while nothing comes: the connectors try again.
            ++quiet;
            Loop->Advance(100);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (!settle && round + 1 >= rounds) return;
        if (settle && quiet >= 20 && Clock::now() - lastHeard >= QuietFor && AllJoined()) return;
        if (round > 200000) {
            ADD_FAILURE() << "the station never settles";
            return;
        }
    }
}

uint64_t SimStation::ClockOf(int p) const {
    return static_cast<uint64_t>(static_cast<int64_t>(NowMs) + SkewMs[static_cast<size_t>(p)]);
}

void SimStation::Link(int a, int b) {
    SimLink link;
    link.A = a;
    link.B = b;
    if (Sockets) {
        link.Proxy =
            std::make_shared<LinkProxy>(Loop->Loop(), Positions[static_cast<size_t>(a)].Port);
        link.Proxy->Refuse(true);  // until it is joined
    }
    Links.push_back(link);
}

void SimStation::Start(int p) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (s.Up) return;
    std::vector<QsoRecord> records = RecordsOf(s.Files);
    std::vector<MatchedIdentity> matched = MatchIdentities(records, s.Files.Side);
    std::vector<LoadedQso> log;
    for (size_t i = 0; i < records.size(); ++i)
        log.push_back({matched[i], {false, records[i], HzAt(s.Files, i)}});
    uint64_t fresh = 0;
    while (fresh == 0) fresh = Random();
    StartEngine(s.Engine,
                [this, p](const QsoRecord& r) { return Check ? Check(p, r) : QsoRefusal::None; });
    LoadResult r = LoadEngine(s.Engine, log, ReadStationFile(s.StationPath), fresh, ClockOf(p));
    EXPECT_TRUE(r.Identify.empty()) << "position " << p << ": a record lost its identity";
    s.Ids.clear();
    for (const auto& m : matched) s.Ids.push_back(m.Entry.Id);
    s.Up = true;
    s.Started = true;
    s.LastId = s.Engine.OwnId;
    if (s.Engine.StationFileDirty) {
        Save(s);
        s.Engine.StationFileDirty = false;
    }
    if (Sockets) OpenLine(p);
    // What a crash left undone: the deletes finished, and the side file written in step with
    // the log again (a stale entry keeps its identity, its version unknown).
    bool inStep = r.Remove.empty() && s.Files.Side.size() == records.size() * IdentityEntrySize;
    for (size_t i = 0; i < matched.size() && inStep; ++i) {
        inStep = matched[i].How == IdentityMatch::Fits &&
                 IdentityFits(records[i], reinterpret_cast<const uint8_t*>(s.Files.Side.data()) +
                                              i * IdentityEntrySize);
    }
    if (inStep) return;
    SimFiles rebuilt;
    s.Ids.clear();
    size_t next = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (next < r.Remove.size() && r.Remove[next] == i) {
            ++next;
            continue;
        }
        rebuilt.Log += RecordBytes(records[i]);
        rebuilt.Hz += HzBytes(HzAt(s.Files, i));
        StationChange c{matched[i].Entry.Id, matched[i].Entry.Version, {}};
        rebuilt.Side += EntryBytes(records[i], c);
        s.Ids.push_back(c.Id);
    }
    s.Files = rebuilt;
}

void SimStation::Kill(int p) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (!s.Up) return;
    s.Up = false;
    for (size_t l = 0; l < Links.size(); ++l) {
        if (Links[l].A == p || Links[l].B == p) Cut(l);
    }
    if (s.Line) s.Line->Stop();
    s.Line.reset();
    s.Engine = StationEngine{};
}

void SimStation::Cut(size_t l) {
    SimLink& link = Links[l];
    if (!link.Up) return;
    link.Up = false;
    if (Sockets) {
        // The ends learn it from their lines.
        link.Proxy->Refuse(true);
        link.Proxy->Cut();
        return;
    }
    link.ToA.clear();
    link.ToB.clear();
    if (Positions[static_cast<size_t>(link.A)].Up)
        PeerDown(Positions[static_cast<size_t>(link.A)].Engine, link.ConnA);
    if (Positions[static_cast<size_t>(link.B)].Up)
        PeerDown(Positions[static_cast<size_t>(link.B)].Engine, link.ConnB);
}

void SimStation::Join(size_t l) {
    SimLink& link = Links[l];
    SimPosition& a = Positions[static_cast<size_t>(link.A)];
    SimPosition& b = Positions[static_cast<size_t>(link.B)];
    if (link.Up || !a.Up || !b.Up) return;
    link.Up = true;
    if (Sockets) {
        // The connecting end comes through by itself, after its pause.
        link.Proxy->Refuse(false);
        return;
    }
    link.ConnA = NextConnection++;
    link.ConnB = NextConnection++;
    if (Sealed) {
        LinkNonce na{}, nb{};
        for (auto& x : na) x = static_cast<uint8_t>(Random());
        for (auto& x : nb) x = static_cast<uint8_t>(Random());
        link.CodecA = std::make_shared<StationLinkCodec>(LinkRole::Listener, SimStationKey(),
                                                         PositionText(a.Engine.OwnId), na);
        link.CodecB = std::make_shared<StationLinkCodec>(LinkRole::Connector, SimStationKey(),
                                                         PositionText(b.Engine.OwnId), nb);
        std::vector<std::string> none;
        std::string toB = link.CodecA->Greeting(), toA = link.CodecB->Greeting();
        for (int round = 0; round < 4; ++round) {
            std::string outA, outB;
            link.CodecA->Feed(reinterpret_cast<const uint8_t*>(toA.data()), toA.size(), none, outA);
            link.CodecB->Feed(reinterpret_cast<const uint8_t*>(toB.data()), toB.size(), none, outB);
            toA = outB;
            toB = outA;
        }
        EXPECT_TRUE(link.CodecA->Ready() && link.CodecB->Ready());
        EXPECT_EQ(link.CodecA->PeerId(), PositionText(b.Engine.OwnId));
    }
    uint64_t idA = a.Engine.OwnId, idB = b.Engine.OwnId;
    Handle(link.A, PeerUp(a.Engine, link.ConnA, idB, ClockOf(link.A)));
    if (link.Up && b.Up) Handle(link.B, PeerUp(b.Engine, link.ConnB, idA, ClockOf(link.B)));
}

void SimStation::JoinAll() {
    for (size_t l = 0; l < Links.size(); ++l) Join(l);
}

void SimStation::DamageStationFile(int p, int how) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    StationFileContents before = ReadStationFile(s.StationPath);
    if (!before.Found) return;
    std::string bytes = ReadFile(s.StationPath);
    if (how == 0 && !bytes.empty()) {
        WriteFile(s.StationPath, bytes.substr(0, Random() % bytes.size()));
    } else if (how == 1 && !bytes.empty()) {
        bytes[Random() % bytes.size()] ^= static_cast<char>(1 + Random() % 255);
        WriteFile(s.StationPath, bytes);
    } else {
        std::remove(s.StationPath.c_str());
    }
    StationFileContents after = ReadStationFile(s.StationPath);
    for (const auto& t : before.Deleted) {
        if (std::find(after.Deleted.begin(), after.Deleted.end(), t) != after.Deleted.end())
            continue;
        // Lost here. The delete is still owed if another position's files hold it or a later
        // change; else the QSO ends as the latest version any files still hold (a record or
        // a delete), and what this position alone had of it after that went with it.
        ChangeVersion held{};
        bool later = false;
        for (const auto& q : Positions) {
            if (q.Index == p) continue;
            for (const auto& u : ReadStationFile(q.StationPath).Deleted) {
                if (u.Id != t.Id) continue;
                later = later || u.Version >= t.Version;
                held = std::max(held, u.Version);
            }
            std::vector<MatchedIdentity> m = MatchIdentities(RecordsOf(q.Files), q.Files.Side);
            for (const auto& e : m) {
                if (e.Entry.Id != t.Id) continue;
                later = later || e.Entry.Version >= t.Version;
                held = std::max(held, e.Entry.Version);
            }
        }
        if (!later) Lost.push_back({t.Id, held, t.Version, Acked.size()});
    }
}

bool SimStation::Step(int p) {
    ++Writes;
    if (Writes == CrashAtWrite ||
        std::uniform_real_distribution<double>(0, 1)(Random) < CrashChance) {
        ++Crashes;
        Kill(p);
        return false;
    }
    return true;
}

bool SimStation::Commit(int p, const StationChange& c, int insertAt) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (StationFileNeeded(s.Engine, c)) {
        if (!Step(p)) return false;
        IoFailure failure;
        EXPECT_TRUE(SaveStationFile(s.StationPath, s.Engine.OwnId, s.Engine.Reserved,
                                    StationFileDeletes(s.Engine, &c), failure));
    }
    auto found = std::find(s.Ids.begin(), s.Ids.end(), c.Id);
    const size_t count = s.Ids.size();
    const size_t at = static_cast<size_t>(found - s.Ids.begin());
    if (c.Value.Deleted) {
        if (found == s.Ids.end()) return true;
        if (!Step(p)) return false;
        s.Files.Side.erase(at * IdentityEntrySize, IdentityEntrySize);
        if (!Step(p)) return false;
        s.Files.Log.erase(at * QsoRecord::Size, QsoRecord::Size);
        s.Files.Hz.erase(at * 4, 4);
        s.Ids.erase(found);
        return true;
    }
    QsoRecord record = c.Value.Record;
    record.Points = 3;
    if (found != s.Ids.end()) {
        // The entry remembers the record as it stands, so a crash before the record is
        // written leaves it with the version it has.
        QsoRecord old = RecordsOf(s.Files)[at];
        const auto* entry =
            reinterpret_cast<const uint8_t*>(s.Files.Side.data()) + at * IdentityEntrySize;
        ChangeVersion oldVersion = IdentityFits(old, entry)         ? DecodeIdentity(entry).Version
                                   : IdentityFitsBefore(old, entry) ? VersionBefore(entry)
                                                                    : ChangeVersion{};
        IdentityBytes b = EncodeIdentity(record, {c.Id, c.Version}, &old, oldVersion);
        if (!Step(p)) return false;
        s.Files.Side.replace(at * IdentityEntrySize, IdentityEntrySize,
                             std::string(b.begin(), b.end()));
        if (!Step(p)) return false;
        s.Files.Log.replace(at * QsoRecord::Size, QsoRecord::Size, RecordBytes(record));
        s.Files.Hz.replace(at * 4, 4, HzBytes(c.Value.Hz));
        return true;
    }
    size_t where = insertAt < 0 || static_cast<size_t>(insertAt) > count
                       ? count
                       : static_cast<size_t>(insertAt);
    if (!Step(p)) return false;
    s.Files.Side.insert(where * IdentityEntrySize, EntryBytes(record, c));
    if (!Step(p)) return false;
    s.Files.Log.insert(where * QsoRecord::Size, RecordBytes(record));
    s.Files.Hz.insert(where * 4, HzBytes(c.Value.Hz));
    s.Ids.insert(s.Ids.begin() + static_cast<ptrdiff_t>(where), c.Id);
    return true;
}

void SimStation::Send(int p, int connection, std::string frame) {
    EXPECT_LE(frame.size(), LinkFrameLimit);
    if (Sockets) {
        SimPosition& s = Positions[static_cast<size_t>(p)];
        if (s.Line) s.Line->Send(connection, std::move(frame));
        return;
    }
    for (auto& link : Links) {
        if (!link.Up) continue;
        bool fromA = link.A == p && link.ConnA == connection;
        bool fromB = link.B == p && link.ConnB == connection;
        if (!fromA && !fromB) continue;
        if (Sealed) frame = (fromA ? link.CodecA : link.CodecB)->Seal(frame);
        (fromA ? link.ToB : link.ToA).push_back(std::move(frame));
        return;
    }
}

void SimStation::Handle(int p, EngineOutput out) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (!s.Up) return;
    for (auto& f : out.Frames) Send(p, f.Connection, std::move(f.Bytes));
    for (auto& r : out.Refused) Refusals.push_back(r);
    if (out.Apply.empty()) return;
    std::vector<AppliedChange> results;
    for (const auto& c : out.Apply) {
        bool ok = Commit(p, c, -1);
        if (!s.Up) return;  // it crashed committing: the engine is gone with it
        results.push_back({c, ok});
        if (ok) Acked.push_back({c, p});
    }
    Handle(p, Applied(s.Engine, results));
}

bool SimStation::LogQso(int p, const QsoRecord& record, uint32_t hz, int insertAt) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (!s.Up) return false;
    StationChange c = NewQso(s.Engine, {false, record, hz}, ClockOf(p));
    if (!Commit(p, c, insertAt)) return false;
    Acked.push_back({c, p});
    Handle(p, Committed(s.Engine, c));
    return true;
}

bool SimStation::Edit(int p, size_t index, const QsoRecord& record) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (!s.Up || index >= s.Ids.size()) return false;
    StationChange c;
    if (!EditQso(s.Engine, s.Ids[index], {false, record, HzAt(s.Files, index)}, ClockOf(p), c))
        return true;
    if (!Commit(p, c, -1)) return false;
    Acked.push_back({c, p});
    Handle(p, Committed(s.Engine, c));
    return s.Up;
}

bool SimStation::Delete(int p, size_t index) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    if (!s.Up || index >= s.Ids.size()) return false;
    StationChange c;
    if (!DeleteQso(s.Engine, s.Ids[index], ClockOf(p), c)) return true;
    if (!Commit(p, c, -1)) return false;
    Acked.push_back({c, p});
    Handle(p, Committed(s.Engine, c));
    return s.Up;
}

bool SimStation::MoveBand(int p, size_t from, uint8_t band) {
    SimPosition& s = Positions[static_cast<size_t>(p)];
    // The QSO and every one after it at this position, and no other.
    for (size_t i = from; s.Up && i < s.Ids.size(); ++i) {
        QsoRecord r = RecordsOf(s.Files)[i];
        r.Band = band;
        if (!Edit(p, i, r)) return false;
    }
    return s.Up;
}

bool SimStation::DeliverOne() {
    if (Sockets) {
        bool any = false;
        for (auto& s : Positions) any = TakeLineEvents(s.Index) || any;
        return any;
    }
    std::vector<std::pair<size_t, bool>> ready;
    for (size_t l = 0; l < Links.size(); ++l) {
        if (!Links[l].Up) continue;
        if (!Links[l].ToA.empty()) ready.push_back({l, true});
        if (!Links[l].ToB.empty()) ready.push_back({l, false});
    }
    if (ready.empty()) return false;
    auto [l, toA] = ready[Random() % ready.size()];
    SimLink& link = Links[l];
    std::deque<std::string>& q = toA ? link.ToA : link.ToB;
    std::string frame = std::move(q.front());
    q.pop_front();
    int p = toA ? link.A : link.B;
    int connection = toA ? link.ConnA : link.ConnB;
    std::vector<std::string> frames;
    bool failed = false;
    if (!Sealed) {
        frames.push_back(std::move(frame));
    } else {
        StationLinkCodec& codec = *(toA ? link.CodecA : link.CodecB);
        std::string out;
        // What checked before a failure is real, and is taken; then the connection goes.
        failed =
            !codec.Feed(reinterpret_cast<const uint8_t*>(frame.data()), frame.size(), frames, out);
        if (failed) Closed.push_back(codec.Failure());
    }
    for (const auto& f : frames) {
        if (!Positions[static_cast<size_t>(p)].Up || !link.Up) break;
        if (!f.empty()) ++Delivered[f[0]];
        Handle(p, FrameIn(Positions[static_cast<size_t>(p)].Engine, connection, f, ClockOf(p)));
    }
    if (failed) Cut(l);
    return true;
}

void SimStation::Deliver(int n) {
    if (Sockets) return Pump(n);
    for (int i = 0; i < n && DeliverOne(); ++i) {
    }
}

void SimStation::Settle() {
    if (Sockets) return Pump(0, true);
    // A station of a few positions settles in far fewer frames; more would be a loop.
    int frames = 0;
    while (DeliverOne()) {
        if (++frames > 2'000'000) {
            ADD_FAILURE() << "the frames never stop: a loop";
            return;
        }
    }
}

void SimStation::Tick(uint64_t ms) {
    NowMs += ms;
    for (auto& s : Positions) {
        if (s.Up) Handle(s.Index, dak::Tick(s.Engine, ClockOf(s.Index)));
    }
}

void SimStation::Converge() {
    CrashChance = 0;
    CrashAtWrite = 0;
    for (auto& s : Positions) Start(s.Index);
    JoinAll();
    Settle();
    for (int round = 0; round < 3; ++round) {
        Tick(SummaryEveryMs);
        Settle();
    }
}

std::map<QsoIdentity, QsoValue> SimStation::LogOf(int p) const {
    const SimPosition& s = Positions[static_cast<size_t>(p)];
    std::vector<QsoRecord> records = RecordsOf(s.Files);
    std::vector<MatchedIdentity> m = MatchIdentities(records, s.Files.Side);
    std::map<QsoIdentity, QsoValue> out;
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_NE(m[i].How, IdentityMatch::None) << "position " << p << " record " << i;
        bool fresh =
            out.emplace(m[i].Entry.Id, SharedValue({false, records[i], HzAt(s.Files, i)})).second;
        EXPECT_TRUE(fresh) << "position " << p << " holds a QSO twice";
    }
    return out;
}

std::map<QsoIdentity, QsoValue> SimStation::Expected() const {
    std::map<QsoIdentity, StationChange> latest;
    for (size_t i = 0; i < Acked.size(); ++i) {
        const StationChange& c = Acked[i].Change;
        bool lost = false;
        for (const auto& l : Lost) {
            lost = lost || (l.Id == c.Id && i < l.AckedBefore && c.Version > l.After &&
                            c.Version <= l.UpTo);
        }
        if (lost) continue;
        auto it = latest.find(c.Id);
        if (it == latest.end() ||
            Wins(c.Version, ValueHash(c.Value), it->second.Version, ValueHash(it->second.Value)))
            latest[c.Id] = c;
    }
    std::map<QsoIdentity, QsoValue> out;
    for (const auto& [id, c] : latest) {
        if (!c.Value.Deleted) out[id] = SharedValue(c.Value);
    }
    return out;
}

int64_t ScoreOf(const std::map<QsoIdentity, QsoValue>& log) {
    std::set<std::pair<std::string, int>> qsos, mults;
    for (const auto& [id, v] : log) {
        qsos.insert({BaseCall(TrimmedCall(v.Record)), v.Record.Band});
        mults.insert({std::string(v.Record.ExchangeText()), v.Record.Band});
    }
    return static_cast<int64_t>(qsos.size()) * 3 * static_cast<int64_t>(mults.size());
}

}  // namespace dak::test
