/*
 * Steps Animating on a bare view node at a fixed 60 frames per second and checks the scale,
 * position, rotation, fill and alpha it leaves, along with its public state and speed fields. A
 * Stage holds the frame loop and counts frames; the behaviour tests put a component on its node,
 * start one or more kinds, run to a frame number and look. Edge cases run as parameterised tests
 * from one table, while two smaller tables are looped over inside a single test. The expected
 * frame numbers follow from delay plus duration, times 60.
 */
#include "Assets/Scripts/Animating.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/TextView.h"
#include "platform/engine/ViewNode.h"

using engine::Vec3;
using engine::ViewNode;
using velmora::Animating;

namespace {

// Durations turn into frame counts through this step: 0.5 s is 30 frames, 0.25 s is 15. Where a
// time is a whole number of frames, float rounding can shift the end by one, so checks near it
// need a little slack.
constexpr float kDt = 1 / 60.f;

// One node under a root of its own loop, so its components get Start, Update and routines.
struct Stage {
    // Takes over the root in the constructor, and node hangs below that root, so node must not be
    // used once the stage is gone.
    engine::FrameLoop loop;
    ViewNode* node = nullptr;
    // Counted from the creation of the stage, not from the last start of an animation.
    int frame = 0;

    Stage() {
        auto root = ViewNode::Make("_canvas");
        node = root->AddChild(ViewNode::Make("target"));
        loop.AddRoot(std::move(root));
    }
    // Adds a component on each call. A test that wants to go on with the same one must keep the
    // reference; a second call puts a second Animating on the node.
    Animating& Tween() { return *node->AddComponent<Animating>(); }
    // lastFrame is an absolute count: RunTo(75) after RunTo(60) steps 15 frames, and a number
    // already reached steps none. RunTo(0) on a new stage therefore shows what a start sets before
    // any update.
    void RunTo(int lastFrame) {
        while (frame < lastFrame) {
            loop.Step(kDt);
            ++frame;
        }
    }
    float Scale() const { return node->localScale.x; }
};

}  // namespace

// GoogleTest builds a new fixture for each test, so the stage starts at frame 0 with an untouched
// node.
class AnimatingTest : public ::testing::Test {
  protected:
    Stage stage;
};

TEST(AnimatingStepToward, LandsOnTheTargetWithinOneStepAndOtherwiseMovesByTheStep) {
    struct Case {
        float c, t, s, want;
    };
    // The fractions 0.25, 0.5 and 0.75 are exact in binary, so exact comparison works. From 0.9
    // the remaining 0.1 is less than the step of 0.25, and the result must be the target itself,
    // not 1.15.
    const Case scalar[] = {
        {0, 1, 0.25f, 0.25f}, {1, 0, 0.25f, 0.75f}, {0.9f, 1, 0.25f, 1},  {1, 1, 0, 1},
        {0, -3, 5, -3},       {0, 1, INFINITY, 1},  {0, 1, -0.5f, -0.5f},  // a negative step moves
                                                                           // away, as fade-out's
                                                                           // signed speed may
    };
    for (const Case& k : scalar)
        EXPECT_EQ(Animating::StepToward(k.c, k.t, k.s), k.want) << k.c << " -> " << k.t;

    // The distance is 5, so a step of 1 covers a fifth of each component: 3/5 and 4/5. The
    // parentheses around the expected Vec3 keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(Animating::StepToward(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 1), (Vec3{0.6f, 0.8f, 0}));
    EXPECT_EQ(Animating::StepToward(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 5), (Vec3{3, 4, 0}));
    // With no distance there is no direction, and dividing by the length would give NaN; even a
    // negative step has to return the target here.
    EXPECT_EQ(Animating::StepToward(Vec3{1, 1, 1}, Vec3{1, 1, 1}, -1), (Vec3{1, 1, 1}));
    EXPECT_EQ(Animating::StepToward(Vec3{0, 0, 0}, Vec3{0, 2, 0}, -1), (Vec3{0, -1, 0}));
    // An infinite step must land by comparison with the distance, since scaling the direction by
    // infinity would turn the zero components into NaN.
    EXPECT_EQ(Animating::StepToward(Vec3{0, 0, 0}, Vec3{0, 2, 0}, INFINITY), (Vec3{0, 2, 0}));
}

