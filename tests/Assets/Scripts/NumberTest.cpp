/*
 * Runs a number display frame by frame and checks its text, the sound of each step and the
 * callback on arrival. The fixture puts the text view and the number on one node and counts sounds
 * and arrivals, so a test sets a target, steps frames and compares counters. At 60 frames a second
 * one step takes six frames, and the frame counts below rest on that.
 */
#include "Assets/Scripts/Number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Assets/Scripts/GameFace.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/TextView.h"
#include "platform/engine/ViewNode.h"

using engine::ViewNode;
using velmora::Number;

class NumberTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto root = ViewNode::Make("_canvas");
        ViewNode* node = root->AddChild(ViewNode::Make("credit"));
        text = node->AddComponent<engine::TextView>();
        // Added after the text view, which the first test expects it to have found on the same
        // node.
        number = node->AddComponent<Number>();
        number->SetAudio([this] { ++sounds; });
        loop.AddRoot(std::move(root));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            loop.Step(1 / 60.f);
    }
    std::function<void()> CountEnds() {
        return [this] { ++ends; };
    }

    engine::FrameLoop loop;
    engine::TextView* text = nullptr;
    Number* number = nullptr;
    int sounds = 0;
    int ends = 0;
};

TEST_F(NumberTest, FindsTheTextOfItsNodeAndShowsNumbersGrouped) {
    EXPECT_EQ(number->_text, text);
    number->SetNumber(1234567);
    EXPECT_EQ(text->text, "1,234,567");
    EXPECT_EQ(number->_current, 1234567);
    EXPECT_EQ(number->_number, 1234567);
    Frames(60);
    EXPECT_EQ(sounds, 0);
}

TEST_F(NumberTest, CountUpTakesTheStepsOfItsDistance) {
    struct Case {
        int64_t from, distance;
        int steps;
    };
    // Distance 10 goes by ones, while 5000 takes only 48 steps, so the stride grows with the
    // distance.
    const Case cases[] = {{0, 10, 10}, {300, 80, 22}, {0, 1000, 36}, {12, 5000, 48}, {5, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        number->SetNumber(c.from);
        // Cases share one Number, so the timer is cleared to give the first step its six full
        // frames.
        number->timer = 0;
        sounds = ends = 0;
        int64_t target = c.from + c.distance;
        number->SetNumberWithAnimation(target, CountEnds());

        // Stops one step short of the target: for 10 steps that is 54 frames and 9 sounds.
        Frames(6 * (c.steps - 1));
        EXPECT_EQ(sounds, c.steps - 1);
        EXPECT_EQ(ends, 0);
        EXPECT_LT(number->_current, target);
        EXPECT_TRUE(number->IsCounting());

        Frames(6);
        EXPECT_EQ(sounds, c.steps);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(number->_current, target);
        EXPECT_EQ(text->text, velmora::GameFace::FormatN0(target));
        EXPECT_FALSE(number->IsCounting());

        Frames(60);  // arrived: no further step, sound or notification
        EXPECT_EQ(sounds, c.steps);
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(NumberTest, StepsComeEverySixthFrameEachWithASound) {
    number->SetNumber(5);
    number->SetNumberWithAnimation(7, CountEnds());
    // The first step waits out a whole interval and does not come with the call.
    Frames(5);
    EXPECT_EQ(number->_current, 5);
    EXPECT_EQ(sounds, 0);
    Frames(1);
    EXPECT_EQ(number->_current, 6);
    EXPECT_EQ(text->text, "6");
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(ends, 0);
    Frames(6);
    EXPECT_EQ(number->_current, 7);
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(ends, 1);
}

TEST_F(NumberTest, SmallerOrEqualTargetShowsAtOnceAndNeverNotifies) {
    number->SetNumber(500);
    number->SetNumberWithAnimation(120, CountEnds());
    EXPECT_EQ(number->_current, 120);
    EXPECT_EQ(text->text, "120");
    number->SetNumberWithAnimation(120, CountEnds());
    Frames(120);
    EXPECT_EQ(text->text, "120");
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(ends, 0);
}

TEST_F(NumberTest, NotificationMayStartTheNextCountUp) {
    // The callback sets a new target and callback from within the old one's call. Number must not
    // clear its stored callback after that call, or the second arrival would go unreported.
    number->SetNumberWithAnimation(2, [this] {
        ++ends;
        number->SetNumberWithAnimation(4, CountEnds());
    });
    Frames(12);
    EXPECT_EQ(ends, 1);
    Frames(12);
    EXPECT_EQ(number->_current, 4);
    EXPECT_EQ(ends, 2);
}

TEST_F(NumberTest, SetNumberOverARunningCountStopsItWithoutNotifying) {
    number->SetNumberWithAnimation(1000, CountEnds());
    // 30 frames are 5 steps, far from the 36 that a distance of 1000 takes.
    Frames(30);
    ASSERT_TRUE(number->IsCounting());
    number->SetNumber(1500);
    EXPECT_EQ(text->text, "1,500");
    Frames(120);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(number->_current, 1500);
}

TEST_F(NumberTest, PendingCallbackIsHandedOverOnlyWhileCounting) {
    EXPECT_FALSE(number->TakePendingCallback());

    // Taking the callback moves the duty to notify to the caller: the count runs on in silence,
    // and ends rises only when pending is called.
    number->SetNumberWithAnimation(40, CountEnds());
    auto pending = number->TakePendingCallback();
    ASSERT_TRUE(pending);
    EXPECT_FALSE(number->TakePendingCallback());  // handed over once
    Frames(600);
    EXPECT_EQ(ends, 0);  // the count went on but no longer owns the notification
    pending();
    EXPECT_EQ(ends, 1);

    // From 40 to 50 is ten steps, exactly 60 frames, so ends goes from 1 to 2.
    number->SetNumberWithAnimation(50, CountEnds());
    Frames(60);
    ASSERT_EQ(ends, 2);
    EXPECT_FALSE(number->TakePendingCallback());  // arrived: nothing is pending
}

TEST_F(NumberTest, RaisingTheTargetMidCountKeepsCountingAndNotifiesOnlyTheNewCallback) {
    int firstEnds = 0;
    number->SetNumberWithAnimation(20, [&firstEnds] { ++firstEnds; });
    Frames(12);
    // Two steps of 3 have been made.
    ASSERT_EQ(number->_current, 6);

    number->SetNumberWithAnimation(30, CountEnds());
    EXPECT_EQ(number->_current, 6);  // no jump: the count goes on from where it is
    Frames(600);
    EXPECT_EQ(number->_current, 30);
    // The new callback replaces the first, which is dropped without being called.
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(ends, 1);
}
