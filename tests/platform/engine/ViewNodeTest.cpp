/*
 * Checks a tree of ViewNodes, partly alone and partly driven by a FrameLoop: child order,
 * destruction, activity and lookup by path. Parents own their children through the pointers moved
 * into AddChild, while the tests keep the raw pointers it returns. Counter components record how
 * often the loop starts and updates them, and their onUpdate hook lets a test change the tree in
 * the middle of a walk. Siblings are updated in child order, and several tests rely on that.
 */
#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"

using namespace engine;

namespace {
struct Counter : Component {
    int updates = 0, starts = 0;
    std::function<void(Counter&)> onUpdate;
    void Start() override { ++starts; }
    void Update(float) override {
        ++updates;
        // The hook runs after the increment, so it already sees the current update in updates.
        if (onUpdate) onUpdate(*this);
    }
};
}  // namespace

TEST(ViewNode, AttachingKeepsLocalValuesAndOrder) {
    auto parent = ViewNode::Make("p");
    auto child = ViewNode::Make();
    child->localPosition = {3, 4, 0};
    child->localScale = {2, 2, 1};
    child->rotationZ = -30;
    // Ownership moves into the parent here; afterwards the node is reached only through the
    // returned pointer.
    ViewNode* c = parent->AddChild(std::move(child));
    ViewNode* d = parent->AddChild(ViewNode::Make("d"));
    EXPECT_EQ(c->Name(), "Node");
    EXPECT_EQ(c->localPosition, (Vec3{3, 4, 0}));
    // The angle was set to -30, and EulerZ reports it wrapped into the positive range: 360 - 30 =
    // 330.
    EXPECT_FLOAT_EQ(c->EulerZ(), 330);
    d->SetAsFirstSibling();
    EXPECT_EQ(parent->Child(0), d);
    d->SetAsLastSibling();
    EXPECT_EQ(parent->Child(1), d);
}

TEST(ViewNode, DestroyTakesEffectAtTheEndOfTheFrame) {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    ViewNode* a = root->AddChild(ViewNode::Make("a"));
    ViewNode* b = root->AddChild(ViewNode::Make("b"));
    auto* ca = a->AddComponent<Counter>();
    int bUpdates = 0;
    b->AddComponent<Counter>()->onUpdate = [&](Counter&) { ++bUpdates; };
    // The reference turns false once its node is gone, so it can be tested after the step, when
    // the raw pointer b may no longer be used.
    NodeRef refB = b;
    // a destroys b while the tree is walked; b is still updated in that frame, then gone.
    ca->onUpdate = [&](Counter&) {
        if (refB) refB->Destroy();
    };
    loop.Step(1 / 60.f);
    // One update proves that Destroy left b in the walk; the checks after it prove that b was gone
    // when Step returned.
    EXPECT_EQ(bUpdates, 1);
    EXPECT_FALSE(refB);
    EXPECT_EQ(root->ChildCount(), 1u);
}

TEST(ViewNode, DestroyImmediateDuringTheWalkIsSafeAndSkipsTheNode) {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    ViewNode* a = root->AddChild(ViewNode::Make("a"));
    ViewNode* b = root->AddChild(ViewNode::Make("b"));
    a->AddComponent<Counter>()->onUpdate = [&](Counter& self) { self.node()->DestroyImmediate(); };
    // When b updates, a has already removed itself and b has moved to index 0, so b removes its
    // own node here. Had the walk lost its place after the first removal, b would still be a child
    // at the end.
    b->AddComponent<Counter>()->onUpdate = [&](Counter&) { root->Child(0)->DestroyImmediate(); };
    loop.Step(1 / 60.f);
    EXPECT_EQ(root->ChildCount(), 0u);
}

TEST(ViewNode, ComponentsStartOnceBeforeTheirFirstUpdateAndOnlyWhenActive) {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    ViewNode* n = root->AddChild(ViewNode::Make());
    // The node is switched off before the component is added, so the first step must neither start
    // nor update it.
    n->SetActive(false);
    auto* c = n->AddComponent<Counter>();
    loop.Step(1 / 60.f);
    EXPECT_EQ(c->starts, 0);
    n->SetActive(true);
    loop.Step(1 / 60.f);
    loop.Step(1 / 60.f);
    EXPECT_EQ(c->starts, 1);
    // Three steps ran, but only the last two found the node active.
    EXPECT_EQ(c->updates, 2);
}

