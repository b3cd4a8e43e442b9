// Software frames of the main screen side by side with two bare programs on the same target: a
// memcpy of the whole frame (the memory's floor) and SDL clearing and blending three full-screen
// layers. The game's frames: a spinning one (reels turning, as a player sees it: drawn where it
// changed), the same drawn whole, and the idle screen and a dialog drawn whole. Prints the
// medians and their ratios.
//   bench_frame_ratio [FRAMES [WIDTHxHEIGHT]]   (default 60 frames at 1080x1920)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "Assets/Scripts/GameFace.h"
#include "app/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

double MedianMs(int n, const std::function<void()>& frame) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::nth_element(ms.begin(), ms.begin() + n / 2, ms.end());
    return ms[n / 2];
}

// What any program pays: clear, then three full-screen translucent layers blended in turn.
double BareBlendMs(int n, int w, int h) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    std::vector<SDL_Texture*> layers;
    for (int i = 0; i < 3; ++i) {
        // Layers already in the target's format: the bare blend at its fastest.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x)
                reinterpret_cast<Uint32*>(row)[x] = Uint32(120 + (x + y) % 120) << 24 |
                                                    Uint32(x + i * 40) % 256 << 16 |
                                                    (y % 256) << 8 | 90;
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        layers.push_back(t);
        SDL_FreeSurface(s);
    }
    double ms = MedianMs(n, [&] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (SDL_Texture* t : layers)
            SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderFlush(r);
    });
    for (SDL_Texture* t : layers)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    return ms;
}

// The floor: one frame's bytes copied into the target, both buffers already touched.
double MemcpyMs(int n, int w, int h) {
    size_t bytes = size_t(w) * h * 4;
    std::vector<Uint8> from(bytes, 7), to(bytes, 9);
    double ms = MedianMs(n, [&] { std::memcpy(to.data(), from.data(), bytes); });
    // Keeps the copies from being thrown away as unused.
    if (to[bytes / 2] != 7) std::puts("?");
    return ms;
}

// Frames while the reels turn, spin after spin: the median time of Render alone (the loop's
// step is not timed); whole: each drawn as if nothing had been drawn before. A first frame that
// draws nothing new is not counted.
double SpinningMs(int n, velmora::app::Scene& scene, velmora::sdl::SdlPlatform& platform,
                  bool whole) {
    std::vector<double> ms;
    // Whole spins: from the reels' first turn to their stop.
    for (int steps = 0; int(ms.size()) < n || scene.game->IsSpinning(); ++steps) {
        if (steps > 1000 * n) std::fputs("the machine does not spin\n", stderr), std::exit(1);
        if (!scene.game->IsSpinning()) velmora::app::OnKey(scene, "Space");
        scene.loop.Step(1 / 60.f);
        if (!scene.game->IsSpinning()) continue;
        if (whole) platform.Invalidate();
        auto t0 = std::chrono::steady_clock::now();
        bool drawn = platform.Render(scene.loop);
        auto t1 = std::chrono::steady_clock::now();
        if (drawn) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int n = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    velmora::app::Options o;
    o.headless = true;
    o.seed = 3;
    o.utc = "2026-12-23T04:35:23Z";
    o.dataDir = (std::filesystem::temp_directory_path() / "velmora-bench-ratio").string();
    std::filesystem::remove_all(o.dataDir);
    o.resources = VELMORA_SOURCE_DIR "/resources";
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &o.screenW, &o.screenH) != 2)
        return std::fputs("the size is WIDTHxHEIGHT\n", stderr), 1;
    velmora::app::ApplyScreen(o);
    velmora::sdl::SdlPlatform platform(true);
    if (!platform.Init()) return std::fputs("no software renderer\n", stderr), 1;
    std::string error;
    auto scene = velmora::app::BuildScene(o, error);
    if (!scene) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    for (int i = 0; i < 5; ++i)
        scene->loop.Step(1 / 60.f);
    // A first start asks about notifications first; the machine is what is measured.
    if (engine::ViewNode* deny =
            scene->loop.FindPath("_overlay/Notifications/PermissionPrompt/Panel/DenyButton"))
        for (auto& c : deny->Components())
            if (c->TakesClick()) c->OnPointerClick();
    for (int i = 0; i < 60; ++i)
        scene->loop.Step(1 / 60.f), platform.Render(scene->loop);
    auto full = [&] {
        platform.Invalidate();
        platform.Render(scene->loop);
    };
    const engine::Screen& screen = engine::Screen::Current();
    double copy = MemcpyMs(n, screen.width, screen.height);
    double bare = BareBlendMs(n, screen.width, screen.height);
    double idle = MedianMs(n, full);
    // The dialog before any spin, on the screen as it starts (a win's effects would add theirs).
    scene->game->ShowAlert(
        "Title", "A dialog in front of the machine", "OK", [] {}, "");
    for (int i = 0; i < 60; ++i)
        scene->loop.Step(1 / 60.f);
    double dialog = MedianMs(n, full);
    velmora::app::OnKey(*scene, "Return");
    for (int i = 0; i < 60; ++i)
        scene->loop.Step(1 / 60.f), platform.Render(scene->loop);
    double spinning = SpinningMs(n, *scene, platform, false);
    double spinningWhole = SpinningMs(n, *scene, platform, true);
    double bare2 = BareBlendMs(n, screen.width, screen.height);
    bare = std::min(bare, bare2);
    copy = std::min(copy, MemcpyMs(n, screen.width, screen.height));
    std::printf("screen %dx%d, median of %d frames (spinning: of whole spins, at least %d)\n",
                screen.width, screen.height, n, n);
    std::printf("memcpy of the frame        %7.2f ms\n", copy);
    std::printf("bare three-layer blend     %7.2f ms\n", bare);
    auto line = [&](const char* what, double ms, const char* goal) {
        std::printf("%-26s %7.2f ms   %.2fx the memcpy %-14s %.2fx the bare blend\n", what, ms,
                    ms / copy, goal, ms / bare);
    };
    line("spinning frame", spinning, "(goal <= 2x)");
    line("spinning frame drawn whole", spinningWhole, "");
    line("main screen drawn whole", idle, "");
    line("main screen with a dialog", dialog, "");
    return 0;
}
