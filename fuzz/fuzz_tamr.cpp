// tamr.dat as arbitrary bytes: split into lines and parsed, then a few exchanges looked up
// and the hint window drawn from whatever the table holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/QsoRecord.h"
#include "geo/StateTable.h"
#include "screen/Screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t k = 0; k <= bytes.size(); ++k) {
        if (k == bytes.size() || bytes[k] == '\n') {
            lines.push_back(bytes.substr(start, k - start));
            start = k + 1;
        }
    }
    ParseStateTable(lines);
    const auto& t = StateTable();
    if (t.EntriesRead < 0 || t.EntriesRead > StateCount) __builtin_trap();
    for (const auto& node : t.Nodes) {
        if (node->Abbrev.empty() || node->Abbrev.size() > AbbrevLength) __builtin_trap();
        if (node->StateIndex < 1 || node->StateIndex > t.EntriesRead) __builtin_trap();
    }

    QsoRecord q;
    q.Clear();
    const std::string probes[] = {
        "CT", "PQ", "", "A B", bytes.substr(0, 4), lines.back().substr(0, 4)};
    for (const std::string& probe : probes) {
        q.SetExchange(probe);
        int index = LookupState(q);
        if (index < 0 || index > t.EntriesRead) __builtin_trap();
    }

    ResetScreen();
    q.SetCall(bytes.substr(0, 10));
    q.Band = size > 0 ? data[0] : 0;
    ShowStateHint(q);
    q.SetCall("VE3ABC");
    ShowStateHint(q);
    return 0;
}
