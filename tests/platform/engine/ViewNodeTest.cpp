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
    ViewNode* c = parent->AddChild(std::move(child));
    ViewNode* d = parent->AddChild(ViewNode::Make("d"));
    EXPECT_EQ(c->Name(), "Node");
    EXPECT_EQ(c->localPosition, (Vec3{3, 4, 0}));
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
    NodeRef refB = b;
    // a destroys b while the tree is walked; b is still updated in that frame, then gone.
    ca->onUpdate = [&](Counter&) {
        if (refB) refB->Destroy();
    };
    loop.Step(1 / 60.f);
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
    b->AddComponent<Counter>()->onUpdate = [&](Counter&) { root->Child(0)->DestroyImmediate(); };
    loop.Step(1 / 60.f);
    EXPECT_EQ(root->ChildCount(), 0u);
}

TEST(ViewNode, ComponentsStartOnceBeforeTheirFirstUpdateAndOnlyWhenActive) {
    FrameLoop loop;
    ViewNode* root = loop.AddRoot(ViewNode::Make("root"));
    ViewNode* n = root->AddChild(ViewNode::Make());
    n->active = false;
    auto* c = n->AddComponent<Counter>();
    loop.Step(1 / 60.f);
    EXPECT_EQ(c->starts, 0);
    n->active = true;
    loop.Step(1 / 60.f);
    loop.Step(1 / 60.f);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 2);
}

TEST(ViewNode, FindPathByNameAndIndex) {
    FrameLoop loop;
    ViewNode* canvas = loop.AddRoot(ViewNode::Make("_canvas"));
    ViewNode* view = canvas->AddChild(ViewNode::Make("GameView"));
    view->AddChild(ViewNode::Make("a"));
    ViewNode* b = view->AddChild(ViewNode::Make("b"));
    EXPECT_EQ(loop.FindPath("_canvas/GameView/#1"), b);
    EXPECT_EQ(loop.FindPath("_canvas/GameView/b"), b);
    EXPECT_EQ(loop.FindPath("_canvas/GameView/#7"), nullptr);
    EXPECT_EQ(loop.FindPath("_canvas/nothing"), nullptr);
}
