#include "formats/ContestScore.h"

#include <array>
#include <string_view>

namespace dak {
namespace {

// 6 bits a character of the base call (1..37), then 3 bits for the band: ten characters
// and the band take 63 bits.
constexpr unsigned BandBits = 3;

// Each byte's code: letters in either case 11..36, digits 1..10, "/" 37, anything else 0.
constexpr std::array<uint8_t, 256> CharCodes = [] {
    std::array<uint8_t, 256> codes{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        codes[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 11);
        codes[static_cast<size_t>(c - 'A' + 'a')] = static_cast<uint8_t>(c - 'A' + 11);
    }
    for (int c = '0'; c <= '9'; ++c)
        codes[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0' + 1);
    codes['/'] = 37;
    return codes;
}();

unsigned CharCode(char c) { return CharCodes[static_cast<uint8_t>(c)]; }

}  // namespace

// The base call as QsoKeys.h takes it from the record (the call up to its first blank,
// without a portable suffix after a first "/" at position 5 or later), read in place in one
// pass: every record of a log is keyed.
uint64_t DupeNumber(const QsoRecord& record) {
    if (record.Band >= BandCount) return 0;
    uint64_t key = 0;
    bool slash = false;
    size_t k = 0;
    for (; k < record.Call.size(); ++k) {
        char c = record.Call[k];
        if (c == ' ') break;
        if (c == '/' && !slash) {
            slash = true;
            if (k >= 4) break;
        }
        unsigned code = CharCode(c);
        if (code == 0) return 0;
        key = key << 6 | code;
    }
    if (k == 0) return 0;
    return key << BandBits | record.Band;
}

size_t DupeKeys::BucketOf(uint64_t key) const {
    // The key mixed, then mapped onto the buckets by a multiplication: any bucket count does.
    uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
    mixed ^= mixed >> 29;
    return static_cast<size_t>((static_cast<unsigned __int128>(mixed) * buckets_) >> 64);
}

void DupeKeys::Reserve(size_t n) {
    size_t buckets = (n * 8 / 7 + BucketKeys) / BucketKeys + 1;
    if (buckets > buckets_) Rehash(buckets);
}

void DupeKeys::Rehash(size_t buckets) {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign((buckets + 1) * BucketKeys, 0);
    auto address = reinterpret_cast<uintptr_t>(slots_.data());
    first_ = slots_.data() + (64 - address % 64) % 64 / sizeof(uint64_t);
    buckets_ = buckets;
    used_ = 0;
    for (uint64_t key : old)
        if (key != 0) Insert(key);
}

bool DupeKeys::Insert(uint64_t key) {
    if ((used_ + 1) * 8 > buckets_ * BucketKeys * 7) Rehash(buckets_ < 2 ? 4 : buckets_ * 2);
    for (size_t b = BucketOf(key);; b = b + 1 == buckets_ ? 0 : b + 1) {
        uint64_t* bucket = first_ + b * BucketKeys;
        for (size_t k = 0; k < BucketKeys; ++k) {
            if (bucket[k] == key) return false;
            if (bucket[k] == 0) {
                bucket[k] = key;
                ++used_;
                return true;
            }
        }
    }
}

void DupeKeys::Prefetch(uint64_t key) const {
    if (buckets_ != 0) __builtin_prefetch(first_ + BucketOf(key) * BucketKeys);
}

void DupeKeys::Clear() {
    std::vector<uint64_t>().swap(slots_);
    first_ = nullptr;
    buckets_ = 0;
    used_ = 0;
}

QsoScore ContestTally::Add(const QsoRecord& record, const QsoFacts& facts, uint64_t key) {
    const bool dupe = key != 0 && !Seen.Insert(key);
    const uint8_t band = record.Band;
    QsoScore s;
    if (facts.Faults != FaultNone || facts.State == 0) {
        ++NotCounted;
        return s;
    }
    if (dupe) {
        ++Dupes;
        s.How = Scored::Dupe;
        return s;
    }
    s.How = Scored::Counted;
    s.Points = QsoPoints;
    ++BandQsos[band];
    bool& worked = Worked[band][facts.State];
    if (!worked) {
        worked = true;
        ++BandMults[band];
        s.NewMult = 1;
    }
    return s;
}

int64_t ContestTally::Qsos() const {
    int64_t total = 0;
    for (int32_t n : BandQsos) total += n;
    return total;
}

int64_t ContestTally::Mults() const {
    int64_t total = 0;
    for (int32_t n : BandMults) total += n;
    return total;
}

}  // namespace dak
