/*
 * Plays the free-credits view inside a started game: opening it, counting down to the hourly and
 * daily bonuses, collecting them, earning the video reward and closing. Start launches the game on
 * a clock the tests can set, answers the ad start-up and empties the notification and sound logs.
 * Tests then move the clock, click buttons found by name and run frames, and read the outcome from
 * the node tree, the stored preferences, the notification calls and the sounds. Ad completions are
 * given by hand, and random draws are queued ahead of the click or callback that uses them.
 */
#include <algorithm>
#include <functional>

#include "Assets/Scripts/Blink.h"
#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/Number.h"
#include "Assets/Scripts/RewardedAdsScript.h"
#include "Assets/Scripts/Timer.h"
#include "Assets/Scripts/Utilities.h"
#include "Assets/Scripts/VideoAdsScript.h"
#include "FakeAds.h"
#include "FakeServicesGame.h"
#include "GameFixture.h"
#include "NotificationsFake.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Outline.h"
#include "platform/engine/TextView.h"

using namespace testing_game;
using namespace std::chrono_literals;
using engine::ButtonView;
using engine::Color;
using engine::ImageView;
using engine::TextAnchor;
using engine::TextView;
using engine::UtcTime;
using engine::Vec2;
using engine::Vec3;
using engine::ViewNode;
using velmora::GameFace;

namespace {
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kIvory{1, 1, 0.75f, 1};
// The credit sound is logged under two prefixes: the delayed one after a grant starts with
// "play:", the repeated ones while the popup's number counts up start with "shot:".
const std::string kButton = "shot:Sounds/button", kCreditLater = "play:Sounds/credit",
                  kCredit = "shot:Sounds/credit";

}  // namespace

// The free-credits view over a started game whose ad networks and notification service are fakes
// answered by hand.
class FreeCredits : public FakeServicesGame {
  protected:
    ZoneForTest zone{"UTC"};
    // The moment the bonus times are measured from; the frames a test runs move the clock on, but
    // this stays put.
    UtcTime start = clock.Now();

    // Needs an interstitial load waiting in the fake; the ad is kept so a test can count its shows
    // and fire its close event.
    void ReadyInterstitial() { interstitial = ads.FillInterstitial(); }
    int InterstitialsShown() const { return interstitial ? interstitial->shows : 0; }
    // The opening's rewarded ad finished loading.
    std::shared_ptr<testing_ads::FakeRewarded> ReadyReward() { return ads.FillRewarded(); }

    // A clock that, once moving, reads a tick later every time, as a real one would.
    struct MovingClock : engine::UtcClock {
        engine::ManualUtcClock* base = nullptr;
        bool moving = false;
        // Mutable because Now is const. It is never reset, so time does not jump back when moving
        // is switched off: after three moving reads, later reads stay 300 ns ahead of the base
        // clock.
        mutable int64_t reads = 0;
        UtcTime Now() const override {
            if (moving) ++reads;
            return base->Now() + std::chrono::nanoseconds(100 * reads);
        }
    } moving;

    // First start at `start` unless the store says otherwise.
    void Start() {
        // The base has to be in place before this clock becomes the current one, because Now reads
        // through it without a null check.
        moving.base = &clock;
        engine::UtcClock::SetCurrent(&moving);
        StartGame(true);
        ads.FinishInits();
        // Start-up makes notification calls and may play sounds of its own; emptying both logs
        // leaves only what the test causes.
        notes.calls.clear();
        audio.played.clear();
    }
    bool SettingsOpened() const {
        return !settings.done.empty() && settings.done.back() == "start";
    }

