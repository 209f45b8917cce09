// QUENTAR: turns the binary log and its memo file into the text log, and on request into
// a Cabrillo entry and an ADIF logbook file.
#pragma once

#include <string>
#include <vector>

#include "platform/Console.h"

namespace dak {

// Exit statuses of the converter besides 0 (every orderly end) and the I/O error status
// of the platform.
constexpr int QuentarRefused = 2;  // an option value, or a log the chosen format cannot take
constexpr int QuentarNoLog = 4;    // no log under the name given

// args without the program name; returns the exit status.
int RunQuentar(const std::vector<std::string>& args, Console& console);

// The base name: a "." in the file name and the 3 characters after it are taken out.
std::string StripExtension(const std::string& name);

// True when path may be written: it does not exist, or the operator answers Y to the
// question whether it may be overwritten.
bool MayWrite(const std::string& path);

}  // namespace dak
