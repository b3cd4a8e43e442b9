// One reel: a column of symbol cells that scrolls down behind a mask and comes to rest on a strip
// position. It knows nothing of the outcome; its owner starts it, later tells it where to stop,
// and hears back when the stop command fired and when the reel came to rest.
#pragma once

#include <functional>
#include <vector>

#include "Assets/Scripts/Item.h"
#include "Assets/Scripts/Machine.h"
#include "platform/engine/Component.h"
#include "platform/engine/TimedRoutine.h"

namespace velmora {

class Reel : public engine::Component {
  public:
    static constexpr float ITEM_HEIGHT = 90;
    static constexpr float ITEM_TIME = 0.03f;   // seconds per cell at full speed
    static constexpr float START_SPEED = -600;  // a short rise before the reel falls
    static constexpr float FULL_SPEED = 3000;
    static constexpr float ARRIVAL_SPEED = 180;
    static constexpr float ACCELERATION = 6000;
    // A reel held in its last cell creeps this share of what is left of it per second, easing out.
    static constexpr float HOLD_EASE = 12;

    // Builds the cells once; `shift` is the strip position shown on the payline.
    void InitReel(int i, const machine::Strip& reel, int shift);
    void SpinReel(float delay);
    void StopReel(float delay, int index);
    // Slam stop: the reel's pending waits end at the next frame, and once it knows its stop it
    // skips ahead to two cells short of it. It still lands on that stop, after the reel on its
    // left; only the time it takes changes.
    void Slam() { slammed = true; }
    // Flashes the payline cell, only while the reel is at rest.
    void RunEffect();
    void StopEffect();

    void Update(float dt) override;
    double NextUpdateIn() const override;

    engine::TimedRoutine StartReel(float delay);
    engine::TimedRoutine BreakReel(float delay, int index);

    bool isSpinning = false;
    float speed = 0;  // positive moves the cells down
    int stop_at = -1;
    bool slammed = false;  // until the next SpinReel
    // Screen order from the bottom: items[0] just below the payline, items[1] on it.
    std::vector<Item*> items;
    // The reel on the left, or null. A machine's reels rest left to right: a reel that reaches its
    // last cell while this one still spins eases into it and finishes once it rests; a stop
    // command that finds the stop already on the payline then sends the reel round once more.
    Reel* leftReel = nullptr;

    // How the reel reports back (the game sets them to its OnReelBroke and OnReelStopped):
    // (gap, reel index) when the stop command fired, (reel index) when the reel came to rest.
    std::function<void(int, int)> onBroke;
    std::function<void(int)> onStopped;

  private:
    void MoveCells(float s);
    void SkipCells(int count);
    void Rest();

    int _index = 0;
    bool held_ = false;
    bool extraTurn_ = false;
};

}  // namespace velmora
