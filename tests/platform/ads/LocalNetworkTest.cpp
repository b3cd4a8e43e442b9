/*
 * Checks the local ad network on its own, without the game's components: option parsing, banner
 * layout, refresh and fill, full-screen ads, and the video-ad SDK's listeners. Apart from the
 * option test, a test adjusts the options from Quick(), passes them to Open() and steps the loop
 * before it expects a load or show to report, because results arrive on later frames. Tests with a
 * table open the network again for each row, so ads and listeners belong to one row. Many checks
 * look nodes up by path, so paths such as AdBanner/Banner and Ads/Interstitial/Close have to stay
 * in step with these tests.
 */
#include "AdNetworkFixture.h"
#include "platform/engine/Dialog.h"

namespace velmora::testing {
namespace {

using ads::AdError;
using ads::AdSize;
using ads::LocalAdNetwork;
namespace va = videoads;

// The edge rows matter most. A fill of 1.01 is just past the top, while -0 equals 0 and passes.
// "nan" needs care: it compares false with everything, so a check that only refuses values below 0
// or above 1 would let it through.
TEST(LocalAdOptions, EverySimKeyTakesOnlyItsValues) {
    struct Case {
        const char *key, *value;
        bool ok;
    } cases[] = {
        {"consent.region", "eea", true},     {"consent.region", "us", false},
        {"consent.update", "fail", true},    {"consent.form", "showfail", true},
        {"consent.form", "maybe", false},    {"ads.fill", "0.25", true},
        {"ads.fill", "1.01", false},         {"ads.fill", "-0", true},
        {"ads.fill", "nan", false},          {"ads.fill", "", false},
        {"ads.latency", "2.5", true},        {"ads.latency", "-1", false},
        {"ads.latency", "1e9", false},       {"ads.show", "fail", true},
        {"ads.answer", "close", true},       {"ads.answer", "skip", false},
        {"videoads.init", "fail", true},     {"videoads.fill", "0", true},
        {"videoads.result", "failed", true}, {"videoads.result", "lost", false},
        {"ads.unknown", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Fresh options for each row, so an accepted fill of 0.25 cannot carry over into the check
        // for the default below.
        ads::LocalAdOptions o;
        EXPECT_EQ(o.Set(c.key, c.value), c.ok);
        if (!c.ok) {
            // 1 is the fill before anything is set. For the refused fills, 1.01, nan and the empty
            // text, this shows that the field was not written before the value was turned down.
            EXPECT_EQ(o.fill, 1) << "unchanged";
        }
    }
    // The table looks at the answer of Set(); this part checks that accepted text reaches the
    // right field. The && chain stops at the first refusal, and the ASSERT then ends the test
    // before fields that were never set are compared.
    ads::LocalAdOptions o;
    ASSERT_TRUE(o.Set("ads.fill", "0.25") && o.Set("ads.latency", "2.5") &&
                o.Set("consent.region", "eea") && o.Set("videoads.result", "skipped") &&
                o.Set("ads.show", "fail") && o.Set("videoads.init", "fail"));
    // Exact comparison is fine here, since 0.25 and 2.5 have exact binary forms.
    EXPECT_EQ(o.fill, 0.25);
    EXPECT_EQ(o.latency, 2.5);
    EXPECT_EQ(o.region, "eea");
    EXPECT_EQ(o.videoResult, "skipped");
    EXPECT_TRUE(o.showFails && o.videoInitFails);
}

// The anchored adaptive banner: 320 x 50 scaled to the width, 50 to 90 dp, under 15 % of the
// height above 50; the height is the window's for its orientation, the longer side upright.
TEST_F(AdNetworkTest, BannerSizeFollowsTheAnchoredAdaptiveRule) {
    // A dp is dpi / 160 pixels. First row: 420 / 160 = 2.625, and 1080 / 2.625 = 411.4 gives 411
    // dp. The height is 411 x 50 / 320 = 64.2, so 64 dp, and 64 x 2.625 = 168 pixels.
    struct Case {
        int w, h;
        float dpi;
        // The two heights differ only when the window is wider than tall. In the last row 15 % of
        // the 411 dp height is 61.7, cut to 61, while upright the longer side counts: 15 % of 731
        // is 109, so the 90 dp cap decides.
        int widthDp, heightDp, uprightDp;
        float pixels;
    } cases[] = {
        {1080, 1920, 420, 411, 64, 64, 168},  // 2.625 px a dp
        {720, 1280, 320, 360, 56, 56, 112},  {480, 800, 240, 320, 50, 50, 75},
        {1600, 2560, 320, 800, 90, 90, 180},  // a tablet meets the 90 dp cap
        {1080, 1920, 0, 1080, 90, 90, 90},    // no density: one pixel a dp
        {640, 300, 160, 640, 50, 90, 50},     // 15 % of a short screen is under 50: 50 wins
        {1920, 1080, 420, 731, 61, 90, 160},  // held sideways: 15 % of its height, not 90 dp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "@" +
                     std::to_string(int(c.dpi)));
        engine::Screen& s = engine::Screen::Current();
        // The screen is shared by the rows, so each one sets its size, safe area and density
        // together. A safe area as large as the window keeps notches out of the sums.
        s.width = c.w, s.height = c.h, s.safeW = float(c.w), s.safeH = float(c.h), s.dpi = c.dpi;
        Open(Quick());
        EXPECT_EQ(ads_->FullWidth(), c.widthDp);
        AdSize upright = ads_->GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(ads_->FullWidth());
        EXPECT_EQ(upright.width, c.widthDp);
        EXPECT_EQ(upright.height, c.uprightDp);
        AdSize size =
            ads_->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(ads_->FullWidth());
        EXPECT_EQ(size.width, c.widthDp);
        EXPECT_EQ(size.height, c.heightDp);
        // The banner takes the size for the current orientation, so its pixels follow heightDp and
        // not uprightDp: 61 x 2.625 = 160.1 gives 160 in the last row.
        auto banner = ads_->CreateBannerView("unit", size, ads::AdPosition::Bottom);
        EXPECT_EQ(banner->GetHeightInPixels(), c.pixels);
    }
}

TEST_F(AdNetworkTest, ABannerShowsAfterTheLatencyAtTheBottomOfTheSafeArea) {
    // 90 pixels of notch at the top leave the safe area's bottom at the screen's bottom.
    engine::Screen& s = engine::Screen::Current();
    // safeY is measured from the bottom edge: 60 pixels lie under the safe area, and 2340 - 60 -
    // 2190 = 90 lie above it. The banner has to rest on that 60 pixel line.
    s.width = 1080, s.height = 2340, s.safeY = 60, s.safeW = 1080, s.safeH = 2190;
    auto o = Quick();
    o.latency = 0.5;
    Open(o);
    auto banner = ads_->CreateBannerView(
        "unit", ads_->GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(ads_->FullWidth()),
        ads::AdPosition::Bottom);
    int loaded = 0;
    banner->OnBannerAdLoaded = [&] { ++loaded; };
    banner->LoadAd({});
    // At 60 frames a second the latency of 0.5 s is 30 frames. 29 frames stop just short of it and
    // two more pass it, which leaves a frame of slack for the order of updates.
    Frames(29);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(Banners(), 0u);
    Frames(2);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(Banners(), 1u);
    engine::ViewNode* strip = Find("AdBanner/Banner");
    // Canvas units per pixel: the canvas is 640 wide for 1080 pixels. Its origin is the screen's
    // centre with y pointing up, so the screen's bottom edge is at -2340 * a / 2.
    const float a = 640.0f / 1080;
    EXPECT_NEAR(strip->size.y, 168 * a, 1e-3);
    // The strip is 411 x 2.625 = 1078.9 pixels wide, a little less than the screen, because the dp
    // width lost its fraction. The test does not set the density itself and counts on 420 dpi.
    EXPECT_NEAR(strip->size.x, 411 * 2.625f * a, 1e-3);
    float safeBottom = -2340 * a / 2 + 60 * a;
    // It slides up into its place over a third of a second.
    EXPECT_LT(strip->localPosition.y - strip->size.y / 2, safeBottom - 1);
    // 22 frames are about 0.37 s, just longer than the slide, so the strip's lower edge must now
    // be at rest on the safe area's bottom.
    Frames(22);
    EXPECT_NEAR(strip->localPosition.y - strip->size.y / 2, safeBottom, 1e-3);
    ASSERT_NE(strip->GetComponent<engine::ImageView>()->sprite, nullptr);
    // rfind with position 0 can only match at the very start, so a result of 0 means that the path
    // begins with this prefix.
    EXPECT_EQ(strip->GetComponent<engine::ImageView>()->sprite->path.rfind("Images/ad_banner_", 0),
              0u);
}

TEST_F(AdNetworkTest, AShownBannerRefreshesItsCreativeNowAndThen) {
    Open(Quick());
    auto banner = ads_->CreateBannerView("unit", {411, 64}, ads::AdPosition::Bottom);
    int loaded = 0, paid = 0;
    banner->OnBannerAdLoaded = [&] { ++loaded; };
    // Runs for each creative, not once per banner: the first load and the refresh together must
    // give the two payments counted below.
    banner->OnAdPaid = [&](const ads::AdValue& v) {
        ++paid;
        EXPECT_EQ(v.currencyCode, "USD");
        EXPECT_GT(v.value, 0);
    };
    banner->LoadAd({});
    Frames();
    // This pointer is used again after the refresh, so a refresh has to change the sprite on the
    // existing node and not build a new strip.
    auto* image = Find("AdBanner/Banner")->GetComponent<engine::ImageView>();
    // A copy of the path, because the refresh replaces the sprite that it is read from.
    std::string first = image->sprite->path;
    // Stops about a second before the refresh is due; the two seconds that follow carry the clock
    // about a second past it.
    Seconds(LocalAdNetwork::kRefreshSeconds - 1);
    EXPECT_EQ(loaded, 1);
    Seconds(2);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(paid, 2);
    EXPECT_NE(image->sprite->path, first) << "the next house ad";
    EXPECT_EQ(Banners(), 1u);
    banner->Destroy();
    Seconds(LocalAdNetwork::kRefreshSeconds + 1);
    EXPECT_EQ(loaded, 2) << "a destroyed banner neither shows nor refreshes";
    EXPECT_EQ(Banners(), 0u);
}

// An empty answer is tried again at the refresh interval, as a real SDK's refreshing banner is.
TEST_F(AdNetworkTest, ABannerWithNoFillIsTriedAgainAtTheRefreshInterval) {
    auto o = Quick();
    o.fill = 0;
    Open(o);
    auto banner = ads_->CreateBannerView("unit", {411, 64}, ads::AdPosition::Bottom);
    int failed = 0;
    banner->OnBannerAdLoadFailed = [&](const ads::AdError&) { ++failed; };
    banner->LoadAd({});
    Frames();
    EXPECT_EQ(failed, 1);
    // Counted from the first failure, the checks fall at about one second before the interval, one
    // second after it, and one second after twice the interval, which gives 1, 2 and 3 failures.
    Seconds(LocalAdNetwork::kRefreshSeconds - 1);
    EXPECT_EQ(failed, 1) << "not before the interval";
    Seconds(2);
    EXPECT_EQ(failed, 2);
    Seconds(LocalAdNetwork::kRefreshSeconds);
    EXPECT_EQ(failed, 3);
    banner->Destroy();
    Seconds(LocalAdNetwork::kRefreshSeconds * 2);
    EXPECT_EQ(failed, 3) << "a destroyed banner is not tried again";
    EXPECT_EQ(Banners(), 0u);

    // At half fill, every seed whose first load comes back empty shows a banner later on.
    int firstEmpty = 0;
    // The seeds are fixed, so a pass or failure here repeats from run to run.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        o.fill = 0.5;
        o.seed = seed;
        Open(o);
        auto b = ads_->CreateBannerView("unit", {411, 64}, ads::AdPosition::Bottom);
        int loads = 0, fails = 0;
        b->OnBannerAdLoaded = [&] { ++loads; };
        b->OnBannerAdLoadFailed = [&](const ads::AdError&) { ++fails; };
        b->LoadAd({});
        Frames();
        // A seed that fills at once says nothing about trying again, so it is skipped and not
        // counted.
        if (loads) continue;
        ++firstEmpty;
        // Each step spans one refresh interval and the loop ends at the first fill, so loads stops
        // at 1 before the shown banner can refresh. At half fill, twelve empty answers in a row
        // have a chance of 1 in 4096.
        for (int i = 0; i < 12 && !loads; ++i)
            Seconds(LocalAdNetwork::kRefreshSeconds);
        EXPECT_EQ(loads, 1) << "seed " << seed;
        // The earlier seeds' banners are not destroyed by the test, so a count of 1 also relies on
        // Open() leaving none of them on screen.
        EXPECT_EQ(Banners(), 1u) << "seed " << seed;
    }
    // Keeps the loop from passing without having tested anything, should every seed fill at its
    // first load.
    EXPECT_GT(firstEmpty, 0) << "no seed started with an empty answer";
}

// A banner the game drops without destroying stays, as on a phone.
TEST_F(AdNetworkTest, ADroppedBannerHandleStaysOnScreenUntilDestroyed) {
    Open(Quick());
    auto banner = ads_->CreateBannerView("unit", {411, 64}, ads::AdPosition::Bottom);
    banner->LoadAd({});
    // The handle goes before the load has finished, so the network itself has to keep the banner
    // alive for the load to complete and show.
    banner.reset();
    Frames();
    EXPECT_EQ(Banners(), 1u);
}

TEST_F(AdNetworkTest, TheFillShareDecidesLoadsAndASeedRepeatsThem) {
    // Turns 40 loads into a string, one letter per answer: F for an ad without an error, n for
    // anything else. Comparing strings compares the order of the answers and not just their
    // number.
    auto outcomes = [&](double fill, uint64_t seed) {
        auto o = Quick();
        o.fill = fill;
        o.seed = seed;
        // Opening again with the same seed must restart the sequence of fills; otherwise the
        // second run with seed 7 would go on from where the first one stopped.
        Open(o);
        std::string got;
        for (int i = 0; i < 40; ++i)
            ads_->LoadInterstitialAd("unit", {}, [&](auto ad, const ads::MaybeError& e) {
                got += ad && !e ? 'F' : 'n';
            });
        // The callbacks write into the local string, so they have to run before it is returned.
        // The 40 letters expected at full fill show that one frame delivers them all.
        Frames();
        return got;
    };
    EXPECT_EQ(outcomes(1, 3), std::string(40, 'F'));
    EXPECT_EQ(outcomes(0, 3), std::string(40, 'n'));
    std::string half = outcomes(0.5, 7);
    EXPECT_EQ(outcomes(0.5, 7), half);
    EXPECT_NE(half.find('F'), std::string::npos);
    EXPECT_NE(half.find('n'), std::string::npos);
    EXPECT_NE(outcomes(0.5, 8), half);
}

TEST_F(AdNetworkTest, ATapOnABannerOpensItsLinkAndLeavesTheRestToTheGame) {
    Open(Quick());
    auto banner = ads_->CreateBannerView("unit", {411, 64}, ads::AdPosition::Bottom);
    int clicks = 0;
    banner->OnAdClicked = [&] { ++clicks; };
    banner->LoadAd({});
    Frames();
    TapOn("AdBanner/Banner");
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(gameClicks_, 0);
    // A point above the canvas centre, well away from the strip at the bottom. The game must
    // receive this tap, which shows that the banner takes touches only on its own area.
    loop_.Tap({0, 200});
    Frames();
    EXPECT_EQ(gameClicks_, 1);
}

// Writes an ad's events into one list so that tests can compare their order. Watch() is a template
// because interstitial and rewarded ads share these callback names. The callbacks hold a pointer
// to this object, so it must not be copied or moved once it is watching.
struct Recorded {
    std::vector<std::string> events;
    template <class Ad>
    void Watch(Ad& ad) {
        ad.OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        ad.OnAdImpressionRecorded = [this] { events.push_back("impression"); };
        // The value and currency are checked here and folded into the word, so a wrong payment
        // breaks the comparison of the whole list.
        ad.OnAdPaid = [this](const ads::AdValue& v) {
            events.push_back(v.value > 0 && v.currencyCode == "USD" ? "paid" : "bad paid");
        };
        ad.OnAdClicked = [this] { events.push_back("clicked"); };
        ad.OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
        ad.OnAdFullScreenContentFailed = [this](const AdError&) { events.push_back("failed"); };
    }
};

// The interstitial: a countdown, then a close button; what the player does with it.
TEST_F(AdNetworkTest, AnInterstitialCountsDownThenOffersItsCloseButton) {
    struct Case {
        const char* answer;
        // -1 marks the row where the test taps the close button itself. The other rows close
        // without a tap, "close" at 5 s and "watch" at 6 s.
        double closedAfter;  // seconds after the show
    } cases[] = {{"", -1}, {"close", 5}, {"watch", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.answer ? c.answer : "the player taps");
        auto o = Quick();
        o.answer = c.answer;
        Open(o);
        auto ad = LoadInterstitial();
        ASSERT_TRUE(ad && ad->CanShowAd());
        Recorded r;
        r.Watch(*ad);
        ad->Show();
        EXPECT_TRUE(r.events.empty()) << "events come on a later frame";
        // The ad is spent as soon as Show() is called, before its first event, so the game cannot
        // show the same ad twice within a frame.
        EXPECT_FALSE(ad->CanShowAd()) << "shown once";
        Frames();
        EXPECT_EQ(r.events, (std::vector<std::string>{"opened", "impression", "paid"}));
        ASSERT_TRUE(Showing("Interstitial"));
        EXPECT_EQ(Find("Ads/Interstitial/Close"), nullptr) << "not during the countdown";
        loop_.Tap({0, -500});
        Frames();
        EXPECT_EQ(gameClicks_, 0) << "the ad takes every touch";
        Seconds(4.5);
        EXPECT_EQ(Find("Ads/Interstitial/Close"), nullptr);
        // The clock stands at about 4.5 s. One more second brings the tapped row to 5.5 s, when
        // the button must be there. The others run to 0.1 s past their closing time: 5 - 4.5 + 0.1
        // = 0.6 s more for "close", 1.6 s for "watch".
        if (c.closedAfter < 0) {
            Seconds(1);
            TapOn("Ads/Interstitial/Close");
        } else {
            Seconds(c.closedAfter - 4.5 + 0.1);
        }
        EXPECT_EQ(r.events.back(), "closed");
        EXPECT_FALSE(Showing("Interstitial"));
        Frames();
        loop_.Tap({0, 200});
        Frames();
        EXPECT_EQ(gameClicks_, 1) << "touches go back to the game";
        // The click count belongs to the fixture and outlives the row, so the next row has to
        // start from zero again.
        gameClicks_ = 0;
    }
}

TEST_F(AdNetworkTest, AFullScreenAdThatCannotShowRaisesFailedInstead) {
    auto o = Quick();
    o.showFails = true;
    Open(o);
    // showFails leaves loading alone: the ad arrives as usual, and the failure appears only at
    // Show(), with no opened, impression or paid event.
    auto ad = LoadInterstitial();
    Recorded r;
    r.Watch(*ad);
    ad->Show();
    Frames();
    EXPECT_EQ(r.events, std::vector<std::string>{"failed"});
    EXPECT_FALSE(Showing("Interstitial"));
    ad->Show();  // a second show of a spent ad fails as well
    Frames();
    EXPECT_EQ(r.events, (std::vector<std::string>{"failed", "failed"}));
}

TEST_F(AdNetworkTest, ATapOnTheCreativeOpensTheGamesLinkAndRaisesClicked) {
    Open(Quick());
    auto ad = LoadInterstitial();
    Recorded r;
    r.Watch(*ad);
    ad->Show();
    Frames();
    TapOn("Ads/Interstitial/Creative");
    EXPECT_EQ(r.events.back(), "clicked");
    ASSERT_EQ(opener_.opened.size(), 1u);
    EXPECT_EQ(opener_.opened[0].rfind("https://", 0), 0u);
    EXPECT_TRUE(Showing("Interstitial")) << "the ad stays until closed";
}

// A rewarded "video": the reward comes only at its end; closing it sooner earns nothing.
TEST_F(AdNetworkTest, ARewardedAdEarnsOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* answer;
        // The two tapped rows sit on either side of the end: a tap at 3 s loses the reward, while
        // one a second after the video's end only closes an ad that has already earned it.
        double closeAt;  // seconds, for the player tapping close; <0: not tapped
        bool earned;
    } cases[] = {{"", 3, false},
                 {"", LocalAdNetwork::kVideoSeconds + 1, true},
                 {"close", -1, false},
                 {"watch", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(*c.answer ? c.answer : "tap") + " " + std::to_string(c.closeAt));
        auto o = Quick();
        o.answer = c.answer;
        Open(o);
        auto ad = LoadRewarded();
        ASSERT_TRUE(ad);
        Recorded r;
        r.Watch(*ad);
        int rewards = 0;
        ad->Show([&](const ads::Reward&) {
            // The reward has its own callback, so it is added to the same list by hand; only then
            // can its place before "closed" be checked.
            ++rewards;
            r.events.push_back("reward");
        });
        Frames();
        ASSERT_TRUE(Showing("RewardedVideo"));
        auto* bar = Find("Ads/RewardedVideo/Progress/Bar")->GetComponent<engine::ImageView>();
        Seconds(LocalAdNetwork::kVideoSeconds / 2);
        // The "close" row may already have ended by the halfway point, and then there is no bar
        // left to read.
        if (Showing("RewardedVideo")) {
            EXPECT_NEAR(bar->fillAmount, 0.5, 0.02);
        }
        if (c.closeAt >= 0) {
            // closeAt counts from the start of the ad, so the half already played is taken off.
            Seconds(c.closeAt - LocalAdNetwork::kVideoSeconds / 2);
            TapOn("Ads/RewardedVideo/Close");
        } else {
            Seconds(LocalAdNetwork::kVideoSeconds);
        }
        EXPECT_FALSE(Showing("RewardedVideo"));
        EXPECT_EQ(rewards, c.earned ? 1 : 0);
        EXPECT_EQ(r.events.back(), "closed");
        if (c.earned) {
            EXPECT_EQ(r.events[r.events.size() - 2], "reward") << "before the close";
        }
    }
}

