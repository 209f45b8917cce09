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

size_t SlotOf(uint64_t key, size_t mask) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

// The base call as QsoKeys.h takes it from the record (the call up to its first blank,
// without a portable suffix after a first "/" at position 5 or later), read in place in one
// pass: every record of a log is keyed.
uint64_t DupeKey(const QsoRecord& record) {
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

void DupeKeys::Reserve(size_t n) {
    size_t slots = 16;
    while (slots * 3 < n * 4 + 4) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
}

void DupeKeys::Rehash(size_t slots) {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(slots, 0);
    for (uint64_t key : old) {
        if (key == 0) continue;
        size_t i = SlotOf(key, slots - 1);
        while (slots_[i] != 0) i = (i + 1) & (slots - 1);
        slots_[i] = key;
    }
}

bool DupeKeys::Insert(uint64_t key) {
    // Kept at most three quarters full, so a probe ends soon.
    if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    size_t mask = slots_.size() - 1;
    for (size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        if (slots_[i] == key) return false;
        if (slots_[i] == 0) {
            slots_[i] = key;
            ++used_;
            return true;
        }
    }
}

void DupeKeys::Clear() {
    std::vector<uint64_t>().swap(slots_);
    used_ = 0;
}

void DupeKeys::Prefetch(uint64_t key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[SlotOf(key, slots_.size() - 1)]);
}

QsoScore ContestTally::Add(const QsoRecord& record, const QsoFacts& facts, uint64_t key) {
    bool dupe = key != 0 && !Seen.Insert(key);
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
    ++BandQsos[record.Band];
    bool& worked = Worked[record.Band][facts.State];
    if (!worked) {
        worked = true;
        ++BandMults[record.Band];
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
