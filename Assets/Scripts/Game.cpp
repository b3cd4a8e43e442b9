// Construction, the start-up sequence, the machine's per-frame step, background and foreground,
// and the popups' operations, each handed to its view.
#include "Game.h"

#include <charconv>

#include "Blink.h"
#include "CrossPromotionBanner.h"
#include "Dialogs.h"
#include "FreeCreditsView.h"
#include "GPGSIds.h"
#include "InfoView.h"
#include "Logger.h"
#include "PaytableView.h"
#include "VideoAdsScript.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/Random.h"
#include "platform/gameservices/GameServices.h"
#include "platform/notifications/Notifications.h"
#include "platform/store/PreferenceStore.h"
#include "velmora/Settings.h"

namespace velmora {

using namespace std::chrono_literals;

// Builds Game with its popup views and takes it through start-up: LoadState restores the machine
// from the preference store, InitGameView follows, then the banner query, video ads, silent
// sign-in and notifications. From then on Update keeps the unlit credit digits and the free-credit
// button's blink in step with the state, and OnApplicationPause schedules notifications on leaving
// and tells the banner view about a return. The popup operations hold no logic here; they pass
// their arguments to the view that owns the popup.
const char* const PopupHost::PROJECT_ID = settings::kProjectId;
const char* const PopupHost::PROJECT_VERSION = settings::kVersion;
const char* const PopupHost::APP_ID = settings::kAppId;
const char* const PopupHost::CROSS_URL = settings::kCrossUrl;
const char* const PopupHost::REVIEW_URL = settings::kReviewUrl;

namespace {

// A player of more than ten spins gets the cross-promotion query at start-up one time in two (a
// draw of 0..99).
constexpr int32_t kBannerAfterSpins = 10;
constexpr int kBannerQueryOdds = 50;

// Truth values are only ever written as "True"/"False"; anything else falls back to the default.
bool ReadBool(PreferenceStore& prefs, const char* key, bool def) {
    auto text = prefs.Read(key);
    // The match is exact, so a stored "true" or "1" also ends up as def.
    if (text == "True") return true;
    if (text == "False") return false;
    return def;
}

// "a|b|c", each a strip position; damaged text gives "0|0|0" rather than an index off the strip.
std::array<int32_t, 3> ReadReel(PreferenceStore& prefs) {
    std::string text = prefs.GetString("Reel", "0|0|0");
    std::array<int32_t, 3> out{};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, out[i]);
        // The first two numbers must be followed by a bar and the third by the end of the text, so
        // "1|2" and "1|2|3|4" both fail. Comparing next with end first keeps *next inside the
        // text.
        bool sepOk = i < 2 ? (next != end && *next == '|') : next == end;
        // One bad field discards all three positions, including those already parsed. A number too
        // large for int32_t is caught through ec.
        if (ec != std::errc() || !sepOk || out[i] < 0 || out[i] >= Game::REEL_LENGTH)
            return {0, 0, 0};
        p = next + 1;
    }
    return out;
}

}  // namespace

// The views receive a reference to a Game still under construction. Game.h declares them last, so
// they are created after the machine's fields and destroyed before them.
Game::Game(GamePlatform platform)
    : GameFace(platform),
      dialogs_(std::make_unique<Dialogs>(*this)),
      freeCreditsView_(std::make_unique<FreeCreditsView>(*this)),
      infoView_(std::make_unique<InfoView>(*this)),
      paytableView_(std::make_unique<PaytableView>(*this)),
      crossBanner_(std::make_unique<CrossPromotionBanner>(*this)) {
    achievementID = {GPGSIds::achievement_three_triple_diamonds, GPGSIds::achievement_triple_seven,
                     GPGSIds::achievement_three_triple_bar, GPGSIds::achievement_three_double_bar,
                     GPGSIds::achievement_three_single_bar};
}

// Deleting the views through unique_ptr needs their complete types, which the headers included
// here provide.
Game::~Game() = default;

std::unique_ptr<GameFace> MakeGame(GamePlatform platform) {
    return std::make_unique<Game>(platform);
}

