/*
 * Runs the frames of a set of root trees and of a separate overlay that is hit tested before them.
 * Pointer events and posted tasks only queue up until Step, which advances the time, handles the
 * queues, updates the components it collected and ticks their routines, then flushes destroys,
 * shades the strips and refreshes the focus. A walk stays open all through this, so graveyard_ is
 * not emptied while walk_ still holds raw pointers. IdleFor tells how long it will be until a step
 * has work.
 */
#include "FrameLoop.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ImageView.h"
#include "RectClip.h"
#include "TextView.h"
#include "Time.h"

namespace engine {

namespace {

// Climbs from n to the nearest node with a component that takes the input, so a touch on a picture
// inside a button can reach the button.
ViewNode* HandlerOf(ViewNode* n, bool click) {
    for (; n; n = n->Parent())
        for (auto& c : n->Components())
            if (click ? c->TakesClick() : c->TakesPointer()) return n;
    return nullptr;
}

bool Inside(const ViewNode& n, Vec2 local) {
    return std::fabs(local.x) <= n.size.x * 0.5f && std::fabs(local.y) <= n.size.y * 0.5f;
}

// Something the player can see: an active image or text at n or below it. A service's node that
// only waits to deliver a result draws nothing and must not eat a touch meant for the game.
bool DrawsSomething(const ViewNode& n) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return false;
    // Alpha is not looked at: an enabled but fully transparent image counts as drawn.
    for (auto& c : n.Components())
        if (c->enabled &&
            (dynamic_cast<const ImageView*>(c.get()) || dynamic_cast<const TextView*>(c.get())))
            return true;
    for (size_t i = 0; i < n.ChildCount(); ++i)
        if (DrawsSomething(*n.Child(i))) return true;
    return false;
}

// The share of what lies behind them that the open modals under n let through.
void ModalClearance(const ViewNode& n, float& clear) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    // Dims multiply: two open modals at alpha 0.6 leave 0.4 * 0.4 = 0.16.
    if (n.GetComponent<ModalDim>())
        if (auto* dim = n.GetComponent<ImageView>(); dim && dim->enabled)
            clear *= 1 - std::clamp(dim->color.a, 0.f, 1.f);
    for (size_t i = 0; i < n.ChildCount(); ++i)
        ModalClearance(*n.Child(i), clear);
}

// A strip's shade: a sibling drawn after it.
class StripShade : public Component {};

}  // namespace

FrameLoop::Transform FrameLoop::Transform::Then(const ViewNode& n) const {
    // Degrees to radians. At 90 degrees and scale 2, (la, lb) is (0, 2): the node's x axis points
    // along the parent's y, twice as long.
    float rad = n.rotationZ * 0.017453292f;
    float cs = std::cos(rad), sn = std::sin(rad);
    // local = translate * rotate * scale
    float la = cs * n.localScale.x, lb = sn * n.localScale.x;
    float lc = -sn * n.localScale.y, ld = cs * n.localScale.y;
    Transform t;
    t.a = a * la + c * lb;
    t.b = b * la + d * lb;
    t.c = a * lc + c * ld;
    t.d = b * lc + d * ld;
    // The position goes through the parent's matrix only, so a node's own rotation and scale never
    // move its centre.
    t.tx = a * n.localPosition.x + c * n.localPosition.y + tx;
    t.ty = b * n.localPosition.x + d * n.localPosition.y + ty;
    return t;
}

std::optional<Vec2> FrameLoop::Transform::Inverse(Vec2 p) const {
    float det = a * d - b * c;
    // A scale of zero flattens the node to a line or a point, which has no inverse; HitNode takes
    // that as a miss.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float x = p.x - tx, y = p.y - ty;
    return Vec2{(d * x - c * y) / det, (-b * x + a * y) / det};
}

FrameLoop::FrameLoop() : overlay_(std::make_unique<ViewNode>("_overlay")) {
    overlay_->loop_ = this;
}

FrameLoop::~FrameLoop() {
    // The trees go here, not with the members, so the destroy queue and the graveyard still exist
    // while nodes are torn down.
    roots_.clear();
    overlay_.reset();
    FlushDestroyed();
}