// Each case prepares a node, starts one or more kinds, then acts or checks at given frames.
namespace {
using At = std::function<void(ViewNode&, Animating&)>;
struct KindCase {
    std::string name;
    // May be empty, in which case the node keeps its defaults; the runner tests for that. start
    // has no such test and must be set.
    std::function<void(ViewNode&)> prepare;
    std::function<void(Animating&)> start;
    // An entry at frame 0 runs right after start, before any update. Entries out of order would
    // run late, because the stage cannot step back.
    std::vector<std::pair<int, At>> at;  // frame after which to run, ascending
};

std::vector<KindCase> KindCases() {
    using Case = KindCase;
    // The returned function outlives this call, so it holds alpha and fill by value.
    auto withImage = [](float alpha, float fill) {
        return [=](ViewNode& n) {
            auto* img = n.AddComponent<engine::ImageView>();
            img->color = {0.2f, 0.4f, 0.6f, alpha};
            img->fillAmount = fill;
        };
    };
    std::vector<Case> cases = {
        {"popup from 0 peaks at 1.2 after about 0.43 s and settles on exactly 1",
         [](ViewNode& n) {
             n.localScale = {0, 0, 0};
         },
         [](Animating& a) { a.Popup(0, 1, 1.2f); },
         {{0,
           [](ViewNode&, Animating& a) {
               // The way from 0 up to 1.2 and back to 1 is 1.4 long; at 2.8 per second it takes
               // half a second.
               EXPECT_FLOAT_EQ(a.maxSpeed, 2.8f);
               EXPECT_EQ(a.state_popup, 1);
           }},
          {25,
           [](ViewNode& n, Animating& a) {
               // One frame adds 2.8 / 60, about 0.0467, so 25 frames reach 1.167 and the 26th
               // lands on the peak.
               EXPECT_LT(n.localScale.x, 1.2f);
               EXPECT_EQ(a.state_popup, 1);
           }},
          {26,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(n.localScale.x, 1.2f);
               EXPECT_EQ(a.state_popup, -1);
           }},
          {30, [](ViewNode& n, Animating&) { EXPECT_GT(n.localScale.x, 1); }},
          {31,
           [](ViewNode& n, Animating& a) {
               // Four frames back from 1.2 leave about 1.013, and the fifth lands on the base.
               // What was left of the step at the peak is not carried over, hence frame 31 and not
               // 30.
               EXPECT_EQ(n.localScale.x, 1);
               EXPECT_EQ(a.state_popup, 0);
           }},
          {90,
           [](ViewNode& n, Animating&) {
               EXPECT_EQ(n.localScale.x, 1);
               EXPECT_EQ(n.localScale.y, 1);
               EXPECT_EQ(n.localScale.z, 1);
           }}}},
        {"popup whose peak is below its base peaks at the base, at 4 per second",
         [](ViewNode& n) {
             n.localScale = {1, 1, 1};
         },
         [](Animating& a) { a.Popup(0.5f, 2, 1); },
         {{0,
           [](ViewNode&, Animating& a) {
               // The peak given, 1, is below the base, 2, so the base replaces it. The way is then
               // 2 up and 0 back, which in half a second makes 4 per second.
               EXPECT_EQ(a.maxScale, 2);
               EXPECT_EQ(a.maxSpeed, 4);
               EXPECT_EQ(a.state_popup, 0);
           }},
          {29, [](ViewNode& n, Animating&) { EXPECT_EQ(n.localScale.x, 1); }},
          {38,
           [](ViewNode& n, Animating& a) {
               // The delay ends near frame 30, and each frame adds about 0.067. Eight or nine
               // steps give 1.53 or 1.6, so the bounds hold even if rounding moves the start by a
               // frame.
               EXPECT_GT(n.localScale.x, 1.4f);
               EXPECT_LT(n.localScale.x, 2);
               EXPECT_EQ(a.state_popup, 1);
           }},
          {60,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(n.localScale.x, 2);
               EXPECT_EQ(a.state_popup, 0);
           }}}},
        {"scale-to 0 over 0.5 s falls 2 per second and is exactly 0 at 0.5 s",
         nullptr,
         [](Animating& a) { a.ScaleTo(0.5f, 0, 0); },
         {{15,
           [](ViewNode& n, Animating& a) {
               EXPECT_NEAR(n.localScale.x, 0.5f, 1e-5f);
               EXPECT_EQ(a.state_scaleto, 1);
           }},
          {30,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(n.localScale.x, 0);
               EXPECT_EQ(a.state_scaleto, 0);
           }}}},
        {"a delayed scale-to lets a running popup go on, then stops it and takes over",
         [](ViewNode& n) {
             n.localScale = {0.5f, 0.5f, 0.5f};
         },
         [](Animating& a) { a.Popup(0, 1, 1.2f).ScaleTo(0.5f, 0, 0.2f); },
         {{11,
           [](ViewNode& n, Animating& a) {
               // The delay of 0.2 s is 12 frames, so at frame 11 the popup alone has moved the
               // scale, to about 1.013.
               EXPECT_EQ(a.state_popup, 1);
               EXPECT_EQ(a.state_scaleto, 0);
               EXPECT_NEAR(n.localScale.x, 0.5f + 11 * 2.8f * kDt, 1e-5f);
           }},
          {14,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(a.state_popup, 0);
               EXPECT_EQ(a.state_scaleto, 1);
               // Had the popup gone on, the scale would be past the 1.06 it has after 12 steps;
               // staying below shows that scale-to now drives it.
               EXPECT_LT(n.localScale.x, 0.5f + 12 * 2.8f * kDt);
           }},
          {200,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(n.localScale.x, 0);
               EXPECT_EQ(a.state_popup, 0);
           }}}},
        {"move by nothing ends on its first frame and leaves the position",
         [](ViewNode& n) {
             n.localPosition = {7, -3, 0};
         },
         [](Animating& a) {
             // Even without a distance the move goes through its routine: frame 1 only sets the
             // state, and the update of frame 2 ends it.
             a.MoveBy(0.5f, {0, 0, 0}, 0);
         },
         {{1, [](ViewNode&, Animating& a) { EXPECT_EQ(a.state_move, 1); }},
          {2,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(a.state_move, 0);
               EXPECT_EQ(n.localPosition, (Vec3{7, -3, 0}));
           }}}},
        {"fade-out of anything but \"Image\" on a node without text fades nothing",
         withImage(0.8f, 1),
         [](Animating& a) {
             // Static, because the component holds this address after the lambda has returned.
             static engine::TextView elsewhere;
             a.text = &elsewhere;  // a stale reference is overwritten
             a.FadeOut(0.5f, "image", 0);
         },
         {{0,
           [](ViewNode&, Animating& a) {
               // The name is compared with its case, so "image" takes the text path. The node has
               // no TextView, the lookup gives null, and neither a fade nor its delay timer is
               // started.
               EXPECT_EQ(a.text, nullptr);
               EXPECT_EQ(a.state_fadeout, 0);
               EXPECT_EQ(a.timer_fadeout_text_delay, 0);
           }},
          {60, [](ViewNode& n,
                  Animating&) { EXPECT_EQ(n.GetComponent<engine::ImageView>()->color.a, 0.8f); }}}},
        {"fade-to the alpha it already has ends on the first frame",
         withImage(0.5f, 1),
         [](Animating& a) { a.FadeTo(1, 0.5f, "Image", 0); },
         {{0,
           [](ViewNode&, Animating& a) {
               // Equal alphas give a speed of 0. The kind still enters its running state, so the
               // first update must end it by seeing the target reached; otherwise it would run
               // forever.
               EXPECT_EQ(a.fadeSpeed, 0);
               EXPECT_EQ(a.state_fadeto, 1);
           }},
          {1,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(a.state_fadeto, 0);
               EXPECT_EQ(n.GetComponent<engine::ImageView>()->color.a, 0.5f);
           }}}},
        {"fill-to above 1 fills to 1",
         withImage(1, 0),
         [](Animating& a) { a.FillTo(1, 1.7f, 0); },
         {{0, [](ViewNode&, Animating& a) { EXPECT_EQ(a.fillTarget, 1); }},
          {30,
           [](ViewNode& n, Animating&) {
               // The speed comes from the limited target: 1 per second gives 0.5 after half a
               // second, where 1.7 would give 0.85.
               EXPECT_NEAR(n.GetComponent<engine::ImageView>()->fillAmount, 0.5f, 1e-5f);
           }},
          {62,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(n.GetComponent<engine::ImageView>()->fillAmount, 1);
               EXPECT_EQ(a.state_fillto, 0);
           }}}},
        {"rotate by 90 from -30 reads the start as 330 and turns to 420",
         [](ViewNode& n) { n.rotationZ = -30; },
         [](Animating& a) { a.RotateBy(1, 90, 0); },
         {{1,
           [](ViewNode& n, Animating& a) {
               // The start angle is read in the range from 0 to 360, so -30 becomes 330 and the
               // target 330 + 90. Frame 1 only sets this up; the node itself has not turned yet.
               EXPECT_EQ(a.baseDegree, 330);
               EXPECT_EQ(a.targetDegree, 420);
               EXPECT_EQ(a.state_rotateby, 1);
               EXPECT_EQ(n.rotationZ, -30);
           }},
          {31, [](ViewNode& n, Animating&) { EXPECT_NEAR(n.rotationZ, 375, 1e-3f); }},
          {70,
           [](ViewNode& n, Animating& a) {
               // rotationZ keeps the unwrapped 420, while EulerZ brings it back to 60. A finished
               // rotation rests at state -1, unlike the kinds that return to 0.
               EXPECT_EQ(n.rotationZ, 420);
               EXPECT_NEAR(n.EulerZ(), 60, 1e-3f);
               EXPECT_EQ(a.state_rotateby, -1);
               EXPECT_EQ(a.angle_timer, 0);
           }}}},
        {"stop during a popup's delay does not cancel it",
         nullptr,
         [](Animating& a) { a.Popup(1, 1, 1.2f); },
         {{30, [](ViewNode&, Animating& a) { a.Stop(); }},
          {59,
           [](ViewNode& n, Animating& a) {
               // The popup is still waiting at frame 59, so the Stop at frame 30 has changed
               // nothing so far; the check at 63 shows that the delay then ran out as usual.
               EXPECT_EQ(a.state_popup, 0);
               EXPECT_EQ(n.localScale.x, 1);
           }},
          {63,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(a.state_popup, 1);
               EXPECT_GT(n.localScale.x, 1);
           }}}},
        {"duration 0 lands on the target on the first frame",
         withImage(1, 1),
         [](Animating& a) {
             a.ScaleTo(0, 0.3f, 0).FadeOut(0, "Image", 0).MoveTo(0, {5, 6, 0}, 0);
         },
         {{1,
           [](ViewNode& n, Animating& a) {
               EXPECT_EQ(n.localScale.x, 0.3f);
               EXPECT_EQ(n.GetComponent<engine::ImageView>()->color.a, 0);
               EXPECT_EQ(a.state_scaleto + a.state_fadeout, 0);
               EXPECT_EQ(a.state_move, 1);  // its Wait resumed after this frame's update
           }},
          {2,
           [](ViewNode& n, Animating&) {
               EXPECT_EQ(n.localPosition, (Vec3{5, 6, 0}));
           }}}},
        {"rotation of duration 0 jumps to its end and finishes at once",
         nullptr,
         [](Animating& a) { a.RotateBy(0, 45, 0); },
         {{2,
           [](ViewNode& n, Animating& a) {
               // As with a move, frame 1 starts the rotation and frame 2 applies it, so the jump
               // is complete only here.
               EXPECT_EQ(n.rotationZ, 45);
               EXPECT_EQ(a.state_rotateby, -1);
           }}}},
    };

    return cases;
}

