// The call-history file from logs: each station's last exchange that names a state or
// province, as the sponsor codes it today.
#include "quentar/HistoryExport.h"

#include <map>

#include "formats/CallHistory.h"
#include "formats/StateFile.h"
#include "formats/Subdivisions.h"
#include "formats/SystemTexts.h"
#include "platform/Files.h"
#include "quentar/ContestQso.h"
#include "quentar/OutputFile.h"
#include "quentar/Quentar.h"
#include "quentar/QuentarConsole.h"

namespace dak {
namespace {

// The log as the logger names it: the name as given when it has an extension of its own,
// else NAME.BIN or NAME.bin.
bool OpenLogFile(File& file, const std::string& name) {
    std::string base = StripExtension(name);
    if (name != base && FileExists(name) && file.OpenRead(name) == OpenResult::Ok) return true;
    return file.OpenRead(base + ".BIN") == OpenResult::Ok ||
           file.OpenRead(base + ".bin") == OpenResult::Ok;
}

// Every station of one log with the code of its exchange, in log order.
void TakeLog(File& bin, std::map<std::string, std::string>& calls) {
    uint64_t size = bin.Size();
    std::string bytes(static_cast<size_t>(size), '\0');
    bytes.resize(bin.Read(bytes.data(), bytes.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at + QsoRecord::Size <= bytes.size(); at += QsoRecord::Size) {
        QsoRecord r = QsoRecord::Decode(p + at);
        std::string call = ContestCall(r);
        int state = StateOfExchange(r.ExchangeText());
        if (state == 0 || !IsCallsign(call)) continue;  // DX, a damaged record, no state
        calls[call] = std::string(StateCode(state));
    }
}

}  // namespace

int WriteCallHistory(const QuentarOptions& options) {
    // The exchanges resolve as the logger resolved them: with the abbreviations the
    // station's tamr.dat adds.
    ReadStateFile(FindDataFile("tamr.dat"));
    std::map<std::string, std::string> calls;
    std::vector<std::string> names;
    for (const auto& name : options.HistoryLogs) {
        File bin;
        if (!OpenLogFile(bin, name)) {
            Say(StripExtension(name) + ".BIN");
            SayText(TextName::QuentarNotFound);
            SayLineEnd();
            return QuentarRefused;
        }
        if (bin.Name() == options.HistoryOut) {
            SayError("quentar: " +
                     FilledText(TextName::QuentarHistoryIsALog, {options.HistoryOut}));
            return QuentarRefused;
        }
        TakeLog(bin, calls);
        names.push_back(ShownName(bin.Name()));
        bin.Close();
    }
    if (!MayWrite(options.HistoryOut)) return 0;
    std::vector<CallHistoryEntry> entries;
    entries.reserve(calls.size());
    for (auto& [call, code] : calls) entries.push_back({call, code});
    std::string from;
    for (const auto& n : names) from += (from.empty() ? "" : ", ") + n;
    Say("creating ... " + options.HistoryOut);
    SayLineEnd();
    OutputFile out(options.HistoryOut);
    out.Text = CallHistoryText(entries, {"call history made by quentar from " + from});
    out.Commit();
    Say(std::to_string(entries.size()));
    SayText(TextName::HistoryWritten);
    Say(options.HistoryOut);
    SayLineEnd();
    Say("completed  :-)");
    SayLineEnd();
    return 0;
}

}  // namespace dak
