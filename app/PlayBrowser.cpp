// The browser's way to play: the started game lives on the heap (main returns to the page) and
// plays one frame from each of the page's animation frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "Run.h"
#include "platform/browser/Storage.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/Layout.h"

EM_JS(void, velmora_started, (), {
    if (window.velmoraStarted) window.velmoraStarted();
});

EM_JS(void, velmora_frame_work, (double ms), {
    if (window.velmora && window.velmora.frameWork) window.velmora.frameWork.push(ms);
});

EM_JS(void, velmora_ended, (int code), { console.log('velmora: the game ended with ' + code); });

namespace velmora::app {

namespace {

// The services keep small files of their own beside the saved game (the notification schedule,
// the consent, the game-services profile); they go to IndexedDB every few seconds.
constexpr int kFlushFrames = 5 * 60;

struct Playing {
    Options options;
    std::unique_ptr<GameRun> run;
    std::string dump;
    bool shown = false;
    int frames = 0;
};

Playing* playing = nullptr;

void Tick() {
    Playing& p = *playing;
    double start = emscripten_get_now();
    bool going = p.run->Frame();
    velmora_frame_work(emscripten_get_now() - start);
    if (!going) {
        emscripten_cancel_main_loop();
        int code = p.run->Finish();
        browser::FlushSaves();
        velmora_ended(code);
        return;
    }
    if (!p.shown && p.run->FramesDrawn() > 0) {
        p.shown = true;
        velmora_started();
    }
    if (++p.frames % kFlushFrames == 0) browser::FlushSaves();
}

}  // namespace

int PlayGame(char**, const Options& o) {
    playing = new Playing{o, nullptr, {}, false, 0};
    int code = 0;
    playing->run = GameRun::Start(playing->options, code);
    if (!playing->run) return code;
    emscripten_set_main_loop(Tick, 0, 0);
    return 0;
}

}  // namespace velmora::app

// window.velmora.dumpTree(): the JSON that --dump-tree writes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_dump_tree() {
    using velmora::app::playing;
    if (!playing || !playing->run) return "[]";
    playing->dump = velmora::app::DumpAll(playing->run->Loop());
    return playing->dump.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int velmora_frames_drawn() {
    using velmora::app::playing;
    return playing && playing->run ? int(playing->run->FramesDrawn()) : 0;
}

// window.velmora.locate(path): where a node's centre is on the logical screen, in pixels from
// the top left, and the screen's size: "x y width height", or "" for no such node.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_locate(const char* path) {
    using velmora::app::playing;
    if (!playing || !playing->run) return "";
    engine::ViewNode* node = playing->run->Loop().FindPath(path);
    if (!node) return "";
    const engine::Screen& s = engine::Screen::Current();
    engine::Vec2 p = velmora::sdl::LayoutToPixel(s, engine::FrameLoop::WorldCentre(*node));
    playing->dump = std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                    std::to_string(s.width) + " " + std::to_string(s.height);
    return playing->dump.c_str();
}
