// The first drawn frame of the game as a fresh process makes it: the time from main() to the end
// of the first Render (headless, or presented in a window with --window), and the peak resident
// memory once it is drawn. Run it a few times: each run is one cold start of this process.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Scene.h"
#include "platform/sdl/SdlPlatform.h"

namespace {
long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    bool window = argc > 1 && std::string(argv[1]) == "--window";
    auto t0 = std::chrono::steady_clock::now();
    velmora::app::Options o;
    o.headless = !window;
    o.seed = 3;
    o.utc = "2026-12-23T04:35:23Z";
    o.dataDir = (std::filesystem::temp_directory_path() /
                 ("velmora-bench-start-" + std::to_string(::getpid())))
                    .string();
    o.resources = VELMORA_SOURCE_DIR "/resources";
    velmora::app::ApplyScreen(o);
    velmora::sdl::SdlPlatform platform(
        velmora::sdl::SdlPlatform::Options{.headless = !window, .audio = false});
    if (!platform.Init()) return std::fputs("no software renderer\n", stderr), 1;
    std::string error;
    auto scene = velmora::app::BuildScene(o, error);
    if (!scene) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    scene->loop.Step(1 / 60.f);
    platform.Render(scene->loop);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    long kb = PeakKb();
    scene.reset();
    std::filesystem::remove_all(o.dataDir);
    std::printf("first %s %6.1f ms after main() (goal <= %d ms)\n",
                window ? "present in a window " : "drawn headless frame", ms, window ? 150 : 100);
    std::printf("peak resident memory %6.1f MB (goal <= 60 MB)\n", kb / 1024.0);
    return 0;
}
