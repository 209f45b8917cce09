// The band map at contest size: 10,000 live spots held over the six bands (a skimmer feed's
// worth), a log of 2,000 QSOs and a 10,000-call history. Targets: the map redrawn after a key
// under 0.5 ms, both for a next-spot key (the marks known) and for the first key after a QSO
// (every mark in view worked out afresh against the log); taking a spot line into the table
// is measured (counter "spots").
#include <benchmark/benchmark.h>

#include <string>

#include "core/ExchangePrediction.h"
#include "core/RunState.h"
#include "core/bandmap/BandMap.h"
#include "core/bandmap/SpotMarks.h"
#include "core/log/LogFiles.h"
#include "formats/Settings.h"
#include "geo/StateTable.h"
#include "packet/SpotTable.h"
#include "screen/Screen.h"
#include "support/Records.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;

constexpr int BandStartKhz[] = {1800, 3500, 7000, 14000, 21000, 28000};
const char* const Codes[] = {"CT", "MA", "NY", "PA", "TX", "CA", "ON", "QC", "IL", "OH"};

std::string CallOf(int n) {
    static const char* const prefixes[] = {"W", "K", "N", "AA"};
    std::string call = prefixes[n % 4];
    call += static_cast<char>('0' + (n / 4) % 10);
    int rest = n / 40;
    for (int i = 0; i < 3; ++i) {
        call += static_cast<char>('A' + rest % 26);
        rest /= 26;
    }
    return call;
}

// Spot n: a station of its own, on its band's CW segment a tenth of a kHz from the last.
std::string SpotLine(int n) {
    int band = n % 6;
    int deci = BandStartKhz[band] * 10 + 5 + (n / 6) % 900;
    return "DX de EA5WU-#:  " + std::to_string(deci / 10) + "." + std::to_string(deci % 10) + "  " +
           CallOf(n) + "  CW 24 dB 28 WPM CQ  1234Z";
}

struct Contest {
    test::TempDir Dir;
    test::TestPlatform Platform;
    QsoRecord Entry;

    Contest() {
        test::WriteFile("tamr.dat", test::ReadFile(std::string(DAK_SHIPPED_DATA) + "/tamr.dat"));
        LoadStateTable();
        std::string history;
        for (int n = 0; n < 10000; ++n) history += CallOf(n * 3 + 1) + " " + Codes[n % 10] + "\n";
        test::WriteFile("history.csv", history);
        Settings().HistoryFileName = "history.csv";
        LoadCallHistory();
        ResetLogFiles();
        for (int n = 0; n < 2000; ++n)
            AddToQsoList(test::MakeQso(CallOf(n * 5), Codes[n % 10], n % 6));
        Run().ContestMode = 1;
        ResetSpotTable();
        ResetSpotMarks();
        ResetBandMap();
        for (int n = 0; n < 10000; ++n) TakeSpotLine(SpotLine(n), 0);
        Entry.Clear();
        Entry.Band = 3;
        Entry.Mode = 1;
        ToggleBandMap(Entry);
    }
    ~Contest() {
        ResetBandMap();
        ResetSpotTable();
        ResetSpotMarks();
        ResetLogFiles();
        ResetPrediction();
        ResetStateTable();
    }
};

void BM_BandMapRedrawAfterNextSpotKey_Target500us(benchmark::State& state) {
    Contest contest;
    state.counters["spots"] = static_cast<double>(SpotTable().Spots.size());
    int direction = 1, steps = 0;
    for (auto _ : state) {
        NextSpot(contest.Entry, direction);
        bool drew = BandMapPass(contest.Entry);
        benchmark::DoNotOptimize(drew);
        if (++steps == 40) {  // up and down the band's busy part
            steps = 0;
            direction = -direction;
        }
    }
}
BENCHMARK(BM_BandMapRedrawAfterNextSpotKey_Target500us)->Unit(benchmark::kMicrosecond);

void BM_BandMapRedrawAfterAQso_Target500us(benchmark::State& state) {
    Contest contest;
    for (auto _ : state) {
        RemarkSpots();  // what a QSO logged does to every mark
        Video().Bytes[VideoBuffer::CellIndex(MapLeft + 5, MapTop + 5) * 2] ^= 1;  // drawn over
        bool drew = BandMapPass(contest.Entry);
        benchmark::DoNotOptimize(drew);
    }
}
BENCHMARK(BM_BandMapRedrawAfterAQso_Target500us)->Unit(benchmark::kMicrosecond);

void BM_TakeSpotLines10000(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    std::vector<std::string> lines;
    for (int n = 0; n < 10000; ++n) lines.push_back(SpotLine(n));
    for (auto _ : state) {
        ResetSpotTable();
        for (const auto& line : lines) TakeSpotLine(line, 0);
        benchmark::DoNotOptimize(SpotTable().Spots.size());
    }
    state.counters["spots"] = static_cast<double>(SpotTable().Spots.size());
    state.counters["lines_per_second"] = benchmark::Counter(
        10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ResetSpotTable();
}
BENCHMARK(BM_TakeSpotLines10000)->Unit(benchmark::kMillisecond);

}  // namespace
