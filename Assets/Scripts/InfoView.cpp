// The info view: the settings button's popup with the game-services screens, the review and
// more-games links, the version, the privacy options when they apply and the notification settings.
#include "InfoView.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "GoogleMobileAdsScript.h"
#include "PopupHost.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/web/UrlOpener.h"

namespace velmora {

using engine::ImageType;
using engine::TextAnchor;
using namespace colors;

namespace {

// A language's name for itself; English for one the game cannot speak.
const char* Endonym(const std::string& name) {
    // Compares the engine's name of the language, not the endonym, with each entry's name.
    for (const engine::SpokenLanguage& l : engine::kSpokenLanguages)
        if (name == l.name) return l.endonym;
    // Relies on English being the first entry of kSpokenLanguages.
    return engine::kSpokenLanguages[0].endonym;
}

// Positions in the popup count from its centre with y upwards, so in the 540 by 800 frame the
// edges lie at x ±270 and y ±400.
ViewNode* Caption(ViewNode* popup, const char* name, const char* text, Color color, Vec2 at) {
    return Place(popup,
                 PopupHost::CreateLabel(name, PopupHost::COMMON_FONT, text, 30, color,
                                        Vec2{500, 60}, TextAnchor::MiddleCenter, 1),
                 at);
}

// The label becomes a child of the button, so `at` counts from the button's centre and the text
// moves with it when the row below the popup is laid out again.
void ButtonLabel(ViewNode* button, const char* name, const char* text, int size, Vec2 box,
                 Vec2 at) {
    ViewNode* label = Place(button,
                            PopupHost::CreateLabel(name, PopupHost::COMMON_FONT, text, size, kWhite,
                                                   box, TextAnchor::MiddleCenter, 1),
                            at);
    label->AddComponent<engine::Outline>()->effectColor = kBlack;
}

// What the handlers of one opening share.
struct InfoRecord {
    // References rather than plain pointers: the handlers run later, when either node may be gone,
    // so each use tests what Get() returns.
    NodeRef view, popup;
    // Set by the first tap on the close button and never reset; the next opening makes a record of
    // its own.
    bool closing = false;
};
}  // namespace

// Builds the whole view anew at each opening, so the texts, the version and the set of small
// buttons are those of that moment. The handlers share one InfoRecord, which lives as long as a
// handler still holds it.
void InfoView::ShowInfo() {
    PopupHost& g = game_;
    // One info view at a time: isInfoView stays true from the end of this method until the closing
    // ad's callback or a language choice clears it.
    if (isInfoView || !g._canvas) return;
    auto record = std::make_shared<InfoRecord>();
    Vec2 centre = g.PopupCentre();

    // The dim layer takes every tap that misses the popup's buttons.
    ViewNode* view = Place(g._canvas,
                           PopupHost::CreateImage("InfoView", "", g.WinSize(), Color{0, 0, 0, 0.5f},
                                                  ImageType::Sliced),
                           {0, 0});
    engine::dialog::Dim(*view->GetComponent<engine::ImageView>());
    record->view = view;
    Place(view,
          PopupHost::CreateLabel("Loading", PopupHost::COMMON_FONT, engine::Tr("Loading..."), 45,
                                 kWhite, Vec2{400, 100}, TextAnchor::MiddleCenter, 1),
          centre);
    ViewNode* popup = Place(view,
                            PopupHost::CreateImage("Popup", "Images/popup_empty", {540, 800},
                                                   kWhite, ImageType::Sliced),
                            centre);
    record->popup = popup;

    // Closing has two stages: the popup goes at once, while the view goes in the callback of
    // ShowInterstitial. Until that callback runs isInfoView is still true, so ShowInfo does
    // nothing meanwhile.
    auto close = [this, record] {
        // Without this, a second run of the handler would ask for another interstitial and bring
        // up the review alert twice.
        if (record->closing) return;
        record->closing = true;
        game_.PlaySound(game_.buttonSound, 0);
        if (ViewNode* p = record->popup.Get()) p->Destroy();
        // The dim layer and its "Loading..." stay on screen while an ad runs.
        game_.ShowInterstitial([this, record] {
            if (ViewNode* v = record->view.Get()) v->Destroy();
            // Both ends can be drawn, so r is one of 100 values, a percentage roll for
            // WantsReviewOnClose.
            int r = engine::Random::Shared().Range(0, 99);
            // Called at every close; the roll and the play count only decide the flag it is given.
            game_.dialogs().ShowReviewAlert(
                game_.dialogs().WantsReviewOnClose(r, game_.PlayCount()));
            // From here on ShowInfo can open the view again.
            isInfoView = false;
        });
    };
    // The popup's top right corner is at {270, 400}, so the button's centre sits 7 units inside it
    // on both axes and the button reaches past the frame.
    Place(popup, PopupHost::CreateButton("Close", "Images/bt_close", {0, 0}, close, "", ""),
          {263, 393});

    Caption(popup, "Achievement", engine::Tr("Check your Achievements!"), kIvory, {0, 325});
    ViewNode* achievements = Place(popup,
                                   PopupHost::CreateButton(
                                       "AchievementButton", "Images/bt_blue", {0, 0},
                                       [this] { game_.OnAchievement(); }, "", ""),
                                   {0, 260});
    ButtonLabel(achievements, "", engine::Tr("Achievements"), 35, {400, 100}, {0, 0});

    Caption(popup, "Leaderboard", engine::Tr("Check your Total Wins and Rank!"), kIvory, {0, 165});
    ViewNode* leaderboard = Place(popup,
                                  PopupHost::CreateButton(
                                      "LeaderboardButton", "Images/bt_blue", {0, 0},
                                      [this] { game_.OnLeaderBoard(); }, "", ""),
                                  {0, 100});
    ButtonLabel(leaderboard, "", engine::Tr("Leaderboard"), 35, {400, 100}, {0, 0});

    Caption(popup, "Review", engine::Tr("Are you enjoying 'VELMORA'? Please rate 'VELMORA'!"),
            kIvory, {0, -15});
    // Five stars, 50 apart and centred on the popup's middle.
    for (float x : {100.f, 50.f, 0.f, -50.f, -100.f})
        Place(popup,
              PopupHost::CreateImage("Star", "Images/star", {0, 0}, kWhite, ImageType::Sliced),
              {x, -90});
    ViewNode* review = Place(popup,
                             PopupHost::CreateButton(
                                 "ReviewButton", "Images/bt_green", {0, 0},
                                 [this] { game_.dialogs().OnReview(); }, "", ""),
                             {0, -160});
    ButtonLabel(review, "", engine::Tr("Write Review"), 35, {400, 100}, {0, 0});

    Caption(popup, "MoreGames", engine::Tr("Check out our other exciting games!"), kIvory,
            {0, -250});
    ViewNode* moreGames = Place(popup,
                                PopupHost::CreateButton(
                                    "MoreGamesButton", "Images/bt_green", {0, 0},
                                    [this] {
                                        game_.PlaySound(game_.buttonSound, 0);
                                        // The platform may have no opener; the tap then only makes
                                        // its sound.
                                        if (UrlOpener* opener = game_.Platform().urlOpener)
                                            opener->Open(PopupHost::DEVELOPER_URL);
                                    },
                                    "", ""),
                                {0, -315});
    ButtonLabel(moreGames, "MoreGames Label", engine::Tr("More Games"), 35, {400, 100}, {0, 0});

    ViewNode* version =
        Place(popup,
              PopupHost::CreateLabel(
                  "Version", PopupHost::COMMON_FONT,
                  engine::Format(engine::Tr("Ver {0}"), {PopupHost::PROJECT_VERSION}), 25,
                  Color{1, 1, 1, 0.75f}, Vec2{200, 50}, TextAnchor::MiddleRight, 1),
              {150, -370});
    version->AddComponent<engine::Outline>()->effectColor = Color{0, 0, 0, 0.5f};

    // Below the popup, a row of small buttons: the language picker, then the privacy options and
    // the notification settings, each there only when it can do something.
    std::vector<ViewNode*> row;
    // The x given here and to the two buttons below is provisional: the loop after them sets the
    // final places once it is known how many buttons there are. ShowLanguagePicker plays the
    // button sound itself, so this handler does not.
    row.push_back(Place(popup,
                        PopupHost::CreateButton(
                            "Language", "Images/bt_gray", {170, 50},
                            [this, record] { ShowLanguagePicker(record->view); }, "", ""),
                        {0, -435}));
    // The button shows the current language by its own name, so a player who cannot read the rest
    // of the view can still find it.
    ButtonLabel(row.back(), "Language Label", Endonym(engine::Screen::Current().language), 30,
                {150, 44}, {0, 3});
    // Asked once per opening: a consent form that becomes available while the view is up gets its
    // button at the next opening.
    if (g._adMob && g._adMob->IsConsentFormAvailable()) {
        ViewNode* privacy = Place(popup,
                                  PopupHost::CreateButton(
                                      "Privacy Options", "Images/bt_gray", {170, 50},
                                      [this] {
                                          game_.PlaySound(game_.buttonSound, 0);
                                          // The handler reads the field afresh at the tap, so it
                                          // is tested again.
                                          if (game_._adMob) game_._adMob->ShowPrivacyOptionsForm();
                                      },
                                      "", ""),
                                  {140, -435});
        ButtonLabel(privacy, "Privacy Options Label", engine::Tr("Privacy Options"), 30, {150, 44},
                    {0, 3});
        row.push_back(privacy);
    }
    // Built also once notifications are allowed: it is the only way back to turning them off.
    ViewNode* notifications = Place(popup,
                                    PopupHost::CreateButton(
                                        "Notifications", "Images/bt_gray", {170, 50},
                                        [this] {
                                            game_.PlaySound(game_.buttonSound, 0);
                                            game_.OpenNotificationSettings();
                                        },
                                        "", ""),
                                    {-135, -435});
    ButtonLabel(notifications, "Notifications Label", engine::Tr("Notifications"), 30, {150, 44},
                {0, 3});
    row.push_back(notifications);
    // Centres the row whatever its length. Three buttons get x -182, 0 and 182, two get -91 and
    // 91; at 170 wide and a step of 182 the gap is 12. It has to come before FitFrame, which is to
    // take in the small buttons where they finally stand.
    for (size_t i = 0; i < row.size(); ++i)
        row[i]->localPosition = {(float(i) - float(row.size() - 1) / 2) * 182, -435, 0};
    // The frame reaches round the close button and below the small buttons.
    engine::dialog::FitFrame(*popup);
    engine::dialog::FitRoom(*popup, g.PopupRoom(), g.PopupCentre());
    isInfoView = true;
}

// Adds the picker as a child of the info view under the name LanguagePicker. The guard here and
// the picker's close button both find it by that name, so the three must stay the same.
void InfoView::ShowLanguagePicker(NodeRef viewRef) {
    ViewNode* view = viewRef.Get();
    // Does nothing when the view is gone or the list is already open, so a second tap cannot stack
    // another list.
    if (!view || view->FindChild("LanguagePicker")) return;
    game_.PlaySound(game_.buttonSound, 0);
    // Over the info view, and like it, every tap that misses the list lands on the dim layer.
    ViewNode* picker = Place(view,
                             PopupHost::CreateImage("LanguagePicker", "", game_.WinSize(),
                                                    Color{0, 0, 0, 0.5f}, ImageType::Sliced),
                             {0, 0});
    engine::dialog::Dim(*picker->GetComponent<engine::ImageView>());
    // The title, then a button a step, the last one the frame's margin above its bottom edge.
    constexpr float kStep = 78, kFirst = 140, kHalfButton = 33;
    // Panel and buttons follow the table, so a language added to kSpokenLanguages gets its row
    // without a change here.
    const float rows = float(std::size(engine::kSpokenLanguages));
    // With five languages this is 140 + 78 * 4 + 33 = 485, plus the margin: down to the first
    // button's centre, on to the last one's, then to its lower edge.
    const float height = kFirst + kStep * (rows - 1) + kHalfButton + engine::dialog::kMargin;
    ViewNode* panel = Place(picker,
                            PopupHost::CreateImage("Panel", "Images/popup_empty", {460, height},
                                                   kWhite, ImageType::Sliced),
                            game_.PopupCentre());
    float top = height / 2;
    ViewNode* title =
        Place(panel,
              PopupHost::CreateLabel("Title", PopupHost::COMMON_FONT, engine::Tr("Language"), 40,
                                     kYellow, Vec2{360, 60}, TextAnchor::MiddleCenter, 1),
              {0, top - 60});
    title->AddComponent<engine::Outline>()->effectColor = kBlack;
    // The title's box ends 90 below the panel's top edge and the first button, 33 either side of
    // its centre, begins at 107, which leaves 17 between them.
    float y = top - kFirst;
    for (const engine::SpokenLanguage& l : engine::kSpokenLanguages) {
        // The language in use gets the green button. It can still be tapped and then rebuilds the
        // view like the others.
        bool current = engine::Screen::Current().language == l.name;
        // A copy for the handler, which runs long after this loop has moved on.
        std::string name = l.name;
        ViewNode* button = Place(
            panel,
            PopupHost::CreateButton(
                name, current ? "Images/bt_green" : "Images/bt_blue_s", {340, 2 * kHalfButton},
                [this, name, viewRef] {
                    game_.PlaySound(game_.buttonSound, 0);
                    // Has to come before ShowInfo, whose texts are looked up as the view is built.
                    game_.UseLanguage(name);
                    // The view is built again in the new words, without an ad between.
                    if (ViewNode* v = viewRef.Get()) v->Destroy();
                    // ShowInfo returns at once while this is true, so it must be cleared first.
                    isInfoView = false;
                    ShowInfo();
                },
                "", ""),
            {0, y});
        ButtonLabel(button, "Label", l.endonym, 30, {300, 50}, {0, 3});
        y -= kStep;
    }
    Place(panel,
          PopupHost::CreateButton(
              "Close", "Images/bt_close", {0, 0},
              [this, viewRef] {
                  game_.PlaySound(game_.buttonSound, 0);
                  // Removes the list alone; the info view stays up and isInfoView stays true.
                  if (ViewNode* v = viewRef.Get())
                      if (ViewNode* p = v->FindChild("LanguagePicker")) p->Destroy();
              },
              "", ""),
          {200, top - 30});
    // Run last, when the title, the language buttons and the close button are all in the panel.
    engine::dialog::FitFrame(*panel);
    engine::dialog::FitRoom(*panel, game_.PopupRoom(), game_.PopupCentre());
}

}  // namespace velmora
