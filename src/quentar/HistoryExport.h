// quentar --history OUT LOG1 LOG2 ...: the state or province of every W/VE station in the
// logs, in today's codes, written as a call-history file for the logger's next contest.
#pragma once

#include "quentar/QuentarOptions.h"

namespace dak {

// A station in several logs keeps what the later log on the command line says (and in one
// log, its later QSO). Returns the exit status.
int WriteCallHistory(const QuentarOptions& options);

}  // namespace dak
