// Shakes the game controller in use, where there is one that can: the game says what happened,
// the backend plays the pattern. None without a controller backend (headless, tests).
#pragma once

namespace engine {

class Rumble {
  public:
    enum class Pattern {
        Win,      // the covers light: one short pulse
        Jackpot,  // three pulses, the last one long
    };
    virtual ~Rumble() = default;
    virtual void Play(Pattern pattern) = 0;

    static Rumble* Current() { return current_; }
    static void SetCurrent(Rumble* rumble) { current_ = rumble; }

  private:
    static inline Rumble* current_ = nullptr;
};

}  // namespace engine
