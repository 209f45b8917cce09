// The PC attributes as curses colour pairs.
#include "platform/linux/TerminalColours.h"

namespace dak {

namespace {
// PC colour numbers (black, blue, green, cyan, red, magenta, brown, grey) as the curses
// numbers (black 0, red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7).
constexpr short PcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

ColourMode ChooseColourMode(bool hasColours, int colours, int pairs) {
    // Pair 0 is the terminal's default colours and cannot be set, so the 128 combinations
    // take pairs 1..128.
    if (hasColours && colours >= 16 && pairs > 128) return ColourMode::Sixteen;
    if (hasColours && colours >= 8 && pairs >= 64) return ColourMode::Eight;
    return ColourMode::Mono;
}

CellColours ColoursFor(uint8_t attribute, ColourMode mode) {
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 7;
    CellColours c;
    c.Blink = (attribute & 0x80) != 0;
    switch (mode) {
        case ColourMode::Sixteen:
            c.Pair = static_cast<short>(1 + bg * 16 + fg);
            c.Foreground = static_cast<short>(PcColour[fg & 7] + (fg & 8 ? 8 : 0));
            c.Background = PcColour[bg];
            break;
        case ColourMode::Eight:
            // 64 pairs leave no room for black on black: that one is drawn invisible on
            // the default colours.
            c.Pair = static_cast<short>(bg * 8 + (fg & 7));
            c.Foreground = PcColour[fg & 7];
            c.Background = PcColour[bg];
            c.Bold = (fg & 8) != 0;
            if (c.Pair == 0) c.Invisible = !c.Bold;
            break;
        case ColourMode::Mono:
            c.Reverse = bg != 0;
            c.Bold = (fg & 8) != 0;
            c.Invisible = fg == 0 && bg == 0;
            break;
    }
    return c;
}

}  // namespace dak
