/*
 * Runs coroutine routines on a FrameLoop stepped by hand at 60 frames a second and checks the
 * exact frame on which each wait ends. Recorder's routines suspend on a wait and, once resumed,
 * append the loop's current frame number to resumedAt, so a test reads timing from that list.
 * Nothing moves between calls to Step, which lets a test change flags, activity or the tree at a
 * known frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

struct Recorder : Component {
    std::vector<long> resumedAt;
    TimedRoutine WaitThenMark(double s) {
        co_await WaitSeconds{s};
        resumedAt.push_back(FrameTime(node()).frameCount);
    }
    bool cut = false;
    TimedRoutine WaitOrCut(double s) {
        // The wait gets the address of a member, so setting cut between frames reaches a routine
        // that is already suspended.
        co_await WaitSeconds{s, &cut};
        resumedAt.push_back(FrameTime(node()).frameCount);
    }
    TimedRoutine TwoFrames() {
        co_await NextFrame{};
        resumedAt.push_back(FrameTime(node()).frameCount);
        co_await NextFrame{};
        resumedAt.push_back(FrameTime(node()).frameCount);
    }
    void Update(float) override {
        // Asking for zero seconds from inside frame 5 shows that even an elapsed wait does not
        // resume in the frame that started it.
        if (startInUpdate && FrameTime(node()).frameCount == 5) StartRoutine(WaitThenMark(0));
    }
    bool startInUpdate = false;
};

struct Routines : ::testing::Test {
    // Declaration order matters: root is made by loop, and rec is attached to root.
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    Recorder* rec = root->AddComponent<Recorder>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            loop.Step(1 / 60.f);
    }
};

}  // namespace

TEST_F(Routines, WaitResumesOnTheFrameItsTimeIsReachedDespiteFloatSteps) {
    struct Case {
        double seconds;
        // The expected frame is the time in sixtieths, rounded up: 0.03 * 13 is 0.39 s, or 23.4
        // steps, so the routine resumes on frame 24.
        long frame;
    } cases[] = {{1.5, 90}, {0.3, 18}, {0.03 * 13, 24}, {2.1, 126}, {1.0 / 60, 1}};
    for (const Case& c : cases) {
        // A fresh loop for each case makes frame numbers count from the start of that wait.
        FrameLoop l;
        auto* r = l.AddRoot(ViewNode::Make("r"))->AddComponent<Recorder>();
        r->StartRoutine(r->WaitThenMark(c.seconds));
        for (int i = 0; i < 200; ++i)
            l.Step(1 / 60.f);
        ASSERT_EQ(r->resumedAt.size(), 1u) << c.seconds;
        EXPECT_EQ(r->resumedAt[0], c.frame) << c.seconds;
    }
}

TEST_F(Routines, RoutineStartedInsideAFrameWaitsAtLeastUntilTheNextOne) {
    rec->startInUpdate = true;
    Run(10);
    ASSERT_EQ(rec->resumedAt.size(), 1u);
    EXPECT_EQ(rec->resumedAt[0], 6);
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    rec->StartRoutine(rec->TwoFrames());
    Run(5);
    EXPECT_EQ(rec->resumedAt, (std::vector<long>{1, 2}));
    EXPECT_EQ(rec->RoutineCount(), 0u);
}

TEST_F(Routines, RoutineDiesWithItsNodeAndIsNeverResumed) {
    ViewNode* child = root->AddChild(ViewNode::Make("child"));
    auto* r = child->AddComponent<Recorder>();
    r->StartRoutine(r->WaitThenMark(0.1));
    child->Destroy();
    Run(30);
    EXPECT_EQ(root->ChildCount(), 0u);
    EXPECT_TRUE(rec->resumedAt.empty());
}

TEST_F(Routines, RoutinesOfInactiveNodesWait) {
    rec->StartRoutine(rec->WaitThenMark(0.05));
    root->SetActive(false);
    // The wait needs only three frames, so an empty list after ten shows that inactivity held it.
    Run(10);
    EXPECT_TRUE(rec->resumedAt.empty());
    root->SetActive(true);
    Run(4);
    EXPECT_EQ(rec->resumedAt.size(), 1u);
}

TEST_F(Routines, ACutShortFlagEndsASecondsWaitInTheFirstFrameThatFindsItSet) {
    rec->StartRoutine(rec->WaitOrCut(10));
    Run(5);
    EXPECT_TRUE(rec->resumedAt.empty());
    rec->cut = true;
    Run(1);
    ASSERT_EQ(rec->resumedAt.size(), 1u);
    EXPECT_EQ(rec->resumedAt[0], 6);
    // Unset, the wait is an ordinary one.
    rec->cut = false;
    rec->StartRoutine(rec->WaitOrCut(0.5));
    // Half a second is 30 frames: 29 must leave the count at one, and the next adds the second
    // mark.
    Run(29);
    EXPECT_EQ(rec->resumedAt.size(), 1u);
    Run(1);
    EXPECT_EQ(rec->resumedAt.size(), 2u);
}
