/*
 * Opens the info popup over a started game and checks its node tree, what its buttons do, how it
 * closes and how it changes language. The fixture looks nodes up in the canvas afresh on each call
 * and treats a destroyed one as absent, so a test can ask again after a Step without keeping old
 * pointers. Closing has two stages: the popup goes first, while the dim layer stays until the
 * interstitial reports that it has closed. With no ad loaded both stages run inside the click. The
 * end of closing makes one random draw, which helps decide whether a review prompt follows.
 */
#include <functional>

#include "Assets/Scripts/GoogleMobileAdsScript.h"
#include "Assets/Scripts/Utilities.h"
#include "Assets/Scripts/VideoAdsScript.h"
#include "FakeAds.h"
#include "FakeServicesGame.h"
#include "GameFixture.h"
#include "NotificationsFake.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextView.h"
#include "velmora/Settings.h"

using namespace testing_game;
using engine::ButtonView;
using engine::Color;
using engine::ImageType;
using engine::ImageView;
using engine::TextAnchor;
using engine::TextView;
using engine::Vec2;
using engine::Vec3;
using engine::ViewNode;
using velmora::GameFace;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kIvory{1, 1, 0.75f, 1};

}  // namespace

// The info view over a started game whose ad networks and notification service are fakes
// answered by hand.
class InfoView : public FakeServicesGame {
  protected:
    std::vector<std::string> calls;  // what the small buttons did

    void SetUp() override {
        StartGame(true);
        ads.FinishInits();
        // A form must be available before the view opens, or the Privacy Options button is not
        // built and the node table below would be one row short.
        ads.formAvailable = true;
        // Emptied last, so that sounds from starting the game are not counted by tests that expect
        // an exact list or none.
        audio.played.clear();
    }
    // An interstitial finished loading: the next close shows it.
    void ReadyAd() { interstitial = ads.FillInterstitial(); }
    // Gives 0 both when no interstitial was loaded and when one was loaded but never shown.
    int AdsShown() const { return interstitial ? interstitial->shows : 0; }
    // Clicks a popup button through its ButtonView, without any hit test, so it works whatever
    // lies on top. What the click did is read from the fakes: a form load beyond the count taken
    // beforehand becomes "privacy", and a last settings request of "start" becomes "settings". A
    // missing button fails the test, but the assertion returns from this helper alone, and the
    // caller runs on.
    void Click(const char* button) {
        size_t forms = ads.formLoads.size();
        settings.done.clear();
        ViewNode* b = Popup() ? Popup()->FindChild(button) : nullptr;
        ASSERT_NE(b, nullptr) << button;
        b->GetComponent<ButtonView>()->Click();
        if (ads.formLoads.size() > forms) calls.push_back("privacy");
        if (!settings.done.empty() && settings.done.back() == "start") calls.push_back("settings");
    }

    ViewNode* View() const {
        ViewNode* v = canvas->FindChild("InfoView");
        return v && !v->IsDestroyed() ? v : nullptr;
    }
    // Counts by walking the children, since a lookup by name gives one node at most and would hide
    // a second view opened by mistake.
    int ViewCount() const {
        int n = 0;
        for (size_t i = 0; i < canvas->ChildCount(); ++i)
            n += canvas->Child(i)->Name() == "InfoView" && !canvas->Child(i)->IsDestroyed();
        return n;
    }
    // Null in two situations: no view at all, or a view that is closing, whose popup is gone while
    // its dim layer remains.
    ViewNode* Popup() const {
        ViewNode* v = View();
        ViewNode* p = v ? v->FindChild("Popup") : nullptr;
        return p && !p->IsDestroyed() ? p : nullptr;
    }
    // Found by its place among the children of GameView, so a change in their order breaks the
    // tests that use it.
    ViewNode* SettingsButton() const { return canvas->FindChild("GameView")->Child(1); }
    // The prompt is known here by its node name, so any other live dialog called "Confirm" would
    // be counted too.
    int ReviewPrompts() const {
        int n = 0;
        for (size_t i = 0; i < canvas->ChildCount(); ++i)
            n += canvas->Child(i)->Name() == "Confirm" && !canvas->Child(i)->IsDestroyed();
        return n;
    }
};

