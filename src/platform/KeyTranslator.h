// Terminal input bytes to BIOS KeyCodes. Pure: fed one byte at a time and told how much
// time passed, so a lone ESC is decided by time and tests need no sleeping.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/Keyboard.h"

namespace dak {

// KeyCodes the program names (scan code high byte, character low byte).
namespace Key {
constexpr KeyCode Esc = 0x011B;
constexpr KeyCode Enter = 0x1C0D;
constexpr KeyCode KeypadEnter = 0xE00D;
constexpr KeyCode Backspace = 0x0E08;
constexpr KeyCode Tab = 0x0F09;
constexpr KeyCode Space = 0x3920;
constexpr KeyCode Up = 0x48E0, KeypadUp = 0x4800;
constexpr KeyCode Down = 0x50E0, KeypadDown = 0x5000;
constexpr KeyCode Left = 0x4BE0, KeypadLeft = 0x4B00;
constexpr KeyCode Right = 0x4DE0, KeypadRight = 0x4D00;
constexpr KeyCode Home = 0x47E0, End = 0x4FE0;
constexpr KeyCode PageUp = 0x49E0, PageDown = 0x51E0;
constexpr KeyCode Insert = 0x52E0, Delete = 0x53E0;
constexpr KeyCode KeypadPlus = 0x4E2B, KeypadMinus = 0x4A2D, KeypadStar = 0x372A;
constexpr KeyCode AltPageDown = 0xA100;
constexpr KeyCode AllBandPositional = 0x0B00;  // the backquote key
constexpr KeyCode F(int n) { return static_cast<KeyCode>((0x3B + n - 1) << 8); }  // F1..F10
constexpr KeyCode ShiftF(int n) {
    return static_cast<KeyCode>((0x54 + n - 1) << 8);
}  // Shift+F1..F10
constexpr KeyCode CtrlF(int n) {
    return static_cast<KeyCode>((0x5E + n - 1) << 8);
}  // Ctrl+F1..F10
constexpr KeyCode AltF(int n) { return static_cast<KeyCode>((0x68 + n - 1) << 8); }  // Alt+F1..F10
KeyCode Ctrl(char letter);  // Ctrl+A..Ctrl+Z
KeyCode Alt(char key);      // Alt+letter, Alt+digit, Alt+/
}  // namespace Key

// The KeyCode of a printable ASCII character (and of the control characters a terminal sends
// for Ctrl+letter, Tab, Enter, Backspace and Esc), with the Japanese 106-key scan codes.
// 0 for a byte that is no key.
KeyCode CharKeyCode(unsigned char c);

// The scan code of a letter or digit key, or of the key that carries a symbol.
uint8_t ScanCodeOf(unsigned char c);

// The KeyCode of Alt with a character key (ESC followed by the character); 0 for none.
KeyCode AltKeyCode(unsigned char c);

// The keys without a character that terminals report by escape sequences.
enum class NamedKey : uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Begin,    // keypad 5 without Num Lock
    BackTab,  // Shift+Tab
};

struct KeyMods {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

// The BIOS KeyCode of a named key with its modifiers (Alt before Ctrl before Shift, as the
// BIOS ranks them; Shift alone leaves the cursor block unchanged).
KeyCode NamedKeyCode(NamedKey key, KeyMods mods);

// Why a pure parser fed with raw bytes, and not the terminal library's own key reading:
// one parser behaves the same in every terminal whatever its terminfo entry lacks, it is
// tested at its boundaries (ESC at 24 and 25 ms) without sleeping, and it is fuzzed.
class KeyTranslator {
  public:
    static constexpr int EscDelayMs = 25;
    // The longest escape sequence kept; a longer one is dropped up to its final byte.
    static constexpr size_t MaxSequence = 32;
    // Keys waiting to be read; beyond this a burst of input is dropped, as a full BIOS
    // keyboard buffer drops keys.
    static constexpr size_t MaxKeys = 1024;

    // One byte of terminal input.
    void Feed(uint8_t byte);
    // Time passed since the previous call (or byte); a pending lone ESC becomes Esc, or a
    // pending partial sequence is given up, once EscDelayMs have passed without more bytes.
    void Elapsed(int ms);
    // True while bytes are held that may still become part of a longer key.
    bool Pending() const { return !held_.empty() || discarding_; }

    // Bytes held for a key not yet decided; never more than MaxSequence + 1.
    size_t HeldBytes() const { return held_.size(); }
    size_t WaitingKeys() const { return keys_.size(); }
    bool HasKey() const { return !keys_.empty(); }
    // The next translated key and whether Shift was reported with it.
    bool Pop(KeyCode& key, bool& shift);

    // Forgets held bytes and waiting keys.
    void Reset();

  private:
    struct Translated {
        KeyCode Code;
        bool Shift;
    };
    enum class Parse { Incomplete, Done, Invalid };
    void FeedFresh(uint8_t byte);
    void FeedUtf8(uint8_t byte);
    Parse ParseEscape(std::string_view s);
    Parse ParseCsi(std::string_view body, KeyMods extra);
    Parse ParseSs3(std::string_view body, KeyMods extra);
    void Emit(KeyCode code, bool shift = false);
    void EmitChar(unsigned char c, KeyMods mods);
    void EmitCodePoint(int code, KeyMods mods);  // a key reported by its character code
    void Flush();                                // gives up on held bytes after the ESC delay

    std::string held_;
    int heldMs_ = 0;
    bool discarding_ = false;  // inside an over-long sequence, dropped up to its final byte
    std::deque<Translated> keys_;
};

}  // namespace dak
