// The operation menu: the less frequent operations of the logger in one list.
#pragma once

#include "formats/QsoRecord.h"
#include "screen/Popups.h"

namespace dak {

// Runs the chosen item for the QSO on the entry line, then shows the sidetone and speed
// again (an item may have changed them).
void OperationMenu(QsoRecord& record);
// The eight items as the menu shows them (CP932 bytes).
const MenuItems& OperationMenuItems();

}  // namespace dak
