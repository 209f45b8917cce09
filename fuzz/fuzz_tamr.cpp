// tamr.dat as arbitrary bytes: split into lines and parsed, then a few exchanges looked up
// and the hint window drawn from whatever the table holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "formats/QsoRecord.h"
#include "geo/StateTable.h"
#include "screen/Screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dak;
    using fuzz::Check;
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
    Check(t.EntriesRead >= 0 && t.EntriesRead <= StateCount);
    Check(t.FormCount <= t.AbbrevCount && static_cast<size_t>(t.AbbrevCount) <= MaxAbbreviations);

    // No file moves a form the table knows, and every exchange names an entry or none.
    QsoRecord q;
    q.Clear();
    Check(StateCode(StateOfExchange("PQ")) == "QC" && StateCode(StateOfExchange("NU")) == "NU");
    const std::string probes[] = {"CT", "", "A B", bytes.substr(0, 4), lines.back().substr(0, 4)};
    for (const std::string& probe : probes) {
        q.SetExchange(probe);
        int index = LookupState(q);
        Check(index >= 0 && index <= StateCount);
        if (BuiltInStateOf(probe) != 0) Check(index == BuiltInStateOf(probe));
    }

    ResetScreen();
    q.SetCall(bytes.substr(0, 10));
    q.Band = size > 0 ? data[0] : 0;
    ShowStateHint(q);
    q.SetCall("VE3ABC");
    ShowStateHint(q);
    return 0;
}