// The "video" plays over the creative, which keeps its shape: on a wide screen the piece stays
// off the black bars beside it, on a tall one off the bars above and below.
TEST_F(AdNetworkTest, TheVideosPieceDriftsOverTheCreativeAtEveryShape) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{1080, 2400},
                        std::pair{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen& s = engine::Screen::Current();
        s.width = w, s.height = h, s.safeW = float(w), s.safeH = float(h);
        auto o = Quick();
        o.answer = "watch";
        Open(o);
        auto ad = LoadRewarded();
        ASSERT_TRUE(ad);
        ad->Show([](const ads::Reward&) {});
        Frames();
        ASSERT_TRUE(Showing("RewardedVideo"));
        engine::ViewNode* screen = Find("Ads/RewardedVideo");
        engine::ViewNode* art = Find("Ads/RewardedVideo/Creative");
        engine::ViewNode* piece = Find("Ads/RewardedVideo/Piece");
        ASSERT_TRUE(art && piece);
        // Samples every fifth frame, 12 times a second, and stops before the video ends: the ad
        // then closes by itself, and the node pointers taken above would no longer be valid.
        for (int f = 0; f < LocalAdNetwork::kVideoSeconds * 60 - 2; f += 5) {
            // Both rectangles are measured in the ad screen's own space, so they can be compared
            // directly even though the nodes have their own positions.
            engine::dialog::Rect r = engine::dialog::RectIn(*piece, *screen);
            ASSERT_TRUE(engine::dialog::RectIn(*art, *screen).Contains(r))
                << "frame " << f << ": the piece at " << r.left << ", " << r.bottom;
            Frames(5);
        }
    }
}

