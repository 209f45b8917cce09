// The log's side file NAME.qid: the station-wide identity of each QSO (the position it was
// logged at and its number there) and the version of its last change (when, and at which
// position). Every position of the station holds the same QSO under the same identity, so a
// correction, a delete or a band move made anywhere reaches the same QSO everywhere; the
// 27-byte record and the log file know nothing of it, and the converter needs none of it.
//
// Entry n (from 0), IdentityEntrySize bytes at offset 56 * n, belongs to record n of the log:
//   bytes  0..7   the position the QSO was logged at, little-endian (never 0)
//   bytes  8..11  its number there, little-endian (from 1)
//   bytes 12..19  the version's time: milliseconds since 1970 UTC, little-endian
//   bytes 20..27  the version's position: where that change was made, little-endian
//   bytes 28..31  SharedRecordCheck of the record as that change left it, little-endian
//   bytes 32..51  the same three for the record as it stood before that change (zero when
//                 the change made the QSO)
//   bytes 52..55  CRC-32 of bytes 0..51, little-endian: the entry is whole as written
// A change writes the entry before the record, so a crash between the two leaves a record
// that fits the entry's "before" half, and keeps the version it had; a new QSO's entry that
// no record fits yet is no QSO. MatchIdentities sorts out what a crash or a copy by hand left
// out of step.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/QsoRecord.h"

namespace dak {

struct QsoIdentity {
    uint64_t Position = 0;  // the position it was logged at
    uint32_t Number = 0;    // its number there, from 1
    auto operator<=>(const QsoIdentity&) const = default;
};

// The version of a QSO's state: the later one wins at every position, so positions that made
// changes of one QSO while cut apart settle on the same one without asking each other.
struct ChangeVersion {
    uint64_t TimeMs = 0;    // UTC milliseconds of the change; 0: not known
    uint64_t Position = 0;  // the position that made it; breaks a tie of the time
    auto operator<=>(const ChangeVersion&) const = default;
};

struct IdentityEntry {
    QsoIdentity Id;
    ChangeVersion Version;
    bool operator==(const IdentityEntry&) const = default;
};

constexpr size_t IdentityEntrySize = 56;
using IdentityBytes = std::array<uint8_t, IdentityEntrySize>;

// The record's bytes that the station shares, in file order: every byte but the points
// (byte 22), the new-multiplier mark (23) and the memo number (24, 25), which each position
// derives or keeps for itself.
constexpr size_t SharedRecordSize = QsoRecord::Size - 4;
using SharedRecordBytes = std::array<uint8_t, SharedRecordSize>;
SharedRecordBytes SharedRecord(const QsoRecord& record);
// CRC-32 of SharedRecord: what ties an entry to the record it was written for.
uint32_t SharedRecordCheck(const QsoRecord& record);

// The entry of a change that leaves record as given; before: the record as it stood (with
// its version), or none for a new QSO.
IdentityBytes EncodeIdentity(const QsoRecord& record, const IdentityEntry& entry,
                             const QsoRecord* before = nullptr,
                             const ChangeVersion& beforeVersion = {});
// Whether the bytes are a whole entry as written (its own check holds, a position and a
// number are given), whatever record it is for.
bool IdentityIntact(const uint8_t* bytes);
IdentityEntry DecodeIdentity(const uint8_t* bytes);
// Whether the entry is whole and was written for a record with this record's shared bytes.
bool IdentityFits(const QsoRecord& record, const uint8_t* bytes);
// Whether the entry is whole and the record is as it stood before the entry's change: that
// change did not reach the record. The version the record has is then the one before.
bool IdentityFitsBefore(const QsoRecord& record, const uint8_t* bytes);
ChangeVersion VersionBefore(const uint8_t* bytes);

enum class IdentityMatch : uint8_t {
    Fits,   // an entry written for the record as it stands, or for a change of it that did
            // not reach it: identity and version known
    Stale,  // the whole entry at the record's place, written for other contents: the
            // identity is known, the version is not (Version is zero)
    None,   // no entry for the record: it has no identity yet
};
struct MatchedIdentity {
    IdentityMatch How = IdentityMatch::None;
    IdentityEntry Entry;
};

// Every record's identity from the side file's bytes: the entry at the record's own place
// when it fits the record as it stands or as it stood before the entry's change; else an
// entry fitting it at another place (a rewrite of the log that a crash cut
// between the log and its side file moves records against their entries); else the whole
// entry at its own place, with the version unknown (a change in place that reached one file
// and not the other); else none. No identity is given to two records, no entry used twice.
std::vector<MatchedIdentity> MatchIdentities(const std::vector<QsoRecord>& records,
                                             std::string_view sideFile);

}  // namespace dak
