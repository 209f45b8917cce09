// What the contest formats (Cabrillo, ADIF) need of a QSO record: why it cannot be
// submitted, its callsign, reports, power and exchange in the formats' terms, and the
// score the sponsor will count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ContestScore.h"
#include "formats/QsoFaults.h"
#include "formats/QsoRecord.h"

namespace dak {

// "band", "band and callsign", "exchange XX is no state or province", ...
std::string FaultText(const QsoRecord& record, unsigned faults);

// A record the ADIF file takes: nothing damaged.
inline bool IsContestQso(const QsoRecord& record, int year) {
    return !IsDamaged(FaultsOf(record, year));
}

// The station's own callsign as the formats take it: 1..13 capitals, digits and "/".
bool IsCallsign(std::string_view call);
// The callsign up to its first blank in capitals; a byte that is no letter, digit or "/"
// becomes "?".
std::string ContestCall(const QsoRecord& record);
void AppendContestCall(std::string& out, const QsoRecord& record);
// The exchange as the sponsor reads it: today's code of the state or province it stands
// for, else its characters up to the first blank in capitals ("?" for a byte that is no
// letter or digit); empty when blank.
std::string ContestExchange(const QsoRecord& record);
// The same for an exchange already found to name entry state (0: none).
void AppendContestExchange(std::string& out, const QsoRecord& record, int state);

std::string SentRst(const QsoRecord& record);      // "599" on CW, "59" on phone
std::string ReceivedRst(const QsoRecord& record);  // "5?9" / "5?" beyond S9
std::string_view PowerSent(uint8_t power);         // "1" .. "500", "KW"; empty beyond the table
int PowerWatts(uint8_t power);                     // 1 .. 1000; 0 beyond the table

int BandEdgeKhz(uint8_t band);  // 1800, 3500, 7000, 14000, 21000, 28000

// The claimed score of the records of one contest (one mode), in log order.
ContestTally ContestScore(const std::vector<QsoRecord>& records, int year);

}  // namespace dak
