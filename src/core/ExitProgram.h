// The confirmed exit: the log is rewritten from the list, the old one kept as the backup.
#pragma once

namespace dak {

// Returns only when the operator cancels.
void ExitProgram();

}  // namespace dak
