// Keyboard mode: free text typed ahead of the keyer into send buffer 0, used as a ring of
// 100 cells, with the typed text shown in a popup and recoloured as the keyer sends it.
#pragma once

#include <array>
#include <cstdint>

#include "formats/QsoRecord.h"

namespace dak {

struct EchoEntry {
    uint8_t Column = 1;  // 1..39
    uint32_t Line = 0;   // counted from 1 since the mode was opened
    uint8_t Char = ' ';
};

struct KeyboardModeState {
    uint16_t KbWriteCell = 1;               // the cell the next typed character goes into
    uint16_t KbShownCell = 1;               // the oldest cell not yet recoloured as sent
    std::array<EchoEntry, 101> EchoList{};  // cells 1..100
    uint8_t KbColumn = 1, KbRow = 1;        // the typing position in the popup
    uint32_t KbLine = 1;                    // the line number of the typing position
    uint32_t KbScrolled = 0;                // lines scrolled out of the popup
    uint8_t SentAttribute = 0x09;           // of a character the keyer has sent
    bool Left = false;                      // the mode ends after this key
};

KeyboardModeState& KbState();
void ResetKeyboardMode();

// Runs the popup until Esc (which also stops the sending), ";" or Shift+Enter.
void KeyboardMode(const QsoRecord& record);
void KeyboardReset();
void KeyboardPutChar(uint8_t c);    // shows a typed character and queues it
void KeyboardQueueChar(uint8_t c);  // writes its cell and advances KbWriteCell
bool KeyboardRingFull();

}  // namespace dak
