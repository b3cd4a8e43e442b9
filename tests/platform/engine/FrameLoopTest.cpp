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

namespace {
struct Busy : Component {
    void Update(float) override {}
};
struct WaitsTwoSeconds : Component {
    void Start() override { StartRoutine(Wait()); }
    TimedRoutine Wait() { co_await WaitSeconds{2}; }
};
struct WaitsAFrame : Component {
    void Start() override { StartRoutine(Wait()); }
    TimedRoutine Wait() {
        for (;;)
            co_await NextFrame{};
    }
};
}  // namespace

// What keeps the loop from idling: its own Update (unless it says better), a routine's wait, a
// component still to start; not what never updates, nor the Update of a disabled component or
// an inactive node.
TEST(FrameLoop, IdleForIsTheEarliestWorkOfAnyActiveComponent) {
    struct Case {
        const char* name;
        std::function<void(ViewNode&)> add;
        double idle;
    } cases[] = {
        {"nothing that updates", [](ViewNode& n) { n.AddComponent<Component>(); },
         Component::kIdle},
        {"an Update of its own", [](ViewNode& n) { n.AddComponent<Busy>(); }, 0},
        {"the same, disabled", [](ViewNode& n) { n.AddComponent<Busy>()->enabled = false; },
         Component::kIdle},
        {"the same, on an inactive node",
         [](ViewNode& n) {
             n.AddChild(ViewNode::Make("off"))->AddComponent<Busy>(), n.Child(0)->SetActive(false);
         },
         Component::kIdle},
        {"a timed wait", [](ViewNode& n) { n.AddComponent<WaitsTwoSeconds>(); }, 2},
        {"a wait for every frame", [](ViewNode& n) { n.AddComponent<WaitsAFrame>(); }, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop loop;
        ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
        c.add(*root);
        loop.Step(1 / 60.f);
        loop.Step(1 / 60.f);
        double want = c.idle == 2 ? 2 - 1 / 60.0 : c.idle;  // one frame of the wait has gone
        if (want == Component::kIdle)
            EXPECT_EQ(loop.IdleFor(), want);
        else
            EXPECT_NEAR(loop.IdleFor(), want, 1e-6);
    }
}

TEST(FrameLoop, PendingInputAPostedTaskOrAComponentToStartNeedsTheNextFrame) {
    FrameLoop loop;
    loop.AddRoot(ViewNode::Make("root"))->AddComponent<Component>();
    EXPECT_EQ(loop.IdleFor(), 0);
    loop.Step(1 / 60.f);
    EXPECT_EQ(loop.IdleFor(), Component::kIdle);
    loop.Post([] {});
    EXPECT_EQ(loop.IdleFor(), 0);
    loop.Step(1 / 60.f);
    loop.PointerDown({0, 0});
    EXPECT_EQ(loop.IdleFor(), 0);
    loop.Step(1 / 60.f);
    EXPECT_EQ(loop.IdleFor(), Component::kIdle);
}
