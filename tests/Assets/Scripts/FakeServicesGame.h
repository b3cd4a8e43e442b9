// A started game whose ad networks and notification service are fakes answered by hand, for the
// views that offer ads, the notification settings and the privacy options.
#pragma once

#include <memory>
#include <string>

#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/Utilities.h"
#include "Assets/Scripts/VideoAdsScript.h"
#include "FakeAds.h"
#include "GameFixture.h"
#include "NotificationsFake.h"
#include "platform/engine/ImageView.h"

namespace testing_game {

class FakeServicesGame : public GameFixture {
  protected:
    testing_ads::FakeMobileAds ads;
    testing_ads::FakeVideoAds video;
    std::shared_ptr<testing_ads::FakeInterstitial> interstitial;
    FakeNotifications notes;
    FakeSettings settings;  // what opening the notification settings did

    FakeServicesGame() {
        platform.mobileAds = &ads;
        platform.videoAds = &video;
        platform.notifications = &notes;
        platform.systemSettings = &settings;
        beforeAttach = [this](engine::ViewNode* node, velmora::GameFace& g) {
            velmora::WireScene(g,
                               {.adMob = node->AddComponent<velmora::GoogleMobileAdsScript>(&ads),
                                .videoAds = node->AddComponent<velmora::VideoAdsScript>(&video)});
        };
    }
};

}  // namespace testing_game
