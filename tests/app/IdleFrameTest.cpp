// The main screen drawn headless as a window would draw it: once it has settled a frame draws
// nothing, and whatever moves or takes input makes the next frame draw again.
#include <gtest/gtest.h>

#include <functional>

#include "Assets/Scripts/Animating.h"
#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/Number.h"
#include "app/Scene.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/app/TestOptions.h"
#include "tests/platform/store/TempDir.h"

using namespace velmora::app;

namespace {

struct IdleFrames : ::testing::Test {
    velmora::testing::TempDir data;
    std::unique_ptr<velmora::sdl::SdlPlatform> platform;
    std::unique_ptr<Scene> scene;

    void SetUp() override {
        Options o = TestOptions(data.path());
        // The banner's first load (and its relayout) lands in the first frames, before the
        // screen settles; its next refresh is far beyond these runs.
        o.sim["ads.latency"] = "0";
        ApplyScreen(o);
        platform = std::make_unique<velmora::sdl::SdlPlatform>(true);
        ASSERT_TRUE(platform->Init());
        std::string error;
        scene = BuildScene(o, error);
        ASSERT_TRUE(scene) << error;
    }
    void TearDown() override {
        scene.reset();
        platform.reset();
    }
    bool Frame() {
        scene->loop.Step(1 / 60.f);
        return platform->Render(scene->loop);
    }
    // Frames until two in a row draw nothing; false when the screen never settles.
    bool Settle() {
        for (int i = 0, quiet = 0; i < 3000; ++i)
            if (quiet = Frame() ? 0 : quiet + 1; quiet == 2) return true;
        return false;
    }
};

TEST_F(IdleFrames, ASettledScreenDrawsNothing) {
    EXPECT_TRUE(Frame());  // the first frame always draws
    ASSERT_TRUE(Settle());
    size_t drawn = platform->FramesDrawn();
    for (int i = 0; i < 120; ++i)
        EXPECT_FALSE(Frame()) << "idle frame " << i;
    EXPECT_EQ(platform->FramesDrawn(), drawn);
}

// A window sleeps while nothing is due: on the settled main screen every component says so, and
// the next due work (the notifications' delivery round, the banner's refresh) is seconds away.
TEST_F(IdleFrames, ASettledScreenHasNothingDueForSeconds) {
    // The first start's question about notifications is answered first: while it is open the
    // game looks for the answer every frame.
    Frame();
    engine::ViewNode* deny =
        scene->loop.FindPath("_overlay/Notifications/PermissionPrompt/Panel/DenyButton");
    ASSERT_TRUE(deny);
    for (auto& c : deny->Components())
        if (c->TakesClick()) c->OnPointerClick();
    ASSERT_TRUE(Settle());
    EXPECT_GT(scene->loop.IdleFor(), 1.0);
}

// Each change draws the first frame in which it shows: a tap, a tween, a dialog or a spin the
// very next frame; a routine once its wait is over; a counter at its next step (ten a second).
TEST_F(IdleFrames, ATapATweenOrADialogDrawsTheNextFrame) {
    Scene& s = *scene;
    auto animating = [&] {
        auto* a = s.canvas->GetComponent<velmora::Animating>();
        return a ? a : s.canvas->AddComponent<velmora::Animating>();
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int within;  // frames
    } cases[] = {
        {"a tap on nothing",
         [&] {
             s.loop.Tap({-300, 560});
         },
         1},
        {"a tween", [&] { animating()->ScaleTo(0.5f, 1.05f, 0); }, 1},
        {"a routine",
         [&] {
             animating()->MoveBy(0.5f, {0, 10, 0}, 0);
         },
         2},
        {"a counter counting up",
         [&] { s.game->CreditNumber()->SetNumberWithAnimation(s.game->Credit() + 50, [] {}); }, 6},
        {"a dialog",
         [&] {
             s.game->ShowAlert(
                 "Title", "Body", "OK", [] {}, "");
         },
         1},
        {"a spin", [&] { OnKey(s, "Space"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Settle());
        c.act();
        EXPECT_EQ(s.loop.IdleFor(), 0) << "a window would sleep through it";
        int frames = 1;
        while (!Frame() && frames < 60)
            ++frames;
        EXPECT_LE(frames, c.within);
    }
}

}  // namespace
