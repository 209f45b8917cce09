// The running contest result: QSOs and multipliers per band, the score, the multipliers still
// needed on the band (the multiplier window), the DATA window and the F9 state check.
#pragma once

#include <array>
#include <cstdint>

#include "formats/QsoRecord.h"

namespace dak {

constexpr int QsoPoints = 3;

struct ScoreState {
    std::array<int32_t, BandCount> BandQsos{};
    std::array<int32_t, BandCount> BandMults{};
};

ScoreState& Score();
// Every counter to zero and every WorkedStates flag off (tests; start-up uses the two below).
void ResetScore();

void ResetMults();      // BandMults and WorkedStates
void ResetQsoCounts();  // BandQsos

// Multiplier bookkeeping for one QSO; sets its NewMult.
void CountMult(QsoRecord& record);
// One more QSO on its band; sets its Points.
void CountQso(QsoRecord& record);
// Rebuilds every counter from QsoList (re-deriving NewMult and Points in log order) under a
// popup, then redraws the totals.
void Recalculate();

int64_t TotalQsos();
int64_t TotalMults();
int64_t TotalScore();

void ShowMultWindow(const QsoRecord& record);
void DrawDataLabels();
void ShowTotals();
// The "States/Prov" popup for the exchange being entered; closes on any key.
void ShowStateCheck(const QsoRecord& record);

}  // namespace dak
