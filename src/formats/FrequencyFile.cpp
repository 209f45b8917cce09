#include "formats/FrequencyFile.h"

#include <cmath>

#include "formats/Crc32.h"

namespace dak {
namespace {

// The amateur allocations of the six bands, as wide as any region has them, so a radio
// anywhere in the band counts.
struct BandRange {
    double LowHz, HighHz;
};
constexpr BandRange Bands[BandCount] = {
    {1800000, 2000000},   {3500000, 4000000},   {7000000, 7300000},
    {14000000, 14350000}, {21000000, 21450000}, {28000000, 29700000},
};

void PutLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

uint32_t RecordCheck(const QsoRecord& record) {
    QsoRecord::Bytes b = record.Encode();
    // Month, day, time and callsign are the record's first 14 bytes; band and mode follow
    // the exchange.
    std::array<uint8_t, 16> identity{};
    for (size_t i = 0; i < 14; ++i) identity[i] = b[i];
    identity[14] = b[19];
    identity[15] = b[20];
    return Crc32(identity.data(), identity.size());
}

FrequencyEntry EncodeFrequency(const QsoRecord& record, uint32_t hz) {
    FrequencyEntry e{};
    PutLe32(e.data(), hz);
    PutLe32(e.data() + 4, RecordCheck(record));
    return e;
}

uint32_t FrequencyFor(const QsoRecord& record, const uint8_t* entry) {
    uint32_t hz = GetLe32(entry);
    if (hz == 0 || GetLe32(entry + 4) != RecordCheck(record)) return 0;
    if (record.Band >= BandCount || BandOfFrequency(hz) != record.Band) return 0;
    return hz;
}

std::vector<uint32_t> MatchFrequencies(const std::vector<QsoRecord>& records,
                                       std::string_view sideFile) {
    std::vector<uint32_t> hz(records.size(), 0);
    size_t entries = sideFile.size() / FrequencyEntrySize;
    const auto* bytes = reinterpret_cast<const uint8_t*>(sideFile.data());
    for (size_t i = 0; i < records.size() && i < entries; ++i)
        hz[i] = FrequencyFor(records[i], bytes + i * FrequencyEntrySize);
    return hz;
}

int BandOfFrequency(double hz) {
    for (int b = 0; b < BandCount; ++b) {
        if (hz >= Bands[b].LowHz && hz <= Bands[b].HighHz) return b;
    }
    return -1;
}

int FrequencyKhz(uint32_t hz) { return static_cast<int>((uint64_t{hz} + 500) / 1000); }

std::string FrequencyMhz(uint32_t hz) {
    std::string text = std::to_string(hz / 1000000u) + '.';
    std::string fraction = std::to_string(hz % 1000000u);
    text.append(6 - fraction.size(), '0');
    text += fraction;
    // Three decimals always (the kilohertz), then only the digits that say something.
    size_t keep = text.size();
    while (keep > text.size() - 3 && text[keep - 1] == '0') --keep;
    text.resize(keep);
    return text;
}

}  // namespace dak
