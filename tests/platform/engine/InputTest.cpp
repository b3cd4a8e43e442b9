/*
 * Drives pointer input through a real frame loop and checks which button, if any, gets the click.
 * Taps and presses are handed to the loop first and the clicks are checked after the next Step, so
 * each expectation follows a Step. The tests build small trees under the game canvas and the
 * loop's overlay, then tap points chosen to lie inside or outside a rectangle, under a cover or
 * behind a clip. Node rectangles are centred on their position, which the coordinates rely on.
 */
#include <gtest/gtest.h>

#include "platform/engine/ButtonView.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/RectClip.h"
#include "platform/engine/TextView.h"

using namespace engine;

namespace {
// GoogleTest builds a new fixture for each test, so the loop, the tree and the click count start
// afresh. The loop must stay declared before canvas, whose initializer calls into it.
struct Input : ::testing::Test {
    FrameLoop loop;
    ViewNode* canvas = loop.AddRoot(ViewNode::Make("_canvas"));
    int clicks = 0;

    // The position is relative to the parent and marks the button's centre. The listener adds to
    // the fixture's one counter, so with several buttons a test sees only the total.
    ButtonView* MakeButton(ViewNode* parent, Vec2 at, Vec2 size) {
        ViewNode* n = parent->AddChild(ViewNode::Make("button"));
        n->localPosition = {at.x, at.y, 0};
        n->size = size;
        n->AddComponent<ImageView>();
        auto* b = n->AddComponent<ButtonView>();
        b->AddListener([this] { ++clicks; });
        return b;
    }
};
}  // namespace

TEST_F(Input, TapOnAButtonCallsItsHandlerOnce) {
    MakeButton(canvas, {100, 50}, {80, 40});
    // The button spans 60 to 140 across and 30 to 70 up, so this point is off centre but inside;
    // the later tap at 300, 300 is well clear.
    loop.Tap({110, 60});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
    loop.Tap({300, 300});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Input, FullScreenBackdropBlocksEverythingBeneath) {
    MakeButton(canvas, {0, 0}, {80, 40});
    // Added after the button, the backdrop lies above it. It has an image but no ButtonView, which
    // shows that a graphic alone is enough to stop a tap.
    ViewNode* backdrop = canvas->AddChild(ViewNode::Make("Confirm"));
    backdrop->size = {640, 1136};
    backdrop->AddComponent<ImageView>()->color = {0, 0, 0, 0.5f};
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Input, OverlayTakesEveryTouchWhileItShowsSomething) {
    MakeButton(canvas, {0, 0}, {80, 40});
    ViewNode* prompt = loop.Overlay()->AddChild(ViewNode::Make("prompt"));
    prompt->size = {10, 10};
    ViewNode* text = prompt->AddChild(ViewNode::Make("text"));
    text->AddComponent<TextView>()->raycastTarget = false;
    text->localPosition = {300, 300, 0};  // far from the tap: the overlay still takes it
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 0);
    // Once the prompt is inactive the overlay shows nothing, so the same tap reaches the game's
    // button.
    prompt->SetActive(false);
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
}

// A banner strip on the overlay takes the touches on itself and leaves the rest to the game,
// until a full-screen child comes up.
TEST_F(Input, OverlayStripTakesOnlyItsOwnTouches) {
    MakeButton(canvas, {0, 0}, {640, 1136});
    ViewNode* strip = loop.Overlay()->AddChild(ViewNode::Make("strip"));
    strip->AddComponent<OverlayStrip>();
    ViewNode* banner = strip->AddChild(ViewNode::Make("banner"));
    banner->localPosition = {0, -500, 0};
    banner->size = {640, 100};
    int bannerTaps = 0;
    banner->AddComponent<ImageView>();
    banner->AddComponent<ButtonView>()->AddListener([&] { ++bannerTaps; });
    // The game button spans -568 to 568 vertically, so it also lies under the banner at -550 to
    // -450. A tap at -500 therefore tests who wins, not just who is hit.
    struct Case {
        Vec2 at;
        bool modalUp;
        int game, banner;
    } cases[] = {{{0, 0}, false, 1, 0},
                 {{0, -500}, false, 0, 1},
                 {{0, 0}, true, 0, 0},
                 {{0, -500}, true, 0, 0}};
    ViewNode* modal = loop.Overlay()->AddChild(ViewNode::Make("modal"));
    // The text is no raycast target, yet while the modal is active it blocks both the game and the
    // banner, as the last two cases show.
    modal->AddChild(ViewNode::Make("prompt"))->AddComponent<TextView>()->raycastTarget = false;
    for (const Case& c : cases) {
        clicks = bannerTaps = 0;
        modal->SetActive(c.modalUp);
        loop.Tap(c.at);
        loop.Step(1 / 60.f);
        EXPECT_EQ(clicks, c.game) << c.at.y << (c.modalUp ? " modal" : "");
        EXPECT_EQ(bannerTaps, c.banner) << c.at.y << (c.modalUp ? " modal" : "");
    }
}

