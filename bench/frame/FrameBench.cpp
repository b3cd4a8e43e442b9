// One frame of the main screen during a spin at 1080 x 1920: the game's update alone, and the
// update with software drawing; and an idle frame of a settled screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "Assets/Scripts/GameFace.h"
#include "app/Scene.h"
#include "platform/sdl/SdlPlatform.h"

namespace {
std::unique_ptr<velmora::app::Scene> MakeScene() {
    velmora::app::Options o;
    o.headless = true;
    o.seed = 3;
    o.dataDir = (std::filesystem::temp_directory_path() / "velmora-bench").string();
    std::filesystem::remove_all(o.dataDir);
    o.resources = VELMORA_SOURCE_DIR "/resources";
    std::string error;
    auto scene = velmora::app::BuildScene(o, error);
    scene->loop.Step(1 / 60.f);  // start-up
    return scene;
}

// Keeps a spin going: a new one starts as soon as the last has ended.
void KeepSpinning(velmora::app::Scene& s) {
    if (!s.game->IsSpinning()) {
        if (s.game->Credit() < 100000) s.game->GrantCredits(100000 - s.game->Credit());
        s.game->StartSpin();
    }
}
}  // namespace

static void BM_SpinFrameUpdate(benchmark::State& state) {
    auto scene = MakeScene();
    for (auto _ : state) {
        KeepSpinning(*scene);
        scene->loop.Step(1 / 60.f);
    }
}
BENCHMARK(BM_SpinFrameUpdate)->Unit(benchmark::kMicrosecond);

static void BM_SpinFrameUpdateAndDraw(benchmark::State& state) {
    velmora::sdl::SdlPlatform platform(true);
    auto scene = MakeScene();
    if (!platform.Init()) return state.SkipWithError("no software renderer");
    for (auto _ : state) {
        KeepSpinning(*scene);
        scene->loop.Step(1 / 60.f);
        platform.Render(scene->loop);
    }
}
BENCHMARK(BM_SpinFrameUpdateAndDraw)->Unit(benchmark::kMillisecond);

// A settled screen: the update, and the fingerprint that tells the frame need not be drawn.
// This is what the idle window pays sixty times a second.
static void BM_IdleFrame(benchmark::State& state) {
    velmora::sdl::SdlPlatform platform(true);
    auto scene = MakeScene();
    if (!platform.Init()) return state.SkipWithError("no software renderer");
    for (int i = 0; i < 120; ++i)
        scene->loop.Step(1 / 60.f), platform.Render(scene->loop);
    for (auto _ : state) {
        scene->loop.Step(1 / 60.f);
        benchmark::DoNotOptimize(platform.Render(scene->loop));
    }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
