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
    EXPECT_EQ(ads_->InitializeCount(), 0) << "no ad is asked for before the answer";
    EXPECT_EQ(Banners(), 0u);
    TapOn("Ads/Consent/Panel/ConsentButton");
    Frames(4);
    EXPECT_EQ(ads_->InitializeCount(), 1) << "the answer starts the SDK";
    EXPECT_EQ(Banners(), 1u);
    EXPECT_EQ(heights, std::vector<float>{168});
    EXPECT_TRUE(adMob->IsPrivacyOptionRequired());

    // The privacy options: the form again, and once more a single banner.
    adMob->ShowPrivacyOptionsForm();
    Frames(2);
    ASSERT_TRUE(Showing("Consent"));
    TapOn("Ads/Consent/Panel/DoNotConsentButton");
    Frames(4);
    EXPECT_EQ(ads_->InitializeCount(), 2);
    EXPECT_EQ(Banners(), 1u) << "the earlier banner went first";
    EXPECT_EQ(heights.size(), 1u);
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
    o.interstitialInterval = 0;  // the load cycle alone; the cap has its own test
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

// Only the video-ad network fills: watched to the end it rewards, skipped it does not; either
// way the spent placement loads again, so the next tap plays.
TEST_F(GameOnNetwork, OnlyTheVideoNetworkReadyRewardsAWatchedVideoOnly) {
    struct Case {
        const char* answer;
        bool earned, readyAgain;
    } cases[] = {{"watch", true, true}, {"close", false, true}};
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
        // The next tap plays the next video at once.
        reward->ShowAd([&](bool e) { got.push_back(e); });
        Frames(2);
        EXPECT_TRUE(Showing("RewardedVideo"));
        Seconds(LocalAdNetwork::kVideoSeconds + 1);
        EXPECT_EQ(got.size(), 2u);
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

namespace velmora::testing {
namespace {

// A 20-minute session: a popup closes every 16 s and asks for an interstitial in
// Game.ShowInterstitial's order (the advertising SDK, then the video network, else straight on);
// a rewarded video may play at 190 s. The network's cap decides which closes show one.
TEST_F(GameOnNetwork, InterstitialsKeepTheFrequencyCapOverATwentyMinuteSession) {
    struct Case {
        const char* name;
        double interval, fill;
        bool rewarded;
        const char* answer;
        std::vector<int> shownAt;  // seconds of the closes that showed an interstitial
    } cases[] = {
        {"default cap", 180, 1, false, "close", {16, 208, 400, 592, 784, 976, 1168}},
        {"only the video network fills",
         180,
         0,
         false,
         "close",
         {16, 208, 400, 592, 784, 976, 1168}},
        {"a five-minute cap", 300, 1, false, "close", {16, 320, 624, 928}},
        {"a rewarded video watched", 180, 1, true, "watch", {16, 272, 464, 656, 848, 1040}},
        {"a rewarded video skipped", 180, 1, true, "close", {16, 256, 448, 640, 832, 1024}},
        {"the cap turned off", 0, 1, false, "close", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = Quick();
        o.interstitialInterval = c.interval;
        o.fill = c.fill;
        o.answer = c.answer;
        Start(o);
        auto showInterstitial = [&](std::function<void()> then) {
            if (adMob->IsInterstitialLoaded()) return adMob->ShowInterstitial(then);
            if (videoAds->IsLoaded()) return videoAds->ShowAd(then);
            then();
        };
        std::vector<int> shownAt;
        int closes = 0, ran = 0;
        RewardedAdsScript* reward = nullptr;
        std::vector<bool> earned;
        for (int q = 1; q <= 20 * 60 * 4; ++q) {
            loop_.Step(0.25f);
            if (q % 4) continue;
            int t = q / 4;
            if (c.rewarded && t == 180) reward = Reward();
            if (reward && t == 190) reward->ShowAd([&](bool e) { earned.push_back(e); });
            if (t % 16) continue;
            bool before = Showing("Interstitial");
            ++closes;
            showInterstitial([&] { ++ran; });
            loop_.Step(0.25f), loop_.Step(0.25f);
            q += 2;
            if (!before && Showing("Interstitial")) shownAt.push_back(t);
        }
        Seconds(10);
        if (c.interval > 0) {
            EXPECT_EQ(shownAt, c.shownAt);
        } else {
            EXPECT_EQ(int(shownAt.size()), closes) << "every close shows one";
        }
        EXPECT_EQ(ran, closes) << "every caller goes on, shown or not";
        if (c.rewarded) {
            EXPECT_EQ(earned, std::vector<bool>{std::string(c.answer) == "watch"});
        }
        if (reward) reward->node()->Destroy();
        gameNode->Destroy();
        Frames();
    }
}

TEST(LocalAdOptions, TheInterstitialIntervalIsSecondsOfPlayUpToADay) {
    ads::LocalAdOptions o;
    EXPECT_EQ(o.interstitialInterval, 180) << "three minutes unless set";
    EXPECT_TRUE(o.Set("ads.interstitial_interval", "0"));
    EXPECT_EQ(o.interstitialInterval, 0);
    EXPECT_TRUE(o.Set("ads.interstitial_interval", "45.5"));
    EXPECT_EQ(o.interstitialInterval, 45.5);
    for (const char* bad : {"-1", "86401", "soon", ""})
        EXPECT_FALSE(o.Set("ads.interstitial_interval", bad)) << bad;
    EXPECT_EQ(o.interstitialInterval, 45.5);
}

// The video network's interstitial placement plays as an interstitial: a countdown, no reward
// wording, and it reports as completed once the countdown has run out.
TEST_F(GameOnNetwork, TheVideoNetworksInterstitialIsDrawnAndReportedAsOne) {
    auto o = Quick();
    o.fill = 0;
    o.answer = "close";
    Start(o);
    Frames(3);
    ASSERT_TRUE(videoAds->IsLoaded());
    int ran = 0;
    videoAds->ShowAd([&] { ++ran; });
    Frames(2);
    EXPECT_TRUE(Showing("Interstitial"));
    EXPECT_FALSE(Showing("RewardedVideo"));
    EXPECT_EQ(Find("Ads/Interstitial/Remaining"), nullptr) << "no \"Reward in\" line";
    Seconds(LocalAdNetwork::kInterstitialCountdown + 1);
    EXPECT_FALSE(Showing("Interstitial"));
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The consent order on the network, for a first start: in the region no ad before the form is
// answered; a consent flow that fails leaves only non-personalised ads, each marked so; outside
// the region the ads are as they always were.
TEST_F(GameOnNetwork, NoAdBeforeConsentAndOnlyNonPersonalisedAdsWhenTheFlowFails) {
    struct Case {
        const char *name, *region, *update, *form;
        bool formShows, nonPersonalized;
    } cases[] = {
        {"in the region, answered", "eea", "ok", "available", true, false},
        {"in the region, the update fails", "eea", "fail", "available", false, true},
        {"in the region, the form fails to load", "eea", "ok", "loadfail", false, true},
        {"in the region, the form fails to show", "eea", "ok", "showfail", false, true},
        {"in the region, no form", "eea", "ok", "none", false, true},
        {"outside the region", "other", "ok", "available", false, false},
        {"outside the region, the update fails", "other", "fail", "available", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ConsentFile());  // a first start each time
        heights.clear();
        auto o = Quick();
        o.answer = "close";
        o.interstitialInterval = 0;
        ASSERT_TRUE(o.Set("consent.region", c.region) && o.Set("consent.update", c.update) &&
                    o.Set("consent.form", c.form));
        Start(o);
        bool formSeen = false;
        for (int i = 0; i < 6; ++i) {
            Frames();
            formSeen = formSeen || Showing("Consent");
            if (Showing("Consent")) {
                EXPECT_EQ(Banners(), 0u) << "an ad under the form";
            }
        }
        EXPECT_EQ(formSeen, c.formShows);
        if (formSeen) TapOn("Ads/Consent/Panel/ConsentButton");
        Frames(6);
        ASSERT_EQ(Banners(), 1u);
        engine::ViewNode* banner = Find(std::string(LocalAdNetwork::kBannerNode) + "/Banner");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->FindChild(LocalAdNetwork::kNonPersonalizedMark) != nullptr,
                  c.nonPersonalized);
        ASSERT_TRUE(adMob->IsInterstitialLoaded());
        adMob->ShowInterstitial(nullptr);
        Frames(2);
        ASSERT_TRUE(Showing("Interstitial"));
        EXPECT_EQ(Find("Ads/Interstitial/" + std::string(LocalAdNetwork::kNonPersonalizedMark)) !=
                      nullptr,
                  c.nonPersonalized);
        Seconds(LocalAdNetwork::kInterstitialCountdown + 1);
        gameNode->Destroy();
        Frames();
    }
}

}  // namespace
}  // namespace velmora::testing
