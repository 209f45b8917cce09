// Decoding of Shift-JIS pairs for the screen, with a cache so a redraw costs no conversions.
#include "platform/linux/Cp932Glyph.h"

#include <iconv.h>
#include <wchar.h>

#include <memory>

namespace dak {
namespace {

// A cache entry packs everything into 32 bits: bit 31 says the pair was tried, bit 30 that it has
// a glyph, bits 24 and 25 hold the width and the low 21 bits the code point. Zero means not tried
// yet.
constexpr uint32_t Known = 1u << 31;
constexpr uint32_t Valid = 1u << 30;
constexpr int WidthShift = 24;
constexpr uint32_t CodeMask = 0x1FFFFF;

struct GlyphCache {
    iconv_t Converter = reinterpret_cast<iconv_t>(-1);
    bool Tried = false;
    std::unique_ptr<uint32_t[]> Entries{new uint32_t[65536]()};
};

GlyphCache& Cache() {
    static GlyphCache cache;
    return cache;
}

uint32_t Decode(GlyphCache& c, uint8_t lead, uint8_t trail) {
    if (!c.Tried) {
        // Set before the attempt, so a failed iconv_open is not repeated for every pair.
        c.Tried = true;
        c.Converter = iconv_open("WCHAR_T", "CP932");
    }
    if (c.Converter == reinterpret_cast<iconv_t>(-1)) return Known;
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t out[4] = {};
    char* src = in;
    size_t srcLeft = 2;
    char* dst = reinterpret_cast<char*>(out);
    size_t dstLeft = sizeof out;
    size_t r = iconv(c.Converter, &src, &srcLeft, &dst, &dstLeft);
    iconv(c.Converter, nullptr, nullptr, nullptr, nullptr);
    size_t produced = (sizeof out - dstLeft) / sizeof(wchar_t);
    // The pair must be used up and give exactly one character: 41 42 would give two and is
    // refused. Known alone caches the refusal.
    if (r == static_cast<size_t>(-1) || srcLeft != 0 || produced != 1) return Known;
    wchar_t wc = out[0];
    int width = wcwidth(wc);
    if (wc < 0x20 || static_cast<uint32_t>(wc) > CodeMask || (width != 1 && width != 2)) {
        return Known;
    }
    // U+3042 with width 2 becomes 0xC2003042.
    return Known | Valid | static_cast<uint32_t>(width) << WidthShift | static_cast<uint32_t>(wc);
}

}  // namespace

// code and width are written only when the result is true.
bool Cp932PairGlyph(uint8_t lead, uint8_t trail, char32_t& code, int& width) {
    GlyphCache& c = Cache();
    uint32_t& entry = c.Entries[lead << 8 | trail];
    if (!(entry & Known)) entry = Decode(c, lead, trail);
    if (!(entry & Valid)) return false;
    code = static_cast<char32_t>(entry & CodeMask);
    width = static_cast<int>(entry >> WidthShift & 3);
    return true;
}

void ResetCp932GlyphCache() {
    GlyphCache& c = Cache();
    // The converter stays open; only the decoded pairs go.
    for (int i = 0; i < 65536; ++i) c.Entries[i] = 0;
}

}  // namespace dak
