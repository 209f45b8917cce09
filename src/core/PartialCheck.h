// The partial checks: earlier QSOs of the own log that fit a fragment of the callsign or
// the exchange being entered, on the current band or on all bands, listed page by page in
// a popup. Read-only: neither the log nor the QSO being entered changes.
#pragma once

#include <string>
#include <string_view>

#include "formats/QsoRecord.h"

namespace dak {

struct PartialCheckState {
    bool AllBands = false;  // set by the key: all bands, or only the band being entered
    int ResultLine = 0;     // row 1..12 of the last result line in the popup
};

PartialCheckState& PartialChecks();
void ResetPartialChecks();

// The callsign up to its first blank, at most 10 characters; the first character is always
// taken, so an empty callsign gives one blank.
std::string CallKey(const QsoRecord& record);
// The exchange up to its first blank, at most 4 characters (may be empty).
std::string ExchangeKey(const QsoRecord& record);

// The pattern as a prefix of the text: letters and digits match themselves, "#" a digit,
// "." a letter, "*" ends the match at once, any other character matches any character.
// A position past the end of the text holds no character.
bool MatchPattern(std::string_view pattern, std::string_view text);

void PartialByCall(const QsoRecord& record);
void PartialByExchange(const QsoRecord& record);
void PartialByPosition(const QsoRecord& record);

// One result line at the text window's cursor: time, callsign, report, exchange, band.
void WritePartialLine(const QsoRecord& record);

// Text written cell by cell at the text window's cursor in its attribute: control bytes
// from a file or the link show as glyphs instead of moving the cursor.
void PutWindowText(std::string_view text);

}  // namespace dak
