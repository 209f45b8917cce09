// The dupe check against the in-memory log, the dupe display on the entry line and row 24,
// and the exchange taken over from the same station worked on another band.
#pragma once

#include <cstddef>

#include "core/log/LogFiles.h"
#include "formats/QsoRecord.h"

namespace dak {

// The dupe beep, which other refusals of the entry line sound too.
constexpr int DupeBeepHz = 750;
constexpr int DupeBeepMs = 400;

struct DupeState {
    // The position where the last DupeCheck stopped, as a walk of the log from its first QSO
    // would: after a dupe, the earlier QSO; else the last QSO; NoQso (the list's head) when
    // the log is empty.
    size_t DupeNode = NoQso;
    // The last DupeCheck met the same station on another band before it stopped.
    bool WorkedOtherBand = false;
    // In edit mode: the 1-based list position of the QSO being edited (the log file's record
    // position just after edit mode read it), which is the QSO itself and never its own dupe.
    size_t EditedPosition = 0;
};

DupeState& Dupes();
void ResetDupes();

// True when a QSO with the same BaseCall is logged on the record's band in its contest. The
// dupe index kept with the log answers it, never a walk of the log.
bool DupeCheck(const QsoRecord& record);
// "DUPE!!!!" over the callsign field, the beep, and the earlier QSO on row 24 until a key.
void ShowDupe(const QsoRecord& record);
// The dupe shown, then the entry line emptied for the next callsign.
void RefuseDupe(QsoRecord& record);
// Exchange characters 1..2 from the earliest QSO with the same station.
void FillExchange(QsoRecord& record);

}  // namespace dak
