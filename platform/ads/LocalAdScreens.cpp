// What the local network draws: full-screen house ads and the consent form, in the machine's
// deep red and gold so they read as part of the same game.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/Messages.h"
#include "platform/engine/OverlayWidgets.h"
#include "platform/engine/Resources.h"

namespace velmora::ads {

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using engine::ViewNode;
using namespace engine::overlay;
namespace dialog = engine::dialog;

constexpr Color kBlack{0.02f, 0.0f, 0.01f, 1};
constexpr Color kTrack{0.16f, 0.05f, 0.06f, 0.9f};

// Rounds up so that a count reaches 0 only when time is up: 4.2 shows "5". The 1e-6 keeps a
// rounding error just above 4 from showing as 5, and an overrun is held at 0.
std::string Seconds(double s) {
    return std::to_string(int(std::ceil(std::max(0.0, s) - 1e-6)));
}

}  // namespace

// Does nothing if the ad already carries the mark, so it may be called again for the same node.
void LocalAdNetwork::MarkNonPersonalized(ViewNode* ad, Vec2 at, float width) {
    if (!ad || ad->FindChild(kNonPersonalizedMark)) return;
    AddText(ad, kNonPersonalizedMark, engine::Tr("Non-personalised ad"), at, {width, 26}, 20,
            kCream, TextAnchor::MiddleLeft, true);
}

// Expects showing_ to be set and fills in the nodes that StepFullScreen later changes. When
// BeginScreen refuses, it leaves screen_ empty, which is how ShowFullScreen learns of the failure.
void LocalAdNetwork::BuildFullScreen(FullScreenKind kind, const Creative& creative) {
    bool video = kind == FullScreenKind::Video;
    ViewNode* screen = BeginScreen(video ? "RewardedVideo" : "Interstitial");
    if (!screen) return;
    const Vec2 win = winSize_;
    AddImage(screen, "Backdrop", "", {0, 0}, win)->color = kBlack;
    // The creative keeps its 640 x 1136 shape and fills as much of the screen as it can.
    float scale = std::min(win.x / 640, win.y / 1136);
    // On a window of 720 x 1136 the scale is min(1.125, 1) = 1, so the art is 640 wide and the
    // backdrop shows 40 units on either side.
    ViewNode* art = AddImage(screen, "Creative", "Images/ad_full_" + creative.id, {0, 0},
                             {640 * scale, 1136 * scale})
                        ->node();
    showing_->art = art;
    // Copied because the listener outlives the creative reference. The click event is looked up
    // through showing_ at the time of the tap, so none is reported once the ad's state is gone.
    std::string link = creative.link;
    auto* tap = art->AddComponent<engine::ButtonView>();
    tap->targetGraphic = art->GetComponent<engine::ImageView>();
    tap->AddListener([this, link] {
        OpenLink(link);
        if (showing_ && showing_->events.clicked) showing_->events.clicked();
    });

    // Edges of the safe area around the screen's centre. The backdrop and art use the whole
    // window, but whatever must be read or tapped hangs from these.
    const float top = safePosition_.y + safeSize_.y / 2;
    const float right = safePosition_.x + safeSize_.x / 2;
    const float left = safePosition_.x - safeSize_.x / 2;
    const float bottom = safePosition_.y - safeSize_.y / 2;
    // Wide enough for "Anzeige" and "Anuncio", from the same left edge.
    ViewNode* badge = AddImage(screen, "AdBadge", "", {left + 70, top - 34}, {112, 36})->node();
    badge->GetComponent<engine::ImageView>()->color = kGold;
    AddText(badge, "Label", engine::TrIn("badge", "Ad"), {0, 1}, {104, 30}, 24, kDeepRed);
    if (creative.nonPersonalized) MarkNonPersonalized(screen, {left + 174, top - 72}, 320);

    if (video) {
        // The "video": the game's piece drifts over the art while the bar fills.
        showing_->piece = AddImage(screen, "Piece", "Images/star", {0, 0}, {120, 120})->node();
        ViewNode* track =
            AddImage(screen, "Progress", "", {0, bottom + 24}, {win.x - 80, 14})->node();
        track->GetComponent<engine::ImageView>()->color = kTrack;
        // Full width from the start and revealed by fillAmount, so progress changes one number and
        // no layout.
        auto* bar = AddImage(track, "Bar", "", {0, 0}, {win.x - 80, 14});
        bar->color = kGold;
        bar->type = engine::ImageType::Filled;
        bar->fillAmount = 0;
        showing_->bar = bar->node();
        showing_->label =
            AddText(screen, "Remaining",
                    engine::Format(engine::Tr("Reward in {0} s"), {Seconds(kVideoSeconds)}),
                    {0, top - 34}, {360, 44}, 30, kCream, TextAnchor::MiddleCenter, true)
                ->node();
        // A video can be closed from its first frame; leaving before the end means earned never
        // runs and closed reports false.
        showing_->corner = AddButton(screen, "Close", "Images/bt_close", {right - 50, top - 50},
                                     {64, 64}, "", [this] { CloseFullScreen(); })
                               ->node();
    } else {
        // A rounded plate from the machine's counters holds the seconds left.
        ViewNode* dial =
            AddImage(screen, "Countdown", "Images/number_bg", {right - 50, top - 50}, {64, 64})
                ->node();
        // The label is a child of the dial and goes away with it when the close button takes the
        // dial's place.
        showing_->label = AddText(dial, "Seconds", Seconds(kInterstitialCountdown), {0, 2},
                                  {56, 50}, 36, kCream, TextAnchor::MiddleCenter, true)
                              ->node();
        showing_->corner = dial;
    }
}

