// tamr.dat: the state/province file. Its entries (a header line with a name and a code,
// then lists of abbreviations) add the abbreviations to the forms of the exchange that
// today's table accepts; the table's codes, names and order are its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dak {

constexpr size_t AbbrevLength = 10;      // longer tokens are cut
constexpr size_t StateLineLength = 255;  // lines are read up to this length
// A bound on the abbreviations, so that no file can exhaust memory; the shipped file holds
// a few hundred.
constexpr size_t MaxAbbreviations = 16384;

struct StateFileState {
    int EntriesRead = 0;  // entries of the file, at most 62
    int AbbrevCount = 0;  // abbreviations read (those too long for an exchange too)
    int FormCount = 0;    // of them, those an exchange can be: 1..4 letters or digits
    // The file lists the old table's order (NF and LAB at 61 and 62, no NU): its entries
    // were taken as today's.
    bool OldOrder = false;
};

StateFileState& StateTable();
// No file read: the counts zero and the built-in forms of the exchange alone.
void ResetStateTable();

// Reads the file's lines from a source that returns false at end of file; stops at the
// "end of" line. Each entry's abbreviations go to the entry its code names (an old code
// names today's entry: PQ is QC, NF and LAB are NL, ...), else to the entry at its place
// in the file, in today's order or, for a file in the old order, the old order's.
void ParseStateLines(const std::function<bool(std::string&)>& nextLine);
// The same over lines in memory (tests and the fuzz target).
void ParseStateTable(const std::vector<std::string>& lines);
// The file at path; false when it cannot be opened (nothing is changed then).
bool ReadStateFile(const std::string& path);

}  // namespace dak
