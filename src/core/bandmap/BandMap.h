// The band map: the live spots of the band the radio is on (the entry line's band without a
// radio) in the log's mode, in place of the windows on the right of the main screen while the
// entry line stays live, with the radio's frequency as a marker and the spots nearest it in
// view, each marked as a dupe, a new multiplier or a new QSO. One key reaches the next spot up
// or down the band: the radio goes there and its call into an empty callsign field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/QsoRecord.h"
#include "packet/SpotTable.h"

namespace dak {

// Where the map stands on the screen: columns 33..80, rows 5..23, over the Zones, States/Prov
// and DATA windows; the contest frame above it and row 24 below stay in view.
constexpr int MapLeft = 33, MapTop = 5, MapRight = 80, MapBottom = 23;
constexpr int MapWidth = MapRight - MapLeft + 1, MapHeight = MapBottom - MapTop + 1;
constexpr int MapLines = MapHeight - 3;  // the rows of spots, under the column heads

struct BandMapState {
    bool Shown = false;
    // Where the map stands: the radio's frequency, or the spot last reached; -1 nowhere yet.
    int PositionDeciKhz = -1;
    double RadioHz = -1;  // the radio's reading the position last followed
    // The call the map put into the callsign field: the next spot may replace it, never a
    // call the operator typed.
    std::string MapCall;
    // Alt+J: the line picked out while the operator moves through the map.
    bool Browsing = false;
    SpotPlace Selected;
    // The cells the map last drew, and the screen beneath as the windows there last drew it:
    // what those windows write while the map stands over them is kept for when it goes.
    std::vector<uint8_t> Drawn, Under;
    std::vector<uint64_t> LastView;  // what the last drawing showed
};

BandMapState& BandMap();
void ResetBandMap();

// Alt+D: the map shown, or hidden and the windows beneath back.
void ToggleBandMap(const QsoRecord& record);
// The next spot above (direction +1) or below (-1) where the map stands, passing the
// stations already worked on the band: the radio tuned to it, its call into the callsign
// field when the field is empty or holds a call the map put there, the band set.
void NextSpot(QsoRecord& record, int direction);
// Alt+J: Up and Down move through the map's lines, Enter goes to the line's spot, Esc goes
// back to the entry line.
void BrowseBandMap(QsoRecord& record);
// Enter on a line of the spots window: that spot, as the map's keys go to one.
void PickSpotLine(QsoRecord& record, std::string_view line);

// Between keys: the spots aged, and the map drawn again when what it shows has changed or
// another window drew over it; true when it drew.
bool BandMapPass(const QsoRecord& record);
// The map drawn now, as it stands (the tests' and the benchmark's way in).
void DrawBandMap(const QsoRecord& record);

}  // namespace dak