    ViewNode* View() const {
        // A node marked destroyed can still be found under its parent, so it is treated as gone
        // here, and likewise in Count, Popup and TopDialog.
        ViewNode* v = canvas->FindChild("FreeCredits");
        return v && !v->IsDestroyed() ? v : nullptr;
    }
    int Count(const char* name) const {
        int n = 0;
        // Walks all children instead of using FindChild, which returns a single node and would
        // hide a second view of the same name.
        for (size_t i = 0; i < canvas->ChildCount(); ++i)
            n += canvas->Child(i)->Name() == name && !canvas->Child(i)->IsDestroyed();
        return n;
    }
    ViewNode* Popup() const {
        ViewNode* p = View() ? View()->FindChild("Popup") : nullptr;
        return p && !p->IsDestroyed() ? p : nullptr;
    }
    // Closes the view with nothing on the draws: no prompt, no review request.
    void CloseQuietly() {
        // A close can make two draws, one for the alarm prompt and one for the review. 99 is too
        // high for either, and whatever is left unused is cleared so it cannot reach a later draw.
        random.next = {99, 99};
        Click(Find("Close"));
        random.next.clear();
        Step();
        ASSERT_EQ(View(), nullptr);
    }
    // The popup must be open: with none, Popup returns null and this dereferences it.
    ViewNode* Find(const char* name) const { return Popup()->FindChild(name); }
    ViewNode* Button(const char* bonus) const {
        return Find((std::string(bonus) + "Button").c_str());
    }
    // Builds both names from the bonus: "Hourly" and "Timer" give the child HourlyTimer of
    // HourlyButton.
    TextView* Text(const char* bonus, const char* part) const {
        return Button(bonus)->FindChild(std::string(bonus) + part)->GetComponent<TextView>();
    }
    bool Interactable(const char* bonus) const {
        return Button(bonus)->GetComponent<ButtonView>()->Interactable();
    }
    void Click(ViewNode* n) { n->GetComponent<ButtonView>()->Click(); }
    velmora::Number* PopupCounter() const {
        // The first child of Credit is the number, the second its caption, so the order of the two
        // matters here.
        return Find("Credit")->Child(0)->GetComponent<velmora::Number>();
    }
    velmora::Blink* FreeButtonBlink() const {
        return game->FreeCreditButton()->GetComponent<velmora::Blink>();
    }
    // The dialog on top: the latest "Confirm" node on the canvas.
    ViewNode* TopDialog() const {
        // Runs from the last child down, as the latest dialog is added last. The test comes before
        // the decrement, so the unsigned index ends cleanly at 0 and an empty canvas is not read.
        for (size_t i = canvas->ChildCount(); i-- > 0;)
            if (canvas->Child(i)->Name() == "Confirm" && !canvas->Child(i)->IsDestroyed())
                return canvas->Child(i);
        return nullptr;
    }
    std::string TopDialogTitle() const {
        ViewNode* d = TopDialog();
        return d ? d->FindChild("Popup")->FindChild("Title")->GetComponent<TextView>()->text : "";
    }
    void Answer(const char* button) {
        Click(TopDialog()->FindChild("Popup")->FindChild(button));
        // The frame lets the answered dialog go and its follow-up run before the test looks for
        // the next one.
        Step();
    }
};

