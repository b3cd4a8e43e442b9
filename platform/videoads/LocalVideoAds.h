// The video-ad SDK on the local network: placements load after the latency and play as
// full-screen videos with a progress bar and a close button.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/videoads/VideoAds.h"

namespace velmora::videoads {

class LocalVideoAds : public VideoAds {
  public:
    // The placements the network's dashboard sets up as interstitials (skippable, no reward);
    // every other placement plays as a rewarded video.
    static constexpr const char* kAndroidInterstitial = "Android_Interstitial";
    static constexpr const char* kIosInterstitial = "iOS_Interstitial";
    static bool IsInterstitialPlacement(const std::string& placementId);

    explicit LocalVideoAds(ads::LocalAdNetwork& network) : network_(network) {}

    void Initialize(const std::string& gameId, bool testMode,
                    InitializationListener* listener) override;
    bool IsInitialized() const override { return initialized_; }
    void Load(const std::string& placementId, LoadListener* listener) override;
    void Show(const std::string& placementId, ShowListener* listener) override;

    bool IsReady(const std::string& placementId) const { return ready_.count(placementId) > 0; }

  private:
    ads::LocalAdNetwork& network_;
    std::string gameId_;
    bool testMode_ = false, initialized_ = false;
    std::map<std::string, ads::Creative> ready_;  // loaded placements and what they will play
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace velmora::videoads