void Game::LoadState() {
    PreferenceStore& prefs = *platform_.prefs;
    isSound = ReadBool(prefs, "isSound", true);
    // Only a stored "True" changes the flag; otherwise it keeps the value it had before loading.
    if (ReadBool(prefs, "isReducedMotion", false)) isReducedMotion = true;
    // Damaged recall starts empty; the next spin writes a sound one.
    lastSpins = SpinHistory::Parse(prefs.GetString(SpinHistory::KEY, ""))
                    .value_or(std::vector<SpinRecord>{});
    dialogs_->LoadState();
    freeCreditsView_->LoadState();

    play_count = prefs.GetInt("PlayCount", 0);
    // The credit is read as a long and as an int, and the larger result counts: if the long read
    // falls back to 300 while the int read gives 5000, _credit becomes 5000.
    _credit = std::max(prefs.GetLong("Credit", 300), int64_t(prefs.GetInt("Credit", 300)));

    bet = prefs.GetInt("Bet", 1);
    // Only the bet controls set the bet; a stored value outside 1..3 is damage.
    if (bet < 1 || bet > 3) bet = 1;
    // These are reset rather than read from the store, so a new start finds no win pending and no
    // spin running.
    win = 0;
    lucky_timer = 0;
    isSpinning = false;
    isRunEffect = false;
    win_type = 0;

    reel = STRIPS;
    // ReadReel has already limited each position to 0..REEL_LENGTH-1.
    reel_index = ReadReel(prefs);
    reel_status = {0, 0, 0};
    reel_item = {0, 0, 0};
    reel_win = {0, 0, 0};
}

void Game::Start() {
    // Loading comes first because the steps below use its results; play_count, for one, would
    // still be 0 at the banner test.
    LoadState();
    InitGameView();
    // At a play count of 10 no number is drawn; 11 is the first count that can lead to a query.
    if (play_count > kBannerAfterSpins && engine::Random::Shared().Range(0, 99) < kBannerQueryOdds)
        StartRoutine(WWWBannerInfo());
    if (_videoAds) _videoAds->InitializeAds(true);
    SilentSignIn();
    // The batch lives until Start returns, so it spans registering the channel, starting the
    // permission routine and scheduling the notices.
    Notifications::Batch batch(platform_.notifications);
    RegisterNotificationChannel();
    StartRoutine(RequestNotificationPermission());
    SendNotifications();
}

void Game::SilentSignIn() {
    if (!platform_.gameServices) return;
    PreferenceStore* prefs = platform_.prefs;
    platform_.gameServices->Authenticate(false, [this, prefs](SignInStatus status) {
        VELMORA_LOG("silent sign-in finished");
        // A sign-in that does not succeed leaves the stored "Authenticated" as it was and reports
        // nothing.
        if (status != SignInStatus::Success) return;
        prefs->SetString("Authenticated", "True");
        ReportPastWins();
    });
}

void Game::Update(float /*dt*/) {
    // Credits past 999,999,999 get as many unlit digits behind them: both labels then shrink
    // alike to fit the plate and stay aligned.
    if (creditLit && creditUnlit) {
        const std::string& lit = creditLit->text;
        std::string mask = "888,888,888";
        // Up to eleven characters, as in "999,999,999", the standard mask stays. "1,234,567,890"
        // has thirteen and gives "8,888,888,888", with the commas left in place.
        if (lit.size() > mask.size()) {
            mask = lit;
            for (char& ch : mask)
                if (ch >= '0' && ch <= '9') ch = '8';
        }
        // Writing only on a difference leaves the label untouched on frames where the credit kept
        // its length.
        if (creditUnlit->text != mask) creditUnlit->text = mask;
    }
    // This only stops the blink; while a bonus is ready the button is left as it is.
    if (!freeCreditsView_->AnyBonusReady())
        if (ViewNode* button = freeCredit.Get())
            if (auto* blink = button->GetComponent<Blink>()) blink->PauseBlink();
}

void Game::OnApplicationPause(bool paused) {
    if (paused) return SendNotifications();
    crossBanner_->OnForeground();
}

void Game::ShowFreeCredits() {
    freeCreditsView_->ShowFreeCredits();
}
void Game::ShowInfo() {
    infoView_->ShowInfo();
}
void Game::ShowPaytable(bool history) {
    paytableView_->ShowPaytable(history);
}
void Game::ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                     std::function<void()> callback, const std::string& icon) {
    dialogs_->ShowAlert(title, body, ok, std::move(callback), icon);
}
void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& cancel,
                       const std::string& confirm, std::function<void(bool)> callback,
                       const std::string& icon) {
    dialogs_->ShowConfirm(title, body, cancel, confirm, std::move(callback), icon);
}
void Game::ShowReviewAlert(bool show) {
    dialogs_->ShowReviewAlert(show);
}
void Game::OnReview() {
    dialogs_->OnReview();
}
// Game only returns the view's routine; the caller has to pass it to StartRoutine, as Start does.
engine::TimedRoutine Game::WWWBannerInfo() {
    return crossBanner_->WWWBannerInfo();
}
engine::TimedRoutine Game::WWWBannerImage(std::string imageUrl, std::string bannerLink) {
    return crossBanner_->WWWBannerImage(std::move(imageUrl), std::move(bannerLink));
}
void Game::ShowBanner(const Texture& texture, const std::string& bannerLink) {
    crossBanner_->ShowBanner(texture, bannerLink);
}
std::string Game::BannerQueryUrl() const {
    return crossBanner_->BannerQueryUrl();
}

}  // namespace velmora
