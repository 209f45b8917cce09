// The multipliers of the contest (the 48 contiguous US states, DC and the 13 Canadian
// provinces and territories) by the codes a sponsor's log checker and a logbook's STATE
// field take, and every form of the exchange that stands for one of them.
#pragma once

#include <string_view>

namespace dak {

enum class Country { None, Usa, Canada };

struct Subdivision {
    Country Where = Country::None;
    std::string_view Code;  // today's two-letter code; empty when the exchange is none
    int Index = 0;          // 1..MultiplierCount, one for each code; 0 when none
};

// The states and DC, then the provinces and territories.
constexpr int MultiplierCount = 62;

// The exchange as logged (blank padded, any case, its first 4 characters up to a blank,
// as the logger reads it): every abbreviation the shipped tamr.dat accepts, today's codes
// and the old forms (PQ to QC, NF and LAB to NL, PEI to PE, NWT to NT, YUK to YT, CAL to
// CA, ...), or nothing when the exchange is no multiplier of the contest.
Subdivision SubdivisionOf(std::string_view exchange);

}  // namespace dak
