#include "screen/TextUtil.h"

#include <cctype>

namespace dak {

std::string IntText(long value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

std::string ZeroPadded(long value, int width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

long TextToInt(std::string_view text) {
    long v = 0;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > 1000000000L) break;
    }
    return v;
}

std::string UpperText(std::string_view text) {
    std::string s(text);
    for (auto& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string RepeatChar(char c, int count) { return std::string(static_cast<size_t>(count > 0 ? count : 0), c); }

std::string Padded(std::string_view text, size_t width) {
    std::string s(text.substr(0, width));
    s.append(width - s.size(), ' ');
    return s;
}

std::string Cut(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

}  // namespace dak
