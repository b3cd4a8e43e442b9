#include "Run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "Assets/Scripts/GameFace.h"
#include "Scene.h"
#include "Script.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Time.h"
#include "platform/engine/TreeDump.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/store/DataDirLock.h"
#include "velmora/Settings.h"

namespace velmora::app {

namespace {

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return !out.fail();
}

struct Runner {
    Scene* scene;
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
        engine::FrameLoop& loop = scene->loop;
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
            OnKey(*scene, s.args[0]);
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
            platform.Render(scene->loop);
            if (!platform.Screenshot(s.args[0])) Fail(s, "cannot write " + s.args[0], 1);
        } else if (s.command == "dump") {
            if (!WriteFile(s.args[0], DumpAll(scene->loop)))
                Fail(s, "cannot write " + s.args[0], 1);
        }
    }
};

// Nothing is moving or in front of the main screen: a new layout loses nothing.
bool Settled(const Scene& scene) {
    if (!scene.game || scene.game->IsSpinning() || !scene.game->ButtonBox()) return false;
    if (!scene.canvas || scene.canvas->ChildCount() != 1) return false;
    for (const engine::ViewNode* n = scene.loop.HitTest({0, 0}); n; n = n->Parent())
        if (n == scene.loop.Overlay()) return false;
    return true;
}

// The screen is the window's drawable, pixel for pixel, as a phone's is its display. asked: the
// first time, the screen the command line asked for; a window that came out smaller (a laptop's
// desktop) shows that screen smaller, so its density shrinks with it and the banner and the
// layout stay the ones that screen gets. A later resize keeps the density, like a phone turned.
bool FollowWindow(const sdl::SdlPlatform& platform, Options& shaped,
                  const Options* asked = nullptr) {
    int w = 0, h = 0;
    if (!platform.WindowPixels(w, h)) return false;
    if (asked && asked->screenW > 0 && asked->screenH > 0)
        shaped.dpi = asked->dpi *
                     std::min(float(w) / float(asked->screenW), float(h) / float(asked->screenH));
    if (w == shaped.screenW && h == shaped.screenH) return false;
    shaped.screenW = w, shaped.screenH = h;
    shaped.safeArea.reset();
    return true;
}

// A window of a new shape gets the layout a screen of that shape gets, as a phone's app is made
// anew on rotation; the saved game carries everything over, and the clock goes on where it was.
std::unique_ptr<Scene> Rebuild(std::unique_ptr<Scene> old, sdl::SdlPlatform& platform,
                               const Options& shaped, std::string& error) {
    engine::UtcTime now = engine::UtcClock::Current().Now();
    bool manual = old->manualClock != nullptr;
    platform.ForgetLoop();
    old.reset();
    auto scene = BuildScene(shaped, error);
    if (!scene) return nullptr;
    if (manual && scene->manualClock) {
        scene->manualClock->Set(now);
    } else if (scene->offsetClock) {
        double ahead = std::chrono::duration<double>(now - scene->offsetClock->Now()).count();
        if (ahead > 0.001 || ahead < -0.001) scene->offsetClock->Advance(ahead);
    }
    return scene;
}

class Session : public GameRun {
  public:
    Session(const Options& o, std::vector<ScriptStep> steps)
        : o_(o),
          steps_(std::move(steps)),
          shaped_(o),
          platform_(sdl::SdlPlatform::Options{.headless = o.headless,
                                              .icon = o.resources + "/Icons/velmora.png",
                                              .virtualPad = o.virtualPad,
                                              .appId = settings::kAppId}) {}

    int Open();
    bool Frame() override;
    int Finish() override;
    const engine::FrameLoop& Loop() const override { return scene_->loop; }
    size_t FramesDrawn() const override { return platform_.FramesDrawn(); }

  private:
    // A new shape of the window, once nothing is under way: a scene built for it.
    bool FollowShape(bool closing);

    const Options& o_;
    std::vector<ScriptStep> steps_;
    Options shaped_;  // o_ with the screen the window has
    sdl::SdlPlatform platform_;
    std::unique_ptr<DataDirLock> lock_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Runner> run_;
    size_t next_ = 0;
    long frame_ = 0;
    int code_ = 0;
};

}  // namespace

std::string DumpAll(const engine::FrameLoop& loop) {
    std::string out = "[\n";
    for (auto& root : loop.Roots())
        out += engine::DumpTree(*root) + ",\n";
    out += engine::DumpTree(*loop.Overlay()) + "]\n";
    return out;
}

