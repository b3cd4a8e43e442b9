/*
 * Stands in for an advertising SDK and its consent module, drawing ads and forms through
 * LocalAdNetwork. Loads wait for the network's latency, then answer with a fill or an error; a
 * filled interstitial or rewarded load hands out a one-show handle, while a banner draws itself
 * and keeps refreshing. A consent answer is saved in the record and turned into the network's
 * personalizationRefused flag, which later loads read. Callbacks and handles hold a weak token of
 * the SDK and check it before touching the SDK, so they may outlive it. UpdateConsentInfo has to
 * succeed before a form can be loaded or privacy options shown.
 */
#include "platform/ads/LocalMobileAds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/engine/ButtonView.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Resources.h"

namespace velmora::ads {

namespace {

// "consent", or a custom answer with every purpose on, allows personal data; no answer yet is
// the consent module's matter (the game does not ask for ads before it in the region).
bool RefusesPersonalization(const ConsentRecord& r) {
    // For a custom answer one purpose switched off is enough: {true, false, true} refuses, {true,
    // true} does not.
    if (r.choice == "no_consent") return true;
    if (r.choice != "custom") return false;
    return std::find(r.purposes.begin(), r.purposes.end(), false) != r.purposes.end();
}

constexpr const char* kCurrency = "USD";

// Copies the handler first: a handler may replace itself.
template <class F, class... Args>
void Raise(const F& handler, Args&&... args) {
    // An empty handler is skipped, so clearing the handlers in Destroy is enough to silence events
    // raised later.
    if (auto f = handler) f(std::forward<Args>(args)...);
}

AdError NoFill() {
    return {3, "No fill."};
}

// What every handle needs of the SDK: the network, and whether the SDK still exists.
struct SdkLink {
    // Watches LocalMobileAds::alive_, which expires with the SDK. It says nothing about the
    // network itself, which must live at least as long as the SDK.
    std::weak_ptr<char> alive;
    LocalAdNetwork* network;
    // Null once the SDK is gone. Callers fetch the pointer anew at each entry point rather than
    // keep it in the handle.
    LocalAdNetwork* Get() const { return alive.expired() ? nullptr : network; }
};

// The first banner rises from below the screen's edge into its place, over the cabinet's base.
class SlideIn : public engine::Component {
  public:
    static constexpr float kSeconds = 0.35f;
    engine::Vec2 target;
    float height = 0, t = 0;
    void Update(float dt) override {
        // Clamped so that the last step gives rest = 0 exactly and the banner lands on its target,
        // not near it.
        t = std::min(kSeconds, t + dt);
        float rest = 1 - t / kSeconds;  // eases out
        // The cube makes the rise start fast and settle slowly: with height 100, halfway through
        // (rest 0.5) the banner is only 12.5 below its place.
        node()->localPosition = {target.x, target.y - height * rest * rest * rest, 0};
    }
    // Every frame until the banner rests at its target (a relayout moves the target).
    double NextUpdateIn() const override {
        const engine::Vec3& p = node()->localPosition;
        // Exact float comparison works here because a finished slide writes the target itself.
        // When the target moves afterwards, one more Update jumps straight to it, as t stays at
        // kSeconds.
        return t < kSeconds || p.x != target.x || p.y != target.y ? 0 : kIdle;
    }
};

// A banner that loads, draws and reloads itself until destroyed. Its timers and its button hold it
// weakly; what keeps it alive is the SDK's banner list or the game's handle. Each timer remembers
// the generation it was started in and does nothing if a newer load or Destroy has raised it
// since.
class LocalBanner : public BannerView, public std::enable_shared_from_this<LocalBanner> {
  public:
    LocalBanner(SdkLink sdk, AdSize size) : sdk_(sdk), size_(size) {}
    bool Destroyed() const { return destroyed_; }

    void LoadAd(const AdRequest& request) override {
        LocalAdNetwork* net = sdk_.Get();
        if (!net || destroyed_) return;
        // A refusal on record overrides a request for a personalised ad, never the other way
        // round.
        nonPersonalized_ = request.nonPersonalized || net->personalizationRefused;
        // Outdates both a load still waiting and a refresh already scheduled, so two LoadAd calls
        // in a row lead to one completion.
        int generation = ++generation_;
        std::weak_ptr<LocalBanner> weak = shared_from_this();
        net->AfterLatency([weak, generation] {
            if (auto self = weak.lock(); self && self->generation_ == generation) self->Complete();
        });
    }
    float GetHeightInPixels() const override {
        LocalAdNetwork* net = sdk_.Get();
        // Whole pixels: 50 dp at 2.625 pixels per dp is 131.25, so 131. Without the SDK there is
        // no density to ask for and the dp figure is returned as it is.
        return net ? std::round(float(size_.height) * net->PixelsPerDp()) : float(size_.height);
    }
    void Destroy() override {
        destroyed_ = true;
        // Cancels a pending load or refresh; their callbacks find another generation.
        ++generation_;
        OnBannerAdLoaded = nullptr, OnBannerAdLoadFailed = nullptr;
        OnAdFullScreenContentOpened = nullptr, OnAdFullScreenContentClosed = nullptr;
        OnAdClicked = nullptr, OnAdPaid = nullptr;
        if (engine::ViewNode* n = strip_.Get()) n->Destroy();
        strip_ = {};
    }

