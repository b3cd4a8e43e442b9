// Puts a started game into states its buttons and its store reach only slowly or not at all: a
// spin in flight, a streak, a win about to be credited, a bonus known to be due. Unset fields keep
// their value. Tests go through these, never through Game's fields.
#pragma once

#include <optional>

#include "Assets/Scripts/Dialogs.h"
#include "Assets/Scripts/FreeCreditsView.h"
#include "Assets/Scripts/Game.h"
#include "platform/engine/Resources.h"

namespace velmora {

struct MachineSetup {
    std::optional<int64_t> credit{};
    std::optional<int32_t> bet{}, win{}, win_type{}, play_count{}, lucky_timer{};
    std::optional<bool> isSpinning{}, isSound{}, isReview{};
    std::optional<Game::Reels> reel_index{}, reel_win{}, reel_status{};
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

struct GameTestAccess {
    template <class T>
    static void Put(T& field, const std::optional<T>& value) {
        if (value) field = *value;
    }
    static void Set(Game& g, const MachineSetup& s) {
        Put(g._credit, s.credit);
        Put(g.bet, s.bet);
        Put(g.win, s.win);
        Put(g.win_type, s.win_type);
        Put(g.play_count, s.play_count);
        Put(g.lucky_timer, s.lucky_timer);
        Put(g.isSpinning, s.isSpinning);
        Put(g.isSound, s.isSound);
        Put(g.dialogs().isReview, s.isReview);
        Put(g.reel_index, s.reel_index);
        Put(g.reel_win, s.reel_win);
        Put(g.reel_status, s.reel_status);
    }
    static void Set(Game& g, const BonusSetup& s) {
        FreeCreditsView& v = g.freeCreditsView();
        Put(v.hourly, s.hourly);
        Put(v.daily, s.daily);
        Put(v.isHourly, s.isHourly);
        Put(v.isDaily, s.isDaily);
        Put(v.isVideo, s.isVideo);
    }
    static void Set(Game& g, const ScreenSetup& s) {
        Put(g.WIN_SIZE, s.WIN_SIZE);
        Put(g.SAFE_SIZE, s.SAFE_SIZE);
        Put(g.SAFE_POSITION, s.SAFE_POSITION);
        Put(g.BANNER_HEIGHT, s.BANNER_HEIGHT);
    }
    // A game on no node has no strips until it starts; the machine's own are the only ones.
    static void LoadStrips(Game& g) { g.reel = Game::STRIPS; }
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

inline void WireScene(Game& g, const SceneWiring& w) {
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

inline void SetMachine(Game& g, const MachineSetup& s) {
    GameTestAccess::Set(g, s);
}
inline void SetBonuses(Game& g, const BonusSetup& s) {
    GameTestAccess::Set(g, s);
}
inline void SetScreen(Game& g, const ScreenSetup& s) {
    GameTestAccess::Set(g, s);
}

}  // namespace velmora