std::unique_ptr<GameRun> GameRun::Start(const Options& o, int& exitCode) {
    std::vector<ScriptStep> steps;
    std::string error;
    if (!o.script.empty() && !LoadScript(o.script, steps, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return exitCode = 2, nullptr;
    }
    for (const ScriptStep& s : steps)
        if (o.frames >= 0 && s.frame > o.frames) {
            std::fprintf(stderr, "velmora: %s:%d: frame %ld comes after the last frame, %ld\n",
                         o.script.c_str(), s.line, s.frame, o.frames);
            return exitCode = 2, nullptr;
        }
    for (const ScriptStep& s : steps)
        if (s.command == "pad" && !o.virtualPad) {
            std::fprintf(stderr, "velmora: %s:%d: a pad step needs --virtual-pad\n",
                         o.script.c_str(), s.line);
            return exitCode = 2, nullptr;
        }
    // The screen opens first: it sizes the window, and sound channels need the audio device.
    ApplyScreen(o);
    auto run = std::make_unique<Session>(o, std::move(steps));
    if ((exitCode = run->Open()) != 0) return nullptr;
    return run;
}

int Session::Open() {
    if (!platform_.Init()) {
        if (platform_.NoDisplay()) {
            std::fputs("no display: set DISPLAY or WAYLAND_DISPLAY, or run with --headless\n",
                       stderr);
            return 1;
        }
        std::fprintf(stderr, "velmora: cannot open the screen%s\n",
                     o_.headless ? "" : " (try --headless)");
        return 1;
    }
    // Two copies on one data directory would each pay out of their own credits.
    std::string error;
    switch (DataDirLock::Acquire(o_.dataDir, lock_, error)) {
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
    // The window may not have the size asked for (a small desktop, a window manager's say).
    FollowWindow(platform_, shaped_, &o_);
    scene_ = BuildScene(shaped_, error);
    if (!scene_) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 2;
    }
    platform_.onKey = [this](std::string_view key) {
        if (key == "F11")
            platform_.ToggleFullscreen();
        else
            OnKey(*scene_, key);
    };
    platform_.onPad = [this](std::string_view button) { OnPad(*scene_, button); };
    run_ = std::make_unique<Runner>(Runner{scene_.get(), platform_, o_.script, false, {}, 0});
    return 0;
}

bool Session::FollowShape(bool closing) {
    if (platform_.DisplayLost() || !Settled(*scene_) || !FollowWindow(platform_, shaped_))
        return true;
    std::string error;
    scene_ = Rebuild(std::move(scene_), platform_, shaped_, error);
    if (!scene_) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        code_ = 2;
        return false;
    }
    run_->scene = scene_.get();
    // A window closed right after its resize still ends on its new main screen.
    if (closing) scene_->loop.Step(platform_.FrameDelta());
    return true;
}

bool Session::Frame() {
    if (o_.frames >= 0 && frame_ >= o_.frames) return false;
    ++frame_;
    bool open = platform_.PollEvents(scene_->loop);
    // A shape the window took while something was under way waits for it to end.
    if (!FollowShape(!open) || !open) return false;
    engine::FrameLoop& loop = scene_->loop;
    size_t first = next_;
    while (next_ < steps_.size() && steps_[next_].frame <= frame_)
        run_->Before(steps_[next_++]);
    float dt = platform_.FrameDelta();
    // Headless frames take no time; while a request is out each one gives the network up to
    // a frame's worth of real time, so a scripted run sees what a player would.
    if (platform_.Headless()) scene_->web->Wait(int(dt * 1000));
    scene_->web->Poll();
    loop.Step(dt);
    if (scene_->manualClock) scene_->manualClock->Advance(dt);
    for (size_t i = first; i < next_; ++i)
        run_->After(steps_[i]);
    // Headless frames are only drawn when a picture is taken.
    if (!platform_.Headless()) platform_.Render(loop);
    // A settled window sleeps until something happens; a run that counts frames or has
    // steps to come keeps to the frame rate its script was written for.
    if (o_.frames < 0 && next_ == steps_.size()) platform_.WaitIdle(loop);
    if (!run_->failure.empty()) {
        std::fprintf(stderr, "velmora: %s\n", run_->failure.c_str());
        code_ = run_->failureCode;
        return false;
    }
    return !run_->quit;
}

int Session::Finish() {
    if (code_ != 0) return code_;
    if (platform_.DisplayLost()) {
        // The store is written at the end of every spin, so a spin still turning is not paid
        // for and not counted, just as when the window is closed.
        std::fputs(
            "velmora: the display went away; the game is saved as of the last finished "
            "spin\n",
            stderr);
        return 1;
    }
    engine::FrameLoop& loop = scene_->loop;
    if (!o_.screenshot.empty()) {
        platform_.Render(loop);
        if (!platform_.Screenshot(o_.screenshot)) {
            std::fprintf(stderr, "velmora: cannot write %s\n", o_.screenshot.c_str());
            return 1;
        }
    }
    if (!o_.dumpTree.empty() && !WriteFile(o_.dumpTree, DumpAll(loop))) {
        std::fprintf(stderr, "velmora: cannot write %s\n", o_.dumpTree.c_str());
        return 1;
    }
    return 0;
}

int RunGame(const Options& o) {
    int code = 0;
    auto run = GameRun::Start(o, code);
    if (!run) return code;
    while (run->Frame()) {
    }
    return run->Finish();
}

}  // namespace velmora::app
