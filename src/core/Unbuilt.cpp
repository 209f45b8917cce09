#include "core/Unbuilt.h"

namespace dak {

void RunEditMode(QsoRecord&) {}
void PacketTerminal() {}
void PacketMenu() {}
void ShowAnnouncements() {}
void SendDxInfo(QsoRecord&) {}

}  // namespace dak
