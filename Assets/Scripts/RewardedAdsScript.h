// The video bonus's ad: asks both networks for a rewarded ad, shows the one that is ready (the
// advertising SDK's first) and reports once whether the reward was earned. It lives on the
// reward button of one opening of the free-credits view and dies with it; results that arrive
// later are dropped. The view makes it with the SDKs of Game::Platform():
//   button->AddComponent<RewardedAdsScript>(platform.mobileAds, platform.videoAds)->LoadAd()
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/engine/Component.h"
#include "platform/videoads/VideoAds.h"

namespace velmora {

class RewardedAdsScript : public engine::Component,
                          public videoads::LoadListener,
                          public videoads::ShowListener {
  public:
    RewardedAdsScript(ads::MobileAds* adSdk, videoads::VideoAds* videoSdk);

    std::shared_ptr<ads::RewardedAd> _rewardedAd;
    std::string _androidAdUnitId = "Android_Rewarded";
    std::string _iOsAdUnitId = "iOS_Rewarded";
    std::string _adUnitId;
    bool _isLoaded = false;
    std::function<void(bool)> _callback;

    std::string rewardedAdUnitId;  // the advertising SDK's unit, a build setting

    RewardedAdsScript* LoadAd();
    bool IsLoaded() const;
    void ShowAd(std::function<void(bool)> callback);
    void RequestAndLoadRewardedAd();

    void OnAdsAdLoaded(const std::string& placementId) override;
    void OnAdsFailedToLoad(const std::string& placementId, videoads::LoadError error,
                           const std::string& message) override;
    void OnAdsShowFailure(const std::string& placementId, videoads::ShowError error,
                          const std::string& message) override;
    void OnAdsShowStart(const std::string&) override {}
    void OnAdsShowClick(const std::string&) override {}
    void OnAdsShowComplete(const std::string& placementId,
                           videoads::ShowCompletionState state) override;

  private:
    void Report(bool earned);
    template <class F>
    auto Guard(F f) {
        return [alive = std::weak_ptr<char>(life_), f](auto&&... args) {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    ads::MobileAds* adSdk_;
    videoads::VideoAds* videoSdk_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace velmora