  private:
    // Ends the load once the latency has passed. The refresh is scheduled before any handler runs,
    // so a handler that calls LoadAd or Destroy raises the generation and cancels it; scheduled
    // afterwards, it would carry the new generation and run beside the new load.
    void Complete() {
        LocalAdNetwork* net = sdk_.Get();
        if (!net || destroyed_) return;
        // Like a real SDK, the network loads again at its refresh interval whether this load
        // filled (the next creative) or not (a retry): one empty answer never ends the banner.
        ScheduleRefresh(*net);
        if (!net->Fills(net->Options().fill)) return Raise(OnBannerAdLoadFailed, NoFill());
        Draw(*net, net->NextCreative());
        Raise(OnBannerAdLoaded);
        // Raised after the loaded event; if that handler destroyed the banner, OnAdPaid is already
        // empty and nothing is sent.
        Raise(OnAdPaid, AdValue{kCurrency, net->PaidMicros(50, 900)});
    }
    void ScheduleRefresh(LocalAdNetwork& net) {
        // The current generation, not a new one: LoadAd raises it when the refresh fires, and that
        // load's completion schedules the next refresh, which keeps a single chain running.
        int generation = generation_;
        std::weak_ptr<LocalBanner> weak = shared_from_this();
        net.After(LocalAdNetwork::kRefreshSeconds, [weak, generation] {
            if (auto self = weak.lock(); self && self->generation_ == generation)
                self->LoadAd(AdRequest{self->nonPersonalized_});  // the same request again
        });
    }
    // Shows a creative in the banner's strip. The node, its button and its slide are made on the
    // first draw and reused by refreshes; if the node has gone in the meantime, they are built
    // again.
    void Draw(LocalAdNetwork& net, const Creative& creative) {
        engine::ViewNode* strip = strip_.Get();
        if (!strip) {
            strip = net.AddBannerStrip("Banner");
            if (!strip) return;
            strip_ = strip;
            strip->AddComponent<engine::ImageView>();
            auto* button = strip->AddComponent<engine::ButtonView>();
            button->targetGraphic = strip->GetComponent<engine::ImageView>();
            std::weak_ptr<LocalBanner> weak = shared_from_this();
            button->AddListener([weak] {
                auto self = weak.lock();
                // The SDK is looked up at the click, since the strip can still be on screen after
                // the SDK has gone. The link is read then too, so it belongs to the creative now
                // shown.
                LocalAdNetwork* n = self ? self->sdk_.Get() : nullptr;
                if (!n || self->destroyed_) return;
                n->OpenLink(self->link_);
                Raise(self->OnAdClicked);
            });
        }
        float heightPx = GetHeightInPixels();
        float a = net.UnitsPerPixel();
        engine::SpritePtr picture =
            engine::Resources::LoadSprite("Images/ad_banner_" + creative.id);
        // From dp to pixels to scene units. The height starts from the rounded pixels, so the
        // strip is as tall as GetHeightInPixels tells the game.
        float w = float(size_.width) * net.PixelsPerDp() * a, h = heightPx * a;
        // A banner much wider than its creative's shape (a landscape screen, where the height is
        // capped) shows the creative centred at its own shape rather than stretched; the few
        // percent that rounding the height to whole dp gives on a phone are no stretch to see.
        float shaped = picture && picture->height > 0 ? h * picture->width / picture->height : w;
        // For a 640 x 100 picture at one unit per dp: a 914 x 61 strip has a shaped width of 390.4
        // and is narrowed to it, while a 411 x 64 strip (409.6) is within 5 % and keeps its full
        // width.
        if (w > shaped * 1.05f) w = shaped;
        strip->size = {w, h};
        engine::Vec2 c = net.BannerCentre(heightPx);
        auto* slide = strip->GetComponent<SlideIn>();
        // Only a new strip slides in. A refresh finds the component and just updates its target,
        // so the next creative appears in place.
        if (!slide) {
            slide = strip->AddComponent<SlideIn>();
            // One strip height below the target, the same point SlideIn computes at t = 0, so the
            // first update causes no jump.
            strip->localPosition = {c.x, c.y - strip->size.y, 0};
        }
        slide->target = c;
        slide->height = strip->size.y;
        strip->GetComponent<engine::ImageView>()->sprite = picture;
        link_ = creative.link;
        if (nonPersonalized_)
            LocalAdNetwork::MarkNonPersonalized(strip, {-strip->size.x / 2 + 130, 0}, 240);
    }

