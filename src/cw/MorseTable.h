// The Morse table: the cell program of every character byte, built in and amended by
// dak.cod, and the international code it is built from, which is also what paddle sending
// is read back with.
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

// The international code (ITU-R M.1677) as marks, '.' a dit and '-' a dah: the letters
// A..Z, the digits, / ? = - . , and the prosigns dak writes as a k s ~ (AR, KN, SK, BK).
// Empty for any other character. dak.cod changes none of it.
std::string_view InternationalMarks(uint8_t c);
// The character whose international code the marks are; 0 when none is.
uint8_t InternationalCharacter(std::string_view marks);

}  // namespace dak
