// The free-credits view: the hourly and daily bonuses with their live countdowns, the video
// bonus, and the close sequence with its interstitial, notification prompt and review request.
#include <memory>

#include "Blink.h"
#include "Game.h"
#include "Number.h"
#include "RewardedAdsScript.h"
#include "Timer.h"
#include "Utilities.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Random.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

using engine::ButtonView;
using engine::ImageType;
using engine::TextAnchor;
using engine::TextView;
using namespace std::chrono_literals;

namespace {
// Builds the free-credits view, pays out its bonuses and runs its closing sequence.
// ShowFreeCredits creates the nodes and one shared record, which the button listeners pass to the
// methods that collect, show the ad and close. CollectBonus settles the timed bonuses,
// OnRewardButton and MakeRewardResult the video, and both ways pay through GrantCredits, which
// changes and saves the balance. The ready flags, the next bonus times and isAdWatched are Game's
// own fields, so they outlast one opening. isFreeView goes up when the view is built and comes
// down at the end of the closing handler, which keeps a second view from opening in between.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kTimerGrey{0.75f, 0.75f, 0.75f, 1};
constexpr Color kTimerOutline{100 / 255.f, 90 / 255.f, 90 / 255.f, 0.3f};
constexpr const char* kSpanFormat = "hh\\:mm\\:ss";

// Moves the node into its parent and returns a plain pointer, which the caller uses to add
// children and components. The position is relative to the parent.
ViewNode* Place(ViewNode* parent, std::unique_ptr<ViewNode> node, Vec2 at) {
    ViewNode* n = parent->AddChild(std::move(node));
    n->localPosition = {at.x, at.y, 0};
    return n;
}

// Puts the number in place of the first "{0}": "Get {0} Credits" with 500 gives "Get 500 Credits".
// The text must contain the mark, since replace throws when find has found nothing.
std::string WithReward(const std::string& text, int reward) {
    std::string out = text;
    out.replace(out.find("{0}"), 3, std::to_string(reward));
    return out;
}
}  // namespace

// One opening of the view: what its handlers share. The handlers it keeps see it only weakly;
// the view's buttons hold it, so it goes with the view.
struct FreeCreditsRecord {
    NodeRef view, popup;
    Number* credits = nullptr;                 // the popup's counter, trusted while `popup` lives
    RewardedAdsScript* rewardedAds = nullptr;  // on the reward button: as long-lived as the view
    struct Bonus {
        TextView* countdown = nullptr;  // text_*_1
        TextView* caption = nullptr;    // text_*_2
        ButtonView* button = nullptr;
        Timer* timer = nullptr;
    } hourly, daily;
    // These three handlers start empty, are built when first needed and are then reused for this
    // opening. None may hold the record by shared_ptr: the record stores them, so it would keep
    // itself alive.
    std::function<void()> afterInterstitial;
    std::function<void(bool)> rewardResult;
    std::function<void()> rewardCollect;
    // Goes up on the first close and stays up; the next opening starts with a new record.
    bool closing = false;
    // Lets MakeRewardResult, which is given a plain reference, make weak pointers to the record.
    std::weak_ptr<FreeCreditsRecord> self;
};

namespace {
// Waiting: the countdown shows and the button is off. Available: the caption and the button.
void ShowBonusState(FreeCreditsRecord::Bonus& b, bool available) {
    // Both labels sit on the same button, so exactly one of them is enabled at a time.
    b.countdown->enabled = !available;
    b.caption->enabled = available;
    b.button->SetInteractable(available);
}
}  // namespace

// Adds to the balance, saves it and shows it on the main screen's counter at once, without a
// count-up. Called inside a preference batch, as CollectBonus does, its write joins that commit.
void Game::GrantCredits(int64_t amount) {
    // Saturates, so a balance near the limit stays there instead of wrapping round.
    _credit = engine::SaturatingAdd(_credit, amount);
    platform_.prefs->SetLong("Credit", _credit);
    if (creditNumber) {
        // A win counting up is already in _credit; the spin waiting for its end must still end.
        auto pending = creditNumber->TakePendingCallback();
        // The callback is taken out before this call puts a new number on the counter, and is run
        // after it, so the waiting spin ends with the final balance already showing.
        creditNumber->SetNumber(_credit);
        if (pending) pending();
    }
}

