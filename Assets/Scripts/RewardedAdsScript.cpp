/*
 * Loads a rewarded ad from two networks side by side and boils their different events down to one
 * yes-or-no answer. LoadAd picks the placement id and starts both requests, so it has to run
 * before the listener methods can match a placement. ShowAd keeps the caller's callback in
 * _callback, and the later reward, close, failure or completion event passes through Report, which
 * empties it.
 */
#include "RewardedAdsScript.h"

#include "Logger.h"
#include "platform/engine/Screen.h"
#include "velmora/Settings.h"

namespace velmora {

RewardedAdsScript::RewardedAdsScript(ads::MobileAds* adSdk, videoads::VideoAds* videoSdk)
    : rewardedAdUnitId(settings::kAdRewardedId), adSdk_(adSdk), videoSdk_(videoSdk) {}

// The callback leaves the member before it runs, so one that calls ShowAd again does not have its
// new callback wiped. A second event for the same show finds nothing to call: after Report(true)
// for the reward, the Report(false) of the close does nothing.
void RewardedAdsScript::Report(bool earned) {
    auto report = std::move(_callback);
    _callback = nullptr;
    if (report) report(earned);
}

RewardedAdsScript* RewardedAdsScript::LoadAd() {
    bool iPhone = engine::Screen::Current().platform == engine::Platform::IPhone;
    _adUnitId = iPhone ? _iOsAdUnitId : _androidAdUnitId;
    _isLoaded = false;
    if (videoSdk_) videoSdk_->Load(_adUnitId, this);
    RequestAndLoadRewardedAd();
    return this;
}

void RewardedAdsScript::RequestAndLoadRewardedAd() {
    if (!adSdk_) return;
    // Consent is read anew for each request, so a change counts from the next load on. Guard turns
    // the answer into a no-op once this component is gone, as the lambda would otherwise use a
    // dead `this`.
    adSdk_->LoadRewardedAd(
        rewardedAdUnitId, ads::AdRequest{!ads::AllowsPersonalizedAds(adSdk_->GetConsentStatus())},
        Guard([this](std::shared_ptr<ads::RewardedAd> ad, const ads::MaybeError& error) {
            // No retry: _rewardedAd keeps what it held.
            if (!ad || error) return;
            _rewardedAd = ad;
            // The handlers belong to one ad object, so each newly loaded ad gets its own set.
            ad->OnAdFullScreenContentClosed = Guard([this] {
                // The reward comes before the close; a close with the result still pending was a
                // video left early.
                Report(false);
                RequestAndLoadRewardedAd();
            });
            ad->OnAdFullScreenContentFailed = Guard([this](const ads::AdError&) {
                Report(false);
                RequestAndLoadRewardedAd();
            });
            // Captures nothing of this component, so it needs no Guard.
            ad->OnAdPaid = [](const ads::AdValue& value) {
                (void)value;
                VELMORA_LOG("Rewarded ad received a paid event. (currency: " + value.currencyCode +
                            ", value: " + std::to_string(value.value));
            };
        }));
}

bool RewardedAdsScript::IsLoaded() const {
    return _isLoaded || (_rewardedAd && _rewardedAd->CanShowAd());
}

void RewardedAdsScript::ShowAd(std::function<void(bool)> callback) {
    _callback = nullptr;  // a result still pending from an earlier show is dropped
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        _callback = std::move(callback);
        _rewardedAd->Show(Guard([this](const ads::Reward&) { Report(true); }));
    } else if (_isLoaded) {
        _callback = std::move(callback);
        if (videoSdk_) videoSdk_->Show(_adUnitId, this);
    } else if (callback) {
        // With neither network ready the answer comes at once, inside this call, and _callback
        // stays null.
        callback(false);
    }
}

void RewardedAdsScript::OnAdsAdLoaded(const std::string& placementId) {
    if (placementId == _adUnitId) _isLoaded = true;
}

void RewardedAdsScript::OnAdsFailedToLoad(const std::string&, videoads::LoadError,
                                          const std::string&) {
    _isLoaded = false;
}

void RewardedAdsScript::OnAdsShowFailure(const std::string&, videoads::ShowError,
                                         const std::string&) {
    Report(false);
    if (videoSdk_) videoSdk_->Load(_adUnitId, this);
}

void RewardedAdsScript::OnAdsShowComplete(const std::string& placementId,
                                          videoads::ShowCompletionState state) {
    if (placementId != _adUnitId) return Report(false);
    // A skipped video counts as not earned; only Completed pays.
    Report(state == videoads::ShowCompletionState::Completed);
    // A placement plays once per load, watched or skipped: load the next one straight away so
    // the next tap finds it (_isLoaded stays true meanwhile).
    if (videoSdk_) videoSdk_->Load(_adUnitId, this);
}

}  // namespace velmora
