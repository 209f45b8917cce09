// The station log's replication: positions joined each to each, first without sockets (their
// frames sealed and opened by the link codec as on the wire: the engine's share), then over
// the real station line on 127.0.0.1, each connection through a forwarder as the tests cut
// it. A QSO logged at one position to its record at every other (2, 4 and 8 positions, p50
// and p99), and a position that missed 10,000 QSOs made whole by another.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/Records.h"
#include "support/StationSim.h"

namespace {

using namespace dak;
using Clock = std::chrono::steady_clock;

QsoRecord QsoOf(int n) {
    std::string call = "K1";
    for (int i = 0; i < 3; ++i, n /= 26) call += static_cast<char>('A' + n % 26);
    return test::MakeQso(call, "MA", n % 6, 1200);
}

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(p * samples.size()))];
}

void BM_EngineQsoToOthers_Target1msP99(benchmark::State& state) {
    const int positions = static_cast<int>(state.range(0));
    test::SimStation st(positions, 1);
    st.Sealed = true;
    for (int a = 0; a < positions; ++a)
        for (int b = a + 1; b < positions; ++b) st.Link(a, b);
    st.Converge();
    std::vector<double> us;
    int n = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        st.LogQso(n % positions, QsoOf(n), 14025000);
        st.Settle();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++n;
    }
    if (st.LogOf(positions - 1).size() != static_cast<size_t>(n))
        state.SkipWithError("a QSO did not reach every position");
    state.counters["p50_us"] = Percentile(us, 0.50);
    state.counters["p99_us"] = Percentile(us, 0.99);
}
BENCHMARK(BM_EngineQsoToOthers_Target1msP99)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_EngineCatchUp10000_Target2s(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::SimStation st(2, 2);
        st.Sealed = true;
        st.Link(0, 1);
        st.Start(0);
        for (int i = 0; i < 10000; ++i) st.LogQso(0, QsoOf(i), 0);
        st.Start(1);
        state.ResumeTiming();
        st.JoinAll();
        st.Settle();
        state.PauseTiming();
        if (st.LogOf(1).size() != 10000u) state.SkipWithError("the catch-up was not whole");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineCatchUp10000_Target2s)->Unit(benchmark::kMillisecond)->Iterations(3);

// Records held by a position's log file.
size_t RecordsAt(const test::SimStation& st, int p) {
    return st.Positions[static_cast<size_t>(p)].Files.Log.size() / QsoRecord::Size;
}

// The station's line handed to the engines until every position's log holds n records;
// false when that took longer than the limit.
bool PumpUntilEveryLogHolds(test::SimStation& st, size_t n, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        bool all = true;
        for (int p = 0; p < static_cast<int>(st.Positions.size()) && all; ++p)
            all = RecordsAt(st, p) >= n;
        if (all) return true;
        if (Clock::now() > end) return false;
        st.Pump(1);
    }
}

void BM_QsoToOthersOverTheLoopback_Target20msP99(benchmark::State& state) {
    const int positions = static_cast<int>(state.range(0));
    test::SimStation st(positions, 3, true);
    for (int a = 0; a < positions; ++a)
        for (int b = a + 1; b < positions; ++b) st.Link(a, b);
    st.Converge();
    std::vector<double> us;
    size_t n = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        st.LogQso(static_cast<int>(n % static_cast<size_t>(positions)), QsoOf(static_cast<int>(n)),
                  14025000);
        ++n;
        if (!PumpUntilEveryLogHolds(st, n, std::chrono::seconds(5))) {
            state.SkipWithError("a QSO did not reach every position within 5 s");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    state.counters["p50_us"] = Percentile(us, 0.50);
    state.counters["p99_us"] = Percentile(us, 0.99);
}
BENCHMARK(BM_QsoToOthersOverTheLoopback_Target20msP99)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CatchUp10000OverTheLoopback_Target2s(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::SimStation st(2, 4, true);
        st.Link(0, 1);
        st.Start(0);
        for (int i = 0; i < 10000; ++i) st.LogQso(0, QsoOf(i), 0);
        st.Start(1);
        state.ResumeTiming();
        st.JoinAll();
        bool whole = PumpUntilEveryLogHolds(st, 10000, std::chrono::seconds(20));
        state.PauseTiming();
        if (!whole) state.SkipWithError("the catch-up was not whole within 20 s");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CatchUp10000OverTheLoopback_Target2s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
