// The UTC wall clock, injectable: real, or a manual clock that a headless run starts at --utc and
// advances with the frames.
#pragma once

#include <chrono>
#include <cmath>
#include <optional>

namespace engine {

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

// The latest time a clock moves to: decades of room below the end of 64-bit nanoseconds (2262)
// for the game's own arithmetic on times.
inline constexpr UtcTime kLatestUtc{std::chrono::sys_days{std::chrono::year{2200} / 1 / 1}};

class UtcClock {
  public:
    virtual ~UtcClock() = default;
    virtual UtcTime Now() const = 0;
    // Moves the clock forward; false, without moving, for a step that is not a finite number of
    // seconds from 0 up or that would pass kLatestUtc. The system clock does not move.
    virtual bool Advance(double /*seconds*/) { return false; }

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

// A step from `from` that stays at or before kLatestUtc; nullopt otherwise.
inline std::optional<std::chrono::nanoseconds> ClockStep(UtcTime from, double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return std::nullopt;
    const double room = std::chrono::duration<double>(kLatestUtc - from).count();
    if (seconds > room) return std::nullopt;
    return std::chrono::nanoseconds(static_cast<long long>(seconds * 1e9));
}

class ManualUtcClock : public UtcClock {
  public:
    explicit ManualUtcClock(UtcTime start) : now_(start) {}
    UtcTime Now() const override { return now_; }
    bool Advance(double seconds) override {
        auto step = ClockStep(now_, seconds);
        if (step) now_ += *step;
        return step.has_value();
    }
    void Set(UtcTime t) { now_ = t; }

  private:
    UtcTime now_;
};

// The system's time moved on by the script's clock steps.
class OffsetUtcClock : public UtcClock {
  public:
    UtcTime Now() const override { return SystemUtcClock().Now() + offset_; }
    bool Advance(double seconds) override {
        auto step = ClockStep(Now(), seconds);
        if (step) offset_ += *step;
        return step.has_value();
    }

  private:
    std::chrono::nanoseconds offset_{0};
};

}  // namespace engine
