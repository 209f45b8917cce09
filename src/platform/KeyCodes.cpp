// The character keys of the Japanese 106-key keyboard as BIOS KeyCodes.
#include <cctype>

#include "platform/KeyTranslator.h"

namespace dak {

uint8_t ScanCodeOf(unsigned char c) {
    static const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const uint8_t firstScan[] = {0x02, 0x10, 0x1E, 0x2C};
    unsigned char u = static_cast<unsigned char>(std::toupper(c));
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; rows[r][i]; ++i) {
            if (rows[r][i] == u) return static_cast<uint8_t>(firstScan[r] + i);
        }
    }
    switch (c) {
        // Shifted digit row of the Japanese layout.
        case '!': return 0x02;
        case '"': return 0x03;
        case '#': return 0x04;
        case '$': return 0x05;
        case '%': return 0x06;
        case '&': return 0x07;
        case '\'': return 0x08;
        case '(': return 0x09;
        case ')': return 0x0A;
        case '-': case '=': case '_': return 0x0C;
        case '^': case '~': return 0x0D;
        case '\\': case '|': return 0x7D;
        case '@': return 0x1A;
        case '[': case '{': return 0x1B;
        case ';': case '+': return 0x27;
        case ':': case '*': return 0x28;
        case ']': case '}': return 0x2B;
        case ',': case '<': return 0x33;
        case '.': case '>': return 0x34;
        case '/': case '?': return 0x35;
        case ' ': return 0x39;
        default: return 0;
    }
}

KeyCode CharKeyCode(unsigned char c) {
    switch (c) {
        case 0x1B: return Key::Esc;
        case 0x0D: return Key::Enter;
        case 0x09: return Key::Tab;
        case 0x08: case 0x7F: return Key::Backspace;
        case '`': return Key::AllBandPositional;
        default: break;
    }
    if (c >= 1 && c <= 26) return Key::Ctrl(static_cast<char>('A' + c - 1));
    if (c < 0x20 || c > 0x7E) return 0;
    uint8_t scan = ScanCodeOf(c);
    if (scan == 0) return 0;
    return static_cast<KeyCode>(scan << 8 | c);
}

namespace Key {
KeyCode Ctrl(char letter) {
    unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
    return static_cast<KeyCode>(ScanCodeOf(u) << 8 | (u - 'A' + 1));
}
KeyCode Alt(char key) {
    if (key == '/') return 0x3500;
    return static_cast<KeyCode>(ScanCodeOf(static_cast<unsigned char>(key)) << 8);
}
}  // namespace Key

}  // namespace dak
