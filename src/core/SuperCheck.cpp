// Placeholders of the partial checks until they are built.
#include "core/SuperCheck.h"

namespace dak {

bool SuperCheck2Open() { return false; }
void RefreshSuperCheck2(const QsoRecord&) {}
void LoadSpcList() {}

}  // namespace dak
