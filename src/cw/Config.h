// dak.cfg: the station's configuration file, read once at start into Settings().
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace dak {

// Defaults, then dak.cfg from the current directory, then send buffers 1 and 2 and the key
// lines. Without the file the defaults stay.
void ReadConfig();
// One line of dak.cfg as ReadConfig applies it (comment and line end may still be on it).
void ApplyConfigLine(std::string_view line);

// The keywords the reader takes by name (the message lines F1_A.. and VF1_A.. are read by
// their pattern), so the documentation can be checked against what is read.
std::vector<std::string_view> ConfigKeywordNames();

// A whole value as a signed decimal number: leading blanks skipped, nothing else allowed.
std::optional<long> ConfigNumber(std::string_view value);
// A whole value as a real number (digits, an optional point and fraction, an exponent).
std::optional<double> ConfigReal(std::string_view value);

}  // namespace dak
