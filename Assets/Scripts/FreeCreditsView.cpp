// The free-credits view: the hourly and daily bonuses with their live countdowns, the video
// bonus, and the close sequence with its interstitial, notification prompt and review request.
#include "FreeCreditsView.h"

#include <memory>

#include "Blink.h"
#include "Dialogs.h"
#include "Number.h"
#include "PopupHost.h"
#include "RewardedAdsScript.h"
#include "Timer.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/DateTimeText.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

using engine::ButtonView;
using engine::ImageType;
using engine::TextAnchor;
using engine::TextView;
using namespace std::chrono_literals;
using namespace colors;

namespace {
constexpr Color kTimerGrey{0.75f, 0.75f, 0.75f, 1};
constexpr Color kTimerOutline{100 / 255.f, 90 / 255.f, 90 / 255.f, 0.3f};
// The doubled backslashes leave a single one before each colon, marking it as literal text in the
// span format.
constexpr const char* kSpanFormat = "hh\\:mm\\:ss";
// Closing with a bonus still to wait for offers the notification settings one time in three (a
// draw of 0..99).
constexpr int kNotificationPromptOdds = 32;

// A missing key and text that does not parse both end in def, so the caller gets a usable time in
// every case.
engine::UtcTime ReadTime(PreferenceStore& prefs, const char* key, engine::UtcTime def) {
    auto text = prefs.Read(key);
    if (!text) return def;
    auto parsed = ParseUtc(*text);
    return parsed ? *parsed : def;
}

// The reward goes in after translation, so each language can put the number where its sentence
// needs it.
std::string WithReward(const std::string& text, int reward) {
    return engine::Format(text, {std::to_string(reward)});
}
}  // namespace

// One opening of the view: what its handlers share. The handlers it keeps see it only weakly;
// the view's buttons hold it, so it goes with the view.
struct FreeCreditsRecord {
    // Two references, because closing may destroy the popup first and leave the view up as a
    // backdrop during the interstitial.
    NodeRef view, popup;
    Number* credits = nullptr;                 // the popup's counter, trusted while `popup` lives
    RewardedAdsScript* rewardedAds = nullptr;  // on the reward button: as long-lived as the view
    // Plain pointers to components on the popup's nodes, filled in by ShowFreeCredits. They say
    // nothing about whether those nodes still live.
    struct Bonus {
        TextView* countdown = nullptr;  // text_*_1
        TextView* caption = nullptr;    // text_*_2
        ButtonView* button = nullptr;
        Timer* timer = nullptr;
    } hourly, daily;
    // This handler and the two below are built on first use and then reused. None may capture the
    // record strongly: it would then own itself and never be freed.
    std::function<void()> afterInterstitial;
    std::function<void(bool)> rewardResult;
    std::function<void()> rewardCollect;
    // Set by the first tap on Close and not cleared again; a new opening gets a new record.
    bool closing = false;
    // Lets a method that is handed only a reference to the record make weak pointers for its
    // handlers.
    std::weak_ptr<FreeCreditsRecord> self;
};

namespace {
// True when next lay more than one period ahead of now and was brought back to now + period.
bool Cap(engine::UtcTime& next, engine::UtcTime now, std::chrono::nanoseconds period) {
    // Only a time beyond the full period moves. With now at 12:00 and a period of 1h, 15:00
    // becomes 13:00, while 12:40, 13:00 and times already past stay as they are.
    if (next <= now + period) return false;
    next = now + period;
    return true;
}

// Waiting: the countdown shows and the button is off. Available: the caption and the button.
void ShowBonusState(FreeCreditsRecord::Bonus& b, bool available) {
    // Countdown and caption lie on the same button face, so exactly one of them is enabled at a
    // time.
    b.countdown->enabled = !available;
    b.caption->enabled = available;
    b.button->SetInteractable(available);
}
}  // namespace