// "popup from 0 peaks at 1.2" -> "PopupFrom0PeaksAt12": the case's words as a test name.
std::string CaseName(const ::testing::TestParamInfo<KindCase>& info) {
    std::string out;
    bool upper = true;
    for (char ch : info.param.name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            // Only a space asks for a capital; other signs are dropped, so "scale-to" becomes
            // "Scaleto". A pending capital survives them, which lets the quote before "Image" pass
            // without losing it.
            upper = upper || ch == ' ';
            continue;
        }
        // The cast matters because the character functions are undefined for negative char values.
        // Digits come through toupper unchanged and use up the pending capital.
        out += upper ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return out;
}

class AnimatingKindCase : public ::testing::TestWithParam<KindCase> {};

}  // namespace

TEST_P(AnimatingKindCase, BehavesAsDescribed) {
    const KindCase& c = GetParam();
    Stage stage;
    // Runs before the component is added, so the views and the transform are in place when start
    // reads them.
    if (c.prepare) c.prepare(*stage.node);
    Animating& a = stage.Tween();
    c.start(a);
    for (const auto& [frame, act] : c.at) {
        stage.RunTo(frame);
        act(*stage.node, a);
    }
}

// ValuesIn copies the cases, so the temporary vector may go. Names must be unique within the
// suite, so two descriptions must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(EdgeCases, AnimatingKindCase, ::testing::ValuesIn(KindCases()), CaseName);

