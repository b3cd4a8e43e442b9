// The scene: the "Game" node with its components, the screen root "_canvas", the audio clips and
// the platform services behind the game.
#pragma once

#include <memory>
#include <string_view>

#include "Options.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalMobileAds.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/UtcClock.h"
#include "platform/engine/ViewNode.h"
#include "platform/gameservices/LocalGameServices.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/store/PreferenceStore.h"
#include "platform/videoads/LocalVideoAds.h"
#include "platform/web/CacheDirectory.h"
#include "platform/web/UrlOpener.h"
#include "platform/web/WebRequest.h"

namespace velmora {
class GameFace;
}

namespace velmora::app {

struct Scene {
    engine::FrameLoop loop;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<LocalGameServices> gameServices;
    std::unique_ptr<LocalNotifications> notifications;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<ads::LocalAdNetwork> adNetwork;  // before its two faces, so it outlives them
    std::unique_ptr<ads::LocalMobileAds> mobileAds;
    std::unique_ptr<videoads::LocalVideoAds> videoAds;
    std::unique_ptr<sdl::SdlImageCodec> codec;
    std::unique_ptr<CacheDirectory> cache;
    std::unique_ptr<WebClient> web;                       // polled once a frame by the run loop
    std::unique_ptr<engine::ManualUtcClock> manualClock;  // with --utc; runs with the frames
    std::unique_ptr<engine::OffsetUtcClock> offsetClock;  // without: the system's, moved by scripts
    GameFace* game = nullptr;
    engine::ViewNode* canvas = nullptr;
    ~Scene();
};

// The device the options describe: screen size, safe area, density, language, platform.
void ApplyScreen(const Options& o);

// Applies the screen, clock, seed and resource options, then builds the scene.
std::unique_ptr<Scene> BuildScene(const Options& o, std::string& error);

// A key of the desktop keyboard: Tab, Shift+Tab and the arrows move the focus, Space and Enter
// press the focused button (SPIN at first), M is max bet, B bets one, P opens the paytable,
// Escape closes or cancels the dialog in front. The letters and Escape tap their button where it
// lies on screen, so a dialog or popup in front takes the key as it would take the tap.
void OnKey(Scene& scene, std::string_view key);

// A game controller's button: A presses the focused button, B is Escape, X bets one, Y is max
// bet, Start opens the paytable, Back switches the sound, the d-pad (and the stick) moves the
// focus.
void OnPad(Scene& scene, std::string_view button);

}  // namespace velmora::app
