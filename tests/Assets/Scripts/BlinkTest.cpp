/*
 * Checks the pulsing overlay that a blink lays over a button. The fixture builds one button
 * carrying an image, a click counter and the blink, gives the tree to a frame loop and steps it by
 * hand at 60 frames a second, so that time is a count of frames. Tests call the blink directly or
 * press the button through the loop's pointer, then read the overlay's alpha. The alpha is read
 * only after StartBlink, which sets the cover.
 */
#include "Assets/Scripts/Blink.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/ButtonView.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/ViewNode.h"

using engine::ViewNode;
using velmora::Blink;

// A free-credits button: image and button, with the blink beside them on the same node.
class BlinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto root = ViewNode::Make("_canvas");
        button = root->AddChild(ViewNode::Make("free"));
        button->localPosition = {100, -200, 0};
        auto* image = button->AddComponent<engine::ImageView>();
        buttonView = button->AddComponent<engine::ButtonView>();
        buttonView->targetGraphic = image;
        buttonView->AddListener([this] { ++clicks; });
        blink = button->AddComponent<Blink>();
        // The loop takes over the tree here, so the raw pointers above hold only as long as the
        // loop does.
        loop.AddRoot(std::move(root));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            loop.Step(1 / 60.f);
    }
    float Alpha() const { return blink->cover->color.a; }

    engine::FrameLoop loop;
    ViewNode* button = nullptr;
    engine::ButtonView* buttonView = nullptr;
    Blink* blink = nullptr;
    int clicks = 0;
};

TEST_F(BlinkTest, StartBlinkLaysOneInvisibleOverlayAndASecondCallDoesNothing) {
    blink->StartBlink("Images/bt_free_fire");
    ASSERT_EQ(button->ChildCount(), 1u);
    engine::ImageView* first = blink->cover;
    EXPECT_EQ(first, button->Child(0)->GetComponent<engine::ImageView>());
    // White with alpha 0: the overlay exists at once but stays unseen until a later frame sets its
    // alpha.
    EXPECT_EQ(first->color, (engine::Color{1, 1, 1, 0}));
    EXPECT_TRUE(blink->isBlinking);

    blink->StartBlink("Images/bt_free_fire");
    EXPECT_EQ(button->ChildCount(), 1u);
    EXPECT_EQ(blink->cover, first);
}

TEST_F(BlinkTest, AlphaFollowsATriangleWaveOfTheClockNotOfTheStart) {
    Frames(20);  // started late: still in step with the clock
    blink->StartBlink("Images/bt_free_fire");
    struct Point {
        int frame;  // since the application started
        float alpha;
    };
    // The alpha is 2t folded at 1, rising for 30 frames and falling for 30. Frame 21 gives 2 * 21
    // / 60 = 0.7; frame 96 gives 3.2, which is 1.2 into its period of 2, so 0.8. Counted from
    // StartBlink, frame 21 would give only about 0.03.
    const Point wave[] = {{21, 0.7f}, {30, 1}, {45, 0.5f}, {60, 0}, {75, 0.5f}, {96, 0.8f}};
    int at = 20;
    for (const Point& p : wave) {
        Frames(p.frame - at);
        at = p.frame;
        EXPECT_NEAR(Alpha(), p.alpha, 1e-4f) << p.frame;
    }
}

TEST_F(BlinkTest, PauseHidesTheOverlayUntilResumed) {
    blink->PauseBlink();  // not blinking yet: nothing to pause
    EXPECT_FALSE(blink->isPaused);

    blink->StartBlink("Images/bt_free_fire");
    Frames(30);
    ASSERT_GT(Alpha(), 0.9f);
    blink->PauseBlink();
    EXPECT_TRUE(blink->isPaused);
    EXPECT_EQ(Alpha(), 0);
    // Frame 45, where the running wave would stand at 0.5, so a zero here shows that the pause
    // holds.
    Frames(15);
    EXPECT_EQ(Alpha(), 0);

    blink->ResumeBlink();
    EXPECT_FALSE(blink->isPaused);
    Frames(1);  // frame 46: 2t = 1.5333
    EXPECT_NEAR(Alpha(), 1 - (1.5333333f - 1), 1e-4f);
}

TEST_F(BlinkTest, PressingTheButtonHidesTheOverlayAndReleasingUnpausesIt) {
    blink->StartBlink("Images/bt_free_fire");
    Frames(30);
    loop.PointerDown({100, -200});
    Frames(1);
    EXPECT_TRUE(blink->isPaused);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_TRUE(buttonView->IsPressed());  // the button on the same node still hears the press
    Frames(10);
    EXPECT_EQ(Alpha(), 0);

    loop.PointerUp({100, -200});
    // This is frame 42, where 2t = 1.4 puts the wave at 0.6, well away from zero.
    Frames(1);
    EXPECT_FALSE(blink->isPaused);
    EXPECT_GT(Alpha(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BlinkTest, ReleaseUnpausesEvenAPausedBlinkAndPauseHoldsUntilThen) {
    blink->StartBlink("Images/bt_free_fire");
    blink->PauseBlink();  // as the game does while no bonus is due
    loop.PointerDown({100, -200});
    Frames(1);
    EXPECT_TRUE(blink->isPaused);
    loop.PointerUp({100, -200});
    Frames(1);
    EXPECT_FALSE(blink->isPaused);
}

TEST_F(BlinkTest, StartingAgainAfterBlinkingWasClearedReplacesTheOverlay) {
    blink->StartBlink("Images/bt_free_fire");
    // A reference that turns false once its node is gone; a raw pointer could not be tested after
    // the replacement.
    engine::NodeRef first = button->Child(0);
    // Clearing the flag leaves the old overlay in place, so the next start has to remove it or the
    // button would have two.
    blink->isBlinking = false;

    blink->StartBlink("Images/bt_free_fire");
    EXPECT_FALSE(first);
    ASSERT_EQ(button->ChildCount(), 1u);
    EXPECT_EQ(blink->cover, button->Child(0)->GetComponent<engine::ImageView>());
    EXPECT_TRUE(blink->isBlinking);
}
