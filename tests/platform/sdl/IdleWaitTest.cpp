// A window whose picture has settled sleeps until its next due work instead of waking every
// frame; input, an expose, a tween or a timer coming due wakes it. The frame loop is driven by
// hand and only the decision is read: how long the window would sleep.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Assets/Scripts/Animating.h"
#include "Assets/Scripts/Timer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Rumble.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Services.h"
#include "platform/engine/UtcClock.h"
#include "platform/sdl/SdlPlatform.h"

namespace velmora::sdl {
namespace {

// Fires once, a set time after it starts: a timed wait of the loop's clock.
struct Alarm : engine::Component {
    double after = 0;
    bool rang = false;
    void Start() override { StartRoutine(Ring()); }
    engine::TimedRoutine Ring() {
        co_await engine::WaitSeconds{after};
        rang = true;
    }
};

struct IdleWindow : ::testing::Test {
    engine::ManualUtcClock clock{engine::UtcTime{std::chrono::seconds{1'800'000'000}}};
    engine::ScopedServices services{{.screen = engine::Screen{}, .clock = &clock}};
    std::unique_ptr<SdlPlatform> platform;
    engine::FrameLoop loop;
    engine::ViewNode* root = nullptr;
    bool virtualPad = false;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // a window that shows nowhere
        platform = std::make_unique<SdlPlatform>(SdlPlatform::Options{
            .headless = false, .audio = false, .vsync = false, .virtualPad = virtualPad});
        ASSERT_TRUE(platform->Init());
        root = loop.AddRoot(engine::ViewNode::Make("root"));
        root->size = {200, 200};
        root->AddComponent<engine::ImageView>()->color = {0.2f, 0.4f, 0.6f, 1};
    }
    // Frames until the picture stops changing: the second of two equal frames draws nothing.
    void Settle() {
        for (int i = 0; i < 3; ++i)
            loop.Step(1 / 60.f), platform->Render(loop);
    }
    int SleepMs() const { return platform->IdleWaitMs(loop); }
};

TEST_F(IdleWindow, ASettledScreenWithNothingDueSleepsTheLongestWait) {
    Settle();
    EXPECT_EQ(loop.IdleFor(), engine::Component::kIdle);
    EXPECT_EQ(SleepMs(), SdlPlatform::kMaxIdleWaitMs);
}

TEST_F(IdleWindow, ASettledScreenSleepsUntilItsNextDueTimerAndNoLonger) {
    auto* alarm = root->AddComponent<Alarm>();
    alarm->after = 0.5;
    Settle();
    // Started in the first frame, two frames of its wait have gone.
    double due = loop.IdleFor();
    EXPECT_NEAR(due, 0.5 - 2 / 60.0, 1e-4);
    EXPECT_EQ(SleepMs(), int(due * 1000));
    // Woken a little early it sleeps again for the rest; woken when due it rings.
    loop.Step(float(due - 0.1));
    EXPECT_FALSE(alarm->rang);
    EXPECT_NEAR(loop.IdleFor(), 0.1, 1e-4);
    loop.Step(float(loop.IdleFor()));
    EXPECT_TRUE(alarm->rang);
    EXPECT_EQ(loop.IdleFor(), engine::Component::kIdle);
}

TEST_F(IdleWindow, InputWakesASettledScreen) {
    Settle();
    ASSERT_GT(SleepMs(), 0);
    loop.Tap({0, 0});
    EXPECT_EQ(loop.IdleFor(), 0);
    EXPECT_EQ(SleepMs(), 0);
    // A click from the window reaches the loop the same way.
    loop.Step(1 / 60.f), platform->Render(loop);
    Settle();
    ASSERT_GT(SleepMs(), 0);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    platform->PollEvents(loop);
    EXPECT_EQ(SleepMs(), 0);
}

TEST_F(IdleWindow, AnExposeWakesASettledScreen) {
    Settle();
    ASSERT_GT(SleepMs(), 0);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    platform->PollEvents(loop);
    EXPECT_EQ(SleepMs(), 0);
    // Drawn again, it sleeps again.
    Settle();
    EXPECT_GT(SleepMs(), 0);
}

TEST_F(IdleWindow, ATweenKeepsTheScreenAwakeUntilItEnds) {
    auto* tween = root->AddComponent<Animating>();
    Settle();
    ASSERT_GT(SleepMs(), 0);
    tween->ScaleTo(0.25f, 2, 0);
    EXPECT_EQ(loop.IdleFor(), 0);
    int frames = 0;
    while (loop.IdleFor() == 0 && frames < 120)
        loop.Step(1 / 60.f), platform->Render(loop), ++frames;
    EXPECT_NEAR(frames, 15, 2);
    EXPECT_FLOAT_EQ(root->localScale.x, 2);
    Settle();
    EXPECT_GT(SleepMs(), 0);
}

TEST_F(IdleWindow, ADelayedTweenSleepsUntilItsStart) {
    auto* tween = root->AddComponent<Animating>();
    Settle();
    tween->Popup(0.75f, 1, 1.2f);
    EXPECT_NEAR(loop.IdleFor(), 0.75, 1e-4);
    loop.Step(0.75f);
    EXPECT_EQ(loop.IdleFor(), 0);  // popping up now
}

TEST_F(IdleWindow, ACountdownWakesTheScreenAtEachWholeSecondOfTheClock) {
    auto* text = loop.AddRoot(engine::ViewNode::Make("text"))->AddComponent<engine::TextView>();
    auto* timer = text->node()->AddComponent<Timer>();
    clock.Advance(0.25);
    timer->SetTimer(clock.Now() + std::chrono::seconds{10}, text, nullptr, "", "mm\\:ss");
    Settle();
    std::string shown = text->text;
    // The clock stands 0.25 s past a whole second (the frames do not move it here).
    EXPECT_NEAR(loop.IdleFor(), 0.75, 1e-6);
    EXPECT_EQ(SleepMs(), 750);
    clock.Advance(loop.IdleFor() - 0.01);
    loop.Step(1 / 60.f);
    EXPECT_EQ(text->text, shown);
    clock.Advance(loop.IdleFor() + 1e-4);
    loop.Step(1 / 60.f);
    EXPECT_NE(text->text, shown);
}

struct IdlePadWindow : IdleWindow {
    // A window that shows nowhere never has the focus; SDL drops a pad's events then unless told.
    IdlePadWindow() { virtualPad = true, setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1); }
    ~IdlePadWindow() override { unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"); }
};

// A rumble's pulses start and stop on the frames: the window stays awake until the last one.
TEST_F(IdlePadWindow, ARumblingPadKeepsTheWindowAwakeUntilItsPatternEnds) {
    platform->PollEvents(loop);            // the pad is plugged in
    ASSERT_TRUE(platform->PressPad("a"));  // and comes into use
    for (int i = 0; i < 3; ++i)
        platform->PollEvents(loop), loop.Step(1 / 60.f), platform->Render(loop);
    Settle();
    EXPECT_EQ(SleepMs(), SdlPlatform::kMaxIdleWaitMs);
    ASSERT_NE(engine::Rumble::Current(), nullptr);
    engine::Rumble::Current()->Play(engine::Rumble::Pattern::Jackpot);
    int awake = 0;
    for (; SleepMs() == 0 && awake < 600; ++awake)
        platform->PollEvents(loop), loop.Step(1 / 60.f), platform->Render(loop);
    EXPECT_FALSE(platform->PadsBusy());
    EXPECT_NEAR(awake, 1.6 * 60, 3);  // the pattern's length
    EXPECT_EQ(SleepMs(), SdlPlatform::kMaxIdleWaitMs);
}

}  // namespace
}  // namespace velmora::sdl
