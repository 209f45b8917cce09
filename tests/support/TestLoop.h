// A real I/O loop for one test, installed as the platform's loop while it lives. Driven: its
// clock stands still until the test moves it, so timers run exactly when the test says.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/IoLoop.h"

namespace dak::test {

class TestLoop {
  public:
    enum class Time { Real, Driven };
    explicit TestLoop(Time time = Time::Real);
    ~TestLoop();
    TestLoop(const TestLoop&) = delete;
    TestLoop& operator=(const TestLoop&) = delete;

    IoLoop& Loop() { return *loop_; }
    // Driven time: moves the clock on, then returns once every timer due by then has run.
    void Advance(uint64_t ms);
    // Returns once whatever the loop was given to do before the call has been done.
    void Settle();
    uint64_t NowMs() const { return ms_.load(); }

  private:
    std::atomic<uint64_t> ms_{1000000};
    std::unique_ptr<IoLoop> loop_;
};

}  // namespace dak::test
