// The one controller of the running game: the machine's state (credits, bet, reels, counters,
// streak), the spin sequence, the main screen and the glue to the services. Each popup is a class
// of its own that Game owns and opens: FreeCreditsView, InfoView, Dialogs, PaytableView and
// CrossPromotionBanner. Game's operations live in files by concern: Game.cpp (construction,
// start-up, every frame, background and foreground), GameSpin.cpp (outcome, payout, the spin
// chain), GameLayout.cpp (screen metrics and re-layout), GameView.cpp (the main screen and the
// speaker switch), GameServicesHooks.cpp (leaderboard and achievements), GameNotifications.cpp
// (the notification channel, calendar and permission), GameAds.cpp (the interstitial and its
// fallback). Everything else drives the game through GameFace.h (and the views through
// PopupHost.h), so that this header, with the machine's fields, rebuilds Game's files alone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/Machine.h"
#include "Assets/Scripts/SpinHistory.h"
#include "platform/engine/AudioChannel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/UtcClock.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

// The machine behind GameFace: its fields, and the steps only Game's own files and views call.
class Game : public GameFace {
  public:
    explicit Game(GamePlatform platform = {});
    ~Game() override;

    int64_t Credit() const override { return _credit; }
    int32_t Bet() const override { return bet; }
    int32_t Win() const override { return win; }
    int32_t WinType() const override { return win_type; }
    int32_t PlayCount() const override { return play_count; }
    int32_t LuckyTimer() const override { return lucky_timer; }
    bool IsSpinning() const override { return isSpinning; }
    bool IsRunEffect() const override { return isRunEffect; }
    bool IsSound() const override { return isSound; }
    const machine::Strips& Strips() const override { return reel; }
    const Reels& ReelIndex() const override { return reel_index; }
    const Reels& ReelItem() const override { return reel_item; }
    const Reels& ReelWin() const override { return reel_win; }
    const Reels& ReelStatus() const override { return reel_status; }
    const std::vector<SpinRecord>& LastSpins() const override { return lastSpins; }
    const machine::Settlement& LastSettlement() const override { return settlement; }
    const std::array<std::string, 5>& AchievementIds() const override { return achievementID; }

    const std::vector<Reel*>& ReelViews() const override { return _reels; }
    const std::vector<Effect*>& ReelCovers() const override { return _reelCoverEffect; }
    Number* CreditNumber() const override { return creditNumber; }
    engine::TextView* WinNumber() const override { return winNumber; }
    engine::TextView* BetNumber() const override { return betNumber; }
    engine::TextView* CreditLit() const override { return creditLit; }
    engine::TextView* CreditUnlit() const override { return creditUnlit; }
    ViewNode* FreeCreditButton() const override { return freeCredit.Get(); }
    ViewNode* PanelBox() const override { return panelBox.Get(); }
    ViewNode* StatBox() const override { return statBox.Get(); }
    ViewNode* ButtonBox() const override { return buttonBox.Get(); }
    ViewNode* BottomBox() const override { return bottomBox.Get(); }
    ViewNode* SoundButton() const override { return soundButton.Get(); }
    ViewNode* Marquee() const override { return marquee.Get(); }
    engine::AudioChannel* AudioSource() const override { return audioSource; }
    engine::AudioChannel* ReelSource() const override { return reelSource; }

    Vec2 WinSize() const override { return WIN_SIZE; }
    Vec2 SafeSize() const override { return SAFE_SIZE; }
    Vec2 SafePosition() const override { return SAFE_POSITION; }
    float BannerHeight() const override { return BANNER_HEIGHT; }
    Vec2 PopupCentre() const override {
        return {SAFE_POSITION.x, SAFE_POSITION.y + BANNER_HEIGHT * 0.5f};
    }

    FreeCreditsView& freeCreditsView() override { return *freeCreditsView_; }
    InfoView& infoView() override { return *infoView_; }
    Dialogs& dialogs() override { return *dialogs_; }
    PaytableView& paytableView() override { return *paytableView_; }
    CrossPromotionBanner& crossBanner() override { return *crossBanner_; }

