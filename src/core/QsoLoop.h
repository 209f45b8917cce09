// Start-up of the logger and its QSO loop.
#pragma once

#include <string>
#include <vector>

namespace dak {

// Runs the logger with the command-line arguments (program name excluded). Ends through
// ProgramExit (the confirmed exit, Esc at the log-name prompt, a fatal error) or returns the
// status of a loop that ended.
int RunDak(const std::vector<std::string>& args);

// One QSO of the loop: stamped, entered, counted, logged and scrolled into the log window.
void LogOneQso();
void QsoLoop();

}  // namespace dak