void FreeCreditsView::LoadState() {
    PreferenceStore& prefs = *game_.Platform().prefs;
    engine::UtcTime now = engine::UtcClock::Current().Now();
    // The defaults make a new player wait ten minutes for the first hourly bonus and one hour for
    // the first daily one, not the whole period.
    hourly = ReadTime(prefs, "hourly", now + 10min);
    daily = ReadTime(prefs, "daily", now + 1h);
    video = ReadTime(prefs, "video", now);
    // The results are ignored here because all three times are written back below whether they
    // moved or not.
    Cap(hourly, now, 1h);
    Cap(daily, now, 24h);
    PreferenceStore::Batch batch(prefs);
    prefs.SetString("hourly", FormatUtc(hourly));
    prefs.SetString("daily", FormatUtc(daily));
    prefs.SetString("video", FormatUtc(video));
}

void FreeCreditsView::CapBonusTimes() {
    engine::UtcTime now = engine::UtcClock::Current().Now();
    // Both calls stand on their own. Joined in one || condition, a moved hourly time would skip
    // the check of the daily one.
    bool hourlyMoved = Cap(hourly, now, 1h), dailyMoved = Cap(daily, now, 24h);
    if (!hourlyMoved && !dailyMoved) return;
    PreferenceStore& prefs = *game_.Platform().prefs;
    PreferenceStore::Batch batch(prefs);
    if (hourlyMoved) prefs.SetString("hourly", FormatUtc(hourly));
    if (dailyMoved) prefs.SetString("daily", FormatUtc(daily));
}