    SdkLink sdk_;
    AdSize size_;
    engine::NodeRef strip_;
    std::string link_;
    bool destroyed_ = false, nonPersonalized_ = false;
    int generation_ = 0;
};

// An interstitial or a rewarded ad: loaded once, shown once.
template <class Base>
class LocalFullScreen : public Base, public std::enable_shared_from_this<LocalFullScreen<Base>> {
  public:
    LocalFullScreen(SdkLink sdk, Creative creative, bool video)
        : sdk_(sdk), creative_(std::move(creative)), video_(video) {}

    bool CanShowAd() const override {
        LocalAdNetwork* net = sdk_.Get();
        // An interstitial held back by the cap can turn from false to true without a new load; a
        // video is not subject to the cap.
        return !shown_ && !destroyed_ && net && (video_ || net->InterstitialAllowed());
    }
    void Destroy() override {
        destroyed_ = true;
        // The handlers are members of a template parameter's class, so this-> is required to find
        // them. Events already queued check the handler only when they run, so they fall silent
        // too.
        this->OnAdFullScreenContentOpened = nullptr, this->OnAdFullScreenContentClosed = nullptr;
        this->OnAdFullScreenContentFailed = nullptr, this->OnAdImpressionRecorded = nullptr;
        this->OnAdClicked = nullptr, this->OnAdPaid = nullptr;
    }

  protected:
    // The common path of both Show methods. The order of the checks decides which error the game
    // gets, and each error goes through the network's Later instead of being raised inside Show.
    void Present(std::function<void(const Reward&)> earned) {
        LocalAdNetwork* net = sdk_.Get();
        if (!net) return;
        // A strong reference, unlike the banner's: the event callbacks hold the ad, so it stays
        // alive on screen after the game drops its handle.
        auto self = this->shared_from_this();
        auto fail = [net, self](AdError e) {
            net->Later([self, e] { Raise(self->OnAdFullScreenContentFailed, e); });
        };
        if (destroyed_) return fail({4, "The ad was destroyed."});
        if (shown_) return fail({1, "The ad has already been shown."});
        // Capped: not ready yet, and still shown once the cap has passed.
        if (!video_ && !net->InterstitialAllowed()) return fail({10, "The ad is not ready."});
        // Set after the cap check, so a capped interstitial can be tried again, but before the
        // remaining failures: an ad that fails from here on is used up and answers code 1 next
        // time.
        shown_ = true;
        if (net->Options().showFails) return fail({2, "The ad could not be shown."});
        LocalAdNetwork::FullScreenEvents events;
        // Opened, impression and paid are raised in this order within one deferred call.
        events.opened = [net, self] {
            net->Later([net, self] {
                Raise(self->OnAdFullScreenContentOpened);
                Raise(self->OnAdImpressionRecorded);
                Raise(self->OnAdPaid,
                      AdValue{kCurrency, self->video_ ? net->PaidMicros(8000, 30000)
                                                      : net->PaidMicros(2000, 12000)});
            });
        };
        events.clicked = [self] { Raise(self->OnAdClicked); };
        // Left unset for an interstitial. The reward is fixed at 30 coins, whatever the creative.
        if (earned) events.earned = [earned] { earned(Reward{"coins", 30}); };
        events.closed = [self](bool) { Raise(self->OnAdFullScreenContentClosed); };
        auto kind = video_ ? LocalAdNetwork::FullScreenKind::Video
                           : LocalAdNetwork::FullScreenKind::Interstitial;
        if (!net->ShowFullScreen(kind, creative_, std::move(events)))
            fail({3, "Another full-screen ad or form is showing."});
    }

