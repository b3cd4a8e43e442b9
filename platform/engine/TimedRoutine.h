// A routine is a C++20 coroutine started on a component. It runs at once up to its first wait and
// is then resumed by the frame loop, never earlier than the next frame. It belongs to the component
// that started it and is destroyed with it, never resumed after.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

class TimedRoutine {
  public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until };
        Wait wait = Wait::None;
        double remaining = 0;
        const bool* cutShort = nullptr;  // a seconds wait ends at the next frame once it is true
        long startFrame = 0;             // frame in which the current wait began; it does not count
        const long* frameClock = nullptr;  // the frame count of the loop it runs in
        std::function<bool()> until;
        long Frame() const { return frameClock ? *frameClock : 0; }

        TimedRoutine get_return_object() {
            return TimedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedRoutine() = default;
    explicit TimedRoutine(Handle h) : handle_(h) {}
    TimedRoutine(TimedRoutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedRoutine& operator=(TimedRoutine&& o) noexcept;
    TimedRoutine(const TimedRoutine&) = delete;
    ~TimedRoutine();

    bool Done() const { return !handle_ || handle_.done(); }
    // The frame count its waits start from; the component that starts it hands over its loop's.
    void SetFrameClock(const long* frameCount);
    // One step of the frame loop: true when the routine was resumed.
    bool Tick(double dt, long frame);
    // Seconds of frame time until a Tick would resume it: a timed wait's rest, 0 for a wait on
    // the next frame or a condition, infinity once done.
    double DueIn() const;
    void Resume();

  private:
    Handle handle_;
};

// Waits that a routine can co_await.
struct WaitSeconds {
    double seconds;
    // When it points at a flag, the wait also ends in the first frame that finds the flag set
    // (a slam stop hurrying a reel's timed steps).
    const bool* cutShort = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first frame in which ready() holds (a web request's completion, say).
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