// Checks the tree from the outside in: the dim layer, its two children, then each popup child
// against a table in child order. It relies on SetUp offering a consent form, and on notifications
// not yet being granted or the button showing regardless.
TEST_F(InfoView, NodesInTheirOrderWithContentSizeAndPlace) {
    game->ShowInfo();
    ViewNode* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, canvas->Child(canvas->ChildCount() - 1));
    EXPECT_EQ(view->size, game->WinSize());
    EXPECT_EQ(view->localPosition, (Vec3{0, 0, 0}));
    auto* dim = view->GetComponent<ImageView>();
    EXPECT_FALSE(dim->sprite);
    EXPECT_EQ(dim->color, engine::dialog::kDim);
    EXPECT_EQ(dim->type, ImageType::Sliced);
    // A banner takes its height off the bottom of the space, which moves the middle of what is
    // left up by half of that: a banner 100 high lifts the popup by 50.
    Vec3 centre{game->SafePosition().x, game->SafePosition().y + game->BannerHeight() * 0.5f, 0};
    ASSERT_EQ(view->ChildCount(), 2u);
    ViewNode* loading = view->Child(0);
    EXPECT_EQ(loading->Name(), "Loading");
    EXPECT_EQ(loading->GetComponent<TextView>()->text, "Loading...");
    EXPECT_EQ(loading->GetComponent<TextView>()->fontSize, 45);
    EXPECT_EQ(loading->size, (Vec2{400, 100}));
    EXPECT_EQ(loading->localPosition, centre);
    ViewNode* popup = view->Child(1);
    EXPECT_EQ(popup->Name(), "Popup");
    EXPECT_EQ(SpritePath(popup), "Images/popup_empty");
    // 540 x 800, grown round the close button and below the two small buttons.
    EXPECT_EQ(popup->size, (Vec2{646, 960}));
    // The popup stays centred after growing, and the places in the table are measured from its
    // middle. The small buttons at -435, 50 high, reach down to -460, still inside the half height
    // of 480.
    EXPECT_EQ(popup->localPosition, centre);

    // "" sprite: a label. Size {0, 0}: the sprite's own size.
    struct Node {
        const char* name;
        const char* content;  // sprite of an image or button, text of a label
        int fontSize;
        Color color;
        Vec2 size;
        Vec2 at;
        const char* label = nullptr;  // the button's label text
        int labelSize = 0;
    } nodes[] = {
        {"Close", "Images/bt_close", 0, kWhite, {}, {263, 393}},
        {"Achievement", "Check your Achievements!", 30, kIvory, {500, 60}, {0, 325}},
        {"AchievementButton", "Images/bt_blue", 0, kWhite, {}, {0, 260}, "Achievements", 35},
        {"Leaderboard", "Check your Total Wins and Rank!", 30, kIvory, {500, 60}, {0, 165}},
        {"LeaderboardButton", "Images/bt_blue", 0, kWhite, {}, {0, 100}, "Leaderboard", 35},
        {"Review",
         "Are you enjoying 'VELMORA'? Please rate 'VELMORA'!",
         30,
         kIvory,
         {500, 60},
         {0, -15}},
        {"Star", "Images/star", 0, kWhite, {}, {100, -90}},
        {"Star", "Images/star", 0, kWhite, {}, {50, -90}},
        {"Star", "Images/star", 0, kWhite, {}, {0, -90}},
        {"Star", "Images/star", 0, kWhite, {}, {-50, -90}},
        {"Star", "Images/star", 0, kWhite, {}, {-100, -90}},
        {"ReviewButton", "Images/bt_green", 0, kWhite, {}, {0, -160}, "Write Review", 35},
        {"MoreGames", "Check out our other exciting games!", 30, kIvory, {500, 60}, {0, -250}},
        {"MoreGamesButton", "Images/bt_green", 0, kWhite, {}, {0, -315}, "More Games", 35},
        {"Version", "Ver 1.3.2", 25, {1, 1, 1, 0.75f}, {200, 50}, {150, -370}},
        {"Language", "Images/bt_gray", 0, kWhite, {170, 50}, {-182, -435}, "English", 30},
        {"Privacy Options",
         "Images/bt_gray",
         0,
         kWhite,
         {170, 50},
         {0, -435},
         "Privacy Options",
         30},
        {"Notifications", "Images/bt_gray", 0, kWhite, {170, 50}, {182, -435}, "Notifications", 30},
    };
    // Asserted rather than expected, because the loop indexes the children by row. Matching by
    // index also tells the stars apart, which share one name.
    ASSERT_EQ(popup->ChildCount(), std::size(nodes));
    for (size_t i = 0; i < std::size(nodes); ++i) {
        const Node& want = nodes[i];
        const ViewNode* n = popup->Child(i);
        SCOPED_TRACE(std::to_string(i) + " " + want.name);
        EXPECT_EQ(n->Name(), want.name);
        EXPECT_EQ(n->localPosition, (Vec3{want.at.x, want.at.y, 0}));
        // A node with its own TextView is a label row and ends here; the rest are images, some of
        // them buttons with the text in a child node.
        if (auto* text = n->GetComponent<TextView>()) {
            EXPECT_EQ(text->text, want.content);
            EXPECT_EQ(text->fontSize, want.fontSize);
            EXPECT_EQ(text->color, want.color);
            EXPECT_EQ(text->font->path, GameFace::COMMON_FONT);
            EXPECT_EQ(text->lineSpacing, 1);
            EXPECT_EQ(n->size, want.size);
            // The std::string makes this compare characters; two bare const char pointers would
            // compare addresses.
            EXPECT_EQ(text->alignment, want.name == std::string("Version")
                                           ? TextAnchor::MiddleRight
                                           : TextAnchor::MiddleCenter);
            continue;
        }
        EXPECT_EQ(SpritePath(n), want.content);
        EXPECT_EQ(n->GetComponent<ImageView>()->color, want.color);
        if (want.size.x > 0) {
            EXPECT_EQ(n->size, want.size);
        } else {
            auto sprite = n->GetComponent<ImageView>()->sprite;
            ASSERT_TRUE(sprite);
            EXPECT_EQ(n->size, (Vec2{float(sprite->width), float(sprite->height)}));
        }
        auto* button = n->GetComponent<ButtonView>();
        EXPECT_EQ(button != nullptr, want.name != std::string("Star"));
        if (button) {
            EXPECT_FALSE(button->spriteState.pressedSprite);
            EXPECT_FALSE(button->spriteState.disabledSprite);
        }
        if (!want.label) {
            EXPECT_EQ(n->ChildCount(), 0u);
            continue;
        }
        ASSERT_EQ(n->ChildCount(), 1u);
        const ViewNode* label = n->Child(0);
        // The font size tells the two kinds of button apart: 30 for the row under the popup, 35
        // for the larger ones inside it.
        bool small = want.labelSize == 30;
        // Expected node names follow three patterns. "More Games" has a name of its own, a small
        // button adds " Label" to its node name, as in "Language Label", and the other large
        // buttons keep plain "Node".
        std::string named = want.label == std::string("More Games") ? "MoreGames Label"
                            : small ? std::string(want.name) + " Label"
                                    : "Node";
        EXPECT_EQ(label->Name(), named);
        EXPECT_EQ(label->localPosition, (Vec3{0, small ? 3.f : 0.f, 0}));
        EXPECT_EQ(label->size, small ? (Vec2{150, 44}) : (Vec2{400, 100}));
        auto* text = label->GetComponent<TextView>();
        EXPECT_EQ(text->text, want.label);
        EXPECT_EQ(text->fontSize, want.labelSize);
        EXPECT_EQ(text->color, kWhite);
        EXPECT_EQ(label->GetComponent<engine::Outline>()->effectColor, (Color{0, 0, 0, 1}));
    }
    auto* outline = popup->FindChild("Version")->GetComponent<engine::Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->effectColor, (Color{0, 0, 0, 0.5f}));
    EXPECT_TRUE(game->infoView().IsInfoView());
    EXPECT_TRUE(audio.played.empty());  // opening plays no sound
}

