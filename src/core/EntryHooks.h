// What the entry fields and the QSO loop ask of the dupe check, the score and the link
// messages, in one place.
#pragma once

#include "formats/QsoRecord.h"

namespace dak {

// The dupe check of the record's callsign: true when it is a dupe on the record's band.
bool EntryDupeCheck(QsoRecord& record);
// The dupe shown, then the entry line emptied for the next callsign.
void EntryRefuseDupe(QsoRecord& record);
// Copies the exchange of the same station worked on another band, when the last dupe check
// found one; else the call history's prediction stands.
void EntryFillExchange(QsoRecord& record);
// One waiting link message is processed, if there is one; true while more are waiting.
bool EntryLinkPass();
void EntryShowStateCheck(QsoRecord& record);
void EntryShowMultWindow(const QsoRecord& record);
// The score and rate updates of a QSO about to be logged, and after it.
void EntryCountQso(QsoRecord& record);
void EntryShowTotals();
void EntryResetScore();

void EntryDrawDataLabels();
void EntryRecalculate();
void EntryResetLinkBuffer();

}  // namespace dak
