// The radio link's cost on the foreground: the pass that runs between keys, with a radio
// attached and answering (target under 5 us a keystroke) and with none configured.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/RigLink.h"
#include "platform/fake/FakeRig.h"
#include "support/TestPlatform.h"

namespace {

using namespace dak;

void RigPassWithRadio_Target5us(benchmark::State& state) {
    test::TestPlatform platform;
    ResetRigLink();
    auto radio = std::make_shared<FakeRigState>();
    RigLink().Poller = std::make_unique<RigPoller>(std::make_unique<FakeRig>(radio));
    RigLink().Configured = true;
    RigLink().Poller->Step(0);
    RigFollowPass(3, false, false);
    for (auto _ : state) benchmark::DoNotOptimize(RigFollowPass(3, false, false));
    ResetRigLink();
}
BENCHMARK(RigPassWithRadio_Target5us);

void RigPassWithoutRadio_Target5us(benchmark::State& state) {
    ResetRigLink();
    for (auto _ : state) benchmark::DoNotOptimize(RigFollowPass(3, false, false));
}
BENCHMARK(RigPassWithoutRadio_Target5us);

}  // namespace
