// The entry fields and the QSO loop reach the dupe check, the score, the rates and the link
// messages through these few calls.
#include "core/EntryHooks.h"

#include "core/Dupe.h"
#include "core/ExchangePrediction.h"
#include "core/Rates.h"
#include "core/Score.h"
#include "core/station/LinkMessages.h"
#include "core/station/StationLink.h"

namespace dak {

bool EntryDupeCheck(QsoRecord& record) { return DupeCheck(record); }
void EntryRefuseDupe(QsoRecord& record) { RefuseDupe(record); }

void EntryFillExchange(QsoRecord& record) {
    if (Dupes().WorkedOtherBand) {
        // The log's word on the station beats the history's, and it needs no confirming.
        ForgetPrediction();
        FillExchange(record);
    } else {
        PredictExchange(record);
    }
}

bool EntryLinkPass() {
    if (LinkMessageWaiting()) ProcessLinkMessage();
    bool more = StationLinkPass();
    return LinkMessageWaiting() || more;
}

void EntryShowStateCheck(QsoRecord& record) { ShowStateCheck(record); }
void EntryShowMultWindow(const QsoRecord& record) { ShowMultWindow(record); }

void EntryCountQso(QsoRecord& record) {
    UpdateRates(record);
    CountMult(record);  // its points and multiplier, by the contest's rules
    ShowMultWindow(record);
}

void EntryShowTotals() { ShowTotals(); }

void EntryResetScore() {
    ResetScore();
    ResetRates();
}

void EntryDrawDataLabels() { DrawDataLabels(); }
void EntryRecalculate() { Recalculate(); }
void EntryResetLinkBuffer() { ResetLinkMessages(); }

}  // namespace dak
