// The one controller of the running game: the machine's state, the references to the main screen,
// the audio channels and the flags that the views set. Its operations live in files by concern:
// Game.cpp (construction, start-up, every frame), GameSpin.cpp (outcome, payout, the spin chain),
// GameLayout.cpp (screen metrics and the element factory), GameView.cpp (the main screen),
// GameDialogs.cpp (alerts and the review request), GameServicesHooks.cpp (leaderboard and
// achievements), GameNotifications.cpp (the notification channel, calendar and permission),
// GameAds.cpp (the interstitial and its fallback).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/ElementFactory.h"
#include "Assets/Scripts/Formats.h"
#include "Assets/Scripts/Machine.h"
#include "Assets/Scripts/SpinHistory.h"
#include "platform/engine/AudioChannel.h"
#include "platform/engine/Component.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextView.h"
#include "platform/engine/UtcClock.h"
#include "platform/engine/ViewNode.h"
#include "platform/web/Texture.h"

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
class GoogleMobileAdsScript;
class VideoAdsScript;
class UrlOpener;
class WebClient;
class ImageCodec;
class FileCache;
class Reel;
class Effect;
class Number;
struct FreeCreditsRecord;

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
    WebClient* web = nullptr;     // none: no cross-promotion query is sent
    ImageCodec* codec = nullptr;  // PNG and JPEG for the cross-promotion pictures
    FileCache* cache = nullptr;   // the temporary cache directory
    std::string crossUrl{};       // the cross-promotion server; empty: the build setting
};

// Views are built through the element factory, so Game::CreateImage and the others stay callable.
class Game : public engine::Component, public ElementFactory {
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
    static constexpr int REEL_COUNT = machine::REEL_COUNT;
    static constexpr int REEL_LENGTH = machine::REEL_LENGTH;
    using Strip = machine::Strip;
    static constexpr const machine::Strips& STRIPS = machine::STRIPS;

    explicit Game(GamePlatform platform = {});

    // --- machine state ---
    int64_t _credit = 0;
    int32_t bet = 1;
    int32_t win = 0;
    int32_t win_type = 0;
    int32_t play_count = 0;
    int32_t lucky_timer = 0;
    bool isSpinning = false;
    bool isRunEffect = false;
    std::array<Strip, REEL_COUNT> reel{};
    std::array<int32_t, REEL_COUNT> reel_index{};
    std::array<int32_t, REEL_COUNT> reel_item{};
    std::array<int32_t, REEL_COUNT> reel_win{};
    std::array<int32_t, REEL_COUNT> reel_status{};
    std::vector<Reel*> _reels;
    std::vector<Effect*> _reelCoverEffect;
    Number* creditNumber = nullptr;
    engine::TextView* winNumber = nullptr;
    engine::TextView* betNumber = nullptr;
    NodeRef freeCredit;
    bool isSound = true;
    bool isReview = false;
    std::array<std::string, 5> achievementID;
    Color COLOR_GRAY;
    Color COLOR_IVORY;

    // --- fields of the bonus views, the info view and the cross-promotion banner ---
    engine::UtcTime hourly{}, daily{}, video{};
    int64_t ticks = 0;
    bool isHourly = false, isDaily = false, isVideo = false;
    bool isFreeView = false, isAdWatched = false;
    bool isInfoView = false;
    bool isBanner = false;

    // --- assigned by the scene ---
    engine::ClipPtr buttonSound, stopSound, winSound, creditSound;
    std::vector<engine::ClipPtr> reelSound;
    ViewNode* _canvas = nullptr;
    GoogleMobileAdsScript* _adMob = nullptr;  // components beside Game on its node
    VideoAdsScript* _videoAds = nullptr;

    // --- made on creation ---
    engine::AudioChannel* audioSource = nullptr;
    engine::AudioChannel* reelSource = nullptr;
    Vec2 WIN_SIZE, SAFE_SIZE, SAFE_POSITION;
    float BANNER_HEIGHT = 100;
    NodeRef panelBox, statBox, buttonBox, bottomBox;

    // --- engine moments ---
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;

    // The last spin's outcome as the machine settled it.
    machine::Settlement settlement;

    // --- spin outcome and payout (the rules are machine's; these keep the game's fields) ---
    void StartSpin();
    void GetWin(const std::array<int32_t, REEL_COUNT>& items, int32_t bet);
    int32_t GetWin(int32_t a, int32_t p);                            // two triple diamonds
    int32_t GetWin(int32_t a, int32_t b, std::array<int32_t, 2> p);  // one triple diamond
    void UpdateResult();
    // StartSpin's guard, and its draw of luck, stops and payline; the simulator shares them.
    bool CanStartSpin() const { return machine::CanSpin(_credit, bet) && !isSpinning; }
    int DrawOutcome();  // returns the spin's chance: 65 in a lucky streak, else 35