    // --- engine moments ---
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    // Update only mirrors state into the screen (the credit's unlit digits, the free-credit
    // button's blink): it has work only after something else changed, which draws a frame, and
    // a window sleeps only after a frame that drew nothing.
    double NextUpdateIn() const override { return kIdle; }
    void OnApplicationPause(bool paused) override;

    void StartSpin() override;
    void GetWin(const Reels& items, int32_t bet) override;
    int32_t GetWin(int32_t a, int32_t p) override;
    int32_t GetWin(int32_t a, int32_t b, std::array<int32_t, 2> p) override;
    void UpdateResult() override;
    bool CanStartSpin() const override { return machine::CanSpin(_credit, bet) && !isSpinning; }
    int DrawOutcome() override;

    void SpinReels();
    void OnReelBroke(int gap, int index) override;
    void OnReelStopped(int index) override;
    void StopSpin() override;
    engine::TimedRoutine RunEffect(int type) override;
    void OnNumberAnimationEnded() override;
    void OnMaxBet() override;
    void OnBetOne() override;
    // SPIN with a credit below the bet: the bet comes down to what the credit allows, or, at no
    // credit at all, an alert leads to the free credits.
    void OutOfCredits();
    void PlaySound(const engine::ClipPtr& clip, float delay) override;
    void OnSpinButton() override;
    void OnMaxBetButton() override;
    bool HurrySpin() override;
    // The win's celebration by its tier (lamps, coins, the jackpot's jingle) and the big-win
    // text: a tap on the text, a hurry during the count-up or the next spin ends both at once.
    void StartCelebration();
    void SkipCelebration();
    ViewNode* CelebrationNode() const override { return celebration.Get(); }
    ViewNode* CelebrationText() const override { return celebrationText.Get(); }

    // --- screen metrics ---
    void OnBannerHeight(float pixels) override;
    void AdjustLayout() override;
    BoxLayout LayoutBoxes(float T) const override;

    void InitGameView();
    // Speaks the language named (one of engine::kSpokenLanguages; any other is refused): keeps
    // the choice in the store, shows the main screen's texts in it and schedules the
    // notifications in it. Views opened later build in it.
    void UseLanguage(const std::string& name) override;
    void OnFreeCredits();
    void OnSound() override;
    // Adds credits granted outside a spin, stores them and shows them at once. A win still
    // counting up is cut short, and the spin waiting for that count ends here.
    void GrantCredits(int64_t amount) override;

    void ShowFreeCredits() override;
    void ShowInfo() override;
    void ShowPaytable(bool history = false) override;
    void ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                   std::function<void()> callback, const std::string& icon) override;
    void ShowConfirm(const std::string& title, const std::string& body, const std::string& cancel,
                     const std::string& confirm, std::function<void(bool)> callback,
                     const std::string& icon) override;
    void ShowReviewAlert(bool show) override;
    void OnReview();
    engine::TimedRoutine WWWBannerInfo() override;
    engine::TimedRoutine WWWBannerImage(std::string imageUrl, std::string bannerLink);
    void ShowBanner(const Texture& texture, const std::string& bannerLink) override;
    std::string BannerQueryUrl() const override;

    // --- ads ---
    // Shows an interstitial (or the video-ad network's) and runs callback when it is over; runs
    // it at once when no ad is ready.
    void ShowInterstitial(std::function<void()> callback) override;

    // --- game services ---
    void OnLeaderBoard() override;
    void OnAchievement() override;

    void RegisterNotificationChannel();
    engine::TimedRoutine RequestNotificationPermission();
    void SendNotifications() override;
    void SendNotification(int id, const std::string& fireDate, const std::string& title,
                          const std::string& message) override;
    void SendNotification(int id, int64_t delaySecond, const std::string& title,
                          const std::string& message) override;
    // The calendar's bonus notice 101 (hourly) or 102 (daily), due at the view's bonus times.
    void SendBonusNotification(int id) override;
    // Whether the player lets the game post notifications.
    bool IsNotificationPermitted() const override;
    // The system's notification settings for the game; a notice says so when they cannot open.
    void OpenNotificationSettings() override;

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

    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<FreeCreditsView> freeCreditsView_;
    std::unique_ptr<InfoView> infoView_;
    std::unique_ptr<PaytableView> paytableView_;
    std::unique_ptr<CrossPromotionBanner> crossBanner_;
};

}  // namespace velmora
