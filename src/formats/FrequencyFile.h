// The log's side file NAME.frq: the frequency each QSO was made on, as the radio read it
// when the QSO was logged. The logger keeps it beside the log and the converter reads it;
// the 27-byte record and the log file itself know nothing of it.
//
// Entry n (from 0), FrequencyEntrySize bytes at offset 8 * n, belongs to record n of the log:
//   bytes 0..3  the frequency in hertz, little-endian; 0 is no frequency
//   bytes 4..7  RecordCheck of the record it was written for, little-endian
// An entry counts only for a record whose check it carries and whose band its frequency lies
// in, so a side file that a crash, a full disk or a hand copy left out of step with its log
// gives the band's edge for the QSOs it does not fit, never another QSO's frequency.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/QsoRecord.h"

namespace dak {

constexpr size_t FrequencyEntrySize = 8;
using FrequencyEntry = std::array<uint8_t, FrequencyEntrySize>;

// A CRC-32 of what makes the QSO the one it is: date, time, callsign, band and mode. The
// report, exchange, power, memo and score flags may change without the QSO changing.
uint32_t RecordCheck(const QsoRecord& record);

FrequencyEntry EncodeFrequency(const QsoRecord& record, uint32_t hz);
// The entry's frequency for record: its hertz when the entry was written for this record and
// the frequency lies on the record's band, else 0.
uint32_t FrequencyFor(const QsoRecord& record, const uint8_t* entry);
// The frequency of every record from the side file's bytes: what matches counts, a missing,
// torn or foreign entry gives 0, entries beyond the log are ignored.
std::vector<uint32_t> MatchFrequencies(const std::vector<QsoRecord>& records,
                                       std::string_view sideFile);

// The contest band (0..5) a frequency in hertz lies in, -1 outside them (the WARC bands,
// 60 m, everything above 10 m, and a value that is no frequency at all).
int BandOfFrequency(double hz);

// The Cabrillo frequency column: whole kilohertz, rounded.
int FrequencyKhz(uint32_t hz);
// ADIF's FREQ in megahertz with every digit the radio gave: at least three decimals, then
// as many as the hertz need ("14.0253", "7.025", "28.000005").
std::string FrequencyMhz(uint32_t hz);

}  // namespace dak
