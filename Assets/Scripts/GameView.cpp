// The main screen, built once before the first frame, the speaker switch and the credits granted
// outside a spin.
#include "Blink.h"
#include "Effect.h"
#include "Game.h"
#include "Number.h"
#include "PaytableView.h"
#include "Reel.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Outline.h"
#include "platform/engine/RectClip.h"
#include "platform/engine/Resources.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

using engine::ImageType;
using engine::TextAnchor;

using namespace colors;

namespace {
// Builds the main screen as one tree under the canvas and keeps handles to the parts that change
// later. InitGameView reads the game's state (bet, credit, reel stops, sound and motion settings),
// so that must be loaded first; it places the machine, reels, counters and buttons and ties the
// reels' callbacks to the spin. Positions are offsets from the parent's centre with y upwards.
// After that, OnSound, GrantCredits and RelabelGameView update the finished screen through the
// kept handles and pointers.
constexpr Color kDim{100 / 255.f, 90 / 255.f, 90 / 255.f, 0.5f};
constexpr Color kCoverGrey{0.8f, 0.8f, 0.8f, 1};

// The counters' captions, by the plate they stand on.
struct CounterCaption {
    // Must equal the name the plate's image is created with, as RelabelGameView finds the plate by
    // it.
    const char* plate;
    // The untranslated text: N_ just marks it, and Tr looks it up when the label is written, so it
    // can be translated again.
    const char* caption;
};
// InitGameView picks the captions by index 0, 1 and 2, so the order Bet, Win, Credit has to stay.
constexpr CounterCaption kCaptions[] = {
    {"Bet", N_("BET")}, {"Win", N_("WINNINGS")}, {"Credit", N_("CREDITS")}};

// A digit display: the unlit "8"s behind, the lit value, and its caption.
constexpr size_t kCaptionChild = 2;
// The order of the three children matters: InitGameView takes the unlit digits as child 0, and
// RelabelGameView takes the caption as child kCaptionChild. Returns the lit text, whose value
// changes.
engine::TextView* AddCounter(ViewNode* plate, const char* unlit, const std::string& value,
                             const char* caption, Vec2 digitsSize, TextAnchor align) {
    Place(plate, Game::CreateLabel("", Game::NUMBER_FONT, unlit, 45, kDim, digitsSize, align, 1),
          {0, 5});
    ViewNode* lit = Place(
        plate, Game::CreateLabel("", Game::NUMBER_FONT, value, 45, kRed, digitsSize, align, 1),
        {0, 5});
    lit->AddComponent<engine::Outline>()->effectColor = kDarkRed;
    Place(plate,
          Game::CreateLabel("", Game::COMMON_FONT, engine::Tr(caption), 25, kWhite, Vec2{200, 100},
                            TextAnchor::MiddleCenter, 1),
          {0, 40});
    return lit->GetComponent<engine::TextView>();
}
// On screens wider or taller than the machine the cabinet runs on beside it and above it, so no
// wallpaper shows around the art; the machine and everything on it keep their places.
void AddCabinet(ViewNode* machine, Vec2 win, float w, float M, float T) {
    // A 1000 wide window around a 640 wide machine leaves 180 a side. The wings are 181 wide and
    // centred at 410 either way, so they overlap the machine by half a unit and leave no seam.
    float side = (win.x - w) / 2;
    if (side > 0)
        for (float dir : {-1.f, 1.f})
            Place(machine,
                  Game::CreateImage("Wing", "Images/bg_wing", {side + 1, M}, kWhite,
                                    ImageType::Sliced),
                  {dir * (w + side) / 2, 0});
    float above = win.y / 2 - T;
    if (above > 2)  // not for the rounding left over on a screen of the design's shape
        Place(
            machine,
            Game::CreateImage("Crown", "Images/bg_top", {win.x, above}, kWhite, ImageType::Sliced),
            {0, M / 2 + above / 2});
}
}  // namespace

