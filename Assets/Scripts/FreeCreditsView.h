// The free-credits view: the hourly and daily bonuses with their live countdowns, the video bonus,
// and the close sequence with its interstitial, notification prompt and review request. It keeps
// the bonus times and what the last opening learnt of them.
#pragma once

#include <functional>

#include "platform/engine/UtcClock.h"

namespace velmora {

class PopupHost;
struct FreeCreditsRecord;

class FreeCreditsView {
  public:
    explicit FreeCreditsView(PopupHost& game) : game_(game) {}

    void ShowFreeCredits();

    // Reads the bonus times, a missing or damaged one as if the game were new, and stores them.
    void LoadState();
    // A bonus time more than its period ahead (the clock was moved back, or the stored value is
    // damaged) comes back to now plus the period, stored in one batch: no bonus is ever further
    // away than one wait. At start-up and whenever the view opens.
    void CapBonusTimes();

    engine::UtcTime Hourly() const { return hourly; }
    engine::UtcTime Daily() const { return daily; }
    engine::UtcTime Video() const { return video; }
    int64_t Ticks() const { return ticks; }  // the clock when the view last opened
    bool IsHourly() const { return isHourly; }
    bool IsDaily() const { return isDaily; }
    bool IsVideo() const { return isVideo; }
    bool IsFreeView() const { return isFreeView; }
    bool IsAdWatched() const { return isAdWatched; }
    // Whether any bonus is known to be waiting: the free-credits button blinks only then.
    bool AnyBonusReady() const { return isHourly || isDaily || isVideo; }

  private:
    friend struct GameTestAccess;

    void CollectBonus(FreeCreditsRecord& r, bool isDailyBonus);
    void CollectHourly(FreeCreditsRecord& r) { CollectBonus(r, false); }
    void CollectDaily(FreeCreditsRecord& r) { CollectBonus(r, true); }
    void OnRewardButton(FreeCreditsRecord& r);
    std::function<void(bool)> MakeRewardResult(FreeCreditsRecord& r);
    void CloseFreeCredits(FreeCreditsRecord& r);

    PopupHost& game_;
    engine::UtcTime hourly{}, daily{}, video{};
    int64_t ticks = 0;
    bool isHourly = false, isDaily = false, isVideo = false;
    bool isFreeView = false, isAdWatched = false;
};

}  // namespace velmora
