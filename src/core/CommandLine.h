// The command line: options (after "-" or "/") and the log name, case-insensitive.
#pragma once

#include <string>
#include <vector>

namespace dak {

// Every option value to its initial value, then the arguments from left to right.
void ApplyCommandLine(const std::vector<std::string>& args);

}  // namespace dak
