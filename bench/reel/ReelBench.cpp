// Three reels without a Game: the reels' own per-frame step, a whole frame of the loop with them,
// and one full spin from start to rest. A frame of spinning reels must not touch the heap.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "Assets/Scripts/Reel.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ViewNode.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Out of line, like the deletes below: inlined, GCC pairs malloc with operator delete and warns.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using velmora::Reel;

constexpr float kFrame = 1 / 60.f;

struct Machine {
    engine::FrameLoop loop;
    std::array<Reel*, 3> reels{};
    int resting = 3;

    Machine() {
        engine::Resources::SetRoot(VELMORA_SOURCE_DIR "/resources");
        auto* root = loop.AddRoot(engine::ViewNode::Make("root"));
        for (int i = 0; i < 3; ++i) {
            velmora::machine::Strip strip{};
            for (int p = 0; p < velmora::machine::REEL_LENGTH; ++p)
                strip[p] = (p * (i + 3)) % 7;
            auto* node = root->AddChild(engine::ViewNode::Make("Reel_" + std::to_string(i)));
            reels[i] = node->AddComponent<Reel>();
            reels[i]->InitReel(i, strip, 0);
            reels[i]->onStopped = [this](int) { ++resting; };
        }
    }

    // Spins that never get a stop command, past the start and up to full speed.
    void SpinForever() {
        for (int i = 0; i < 3; ++i)
            reels[i]->SpinReel(0);
        for (int f = 0; f < 60; ++f)
            loop.Step(kFrame);
    }
};

void SkipIfAllocated(benchmark::State& state, long before, const char* what) {
    long n = g_allocations.load() - before;
    state.counters["allocs"] = double(n);
    if (n != 0) state.SkipWithError(what);
}

void BM_ReelStep(benchmark::State& state) {
    Machine m;
    m.SpinForever();
    long before = g_allocations.load();
    for (auto _ : state) {
        for (Reel* r : m.reels)
            r->Update(kFrame);
        benchmark::DoNotOptimize(m.reels[0]->items.data());
    }
    SkipIfAllocated(state, before, "the reel step allocated");
}
BENCHMARK(BM_ReelStep);

void BM_FrameWithSpinningReels(benchmark::State& state) {
    Machine m;
    m.SpinForever();
    long before = g_allocations.load();
    for (auto _ : state)
        m.loop.Step(kFrame);
    SkipIfAllocated(state, before, "a frame of spinning reels allocated");
}
BENCHMARK(BM_FrameWithSpinningReels);

// The spin chain of the machine, with fixed delays: starts 0.2 s apart, the first stop command at
// 0.45 s, each next one three cells after the previous reel's gap.
void BM_FullSpin(benchmark::State& state) {
    Machine m;
    int target = 0;
    for (int i = 0; i < 2; ++i)
        m.reels[i]->onBroke = [&m, &target](int gap, int index) {
            m.reels[index + 1]->StopReel((gap + 3) * Reel::ITEM_TIME, (target + 7 * index) % 30);
        };
    long frames = 0;
    long before = g_allocations.load();
    for (auto _ : state) {
        target = (target + 11) % 30;
        m.resting = 0;
        for (int i = 0; i < 3; ++i)
            m.reels[i]->SpinReel(i * 0.2f);
        m.reels[0]->StopReel(0.45f, target);
        for (int f = 0; f < 1000 && m.resting < 3; ++f, ++frames)
            m.loop.Step(kFrame);
        if (m.resting < 3) state.SkipWithError("the reels did not come to rest");
    }
    // Starting the routines allocates their frames; the frames in between do not.
    state.counters["allocs"] = benchmark::Counter(double(g_allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullSpin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
