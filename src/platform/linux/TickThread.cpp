// The tick thread: an absolute-time grid on the monotonic clock, real-time priority when
// the system grants it. A late tick runs at once, so the grid catches up and never drifts.
// While the tick has nothing to time the thread blocks, so an idle keyer costs nothing, or,
// with a watch given, wakes only to run that every half millisecond.
#include "platform/TickThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "platform/Capabilities.h"
#include "platform/Threads.h"

namespace dak {

namespace {

uint64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Beyond this the machine was stopped or suspended: the missed ticks are dropped instead of
// being keyed in one burst.
constexpr uint64_t MaxCatchUpNs = 50000000;
// While the key line is in use the thread wakes this much before its grid point.
constexpr uint64_t AwakeAheadNs = 250000;

class LinuxTickThread : public TickThread {
  public:
    ~LinuxTickThread() override { Stop(); }

    bool Start(std::function<TickPace()> tick, std::string& reason) override {
        if (thread_.joinable()) return true;
        tick_ = std::move(tick);
        stop_ = false;
        // The thread raises its own priority, then drops its own copy of the capability
        // that allowed it; Start waits for the outcome.
        std::promise<int> raised;
        std::future<int> outcome = raised.get_future();
        std::string error;
        if (!StartThread(
                ThreadRole::Tick, thread_,
                [this, &raised] {
                    sched_param param{};
                    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
                    int rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
                    DropRealTimeCapability();
                    raised.set_value(rc);
                    Run();
                },
                error)) {
            reason = error;
            return false;
        }
        int rc = outcome.get();
        if (rc != 0) reason = std::strerror(rc);
        return true;
    }

    void Wake() override {
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
            ++wakes_;
        }
        wakeCv_.notify_one();
    }

    void Stop() override {
        stop_ = true;
        Wake();
        if (thread_.joinable()) thread_.join();
    }

    void Watch(std::function<void()> watch) override {
        {
            // The watch runs with the lock held: once this has it, none is running.
            std::lock_guard<std::mutex> lock(wakeMutex_);
            watch_ = std::move(watch);
        }
        // A sleeping thread looks again whether it has a watch to run.
        wakeCv_.notify_one();
    }

    const TickLateness& Lateness() const override { return lateness_; }

  private:
    static uint64_t GridPoint(uint64_t base, uint64_t n) {
        return base + static_cast<uint64_t>(static_cast<unsigned __int128>(n) *
                                            TickPeriodNumerator / TickPeriodDenominator);
    }

    void Run() {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        uint64_t base = NowNs();
        uint64_t n = 0;
        bool precise = false;
        while (!stop_.load(std::memory_order_relaxed)) {
            ++n;
            uint64_t deadline = GridPoint(base, n);
            uint64_t wake = precise && deadline > AwakeAheadNs ? deadline - AwakeAheadNs : deadline;
            timespec ts{static_cast<time_t>(wake / 1000000000ull),
                        static_cast<long>(wake % 1000000000ull)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
            }
            uint64_t now = NowNs();
            while (precise && now < deadline) now = NowNs();
            uint64_t late = now > deadline ? now - deadline : 0;
            ++lateness_.Ticks;
            if (late > lateness_.MaxNs) lateness_.MaxNs = late;
            ++lateness_.Histogram[std::min<uint64_t>(late / 1000, TickLateness::Buckets - 1)];
            if (late > MaxCatchUpNs) {
                base = now;
                n = 0;
            }
            // Read before the tick: a wake given after this point, even while the tick
            // decides to sleep, is seen by the wait below.
            uint64_t seen = Wakes();
            TickPace pace = tick_();
            precise = pace == TickPace::Precise;
            {
                std::unique_lock<std::mutex> lock(wakeMutex_);
                // A tick is longer than the watch's period: the watch runs after each.
                if (watch_) watch_();
                if (pace != TickPace::Sleep) continue;
                // A Stop between the loop's test and the reading of seen ends the wait too.
                auto woken = [&] { return wakes_ != seen || stop_.load(); };
                while (!woken()) {
                    if (!watch_) {
                        wakeCv_.wait(lock, [&] { return woken() || watch_ != nullptr; });
                        continue;
                    }
                    if (wakeCv_.wait_for(lock, std::chrono::microseconds(WatchMicros), woken))
                        break;
                    watch_();
                }
            }
            // Work was handed over: its first tick runs at once and the grid starts again
            // from there, so nothing waits for a grid point of the time before the sleep and
            // the ticks slept through never come as a burst.
            base = NowNs() - GridPoint(0, 1);
            n = 0;
            precise = true;
        }
    }

    std::function<TickPace()> tick_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    uint64_t Wakes() {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        return wakes_;
    }
    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    uint64_t wakes_ = 0;           // guarded by wakeMutex_
    std::function<void()> watch_;  // guarded by wakeMutex_, and runs with it held
    TickLateness lateness_;
};

}  // namespace

std::unique_ptr<TickThread> MakeLinuxTickThread() { return std::make_unique<LinuxTickThread>(); }

}  // namespace dak