TEST_F(FreeCredits, NodesInTheirOrderWithContentSizeColourAndPlace) {
    Start();
    // Puts the clock back to the moment the bonuses were counted from, so the timers read exactly
    // 00:10:00 and 01:00:00 however long start-up took.
    clock.Set(start);
    game->ShowFreeCredits();
    ViewNode* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, canvas->Child(canvas->ChildCount() - 1));
    EXPECT_EQ(view->size, game->WinSize());
    EXPECT_FALSE(view->GetComponent<ImageView>()->sprite);
    EXPECT_EQ(view->GetComponent<ImageView>()->color, engine::dialog::kDim);
    ASSERT_EQ(view->ChildCount(), 2u);
    EXPECT_EQ(view->Child(0)->Name(), "Loading");
    EXPECT_EQ(
        view->Child(0)->localPosition,
        (Vec3{game->SafePosition().x, game->SafePosition().y + game->BannerHeight() * 0.5f, 0}));
    EXPECT_EQ(view->Child(0)->GetComponent<TextView>()->text, "Loading...");

    // The popup stands at the screen's centre, raised just clear of the banner (and the few units
    // to spare) where it would reach under it, as here.
    const float raised =
        std::max(0.f, game->PopupCentre().y - game->PopupRoom().y / 2 + 8 + 880 / 2.f);
    // Makes sure the raised case is the one tested. The bottom of the 880 high popup must stay 8
    // above the bottom of the room: a room 800 high centred at 0 would give 0 - 400 + 8 + 440 =
    // 48, and a room tall enough gives 0.
    EXPECT_GT(raised, 0);
    // Path from the popup, then: sprite or text, font size, colour, size ({0,0}: the sprite's own).
    const Color grey{0.75f, 0.75f, 0.75f, 1};
    struct Node {
        // A part such as #0 picks a child by its position, for the two texts under Credit.
        const char* path;
        const char* content;
        int fontSize;
        Color color;
        Vec2 size;
        Vec2 at;
        Color outline{0, 0, 0, 0};  // none when transparent
    } nodes[] = {
        // 540 x 800, grown round the close button on its corner.
        {"", "Images/popup_empty", 0, kWhite, {620, 880}, {0, raised}},
        {"Title", "Images/txt_free_credits", 0, kWhite, {}, {0, 400}},
        {"Close", "Images/bt_close", 0, kWhite, {}, {270, 400}},
        {"Credit", "Images/number_bg", 0, kWhite, {254, 55}, {0, 250}},
        {"Credit/#0", "300", 45, {1, 0, 0, 1}, {210, 100}, {0, 5}, {150 / 255.f, 0, 0, 1}},
        {"Credit/#1", "CURRENT CREDITS", 25, kIvory, {500, 100}, {0, 42}},
        {"HourlyBonus", "Collect free 50 CREDITS every hour!", 30, kIvory, {500, 100}, {0, 140}},
        {"HourlyButton", "Images/bt_blue", 0, kWhite, {326, 60}, {0, 60}},
        {"HourlyButton/HourlyTimer",
         "00:10:00",
         40,
         grey,
         {400, 100},
         {0, 5},
         {100 / 255.f, 90 / 255.f, 90 / 255.f, 0.3f}},
        {"HourlyButton/HourlyLabel",
         "Get 50 Credits",
         35,
         kWhite,
         {400, 100},
         {0, 0},
         {0, 0, 0, 1}},
        {"DailyBonus", "Collect free 250 CREDITS every day!", 30, kIvory, {500, 50}, {0, -40}},
        {"DailyButton", "Images/bt_blue", 0, kWhite, {326, 60}, {0, -120}},
        {"DailyButton/DailyTimer",
         "01:00:00",
         40,
         grey,
         {400, 100},
         {0, 5},
         {100 / 255.f, 90 / 255.f, 90 / 255.f, 0.3f}},
        {"DailyButton/DailyLabel", "Get 250 Credits", 35, kWhite, {400, 100}, {0, 0}, {0, 0, 0, 1}},
        {"RewardVideo", "Watch a Video ad\nand get 30 CREDITS!", 30, kIvory, {400, 100}, {0, -230}},
        {"RewardButton", "Images/bt_green", 0, kWhite, {326, 60}, {0, -320}},
        {"RewardButton/RewardLabel",
         "WATCH AD & GET 30",
         32,
         kWhite,
         {400, 100},
         {0, 0},
         {0, 0, 0, 1}},
    };
    ViewNode* popup = Popup();
    std::vector<std::string> order;
    for (size_t i = 0; i < popup->ChildCount(); ++i)
        order.push_back(popup->Child(i)->Name());
    // The whole list is compared, so an extra child fails as surely as a missing or misplaced one.
    EXPECT_EQ(order, (std::vector<std::string>{"Title", "Close", "Credit", "HourlyBonus",
                                               "HourlyButton", "DailyBonus", "DailyButton",
                                               "RewardVideo", "RewardButton"}));
    for (auto& want : nodes) {
        SCOPED_TRACE(want.path);
        // An empty path means the popup itself and gets no slash: "" gives "Popup", "Title" gives
        // "Popup/Title".
        std::string path = std::string("Popup") + (*want.path ? "/" : "") + want.path;
        ViewNode* n = loop.FindPath("_canvas/FreeCredits/" + path);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->localPosition, (Vec3{want.at.x, want.at.y, 0}));
        if (auto* text = n->GetComponent<TextView>()) {
            EXPECT_EQ(text->text, want.content);
            EXPECT_EQ(text->fontSize, want.fontSize);
            EXPECT_EQ(text->color, want.color);
            EXPECT_EQ(text->lineSpacing, 1);
            EXPECT_EQ(n->size, want.size);
            // The number font is expected on the two timers and the credit count; labels, captions
            // and descriptions use the common font.
            bool digits = std::string(want.path).find("Timer") != std::string::npos ||
                          std::string(want.path) == "Credit/#0";
            EXPECT_EQ(text->font->path, digits ? GameFace::NUMBER_FONT : GameFace::COMMON_FONT);
            EXPECT_EQ(text->alignment, std::string(want.path) == "Credit/#0"
                                           ? TextAnchor::MiddleRight
                                           : TextAnchor::MiddleCenter);
        } else {
            EXPECT_EQ(SpritePath(n), want.content);
            EXPECT_EQ(n->GetComponent<ImageView>()->color, want.color);
            // A size given in the table means the sprite is stretched to it and must be sliced;
            // with {} the node takes the sprite's own width and height.
            if (want.size.x > 0) {
                EXPECT_EQ(n->GetComponent<ImageView>()->type, engine::ImageType::Sliced);
            }
            auto sprite = n->GetComponent<ImageView>()->sprite;
            ASSERT_TRUE(sprite);
            Vec2 own{float(sprite->width), float(sprite->height)};
            EXPECT_EQ(n->size, want.size.x > 0 ? want.size : own);
            if (auto* b = n->GetComponent<ButtonView>()) {
                EXPECT_FALSE(b->spriteState.pressedSprite);
                EXPECT_FALSE(b->spriteState.disabledSprite);
                // One listener exactly: a second would run the action twice for one click.
                EXPECT_EQ(b->ListenerCount(), 1u);
            }
        }
        auto* outline = n->GetComponent<engine::Outline>();
        // Any alpha above 0 asks for an outline, so the timers' faint 0.3 counts as one.
        EXPECT_EQ(outline != nullptr, want.outline.a > 0);
        if (outline) {
            EXPECT_EQ(outline->effectColor, want.outline);
        }
    }
    EXPECT_NE(Button("Hourly")->FindChild("HourlyTimer")->GetComponent<velmora::Timer>(), nullptr);
    EXPECT_NE(Button("Daily")->FindChild("DailyTimer")->GetComponent<velmora::Timer>(), nullptr);
    EXPECT_TRUE(game->freeCreditsView().IsFreeView());
    EXPECT_FALSE(game->freeCreditsView().IsAdWatched());
}

