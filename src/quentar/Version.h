// The converter's name and version as its banner and the files it writes give them.
#pragma once

#include <string_view>

namespace dak {

inline constexpr std::string_view ProgramName = "QUENTAR";
inline constexpr std::string_view ProgramVersion = "4.1";

}  // namespace dak
