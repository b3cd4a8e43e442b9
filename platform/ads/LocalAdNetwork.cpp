/*
 * Simulates an ad network inside the game, with outcomes set by LocalAdOptions. Loads queue their
 * results with After; the Driver component on the banner layer calls Tick, which advances now_,
 * runs the work that is due and then steps the ad on show. A single node, screen_, is the slot for
 * either a full-screen ad or the consent form, with showing_ or consent_ holding the matching
 * state. That state must be set before the page is built and is moved out before the closing
 * callback runs, so a callback finds the slot free.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/DebugLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Screen.h"
#include "platform/web/UrlOpener.h"
#include "velmora/Settings.h"

namespace velmora::ads {

namespace {

// Runs the network's frame work; it holds no state so the network may die before the node.
class Driver : public engine::Component {
  public:
    // Either callback may be empty: Update then does nothing and NextUpdateIn reports idle.
    Driver(std::function<void(float)> tick, std::function<double()> dueIn)
        : tick_(std::move(tick)), dueIn_(std::move(dueIn)) {}
    void Update(float dt) override {
        if (tick_) tick_(dt);
    }
    double NextUpdateIn() const override { return dueIn_ ? dueIn_() : kIdle; }

  private:
    std::function<void(float)> tick_;
    std::function<double()> dueIn_;
};

// The whole text must be one finite number: "0.5" passes, while "0.5x", " 0.5" and "inf" are
// refused. On failure out keeps its old value.
bool ParseShare(const std::string& text, double& out) {
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// An entry with words accepts those words; one with an empty list uses the two numbers as its
// range. The table is built on first use and stays put, so Set can hold a pointer into it.
const std::vector<engine::SimKey>& LocalAdOptions::SimKeys() {
    static const std::vector<engine::SimKey> keys = {
        {"consent.region", {"eea", "other"}, 0, 0, "where the player is (eea: the form asks)"},
        {"consent.update", {"ok", "fail"}, 0, 0, "outcome of the consent information update"},
        {"consent.form",
         {"available", "none", "loadfail", "showfail"},
         0,
         0,
         "the consent form in the region"},
        {"ads.fill", {}, 0, 1, "share of ad loads that fill"},
        // An hour is plenty; more would only be a typo that stalls every load.
        {"ads.latency", {}, 0, 3600, "seconds from an ad load to its result"},
        {"ads.show", {"ok", "fail"}, 0, 0, "outcome of showing a full-screen ad"},
        {"ads.answer",
         {"watch", "close"},
         0,
         0,
         "what the player does with a full-screen ad when headless"},
        // A day is the longest cap a network's frequency setting offers.
        {"ads.interstitial_interval",
         {},
         0,
         86400,
         "seconds of play between two interstitials (0: no cap)"},
        {"videoads.init", {"ok", "fail"}, 0, 0, "outcome of starting the video-ad network"},
        {"videoads.fill", {}, 0, 1, "share of video-ad loads that fill"},
        {"videoads.result",
         {"completed", "skipped", "failed"},
         0,
         0,
         "what a video-ad show reports (completed: as watched)"},
    };
    return keys;
}

bool LocalAdOptions::IsKey(const std::string& key) {
    for (auto& k : SimKeys())
        if (k.name == key) return true;
    return false;
}

// The value is checked before any field is touched, which is what keeps the options unchanged on a
// refusal. The flags are assigned both ways, so a later "ok" undoes an earlier "fail".
bool LocalAdOptions::Set(const std::string& key, const std::string& value) {
    const engine::SimKey* known = nullptr;
    for (auto& k : SimKeys())
        if (k.name == key) known = &k;
    if (!known || !known->Check(value).empty()) return false;
    double number = 0;
    // A word such as "eea" does not parse and leaves number at 0, which the branches for word keys
    // do not read.
    ParseShare(value, number);
    if (key == "consent.region") region = value;
    if (key == "consent.update") updateFails = value == "fail";
    if (key == "consent.form") form = value;
    if (key == "ads.fill") fill = number;
    if (key == "ads.latency") latency = number;
    if (key == "ads.show") showFails = value == "fail";
    if (key == "ads.answer") answer = value;
    if (key == "ads.interstitial_interval") interstitialInterval = number;
    if (key == "videoads.init") videoInitFails = value == "fail";
    if (key == "videoads.fill") videoFill = number;
    if (key == "videoads.result") videoResult = value;
    return true;
}

// The list must not be empty: the constructor takes size - 1 and NextCreative divides by the size.
// Each id is also part of the art's file name.
const std::vector<Creative>& LocalAdNetwork::HouseGames() {
    static const std::vector<Creative> games = {
        {"orchard", "Orchard Marbles", std::string(settings::kHouseAdUrl) + "orchard-marbles"},
        {"harbor", "Harbor Solitaire", std::string(settings::kHouseAdUrl) + "harbor-solitaire"},
        {"lanterns", "Lucky Lanterns", std::string(settings::kHouseAdUrl) + "lucky-lanterns"},
    };
    return games;
}

// N_ only marks the texts; they are translated when the form is drawn. A switch is tied to its
// purpose by position alone, so reordering this list changes the meaning of every answer a caller
// has kept.
const std::vector<std::string>& LocalAdNetwork::Purposes() {
    static const std::vector<std::string> purposes = {
        N_("Store and read information on this device"), N_("Show personalised ads"),
        N_("Measure how ads perform"), N_("Improve the games")};
    return purposes;
}

// random_ is seeded from options_, not from the moved parameter, which relies on options_ being
// declared before random_ in the class.
LocalAdNetwork::LocalAdNetwork(engine::ViewNode* overlay, UrlOpener* opener, LocalAdOptions options)
    : overlay_(overlay), opener_(opener), options_(std::move(options)), random_(options_.seed) {
    const engine::Screen& s = engine::Screen::Current();
    float a = s.FitFactor();
    unitsPerPixel_ = a;
    screenW_ = s.width, screenH_ = s.height;
    winSize_ = {s.width * a, s.height * a};
    safeSize_ = {s.safeW * a, s.safeH * a};
    // Turns the safe area's corner into its centre, measured from the screen's centre. With a
    // factor of 1, a height of 1000 and a safe area 960 high starting at 40, y is 40 - 20 = 20, so
    // its lower edge lies at 20 - 480 = -460, 40 above the screen's.
    safePosition_ = engine::Vec2{s.safeX * a, s.safeY * a} - (winSize_ - safeSize_) * 0.5f;
    // A density of 0 says nothing; take the baseline rather than divide by it.
    pixelsPerDp_ = s.dpi > 0 ? s.dpi / 160 : 1;
    nextCreative_ = size_t(random_.Range(0, int(HouseGames().size()) - 1));
    if (!overlay) {
        engine::DebugLog("Ads: no overlay layer; nothing will load");
        return;
    }
    auto strip = engine::ViewNode::Make(kBannerNode);
    strip->size = winSize_;
    strip->AddComponent<engine::OverlayStrip>();
    // The driver sits on the banner layer because the screen layer is inactive whenever nothing is
    // shown, and queued loads must still be timed then.
    strip->AddComponent<Driver>([this](float dt) { Tick(dt); }, [this] { return TickDueIn(); });
    bannerLayer_ = overlay->AddChild(std::move(strip));
    auto screens = engine::ViewNode::Make(kScreenNode);
    screens->size = winSize_;
    screens->SetActive(false);
    screenLayer_ = overlay->AddChild(std::move(screens));
}

// The driver's callbacks and the buttons' listeners hold a plain this, so the layers must not
// outlive the network.
LocalAdNetwork::~LocalAdNetwork() {
    if (engine::ViewNode* n = bannerLayer_.Get()) n->DestroyImmediate();
    if (engine::ViewNode* n = screenLayer_.Get()) n->DestroyImmediate();
}

// The frame number is kept beside the due time so that even a delay of 0 waits for a later frame:
// a caller can finish its own set-up before its callback arrives. Negative delays count as 0.
void LocalAdNetwork::After(double seconds, std::function<void()> work) {
    long frame = engine::FrameTime(overlay_.Get()).frameCount;
    pending_.push_back({now_ + std::max(0.0, seconds), frame, std::move(work)});
}

// Must agree with Tick, or the loop could sleep past a result. Work queued in this very frame
// reports 0, since Tick will not look at its due time before the next frame. After that the real
// wait counts: due at 5.8 with now_ at 5.0 gives 0.8.
double LocalAdNetwork::TickDueIn() const {
    if (showing_) return 0;
    const long frame = engine::FrameTime(overlay_.Get()).frameCount;
    double due = engine::Component::kIdle;
    for (auto& p : pending_)
        due = std::min(due, p.frame < frame ? std::max(0.0, p.due - now_) : 0.0);
    return due;
}

void LocalAdNetwork::Tick(float dt) {
    now_ += dt;
    std::vector<Pending> due, waiting;
    const long frame = engine::FrameTime(overlay_.Get()).frameCount;
    // now_ is a sum of many small steps, so the 1e-9 lets work through when rounding leaves the
    // clock a hair short of the due time.
    for (auto& p : pending_)
        (p.frame < frame && p.due <= now_ + 1e-9 ? due : waiting).push_back(std::move(p));
    // pending_ is replaced before any work runs because work may call After, which appends to it.
    // Items that fall due together run in the order they were queued, not by due time.
    pending_ = std::move(waiting);
    for (auto& p : due)
        p.work();
    // Tested after the work, so an ad opened by that work already receives this frame's dt.
    if (showing_) StepFullScreen(dt);
}

// Rates of 0 and 1 return without a draw, so changing a rate to or from them also shifts the draws
// that follow. Otherwise a rate of 0.25 becomes 2500, and draws 0 to 2499 fill.
bool LocalAdNetwork::Fills(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    return random_.Range(0, 9999) < int(std::lround(rate * 10000));
}

// Walks the list as a ring. If the next game is "harbor" and that was the last full-screen ad, it
// returns "lanterns" and leaves "orchard" next. The reference points into the static list and
// stays valid.
const Creative& LocalAdNetwork::NextCreative() {
    const auto& games = HouseGames();
    // The game just seen full-screen is not offered again straight away.
    if (games[nextCreative_].id == lastFullScreen_)
        nextCreative_ = (nextCreative_ + 1) % games.size();
    const Creative& c = games[nextCreative_];
    nextCreative_ = (nextCreative_ + 1) % games.size();
    return c;
}

// Both bounds pass through int, so they must fit one.
int64_t LocalAdNetwork::PaidMicros(int64_t low, int64_t high) {
    return random_.Range(int(low), int(high));
}

// The fraction is dropped: 1080 pixels at 320 dpi, 2 pixels to the dp, give 540.
int LocalAdNetwork::ScreenWidthDp() const {
    return int(screenW_ / pixelsPerDp_);
}
int LocalAdNetwork::ScreenHeightDp() const {
    return int(screenH_ / pixelsPerDp_);
}

// Half the banner's height above the safe area's lower edge: with a safe area 1136 high centred on
// the screen, a banner 100 units high sits at -568 + 50 = -518.
engine::Vec2 LocalAdNetwork::BannerCentre(float heightPx) const {
    float h = heightPx * unitsPerPixel_;
    return {safePosition_.x, safePosition_.y - safeSize_.y / 2 + h / 2};
}

// Null when there is no overlay, so callers must check.
engine::ViewNode* LocalAdNetwork::AddBannerStrip(const std::string& name) {
    engine::ViewNode* layer = bannerLayer_.Get();
    if (!layer) return nullptr;
    auto n = engine::ViewNode::Make(name);
    return layer->AddChild(std::move(n));
}

void LocalAdNetwork::OpenLink(const std::string& link) {
    if (!opener_ || !opener_->Open(link)) engine::DebugLog("Ads: could not open " + link);
}

// Claims the one screen slot. Null means that it is taken or that there is no overlay, and the
// caller must then build nothing.
engine::ViewNode* LocalAdNetwork::BeginScreen(const char* name) {
    engine::ViewNode* layer = screenLayer_.Get();
    if (!layer || screen_) return nullptr;
    auto screen = engine::ViewNode::Make(name);
    screen->size = winSize_;
    screen_ = layer->AddChild(std::move(screen));
    layer->SetActive(true);
    layer->SetAsLastSibling();  // a modal covers every other service's layer, the banner too
    return screen_.Get();
}

// Runs from buttons on the very screen it removes, hence Destroy and not the destructor's
// DestroyImmediate. Clearing screen_ at once lets BeginScreen succeed within the same call, as
// changing consent pages needs.
void LocalAdNetwork::CloseScreen() {
    if (engine::ViewNode* s = screen_.Get()) s->Destroy();
    screen_ = {};
    if (engine::ViewNode* layer = screenLayer_.Get()) layer->SetActive(false);
}

// Both waits must have passed. With the interval at 180, an interstitial shown at 100 blocks until
// 280; a video closed at 250 moves that to 310. An interval of 0 lifts only the first wait.
bool LocalAdNetwork::InterstitialAllowed() const {
    const double interval = options_.interstitialInterval;
    if (interval > 0 && lastInterstitial_ && now_ < *lastInterstitial_ + interval) return false;
    return !lastRewarded_ || now_ >= *lastRewarded_ + kRestAfterRewarded;
}

bool LocalAdNetwork::ShowFullScreen(FullScreenKind kind, const Creative& creative,
                                    FullScreenEvents events) {
    if (screen_) return false;
    if (kind == FullScreenKind::Interstitial && !InterstitialAllowed()) return false;
    lastFullScreen_ = creative.id;
    // Has to exist before BuildFullScreen, which stores its nodes here. If no screen comes up, it
    // is dropped again so that Tick does not step an ad that is not there.
    showing_ = std::make_unique<Showing>();
    showing_->kind = kind;
    showing_->creative = creative;
    showing_->events = std::move(events);
    BuildFullScreen(kind, creative);
    if (!screen_) {
        showing_.reset();
        return false;
    }
    // This wait counts from the opening, a video's from its close. It is set only once the screen
    // exists, so a failed show does not use up the cap.
    if (kind == FullScreenKind::Interstitial) lastInterstitial_ = now_;
    if (showing_->events.opened) showing_->events.opened();
    return true;
}

bool LocalAdNetwork::ShowConsentForm(bool privacyOptions, std::vector<bool> purposes,
                                     std::function<void(const ConsentAnswer&)> answered) {
    if (screen_) return false;
    // Exactly one switch per purpose, as the options page indexes by purpose: {true} becomes true,
    // false, false, false, and extra entries are cut.
    purposes.resize(Purposes().size(), false);
    consent_ = std::make_unique<ConsentUi>(
        ConsentUi{privacyOptions, std::move(purposes), std::move(answered)});
    BuildConsentPage(false);
    if (!screen_) consent_.reset();
    return screen_.Get() != nullptr;
}

// Taking consent_ out first makes a second answer return at the guard, and closing before the
// callback leaves the slot free for whatever the callback shows. The two plain choices override
// the switches: with the first and third on, "custom" reports them as they are, "no_consent"
// reports all off.
void LocalAdNetwork::AnswerConsent(const std::string& choice) {
    if (!consent_) return;
    auto ui = std::move(consent_);
    CloseScreen();
    ConsentAnswer answer{choice, ui->purposes};
    if (choice == "consent") answer.purposes.assign(Purposes().size(), true);
    if (choice == "no_consent") answer.purposes.assign(Purposes().size(), false);
    if (ui->answered) ui->answered(answer);
}

// Same order as AnswerConsent: state out, screen closed, callback last. A second call finds
// showing_ empty and does nothing.
void LocalAdNetwork::CloseFullScreen() {
    if (!showing_) return;
    auto shown = std::move(showing_);
    CloseScreen();
    // Set before closed runs, so a handler that asks for an interstitial straight away is already
    // refused.
    if (shown->kind == FullScreenKind::Video) lastRewarded_ = now_;
    // An interstitial is "watched" once its countdown has run out.
    bool watched = shown->ended;
    if (shown->events.closed) shown->events.closed(watched);
}

}  // namespace velmora::ads
