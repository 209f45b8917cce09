// The Morse table: the cell program of every character byte, built in and amended by
// dak.cod.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cw/ElementCodes.h"

namespace dak {

using MorseEntry = std::array<uint8_t, CellSize>;
using MorseTableType = std::array<MorseEntry, 256>;

MorseTableType& MorseTable();

// Every entry undefined (sixteen CodeEnd), then the built-in characters.
void BuildBuiltInMorse();
// Applies dak.cod (the current directory's, else the installed copy); no file, no change.
void LoadMorseFile();
// Applies one dak.cod line (comment and line end still on it).
void ApplyMorseLine(std::string_view line);
// At program start: KeyPort, the CQ stop-on-typing flag, the random seed, the built-in
// table and dak.cod, and the keyer's first wait.
void LoadMorseDefaults();

// An entry from marks: '.' a dit, '-' a dah (for the built-in table and tests).
MorseEntry MorseFromMarks(std::string_view marks);

}  // namespace dak
