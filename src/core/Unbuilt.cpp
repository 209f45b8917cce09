#include "core/Unbuilt.h"

namespace dak {

void RunEditMode(QsoRecord&) {}
void PartialCheck(QsoRecord&, bool, bool) {}
void PositionalPartialCheck(QsoRecord&, bool) {}
void SuperCheckPartial(QsoRecord&) {}
void ToggleSuperCheck2(QsoRecord&) {}
void PacketTerminal() {}
void PacketMenu() {}
void ShowAnnouncements() {}
void SendDxInfo(QsoRecord&) {}

}  // namespace dak