TEST_F(InfoView, SmallButtonsAreBuiltOnlyWhenUsefulAndStayWhileOpen) {
    struct Case {
        bool consentForm, permitted;
        bool privacy, notifications;
    } cases[] = {
        {true, false, true, true},
        {false, false, false, true},
        // Allowed notifications keep the button: it is the way back to turning them off.
        {true, true, true, true},
        {false, true, false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.consentForm) + std::to_string(c.permitted));
        // Both answers are set before ShowInfo, because the buttons are chosen at the moment of
        // opening.
        ads.formAvailable = c.consentForm;
        notes.granted = c.permitted;
        game->ShowInfo();
        ViewNode* privacy = Popup()->FindChild("Privacy Options");
        ViewNode* notifications = Popup()->FindChild("Notifications");
        EXPECT_EQ(privacy != nullptr, c.privacy);
        EXPECT_EQ(notifications != nullptr, c.notifications);
        // One row under the popup, centred: the language picker, then those that are there.
        std::vector<ViewNode*> row = {Popup()->FindChild("Language")};
        if (privacy) row.push_back(privacy);
        if (notifications) row.push_back(notifications);
        // Neighbours stand 182 apart and the row is centred on 0. Three buttons give (0 - 1) * 182
        // = -182, then 0 and 182; two give -91 and 91; the language button alone sits at 0.
        for (size_t k = 0; k < row.size(); ++k) {
            ASSERT_NE(row[k], nullptr);
            EXPECT_EQ(row[k]->localPosition,
                      (Vec3{(float(k) - float(row.size() - 1) / 2) * 182, -435, 0}));
        }
        // Granting the permission meanwhile leaves the button where it is.
        notes.granted = !notes.granted, ads.formAvailable = !ads.formAvailable;
        // Both answers have just been flipped, so a view that asked again during a frame would
        // gain or lose a button here.
        Step(2);
        EXPECT_EQ(Popup()->FindChild("Notifications") != nullptr, c.notifications);
        EXPECT_EQ(Popup()->FindChild("Privacy Options") != nullptr, c.privacy);
        // The view must be gone before the next case, since ShowInfo does nothing while one is
        // open. No ad is loaded, so one Step is enough.
        Click("Close");
        Step();
        ASSERT_EQ(View(), nullptr);
    }
}