void Game::InitGameView() {
    if (!_canvas) return;
    float H = WIN_SIZE.y, P = SAFE_POSITION.y;

    ViewNode* gameView = Place(
        _canvas, CreateImage("GameView", "Images/pattern", WIN_SIZE, kWhite, ImageType::Tiled),
        {0, 0});

    engine::SpritePtr bg = engine::Resources::LoadSprite("Images/bg");
    // Without the art the layout falls back to a 640 x 1136 machine.
    float w = bg ? float(bg->width) : 640.0f;
    int half = bg ? bg->height / 2 : 568;
    float T = P + float(half);
    // T is the top of the art and M the height from the screen's bottom edge up to it. With H
    // 1400, P 0 and half 568, T is 568, M is 1268 and the machine's centre lies at -66, so it
    // spans -700 to 568.
    float M = H / 2 + P + float(half);
    ViewNode* machine =
        Place(gameView, CreateImage("Machine", bg, Vec2{w, M}, kWhite, ImageType::Sliced),
              {0, M / 2 - H / 2});
    AddCabinet(machine, WIN_SIZE, w, M, T);
    // The marquee opens the paytable; the art's marquee spans 580 x 374, its centre 285 below T.
    Vec2 m{0, M / 2 - H / 2};
    paytableView_->BuildWings(machine, m, w);
    // Subtracting m turns a GameView position into one inside the machine: with T 568 and m at
    // -66, the marquee's 283 becomes 349.
    marquee = Place(machine,
                    CreateButton(
                        "Marquee", "", {580, 374}, [this] { ShowPaytable(); }, "", ""),
                    Vec2{0, T - 285} - m);
    // The sign is part of the background art, so the button is transparent. Its node still
    // matters: StartCelebration takes its rectangle for the place and size of the show.
    marquee->GetComponent<engine::ImageView>()->color = {1, 1, 1, 0};
    // The speaker switch mirrors the settings button in the safe area's top left corner.
    soundButton = Place(machine,
                        CreateButton(
                            "Sound", isSound ? "Images/bt_sound" : "Images/bt_sound_off", {0, 0},
                            [this] { OnSound(); }, "", ""),
                        Vec2{SAFE_POSITION.x - SAFE_SIZE.x / 2 + 50, P + SAFE_SIZE.y / 2 - 50} - m);

    Place(gameView,
          CreateButton(
              "", "Images/bt_setting", {0, 0}, [this] { ShowInfo(); }, "", ""),
          {SAFE_POSITION.x + SAFE_SIZE.x / 2 - 50, P + SAFE_SIZE.y / 2 - 50});

    BoxLayout l = LayoutBoxes(T);
    ViewNode* panel = Place(
        gameView, CreateImage("Panel Box", "Images/reelBox", {604, 294}, kWhite, ImageType::Sliced),
        {0, l.panelY});
    panelBox = panel;

    _reels.clear();
    for (int i = 0; i < REEL_COUNT; ++i) {
        auto window = CreateImage("Panel", "Images/reel", {0, 0}, kWhite, ImageType::Simple);
        window->AddComponent<engine::RectClip>();
        ViewNode* win = Place(panel, std::move(window), {200.0f * i - 200, 0});
        auto reelNode = ViewNode::Make("Reel_" + std::to_string(i));
        Reel* r = reelNode->AddComponent<Reel>();
        r->InitReel(i, reel[i], reel_index[i]);
        for (Item* item : r->items)
            item->steady = isReducedMotion;
        // These two callbacks drive the spin after SpinReels: one orders the next reel's stop, the
        // other notices the last stop. Without them a spin would never end.
        r->onBroke = [this](int gap, int index) { OnReelBroke(gap, index); };
        r->onStopped = [this](int index) { OnReelStopped(index); };
        reelNode->size = {200, 200};
        // The node is handed over here, not copied, so r still points at the same reel below.
        Place(win, std::move(reelNode), {0, 0});
        r->leftReel = i > 0 ? _reels[i - 1] : nullptr;
        _reels.push_back(r);
    }

    _reelCoverEffect.clear();
    for (int i = 0; i < REEL_COUNT; ++i) {
        ViewNode* cover = Place(panel,
                                CreateImage("ReelCover_" + std::to_string(i), "Images/reel_cover",
                                            {0, 0}, kCoverGrey, ImageType::Simple),
                                {200.0f * i - 200, 0});
        _reelCoverEffect.push_back(cover->AddComponent<Effect>());
        _reelCoverEffect.back()->steady = isReducedMotion;
    }
    Place(panel, CreateImage("Payline", "Images/line_0", {0, 0}, kWhite, ImageType::Simple),
          {0, 0});

    ViewNode* stats = Place(gameView, ViewNode::Make("Stat Box"), {0, l.statY});
    statBox = stats;

    ViewNode* betPlate =
        Place(stats, CreateImage("Bet", "Images/number_bg", {74, 55}, kWhite, ImageType::Sliced),
              {240, -12});
    betNumber = AddCounter(betPlate, "8", FormatN0(bet), kCaptions[0].caption, {40, 100},
                           TextAnchor::MiddleCenter);

    ViewNode* winPlate =
        Place(stats, CreateImage("Win", "Images/number_bg", {150, 55}, kWhite, ImageType::Sliced),
              {90, -12});
    winNumber = AddCounter(winPlate, "8,888", FormatN0(win), kCaptions[1].caption, {100, 100},
                           TextAnchor::MiddleRight);
    winNumber->fontSize = 45;

    ViewNode* creditPlate = Place(
        stats, CreateImage("Credit", "Images/number_bg", {254, 55}, kWhite, ImageType::Sliced),
        {-150, -12});
    // The value starts empty because the Number added below writes the credit.
    engine::TextView* creditText = AddCounter(creditPlate, "888,888,888", "", kCaptions[2].caption,
                                              {210, 100}, TextAnchor::MiddleRight);
    creditLit = creditText;
    creditUnlit = creditPlate->Child(0)->GetComponent<engine::TextView>();
    creditNumber = creditText->node()->AddComponent<Number>();
    creditNumber->SetNumber(_credit);
    creditNumber->SetAudio([this] { PlaySound(creditSound, 0); });

    ViewNode* buttons = Place(gameView, ViewNode::Make("Button Box"), {0, l.buttonY});
    buttonBox = buttons;
    struct ButtonDef {
        const char* sprite;
        const char* pressed;
        float x;
        std::function<void()> onClick;
    };
    // The free button must stay last: the loop overwrites freeButton each time, and the blinking
    // goes to the one left at the end.
    ButtonDef defs[] = {
        {"Images/bt_spin", "Images/bt_spin_on", 220, [this] { OnSpinButton(); }},
        {"Images/bt_betmax", "Images/bt_betmax_on", 100, [this] { OnMaxBetButton(); }},
        {"Images/bt_betone", "Images/bt_betone_on", -10, [this] { OnBetOne(); }},
        {"Images/bt_leader", "Images/bt_leader_on", -120, [this] { OnLeaderBoard(); }},
        {"Images/bt_free", "Images/bt_free_on", -230, [this] { OnFreeCredits(); }},
    };
    ViewNode* freeButton = nullptr;
    for (auto& d : defs)
        freeButton =
            Place(buttons, CreateButton("", d.sprite, {0, 0}, d.onClick, d.pressed, ""), {d.x, 0});
    Blink* blink = freeButton->AddComponent<Blink>();
    blink->steady = isReducedMotion;
    blink->StartBlink("Images/bt_free_fire");

    bottomBox = Place(gameView,
                      CreateImage("Bottom Banner", "Images/bottomBox", {606, l.bottomH}, kWhite,
                                  ImageType::Sliced),
                      {0, l.bottomY});
    // The cabinet's base plate: what the strip shows while no banner fills it. The banner, on the
    // overlay, slides in over it.
    Place(bottomBox.Get(),
          CreateImage("Base", "Images/bottom_plaque", {0, 0}, kWhite, ImageType::Simple), {0, 0})
        ->GetComponent<engine::ImageView>()
        ->raycastTarget = false;
    freeCredit = freeButton;
}

