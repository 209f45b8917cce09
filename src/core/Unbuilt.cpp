#include "core/Unbuilt.h"

namespace dak {

void RunEditMode(QsoRecord&) {}

}  // namespace dak
