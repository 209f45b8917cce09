// The devices under the keyer: the key lines, the sidetone and the tick thread.
#pragma once

#include <cstdint>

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
void ResetKeyerDevices();  // no lines, nothing applied yet, no notices

}  // namespace dak
