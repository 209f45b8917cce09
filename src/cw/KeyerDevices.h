// The devices under the keyer: the key lines, the sidetone and the tick thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/PaddleLines.h"

namespace dak {

// What the lines should show, with the sequence number of the decision.
struct LineState {
    uint64_t Sequence = 0;
    uint8_t Key = 0;
    uint8_t Ptt = 0;
    bool Tone = false;
};

// Brings the lines and the sidetone to state unless a later decision was applied already.
// Called with the keyer mutex released, by the tick and by the foreground.
void DriveLines(const LineState& state);
void ResetKeyerDevices();  // no lines, no paddle, nothing applied yet, no notices

// The paddle's port, opened at the end of the configuration after the key lines: the key
// lines' own device when PADDLE names the port CWPORT keys, otherwise a port of its own.
// True when a paddle can be read.
bool OpenConfiguredPaddle();
// Tests: the paddle read from these lines, or from the key lines when none are given; no
// watch runs, every read goes to the lines.
void UsePaddleLines(PaddleWiring wiring, std::unique_ptr<KeyLines> own = nullptr);
// The keyer's clock watches the paddle's port from now on (the real program).
bool WatchPaddle();
void ClosePaddle();
bool PaddleConfigured();
// The contacts as last seen (ContactA, ContactB); 0 without a paddle.
uint8_t PaddleContacts();

}  // namespace dak
