#include "core/Unbuilt.h"

namespace dak {

void RunEditMode(QsoRecord&) {}
void OperationMenu(QsoRecord&) {}
void PartialCheck(QsoRecord&, bool, bool) {}
void PositionalPartialCheck(QsoRecord&, bool) {}
void SuperCheckPartial(QsoRecord&) {}
void ToggleSuperCheck2(QsoRecord&) {}
void ShowWorkedMap() {}
void ShowHelpPages() {}
void ShowTextPage() {}
void ScratchSheet() {}
void MemoryLeft() {}
void DirectTimeEntry(QsoRecord&) {}

}  // namespace dak
