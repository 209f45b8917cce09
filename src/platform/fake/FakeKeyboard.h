// A keyboard that types a script of KeyCodes; when the script runs out it runs a hook
// (a test's way to look at the screen or end the run) or ends the program.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/fake/FakeClock.h"

namespace dak {

class FakeKeyboard : public Keyboard {
  public:
    void Push(KeyCode key) { keys_.push_back(key); }
    void Push(std::initializer_list<KeyCode> keys) { keys_.insert(keys_.end(), keys); }
    // Types text as plain character keys (upper-case letters with their scan codes).
    void Type(std::string_view text);
    size_t Pending() const { return keys_.size(); }
    void Clear() { keys_.clear(); }

    // Called when a key is wanted and none is left; it may push more keys. When it
    // pushes none, the wait ends the program with status 99 so a test never hangs.
    std::function<void()> OnEmpty;
    bool Shift = false;
    bool Caps = true;
    int Waits = 0;
    std::vector<int> WaitLimits;  // the maxMs of every WaitForInput
    // With a clock, a wait with a time limit and no key to come passes at once and moves
    // the clock on, as the fake clock's pauses do.
    FakeClock* Time = nullptr;

    bool KeyReady() override;
    KeyCode ReadKey() override;
    bool ShiftPressed() override { return Shift; }
    bool CapsLockOn() override { return Caps; }
    void WaitForInput(int maxMs) override;

  private:
    std::deque<KeyCode> keys_;
};

// The BIOS KeyCode of a printable ASCII character typed on the keyboard.
KeyCode KeyCodeForChar(char c);

}  // namespace dak
