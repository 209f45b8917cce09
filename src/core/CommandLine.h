// The command line: options (after "-" or "/"), case-insensitive, and the log name, whose
// folders keep their case while its file's own name is read in upper case.
#pragma once

#include <string>
#include <vector>

namespace dak {

// Every option value to its initial value, then the arguments from left to right.
void ApplyCommandLine(const std::vector<std::string>& args);
// /EN or /JA: the language of the screen texts, over LANGUAGE of dak.cfg (the last wins).
// Read right after the configuration, before the first text is shown.
void ApplyLanguageOptions(const std::vector<std::string>& args);

}  // namespace dak
