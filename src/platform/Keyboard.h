// The keyboard as the program reads it: 16-bit KeyCodes (scan code high, character low).
#pragma once

#include <cstdint>

namespace dak {

using KeyCode = uint16_t;

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // True when a key is waiting; never blocks.
    virtual bool KeyReady() = 0;
    // Removes and returns the next key; call only after KeyReady said true.
    virtual KeyCode ReadKey() = 0;
    // True when the last key read was typed with Shift held, where the terminal tells.
    virtual bool ShiftPressed() = 0;
    // Caps Lock state where readable; false where it is not.
    virtual bool CapsLockOn() = 0;
    // Blocks until input may be ready, WakeForeground was called or maxMs milliseconds have
    // passed; a negative maxMs sets no limit.
    virtual void WaitForInput(int maxMs) = 0;
};

}  // namespace dak
