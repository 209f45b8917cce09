// Screen rows as terminal glyphs: the character bytes of a row of cells, read in the active
// code page, become one Unicode glyph per cell or one wide glyph over two cells.
#pragma once

#include <cstdint>
#include <span>

namespace dak {

struct CellGlyph {
    char32_t Code = U' ';  // what the terminal draws at this cell; 0 on a covered cell
    uint8_t Width = 1;     // 2: a wide glyph over this cell and the next; 0: covered by it
};

// Decodes one Shift-JIS pair to its character and the columns the terminal gives it (1 or
// 2); false when the pair has no visible form. The program passes the iconv-based decoder.
using PairDecoder = bool (*)(uint8_t lead, uint8_t trail, char32_t& code, int& width);

// Drawn for bytes and pairs that have no glyph of their own, so that none reaches the
// terminal raw.
constexpr char32_t NoGlyph = U'\uFFFD';

bool IsSjisLead(uint8_t b);
bool IsSjisTrail(uint8_t b);

// The glyph of one byte on its own: code page 437 maps every byte through its table; 932
// shows ASCII, half-width katakana, the single-line box at 01..06 and the other control
// bytes as the 437 symbols.
char32_t SingleByteGlyph(uint8_t b, int codePage);

// Fills out[0..chars.size()) for one row. In code page 932 a lead byte with a valid trail
// byte is one pair over its two cells: a wide glyph, or a narrow glyph and a blank, or
// NoGlyph and a blank. A lead byte in the last cell or before an invalid trail is NoGlyph.
// With singleByte every cell is a narrow glyph of its own: in code page 932 every byte from
// 0x80 up and both bytes of a pair are NoGlyph, so no Japanese glyph is ever needed.
void DecodeRow(std::span<const uint8_t> chars, int codePage, PairDecoder decode,
               std::span<CellGlyph> out, bool singleByte = false);

}  // namespace dak