// Opens the view with its counter, the two timed bonuses and the video offer. It does nothing
// while a view is open or when there is no canvas.
void Game::ShowFreeCredits() {
    if (isFreeView || !_canvas) return;
    // Cleared for each opening, because an ad watched during this one lets CloseFreeCredits skip
    // the interstitial.
    isAdWatched = false;
    auto record = std::make_shared<FreeCreditsRecord>();
    std::weak_ptr<FreeCreditsRecord> weak = record;
    record->self = record;

    ViewNode* view = Place(
        _canvas, CreateImage("FreeCredits", "", WIN_SIZE, Color{0, 0, 0, 0.7f}, ImageType::Sliced),
        {0, 0});
    record->view = view;
    // Belongs to the view and not to the popup, because closing destroys the popup first and
    // leaves this label to be seen.
    Place(view,
          CreateLabel("Loading", COMMON_FONT, "Loading...", 45, kWhite, Vec2{400, 100},
                      TextAnchor::MiddleCenter, 1),
          {SAFE_POSITION.x, SAFE_POSITION.y + BANNER_HEIGHT * 0.5f});
    ViewNode* popup = Place(
        view, CreateImage("Popup", "Images/popup_empty", {540, 800}, kWhite, ImageType::Sliced),
        {0, 0});
    record->popup = popup;
    Place(popup, CreateImage("Title", "Images/txt_free_credits", {0, 0}, kWhite, ImageType::Sliced),
          {0, 400});
    Place(popup,
          CreateButton(
              "Close", "Images/bt_close", {0, 0}, [this, record] { CloseFreeCredits(*record); }, "",
              ""),
          {270, 400});

    ViewNode* plate = Place(
        popup, CreateImage("Credit", "Images/number_bg", {254, 55}, kWhite, ImageType::Sliced),
        {0, 250});
    ViewNode* counter = Place(plate,
                              CreateLabel("", NUMBER_FONT, "", 45, Color{1, 0, 0, 1},
                                          Vec2{210, 100}, TextAnchor::MiddleRight, 1),
                              {0, 5});
    counter->AddComponent<engine::Outline>()->effectColor = Color{150 / 255.f, 0, 0, 1};
    record->credits = counter->AddComponent<Number>();
    record->credits->SetNumber(_credit);
    record->credits->SetAudio([this] { PlaySound(creditSound, 0); });
    Place(plate,
          CreateLabel("", COMMON_FONT, "CURRENT CREDITS", 25, COLOR_IVORY, Vec2{500, 100},
                      TextAnchor::MiddleCenter, 1),
          {0, 42});

    // One bonus: its line, its button with the countdown and the caption on it, and its timer.
    auto bonus = [&](FreeCreditsRecord::Bonus& b, const char* name, const std::string& line,
                     Vec2 lineSize, float lineY, float buttonY, int reward, engine::UtcTime& next,
                     bool& known, void (Game::*collect)(FreeCreditsRecord&)) {
        Place(popup,
              CreateLabel(std::string(name) + "Bonus", COMMON_FONT, line, 30, COLOR_IVORY, lineSize,
                          TextAnchor::MiddleCenter, 1),
              {0, lineY});
        ViewNode* button = Place(popup,
                                 CreateButton(std::string(name) + "Button", "Images/bt_blue",
                                              {326, 60}, nullptr, "", ""),
                                 {0, buttonY});
        // The clock is read once, for the hourly bonus, and the daily bonus and the video check
        // below reuse it. The hourly call must therefore stay first, or they would compare with a
        // reading from an earlier opening.
        if (&b == &record->hourly) ticks = Timer::NowTicks();
        b.button = button->GetComponent<ButtonView>();
        ViewNode* countdown =
            Place(button,
                  CreateLabel(std::string(name) + "Timer", NUMBER_FONT,
                              Timer::FormatSpan(Timer::Ticks(next) - ticks, kSpanFormat), 40,
                              kTimerGrey, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
                  {0, 5});
        countdown->AddComponent<engine::Outline>()->effectColor = kTimerOutline;
        b.countdown = countdown->GetComponent<TextView>();
        b.timer = countdown->AddComponent<Timer>();
        ViewNode* caption = Place(button,
                                  CreateLabel(std::string(name) + "Label", COMMON_FONT,
                                              WithReward("Get {0} Credits", reward), 35, kWhite,
                                              Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
                                  {0, 0});
        caption->AddComponent<engine::Outline>()->effectColor = kBlack;
        b.caption = caption->GetComponent<TextView>();

        // Ready means that the time is strictly past; a time equal to the reading still counts as
        // waiting.
        known = Timer::Ticks(next) < ticks;
        ShowBonusState(b, known);
        // Runs at once from SetTimer when the time has passed, else when the countdown ends.
        auto available = [this, weak, &b, &known] {
            // b lies inside the record, so it may be touched only after the lock succeeds. known
            // refers to a field of Game and does not depend on the view.
            auto r = weak.lock();
            if (!r) return;
            known = true;
            ShowBonusState(b, true);
            // The main screen's free-credit button blinks again now that there is something to
            // collect.
            if (ViewNode* button = freeCredit.Get())
                if (auto* blink = button->GetComponent<Blink>()) blink->isPaused = false;
        };
        // Must follow ShowBonusState above: when the time has passed, the handler runs inside this
        // call, and its result has to be the last word.
        b.timer->SetTimer(next, b.countdown, available, "", kSpanFormat);
        b.button->AddListener([this, record, collect] { (this->*collect)(*record); });
    };
    bonus(record->hourly, "Hourly",
          WithReward("Collect free {0} CREDITS every hour!", HOURLY_REWARD), {500, 100}, 140, 60,
          HOURLY_REWARD, hourly, isHourly, &Game::CollectHourly);
    bonus(record->daily, "Daily",
          "Collect free " + std::to_string(DAILY_REWARD) + " CREDITS every day!", {500, 50}, -40,
          -120, DAILY_REWARD, daily, isDaily, &Game::CollectDaily);

    // Uses the same clock reading as the two bonuses.
    isVideo = Timer::Ticks(video) < ticks;
    Place(popup,
          CreateLabel("RewardVideo", COMMON_FONT,
                      WithReward("Watch a Video ad\nand get {0} CREDITS!", VIDEO_REWARD), 30,
                      COLOR_IVORY, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
          {0, -230});
    ViewNode* reward =
        Place(popup, CreateButton("RewardButton", "Images/bt_green", {326, 60}, nullptr, "", ""),
              {0, -320});
    ViewNode* rewardLabel = Place(
        reward,
        CreateLabel("RewardLabel", COMMON_FONT, WithReward("WATCH AD & GET {0}", VIDEO_REWARD), 32,
                    kWhite, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
        {0, 0});
    rewardLabel->AddComponent<engine::Outline>()->effectColor = kBlack;
    // Loading starts as the view opens, to give the ad time to arrive before the button is
    // pressed.
    record->rewardedAds =
        reward->AddComponent<RewardedAdsScript>(platform_.mobileAds, platform_.videoAds)->LoadAd();
    reward->GetComponent<ButtonView>()->AddListener([this, record] { OnRewardButton(*record); });
    isFreeView = true;
}

// Pays one timed bonus and starts its next wait. References pick the flag and time of the bonus
// concerned, so the daily and hourly cases share the same steps.
void Game::CollectBonus(FreeCreditsRecord& r, bool isDailyBonus) {
    bool& known = isDailyBonus ? isDaily : isHourly;
    // A press while the bonus is still waiting pays nothing.
    if (!known) return;
    PlaySound(creditSound, 0.1f);
    PlaySound(buttonSound, 0);
    engine::UtcTime& next = isDailyBonus ? daily : hourly;
    engine::UtcTime now = engine::UtcClock::Current().Now();
    // The new wait counts from the moment of collection, not from the old time: an hourly bonus
    // due at 10:00 and collected at 10:25 is next due at 11:25.
    next = now + (isDailyBonus ? std::chrono::nanoseconds(24h) : std::chrono::nanoseconds(1h));
    {
        // One commit: a kill in between could neither grant twice nor lose the time's move.
        PreferenceStore& prefs = *platform_.prefs;
        // GrantCredits saves the balance inside this scope, so the new time and the credits are
        // written together when the batch ends.
        PreferenceStore::Batch batch(prefs);
        prefs.SetString(isDailyBonus ? "daily" : "hourly", FormatUtc(next));
        GrantCredits(isDailyBonus ? DAILY_REWARD : HOURLY_REWARD);
    }
    SendBonusNotification(isDailyBonus ? 102 : 101);
    // GrantCredits has already set the main counter; this one counts up to the same balance inside
    // the popup, with nothing to run at the end.
    if (r.popup) r.credits->SetNumberWithAnimation(_credit, nullptr);
    // Closes the guard at the top until the timer's handler raises the flag again.
    known = false;
    FreeCreditsRecord::Bonus& b = isDailyBonus ? r.daily : r.hourly;
    ShowBonusState(b, false);
    b.timer->Reset(next);
}

// Shows the video ad if it has loaded, else tells the player to try later. The result handler is
// made on the first press and serves later ones too.
void Game::OnRewardButton(FreeCreditsRecord& r) {
    PlaySound(buttonSound, 0);
    if (!r.rewardedAds->IsLoaded()) {
        ShowAlert("Ads Not Ready", "Video Ad is not ready to show. Please try again later.", "OK",
                  nullptr, "");
        return;
    }
    if (!r.rewardResult) r.rewardResult = MakeRewardResult(r);
    r.rewardedAds->ShowAd(r.rewardResult);
}

// Makes the handler for the ad's end. It pays nothing itself: a completed ad brings up an alert,
// and the credits come with that alert's COLLECT callback.
std::function<void(bool)> Game::MakeRewardResult(FreeCreditsRecord& r) {
    std::weak_ptr<FreeCreditsRecord> weak = r.self;
    return [this, weak](bool complete) {
        auto record = weak.lock();
        // An ad broken off, or a view that has gone meanwhile, ends here with no alert and no
        // reward.
        if (!complete || !record) return;
        isAdWatched = true;
        if (!record->rewardCollect) {
            // The grant does not depend on the view: only the popup's counter does.
            record->rewardCollect = [this, weak] {
                PlaySound(creditSound, 0.1f);
                PlaySound(buttonSound, 0);
                GrantCredits(VIDEO_REWARD);
                if (auto r = weak.lock(); r && r->popup)
                    r->credits->SetNumberWithAnimation(_credit, nullptr);
            };
        }
        ShowAlert("Get Reward!", WithReward("Your earned {0} credits.", VIDEO_REWARD), "COLLECT",
                  record->rewardCollect, "Images/icon_cherry");
    };
}

// Closes the view in two stages: the popup goes first, then, after the interstitial, the handler
// removes the view and may show a prompt. If a video was watched, the handler runs at once without
// an interstitial.
void Game::CloseFreeCredits(FreeCreditsRecord& r) {
    if (r.closing) return;
    r.closing = true;
    PlaySound(buttonSound, 0);
    if (!r.afterInterstitial) {
        // The handler captures the node reference instead of the record, so it can run whether or
        // not the record is still there.
        NodeRef view = r.view;
        r.afterInterstitial = [this, view] {
            // Offered while at least one bonus is still waiting, on a draw of 0 to 32, and without
            // notification permission. The draw is skipped when both bonuses are ready.
            bool prompt = (!isDaily || !isHourly) && engine::Random::Shared().Range(0, 99) <= 32 &&
                          !IsNotificationPermitted();
            if (prompt)
                ShowConfirm(
                    "Free Credits Alarm",
                    "You can get notified when the next Free Credits are available.", "CLOSE",
                    "TURN ON",
                    [this](bool on) {
                        if (on) Utilities::OpenNotificationSettings();
                    },
                    "Images/icon_alarm");
            if (ViewNode* v = view.Get()) v->Destroy();
            int r = engine::Random::Shared().Range(0, 99);
            // Asks for a review on a draw of 0 to 4, if isReview is not set and play_count is at
            // least 51; otherwise the call passes false.
            ShowReviewAlert(r <= 4 && !isReview && play_count > 50);
            // From here ShowFreeCredits can open a new view.
            isFreeView = false;
        };
    }
    if (isAdWatched) return r.afterInterstitial();
    // The backdrop and its "Loading..." stay while the interstitial runs.
    if (ViewNode* p = r.popup.Get()) p->Destroy();
    ShowInterstitial(r.afterInterstitial);
}

}  // namespace velmora
