// The side file NAME.frq: the frequency each QSO was made on, as the radio read it when the
// QSO was logged, kept beside the log by the steps every side file takes (SideFiles). Its
// entries are laid out in formats/FrequencyFile, which the converter reads too.
#pragma once

#include <string>

#include "core/log/SideFiles.h"

namespace dak {

extern const SideFile FrequencySideFile;

std::string FrequencyFileName();        // LogName's base + ".frq"
std::string FrequencyBackupFileName();  // the side file of BackupFile: NAME.frq.bak

}  // namespace dak
