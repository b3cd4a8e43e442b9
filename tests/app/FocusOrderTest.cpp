#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Assets/Scripts/GameFace.h"
#include "platform/engine/ImageView.h"
#include "platform/engine/UtcClock.h"
#include "tests/app/SceneFixture.h"

using namespace velmora::app;

namespace {

struct FocusOrder : SceneFixture {
    FocusOrder() {
        sim["ads.fill"] = "0";  // no banner strip, no interstitial on closing a view
        sim["videoads.fill"] = "0";
        sim["gameservices.signin"] = "ask";
    }
    engine::Focus& Focus() { return scene->loop.focus; }
    // A button by its name, or by its sprite's file when it has none of its own.
    static std::string Label(const engine::ViewNode* n) {
        if (!n) return "-";
        if (n->Name() != engine::ViewNode::kDefaultName) return n->Name();
        auto* image = n->GetComponent<engine::ImageView>();
        std::string path = image && image->sprite ? image->sprite->path : "?";
        return path.substr(path.rfind('/') + 1);
    }
    std::string Order() {
        std::string out;
        for (engine::ViewNode* n : Focus().Order())
            out += (out.empty() ? "" : " ") + Label(n);
        return out;
    }
    std::string Focused() { return Label(Focus().Focused()); }
    // Tab round until the named button has the focus; false when it is not in the order.
    bool TabTo(const std::string& label) {
        OnKey(*scene, "Tab");
        for (size_t i = 0; i <= Focus().Order().size(); ++i) {
            if (Focused() == label) return true;
            OnKey(*scene, "Tab");
        }
        return false;
    }
};

}  // namespace

// Each view opened from the button that opens it (or from code, for the dialogs): the focus goes
// to its first button, Tab visits every button as drawn (rows from the top, left to right), and
// closing it gives the focus back to where it was.
TEST_F(FocusOrder, EveryViewTakesTheFocusInReadingOrderAndGivesItBack) {
    EXPECT_EQ(Order(), "Sound bt_setting Marquee bt_free bt_leader bt_betone bt_betmax bt_spin");
    OnKey(*scene, "Tab");
    EXPECT_EQ(Focused(), "bt_spin") << "the focus starts on SPIN";
    velmora::GameFace& game = *scene->game;
    struct Row {
        const char* view;
        const char* from;            // the button that opens it, focused first
        std::function<void()> open;  // or the code that does, with the focus on SPIN
        const char* order;
        const char* close = nullptr;  // the button that closes it; Escape when none
    } rows[] = {
        {"paytable", "Marquee", nullptr, "Close History"},
        {"free credits", "bt_free", nullptr, "Close RewardButton"},
        {"free credits, both bonuses due", "bt_free",
         [] { engine::UtcClock::Current().Advance(3700); },
         "Close HourlyButton DailyButton RewardButton"},
        {"info view", "bt_setting", nullptr,
         "Close AchievementButton LeaderboardButton ReviewButton MoreGamesButton Language "
         "Notifications"},
        {"sign-in prompt", "bt_leader", nullptr, "SignInButton CancelButton"},
        {"alert", "bt_spin", [&] { game.ShowAlert("Title", "Body", "OK", nullptr, ""); }, "Ok"},
        {"confirm", "bt_spin", [&] { game.ShowConfirm("Title", "Body", "No", "Yes", nullptr, ""); },
         "Cancel Confirm"},
        {"review request", "bt_spin", [&] { game.ShowReviewAlert(true); }, "Cancel Confirm",
         "Cancel"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.view);
        ASSERT_TRUE(TabTo(r.from));
        if (r.open) r.open();
        if (r.open && std::string(r.from) == "bt_spin")
            Frames(1);
        else
            OnKey(*scene, "Return"), Frames(3);
        EXPECT_EQ(Order(), r.order);
        EXPECT_EQ(Focused(), std::string(r.order).substr(0, std::string(r.order).find(' ')));
        if (r.close) {
            ASSERT_TRUE(TabTo(r.close));
            OnKey(*scene, "Return");
        } else {
            OnKey(*scene, "Escape");
        }
        Frames(3);
        EXPECT_EQ(Focused(), r.from) << "the focus comes back";
        EXPECT_EQ(Order(),
                  "Sound bt_setting Marquee bt_free bt_leader bt_betone bt_betmax bt_spin");
    }
}

// A dialog over a view: the focus goes to the dialog, then back to the view's button, then back
// to the main screen's.
TEST_F(FocusOrder, ADialogOverAViewGivesTheFocusBackToTheView) {
    ASSERT_TRUE(TabTo("bt_free"));
    OnKey(*scene, "Return");
    Frames(3);
    ASSERT_TRUE(TabTo("RewardButton"));
    OnKey(*scene, "Return");  // no video to show: the "Ads Not Ready" alert over the view
    Frames(3);
    EXPECT_EQ(Order(), "Ok");
    EXPECT_EQ(Focused(), "Ok");
    OnKey(*scene, "Return");
    Frames(3);
    EXPECT_EQ(Focused(), "RewardButton");
    OnKey(*scene, "Escape");
    Frames(3);
    EXPECT_EQ(Focused(), "bt_free");
}

// Views reached through another view or a prompt: each Escape closes the front one and gives the
// focus back to the button that opened it.
TEST_F(FocusOrder, ViewsOpenedFromViewsGiveTheFocusBackLevelByLevel) {
    struct Row {
        const char* view;
        std::vector<const char*> pressed;  // from the main screen
        const char* order;
        std::vector<const char*> back;  // the focus after each Escape
    } rows[] = {
        // LAST SPINS turns the paytable popup over in place: one view, one Escape.
        {"last spins", {"Marquee", "History"}, "Close Pays", {"Marquee"}},
        // Signed in from the prompt, which goes: the leaderboard gives the focus back to its
        // button.
        {"leaderboard", {"bt_leader", "SignInButton"}, "Close", {"bt_leader"}},
        {"achievements",
         {"bt_setting", "AchievementButton"},
         "Close",
         {"AchievementButton", "bt_setting"}},
        {"notification settings",
         {"bt_setting", "Notifications"},
         "Close AllowSwitch",
         {"Notifications", "bt_setting"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.view);
        for (const char* button : r.pressed) {
            ASSERT_TRUE(TabTo(button));
            OnKey(*scene, "Return");
            Frames(30);
        }
        EXPECT_EQ(Order(), r.order);
        for (const char* back : r.back) {
            OnKey(*scene, "Escape");
            Frames(30);
            EXPECT_EQ(Focused(), back);
        }
    }
}
