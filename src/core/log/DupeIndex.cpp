#include "core/log/DupeIndex.h"

#include "formats/QsoKeys.h"
#include "formats/TextLog.h"

namespace dak {

namespace {

// FNV-1a over the base call, the band and the contest folded in, then a final mix so that
// the low bits that pick a slot depend on every byte.
uint32_t Hash(std::string_view baseCall, int hashedBand, bool phone) {
    uint32_t h = 2166136261u;
    for (char c : baseCall) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(hashedBand * 2 + (phone ? 1 : 0) + 1)) * 16777619u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

constexpr size_t FirstCapacity = 64;

}  // namespace

DupeKey DupeKey::Of(const QsoRecord& record) {
    return {BaseCallView(TrimmedCallView(record)), record.Band, IsPhone(record.Mode)};
}

uint32_t DupeHash(const DupeKey& key) {
    return Hash(key.BaseCall, key.Band < BandCount ? key.Band : BandCount, key.Phone);
}

void StationHashes(std::string_view baseCall, uint32_t (&hashes)[StationHashCount]) {
    for (int band = 0; band < HashedBands; ++band) {
        hashes[2 * band] = Hash(baseCall, band, false);
        hashes[2 * band + 1] = Hash(baseCall, band, true);
    }
}

// Positions are held in 32 bits: a log of four billion QSOs would need over 100 GB of memory
// for its list before it came near.
void DupeIndex::Add(uint32_t hash, size_t position) {
    if ((count_ + 1) * 10 > slots_.size() * 7)
        Resize(slots_.empty() ? FirstCapacity : 2 * slots_.size());
    Place({hash, static_cast<uint32_t>(position + 1)});
    ++count_;
}

void DupeIndex::Place(Slot slot) {
    const size_t mask = slots_.size() - 1;
    size_t i = slot.Hash & mask;
    while (slots_[i].Position != 0) i = (i + 1) & mask;
    slots_[i] = slot;
}

void DupeIndex::Remove(uint32_t hash, size_t position) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    const auto wanted = static_cast<uint32_t>(position + 1);
    size_t i = hash & mask;
    while (slots_[i].Position != 0 && (slots_[i].Hash != hash || slots_[i].Position != wanted))
        i = (i + 1) & mask;
    if (slots_[i].Position == 0) return;
    // Linear probing without tombstones: the entries after the hole that cannot be found
    // across it any more move back into it, until an empty slot ends the run.
    slots_[i] = Slot{};
    for (size_t j = (i + 1) & mask; slots_[j].Position != 0; j = (j + 1) & mask) {
        size_t home = slots_[j].Hash & mask;
        bool reachable = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (reachable) continue;
        slots_[i] = slots_[j];
        slots_[j] = Slot{};
        i = j;
    }
    --count_;
}

void DupeIndex::Shift(size_t from, int delta) {
    const auto first = static_cast<uint32_t>(from + 1);
    for (Slot& s : slots_)
        if (s.Position >= first) s.Position = static_cast<uint32_t>(s.Position + delta);
}

void DupeIndex::Clear() {
    std::vector<Slot>().swap(slots_);  // the memory itself given back, not only the entries
    count_ = 0;
}

void DupeIndex::Reserve(size_t entries) {
    size_t capacity = slots_.empty() ? FirstCapacity : slots_.size();
    while (entries * 10 > capacity * 7) capacity *= 2;
    if (capacity > slots_.size()) Resize(capacity);
}

void DupeIndex::Resize(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old)
        if (s.Position != 0) Place(s);
}

}  // namespace dak
