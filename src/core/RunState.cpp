/*
 * Holds the logger's one run state, built on first use.
 */
#include "core/RunState.h"

namespace dak {

RunStateRecord& Run() {
    static RunStateRecord run;
    return run;
}

void ResetRunState() { Run() = RunStateRecord{}; }

}  // namespace dak
