// The two modal dialogs, built on demand over everything else, and the review request on top.
#include "Game.h"
#include "platform/engine/Outline.h"
#include "platform/store/PreferenceStore.h"
#include "platform/web/UrlOpener.h"

namespace velmora {

using engine::ImageType;
using engine::TextAnchor;

namespace {
// Builds the confirm and alert dialogs on the game's canvas and carries the player's answer back
// to the caller. Both take backdrop, texts and icon from BuildDialogPanel and then add their own
// buttons, whose handlers share a DialogRecord with the view, the callback and the answered flag.
// ShowReviewAlert is a confirm dialog on top of that: agreeing stores the review flag and goes on
// to OnReview.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kYellow{1, 235 / 255.f, 4 / 255.f, 1};
constexpr Color kBlack{0, 0, 0, 1};

// The button handlers hold the record through shared_ptr, so it outlives the function that built
// the dialog. It is a template because a confirm callback takes a bool and an alert callback takes
// nothing.
template <class Callback>
struct DialogRecord {
    NodeRef view;
    Callback callback;
    bool answered = false;
};

// The parent takes ownership of the node; the returned pointer is only for further set-up. The
// position is relative to that parent.
ViewNode* Place(ViewNode* parent, std::unique_ptr<ViewNode> node, Vec2 at) {
    ViewNode* n = parent->AddChild(std::move(node));
    n->localPosition = {at.x, at.y, 0};
    return n;
}

void AddButtonLabel(ViewNode* button, const std::string& name, const std::string& text) {
    ViewNode* label = Place(button,
                            Game::CreateLabel(name, Game::COMMON_FONT, text, 35, kWhite,
                                              Vec2{200, 100}, TextAnchor::MiddleCenter, 1),
                            {0, 0});
    label->AddComponent<engine::Outline>()->effectColor = kBlack;
}
}  // namespace

// Backdrop, panel, title, body and icon, shared by both dialogs; returns the panel.
static ViewNode* BuildDialogPanel(Game& game, NodeRef& view, const std::string& title,
                                  const std::string& body, const std::string& icon,
                                  float iconBodyY) {
    ViewNode* backdrop = game._canvas->AddChild(
        Game::CreateImage("Confirm", "", game.WIN_SIZE, Color{0, 0, 0, 0.5f}, ImageType::Sliced));
    // The caller's record gets the backdrop, not the panel, so destroying the view removes the
    // whole dialog.
    view = backdrop;
    ViewNode* panel = Place(
        backdrop,
        Game::CreateImage("Popup", "Images/popup_empty", {540, 360}, kWhite, ImageType::Sliced),
        {game.SAFE_POSITION.x, game.SAFE_POSITION.y + game.BANNER_HEIGHT / 2});
    Place(panel,
          Game::CreateLabel("Title", Game::COMMON_FONT, title, 40, kYellow, Vec2{540, 100},
                            TextAnchor::MiddleCenter, 1),
          {0, 120});
    ViewNode* bodyNode =
        Place(panel,
              Game::CreateLabel("Body", Game::COMMON_FONT, body, 32, game.COLOR_IVORY,
                                Vec2{480, 200}, TextAnchor::MiddleCenter, 1),
              {0, 5});
    // With an icon at y 50 the body moves from 5 to iconBodyY, which is -35 for a confirm and -30
    // for an alert. Without one, iconBodyY has no effect.
    if (!icon.empty()) {
        bodyNode->localPosition = {0, iconBodyY, 0};
        Place(panel, Game::CreateImage("Icon", icon, {90, 90}, kWhite, ImageType::Sliced), {0, 50});
    }
    return panel;
}

void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& cancel,
                       const std::string& confirm, std::function<void(bool)> callback,
                       const std::string& icon) {
    // Without a canvas no dialog appears and the callback is never run, so callers get no answer.
    if (!_canvas) return;
    auto record = std::make_shared<DialogRecord<std::function<void(bool)>>>();
    record->callback = std::move(callback);
    ViewNode* panel = BuildDialogPanel(*this, record->view, title, body, icon, -35);
    // The dialog lives until the frame ends; a second tap before then must not answer again.
    auto answer = [record](bool yes) {
        if (record->answered) return;
        // Set before the callback runs, so a callback that leads back here cannot answer twice.
        // The view is destroyed after it, and only this dialog's own view, so a dialog the
        // callback opens stays.
        record->answered = true;
        if (record->callback) record->callback(yes);
        if (ViewNode* v = record->view.Get()) v->Destroy();
    };
    // Both buttons hold copies of answer, but the copies point to one record: a tap on either also
    // disarms the other.
    ViewNode* no =
        Place(panel,
              CreateButton(
                  "Cancel", "Images/bt_gray", {220, 60}, [answer] { answer(false); }, "", ""),
              {-120, -120});
    AddButtonLabel(no, "", cancel);
    ViewNode* yes =
        Place(panel,
              CreateButton(
                  "Confirm", "Images/bt_blue_s", {220, 60}, [answer] { answer(true); }, "", ""),
              {120, -120});
    AddButtonLabel(yes, "", confirm);
}

void Game::ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                     std::function<void()> callback, const std::string& icon) {
    if (!_canvas) return;
    auto record = std::make_shared<DialogRecord<std::function<void()>>>();
    record->callback = std::move(callback);
    ViewNode* panel = BuildDialogPanel(*this, record->view, title, body, icon, -30);
    // Works like answer in ShowConfirm, with a single button and no value to pass; an empty
    // callback just closes the alert.
    auto close = [record] {
        if (record->answered) return;
        record->answered = true;
        if (record->callback) record->callback();
        if (ViewNode* v = record->view.Get()) v->Destroy();
    };
    ViewNode* button =
        Place(panel, CreateButton("Ok", "Images/bt_blue_s", {220, 60}, close, "", ""), {0, -120});
    AddButtonLabel(button, "OkLabel", ok);
}

void Game::ShowReviewAlert(bool show) {
    // Passing false does nothing; it does not close a dialog already open.
    if (!show) return;
    ShowConfirm(
        "Enjoying Velmora?",
        "Please rate us or leave us a review!!\n<size=50><color=#ff9900>★★★★★</color></size>",
        "Later", "Rate Now",
        [this](bool confirm) {
            // "Later" stores nothing, so isReview keeps its value.
            if (!confirm) return;
            // The flag is set in memory and in the store before OnReview hands over to the review
            // page.
            isReview = true;
            platform_.prefs->SetString("isReview", "True");
            OnReview();
        },
        "");
}

void Game::OnReview() {
    PlaySound(buttonSound, 0);
    // Without an opener only the button sound is heard.
    if (platform_.urlOpener) platform_.urlOpener->Open(REVIEW_URL);
}

}  // namespace velmora