// The frame loop trusts each node's cached active-in-hierarchy flag, so every way of changing an
// ancestor must reach the deepest node at once.
TEST(ViewNode, ParentSwitchedOffMidFrameStopsItsSubtreeInThatFrame) {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    ViewNode* first = root->AddChild(ViewNode::Make("first"));
    ViewNode* panel = root->AddChild(ViewNode::Make("panel"));
    ViewNode* deep = panel->AddChild(ViewNode::Make("a"))->AddChild(ViewNode::Make("b"));
    auto* deepCounter = deep->AddComponent<Counter>();
    first->AddComponent<Counter>()->onUpdate = [&](Counter& self) {
        // The count is raised before the hook runs, so 2 means the second step. The node first
        // comes before panel among root's children, so the switch happens before the walk gets to
        // deep.
        if (self.updates == 2) panel->SetActive(false);
    };
    loop.Step(1 / 60.f);
    EXPECT_EQ(deepCounter->updates, 1);
    loop.Step(1 / 60.f);  // switched off before the walk reaches it
    EXPECT_EQ(deepCounter->updates, 1);
    EXPECT_FALSE(deep->ActiveInHierarchy());
    // Only the inherited state changed: deep's own switch stays on, which is why reactivating
    // panel alone brings it back.
    EXPECT_TRUE(deep->ActiveSelf());
    panel->SetActive(true);
    loop.Step(1 / 60.f);
    EXPECT_EQ(deepCounter->updates, 2);
    EXPECT_TRUE(deep->ActiveInHierarchy());
}

TEST(ViewNode, ReattachedSubtreeTakesItsNewParentsState) {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    ViewNode* off = root->AddChild(ViewNode::Make("off"));
    ViewNode* on = root->AddChild(ViewNode::Make("on"));
    off->SetActive(false);
    // The subtree is built under a switched-off parent, so leaf starts out inactive although its
    // own switch was never touched.
    ViewNode* sub = off->AddChild(ViewNode::Make("sub"));
    ViewNode* leaf = sub->AddChild(ViewNode::Make("leaf"));
    auto* c = leaf->AddComponent<Counter>();
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    sub->SetParent(on);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    loop.Step(1 / 60.f);
    EXPECT_EQ(c->updates, 1);
    auto held = sub->Detach();  // a lone subtree counts as switched on
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    // The detached subtree is owned by held until this move, and takes the state of off as soon as
    // it is attached.
    off->AddChild(std::move(held));
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    for (auto& child : off->DetachChildren())
        on->AddChild(std::move(child));
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    on->SetActive(false);
    sub->SetAsFirstSibling();  // reordering under a switched-off parent keeps it off
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    loop.Step(1 / 60.f);
    // The count is still 1 because the only other step ran after on was switched off.
    EXPECT_EQ(c->updates, 1);
}

TEST(ViewNode, NodeMadeActiveUnderAnInactiveParentWaitsForTheParent) {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    ViewNode* parent = root->AddChild(ViewNode::Make("parent"));
    ViewNode* child = parent->AddChild(ViewNode::Make("child"));
    ViewNode* grandchild = child->AddChild(ViewNode::Make("grandchild"));
    auto* c = grandchild->AddComponent<Counter>();
    child->SetActive(false);
    parent->SetActive(false);
    // The child's own switch is on again, but its parent is still off, and the grandchild needs
    // every ancestor on.
    child->SetActive(true);
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    loop.Step(1 / 60.f);
    EXPECT_EQ(c->starts, 0);
    parent->SetActive(true);
    EXPECT_TRUE(grandchild->ActiveInHierarchy());
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);  // the child's own switch still holds it off
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    child->SetActive(true);
    loop.Step(1 / 60.f);
    // The first step found the parent off, so this last one accounts for the single update.
    EXPECT_EQ(c->updates, 1);
}

TEST(ViewNode, FindPathByNameAndIndex) {
    FrameLoop loop;
    ViewNode* canvas = loop.AddRoot(ViewNode::Make("_canvas"));
    ViewNode* view = canvas->AddChild(ViewNode::Make("GameView"));
    view->AddChild(ViewNode::Make("a"));
    ViewNode* b = view->AddChild(ViewNode::Make("b"));
    // A segment with # is a zero-based child index: a is #0 and b is #1. An index past the end,
    // like an unknown name, gives nullptr.
    EXPECT_EQ(loop.FindPath("_canvas/GameView/#1"), b);
    EXPECT_EQ(loop.FindPath("_canvas/GameView/b"), b);
    EXPECT_EQ(loop.FindPath("_canvas/GameView/#7"), nullptr);
    EXPECT_EQ(loop.FindPath("_canvas/nothing"), nullptr);
}
