// The system clock: local time and UTC from the kernel's clock and zone, monotonic time.
#include <time.h>

#include <cerrno>

#include "platform/Terminal.h"

namespace dak {
namespace {

CivilTime FromTm(const struct tm& t) {
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

class LinuxClock final : public Clock {
  public:
    CivilTime LocalNow() override {
        time_t now = time(nullptr);
        struct tm t {};
        localtime_r(&now, &t);
        return FromTm(t);
    }
    CivilTime UtcNow() override {
        time_t now = time(nullptr);
        struct tm t {};
        gmtime_r(&now, &t);
        return FromTm(t);
    }
    uint64_t MonotonicMs() override {
        struct timespec ts {};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000u +
               static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    }
    void SleepMs(int ms) override {
        if (ms <= 0) return;
        struct timespec left {
            ms / 1000, (ms % 1000) * 1000000L
        };
        // A signal (a window resize) must not cut a pause short.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

}  // namespace

Clock& SystemClock() {
    static LinuxClock clock;
    return clock;
}

}  // namespace dak
