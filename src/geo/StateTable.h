// The states and provinces (the multipliers), the abbreviations that resolve an exchange
// to one of them, and the call-area ranges of the "States/Prov" hint window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/QsoRecord.h"

namespace dak {

constexpr int StateCount = 62;
constexpr size_t StateCodeLength = 6;
constexpr size_t StateNameWidth = 22;    // the header line's columns 1..22
constexpr size_t AbbrevLength = 10;      // longer tokens are cut
constexpr size_t StateLineLength = 255;  // tamr.dat lines are read up to this length
// A bound on the abbreviation nodes, so that no file can exhaust memory; the standard
// file holds a few hundred.
constexpr size_t MaxAbbreviations = 16384;

struct StateEntry {
    std::string StateCode;  // at most 6 characters
    std::string StateName;  // at most 26 characters
};

struct AbbrevNode {
    std::string Abbrev;  // at most 10 characters
    int16_t StateIndex = 0;
    AbbrevNode* Next = nullptr;
};

struct StateTableState {
    std::array<StateEntry, StateCount + 1> Entries;  // 0 = unknown
    std::array<AbbrevNode*, 256> AbbrevIndex{};      // chain heads by first byte
    std::vector<std::unique_ptr<AbbrevNode>> Nodes;  // owns every node
    int EntriesRead = 0;
    int AbbrevCount = 0;
};

StateTableState& StateTable();
void ResetStateTable();  // empty chains, blank entries, entry 0 set to the unknown entry

struct IndexRange {
    int First = 0;
    int Last = -1;  // empty when Last < First
};
// The CallArea ranges: W1..W9 and W0 by digit, VE1..VE8 by digit (others: empty).
IndexRange UsCallArea(int digit);
IndexRange CanadaCallArea(int digit);

// WorkedStates[band][index]: the multiplier has been worked on that band (kept by the score).
using WorkedTable = std::array<std::array<bool, StateCount + 1>, BandCount>;
WorkedTable& WorkedStates();

// Loads tamr.dat; ends the program (status 0) when it cannot be opened.
void LoadStateTable();
// Parses the file's lines (tests and the fuzz target); never writes past entry 62.
void ParseStateTable(const std::vector<std::string>& lines);
// The same over a line source that returns false at end of file; stops reading at the
// "end of" line, so nothing after it is read.
void ParseStateLines(const std::function<bool(std::string&)>& nextLine);
// 1..62, or 0 when the exchange is empty or not an accepted abbreviation.
int LookupState(const QsoRecord& record);
void ShowStateHint(const QsoRecord& record);

}  // namespace dak
