/*
 * Plays queued key codes in order; a read on an empty queue goes through WaitForInput, where the
 * hook gets one chance to refill it.
 */
#include "platform/fake/FakeKeyboard.h"

#include <cctype>

#include "platform/Exit.h"
#include "platform/KeyTranslator.h"

namespace dak {

void FakeKeyboard::Type(std::string_view text) {
    for (char c : text) Push(KeyCodeForChar(c));
}

bool FakeKeyboard::KeyReady() { return !keys_.empty(); }

KeyCode FakeKeyboard::ReadKey() {
    // A limit of 0 rules out the clock branch, so unless the hook pushes a key this wait reaches
    // EndProgram.
    if (keys_.empty()) WaitForInput(0);
    if (keys_.empty()) return 0;
    KeyCode k = keys_.front();
    keys_.pop_front();
    return k;
}

void FakeKeyboard::WaitForInput(int maxMs) {
    ++Waits;
    WaitLimits.push_back(maxMs);
    if (!keys_.empty()) return;
    // A copy runs, so a hook may replace or clear itself while it runs.
    if (OnEmpty) {
        auto hook = OnEmpty;
        hook();
    }
    if (!keys_.empty()) return;
    if (maxMs > 0 && Time) {
        Time->Ms += static_cast<uint64_t>(maxMs);
        return;
    }
    EndProgram(99, "fake keyboard: out of keys");
}

KeyCode KeyCodeForChar(char c) { return CharKeyCode(static_cast<unsigned char>(c)); }

}  // namespace dak
