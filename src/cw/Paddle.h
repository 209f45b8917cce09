// The paddle keyer: each poll turns the contacts into elements appended to send buffer 0,
// which the keyer sends with the speed, weight, sidetone and PTT of the memories. A finished
// character waits in PaddleCharBuffer until DecodePaddleChar reads it.
#pragma once

#include <cstdint>

#include "cw/Keyer.h"
#include "platform/Keyboard.h"

namespace dak {

// The paddle module's own state; the elements and the finished character are the keyer's.
struct PaddleState {
    int IdleId = 0;  // the poll among the foreground's idle handlers, 0 when not polled
};

PaddleState& PaddleModule();
void ResetPaddle();  // the poll removed, the port closed

// Appends one element (and its space and the character end) and starts the keyer.
void PaddleElement(uint8_t code);
// Reads the contacts once and adds what they ask for; true when it added an element.
bool PaddlePoll();
// Exchanges the element codes of contacts A and B.
void SwapPaddles();

// The finished character as KeyCode 0xAA00 + character: a letter, digit or "/", 0x08 for
// six to eight dits (the error sign), "?" for anything else.
KeyCode DecodePaddleChar();
bool PaddleCharWaiting();
void ClearPaddleChar();  // marks PaddleCharBuffer empty
// The decoded character, and the buffer marked empty; 0 when none is waiting.
KeyCode TakePaddleChar();

// The paddle of the configuration: its port opened, its watcher started, its poll run by
// the idle loop. Without a PADDLE line there is no paddle.
void StartPaddle();
void StopPaddle();

// The paddle has the keyer's clock at work: a paddle character is keyed, its gap counted
// or its PTT held. With KeyerMutex held.
bool PaddleNeedsClock(const KeyerState& k);

}  // namespace dak
