// A cluster's "DX de" line read as a spot: who spotted whom, on what frequency, in what mode.
// Both the lines people post and the machine-made lines of a reverse-beacon skimmer
// ("DX de EA5WU-#:  14025.0  K1ABC  CW 24 dB 28 WPM CQ  1234Z") are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dak {

enum class SpotMode : uint8_t { Unknown, Cw, Phone, Digital };

struct DxSpot {
    std::string Spotter;                // as the line gives it ("EA5WU-#")
    std::string Call;                   // in capitals
    int DeciKhz = 0;                    // the frequency in tenths of a kilohertz
    SpotMode Mode = SpotMode::Unknown;  // as the comment names it; Unknown when it names none
    bool Skimmer = false;               // a skimmer's spot (its spotter ends in "-#")
};

constexpr size_t MaxSpotterLength = 20;
constexpr size_t MaxSpotCall = 15;
// Frequencies up to 10 GHz: a line giving more gives no spot.
constexpr int MaxSpotDeciKhz = 100000000;

// The spot of a line, or nothing when the line is no spot that can be read.
std::optional<DxSpot> ParseSpotLine(std::string_view line);

// The spotter's own call: the "-#" of a skimmer and the "-2" of a second connection cut off,
// so one station's reports count once.
std::string SpotterStation(std::string_view spotter);

}  // namespace dak
