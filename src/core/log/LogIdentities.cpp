#include "core/log/LogIdentities.h"

#include "core/log/LogFiles.h"

namespace dak {

namespace {

constexpr size_t PlaceLimit = UINT16_MAX;

void AppendEntry(std::string& bytes, const QsoNode& node) {
    if (node.Identity.Origin == 0) {
        // A QSO logged without the station link: an entry that is no identity's.
        bytes.append(IdentityEntrySize, '\0');
        return;
    }
    IdentityBytes b = EncodeIdentity(node.Record, EntryIdentity(node.Identity));
    bytes.append(b.begin(), b.end());
}

// An edit in place keeps the record as it stood, with its version, so a crash before the
// record is written leaves it at the version it has.
void EditedEntry(std::string& bytes, const QsoNode& node, const QsoNode& old) {
    if (node.Identity.Origin == 0) return AppendEntry(bytes, node);
    IdentityBytes b = EncodeIdentity(node.Record, EntryIdentity(node.Identity), &old.Record,
                                     EntryIdentity(old.Identity).Version);
    bytes.append(b.begin(), b.end());
}

bool HasIdentity(const QsoNode& node) { return node.Identity.Origin != 0; }

void Load(std::string_view bytes, QsoList& list) {
    std::vector<QsoRecord> records;
    records.reserve(list.Count());
    for (const QsoNode& n : list) records.push_back(n.Record);
    std::vector<MatchedIdentity> matched = MatchIdentities(records, bytes);
    auto& s = LogIdentities();
    s.Loaded = true;
    s.InStep = bytes.size() == records.size() * IdentityEntrySize;
    for (size_t i = 0; i < matched.size(); ++i) {
        const MatchedIdentity& m = matched[i];
        if (m.How == IdentityMatch::None) {
            s.InStep = false;
            continue;
        }
        list.SetIdentity(i, NodeIdentity(m.Entry));
        // In step: the entry at the record's own place, written for the record as it stands.
        const auto* entry = reinterpret_cast<const uint8_t*>(bytes.data()) + i * IdentityEntrySize;
        if (s.InStep && !(IdentityFits(records[i], entry) && DecodeIdentity(entry) == m.Entry))
            s.InStep = false;
    }
}

}  // namespace

const SideFile IdentitySideFile = {".qid",
                                   TextName::SideFileIdentities,
                                   IdentityEntrySize,
                                   AppendEntry,
                                   HasIdentity,
                                   Load,
                                   /*Ahead=*/true,
                                   EditedEntry};

LogIdentitiesState& LogIdentities() {
    static LogIdentitiesState state;
    return state;
}

void ResetLogIdentities() { LogIdentities() = LogIdentitiesState{}; }

uint16_t PositionPlace(uint64_t position) {
    if (position == 0) return 0;
    auto& s = LogIdentities();
    auto it = s.Places.find(position);
    if (it != s.Places.end()) return it->second;
    if (s.Positions.size() >= PlaceLimit) return 0;
    auto place = static_cast<uint16_t>(s.Positions.size());
    s.Positions.push_back(position);
    s.Places.emplace(position, place);
    return place;
}

uint64_t PositionAt(uint16_t place) {
    const auto& p = LogIdentities().Positions;
    return place < p.size() ? p[place] : 0;
}

QsoNodeIdentity NodeIdentity(const IdentityEntry& entry) {
    QsoNodeIdentity n;
    n.Origin = PositionPlace(entry.Id.Position);
    if (n.Origin == 0) return {};
    n.Number = entry.Id.Number;
    n.VersionAt = PositionPlace(entry.Version.Position);
    n.VersionMs = n.VersionAt == 0 ? 0 : entry.Version.TimeMs;
    return n;
}

IdentityEntry EntryIdentity(const QsoNodeIdentity& identity) {
    return {{PositionAt(identity.Origin), identity.Number},
            {identity.VersionMs, PositionAt(identity.VersionAt)}};
}

IdentityMatch NodeMatch(const QsoNodeIdentity& identity) {
    if (identity.Origin == 0) return IdentityMatch::None;
    return identity.VersionAt == 0 ? IdentityMatch::Stale : IdentityMatch::Fits;
}

size_t FindIdentity(const QsoIdentity& id) {
    auto& s = LogIdentities();
    auto place = s.Places.find(id.Position);
    if (place == s.Places.end() || id.Number == 0) return NoQso;
    const QsoList& list = LogFiles().Qsos;
    for (size_t i = list.Count(); i-- > 0;) {
        const QsoNodeIdentity& n = list[i].Identity;
        if (n.Number == id.Number && n.Origin == place->second) return i;
    }
    return NoQso;
}

std::string IdentityFileName() { return SideFileName(IdentitySideFile); }

}  // namespace dak
