// What the converter takes from dak.cfg: the station's callsign (MYCALL), the language of
// the texts (LANGUAGE) and the keywords that only the Cabrillo header uses (the logger
// passes them by, knowing them for the converter's).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/SystemTexts.h"

namespace dak {

struct StationConfig {
    std::string MyCall;  // upper case, without trailing blanks
    Language Lang = Language::Japanese;
    // The Cabrillo header's texts as written (trailing blanks dropped).
    std::string Operators;
    std::string Club;
    std::string Name;
    std::vector<std::string> Address;  // one ADDRESS line each, in file order
    std::string City;
    std::string StateProvince;
    std::string PostalCode;
    std::string Country;
    std::string Email;
    // CATEGORY-<tag> lines: the tag (OPERATOR, ASSISTED, ...) and the value as written.
    std::vector<std::pair<std::string, std::string>> Categories;
};

// The address lines a Cabrillo header may hold; later ADDRESS lines are dropped.
constexpr size_t MaxAddressLines = 6;

// dak.cfg's lines as the logger reads them (formats/ConfigFile.h); the last line of a
// keyword wins, as in the logger (ADDRESS lines add up), and values lose trailing blanks.
StationConfig StationFromConfig(std::string_view configText);
// The same from a file; empty when it cannot be opened.
StationConfig StationFromConfigFile(const std::string& path);

// The keywords the converter reads by name (CATEGORY-<tag> lines are read by their prefix).
std::vector<std::string_view> StationConfigKeywordNames();
// A keyword of the Cabrillo header only (the logger has nothing to do with it).
bool IsCabrilloKeyword(std::string_view keyword);

// MYCALL alone.
std::string MyCallFromConfig(std::string_view configText);
std::string MyCallFromConfigFile(const std::string& path);

}  // namespace dak
