// Screen rows to terminal glyphs: Shift-JIS pairs through the real CP932 decoder, half-width
// katakana, the box bytes, control bytes, cut pairs and the code page 437 table.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <string>
#include <vector>

#include "platform/CellText.h"
#include "platform/Text.h"
#include "platform/linux/Cp932Glyph.h"

namespace dak {
namespace {

class CellTextTest : public testing::Test {
  protected:
    void SetUp() override {
        // Glyph widths come from the locale, as they do for the curses library.
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        ResetCp932GlyphCache();
    }

    std::vector<CellGlyph> Row(const std::string& bytes, int codePage = 932,
                               bool singleByte = false) {
        std::vector<uint8_t> chars(bytes.begin(), bytes.end());
        std::vector<CellGlyph> out(chars.size());
        DecodeRow(chars, codePage, Cp932PairGlyph, out, singleByte);
        return out;
    }
};

void ExpectGlyphs(const std::vector<CellGlyph>& got,
                  const std::vector<std::pair<char32_t, int>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(static_cast<uint32_t>(got[i].Code), static_cast<uint32_t>(want[i].first));
        EXPECT_EQ(got[i].Width, want[i].second);
    }
}

TEST_F(CellTextTest, ShiftJisRowBecomesWideAndNarrowGlyphs) {
    std::string row = Sjis("日本") + "\x01\x06\x02\xb1\x07" + Sjis("α") + "A";
    ExpectGlyphs(Row(row), {{U'日', 2},
                            {0, 0},
                            {U'本', 2},
                            {0, 0},
                            {U'┌', 1},
                            {U'─', 1},
                            {U'┐', 1},
                            {U'\uFF71', 1},  // half-width katakana
                            {U'\u2022', 1},  // a control byte as a visible symbol
                            {U'α', 1},
                            {U' ', 1},  // a narrow pair keeps its second cell
                            {U'A', 1}});
}

TEST_F(CellTextTest, BrokenPairsAndBytesWithoutGlyphAreVisible) {
    ExpectGlyphs(Row("\x93\x20"
                     "B"),
                 {{NoGlyph, 1}, {U' ', 1}, {U'B', 1}});                 // invalid trail
    ExpectGlyphs(Row("\x85\x40"), {{NoGlyph, 1}, {U' ', 1}});           // unassigned pair
    ExpectGlyphs(Row("AB\x93"), {{U'A', 1}, {U'B', 1}, {NoGlyph, 1}});  // cut at the row end
    ExpectGlyphs(Row(std::string("\x80\xa0\xfd\x00", 4)),
                 {{NoGlyph, 1}, {NoGlyph, 1}, {NoGlyph, 1}, {U' ', 1}});
}

// The English screen's cells: a byte each, never a wide glyph nor a Japanese one, whatever
// bytes a memo or the cluster put on the screen.
TEST_F(CellTextTest, SingleByteCellsNeverMakeAWideOrJapaneseGlyph) {
    ExpectGlyphs(Row(Sjis("日") + "\x01\x06\xb1"
                                  "A",
                     932, true),
                 {{NoGlyph, 1}, {NoGlyph, 1}, {U'┌', 1}, {U'─', 1}, {NoGlyph, 1}, {U'A', 1}});
    // "ー" is 81 5B: its trail byte is no "[" of its own; a lead byte before a blank is alone.
    ExpectGlyphs(Row(Sjis("ー") + "\x93 ", 932, true),
                 {{NoGlyph, 1}, {NoGlyph, 1}, {NoGlyph, 1}, {U' ', 1}});
    std::vector<uint8_t> all(256);
    for (int b = 0; b < 256; ++b) all[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
    std::vector<CellGlyph> out(all.size());
    DecodeRow(all, 932, Cp932PairGlyph, out, true);
    for (int b = 0; b < 256; ++b) {
        const CellGlyph& g = out[static_cast<size_t>(b)];
        EXPECT_EQ(g.Width, 1) << b;
        EXPECT_TRUE(g.Code < 0x3000 || g.Code == NoGlyph) << b;  // no kana, no CJK
    }
    // Code page 437 is single-byte anyway and keeps its table.
    ExpectGlyphs(Row("\xc9\xe0", 437, true), {{U'╔', 1}, {U'α', 1}});
}

TEST_F(CellTextTest, CodePage437MapsEveryByteAlone) {
    ExpectGlyphs(
        Row("\xc9\xcd\xbb\xba\x01\xb0\xe0\x93", 437),
        {{U'╔', 1}, {U'═', 1}, {U'╗', 1}, {U'║', 1}, {U'☺', 1}, {U'░', 1}, {U'α', 1}, {U'ô', 1}});
}

TEST_F(CellTextTest, NoByteReachesTheTerminalAsAControlCharacter) {
    for (int cp : {932, 437}) {
        for (int b = 0; b < 256; ++b) {
            char32_t g = SingleByteGlyph(static_cast<uint8_t>(b), cp);
            EXPECT_TRUE(g >= 0x20 && !(g >= 0x7F && g < 0xA0)) << cp << " byte " << b;
        }
    }
    // Every pair of a full row of lead and trail bytes, whatever they are.
    std::array<uint8_t, 80> chars;
    std::array<CellGlyph, 80> out;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0; trail < 256; trail += 7) {
            for (size_t i = 0; i < chars.size(); ++i) {
                chars[i] = static_cast<uint8_t>(i % 2 ? trail : lead);
            }
            DecodeRow(chars, 932, Cp932PairGlyph, out);
            for (const auto& g : out) {
                ASSERT_TRUE(g.Width == 0 || (g.Code >= 0x20 && !(g.Code >= 0x7F && g.Code < 0xA0)))
                    << lead << " " << trail;
            }
        }
    }
}

}  // namespace
}  // namespace dak
