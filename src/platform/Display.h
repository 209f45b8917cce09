// The device that shows the VideoBuffer: a terminal in the program, nothing in most tests.
#pragma once

#include <string_view>

#include "platform/VideoBuffer.h"

namespace dak {

class Display {
  public:
    virtual ~Display() = default;
    // Draws the dirty cells and the cursor, sounds pending bells, then clears the dirty marks.
    virtual void Present(VideoBuffer& video) = 0;
    // On: every byte is a cell of its own and never half of a wide Shift-JIS character, so
    // the screen needs no Japanese glyphs; and where the user's locale is not UTF-8 only
    // ASCII goes out (the frames as + - |). Off (the default): code page 932 as it is.
    virtual void SetSingleByteCells(bool on) { (void)on; }
    // What a terminal too small for the screen shows in its place: text in code page 932,
    // "%1" and "%2" standing for the terminal's columns and rows; ascii where the terminal
    // cannot show the text's Japanese.
    virtual void SetSizeNotice(std::string_view text, std::string_view ascii) {
        (void)text;
        (void)ascii;
    }
};

}  // namespace dak
