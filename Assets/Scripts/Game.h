// The one controller of the running game: the machine's state (credits, bet, reels, counters,
// streak), the spin sequence, the main screen and the glue to the services. Each popup is a class
// of its own that Game owns and opens: FreeCreditsView, InfoView, Dialogs, PaytableView and
// CrossPromotionBanner. Game's operations live in files by concern: Game.cpp (construction,
// start-up, every frame, background and foreground), GameSpin.cpp (outcome, payout, the spin
// chain), GameLayout.cpp (screen metrics and re-layout), GameView.cpp (the main screen and the
// speaker switch), GameServicesHooks.cpp (leaderboard and achievements), GameNotifications.cpp
// (the notification channel, calendar and permission), GameAds.cpp (the interstitial and its
// fallback).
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
#include "platform/engine/Math.h"
#include "platform/engine/UtcClock.h"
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
class Reel;
class Effect;
class Number;
class FreeCreditsView;
class InfoView;
class Dialogs;
class PaytableView;
class CrossPromotionBanner;
struct Texture;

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
    using Reels = std::array<int32_t, REEL_COUNT>;
    static constexpr const machine::Strips& STRIPS = machine::STRIPS;
    static constexpr Color COLOR_GRAY = colors::kGray;
    static constexpr Color COLOR_IVORY = colors::kIvory;

    explicit Game(GamePlatform platform = {});
    ~Game() override;

    // --- assigned by the scene before Game wakes ---
    engine::ClipPtr buttonSound, stopSound, winSound, creditSound;
    std::vector<engine::ClipPtr> reelSound;
    ViewNode* _canvas = nullptr;
    GoogleMobileAdsScript* _adMob = nullptr;  // components beside Game on its node
    VideoAdsScript* _videoAds = nullptr;
    bool isReducedMotion = false;  // from the command line; the store can turn it on too

    // --- the machine's state, written only by Game ---
    int64_t Credit() const { return _credit; }
    int32_t Bet() const { return bet; }
    int32_t Win() const { return win; }
    int32_t WinType() const { return win_type; }
    int32_t PlayCount() const { return play_count; }
    int32_t LuckyTimer() const { return lucky_timer; }
    bool IsSpinning() const { return isSpinning; }
    bool IsRunEffect() const { return isRunEffect; }
    bool IsSound() const { return isSound; }
    const std::array<Strip, REEL_COUNT>& Strips() const { return reel; }
    const Reels& ReelIndex() const { return reel_index; }
    const Reels& ReelItem() const { return reel_item; }
    const Reels& ReelWin() const { return reel_win; }
    const Reels& ReelStatus() const { return reel_status; }
    const std::vector<SpinRecord>& LastSpins() const { return lastSpins; }  // newest first
    // The last spin's outcome as the machine settled it.
    const machine::Settlement& LastSettlement() const { return settlement; }
    const std::array<std::string, 5>& AchievementIds() const { return achievementID; }

    // --- the main screen, built by Game ---
    const std::vector<Reel*>& ReelViews() const { return _reels; }
    const std::vector<Effect*>& ReelCovers() const { return _reelCoverEffect; }
    Number* CreditNumber() const { return creditNumber; }
    engine::TextView* WinNumber() const { return winNumber; }
    engine::TextView* BetNumber() const { return betNumber; }
    engine::TextView* CreditLit() const { return creditLit; }
    engine::TextView* CreditUnlit() const { return creditUnlit; }
    ViewNode* FreeCreditButton() const { return freeCredit.Get(); }
    ViewNode* PanelBox() const { return panelBox.Get(); }
    ViewNode* StatBox() const { return statBox.Get(); }
    ViewNode* ButtonBox() const { return buttonBox.Get(); }
    ViewNode* BottomBox() const { return bottomBox.Get(); }
    ViewNode* SoundButton() const { return soundButton.Get(); }
    ViewNode* Marquee() const { return marquee.Get(); }
    engine::AudioChannel* AudioSource() const { return audioSource; }
    engine::AudioChannel* ReelSource() const { return reelSource; }

    // --- screen metrics (layout units), set on creation and by the banner's height ---
    Vec2 WinSize() const { return WIN_SIZE; }
    Vec2 SafeSize() const { return SAFE_SIZE; }
    Vec2 SafePosition() const { return SAFE_POSITION; }
    float BannerHeight() const { return BANNER_HEIGHT; }
    // The centre of what the banner leaves of the safe area: where popups stand.
    Vec2 PopupCentre() const { return {SAFE_POSITION.x, SAFE_POSITION.y + BANNER_HEIGHT * 0.5f}; }

    // --- the popups, each owning its nodes and state ---
    FreeCreditsView& freeCreditsView() { return *freeCreditsView_; }
    InfoView& infoView() { return *infoView_; }
    Dialogs& dialogs() { return *dialogs_; }
    PaytableView& paytableView() { return *paytableView_; }
    CrossPromotionBanner& crossBanner() { return *crossBanner_; }

    // --- engine moments ---
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    // Update only mirrors state into the screen (the credit's unlit digits, the free-credit
    // button's blink): it has work only after something else changed, which draws a frame, and
    // a window sleeps only after a frame that drew nothing.
    double NextUpdateIn() const override { return kIdle; }
    void OnApplicationPause(bool paused) override;

    // --- spin outcome and payout (the rules are machine's; these keep the game's fields) ---
    void StartSpin();
    void GetWin(const Reels& items, int32_t bet);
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
    // SPIN with a credit below the bet: the bet comes down to what the credit allows, or, at no
    // credit at all, an alert leads to the free credits.
    void OutOfCredits();
    void PlaySound(const engine::ClipPtr& clip, float delay);
    // The spin and max-bet buttons: a press while a spin is in progress hurries it instead.
    void OnSpinButton();
    void OnMaxBetButton();
    // While the reels turn, a slam stop: every reel still lands on the stop drawn at the start,
    // left to right, and the outcome and pay are those drawn. During the count-up, the final
    // credits at once. False when no spin was in progress.
    bool HurrySpin();
    // The win's celebration by its tier (lamps, coins, the jackpot's jingle) and the big-win
    // text: a tap on the text, a hurry during the count-up or the next spin ends both at once.
    void StartCelebration();
    void SkipCelebration();
    ViewNode* CelebrationNode() const { return celebration.Get(); }
    ViewNode* CelebrationText() const { return celebrationText.Get(); }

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
    // Speaks the language named (one of engine::kSpokenLanguages; any other is refused): keeps
    // the choice in the store, shows the main screen's texts in it and schedules the
    // notifications in it. Views opened later build in it.
    void UseLanguage(const std::string& name);
    void OnFreeCredits();
    void OnSound();
    // Adds credits granted outside a spin, stores them and shows them at once. A win still
    // counting up is cut short, and the spin waiting for that count ends here.
    void GrantCredits(int64_t amount);

    // --- the popups' operations, each handed to its view ---
    void ShowFreeCredits();
    void ShowInfo();
    // The paytable popup over everything, on its pays page or its last-spins page.
    void ShowPaytable(bool history = false);
    void ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                   std::function<void()> callback, const std::string& icon);
    void ShowConfirm(const std::string& title, const std::string& body, const std::string& cancel,
                     const std::string& confirm, std::function<void(bool)> callback,
                     const std::string& icon);
    void ShowReviewAlert(bool show);
    void OnReview();
    engine::TimedRoutine WWWBannerInfo();
    engine::TimedRoutine WWWBannerImage(std::string imageUrl, std::string bannerLink);
    void ShowBanner(const Texture& texture, const std::string& bannerLink);
    // The query address: the server, "/cross/?title=", then the platform and language.
    std::string BannerQueryUrl() const;

    // --- ads ---
    // Shows an interstitial (or the video-ad network's) and runs callback when it is over; runs
    // it at once when no ad is ready.
    void ShowInterstitial(std::function<void()> callback);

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
    // The calendar's bonus notice 101 (hourly) or 102 (daily), due at the view's bonus times.
    void SendBonusNotification(int id);
    // Whether the player lets the game post notifications.
    bool IsNotificationPermitted() const;
    // The system's notification settings for the game; a notice says so when they cannot open.
    void OpenNotificationSettings();

    static std::string FormatN0(int64_t v) { return velmora::FormatN0(v); }

    const GamePlatform& Platform() const { return platform_; }

    // Key of the win types ever won (bit t-1 for win type t), kept for the achievements.
    static constexpr const char* kWinTypesKey = "WinTypes";
    // After a sign-in: the stored total to the leaderboard, and every achievement the stored wins
    // (the kept win types and the last spins) have earned.
    void ReportPastWins();

  private:
    void RelabelGameView();
    friend struct GameTestAccess;  // tests put the machine into states no button reaches quickly

    void LoadState();
    void SilentSignIn();

    int64_t _credit = 0;
    int32_t _betInPlay = 0;  // taken by the spin turning, stored only with that spin's end
    int32_t bet = 1;
    int32_t win = 0;
    int32_t win_type = 0;
    int32_t play_count = 0;
    int32_t lucky_timer = 0;
    bool isSpinning = false;
    bool isRunEffect = false;
    bool isSound = true;
    std::array<Strip, REEL_COUNT> reel{};
    Reels reel_index{};
    Reels reel_item{};
    Reels reel_win{};
    Reels reel_status{};
    machine::Settlement settlement;
    std::vector<SpinRecord> lastSpins;  // newest first
    std::array<std::string, 5> achievementID;

    std::vector<Reel*> _reels;
    std::vector<Effect*> _reelCoverEffect;
    Number* creditNumber = nullptr;
    engine::TextView* winNumber = nullptr;
    engine::TextView* betNumber = nullptr;
    engine::TextView *creditLit = nullptr, *creditUnlit = nullptr;  // the credit digits
    NodeRef freeCredit, soundButton, marquee;
    NodeRef celebration, celebrationText;
    NodeRef panelBox, statBox, buttonBox, bottomBox;
    engine::AudioChannel* audioSource = nullptr;
    engine::AudioChannel* reelSource = nullptr;
    Vec2 WIN_SIZE, SAFE_SIZE, SAFE_POSITION;
    float BANNER_HEIGHT = 100;

    GamePlatform platform_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<FreeCreditsView> freeCreditsView_;
    std::unique_ptr<InfoView> infoView_;
    std::unique_ptr<PaytableView> paytableView_;
    std::unique_ptr<CrossPromotionBanner> crossBanner_;
};

}  // namespace velmora
