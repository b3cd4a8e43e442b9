#include "Run.h"

#include <cstdio>
#include <fstream>

#include "Scene.h"
#include "Script.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Time.h"
#include "platform/engine/TreeDump.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/store/DataDirLock.h"

namespace velmora::app {

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return !out.fail();
}

std::string DumpAll(const engine::FrameLoop& loop) {
    std::string out = "[\n";
    for (auto& root : loop.Roots())
        out += engine::DumpTree(*root) + ",\n";
    out += engine::DumpTree(*loop.Overlay()) + "]\n";
    return out;
}

struct Runner {
    Scene& scene;
    sdl::SdlPlatform& platform;
    std::string scriptName;
    bool quit = false;
    // A step that could not run stops the run there: its message and the exit code.
    std::string failure;
    int failureCode = 0;

    void Fail(const ScriptStep& s, const std::string& why, int code) {
        if (!failure.empty()) return;
        failure = scriptName + ":" + std::to_string(s.line) + ": " + why;
        failureCode = code;
    }

    // Input steps go to the loop before the frame; pictures and dumps are taken after it.
    void Before(const ScriptStep& s) {
        engine::FrameLoop& loop = scene.loop;
        if (s.command == "tap" || s.command == "click") loop.focus.Hide();  // the mouse's
        if (s.command == "tap") {
            loop.Tap({s.x, s.y});
        } else if (s.command == "click" || s.command == "press" || s.command == "release") {
            loop.Post([this, &loop, &s] {
                engine::ViewNode* n = loop.FindPath(s.args[0]);
                if (!n) return Fail(s, "no node " + s.args[0], 1);
                for (auto& c : n->Components()) {
                    if (s.command == "click" && c->TakesClick()) c->OnPointerClick();
                    if (s.command == "press" && c->TakesPointer()) c->OnPointerDown();
                    if (s.command == "release" && c->TakesPointer()) c->OnPointerUp();
                }
            });
        } else if (s.command == "key") {
            OnKey(scene, s.args[0]);
        } else if (s.command == "pad") {
            if (!platform.PressPad(s.args[0]))
                Fail(s, "the virtual pad did not take " + s.args[0], 1);
        } else if (s.command == "pause" || s.command == "resume") {
            loop.SetPaused(s.command == "pause");
        } else if (s.command == "clock") {
            if (!engine::UtcClock::Current().Advance(s.seconds))
                Fail(s, "the clock would pass the latest time it keeps (2200-01-01)", 2);
        } else if (s.command == "quit") {
            quit = true;
        }
    }
    void After(const ScriptStep& s) {
        if (s.command == "screenshot") {
            platform.Render(scene.loop);
            if (!platform.Screenshot(s.args[0])) Fail(s, "cannot write " + s.args[0], 1);
        } else if (s.command == "dump") {
            if (!WriteFile(s.args[0], DumpAll(scene.loop))) Fail(s, "cannot write " + s.args[0], 1);
        }
    }
};

}  // namespace

int RunGame(const Options& o) {
    std::vector<ScriptStep> steps;
    std::string error;
    if (!o.script.empty() && !LoadScript(o.script, steps, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 2;
    }
    for (const ScriptStep& s : steps)
        if (o.frames >= 0 && s.frame > o.frames) {
            std::fprintf(stderr, "velmora: %s:%d: frame %ld comes after the last frame, %ld\n",
                         o.script.c_str(), s.line, s.frame, o.frames);
            return 2;
        }
    for (const ScriptStep& s : steps)
        if (s.command == "pad" && !o.virtualPad) {
            std::fprintf(stderr, "velmora: %s:%d: a pad step needs --virtual-pad\n",
                         o.script.c_str(), s.line);
            return 2;
        }
    // The screen opens first: it sizes the window, and sound channels need the audio device.
    ApplyScreen(o);
    sdl::SdlPlatform platform(sdl::SdlPlatform::Options{.headless = o.headless,
                                                        .icon = o.resources + "/Icons/velmora.png",
                                                        .virtualPad = o.virtualPad});
    if (!platform.Init()) {
        if (platform.NoDisplay()) {
            std::fputs("no display: set DISPLAY or WAYLAND_DISPLAY, or run with --headless\n",
                       stderr);
            return 1;
        }
        std::fprintf(stderr, "velmora: cannot open the screen%s\n",
                     o.headless ? "" : " (try --headless)");
        return 1;
    }
    // Two copies on one data directory would each pay out of their own credits.
    std::unique_ptr<DataDirLock> lock;
    switch (DataDirLock::Acquire(o.dataDir, lock, error)) {
        case DataDirLock::Result::kHeld:
            break;
        case DataDirLock::Result::kTaken:
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
            return 1;
        case DataDirLock::Result::kUnavailable:
            // Without the lock nothing would keep a second copy off the same saved game.
            std::fprintf(stderr,
                         "velmora: %s; not starting, as a second copy could then play on the same "
                         "saved game\n",
                         error.c_str());
            return 1;
    }
    auto scene = BuildScene(o, error);
    if (!scene) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 2;
    }
    engine::FrameLoop& loop = scene->loop;
    platform.onKey = [&scene, &platform](std::string_view key) {
        if (key == "F11")
            platform.ToggleFullscreen();
        else
            OnKey(*scene, key);
    };

    platform.onPad = [&scene](std::string_view button) { OnPad(*scene, button); };

    Runner run{*scene, platform, o.script, false, {}, 0};
    size_t next = 0;
    for (long frame = 1; o.frames < 0 || frame <= o.frames; ++frame) {
        if (!platform.PollEvents(loop)) break;
        size_t first = next;
        while (next < steps.size() && steps[next].frame <= frame)
            run.Before(steps[next++]);
        float dt = platform.FrameDelta();
        // Headless frames take no time; while a request is out each one gives the network up to
        // a frame's worth of real time, so a scripted run sees what a player would.
        if (platform.Headless()) scene->web->Wait(int(dt * 1000));
        scene->web->Poll();
        loop.Step(dt);
        if (scene->manualClock) scene->manualClock->Advance(dt);
        for (size_t i = first; i < next; ++i)
            run.After(steps[i]);
        // Headless frames are only drawn when a picture is taken.
        if (!platform.Headless()) platform.Render(loop);
        // A settled window sleeps until something happens; a run that counts frames or has
        // steps to come keeps to the frame rate its script was written for.
        if (o.frames < 0 && next == steps.size()) platform.WaitIdle(loop);
        if (!run.failure.empty()) {
            std::fprintf(stderr, "velmora: %s\n", run.failure.c_str());
            return run.failureCode;
        }
        if (run.quit) break;
    }
    if (platform.DisplayLost()) {
        // The store is written at the end of every spin, so a spin still turning is not paid
        // for and not counted, just as when the window is closed.
        std::fputs(
            "velmora: the display went away; the game is saved as of the last finished "
            "spin\n",
            stderr);
        return 1;
    }
    if (!o.screenshot.empty()) {
        platform.Render(loop);
        if (!platform.Screenshot(o.screenshot)) {
            std::fprintf(stderr, "velmora: cannot write %s\n", o.screenshot.c_str());
            return 1;
        }
    }
    if (!o.dumpTree.empty() && !WriteFile(o.dumpTree, DumpAll(loop))) {
        std::fprintf(stderr, "velmora: cannot write %s\n", o.dumpTree.c_str());
        return 1;
    }
    return 0;
}

}  // namespace velmora::app
