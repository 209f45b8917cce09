// What the contest formats (Cabrillo, ADIF) need of a QSO record: whether it can be
// submitted, its callsign, reports, power and exchange in the formats' terms, and the
// score the sponsor will count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
unsigned FaultsOf(const QsoRecord& record, int year);
inline bool IsDamaged(unsigned faults) { return (faults & ~unsigned{NotAMultiplier}) != 0; }
// "band", "band and callsign", "exchange XX is no state or province", ...
std::string FaultText(const QsoRecord& record, unsigned faults);

// A record the ADIF file takes: nothing damaged.
inline bool IsContestQso(const QsoRecord& record, int year) {
    return !IsDamaged(FaultsOf(record, year));
}

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hhmm);

// The station's own callsign as the formats take it: 1..13 capitals, digits and "/".
bool IsCallsign(std::string_view call);
// The callsign up to its first blank in capitals; a byte that is no letter, digit or "/"
// becomes "?".
std::string ContestCall(const QsoRecord& record);
// The exchange as the sponsor reads it: today's code of the state or province it stands
// for, else its characters up to the first blank in capitals ("?" for a byte that is no
// letter or digit); empty when blank.
std::string ContestExchange(const QsoRecord& record);

std::string SentRst(const QsoRecord& record);      // "599" on CW, "59" on phone
std::string ReceivedRst(const QsoRecord& record);  // "5?9" / "5?" beyond S9
std::string_view PowerSent(uint8_t power);         // "1" .. "500", "KW"; empty beyond the table
int PowerWatts(uint8_t power);                     // 1 .. 1000; 0 beyond the table

int BandEdgeKhz(uint8_t band);  // 1800, 3500, 7000, 14000, 21000, 28000

// The score by the contest's rule, over the records of one contest (one mode): 3 points
// for every QSO that can be submitted and is no dupe (the same callsign again on the same
// band), times the multipliers, the states and provinces counted once on each band. The
// logger's stored NewMult and Points play no part: they were set across both modes.
struct Score {
    long Qsos = 0;   // counted QSOs
    long Dupes = 0;  // QSOs that count nothing
    long Mults = 0;
    long Points() const { return 3 * Qsos; }
    long Total() const { return Points() * Mults; }
};
Score ContestScore(const std::vector<QsoRecord>& records, int year);

}  // namespace dak