    // --- spin sequencing ---
    void SpinReels();
    void OnReelBroke(int gap, int index);
    void OnReelStopped(int index);
    void StopSpin();
    engine::TimedRoutine RunEffect(int type);
    void OnNumberAnimationEnded();
    void OnMaxBet();
    void OnBetOne();
    void PlaySound(const engine::ClipPtr& clip, float delay);
    // The spin and max-bet buttons: a press while a spin is in progress hurries it instead.
    void OnSpinButton();
    void OnMaxBetButton();
    // While the reels turn, a slam stop: every reel still lands on the stop drawn at the start,
    // left to right, and the outcome and pay are those drawn. During the count-up, the final
    // credits at once. False when no spin was in progress.
    bool HurrySpin();

    // --- screen metrics ---
    void OnBannerHeight(float pixels);
    void AdjustLayout();
    // The vertical layout of the main screen's boxes for the machine top T.
    struct BoxLayout {
        float g, panelY, statY, buttonY, bottomH, bottomY;
    };
    BoxLayout LayoutBoxes(float T) const;
    static std::string Language();

    // --- the main screen ---
    void InitGameView();
    void OnFreeCredits();
    void ShowFreeCredits();
    void ShowInfo();
    // Adds credits granted outside a spin, stores them and shows them at once. A win still
    // counting up is cut short, and the spin waiting for that count ends here.
    void GrantCredits(int64_t amount);

    // --- the speaker switch, the paytable with the last spins, reduced motion ---
    bool isReducedMotion = false;  // the scene sets it from the command line; the store can too
    std::vector<SpinRecord> lastSpins;  // newest first
    NodeRef soundButton, marquee, paytableView;
    engine::TextView *creditLit = nullptr, *creditUnlit = nullptr;  // the credit digits
    void OnSound();
    // The paytable popup over everything, on its pays page or its last-spins page.
    void ShowPaytable(bool history = false);

    // --- dialogs ---
    void ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                   std::function<void()> callback, const std::string& icon);
    void ShowConfirm(const std::string& title, const std::string& body, const std::string& cancel,
                     const std::string& confirm, std::function<void(bool)> callback,
                     const std::string& icon);
    void ShowReviewAlert(bool show);
    void OnReview();

    // --- ads ---
    // Shows an interstitial (or the video-ad network's) and runs callback when it is over; runs
    // it at once when no ad is ready.
    void ShowInterstitial(std::function<void()> callback);

    // --- cross-promotion banner ---
    engine::TimedRoutine WWWBannerInfo();
    engine::TimedRoutine WWWBannerImage(std::string imageUrl, std::string bannerLink);
    void ShowBanner(const Texture& texture, const std::string& bannerLink);
    // The query address: the server, "/cross/?title=", then the platform and language.
    std::string BannerQueryUrl() const;
    // "image|link|..." into its first two fields; false when there is no banner in it.
    static bool SplitBannerBody(const std::string& body, std::string& image, std::string& link);

    // --- game services ---
    void OnLeaderBoard();
    void OnAchievement();

    // --- notifications ---
    static constexpr const char* NOTIFICATION_CHANNEL = "default_channel";
    static constexpr const char* NOTIFICATION_PREFIX = "\u2666\uFE0E";  // every title begins so
    void RegisterNotificationChannel();
    engine::TimedRoutine RequestNotificationPermission();
    void SendNotifications();
    // fireDate: "YYYY-MM-DD", or "xxxx-MM-DD" for every year.
    void SendNotification(int id, const std::string& fireDate, const std::string& title,
                          const std::string& message);
    void SendNotification(int id, int64_t delaySecond, const std::string& title,
                          const std::string& message);
    // The calendar's bonus notice 101 (hourly) or 102 (daily), due at `hourly` or `daily`.
    void SendBonusNotification(int id);
    // Whether the player lets the game post notifications.
    bool IsNotificationPermitted() const;

    static std::string FormatN0(int64_t v) { return velmora::FormatN0(v); }

    const GamePlatform& Platform() const { return platform_; }

  private:
    void CollectBonus(FreeCreditsRecord& r, bool isDailyBonus);
    void CollectHourly(FreeCreditsRecord& r) { CollectBonus(r, false); }
    void CollectDaily(FreeCreditsRecord& r) { CollectBonus(r, true); }
    void OnRewardButton(FreeCreditsRecord& r);
    std::function<void(bool)> MakeRewardResult(FreeCreditsRecord& r);
    void CloseFreeCredits(FreeCreditsRecord& r);
    void LoadState();
    void SilentSignIn();
    GamePlatform platform_;
};

}  // namespace velmora
