// The keys of the Japanese 106-key keyboard as BIOS KeyCodes: character keys, Ctrl and Alt
// combinations, and the named keys (function keys, cursor block) with their modifiers.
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
        case '!':
            return 0x02;
        case '"':
            return 0x03;
        case '#':
            return 0x04;
        case '$':
            return 0x05;
        case '%':
            return 0x06;
        case '&':
            return 0x07;
        case '\'':
            return 0x08;
        case '(':
            return 0x09;
        case ')':
            return 0x0A;
        case '-':
        case '=':
        case '_':
            return 0x0C;
        case '^':
        case '~':
            return 0x0D;
        case '\\':
        case '|':
            return 0x7D;
        case '@':
            return 0x1A;
        case '[':
        case '{':
            return 0x1B;
        case ';':
        case '+':
            return 0x27;
        case ':':
        case '*':
            return 0x28;
        case ']':
        case '}':
            return 0x2B;
        case ',':
        case '<':
            return 0x33;
        case '.':
        case '>':
            return 0x34;
        case '/':
        case '?':
            return 0x35;
        case ' ':
            return 0x39;
        default:
            return 0;
    }
}

KeyCode CharKeyCode(unsigned char c) {
    switch (c) {
        case 0x1B:
            return Key::Esc;
        case 0x0D:
            return Key::Enter;
        case 0x09:
            return Key::Tab;
        // Terminals send 0x7F or 0x08 for the Backspace key; Ctrl+H does what Backspace does
        // everywhere in the program, so both are the Backspace key.
        case 0x08:
        case 0x7F:
            return Key::Backspace;
        // The all-band positional check has no character on the keyboard it was made for;
        // the backquote key beside "@" stands in for it.
        case '`':
            return Key::AllBandPositional;
        // Ctrl with the symbol keys: Ctrl+@ (also Ctrl+Space), Ctrl+yen, Ctrl+], Ctrl+^, Ctrl+_.
        case 0x00:
            return 0x0300;
        case 0x1C:
            return 0x7D1C;
        case 0x1D:
            return 0x2B1D;
        case 0x1E:
            return 0x0D1E;
        case 0x1F:
            return 0x0C1F;
        default:
            break;
    }
    // 0x0A is Ctrl+J (0x240A), which the callsign field binds: Enter arrives as 0x0D.
    if (c >= 1 && c <= 26) return Key::Ctrl(static_cast<char>('A' + c - 1));
    if (c < 0x20 || c > 0x7E) return 0;
    uint8_t scan = ScanCodeOf(c);
    if (scan == 0) return 0;
    return static_cast<KeyCode>(scan << 8 | c);
}

KeyCode AltKeyCode(unsigned char c) {
    switch (c) {
        case 0x0D:
            return 0x1C00;  // Alt+Enter
        case 0x09:
            return 0xA500;  // Alt+Tab
        case 0x08:
        case 0x7F:
            return 0x0E00;  // Alt+Backspace
        case 0x1B:
            return 0x0100;  // Alt+Esc
        case ' ':
            return 0x3920;  // the BIOS keeps the blank with Alt+Space
        default:
            break;
    }
    // Ctrl+Alt+letter arrives as ESC and the control byte; the BIOS gives Alt+letter.
    if (c >= 1 && c <= 26) c = static_cast<unsigned char>('A' + c - 1);
    uint8_t scan = ScanCodeOf(c);
    if (scan == 0) return 0;
    // Alt with the keys of the digit row has its own codes, 0x78 (Alt+1) to 0x83 (Alt+^).
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<KeyCode>((scan - 0x02 + 0x78) << 8);
    return static_cast<KeyCode>(scan << 8);
}

KeyCode NamedKeyCode(NamedKey key, KeyMods mods) {
    int k = static_cast<int>(key);
    if (key <= NamedKey::F12) {
        int n = k - static_cast<int>(NamedKey::F1) + 1;
        if (n <= 10) {
            int base = mods.Alt ? 0x68 : mods.Ctrl ? 0x5E : mods.Shift ? 0x54 : 0x3B;
            return static_cast<KeyCode>((base + n - 1) << 8);
        }
        int base = mods.Alt ? 0x8B : mods.Ctrl ? 0x89 : mods.Shift ? 0x87 : 0x85;
        return static_cast<KeyCode>((base + n - 11) << 8);
    }
    struct Codes {
        uint8_t Plain, Ctrl, Alt;
    };
    // Scan codes of the cursor block: alone (with 0xE0), with Ctrl (0xE0), with Alt (0x00).
    static const Codes table[] = {
        {0x48, 0x8D, 0x98},  // Up
        {0x50, 0x91, 0xA0},  // Down
        {0x4B, 0x73, 0x9B},  // Left
        {0x4D, 0x74, 0x9D},  // Right
        {0x47, 0x77, 0x97},  // Home
        {0x4F, 0x75, 0x9F},  // End
        {0x49, 0x84, 0x99},  // PageUp
        {0x51, 0x76, 0xA1},  // PageDown
        {0x52, 0x92, 0xA2},  // Insert
        {0x53, 0x93, 0xA3},  // Delete
    };
    if (key == NamedKey::Begin) return mods.Ctrl ? 0x8F00 : 0x4C00;  // keypad 5
    if (key == NamedKey::BackTab) return 0x0F00;
    const Codes& c = table[k - static_cast<int>(NamedKey::Up)];
    if (mods.Alt) return static_cast<KeyCode>(c.Alt << 8);
    if (mods.Ctrl) return static_cast<KeyCode>(c.Ctrl << 8 | 0xE0);
    return static_cast<KeyCode>(c.Plain << 8 | 0xE0);
}

namespace Key {
KeyCode Ctrl(char letter) {
    unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
    return static_cast<KeyCode>(ScanCodeOf(u) << 8 | (u - 'A' + 1));
}
KeyCode Alt(char key) { return AltKeyCode(static_cast<unsigned char>(key)); }
}  // namespace Key

}  // namespace dak
