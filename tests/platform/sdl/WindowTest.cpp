// A hidden window (minimised, unmapped) draws nothing and pauses the loop; an unfocused one is
// still in sight and draws.
#include <gtest/gtest.h>

#include "platform/engine/ImageView.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/SdlPlatform.h"

namespace velmora::sdl {
namespace {

using Change = SdlPlatform::WindowChange;

TEST(Window, HiddenWindowDrawsNothingUntilItIsBack) {
    // A copy, while s below refers to the shared screen that the platform draws by; the last line
    // puts the copy back.
    engine::Screen saved = engine::Screen::Current();
    engine::Screen& s = engine::Screen::Current();
    s = engine::Screen{};
    s.width = 64, s.height = 64, s.safeW = 64, s.safeH = 64;
    SdlPlatform platform(true);
    ASSERT_TRUE(platform.Init());
    engine::FrameLoop loop;
    engine::ViewNode* root = loop.AddRoot(engine::ViewNode::Make("root"));
    root->size = {2000, 2000};
    auto* image = root->AddComponent<engine::ImageView>();
    image->color = {1, 0, 0, 1};
    auto red = [&] { return platform.Capture().At(32, 32)[0]; };

    // The steps build on one another. After Unmapped and then Minimised, Mapped ends only one of
    // the two reasons to hide, so the window stays hidden until Restored.
    struct Step {
        Change change;
        bool hidden, paused;
    } steps[] = {{Change::FocusLost, false, false},  {Change::FocusGained, false, false},
                 {Change::Minimised, true, true},    {Change::FocusLost, true, true},
                 {Change::Restored, false, false},  // drawn without the focus
                 {Change::Unmapped, true, true},     {Change::Minimised, true, true},
                 {Change::Mapped, true, true},       {Change::Restored, false, false},
                 {Change::FocusGained, false, false}};
    platform.Render(loop);
    ASSERT_EQ(red(), 255);
    for (auto& st : steps) {
        SCOPED_TRACE(int(st.change));
        platform.OnWindowChange(loop, st.change);
        EXPECT_EQ(platform.Hidden(), st.hidden);
        EXPECT_EQ(platform.Paused(), st.paused);
        // The colour flips on every step, hidden or not, so that a frame drawn by mistake can
        // show. At the first Minimised the image turns black while the pixel must stay 255; the
        // next flip makes it red again, and Restored then flips it to black and must draw 0.
        image->color =
            image->color.r > 0.5f ? engine::Color{0, 0, 0, 1} : engine::Color{1, 0, 0, 1};
        uint8_t before = red();
        platform.Render(loop);
        if (st.hidden)
            EXPECT_EQ(red(), before) << "a hidden window drew";
        else
            EXPECT_EQ(red(), image->color.r > 0.5f ? 255 : 0);
    }
    engine::Screen::Current() = saved;
}

}  // namespace
}  // namespace velmora::sdl
