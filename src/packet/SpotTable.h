// The live spots of stations that count in the contest, for the band map: one spot per
// station and frequency (the same call within 1 kHz within 10 minutes is one spot, at its
// newest frequency, with the count of its spotters), in frequency order by band and mode,
// gone once no report of it is younger than the spot age. Time is a monotonic millisecond
// count the caller gives, so tests drive the clock.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "packet/SpotLine.h"

namespace dak {

struct Spot {
    std::string Call;
    int DeciKhz = 0;
    int Band = 0;                    // 0..5
    SpotMode Mode = SpotMode::Cw;    // the spot's own, else its band segment's: Cw or Phone
    uint64_t HeardMs = 0;            // the newest report
    int Spotters = 1;                // stations that reported it
    std::vector<std::string> Heard;  // their calls, up to MaxSpotterNames
};

// Where a spot stands in the table: its band, mode and frequency, then its arrival.
struct SpotPlace {
    int Band = 0;
    SpotMode Mode = SpotMode::Cw;
    int DeciKhz = 0;
    uint64_t Serial = 0;
    auto operator<=>(const SpotPlace&) const = default;
};

constexpr int MergeDeciKhz = 10;              // 1 kHz
constexpr uint64_t MergeMs = 10 * 60 * 1000;  // 10 minutes
constexpr size_t MaxSpots = 20000;            // beyond it the oldest go first
constexpr size_t MaxSpotterNames = 32;
constexpr uint64_t AgeCheckMs = 1000;  // the table is aged at most once a second

using SpotMap = std::map<SpotPlace, Spot>;

struct SpotTableState {
    SpotMap Spots;
    std::unordered_map<std::string, std::vector<SpotPlace>> ByCall;
    uint64_t NextSerial = 1;
    uint64_t Generation = 0;  // changes whenever a spot comes, moves or goes
    int AgeMinutes = 30;      // SPOTAGE
    uint64_t AgedAtMs = 0;
};

SpotTableState& SpotTable();
void ResetSpotTable();

// The band segment a frequency lies in when a spot names no mode: CW below the phone edge.
SpotMode SegmentMode(int band, int deciKhz);

// A spot taken in: true when the table changed. A station that does not count in the
// contest, a frequency outside the contest bands and a digital-mode spot are left out.
bool TakeSpot(const DxSpot& spot, uint64_t nowMs);
// A cluster line: a spot when it is one.
bool TakeSpotLine(std::string_view line, uint64_t nowMs);
// Drops the spots older than AgeMinutes; true when any went. Does nothing within
// AgeCheckMs of the last time, unless forced.
bool AgeSpots(uint64_t nowMs, bool force = false);

// The spots of one band and mode, lowest frequency first.
struct SpotRange {
    SpotMap::const_iterator Begin, End;
};
SpotRange SpotsOn(int band, SpotMode mode);
// The first spot of the range at or above deciKhz (End when none).
SpotMap::const_iterator SpotAtOrAbove(const SpotRange& range, int deciKhz);

// Whole minutes since a spot's newest report.
int SpotAgeMinutes(const Spot& spot, uint64_t nowMs);

}  // namespace dak