TEST_F(InfoView, EveryButtonButCloseDoesItsWorkAndLeavesTheViewOpen) {
    const std::string shot = "shot:Sounds/button";
    struct Case {
        const char* button;
        std::vector<std::string> sounds, links, calls;
    } cases[] = {
        {"AchievementButton", {shot}, {}, {}},  // no game services here: only its sound
        {"LeaderboardButton", {shot}, {}, {}},
        {"ReviewButton", {shot}, {velmora::settings::kReviewUrl}, {}},
        {"MoreGamesButton", {shot}, {"market://search?q=pub:Quillmere"}, {}},
        {"Privacy Options", {shot}, {}, {"privacy"}},
        {"Notifications", {shot}, {}, {"settings"}},
    };
    // Opened once for the whole table, so each button has to leave the popup usable for the next
    // row.
    game->ShowInfo();
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        audio.played.clear(), opener.opened.clear(), calls.clear();
        Click(c.button);
        Step();
        EXPECT_EQ(audio.played, c.sounds);
        EXPECT_EQ(opener.opened, c.links);
        EXPECT_EQ(calls, c.calls);
        EXPECT_NE(Popup(), nullptr);
        EXPECT_TRUE(game->infoView().IsInfoView());
    }
}

TEST_F(InfoView, OpensOnceFromTheSettingsButtonAndNotAgainWhileClosing) {
    // Two taps on the settings button: one view.
    for (int i = 0; i < 2; ++i) {
        // Click goes straight to the button, past the dim layer that would stop a real tap, so the
        // second call tests that opening itself refuses a second view.
        SettingsButton()->GetComponent<ButtonView>()->Click();
        Step();
    }
    EXPECT_EQ(ViewCount(), 1);
    EXPECT_TRUE(audio.played.empty());

    // Loaded before the click, so that closing finds an ad and has to wait for it.
    ReadyAd();
    Click("Close");
    Step();
    EXPECT_EQ(audio.played, (std::vector<std::string>{"shot:Sounds/button"}));
    EXPECT_EQ(AdsShown(), 1);
    // Closing: the dim layer with its "Loading..." stays while the ad runs.
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Popup(), nullptr);
    ASSERT_EQ(View()->ChildCount(), 1u);
    EXPECT_EQ(View()->Child(0)->Name(), "Loading");
    EXPECT_TRUE(game->infoView().IsInfoView());
    // The view still counts as open while the ad runs, so this call must neither add a view nor
    // bring the popup back.
    game->ShowInfo();
    Step();
    EXPECT_EQ(ViewCount(), 1);
    EXPECT_EQ(Popup(), nullptr);

    // The ad's own callback finishes the closing. The open flag drops within this call, while the
    // node is checked after the next Step.
    interstitial->OnAdFullScreenContentClosed();
    EXPECT_FALSE(game->infoView().IsInfoView());
    Step();
    EXPECT_EQ(ViewCount(), 0);
    game->ShowInfo();
    EXPECT_EQ(ViewCount(), 1);
}

TEST_F(InfoView, WithNoAdReadyCloseRemovesTheWholeViewInTheSameCall) {
    game->ShowInfo();
    // Forgets earlier draws, so that what is left was asked for by Close.
    random.asked.clear();
    Click("Close");
    // The continuation ran inside the call: its draw is made and the view is closed.
    EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{0, 99}}));
    EXPECT_FALSE(game->infoView().IsInfoView());
    // An ad is loaded between the two taps so that a repeated close would give itself away, by
    // showing it or by making a second draw. The popup can still be found for the second click
    // because its removal takes effect with the next Step.
    ReadyAd();
    Click("Close");  // a second tap before the frame ends does nothing more
    EXPECT_EQ(AdsShown(), 0);
    EXPECT_EQ(random.asked.size(), 1u);
    Step();
    EXPECT_EQ(ViewCount(), 0);
}

