/*
 * Drives a coroutine through its waits. Each await_suspend records in the promise what is awaited
 * and in which frame it began; Tick tests that record once per frame and calls Resume when it is
 * met. The TimedRoutine owns the coroutine frame and destroys it, finished or not.
 */
#include "TimedRoutine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>

namespace engine {

namespace {
// Frame steps are floats; a small allowance keeps a 1.5 s wait at 1/60 s from slipping a frame.
constexpr double kWaitEpsilon = 1e-5;
}  // namespace

void TimedRoutine::promise_type::unhandled_exception() {
    // Nothing is rethrown to the frame loop: an exception that escapes a routine ends the process.
    std::fputs("routine: unhandled exception\n", stderr);
    std::terminate();
}

TimedRoutine& TimedRoutine::operator=(TimedRoutine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

TimedRoutine::~TimedRoutine() {
    if (handle_) handle_.destroy();
}

void TimedRoutine::SetFrameClock(const long* frameCount) {
    if (handle_) handle_.promise().frameClock = frameCount;
}

void TimedRoutine::Resume() {
    if (Done()) return;
    auto& p = handle_.promise();
    // The old wait is cleared before resuming, because the coroutine may record its next wait
    // before resume returns.
    p.wait = promise_type::Wait::None;
    p.until = nullptr;
    p.cutShort = nullptr;
    handle_.resume();
}

bool TimedRoutine::Tick(double dt, long frame) {
    if (Done()) return false;
    auto& p = handle_.promise();
    // A wait begun in frame 10 ignores a Tick for frame 10, so its first dt is that of frame 11.
    if (p.startFrame >= frame) return false;  // began waiting in this very frame
    switch (p.wait) {
        case promise_type::Wait::Seconds:
            p.remaining -= dt;
            // A rest of 0.000005 s counts as elapsed. The flag is read only here, so setting it
            // takes effect at the next counted Tick.
            if (p.remaining > kWaitEpsilon && !(p.cutShort && *p.cutShort)) return false;
            break;
        case promise_type::Wait::Frame:
        case promise_type::Wait::None:
            break;
        case promise_type::Wait::Until:
            if (p.until && !p.until()) return false;
            break;
    }
    Resume();
    return true;
}

double TimedRoutine::DueIn() const {
    if (Done()) return std::numeric_limits<double>::infinity();
    const auto& p = handle_.promise();
    // Clamped because a wait may be started with negative seconds.
    return p.wait == promise_type::Wait::Seconds ? std::max(0.0, p.remaining) : 0;
}

void WaitSeconds::await_suspend(TimedRoutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = TimedRoutine::promise_type::Wait::Seconds;
    p.remaining = seconds;
    p.cutShort = cutShort;
    p.startFrame = p.Frame();
}

void NextFrame::await_suspend(TimedRoutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = TimedRoutine::promise_type::Wait::Frame;
    p.startFrame = p.Frame();
}

void WaitUntil::await_suspend(TimedRoutine::Handle h) const {
    auto& p = h.promise();
    p.wait = TimedRoutine::promise_type::Wait::Until;
    // Copied into the promise, where Tick calls it each counted frame until it holds; an empty
    // function resumes at once.
    p.until = ready;
    p.startFrame = p.Frame();
}

}  // namespace engine
