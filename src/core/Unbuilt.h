// Operations of the logger that are reached from the entry fields but not built yet; each
// does nothing until its module lands.
#pragma once

#include "converter/QsoRecord.h"

namespace dak {

void RunEditMode(QsoRecord& record);  // browse and correct logged QSOs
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

}  // namespace dak
