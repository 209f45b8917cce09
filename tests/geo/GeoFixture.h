// Helpers of the state table tests: tamr.dat lines built in place, and exchanges to look up.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "formats/QsoRecord.h"
#include "geo/StateTable.h"
#include "support/TestPlatform.h"

namespace dak::test {

// A header line: the name in columns 1..22 and the code from column 32.
inline std::string Header(const std::string& name, const std::string& code) {
    std::string line = name;
    line.resize(31, ' ');
    return line + code;
}

inline int Lookup(const std::string& exchange) {
    QsoRecord q;
    q.SetExchange(exchange);
    return LookupState(q);
}

inline std::vector<std::string> LinesOf(const std::string& path) {
    std::istringstream in(ReadFile(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The tamr.dat shipped with the logger, and the one it shipped before today's list (NF and
// LAB apart, NU under NWT, PQ, YUK and PEI).
inline std::vector<std::string> ShippedLines() {
    return LinesOf(std::string(DAK_SHIPPED_DATA) + "/tamr.dat");
}
inline std::vector<std::string> OldShippedLines() { return LinesOf(GEO_FIXTURES "/old-tamr.dat"); }

}  // namespace dak::test
