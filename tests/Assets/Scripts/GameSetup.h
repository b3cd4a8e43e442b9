// Puts a started game into states its buttons and its store reach only slowly or not at all: a
// spin in flight, a streak, a win about to be credited, a bonus known to be due. Unset fields keep
// their value. Tests go through these, never through Game's fields.
#pragma once

#include <optional>

#include "Assets/Scripts/GameFace.h"
#include "platform/engine/Resources.h"
#include "platform/engine/UtcClock.h"

namespace velmora {

struct MachineSetup {
    std::optional<int64_t> credit{};
    std::optional<int32_t> bet{}, win{}, win_type{}, play_count{}, lucky_timer{};
    std::optional<bool> isSpinning{}, isSound{}, isReview{};
    std::optional<GameFace::Reels> reel_index{}, reel_win{}, reel_status{};
};

struct BonusSetup {
    std::optional<engine::UtcTime> hourly{}, daily{};
    std::optional<bool> isHourly{}, isDaily{}, isVideo{};
};

// The screen metrics in layout units, as Awake and the banner's height would leave them.
struct ScreenSetup {
    std::optional<Vec2> WIN_SIZE{}, SAFE_SIZE{}, SAFE_POSITION{};
    std::optional<float> BANNER_HEIGHT{};
};

// What the scene wires into Game before it wakes, as the app's scene does: the screen root, the
// clips, the ad components beside Game on its node, the command line's reduced motion. What is
// not given stays as it is.
struct SceneWiring {
    engine::ViewNode* canvas = nullptr;
    bool clips = false;
    GoogleMobileAdsScript* adMob = nullptr;
    VideoAdsScript* videoAds = nullptr;
    bool reducedMotion = false;
};

inline void WireScene(PopupHost& g, const SceneWiring& w) {
    if (w.canvas) g._canvas = w.canvas;
    if (w.adMob) g._adMob = w.adMob;
    if (w.videoAds) g._videoAds = w.videoAds;
    if (w.reducedMotion) g.isReducedMotion = true;
    if (!w.clips) return;
    g.buttonSound = engine::Resources::LoadClip("Sounds/button");
    g.stopSound = engine::Resources::LoadClip("Sounds/stop");
    g.winSound = engine::Resources::LoadClip("Sounds/win");
    g.creditSound = engine::Resources::LoadClip("Sounds/credit");
    for (int i = 0; i < 4; ++i)
        g.reelSound.push_back(engine::Resources::LoadClip("Sounds/reel_" + std::to_string(i)));
}

// Defined with Game's fields in sight (GameSetup.cpp), so the tests need only GameFace.h.
void SetMachine(GameFace& g, const MachineSetup& s);
void SetBonuses(GameFace& g, const BonusSetup& s);
void SetScreen(GameFace& g, const ScreenSetup& s);
// A game on no node has no strips until it starts; the machine's own are the only ones.
void LoadStrips(GameFace& g);

}  // namespace velmora
