// The layout of a QSO on one row of the log window: the log lines and the entry line.
#pragma once

#include <string>

#include "formats/QsoRecord.h"

namespace dak {

std::string TimeText(const QsoRecord& record);    // "0007 "
std::string ReportText(const QsoRecord& record);  // "599" on CW, " 59" on phone
std::string BandText(int band);                   // "3.5 ", "7   ", ...
char PowerLetter(int power);                      // o n f a t b c d v e x

// Screen row of log-window row r (1..21).
constexpr int LogRow(int windowRow) { return windowRow + 2; }

// A logged QSO as a log line on log-window row `windowRow`; `extra` is added to every
// attribute (0x40 for the edit-mode highlight).
void ShowLogLine(int windowRow, const QsoRecord& record, uint8_t extra = 0);

// The items of the entry line (row Run().EntryRow of the log window), each at its place.
void ShowTime(const QsoRecord& record);
void ShowCall(const QsoRecord& record);
void ShowExchange(const QsoRecord& record);
void ShowReport(const QsoRecord& record);
void ShowBand(const QsoRecord& record);
void ShowPowerLetter(const QsoRecord& record);
void ShowCqMark();  // "CQ" or blanks at column 11, row 1
void ShowInsertMode();

}  // namespace dak