TEST_F(AnimatingTest, OperationsChainOnTheSameComponent) {
    Animating& a = stage.Tween();
    // The node has neither an image nor a text, so the fill and fade calls also have to cope with
    // a missing view and still return the component.
    Animating& back = a.Popup(0, 1, 1.2f)
                          .ScaleTo(1, 0, 1)
                          .MoveBy(1, {1, 0, 0}, 0)
                          .MoveTo(1, {2, 0, 0}, 0)
                          .FillTo(1, 0, 0)
                          .FadeOut(1, "Text", 0)
                          .FadeTo(1, 0, "Image", 0)
                          .RotateBy(1, 10, 0)
                          .Stop();
    EXPECT_EQ(&back, &a);
}

TEST_F(AnimatingTest, PopupWritesTheScaleBeforeScaleToInTheSameFrame) {
    Animating& a = stage.Tween();
    a.Popup(0, 1, 1.2f).ScaleTo(1, 0, 0);  // scale-to speed 1 from scale 1
    stage.RunTo(1);
    // Without a delay scale-to leaves the popup running, and both act in one frame: 1 rises to
    // about 1.0467, then falls by 1/60 to 1.03. Scale-to alone would give 0.983.
    float popped = Animating::StepToward(1, 1.2f, 2.8f * kDt);
    EXPECT_EQ(stage.Scale(), Animating::StepToward(popped, 0, kDt));
    EXPECT_EQ(stage.node->localScale.z, stage.Scale());
}

