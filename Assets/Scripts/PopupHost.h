// What the popups need of the game: the platform, the scene's sounds and canvas, the game's
// constants and the few readings and operations they call. The views include this header, not
// Game.h, so a change to the machine rebuilds only Game's own files. Game is the one host.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Assets/Scripts/ElementFactory.h"
#include "Assets/Scripts/Machine.h"
#include "Assets/Scripts/SpinHistory.h"
#include "platform/engine/AudioChannel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

namespace ads {
class MobileAds;
}
namespace videoads {
class VideoAds;
}
class PreferenceStore;
class GameServices;
class Notifications;
class SystemSettings;
class GoogleMobileAdsScript;
class VideoAdsScript;
class UrlOpener;
class WebClient;
class ImageCodec;
class FileCache;
class Dialogs;

using engine::Color;
using engine::NodeRef;
using engine::Vec2;
using engine::Vec3;
using engine::ViewNode;

// The platform services the game talks to; the scene hands them over, the game never makes them.
struct GamePlatform {
    PreferenceStore* prefs = nullptr;
    GameServices* gameServices = nullptr;    // none: the game runs without game services
    UrlOpener* urlOpener = nullptr;          // none: links are not opened
    Notifications* notifications = nullptr;  // none: nothing is scheduled
    ads::MobileAds* mobileAds = nullptr;  // the SDKs behind the ad components (RewardedAdsScript)
    videoads::VideoAds* videoAds = nullptr;
    WebClient* web = nullptr;                  // none: no cross-promotion query is sent
    ImageCodec* codec = nullptr;               // PNG and JPEG for the cross-promotion pictures
    FileCache* cache = nullptr;                // the temporary cache directory
    SystemSettings* systemSettings = nullptr;  // none: the notification settings do not open
    std::string crossUrl{};  // the cross-promotion server; empty: the build setting
};

// Views are built through the element factory, so Game::CreateImage and the others stay callable.
class PopupHost : public engine::Component, public ElementFactory {
  public:
    static constexpr const char* PROJECT_NAME = "VELMORA";
    static constexpr const char* COMMON_FONT = "Fonts/Asap-Bold";
    static constexpr const char* NUMBER_FONT = "Fonts/Digital-7MonoA";
    static constexpr const char* DEVELOPER_URL = "market://search?q=pub:Quillmere";
    static const char* const PROJECT_ID;
    static const char* const PROJECT_VERSION;  // the build's version, shown in the info view
    static const char* const APP_ID;
    static const char* const CROSS_URL;
    static const char* const REVIEW_URL;
    static constexpr int HOURLY_REWARD = 50;
    static constexpr int DAILY_REWARD = 250;
    static constexpr int VIDEO_REWARD = 30;
    // The two-letter code of the player's language, as the cross-promotion server takes it.
    static std::string Language();

    explicit PopupHost(GamePlatform platform) : platform_(platform) {}

    // --- assigned by the scene before Game wakes ---
    engine::ClipPtr buttonSound, stopSound, winSound, creditSound;
    std::vector<engine::ClipPtr> reelSound;
    engine::ViewNode* _canvas = nullptr;
    GoogleMobileAdsScript* _adMob = nullptr;  // components beside Game on its node
    VideoAdsScript* _videoAds = nullptr;
    bool isReducedMotion = false;  // from the command line; the store can turn it on too

    const GamePlatform& Platform() const { return platform_; }

    // --- readings of the machine and the main screen ---
    virtual int64_t Credit() const = 0;
    virtual int32_t PlayCount() const = 0;
    virtual const machine::Strips& Strips() const = 0;
    virtual const std::vector<SpinRecord>& LastSpins() const = 0;  // newest first
    virtual engine::ViewNode* FreeCreditButton() const = 0;
    // The screen in layout units, the safe area and the banner's height.
    virtual engine::Vec2 WinSize() const = 0;
    virtual engine::Vec2 SafeSize() const = 0;
    virtual engine::Vec2 SafePosition() const = 0;
    virtual float BannerHeight() const = 0;
    // The centre of what the banner leaves of the safe area: where popups stand.
    virtual engine::Vec2 PopupCentre() const = 0;
    // The size of that room, about PopupCentre: a popup that does not fit is shrunk and moved in.
    engine::Vec2 PopupRoom() const { return {SafeSize().x, SafeSize().y - BannerHeight()}; }
    virtual Dialogs& dialogs() = 0;

    // --- the game's operations the popups call ---
    virtual void PlaySound(const engine::ClipPtr& clip, float delay) = 0;
    // Adds credits granted outside a spin, stores them and shows them at once.
    virtual void GrantCredits(int64_t amount) = 0;
    // Shows an interstitial and runs callback when it is over; at once when no ad is ready.
    virtual void ShowInterstitial(std::function<void()> callback) = 0;
    virtual void UseLanguage(const std::string& name) = 0;
    virtual void OnLeaderBoard() = 0;
    virtual void OnAchievement() = 0;
    virtual void SendBonusNotification(int id) = 0;
    virtual bool IsNotificationPermitted() const = 0;
    virtual void OpenNotificationSettings() = 0;

  protected:
    GamePlatform platform_;
};

}  // namespace velmora
