// The frames positions send each other once a connection is through its greeting (each one
// sealed by the link codec), and what they carry: a change of one QSO of the station's log,
// the summary and the lists of the catch-up, a refusal, and what a position says of itself.
// All numbers little-endian; a frame that does not decode is ignored.
//   'C' changes   u16 count, then per change: position u64, number u32, version time u64,
//                 version position u64, deleted u8, the 27-byte record, hertz u32
//   'S' summary   u32 QSOs held, then SummaryBuckets u64 digests (the XOR of the entry
//                 hashes of the identities in each bucket)
//   'L' list      bucket u8, last part u8, u16 count, then per entry: position u64,
//                 number u32, version time u64, version position u64, value hash u64
//   'R' refusal   position u64, number u32, version time u64, version position u64, the
//                 refusing position u64, why u8
//   'P' position  position u64, time u64, band u8, mode u8
//   'T' text      position u64, time u64, then the text (1..TextMessageLimit printable ASCII
//                 bytes): a message an operator typed for the other positions
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/IdentityFile.h"
#include "formats/QsoRecord.h"

namespace dak {

// What the station shares of a QSO: its record's shared bytes (the points, the
// new-multiplier mark and the memo number are each position's own and travel as zero) and
// the frequency it was made on, or that it was deleted (then nothing else).
struct QsoValue {
    bool Deleted = false;
    QsoRecord Record{};
    uint32_t Hz = 0;
    bool operator==(const QsoValue&) const = default;
};
// The value with what is not shared cleared, as it travels and is compared.
QsoValue SharedValue(const QsoValue& value);
// A hash of the shared value: two positions holding a QSO at the same version compare it
// too, so the settling is the same at both even then.
uint64_t ValueHash(const QsoValue& value);

struct StationChange {
    QsoIdentity Id;
    ChangeVersion Version;
    QsoValue Value;
    bool operator==(const StationChange&) const = default;
};

// Why a QSO from another position was not logged here.
enum class QsoRefusal : uint8_t { None, Call, Exchange, Band, Mode, Time, Report, Power, Flag };

constexpr size_t SummaryBuckets = 256;
struct ListEntry {
    QsoIdentity Id;
    ChangeVersion Version;
    uint64_t Hash = 0;
    bool operator==(const ListEntry&) const = default;
};
struct StationSummary {
    uint32_t Held = 0;
    std::vector<uint64_t> Digest;  // SummaryBuckets of them
};
struct StationRefusal {
    QsoIdentity Id;
    ChangeVersion Version;
    uint64_t At = 0;  // the position that refused it
    QsoRefusal Why = QsoRefusal::None;
};
struct StationStatus {
    uint64_t Position = 0;
    uint64_t TimeMs = 0;  // its clock when it said so
    uint8_t Band = 0, Mode = 0;
};

// A text an operator sends the other positions; each position passes it on once.
constexpr size_t TextMessageLimit = 30;
struct StationText {
    uint64_t Position = 0;  // where it was typed
    uint64_t TimeMs = 0;    // that position's clock then: with Position, the text's identity
    std::string Text;
    bool operator==(const StationText&) const = default;
};

enum class FrameKind : uint8_t { None, Changes, Summary, List, Refusal, Status, Text };

// The most of each that one frame holds (a frame is at most LinkFrameLimit bytes).
constexpr size_t ChangesPerFrame = 128;
constexpr size_t EntriesPerFrame = 200;

std::string EncodeChanges(const std::vector<StationChange>& changes);
std::string EncodeSummary(const StationSummary& summary);
std::string EncodeList(uint8_t bucket, bool last, const std::vector<ListEntry>& entries);
std::string EncodeRefusal(const StationRefusal& refusal);
std::string EncodeStatus(const StationStatus& status);
std::string EncodeText(const StationText& text);

// One decoded frame: Kind says which of the parts below holds it; None for a frame that is
// no station frame (unknown, short, long, or a count that does not fit its size).
struct StationFrame {
    FrameKind Kind = FrameKind::None;
    std::vector<StationChange> Changes;  // values as SharedValue makes them
    StationSummary Summary;
    uint8_t Bucket = 0;
    bool Last = false;
    std::vector<ListEntry> Entries;
    StationRefusal Refusal;
    StationStatus Status;
    StationText Text;
};
StationFrame DecodeStationFrame(std::string_view frame);

}  // namespace dak
