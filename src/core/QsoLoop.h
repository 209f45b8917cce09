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
// Opens the TNC's port as the settings name it and starts capturing what arrives; a port
// that cannot be opened is told on the bottom row and the logger runs without it.
void StartPacketLink();

}  // namespace dak
