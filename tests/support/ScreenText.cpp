#include "support/ScreenText.h"

#include <cstdio>

#include "screen/Screen.h"

namespace dak::test {

std::string ScreenText(int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) {
        uint8_t ch = Video().Char(c, row);
        switch (ch) {
            case 0x01:
            case 0x02:
            case 0x03:
            case 0x04:
                s += '+';
                break;
            case 0x05:
                s += '|';
                break;
            case 0x06:
                s += '-';
                break;
            default:
                s += (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : '.';
        }
    }
    return s;
}

std::string ScreenRect(int left, int top, int right, int bottom) {
    std::string s;
    for (int r = top; r <= bottom; ++r) {
        // The break goes before each row but the first, so rows 1 to 3 give two breaks and none at
        // the end.
        if (r > top) s += '\n';
        s += ScreenText(r, left, right);
    }
    return s;
}

std::string ScreenDump() { return ScreenRect(1, 1, 80, 25); }

std::string AttrText(int row, int first, int last) {
    std::string s;
    char buf[4];
    for (int c = first; c <= last; ++c) {
        std::snprintf(buf, sizeof buf, "%02X", Video().Attr(c, row));
        if (c > first) s += ' ';
        s += buf;
    }
    return s;
}

std::string ScreenBytes(int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(Video().Char(c, row));
    return s;
}

}  // namespace dak::test
