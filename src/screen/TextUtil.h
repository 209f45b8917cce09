// Small text helpers used by every screen.
#pragma once

#include <string>
#include <string_view>

namespace dak {

// value in decimal, right-aligned in width columns (no padding when width is 0).
std::string IntText(long value, int width = 0);
// value with leading zeros to width digits.
std::string ZeroPadded(long value, int width);
// The decimal number at the start of text; 0 when it holds no digits.
long TextToInt(std::string_view text);
std::string UpperText(std::string_view text);
std::string RepeatChar(char c, int count);
// text cut to width bytes, or blank padded to it.
std::string Padded(std::string_view text, size_t width);
std::string Cut(std::string_view text, size_t width);

}  // namespace dak