TEST_F(Input, OverlayNodeThatDrawsNothingLetsTheTapThrough) {
    MakeButton(canvas, {0, 0}, {80, 40});
    // A service waiting to deliver a result keeps an active, empty node on the overlay.
    ViewNode* waiting = loop.Overlay()->AddChild(ViewNode::Make("GameServices"));
    // A full-screen size does not make the node block: nothing active beneath it draws.
    waiting->size = {640, 1136};
    waiting->AddChild(ViewNode::Make("empty"))->AddChild(ViewNode::Make("still empty"));
    ViewNode* hidden = waiting->AddChild(ViewNode::Make("hidden"));
    hidden->AddComponent<ImageView>();
    hidden->SetActive(false);
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
    // With its image active the overlay shows something and takes the tap, so the count stays at
    // 1.
    hidden->SetActive(true);
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Input, PressedButtonShowsItsPressedSpriteUntilRelease) {
    ButtonView* b = MakeButton(canvas, {0, 0}, {80, 40});
    // Four bytes for each of 2 x 2 pixels make the 16 bytes.
    auto pressed = Sprite::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
    b->transition = ButtonView::Transition::SpriteSwap;
    b->spriteState.pressedSprite = pressed;
    // Press and release go into separate frames so that the pressed sprite can be seen between
    // them.
    loop.PointerDown({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(b->targetGraphic->ShownSprite(), pressed.get());
    loop.PointerUp({0, 0});
    loop.Step(1 / 60.f);
    // The image was given no sprite of its own, so going back to normal means null.
    EXPECT_EQ(b->targetGraphic->ShownSprite(), nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Input, ReleaseOutsideTheButtonIsNoClick) {
    MakeButton(canvas, {0, 0}, {80, 40});
    loop.PointerDown({0, 0});
    loop.PointerUp({200, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Input, HitTestFollowsRotationScaleAndClip) {
    ViewNode* window = canvas->AddChild(ViewNode::Make("window"));
    window->size = {100, 100};
    window->AddComponent<RectClip>();
    // The window spans -50 to 50 and the button 30 to 130 vertically. The tap at 70 hits the
    // button's rectangle but not the window's; the one at 40 hits both.
    ButtonView* inside = MakeButton(window, {0, 80}, {40, 100});  // half outside the window
    (void)inside;
    loop.Tap({0, 70});  // outside the clip
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 0);
    loop.Tap({0, 40});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);

    ViewNode* turned = MakeButton(canvas, {300, 0}, {100, 20})->node();
    // Half the length, 50, doubled gives 100 upwards, so 90 is inside. Without the turn the
    // doubled bar would reach only 20 up and the tap would miss.
    turned->rotationZ = 90;
    turned->localScale = {2, 2, 1};
    loop.Tap({300, 90});  // a 100 x 20 bar turned upright and doubled reaches 100 up
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Input, NotInteractableButtonIgnoresClicks) {
    ButtonView* b = MakeButton(canvas, {0, 0}, {80, 40});
    b->SetInteractable(false);
    loop.Tap({0, 0});
    loop.Step(1 / 60.f);
    EXPECT_EQ(clicks, 0);
}
