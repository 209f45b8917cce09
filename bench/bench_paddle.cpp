// From a paddle contact closing to its element on the key line, with the foreground asleep
// in its wait as it is between keys: the watcher thread sees the contact, ends the wait, the
// idle poll appends the element and wakes the keyer's sleeping clock, which keys it.
// Target: 99 of 100 contacts keyed within 2 ms (the watcher's half-millisecond reads, the
// wake-ups, and the tick the woken clock runs at once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "cw/Keyer.h"
#include "cw/KeyerDevices.h"
#include "cw/MorseTable.h"
#include "cw/Paddle.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/Idle.h"
#include "platform/KeyLines.h"
#include "platform/PaddleLines.h"
#include "platform/TickThread.h"

namespace {

using namespace dak;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A printer port whose contact A closes at a set time and whose key line is timestamped.
// The contact closes by the clock, not by a store of the benchmark's thread, so a busy
// machine cannot delay the closing itself and bias the measurement.
struct PaddlePort : KeyLines {
    std::atomic<int64_t> PressAt{0};  // 0: open
    std::atomic<int64_t> DownAt{0}, SeenAt{0}, AddedAt{0};
    void WriteKeying(uint8_t v) override {
        if ((v & 1) && DownAt.load() == 0) DownAt = NowNs();
    }
    void WritePtt(uint8_t) override {}
    uint8_t ReadStatus() override {
        int64_t at = PressAt.load();
        if (at == 0 || NowNs() < at) return 0xFF;
        if (SeenAt.load() == 0) SeenAt = NowNs();
        return 0xDF;  // status bit 5 low: contact A closed
    }
};

// The foreground's wait between keys: asleep until woken, then one pass of the idle work.
struct Foreground {
    static inline std::mutex Mutex;
    static inline std::condition_variable Woken;
    static inline bool Wake = false;
    std::atomic<bool> Stop{false};
    std::thread Thread;

    static void Waker() {
        std::lock_guard<std::mutex> lock(Mutex);
        Wake = true;
        Woken.notify_one();
    }
    Foreground() {
        SetForegroundWaker(Waker);
        Thread = std::thread([this] {
            while (!Stop) {
                RunIdleHandlers();
                std::unique_lock<std::mutex> lock(Mutex);
                Woken.wait_for(lock, std::chrono::seconds(1), [this] { return Wake || Stop; });
                Wake = false;
            }
        });
    }
    ~Foreground() {
        Stop = true;
        Waker();
        Thread.join();
        SetForegroundWaker(nullptr);
    }
};

void BM_PaddleContactToKeyDown_Target2msP99(benchmark::State& state) {
    UseLinuxDevices();
    ResetSettings();
    ResetKeyer();
    ResetIdleHandlers();
    BuildBuiltInMorse();
    // The keyer's own clock, as the program installs it: the paddle's poll wakes this one.
    InstallKeyer();
    std::string notice = KeyerNotice();
    SetSpeed(60);  // the shortest character, so the samples come quickly
    auto owned = std::make_unique<PaddlePort>();
    PaddlePort* port = owned.get();
    UseKeyLines(std::move(owned));
    UsePaddleLines(PaddleWiring::Printer);
    WatchPaddle();
    {
        KeyerAccess k;
        k->PaddleWakes = true;
    }
    AddIdleHandler([port] {
        bool added = PaddlePoll();
        if (added && port->AddedAt.load() == 0) port->AddedAt = NowNs();
        return added;
    });
    std::vector<double> micros, seen, added;
    {
        Foreground foreground;
        for (auto _ : state) {
            while (SendActive()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            port->DownAt = 0;
            port->SeenAt = 0;
            port->AddedAt = 0;
            // Closed 3 ms from now, when every thread is asleep again.
            int64_t pressed = NowNs() + 3000000;
            port->PressAt = pressed;
            // A contact never keyed is a lost hand-off: reported, never waited for forever.
            while (port->DownAt.load() == 0 && NowNs() < pressed + 2000000000)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (port->DownAt.load() == 0) {
                port->PressAt = 0;
                state.SkipWithError("a contact was not keyed within 2 s");
                break;
            }
            double us = static_cast<double>(port->DownAt.load() - pressed) / 1000.0;
            port->PressAt = 0;
            micros.push_back(us);
            seen.push_back(static_cast<double>(port->SeenAt.load() - pressed) / 1000.0);
            added.push_back(static_cast<double>(port->AddedAt.load() - pressed) / 1000.0);
            state.SetIterationTime(us / 1e6);
        }
    }
    RemoveKeyer();
    ClosePaddle();
    UseKeyLines(nullptr);
    ResetIdleHandlers();
    // The whole way, and its first two legs: the watcher seeing the contact, the idle poll
    // appending the element; the rest is the wait for the next tick.
    auto report = [&](std::vector<double>& v, const std::string& name) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        state.counters[name + "p50_us"] = v[v.size() / 2];
        state.counters[name + "p99_us"] = v[v.size() * 99 / 100];
        state.counters[name + "max_us"] = v.back();
    };
    report(micros, "");
    report(seen, "seen_");
    report(added, "added_");
    state.counters["realtime"] = notice.find("real-time") == std::string::npos ? 1 : 0;
}
BENCHMARK(BM_PaddleContactToKeyDown_Target2msP99)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
