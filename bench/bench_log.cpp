// Loading a contest-sized log at start (under 30 ms), a callsign typed into the callsign
// field with that log behind it, the dupe shown at every size of log up to a million QSOs
// (under 0.1 ms), and the memory the logger holds per QSO at a million (under 64 bytes
// beyond the record's own 27).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Dupe.h"
#include "core/EntryFields.h"
#include "core/RunState.h"
#include "core/Score.h"
#include "core/log/LogFiles.h"
#include "formats/IdentityFile.h"
#include "geo/StateTable.h"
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
        benchmark::DoNotOptimize(LogFiles().Qsos.Count());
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
        benchmark::DoNotOptimize(LogFiles().Qsos.Count());
    }
    ResetLogFiles();
}
BENCHMARK(BM_ExitRewrite10k_Target30ms)->Unit(benchmark::kMillisecond)->Iterations(50);

// A million distinct stations: a prefix, a digit and four letters, as W/VE calls look.
std::string CallFor(int i) {
    static const char prefixes[] = {'W', 'K', 'N', 'A'};
    std::string call{prefixes[i % 4], static_cast<char>('0' + (i / 4) % 10)};
    for (int n = i / 40, k = 0; k < 4; ++k, n /= 26) call += static_cast<char>('A' + n % 26);
    return call;
}

QsoRecord QsoFor(int i) {
    QsoRecord r;
    r.Month = 2;
    r.Day = 17;
    r.TimeHhmm = static_cast<int16_t>(i % 2400);
    r.SetCall(CallFor(i));
    r.SetExchange("MA");
    r.Band = static_cast<uint8_t>(i % 6);
    r.Mode = 1;
    r.Power = 9;
    r.Points = 3;
    return r;
}

// The log as the logger holds it after start: count QSOs in QsoList (and in the index the
// dupe check reads), no file behind them.
void HoldLog(int count) {
    ResetLogFiles();
    for (int i = 0; i < count; ++i) AddToQsoList(QsoFor(i));
}

// The callsign field left with a dupe of a QSO made near the end of the log: the check, the
// "DUPE!!!!" and the earlier QSO drawn on row 24, a key, row 24 given back. A log of one QSO
// is the baseline; every size is to stay under 0.1 ms, so no size costs more than that above
// it.
void BM_DupeShown_Target100us(benchmark::State& state) {
    test::TestPlatform platform;
    const int count = static_cast<int>(state.range(0));
    HoldLog(count);
    ResetDupes();
    QsoRecord q = QsoFor(count > 10 ? count - 10 : 0);
    platform.Keys.OnEmpty = [&] { platform.Keys.Push(Key::Space); };
    bool dupe = true;
    for (auto _ : state) {
        dupe = DupeCheck(q) && dupe;
        ShowDupe(q);
    }
    if (!dupe) state.SkipWithError("the QSO was not found as a dupe");
    platform.Keys.OnEmpty = nullptr;
    ResetLogFiles();
}
BENCHMARK(BM_DupeShown_Target100us)
    ->Arg(1)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// A station worked before on another band: the dupe check finds no dupe and the exchange is
// filled in from its earliest QSO.
void BM_ExchangeFilled_Target100us(benchmark::State& state) {
    test::TestPlatform platform;
    const int count = static_cast<int>(state.range(0));
    HoldLog(count);
    ResetDupes();
    QsoRecord q = QsoFor(count > 10 ? count - 10 : 0);
    q.Band = static_cast<uint8_t>((q.Band + 1) % 6);
    bool filled = true;
    for (auto _ : state) {
        q.SetExchange("");
        filled = !DupeCheck(q) && Dupes().WorkedOtherBand && filled;
        FillExchange(q);
        filled = filled && q.Exchange[0] == 'M';
    }
    if (!filled) state.SkipWithError("the exchange was not filled in");
    ResetLogFiles();
}
BENCHMARK(BM_ExchangeFilled_Target100us)
    ->Arg(1)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

// What the heap holds once a million QSOs of a station of four positions are loaded at start
// and counted, per QSO: the list, each QSO's frequency, its station-wide identity and its
// place in the dupe index, and the score's own set of dupe keys, everything malloc hands out
// for them (its own headers included), measured as what the heap gives back when the list
// and the score are emptied again. held_per_qso is what the heap holds; bytes, the figure the
// target is about, is that less the record's own 27 bytes.
size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_MemoryPerQsoAtAMillion_Target64B(benchmark::State& state) {
    constexpr int count = 1000000;
    test::TempDir dir;
    test::TestPlatform platform;
    {
        std::string bytes, side;
        bytes.reserve(size_t{count} * QsoRecord::Size);
        side.reserve(size_t{count} * IdentityEntrySize);
        const uint64_t positions[] = {0x51a7e0001, 0x51a7e0002, 0x51a7e0003, 0x51a7e0004};
        for (int i = 0; i < count; ++i) {
            QsoRecord q = QsoFor(i);
            auto b = q.Encode();
            bytes.append(b.begin(), b.end());
            uint64_t at = positions[i % 4];
            auto e = EncodeIdentity(q, {{at, static_cast<uint32_t>(i / 4 + 1)},
                                        {1'700'000'000'000ull + static_cast<uint64_t>(i), at}});
            side.append(e.begin(), e.end());
        }
        test::WriteFile("BENCH.bin", bytes);
        test::WriteFile("BENCH.qid", side);
    }
    double perQso = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t empty = HeapInUse();
        state.ResumeTiming();
        OpenBenchLog();
        LoadQsoList();
        dak::Run().ContestMode = 1;
        Recalculate();
        state.PauseTiming();
        const bool whole = LogFiles().Qsos.Count() == count && TotalQsos() > 0 &&
                           LogFiles().Qsos[count - 1].Identity.Origin != 0;
        const size_t loaded = HeapInUse();
        LogFiles().Qsos.Clear();
        ResetScore();
        malloc_trim(0);
        const size_t emptied = HeapInUse();
        ResetLogFiles();
        if (!whole) {
            state.SkipWithError("the log did not load whole, with its identities, and count");
            break;
        }
        // A list that kept its blocks when emptied would make the figure look small.
        if (emptied > empty + (1 << 20)) {
            state.SkipWithError("the emptied list kept memory");
            break;
        }
        perQso = static_cast<double>(loaded - emptied) / count;
        state.ResumeTiming();
    }
    state.counters["held_per_qso"] = perQso;
    state.counters["bytes"] = perQso - QsoRecord::Size;
}
BENCHMARK(BM_MemoryPerQsoAtAMillion_Target64B)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
