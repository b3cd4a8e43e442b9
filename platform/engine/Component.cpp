/*
 * Holds a component's routines and moves them on as time passes. StartRoutine runs one to its
 * first wait, and TickRoutines resumes it later and drops the finished ones.
 */
#include "Component.h"

#include <algorithm>

#include "FrameLoop.h"

namespace engine {

Component::~Component() = default;

void Component::StartRoutine(TimedRoutine routine) {
    routines_.push_back(std::move(routine));
    FrameLoop* loop = node_ ? node_->Loop() : nullptr;
    routines_.back().SetFrameClock(loop ? &loop->time.frameCount : nullptr);
    // Index, not reference: the routine may start further routines on this component.
    routines_.back().Resume();
}

size_t Component::RoutineCount() const {
    size_t n = 0;
    for (auto& r : routines_)
        n += r.Done() ? 0 : 1;
    return n;
}

double Component::RoutinesDueIn() const {
    double due = kIdle;
    for (auto& r : routines_)
        due = std::min(due, r.DueIn());
    return due;
}

void Component::TickRoutines(double dt, long frame) {
    bool anyDone = false;
    // The size is read again on each turn, so a routine started during the pass is ticked in it
    // too.
    for (size_t i = 0; i < routines_.size() && !destroyed_; ++i) {
        routines_[i].Tick(dt, frame);
        anyDone |= routines_[i].Done();
    }
    if (anyDone && !destroyed_) std::erase_if(routines_, [](auto& r) { return r.Done(); });
}

}  // namespace engine
