// The real-time capability (CAP_SYS_NICE, which `make install` gives dak so that the keyer's
// clock runs at real-time priority for any user) is needed only while the real-time
// priorities are set at start. The kernel keeps capabilities per thread, so each thread
// started before the main thread lets go of it drops its own copy.
#pragma once

namespace dak {

// Clears CAP_SYS_NICE from the calling thread's effective, permitted and inheritable sets;
// what a thread has given up it can never take back.
void DropRealTimeCapability();

}  // namespace dak
