// Super check and the partial check at contest size. Targets: RefreshSuperCheck2 on the
// distribution's call list (about 85,000 calls) for the worst key, one that matches nothing,
// under 200 us; LoadSpcList of that list at start under 30 ms; PartialByCall over a
// 10,000-QSO log under 1 ms.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "core/PartialCheck.h"
#include "core/SpcList.h"
#include "core/SuperCheck.h"
#include "core/log/LogFiles.h"
#include "formats/QsoRecord.h"
#include "platform/Files.h"
#include "platform/KeyTranslator.h"
#include "screen/Screen.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;

bool LoadMaster(benchmark::State& state) {
    if (!FileExists(DistributionCallList())) {
        state.SkipWithError("the distribution's call list is not installed");
        return false;
    }
    ResetSpcList();
    LoadSpcList();  // no DAK.SPC in the benchmark's directory: the fallback is read
    return true;
}

// The key that makes the search work hardest and still finds nothing: the index's
// candidate run for it is the longest of all such keys tried.
std::string WorstKey() {
    std::set<std::string> grams;
    for (const auto& e : SpcList().Entries) {
        std::string_view v = e.View();
        for (size_t at = 0; at + 3 <= v.size(); ++at) grams.emplace(v.substr(at, 3));
    }
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
    std::string worst = "QQQQ";
    size_t longest = 0;
    for (const auto& g : grams) {
        if (SpcCandidates(SpcList().Index, g).size() <= longest) continue;
        for (char c : alphabet) {
            for (const std::string& key : {g + c, std::string(1, c) + g}) {
                size_t run = SpcCandidates(SpcList().Index, key).size();
                if (run <= longest || SpcSearch(key).Next()) continue;
                longest = run;
                worst = key;
            }
        }
    }
    return worst;
}

void BM_RefreshSuperCheck2WorstKey_Target200us(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    if (!LoadMaster(state)) return;
    QsoRecord q;
    q.Clear();
    std::string key = WorstKey();
    q.SetCall(key);
    state.SetLabel("key " + key);
    for (auto _ : state) {
        RefreshSuperCheck2(q);
        benchmark::DoNotOptimize(Video().Bytes.data());
    }
    ResetSpcList();
}
BENCHMARK(BM_RefreshSuperCheck2WorstKey_Target200us)->Unit(benchmark::kMicrosecond);

void BM_LoadSpcListMaster_Target30ms(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    for (auto _ : state) {
        if (!LoadMaster(state)) return;
        benchmark::DoNotOptimize(SpcList().Entries.size());
    }
    state.SetLabel(std::to_string(SpcList().Entries.size()) + " calls");
    ResetSpcList();
}
BENCHMARK(BM_LoadSpcListMaster_Target30ms)->Unit(benchmark::kMillisecond);

// The popup over the whole log: a key that no QSO holds, so every QSO is tested; the wait
// at the end is answered at once.
void BM_PartialByCall10000_Target1ms(benchmark::State& state) {
    test::TempDir dir;
    test::TestPlatform platform;
    ResetLogFiles();
    for (int i = 0; i < 10000; ++i) {
        QsoRecord q;
        q.Clear();
        q.SetCall("K" + std::to_string(i) + "ZZ");
        q.SetExchange("MA");
        q.Band = static_cast<uint8_t>(i % BandCount);
        q.Mode = 1;
        q.RcvdS = 8;
        AddToQsoList(q);
    }
    platform.Keys.OnEmpty = [&] { platform.Keys.Push(Key::Space); };
    ResetPartialChecks();
    PartialChecks().AllBands = true;
    QsoRecord entered;
    entered.Clear();
    entered.SetCall("JA1NEW");
    for (auto _ : state) PartialByCall(entered);
    platform.Keys.OnEmpty = nullptr;
    ResetLogFiles();
}
BENCHMARK(BM_PartialByCall10000_Target1ms)->Unit(benchmark::kMicrosecond);

}  // namespace
