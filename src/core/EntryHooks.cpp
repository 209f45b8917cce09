// Until the dupe check, the score and the link messages are built, the entry fields see no
// dupes, count nothing and find no link messages.
#include "core/EntryHooks.h"

namespace dak {

bool EntryDupeCheck(QsoRecord&) { return false; }
void EntryShowDupe(QsoRecord&) {}
void EntryFillExchange(QsoRecord&) {}
void EntryLinkPass() {}
void EntryShowStateCheck(QsoRecord&) {}
void EntryShowMultWindow(const QsoRecord&) {}
void EntryCountQso(QsoRecord& record) { record.Points = 3; }
void EntryShowTotals() {}
void EntryResetScore() {}

void EntryDrawDataLabels() {}
void EntryRecalculate() {}
void EntryResetLinkBuffer() {}

}  // namespace dak
