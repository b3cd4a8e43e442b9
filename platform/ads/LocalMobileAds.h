// The advertising SDK and its consent module on the local network. The consent record lives in
// <data-dir>/consent.txt; whether the player is in the consent region comes from the options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ConsentRecord.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/MobileAds.h"

namespace velmora::ads {

class LocalMobileAds : public MobileAds {
  public:
    static constexpr const char* kConsentFile = "consent.txt";

    LocalMobileAds(LocalAdNetwork& network, const std::string& dataDir);

    void UpdateConsentInfo(const ConsentRequestParameters& parameters,
                           std::function<void(MaybeError)> done) override;
    bool IsConsentFormAvailable() const override { return formAvailable_; }
    ConsentStatus GetConsentStatus() const override { return record_.status; }
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override {
        return privacy_;
    }
    void LoadConsentForm(LoadCompletion<ConsentForm> done) override;
    void ShowPrivacyOptionsForm(std::function<void(MaybeError)> dismissed) override;

    void SetRaiseAdEventsOnMainThread(bool onMainThread) override { mainThread_ = onMainThread; }
    void SetRequestConfiguration(const RequestConfiguration& c) override { configuration_ = c; }
    void Initialize(std::function<void(InitializationStatus)> done) override;

    AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp) const override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp) const override;
    int FullWidth() const override { return network_.ScreenWidthDp(); }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            LoadCompletion<InterstitialAd> done) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        LoadCompletion<RewardedAd> done) override;

    int InitializeCount() const { return initializeCount_; }

  private:
    friend class LocalConsentForm;
    void ShowForm(bool privacyOptions, std::function<void(MaybeError)> dismissed);

    LocalAdNetwork& network_;
    std::string recordPath_;
    ConsentRecord record_;
    // Kept as the phone's SDK keeps them; the local network serves every device alike (its
    // region comes from the options, not from the debug geography).
    ConsentRequestParameters parameters_;
    RequestConfiguration configuration_;
    bool formAvailable_ = false, mainThread_ = false;
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    int initializeCount_ = 0;
    std::vector<std::shared_ptr<BannerView>> banners_;
    // Handles outlive the SDK in the scene's teardown; they check this before touching it.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace velmora::ads
