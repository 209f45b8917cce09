// The call-history file as arbitrary bytes: every station read is a callsign and an
// exchange of the kinds the reader promises, the bad lines are counted and the first few
// named in order, the table finds each station's last exchange, and the file the converter
// would write from the stations reads back as the same stations.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzCheck.h"
#include "formats/CallHistory.h"

namespace {

bool Plain(const std::string& text, size_t longest, bool slash) {
    if (text.empty() || text.size() > longest) return false;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (slash && c == '/');
        if (!ok) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    using fuzz::Check;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CallHistoryFile file = ParseCallHistory(bytes);
    std::map<std::string, std::string> last;
    for (const auto& e : file.Entries) {
        Check(Plain(e.Call, MaxHistoryCall, true));
        Check(Plain(e.Exchange, MaxHistoryExchange, false));
        last[e.Call] = e.Exchange;
    }
    Check(file.BadLines >= 0);
    Check(file.BadLineNumbers.size() <= MaxNamedBadLines);
    Check(file.BadLineNumbers.size() == std::min<size_t>(MaxNamedBadLines, file.BadLines));
    for (size_t i = 1; i < file.BadLineNumbers.size(); ++i)
        Check(file.BadLineNumbers[i] > file.BadLineNumbers[i - 1]);

    CallHistoryTable table;
    table.Build(file.Entries);
    Check(table.Size() == last.size());
    std::vector<CallHistoryEntry> unique;
    for (const auto& [call, exchange] : last) {
        Check(table.Find(call) == exchange);
        unique.push_back({call, exchange});
    }

    CallHistoryFile back = ParseCallHistory(CallHistoryText(unique, {"fuzz"}));
    Check(back.BadLines == 0);
    Check(back.Entries.size() == unique.size());
    for (size_t i = 0; i < unique.size(); ++i) {
        Check(back.Entries[i].Call == unique[i].Call);
        Check(back.Entries[i].Exchange == unique[i].Exchange);
    }
    return 0;
}
