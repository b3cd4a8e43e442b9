// The info view: the settings button's popup with the game-services screens, the review and
// more-games links, the version, the privacy options when they apply and the notification settings.
#include "InfoView.h"

#include <memory>

#include "Dialogs.h"
#include "Game.h"
#include "GoogleMobileAdsScript.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Random.h"
#include "platform/web/UrlOpener.h"

namespace velmora {

using engine::ImageType;
using engine::TextAnchor;
using namespace colors;

namespace {

ViewNode* Caption(ViewNode* popup, const char* name, const char* text, Color color, Vec2 at) {
    return Place(popup,
                 Game::CreateLabel(name, Game::COMMON_FONT, text, 30, color, Vec2{500, 100},
                                   TextAnchor::MiddleCenter, 1),
                 at);
}

void ButtonLabel(ViewNode* button, const char* name, const char* text, int size, Vec2 box,
                 Vec2 at) {
    ViewNode* label = Place(button,
                            Game::CreateLabel(name, Game::COMMON_FONT, text, size, kWhite, box,
                                              TextAnchor::MiddleCenter, 1),
                            at);
    label->AddComponent<engine::Outline>()->effectColor = kBlack;
}

// What the handlers of one opening share.
struct InfoRecord {
    NodeRef view, popup;
    bool closing = false;
};
}  // namespace

void InfoView::ShowInfo() {
    Game& g = game_;
    if (isInfoView || !g._canvas) return;
    auto record = std::make_shared<InfoRecord>();
    Vec2 centre = g.PopupCentre();

    // The dim layer takes every tap that misses the popup's buttons.
    ViewNode* view = Place(
        g._canvas,
        Game::CreateImage("InfoView", "", g.WinSize(), Color{0, 0, 0, 0.5f}, ImageType::Sliced),
        {0, 0});
    record->view = view;
    Place(view,
          Game::CreateLabel("Loading", Game::COMMON_FONT, "Loading...", 45, kWhite, Vec2{400, 100},
                            TextAnchor::MiddleCenter, 1),
          centre);
    ViewNode* popup = Place(
        view,
        Game::CreateImage("Popup", "Images/popup_empty", {540, 800}, kWhite, ImageType::Sliced),
        centre);
    record->popup = popup;

    auto close = [this, record] {
        if (record->closing) return;
        record->closing = true;
        game_.PlaySound(game_.buttonSound, 0);
        if (ViewNode* p = record->popup.Get()) p->Destroy();
        // The dim layer and its "Loading..." stay on screen while an ad runs.
        game_.ShowInterstitial([this, record] {
            if (ViewNode* v = record->view.Get()) v->Destroy();
            int r = engine::Random::Shared().Range(0, 99);
            game_.dialogs().ShowReviewAlert(
                game_.dialogs().WantsReviewOnClose(r, game_.PlayCount()));
            isInfoView = false;
        });
    };
    Place(popup, Game::CreateButton("Close", "Images/bt_close", {0, 0}, close, "", ""), {263, 393});

    Caption(popup, "Achievement", "Check your Achievements!", kIvory, {0, 325});
    ViewNode* achievements = Place(popup,
                                   Game::CreateButton(
                                       "AchievementButton", "Images/bt_blue", {0, 0},
                                       [this] { game_.OnAchievement(); }, "", ""),
                                   {0, 260});
    ButtonLabel(achievements, "", "Achievements", 35, {400, 100}, {0, 0});

    Caption(popup, "Leaderboard", "Check your Total Wins and Rank!", kIvory, {0, 165});
    ViewNode* leaderboard = Place(popup,
                                  Game::CreateButton(
                                      "LeaderboardButton", "Images/bt_blue", {0, 0},
                                      [this] { game_.OnLeaderBoard(); }, "", ""),
                                  {0, 100});
    ButtonLabel(leaderboard, "", "Leaderboard", 35, {400, 100}, {0, 0});

    Caption(popup, "Review", "Are your enjoying 'VELMORA'? Please rate 'VELMORA'!", kIvory,
            {0, -15});
    for (float x : {100.f, 50.f, 0.f, -50.f, -100.f})
        Place(popup, Game::CreateImage("Star", "Images/star", {0, 0}, kWhite, ImageType::Sliced),
              {x, -90});
    ViewNode* review = Place(popup,
                             Game::CreateButton(
                                 "ReviewButton", "Images/bt_green", {0, 0},
                                 [this] { game_.dialogs().OnReview(); }, "", ""),
                             {0, -160});
    ButtonLabel(review, "", "Write Review", 35, {400, 100}, {0, 0});

    Caption(popup, "MoreGames", "Check another exciting games!", kIvory, {0, -250});
    ViewNode* moreGames = Place(popup,
                                Game::CreateButton(
                                    "MoreGamesButton", "Images/bt_green", {0, 0},
                                    [this] {
                                        game_.PlaySound(game_.buttonSound, 0);
                                        if (UrlOpener* opener = game_.Platform().urlOpener)
                                            opener->Open(Game::DEVELOPER_URL);
                                    },
                                    "", ""),
                                {0, -315});
    ButtonLabel(moreGames, "MoreGames Label", "More Games", 35, {400, 100}, {0, 0});

    ViewNode* version = Place(
        popup,
        Game::CreateLabel("Version", Game::COMMON_FONT, std::string("Ver ") + Game::PROJECT_VERSION,
                          25, Color{1, 1, 1, 0.75f}, Vec2{200, 50}, TextAnchor::MiddleRight, 1),
        {150, -370});
    version->AddComponent<engine::Outline>()->effectColor = Color{0, 0, 0, 0.5f};

    // The two small buttons are there only when they can do something.
    if (g._adMob && g._adMob->IsConsentFormAvailable()) {
        ViewNode* privacy = Place(popup,
                                  Game::CreateButton(
                                      "Privacy Options", "Images/bt_gray", {240, 50},
                                      [this] {
                                          game_.PlaySound(game_.buttonSound, 0);
                                          if (game_._adMob) game_._adMob->ShowPrivacyOptionsForm();
                                      },
                                      "", ""),
                                  {140, -435});
        ButtonLabel(privacy, "Privacy Options Label", "Privacy Options", 30, {240, 50}, {0, 3});
    }
    // Built also once notifications are allowed: it is the only way back to turning them off.
    ViewNode* notifications = Place(popup,
                                    Game::CreateButton(
                                        "Notifications", "Images/bt_gray", {240, 50},
                                        [this] {
                                            game_.PlaySound(game_.buttonSound, 0);
                                            game_.OpenNotificationSettings();
                                        },
                                        "", ""),
                                    {-135, -435});
    ButtonLabel(notifications, "Notifications Label", "Notifications", 30, {240, 50}, {0, 3});
    isInfoView = true;
}

}  // namespace velmora
