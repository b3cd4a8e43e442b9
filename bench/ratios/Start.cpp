// The first drawn frame of the game as a fresh process makes it: the time from main() to the end
// of the first Render (headless, or presented in a window with --window), the CPU the process has
// used since exec by then (the loader and library constructors too), and the peak resident memory
// once it is drawn. Run it a few times: each run is one cold start of this process.
//   bench_start [--window] [--screen WxH] [--list-images]
// --list-images prints the files of the images the first frame draws instead, one a line: what
// the bare start decodes.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/Scene.h"
#include "platform/engine/ImageView.h"
#include "platform/sdl/SdlPlatform.h"

namespace {
long PeakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double CpuMsSinceExec(bool kernelOnly = false) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    double kernel = u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3;
    return kernelOnly ? kernel : kernel + u.ru_utime.tv_sec * 1e3 + u.ru_utime.tv_usec / 1e3;
}

void ListImages(const engine::ViewNode& n, std::set<std::string>& files) {
    if (!n.ActiveSelf()) return;
    for (auto& c : n.Components())
        if (auto* iv = dynamic_cast<const engine::ImageView*>(c.get()); iv && c->enabled) {
            const engine::SpritePtr& s = iv->overrideSprite ? iv->overrideSprite : iv->sprite;
            if (s && !s->rgba && !s->file.empty() && iv->color.a * iv->tint.a > 0 && n.size.x > 0 &&
                n.size.y > 0)
                files.insert(s->file);
        }
    for (size_t i = 0; i < n.ChildCount(); ++i)
        ListImages(*n.Child(i), files);
}
}  // namespace

int main(int argc, char** argv) {
    auto t0 = std::chrono::steady_clock::now();
    double atMain = CpuMsSinceExec();
    bool window = false, list = false;
    velmora::app::Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window")) {
            window = true;
        } else if (!std::strcmp(argv[i], "--list-images")) {
            list = true;
        } else if (!std::strcmp(argv[i], "--screen") && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%dx%d", &o.screenW, &o.screenH) == 2) {
            ++i;
        } else {
            return std::fputs("usage: bench_start [--window] [--screen WxH] [--list-images]\n",
                              stderr),
                   2;
        }
    }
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
    double atInit = CpuMsSinceExec();
    std::string error;
    auto scene = velmora::app::BuildScene(o, error);
    if (!scene) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    double atScene = CpuMsSinceExec();
    scene->loop.Step(1 / 60.f);
    double atStep = CpuMsSinceExec();
    platform.Render(scene->loop);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    double cpu = CpuMsSinceExec(), kernel = CpuMsSinceExec(true);
    long kb = PeakKb();
    if (list) {
        std::set<std::string> files;
        for (auto& root : scene->loop.Roots())
            ListImages(*root, files);
        ListImages(*scene->loop.Overlay(), files);
        for (const std::string& f : files)
            std::puts(f.c_str());
    }
    scene.reset();
    std::filesystem::remove_all(o.dataDir);
    if (list) return 0;
    std::printf("first %s %6.1f ms after main() (goal <= %d ms)\n",
                window ? "present in a window " : "drawn headless frame", ms, window ? 150 : 100);
    std::printf("peak resident memory %6.1f MB (goal <= 60 MB)\n", kb / 1024.0);
    std::printf("CPU since exec %6.1f ms (%.1f of it in the kernel)\n", cpu, kernel);
    std::printf(
        "  of it: %.1f to main(), %.1f SDL's start, %.1f the scene, %.1f its first step, "
        "%.1f the first draw (ms)\n",
        atMain, atInit - atMain, atScene - atInit, atStep - atScene, cpu - atStep);
    return 0;
}