TEST_F(AnimatingTest, BigWinTextPopsUpThenScalesOutOnASecondComponent) {
    stage.node->localScale = {0, 0, 0};
    stage.Tween().Popup(0, 1, 1.2f);
    stage.RunTo(60);
    // Stops the test here on failure, since the numbers below assume a scale-out that starts from
    // exactly 1.
    ASSERT_EQ(stage.Scale(), 1);

    Animating& out = stage.Tween();
    out.ScaleTo(0.5f, 0, 0);
    // Fifteen frames after the second start, half of its 30; frame 95 then leaves five to spare.
    stage.RunTo(75);
    EXPECT_NEAR(stage.Scale(), 0.5f, 1e-5f);  // the first component, idle, does not interfere
    stage.RunTo(95);
    EXPECT_EQ(stage.Scale(), 0);
}

TEST_F(AnimatingTest, MoveTravelsAStraightLineAtConstantSpeedAfterItsDelay) {
    Animating& a = stage.Tween();
    a.MoveTo(0.5f, {30, 40, 0}, 0.25f);  // 50 units in 0.5 s
    EXPECT_FLOAT_EQ(a.moveSpeed, 100);
    stage.RunTo(14);
    EXPECT_EQ(a.state_move, 0);
    EXPECT_EQ(stage.node->localPosition, (Vec3{0, 0, 0}));

    stage.RunTo(16);  // the wait has ended by now and the move has begun
    // The step measured next means nothing unless the move is under way, so a failure ends the
    // test.
    ASSERT_EQ(a.state_move, 1);
    Vec3 before = stage.node->localPosition;
    stage.RunTo(17);
    Vec3 step = stage.node->localPosition - before;
    EXPECT_NEAR(step.Magnitude(), 100 * kDt, 1e-4f);
    EXPECT_NEAR(step.x * 40 - step.y * 30, 0, 1e-4f);  // along the line to the target

    stage.RunTo(60);  // ends within 1e-5 of the target, not necessarily on it
    EXPECT_LT((stage.node->localPosition - Vec3{30, 40, 0}).Magnitude(), 1e-5f);
    EXPECT_EQ(a.state_move, 0);
}

