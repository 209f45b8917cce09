// What a spotted station is worth on a band, by the log and the call history as they stand:
// already worked there (a dupe), a new multiplier (its state or province, known from the log
// on another band or from the history, not yet worked on the band), or a new QSO.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dak {

enum class SpotMark : uint8_t { NewQso, NewMult, Dupe };

struct MarkedSpot {
    SpotMark Mark = SpotMark::NewQso;
    std::string Exchange;  // the state or province known for the station; empty when none
};

// Worked out once per call and band until the log changes.
MarkedSpot MarkOf(std::string_view call, int band);

// The station is logged on the band in the log's contest: the dupe check's own answer,
// asked without disturbing what it tells the entry line.
bool WorkedOnBand(std::string_view call, int band);

// The log changed in a way its count of QSOs does not show (an edit, a correction from
// another position): every mark is worked out afresh.
void RemarkSpots();

// Changes whenever the marks may have: a QSO logged or taken away, RemarkSpots.
uint64_t SpotMarksStamp();

// Tests: every mark forgotten.
void ResetSpotMarks();

}  // namespace dak
