// Golden-screen helpers: the VideoBuffer as text (and attributes as a second grid).
#pragma once

#include <string>

namespace dak::test {

// Row `row` (1-based) columns first..last as text; bytes outside 0x20..0x7E show as '.'
// except the frame bytes 01..06, which show as + + + + | -.
std::string ScreenText(int row, int first = 1, int last = 80);
// A rectangle as lines joined by '\n'.
std::string ScreenRect(int left, int top, int right, int bottom);
// The whole 80x25 screen.
std::string ScreenDump();
// Attributes of row `row` columns first..last as two hex digits a cell, separated by blanks.
std::string AttrText(int row, int first = 1, int last = 80);
// The raw bytes of row `row` columns first..last.
std::string ScreenBytes(int row, int first = 1, int last = 80);

}  // namespace dak::test
