// Reduced motion: a shorter celebration without scaling and a steady highlight of the winning
// symbols, while the outcome and the count-up of the credits keep their timing.
#include "Assets/Scripts/Blink.h"
#include "Assets/Scripts/Effect.h"
#include "Assets/Scripts/Item.h"
#include "Assets/Scripts/Reel.h"
#include "GameFixture.h"

using namespace testing_game;

namespace {

struct Result {
    int frames = 0;       // from the last reel's rest to the end of the spin
    int celebration = 0;  // frames the celebration image stays on the canvas
    float minScale = 9, maxScale = 0, minGlow = 9, maxGlow = 0;  // of the winning payline cell
    int64_t credit = 0;
};

struct ReducedMotion : GameFixture {
    // Three sevens at bet 1, the suspense draw at its shortest.
    Result WinSevens(const char* stored) {
        if (stored) prefs.Write("isReducedMotion", stored);
        StartGame();
        random.next = {999, 99, 10, 99, 8, 99, 4, 0, 10, 2, 2, 20};
        game->StartSpin();
        StepUntil([&] { return game->ReelStatus() == std::array<int32_t, 3>{0, 0, 0}; });
        Result r;
        size_t base = canvas->ChildCount();
        velmora::Item* cell = game->ReelViews()[0]->items[1];
        for (int f = 0; f < 400; ++f) {
            if (game->IsSpinning()) ++r.frames;
            if (canvas->ChildCount() == base) ++r.celebration;  // the image is the last child
            if (cell->isRunningEffect && cell->timerEffect > 0) {
                r.minScale = std::min(r.minScale, cell->node()->localScale.x);
                r.maxScale = std::max(r.maxScale, cell->node()->localScale.x);
                if (engine::ViewNode* glow = cell->node()->Child(0)) {
                    float a = glow->GetComponent<engine::ImageView>()->color.a;
                    r.minGlow = std::min(r.minGlow, a), r.maxGlow = std::max(r.maxGlow, a);
                }
            }
            Step();
        }
        r.credit = game->Credit();
        return r;
    }
};

}  // namespace

TEST_F(ReducedMotion, StoredSettingHoldsTheHighlightAndShortensTheCelebration) {
    Result r = WinSevens("True");
    EXPECT_TRUE(game->isReducedMotion);
    EXPECT_EQ(r.credit, 300 - 1 + 80);
    EXPECT_EQ(r.minScale, 1);
    EXPECT_EQ(r.maxScale, 1);
    EXPECT_FLOAT_EQ(r.minGlow, velmora::Item::STEADY_GLOW);
    EXPECT_FLOAT_EQ(r.maxGlow, velmora::Item::STEADY_GLOW);
    EXPECT_NEAR(r.celebration, 90, 2) << "1.5 s instead of 3.6 s";
    EXPECT_TRUE(game->FreeCreditButton()->GetComponent<velmora::Blink>()->steady);
    EXPECT_TRUE(game->ReelCovers()[0]->steady);
}

TEST_F(ReducedMotion, FullMotionPulsesAndKeepsTheSameCountUp) {
    // A damaged setting is not "True": full motion.
    Result r = WinSevens("yes");
    EXPECT_FALSE(game->isReducedMotion);
    EXPECT_EQ(r.credit, 300 - 1 + 80);
    EXPECT_GT(r.maxScale, 1.04f);
    EXPECT_LT(r.minGlow, 0.2f);
    EXPECT_NEAR(r.celebration, 216, 2) << "3.6 s";
}

TEST_F(ReducedMotion, TheCountUpTakesAsLongEitherWay) {
    int frames[2];
    for (int reduced = 0; reduced < 2; ++reduced) {
        RecordingStore store;
        platform.prefs = &store;
        engine::FrameLoop other;
        // A fresh game on its own loop and store, so the two runs start alike.
        auto g = velmora::MakeGame(platform);
        engine::ViewNode* c = other.AddRoot(engine::ViewNode::Make("_canvas"));
        velmora::WireScene(*g, {.canvas = c, .reducedMotion = reduced == 1});
        velmora::GameFace* game2 =
            other.AddRoot(engine::ViewNode::Make("Game"))->Attach(std::move(g));
        other.Step(1 / 60.f);
        random.next = {999, 99, 10, 99, 8, 99, 4, 0, 10, 2, 2, 20};
        game2->StartSpin();
        int n = 0;
        while (game2->IsSpinning() && n < 2000) {
            other.Step(1 / 60.f);
            ++n;
        }
        frames[reduced] = n;
        EXPECT_EQ(game2->Credit(), 379);
    }
    EXPECT_EQ(frames[0], frames[1]);
}
