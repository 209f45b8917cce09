// Copying the short pieces a record's line is made of into a buffer sized beforehand: a
// piece of up to 16 bytes is two overlapping word copies of the piece itself instead of a
// call, which made up most of the cost of a line.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace dak {

inline char* PutText(char* p, std::string_view s) {
    const size_t n = s.size();
    const char* q = s.data();
    if (n >= 8 && n <= 16) {
        std::memcpy(p, q, 8);
        std::memcpy(p + n - 8, q + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(p, q, 4);
        std::memcpy(p + n - 4, q + n - 4, 4);
    } else if (n > 0 && n < 4) {
        p[0] = q[0];
        p[n / 2] = q[n / 2];
        p[n - 1] = q[n - 1];
    } else if (n > 16) {
        std::memcpy(p, q, n);
    }
    return p + n;
}

// value (0 .. 9999) in decimal without leading zeros.
inline char* PutNumber(char* p, size_t value) {
    if (value >= 1000) *p++ = static_cast<char>('0' + value / 1000 % 10);
    if (value >= 100) *p++ = static_cast<char>('0' + value / 100 % 10);
    if (value >= 10) *p++ = static_cast<char>('0' + value / 10 % 10);
    *p++ = static_cast<char>('0' + value % 10);
    return p;
}

}  // namespace dak
