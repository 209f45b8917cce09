// Code page conversion of the program's texts.
#pragma once

#include <string>
#include <string_view>

namespace dak {

// UTF-8 to code page 932 (Shift-JIS) bytes; characters without a CP932 form become "?".
std::string Utf8ToCp932(std::string_view utf8);
// CP932 bytes to UTF-8; bytes that do not convert become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// A program text written in UTF-8 in the source, as the CP932 bytes the screen holds.
inline std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }

}  // namespace dak
