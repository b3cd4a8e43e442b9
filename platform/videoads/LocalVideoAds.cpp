/*
 * Acts as a local video-ad network whose outcomes are set by the options of network_. Initialize,
 * Load and Show each queue a callback there, and their checks run inside it, not at the call. A
 * successful Initialize sets initialized_, Load then stores a creative in ready_ under its
 * placement, and Show takes it out and puts it on screen. Queued work holds a weak copy of alive_
 * to notice that the object is gone, and skips its report when the Listener::Ref yields no
 * listener.
 */
#include "platform/videoads/LocalVideoAds.h"

namespace velmora::videoads {

// Any other id takes the video path in Show, without the InterstitialAllowed check.
bool LocalVideoAds::IsInterstitialPlacement(const std::string& placementId) {
    return placementId == kAndroidInterstitial || placementId == kIosInterstitial;
}

void LocalVideoAds::Initialize(const std::string& gameId, bool testMode,
                               InitializationListener* listener) {
    Listener::Ref ref(listener);
    std::weak_ptr<char> alive = alive_;
    // Stored at once, even if the start then fails; initialized_ changes only in the callback, and
    // a later failure does not clear it.
    gameId_ = gameId, testMode_ = testMode;
    network_.AfterLatency([this, alive, ref, gameId] {
        if (alive.expired()) return;
        auto* l = ref.Get<InitializationListener>();
        if (gameId.empty()) {
            if (l) l->OnInitializationFailed(InitializationError::InvalidArgument, "No game id.");
            return;
        }
        if (network_.Options().videoInitFails) {
            if (l)
                l->OnInitializationFailed(InitializationError::InternalError,
                                          "The video-ad network could not start.");
            return;
        }
        // Set even without a listener, and before the report, so a listener can go on to Load from
        // inside it.
        initialized_ = true;
        if (l) l->OnInitializationComplete();
    });
}

void LocalVideoAds::Load(const std::string& placementId, LoadListener* listener) {
    Listener::Ref ref(listener);
    std::weak_ptr<char> alive = alive_;
    network_.AfterLatency([this, alive, ref, placementId] {
        if (alive.expired()) return;
        auto* l = ref.Get<LoadListener>();
        if (!initialized_) {
            if (l) l->OnAdsFailedToLoad(placementId, LoadError::Initialize, "Not initialised.");
            return;
        }
        if (placementId.empty()) {
            if (l) l->OnAdsFailedToLoad(placementId, LoadError::InvalidArgument, "No placement.");
            return;
        }
        if (!network_.Fills(network_.Options().videoFill)) {
            if (l) l->OnAdsFailedToLoad(placementId, LoadError::NoFill, "No fill.");
            return;
        }
        // A second load of the same placement replaces the first creative, so two loads still
        // allow one show. A failed load leaves an earlier creative in place.
        ready_[placementId] = network_.NextCreative();
        if (l) l->OnAdsAdLoaded(placementId);
    });
}

void LocalVideoAds::Show(const std::string& placementId, ShowListener* listener) {
    Listener::Ref ref(listener);
    std::weak_ptr<char> alive = alive_;
    network_.Later([this, alive, ref, placementId] {
        if (alive.expired()) return;
        auto fail = [&](ShowError e, const char* message) {
            if (auto* l = ref.Get<ShowListener>()) l->OnAdsShowFailure(placementId, e, message);
        };
        // The refusals from here on come before the erase, so a loaded creative stays for another
        // Show.
        if (!initialized_) return fail(ShowError::NotInitialized, "Not initialised.");
        auto it = ready_.find(placementId);
        if (it == ready_.end()) return fail(ShowError::NotReady, "The placement is not loaded.");
        if (network_.ScreenBusy()) return fail(ShowError::AlreadyShowing, "Something is showing.");
        const bool interstitial = IsInterstitialPlacement(placementId);
        if (interstitial && !network_.InterstitialAllowed())
            return fail(ShowError::NotReady, "The placement is not ready.");
        if (network_.Options().videoResult == "failed")
            return fail(ShowError::VideoPlayerError, "The video could not be played.");
        // Copied before the erase destroys the map entry.
        ads::Creative creative = it->second;
        ready_.erase(it);  // a placement plays once per load
        // Fixed when the show begins: a change of the option while the ad is up does not alter its
        // result.
        bool forceSkip = network_.Options().videoResult == "skipped";
        ads::LocalAdNetwork::FullScreenEvents events;
        events.opened = [this, alive, ref, placementId] {
            network_.Later([alive, ref, placementId] {
                if (auto* l = alive.expired() ? nullptr : ref.Get<ShowListener>())
                    l->OnAdsShowStart(placementId);
            });
        };
        events.clicked = [alive, ref, placementId] {
            if (auto* l = alive.expired() ? nullptr : ref.Get<ShowListener>())
                l->OnAdsShowClick(placementId);
        };
        // Completed needs both conditions: watched true with videoResult "skipped" gives Skipped,
        // and so does watched false with any other setting.
        events.closed = [alive, ref, placementId, forceSkip](bool watched) {
            if (auto* l = alive.expired() ? nullptr : ref.Get<ShowListener>())
                l->OnAdsShowComplete(placementId, watched && !forceSkip
                                                      ? ShowCompletionState::Completed
                                                      : ShowCompletionState::Skipped);
        };
        network_.ShowFullScreen(interstitial ? ads::LocalAdNetwork::FullScreenKind::Interstitial
                                             : ads::LocalAdNetwork::FullScreenKind::Video,
                                creative, std::move(events));
    });
}

}  // namespace velmora::videoads
