#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

struct PauseRecorder : engine::Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

// Minimising or losing the focus sends the game to the background once; restoring or getting
// the focus back returns it once, however the two kinds of event interleave.
TEST(SdlWindowEvents, MinimiseAndFocusLossPauseRestoreAndFocusReturnResume) {
    engine::Screen::Current() = engine::Screen{};
    velmora::sdl::SdlPlatform platform(true);
    ASSERT_TRUE(platform.Init());
    engine::FrameLoop loop;
    auto* recorder = loop.AddRoot(engine::ViewNode::Make("n"))->AddComponent<PauseRecorder>();
    struct Step {
        Uint8 event;
        std::vector<bool> seenAfter;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {true}},
        {SDL_WINDOWEVENT_MINIMIZED, {true}},
        {SDL_WINDOWEVENT_RESTORED, {true, false}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {true, false}},
        {SDL_WINDOWEVENT_MINIMIZED, {true, false, true}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {true, false, true, false}},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(int(s.event));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = s.event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        platform.PollEvents(loop);
        EXPECT_EQ(recorder->seen, s.seenAfter);
        EXPECT_EQ(platform.Paused(), s.seenAfter.back());
    }
}

}  // namespace
