// The game as the scene, the tools and the tests drive it: its operations and readings, without
// the machine's fields. Only Game's own files include Game.h, so a change to the machine rebuilds
// them alone. Game is the one implementation; MakeGame builds it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Formats.h"
#include "Assets/Scripts/Machine.h"
#include "Assets/Scripts/PopupHost.h"
#include "Assets/Scripts/SpinHistory.h"
#include "platform/engine/AudioChannel.h"
#include "platform/engine/Math.h"
#include "platform/engine/TimedRoutine.h"
#include "platform/engine/ViewNode.h"

namespace velmora {

class Reel;
class Effect;
class Number;
class FreeCreditsView;
class InfoView;
class PaytableView;
class CrossPromotionBanner;
struct Texture;

class GameFace : public PopupHost {
  public:
    static constexpr int REEL_COUNT = machine::REEL_COUNT;
    static constexpr int REEL_LENGTH = machine::REEL_LENGTH;
    using Strip = machine::Strip;
    using Reels = std::array<int32_t, REEL_COUNT>;
    static constexpr const machine::Strips& STRIPS = machine::STRIPS;
    static constexpr engine::Color COLOR_GRAY = colors::kGray;
    static constexpr engine::Color COLOR_IVORY = colors::kIvory;
    static constexpr const char* NOTIFICATION_CHANNEL = "default_channel";
    static constexpr const char* NOTIFICATION_PREFIX = "\u2666\uFE0E";  // every title begins so
    // Key of the win types ever won (bit t-1 for win type t), kept for the achievements.
    static constexpr const char* kWinTypesKey = "WinTypes";
    static std::string FormatN0(int64_t v) { return velmora::FormatN0(v); }

    using PopupHost::PopupHost;

    // --- the machine's state, written only by Game ---
    virtual int32_t Bet() const = 0;
    virtual int32_t Win() const = 0;
    virtual int32_t WinType() const = 0;
    virtual int32_t LuckyTimer() const = 0;
    virtual bool IsSpinning() const = 0;
    virtual bool IsRunEffect() const = 0;
    virtual bool IsSound() const = 0;
    virtual const Reels& ReelIndex() const = 0;
    virtual const Reels& ReelItem() const = 0;
    virtual const Reels& ReelWin() const = 0;
    virtual const Reels& ReelStatus() const = 0;
    // The last spin's outcome as the machine settled it.
    virtual const machine::Settlement& LastSettlement() const = 0;
    virtual const std::array<std::string, 5>& AchievementIds() const = 0;

    // --- the main screen, built by Game ---
    virtual const std::vector<Reel*>& ReelViews() const = 0;
    virtual const std::vector<Effect*>& ReelCovers() const = 0;
    virtual Number* CreditNumber() const = 0;
    virtual engine::TextView* WinNumber() const = 0;
    virtual engine::TextView* BetNumber() const = 0;
    virtual engine::TextView* CreditLit() const = 0;
    virtual engine::TextView* CreditUnlit() const = 0;
    virtual engine::ViewNode* PanelBox() const = 0;
    virtual engine::ViewNode* StatBox() const = 0;
    virtual engine::ViewNode* ButtonBox() const = 0;
    virtual engine::ViewNode* BottomBox() const = 0;
    virtual engine::ViewNode* SoundButton() const = 0;
    virtual engine::ViewNode* Marquee() const = 0;
    virtual engine::ViewNode* CelebrationNode() const = 0;
    virtual engine::ViewNode* CelebrationText() const = 0;
    virtual engine::AudioChannel* AudioSource() const = 0;
    virtual engine::AudioChannel* ReelSource() const = 0;

    // --- screen metrics (layout units), set on creation and by the banner's height ---
    virtual void OnBannerHeight(float pixels) = 0;
    virtual void AdjustLayout() = 0;
    // The vertical layout of the main screen's boxes for the machine top T.
    struct BoxLayout {
        float g, panelY, statY, buttonY, bottomH, bottomY;
    };
    virtual BoxLayout LayoutBoxes(float T) const = 0;

    // --- the popups, each owning its nodes and state ---
    virtual FreeCreditsView& freeCreditsView() = 0;
    virtual InfoView& infoView() = 0;
    virtual PaytableView& paytableView() = 0;
    virtual CrossPromotionBanner& crossBanner() = 0;

    // --- spin outcome and payout (the rules are machine's; these keep the game's fields) ---
    virtual void StartSpin() = 0;
    virtual void GetWin(const Reels& items, int32_t bet) = 0;
    virtual int32_t GetWin(int32_t a, int32_t p) = 0;  // two triple diamonds
    virtual int32_t GetWin(int32_t a, int32_t b,
                           std::array<int32_t, 2> p) = 0;  // one triple diamond
    virtual void UpdateResult() = 0;
    // StartSpin's guard, and its draw of luck, stops and payline; the simulator shares them.
    virtual bool CanStartSpin() const = 0;
    virtual int DrawOutcome() = 0;  // returns the spin's chance: 65 in a lucky streak, else 35

    // --- spin sequencing ---
    virtual void OnReelBroke(int gap, int index) = 0;
    virtual void OnReelStopped(int index) = 0;
    virtual void StopSpin() = 0;
    virtual engine::TimedRoutine RunEffect(int type) = 0;
    virtual void OnNumberAnimationEnded() = 0;
    virtual void OnMaxBet() = 0;
    virtual void OnBetOne() = 0;
    // The spin and max-bet buttons: a press while a spin is in progress hurries it instead.
    virtual void OnSpinButton() = 0;
    virtual void OnMaxBetButton() = 0;
    // While the reels turn, a slam stop: every reel still lands on the stop drawn at the start,
    // left to right, and the outcome and pay are those drawn. During the count-up, the final
    // credits at once. False when no spin was in progress.
    virtual bool HurrySpin() = 0;

    // --- the main screen ---
    virtual void OnSound() = 0;

    // --- the popups' operations, each handed to its view ---
    virtual void ShowFreeCredits() = 0;
    virtual void ShowInfo() = 0;
    // The paytable popup over everything, on its pays page or its last-spins page.
    virtual void ShowPaytable(bool history) = 0;
    virtual void ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                           std::function<void()> callback, const std::string& icon) = 0;
    virtual void ShowConfirm(const std::string& title, const std::string& body,
                             const std::string& cancel, const std::string& confirm,
                             std::function<void(bool)> callback, const std::string& icon) = 0;
    virtual void ShowReviewAlert(bool show) = 0;
    virtual engine::TimedRoutine WWWBannerInfo() = 0;
    virtual void ShowBanner(const Texture& texture, const std::string& bannerLink) = 0;
    // The query address: the server, "/cross/?title=", then the platform and language.
    virtual std::string BannerQueryUrl() const = 0;

    // --- notifications ---
    virtual void SendNotifications() = 0;
    // fireDate: "YYYY-MM-DD", or "xxxx-MM-DD" for every year.
    virtual void SendNotification(int id, const std::string& fireDate, const std::string& title,
                                  const std::string& message) = 0;
    virtual void SendNotification(int id, int64_t delaySecond, const std::string& title,
                                  const std::string& message) = 0;
};

// A new game for the platform given, to be attached to the scene's "Game" node.
std::unique_ptr<GameFace> MakeGame(GamePlatform platform = {});

}  // namespace velmora
