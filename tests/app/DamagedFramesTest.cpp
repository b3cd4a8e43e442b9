// The game's own frames drawn only where they changed leave the same bytes, frame by frame, as
// the same frames drawn whole: a spin played out, a counter counting, a dialog opened and
// closed, a spin slammed, the focus ring moving.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/Number.h"
#include "app/Scene.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/app/TestOptions.h"
#include "tests/platform/sdl/SideBySide.h"
#include "tests/platform/store/TempDir.h"

using namespace velmora::app;

namespace {

struct DamagedFrames : ::testing::Test {
    velmora::testing::TempDir data;
    std::unique_ptr<velmora::sdl::SdlPlatform> platform;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<velmora::sdl::SideBySide> sides;

    void SetUp() override {
        Options o = TestOptions(data.path());
        // Smaller than the default screen, so that the frames drawn whole stay quick to make;
        // not a whole fraction of it, so that the layout's rounding is in play.
        o.screenW = 720, o.screenH = 1280;
        ApplyScreen(o);
        platform = std::make_unique<velmora::sdl::SdlPlatform>(true);  // SDL and its fonts
        ASSERT_TRUE(platform->Init());
        std::string error;
        scene = BuildScene(o, error);
        ASSERT_TRUE(scene) << error;
        sides = std::make_unique<velmora::sdl::SideBySide>();
    }
    void TearDown() override {
        sides.reset();
        scene.reset();
        platform.reset();
    }
};

TEST_F(DamagedFrames, EveryFrameEqualsTheFrameDrawnWhole) {
    Scene& s = *scene;
    velmora::GameFace& game = *s.game;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<bool(int)> more;  // given the frames drawn since the act
    };
    auto forFrames = [](int n) { return [n](int drawn) { return drawn < n; }; };
    auto whileSpinning = [&](int after) {
        return [&game, after, spunOut = -1](int drawn) mutable {
            if (game.IsSpinning()) return drawn < 1200;
            if (spunOut < 0) spunOut = drawn;
            return drawn < spunOut + after;
        };
    };
    auto key = [&](const char* k) { return [&s, k] { OnKey(s, k); }; };
    Step steps[] = {
        {"the first start's question answered",
         [&] {
             engine::ViewNode* deny =
                 s.loop.FindPath("_overlay/Notifications/PermissionPrompt/Panel/DenyButton");
             ASSERT_TRUE(deny);
             for (auto& c : deny->Components())
                 if (c->TakesClick()) c->OnPointerClick();
         },
         forFrames(40)},
        {"a spin played out and its win counted", key("Space"), whileSpinning(150)},
        {"the credit counting up",
         [&] { game.CreditNumber()->SetNumberWithAnimation(game.Credit() + 50, [] {}); },
         forFrames(90)},
        {"a dialog opening",
         [&] {
             game.ShowAlert(
                 "Title", "A dialog in front", "OK", [] {}, "");
         },
         forFrames(60)},
        {"the dialog closed", key("Return"), forFrames(60)},
        {"a spin", key("Space"), forFrames(12)},
        {"the spin slammed", key("Space"), whileSpinning(60)},
        {"the focus ring shown", key("Tab"), forFrames(5)},
        {"the focus ring moved", key("Tab"), forFrames(5)},
    };
    s.loop.Step(1 / 60.f);
    ASSERT_EQ(sides->Draw(s.loop), "") << "the first frame";
    std::vector<double> spinning;  // the share of the screen each spinning frame drew again
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (int drawn = 0; step.more(drawn); ++drawn) {
            s.loop.Step(1 / 60.f);
            ASSERT_EQ(sides->Draw(s.loop), "") << "frame " << drawn;
            if (game.IsSpinning()) spinning.push_back(sides->Redrawn());
        }
    }
    // The reels turn in a part of the screen: most spinning frames draw only that part again.
    ASSERT_GT(spinning.size(), 60u);
    std::nth_element(spinning.begin(), spinning.begin() + spinning.size() / 2, spinning.end());
    EXPECT_LT(spinning[spinning.size() / 2], 0.5);
}

}  // namespace
