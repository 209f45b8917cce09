// Small text helpers used by every screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dak {

// value in decimal, right-aligned in width columns (no padding when width is 0).
std::string IntText(long value, int width = 0);
std::string ByteText(uint8_t value);
// The integer part (at most 3 characters), ".", and the first decimal digit, both truncated.
std::string RealText(double value);
std::string OnOffText(bool on);
// value with leading zeros to width digits.
std::string ZeroPadded(long value, int width);
// text as a signed 16-bit decimal after leading blanks; 0 when it is empty, holds anything
// else, or does not fit in 16 bits.
int TextToInt(std::string_view text);
// Every oldChar of text replaced by replacement (which may be empty or longer).
std::string ReplaceChar(char oldChar, std::string_view replacement, std::string_view text);
std::string UpperText(std::string_view text);
std::string RepeatChar(char c, int count);
// text cut to width bytes, or blank padded to it.
std::string Padded(std::string_view text, size_t width);
std::string Cut(std::string_view text, size_t width);
// A text of the screen (CP932 bytes, a double-byte character taking two cells) in width
// cells: whole when it fits, else cut at the last blank that leaves room for "..." after it
// (inside a word only when no blank does), and never inside a double-byte character.
std::string CutAtWord(std::string_view text, size_t width);
// The same text in lines of at most width cells, broken at blanks (the blank itself goes).
std::vector<std::string> WrapAtWord(std::string_view text, size_t width);

}  // namespace dak
