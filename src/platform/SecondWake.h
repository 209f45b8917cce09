// A wake-up of the waiting foreground at every whole second, for what shows the time of day
// while the program otherwise sleeps until a key or data arrives: a timer of the I/O loop.
#pragma once

#include <cstdint>

namespace dak {

// Starts the wake-ups on the platform's loop (none without one); a second start changes
// nothing.
void StartSecondWake();
// Stops them; no wake-up of them comes afterwards.
void StopSecondWake();

// The milliseconds from wall-clock time nowMs (since the epoch) to just past the next whole
// second, when a clock shown on the screen has changed.
int MsToNextSecond(int64_t nowMs);

}  // namespace dak
