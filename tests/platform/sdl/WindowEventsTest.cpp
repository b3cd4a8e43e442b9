#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

struct PauseRecorder : engine::Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

// Minimising or unmapping sends the game to the background once; it returns once it is neither,
// however the two interleave. A window that only lost the focus is in sight and plays on.
TEST(SdlWindowEvents, MinimiseOrUnmapPauseAndTheirEndResumesWhileFocusLeavesItRunning) {
    engine::Screen::Current() = engine::Screen{};
    velmora::sdl::SdlPlatform platform(true);
    ASSERT_TRUE(platform.Init());
    engine::FrameLoop loop;
    auto* recorder = loop.AddRoot(engine::ViewNode::Make("n"))->AddComponent<PauseRecorder>();
    struct Step {
        Uint8 event;
        std::vector<bool> seenAfter;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, {}},
        {SDL_WINDOWEVENT_MINIMIZED, {true}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, {true}},
        {SDL_WINDOWEVENT_RESTORED, {true, false}},
        {SDL_WINDOWEVENT_HIDDEN, {true, false, true}},
        {SDL_WINDOWEVENT_MINIMIZED, {true, false, true}},
        {SDL_WINDOWEVENT_SHOWN, {true, false, true}},
        {SDL_WINDOWEVENT_RESTORED, {true, false, true, false}},
        {SDL_WINDOWEVENT_FOCUS_LOST, {true, false, true, false}},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(int(s.event));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = s.event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        platform.PollEvents(loop);
        EXPECT_EQ(recorder->seen, s.seenAfter);
        EXPECT_EQ(platform.Paused(), !s.seenAfter.empty() && s.seenAfter.back());
    }
}

// Keys reach the game by SDL's names, Shift+Tab by its own; a held Tab or arrow repeats, a held
// Space or letter does not.
TEST(SdlWindowEvents, KeysByNameAndOnlyTheFocusKeysRepeat) {
    engine::Screen::Current() = engine::Screen{};
    velmora::sdl::SdlPlatform platform(true);
    ASSERT_TRUE(platform.Init());
    engine::FrameLoop loop;
    std::string heard;
    platform.onKey = [&](std::string_view key) { heard += std::string(key) + " "; };
    struct Key {
        SDL_Keycode sym;
        Uint16 mod;
        Uint8 repeat;
    } keys[] = {{SDLK_TAB, KMOD_NONE, 0},  {SDLK_TAB, KMOD_LSHIFT, 0}, {SDLK_TAB, KMOD_NONE, 1},
                {SDLK_LEFT, KMOD_NONE, 1}, {SDLK_SPACE, KMOD_NONE, 0}, {SDLK_SPACE, KMOD_NONE, 1},
                {SDLK_m, KMOD_NONE, 1},    {SDLK_RETURN, KMOD_NONE, 0}};
    for (const Key& k : keys) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k.sym;
        e.key.keysym.mod = k.mod;
        e.key.repeat = k.repeat;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    platform.PollEvents(loop);
    EXPECT_EQ(heard, "Tab Shift+Tab Tab Left Space Return ");
}

}  // namespace