TEST_F(AnimatingTest, MoveByIsRelativeToThePositionAtCallTime) {
    stage.node->localPosition = {10, 10, 0};
    Animating& a = stage.Tween();
    a.MoveBy(0.5f, {-10, 0, 5}, 0);
    // (10, 10, 0) plus (-10, 0, 5), fixed at the call. The speed is fixed there too: a length of
    // about 11.18 in 0.5 s is 22.36 per second.
    EXPECT_EQ(a.moveTarget, (Vec3{0, 10, 5}));
    stage.node->localPosition = {0, 10, 20};  // a later change moves neither target nor speed
    stage.RunTo(30);
    // The node was put 15 away from the target. Frame 1 only starts the move, so 29 of the 30
    // frames travel, about 10.8 units, leaving some 4.2.
    EXPECT_NEAR((stage.node->localPosition - Vec3{0, 10, 5}).Magnitude(),
                15 - a.moveSpeed * 29 * kDt, 1e-3f);
    stage.RunTo(120);
    EXPECT_LT((stage.node->localPosition - Vec3{0, 10, 5}).Magnitude(), 1e-5f);
    EXPECT_EQ(a.state_move, 0);
}

TEST_F(AnimatingTest, DelayedTextFadeOutEnablesTheTextAndKeepsItsColour) {
    auto* text = stage.node->AddComponent<engine::TextView>();
    text->color = {0.1f, 0.2f, 0.3f, 0.6f};
    text->enabled = false;
    Animating& a = stage.Tween();
    a.FadeOut(0.5f, "Text", 0.25f);
    // The speed comes from the alpha at the call, 0.6 in 0.5 s, and is set although the fade still
    // waits.
    EXPECT_FLOAT_EQ(a.fadeSpeed, 1.2f);

    stage.RunTo(14);
    EXPECT_FALSE(text->enabled);
    EXPECT_EQ(text->color.a, 0.6f);

    stage.RunTo(16);
    // State 2 marks a fade on the text; a fade on the image uses 1.
    EXPECT_EQ(a.state_fadeout, 2);
    EXPECT_TRUE(text->enabled);
    EXPECT_LT(text->color.a, 0.6f);

    stage.RunTo(60);
    EXPECT_EQ(text->color, (engine::Color{0.1f, 0.2f, 0.3f, 0}));
    EXPECT_EQ(a.state_fadeout, 0);
}

