/*
 * Keeps the screen tree consistent as nodes are attached, moved, switched and destroyed. A node's
 * parent pointer and its place in the parent's child list change together, and each such change
 * refreshes the cached active flag down the subtree. Destruction marks the whole subtree first,
 * which empties the weak references to it, and frees memory afterwards, at once or through the
 * frame loop.
 */
#include "ViewNode.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "FrameLoop.h"

namespace engine {

// A null or already destroyed node gives an empty reference, even while that node's OnDestroy
// calls are still running.
NodeRef::NodeRef(ViewNode* node) {
    if (node && !node->IsDestroyed()) alive_ = node->self_;
}

ViewNode::ViewNode(std::string name)
    : name_(std::move(name)), self_(std::make_shared<ViewNode*>(this)) {}

ViewNode::~ViewNode() {
    MarkDestroyed();
    // Components before children: a component's OnDestroy may still look at its subtree.
    components_.clear();
    children_.clear();
}

ViewNode* ViewNode::AddChild(std::unique_ptr<ViewNode> child) {
    return InsertChild(children_.size(), std::move(child));
}

ViewNode* ViewNode::InsertChild(size_t index, std::unique_ptr<ViewNode> child) {
    assert(child && !child->parent_);
    child->parent_ = this;
    // An index past the end appends, so 9 in a list of 3 becomes 3.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
    children_[index]->RefreshActiveInHierarchy();
    return children_[index].get();
}

std::unique_ptr<ViewNode> ViewNode::Detach() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    // Ownership moves out before the erase; erasing a slot that still held the node would delete
    // it.
    std::unique_ptr<ViewNode> me = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    RefreshActiveInHierarchy();
    return me;
}

std::vector<std::unique_ptr<ViewNode>> ViewNode::DetachChildren() {
    std::vector<std::unique_ptr<ViewNode>> out = std::move(children_);
    children_.clear();
    for (auto& c : out) {
        c->parent_ = nullptr;
        c->RefreshActiveInHierarchy();
    }
    return out;
}

// The same parent is a no-op that keeps the sibling order; a new parent gets the node as its last
// child.
void ViewNode::SetParent(ViewNode* parent) {
    if (parent == parent_) return;
    auto me = Detach();
    assert(me && "SetParent needs a node that belongs to a parent; use AddChild otherwise");
    parent->AddChild(std::move(me));
}

ViewNode* ViewNode::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

size_t ViewNode::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return i;
    return 0;
}

void ViewNode::SetAsFirstSibling() {
    if (!parent_) return;
    // Detach() clears parent_, so the parent is remembered first.
    ViewNode* p = parent_;
    p->InsertChild(0, Detach());
}

void ViewNode::SetAsLastSibling() {
    if (!parent_) return;
    ViewNode* p = parent_;
    p->AddChild(Detach());
}

float ViewNode::EulerZ() const {
    // fmod keeps the sign: -450 gives -90, and adding 360 makes it 270.
    float a = std::fmod(rotationZ, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle such as -1e-9 rounds to exactly 360 in float when 360 is added; this
    // brings it back to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

void ViewNode::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    RefreshActiveInHierarchy();
}

// Only a subtree whose flag changes is walked, so switching a large panel costs its size once and
// a switch that changes nothing costs nothing.
void ViewNode::RefreshActiveInHierarchy() {
    bool now = active_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    // Stored before the walk down, because each child reads its parent's flag.
    activeInHierarchy_ = now;
    for (auto& c : children_)
        c->RefreshActiveInHierarchy();
}

void ViewNode::AttachComponent(std::unique_ptr<Component> c) {
    // The node is set and the component listed before Awake, so Awake can already reach its node
    // and siblings.
    c->node_ = this;
    components_.push_back(std::move(c));
    components_.back()->Awake();
}

void ViewNode::MarkDestroyed() {
    if (destroyed_) return;
    // Set before the callbacks, so an OnDestroy that destroys this node again returns early.
    destroyed_ = true;
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        c->OnDestroy();
    }
    *self_ = nullptr;
    // Dropping the one lasting owner expires every NodeRef to this node. It happens after the
    // OnDestroy calls, during which older references still resolve.
    self_.reset();
    for (auto& child : children_)
        child->MarkDestroyed();
}

FrameLoop* ViewNode::Loop() const {
    const ViewNode* n = this;
    while (n->parent_)
        n = n->parent_;
    return n->loop_;
}

void ViewNode::Destroy() {
    if (destroyed_ || destroyPending_) return;
    FrameLoop* loop = Loop();
    if (!loop) return DestroyImmediate();  // no frame will end for a tree outside every loop
    destroyPending_ = true;
    loop->pendingDestroy_.emplace_back(this);
}

void ViewNode::DestroyImmediate() {
    if (destroyed_) return;
    // Looked up before Detach(), since afterwards the climb would stop at this node and miss the
    // loop on the root.
    FrameLoop* loop = Loop();
    std::unique_ptr<ViewNode> me = Detach();
    MarkDestroyed();
    // While the tree is walked the memory stays until the frame's end; nodes without a parent are
    // owned elsewhere (a caller's unique_ptr) and only marked.
    if (me) {
        if (loop && loop->walkDepth_ > 0)
            loop->graveyard_.push_back(std::move(me));
        else
            me.reset();
    }
}

}  // namespace engine
