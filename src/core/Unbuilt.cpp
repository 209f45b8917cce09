#include "core/Unbuilt.h"

namespace dak {

void RunEditMode(QsoRecord&) {}
void OperationMenu(QsoRecord&) {}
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
