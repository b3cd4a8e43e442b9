/*
 * Plays the ads SDK's part by hand around a VideoAdsScript: the fake records the loads and shows
 * the script asks for, and the tests call the script's listener methods as the SDK would. The
 * usual path is InitializeAds, OnInitializationComplete, OnAdsAdLoaded, ShowAd, then a completion
 * or a failure. The order matters, because nothing loads before initialisation completes, and the
 * way a show ends decides whether the placement loads again. The platform is read from the global
 * Screen, which the tests share.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/VideoAdsScript.h"
#include "FakeAds.h"
#include "platform/engine/Screen.h"
#include "velmora/Settings.h"

using namespace testing_ads;
using va::ShowCompletionState;
using velmora::VideoAdsScript;

namespace {

struct VideoAds : ::testing::Test {
    // Declared before the script, which is handed its address, so it is built first and destroyed
    // last.
    FakeVideoAds sdk;
    VideoAdsScript script{&sdk};
    int ran = 0;

    // The ids follow Screen::Current().platform, which the first test changes; a reset on both
    // sides keeps one test's platform out of the next.
    VideoAds() { engine::Screen::Current() = engine::Screen{}; }
    ~VideoAds() override { engine::Screen::Current() = engine::Screen{}; }

    // Started, initialised and loaded, as start-up leaves it.
    void Ready() {
        script.InitializeAds(true);
        sdk.initialized = true;
        // Makes the one automatic load, so tests that call Ready() count sdk.loads from 1.
        script.OnInitializationComplete();
        script.OnAdsAdLoaded(script._adUnitId);
    }
};

TEST_F(VideoAds, InitializeAdsTakesThePlatformsIdsAndLoadsOnlyWhenAsked) {
    struct Case {
        engine::Platform platform;
        bool autoLoad;
        const char *gameId, *placement;
    } cases[] = {
        {engine::Platform::Android, true, velmora::settings::kVideoAdsAndroidGameId,
         "Android_Interstitial"},
        {engine::Platform::IPhone, true, velmora::settings::kVideoAdsIosGameId, "iOS_Interstitial"},
        {engine::Platform::Android, false, velmora::settings::kVideoAdsAndroidGameId,
         "Android_Interstitial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + (c.autoLoad ? " auto" : " manual"));
        engine::Screen::Current().platform = c.platform;
        FakeVideoAds v;
        VideoAdsScript s(&v);
        s.InitializeAds(c.autoLoad);
        EXPECT_EQ(v.gameId, c.gameId);
        EXPECT_FALSE(v.testMode);
        EXPECT_EQ(v.initListener, &s);
        EXPECT_TRUE(v.loads.empty()) << "nothing loads before the SDK is ready";
        v.initialized = true;
        s.OnInitializationComplete();
        EXPECT_TRUE(s._isInitialized);
        // An ASSERT, since loads[0] is read below and must exist.
        ASSERT_EQ(v.loads.size(), c.autoLoad ? 1u : 0u);
        if (c.autoLoad) {
            EXPECT_EQ(v.loads[0].first, c.placement);
        }
        // Once started, an explicit LoadAd adds one request whatever autoLoad was: 1 becomes 2, or
        // 0 becomes 1.
        s.LoadAd();
        EXPECT_EQ(v.loads.size(), c.autoLoad ? 2u : 1u);
    }
}

TEST_F(VideoAds, AFailedStartLeavesTheFallbackAwayForGood) {
    script.InitializeAds(true);
    script.OnInitializationFailed(va::InitializationError::InternalError, "down");
    EXPECT_FALSE(script._isInitialized);
    script.LoadAd();
    EXPECT_TRUE(sdk.loads.empty());
    script.OnAdsAdLoaded(script._adUnitId);
    EXPECT_FALSE(script.IsLoaded()) << "the SDK is not initialised";
}

// Whatever the completion state, the callback runs once and the placement loads again.
TEST_F(VideoAds, EveryCompletedShowRunsTheCallbackAndReloads) {
    for (auto state : {ShowCompletionState::Skipped, ShowCompletionState::Completed,
                       ShowCompletionState::Unknown}) {
        SCOPED_TRACE(int(state));
        FakeVideoAds v;
        VideoAdsScript s(&v);
        s.InitializeAds(true);
        v.initialized = true;
        s.OnInitializationComplete();
        s.OnAdsAdLoaded(s._adUnitId);
        ASSERT_TRUE(s.IsLoaded());
        int calls = 0;
        s.ShowAd([&] { ++calls; });
        ASSERT_EQ(v.shows.size(), 1u);
        EXPECT_EQ(v.shows[0].second, &s);
        s.OnAdsShowComplete(s._adUnitId, state);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(s._callback);
        EXPECT_FALSE(s._isLoaded);
        // The first load came from initialisation, the second from this completion; _isLoaded
        // stays false until the SDK reports the second one.
        EXPECT_EQ(v.loads.size(), 2u);
        s.OnAdsAdLoaded(s._adUnitId);
        EXPECT_TRUE(s.IsLoaded());
    }
}

TEST_F(VideoAds, AFailedShowRunsTheCallbackButKeepsTheLoadAsItWas) {
    Ready();
    script.ShowAd([this] { ++ran; });
    script.OnAdsShowFailure(script._adUnitId, va::ShowError::VideoPlayerError, "broken");
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(script._isLoaded);
    EXPECT_EQ(sdk.loads.size(), 1u) << "no reload";
}

TEST_F(VideoAds, CallbacksForAnotherPlacementAreIgnored) {
    Ready();
    script.ShowAd([this] { ++ran; });
    script.OnAdsShowComplete("Android_Rewarded", ShowCompletionState::Completed);
    script.OnAdsShowFailure("Android_Rewarded", va::ShowError::NotReady, "x");
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(script._isLoaded);
    EXPECT_EQ(sdk.loads.size(), 1u);
    // Cleared by hand, so that a load report accepted for the wrong placement would show as true.
    script._isLoaded = false;
    script.OnAdsAdLoaded("Android_Rewarded");
    EXPECT_FALSE(script._isLoaded);
}

}  // namespace
