// The state/province table, its abbreviation index and the resolution of an exchange,
// the fixed call-area ranges, and the worked table the score keeps.
#include "geo/StateTable.h"

#include <string_view>

namespace dak {

namespace {
// Indexes by call-area digit 0..9; W0 is the last group of the US entries.
constexpr IndexRange UsAreas[10] = {{42, 49}, {1, 6},   {7, 8},   {9, 12},  {13, 20},
                                    {21, 26}, {27, 27}, {28, 35}, {36, 38}, {39, 41}};
constexpr IndexRange CanadaAreas[10] = {{0, -1},  {50, 52}, {53, 53}, {54, 54}, {55, 55},
                                        {56, 56}, {57, 57}, {58, 58}, {59, 59}, {0, -1}};

constexpr size_t ExchangeTokenLength = 4;

StateEntry UnknownEntry() { return {"???", "Unknown" + std::string(16, ' ')}; }

StateTableState FreshTable() {
    StateTableState t;
    t.Entries[0] = UnknownEntry();
    return t;
}
}  // namespace

StateTableState& StateTable() {
    static StateTableState state = FreshTable();
    return state;
}

void ResetStateTable() {
    auto& t = StateTable();
    t.AbbrevIndex.fill(nullptr);
    t.Nodes.clear();
    for (auto& e : t.Entries) e = StateEntry{};
    t.Entries[0] = UnknownEntry();
    t.EntriesRead = 0;
    t.AbbrevCount = 0;
}

IndexRange UsCallArea(int digit) {
    if (digit < 0 || digit > 9) return {};
    return UsAreas[digit];
}

IndexRange CanadaCallArea(int digit) {
    if (digit < 0 || digit > 9) return {};
    return CanadaAreas[digit];
}

WorkedTable& WorkedStates() {
    static WorkedTable worked{};
    return worked;
}

int LookupState(const QsoRecord& record) {
    std::string_view exchange = record.ExchangeText();
    size_t length = 0;
    while (length < ExchangeTokenLength && length < exchange.size() && exchange[length] != ' ')
        ++length;
    if (length == 0) return 0;
    std::string_view token = exchange.substr(0, length);
    // Nodes sit at the head of their chain in reverse file order, so the later entry wins.
    for (const AbbrevNode* node = StateTable().AbbrevIndex[static_cast<uint8_t>(token[0])]; node;
         node = node->Next) {
        if (node->Abbrev == token) return node->StateIndex;
    }
    return 0;
}

}  // namespace dak
