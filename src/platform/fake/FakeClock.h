// A clock the test sets; pauses pass at once and move it on.
#pragma once

#include "platform/Clock.h"

namespace dak {

class FakeClock : public Clock {
  public:
    CivilTime Local{2024, 2, 17, 9, 0, 0};
    CivilTime Utc{2024, 2, 17, 0, 0, 0};
    uint64_t Ms = 0;
    uint64_t SleptMs = 0;

    CivilTime LocalNow() override { return Local; }
    CivilTime UtcNow() override { return Utc; }
    uint64_t MonotonicMs() override { return Ms; }
    void SleepMs(int ms) override {
        Ms += static_cast<uint64_t>(ms);
        SleptMs += static_cast<uint64_t>(ms);
    }
};

}  // namespace dak
