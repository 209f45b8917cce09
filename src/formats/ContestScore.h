// The contest's score, counted by one piece of code for the logger's windows and the
// converter's claimed score, so the two cannot differ. The rules, for the QSOs of one
// contest (one mode) in log order:
// - a QSO the sponsor cannot count (a damaged record, an exchange that names no state or
//   province) earns no points and no multiplier;
// - a dupe (the same base call on the same band as an earlier QSO of the contest, whatever
//   became of that one: the entry line's dupe check) earns nothing;
// - every other QSO earns 3 points, and the first one of a state or province on a band
//   carries that band's multiplier.
// The score is the points times the multipliers of all bands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/QsoFaults.h"
#include "formats/QsoRecord.h"
#include "formats/Subdivisions.h"

namespace dak {

constexpr int QsoPoints = 3;

// Worked[band][index]: the multiplier has been counted on that band.
using WorkedTable = std::array<std::array<bool, StateCount + 1>, BandCount>;

enum class Scored : uint8_t { Counted, Dupe, NotCounted };

struct QsoScore {
    Scored How = Scored::NotCounted;
    uint8_t Points = 0;
    uint8_t NewMult = 0;  // 1: the QSO carries a multiplier
};

// What the dupe rule compares: the base call in capitals and the band, as one number; 0
// for a record no valid QSO can share it with (a band outside the six, bytes that are no
// callsign).
uint64_t DupeNumber(const QsoRecord& record);

// The keys of the QSOs so far: a set of the numbers above, in buckets of one cache line
// each (8 keys), kept up to 7/8 full. A key costs a little over 9 bytes, and looking one up
// reads one line, nearly always: at a million QSOs the set is larger than any cache, and
// the lines it touches are what it costs.
class DupeKeys {
  public:
    static constexpr size_t BucketKeys = 8;

    // Room for n keys without growing.
    void Reserve(size_t n);
    // True when the key is new.
    bool Insert(uint64_t key);
    // A hint that key is to be inserted soon: its bucket is fetched into the cache meanwhile.
    void Prefetch(uint64_t key) const;
    size_t Size() const { return used_; }
    size_t Bytes() const { return slots_.capacity() * sizeof(uint64_t); }
    void Clear();

  private:
    void Rehash(size_t buckets);
    size_t BucketOf(uint64_t key) const;
    std::vector<uint64_t> slots_;  // room for the buckets and the alignment of the first
    uint64_t* first_ = nullptr;    // the first bucket, on a cache line's start
    size_t buckets_ = 0;
    size_t used_ = 0;
};

struct ContestTally {
    std::array<int32_t, BandCount> BandQsos{};   // QSOs that count, per band
    std::array<int32_t, BandCount> BandMults{};  // multipliers per band
    WorkedTable Worked{};
    int64_t Dupes = 0;
    int64_t NotCounted = 0;
    DupeKeys Seen;

    // The next QSO of the contest in log order; facts are the record's (FactsOf).
    QsoScore Add(const QsoRecord& record, const QsoFacts& facts) {
        return Add(record, facts, DupeNumber(record));
    }
    // The same with the record's DupeNumber already made.
    QsoScore Add(const QsoRecord& record, const QsoFacts& facts, uint64_t dupeKey);
    QsoScore Add(const QsoRecord& record, int year) { return Add(record, FactsOf(record, year)); }

    int64_t Qsos() const;
    int64_t Mults() const;
    int64_t Points() const { return QsoPoints * Qsos(); }
    int64_t Total() const { return Points() * Mults(); }
};

}  // namespace dak
