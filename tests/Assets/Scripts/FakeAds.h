// Fakes of the two ad SDKs that keep every request and completion for the test to answer by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "platform/videoads/VideoAds.h"

namespace testing_ads {

using namespace velmora::ads;
namespace va = velmora::videoads;

struct FakeBanner : BannerView {
    int loads = 0;
    bool destroyed = false, nonPersonalized = false;
    float height = 150;
    void LoadAd(const AdRequest& r) override { ++loads, nonPersonalized = r.nonPersonalized; }
    float GetHeightInPixels() const override { return height; }
    void Destroy() override { destroyed = true; }
};

// Base is the ad interface to fake. An ad can be shown once: after the first show, or after
// Destroy, CanShowAd stays false even while ready is true, so a caller has to load another one.
template <class Base>
struct FakeFullScreen : Base {
    bool ready = true, destroyed = false;
    int shows = 0;
    bool CanShowAd() const override { return ready && !destroyed && shows == 0; }
    void Destroy() override { destroyed = true; }
};
struct FakeInterstitial : FakeFullScreen<InterstitialAd> {
    void Show() override { ++shows; }
};
struct FakeRewarded : FakeFullScreen<RewardedAd> {
    // Kept from Show so the test decides when, or whether, the reward is earned; it is empty until
    // the ad has been shown.
    std::function<void(const Reward&)> earned;
    void Show(std::function<void(const Reward&)> e) override { ++shows, earned = std::move(e); }
};

struct FakeForm : ConsentForm {
    int shows = 0;
    std::function<void(MaybeError)> dismissed;
    void Show(std::function<void(MaybeError)> d) override { ++shows, dismissed = std::move(d); }
};

struct FakeMobileAds : MobileAds {
    // One entry for each request, in the order they came. Nothing is answered inside the call
    // itself, so a test can look at the state between request and reply.
    std::vector<std::function<void(MaybeError)>> consentUpdates;
    ConsentRequestParameters consentParameters;
    bool formAvailable = false;
    // Outside the consent region unless a test says otherwise: ads may start at once.
    ConsentStatus status = ConsentStatus::NotRequired;
    PrivacyOptionsRequirementStatus privacy = PrivacyOptionsRequirementStatus::Unknown;
    std::vector<LoadCompletion<ConsentForm>> formLoads;
    std::vector<std::function<void(MaybeError)>> privacyForms;
    bool mainThread = false;
    RequestConfiguration configuration;
    std::vector<std::function<void(InitializationStatus)>> inits;
    int initCount = 0;
    // Shared with the code that asked for the banner, so a test can still read loads and destroyed
    // after that code has let go of it.
    std::vector<std::shared_ptr<FakeBanner>> banners;
    AdSize bannerSize;
    std::vector<LoadCompletion<InterstitialAd>> interstitialLoads;
    std::vector<AdRequest> interstitialRequests, rewardedRequests;
    std::vector<LoadCompletion<RewardedAd>> rewardedLoads;
    // Consent form loads, privacy forms and rewarded loads add no entry, so a comparison of this
    // list says nothing about them.
    std::vector<std::string> calls;  // in order: "consent", "events", "config", "init", ...

    void UpdateConsentInfo(const ConsentRequestParameters& p,
                           std::function<void(MaybeError)> done) override {
        calls.push_back("consent");
        consentParameters = p;
        consentUpdates.push_back(std::move(done));
    }
    bool IsConsentFormAvailable() const override { return formAvailable; }
    ConsentStatus GetConsentStatus() const override { return status; }
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override {
        return privacy;
    }
    void LoadConsentForm(LoadCompletion<ConsentForm> done) override {
        formLoads.push_back(std::move(done));
    }
    void ShowPrivacyOptionsForm(std::function<void(MaybeError)> dismissed) override {
        privacyForms.push_back(std::move(dismissed));
    }
    void SetRaiseAdEventsOnMainThread(bool on) override {
        calls.push_back("events");
        mainThread = on;
    }
    void SetRequestConfiguration(const RequestConfiguration& c) override {
        calls.push_back("config");
        configuration = c;
    }
    void Initialize(std::function<void(InitializationStatus)> done) override {
        calls.push_back("init");
        ++initCount;
        inits.push_back(std::move(done));
    }
    // Told apart: the upright size is the taller one a wide window must not get.
    AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int w) const override {
        return {w, 90};
    }
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int w) const override {
        return {w, 64};
    }
    int FullWidth() const override { return 411; }
    std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize size,
                                                 AdPosition) override {
        calls.push_back("banner");
        // Holds the size of the latest banner only; a second banner overwrites it.
        bannerSize = size;
        banners.push_back(std::make_shared<FakeBanner>());
        return banners.back();
    }
    void LoadInterstitialAd(const std::string&, const AdRequest& r,
                            LoadCompletion<InterstitialAd> done) override {
        calls.push_back("interstitial");
        interstitialRequests.push_back(r);
        interstitialLoads.push_back(std::move(done));
    }
    void LoadRewardedAd(const std::string&, const AdRequest& r,
                        LoadCompletion<RewardedAd> done) override {
        rewardedRequests.push_back(r);
        rewardedLoads.push_back(std::move(done));
    }

    // Answers every initialisation asked for so far.
    void FinishInits() {
        // The list is moved aside before the callbacks run. A callback that calls Initialize again
        // then adds to the emptied member instead of the vector being walked, and its request
        // waits for the next FinishInits.
        auto pending = std::move(inits);
        inits.clear();
        for (auto& f : pending)
            f(InitializationStatus{});
    }
    // Answers the newest waiting load with a fresh ad and returns that ad so the test can fire its
    // events. A load must be waiting, since back() on an empty vector is undefined. The entry is
    // removed before the callback runs, so a load requested from inside it stays queued.
    std::shared_ptr<FakeInterstitial> FillInterstitial() {
        auto ad = std::make_shared<FakeInterstitial>();
        auto done = std::move(interstitialLoads.back());
        interstitialLoads.pop_back();
        done(ad, std::nullopt);
        return ad;
    }
    // Works as FillInterstitial does, and needs a waiting rewarded load in the same way.
    std::shared_ptr<FakeRewarded> FillRewarded() {
        auto ad = std::make_shared<FakeRewarded>();
        auto done = std::move(rewardedLoads.back());
        rewardedLoads.pop_back();
        done(ad, std::nullopt);
        return ad;
    }
};

struct FakeVideoAds : va::VideoAds {
    std::string gameId;
    bool testMode = false, initialized = false;
    va::InitializationListener* initListener = nullptr;
    // The listeners are kept as plain pointers, so they must still be alive when a test calls one.
    std::vector<std::pair<std::string, va::LoadListener*>> loads;
    std::vector<std::pair<std::string, va::ShowListener*>> shows;
    void Initialize(const std::string& id, bool test, va::InitializationListener* l) override {
        // Only records the request: initialized stays false until a test sets it, and the listener
        // hears nothing until the test calls it.
        gameId = id, testMode = test, initListener = l;
    }
    bool IsInitialized() const override { return initialized; }
    void Load(const std::string& id, va::LoadListener* l) override { loads.push_back({id, l}); }
    void Show(const std::string& id, va::ShowListener* l) override { shows.push_back({id, l}); }
};

}  // namespace testing_ads
