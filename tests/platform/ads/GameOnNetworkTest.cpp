// The game's ad components on the local network: the main paths of the fake-SDK tests again,
// end to end.
#include "AdNetworkFixture.h"
#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/RewardedAdsScript.h"
#include "Assets/Scripts/VideoAdsScript.h"

namespace velmora::testing {
namespace {

using ads::LocalAdNetwork;

struct GameOnNetwork : AdNetworkTest {
    engine::ViewNode* gameNode = nullptr;
    GoogleMobileAdsScript* adMob = nullptr;
    VideoAdsScript* videoAds = nullptr;
    std::vector<float> heights;

    // The scene's wiring: both components beside the game, started as creation and start-up do.
    void Start(ads::LocalAdOptions o) {
        Open(o);
        gameNode = loop_.AddRoot(engine::ViewNode::Make("Game"));
        adMob = gameNode->AddComponent<GoogleMobileAdsScript>(ads_.get());
        videoAds = gameNode->AddComponent<VideoAdsScript>(video_.get());
        adMob->InitAds([this](float h) { heights.push_back(h); });
        videoAds->InitializeAds(true);
    }
    // As the free-credits view does: on its reward button, made at each opening.
    RewardedAdsScript* Reward() {
        engine::ViewNode* button =
            loop_.FindRoot("_canvas")->AddChild(engine::ViewNode::Make("RewardButton"));
        return button->AddComponent<RewardedAdsScript>(ads_.get(), video_.get())->LoadAd();
    }
};

TEST_F(GameOnNetwork, FirstStartInTheRegionAsksThenKeepsOneBannerAndReportsOnce) {
    auto o = Quick();
    o.region = "eea";
    Start(o);
    Frames(3);
    ASSERT_TRUE(Showing("Consent"));
    EXPECT_EQ(Banners(), 1u) << "ads start without waiting for the answer";
    EXPECT_EQ(heights, std::vector<float>{168});
    TapOn("Ads/Consent/Panel/ConsentButton");
    Frames(4);
    EXPECT_EQ(ads_->InitializeCount(), 2) << "the answer starts the SDK again";
    EXPECT_EQ(Banners(), 1u) << "the earlier banner went first";
    EXPECT_EQ(heights.size(), 1u);
    EXPECT_TRUE(adMob->IsPrivacyOptionRequired());

    // The privacy options: the form again, and once more a single banner.
    adMob->ShowPrivacyOptionsForm();
    Frames(2);
    ASSERT_TRUE(Showing("Consent"));
    TapOn("Ads/Consent/Panel/DoNotConsentButton");
    Frames(4);
    EXPECT_EQ(ads_->InitializeCount(), 3);
    EXPECT_EQ(Banners(), 1u);
}

TEST_F(GameOnNetwork, WithoutFillTheHeightWaitsForTheFirstBannerThatLoads) {
    auto o = Quick();
    o.fill = 0;
    Start(o);
    Frames(5);
    EXPECT_TRUE(heights.empty());
    EXPECT_EQ(Banners(), 0u);
    EXPECT_FALSE(Showing("Consent")) << "outside the region no form shows";
    EXPECT_EQ(ads_->InitializeCount(), 1);
}

TEST_F(GameOnNetwork, AnInterstitialRunsTheCallerOnClosingAndTheNextOneLoads) {
    auto o = Quick();
    o.answer = "close";
    Start(o);
    Frames(3);
    ASSERT_TRUE(adMob->IsInterstitialLoaded());
    int ran = 0;
    adMob->ShowInterstitial([&] { ++ran; });
    Frames();
    EXPECT_TRUE(Showing("Interstitial"));
    for (int i = 0; i < 400 && !ran; ++i)
        Frames();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(adMob->IsInterstitialLoaded()) << "loading again";
    Frames();
    EXPECT_TRUE(adMob->IsInterstitialLoaded());
}

TEST_F(GameOnNetwork, WithBothNetworksReadyTheAdvertisingSdksRewardedAdWins) {
    auto o = Quick();
    o.answer = "watch";
    Start(o);
    Frames(3);
    RewardedAdsScript* reward = Reward();
    Frames(2);
    ASSERT_TRUE(reward->_rewardedAd);
    ASSERT_TRUE(reward->_isLoaded);
    std::vector<bool> got;
    reward->ShowAd([&](bool e) { got.push_back(e); });
    Frames();
    EXPECT_TRUE(Showing("RewardedVideo"));
    EXPECT_TRUE(video_->IsReady("Android_Rewarded")) << "the video placement was not used";
    Seconds(LocalAdNetwork::kVideoSeconds + 1);
    EXPECT_EQ(got, std::vector<bool>{true});
    EXPECT_TRUE(reward->_isLoaded);
}

// Only the video-ad network fills: watched to the end it rewards, skipped it does not, and
// the skipped placement is not reloaded but still counts as loaded.
TEST_F(GameOnNetwork, OnlyTheVideoNetworkReadyRewardsAWatchedVideoOnly) {
    struct Case {
        const char* answer;
        bool earned, readyAgain;
    } cases[] = {{"watch", true, true}, {"close", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto o = Quick();
        o.fill = 0;
        o.answer = c.answer;
        Start(o);
        Frames(3);
        RewardedAdsScript* reward = Reward();
        Frames(2);
        ASSERT_FALSE(reward->_rewardedAd);
        ASSERT_TRUE(reward->IsLoaded());
        std::vector<bool> got;
        reward->ShowAd([&](bool e) { got.push_back(e); });
        Seconds(LocalAdNetwork::kVideoSeconds + 1);
        EXPECT_EQ(got, std::vector<bool>{c.earned});
        EXPECT_TRUE(reward->_isLoaded);
        EXPECT_EQ(video_->IsReady("Android_Rewarded"), c.readyAgain);
        reward->node()->Destroy();
        Frames();
    }
}

TEST_F(GameOnNetwork, TheVideoNetworkReloadsItsPlacementAfterEveryShow) {
    for (const char* answer : {"watch", "close"}) {
        SCOPED_TRACE(answer);
        auto o = Quick();
        o.answer = answer;
        Start(o);
        Frames(3);
        ASSERT_TRUE(videoAds->IsLoaded());
        int ran = 0;
        videoAds->ShowAd([&] { ++ran; });
        Frames(2);
        EXPECT_FALSE(video_->IsReady("Android_Interstitial")) << "the show spent it";
        Seconds(LocalAdNetwork::kVideoSeconds + 1);
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(videoAds->IsLoaded()) << "loaded again";
        EXPECT_TRUE(video_->IsReady("Android_Interstitial"));
    }
}

TEST_F(GameOnNetwork, ResultsForADestroyedRewardedComponentAreDropped) {
    auto o = Quick();
    o.answer = "watch";
    Start(o);
    Frames(3);
    RewardedAdsScript* reward = Reward();
    Frames(2);
    bool called = false;
    reward->ShowAd([&](bool) { called = true; });
    Frames();
    reward->node()->Destroy();  // the view closed under the ad
    Seconds(LocalAdNetwork::kVideoSeconds + 1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Showing("RewardedVideo"));
}

}  // namespace
}  // namespace velmora::testing
