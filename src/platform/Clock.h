// Wall-clock time, a monotonic millisecond count and pauses.
#pragma once

#include <chrono>
#include <cstdint>

namespace dak {

struct CivilTime {
    int Year = 2000;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual CivilTime LocalNow() = 0;
    virtual CivilTime UtcNow() = 0;
    virtual uint64_t MonotonicMs() = 0;
    virtual void SleepMs(int ms) = 0;
};

// The monotonic clock in milliseconds, for the threads that keep their own time (the I/O loop,
// the blocking workers) rather than the foreground's Clock.
inline uint64_t MonotonicNowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace dak
