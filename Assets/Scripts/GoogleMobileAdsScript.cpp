#include "GoogleMobileAdsScript.h"

#include "Logger.h"
#include "platform/engine/DebugLog.h"
#include "velmora/Settings.h"

namespace velmora {

namespace {
std::vector<std::string> Ids(const char* const* first, const char* const* last) {
    std::vector<std::string> out;
    for (; first != last; ++first)
        if (**first) out.emplace_back(*first);
    return out;
}
}  // namespace

GoogleMobileAdsScript::GoogleMobileAdsScript(ads::MobileAds* sdk)
    : bannerAdUnitId(settings::kAdBannerId),
      interstitialAdUnitId(settings::kAdInterstitialId),
      consentTestDevices(
          Ids(std::begin(settings::kConsentTestDevices), std::end(settings::kConsentTestDevices))),
      adTestDevices(Ids(std::begin(settings::kAdTestDevices), std::end(settings::kAdTestDevices))),
      sdk_(sdk) {}

void GoogleMobileAdsScript::InitAds(std::function<void(float)> callback) {
    if (!sdk_) return;
    ads::ConsentDebugSettings debug;
    debug.debugGeography = ads::DebugGeography::Eea;
    debug.testDeviceHashedIds = consentTestDevices;
    ads::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.consentDebugSettings = debug;
    sdk_->UpdateConsentInfo(request,
                            Guard([this](const ads::MaybeError& e) { OnConsentInfoUpdated(e); }));

    sdk_->SetRaiseAdEventsOnMainThread(true);
    ads::RequestConfiguration configuration;
    configuration.sameAppKeyEnabled = false;
    configuration.testDeviceIds = adTestDevices;
    sdk_->SetRequestConfiguration(configuration);
    _callback_init = std::move(callback);
    // No ad is asked for before the consent module has a status that allows one: the consent
    // kept from an earlier run (or no need for it) starts ads at once; otherwise the flow's end
    // does (an answered form, or a failure, which leaves only non-personalised ads).
    if (ads::AllowsPersonalizedAds(sdk_->GetConsentStatus())) InitializeSdk();
}

void GoogleMobileAdsScript::StartAdsOnce() {
    if (!sdkStarted_) InitializeSdk();
}

ads::AdRequest GoogleMobileAdsScript::Request() const {
    ads::AdRequest request;
    request.nonPersonalized = !sdk_ || !ads::AllowsPersonalizedAds(sdk_->GetConsentStatus());
    return request;
}

void GoogleMobileAdsScript::InitializeSdk() {
    sdkStarted_ = true;
    sdk_->Initialize(Guard([this](ads::InitializationStatus) {
        RequestBanner();
        RequestAndLoadInterstitialAd();
    }));
}

void GoogleMobileAdsScript::OnConsentInfoUpdated(const ads::MaybeError& error) {
    if (error) {
        engine::ErrorLog(error->message);
        return StartAdsOnce();
    }
    if (sdk_->IsConsentFormAvailable()) return LoadConsentForm();
    StartAdsOnce();
}

void GoogleMobileAdsScript::LoadConsentForm() {
    sdk_->LoadConsentForm(
        Guard([this](std::shared_ptr<ads::ConsentForm> form, const ads::MaybeError& e) {
            OnLoadConsentForm(std::move(form), e);
        }));
}

void GoogleMobileAdsScript::OnLoadConsentForm(std::shared_ptr<ads::ConsentForm> form,
                                              const ads::MaybeError& error) {
    if (error) {
        engine::ErrorLog(error->message);
        return StartAdsOnce();
    }
    _consentForm = std::move(form);
    if (_consentForm && sdk_->GetConsentStatus() == ads::ConsentStatus::Required)
        return _consentForm->Show(Guard([this](const ads::MaybeError& e) { OnShowForm(e); }));
    StartAdsOnce();
}

void GoogleMobileAdsScript::OnShowForm(const ads::MaybeError& error) {
    if (error) {
        engine::ErrorLog(error->message);
        return StartAdsOnce();
    }
    InitializeSdk();
}

void GoogleMobileAdsScript::ShowPrivacyOptionsForm() {
    if (!sdk_) return;
    sdk_->LoadConsentForm(
        Guard([this](std::shared_ptr<ads::ConsentForm> form, const ads::MaybeError& e) {
            OnLoadPrivacyOptionsForm(std::move(form), e);
        }));
}

void GoogleMobileAdsScript::OnLoadPrivacyOptionsForm(std::shared_ptr<ads::ConsentForm>,
                                                     const ads::MaybeError& error) {
    if (error) return engine::ErrorLog(error->message);
    sdk_->ShowPrivacyOptionsForm(Guard([this](const ads::MaybeError& e) {
        if (!e) InitializeSdk();
    }));
}

bool GoogleMobileAdsScript::IsPrivacyOptionRequired() const {
    return sdk_ && sdk_->GetPrivacyOptionsRequirementStatus() ==
                       ads::PrivacyOptionsRequirementStatus::Required;
}

bool GoogleMobileAdsScript::IsConsentFormAvailable() const {
    return sdk_ && sdk_->IsConsentFormAvailable();
}

void GoogleMobileAdsScript::RequestBanner() {
    // A second start of the SDK (after a consent form) asks again; the earlier banner goes first
    // so that one banner sits at the bottom edge.
    if (bannerView) bannerView->Destroy();
    // The size for the window's orientation: the upright size on a wide window is as tall as a
    // phone's and leaves the machine no room above it.
    ads::AdSize size =
        sdk_->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(sdk_->FullWidth());
    bannerView = sdk_->CreateBannerView(bannerAdUnitId, size, ads::AdPosition::Bottom);
    if (!bannerView) return;
    bannerView->OnBannerAdLoaded = Guard([this] { HandleAdLoaded(); });
    bannerView->OnBannerAdLoadFailed =
        Guard([this](const ads::AdError& e) { HandleAdFailedToLoad(e); });
    bannerView->OnAdFullScreenContentOpened = Guard([this] { HandleAdOpened(); });
    bannerView->OnAdFullScreenContentClosed = Guard([this] { HandleAdClosed(); });
    bannerView->LoadAd(Request());
}

void GoogleMobileAdsScript::HandleAdLoaded() {
    if (!_callback_init || !bannerView) return;
    auto report = std::move(_callback_init);
    _callback_init = nullptr;
    report(bannerView->GetHeightInPixels());
}

void GoogleMobileAdsScript::HandleAdFailedToLoad(const ads::AdError&) {}

void GoogleMobileAdsScript::RequestAndLoadInterstitialAd() {
    // A second start of the SDK (after the privacy options) while an ad shows must not destroy it:
    // the popup behind it would wait for its close for ever.
    if (!sdk_ || interstitialShowing_) return;
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd = nullptr;
    }
    sdk_->LoadInterstitialAd(
        interstitialAdUnitId, Request(),
        Guard([this](std::shared_ptr<ads::InterstitialAd> ad, const ads::MaybeError& error) {
            if (!ad || error) return;
            interstitialAd = ad;
            // Once per show: a late second event, or one from an ad already replaced, is dropped.
            auto over = Guard([this, shown = std::weak_ptr<ads::InterstitialAd>(ad)] {
                if (!interstitialShowing_ || shown.lock() != interstitialAd) return;
                interstitialShowing_ = false;
                auto then = std::move(_callback_interstitial);
                _callback_interstitial = nullptr;
                if (then) then();
                RequestAndLoadInterstitialAd();
            });
            ad->OnAdFullScreenContentClosed = over;
            ad->OnAdFullScreenContentFailed = [over](const ads::AdError&) { over(); };
            ad->OnAdPaid = [](const ads::AdValue& value) {
                (void)value;
                VELMORA_LOG("Interstitial ad received a paid event. (currency: " +
                            value.currencyCode + ", value: " + std::to_string(value.value));
            };
        }));
}

void GoogleMobileAdsScript::ShowInterstitial(std::function<void()> callback) {
    if (IsInterstitialLoaded()) {
        _callback_interstitial = std::move(callback);
        interstitialShowing_ = true;
        interstitialAd->Show();
        return;
    }
    if (callback) callback();
    RequestAndLoadInterstitialAd();
}

bool GoogleMobileAdsScript::IsInterstitialLoaded() const {
    return interstitialAd && interstitialAd->CanShowAd();
}

}  // namespace velmora