// The video-ad SDK face: start, load and show, with every failure it reports.
TEST_F(AdNetworkTest, TheVideoNetworkStartsLoadsAndShowsPlacements) {
    // One object plays all three listener roles and writes to one list, so a row checks the order
    // across start, load and show. Errors and completion states are written as their enum numbers.
    struct Listener : va::InitializationListener, va::LoadListener, va::ShowListener {
        std::vector<std::string> got;
        void OnInitializationComplete() override { got.push_back("init"); }
        void OnInitializationFailed(va::InitializationError, const std::string&) override {
            got.push_back("init failed");
        }
        void OnAdsAdLoaded(const std::string& id) override { got.push_back("loaded " + id); }
        void OnAdsFailedToLoad(const std::string& id, va::LoadError e,
                               const std::string&) override {
            got.push_back("load failed " + id + " " + std::to_string(int(e)));
        }
        void OnAdsShowFailure(const std::string& id, va::ShowError e, const std::string&) override {
            got.push_back("show failed " + id + " " + std::to_string(int(e)));
        }
        void OnAdsShowStart(const std::string& id) override { got.push_back("start " + id); }
        void OnAdsShowClick(const std::string& id) override { got.push_back("click " + id); }
        // In the expected lists 1 stands for a video watched to its end and 0 for one that was
        // skipped.
        void OnAdsShowComplete(const std::string& id, va::ShowCompletionState s) override {
            got.push_back("complete " + id + " " + std::to_string(int(s)));
        }
    };
    using L = std::vector<std::string>;
    const std::string nf = std::to_string(int(va::LoadError::NoFill));
    const std::string ni = std::to_string(int(va::LoadError::Initialize));
    const std::string nr = std::to_string(int(va::ShowError::NotReady));
    const std::string vp = std::to_string(int(va::ShowError::VideoPlayerError));
    // answer is what the player does and result is what the network is set to report. A video
    // counts as completed only when both agree: "close" with "completed" gives 0, and so does
    // "watch" with "skipped".
    struct Case {
        const char* name;
        const char* init;  // "ok", "fail", "noid"
        double fill;
        const char *answer, *result;
        L want;
    } cases[] = {
        {"watched", "ok", 1, "watch", "completed",
         L{"init", "loaded P", "start P", "complete P 1"}},
        {"skipped", "ok", 1, "close", "completed",
         L{"init", "loaded P", "start P", "complete P 0"}},
        {"reported skipped", "ok", 1, "watch", "skipped",
         L{"init", "loaded P", "start P", "complete P 0"}},
        {"player fails", "ok", 1, "watch", "failed", L{"init", "loaded P", "show failed P " + vp}},
        {"no fill", "ok", 0, "watch", "completed",
         L{"init", "load failed P " + nf, "show failed P " + nr}},
        {"start fails", "fail", 1, "watch", "completed",
         L{"init failed", "load failed P " + ni, "show failed P 1"}},
        {"no game id", "noid", 1, "watch", "completed",
         L{"init failed", "load failed P " + ni, "show failed P 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = Quick();
        o.videoFill = c.fill;
        o.videoInitFails = std::string(c.init) == "fail";
        o.answer = c.answer;
        o.videoResult = c.result;
        Open(o);
        Listener l;
        video_->Initialize(std::string(c.init) == "noid" ? "" : "5100001", false, &l);
        Frames();
        EXPECT_EQ(video_->IsInitialized(), std::string(c.init) == "ok");
        // Load and show are called even when the start failed or nothing filled. Each step must
        // then report its own error to the listener and not stay silent.
        video_->Load("P", &l);
        Frames();
        video_->Show("P", &l);
        Seconds(LocalAdNetwork::kVideoSeconds + 1);
        EXPECT_EQ(l.got, c.want);
        // A show spends its placement; a player that fails leaves it loaded.
        EXPECT_EQ(video_->IsReady("P"), c.want.back() == "show failed P " + vp);
    }
}

TEST_F(AdNetworkTest, AListenerThatDiesBeforeItsResultIsNeverCalled) {
    // The count lives outside the listener, because the listener no longer exists when the test
    // reads it.
    struct Counting : va::LoadListener {
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void OnAdsAdLoaded(const std::string&) override { ++*calls; }
        void OnAdsFailedToLoad(const std::string&, va::LoadError, const std::string&) override {
            ++*calls;
        }
    };
    Open(Quick());
    int calls = 0;
    {
        // The listener dies with this block, before any frame has run, so the load's answer is
        // still pending. The test does not withdraw the request; the network has to notice for
        // itself that nobody is listening.
        Counting gone(&calls);
        video_->Load("P", &gone);
    }
    // With these options a load answers within one frame, so two frames leave time for a stray
    // call to show up in the count.
    Frames(2);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace velmora::testing
