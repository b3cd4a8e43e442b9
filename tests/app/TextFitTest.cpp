// Every text box of every screen, in every language: the main screen, the free credits, the
// info view and its language list, the paytable and the last spins, the review dialog, and the
// local services' prompt, consent forms, sign-in, leaderboard, achievements and notification
// settings. Each text, at its box's font and size, fits its box (wrapped within the box's
// lines): a box that does not shrink keeps its size, one that does (best fit) keeps at least
// 80 % of the size its English text gets, and none spills over. A list row that cuts its text
// with an ellipsis is held only to the last rule.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "Assets/Scripts/GPGSIds.h"
#include "Assets/Scripts/GameFace.h"
#include "app/Scene.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextView.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/TextRaster.h"
#include "tests/platform/store/TempDir.h"

using namespace velmora;

namespace {

struct Box {
    std::string text;
    int fontSize;
    bool bestFit, ellipsis;
    sdl::TextFit fit;
};
// Screen, then the box's path from its root.
using Boxes = std::map<std::string, Box>;

class TextFitTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform_.Init()); }

    void Frames(app::Scene& s, int n) {
        for (int i = 0; i < n; ++i)
            s.loop.Step(1 / 60.f);
    }
    void Click(app::Scene& s, const char* path) {
        engine::ViewNode* n = s.loop.FindPath(path);
        ASSERT_NE(n, nullptr) << path;
        n->GetComponent<engine::ButtonView>()->Click();
    }

    void Measure(const std::string& screen, engine::ViewNode* node, const std::string& path,
                 Boxes& out) {
        if (!node || !node->ActiveInHierarchy()) return;
        std::string here = path + "/" + node->Name();
        if (auto* tv = node->GetComponent<engine::TextView>();
            tv && tv->enabled && !tv->text.empty() && node->size.x > 0 && node->size.y > 0) {
            float ppu = 1 / engine::Screen::Current().FitFactor();
            int w = int(std::lround(node->size.x * ppu)), h = int(std::lround(node->size.y * ppu));
            // Several unnamed boxes can share a path: the k-th keeps its number.
            std::string key = screen + ":" + here;
            while (out.count(key))
                key += "'";
            out[key] = {tv->text, tv->fontSize, tv->bestFit, tv->ellipsis,
                        sdl::FitText(fonts_, sdl::TextStyleFor(*tv, *node), w, h, ppu)};
        }
        for (size_t i = 0; i < node->ChildCount(); ++i)
            Measure(screen, node->Child(i), here, out);
    }
    void Take(app::Scene& s, const std::string& screen, Boxes& out) {
        Measure(screen, s.canvas, "", out);
        Measure(screen, s.loop.Overlay(), "", out);
    }

    // Walks a first start through every screen, measuring each.
    Boxes Walk(const std::string& language) {
        velmora::testing::TempDir data;
        app::Options o;
        o.headless = true;
        o.dataDir = data.path();
        o.resources = VELMORA_SOURCE_DIR "/resources";
        o.seed = 3;
        o.utc = "2026-12-23T20:00:00Z";
        o.language = language;
        o.sim = {{"consent.region", "eea"}, {"ads.latency", "0.2"}};
        app::ApplyScreen(o);
        // As in a window, the ads wait for the clicks below.
        o.headless = false;
        std::string error;
        auto scene = app::BuildScene(o, error);
        EXPECT_TRUE(scene) << error;
        Boxes out;
        if (!scene) return out;
        app::Scene& s = *scene;
        Frames(s, 3);
        Take(s, "prompt", out);
        Click(s, "_overlay/Notifications/PermissionPrompt/Panel/DenyButton");
        Frames(s, 40);
        Take(s, "consent", out);
        Click(s, "_overlay/Ads/Consent/Panel/ManageButton");
        Frames(s, 2);
        Take(s, "consent-options", out);
        Click(s, "_overlay/Ads/ConsentOptions/Panel/ConfirmButton");
        Frames(s, 30);
        Take(s, "main", out);

        s.game->ShowInfo();
        Frames(s, 30);
        Take(s, "info", out);
        Click(s, "_canvas/InfoView/Popup/Language");
        Frames(s, 2);
        Take(s, "language", out);
        Click(s, "_canvas/InfoView/LanguagePicker/Panel/Close");
        Frames(s, 2);
        s.notifications->ShowSettings();
        Frames(s, 2);
        Take(s, "notification-settings", out);
        Click(s, "_overlay/Notifications/NotificationSettings/Panel/Close");
        Frames(s, 2);
        s.gameServices->Authenticate(true, [](SignInStatus) {});
        Frames(s, 2);
        Take(s, "sign-in", out);
        Click(s, "_overlay/GameServices/SignIn/Panel/SignInButton");
        Frames(s, 3);
        s.gameServices->ReportScore(12340, GPGSIds::leaderboard_total_wins, [](bool) {});
        s.gameServices->ShowLeaderboard(GPGSIds::leaderboard_total_wins);
        Frames(s, 2);
        Take(s, "leaderboard", out);
        Click(s, "_overlay/GameServices/Leaderboard/Panel/Close");
        Frames(s, 2);
        s.game->OnAchievement();
        Frames(s, 2);
        Take(s, "achievements", out);
        Click(s, "_overlay/GameServices/Achievements/Panel/Close");
        Frames(s, 2);
        Click(s, "_canvas/InfoView/Popup/Close");
        Frames(s, 600);
        for (const char* ad : {"_overlay/Ads/Interstitial/Close", "_canvas/Confirm/Popup/Cancel"})
            if (engine::ViewNode* n = s.loop.FindPath(ad))
                n->GetComponent<engine::ButtonView>()->Click();
        Frames(s, 60);

        s.game->ShowFreeCredits();
        Frames(s, 30);
        Take(s, "free-credits", out);
        Click(s, "_canvas/FreeCredits/Popup/Close");
        Frames(s, 600);
        for (int k = 0; k < 3; ++k)
            for (const char* ad :
                 {"_overlay/Ads/Interstitial/Close", "_canvas/Confirm/Popup/Cancel"})
                if (engine::ViewNode* n = s.loop.FindPath(ad)) {
                    Take(s, ad[1] == 'c' ? "alarm" : "interstitial", out);
                    n->GetComponent<engine::ButtonView>()->Click();
                    Frames(s, 30);
                }

        s.game->ShowReviewAlert(true);
        Frames(s, 2);
        Take(s, "review", out);
        Click(s, "_canvas/Confirm/Popup/Cancel");
        Frames(s, 2);
        // The free-credits view's own alerts and its alarm question, in the dialogs they use.
        struct Dialog {
            const char *title, *body, *ok, *cancel;
        } dialogs[] = {
            {"Ads Not Ready", "Video Ad is not ready to show. Please try again later.", "OK",
             nullptr},
            {"Get Reward!", "You earned {0} credits.", "COLLECT", nullptr},
            {"Free Credits Alarm", "You can get notified when the next Free Credits are available.",
             "TURN ON", "CLOSE"},
            {"", "Your progress cannot be saved right now", "OK", nullptr},
        };
        for (const Dialog& d : dialogs) {
            std::string body = engine::Format(engine::Tr(d.body), {"30"});
            if (d.cancel)
                s.game->ShowConfirm(engine::Tr(d.title), body, engine::Tr(d.cancel),
                                    engine::Tr(d.ok), nullptr, "Images/icon_alarm");
            else
                s.game->ShowAlert(engine::Tr(d.title), body, engine::Tr(d.ok), nullptr,
                                  "Images/icon_cherry");
            Frames(s, 2);
            Take(s, std::string("dialog ") + d.ok, out);
            Click(s, d.cancel ? "_canvas/Confirm/Popup/Cancel" : "_canvas/Confirm/Popup/Ok");
            Frames(s, 2);
        }
        s.game->ShowPaytable(false);
        Frames(s, 30);
        Take(s, "paytable", out);
        s.game->ShowPaytable(true);
        Frames(s, 30);
        Take(s, "last-spins", out);
        return out;
    }

    sdl::SdlPlatform platform_{true};
    sdl::FontCache fonts_;
};

