// The spin logic without reels or store: the goal is at least ten million spins a second.
#include <benchmark/benchmark.h>

#include "app/Tools.h"
#include "platform/engine/Random.h"

static void BM_SimulateSpins(benchmark::State& state) {
    engine::Random::Shared().Seed(1);
    const long long spins = state.range(0);
    for (auto _ : state) {
        auto r = velmora::app::Simulate(spins, 1'000'000'000LL, 1);
        benchmark::DoNotOptimize(r.totalWon);
    }
    state.SetItemsProcessed(state.iterations() * spins);
    state.counters["spins/s"] =
        benchmark::Counter(double(state.iterations() * spins), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateSpins)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

static void BM_ParTable(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::app::ComputePar(35, 1).rtp);
}
BENCHMARK(BM_ParTable)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
