// The radio's own keyer as dak's keyer: the feeder's characters go to the radio through the
// radio link's thread (the radio-control library's send-morse and stop-morse), paced by the
// time each character takes at the set speed, since a radio reports nothing back.
#pragma once

#include <functional>
#include <string>

#include "platform/Rig.h"

namespace dak {

void StartRigKeyer();
void StopRigKeyer();
bool RigKeyerRunning();

// The radio link's side, on its thread: what the keyer queued goes to the radio (rig is
// null while the radio is not open: the text is then dropped, as keying that goes nowhere).
void ServeRigKeyer(Rig* rig);
// Something waits for the radio link's thread.
bool RigKeyerPending();
// How the keyer wakes the radio link's thread (set by the link as it starts).
void SetRigKeyerWaker(std::function<void()> wake);
// The radio has no keyer of its own (said once, on the screen's mark).
bool RigCannotKey();

}  // namespace dak
