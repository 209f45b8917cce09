// Taking spots in, merging reports of one station, ageing them out, and the band's spots in
// frequency order.
#include "packet/SpotTable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "formats/FrequencyFile.h"
#include "packet/WveCalls.h"

namespace dak {
namespace {

// Where phone begins on each band, in tenths of a kHz: the W/VE stations' own segments,
// which is where they call in the contest.
constexpr std::array<int, 6> PhoneEdge = {18400, 36000, 71250, 141500, 212000, 283000};

uint64_t Since(uint64_t then, uint64_t now) { return now > then ? now - then : 0; }

void Forget(SpotTableState& t, SpotMap::iterator it) {
    auto call = t.ByCall.find(it->second.Call);
    if (call != t.ByCall.end()) {
        auto& places = call->second;
        places.erase(std::remove(places.begin(), places.end(), it->first), places.end());
        if (places.empty()) t.ByCall.erase(call);
    }
    t.Spots.erase(it);
    ++t.Generation;
}

// A full table makes room by dropping its oldest tenth at once, so a cluster's burst costs
// one sweep per two thousand spots, not one per spot.
void MakeRoom(SpotTableState& t) {
    std::vector<uint64_t> heard;
    heard.reserve(t.Spots.size());
    for (const auto& [place, spot] : t.Spots) heard.push_back(spot.HeardMs);
    size_t drop = std::max<size_t>(1, heard.size() / 10);
    std::nth_element(heard.begin(), heard.begin() + static_cast<long>(drop - 1), heard.end());
    uint64_t cutoff = heard[drop - 1];
    for (auto it = t.Spots.begin(); it != t.Spots.end() && drop > 0;) {
        auto next = std::next(it);
        if (it->second.HeardMs <= cutoff) {
            Forget(t, it);
            --drop;
        }
        it = next;
    }
}

void AddSpotter(Spot& spot, const std::string& spotter) {
    if (std::find(spot.Heard.begin(), spot.Heard.end(), spotter) != spot.Heard.end()) return;
    ++spot.Spotters;
    if (spot.Heard.size() < MaxSpotterNames) spot.Heard.push_back(spotter);
}

}  // namespace

SpotTableState& SpotTable() {
    static SpotTableState state;
    return state;
}

void ResetSpotTable() { SpotTable() = SpotTableState{}; }

SpotMode SegmentMode(int band, int deciKhz) {
    if (band < 0 || band >= static_cast<int>(PhoneEdge.size())) return SpotMode::Unknown;
    return deciKhz < PhoneEdge[static_cast<size_t>(band)] ? SpotMode::Cw : SpotMode::Phone;
}

bool TakeSpot(const DxSpot& d, uint64_t nowMs) {
    if (!CountsInContest(d.Call)) return false;
    int band = BandOfFrequency(d.DeciKhz * 100.0);
    if (band < 0) return false;
    SpotMode mode = d.Mode == SpotMode::Unknown ? SegmentMode(band, d.DeciKhz) : d.Mode;
    if (mode != SpotMode::Cw && mode != SpotMode::Phone) return false;
    auto& t = SpotTable();
    std::string spotter = SpotterStation(d.Spotter);
    if (auto known = t.ByCall.find(d.Call); known != t.ByCall.end()) {
        for (SpotPlace& place : known->second) {
            auto it = t.Spots.find(place);
            if (it == t.Spots.end()) continue;
            const Spot& s = it->second;
            if (s.Band != band || std::abs(s.DeciKhz - d.DeciKhz) > MergeDeciKhz ||
                Since(s.HeardMs, nowMs) > MergeMs)
                continue;
            // The same station heard again: the newest frequency, one spotter more.
            auto node = t.Spots.extract(it);
            Spot& m = node.mapped();
            m.DeciKhz = d.DeciKhz;
            m.Mode = mode;
            m.HeardMs = std::max(m.HeardMs, nowMs);
            AddSpotter(m, spotter);
            place = {band, mode, d.DeciKhz, place.Serial};
            node.key() = place;
            t.Spots.insert(std::move(node));
            ++t.Generation;
            return true;
        }
    }
    if (t.Spots.size() >= MaxSpots) MakeRoom(t);
    Spot s;
    s.Call = d.Call;
    s.DeciKhz = d.DeciKhz;
    s.Band = band;
    s.Mode = mode;
    s.HeardMs = nowMs;
    s.Heard.push_back(spotter);
    SpotPlace place{band, mode, d.DeciKhz, t.NextSerial++};
    t.Spots.emplace(place, std::move(s));
    t.ByCall[d.Call].push_back(place);
    ++t.Generation;
    return true;
}

bool TakeSpotLine(std::string_view line, uint64_t nowMs) {
    std::optional<DxSpot> spot = ParseSpotLine(line);
    return spot && TakeSpot(*spot, nowMs);
}

bool AgeSpots(uint64_t nowMs, bool force) {
    auto& t = SpotTable();
    if (!force && Since(t.AgedAtMs, nowMs) < AgeCheckMs && t.AgedAtMs != 0) return false;
    t.AgedAtMs = nowMs;
    uint64_t limit = static_cast<uint64_t>(t.AgeMinutes) * 60000;
    bool any = false;
    for (auto it = t.Spots.begin(); it != t.Spots.end();) {
        auto next = std::next(it);
        if (Since(it->second.HeardMs, nowMs) > limit) {
            Forget(t, it);
            any = true;
        }
        it = next;
    }
    return any;
}

SpotRange SpotsOn(int band, SpotMode mode) {
    const auto& spots = SpotTable().Spots;
    return {spots.lower_bound({band, mode, INT_MIN, 0}),
            spots.upper_bound({band, mode, INT_MAX, UINT64_MAX})};
}

SpotMap::const_iterator SpotAtOrAbove(const SpotRange& range, int deciKhz) {
    if (range.Begin == range.End) return range.End;
    SpotPlace from{range.Begin->first.Band, range.Begin->first.Mode, deciKhz, 0};
    auto it = SpotTable().Spots.lower_bound(from);
    return it;
}

int SpotAgeMinutes(const Spot& spot, uint64_t nowMs) {
    return static_cast<int>(Since(spot.HeardMs, nowMs) / 60000);
}

}  // namespace dak
