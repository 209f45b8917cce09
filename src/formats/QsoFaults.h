// Whether a QSO record can be submitted as it stands, and the entry its exchange names:
// what both the logger's score and the converter's files decide a record by, found once
// for each record.
#pragma once

#include <cstdint>

#include "formats/QsoRecord.h"

namespace dak {

// Why a record cannot be submitted as it stands, one bit each. A damaged record (any
// fault but NotAMultiplier) is an X-QSO: line of the Cabrillo file and stays out of the
// ADIF file; an exchange of plain letters that names no state or province is an X-QSO:
// line too, but the logbook keeps the QSO.
enum QsoFault : unsigned {
    FaultNone = 0,
    FaultBand = 1 << 0,
    FaultMode = 1 << 1,
    FaultDate = 1 << 2,
    FaultTime = 1 << 3,
    FaultCall = 1 << 4,
    FaultReport = 1 << 5,
    FaultPower = 1 << 6,
    FaultExchange = 1 << 7,   // bytes that are no exchange, or none at all
    NotAMultiplier = 1 << 8,  // letters and digits, but no state or province
};
inline bool IsDamaged(unsigned faults) { return (faults & ~unsigned{NotAMultiplier}) != 0; }

struct QsoFacts {
    uint16_t Faults = FaultNone;
    uint8_t State = 0;  // the entry the exchange names, 1..62; 0 none
};

// year: the year the QSOs were made in (it decides 29 February).
QsoFacts FactsOf(const QsoRecord& record, int year);
inline unsigned FaultsOf(const QsoRecord& record, int year) { return FactsOf(record, year).Faults; }

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hhmm);

}  // namespace dak
