// The ad network of the desktop build: both SDK faces (LocalMobileAds, LocalVideoAds) stand on it.
// It draws on two overlay children: "AdBanner", an OverlayStrip that holds the bottom banners and
// the frame driver, and "Ads", which holds one full-screen ad or consent form at a time and takes
// every touch while it does. Work is delivered on later frames after the load latency, timed by
// the frame clock, and fills are drawn from a generator of its own, so a run repeats for a seed
// and a --sim set and never disturbs the game's draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/engine/SimKey.h"
#include "platform/engine/ViewNode.h"

namespace velmora {
class UrlOpener;
}

namespace velmora::ads {

struct LocalAdOptions {
    std::string region = "other";           // consent.region=eea|other
    bool updateFails = false;               // consent.update=fail
    std::string form = "available";         // consent.form=available|none|loadfail|showfail
    double fill = 1;                        // ads.fill: share of loads that fill
    double latency = 0.8;                   // ads.latency: seconds from a load to its result
    bool showFails = false;                 // ads.show=fail
    std::string answer;                     // ads.answer: "" the player taps, "watch", "close"
    bool videoInitFails = false;            // videoads.init=fail
    double videoFill = 1;                   // videoads.fill
    std::string videoResult = "completed";  // videoads.result=completed|skipped|failed
    // ads.interstitial_interval: the frequency cap, seconds of play between two interstitials
    // (0: none).
    double interstitialInterval = 180;
    uint64_t seed = 1;

    // The --sim keys consent.*, ads.* and videoads.*.
    static const std::vector<engine::SimKey>& SimKeys();
    static bool IsKey(const std::string& key);
    // False for an unknown key or a bad value; the options stay as they were.
    bool Set(const std::string& key, const std::string& value);
};

// One of the publisher's own games, as the house ads show it.
struct Creative {
    std::string id;  // art names: Images/ad_banner_<id>, Images/ad_full_<id>
    std::string title;
    std::string link;              // https only
    bool nonPersonalized = false;  // asked for without consent to personal data: marked so
};

class LocalAdNetwork {
  public:
    static constexpr const char* kBannerNode = "AdBanner";
    static constexpr const char* kScreenNode = "Ads";
    static constexpr double kRefreshSeconds = 45;
    static constexpr double kInterstitialCountdown = 5;
    static constexpr double kVideoSeconds = 12;
    // No interstitial this soon after a rewarded video closes, watched or skipped.
    static constexpr double kRestAfterRewarded = 60;

    // Reads the screen from engine::Screen::Current(); overlay is the frame loop's overlay root.
    LocalAdNetwork(engine::ViewNode* overlay, UrlOpener* opener, LocalAdOptions options);
    ~LocalAdNetwork();
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    const LocalAdOptions& Options() const { return options_; }
    // Work for a later frame, no earlier than seconds from now.
    void After(double seconds, std::function<void()> work);
    void Later(std::function<void()> work) { After(0, std::move(work)); }
    void AfterLatency(std::function<void()> work) { After(options_.latency, std::move(work)); }
    bool Fills(double rate);
    const Creative& NextCreative();
    int64_t PaidMicros(int64_t low, int64_t high);
    static const std::vector<Creative>& HouseGames();

    // Screen facts in layout units and density-independent pixels.
    engine::Vec2 WinSize() const { return winSize_; }
    float UnitsPerPixel() const { return unitsPerPixel_; }
    float PixelsPerDp() const { return pixelsPerDp_; }
    int ScreenWidthDp() const;
    int ScreenHeightDp() const;
    // Where a banner of this pixel height sits: at the bottom of the safe area.
    engine::Vec2 BannerCentre(float heightPx) const;

    // A strip node under "AdBanner"; the caller owns its content and destroys it.
    engine::ViewNode* AddBannerStrip(const std::string& name);

    enum class FullScreenKind { Interstitial, Video };
    struct FullScreenEvents {
        std::function<void()> opened, clicked;
        std::function<void()> earned;              // a video watched to its end
        std::function<void(bool watched)> closed;  // watched: the video ran to its end
    };
    // False (and nothing shown) while another full-screen ad or form is up.
    bool ShowFullScreen(FullScreenKind kind, const Creative& creative, FullScreenEvents events);

    struct ConsentAnswer {
        std::string choice;          // "consent", "no_consent", "custom"
        std::vector<bool> purposes;  // one per Purposes() entry
    };
    static const std::vector<std::string>& Purposes();
    // The consent form; privacyOptions changes its title. False while something else is up.
    bool ShowConsentForm(bool privacyOptions, std::vector<bool> purposes,
                         std::function<void(const ConsentAnswer&)> answered);

    bool ScreenBusy() const { return screen_.Get() != nullptr; }
    // The player's last consent answer refused personal data ("no_consent", or a custom answer
    // with a purpose switched off). Like a real SDK reading the stored consent string, the network
    // then serves only non-personalised ads whatever the request asks.
    bool personalizationRefused = false;
    // The frequency cap: false while an interstitial would come too soon after the last one or
    // after a rewarded video. A capped interstitial is simply not ready.
    bool InterstitialAllowed() const;
    void OpenLink(const std::string& link);
    // The mark a non-personalised ad carries, a node of this name under the ad.
    static constexpr const char* kNonPersonalizedMark = "NonPersonalized";
    static void MarkNonPersonalized(engine::ViewNode* ad, engine::Vec2 at, float width);

  private:
    void Tick(float dt);
    // Seconds until Tick has work: the next due answer, or every frame while an ad shows.
    double TickDueIn() const;
    engine::ViewNode* BeginScreen(const char* name);
    void CloseScreen();
    void BuildFullScreen(FullScreenKind kind, const Creative& creative);
    void CloseFullScreen();
    void StepFullScreen(float dt);
    void BuildConsentPage(bool manage);
    void AnswerConsent(const std::string& choice);

    engine::NodeRef overlay_;
    UrlOpener* opener_;
    LocalAdOptions options_;
    engine::Random random_;
    engine::Vec2 winSize_, safePosition_, safeSize_;
    float unitsPerPixel_ = 1, pixelsPerDp_ = 1;
    int screenW_ = 0, screenH_ = 0;
    size_t nextCreative_ = 0;
    std::string lastFullScreen_;
    // Network time of the last interstitial shown and of the last rewarded video's close.
    std::optional<double> lastInterstitial_, lastRewarded_;

    engine::NodeRef bannerLayer_, screenLayer_, screen_;
    double now_ = 0;
    struct Pending {
        double due;
        long frame;
        std::function<void()> work;
    };
    std::vector<Pending> pending_;

    // The full-screen ad on show, if any.
    struct Showing {
        FullScreenKind kind;
        Creative creative;
        FullScreenEvents events;
        double elapsed = 0;
        bool ended = false;  // the countdown ran out, or the video reached its end
        engine::NodeRef label, bar, piece, corner, art;
    };
    std::unique_ptr<Showing> showing_;
    struct ConsentUi {
        bool privacyOptions = false;
        std::vector<bool> purposes;
        std::function<void(const ConsentAnswer&)> answered;
    };
    std::unique_ptr<ConsentUi> consent_;
};

}  // namespace velmora::ads
