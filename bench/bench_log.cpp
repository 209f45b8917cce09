// Loading a contest-sized log, and one key typed into the callsign field with that log.
#include <benchmark/benchmark.h>

#include "core/EntryFields.h"
#include "core/LogFiles.h"
#include "core/RunState.h"
#include "platform/KeyTranslator.h"
#include "screen/Screen.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;

void WriteLog(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        QsoRecord r;
        r.Month = 2;
        r.Day = 17;
        r.TimeHhmm = static_cast<int16_t>(i % 2400);
        r.SetCall("W" + std::to_string(i % 10) + "A" + std::to_string(i));
        r.SetExchange("MA");
        r.Band = static_cast<uint8_t>(i % 6);
        r.Mode = 1;
        r.Power = 9;
        r.Points = 3;
        auto b = r.Encode();
        bytes.append(b.begin(), b.end());
    }
    test::WriteFile("BENCH.bin", bytes);
}

void OpenBenchLog() {
    ResetLogFiles();
    LogFiles().LogName = "BENCH";
    BindLogFile();
    OpenLog();
}

void BM_LoadQsoList10k(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    WriteLog(10000);
    OpenBenchLog();
    for (auto _ : state) {
        LoadQsoList();
        benchmark::DoNotOptimize(LogFiles().Qsos.Count);
    }
    ResetLogFiles();
}
BENCHMARK(BM_LoadQsoList10k)->Unit(benchmark::kMillisecond);

void BM_KeyIntoCallsignField10k(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    WriteLog(10000);
    OpenBenchLog();
    LoadQsoList();
    ResetRunState();
    SetTextWindow(2, 3, 31, 23);
    QsoRecord& q = Run().CurrentQso;
    q.Clear();
    const KeyCode keys[] = {KeyCodeForChar('W'), KeyCodeForChar('1'), KeyCodeForChar('A'),
                            KeyCodeForChar('W'), Key::Ctrl('W')};
    size_t i = 0;
    for (auto _ : state) {
        HandleFieldKey(q, EntryField::Call, keys[i++ % 5]);
        benchmark::DoNotOptimize(Video().Bytes.data());
    }
    ResetLogFiles();
}
BENCHMARK(BM_KeyIntoCallsignField10k)->Unit(benchmark::kMicrosecond);

// The exit's rewrite of a 10,000-QSO log, whole: recalculation, the new log written and
// synced beside the old one, the old one linked as the backup, the rename and the directory
// sync. Target: under 30 ms on a local disk. It is fsync-bound, so run it with TMPDIR on a
// disk directory where /tmp is a tmpfs.
void BM_ExitRewrite10k(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    WriteLog(10000);
    OpenBenchLog();
    LoadQsoList();
    for (auto _ : state) {
        RewriteLog();
        benchmark::DoNotOptimize(LogFiles().Qsos.Count);
    }
    ResetLogFiles();
}
BENCHMARK(BM_ExitRewrite10k)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
