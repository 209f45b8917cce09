#include "formats/IdentityFile.h"

#include <set>
#include <unordered_map>

#include "formats/Crc32.h"

namespace dak {

namespace {
void Put(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t Get(const uint8_t* at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

constexpr size_t CheckedSize = IdentityEntrySize - 4;
}  // namespace

SharedRecordBytes SharedRecord(const QsoRecord& record) {
    QsoRecord::Bytes b = record.Encode();
    SharedRecordBytes shared{};
    size_t n = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i >= 22 && i <= 25) continue;
        shared[n++] = b[i];
    }
    return shared;
}

uint32_t SharedRecordCheck(const QsoRecord& record) {
    SharedRecordBytes shared = SharedRecord(record);
    return Crc32(shared.data(), shared.size());
}

IdentityBytes EncodeIdentity(const QsoRecord& record, const IdentityEntry& e,
                             const QsoRecord* before, const ChangeVersion& beforeVersion) {
    IdentityBytes b{};
    Put(b.data(), e.Id.Position, 8);
    Put(b.data() + 8, e.Id.Number, 4);
    Put(b.data() + 12, e.Version.TimeMs, 8);
    Put(b.data() + 20, e.Version.Position, 8);
    Put(b.data() + 28, SharedRecordCheck(record), 4);
    if (before) {
        Put(b.data() + 32, beforeVersion.TimeMs, 8);
        Put(b.data() + 40, beforeVersion.Position, 8);
        Put(b.data() + 48, SharedRecordCheck(*before), 4);
    }
    Put(b.data() + 52, Crc32(b.data(), CheckedSize), 4);
    return b;
}

bool IdentityIntact(const uint8_t* bytes) {
    return Get(bytes + 52, 4) == Crc32(bytes, CheckedSize) && Get(bytes, 8) != 0 &&
           Get(bytes + 8, 4) != 0;
}

bool IdentityFitsBefore(const QsoRecord& record, const uint8_t* bytes) {
    // A new QSO's entry has no "before": its version position is never 0 otherwise.
    return IdentityIntact(bytes) && Get(bytes + 40, 8) != 0 &&
           Get(bytes + 48, 4) == SharedRecordCheck(record);
}

ChangeVersion VersionBefore(const uint8_t* bytes) {
    return {Get(bytes + 32, 8), Get(bytes + 40, 8)};
}

IdentityEntry DecodeIdentity(const uint8_t* bytes) {
    IdentityEntry e;
    e.Id.Position = Get(bytes, 8);
    e.Id.Number = static_cast<uint32_t>(Get(bytes + 8, 4));
    e.Version.TimeMs = Get(bytes + 12, 8);
    e.Version.Position = Get(bytes + 20, 8);
    return e;
}

bool IdentityFits(const QsoRecord& record, const uint8_t* bytes) {
    return IdentityIntact(bytes) && Get(bytes + 28, 4) == SharedRecordCheck(record);
}

std::vector<MatchedIdentity> MatchIdentities(const std::vector<QsoRecord>& records,
                                             std::string_view sideFile) {
    std::vector<MatchedIdentity> out(records.size());
    const size_t entries = sideFile.size() / IdentityEntrySize;
    const auto* bytes = reinterpret_cast<const uint8_t*>(sideFile.data());
    auto entryAt = [&](size_t i) { return bytes + i * IdentityEntrySize; };
    std::vector<bool> entryUsed(entries, false);
    std::set<QsoIdentity> given;
    auto give = [&](size_t record, size_t entry, IdentityMatch how, bool before = false) {
        IdentityEntry e = DecodeIdentity(entryAt(entry));
        if (!given.insert(e.Id).second) return false;
        if (before) e.Version = VersionBefore(entryAt(entry));
        if (how == IdentityMatch::Stale) e.Version = ChangeVersion{};
        out[record] = {how, e};
        entryUsed[entry] = true;
        return true;
    };
    // Each record's own place first, so entries in step with the log are never taken by
    // another record of the same contents.
    for (size_t i = 0; i < records.size() && i < entries; ++i) {
        if (IdentityFits(records[i], entryAt(i))) {
            give(i, i, IdentityMatch::Fits);
        } else if (IdentityFitsBefore(records[i], entryAt(i))) {
            give(i, i, IdentityMatch::Fits, true);
        }
    }
    // Then the fitting entries at other places, looked up by the check they carry.
    std::unordered_map<uint32_t, std::vector<size_t>> byCheck;
    for (size_t i = entries; i-- > 0;) {
        if (!entryUsed[i] && IdentityIntact(entryAt(i)))
            byCheck[static_cast<uint32_t>(Get(entryAt(i) + 28, 4))].push_back(i);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (out[i].How != IdentityMatch::None) continue;
        auto it = byCheck.find(SharedRecordCheck(records[i]));
        if (it == byCheck.end()) continue;
        auto& candidates = it->second;
        while (!candidates.empty()) {
            size_t e = candidates.back();
            candidates.pop_back();
            if (!entryUsed[e] && IdentityFits(records[i], entryAt(e)) &&
                give(i, e, IdentityMatch::Fits))
                break;
        }
    }
    // Last, a whole entry at the record's own place that fits nothing else.
    for (size_t i = 0; i < records.size() && i < entries; ++i) {
        if (out[i].How == IdentityMatch::None && !entryUsed[i] && IdentityIntact(entryAt(i)))
            give(i, i, IdentityMatch::Stale);
    }
    return out;
}

}  // namespace dak
