// The received exchange as a US state or Canadian province code of the logbook formats.
#pragma once

#include <string>
#include <string_view>

namespace dak {

enum class Country { None, Usa, Canada };

struct Subdivision {
    Country Where = Country::None;
    std::string Code;  // the two-letter code of the logbook enumeration
};

// The exchange as logged (blank padded, any case): a state of the US, a province or
// territory of Canada with old forms brought to today's codes (PQ to QC, NF and LAB to
// NL, PEI to PE, NWT to NT, YUK to YT, ...), or nothing when it is neither.
Subdivision SubdivisionOf(std::string_view exchange);

}  // namespace dak