// The rows sit on both sides of each limit: a draw of 4 prompts and 5 does not, 51 plays prompt
// and 50 do not. A player who has reviewed gets no prompt, even with a low draw and 5000 plays.
TEST_F(InfoView, ReviewPromptAfterCloseOnlyOnTheDrawForAnEngagedPlayerWhoHasNotReviewed) {
    struct Case {
        int draw, playCount;
        bool isReview, prompt;
    } cases[] = {
        {0, 51, false, true},    {4, 51, false, true},   {5, 51, false, false},
        {99, 500, false, false}, {4, 50, false, false},  {0, 10, false, false},
        {0, 51, true, false},    {4, 5000, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.draw) + " " + std::to_string(c.playCount) +
                     (c.isReview ? " reviewed" : ""));
        velmora::SetMachine(*game, {.play_count = c.playCount, .isReview = c.isReview});
        game->ShowInfo();
        random.next = {c.draw};
        random.asked.clear();
        Click("Close");
        // The draw is made in each case, even when the play count or an earlier review already
        // rules the prompt out.
        EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{0, 99}}));
        Step();
        EXPECT_EQ(ReviewPrompts(), c.prompt ? 1 : 0);
        // A prompt left standing would be counted again in the next row.
        if (ViewNode* prompt = canvas->FindChild("Confirm")) prompt->Destroy();
        Step();
    }
}

TEST_F(InfoView, TheDimLayerKeepsTapsFromTheGameBeneath) {
    game->ShowInfo();
    Step();
    ViewNode* spin = canvas->FindChild("GameView")->FindChild("Button Box")->Child(0);
    int64_t credit = game->Credit();
    // Sent through the frame loop at the spin button's position, unlike Click, so that the layers
    // above it get their chance to take the tap.
    loop.Tap(engine::FrameLoop::WorldCentre(*spin));
    Step();
    EXPECT_FALSE(game->IsSpinning());
    // A spin takes its bet from the credits, so an unchanged sum confirms that none was started.
    EXPECT_EQ(game->Credit(), credit);
}

// The language button opens a list of every language in its own words, the one in use marked;
// picking one keeps it in the store, rebuilds the view in it and relabels the main screen.
TEST_F(InfoView, TheLanguagePickerSwitchesStoresAndRelabels) {
    // The catalogue and the screen language are set outside the game object, so the test fixes
    // both at the start and puts them back to English at the end for the tests that follow.
    engine::UseCatalogue("en", engine::Resources::LocaleDir());
    engine::Screen::Current().language = "English";
    game->ShowInfo();
    Click("Language");
    Step();
    ViewNode* list = View()->FindChild("LanguagePicker");
    ASSERT_NE(list, nullptr);
    ViewNode* panel = list->FindChild("Panel");
    std::vector<std::string> names;
    // Buttons are found by the language's English name but show its own word for itself: the node
    // "German" reads "Deutsch".
    for (const engine::SpokenLanguage& l : engine::kSpokenLanguages) {
        ViewNode* b = panel->FindChild(l.name);
        ASSERT_NE(b, nullptr) << l.name;
        EXPECT_EQ(b->Child(0)->GetComponent<TextView>()->text, l.endonym);
        EXPECT_EQ(SpritePath(b),
                  l.name == std::string("English") ? "Images/bt_green" : "Images/bt_blue_s");
    }
    panel->FindChild("German")->GetComponent<ButtonView>()->Click();
    Step();
    // The store keeps the English name, the same form that Screen's language uses.
    EXPECT_EQ(prefs.Read("Language").value_or(""), "German");
    EXPECT_EQ(engine::Screen::Current().language, "German");
    // The view was replaced, so the list and panel pointers from before are not used again;
    // lookups go through Popup().
    EXPECT_EQ(ViewCount(), 1);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->FindChild("Achievement")->GetComponent<TextView>()->text,
              "Sieh dir deine Erfolge an!");
    EXPECT_EQ(Popup()->FindChild("Language")->Child(0)->GetComponent<TextView>()->text, "Deutsch");
    ViewNode* bet = canvas->FindChild("GameView")->FindChild("Stat Box")->FindChild("Bet");
    // The main screen was built before the change, so this shows that its existing labels are
    // updated too.
    EXPECT_EQ(bet->Child(2)->GetComponent<TextView>()->text, "EINSATZ");
    EXPECT_EQ(AdsShown(), 0) << "a change of language shows no ad";
    engine::UseCatalogue("en", engine::Resources::LocaleDir());
    engine::Screen::Current().language = "English";
}
