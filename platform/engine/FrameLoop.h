// One frame: input events -> Update of every active component in tree order -> resumed routines
// -> deferred destroys. Drawing is the backend's, after Step returns. Tests call Step by hand.
// The loop owns its frame clock and its queue of deferred destroys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Focus.h"
#include "Math.h"
#include "Time.h"
#include "ViewNode.h"

namespace engine {

// Marks an overlay child that takes only the touches on its own graphics (a banner strip) instead
// of every touch.
class OverlayStrip : public Component {};

// Marks the full-screen dim behind a modal on a root (a game popup). What the overlay's strips
// draw lies behind that modal too: at the end of each frame every strip gets a shade of the same
// dim over it (of all such dims at once when modals stack), which also takes the strip's touches.
class ModalDim : public Component {};

class FrameLoop {
  public:
    FrameLoop();
    ~FrameLoop();

    // Roots in drawing order. The overlay root is kept above every other root and is never the
    // game's: while something is drawn on it, it takes every touch (an OverlayStrip child only
    // its own).
    ViewNode* AddRoot(std::unique_ptr<ViewNode> root);
    ViewNode* Overlay() const { return overlay_.get(); }
    const std::vector<std::unique_ptr<ViewNode>>& Roots() const { return roots_; }
    ViewNode* FindRoot(std::string_view name) const;

    void Step(float dt);
    Time time;
    // Keyboard and controller focus over the buttons of every root and the overlay.
    Focus focus{*this};
    // Seconds of the clock until a Step would change anything, with no input before it: 0 when
    // the next frame has work (input or a posted task waiting, a component or routine busy every
    // frame, one not started yet), else the earliest timed wait or component's own time;
    // Component::kIdle when nothing at all is due. A window sleeps that long.
    double IdleFor() const;
    // The application goes to the background (true) or returns (false).
    void SetPaused(bool paused);
    // In the background since the last SetPaused(true); a game starts in front.
    bool Paused() const { return paused_; }

    // Pointer input in layout units (origin at the screen centre, y up), handled at the next Step.
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);
    void Tap(Vec2 p) { PointerDown(p), PointerUp(p); }
    // Work to run at the start of the next frame, inside the walk (scripted clicks and the like).
    void Post(std::function<void()> task);
    // Pointer events and posted tasks handled so far: a frame that took input is drawn even
    // when nothing it draws has changed yet.
    uint64_t InputsHandled() const { return inputsHandled_; }

    // The topmost node under p whose graphic catches touches, overlay first.
    ViewNode* HitTest(Vec2 p) const;
    // Where the centre of n lies in layout units, as a tap would name it.
    static Vec2 WorldCentre(const ViewNode& n);
    // A node by path from a root: "_canvas/GameView/#3"; "#k" takes the k-th child.
    ViewNode* FindPath(std::string_view path) const;

    // A node's world transform, parent first: what the hit test and the renderer place nodes by.
    // x' = a x + c y + tx; y' = b x + d y + ty
    struct Transform {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        Transform Then(const ViewNode& n) const;
        std::optional<Vec2> Inverse(Vec2 p) const;
    };

  private:
    friend class ViewNode;
    void HandleInput();
    // Deletes what Destroy marked, until nothing more is marked.
    void FlushDestroyed();
    // A walk in progress keeps the memory of immediately destroyed nodes until it ends.
    void BeginWalk() { ++walkDepth_; }
    void EndWalk();
    void CollectComponents(ViewNode* n);
    static double IdleFor(const ViewNode& n);
    void ShadeStrips();
    ViewNode* HitNode(ViewNode* n, const Transform& parent, Vec2 p, bool clipped) const;

    std::vector<std::unique_ptr<ViewNode>> roots_;
    bool paused_ = false;
    std::unique_ptr<ViewNode> overlay_;
    std::vector<Component*> walk_;  // reused each frame so a frame allocates nothing new
    std::vector<NodeRef> walkNodes_;
    std::vector<ViewNode*> strips_, shades_;  // ShadeStrips' lists, kept to allocate nothing
    struct Event {
        bool down;
        Vec2 p;
    };
    std::vector<Event> events_;
    std::vector<std::function<void()>> posted_;
    uint64_t inputsHandled_ = 0;
    std::vector<NodeRef> pendingDestroy_;
    std::vector<std::unique_ptr<ViewNode>> graveyard_;
    int walkDepth_ = 0;
    NodeRef pressed_;
    NodeRef clickTarget_;
};

// The clock of the loop that holds n; a still clock for a node in no loop.
const Time& FrameTime(const ViewNode* n);

}  // namespace engine
