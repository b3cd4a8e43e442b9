/*
 * Drives RewardedAdsScript against two fake ad networks that record requests, while the tests fire
 * the network callbacks by hand. LoadAd asks both networks, and ShowAd then prefers the
 * advertising SDK's ad, falls back to the video placement, and reports false when neither is
 * ready. The callback given to ShowAd receives a single bool, true for an earned reward, and the
 * tests collect these to catch a missing or repeated report. After a close, a failed show or a
 * finished video, the network that played is asked again.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/Logger.h"
#include "Assets/Scripts/RewardedAdsScript.h"
#include "FakeAds.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/Screen.h"

using namespace testing_ads;
using va::ShowCompletionState;
using velmora::RewardedAdsScript;

namespace {

struct Rewarded : ::testing::Test {
    FakeMobileAds ads;
    FakeVideoAds video;
    // Declared after the fakes because it is built from their addresses; members are destroyed in
    // reverse order, so the fakes outlive it.
    RewardedAdsScript script{&ads, &video};
    std::vector<bool> results;

    // The current screen is shared by the whole process, so the platform a test sets is put back
    // both before and after each test.
    Rewarded() { engine::Screen::Current() = engine::Screen{}; }
    ~Rewarded() override { engine::Screen::Current() = engine::Screen{}; }

    std::function<void(bool)> Record() {
        return [this](bool earned) { results.push_back(earned); };
    }
    // Call LoadAd first: it sets _adUnitId, which is passed here, and clears _isLoaded, so an
    // earlier report would be lost.
    void VideoReady() { script.OnAdsAdLoaded(script._adUnitId); }
    size_t VideoLoads() const { return video.loads.size(); }
};

TEST_F(Rewarded, LoadAdAsksBothNetworksForThePlatformsPlacement) {
    struct Case {
        engine::Platform platform;
        const char* placement;
    } cases[] = {{engine::Platform::Android, "Android_Rewarded"},
                 {engine::Platform::IPhone, "iOS_Rewarded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        engine::Screen::Current().platform = c.platform;
        FakeMobileAds a;
        FakeVideoAds v;
        RewardedAdsScript s(&a, &v);
        // Set by hand so that the check below proves LoadAd clears a flag left from an earlier
        // load.
        s._isLoaded = true;
        EXPECT_EQ(s.LoadAd(), &s);
        EXPECT_EQ(s._adUnitId, c.placement);
        EXPECT_FALSE(s._isLoaded);
        ASSERT_EQ(v.loads.size(), 1u);
        EXPECT_EQ(v.loads[0].first, c.placement);
        EXPECT_EQ(v.loads[0].second, &s);
        EXPECT_EQ(a.rewardedLoads.size(), 1u);
        EXPECT_FALSE(s.IsLoaded());
    }
}

TEST_F(Rewarded, WithBothNetworksReadyTheAdvertisingSdksAdIsShown) {
    script.LoadAd();
    auto ad = ads.FillRewarded();
    VideoReady();
    ASSERT_TRUE(script.IsLoaded());
    script.ShowAd(Record());
    EXPECT_EQ(ad->shows, 1);
    EXPECT_TRUE(video.shows.empty());
    ad->earned(Reward{"coins", 30});
    EXPECT_EQ(results, std::vector<bool>{true});
    ad->earned(Reward{"coins", 30});
    EXPECT_EQ(results.size(), 1u) << "a show reports at most once";
    EXPECT_TRUE(script._isLoaded) << "the video placement stays loaded for a later show";

    ad->OnAdFullScreenContentClosed();
    // FillRewarded has taken the answered request off the list, so the one counted here is the
    // request made on close.
    EXPECT_EQ(ads.rewardedLoads.size(), 1u) << "the next ad is requested after the close";
}

// Only the video-ad network's placement is ready: what its completion reports and reloads.
TEST_F(Rewarded, AVideoNetworkShowReportsTheRewardOnlyWhenCompleted) {
    struct Case {
        const char* name;
        bool samePlacement;
        ShowCompletionState state;
        bool earned, reloads;
    } cases[] = {
        {"completed", true, ShowCompletionState::Completed, true, true},
        // A skipped placement is spent too: it loads again so the next tap plays.
        {"skipped", true, ShowCompletionState::Skipped, false, true},
        {"other outcome", true, ShowCompletionState::Unknown, false, true},
        {"another placement completed", false, ShowCompletionState::Completed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMobileAds a;
        FakeVideoAds v;
        RewardedAdsScript s(&a, &v);
        s.LoadAd();
        s.OnAdsAdLoaded(s._adUnitId);
        std::vector<bool> got;
        s.ShowAd([&](bool e) { got.push_back(e); });
        ASSERT_EQ(v.shows.size(), 1u);
        EXPECT_EQ(v.shows[0].first, "Android_Rewarded");
        EXPECT_EQ(v.shows[0].second, &s);
        // The placement matters as well as the state. A Completed for Android_Interstitial gives
        // false and leaves one load, while each outcome listed for the script's own placement
        // raises the loads from 1 to 2.
        s.OnAdsShowComplete(c.samePlacement ? s._adUnitId : "Android_Interstitial", c.state);
        EXPECT_EQ(got, std::vector<bool>{c.earned});
        EXPECT_EQ(v.loads.size(), c.reloads ? 2u : 1u);
        EXPECT_TRUE(s._isLoaded) << "stays set, so the next ShowAd tries the placement again";
    }
}

TEST_F(Rewarded, AFailedVideoShowReportsFalseAndLoadsAgain) {
    script.LoadAd();
    VideoReady();
    script.ShowAd(Record());
    script.OnAdsShowFailure(script._adUnitId, va::ShowError::NotReady, "not ready");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(VideoLoads(), 2u);
}

TEST_F(Rewarded, NothingReadyReportsFalseAtOnce) {
    script.LoadAd();
    script.OnAdsFailedToLoad(script._adUnitId, va::LoadError::NoFill, "No fill.");
    // The SDK's request is answered with a null ad and an error, so now neither network has
    // anything to show.
    ads.rewardedLoads[0](nullptr, AdError{3, "No fill."});
    EXPECT_FALSE(script.IsLoaded());
    script.ShowAd(Record());
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(video.shows.empty());
    script.ShowAd(nullptr);  // no callback is no error
}

TEST_F(Rewarded, APendingResultIsDroppedByTheNextShowAd) {
    script.LoadAd();
    auto first = ads.FillRewarded();
    VideoReady();
    bool firstCalled = false;
    script.ShowAd([&](bool) { firstCalled = true; });
    // The first ShowAd used up the SDK's ad, so this one falls back to the video placement, and
    // the completion below can reach only the second callback.
    script.ShowAd(Record());
    ASSERT_EQ(video.shows.size(), 1u) << "the spent ad cannot show; the video placement can";
    script.OnAdsShowComplete(script._adUnitId, ShowCompletionState::Completed);
    EXPECT_FALSE(firstCalled) << "the earlier callback was dropped";
    EXPECT_EQ(results, std::vector<bool>{true});
}

// Closed before its reward: the player left the video early, so the result is "not earned" (the
// view says why nothing came); closed after it, nothing more is reported.
TEST_F(Rewarded, AnAdClosedBeforeItsRewardReportsFalseOnce) {
    script.LoadAd();
    auto early = ads.FillRewarded();
    script.ShowAd(Record());
    early->OnAdFullScreenContentClosed();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(ads.rewardedLoads.size(), 1u) << "the next ad is requested";
    auto watched = ads.FillRewarded();
    script.ShowAd(Record());
    // ShowAd hands the ad its reward callback, and the next line calls it, so it must be set.
    ASSERT_TRUE(watched->earned);
    watched->earned(velmora::ads::Reward{});
    watched->OnAdFullScreenContentClosed();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(Rewarded, AFailedFullScreenAdReportsFalseAndRequestsTheNextOne) {
    script.LoadAd();
    auto ad = ads.FillRewarded();
    script.ShowAd(Record());
    ad->OnAdFullScreenContentFailed(AdError{2, "could not show"});
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(ads.rewardedLoads.size(), 1u);
    // A failed reload keeps what the component held; there is no retry.
    ads.rewardedLoads[0](nullptr, AdError{3, "No fill."});
    EXPECT_EQ(script._rewardedAd, ad);
    // Calling the entry directly leaves it in the list, so a retry would make this 2.
    EXPECT_TRUE(ads.rewardedLoads.size() == 1u);
}

TEST_F(Rewarded, PaidEventsWriteADebugLineInLogBuildsOnly) {
    std::vector<std::string> debug;
    engine::SetLogSink([&](bool, const std::string& m) { debug.push_back(m); });
    script.LoadAd();
    ads.FillRewarded()->OnAdPaid(AdValue{"EUR", 25000});
    // The sink is shared and holds a reference to the local vector, so it is removed before the
    // test returns.
    engine::SetLogSink(nullptr);
    if (velmora::Logger::isDebugBuild)
        EXPECT_EQ(debug, std::vector<std::string>{
                             "Rewarded ad received a paid event. (currency: EUR, value: 25000"});
    else
        EXPECT_TRUE(debug.empty());
}

}  // namespace