  private:
    SdkLink sdk_;
    Creative creative_;
    // True for a rewarded ad: it ignores the interstitial cap, is shown as the Video kind and
    // draws its paid value from a higher range.
    bool video_;
    bool shown_ = false, destroyed_ = false;
};

class LocalInterstitial : public LocalFullScreen<InterstitialAd> {
  public:
    using LocalFullScreen::LocalFullScreen;
    void Show() override { Present(nullptr); }
};

class LocalRewarded : public LocalFullScreen<RewardedAd> {
  public:
    using LocalFullScreen::LocalFullScreen;
    void Show(std::function<void(const Reward&)> earned) override {
        // An empty callback becomes one that does nothing, because Present takes an empty one to
        // mean that the ad has no reward.
        Present(earned ? std::move(earned) : [](const Reward&) {});
    }
};

}  // namespace

// Outside the unnamed namespace on purpose: the header's friend declaration names
// velmora::ads::LocalConsentForm, and a class inside the unnamed namespace would be a different
// one without access to ShowForm.
class LocalConsentForm : public ConsentForm {
  public:
    LocalConsentForm(LocalMobileAds* sdk, std::weak_ptr<char> alive) : sdk_(sdk), alive_(alive) {}
    void Show(std::function<void(MaybeError)> dismissed) override {
        if (alive_.expired()) return;
        sdk_->ShowForm(false, std::move(dismissed));
    }

  private:
    LocalMobileAds* sdk_;
    std::weak_ptr<char> alive_;
};

LocalMobileAds::LocalMobileAds(LocalAdNetwork& network, const std::string& dataDir)
    : network_(network), recordPath_(dataDir + "/" + kConsentFile) {
    std::error_code ignored;
    // The error_code overload reports a failure instead of throwing, so a directory that cannot be
    // made does not stop construction.
    std::filesystem::create_directories(dataDir, ignored);
    record_ = ConsentRecord::Load(recordPath_);
    // Applies the stored answer at once, so a refusal from an earlier run already counts before
    // consent is updated.
    network_.personalizationRefused = RefusesPersonalization(record_);
}

void LocalMobileAds::UpdateConsentInfo(const ConsentRequestParameters& parameters,
                                       std::function<void(MaybeError)> done) {
    parameters_ = parameters;
    std::weak_ptr<char> alive = alive_;
    network_.AfterLatency([this, alive, done = std::move(done)] {
        if (alive.expired()) return;
        const LocalAdOptions& o = network_.Options();
        // On failure the status, form availability and privacy requirement keep their previous
        // values.
        if (o.updateFails) {
            if (done) done(AdError{2, "Consent information could not be updated."});
            return;
        }
        bool region = o.region == "eea";
        // Outside the region a stored choice does not matter; inside it, any stored choice means
        // Obtained, so the player is not asked again.
        ConsentStatus status = !region                  ? ConsentStatus::NotRequired
                               : record_.choice.empty() ? ConsentStatus::Required
                                                        : ConsentStatus::Obtained;
        // "loadfail" and "showfail" still count as available, so those errors appear at their own
        // later step.
        formAvailable_ = region && o.form != "none";
        privacy_ = region ? PrivacyOptionsRequirementStatus::Required
                          : PrivacyOptionsRequirementStatus::NotRequired;
        if (status != record_.status) {
            record_.status = status;
            record_.Save(recordPath_);
        }
        // Runs last, so the getters already give the new state inside the callback.
        if (done) done(std::nullopt);
    });
}

void LocalMobileAds::LoadConsentForm(LoadCompletion<ConsentForm> done) {
    std::weak_ptr<char> alive = alive_;
    network_.AfterLatency([this, alive, done = std::move(done)] {
        if (alive.expired() || !done) return;
        if (network_.Options().form == "loadfail")
            return done(nullptr, AdError{5, "The consent form could not be loaded."});
        // Also the answer when no update has succeeded yet, as formAvailable_ starts false.
        if (!formAvailable_) return done(nullptr, AdError{6, "No consent form is available."});
        done(std::make_shared<LocalConsentForm>(this, alive_), std::nullopt);
    });
}

void LocalMobileAds::ShowPrivacyOptionsForm(std::function<void(MaybeError)> dismissed) {
    // Unknown, the state before the first successful update, is turned away as well.
    if (privacy_ != PrivacyOptionsRequirementStatus::Required) {
        network_.Later([dismissed] {
            if (dismissed) dismissed(AdError{7, "Privacy options are not required here."});
        });
        return;
    }
    ShowForm(true, std::move(dismissed));
}

// Shared by the consent form and the privacy options. Both outcomes, an answer or a failure, reach
// dismissed through Later.
void LocalMobileAds::ShowForm(bool privacyOptions, std::function<void(MaybeError)> dismissed) {
    auto later = [this](std::function<void(MaybeError)> d, MaybeError e) {
        network_.Later([d, e] {
            if (d) d(e);
        });
    };
    if (network_.Options().form == "showfail")
        return later(std::move(dismissed), AdError{8, "The form could not be shown."});
    std::weak_ptr<char> alive = alive_;
    bool shown = network_.ShowConsentForm(
        privacyOptions, record_.purposes,
        [this, alive, later, dismissed](const LocalAdNetwork::ConsentAnswer& answer) {
            // The record and the refusal flag are updated before dismissed is queued, so an ad
            // requested from that callback already follows the new answer.
            if (alive.expired()) return;
            record_.choice = answer.choice;
            record_.purposes = answer.purposes;
            record_.status = ConsentStatus::Obtained;
            record_.Save(recordPath_);
            network_.personalizationRefused = RefusesPersonalization(record_);
            later(dismissed, std::nullopt);
        });
    // The answer callback captured its own copy of dismissed, so moving it here is fine.
    if (!shown) later(std::move(dismissed), AdError{9, "Another form or ad is showing."});
}

void LocalMobileAds::Initialize(std::function<void(InitializationStatus)> done) {
    // Counts calls, not completions, so a repeated call shows up at once.
    ++initializeCount_;
    std::weak_ptr<char> alive = alive_;
    network_.AfterLatency([alive, done = std::move(done)] {
        if (!alive.expired() && done) done(InitializationStatus{});
    });
}

namespace {
// The anchored adaptive rule for a screen of that height in the orientation asked for: the
// 320 x 50 shape scaled to the width, kept within 50 to 90 dp and, above 50, within 15 % of the
// height.
AdSize Anchored(int widthDp, int heightDp) {
    int h = int(std::lround(widthDp * 50.0 / 320));
    int cap = std::min(90, int(heightDp * 0.15));
    // The lower bound wins over the cap: a height of 310 dp gives a cap of 46, yet the banner is
    // 50 dp tall.
    return {widthDp, std::max(50, std::min(h, cap))};
}
}  // namespace

AdSize LocalMobileAds::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp) const {
    // Portrait is the device held upright whichever way it is held now: its longer side is the
    // height, so a landscape screen gets the taller banner of a phone.
    return Anchored(widthDp, std::max(network_.ScreenWidthDp(), network_.ScreenHeightDp()));
}

