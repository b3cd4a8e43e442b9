// The advertising SDK's side of the game: the consent flow at start and on request, the bottom
// banner whose first load reports its height, and the interstitial shown when a popup closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "platform/engine/Component.h"

namespace velmora {

class GoogleMobileAdsScript : public engine::Component {
  public:
    explicit GoogleMobileAdsScript(ads::MobileAds* sdk);

    std::shared_ptr<ads::BannerView> bannerView;
    std::shared_ptr<ads::InterstitialAd> interstitialAd;
    std::function<void(float)> _callback_init;
    std::function<void()> _callback_interstitial;
    std::shared_ptr<ads::ConsentForm> _consentForm;

    // Build settings; a test may set others before InitAds.
    std::string bannerAdUnitId, interstitialAdUnitId;
    std::vector<std::string> consentTestDevices, adTestDevices;

    void InitAds(std::function<void(float)> callback);
    void ShowPrivacyOptionsForm();
    bool IsPrivacyOptionRequired() const;
    bool IsConsentFormAvailable() const;
    void RequestBanner();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitial(std::function<void()> callback);
    bool IsInterstitialLoaded() const;

    void OnConsentInfoUpdated(const ads::MaybeError& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<ads::ConsentForm> form, const ads::MaybeError& error);
    void OnShowForm(const ads::MaybeError& error);
    void OnLoadPrivacyOptionsForm(std::shared_ptr<ads::ConsentForm> form,
                                  const ads::MaybeError& error);
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const ads::AdError& error);
    void HandleAdOpened() {}
    void HandleAdClosed() {}

    // The request every ad of this component carries: non-personalised unless the consent
    // module says personal data may be used.
    ads::AdRequest Request() const;

  private:
    void InitializeSdk();
    // The consent flow has ended without a new answer: start the SDK if nothing has yet.
    void StartAdsOnce();
    bool sdkStarted_ = false;
    // An interstitial is on screen: it keeps its handlers (and so the caller's callback) until it
    // closes, and its close loads the next one.
    bool interstitialShowing_ = false;
    // Wraps a handler so that it does nothing once this component is gone.
    template <class F>
    auto Guard(F f) {
        return [alive = std::weak_ptr<char>(life_), f](auto&&... args) {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    ads::MobileAds* sdk_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace velmora