ViewNode* FrameLoop::AddRoot(std::unique_ptr<ViewNode> root) {
    root->loop_ = this;
    roots_.push_back(std::move(root));
    return roots_.back().get();
}

void FrameLoop::FlushDestroyed() {
    // A destroy may destroy further nodes (a component's OnDestroy); loop until settled.
    while (!pendingDestroy_.empty()) {
        // The batch is moved out so that destroys queued meanwhile go to a fresh list, not the one
        // being looped over. Get is checked because a node may be gone before its turn.
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : pending)
            if (ViewNode* n = ref.Get()) n->DestroyImmediate();
    }
    if (walkDepth_ == 0) graveyard_.clear();
}

void FrameLoop::EndWalk() {
    if (--walkDepth_ == 0) graveyard_.clear();
}

const Time& FrameTime(const ViewNode* n) {
    // A null node, or one outside any loop, reads this shared clock, which never advances.
    static const Time still;
    FrameLoop* loop = n ? n->Loop() : nullptr;
    return loop ? loop->time : still;
}

ViewNode* FrameLoop::FindRoot(std::string_view name) const {
    if (overlay_->Name() == name) return overlay_.get();
    for (auto& r : roots_)
        if (r->Name() == name) return r.get();
    return nullptr;
}

void FrameLoop::PointerDown(Vec2 p) {
    // Only the position is kept; what lies under it is looked up when the event is handled.
    events_.push_back({true, p});
}
void FrameLoop::PointerUp(Vec2 p) {
    events_.push_back({false, p});
}
void FrameLoop::Post(std::function<void()> task) {
    posted_.push_back(std::move(task));
}

void FrameLoop::CollectComponents(ViewNode* n) {
    if (!n->ActiveSelf() || n->IsDestroyed()) return;
    // Disabled components are listed too, since their routines still tick.
    for (auto& c : n->Components())
        walk_.push_back(c.get());
    for (size_t i = 0; i < n->ChildCount(); ++i)
        CollectComponents(n->Child(i));
}

void FrameLoop::HandleInput() {
    // Both queues are moved out before they run, so a task that posts another leaves it for the
    // next step.
    auto tasks = std::move(posted_);
    posted_.clear();
    for (auto& t : tasks)
        t();
    auto events = std::move(events_);
    events_.clear();
    inputsHandled_ += tasks.size() + events.size();
    for (const Event& e : events) {
        // Tested anew for each event, since the handlers of the one before may have opened or
        // closed something.
        ViewNode* hit = HitTest(e.p);
        if (e.down) {
            ViewNode* target = HandlerOf(hit, false);
            pressed_ = target;
            // The click target is searched for apart from the pointer target; the two can be
            // different nodes.
            clickTarget_ = HandlerOf(hit, true);
            if (target)
                for (auto& c : target->Components())
                    if (c->TakesPointer()) c->OnPointerDown();
        } else {
            // The release goes to the node that was pressed, wherever the pointer is now; the
            // click below also needs the release to land on the same click handler, so sliding off
            // cancels it.
            if (ViewNode* target = pressed_.Get())
                for (auto& c : target->Components())
                    if (c->TakesPointer()) c->OnPointerUp();
            ViewNode* clickNode = clickTarget_.Get();
            if (clickNode && HandlerOf(hit, true) == clickNode)
                for (auto& c : clickNode->Components())
                    if (c->TakesClick()) c->OnPointerClick();
            pressed_ = {};
            clickTarget_ = {};
        }
    }
}

