/*
 * Builds the game's modal dialogs on its canvas and decides when to ask for a review. ShowConfirm
 * and Alert both lay out their panel through BuildDialogPanel and keep the callback in a shared
 * record, which the buttons use to answer once and close. ShowAlert and ShowNotice go through
 * Alert, and the review question is a ShowConfirm whose yes answer is saved in the preferences.
 * LoadState reads that answer back, and the two Wants tests rely on it.
 */
#include "Dialogs.h"

#include <memory>

#include "PopupHost.h"
#include "platform/engine/Dialog.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/store/PreferenceStore.h"
#include "platform/web/UrlOpener.h"

namespace velmora {

using engine::ImageType;
using engine::TextAnchor;
using namespace colors;

namespace {
// A one-in-twenty draw of 0..99.
constexpr int kReviewOnCloseOdds = 4;
constexpr int32_t kReviewAfterSpins = 50;

// Held by shared_ptr because each button's closure is a copy: with a flag of their own, Cancel and
// Confirm could both answer the same dialog.
template <class Callback>
struct DialogRecord {
    NodeRef view;
    Callback callback;
    bool answered = false;
};

void AddButtonLabel(ViewNode* button, const std::string& name, const std::string& text) {
    ViewNode* label = Place(button,
                            PopupHost::CreateLabel(name, PopupHost::COMMON_FONT, text, 35, kWhite,
                                                   Vec2{200, 100}, TextAnchor::MiddleCenter, 1),
                            {0, 0});
    label->AddComponent<engine::Outline>()->effectColor = kBlack;
}

// Backdrop, panel, title, body and icon, shared by both dialogs; returns the panel.
ViewNode* BuildDialogPanel(PopupHost& game, NodeRef& view, const std::string& title,
                           const std::string& body, const std::string& icon, float iconBodyY) {
    ViewNode* backdrop = game._canvas->AddChild(PopupHost::CreateImage(
        "Confirm", "", game.WinSize(), Color{0, 0, 0, 0.5f}, ImageType::Sliced));
    engine::dialog::Dim(*backdrop->GetComponent<engine::ImageView>());
    // The caller gets the backdrop, the root of the dialog, so destroying it takes the panel and
    // its buttons along.
    view = backdrop;
    ViewNode* panel = Place(backdrop,
                            PopupHost::CreateImage("Popup", "Images/popup_empty", {540, 360},
                                                   kWhite, ImageType::Sliced),
                            game.PopupCentre());
    Place(panel,
          PopupHost::CreateLabel("Title", PopupHost::COMMON_FONT, title, 40, kYellow,
                                 Vec2{540, 100}, TextAnchor::MiddleCenter, 1),
          {0, 120});
    ViewNode* bodyNode =
        Place(panel,
              PopupHost::CreateLabel("Body", PopupHost::COMMON_FONT, body, 32, kIvory,
                                     Vec2{480, 200}, TextAnchor::MiddleCenter, 1),
              {0, 5});
    if (!icon.empty()) {
        // The icon sits at height 50, so the body moves from 5 down to iconBodyY to make room for
        // it.
        bodyNode->localPosition = {0, iconBodyY, 0};
        Place(panel, PopupHost::CreateImage("Icon", icon, {90, 90}, kWhite, ImageType::Sliced),
              {0, 50});
    }
    return panel;
}
}  // namespace

void Dialogs::ShowConfirm(const std::string& title, const std::string& body,
                          const std::string& cancel, const std::string& confirm,
                          std::function<void(bool)> callback, const std::string& icon) {
    // Without a canvas nothing is shown and the callback is not called, so a caller must not count
    // on an answer.
    if (!game_._canvas) return;
    auto record = std::make_shared<DialogRecord<std::function<void(bool)>>>();
    record->callback = std::move(callback);
    ViewNode* panel = BuildDialogPanel(game_, record->view, title, body, icon, -35);
    // The dialog lives until the frame ends; a second tap before then must not answer again.
    auto answer = [record](bool yes) {
        if (record->answered) return;
        // Set before the callback runs, so that a callback which leads back here cannot answer
        // twice. The view is destroyed after the callback, which therefore still finds the dialog
        // in place.
        record->answered = true;
        if (record->callback) record->callback(yes);
        if (ViewNode* v = record->view.Get()) v->Destroy();
    };
    ViewNode* no =
        Place(panel,
              PopupHost::CreateButton(
                  "Cancel", "Images/bt_gray", {220, 60}, [answer] { answer(false); }, "", ""),
              {-120, -120});
    AddButtonLabel(no, "", cancel);
    ViewNode* yes =
        Place(panel,
              PopupHost::CreateButton(
                  "Confirm", "Images/bt_blue_s", {220, 60}, [answer] { answer(true); }, "", ""),
              {120, -120});
    AddButtonLabel(yes, "", confirm);
    engine::dialog::FitFrame(*panel);
}

void Dialogs::ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                        std::function<void()> callback, const std::string& icon) {
    Alert(title, body, ok, std::move(callback), icon);
}

