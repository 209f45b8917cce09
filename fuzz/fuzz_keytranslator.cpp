// Arbitrary terminal input and pauses into the KeyTranslator: every key it gives must be one
// a real key can produce, and the bytes it holds stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "platform/KeyTranslator.h"

namespace {

std::set<dak::KeyCode> ProducibleKeys() {
    using namespace dak;
    std::set<KeyCode> keys;
    for (int c = 0; c < 256; ++c) {
        keys.insert(CharKeyCode(static_cast<unsigned char>(c)));
        keys.insert(AltKeyCode(static_cast<unsigned char>(c)));
    }
    for (int k = 0; k <= static_cast<int>(NamedKey::BackTab); ++k) {
        for (int m = 0; m < 8; ++m) {
            keys.insert(
                NamedKeyCode(static_cast<NamedKey>(k), {(m & 1) != 0, (m & 2) != 0, (m & 4) != 0}));
        }
    }
    for (int c = 0xA1; c <= 0xDF; ++c) keys.insert(static_cast<KeyCode>(c));  // kana keys
    // Ctrl+letter as the keyboard gives it, the letter's scan code with its control
    // character: Ctrl+I is not Tab, nor Ctrl+M Enter, where the terminal tells them apart.
    for (char c = 'A'; c <= 'Z'; ++c) keys.insert(Key::Ctrl(c));
    // Enter, Tab, Backspace with modifiers; the keypad in application mode.
    for (KeyCode k :
         {0x1C00, 0x1C0A, 0xA500, 0x9400, 0x0E7F, 0xE00D, 0xE02F, 0x532E, 0x4E2B, 0x4A2D, 0x372A,
          0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939}) {
        keys.insert(k);
    }
    keys.erase(0);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::set<dak::KeyCode> producible = ProducibleKeys();
    dak::KeyTranslator t;
    // Bytes come in pairs: the input byte, then a control byte whose top bit lets time pass.
    for (size_t i = 0; i < size; i += 2) {
        t.Feed(data[i]);
        if (i + 1 < size && (data[i + 1] & 0x80)) t.Elapsed(data[i + 1] & 0x3F);
        if (t.HeldBytes() > dak::KeyTranslator::MaxSequence + 1) std::abort();
        if (t.WaitingKeys() > dak::KeyTranslator::MaxKeys) std::abort();
        if (i + 1 < size && (data[i + 1] & 0x40)) {
            dak::KeyCode key;
            bool shift;
            while (t.Pop(key, shift)) {
                if (!producible.count(key)) std::abort();
            }
        }
    }
    t.Elapsed(dak::KeyTranslator::EscDelayMs);
    if (t.Pending()) std::abort();
    dak::KeyCode key;
    bool shift;
    while (t.Pop(key, shift)) {
        if (!producible.count(key)) std::abort();
    }
    return 0;
}