// Openings at moments after a first start: the start-up defaults put the hourly bonus 10 minutes
// and the daily one an hour ahead; a clock moved back shows hours of a day at most.
TEST_F(FreeCredits, OpeningShowsEachBonusWaitingOrAvailable) {
    Start();
    EXPECT_EQ(game->freeCreditsView().Hourly(), start + 10min);
    EXPECT_EQ(game->freeCreditsView().Daily(), start + 1h);
    struct Case {
        const char* name;
        std::chrono::seconds openAt;
        bool hourly, daily;
        // Text expected even when the timer is hidden. It shows the distance to the due time in
        // either direction: opened at 601 s with the bonus due at 600 s, it reads 00:00:01.
        const char* hourlyText;
        const char* dailyText;
        // Only the last row changes this. 26 h 5 min is beyond the hourly wait of one hour, so it
        // is pulled back and reads 01:00:00.
        std::chrono::seconds hourlyAt = 600s;
    } cases[] = {
        {"first start", 0s, false, false, "00:10:00", "01:00:00"},
        {"a second before", 599s, false, false, "00:00:01", "00:50:01"},
        {"hourly equal to ticks", 600s, true, false, "00:00:00", "00:50:00"},
        {"hourly passed", 601s, true, false, "00:00:01", "00:49:59"},
        {"both passed", 3601s, true, true, "00:50:01", "00:00:01"},
        // More than an hour away cannot be: it comes back to one hour.
        {"clock moved back", 0s, false, false, "01:00:00", "01:00:00", 26h + 5min},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags start false, so a true one after opening was set by the opening itself from
        // the times.
        velmora::SetBonuses(*game, {.hourly = start + c.hourlyAt,
                                    .daily = start + 1h,
                                    .isHourly = false,
                                    .isDaily = false,
                                    .isVideo = false});
        Step();  // nothing due: the free-credits button stops blinking
        ASSERT_TRUE(FreeButtonBlink()->isPaused);
        // Set after the step, because frames move the clock and the rows at 599 s, 600 s and 601 s
        // need the exact second.
        clock.Set(start + c.openAt);
        game->ShowFreeCredits();
        EXPECT_EQ(game->freeCreditsView().Ticks(), velmora::Timer::Ticks(start + c.openAt));
        EXPECT_EQ(game->freeCreditsView().IsHourly(), c.hourly);
        EXPECT_EQ(game->freeCreditsView().IsDaily(), c.daily);
        // A video can be watched at any time: it is no waiting bonus, so it never keeps the
        // button blinking.
        EXPECT_FALSE(game->freeCreditsView().IsVideo());
        for (auto [bonus, on, text] :
             {std::tuple{"Hourly", c.hourly, c.hourlyText}, {"Daily", c.daily, c.dailyText}}) {
            SCOPED_TRACE(bonus);
            // The timer and the label share the button, so exactly one of them is enabled: the
            // timer while waiting, the label once the bonus can be taken.
            EXPECT_EQ(Text(bonus, "Timer")->enabled, !on);
            EXPECT_EQ(Text(bonus, "Timer")->text, text);
            EXPECT_EQ(Text(bonus, "Label")->enabled, on);
            EXPECT_EQ(Interactable(bonus), on);
        }
        // An available bonus makes the free-credits button blink again.
        EXPECT_EQ(FreeButtonBlink()->isPaused, !(c.hourly || c.daily));
        CloseQuietly();
        // The flags outlive the view.
        EXPECT_EQ(game->freeCreditsView().IsHourly(), c.hourly);
        EXPECT_EQ(game->freeCreditsView().IsDaily(), c.daily);
        // Closed with nothing waiting, the button stays still.
        Step();
        EXPECT_EQ(FreeButtonBlink()->isPaused, !(c.hourly || c.daily));
    }
}