TEST_F(TextFitTest, EveryTextOfEveryScreenFitsItsBoxInEveryLanguage) {
    Boxes english = Walk("English");
    ASSERT_GT(english.size(), 100u) << "the walk missed screens";
    for (const engine::SpokenLanguage& l : engine::kSpokenLanguages) {
        SCOPED_TRACE(l.name);
        Boxes boxes = l.name == std::string("English") ? english : Walk(l.name);
        EXPECT_EQ(boxes.size(), english.size()) << "the screens differ from the English ones";
        std::ostringstream bad;
        int checked = 0;
        for (const auto& [key, b] : boxes) {
            ++checked;
            std::string why;
            if (!b.fit.fits) why = "spills over its box";
            // A list row keeps one size and cuts its text with an ellipsis, in English too.
            if (!b.bestFit && !b.ellipsis && b.fit.size < float(b.fontSize))
                why = "needs a smaller font";
            auto e = english.find(key);
            if (b.bestFit && e != english.end() && b.fit.size < 0.8f * e->second.fit.size)
                why = "shrinks below 80 % of the English size " +
                      std::to_string(int(e->second.fit.size));
            if (!why.empty())
                bad << "\n  " << key << " \"" << b.text << "\" at " << b.fit.size << " of "
                    << b.fontSize << ": " << why;
        }
        EXPECT_GT(checked, 100);
        EXPECT_EQ(bad.str(), "") << l.name;
    }
}

}  // namespace
