#include "core/station/StationEngine.h"

#include <algorithm>
#include <tuple>

namespace dak {

namespace {
// A list this long is no station's: a peer that sends more is not followed.
constexpr size_t ListLimit = size_t{1} << 20;

uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t EntryHash(const QsoIdentity& id, const ChangeVersion& v, uint64_t valueHash) {
    uint64_t h = Mix(id.Position ^ Mix(id.Number + 1));
    h = Mix(h ^ v.TimeMs);
    h = Mix(h ^ v.Position);
    return Mix(h ^ valueHash);
}

uint64_t Since(uint64_t now, uint64_t then) { return now > then ? now - then : 0; }

// Changes gathered for each connection, sent as frames of ChangesPerFrame.
struct Outbox {
    std::map<int, std::vector<StationChange>> Changes;
    void To(int connection, const StationChange& c) { Changes[connection].push_back(c); }
    void ToAll(const StationEngine& e, int except, const StationChange& c) {
        for (const auto& [connection, peer] : e.Peers) {
            if (connection != except) To(connection, c);
        }
    }
    void Flush(EngineOutput& out) {
        for (auto& [connection, changes] : Changes) {
            for (size_t at = 0; at < changes.size(); at += ChangesPerFrame) {
                size_t end = std::min(changes.size(), at + ChangesPerFrame);
                std::vector<StationChange> part(changes.begin() + static_cast<ptrdiff_t>(at),
                                                changes.begin() + static_cast<ptrdiff_t>(end));
                out.Frames.push_back({connection, EncodeChanges(part)});
            }
        }
        Changes.clear();
    }
};

void SendAll(const StationEngine& e, int except, const std::string& frame, EngineOutput& out) {
    for (const auto& [connection, peer] : e.Peers) {
        if (connection != except) out.Frames.push_back({connection, frame});
    }
}

// What this position holds now takes the change: the digest follows, and a number of its
// own seen again is never given anew.
void Hold(StationEngine& e, const StationChange& c, bool refused) {
    auto [it, inserted] = e.Qsos.try_emplace(c.Id);
    HeldQso& h = it->second;
    uint8_t bucket = BucketOf(c.Id);
    if (inserted) {
        e.Buckets[bucket].push_back(c.Id);
    } else {
        e.Digest[bucket] ^= EntryHash(c.Id, h.Version, h.Hash);
    }
    QsoValue value = SharedValue(c.Value);
    if (value.Deleted && !h.Value.Deleted && !inserted && !h.Refused)
        h.DeletedCheck = SharedRecordCheck(h.Value.Record);
    if (!value.Deleted) h.DeletedCheck = 0;
    h.Version = c.Version;
    h.Value = value;
    h.Hash = ValueHash(value);
    h.Refused = refused;
    e.Digest[bucket] ^= EntryHash(c.Id, h.Version, h.Hash);
    if (c.Id.Position == e.OwnId && c.Id.Number >= e.NextNumber) e.NextNumber = c.Id.Number + 1;
}

// Whether the change wins over what is held or already handed out for this QSO.
bool Newer(const StationEngine& e, const StationChange& c) {
    uint64_t hash = ValueHash(c.Value);
    auto p = e.Pending.find(c.Id);
    if (p != e.Pending.end())
        return Wins(c.Version, hash, p->second.Change.Version, ValueHash(p->second.Change.Value));
    auto h = e.Qsos.find(c.Id);
    return h == e.Qsos.end() || Wins(c.Version, hash, h->second.Version, h->second.Hash);
}

StationChange ChangeOf(const QsoIdentity& id, const HeldQso& h) { return {id, h.Version, h.Value}; }

StationSummary SummaryOf(const StationEngine& e) {
    StationSummary s;
    s.Held = static_cast<uint32_t>(std::min<size_t>(e.Qsos.size(), UINT32_MAX));
    s.Digest.assign(e.Digest.begin(), e.Digest.end());
    return s;
}

void SendSummary(StationEngine& e, int connection, uint64_t nowMs, EngineOutput& out) {
    out.Frames.push_back({connection, EncodeSummary(SummaryOf(e))});
    e.Peers[connection].SummaryMs = nowMs;
}

StationStatus OwnStatus(StationEngine& e, uint64_t nowMs) {
    PositionState& own = e.Positions[e.OwnId];
    own.Status.Position = e.OwnId;
    own.Status.TimeMs = std::max(nowMs, own.Status.TimeMs + 1);
    own.HeardMs = nowMs;
    return own.Status;
}

void SendOwnStatus(StationEngine& e, uint64_t nowMs, EngineOutput& out) {
    SendAll(e, 0, EncodeStatus(OwnStatus(e, nowMs)), out);
    e.StatusSentMs = nowMs;
}

void TakeChanges(StationEngine& e, int connection, const std::vector<StationChange>& changes,
                 EngineOutput& out) {
    Outbox box;
    for (const auto& c : changes) {
        if (c.Id.Position == 0 || c.Id.Number == 0 || !Newer(e, c)) continue;
        QsoRefusal why = c.Value.Deleted || !e.Check ? QsoRefusal::None : e.Check(c.Value.Record);
        if (why == QsoRefusal::None) {
            out.Apply.push_back(c);
            e.Pending[c.Id] = {c, connection};
            continue;
        }
        // Held for the others, who judge it for themselves; its maker is told.
        Hold(e, c, true);
        box.ToAll(e, connection, c);
        StationRefusal r{c.Id, c.Version, e.OwnId, why};
        e.RefusalsSeen.insert({r.Id, r.Version, r.At});
        out.Frames.push_back({connection, EncodeRefusal(r)});
    }
    box.Flush(out);
}

void TakeSummary(StationEngine& e, int connection, const StationSummary& s, EngineOutput& out) {
    for (size_t b = 0; b < SummaryBuckets; ++b) {
        if (s.Digest[b] == e.Digest[b]) continue;
        const auto& ids = e.Buckets[b];
        std::vector<ListEntry> part;
        size_t sent = 0;
        do {
            part.clear();
            for (; sent < ids.size() && part.size() < EntriesPerFrame; ++sent) {
                const HeldQso& h = e.Qsos.at(ids[sent]);
                part.push_back({ids[sent], h.Version, h.Hash});
            }
            out.Frames.push_back(
                {connection, EncodeList(static_cast<uint8_t>(b), sent == ids.size(), part)});
        } while (sent < ids.size());
    }
}

void TakeList(StationEngine& e, int connection, uint8_t bucket, bool last,
              const std::vector<ListEntry>& entries, EngineOutput& out) {
    auto& list = e.Peers[connection].Lists[bucket];
    if (list.size() + entries.size() > ListLimit) {
        e.Peers[connection].Lists.erase(bucket);
        return;
    }
    list.insert(list.end(), entries.begin(), entries.end());
    if (!last) return;
    std::map<QsoIdentity, const ListEntry*> theirs;
    for (const auto& entry : list) theirs[entry.Id] = &entry;
    Outbox box;
    for (const auto& id : e.Buckets[bucket]) {
        const HeldQso& h = e.Qsos.at(id);
        auto t = theirs.find(id);
        if (t == theirs.end() || Wins(h.Version, h.Hash, t->second->Version, t->second->Hash))
            box.To(connection, ChangeOf(id, h));
    }
    e.Peers[connection].Lists.erase(bucket);
    box.Flush(out);
}

void TakeRefusal(StationEngine& e, int connection, const StationRefusal& r, EngineOutput& out) {
    if (!e.RefusalsSeen.insert({r.Id, r.Version, r.At}).second) return;
    if (r.Version.Position == e.OwnId) {
        RefusalNote note{r.Id, r.At, r.Why, {}};
        auto h = e.Qsos.find(r.Id);
        if (h != e.Qsos.end()) note.Record = h->second.Value.Record;
        out.Refused.push_back(note);
        return;
    }
    SendAll(e, connection, EncodeRefusal(r), out);
}

// A text goes on once to every other connection, and is shown once.
void TakeText(StationEngine& e, int connection, const StationText& t, EngineOutput& out) {
    if (t.Position == e.OwnId || !e.TextsSeen.insert({t.Position, t.TimeMs}).second) return;
    out.Texts.push_back(t);
    SendAll(e, connection, EncodeText(t), out);
}

void TakeStatus(StationEngine& e, int connection, const StationStatus& s, uint64_t nowMs,
                EngineOutput& out) {
    if (s.Position == 0 || s.Position == e.OwnId) return;
    auto it = e.Positions.find(s.Position);
    // A position that restarted with its clock behind is believed again once it fell silent.
    if (it != e.Positions.end() && s.TimeMs <= it->second.Status.TimeMs &&
        Since(nowMs, it->second.HeardMs) < ReachableMs)
        return;
    e.Positions[s.Position] = {s, nowMs};
    SendAll(e, connection, EncodeStatus(s), out);
}
}  // namespace

bool Wins(const ChangeVersion& a, uint64_t hashA, const ChangeVersion& b, uint64_t hashB) {
    return std::tie(a, hashA) > std::tie(b, hashB);
}

std::array<uint64_t, SummaryBuckets> DigestOf(const std::map<QsoIdentity, HeldQso>& held) {
    std::array<uint64_t, SummaryBuckets> digest{};
    for (const auto& [id, h] : held) digest[BucketOf(id)] ^= EntryHash(id, h.Version, h.Hash);
    return digest;
}

uint8_t BucketOf(const QsoIdentity& id) {
    return static_cast<uint8_t>(Mix(id.Position ^ Mix(id.Number)) & 0xFF);
}

void StartEngine(StationEngine& e, QsoCheck check) {
    e = StationEngine{};
    e.Check = std::move(check);
}

LoadResult LoadEngine(StationEngine& e, const std::vector<LoadedQso>& log,
                      const StationFileContents& file, uint64_t freshId, uint64_t nowMs) {
    LoadResult result;
    bool whole = file.Found && !file.Damaged && file.OwnId != 0;
    e.OwnId = whole ? file.OwnId : freshId;
    e.Reserved = whole ? file.Reserved : 0;
    e.StationFileDirty = !whole;
    for (const auto& t : file.Deleted) {
        StationChange c{t.Id, t.Version, {true, {}, 0}};
        auto h = e.Qsos.find(t.Id);
        if (h != e.Qsos.end() &&
            !Wins(c.Version, ValueHash(c.Value), h->second.Version, h->second.Hash))
            continue;
        Hold(e, c, false);
        e.Qsos[t.Id].DeletedCheck = t.SharedCheck;
    }
    std::vector<size_t> unidentified;
    for (size_t i = 0; i < log.size(); ++i) {
        const LoadedQso& q = log[i];
        if (q.Match.How == IdentityMatch::None) {
            unidentified.push_back(i);
            continue;
        }
        StationChange c{q.Match.Entry.Id, q.Match.Entry.Version, SharedValue(q.Value)};
        auto h = e.Qsos.find(c.Id);
        if (h != e.Qsos.end()) {
            // A delete the record has not seen: a crash cut it short. A record newer than its
            // delete was given back after it.
            if (!h->second.Value.Deleted ||
                !Wins(c.Version, ValueHash(c.Value), h->second.Version, h->second.Hash)) {
                result.Remove.push_back(i);
                continue;
            }
        }
        Hold(e, c, false);
    }
    e.NextNumber = std::max(e.NextNumber, e.Reserved);
    // The deletes by the shared check of the record each removed, each to be met once.
    std::multimap<uint32_t, QsoIdentity> deletes;
    if (!unidentified.empty()) {
        for (const auto& [id, h] : e.Qsos) {
            if (h.Value.Deleted && h.DeletedCheck != 0) deletes.insert({h.DeletedCheck, id});
        }
    }
    for (size_t i : unidentified) {
        const QsoValue& v = log[i].Value;
        // The record of a delete whose side file was written and its log not yet.
        auto d = deletes.find(SharedRecordCheck(v.Record));
        if (d != deletes.end()) {
            deletes.erase(d);
            result.Remove.push_back(i);
            continue;
        }
        StationChange c = NewQso(e, v, nowMs);
        Hold(e, c, false);
        result.Identify.push_back({i, c});
    }
    if (e.NextNumber > e.Reserved) {
        e.Reserved = e.NextNumber + NumbersReserved;
        e.StationFileDirty = true;
    }
    std::sort(result.Remove.begin(), result.Remove.end());
    return result;
}

StationChange NewQso(StationEngine& e, const QsoValue& value, uint64_t nowMs) {
    StationChange c{{e.OwnId, e.NextNumber++}, {nowMs, e.OwnId}, SharedValue(value)};
    c.Value.Deleted = false;
    return c;
}

bool EditQso(StationEngine& e, const QsoIdentity& id, const QsoValue& value, uint64_t nowMs,
             StationChange& change) {
    auto h = e.Qsos.find(id);
    if (h == e.Qsos.end() || h->second.Value.Deleted) return false;
    change = {id, {std::max(nowMs, h->second.Version.TimeMs + 1), e.OwnId}, SharedValue(value)};
    change.Value.Deleted = false;
    return true;
}

bool DeleteQso(StationEngine& e, const QsoIdentity& id, uint64_t nowMs, StationChange& change) {
    auto h = e.Qsos.find(id);
    if (h == e.Qsos.end() || h->second.Value.Deleted) return false;
    change = {id, {std::max(nowMs, h->second.Version.TimeMs + 1), e.OwnId}, {true, {}, 0}};
    return true;
}

bool StationFileNeeded(StationEngine& e, const StationChange& change) {
    bool needed = e.StationFileDirty || change.Value.Deleted;
    if (change.Id.Position == e.OwnId && change.Id.Number >= e.Reserved) {
        e.Reserved = change.Id.Number + NumbersReserved;
        needed = true;
    }
    e.StationFileDirty = false;
    return needed;
}

std::vector<Tombstone> StationFileDeletes(const StationEngine& e, const StationChange* change) {
    std::vector<Tombstone> out;
    for (const auto& [id, h] : e.Qsos) {
        if (change && id == change->Id) continue;
        if (h.Value.Deleted) out.push_back({id, h.Version, h.DeletedCheck});
    }
    if (change && change->Value.Deleted) {
        uint32_t check = 0;
        auto h = e.Qsos.find(change->Id);
        if (h != e.Qsos.end())
            check = h->second.Value.Deleted ? h->second.DeletedCheck
                                            : SharedRecordCheck(h->second.Value.Record);
        out.push_back({change->Id, change->Version, check});
    }
    return out;
}

EngineOutput Committed(StationEngine& e, const StationChange& change) {
    EngineOutput out;
    auto h = e.Qsos.find(change.Id);
    if (h != e.Qsos.end() &&
        !Wins(change.Version, ValueHash(change.Value), h->second.Version, h->second.Hash)) {
        // Something later came meanwhile: the log follows it.
        if (!h->second.Refused) out.Apply.push_back(ChangeOf(change.Id, h->second));
        return out;
    }
    Hold(e, change, false);
    Outbox box;
    box.ToAll(e, 0, change);
    box.Flush(out);
    return out;
}

EngineOutput Applied(StationEngine& e, const std::vector<AppliedChange>& results) {
    EngineOutput out;
    Outbox box;
    for (const auto& r : results) {
        const StationChange& c = r.Change;
        int from = 0;
        auto p = e.Pending.find(c.Id);
        if (p != e.Pending.end() && p->second.Change == c) {
            from = p->second.FromConnection;
            e.Pending.erase(p);
        }
        if (!r.Ok) continue;
        auto h = e.Qsos.find(c.Id);
        if (h != e.Qsos.end() &&
            !Wins(c.Version, ValueHash(c.Value), h->second.Version, h->second.Hash))
            continue;
        Hold(e, c, false);
        box.ToAll(e, from, c);
    }
    box.Flush(out);
    return out;
}

EngineOutput PeerUp(StationEngine& e, int connection, uint64_t position, uint64_t nowMs) {
    EngineOutput out;
    e.Peers[connection] = EnginePeer{position, nowMs, {}};
    if (position != 0 && position != e.OwnId) e.Positions[position].HeardMs = nowMs;
    SendSummary(e, connection, nowMs, out);
    // What it should know of the station at once: every position heard of, this one first.
    out.Frames.push_back({connection, EncodeStatus(OwnStatus(e, nowMs))});
    for (const auto& [id, p] : e.Positions) {
        if (id != e.OwnId && id != position && p.Status.Position != 0)
            out.Frames.push_back({connection, EncodeStatus(p.Status)});
    }
    return out;
}

void PeerDown(StationEngine& e, int connection) {
    e.Peers.erase(connection);
    for (auto it = e.Pending.begin(); it != e.Pending.end(); ++it) {
        if (it->second.FromConnection == connection) it->second.FromConnection = 0;
    }
}

EngineOutput FrameIn(StationEngine& e, int connection, std::string_view bytes, uint64_t nowMs) {
    EngineOutput out;
    if (!e.Peers.count(connection)) return out;
    StationFrame f = DecodeStationFrame(bytes);
    switch (f.Kind) {
        case FrameKind::None:
            break;
        case FrameKind::Changes:
            TakeChanges(e, connection, f.Changes, out);
            break;
        case FrameKind::Summary:
            TakeSummary(e, connection, f.Summary, out);
            break;
        case FrameKind::List:
            TakeList(e, connection, f.Bucket, f.Last, f.Entries, out);
            break;
        case FrameKind::Refusal:
            TakeRefusal(e, connection, f.Refusal, out);
            break;
        case FrameKind::Status:
            TakeStatus(e, connection, f.Status, nowMs, out);
            break;
        case FrameKind::Text:
            TakeText(e, connection, f.Text, out);
            break;
    }
    return out;
}

EngineOutput Tick(StationEngine& e, uint64_t nowMs) {
    EngineOutput out;
    for (auto& [connection, peer] : e.Peers) {
        if (Since(nowMs, peer.SummaryMs) >= SummaryEveryMs) SendSummary(e, connection, nowMs, out);
    }
    if (!e.Peers.empty() && Since(nowMs, e.StatusSentMs) >= StatusEveryMs)
        SendOwnStatus(e, nowMs, out);
    return out;
}

EngineOutput SetOwnStatus(StationEngine& e, uint8_t band, uint8_t mode, uint64_t nowMs) {
    EngineOutput out;
    StationStatus& s = e.Positions[e.OwnId].Status;
    if (s.Position == e.OwnId && s.Band == band && s.Mode == mode) return out;
    s.Band = band;
    s.Mode = mode;
    SendOwnStatus(e, nowMs, out);
    return out;
}

EngineOutput SendText(StationEngine& e, const std::string& text, uint64_t nowMs) {
    EngineOutput out;
    StationText t{e.OwnId, std::max(nowMs, e.TextSentMs + 1), {}};
    for (char c : text) {
        if (c >= 0x20 && c <= 0x7E && t.Text.size() < TextMessageLimit) t.Text += c;
    }
    if (t.Text.empty()) return out;
    e.TextSentMs = t.TimeMs;
    e.TextsSeen.insert({t.Position, t.TimeMs});
    SendAll(e, 0, EncodeText(t), out);
    return out;
}

std::vector<StationRow> StationRows(const StationEngine& e, uint64_t nowMs) {
    std::map<uint64_t, StationRow> rows;
    auto row = [&](uint64_t position) -> StationRow& {
        StationRow& r = rows[position];
        r.Position = position;
        return r;
    };
    row(e.OwnId).Own = true;
    for (const auto& [id, p] : e.Positions) {
        StationRow& r = row(id);
        r.StatusKnown = p.Status.Position == id;
        r.Band = p.Status.Band;
        r.Mode = p.Status.Mode;
        r.Reachable = Since(nowMs, p.HeardMs) < ReachableMs;
    }
    for (const auto& [connection, peer] : e.Peers) row(peer.Position).Reachable = true;
    for (const auto& [id, h] : e.Qsos) {
        if (h.Value.Deleted || h.Refused) continue;
        StationRow& r = row(id.Position);
        ++r.Qsos;
        const QsoRecord& q = h.Value.Record;
        if (std::tie(q.Month, q.Day, q.TimeHhmm) >
            std::tie(r.Last.Month, r.Last.Day, r.Last.TimeHhmm))
            r.Last = q;
    }
    std::vector<StationRow> out;
    out.push_back(rows[e.OwnId]);
    out.back().Reachable = true;
    for (const auto& [id, r] : rows) {
        if (id != e.OwnId) out.push_back(r);
    }
    return out;
}

}  // namespace dak
