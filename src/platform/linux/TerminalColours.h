// How a PC attribute byte (foreground bits 0..3, background 4..6, blink 7) is shown on a
// curses terminal: a colour pair in curses colour numbers and the video attributes. Pure,
// so every one of the 256 attributes can be checked without a terminal.
#pragma once

#include <cstdint>

namespace dak {

enum class ColourMode {
    Mono,     // no colours: background as reverse video, bright as bold
    Eight,    // 8 colours: bright foregrounds fold into bold
    Sixteen,  // 16 foreground and 8 background colours, each pair its own
};

struct CellColours {
    // 0: the terminal's own default colours, which are whatever the user set; every
    // attribute that names colours gets a pair of its own.
    short Pair = 0;
    short Foreground = 0, Background = 0;  // curses numbers of the pair's colours (0..15)
    bool Bold = false, Blink = false, Reverse = false, Invisible = false;
};

// The mode a terminal with these capabilities gets (pairs: the number it allows).
ColourMode ChooseColourMode(bool hasColours, int colours, int pairs);
CellColours ColoursFor(uint8_t attribute, ColourMode mode);

}  // namespace dak
