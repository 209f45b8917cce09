// What the contest formats (Cabrillo, ADIF) need of a QSO record: its date with the year,
// band, reports, power and the cleaned callsign and exchange.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/QsoRecord.h"

namespace dak {

// A record the contest formats can carry: a band of the table, a real date in the given
// year, a time of day and a callsign. Any other record is left out of those files.
bool IsContestQso(const QsoRecord& record, int year);

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hhmm);

// The station's own callsign as the formats take it: 1..13 capitals, digits and "/".
bool IsCallsign(std::string_view call);
// The callsign up to its first blank; a byte that is no letter, digit or "/" becomes "?".
std::string ContestCall(const QsoRecord& record);
// Exchange characters 1..3 up to the first blank, letters and digits ("?" for any other
// byte); empty when blank.
std::string ContestExchange(const QsoRecord& record);

std::string SentRst(const QsoRecord& record);      // "599" on CW, "59" on phone
std::string ReceivedRst(const QsoRecord& record);  // "5?9" / "5?" beyond S9
std::string_view PowerSent(uint8_t power);         // "1" .. "500", "KW"; empty beyond the table
int PowerWatts(uint8_t power);                     // 1 .. 1000; 0 beyond the table

int BandEdgeKhz(uint8_t band);  // 1800, 3500, 7000, 14000, 21000, 28000

// The score as the logger shows it: 3 points a QSO times the multipliers. The logger
// recalculates every record's NewMult in log order before it rewrites the log (the first
// QSO of a state on a band carries the multiplier), so the records' NewMult count is its
// multiplier total; Points is 3 for every QSO it has counted, so the QSO count is used.
struct Score {
    long Qsos = 0;
    long Mults = 0;
    long Total() const { return 3 * Qsos * Mults; }
};
Score ClaimedScore(const std::vector<QsoRecord>& records);

}  // namespace dak
