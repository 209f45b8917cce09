/*
 * Gives each declared operation an empty body, so a call links, returns at once and leaves a
 * record passed by reference just as it was.
 */
#include "core/Unbuilt.h"

namespace dak {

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
void PacketTerminal() {}
void PacketMenu() {}
void ShowAnnouncements() {}
void SendDxInfo(QsoRecord&) {}

}  // namespace dak