TEST_F(AnimatingTest, FadeToRisesOrFallsTowardItsTargetAtTheSameSpeed) {
    auto* image = stage.node->AddComponent<engine::ImageView>();
    image->color.a = 0.2f;
    Animating& a = stage.Tween();
    a.FadeTo(0.5f, 0.8f, "Image", 0);
    // Half of the duration, so half of the way from 0.2 to 0.8.
    stage.RunTo(15);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-5f);
    stage.RunTo(40);
    EXPECT_EQ(image->color.a, 0.8f);
    EXPECT_EQ(a.state_fadeto, 0);

    a.FadeTo(0.5f, 0.2f, "Image", 0);  // falling: the speed is stored negative
    EXPECT_LT(a.fadeSpeed, 0);
    stage.RunTo(80);
    EXPECT_EQ(image->color.a, 0.2f);
}

TEST_F(AnimatingTest, CallingAgainWhileRunningReplacesTheTargetAndKeepsRunning) {
    Animating& a = stage.Tween();
    a.ScaleTo(1, 0, 0);
    stage.RunTo(30);
    a.ScaleTo(0.5f, 2, 0);
    // The second call finds the scale at about 0.5 and turns it round without passing through the
    // idle state.
    EXPECT_EQ(a.state_scaleto, 1);
    stage.RunTo(120);
    EXPECT_EQ(stage.Scale(), 2);
}

TEST_F(AnimatingTest, StopHaltsEveryRunningKindWhereItIs) {
    stage.node->AddComponent<engine::ImageView>();
    Animating& a = stage.Tween();
    a.ScaleTo(1, 0, 0).FadeTo(1, 0, "Image", 0).MoveTo(1, {60, 0, 0}, 0).RotateBy(1, 90, 0);
    stage.RunTo(20);
    a.Stop();
    float scale = stage.Scale();
    Vec3 pos = stage.node->localPosition;
    float rot = stage.node->rotationZ;
    stage.RunTo(40);
    EXPECT_EQ(stage.Scale(), scale);
    EXPECT_EQ(stage.node->localPosition, pos);
    EXPECT_EQ(stage.node->rotationZ, rot);
    // Guards the comparisons above: the scale had not yet arrived at 0 and the move had already
    // begun, so standing still is due to Stop and not to a finished or unstarted animation.
    EXPECT_GT(scale, 0);
    EXPECT_GT(pos.x, 0);
}

