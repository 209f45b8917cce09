// What a QSO from another position must pass before this log takes it: what the entry line
// checks (a callsign, an exchange that resolves to a state or province, a band, the log's
// mode, a time) and the ranges every other field of the record has, so nothing from the
// link puts a value into the log that the logger could not have made. A dupe is no reason:
// two positions that worked one station while cut apart both made the QSO, and both are
// kept.
#pragma once

#include <cstdint>

#include "core/station/StationFrames.h"
#include "formats/QsoRecord.h"

namespace dak {

// QsoRefusal::None when the log takes it; contestMode: the log's mode (1 CW, 0 phone).
QsoRefusal CheckReceivedQso(const QsoRecord& record, uint8_t contestMode);

}  // namespace dak
