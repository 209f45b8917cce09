// Loading a contest-sized log at start (under 30 ms), and a callsign typed into the
// callsign field with that log behind it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/EntryFields.h"
#include "core/RunState.h"
#include "core/log/LogFiles.h"
#include "platform/KeyTranslator.h"
#include "platform/Services.h"
#include "platform/Terminal.h"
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

void BM_LoadQsoList10k_Target30ms(benchmark::State& state) {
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
BENCHMARK(BM_LoadQsoList10k_Target30ms)->Unit(benchmark::kMillisecond);

// A callsign typed into the callsign field as the operator types it: each key read by the
// field loop, handled, and the entry line drawn through curses (into a terminal that
// discards its output) before the next key, with a 10,000-QSO log behind it. One iteration
// is four characters and the Space that leaves the field; typing must never wait, so the
// five keys are to take under 1 ms.
void BM_CallsignThroughTheFieldLoop10k_Target1ms(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    WriteLog(10000);
    OpenBenchLog();
    LoadQsoList();
    ResetRunState();
    setenv("TERM", "xterm-256color", 1);
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    std::FILE* sink = std::fopen("/dev/null", "r+");
    TerminalDevices devices;
    std::string error;
    if (!sink || !StartTerminalOn(fileno(sink), 932, devices, error)) {
        state.SkipWithError(error.c_str());
        if (sink) std::fclose(sink);
        return;
    }
    Platform().Screen = devices.Screen;
    Video().MarkAllDirty();
    QsoRecord& q = Run().CurrentQso;
    const char* calls[] = {"W1AW", "K3LR", "N1MM", "W9XY"};
    size_t i = 0;
    for (auto _ : state) {
        q.Clear();
        Run().CallPos = 1;
        platform.Keys.Type(calls[i++ % 4]);
        platform.Keys.Push(KeyCodeForChar(' '));
        CallField(q);
        benchmark::DoNotOptimize(Video().Bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * 5);
    Platform().Screen = &platform.Screen;
    StopTerminal();
    std::fclose(sink);
    ResetLogFiles();
}
BENCHMARK(BM_CallsignThroughTheFieldLoop10k_Target1ms)->Unit(benchmark::kMicrosecond);

// The exit's rewrite of a 10,000-QSO log, whole: recalculation, the new log written and
// synced beside the old one, the old one linked as the backup, the rename and the directory
// sync. Target: under 30 ms on a local disk. It is fsync-bound, so run it with TMPDIR on a
// disk directory where /tmp is a tmpfs.
void BM_ExitRewrite10k_Target30ms(benchmark::State& state) {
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
BENCHMARK(BM_ExitRewrite10k_Target30ms)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
