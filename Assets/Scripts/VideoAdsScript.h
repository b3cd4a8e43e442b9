// The video-ad network: started once at start-up, it keeps one interstitial placement loaded for
// Game.ShowInterstitial to fall back on, and readies the network for the rewarded placement.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/videoads/VideoAds.h"

namespace velmora {

// Acts as its own listener for start, load and show, handing the SDK a plain pointer to itself, so
// it has to outlive the calls still pending.
class VideoAdsScript : public engine::Component,
                       public videoads::InitializationListener,
                       public videoads::LoadListener,
                       public videoads::ShowListener {
  public:
    explicit VideoAdsScript(videoads::VideoAds* sdk);

    std::string _androidGameId;
    std::string _iOsGameId;
    bool _testMode = false;
    std::string _iOsAdUnitId = "iOS_Interstitial";
    std::string _androidAdUnitId = "Android_Interstitial";
    // This and _adUnitId stay empty until InitializeAds copies in the id for the running platform.
    std::string _gameId;
    std::string _adUnitId;
    bool _isAutoLoad = false;
    // Held from ShowAd until the show completes or fails, then emptied before it is called.
    std::function<void()> _callback;
    // Set when our own placement reports loaded, cleared when its show completes.
    bool _isLoaded = false;
    // Gates LoadAd; IsLoaded asks the SDK itself instead.
    bool _isInitialized = false;

    void InitializeAds(bool autoLoad);
    void LoadAd();
    bool IsLoaded() const;
    // The callback gets no result: it runs alike after a watched, skipped or failed ad.
    void ShowAd(std::function<void()> callback);

    void OnInitializationComplete() override;
    void OnInitializationFailed(videoads::InitializationError error,
                                const std::string& message) override;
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
    // May be null; then no request is made and IsLoaded is false.
    videoads::VideoAds* sdk_;
};

}  // namespace velmora