// A bonus never lies further away than one wait, whatever the clock or the store says: a time
// more than one period ahead comes back to now + period, at start-up and when the view opens,
// stored in one batch.
TEST_F(FreeCredits, ABonusTimeBeyondItsPeriodComesBackToOnePeriod) {
    Start();
    struct Case {
        const char* what;
        // 8766 h is an average year of 365.25 days. Even 200 of them fit in a 64-bit count of
        // nanoseconds, which reaches about 292 years, so the far row does not overflow.
        std::chrono::nanoseconds hourlyAhead, dailyAhead;  // stored time minus now
        // An empty text marks the row whose bonuses are already due: the hourly timer must then be
        // hidden and the daily text is not compared.
        const char* hourlyText;
        const char* dailyText;
        // True where both times lie too far ahead. 2 h - 1 s is over one hour and becomes now + 1
        // h; 25 h - 1 s is over a day and becomes now + 24 h. Only these rows compare the stored
        // text.
        bool capped;
    } cases[] = {
        {"clock back an hour", 2h - 1s, 25h - 1s, "01:00:00", "00:00:00", true},
        {"clock back a day", 25h, 48h, "01:00:00", "00:00:00", true},
        {"clock back three years", 3 * 8766h, 3 * 8766h, "01:00:00", "00:00:00", true},
        {"a damaged far time", 200 * 8766h, 200 * 8766h, "01:00:00", "00:00:00", true},
        {"within the period", 30min, 5h, "00:30:00", "05:00:00", false},
        {"clock forward: due", -3h, -30h, "", "", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read again for each row, since closing the previous view has run a frame and moved the
        // clock.
        engine::UtcTime now = clock.Now();
        velmora::SetBonuses(*game, {.hourly = now + c.hourlyAhead,
                                    .daily = now + c.dailyAhead,
                                    .isHourly = false,
                                    .isDaily = false});
        game->ShowFreeCredits();
        auto& v = game->freeCreditsView();
        // An upper bound, not an equality, so it also holds for the rows that are left alone: 30
        // min ahead and 3 h ago both pass.
        EXPECT_LE(v.Hourly(), now + 1h);
        EXPECT_LE(v.Daily(), now + 24h);
        EXPECT_EQ(Text("Hourly", "Timer")->enabled, c.hourlyText[0] != 0);
        if (c.hourlyText[0]) {
            EXPECT_EQ(Text("Hourly", "Timer")->text, c.hourlyText);
        }
        if (c.dailyText[0]) {
            // Exactly a day shows as 00:00:00 (whole days are not shown) and ticks on to 23:59:59.
            EXPECT_EQ(Text("Daily", "Timer")->text, c.dailyText);
        }
        if (c.capped) {
            EXPECT_EQ(prefs.GetString("hourly", ""), velmora::FormatUtc(v.Hourly()));
            EXPECT_EQ(prefs.GetString("daily", ""), velmora::FormatUtc(v.Daily()));
        }
        CloseQuietly();
    }
}

// The countdown follows the clock both ways: set back, it shows the longer wait at once instead
// of freezing until the clock catches up.
TEST_F(FreeCredits, ACountdownFollowsTheClockInBothDirections) {
    Start();
    engine::UtcTime open = clock.Now();
    velmora::SetBonuses(*game, {.hourly = open + 30min, .isHourly = false});
    game->ShowFreeCredits();
    ASSERT_EQ(Text("Hourly", "Timer")->text, "00:30:00");
    // Half a second past each mark, so the frame's own tick does not cross a second.
    for (auto [at, text] : {std::pair{std::chrono::nanoseconds(20min), "00:09:59"},
                            {std::chrono::nanoseconds(-10min), "00:39:59"},
                            {std::chrono::nanoseconds(15min), "00:14:59"}}) {
        SCOPED_TRACE(text);
        // For the first mark, 30 min - 20 min 0.5 s leaves 9 min 59.5 s. The frame takes another
        // sixtieth of a second off, and whole seconds show as 00:09:59. The second mark lies
        // before the opening, so the wait grows to 39 min 59.5 s.
        clock.Set(open + at + 500ms);
        Step();
        EXPECT_EQ(Text("Hourly", "Timer")->text, text);
    }
    CloseQuietly();
}

TEST_F(FreeCredits, ACountdownReachingZeroWhileOpenEnablesItsButtonWithinASecond) {
    Start();
    // The bonus is due at 600 s and this is 597.3 s, so 2.7 s remain, or 162 frames at 60 a
    // second.
    clock.Set(start + 9min + 57s + 300ms);
    game->ShowFreeCredits();
    // Paused by hand, so that blinking seen later can only come from the bonus falling due while
    // the view is open.
    FreeButtonBlink()->PauseBlink();
    int frames = StepUntil([&] { return game->freeCreditsView().IsHourly(); });
    // Due 2.7 s after opening; seen on the first frame of the next whole second.
    EXPECT_GE(frames, 162);
    // The countdown is looked at once a second, so the change may come up to 60 frames after the
    // due time.
    EXPECT_LE(frames, 162 + 60);
    EXPECT_EQ(Text("Hourly", "Timer")->text, "");
    EXPECT_FALSE(Text("Hourly", "Timer")->enabled);
    EXPECT_TRUE(Text("Hourly", "Label")->enabled);
    EXPECT_TRUE(Interactable("Hourly"));
    EXPECT_FALSE(FreeButtonBlink()->isPaused);
    EXPECT_FALSE(game->freeCreditsView().IsDaily());
    EXPECT_FALSE(Interactable("Daily"));
}

// Takes each bonus once and follows the tap through everything it touches: credit, stored time,
// commit, notification, texts, sounds and both counters. The rows share one game, so the daily row
// starts with the hourly bonus already collected and waiting again.
TEST_F(FreeCredits, CollectingGrantsStoresTheNewTimeFirstAndSchedulesItsNotice) {
    struct Case {
        const char* bonus;
        std::chrono::seconds openAt;
        int reward, notice;
        const char* key;
        std::chrono::hours next;
        const char* justAfter;
        const char* title;
    } cases[] = {
        {"Hourly", 601s, 50, 101, "hourly", 1h, "00:59:59",
         "\u2666\uFE0EHourly Free Credits🎁 are now available!"},
        {"Daily", 3601s, 250, 102, "daily", 24h, "23:59:59",
         "\u2666\uFE0EDaily Free Credits🎁 are now available!"},
    };
    Start();
    for (auto& c : cases) {
        SCOPED_TRACE(c.bonus);
        clock.Set(start + c.openAt);
        game->ShowFreeCredits();
        Step(3);
        int64_t before = game->Credit();
        // Emptied right before the tap, so the exact lists compared below hold only what the tap
        // wrote, called and played.
        audio.played.clear(), notes.calls.clear(), prefs.writes.clear();
        prefs.commits = 0;
        UtcTime tapped = clock.Now();
        // Runs only during the click, so two clock reads inside it give different times, which
        // shows whether the stored time and the notice's delay come from separate reads.
        moving.moving = true;
        Click(Button(c.bonus));
        moving.moving = false;
        EXPECT_EQ(game->Credit(), before + c.reward);
        EXPECT_EQ(prefs.GetLong("Credit", 0), before + c.reward);
        UtcTime next = c.bonus == std::string("Hourly") ? game->freeCreditsView().Hourly()
                                                        : game->freeCreditsView().Daily();
        // Strictly later, because at least one moving read adds 100 ns. The limit of 1 ms leaves
        // room for just under 10,000 reads, counted over both rows.
        EXPECT_GT(next, tapped + c.next);
        EXPECT_LT(next, tapped + c.next + 1ms);
        EXPECT_EQ(prefs.GetString(c.key, ""), velmora::FormatUtc(next));
        // The order matters as well as the content: the new waiting time is written before the
        // credit it pays for.
        EXPECT_EQ(prefs.writes, (std::vector<std::string>{c.key, "Credit"}));
        EXPECT_EQ(prefs.commits, 1);  // the time and the grant stand or fall together
        // Start-up scheduled the notice already: it moves to the new time, with a delay read a
        // moment after that time was set, so a whole second short of the full span.
        EXPECT_EQ(notes.CallsFor(c.notice), (std::vector<std::string>{"status", "update"}));
        const velmora::Notification& notice = notes.entries.at(c.notice).n;
        EXPECT_EQ(notice.fireTime, engine::ToLocal(tapped + c.next - 1s));
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.text, "💎Tap to Play VELMORA!!");
        EXPECT_EQ(Text(c.bonus, "Timer")->text, c.justAfter);
        // The credit sound waits a tenth of a second behind the click.
        EXPECT_EQ(audio.played, (std::vector<std::string>{kButton}));
        // Eight frames are 0.133 s, just past the tenth of a second that the sound waits.
        Step(8);
        EXPECT_NE(std::find(audio.played.begin(), audio.played.end(), kCreditLater),
                  audio.played.end());
        // The game's display shows the grant at once, the popup's counts up to it.
        EXPECT_EQ(game->CreditNumber()->_current, before + c.reward);
        // _number is the value being counted to and _current the one on display, so the popup has
        // its target while it is still on the way there.
        EXPECT_EQ(PopupCounter()->_number, before + c.reward);
        EXPECT_TRUE(PopupCounter()->IsCounting());
        EXPECT_FALSE(c.bonus == std::string("Hourly") ? game->freeCreditsView().IsHourly()
                                                      : game->freeCreditsView().IsDaily());
        EXPECT_TRUE(Text(c.bonus, "Timer")->enabled);
        EXPECT_FALSE(Text(c.bonus, "Label")->enabled);
        EXPECT_FALSE(Interactable(c.bonus));

        // A second tap does nothing; the button is off and the flag already false.
        audio.played.clear(), notes.calls.clear(), prefs.writes.clear();
        // Switched on by hand so the click gets past the button and the refusal has to come from
        // the flag.
        Button(c.bonus)->GetComponent<ButtonView>()->SetInteractable(true);
        Click(Button(c.bonus));
        EXPECT_EQ(game->Credit(), before + c.reward);
        EXPECT_TRUE(prefs.writes.empty());
        EXPECT_TRUE(notes.calls.empty());
        EXPECT_TRUE(audio.played.empty());

        // Runs until the popup has caught up. More than one credit sound in that time shows that
        // it climbed in steps and did not jump.
        int frames = StepUntil([&] { return PopupCounter()->_current == before + c.reward; });
        EXPECT_GT(frames, 0);
        EXPECT_GT(std::count(audio.played.begin(), audio.played.end(), kCredit), 1);
        CloseQuietly();
    }
}

