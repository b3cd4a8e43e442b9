#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"

using namespace engine;

TEST(FrameLoop, EachLoopKeepsItsOwnClockAndItsOwnDeferredDestroys) {
    FrameLoop a, b;
    ViewNode* rootA = a.AddRoot(ViewNode::Make("a"));
    ViewNode* rootB = b.AddRoot(ViewNode::Make("b"));
    ViewNode* child = rootA->AddChild(ViewNode::Make("child"));
    a.Step(0.5f);
    a.Step(0.5f);
    b.Step(0.25f);
    EXPECT_EQ(FrameTime(child).frameCount, 2);
    EXPECT_DOUBLE_EQ(FrameTime(child).time, 1.0);
    EXPECT_EQ(FrameTime(rootB).frameCount, 1);
    EXPECT_EQ(FrameTime(a.Overlay()).frameCount, 2);

    NodeRef ref(child);
    child->Destroy();
    b.Step(0.25f);  // another loop's frame end leaves it alone
    EXPECT_TRUE(ref);
    a.Step(0.5f);
    EXPECT_FALSE(ref);

    // A tree in no loop has no frame end to wait for: its clock stands still and a destroy acts.
    auto loose = ViewNode::Make("loose");
    ViewNode* leaf = loose->AddChild(ViewNode::Make("leaf"));
    EXPECT_EQ(FrameTime(leaf).frameCount, 0);
    NodeRef leafRef(leaf);
    leaf->Destroy();
    EXPECT_FALSE(leafRef);
    EXPECT_EQ(loose->ChildCount(), 0u);
}