void FrameLoop::Step(float dt) {
    time.frameCount += 1;
    time.deltaTime = dt;
    time.time += dt;
    // Opened before the input, so nodes that a handler destroys are covered by the walk as well.
    BeginWalk();
    HandleInput();

    // Collected once, after the input: what a handler adds runs in this step, what an Update adds
    // waits for the next.
    walk_.clear();
    for (auto& r : roots_)
        CollectComponents(r.get());
    CollectComponents(overlay_.get());
    // Asked again before each call, since any earlier one may have destroyed the component or
    // switched off its node.
    auto alive = [](Component* c) { return !c->destroyed_ && c->node()->ActiveInHierarchy(); };
    for (Component* c : walk_) {
        if (!alive(c) || !c->enabled) continue;
        if (!c->started_) {
            // Set before the call, so Start runs once; the first Update follows in the same step
            // unless Start took the component out.
            c->started_ = true;
            c->Start();
            if (!alive(c)) continue;
        }
        c->Update(dt);
    }
    for (Component* c : walk_)
        if (alive(c)) c->TickRoutines(dt, time.frameCount);

    FlushDestroyed();
    // After the updates and destroys, so a modal opened or closed in this step changes the strips
    // in the same frame.
    ShadeStrips();
    // After the destroys, so a closed dialog gives the focus back in the frame it went away.
    if (focus.Shown()) focus.Refresh();
    EndWalk();
}

void FrameLoop::ShadeStrips() {
    // Negative means not yet worked out: the roots are searched only if a strip layer exists, and
    // once for all layers.
    float clear = -1;  // found on the first strip layer
    for (size_t i = 0; i < overlay_->ChildCount(); ++i) {
        ViewNode* layer = overlay_->Child(i);
        if (!layer->GetComponent<OverlayStrip>() || layer->IsDestroyed()) continue;
        if (clear < 0) {
            clear = 1;
            for (auto& r : roots_)
                ModalClearance(*r, clear);
        }
        strips_.clear(), shades_.clear();
        for (size_t k = 0; k < layer->ChildCount(); ++k) {
            ViewNode* c = layer->Child(k);
            if (c->IsDestroyed()) continue;
            // Sorted out first, because a shade holds an image and would otherwise be taken for a
            // strip and get a shade of its own. With no dim open, strips_ stays empty and every
            // shade is hidden below.
            if (c->GetComponent<StripShade>())
                shades_.push_back(c);
            else if (clear < 1 && DrawsSomething(*c))
                strips_.push_back(c);
        }
        for (size_t k = 0; k < strips_.size(); ++k) {
            // Shades are reused by index and made only when there are more strips than ever before
            // in this layer.
            if (k == shades_.size()) {
                auto made = ViewNode::Make("Shade");
                made->AddComponent<StripShade>();
                made->AddComponent<ImageView>();
                shades_.push_back(layer->AddChild(std::move(made)));
            }
            ViewNode& shade = *shades_[k];
            const ViewNode& strip = *strips_[k];
            shade.localPosition = strip.localPosition;
            shade.localScale = strip.localScale;
            shade.rotationZ = strip.rotationZ;
            shade.size = strip.size;
            // One modal at 0.6 leaves clear at 0.4, so the shade gets alpha 0.6, like the dim
            // itself.
            shade.GetComponent<ImageView>()->color = Color{0, 0, 0, 1 - clear};
            shade.SetActive(true);
            // Moved only when it lies beneath its strip, so the order settles instead of changing
            // every frame.
            if (shade.SiblingIndex() < strip.SiblingIndex()) shade.SetAsLastSibling();
        }
        for (size_t k = strips_.size(); k < shades_.size(); ++k)
            if (shades_[k]->ActiveSelf()) shades_[k]->SetActive(false);
    }
}

// The soonest need in the subtree: a routine due in 0.5 beats an update due in 2. Zero means now
// and ends the search early.
double FrameLoop::IdleFor(const ViewNode& n) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return Component::kIdle;
    double due = Component::kIdle;
    for (auto& c : n.Components()) {
        if (c->destroyed_) continue;
        // Routines tick on a disabled component too; Update and Start wait for it.
        due = std::min(due, c->RoutinesDueIn());
        // A component not yet started is due at once, because its Start waits for a step.
        if (c->enabled) due = std::min(due, c->started_ ? c->NextUpdateIn() : 0.0);
        if (due <= 0) return 0;
    }
    for (size_t i = 0; i < n.ChildCount() && due > 0; ++i)
        due = std::min(due, IdleFor(*n.Child(i)));
    return due;
}

