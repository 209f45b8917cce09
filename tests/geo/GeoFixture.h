// Helpers of the state table tests: tamr.dat lines built in place, and exchanges to look up.
#pragma once

#include <string>
#include <vector>

#include "formats/QsoRecord.h"
#include "geo/StateTable.h"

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

// Abbreviations of one chain from its head, as the lookup walks it.
inline std::vector<std::string> Chain(char first) {
    std::vector<std::string> out;
    for (const AbbrevNode* n = StateTable().AbbrevIndex[static_cast<uint8_t>(first)]; n;
         n = n->Next)
        out.push_back(n->Abbrev);
    return out;
}

}  // namespace dak::test
