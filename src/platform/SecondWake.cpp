// The once-a-second wake-up, a timer of the I/O loop that sets itself by the wall clock each
// time, so it stays on the second however the monotonic clock drifts against it.
#include "platform/SecondWake.h"

#include <chrono>

#include "platform/Idle.h"
#include "platform/IoLoop.h"
#include "platform/Services.h"

namespace dak {

namespace {

struct SecondWakeState {
    IoLoop* Loop = nullptr;
    int Timer = 0;
};
SecondWakeState& State() {
    static SecondWakeState state;
    return state;
}

int MsToNextSecondNow() {
    using namespace std::chrono;
    return MsToNextSecond(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

int MsToNextSecond(int64_t nowMs) {
    int64_t intoSecond = ((nowMs % 1000) + 1000) % 1000;
    // A wait rounded to the millisecond may end a little early: one more keeps the wake-up
    // after the second has turned.
    return static_cast<int>(1000 - intoSecond) + 1;
}

void StartSecondWake() {
    auto& s = State();
    if (s.Timer != 0 || !Platform().Loop) return;
    s.Loop = Platform().Loop;
    s.Timer = s.Loop->Schedule(MsToNextSecondNow(), [] {
        WakeForeground();
        return MsToNextSecondNow();
    });
}

void StopSecondWake() {
    auto& s = State();
    if (s.Timer == 0) return;
    s.Loop->Cancel(s.Timer);
    s.Timer = 0;
    s.Loop = nullptr;
}

}  // namespace dak
