// Operations of the logger that are reached from the entry fields but not built yet; each
// does nothing until its module lands.
#pragma once

#include "converter/QsoRecord.h"

namespace dak {

void OperationMenu(QsoRecord& record);
void PartialCheck(QsoRecord& record, bool byExchange, bool allBands);
void PositionalPartialCheck(QsoRecord& record, bool allBands);
void SuperCheckPartial(QsoRecord& record);
void ToggleSuperCheck2(QsoRecord& record);
void ShowWorkedMap();
void ShowHelpPages();
void ShowTextPage();
void ScratchSheet();
void MemoryLeft();
void DirectTimeEntry(QsoRecord& record);
void PacketTerminal();
void PacketMenu();
void ShowAnnouncements();
void SendDxInfo(QsoRecord& record);

}  // namespace dak