// Called only while showing_ is set. CloseFullScreen frees the object s refers to, so nothing may
// use s after that call; both closing tests therefore come last in their branch.
void LocalAdNetwork::StepFullScreen(float dt) {
    Showing& s = *showing_;
    s.elapsed += dt;
    const std::string& answer = options_.answer;
    if (s.kind == FullScreenKind::Interstitial) {
        // ended makes the swap from dial to close button happen once. Until then the interstitial
        // has no button that closes it.
        if (!s.ended && s.elapsed >= kInterstitialCountdown) {
            s.ended = true;
            ViewNode* screen = screen_.Get();
            Vec2 at{0, 0};
            // The button takes over the dial's position; the centre is only a fallback for a dial
            // that is already gone.
            if (ViewNode* dial = s.corner.Get()) {
                at = {dial->localPosition.x, dial->localPosition.y};
                dial->Destroy();
            }
            if (screen)
                s.corner = AddButton(screen, "Close", "Images/bt_close", at, {64, 64}, "", [this] {
                               CloseFullScreen();
                           })->node();
        } else if (!s.ended) {
            if (ViewNode* n = s.label.Get())
                n->GetComponent<engine::TextView>()->text =
                    Seconds(kInterstitialCountdown - s.elapsed);
        }
        // The scripted answers: "close" acts as soon as the countdown ends at 5 seconds, "watch" a
        // second later, and both report the ad as watched. With an empty answer the ad waits for a
        // tap.
        if ((answer == "close" && s.ended) ||
            (answer == "watch" && s.elapsed >= kInterstitialCountdown + 1))
            CloseFullScreen();
        return;
    }
    // Capped at 1 because the ad stays up after its end until it is closed: 6 of 12 seconds give
    // 0.5, 15 still give 1.
    double share = std::min(1.0, s.elapsed / kVideoSeconds);
    if (ViewNode* bar = s.bar.Get())
        bar->GetComponent<engine::ImageView>()->fillAmount = float(share);
    if (ViewNode* piece = s.piece.Get()) {
        // A slow figure of eight, turning as it goes, below the creative's title (its upper
        // fifth) and above its line of text: over the art, not the bars beside it on a wide
        // screen.
        double t = s.elapsed * 0.9;
        ViewNode* art = s.art.Get();
        const Vec2 size = art ? Vec2{art->size.x, art->size.y} : winSize_;
        // The doubled angle in y draws the eight, one round in about 7 seconds. On art of 640 x
        // 1136 the piece swings 192 units to each side and moves between about 45 above and 182
        // below the centre.
        piece->localPosition = {float(std::sin(t) * size.x * 0.3),
                                float(std::sin(2 * t) * size.y * 0.1 - size.y * 0.06), 0};
        // 40 degrees a second, wrapped at a full turn: after 10 seconds 400 becomes 40.
        piece->rotationZ = float(std::fmod(s.elapsed * 40, 360.0));
    }
    if (!s.ended && share >= 1) {
        // Set before the reward is reported, so it is earned once, and a handler that closes the
        // ad from inside the event still gets watched as true.
        s.ended = true;
        if (ViewNode* n = s.label.Get())
            n->GetComponent<engine::TextView>()->text = engine::Tr("Reward earned");
        if (s.events.earned) s.events.earned();
        if (!showing_) return;  // the reward handler closed it
    } else if (!s.ended) {
        if (ViewNode* n = s.label.Get())
            n->GetComponent<engine::TextView>()->text =
                engine::Format(engine::Tr("Reward in {0} s"), {Seconds(kVideoSeconds - s.elapsed)});
    }
    // Here "close" leaves after one second, well before the reward, while "watch" stays until 12.5
    // seconds, after it was earned.
    if ((answer == "close" && s.elapsed >= 1) ||
        (answer == "watch" && s.elapsed >= kVideoSeconds + 0.5))
        CloseFullScreen();
}

