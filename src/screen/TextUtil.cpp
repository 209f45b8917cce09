#include "screen/TextUtil.h"

#include <algorithm>
#include <cmath>

namespace dak {

std::string IntText(long value, int width) {
    std::string s = std::to_string(value);
    // The width is a minimum; a longer number stays whole. -5 in width 4 gives two blanks and
    // "-5".
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

std::string ByteText(uint8_t value) { return std::to_string(value); }

std::string RealText(double value) {
    // Infinity and NaN must be caught before the conversion to an integer, which is undefined for
    // them.
    if (!std::isfinite(value)) return "0.0";
    double whole = std::trunc(value);
    // Beyond the range of a long the figure means nothing on a 3-column label anyway.
    if (std::fabs(whole) > 1e15) whole = 0;
    std::string text = std::to_string(static_cast<long long>(whole));
    // The integer conversion drops the sign of a zero, so -0.5 would read "0.5" without this.
    if (value < 0 && whole == 0) text = "-0";
    int digit = static_cast<int>(std::trunc(std::fabs(value - whole) * 10));
    return text.substr(0, 3) + "." + static_cast<char>('0' + digit % 10);
}

std::string OnOffText(bool on) { return on ? "On" : "Off"; }

std::string ZeroPadded(long value, int width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    // The sign comes on top of the width: -5 in width 3 gives "-005".
    return value < 0 ? "-" + s : s;
}

int TextToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return 0;
    long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        v = v * 10 + (text[i] - '0');
        // Checked at each digit, so v cannot overflow. 32768 passes here because "-32768" is
        // valid; without the minus sign the last line turns it into 0.
        if (v > 32768) return 0;
    }
    if (negative) v = -v;
    return v > 32767 ? 0 : static_cast<int>(v);
}

std::string ReplaceChar(char oldChar, std::string_view replacement, std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c == oldChar) {
            s += replacement;
        } else {
            s += c;
        }
    }
    return s;
}

std::string UpperText(std::string_view text) {
    std::string s(text);
    for (auto& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string RepeatChar(char c, int count) {
    // A negative count gives an empty string; converted unchecked it would become a huge length.
    return std::string(static_cast<size_t>(count > 0 ? count : 0), c);
}

std::string Padded(std::string_view text, size_t width) {
    // Cutting first keeps the subtraction below from going under zero.
    std::string s(text.substr(0, width));
    s.append(width - s.size(), ' ');
    return s;
}

std::string Cut(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

namespace {
bool IsDoubleByteLead(char byte) {
    auto c = static_cast<uint8_t>(byte);
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The longest start of text that fits width cells and ends on a character boundary.
size_t FittingBytes(std::string_view text, size_t width) {
    size_t at = 0;
    while (at < text.size()) {
        size_t next = at + (IsDoubleByteLead(text[at]) ? 2 : 1);
        if (next > width || next > text.size()) break;
        at = next;
    }
    return at;
}

// Where to break text so its first part fits width cells: at the last blank that leaves the
// part before it within them, else at the last character boundary that does. A blank is
// never the second byte of a double-byte character, so every blank found is a boundary.
size_t BreakAt(std::string_view text, size_t width) {
    size_t fits = FittingBytes(text, width);
    if (fits == text.size()) return fits;
    for (size_t i = fits; i > 0; --i)
        if (text[i] == ' ') return i;
    return fits;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}
}  // namespace

std::string CutAtWord(std::string_view text, size_t width) {
    if (text.size() <= width) return std::string(text);
    if (width <= 3) return std::string(text.substr(0, FittingBytes(text, width)));
    std::string_view head = TrimBlanks(text.substr(0, BreakAt(text, width - 3)));
    return std::string(head) + "...";
}

std::vector<std::string> WrapAtWord(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    text = TrimBlanks(text);
    while (!text.empty() && width > 0) {
        size_t at = BreakAt(text, width);
        // A cell too narrow for even one character still moves on.
        if (at == 0) at = std::min<size_t>(text.size(), IsDoubleByteLead(text[0]) ? 2 : 1);
        lines.emplace_back(TrimBlanks(text.substr(0, at)));
        text = TrimBlanks(text.substr(at));
    }
    return lines;
}

}  // namespace dak
