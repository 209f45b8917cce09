// The keyer's clock: a thread that calls one function on a fixed grid of 858.2 microseconds
// (1193180 / 1024 Hz), as the sped-up PC timer did.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dak {

// The grid's period in nanoseconds is TickPeriodNumerator / TickPeriodDenominator.
constexpr uint64_t TickPeriodNumerator = 1024ull * 1000000000ull;
constexpr uint64_t TickPeriodDenominator = 1193180ull;

// How late each tick started against its grid point; written by the thread, read after Stop.
struct TickLateness {
    static constexpr size_t Buckets = 2001;  // one per microsecond; the last holds the rest
    uint64_t Ticks = 0;
    uint64_t MaxNs = 0;
    std::array<uint64_t, Buckets> Histogram{};
};

// What the tick wants of its next ticks.
enum class TickPace {
    Sleep,    // nothing to time: no tick until Wake
    Grid,     // the next tick on the grid
    Precise,  // the key line is in use: the next ticks on time to the microsecond
};

class TickThread {
  public:
    virtual ~TickThread() = default;
    // Starts calling tick on the grid. Returns false when no thread could be started, with
    // the system's reason; true with a reason when the thread runs without real-time
    // priority (the operator is told once), true and no reason when all is well.
    // After Precise the thread wakes a little early and waits out the rest awake, since
    // waking from an idle processor can take longer than a tick. After Sleep it blocks
    // until Wake, then ticks at once and goes on from there on a grid of the same period,
    // so the work handed over gets its first tick without waiting.
    virtual bool Start(std::function<TickPace()> tick, std::string& reason) = 0;
    // Ends a Sleep; any thread may call it, at any time (a wake while ticking is harmless).
    virtual void Wake() = 0;
    // Stops the thread and waits for it; the tick is not called afterwards.
    virtual void Stop() = 0;
    // Runs watch on the thread about every WatchMicros from now on, whether it ticks or
    // sleeps (nullptr: no more). Once this returns, a watch given before is not running and
    // never runs again. The paddle's contacts are watched so, at the keyer's priority.
    static constexpr int WatchMicros = 500;
    virtual void Watch(std::function<void()> watch) = 0;
    virtual const TickLateness& Lateness() const = 0;
};

// The thread of the Linux layer.
std::unique_ptr<TickThread> MakeLinuxTickThread();

using TickThreadMaker = std::function<std::unique_ptr<TickThread>()>;
}  // namespace dak