double FrameLoop::IdleFor() const {
    // Queued work is dealt with only in a step, so any of it makes the next one due now.
    if (!events_.empty() || !posted_.empty() || !pendingDestroy_.empty()) return 0;
    double due = IdleFor(*overlay_);
    for (size_t i = 0; i < roots_.size() && due > 0; ++i)
        due = std::min(due, IdleFor(*roots_[i]));
    return due;
}

void FrameLoop::SetPaused(bool paused) {
    paused_ = paused;
    // Tells the active nodes under the roots, disabled components included, but not the overlay.
    // This refills walk_, the list Step runs over, so call it between steps.
    BeginWalk();
    walk_.clear();
    for (auto& r : roots_)
        CollectComponents(r.get());
    for (Component* c : walk_)
        if (!c->destroyed_) c->OnApplicationPause(paused);
    EndWalk();
}

ViewNode* FrameLoop::HitNode(ViewNode* n, const Transform& parent, Vec2 p, bool clipped) const {
    if (!n->ActiveSelf() || n->IsDestroyed()) return nullptr;
    Transform t = parent.Then(*n);
    auto local = t.Inverse(p);
    // Outside a clip the whole subtree is out of reach, however far its children stick out.
    if (n->GetComponent<RectClip>() && !(local && Inside(*n, *local))) clipped = true;
    // Last child first, and children before the node itself, so the topmost one wins. The node's
    // own bounds are checked only afterwards, so a child outside its parent can still be hit.
    for (size_t i = n->ChildCount(); i-- > 0;)
        if (ViewNode* hit = HitNode(n->Child(i), t, p, clipped)) return hit;
    if (clipped || !local || !Inside(*n, *local)) return nullptr;
    for (auto& c : n->Components())
        if (c->CatchesTouches()) return n;
    return nullptr;
}

ViewNode* FrameLoop::HitTest(Vec2 p) const {
    bool shown = false, modal = false;
    for (size_t i = 0; i < overlay_->ChildCount(); ++i) {
        const ViewNode* child = overlay_->Child(i);
        if (!DrawsSomething(*child)) continue;
        shown = true;
        // One visible child that is not a strip makes the whole overlay modal.
        modal |= child->GetComponent<OverlayStrip>() == nullptr;
    }
    // A full-screen child hides the strips from touches as well as from sight.
    if (shown) {
        Transform t = Transform{}.Then(*overlay_);
        for (size_t i = overlay_->ChildCount(); i-- > 0;) {
            ViewNode* child = overlay_->Child(i);
            if (modal && child->GetComponent<OverlayStrip>()) continue;
            if (ViewNode* hit = HitNode(child, t, p, false)) return hit;
        }
        // A touch that missed everything in a modal overlay stops here instead of falling through
        // to the roots.
        if (modal) return overlay_.get();
    }
    for (size_t i = roots_.size(); i-- > 0;)
        if (ViewNode* hit = HitNode(roots_[i].get(), Transform{}, p, false)) return hit;
    return nullptr;
}

Vec2 FrameLoop::WorldCentre(const ViewNode& n) {
    std::vector<const ViewNode*> chain;
    for (const ViewNode* p = &n; p; p = p->Parent())
        chain.push_back(p);
    Transform t;
    // Composed from the root down, as Then expects the parent's transform on its left.
    for (size_t i = chain.size(); i-- > 0;)
        t = t.Then(*chain[i]);
    return {t.tx, t.ty};
}

ViewNode* FrameLoop::FindPath(std::string_view path) const {
    ViewNode* node = nullptr;
    bool first = true;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "/A//B" is the same as "A/B"; an empty path gives null.
        if (seg.empty()) continue;
        if (first) {
            node = FindRoot(seg);
            first = false;
        } else if (seg[0] == '#') {
            size_t k = 0;
            // "A/#2" takes the child at index 2, counted from zero. The number must fill the
            // segment: "#" and "#2x" give null.
            auto [ptr, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), k);
            if (ec != std::errc() || ptr != seg.data() + seg.size()) return nullptr;
            node = node->Child(k);
        } else {
            node = node->FindChild(seg);
        }
        if (!node) return nullptr;
    }
    return node;
}

}  // namespace engine
