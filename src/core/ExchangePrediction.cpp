// The call history loaded at start, and the prediction it gives the exchange field.
#include "core/ExchangePrediction.h"

#include "core/LogLine.h"
#include "core/log/LogFiles.h"
#include "formats/QsoKeys.h"
#include "formats/Settings.h"
#include "formats/Subdivisions.h"
#include "formats/SystemTexts.h"
#include "geo/StateTable.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "screen/Screen.h"
#include "screen/TextUtil.h"

namespace dak {

namespace {
// Lines of the comma-separated form run long with their many columns; past this a line
// keeps its start, which holds the columns a history file puts first.
constexpr size_t HistoryLineLimit = 4096;

// The field's three characters up to the first blank.
std::string FieldExchange(const QsoRecord& record) {
    std::string_view text = record.ExchangeText().substr(0, 3);
    return std::string(text.substr(0, text.find(' ')));
}

// The exchange as the entry line resolves it, in the field's three cells: the code itself
// when it fits, else the table's code of the state or province it stands for.
std::string FieldCode(std::string_view exchange) {
    QsoRecord probe;
    probe.SetExchange(exchange.substr(0, 4));
    int index = LookupState(probe);
    if (index <= 0 || index > StateCount) return {};
    if (exchange.size() <= 3) return std::string(exchange);
    std::string_view code = StateCode(index);
    return code.size() <= 3 ? std::string(code) : std::string();
}
}  // namespace

PredictionState& Prediction() {
    static PredictionState state;
    return state;
}

void ResetPrediction() { Prediction() = PredictionState{}; }

std::string LoadCallHistory() {
    auto& p = Prediction();
    p.History = CallHistoryTable{};
    ForgetPrediction();
    const std::string& name = Settings().HistoryFileName;
    if (name.empty()) return {};
    if (!FileNameProblem(name).empty())
        return SystemText(TextName::HistoryUnreadable) + ShownName(name);
    TextReader reader;
    CallHistoryReader history;
    std::string line;
    try {
        // A folder, a device or a pipe is refused by the open (a device or a pipe may never
        // end): only a file is read.
        if (!reader.Open(name)) return SystemText(TextName::HistoryUnreadable) + ShownName(name);
        if (FileSize(name) > 0)
            while (reader.ReadLine(line, HistoryLineLimit)) history.Take(line);
        reader.Close();
    } catch (const ProgramExit&) {
        // A folder, or a file the system will not read: the logger runs on without it.
        return SystemText(TextName::HistoryUnreadable) + ShownName(name);
    }
    CallHistoryFile file = history.TakeResult();
    p.History.Build(std::move(file.Entries));
    std::string notice =
        IntText(static_cast<long>(p.History.Size()), 5) + SystemText(TextName::HistoryCallsRead);
    if (file.BadLines > 0) {
        std::string lines;
        for (int n : file.BadLineNumbers) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
        if (static_cast<size_t>(file.BadLines) > file.BadLineNumbers.size()) lines += ", ...";
        notice += "\n" + SystemText(TextName::HistoryBadLines) + std::to_string(file.BadLines) +
                  " (" + lines + ")";
    }
    return notice;
}

std::string HistoryExchange(std::string_view call) {
    const auto& history = Prediction().History;
    std::string_view exchange = history.Find(call);
    if (exchange.empty()) {
        std::string base = BaseCall(call);
        if (base != call) exchange = history.Find(base);
    }
    return exchange.empty() ? std::string() : FieldCode(exchange);
}

std::string LoggedExchange(std::string_view baseCall) {
    const QsoList& list = LogFiles().Qsos;
    const size_t first = list.FirstOfStation(baseCall);
    return first == NoQso ? std::string() : FieldExchange(list[first].Record);
}

std::string KnownExchange(std::string_view call) {
    std::string logged = LoggedExchange(BaseCall(call));
    if (!logged.empty()) {
        std::string code = FieldCode(logged);
        if (!code.empty()) return code;
    }
    return HistoryExchange(call);
}

bool ExchangePredicted(const QsoRecord& record) {
    const auto& p = Prediction();
    return !Screen().EditMode && !p.Exchange.empty() && FieldExchange(record) == p.Exchange;
}

void ForgetPrediction() { Prediction().Exchange.clear(); }

void PredictExchange(QsoRecord& record) {
    if (Screen().EditMode) return;
    auto& p = Prediction();
    bool predicted = ExchangePredicted(record);
    if (!predicted && !FieldExchange(record).empty()) return;  // the operator's own
    std::string call = TrimmedCall(record);
    std::string code = call.empty() ? std::string() : HistoryExchange(call);
    // The log's QSO with the station on another band fills the exchange when the callsign
    // field is left; the history has nothing to add to it. (The log is looked at only for a
    // station the history knows: most keys of a call being typed find nothing there.)
    if (!code.empty() && !LoggedExchange(BaseCall(call)).empty()) code.clear();
    if (code.empty()) {
        if (!predicted) return;
        ForgetPrediction();
        record.SetExchange("");
    } else {
        if (predicted && p.Exchange == code) return;
        p.Exchange = code;
        record.SetExchange(code);
    }
    ShowExchange(record);
}

}  // namespace dak