// Moving between the two pages destroys one and builds the other. The choices live in consent_,
// not in the nodes, so they survive the change; consent_ must be set before this is called.
// CloseScreen comes first because BeginScreen refuses a taken slot, and on the first call it has
// nothing to remove.
void LocalAdNetwork::BuildConsentPage(bool manage) {
    CloseScreen();
    ViewNode* screen = BeginScreen(manage ? "ConsentOptions" : "Consent");
    if (!screen) return;
    if (!manage) {
        ViewNode* panel = AddPanel(screen, winSize_, {580, 700});
        dialog::Title(
            panel,
            consent_->privacyOptions ? engine::Tr("Privacy options") : engine::Tr("Your privacy"),
            270, 460);
        dialog::Body(panel, "Message",
                     engine::Tr("VELMORA and its ad partners store and read information on this "
                                "device to show ads, measure them and improve our games. You can "
                                "change your choice at any time under Privacy Options."),
                     {0, 110}, {470, 220}, 28);
        // The two plain answers discard switches set earlier on the options page; only its Confirm
        // button reports them.
        AddButton(panel, "ConsentButton", "Images/bt_blue_s", {0, -70}, {420, 76},
                  engine::Tr("Consent"), [this] { AnswerConsent("consent"); });
        AddButton(panel, "DoNotConsentButton", "Images/bt_gray", {0, -160}, {420, 76},
                  engine::Tr("Do not consent"), [this] { AnswerConsent("no_consent"); });
        AddButton(panel, "ManageButton", "Images/bt_gray", {0, -250}, {420, 76},
                  engine::Tr("Manage options"), [this] { BuildConsentPage(true); });
        return;
    }
    const auto& purposes = Purposes();
    const float rowStep = 104;
    // The panel grows with the list. Four purposes give 300 + 416 = 716, so top is 358, the rows
    // sit at 198, 94, -10 and -114, and the lower buttons at -288.
    const Vec2 size{590, 300 + rowStep * float(purposes.size())};
    ViewNode* panel = AddPanel(screen, winSize_, size);
    const float top = size.y / 2;
    dialog::Title(panel, engine::Tr("Manage options"), top - 80, 460);
    for (size_t k = 0; k < purposes.size(); ++k) {
        std::string name = "Purpose" + std::to_string(k);
        float y = top - 160 - rowStep * float(k);
        ViewNode* row =
            AddImage(panel, name.c_str(), "Images/number_bg", {0, y}, {500, 90})->node();
        dialog::Body(row, "Name", engine::Tr(purposes[k]), {-50, 0}, {360, 70}, dialog::kListSize)
            ->alignment = TextAnchor::MiddleLeft;
        // Read from consent_, so coming back to this page shows the switches as they were left.
        bool on = consent_->purposes[k];
        // Built without an action because the listener needs the button's own image, which exists
        // only once the button does.
        engine::ButtonView* sw =
            AddButton(row, "Switch", on ? "Images/ad_switch_on" : "Images/ad_switch_off", {180, 0},
                      {84, 44}, "", nullptr);
        engine::ImageView* face = sw->node()->GetComponent<engine::ImageView>();
        // Flips the stored value and then changes the picture to match. face belongs to the same
        // button as this listener, so the pointer lasts as long as the listener can run. Nothing
        // is reported until Confirm.
        sw->AddListener([this, k, face] {
            // Once an answer has been given consent_ is empty, and a late tap must not index into
            // it.
            if (!consent_) return;
            bool now = !consent_->purposes[k];
            consent_->purposes[k] = now;
            face->sprite =
                engine::Resources::LoadSprite(now ? "Images/ad_switch_on" : "Images/ad_switch_off");
        });
    }
    AddButton(panel, "ConfirmButton", "Images/bt_blue_s", {-125, -top + 70}, {230, 76},
              engine::Tr("Confirm"), [this] { AnswerConsent("custom"); });
    // Goes back without undoing anything: changed switches stay in consent_ and reappear if the
    // options are opened again.
    AddButton(panel, "BackButton", "Images/bt_gray", {125, -top + 70}, {230, 76},
              engine::Tr("Back"), [this] { BuildConsentPage(false); });
}

}  // namespace velmora::ads
