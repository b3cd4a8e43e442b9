/*
 * Starts the video network and keeps an interstitial ready to show. InitializeAds picks the ids
 * for the platform and has to come first, since the later loads, shows and placement checks use
 * _adUnitId. The network's answer then drives the rest: a finished start may load the first ad,
 * and a completed show loads the next.
 */
#include "VideoAdsScript.h"

#include "platform/engine/Screen.h"
#include "velmora/Settings.h"

namespace velmora {

namespace {
bool OnIPhone() {
    return engine::Screen::Current().platform == engine::Platform::IPhone;
}
}  // namespace

VideoAdsScript::VideoAdsScript(videoads::VideoAds* sdk)
    : _androidGameId(settings::kVideoAdsAndroidGameId),
      _iOsGameId(settings::kVideoAdsIosGameId),
      sdk_(sdk) {}

void VideoAdsScript::InitializeAds(bool autoLoad) {
    _gameId = OnIPhone() ? _iOsGameId : _androidGameId;
    _adUnitId = OnIPhone() ? _iOsAdUnitId : _androidAdUnitId;
    _isAutoLoad = autoLoad;
    if (sdk_) sdk_->Initialize(_gameId, _testMode, this);
}

void VideoAdsScript::OnInitializationComplete() {
    _isInitialized = true;
    // Without auto-load the first ad waits for a call to LoadAd.
    if (_isAutoLoad && sdk_) sdk_->Load(_adUnitId, this);
}

void VideoAdsScript::OnInitializationFailed(videoads::InitializationError, const std::string&) {
    _isInitialized = false;
}

void VideoAdsScript::LoadAd() {
    if (_isInitialized && sdk_) sdk_->Load(_adUnitId, this);
}

bool VideoAdsScript::IsLoaded() const {
    return sdk_ && sdk_->IsInitialized() && _isLoaded;
}

void VideoAdsScript::ShowAd(std::function<void()> callback) {
    _callback = std::move(callback);
    if (sdk_) sdk_->Show(_adUnitId, this);
}

void VideoAdsScript::OnAdsAdLoaded(const std::string& placementId) {
    if (placementId == _adUnitId) _isLoaded = true;
}

// A failed load is not retried: the fallback stays away until the next start.
void VideoAdsScript::OnAdsFailedToLoad(const std::string&, videoads::LoadError,
                                       const std::string&) {}

void VideoAdsScript::OnAdsShowFailure(const std::string& placementId, videoads::ShowError,
                                      const std::string&) {
    if (placementId != _adUnitId) return;
    // Emptied before it runs, so it is called once and may store a new callback itself. A failed
    // show also calls it, so the caller can carry on without an ad.
    auto then = std::move(_callback);
    _callback = nullptr;
    if (then) then();
}

void VideoAdsScript::OnAdsShowComplete(const std::string& placementId,
                                       videoads::ShowCompletionState) {
    if (placementId != _adUnitId) return;
    auto then = std::move(_callback);
    _callback = nullptr;
    if (then) then();
    // The shown ad is used up; OnAdsAdLoaded sets the flag again when the next one arrives.
    _isLoaded = false;
    if (sdk_) sdk_->Load(_adUnitId, this);
}

}  // namespace velmora
