// A keyer clock the test steps: it ticks only when told, and like the real one it stops
// after a tick that asks to sleep until something wakes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/TickThread.h"

namespace dak {

class FakeTickThread : public TickThread {
  public:
    bool Start(std::function<TickPace()> tick, std::string&) override {
        tick_ = std::move(tick);
        return true;
    }
    void Wake() override {
        ++Wakes;
        Asleep = false;
    }
    void Stop() override { tick_ = nullptr; }
    void Watch(std::function<void()> watch) override { Watcher = std::move(watch); }
    const TickLateness& Lateness() const override { return lateness_; }

    // Runs up to n ticks, fewer when the clock falls asleep; returns the ticks run.
    uint64_t Run(uint64_t n) {
        uint64_t done = 0;
        while (done < n && !Asleep && tick_) {
            ++done;
            Asleep = tick_() == TickPace::Sleep;
        }
        return done;
    }

    bool Asleep = false;
    uint64_t Wakes = 0;
    std::function<void()> Watcher;  // what the test runs in place of the thread's watch

  private:
    std::function<TickPace()> tick_;
    TickLateness lateness_;
};

}  // namespace dak