AdSize LocalMobileAds::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
    int widthDp) const {
    // On a 914 x 411 dp landscape screen the full width asks for 143 dp and the cap of 61 decides;
    // the portrait rule takes 914 as the height and gives 90.
    return Anchored(widthDp, network_.ScreenHeightDp());
}

std::shared_ptr<BannerView> LocalMobileAds::CreateBannerView(const std::string&, AdSize size,
                                                             AdPosition) {
    // Like the phone's SDK, a banner stays on screen (and refreshing) until it is destroyed,
    // whether or not the game still holds it.
    std::erase_if(banners_, [](const std::shared_ptr<BannerView>& b) {
        // The cast holds because only this method fills banners_, and only with LocalBanner.
        // Destroyed banners leave the list here, at the next creation.
        return static_cast<LocalBanner*>(b.get())->Destroyed();
    });
    auto banner = std::make_shared<LocalBanner>(SdkLink{alive_, &network_}, size);
    banners_.push_back(banner);
    return banner;
}

void LocalMobileAds::LoadInterstitialAd(const std::string&, const AdRequest& request,
                                        LoadCompletion<InterstitialAd> done) {
    std::weak_ptr<char> alive = alive_;
    // Decided when the ad is requested; an answer given during the latency affects the next
    // request, not this one.
    bool npa = request.nonPersonalized || network_.personalizationRefused;
    network_.AfterLatency([this, alive, npa, done = std::move(done)] {
        if (alive.expired() || !done) return;
        if (!network_.Fills(network_.Options().fill)) return done(nullptr, NoFill());
        Creative creative = network_.NextCreative();
        creative.nonPersonalized = npa;
        done(std::make_shared<LocalInterstitial>(SdkLink{alive_, &network_}, creative, false),
             std::nullopt);
    });
}

void LocalMobileAds::LoadRewardedAd(const std::string&, const AdRequest& request,
                                    LoadCompletion<RewardedAd> done) {
    std::weak_ptr<char> alive = alive_;
    bool npa = request.nonPersonalized || network_.personalizationRefused;
    network_.AfterLatency([this, alive, npa, done = std::move(done)] {
        if (alive.expired() || !done) return;
        if (!network_.Fills(network_.Options().fill)) return done(nullptr, NoFill());
        Creative creative = network_.NextCreative();
        creative.nonPersonalized = npa;
        // The true makes it a video, which frees it from the interstitial cap.
        done(std::make_shared<LocalRewarded>(SdkLink{alive_, &network_}, creative, true),
             std::nullopt);
    });
}

}  // namespace velmora::ads
