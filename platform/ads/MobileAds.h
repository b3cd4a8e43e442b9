// The advertising SDK with its consent module, as the game sees it. Every completion and event
// arrives on a later frame, on the main thread, never inside the call that caused it.
// Ads and forms are handles: the SDK keeps what is on screen alive by itself, so dropping a
// handle never takes an ad off the screen; Destroy does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::ads {

struct AdError {
    int code = 0;
    std::string message;
};
using MaybeError = std::optional<AdError>;

// --- consent module ---
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};
struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

class ConsentForm {
  public:
    virtual ~ConsentForm() = default;
    // The completion comes when the player dismisses the form.
    virtual void Show(std::function<void(MaybeError)> dismissed) = 0;
};

// --- set-up ---
struct RequestConfiguration {
    bool sameAppKeyEnabled = true;
    std::vector<std::string> testDeviceIds;
};
struct InitializationStatus {};
// No targeting. The one extra: ask for a non-personalised ad (no personal data processed), for
// a player whose consent the game could not learn.
struct AdRequest {
    bool nonPersonalized = false;
};
// Whether this consent status lets an ad use personal data: the player answered the form, or no
// consent is needed where they are. Unknown or still required (no answer, or the flow failed):
// only non-personalised ads.
inline bool AllowsPersonalizedAds(ConsentStatus status) {
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

// --- ads ---
struct AdValue {
    std::string currencyCode;
    int64_t value = 0;  // micros of the currency
};
struct Reward {
    std::string type;
    double amount = 0;
};
struct AdSize {
    int width = 0, height = 0;  // density-independent pixels
};
enum class AdPosition { Bottom };

class BannerView {
  public:
    virtual ~BannerView() = default;
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void()> OnAdClicked;
    std::function<void(const AdValue&)> OnAdPaid;
    // The banner shows itself once a load fills.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual float GetHeightInPixels() const = 0;
    virtual void Destroy() = 0;
};

// The events an interstitial and a rewarded ad share.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void(const AdValue&)> OnAdPaid;
    // True while the ad is loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
  public:
    // earned runs when the player has watched enough to earn the reward, before the close.
    virtual void Show(std::function<void(const Reward&)> earned) = 0;
};

template <class Ad>
using LoadCompletion = std::function<void(std::shared_ptr<Ad>, MaybeError)>;

class MobileAds {
  public:
    virtual ~MobileAds() = default;

    // consent module
    virtual void UpdateConsentInfo(const ConsentRequestParameters& parameters,
                                   std::function<void(MaybeError)> done) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const = 0;
    virtual void LoadConsentForm(LoadCompletion<ConsentForm> done) = 0;
    virtual void ShowPrivacyOptionsForm(std::function<void(MaybeError)> dismissed) = 0;

    // set-up
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void(InitializationStatus)> done) = 0;

    // ads
    // The anchored adaptive banner size for the device held upright, and for the way it is held
    // now (landscape on a wide screen, where the upright size is far taller).
    virtual AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp) const = 0;
    virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
        int widthDp) const = 0;
    virtual int FullWidth() const = 0;  // the screen width in density-independent pixels
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCompletion<InterstitialAd> done) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCompletion<RewardedAd> done) = 0;
};

}  // namespace velmora::ads