// Follows the video reward through its outcomes: no ad loaded, an ad that fails on screen, and two
// rounds that are earned and collected. The credit may change only when the reward dialog is
// answered.
TEST_F(FreeCredits, TheVideoBonusIsGrantedOnlyByCollectAndAsOftenAsAdsComeIn) {
    Start();
    game->ShowFreeCredits();
    ViewNode* reward = Find("RewardButton");

    Click(reward);  // nothing loaded yet
    EXPECT_EQ(audio.played, (std::vector<std::string>{kButton}));
    EXPECT_EQ(TopDialogTitle(), "Ads Not Ready");
    ViewNode* body = TopDialog()->FindChild("Popup")->FindChild("Body");
    EXPECT_EQ(body->GetComponent<TextView>()->text,
              "Video Ad is not ready to show. Please try again later.");
    EXPECT_EQ(TopDialog()->FindChild("Popup")->FindChild("Icon"), nullptr);
    Answer("Ok");
    EXPECT_FALSE(game->freeCreditsView().IsAdWatched());
    // Each opening asks both networks for its own rewarded ad.
    ASSERT_NE(reward->GetComponent<velmora::RewardedAdsScript>(), nullptr);
    // Nothing has been answered yet, so a size of 1 means one request to each network for this
    // opening.
    ASSERT_EQ(ads.rewardedLoads.size(), 1u);
    ASSERT_EQ(video.loads.size(), 1u);

    int64_t credit = game->Credit();
    // An ad that fails on screen earns nothing.
    auto ad = ReadyReward();
    Click(reward);
    EXPECT_EQ(ad->shows, 1);
    // The ad was shown but its earned callback is never called, so no reward may be marked as
    // watched.
    ad->OnAdFullScreenContentFailed(velmora::ads::AdError{});
    Step();
    EXPECT_EQ(TopDialogTitle(), "No Reward") << "the player is told why nothing came";
    Answer("Ok");
    EXPECT_EQ(TopDialog(), nullptr);
    EXPECT_FALSE(game->freeCreditsView().IsAdWatched());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Works only if a new load is waiting. The first round relies on the request made after
        // the failed ad, the second on the one made when the first round's ad closed.
        ad = ReadyReward();
        Click(reward);
        ASSERT_TRUE(ad->earned);
        // Earned comes before closed, and the dialog is looked for only after both and a frame.
        ad->earned(velmora::ads::Reward{});
        ad->OnAdFullScreenContentClosed();  // asks for the next one
        Step();
        EXPECT_TRUE(game->freeCreditsView().IsAdWatched());
        EXPECT_EQ(TopDialogTitle(), "Get Reward!");
        EXPECT_EQ(
            TopDialog()->FindChild("Popup")->FindChild("Body")->GetComponent<TextView>()->text,
            "You earned 30 credits.");
        EXPECT_EQ(SpritePath(TopDialog()->FindChild("Popup")->FindChild("Icon")),
                  "Images/icon_cherry");
        EXPECT_EQ(game->Credit(), credit);  // not before COLLECT
        audio.played.clear(), prefs.writes.clear(), notes.calls.clear();
        Answer("Ok");
        credit += 30;
        EXPECT_EQ(game->Credit(), credit);
        EXPECT_EQ(prefs.GetLong("Credit", 0), credit);
        // Unlike the timed bonuses, a video reward has no waiting time to store, so the credit is
        // the only write.
        EXPECT_EQ(prefs.writes, (std::vector<std::string>{"Credit"}));  // no time stamp
        EXPECT_TRUE(notes.calls.empty());                               // no notice
        EXPECT_EQ(game->CreditNumber()->_current, credit);
        EXPECT_EQ(PopupCounter()->_number, credit);
        EXPECT_EQ(audio.played[0], kButton);
        Step(8);
        EXPECT_NE(std::find(audio.played.begin(), audio.played.end(), kCreditLater),
                  audio.played.end());
    }

    // Closing after a reward shows no interstitial: the close runs straight on.
    ReadyInterstitial();
    CloseQuietly();
    // An interstitial was filled just before, so zero shows means it was passed over and not that
    // none was ready.
    EXPECT_EQ(InterstitialsShown(), 0);
    EXPECT_FALSE(game->freeCreditsView().IsFreeView());
}

