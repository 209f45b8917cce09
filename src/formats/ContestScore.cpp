#include "formats/ContestScore.h"

#include <string_view>

namespace dak {
namespace {

// 6 bits a character of the base call (1..37), then 3 bits for the band: ten characters
// and the band take 63 bits.
constexpr unsigned BandBits = 3;

unsigned CharCode(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 11;
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0') + 1;
    if (c == '/') return 37;
    return 0;
}

size_t SlotOf(uint64_t key, size_t mask) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

// The base call as QsoKeys.h takes it from the record (the call up to its first blank,
// without a portable suffix after a "/" at position 5 or later), read in place: every record
// of a log is keyed, and this costs no copy of the call.
uint64_t DupeKey(const QsoRecord& record) {
    if (record.Band >= BandCount) return 0;
    std::string_view call = record.CallText();
    call = call.substr(0, call.find(' '));
    size_t slash = call.find('/');
    if (slash != std::string_view::npos && slash >= 4) call = call.substr(0, slash);
    if (call.empty()) return 0;
    uint64_t key = 0;
    for (char c : call) {
        unsigned code = CharCode(c);
        if (code == 0) return 0;
        key = key << 6 | code;
    }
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
