// Shift-JIS pairs as terminal glyphs: iconv gives the character, the locale its width.
#pragma once

#include <cstdint>

namespace dak {

// A PairDecoder (platform/CellText.h) for code page 932. The width follows wcwidth in the
// current LC_CTYPE, the same measure the curses library uses to place the glyph.
bool Cp932PairGlyph(uint8_t lead, uint8_t trail, char32_t& code, int& width);

// Forgets the decoded pairs; called when the locale changes.
void ResetCp932GlyphCache();

}  // namespace dak
