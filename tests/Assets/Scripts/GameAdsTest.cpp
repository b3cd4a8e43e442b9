/*
 * Runs a hand-driven game with fake ad networks to check three things: ad start-up, the layout
 * change after the first banner load, and which network shows a full-screen ad. The fixture adds
 * both ad components through the scene hook, and tests then play the networks' part by calling the
 * load, close and completion callbacks themselves. Nothing loads or finishes until a test says so,
 * so each test controls when the game's continuation may run.
 */
#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/VideoAdsScript.h"
#include "FakeAds.h"
#include "GameFixture.h"
#include "velmora/Settings.h"

using namespace testing_game;
using namespace testing_ads;

namespace {

struct GameAds : GameFixture {
    FakeMobileAds ads;
    FakeVideoAds video;
    velmora::GoogleMobileAdsScript* adMob = nullptr;
    velmora::VideoAdsScript* videoAds = nullptr;

    GameAds() {
        // Must be set before StartGame, which calls it once, ahead of attaching the game, so the
        // game wakes with both components already wired.
        beforeAttach = [this](engine::ViewNode* node, velmora::GameFace& g) {
            adMob = node->AddComponent<velmora::GoogleMobileAdsScript>(&ads);
            videoAds = node->AddComponent<velmora::VideoAdsScript>(&video);
            velmora::WireScene(g, {.adMob = adMob, .videoAds = videoAds});
        };
    }
    // Both networks started; each may have an ad ready.
    std::shared_ptr<FakeInterstitial> Start(bool interstitial, bool videoAd) {
        StartGame();
        ads.FinishInits();
        video.initialized = true;
        videoAds->OnInitializationComplete();
        std::shared_ptr<FakeInterstitial> ad;
        // Stays null when no interstitial is requested, so callers must check the result before
        // using it.
        if (interstitial) ad = ads.FillInterstitial();
        if (videoAd) videoAds->OnAdsAdLoaded(videoAds->_adUnitId);
        return ad;
    }
};

TEST_F(GameAds, CreationStartsTheAdsAndStartUpStartsTheVideoNetwork) {
    StartGame();
    // ASSERT rather than EXPECT: an empty list ends the test here, before calls[0] would read past
    // its end.
    ASSERT_FALSE(ads.calls.empty());
    EXPECT_EQ(ads.calls[0], "consent") << "InitAds ran on creation";
    EXPECT_TRUE(adMob->_callback_init);
    EXPECT_EQ(video.gameId, velmora::settings::kVideoAdsAndroidGameId);
    EXPECT_TRUE(videoAds->_isAutoLoad);
}

// The first banner's height in pixels becomes BANNER_HEIGHT and the boxes move for it.
TEST_F(GameAds, TheFirstBannerLoadLaysTheScreenOutAgain) {
    StartGame();
    ads.FinishInits();
    float estimate = game->BannerHeight();
    EXPECT_NEAR(estimate, 140, 0.01) << "420 dpi";
    ads.banners[0]->height = 168;
    ads.banners[0]->OnBannerAdLoaded();
    // A 168 pixel banner on a 1920 pixel screen takes 0.0875 of the window height, plus 5 units.
    float B = game->WinSize().y * 168 / 1920 + 5;
    EXPECT_NEAR(game->BannerHeight(), B, 1e-3);
    auto l = game->LayoutBoxes(game->SafePosition().y + 568);
    EXPECT_NEAR(game->ButtonBox()->localPosition.y, l.buttonY, 1e-3);
    EXPECT_NEAR(game->PanelBox()->localPosition.y, l.panelY, 1e-3);
    EXPECT_NEAR(game->BottomBox()->size.y, l.bottomH, 1e-3);
    ads.banners[0]->height = 300;
    ads.banners[0]->OnBannerAdLoaded();  // a refresh reports nothing
    EXPECT_NEAR(game->BannerHeight(), B, 1e-3);
}

// Which network Game.ShowInterstitial uses, and when the caller's continuation runs.
struct FallbackCase {
    // Becomes the test name's suffix, so it must be unique and use only characters GoogleTest
    // accepts.
    const char* name;
    bool interstitial, videoAd, adMobEnabled, videoEnabled;
    const char* shows;  // "interstitial", "video" or "" (the callback ran at once)
};
struct GameAdsFallback : GameAds, ::testing::WithParamInterface<FallbackCase> {};

TEST_P(GameAdsFallback, ShowInterstitialFallsBackFromTheInterstitialToTheVideoNetwork) {
    const FallbackCase& c = GetParam();
    auto ad = Start(c.interstitial, c.videoAd);
    // Switched off only after loading, so AdComponentDisabled proves that a ready interstitial is
    // passed over for the video.
    adMob->enabled = c.adMobEnabled;
    videoAds->enabled = c.videoEnabled;
    int ran = 0;
    game->ShowInterstitial([&] { ++ran; });
    std::string shown = ad && ad->shows ? "interstitial" : !video.shows.empty() ? "video" : "";
    EXPECT_EQ(shown, c.shows);
    EXPECT_EQ(ran, shown.empty() ? 1 : 0) << "runs before it returns only with nothing shown";
    // With nothing shown neither branch runs, and the count is already 1.
    if (shown == "interstitial") ad->OnAdFullScreenContentClosed();
    if (shown == "video")
        videoAds->OnAdsShowComplete(videoAds->_adUnitId, va::ShowCompletionState::Skipped);
    EXPECT_EQ(ran, 1) << "once the ad is over";
    // An empty continuation must be accepted too; in NothingReady this takes the path that would
    // call it at once.
    game->ShowInterstitial(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameAdsFallback,
    ::testing::Values(FallbackCase{"BothReady", true, true, true, true, "interstitial"},
                      FallbackCase{"OnlyTheVideoAd", false, true, true, true, "video"},
                      FallbackCase{"AdComponentDisabled", true, true, false, true, "video"},
                      FallbackCase{"NothingReady", false, false, true, true, ""},
                      FallbackCase{"VideoComponentDisabled", false, true, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
