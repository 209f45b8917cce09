// The keyer's costs and its clock: KeyerTick alone (under 1 us, a sliver of the 858 us
// between ticks), the real tick thread's lateness against its grid, the keyed length of a dit
// at 35 WPM as the real thread produces it, and an F-key's first element over a message. The
// lateness runs take --benchmark_filter=Lateness and the environment's DAK_BENCH_SECONDS (default
// 2; 20 for the full measurement).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cw/Keyer.h"
#include "cw/MorseTable.h"
#include "formats/Settings.h"
#include "platform/Devices.h"
#include "platform/KeyLines.h"
#include "platform/TickThread.h"

namespace {

using namespace dak;

void Fresh() {
    ResetSettings();
    ResetKeyer();
    BuildBuiltInMorse();
    SetSpeed(35);
}

void BM_KeyerTickSending_Target1us(benchmark::State& state) {
    Fresh();
    for (auto _ : state) {
        if (!SendActive()) SendText("CQ TEST DE JA1ZZZ");
        KeyerTick();
    }
}
BENCHMARK(BM_KeyerTickSending_Target1us);

void BM_KeyerTickIdle_Target1us(benchmark::State& state) {
    Fresh();
    for (auto _ : state) KeyerTick();
}
BENCHMARK(BM_KeyerTickIdle_Target1us);

int Seconds() {
    const char* s = std::getenv("DAK_BENCH_SECONDS");
    int n = s ? std::atoi(s) : 2;
    return std::clamp(n, 1, 60);
}

uint64_t Percentile(const TickLateness& l, double p) {
    uint64_t want = static_cast<uint64_t>(l.Ticks * p), seen = 0;
    for (size_t us = 0; us < l.Histogram.size(); ++us) {
        seen += l.Histogram[us];
        if (seen > want) return us;
    }
    return l.Histogram.size();
}

// Keeps every core busy while the lateness is measured.
struct Load {
    std::atomic<bool> Stop{false};
    std::vector<std::thread> Threads;
    explicit Load(bool on) {
        if (!on) return;
        unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            Threads.emplace_back([this] {
                volatile uint64_t x = 0;
                while (!Stop.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~Load() {
        Stop = true;
        for (auto& t : Threads) t.join();
    }
};

// A line recording the tick at every key-down and key-up, to measure the dit as keyed.
struct DitLines : KeyLines {
    std::vector<std::pair<uint64_t, bool>> Edges;
    void WriteKeying(uint8_t v) override {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        Edges.emplace_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count(),
                           v & 1);
    }
    void WritePtt(uint8_t) override {}
};

void Lateness(benchmark::State& state, bool loaded) {
    UseLinuxDevices();
    for (auto _ : state) {
        Fresh();
        auto lines = std::make_unique<DitLines>();
        DitLines* dits = lines.get();
        dits->Edges.reserve(200000);
        UseKeyLines(std::move(lines));
        dits->Edges.clear();
        Load load(loaded);
        auto thread = Registry().TickThread();
        std::string notice;
        thread->Start(KeyerTick, notice);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds());
        while (std::chrono::steady_clock::now() < end) {
            if (!SendActive()) {
                SendText("EEEEEEEEEEEEEEEEEEEE");
                thread->Wake();  // this thread is not the keyer's own, which SendText wakes
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        thread->Stop();
        const TickLateness& l = thread->Lateness();
        state.counters["p50_us"] = static_cast<double>(Percentile(l, 0.50));
        state.counters["p99_us"] = static_cast<double>(Percentile(l, 0.99));
        state.counters["max_us"] = static_cast<double>(l.MaxNs) / 1000.0;
        state.counters["ticks"] = static_cast<double>(l.Ticks);
        state.counters["realtime"] = notice.empty() ? 1 : 0;
        // Each dit should key 40 ticks of 858.2 us; the error against that, in ticks.
        std::vector<double> errors;
        for (size_t i = 1; i < dits->Edges.size(); ++i)
            if (dits->Edges[i - 1].second && !dits->Edges[i].second) {
                double ns = static_cast<double>(dits->Edges[i].first - dits->Edges[i - 1].first);
                errors.push_back(std::abs(ns - 40 * 858210.8) / 858210.8);
            }
        std::sort(errors.begin(), errors.end());
        if (!errors.empty()) {
            state.counters["dit_err_p99_ticks"] = errors[errors.size() * 99 / 100];
            state.counters["dits"] = static_cast<double>(errors.size());
        }
        UseKeyLines(nullptr);
    }
}

void BM_LatenessIdle(benchmark::State& state) { Lateness(state, false); }
void BM_LatenessLoaded(benchmark::State& state) { Lateness(state, true); }
BENCHMARK(BM_LatenessIdle)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_LatenessLoaded)->Iterations(1)->Unit(benchmark::kSecond);

// A line that notes the time of its last key-down.
struct FirstDownLines : KeyLines {
    std::atomic<int64_t> DownNs{0};
    void WriteKeying(uint8_t v) override {
        if (v & 1) DownNs = std::chrono::steady_clock::now().time_since_epoch().count();
    }
    void WritePtt(uint8_t) override {}
};

// From handing a sleeping keyer a text to its first key-down. Target: at most 2 ticks
// (1.72 ms), the worst case of a clock that never sleeps (the tick after SendText ends its
// one-tick wait, the next keys). A woken clock ticks at once, so about 1 tick is expected.
// With the argument 0 the clock never sleeps: the same measure for comparison.
void BM_WakeToFirstElement(benchmark::State& state) {
    UseLinuxDevices();
    bool sleeps = state.range(0) != 0;
    for (auto _ : state) {
        Fresh();
        auto lines = std::make_unique<FirstDownLines>();
        FirstDownLines* down = lines.get();
        UseKeyLines(std::move(lines));
        auto thread = Registry().TickThread();
        std::string notice;
        if (sleeps) {
            thread->Start(KeyerTick, notice);
        } else {
            thread->Start(
                [] {
                    TickPace pace = KeyerTick();
                    return pace == TickPace::Sleep ? TickPace::Grid : pace;
                },
                notice);
        }
        std::vector<double> ticks;
        for (int i = 0; i < 100; ++i) {
            // Asleep once the tick count stands still; the pause varies the grid's phase.
            for (uint64_t n = ~0ull; sleeps && n != KeyerTickCount();) {
                n = KeyerTickCount();
                std::this_thread::sleep_for(std::chrono::microseconds(3000 + 137 * (i % 7)));
            }
            if (!sleeps)
                std::this_thread::sleep_for(std::chrono::microseconds(3000 + 137 * (i % 7)));
            down->DownNs = 0;
            int64_t from = std::chrono::steady_clock::now().time_since_epoch().count();
            SendText("E");
            thread->Wake();
            while (down->DownNs == 0) std::this_thread::yield();
            ticks.push_back(static_cast<double>(down->DownNs - from) / 858210.8);
            while (SendActive()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread->Stop();
        std::sort(ticks.begin(), ticks.end());
        double sum = 0;
        for (double t : ticks) sum += t;
        state.counters["mean_ticks"] = sum / static_cast<double>(ticks.size());
        state.counters["p99_ticks"] = ticks[ticks.size() * 99 / 100];
        state.counters["max_ticks"] = ticks.back();
        state.counters["realtime"] = notice.empty() ? 1 : 0;
        UseKeyLines(nullptr);
    }
}
BENCHMARK(BM_WakeToFirstElement)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// A line that keeps the time of every key-down.
struct DownTimes : KeyLines {
    std::mutex Mutex;
    std::vector<int64_t> Downs;
    void WriteKeying(uint8_t v) override {
        if (!(v & 1)) return;
        std::lock_guard<std::mutex> lock(Mutex);
        Downs.push_back(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    void WritePtt(uint8_t) override {}
    int64_t FirstAfter(int64_t ns) {
        std::lock_guard<std::mutex> lock(Mutex);
        for (int64_t d : Downs)
            if (d > ns) return d;
        return 0;
    }
};

// An F-key while a message is being keyed, at a varying point of it: from the key to the new
// message's first element, less one character space (three dits at the set speed), on the
// real tick thread. The new message waits for the key to have been up a character space, so
// the target is that space and at most 2 ms more; asked for inside a longer space of the old
// message, it starts sooner, which shows here as less than nothing.
void BM_FKeyOverARunningMessage_Target2msP99(benchmark::State& state) {
    UseLinuxDevices();
    for (auto _ : state) {
        Fresh();
        auto lines = std::make_unique<DownTimes>();
        DownTimes* down = lines.get();
        UseKeyLines(std::move(lines));
        auto thread = Registry().TickThread();
        std::string notice;
        thread->Start(KeyerTick, notice);
        const double charSpaceNs = 3 * 1200.0 / Settings().Wpm * 1e6;
        std::vector<double> excessUs;
        for (int i = 0; i < 60; ++i) {
            SendText("CQ TEST JA1ZZZ");
            thread->Wake();
            // Into the CQ by a varying time, so the key is met at every point of it.
            std::this_thread::sleep_for(std::chrono::microseconds(10000 + 3917 * (i % 53)));
            int64_t pressed = std::chrono::steady_clock::now().time_since_epoch().count();
            SendText("E");
            thread->Wake();
            int64_t handed = std::chrono::steady_clock::now().time_since_epoch().count();
            int64_t first = 0;
            while ((first = down->FirstAfter(handed)) == 0) std::this_thread::yield();
            excessUs.push_back((static_cast<double>(first - pressed) - charSpaceNs) / 1000.0);
            StopSending();
        }
        thread->Stop();
        std::sort(excessUs.begin(), excessUs.end());
        state.counters["p50_us"] = excessUs[excessUs.size() / 2];
        state.counters["p99_us"] = excessUs[excessUs.size() * 99 / 100];
        state.counters["max_us"] = excessUs.back();
        state.counters["realtime"] = notice.empty() ? 1 : 0;
        UseKeyLines(nullptr);
    }
}
BENCHMARK(BM_FKeyOverARunningMessage_Target2msP99)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
