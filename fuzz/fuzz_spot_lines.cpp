// Cluster lines as arbitrary bytes, read as spots and taken into the band map's table with
// the clock moving on: every spot read is one the parser promises, and the table stays whole
// (each spot found under its call, on its frequency's band, within the table's bound), and
// ageing leaves nothing older than the spot age.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "formats/FrequencyFile.h"
#include "packet/SpotLine.h"
#include "packet/SpotTable.h"

namespace {

void CheckTable() {
    using namespace dak;
    using fuzz::Check;
    const auto& t = SpotTable();
    Check(t.Spots.size() <= MaxSpots);
    size_t places = 0;
    for (const auto& [call, list] : t.ByCall) {
        Check(!list.empty());
        for (const auto& place : list) {
            auto it = t.Spots.find(place);
            Check(it != t.Spots.end());
            Check(it->second.Call == call);
            ++places;
        }
    }
    Check(places == t.Spots.size());
    for (const auto& [place, spot] : t.Spots) {
        Check(place.Band == spot.Band && place.DeciKhz == spot.DeciKhz && place.Mode == spot.Mode);
        Check(BandOfFrequency(spot.DeciKhz * 100.0) == spot.Band);
        Check(spot.Mode == SpotMode::Cw || spot.Mode == SpotMode::Phone);
        Check(spot.Spotters >= 1 && spot.Heard.size() <= MaxSpotterNames);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    using fuzz::Check;
    ResetSpotTable();
    SpotTable().AgeMinutes = 5;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    uint64_t now = 0;
    for (size_t at = 0; at <= bytes.size();) {
        size_t end = bytes.find('\r', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        if (auto spot = ParseSpotLine(line)) {
            Check(!spot->Spotter.empty() && spot->Spotter.size() <= MaxSpotterLength);
            Check(spot->Call.size() >= 3 && spot->Call.size() <= MaxSpotCall);
            for (char c : spot->Call)
                Check((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/');
            Check(spot->DeciKhz > 0 && spot->DeciKhz <= MaxSpotDeciKhz);
            TakeSpot(*spot, now);
        }
        // A line's first byte moves the clock on by up to about four minutes.
        if (!line.empty()) now += static_cast<uint8_t>(line[0]) * 1000u;
        at = end + 1;
    }
    CheckTable();
    AgeSpots(now, true);
    CheckTable();
    for (const auto& [place, spot] : SpotTable().Spots) Check(now - spot.HeardMs <= 5 * 60000);
    return 0;
}
