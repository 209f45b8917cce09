// The dupe index: for every QSO of the log, its key and its position, so the dupe check and
// the exchange fill find a station's QSOs at once however long the log grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/QsoRecord.h"

namespace dak {

// What two QSOs must share to be dupes: the base call, the band, and the contest (CW or
// phone; a log that holds both counts each apart).
struct DupeKey {
    std::string_view BaseCall;  // a view into the record the key was taken from
    uint8_t Band = 0;
    bool Phone = false;

    static DupeKey Of(const QsoRecord& record);
    bool operator==(const DupeKey&) const = default;
};

// The key's hash. A band outside the six (a damaged record) hashes as one seventh band, so a
// station's every QSO is found among 14 hashes (StationHashes).
uint32_t DupeHash(const DupeKey& key);
constexpr int HashedBands = BandCount + 1;
constexpr int StationHashCount = 2 * HashedBands;
// Every hash a QSO of the station can have.
void StationHashes(std::string_view baseCall, uint32_t (&hashes)[StationHashCount]);

// A multimap from a key's hash to the positions (0-based) of the QSOs with that hash, held in
// one open-addressed table of 8 bytes an entry. Hashes may collide: the list that owns the
// index compares each candidate's record with the key it looks for.
class DupeIndex {
  public:
    void Add(uint32_t hash, size_t position);
    // The entry must be there.
    void Remove(uint32_t hash, size_t position);
    // Every position from `from` on moves by delta: +1 after a QSO put in before them, -1
    // after one taken out.
    void Shift(size_t from, int delta);
    void Clear();
    void Reserve(size_t entries);
    size_t Count() const { return count_; }

    // f(position) for every entry with the hash, in no particular order.
    template <typename F>
    void ForEach(uint32_t hash, F f) const {
        if (slots_.empty()) return;
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask; slots_[i].Position != 0; i = (i + 1) & mask)
            if (slots_[i].Hash == hash) f(static_cast<size_t>(slots_[i].Position - 1));
    }

  private:
    struct Slot {
        uint32_t Hash = 0;
        uint32_t Position = 0;  // the QSO's position + 1; 0 is an empty slot
    };
    std::vector<Slot> slots_;  // a power of two long, at most 7/10 full
    size_t count_ = 0;

    void Resize(size_t capacity);
    void Place(Slot slot);
};

}  // namespace dak