// Holds the close half done while an interstitial is on screen. The popup is gone, but the view
// stays with its Loading text and still counts as open, so further taps and openings must do
// nothing until the ad reports that it closed.
TEST_F(FreeCredits, CloseWaitsForTheInterstitialAndNothingOpensMeanwhile) {
    Start();
    game->ShowFreeCredits();
    game->ShowFreeCredits();
    EXPECT_EQ(Count("FreeCredits"), 1);
    ReadyInterstitial();
    Click(Find("Close"));
    // Goes round the Popup helper, which returns null for a popup the first tap has already marked
    // destroyed.
    Click(View()->FindChild("Popup")->FindChild("Close"));  // a second tap before the frame ends
    Step();
    EXPECT_EQ(InterstitialsShown(), 1);
    // A single click sound shows that the second tap was ignored.
    EXPECT_EQ(audio.played, (std::vector<std::string>{kButton}));
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Popup(), nullptr);
    ASSERT_EQ(View()->ChildCount(), 1u);
    EXPECT_EQ(View()->Child(0)->Name(), "Loading");
    EXPECT_TRUE(game->freeCreditsView().IsFreeView());
    game->ShowFreeCredits();
    Step();
    EXPECT_EQ(Count("FreeCredits"), 1);
    EXPECT_EQ(Popup(), nullptr);

    // Queued before the ad's close event, because the rest of the close, with its draws, runs from
    // that callback.
    random.next = {99, 99};
    interstitial->OnAdFullScreenContentClosed();
    // The flag drops inside the callback; the view node itself is only checked after the next
    // frame.
    EXPECT_FALSE(game->freeCreditsView().IsFreeView());
    Step();
    EXPECT_EQ(Count("FreeCredits"), 0);
    game->ShowFreeCredits();
    EXPECT_EQ(Count("FreeCredits"), 1);
}

