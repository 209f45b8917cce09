// Ending the program from deep inside it: the top of the program catches ProgramExit,
// puts the terminal back and returns the status.
#pragma once

#include <string>

namespace dak {

struct ProgramExit {
    int Status;
    std::string Message;  // printed on stderr after the terminal is restored, when not empty
};

// Exit statuses of the logger.
constexpr int ExitLoopEnded = 0;
constexpr int ExitConfirmed = 1;
constexpr int ExitNoVoiceMemory = 2;
constexpr int ExitIoError = 3;
constexpr int ExitBadFileName = 8;  // a file named by an option cannot be used
constexpr int ExitLogNotOpened = 9;

[[noreturn]] void EndProgram(int status, std::string message = {});

// The name the one-line reports start with ("dak" unless the converter sets its own).
void SetReportName(std::string name);
const std::string& ReportName();

}  // namespace dak
