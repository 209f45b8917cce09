// The terminal input parser: raw bytes of an xterm-compatible terminal, tmux, rxvt or the
// Linux console become BIOS KeyCodes. Escape sequences of every form these send are decoded;
// unknown or broken ones are dropped whole so that none of their bytes arrives as a letter.
#include "platform/KeyTranslator.h"

#include <array>
#include <cctype>

namespace dak {
namespace {

constexpr uint8_t Esc = 0x1B;

bool IsParam(uint8_t c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(uint8_t c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinal(uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// Numeric parameters of a sequence ("1;5" -> 1, 5); missing ones are 0, big ones are capped.
struct Params {
    std::array<int, 4> Value{};
    int Count = 0;
};

Params SplitParams(std::string_view text) {
    Params p;
    if (text.empty()) return p;
    p.Count = 1;
    for (char c : text) {
        if (c == ';') {
            if (p.Count == static_cast<int>(p.Value.size())) break;
            ++p.Count;
        } else if (c >= '0' && c <= '9') {
            int& v = p.Value[p.Count - 1];
            if (v < 100000) v = v * 10 + (c - '0');
        }
    }
    return p;
}

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
KeyMods ModsFrom(int param, KeyMods extra) {
    if (param >= 2) {
        int bits = param - 1;
        extra.Shift = extra.Shift || (bits & 1);
        extra.Alt = extra.Alt || (bits & 2) || (bits & 8);
        extra.Ctrl = extra.Ctrl || (bits & 4);
    }
    return extra;
}

bool NamedFromLetter(uint8_t final, NamedKey& key) {
    switch (final) {
        case 'A':
            key = NamedKey::Up;
            return true;
        case 'B':
            key = NamedKey::Down;
            return true;
        case 'C':
            key = NamedKey::Right;
            return true;
        case 'D':
            key = NamedKey::Left;
            return true;
        case 'H':
            key = NamedKey::Home;
            return true;
        case 'F':
            key = NamedKey::End;
            return true;
        case 'E':
            key = NamedKey::Begin;
            return true;
        case 'P':
            key = NamedKey::F1;
            return true;
        case 'Q':
            key = NamedKey::F2;
            return true;
        case 'R':
            key = NamedKey::F3;
            return true;
        case 'S':
            key = NamedKey::F4;
            return true;
        default:
            return false;
    }
}

NamedKey FKey(int n) { return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1); }

// The number of a "CSI n ~" key. The console and rxvt send 23..34 for Shift+F1..F10 (xterm
// sends 23 and 24 for F11 and F12, but only with a modifier can the two be told apart, and
// Shift+F1/F2 are the keys the program uses); shiftedF tells the caller which applies.
bool NamedFromNumber(int n, NamedKey& key, bool& shiftedF) {
    shiftedF = false;
    switch (n) {
        case 1:
        case 7:
            key = NamedKey::Home;
            return true;
        case 2:
            key = NamedKey::Insert;
            return true;
        case 3:
            key = NamedKey::Delete;
            return true;
        case 4:
        case 8:
            key = NamedKey::End;
            return true;
        case 5:
            key = NamedKey::PageUp;
            return true;
        case 6:
            key = NamedKey::PageDown;
            return true;
        default:
            break;
    }
    static const int fNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
    for (int i = 0; i < 10; ++i) {
        if (fNumbers[i] == n) {
            key = FKey(i + 1);
            return true;
        }
    }
    static const int shiftedNumbers[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 10; ++i) {
        if (shiftedNumbers[i] == n) {
            key = FKey(i + 1);
            shiftedF = true;
            return true;
        }
    }
    return false;
}

}  // namespace

void KeyTranslator::Emit(KeyCode code, bool shift) {
    if (code == 0 || keys_.size() >= MaxKeys) return;
    keys_.push_back({code, shift});
}

void KeyTranslator::EmitChar(unsigned char c, KeyMods mods) {
    KeyCode code;
    if (mods.Alt) {
        code = AltKeyCode(c);
    } else if (mods.Ctrl && std::isalpha(c)) {
        code = Key::Ctrl(static_cast<char>(c));
    } else if (mods.Shift && std::islower(c)) {
        code = CharKeyCode(static_cast<unsigned char>(std::toupper(c)));
    } else {
        code = CharKeyCode(c);
    }
    Emit(code, mods.Shift);
}

void KeyTranslator::FeedFresh(uint8_t byte) {
    if (byte == Esc) {
        held_.assign(1, static_cast<char>(Esc));
    } else if (byte >= 0x80) {
        // A UTF-8 lead byte starts a character that is read whole; stray bytes are dropped.
        if (byte >= 0xC2 && byte <= 0xF4) held_.assign(1, static_cast<char>(byte));
    } else {
        Emit(CharKeyCode(byte));
    }
}

void KeyTranslator::FeedUtf8(uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {  // cut short: the partial character is dropped
        held_.clear();
        FeedFresh(byte);
        return;
    }
    held_ += static_cast<char>(byte);
    uint8_t lead = static_cast<uint8_t>(held_[0]);
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (held_.size() < need) return;
    if (need == 3) {
        uint32_t cp =
            (lead & 0x0F) << 12 | (static_cast<uint8_t>(held_[1]) & 0x3F) << 6 | (byte & 0x3F);
        // Half-width katakana (U+FF61..U+FF9F) are the bytes A1..DF the kana keys type;
        // every other character has no key on the keyboard and is ignored.
        if (cp >= 0xFF61 && cp <= 0xFF9F) Emit(static_cast<KeyCode>(cp - 0xFF61 + 0xA1));
    }
    held_.clear();
}

void KeyTranslator::Feed(uint8_t byte) {
    heldMs_ = 0;
    if (discarding_) {
        if (IsFinal(byte)) {
            discarding_ = false;
            return;
        }
        if (byte >= 0x20 && byte < 0x7F) return;
        discarding_ = false;  // a control byte ends the broken sequence and counts itself
        FeedFresh(byte);
        return;
    }
    if (held_.empty()) {
        FeedFresh(byte);
        return;
    }
    if (static_cast<uint8_t>(held_[0]) >= 0x80) {
        FeedUtf8(byte);
        return;
    }
    // held_ is ESC, or ESC ESC (Alt with a key that sends a sequence), or a sequence begun.
    bool meta = held_.size() == 2 && static_cast<uint8_t>(held_[1]) == Esc;
    if (held_.size() == 1 || meta) {
        if (byte == '[' || byte == 'O') {
            held_ += static_cast<char>(byte);
            return;
        }
        if (meta) Emit(Key::Esc);  // ESC ESC x: the first ESC was the Esc key
        if (byte == Esc) {
            held_.assign(2, static_cast<char>(Esc));
            return;
        }
        held_.clear();
        if (byte >= 0x80) {  // Alt with a character no key types
            FeedFresh(byte);
            return;
        }
        Emit(AltKeyCode(byte));
        return;
    }
    held_ += static_cast<char>(byte);
    size_t bodyStart = static_cast<uint8_t>(held_[1]) == Esc ? 3 : 2;
    KeyMods extra;
    extra.Alt = bodyStart == 3;
    std::string_view body(held_);
    body.remove_prefix(bodyStart);
    Parse result = held_[bodyStart - 1] == '[' ? ParseCsi(body, extra) : ParseSs3(body, extra);
    if (result == Parse::Done) {
        held_.clear();
    } else if (result == Parse::Invalid) {
        // A byte that cannot be part of a sequence: the sequence is dropped, and a control
        // byte or the start of a character is then taken as itself.
        held_.clear();
        if (byte < 0x20 || byte >= 0x7F) FeedFresh(byte);
    } else if (held_.size() > MaxSequence) {
        held_.clear();
        discarding_ = true;
    }
}

KeyTranslator::Parse KeyTranslator::ParseCsi(std::string_view body, KeyMods extra) {
    if (body.empty()) return Parse::Incomplete;
    uint8_t first = static_cast<uint8_t>(body[0]);
    uint8_t last = static_cast<uint8_t>(body.back());
    if (first == 'M') {  // an X10 mouse report: three bytes of any value follow
        return body.size() < 4 ? Parse::Incomplete : Parse::Done;
    }
    if (first == '[') {  // the Linux console's F1..F5: ESC [ [ A .. ESC [ [ E
        if (body.size() < 2) return Parse::Incomplete;
        if (last >= 'A' && last <= 'E') {
            Emit(NamedKeyCode(FKey(last - 'A' + 1), extra), extra.Shift);
            return Parse::Done;
        }
        return Parse::Invalid;
    }
    size_t paramEnd = 0;
    while (paramEnd < body.size() - 1 && IsParam(static_cast<uint8_t>(body[paramEnd]))) ++paramEnd;
    for (size_t i = paramEnd; i + 1 < body.size(); ++i) {
        if (!IsIntermediate(static_cast<uint8_t>(body[i]))) return Parse::Invalid;
    }
    std::string_view params = body.substr(0, paramEnd);
    bool intermediates = paramEnd + 1 < body.size();
    bool digitsOnly = !params.empty() && params.find_first_not_of("0123456789") == params.npos;
    // rxvt ends a shifted key with "$", which is an intermediate byte in the standard form.
    bool rxvtShift = last == '$' && !intermediates && digitsOnly;
    if (IsParam(last)) return intermediates ? Parse::Invalid : Parse::Incomplete;
    if (IsIntermediate(last) && !rxvtShift) return Parse::Incomplete;
    if (!IsFinal(last) && !rxvtShift) return Parse::Invalid;

    // A complete sequence. Private forms (mouse, replies) and intermediates are no keys.
    if (intermediates || (!params.empty() && !(params[0] >= '0' && params[0] <= ';'))) {
        return Parse::Done;
    }
    Params p = SplitParams(params);
    KeyMods mods = ModsFrom(p.Value[1], extra);
    NamedKey key;
    if (NamedFromLetter(last, key)) {
        Emit(NamedKeyCode(key, mods), mods.Shift);
        return Parse::Done;
    }
    switch (last) {
        case 'Z':
            Emit(NamedKeyCode(NamedKey::BackTab, mods), true);
            return Parse::Done;
        case 'a':
        case 'b':
        case 'c':
        case 'd': {  // rxvt Shift+cursor keys
            static const NamedKey arrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                              NamedKey::Left};
            mods.Shift = true;
            Emit(NamedKeyCode(arrows[last - 'a'], mods), true);
            return Parse::Done;
        }
        case 'u':  // CSI code ; modifiers u
            if (p.Count >= 1) EmitCodePoint(p.Value[0], mods);
            return Parse::Done;
        case '~':
        case '^':
        case '$':
        case '@': {
            if (last == '^' || last == '@') mods.Ctrl = true;
            if (last == '$' || last == '@') mods.Shift = true;
            if (p.Value[0] == 27 && last == '~') {  // CSI 27 ; modifiers ; code ~
                if (p.Count >= 3) EmitCodePoint(p.Value[2], mods);
                return Parse::Done;
            }
            if (p.Value[0] == 200 || p.Value[0] == 201) return Parse::Done;  // paste marks
            bool shiftedF;
            if (!NamedFromNumber(p.Value[0], key, shiftedF)) return Parse::Done;
            if (shiftedF && last == '~' && p.Count >= 2 && p.Value[0] <= 24) {
                key = p.Value[0] == 23 ? NamedKey::F11 : NamedKey::F12;  // xterm with modifier
            } else if (shiftedF) {
                mods.Shift = true;
            }
            Emit(NamedKeyCode(key, mods), mods.Shift);
            return Parse::Done;
        }
        default:
            return Parse::Done;
    }
}

KeyTranslator::Parse KeyTranslator::ParseSs3(std::string_view body, KeyMods extra) {
    if (body.empty()) return Parse::Incomplete;
    uint8_t last = static_cast<uint8_t>(body.back());
    if ((last >= '0' && last <= '9') || last == ';') return Parse::Incomplete;
    if (!IsFinal(last)) return Parse::Invalid;
    for (size_t i = 0; i + 1 < body.size(); ++i) {
        char c = body[i];
        if (!((c >= '0' && c <= '9') || c == ';')) return Parse::Done;
    }
    // Older xterms put the modifier before the final byte: ESC O 5 P.
    std::string_view digits = body.substr(0, body.size() - 1);
    size_t semi = digits.rfind(';');
    if (semi != digits.npos) digits.remove_prefix(semi + 1);
    KeyMods mods = ModsFrom(SplitParams(digits).Value[0], extra);
    NamedKey key;
    if (NamedFromLetter(last, key)) {
        Emit(NamedKeyCode(key, mods), mods.Shift);
        return Parse::Done;
    }
    // The keypad in application mode.
    static const KeyCode digitKeys[] = {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34,
                                        0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};
    KeyCode code = 0;
    switch (last) {
        case 'a':
        case 'b':
        case 'c':
        case 'd': {  // rxvt Ctrl+cursor keys
            static const NamedKey arrows[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                              NamedKey::Left};
            mods.Ctrl = true;
            code = NamedKeyCode(arrows[last - 'a'], mods);
            break;
        }
        case 'M':
            code = Key::KeypadEnter;
            break;
        case 'k':
            code = Key::KeypadPlus;
            break;
        case 'm':
            code = Key::KeypadMinus;
            break;
        case 'j':
            code = Key::KeypadStar;
            break;
        case 'o':
            code = 0xE02F;
            break;  // keypad /
        case 'n':
            code = 0x532E;
            break;  // keypad .
        case 'l':
            code = CharKeyCode(',');
            break;
        case 'X':
            code = CharKeyCode('=');
            break;
        case 'I':
            code = Key::Tab;
            break;
        default:
            if (last >= 'p' && last <= 'y') code = digitKeys[last - 'p'];
            break;
    }
    Emit(code, mods.Shift);
    return Parse::Done;
}

void KeyTranslator::EmitCodePoint(int code, KeyMods mods) {
    switch (code) {
        case 13:
            Emit(mods.Alt ? 0x1C00 : mods.Ctrl ? 0x1C0A : Key::Enter, mods.Shift);
            return;
        case 57414:  // the keypad Enter of the extended keyboard protocol
            Emit(Key::KeypadEnter, mods.Shift);
            return;
        case 9:
            Emit(mods.Alt     ? 0xA500
                 : mods.Ctrl  ? 0x9400
                 : mods.Shift ? 0x0F00
                              : Key::Tab,
                 mods.Shift);
            return;
        case 27:
            Emit(mods.Alt ? 0x0100 : Key::Esc, mods.Shift);
            return;
        case 8:
        case 127:
            Emit(mods.Alt ? 0x0E00 : mods.Ctrl ? 0x0E7F : Key::Backspace, mods.Shift);
            return;
        default:
            if (code >= 0x20 && code <= 0x7E) EmitChar(static_cast<unsigned char>(code), mods);
            return;
    }
}

void KeyTranslator::Flush() {
    discarding_ = false;
    if (held_.empty()) return;
    std::string held;
    held.swap(held_);
    if (static_cast<uint8_t>(held[0]) >= 0x80) return;  // a cut UTF-8 character
    std::string_view rest(held);
    // Lone ESCs are the Esc key; ESC [ and ESC O alone are Alt with that key.
    while (!rest.empty() && static_cast<uint8_t>(rest[0]) == Esc) {
        if (rest.size() == 1) {
            Emit(Key::Esc);
            return;
        }
        if (rest.size() == 2 && (rest[1] == '[' || rest[1] == 'O')) {
            Emit(AltKeyCode(static_cast<unsigned char>(rest[1])));
            return;
        }
        if (static_cast<uint8_t>(rest[1]) != Esc) return;  // a sequence cut short: dropped
        Emit(Key::Esc);
        rest.remove_prefix(1);
    }
}

void KeyTranslator::Elapsed(int ms) {
    if (!Pending() || ms <= 0) return;
    heldMs_ += ms < EscDelayMs ? ms : EscDelayMs;
    if (heldMs_ >= EscDelayMs) Flush();
}

bool KeyTranslator::Pop(KeyCode& key, bool& shift) {
    if (keys_.empty()) return false;
    key = keys_.front().Code;
    shift = keys_.front().Shift;
    keys_.pop_front();
    return true;
}

void KeyTranslator::Reset() {
    held_.clear();
    heldMs_ = 0;
    discarding_ = false;
    keys_.clear();
}

}  // namespace dak
