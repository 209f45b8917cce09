// Operations of the logger that are reached from the entry fields but not built yet; each
// does nothing until its module lands.
#pragma once

#include "converter/QsoRecord.h"

namespace dak {

void RunEditMode(QsoRecord& record);  // browse and correct logged QSOs

}  // namespace dak
