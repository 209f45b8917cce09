// The logger's side of the state/province table: loading tamr.dat at start, resolving the
// exchange of a QSO, the call-area ranges of the "States/Prov" hint window, and the worked
// table the score keeps. The table itself (codes, names, order, the forms of the exchange)
// is the one both programs share.
#pragma once

#include "formats/ContestScore.h"
#include "formats/QsoRecord.h"
#include "formats/StateFile.h"
#include "formats/Subdivisions.h"

namespace dak {

struct IndexRange {
    int First = 0;
    int Last = -1;  // empty when Last < First
};
// The call areas: W1..W9 and W0 by digit; VE1 .. VE9 by digit (VE1 and VE9 both the
// Maritimes, VE0 nothing).
IndexRange UsCallArea(int digit);
IndexRange CanadaCallArea(int digit);

// WorkedStates[band][index]: the multiplier has been worked on that band in the contest
// being worked (kept by the score).
WorkedTable& WorkedStates();

// Loads tamr.dat; ends the program (status 0) when it cannot be opened.
void LoadStateTable();
// 1..62, or 0 when the exchange is empty or names no state or province.
int LookupState(const QsoRecord& record);
void ShowStateHint(const QsoRecord& record);

}  // namespace dak
