// A wake-up of the waiting foreground at every whole second, for what shows the time of
// day while the program otherwise sleeps until a key or data arrives.
#pragma once

namespace dak {

void StartSecondWake();  // starts the waking thread; a second start changes nothing
void StopSecondWake();   // stops it and waits for it

}  // namespace dak
