/*
 * Drives one reel cell's flash by hand-stepped frames and checks the cell's scale, its children
 * and the item's flags and timer. The fixture builds a cell that already holds one child, and the
 * tests start or stop the effect, step the loop and read the state back. Time moves only through
 * those steps, so the end of a flash can be pinned to a single frame.
 */
#include "Assets/Scripts/Item.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ViewNode.h"

namespace velmora {
namespace {

using engine::ViewNode;

class ItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Resources::SetRoot(std::string(VELMORA_SOURCE_DIR) + "/resources");
        auto* root = loop.AddRoot(ViewNode::Make("root"));
        cell = root->AddChild(ViewNode::Make("Reel_0_3"));
        // A child that is already there shows that the glow goes first.
        cell->AddChild(ViewNode::Make("Other"));
        item = cell->AddComponent<Item>();
        item->SetIndex(3);
        item->SetType(3);
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i)
            loop.Step(dt);
    }
    // Looks the child up anew on each call, so null means that the cell has no glow at this
    // moment.
    ViewNode* Glow() const { return cell->FindChild("Effect"); }
    // The scale must be exactly 1, so ending a flash has to reset it and may not leave a rounding
    // residue of the pulse.
    void ExpectQuiet() const {
        EXPECT_FALSE(item->isRunningEffect);
        EXPECT_EQ(Glow(), nullptr);
        EXPECT_EQ(cell->ChildCount(), 1u);
        EXPECT_EQ(cell->localScale, (engine::Vec3{1, 1, 1}));
    }

    engine::FrameLoop loop;
    ViewNode* cell = nullptr;
    Item* item = nullptr;
};

TEST_F(ItemTest, RunEffectPutsTransparentGlowFirstAtItsOwnSize) {
    item->RunEffect();

    ASSERT_EQ(cell->ChildCount(), 2u);
    ViewNode* glow = cell->Child(0);
    EXPECT_EQ(glow->Name(), "Effect");
    auto* image = glow->GetComponent<engine::ImageView>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->path, "Images/item_3_on");
    EXPECT_EQ(glow->size,
              (engine::Vec2{float(image->sprite->width), float(image->sprite->height)}));
    EXPECT_EQ(image->color, (engine::Color{1, 1, 1, 0}));
    EXPECT_TRUE(item->isRunningEffect);
    EXPECT_FALSE(item->isStopRequested);
    EXPECT_EQ(item->timerEffect, 0);
}

TEST_F(ItemTest, BlankCellNeverFlashes) {
    item->SetType(0);
    item->RunEffect();
    Frames(20, 1 / 60.f);
    // Stopping an item that never began to flash must change nothing either.
    item->StopEffect();
    ExpectQuiet();
}

// After elapsed seconds the wave stands at p, rising from 0 to 1 in 0.3 s and falling back in the
// next 0.3 s. At 0.45 s it is 0.15 s past the peak, so p = 1 - 0.15 / 0.3 = 0.5.
struct PulseCase {
    float elapsed;
    float p;
};

class ItemPulseTest : public ItemTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(ItemPulseTest, SwellsAndGlowsWithTriangleWave) {
    item->RunEffect();
    // One long step instead of many frames, so the pulse has to follow the time passed and not the
    // number of frames.
    loop.Step(GetParam().elapsed);

    float p = GetParam().p;
    EXPECT_NEAR(cell->localScale.x, 1 + 0.05f * p, 1e-5);
    EXPECT_NEAR(cell->localScale.y, 1 + 0.05f * p, 1e-5);
    EXPECT_EQ(cell->localScale.z, 1);
    EXPECT_NEAR(Glow()->GetComponent<engine::ImageView>()->color.a, p, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Pulse, ItemPulseTest,
                         ::testing::Values(PulseCase{0.15f, 0.5f}, PulseCase{0.3f, 1},
                                           PulseCase{0.45f, 0.5f}, PulseCase{0.6f, 0},
                                           PulseCase{0.75f, 0.5f}, PulseCase{0.9f, 1},
                                           PulseCase{1.35f, 0.5f}),
                         [](const auto& info) {
                             // Adding 0.5 before the cut to int rounds to the nearest, as a float
                             // product may fall just below the whole millisecond.
                             return "After" +
                                    std::to_string(int(info.param.elapsed * 1000 + 0.5f)) + "ms";
                         });

TEST_F(ItemTest, StopEffectTwiceEndsAtOnce) {
    item->RunEffect();
    // 9 frames are 0.15 s, half way up the wave, so the scale is near 1.025 and the stop has
    // something to undo.
    Frames(9, 1 / 60.f);
    ASSERT_GT(cell->localScale.x, 1);

    item->StopEffect();
    // The first call only asks for an end; the second ends the flash inside the call, with no
    // frame in between.
    item->StopEffect();

    ExpectQuiet();
    EXPECT_EQ(item->timerEffect, 0);
    EXPECT_EQ(cell->Child(0)->Name(), "Other");
    Frames(5, 1 / 60.f);
    ExpectQuiet();
}

TEST_F(ItemTest, StopEffectOnceEndsAfterSixPulseHalves) {
    // 1/16 s is exact in binary: 28 frames make 1.75 s, 29 make 1.8125 s.
    item->RunEffect();
    item->StopEffect();
    // Six halves of 0.3 s make 1.8 s. Frame 29 passes that mark and the flash still runs; it ends
    // on frame 30.
    Frames(29, 1 / 16.f);
    EXPECT_TRUE(item->isRunningEffect);
    EXPECT_NE(Glow(), nullptr);

    Frames(1, 1 / 16.f);
    ExpectQuiet();
}

TEST_F(ItemTest, StopToldAfterMinimumTimeEndsOnNextFrame) {
    item->RunEffect();
    // 2.5 s is well past the 1.8 s minimum, yet without a request the flash goes on.
    Frames(40, 1 / 16.f);
    ASSERT_TRUE(item->isRunningEffect);

    item->StopEffect();
    EXPECT_TRUE(item->isRunningEffect);
    Frames(1, 1 / 16.f);
    ExpectQuiet();
}

TEST_F(ItemTest, RestartedFlashHasOneGlowAndWaitsForANewStop) {
    item->RunEffect();
    item->StopEffect();
    item->RunEffect();

    EXPECT_EQ(cell->ChildCount(), 2u);
    EXPECT_FALSE(item->isStopRequested);
    // 3 s is longer than the 1.8 s after which the first, now forgotten, stop request would have
    // ended the flash.
    Frames(48, 1 / 16.f);
    EXPECT_TRUE(item->isRunningEffect);
}

}  // namespace
}  // namespace velmora