void FreeCreditsView::ShowFreeCredits() {
    PopupHost& g = game_;
    // A second request while the view is up, or one without a canvas to attach to, does nothing.
    if (isFreeView || !g._canvas) return;
    // This has to come before the countdowns are built, since they read hourly and daily.
    CapBonusTimes();
    // Counts for one opening only: it decides in CloseFreeCredits whether the interstitial is
    // skipped.
    isAdWatched = false;
    auto record = std::make_shared<FreeCreditsRecord>();
    // Button listeners capture the shared pointer and keep the record alive; the timer handlers
    // get this weak one.
    std::weak_ptr<FreeCreditsRecord> weak = record;
    record->self = record;

    ViewNode* view = Place(g._canvas,
                           PopupHost::CreateImage("FreeCredits", "", g.WinSize(),
                                                  Color{0, 0, 0, 0.7f}, ImageType::Sliced),
                           {0, 0});
    engine::dialog::Dim(*view->GetComponent<engine::ImageView>());
    record->view = view;
    // The label hangs on the view and not on the popup, so it is still there once closing has
    // removed the popup.
    Place(view,
          PopupHost::CreateLabel("Loading", PopupHost::COMMON_FONT, engine::Tr("Loading..."), 45,
                                 kWhite, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
          g.PopupCentre());
    ViewNode* popup = Place(view,
                            PopupHost::CreateImage("Popup", "Images/popup_empty", {540, 800},
                                                   kWhite, ImageType::Sliced),
                            {0, 0});
    record->popup = popup;
    Place(popup,
          PopupHost::CreateImage("Title", engine::Resources::InLanguage("Images/txt_free_credits"),
                                 {0, 0}, kWhite, ImageType::Sliced),
          {0, 400});
    Place(popup,
          PopupHost::CreateButton(
              "Close", "Images/bt_close", {0, 0}, [this, record] { CloseFreeCredits(*record); }, "",
              ""),
          {270, 400});

    ViewNode* plate = Place(
        popup,
        PopupHost::CreateImage("Credit", "Images/number_bg", {254, 55}, kWhite, ImageType::Sliced),
        {0, 250});
    ViewNode* counter = Place(plate,
                              PopupHost::CreateLabel("", PopupHost::NUMBER_FONT, "", 45, kRed,
                                                     Vec2{210, 100}, TextAnchor::MiddleRight, 1),
                              {0, 5});
    counter->AddComponent<engine::Outline>()->effectColor = kDarkRed;
    record->credits = counter->AddComponent<Number>();
    record->credits->SetNumber(game_.Credit());
    record->credits->SetAudio([this] { game_.PlaySound(game_.creditSound, 0); });
    Place(plate,
          PopupHost::CreateLabel("", PopupHost::COMMON_FONT, engine::Tr("CURRENT CREDITS"), 25,
                                 kIvory, Vec2{500, 100}, TextAnchor::MiddleCenter, 1),
          {0, 42});

    // One bonus: its line, its button with the countdown and the caption on it, and its timer.
    auto bonus = [&](FreeCreditsRecord::Bonus& b, const char* name, const std::string& line,
                     Vec2 lineSize, float lineY, float buttonY, int reward, engine::UtcTime& next,
                     bool& known, void (FreeCreditsView::*collect)(FreeCreditsRecord&)) {
        Place(popup,
              PopupHost::CreateLabel(std::string(name) + "Bonus", PopupHost::COMMON_FONT, line, 30,
                                     kIvory, lineSize, TextAnchor::MiddleCenter, 1),
              {0, lineY});
        ViewNode* button =
            Place(popup,
                  PopupHost::CreateButton(std::string(name) + "Button", "Images/bt_blue", {326, 60},
                                          nullptr, "", ""),
                  {0, buttonY});
        // The clock is read once, in the hourly pass, and the daily pass compares with the same
        // reading. The hourly call must therefore stay first.
        if (&b == &record->hourly) ticks = Timer::NowTicks();
        b.button = button->GetComponent<ButtonView>();
        ViewNode* countdown = Place(
            button,
            PopupHost::CreateLabel(std::string(name) + "Timer", PopupHost::NUMBER_FONT,
                                   Timer::FormatSpan(Timer::Ticks(next) - ticks, kSpanFormat), 40,
                                   kTimerGrey, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
            {0, 5});
        countdown->AddComponent<engine::Outline>()->effectColor = kTimerOutline;
        b.countdown = countdown->GetComponent<TextView>();
        // The timer sits on the countdown's own node and so goes away with the text it updates.
        b.timer = countdown->AddComponent<Timer>();
        ViewNode* caption =
            Place(button,
                  PopupHost::CreateLabel(std::string(name) + "Label", PopupHost::COMMON_FONT,
                                         WithReward(engine::Tr("Get {0} Credits"), reward), 35,
                                         kWhite, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
                  {0, 0});
        caption->AddComponent<engine::Outline>()->effectColor = kBlack;
        b.caption = caption->GetComponent<TextView>();

        // The comparison is strict: a time equal to the reading still counts as waiting here, and
        // it is left to the timer to turn it available.
        known = Timer::Ticks(next) < ticks;
        // Must run before SetTimer, which may call the handler below at once. Set afterwards, the
        // state from the older clock reading could overwrite the newer one.
        ShowBonusState(b, known);
        // Runs at once from SetTimer when the time has passed, else when the countdown ends.
        auto available = [this, weak, &b, &known] {
            // The lock comes first because b is a part of the record and dangles once that is
            // gone. known refers to a member of this class, so it outlives the opening.
            auto r = weak.lock();
            if (!r) return;
            known = true;
            ShowBonusState(b, true);
            if (ViewNode* button = game_.FreeCreditButton())
                if (auto* blink = button->GetComponent<Blink>()) blink->isPaused = false;
        };
        b.timer->SetTimer(next, b.countdown, available, "", kSpanFormat);
        // Added for a waiting bonus too: the button is then off, and CollectBonus checks the flag
        // again itself.
        b.button->AddListener([this, record, collect] { (this->*collect)(*record); });
    };
    bonus(record->hourly, "Hourly",
          WithReward(engine::Tr("Collect free {0} CREDITS every hour!"), PopupHost::HOURLY_REWARD),
          {500, 100}, 140, 60, PopupHost::HOURLY_REWARD, hourly, isHourly,
          &FreeCreditsView::CollectHourly);
    bonus(record->daily, "Daily",
          WithReward(engine::Tr("Collect free {0} CREDITS every day!"), PopupHost::DAILY_REWARD),
          {500, 50}, -40, -120, PopupHost::DAILY_REWARD, daily, isDaily,
          &FreeCreditsView::CollectDaily);

    // The stored video time is never moved forward, so it would read as "waiting" for good from
    // the first opening on; a video is there whenever an ad fills, not a bonus that waits.
    isVideo = false;
    Place(popup,
          PopupHost::CreateLabel("RewardVideo", PopupHost::COMMON_FONT,
                                 WithReward(engine::Tr("Watch a Video ad\nand get {0} CREDITS!"),
                                            PopupHost::VIDEO_REWARD),
                                 30, kIvory, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
          {0, -230});
    // Built without a callback, because the listener needs the ad component that is added to this
    // very button further down.
    ViewNode* reward = Place(
        popup,
        PopupHost::CreateButton("RewardButton", "Images/bt_green", {326, 60}, nullptr, "", ""),
        {0, -320});
    ViewNode* rewardLabel =
        Place(reward,
              PopupHost::CreateLabel(
                  "RewardLabel", PopupHost::COMMON_FONT,
                  WithReward(engine::Tr("WATCH AD & GET {0}"), PopupHost::VIDEO_REWARD), 32, kWhite,
                  Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
              {0, 0});
    rewardLabel->AddComponent<engine::Outline>()->effectColor = kBlack;
    // The ad is requested as the view opens, which gives it time to arrive before the player taps;
    // OnRewardButton only asks whether it has.
    record->rewardedAds =
        reward
            ->AddComponent<RewardedAdsScript>(game_.Platform().mobileAds, game_.Platform().videoAds)
            ->LoadAd();
    reward->GetComponent<ButtonView>()->AddListener([this, record] { OnRewardButton(*record); });
    // Fitting comes last, when all of the popup's children are in place.
    engine::dialog::FitFrame(*popup);
    engine::dialog::FitRoom(*popup, g.PopupRoom(), g.PopupCentre());
    isFreeView = true;
}

void FreeCreditsView::CollectBonus(FreeCreditsRecord& r, bool isDailyBonus) {
    bool& known = isDailyBonus ? isDaily : isHourly;
    // Only a bonus known to be available pays. The flag is cleared below, so a repeated tap
    // returns here until the timer sets it again.
    if (!known) return;
    game_.PlaySound(game_.creditSound, 0.1f);
    game_.PlaySound(game_.buttonSound, 0);
    engine::UtcTime& next = isDailyBonus ? daily : hourly;
    engine::UtcTime now = engine::UtcClock::Current().Now();
    // The next wait counts from the moment of collecting, not from when the bonus fell due: an
    // hourly bonus due at 14:00 and collected at 15:20 is next due at 16:20.
    next = now + (isDailyBonus ? std::chrono::nanoseconds(24h) : std::chrono::nanoseconds(1h));
    {
        // One commit: a kill in between could neither grant twice nor lose the time's move.
        PreferenceStore& prefs = *game_.Platform().prefs;
        // The inner block bounds the batch: the new time and the credits belong inside it, the
        // notification and the display come after.
        PreferenceStore::Batch batch(prefs);
        prefs.SetString(isDailyBonus ? "daily" : "hourly", FormatUtc(next));
        game_.GrantCredits(isDailyBonus ? PopupHost::DAILY_REWARD : PopupHost::HOURLY_REWARD);
    }
    game_.SendBonusNotification(isDailyBonus ? 102 : 101);
    // The animation runs to the balance already raised by GrantCredits, so the grant has to come
    // first.
    if (r.popup) r.credits->SetNumberWithAnimation(game_.Credit(), nullptr);
    known = false;
    FreeCreditsRecord::Bonus& b = isDailyBonus ? r.daily : r.hourly;
    ShowBonusState(b, false);
    b.timer->Reset(next);
}

void FreeCreditsView::OnRewardButton(FreeCreditsRecord& r) {
    game_.PlaySound(game_.buttonSound, 0);
    // A tap before the ad has loaded ends in an alert; nothing is queued, and the player has to
    // tap again.
    if (!r.rewardedAds->IsLoaded()) {
        game_.dialogs().ShowAlert(
            engine::Tr("Ads Not Ready"),
            engine::Tr("Video Ad is not ready to show. Please try again later."), engine::Tr("OK"),
            nullptr, "");
        return;
    }
    // Built once per opening, so a second video in the same opening reuses the handler.
    if (!r.rewardResult) r.rewardResult = MakeRewardResult(r);
    r.rewardedAds->ShowAd(r.rewardResult);
}

std::function<void(bool)> FreeCreditsView::MakeRewardResult(FreeCreditsRecord& r) {
    std::weak_ptr<FreeCreditsRecord> weak = r.self;
    return [this, weak](bool complete) {
        // A video that was cut short gets its notice whether or not the record is still there, so
        // that case is handled before the record is tested.
        auto record = weak.lock();
        if (!complete)
            return game_.dialogs().ShowNotice(
                engine::Tr("No Reward"),
                engine::Tr("The video did not play to the end,\nso no credits this time."));
        if (!record) return;
        // From here on, closing this view shows no interstitial: the player has already sat
        // through an ad.
        isAdWatched = true;
        // The credits are not granted as the video ends but in this handler, which the reward
        // alert below receives as its callback.
        if (!record->rewardCollect) {
            // The grant does not depend on the view: only the popup's counter does.
            record->rewardCollect = [this, weak] {
                game_.PlaySound(game_.creditSound, 0.1f);
                game_.PlaySound(game_.buttonSound, 0);
                game_.GrantCredits(PopupHost::VIDEO_REWARD);
                // A live record does not prove a live popup, so both are checked before the
                // counter is touched.
                if (auto r = weak.lock(); r && r->popup)
                    r->credits->SetNumberWithAnimation(game_.Credit(), nullptr);
            };
        }
        game_.dialogs().ShowAlert(
            engine::Tr("Get Reward!"),
            WithReward(engine::Tr("You earned {0} credits."), PopupHost::VIDEO_REWARD), "COLLECT",
            record->rewardCollect, "Images/icon_cherry");
    };
}

void FreeCreditsView::CloseFreeCredits(FreeCreditsRecord& r) {
    // The view can stay up for as long as the interstitial runs; this keeps another call from
    // starting the close sequence twice.
    if (r.closing) return;
    r.closing = true;
    game_.PlaySound(game_.buttonSound, 0);
    if (!r.afterInterstitial) {
        // The node reference is copied into the handler, which therefore needs no pointer back to
        // the record that stores it.
        NodeRef view = r.view;
        r.afterInterstitial = [this, view] {
            // The prompt needs at least one bonus still waiting, a draw of 0 to 32, which is 33 of
            // the 100 values, and notifications not yet permitted. The conditions are tested in
            // that order, so with both bonuses available no number is drawn.
            bool prompt = (!isDaily || !isHourly) &&
                          engine::Random::Shared().Range(0, 99) <= kNotificationPromptOdds &&
                          !game_.IsNotificationPermitted();
            if (prompt)
                game_.dialogs().ShowConfirm(
                    engine::Tr("Free Credits Alarm"),
                    engine::Tr("You can get notified when the next Free Credits are available."),
                    engine::Tr("CLOSE"), engine::Tr("TURN ON"),
                    [this](bool on) {
                        // Only TURN ON leads to the settings; the other answer changes nothing.
                        if (on) game_.OpenNotificationSettings();
                    },
                    "Images/icon_alarm");
            // The reference is resolved again here, since the view may have gone while the
            // interstitial was up.
            if (ViewNode* v = view.Get()) v->Destroy();
            // A fresh draw, so the chance of a review request does not hang on the one made for
            // the notification prompt.
            int r = engine::Random::Shared().Range(0, 99);
            game_.dialogs().ShowReviewAlert(
                game_.dialogs().WantsReviewOnClose(r, game_.PlayCount()));
            // Cleared at the end of the sequence and not at the tap, so ShowFreeCredits keeps
            // refusing to open a second view while the interstitial runs.
            isFreeView = false;
        };
    }
    // After a watched video the closing steps run at once, and the popup goes together with the
    // view instead of ahead of it.
    if (isAdWatched) return r.afterInterstitial();
    // The backdrop and its "Loading..." stay while the interstitial runs.
    if (ViewNode* p = r.popup.Get()) p->Destroy();
    // The rest of the closing is handed over as a callback: destroying the view and clearing
    // isFreeView both wait for it to be called.
    game_.ShowInterstitial(r.afterInterstitial);
}

}  // namespace velmora
