// The base of every component: the engine calls it at fixed moments. Awake on creation (when the
// component is added), Start before its first Update, Update every frame while the node is active
// in the tree, OnApplicationPause when the application goes to the background or returns.
#pragma once

#include <limits>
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
    virtual void Update(float /*dt*/) { baseUpdate_ = true; }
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

    // Seconds of the loop's clock until Update next has work to do with no input in between; 0:
    // the next frame. A window with nothing due sleeps until then. A component that keeps the
    // base Update never needs a frame; one with its own is taken to need every frame unless it
    // says better here.
    static constexpr double kIdle = std::numeric_limits<double>::infinity();
    virtual double NextUpdateIn() const { return baseUpdate_ ? kIdle : 0; }

    // Runs the routine up to its first wait; the frame loop resumes it later.
    void StartRoutine(TimedRoutine routine);
    void StopAllRoutines() { routines_.clear(); }
    size_t RoutineCount() const;

  private:
    friend class ViewNode;
    friend class FrameLoop;
    void TickRoutines(double dt, long frame);
    // The earliest wait of its routines to end (kIdle: none runs).
    double RoutinesDueIn() const;

    ViewNode* node_ = nullptr;
    bool started_ = false;
    bool destroyed_ = false;
    bool baseUpdate_ = false;  // Update is the base's: learned at its first call
    std::vector<TimedRoutine> routines_;
};

}  // namespace engine
