// The call history at contest size. Targets: a 100,000-call history file (the comma-separated
// form, with a name column) read and indexed at start under 50 ms; the prediction's work for
// one key of the callsign field (the history looked up, the log of 3,000 QSOs looked at for
// the station, the field drawn) under 10 us.
#include <benchmark/benchmark.h>

#include <string>

#include "core/ExchangePrediction.h"
#include "core/log/LogFiles.h"
#include "formats/QsoRecord.h"
#include "formats/Settings.h"
#include "geo/StateTable.h"
#include "screen/Screen.h"
#include "support/Records.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;

const char* const Codes[] = {"CT", "MA", "ME", "NH", "RI", "VT", "NY", "NJ", "PA",
                             "MD", "GA", "TX", "CA", "WA", "OH", "IL", "ON", "QC"};

// Call n of the history: W, K, N or A prefixes, every area, three-letter suffixes.
std::string CallOf(int n) {
    static const char prefixes[] = "WKNA";
    std::string call(1, prefixes[n % 4]);
    call += static_cast<char>('0' + (n / 4) % 10);
    int rest = n / 40;
    for (int i = 0; i < 3; ++i) {
        call += static_cast<char>('A' + rest % 26);
        rest /= 26;
    }
    return call;
}

void WriteHistory(int calls) {
    std::string text = "!!Order!!,Call,Name,Exch1\r\n# made for the benchmark\r\n";
    for (int n = 0; n < calls; ++n)
        text += CallOf(n) + ",OPERATOR," + Codes[n % std::size(Codes)] + "\r\n";
    test::WriteFile("history.csv", text);
    Settings().HistoryFileName = "history.csv";
}

void BM_LoadCallHistory100000_Target50ms(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    WriteHistory(100000);
    for (auto _ : state) {
        std::string notice = LoadCallHistory();
        benchmark::DoNotOptimize(notice.data());
    }
    state.counters["calls"] = static_cast<double>(Prediction().History.Size());
    ResetPrediction();
}
BENCHMARK(BM_LoadCallHistory100000_Target50ms)->Unit(benchmark::kMillisecond);

void BM_PredictOneKey_Target10us(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    test::WriteFile("tamr.dat", test::ReadFile(std::string(DAK_SHIPPED_DATA) + "/tamr.dat"));
    LoadStateTable();
    WriteHistory(100000);
    LoadCallHistory();
    ResetLogFiles();
    // Stations of the history worked on one band: a call typed is looked for in the log too.
    for (int n = 0; n < 3000; ++n)
        AddToQsoList(test::MakeQso(CallOf(n * 7 + 1), Codes[n % std::size(Codes)], 3));
    // The keys of calls being typed, each prefix one key: the history knows some of them.
    std::vector<std::string> typed;
    for (int n = 0; n < 64; ++n) {
        std::string call = CallOf(n * 1543 + 11);
        for (size_t len = 1; len <= call.size(); ++len) typed.push_back(call.substr(0, len));
    }
    QsoRecord q;
    q.Clear();
    size_t next = 0;
    for (auto _ : state) {
        q.SetCall(typed[next]);
        if (typed[next].size() == 1) q.SetExchange("");  // a new QSO begins
        PredictExchange(q);
        benchmark::DoNotOptimize(q.Exchange.data());
        next = (next + 1) % typed.size();
    }
    ResetLogFiles();
    ResetPrediction();
    ResetStateTable();
}
BENCHMARK(BM_PredictOneKey_Target10us)->Unit(benchmark::kMicrosecond);

}  // namespace