void Game::OnFreeCredits() {
    PlaySound(buttonSound, 0);
    ShowFreeCredits();
}

void Game::OnSound() {
    isSound = !isSound;
    platform_.prefs->SetString("isSound", isSound ? "True" : "False");
    // PlaySound checks the switch just when a sound starts, so sounds already running have to be
    // stopped here.
    if (!isSound) {
        if (reelSource) reelSource->Stop();
        if (audioSource) audioSource->Stop();
    }
    // Comes after the flip, so the click is heard when switching on and not when switching off.
    PlaySound(buttonSound, 0);
    if (ViewNode* b = soundButton.Get())
        if (auto* image = b->GetComponent<engine::ImageView>())
            image->sprite =
                engine::Resources::LoadSprite(isSound ? "Images/bt_sound" : "Images/bt_sound_off");
}

// Can run in the middle of a spin. Credit 10 with bet 3 leaves _credit 7; a grant of 100 then
// shows 107 but stores 110, and UpdateResult later stores 107 plus the win.
void Game::GrantCredits(int64_t amount) {
    _credit = engine::SaturatingAdd(_credit, amount);
    // The spin still turning is not stored yet: its bet stays in the stored credit until its end
    // stores the bet, the win and the count together.
    platform_.prefs->SetLong("Credit", engine::SaturatingAdd(_credit, int64_t(_betInPlay)));
    if (creditNumber) {
        // A win counting up is already in _credit; the spin waiting for its end must still end.
        auto pending = creditNumber->TakePendingCallback();
        // The callback is taken before the number is replaced and called after it, so
        // OnNumberAnimationEnded still clears isSpinning, with the new credit already set.
        // Dropping it would leave the spin open and the buttons blocked.
        creditNumber->SetNumber(_credit);
        if (pending) pending();
    }
}

// Writes the captions again in the current language and leaves the digits alone. Before the screen
// is built statBox is empty and nothing happens.
void Game::RelabelGameView() {
    ViewNode* stats = statBox.Get();
    if (!stats) return;
    for (const CounterCaption& c : kCaptions)
        if (ViewNode* plate = stats->FindChild(c.plate))
            if (ViewNode* label = plate->Child(kCaptionChild))
                if (auto* text = label->GetComponent<engine::TextView>())
                    text->text = engine::Tr(c.caption);
}

}  // namespace velmora
