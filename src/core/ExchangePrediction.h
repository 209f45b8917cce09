// The exchange predicted from the call history: the state or province a returning station
// sent before, put into the exchange field in a colour of its own as its call is typed, and
// taken as typed once the operator types there or logs the QSO. The log comes first: a
// station already worked on another band gets that QSO's exchange, never the history's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/CallHistory.h"
#include "formats/QsoRecord.h"

namespace dak {

// Yellow on blue: no other text of the entry line stands on a coloured background.
constexpr uint8_t PredictedAttribute = 0x1E;

struct PredictionState {
    CallHistoryTable History;
    // The prediction standing in the exchange field; it holds only while the field still
    // shows it, and typing in the field forgets it.
    std::string Exchange;
};

PredictionState& Prediction();
void ResetPrediction();

// Reads the file HISTORY names; returns the start notices (none without a HISTORY line).
std::string LoadCallHistory();

// After a key of the callsign field: the field shows the history's exchange for the call
// now typed, or loses a prediction that no longer fits; an exchange the operator typed is
// left alone. Nothing is predicted in edit mode.
void PredictExchange(QsoRecord& record);
// The exchange field's text is the operator's from now on (typed over, or logged).
void ForgetPrediction();
// The record's exchange is the prediction, still unconfirmed.
bool ExchangePredicted(const QsoRecord& record);

// The exchange field's text the history gives for a call (the call as typed, else without
// its portable suffix); empty when the history does not know it or what it knows names no
// state or province of the contest.
std::string HistoryExchange(std::string_view call);
// The exchange of the earliest QSO in the log with the station, on any band; empty when
// the station is not in the log.
std::string LoggedExchange(std::string_view baseCall);
// The state or province known for a call: the log's, else the history's; empty when none.
std::string KnownExchange(std::string_view call);

}  // namespace dak