// A delay of 0.24 s runs out in frame 15 at 60 frames per second (14.4 frames).
TEST(AnimatingDelays, EachDelayedKindStartsOnTheFrameItsTimerRunsOutAndAdvancesAtOnce) {
    struct Case {
        std::string name;
        std::function<void(Animating&)> start;
        std::function<int(const Animating&)> state;
        // The state expected while the kind runs: 2 for fades on the text, 1 for the rest of the
        // table.
        int running;
        std::function<float(const ViewNode&)> value;
        // The resting value. For the popup it equals the starting scale of 1, so only the check in
        // frame 15 shows that it moved.
        float target;
    };
    auto imageAlpha = [](const ViewNode& n) {
        return n.GetComponent<engine::ImageView>()->color.a;
    };
    auto textAlpha = [](const ViewNode& n) { return n.GetComponent<engine::TextView>()->color.a; };
    const std::vector<Case> cases = {
        {"popup", [](Animating& a) { a.Popup(0.24f, 1, 1.2f); },
         [](const Animating& a) { return a.state_popup; }, 1,
         [](const ViewNode& n) { return n.localScale.x; }, 1},
        {"scale-to", [](Animating& a) { a.ScaleTo(0.5f, 0.2f, 0.24f); },
         [](const Animating& a) { return a.state_scaleto; }, 1,
         [](const ViewNode& n) { return n.localScale.x; }, 0.2f},
        {"fill-to", [](Animating& a) { a.FillTo(0.5f, 0.25f, 0.24f); },
         [](const Animating& a) { return a.state_fillto; }, 1,
         [](const ViewNode& n) { return n.GetComponent<engine::ImageView>()->fillAmount; }, 0.25f},
        {"fade-out image", [](Animating& a) { a.FadeOut(0.5f, "Image", 0.24f); },
         [](const Animating& a) { return a.state_fadeout; }, 1, imageAlpha, 0},
        {"fade-out text", [](Animating& a) { a.FadeOut(0.5f, "Text", 0.24f); },
         [](const Animating& a) { return a.state_fadeout; }, 2, textAlpha, 0},
        {"fade-to image", [](Animating& a) { a.FadeTo(0.5f, 0.3f, "Image", 0.24f); },
         [](const Animating& a) { return a.state_fadeto; }, 1, imageAlpha, 0.3f},
        {"fade-to text", [](Animating& a) { a.FadeTo(0.5f, 0.3f, "Text", 0.24f); },
         [](const Animating& a) { return a.state_fadeto; }, 2, textAlpha, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        // Both views are added for every row, so image and text fades find their target in the
        // same setup.
        stage.node->AddComponent<engine::ImageView>();
        stage.node->AddComponent<engine::TextView>();
        Animating& a = stage.Tween();
        c.start(a);
        const float before = c.value(*stage.node);

        // 0.24 s lies between two frame ends, so rounding in the timer cannot move the start: at
        // frame 14 only 0.233 s have passed, at frame 15 already 0.25 s.
        stage.RunTo(14);
        EXPECT_EQ(c.state(a), 0);
        EXPECT_EQ(c.value(*stage.node), before);

        stage.RunTo(15);
        EXPECT_EQ(c.state(a), c.running);
        // A changed value in the very frame of the start shows that the update goes on to advance
        // the kind once its timer has run out, and does not wait for the next frame.
        EXPECT_NE(c.value(*stage.node), before);

        stage.RunTo(120);
        EXPECT_EQ(c.state(a), 0);
        EXPECT_EQ(c.value(*stage.node), c.target);
    }
}

TEST(AnimatingKinds, AReferenceClearedWhileRunningEndsItsKindOnTheNextFrame) {
    struct Case {
        std::string name;
        std::function<void(Animating&)> start;
        // Clears only the component's reference; the view stays on the node, so its values can
        // still be read afterwards.
        std::function<void(Animating&)> clear;
        std::function<int(const Animating&)> state;
    };
    const std::vector<Case> cases = {
        {"fill-to", [](Animating& a) { a.FillTo(1, 0, 0); },
         [](Animating& a) { a.image = nullptr; },
         [](const Animating& a) { return a.state_fillto; }},
        {"fade-out image", [](Animating& a) { a.FadeOut(1, "Image", 0); },
         [](Animating& a) { a.image = nullptr; },
         [](const Animating& a) { return a.state_fadeout; }},
        {"fade-to text", [](Animating& a) { a.FadeTo(1, 0, "Text", 0); },
         [](Animating& a) { a.text = nullptr; }, [](const Animating& a) { return a.state_fadeto; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        auto* image = stage.node->AddComponent<engine::ImageView>();
        auto* text = stage.node->AddComponent<engine::TextView>();
        Animating& a = stage.Tween();
        c.start(a);
        stage.RunTo(10);
        // The kind must be running here, otherwise the state of 0 expected after the clearing
        // would prove nothing.
        ASSERT_NE(c.state(a), 0);
        // All three values are kept, whichever kind runs, so a last write to either view in the
        // ending frame would be noticed.
        const float fill = image->fillAmount, imageAlpha = image->color.a,
                    textAlpha = text->color.a;

        c.clear(a);
        // A single frame: the update has to see the null reference and return to idle at once,
        // without going through it.
        stage.RunTo(11);
        EXPECT_EQ(c.state(a), 0);
        EXPECT_EQ(image->fillAmount, fill);
        EXPECT_EQ(image->color.a, imageAlpha);
        EXPECT_EQ(text->color.a, textAlpha);
    }
}
