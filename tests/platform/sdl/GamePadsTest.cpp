#include "platform/sdl/GamePads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Pads : ::testing::Test {
    velmora::sdl::GamePads pads{false};
    std::string heard;
    double now = 0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        pads.onButton = [this](std::string_view b) { heard += std::string(b) + " "; };
        ASSERT_TRUE(pads.AttachVirtual());
        Poll();
    }
    void TearDown() override {
        pads.DetachVirtual();
        SDL_Quit();
    }
    // One frame's events, as SdlPlatform hands them over.
    void Poll() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pads.OnEvent(e);
        pads.AfterPoll(now);
        now += 1 / 60.0;
    }
    SDL_Joystick* VirtualJoystick(int* index = nullptr) {
        int i = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index) *index = i;
        return i < 0 ? nullptr : SDL_JoystickOpen(i);
    }
};

}  // namespace

TEST_F(Pads, EveryButtonReachesTheGameByItsNamePressedOnce) {
    EXPECT_EQ(pads.Count(), 1u);
    for (const char* b :
         {"a", "b", "x", "y", "start", "back", "dpup", "dpdown", "dpleft", "dpright"}) {
        ASSERT_TRUE(pads.PressVirtual(b));
        Poll();  // down
        Poll();  // up
    }
    EXPECT_EQ(heard, "a b x y start back dpup dpdown dpleft dpright ");
    EXPECT_FALSE(pads.PressVirtual("jump"));
}

TEST_F(Pads, TheLeftStickMovesOncePerPushLikeTheDpad) {
    pads.PressVirtual("a");  // take the pad into use
    Poll(), Poll();
    heard.clear();
    struct Case {
        int axis, value;
        const char* heardAfter;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, "dpright "},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "dpright "},          // still held
        {SDL_CONTROLLER_AXIS_LEFTX, 15000, "dpright "},          // between: still held
        {SDL_CONTROLLER_AXIS_LEFTX, 2000, "dpright "},           // let go
        {SDL_CONTROLLER_AXIS_LEFTX, -30000, "dpright dpleft "},  // pushed again, the other way
        {SDL_CONTROLLER_AXIS_LEFTX, 0, "dpright dpleft "},
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, "dpright dpleft dpdown "},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "dpright dpleft dpdown "},
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, "dpright dpleft dpdown dpup "},
        {SDL_CONTROLLER_AXIS_RIGHTX, 30000, "dpright dpleft dpdown dpup "},  // not the left stick
    };
    SDL_Joystick* v = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i))
            v = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    ASSERT_NE(v, nullptr);
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(v, c.axis, Sint16(c.value));
        Poll();
        EXPECT_EQ(heard, c.heardAfter) << c.axis << " " << c.value;
    }
}

TEST_F(Pads, PadsComeAndGoWhilePlayingAndTheFirstInUseDrives) {
    int index = -1;
    SDL_Joystick* second = VirtualJoystick(&index);
    ASSERT_NE(second, nullptr);
    Poll();
    EXPECT_EQ(pads.Count(), 2u);
    // The second pad is used first: it drives, the first is not heard.
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_Y, 1);
    Poll();
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_Y, 0);
    pads.PressVirtual("a");
    Poll(), Poll();
    EXPECT_EQ(heard, "y ");
    EXPECT_EQ(pads.Driver(), SDL_JoystickInstanceID(second));
    // Unplugged: the first pad takes over at its next press.
    SDL_JoystickClose(second);
    SDL_JoystickDetachVirtual(index);
    Poll();
    EXPECT_EQ(pads.Count(), 1u);
    pads.PressVirtual("b");
    Poll(), Poll();
    EXPECT_EQ(heard, "y b ");
    // Unplugged and plugged in again: just works.
    pads.DetachVirtual();
    Poll();
    EXPECT_EQ(pads.Count(), 0u);
    ASSERT_TRUE(pads.AttachVirtual());
    Poll();
    pads.PressVirtual("x");
    Poll(), Poll();
    EXPECT_EQ(heard, "y b x ");
}

TEST_F(Pads, ARumblePlaysItsPulsesOnThePadInUseOnly) {
    pads.Play(engine::Rumble::Pattern::Win);  // no pad used yet: nothing shakes
    for (int i = 0; i < 10; ++i)
        Poll();
    EXPECT_TRUE(pads.VirtualShakes().empty());
    pads.PressVirtual("a");
    Poll(), Poll();
    pads.Play(engine::Rumble::Pattern::Win);
    Poll();
    ASSERT_EQ(pads.VirtualShakes().size(), 1u);
    EXPECT_GT(pads.VirtualShakes()[0].high, 0u);
    // The jackpot: three pulses over about a second, the last the strongest.
    pads.Play(engine::Rumble::Pattern::Jackpot);
    EXPECT_TRUE(pads.Playing());
    std::vector<size_t> counts;
    for (int frame = 0; frame < 100; ++frame) {
        Poll();
        if (frame == 0 || frame == 30 || frame == 60 || frame == 99)
            counts.push_back(pads.VirtualShakes().size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{2, 3, 4, 4}));
    EXPECT_FALSE(pads.Playing()) << "the last pulse has been stopped";
    EXPECT_EQ(pads.VirtualShakes().back().low, 0xffffu);
}