void Dialogs::ShowNotice(const std::string& title, const std::string& body) {
    // One notice at a time: a new one is dropped, not queued, while the last is up. A closed
    // notice may still resolve until the frame ends, hence the IsDestroyed test.
    if (ViewNode* shown = notice_.Get(); shown && !shown->IsDestroyed()) return;
    notice_ = Alert(title, body, engine::Tr("OK"), nullptr, "");
}

ViewNode* Dialogs::Alert(const std::string& title, const std::string& body, const std::string& ok,
                         std::function<void()> callback, const std::string& icon) {
    if (!game_._canvas) return nullptr;
    auto record = std::make_shared<DialogRecord<std::function<void()>>>();
    record->callback = std::move(callback);
    ViewNode* panel = BuildDialogPanel(game_, record->view, title, body, icon, -30);
    auto close = [record] {
        if (record->answered) return;
        record->answered = true;
        if (record->callback) record->callback();
        if (ViewNode* v = record->view.Get()) v->Destroy();
    };
    ViewNode* button =
        Place(panel, PopupHost::CreateButton("Ok", "Images/bt_blue_s", {220, 60}, close, "", ""),
              {0, -120});
    AddButtonLabel(button, "OkLabel", ok);
    engine::dialog::FitFrame(*panel);
    // The backdrop is returned so that ShowNotice can tell whether its dialog is still up.
    return record->view.Get();
}

void Dialogs::ShowReviewAlert(bool show) {
    if (!show) return;
    ShowConfirm(
        engine::Tr("Enjoying VELMORA?"),
        engine::Tr(
            "Please rate us or leave us a review!!\n<size=50><color=#ff9900>★★★★★</color></size>"),
        engine::Tr("Later"), engine::Tr("Rate Now"),
        [this](bool confirm) {
            // "Later" stores nothing, so the question can come again; a yes is saved before the
            // review page opens and ends the asking.
            if (!confirm) return;
            isReview = true;
            game_.Platform().prefs->SetString("isReview", "True");
            OnReview();
        },
        "");
}

void Dialogs::OnReview() {
    game_.PlaySound(game_.buttonSound, 0);
    if (UrlOpener* opener = game_.Platform().urlOpener) opener->Open(PopupHost::REVIEW_URL);
}

bool Dialogs::WantsReviewOnClose(int roll, int32_t playCount) const {
    // With roll in 0..99, the values 0 to 4 pass, five in a hundred. The count must exceed 50, so
    // 51 is the first that qualifies.
    return roll <= kReviewOnCloseOdds && !isReview && playCount > kReviewAfterSpins;
}

bool Dialogs::WantsReviewAfterSpin(int32_t playCount) const {
    // True once in every hundred spins until the player agrees: at a playCount of 29, 129, 229 and
    // so on.
    return !isReview && (playCount + 1) % 100 == 30;
}

void Dialogs::LoadState() {
    // Only "True" counts: anything else was never an answer.
    auto text = game_.Platform().prefs->Read("isReview");
    isReview = text && *text == "True";
}

}  // namespace velmora
