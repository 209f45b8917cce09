// The station's own callsign from the logger's configuration file (its MYCALL line).
#pragma once

#include <string>
#include <string_view>

namespace dak {

// MYCALL of the configuration text, upper case, without trailing blanks; empty when no
// MYCALL line gives one. The last such line wins, as in the logger.
std::string MyCallFromConfig(std::string_view configText);

// The same from a file; empty when it cannot be opened.
std::string MyCallFromConfigFile(const std::string& path);

}  // namespace dak
