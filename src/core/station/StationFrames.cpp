#include "core/station/StationFrames.h"

#include <cstring>

namespace dak {

namespace {
constexpr size_t ChangeSize = 8 + 4 + 8 + 8 + 1 + QsoRecord::Size + 4;
constexpr size_t EntrySize = 8 + 4 + 8 + 8 + 8;
constexpr size_t RefusalSize = 8 + 4 + 8 + 8 + 8 + 1;
constexpr size_t StatusSize = 8 + 8 + 1 + 1;

void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Reads little-endian numbers off the front of a frame; a read past its end sets Short.
struct Reader {
    std::string_view Rest;
    bool Short = false;
    uint64_t Get(int bytes) {
        if (Rest.size() < static_cast<size_t>(bytes)) {
            Short = true;
            Rest = {};
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint64_t>(static_cast<uint8_t>(Rest[i])) << (8 * i);
        Rest.remove_prefix(static_cast<size_t>(bytes));
        return value;
    }
};

void PutIdVersion(std::string& out, const QsoIdentity& id, const ChangeVersion& v) {
    Put(out, id.Position, 8);
    Put(out, id.Number, 4);
    Put(out, v.TimeMs, 8);
    Put(out, v.Position, 8);
}

void GetIdVersion(Reader& r, QsoIdentity& id, ChangeVersion& v) {
    id.Position = r.Get(8);
    id.Number = static_cast<uint32_t>(r.Get(4));
    v.TimeMs = r.Get(8);
    v.Position = r.Get(8);
}

uint64_t Fnv(uint64_t h, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}
}  // namespace

QsoValue SharedValue(const QsoValue& value) {
    QsoValue v;
    if (value.Deleted) {
        v.Deleted = true;
        return v;
    }
    v.Record = value.Record;
    v.Record.Points = 0;
    v.Record.NewMult = 0;
    v.Record.MemoNo = 0;
    v.Hz = value.Hz;
    return v;
}

uint64_t ValueHash(const QsoValue& value) {
    QsoValue v = SharedValue(value);
    uint8_t deleted = v.Deleted ? 1 : 0;
    uint64_t h = Fnv(0xcbf29ce484222325ull, &deleted, 1);
    SharedRecordBytes shared = SharedRecord(v.Record);
    h = Fnv(h, shared.data(), shared.size());
    uint8_t hz[4] = {static_cast<uint8_t>(v.Hz), static_cast<uint8_t>(v.Hz >> 8),
                     static_cast<uint8_t>(v.Hz >> 16), static_cast<uint8_t>(v.Hz >> 24)};
    return Fnv(h, hz, sizeof hz);
}

std::string EncodeChanges(const std::vector<StationChange>& changes) {
    std::string out = "C";
    Put(out, changes.size(), 2);
    for (const auto& c : changes) {
        PutIdVersion(out, c.Id, c.Version);
        QsoValue v = SharedValue(c.Value);
        out += static_cast<char>(v.Deleted ? 1 : 0);
        QsoRecord::Bytes b = v.Record.Encode();
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
        Put(out, v.Hz, 4);
    }
    return out;
}

std::string EncodeSummary(const StationSummary& s) {
    std::string out = "S";
    Put(out, s.Held, 4);
    for (size_t i = 0; i < SummaryBuckets; ++i) Put(out, i < s.Digest.size() ? s.Digest[i] : 0, 8);
    return out;
}

std::string EncodeList(uint8_t bucket, bool last, const std::vector<ListEntry>& entries) {
    std::string out = "L";
    Put(out, bucket, 1);
    Put(out, last ? 1 : 0, 1);
    Put(out, entries.size(), 2);
    for (const auto& e : entries) {
        PutIdVersion(out, e.Id, e.Version);
        Put(out, e.Hash, 8);
    }
    return out;
}

std::string EncodeRefusal(const StationRefusal& r) {
    std::string out = "R";
    PutIdVersion(out, r.Id, r.Version);
    Put(out, r.At, 8);
    Put(out, static_cast<uint8_t>(r.Why), 1);
    return out;
}

std::string EncodeStatus(const StationStatus& s) {
    std::string out = "P";
    Put(out, s.Position, 8);
    Put(out, s.TimeMs, 8);
    Put(out, s.Band, 1);
    Put(out, s.Mode, 1);
    return out;
}

std::string EncodeText(const StationText& t) {
    std::string out = "T";
    Put(out, t.Position, 8);
    Put(out, t.TimeMs, 8);
    out += t.Text.substr(0, TextMessageLimit);
    return out;
}

StationFrame DecodeStationFrame(std::string_view frame) {
    StationFrame f;
    if (frame.empty()) return f;
    Reader r{frame.substr(1)};
    FrameKind kind = FrameKind::None;
    switch (frame[0]) {
        case 'C': {
            size_t n = r.Get(2);
            if (r.Rest.size() != n * ChangeSize) return f;
            for (size_t i = 0; i < n; ++i) {
                StationChange c;
                GetIdVersion(r, c.Id, c.Version);
                uint64_t deleted = r.Get(1);
                if (deleted > 1) return f;
                c.Value.Deleted = deleted == 1;
                c.Value.Record = QsoRecord::Decode(reinterpret_cast<const uint8_t*>(r.Rest.data()));
                r.Rest.remove_prefix(QsoRecord::Size);
                c.Value.Hz = static_cast<uint32_t>(r.Get(4));
                c.Value = SharedValue(c.Value);
                f.Changes.push_back(c);
            }
            kind = FrameKind::Changes;
            break;
        }
        case 'S':
            if (r.Rest.size() != 4 + 8 * SummaryBuckets) return f;
            f.Summary.Held = static_cast<uint32_t>(r.Get(4));
            for (size_t i = 0; i < SummaryBuckets; ++i) f.Summary.Digest.push_back(r.Get(8));
            kind = FrameKind::Summary;
            break;
        case 'L': {
            f.Bucket = static_cast<uint8_t>(r.Get(1));
            uint64_t last = r.Get(1);
            size_t n = r.Get(2);
            if (r.Short || last > 1 || r.Rest.size() != n * EntrySize) return f;
            f.Last = last == 1;
            for (size_t i = 0; i < n; ++i) {
                ListEntry e;
                GetIdVersion(r, e.Id, e.Version);
                e.Hash = r.Get(8);
                f.Entries.push_back(e);
            }
            kind = FrameKind::List;
            break;
        }
        case 'R': {
            if (r.Rest.size() != RefusalSize) return f;
            GetIdVersion(r, f.Refusal.Id, f.Refusal.Version);
            f.Refusal.At = r.Get(8);
            uint64_t why = r.Get(1);
            if (why == 0 || why > static_cast<uint64_t>(QsoRefusal::Flag)) return f;
            f.Refusal.Why = static_cast<QsoRefusal>(why);
            kind = FrameKind::Refusal;
            break;
        }
        case 'P':
            if (r.Rest.size() != StatusSize) return f;
            f.Status.Position = r.Get(8);
            f.Status.TimeMs = r.Get(8);
            f.Status.Band = static_cast<uint8_t>(r.Get(1));
            f.Status.Mode = static_cast<uint8_t>(r.Get(1));
            kind = FrameKind::Status;
            break;
        case 'T': {
            f.Text.Position = r.Get(8);
            f.Text.TimeMs = r.Get(8);
            if (r.Short || f.Text.Position == 0 || r.Rest.empty() ||
                r.Rest.size() > TextMessageLimit)
                return f;
            for (char c : r.Rest) {
                if (c < 0x20 || c > 0x7E) return f;
            }
            f.Text.Text = std::string(r.Rest);
            kind = FrameKind::Text;
            break;
        }
        default:
            return f;
    }
    f.Kind = kind;
    return f;
}

}  // namespace dak
