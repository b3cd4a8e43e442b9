/*
 * Lays a glow over a node and checks it frame by frame: how it starts, how its alpha rises and
 * falls, how it ends by itself and how it is stopped early. The fixture builds a small tree, hands
 * it to a frame loop and keeps plain pointers into it, so those are good only while the loop
 * lives. Time passes only when a test runs frames, each a sixtieth of a second.
 */
#include "Assets/Scripts/Effect.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/ViewNode.h"

using engine::ViewNode;
using velmora::Effect;

class EffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto root = ViewNode::Make("_canvas");
        cover = root->AddChild(ViewNode::Make("reel_cover"));
        effect = cover->AddComponent<Effect>();
        loop.AddRoot(std::move(root));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            loop.Step(1 / 60.f);
    }
    float Alpha() const { return effect->cover->color.a; }

    engine::FrameLoop loop;
    ViewNode* cover = nullptr;
    Effect* effect = nullptr;
};

TEST_F(EffectTest, RunEffectLaysAWhiteUnnamedOverlayOnTheNode) {
    effect->RunEffect("Images/reel_cover_on");
    ASSERT_EQ(cover->ChildCount(), 1u);
    ViewNode* overlay = cover->Child(0);
    EXPECT_EQ(overlay->Name(), "Node");
    EXPECT_EQ(effect->cover, overlay->GetComponent<engine::ImageView>());
    EXPECT_EQ(effect->cover->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(effect->isRunningEffect);
    EXPECT_EQ(effect->timer, 0);
}

TEST_F(EffectTest, GlowRisesToFullAtOneSecondFallsBackAndIsRemovedAfterTwo) {
    effect->RunEffect("Images/reel_cover_on");
    // A NodeRef turns false once its node is destroyed, which a plain pointer could not show at
    // the end of the test.
    engine::NodeRef overlay = cover->Child(0);
    struct Point {
        int frame;
        float alpha;
    };
    // Alpha equals the elapsed seconds up to 1, then 2 minus them, and never drops below 0.1.
    // Frame 3 is 0.05 s and reads 0.1; frame 110 is 1.8333 s and reads 0.1667.
    const Point curve[] = {{1, 0.1f},  {3, 0.1f},  {30, 0.5f},        {45, 0.75f},
                           {60, 1.0f}, {90, 0.5f}, {110, 0.1666667f}, {118, 0.1f}};
    int at = 0;
    for (const Point& p : curve) {
        Frames(p.frame - at);
        at = p.frame;
        ASSERT_TRUE(effect->isRunningEffect) << p.frame;
        EXPECT_NEAR(Alpha(), p.alpha, 1e-4f) << p.frame;
        EXPECT_EQ(effect->cover->color.r, 1);
    }
    Frames(124 - at);
    EXPECT_FALSE(effect->isRunningEffect);
    EXPECT_EQ(effect->cover, nullptr);
    EXPECT_EQ(effect->timer, 0);
    EXPECT_EQ(cover->ChildCount(), 0u);
    EXPECT_FALSE(overlay);
}

TEST_F(EffectTest, TimesStretchesTheRunningTime) {
    effect->times = 2;
    effect->RunEffect("Images/reel_cover_on");
    // 200 frames are 3.33 s, short of the 4 s that two times gives; the 45 more below reach 4.08
    // s.
    Frames(200);
    EXPECT_TRUE(effect->isRunningEffect);
    EXPECT_NEAR(Alpha(), 0.1f, 1e-6f);  // past the glow itself, held at the floor
    Frames(45);
    EXPECT_FALSE(effect->isRunningEffect);
}

TEST_F(EffectTest, StopEffectInsideAFrameRemovesEveryChildAtOnce) {
    // Added before any glow, so it takes index 0 and the first glow is found at index 1.
    cover->AddChild(ViewNode::Make("left_over"));
    effect->RunEffect("Images/reel_cover_on");
    Frames(10);
    effect->RunEffect("Images/reel_cover_on");  // a second glow over the first
    ASSERT_EQ(cover->ChildCount(), 3u);
    engine::NodeRef first = cover->Child(1);

    bool emptyInFrame = false;
    // The count is read inside the frame, straight after the call, so a removal put off to the
    // frame's end would fail here.
    loop.Post([&] {
        effect->StopEffect();
        emptyInFrame = cover->ChildCount() == 0;
    });
    Frames(1);
    EXPECT_TRUE(emptyInFrame);
    EXPECT_FALSE(first);
    EXPECT_FALSE(effect->isRunningEffect);
    EXPECT_EQ(effect->cover, nullptr);

    effect->RunEffect("Images/reel_cover_on");  // and it can glow again
    Frames(30);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
}
