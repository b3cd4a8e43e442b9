// The base of every component: the engine calls it at fixed moments. Awake on creation (when the
// component is added), Start before its first Update, Update every frame while the node is active
// in the tree, OnApplicationPause when the application goes to the background or returns.
#pragma once

#include <vector>

#include "TimedRoutine.h"

namespace engine {

struct DrawHash;

class ViewNode;

class Component {
  public:
    virtual ~Component();
    ViewNode* node() const { return node_; }
    bool enabled = true;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

    // Pointer events, for components that take them (buttons, blinks).
    virtual bool TakesPointer() const { return false; }
    virtual bool TakesClick() const { return false; }
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}
    // Graphics that a hit test can find.
    virtual bool CatchesTouches() const { return false; }
    // Adds what this component puts on screen to the frame's fingerprint; drawn fields only.
    virtual void AddDrawn(DrawHash& /*h*/) const {}

    // Runs the routine up to its first wait; the frame loop resumes it later.
    void StartRoutine(TimedRoutine routine);
    void StopAllRoutines() { routines_.clear(); }
    size_t RoutineCount() const;

  private:
    friend class ViewNode;
    friend class FrameLoop;
    void TickRoutines(double dt, long frame);

    ViewNode* node_ = nullptr;
    bool started_ = false;
    bool destroyed_ = false;
    std::vector<TimedRoutine> routines_;
};

}  // namespace engine
