// The dupe check and the recalculation on a 10,000-QSO log, the two windows redrawn after
// every QSO, and edit mode's band change of the whole log. Targets: DupeCheck under 50 us,
// Recalculate under 2 ms, ShowMultWindow plus ShowTotals under 20 us, the band change under
// 20 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Dupe.h"
#include "core/EditMode.h"
#include "core/RunState.h"
#include "core/Score.h"
#include "core/log/LogFiles.h"
#include "formats/QsoRecord.h"
#include "geo/StateTable.h"
#include "platform/KeyTranslator.h"
#include "screen/Screen.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;

// 10,000 distinct stations spread over the six bands and the 62 states, a minute apart.
void BuildLog() {
    ResetLogFiles();
    for (int i = 0; i < 10000; ++i) {
        QsoRecord q;
        q.Clear();
        q.Month = 2;
        q.Day = static_cast<uint8_t>(17 + i / 1440);
        q.TimeHhmm = static_cast<int16_t>(i / 60 % 24 * 100 + i % 60);
        q.SetCall("K" + std::to_string(i) + "ZZ");
        q.SetExchange(StateCode(1 + i % StateCount));
        q.Band = static_cast<uint8_t>(i % BandCount);
        q.Mode = 1;
        q.RcvdS = 8;
        AddToQsoList(q);
    }
}

struct Setup {
    test::TestPlatform Platform;
    Setup() {
        ResetStateTable();      // the table's own forms
        Run().ContestMode = 1;  // the log's QSOs are of the CW contest
        BuildLog();
    }
};

Setup& World() {
    static Setup setup;
    return setup;
}

void BM_DupeCheck10000_Target50us(benchmark::State& state) {
    World();
    QsoRecord q;
    q.Clear();
    q.SetCall("JA1NEW");  // not in the log: the whole list is walked
    q.Band = 3;
    for (auto _ : state) benchmark::DoNotOptimize(DupeCheck(q));
}
BENCHMARK(BM_DupeCheck10000_Target50us)->Unit(benchmark::kMicrosecond);

void BM_Recalculate10000_Target2ms(benchmark::State& state) {
    World();
    for (auto _ : state) Recalculate();
}
BENCHMARK(BM_Recalculate10000_Target2ms)->Unit(benchmark::kMicrosecond);

void BM_MultWindowAndTotals_Target20us(benchmark::State& state) {
    World();
    Recalculate();
    QsoRecord q;
    q.Clear();
    q.Band = 3;
    for (auto _ : state) {
        ShowMultWindow(q);
        ShowTotals();
    }
}
BENCHMARK(BM_MultWindowAndTotals_Target20us)->Unit(benchmark::kMicrosecond);

// Edit mode on QSO 1, "b", the next band: every QSO moved, the score recalculated and the log
// rewritten (synced, the old log kept as the backup). Last, since it moves the log's bands.
void BM_BandChangeOnQso1Of10000_Target20ms(benchmark::State& state) {
    World();
    test::TempDir dir;
    auto& lf = LogFiles();
    lf.LogName = "BENCH";
    BindLogFile();
    OpenLog();
    InitMemoFile();
    ReplaceLog(false);  // the list on the disk
    QsoRecord entry;
    entry.Clear();
    for (auto _ : state) {
        World().Platform.Keys.Push(
            {Key::Home, KeyCodeForChar('b'), Key::Down, Key::Enter, Key::Esc});
        Screen().EditMode = true;
        RunEditMode(entry);
        Screen().EditMode = false;
    }
    lf.LogFile.Close();
    lf.Lock.Release();
}
BENCHMARK(BM_BandChangeOnQso1Of10000_Target20ms)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
