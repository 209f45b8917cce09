// The running contest result: QSOs and multipliers per band, the score, the multipliers still
// needed on the band (the multiplier window), the DATA window and the F9 state check.
#pragma once

#include <cstdint>

#include "formats/ContestScore.h"
#include "formats/QsoRecord.h"

namespace dak {

// The counters follow the contest's rules (formats/ContestScore.h), the same the converter
// counts its claimed score by, so the DATA window shows the score the Cabrillo file claims.
struct ScoreState {
    ContestTally Contest;  // the contest being worked (the log's mode)
    ContestTally Other;    // in a log of both modes, the other contest's QSOs
};

ScoreState& Score();
// Every counter to zero and every WorkedStates flag off.
void ResetScore();

// One more QSO at the end of the log, counted by the rules of its contest: its dupe key,
// its multiplier (NewMult), its Points (0 for a dupe or a QSO the sponsor cannot count),
// and the counters.
void CountMult(QsoRecord& record);
// The Points the QSO earns on its own, before the log is looked at: 3, or 0 when the
// sponsor cannot count it (an exchange that names no state or province, a damaged record).
// Moves no counter; a correction calls it before its record is written, and the
// recalculation that follows decides about dupes.
void CountQso(QsoRecord& record);
// Rebuilds every counter from QsoList (re-deriving NewMult and Points in log order) under a
// popup, then redraws the totals.
void Recalculate();
// The year the QSOs are counted in (it decides 29 February): the clock's.
int ScoreYear();
// The mark of a logged QSO beside its power letter: "*" a new multiplier, "D" a dupe, "?"
// a QSO the sponsor cannot count, else a blank.
char ScoreMark(const QsoRecord& record);

int64_t TotalQsos();
int64_t TotalMults();
int64_t TotalScore();

void ShowMultWindow(const QsoRecord& record);
void DrawDataLabels();
void ShowTotals();
// The "States/Prov" popup for the exchange being entered; closes on any key.
void ShowStateCheck(const QsoRecord& record);

}  // namespace dak
