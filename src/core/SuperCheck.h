// The super check 2 window as the log files and the QSO loop call it (not built yet).
#pragma once

#include "converter/QsoRecord.h"

namespace dak {

// Whether the super check 2 window is open; it never is until that window is built.
bool SuperCheck2Open();
// Refreshes the super check 2 window for the record (not built yet: no-op).
void RefreshSuperCheck2(const QsoRecord& record);
// Loads the super check partial list named by SpcFileName (not built yet: no-op).
void LoadSpcList();

}  // namespace dak
