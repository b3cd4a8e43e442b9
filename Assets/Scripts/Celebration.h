// A win's celebration over the machine, by its tier: a light chase around the marquee (nice and
// up), a coin shower (big and up), for the jackpot longer still. It runs on its own clock, takes
// no touch from the machine and removes its node when it is over; reduced motion shortens it and
// keeps the lamps steady instead of chasing, without coins.
#pragma once

#include <vector>

#include "Assets/Scripts/WinTier.h"
#include "platform/engine/Component.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Math.h"

namespace velmora {

class Celebration : public engine::Component {
  public:
    static constexpr int LAMPS = 20;
    static constexpr float CHASE_STEP = 0.08f;  // seconds a lit lamp moves on by one
    // Seconds the celebration lasts.
    static float Duration(WinTier tier, bool reducedMotion);
    static int Coins(WinTier tier, bool reducedMotion);

    // marquee: the sign's rectangle in the node's parent (left, bottom, right, top); winSize: the
    // screen the coins fall across.
    void Run(WinTier tier, engine::Vec2 marqueeCentre, engine::Vec2 marqueeSize,
             engine::Vec2 winSize, bool reducedMotion);
    void Update(float dt) override;

    WinTier tier = WinTier::None;
    float timer = 0, duration = 0;
    bool reduced = false;
    std::vector<engine::ImageView*> lamps, coins;

  private:
    struct Fall {
        float x, y, speed, spin;
    };
    std::vector<Fall> falls_;
    engine::Vec2 win_;
};

}  // namespace velmora