// Each row fixes the state and the draws, then checks which ranges were asked for and which
// dialogs came up. The alarm needs a draw of at most 32, no notification permission and at least
// one bonus still waiting. The review needs a draw of at most 4, more than 50 spins and no earlier
// review.
TEST_F(FreeCredits, CloseAsksForNotificationsAndAReviewOnTheirDraws) {
    struct Case {
        const char* name;
        bool hourly, daily, permitted, reviewed;
        int playCount;
        // Values handed out in the order the close asks for them. With both bonuses available the
        // alarm draw is skipped, so the first value goes to the review.
        std::vector<int> draws;
        // The ranges expected, one pair for each draw. A draw is made even when its dialog is
        // ruled out: the permitted row draws 0 for the alarm and still shows none.
        std::vector<std::pair<int, int>> asked;
        bool alarm, review;
    } cases[] = {
        {"alarm on 32", false, false, false, false, 0, {32, 99}, {{0, 99}, {0, 99}}, true, false},
        {"no alarm on 33",
         false,
         true,
         false,
         false,
         0,
         {33, 99},
         {{0, 99}, {0, 99}},
         false,
         false},
        {"permitted", true, false, true, false, 0, {0, 99}, {{0, 99}, {0, 99}}, false, false},
        {"both available: no draw", true, true, false, false, 0, {99}, {{0, 99}}, false, false},
        {"both dialogs", false, false, false, false, 51, {0, 4}, {{0, 99}, {0, 99}}, true, true},
        {"review on 4", true, true, false, false, 51, {4}, {{0, 99}}, false, true},
        {"review not on 5", true, true, false, false, 51, {5}, {{0, 99}}, false, false},
        {"not while 50 spins", true, true, false, false, 50, {0}, {{0, 99}}, false, false},
        {"not after reviewing", true, true, false, true, 500, {0}, {{0, 99}}, false, false},
    };
    Start();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        game->ShowFreeCredits();
        // Set after the opening, which works the flags out again from the clock and would
        // overwrite them.
        velmora::SetBonuses(*game, {.isHourly = c.hourly, .isDaily = c.daily});
        notes.granted = c.permitted;
        velmora::SetMachine(*game, {.play_count = c.playCount, .isReview = c.reviewed});
        random.next.assign(c.draws.begin(), c.draws.end());
        random.asked.clear();
        settings.done.clear();
        Click(Find("Close"));
        // Checked before any frame runs: no interstitial has been filled here, so the close goes
        // straight on and makes its draws within the click.
        EXPECT_EQ(random.asked, c.asked);
        Step();
        EXPECT_EQ(View(), nullptr);
        EXPECT_FALSE(game->freeCreditsView().IsFreeView());
        std::vector<std::string> titles;
        // Reads the dialogs from the top down, so each title goes in at the front and the list
        // ends in the order they were opened. The loop ends because every pass answers, and so
        // removes, the top dialog.
        while (TopDialog()) {
            titles.insert(titles.begin(), TopDialogTitle());
            if (TopDialogTitle() == "Free Credits Alarm") {
                ViewNode* body = TopDialog()->FindChild("Popup")->FindChild("Body");
                EXPECT_EQ(body->GetComponent<TextView>()->text,
                          "You can get notified when the next Free Credits are available.");
                EXPECT_EQ(SpritePath(TopDialog()->FindChild("Popup")->FindChild("Icon")),
                          "Images/icon_alarm");
                // Accepting the alarm has to lead to the system's notification settings, which the
                // fake records.
                Answer("Confirm");  // TURN ON
                EXPECT_TRUE(SettingsOpened());
            } else {
                Answer("Cancel");
            }
        }
        std::vector<std::string> want;
        if (c.alarm) want.push_back("Free Credits Alarm");
        if (c.review) want.push_back("Enjoying VELMORA?");
        EXPECT_EQ(titles, want);
    }
}

// A grant while a win still counts up: the display jumps to the total, the spin ends once.
TEST_F(FreeCredits, AGrantDuringAWinsCountUpEndsTheSpinOnceAndPaysNothingTwice) {
    Start();
    velmora::SetBonuses(*game, {.isHourly = true});
    // the spin's end asks for a review: one prompt means one end
    velmora::SetMachine(*game, {.win = 500, .play_count = 29, .isSpinning = true});
    game->UpdateResult();  // 300 + 500, counting up
    // Half a second in, the count is still under way; the two checks below make sure that the
    // grant really lands in the middle of it.
    Step(30);
    ASSERT_TRUE(game->CreditNumber()->IsCounting());
    ASSERT_TRUE(game->IsSpinning());

    // One second past the hourly time of 600 s, so the opening finds the bonus ready to collect.
    clock.Set(start + 601s);
    game->ShowFreeCredits();
    Click(Find("HourlyButton"));
    // The win is already in the credit although the display has not caught up: 300 + 500 + 50 =
    // 850.
    EXPECT_EQ(game->Credit(), 850);
    EXPECT_EQ(prefs.GetLong("Credit", 0), 850);
    EXPECT_EQ(game->CreditNumber()->_current, 850);
    EXPECT_FALSE(game->CreditNumber()->IsCounting());
    EXPECT_FALSE(game->IsSpinning());
    // Ten seconds of frames give a leftover count-up the time to finish and end the spin again,
    // which would pay or prompt twice.
    Step(600);
    EXPECT_EQ(game->Credit(), 850);
    EXPECT_EQ(game->CreditNumber()->_current, 850);
    EXPECT_EQ(Count("Confirm"), 1);
    EXPECT_EQ(TopDialogTitle(), "Enjoying VELMORA?");
    Answer("Cancel");
    CloseQuietly();
    // The spin button works again.
    game->StartSpin();
    EXPECT_TRUE(game->IsSpinning());
    // The new spin takes its stake of 1 from the 850.
    EXPECT_EQ(game->Credit(), 849);
}
