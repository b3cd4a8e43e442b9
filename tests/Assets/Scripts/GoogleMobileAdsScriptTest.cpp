/*
 * Drives the ads component against a fake SDK that records requests and holds their callbacks, so
 * a test answers each one when it chooses. The usual path is InitAds, then FinishInits to answer
 * the initialisation, after which a banner and an interstitial are requested. Tests with a table
 * of cases build a new fake and component for each row, so their counts start at zero, while the
 * log lists belong to the fixture. Failed, late and repeated answers are played too, to see that
 * callbacks run once and that old ads are let go.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/Logger.h"
#include "FakeAds.h"
#include "platform/engine/DebugLog.h"

using namespace testing_ads;
using velmora::GoogleMobileAdsScript;

namespace {

struct AdMob : ::testing::Test {
    FakeMobileAds sdk;
    // Declared after sdk, whose address it takes, so it is built later and destroyed first.
    GoogleMobileAdsScript script{&sdk};
    std::vector<float> heights;
    std::vector<std::string> errors, debug;

    AdMob() {
        // The sink is set for the whole engine and captures this, so the destructor has to take it
        // out before the lists it writes to are destroyed.
        engine::SetLogSink([this](bool isError, const std::string& m) {
            (isError ? errors : debug).push_back(m);
        });
    }
    ~AdMob() override { engine::SetLogSink(nullptr); }

    void Init() {
        script.InitAds([this](float h) { heights.push_back(h); });
    }
    // Start-up with the SDK's first initialisation answered.
    void Started() {
        Init();
        sdk.FinishInits();
    }
};

TEST_F(AdMob, InitAdsAsksForConsentAndStartsTheSdkWithoutWaiting) {
    Init();
    // "init" is in the list although no consent answer has come. The two ad requests must be
    // missing until the initialisation itself is answered.
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"consent", "events", "config", "init"}));
    EXPECT_FALSE(sdk.consentParameters.tagForUnderAgeOfConsent);
    EXPECT_EQ(sdk.consentParameters.consentDebugSettings.debugGeography, DebugGeography::Eea);
    EXPECT_EQ(sdk.consentParameters.consentDebugSettings.testDeviceHashedIds.size(), 4u);
    EXPECT_TRUE(sdk.mainThread);
    EXPECT_FALSE(sdk.configuration.sameAppKeyEnabled);
    ASSERT_EQ(sdk.configuration.testDeviceIds.size(), 5u);
    for (auto& id : sdk.configuration.testDeviceIds)
        EXPECT_EQ(id.size(), 32u) << id;

    sdk.FinishInits();
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"consent", "events", "config", "init", "banner",
                                                   "interstitial"}));
    EXPECT_EQ(sdk.bannerSize.width, 411) << "the full width";
    EXPECT_EQ(sdk.bannerSize.height, 64) << "the size for the window's orientation";
    ASSERT_EQ(sdk.banners.size(), 1u);
    EXPECT_EQ(sdk.banners[0]->loads, 1);
}

// Every way the consent flow can go, from the update to the form's dismissal. No ad is asked
// for before the consent status allows it or the flow has ended; a flow that ended without an
// answer (a failure, no form) leaves only non-personalised ads.
TEST_F(AdMob, ConsentFlowShowsTheFormOnlyWhenConsentIsRequired) {
    struct Case {
        const char* name;
        // The first fields script the answers of one run: the update, whether a form exists, its
        // load, the consent status and the dismissal. Those from formLoads on say what the run
        // must lead to.
        bool updateFails, formAvailable, loadFails;
        ConsentStatus status;
        bool dismissFails;
        int formLoads, shows, errors;
        // startsAtOnce is true in the rows with Obtained or NotRequired, the statuses that allow
        // ads without waiting for the flow.
        bool startsAtOnce, nonPersonalized;
    } cases[] = {
        {"update fails", true, true, false, ConsentStatus::Required, false, 0, 0, 1, false, true},
        {"update fails, consent kept from before", true, true, false, ConsentStatus::Obtained,
         false, 0, 0, 1, true, false},
        {"no form for this user", false, false, false, ConsentStatus::Required, false, 0, 0, 0,
         false, true},
        {"form fails to load", false, true, true, ConsentStatus::Required, false, 1, 0, 1, false,
         true},
        {"consent obtained before", false, true, false, ConsentStatus::Obtained, false, 1, 0, 0,
         true, false},
        {"consent not required", false, true, false, ConsentStatus::NotRequired, false, 1, 0, 0,
         true, false},
        {"status unknown", false, true, false, ConsentStatus::Unknown, false, 1, 0, 0, false, true},
        {"required, answered", false, true, false, ConsentStatus::Required, false, 1, 1, 0, false,
         false},
        {"required, dismissed with an error", false, true, false, ConsentStatus::Required, true, 1,
         1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMobileAds fresh;
        GoogleMobileAdsScript s(&fresh);
        // Rows share the fixture's lists, so the errors of the row before have to go.
        errors.clear();
        fresh.formAvailable = c.formAvailable;
        fresh.status = c.status;
        s.InitAds([](float) {});
        EXPECT_EQ(fresh.initCount, c.startsAtOnce ? 1 : 0) << "before the flow has ended";
        // Answers an initialisation already under way. In a row that starts at once the ads are
        // requested here, and the FinishInits at the end must not add a second pair.
        fresh.FinishInits();
        ASSERT_EQ(fresh.consentUpdates.size(), 1u);
        fresh.consentUpdates[0](c.updateFails ? MaybeError(AdError{1, "update failed"})
                                              : std::nullopt);
        // Made for each row, even when no load hands it over: its count of shows then stays 0, as
        // the table expects.
        auto form = std::make_shared<FakeForm>();
        EXPECT_EQ(int(fresh.formLoads.size()), c.formLoads);
        if (!fresh.formLoads.empty()) {
            if (c.loadFails)
                fresh.formLoads[0](nullptr, AdError{2, "load failed"});
            else
                fresh.formLoads[0](form, std::nullopt);
        }
        EXPECT_EQ(form->shows, c.shows);
        if (form->dismissed) {
            EXPECT_EQ(fresh.initCount, 0) << "nothing asked for while the form is up";
            // The status has to change before the dismissal is reported, because the kind of ads
            // asked for next depends on it. After an error it stays Required, and the requests are
            // non-personalised.
            if (!c.dismissFails) fresh.status = ConsentStatus::Obtained;  // the player answered
            form->dismissed(c.dismissFails ? MaybeError(AdError{3, "dismiss failed"})
                                           : std::nullopt);
        }
        EXPECT_EQ(int(errors.size()), c.errors);
        // A row that started at once still reaches the end of the flow, and must not start the SDK
        // again there.
        EXPECT_EQ(fresh.initCount, 1) << "the SDK starts once";
        // A loaded form is kept even when it was not shown, as with consent obtained before.
        if (c.formLoads && !c.loadFails) {
            EXPECT_EQ(s._consentForm, form);
        }
        // The initialisation asks for a banner and an interstitial, personalised or not.
        fresh.FinishInits();
        ASSERT_EQ(fresh.banners.size(), 1u);
        ASSERT_EQ(fresh.interstitialRequests.size(), 1u);
        EXPECT_EQ(fresh.banners[0]->nonPersonalized, c.nonPersonalized);
        EXPECT_EQ(fresh.interstitialRequests[0].nonPersonalized, c.nonPersonalized);
    }
}

// L: the current banner loads, F: it fails, R: the SDK starts again and asks for a new banner.
TEST_F(AdMob, BannerHeightIsReportedOnceByTheFirstBannerThatLoads) {
    struct Case {
        const char* steps;
        // In LRL the second banner loads too but adds no report. In FRFRL two banners fail, and
        // the third, the first to load, makes the one report.
        size_t reports;
    } cases[] = {{"L", 1},  {"LL", 1},  {"FL", 1},  {"F", 0},
                 {"FF", 0}, {"LRL", 1}, {"FRL", 1}, {"FRFRL", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        FakeMobileAds fresh;
        GoogleMobileAdsScript s(&fresh);
        std::vector<float> got;
        s.InitAds([&](float h) { got.push_back(h); });
        fresh.FinishInits();
        for (const char* p = c.steps; *p; ++p) {
            // Taken anew on each step, because R adds a banner and the events after it belong to
            // that one.
            auto& banner = *fresh.banners.back();
            if (*p == 'L') banner.OnBannerAdLoaded();
            if (*p == 'F') banner.OnBannerAdLoadFailed(AdError{3, "No fill."});
            if (*p == 'R') s.RequestBanner();
        }
        ASSERT_EQ(got.size(), c.reports);
        if (!got.empty()) {
            EXPECT_EQ(got[0], 150);
        }
        // After F or FF the callback is still set, so a later banner can report. Once a banner has
        // loaded it is empty.
        EXPECT_EQ(bool(s._callback_init), c.reports == 0) << "kept until its one call";
    }
}

TEST_F(AdMob, ANewBannerDestroysTheEarlierOneSoOneSitsAtTheBottom) {
    Started();
    script.RequestBanner();
    script.RequestBanner();
    // One banner comes from start-up and two from the requests. The fake keeps destroyed ones in
    // its list, so their state can still be checked.
    ASSERT_EQ(sdk.banners.size(), 3u);
    EXPECT_TRUE(sdk.banners[0]->destroyed);
    EXPECT_TRUE(sdk.banners[1]->destroyed);
    EXPECT_FALSE(sdk.banners[2]->destroyed);
    EXPECT_EQ(script.bannerView, sdk.banners[2]);
    EXPECT_EQ(sdk.banners[2]->loads, 1);
}

TEST_F(AdMob, ShowInterstitialWithoutAShowableAdRunsTheCallbackAtOnceAndLoadsAgain) {
    struct Case {
        const char* name;
        bool fill, ready;
    } cases[] = {{"no ad yet", false, false}, {"an ad that cannot be shown", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMobileAds fresh;
        GoogleMobileAdsScript s(&fresh);
        s.InitAds([](float) {});
        fresh.FinishInits();
        std::shared_ptr<FakeInterstitial> ad;
        if (c.fill) {
            ad = fresh.FillInterstitial();
            ad->ready = c.ready;
        } else {
            // The callback is moved out and the list emptied before the answer, so a load counted
            // below must have been started afterwards.
            auto done = std::move(fresh.interstitialLoads.back());
            fresh.interstitialLoads.clear();
            done(nullptr, AdError{3, "No fill."});
        }
        EXPECT_FALSE(s.IsInterstitialLoaded());
        int ran = 0;
        s.ShowInterstitial([&] { ++ran; });
        EXPECT_EQ(ran, 1) << "before ShowInterstitial returned";
        EXPECT_EQ(fresh.interstitialLoads.size(), 1u) << "a new load started";
        EXPECT_EQ(s.interstitialAd, nullptr);
        if (ad) {
            EXPECT_TRUE(ad->destroyed);
        }
        s.ShowInterstitial(nullptr);  // no callback is no error
    }
}

// Also when the SDK starts again while the ad shows (the privacy options answered just before a
// popup closed): the ad on screen is kept, so the popup behind it still gets its callback.
TEST_F(AdMob, AShownInterstitialRunsItsCallbackOnceWhenItClosesOrFails) {
    for (bool fails : {false, true})
        for (bool secondStart : {false, true}) {
            SCOPED_TRACE(std::string(fails ? "fails to show" : "closed") +
                         (secondStart ? ", the SDK started again meanwhile" : ""));
            FakeMobileAds fresh;
            GoogleMobileAdsScript s(&fresh);
            s.InitAds([](float) {});
            fresh.FinishInits();
            auto ad = fresh.FillInterstitial();
            ASSERT_TRUE(s.IsInterstitialLoaded());
            int ran = 0;
            s.ShowInterstitial([&] { ++ran; });
            EXPECT_EQ(ad->shows, 1);
            EXPECT_EQ(ran, 0) << "the callback waits for the ad";
            EXPECT_TRUE(fresh.interstitialLoads.empty());
            if (secondStart) {
                // The privacy form loads, is shown and closes without an error, which starts the
                // SDK a second time while the ad is still up.
                s.ShowPrivacyOptionsForm();
                fresh.formLoads[0](std::make_shared<FakeForm>(), std::nullopt);
                fresh.privacyForms[0](std::nullopt);
                fresh.FinishInits();  // a new banner, and the interstitial asked for again
                EXPECT_EQ(fresh.initCount, 2);
                EXPECT_FALSE(ad->destroyed) << "the ad on screen is kept";
                EXPECT_EQ(s.interstitialAd, ad);
                EXPECT_TRUE(fresh.interstitialLoads.empty()) << "no load while it shows";
            }
            // Both handlers are copied before one fires, so the test can call the old ones late,
            // whatever the component has done to the ad by then.
            auto closed = ad->OnAdFullScreenContentClosed;
            auto failed = ad->OnAdFullScreenContentFailed;
            if (fails)
                failed(AdError{2, "could not show"});
            else
                closed();
            EXPECT_EQ(ran, 1);
            EXPECT_FALSE(s._callback_interstitial);
            EXPECT_TRUE(ad->destroyed);
            EXPECT_EQ(fresh.interstitialLoads.size(), 1u) << "the next one is loading";
            EXPECT_FALSE(s.IsInterstitialLoaded());
            closed();  // a late second event
            EXPECT_EQ(ran, 1);
            // Nor does a late event of the old ad close the next one.
            auto next = fresh.FillInterstitial();
            // This callback adds 10 so that the two can be told apart: 1 means that only the first
            // has run, 11 that each ran once.
            s.ShowInterstitial([&] { ran += 10; });
            closed();
            EXPECT_EQ(ran, 1);
            next->OnAdFullScreenContentClosed();
            EXPECT_EQ(ran, 11);
        }
}

TEST_F(AdMob, AFailedInterstitialLoadLeavesNoAdAndIsNotRetried) {
    Started();
    ASSERT_EQ(sdk.interstitialLoads.size(), 1u);
    // With the list emptied before the answer, a retry from inside it would show up as a new
    // entry.
    auto done = std::move(sdk.interstitialLoads[0]);
    sdk.interstitialLoads.clear();
    done(nullptr, AdError{3, "No fill."});
    EXPECT_EQ(script.interstitialAd, nullptr);
    EXPECT_TRUE(sdk.interstitialLoads.empty());
    EXPECT_TRUE(errors.empty() && debug.empty()) << "no log";
}

TEST_F(AdMob, PrivacyOptionsFormStartsTheSdkAgainOnlyAfterACleanDismissal) {
    struct Case {
        const char* name;
        bool loadFails, dismissFails;
        size_t shown, errors;
        // Start-up's own initialisation is counted, so 1 means no second start and 2 means one
        // more. A failed load also writes an error, while a failed dismissal writes none.
        int inits;
    } cases[] = {{"form fails to load", true, false, 0, 1, 1},
                 {"dismissed with an error", false, true, 1, 0, 1},
                 {"dismissed", false, false, 1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMobileAds fresh;
        GoogleMobileAdsScript s(&fresh);
        errors.clear();
        s.InitAds([](float) {});
        fresh.FinishInits();
        s.ShowPrivacyOptionsForm();
        // The consent update from InitAds is left unanswered, so the one load here is the privacy
        // form's.
        ASSERT_EQ(fresh.formLoads.size(), 1u);
        if (c.loadFails)
            fresh.formLoads[0](nullptr, AdError{5, "no form"});
        else
            fresh.formLoads[0](std::make_shared<FakeForm>(), std::nullopt);
        ASSERT_EQ(fresh.privacyForms.size(), c.shown);
        if (c.shown)
            fresh.privacyForms[0](c.dismissFails ? MaybeError(AdError{6, "x"}) : std::nullopt);
        EXPECT_EQ(errors.size(), c.errors);
        EXPECT_EQ(fresh.initCount, c.inits);
        EXPECT_EQ(s._consentForm, nullptr) << "the privacy form's load is not kept";
    }
}

// Asked without InitAds, and twice with opposite answers: the component has to ask the SDK on each
// call and not keep an earlier result.
TEST_F(AdMob, ConsentAndPrivacyQueriesPassTheModulesAnswer) {
    sdk.formAvailable = true;
    sdk.privacy = PrivacyOptionsRequirementStatus::Required;
    EXPECT_TRUE(script.IsConsentFormAvailable());
    EXPECT_TRUE(script.IsPrivacyOptionRequired());
    sdk.formAvailable = false;
    sdk.privacy = PrivacyOptionsRequirementStatus::NotRequired;
    EXPECT_FALSE(script.IsConsentFormAvailable());
    EXPECT_FALSE(script.IsPrivacyOptionRequired());
}

TEST_F(AdMob, InterstitialPaidEventsWriteADebugLineInLogBuildsOnly) {
    Started();
    auto ad = sdk.FillInterstitial();
    ad->OnAdPaid(AdValue{"USD", 12345});
    // The whole list is compared, so start-up and the ad's load must have written no debug line
    // either.
    if (velmora::Logger::isDebugBuild)
        EXPECT_EQ(debug,
                  std::vector<std::string>{
                      "Interstitial ad received a paid event. (currency: USD, value: 12345"});
    else
        EXPECT_TRUE(debug.empty());
}

TEST_F(AdMob, EventsAfterTheComponentIsGoneAreDropped) {
    FakeMobileAds fresh;
    std::shared_ptr<FakeBanner> banner;
    {
        // The component dies at the end of this block, while the fake lives on and still holds its
        // callbacks.
        GoogleMobileAdsScript s(&fresh);
        s.InitAds([](float) { FAIL() << "reported after the component died"; });
        fresh.FinishInits();
        banner = fresh.banners[0];
    }
    // Three answers arrive after the component's end: a banner that loads, a consent update and an
    // interstitial. The height callback fails the test if the banner's event still gets through.
    banner->OnBannerAdLoaded();
    fresh.consentUpdates[0](std::nullopt);
    fresh.interstitialLoads[0](std::make_shared<FakeInterstitial>(), std::nullopt);
}

}  // namespace
