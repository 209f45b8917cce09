// The multipliers of the contest as the sponsor lists them today (the 48 contiguous US
// states and DC, then the 13 Canadian provinces and territories), in call-area order, each
// with its code and its names; and every form of the exchange that stands for one of them.
// The logger counts and shows, and the converter writes, from this one table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/SystemTexts.h"

namespace dak {

enum class Country : uint8_t { None, Usa, Canada };

// Entries 1..62; 0 stands for an exchange that names none of them.
constexpr int StateCount = 62;

struct StateEntry {
    std::string_view Code;  // the sponsor's two letters; "???" for entry 0
    Country Where = Country::None;
    TextName Name;       // as the maps and the state check show it, 22 cells at most
    TextName ShortName;  // as the hint window shows it, 14 cells at most
};

// Any index outside 1..62 gives entry 0.
const StateEntry& StateAt(int index);
std::string_view StateCode(int index);
const std::string& StateName(int index);       // in the language set
const std::string& StateShortName(int index);  // likewise

// The entry an exchange stands for, 1..62, or 0 when it names none. The exchange is read
// as the logger reads a record's: its first 4 characters up to the first blank, letters in
// either case, digits; any other byte names nothing. It may be the sponsor's code, an
// older or longer form (PQ and QUE for QC, NF and LAB for NL, PEI for PE, NWT for NT, YUK
// for YT, CAL for CA, ...), or an abbreviation a tamr.dat added.
int StateOfExchange(std::string_view exchange);
// The same through the built-in forms alone.
int BuiltInStateOf(std::string_view exchange);

// The abbreviations a tamr.dat adds: a form the table already knows keeps its entry (so
// an old file cannot move an exchange away from today's entry); among the added ones the
// later wins. False when the form is not added (taken already, or no exchange could hold
// it: empty, longer than 4, or another byte than a letter or digit).
bool AddExchangeForm(std::string_view form, int index);
// Back to the built-in forms alone.
void ResetExchangeForms();

}  // namespace dak
