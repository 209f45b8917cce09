// The 27-byte QSO record of the log file and the 256-byte memo record of the memo file:
// the file formats the logger writes and the converter reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dak {

struct QsoRecord {
    uint8_t Month = 0;               // 1..12, UTC
    uint8_t Day = 0;                 // 1..31, UTC
    int16_t TimeHhmm = 0;            // hour * 100 + minute, UTC
    std::array<char, 10> Call{};     // blank padded
    uint8_t RcvdS = 0;               // 0..8 = S1..S9
    std::array<char, 4> Exchange{};  // blank padded; character 4 always blank
    uint8_t Band = 0;                // 0..5 = 1.9, 3.5, 7, 14, 21, 28 MHz
    uint8_t Mode = 0;                // 1 CW, 0 phone
    uint8_t Power = 0;               // 0..10 = 1, 2, 5, 10, 20, 25, 50, 100, 200, 500 W, 1 kW
    uint8_t Points = 0;
    uint8_t NewMult = 0;
    int16_t MemoNo = 0;  // 1-based memo record, 0 = none
    uint8_t Cq = 0;

    static constexpr size_t Size = 27;
    using Bytes = std::array<uint8_t, Size>;

    // The exact file layout: little-endian, no padding.
    Bytes Encode() const;
    static QsoRecord Decode(const uint8_t* bytes);

    std::string_view CallText() const { return {Call.data(), Call.size()}; }
    std::string_view ExchangeText() const { return {Exchange.data(), Exchange.size()}; }
    void SetCall(std::string_view text);      // cut or blank padded to 10
    void SetExchange(std::string_view text);  // cut or blank padded to 4
    // A new QSO on the entry line: Call and Exchange blank, no memo; the rest carries over.
    void Clear();

    bool operator==(const QsoRecord&) const = default;
};

// The memo file: record k (from 1) at byte offset 256 * (k - 1), a length byte and the text.
constexpr size_t MemoRecordSize = 256;
using MemoRecord = std::array<uint8_t, MemoRecordSize>;
MemoRecord EncodeMemo(std::string_view text);  // text cut to 255 bytes; the rest zero
std::string DecodeMemo(const uint8_t* record);

constexpr int BandCount = 6;
constexpr int PowerCount = 11;

}  // namespace dak
