// Code page 932 conversion through iconv.
#include <iconv.h>

#include <cerrno>

#include "platform/Text.h"

namespace dak {
namespace {

// Without such a converter in iconv the input comes back unchanged. badStep is the number of input
// bytes skipped at a bad spot; 0 stands for UTF-8 input, where the lead byte tells the length.
std::string Convert(const char* to, const char* from, std::string_view in, const char* bad,
                    size_t badStep) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[256];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means that buf is full: its bytes are already appended and src has moved
            // on, so the next round continues there.
            if (errno == E2BIG) continue;
            // An unconvertible or cut-off sequence: mark it and step past one unit of it.
            out += bad;
            size_t step = badStep;
            if (badStep == 0) {  // UTF-8 input: skip the whole sequence
                unsigned char c = static_cast<unsigned char>(*src);
                step = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            }
            // A sequence cut off at the end claims more than is left: E3 81 gives step 3 with
            // srcLeft 2, and srcLeft would wrap around.
            if (step > srcLeft) step = srcLeft;
            src += step;
            srcLeft -= step;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8, "?", 0); }

std::string Cp932ToUtf8(std::string_view cp932) {
    // The mark is U+FFFD in UTF-8.
    return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", 1);
}

}  // namespace dak
