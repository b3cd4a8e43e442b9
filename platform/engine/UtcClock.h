// The UTC wall clock, injectable: real, or a manual clock that a headless run starts at --utc and
// advances with the frames.
#pragma once

#include <chrono>

namespace engine {

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

class UtcClock {
  public:
    virtual ~UtcClock() = default;
    virtual UtcTime Now() const = 0;
    virtual void Advance(double /*seconds*/) {}

    static UtcClock& Current();
    static void SetCurrent(UtcClock* clock);  // not owned; nullptr restores the system clock
    static UtcClock* Installed();             // what SetCurrent put in, or nullptr
};

class SystemUtcClock : public UtcClock {
  public:
    UtcTime Now() const override {
        return std::chrono::time_point_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now());
    }
};

class ManualUtcClock : public UtcClock {
  public:
    explicit ManualUtcClock(UtcTime start) : now_(start) {}
    UtcTime Now() const override { return now_; }
    void Advance(double seconds) override {
        now_ += std::chrono::nanoseconds(static_cast<long long>(seconds * 1e9));
    }
    void Set(UtcTime t) { now_ = t; }

  private:
    UtcTime now_;
};

}  // namespace engine
