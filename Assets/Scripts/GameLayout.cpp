// Screen metrics, the banner-height estimate and re-layout.
#include <algorithm>
#include <cmath>

#include "Game.h"
#include "GoogleMobileAdsScript.h"
#include "PaytableView.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"

namespace velmora {

using engine::ImageType;
using engine::ImageView;
using engine::Screen;
using engine::TextView;

// Three boxes of 294, 90 and 93 units stacked below T - 500 with four equal gaps, above the banner.
Game::BoxLayout Game::LayoutBoxes(float T) const {
    // The origin is the screen's centre with y upwards, so the bottom edge is at -H/2 and H / 2 +
    // P - S / 2 is the strip below the safe area.
    float H = WIN_SIZE.y, P = SAFE_POSITION.y, S = SAFE_SIZE.y, B = BANNER_HEIGHT;
    BoxLayout l;
    // With H = S = 1136, P = 0, B = 100 and T = 568, the space is 536 units; less 477 for the
    // boxes it leaves 59, so g is 14.75.
    l.g = ((H / 2 + T - 500 - B) - (H / 2 + P - S / 2) - 294 - 90 - 93) / 4;
    // Positions are box centres, hence the half heights 147, 45 and 46.5. In the same example they
    // come to -93.75, -300.5 and -406.75.
    l.panelY = T - 500 - l.g - 147;
    l.statY = T - 500 - 2 * l.g - 294 - 45;
    l.buttonY = T - 500 - 3 * l.g - 294 - 90 - 46.5f;
    // Reaches from the screen's bottom edge to the middle of the lowest gap: 107.375 units in the
    // example.
    l.bottomH = l.g / 2 + B + (H / 2 + P - S / 2);
    l.bottomY = l.bottomH / 2 - H / 2;
    return l;
}

// Turns the screen's pixels into layout units through one factor, then prepares the banner and the
// audio channels. The sizes come first because the position and banner height are worked out from
// them.
void Game::Awake() {
    const Screen& s = Screen::Current();
    float a = s.FitFactor();
    SAFE_SIZE = {s.safeW * a, s.safeH * a};
    WIN_SIZE = {s.width * a, s.height * a};
    // Gives the offset of the safe area's centre from the screen's centre. A height of 1136 with a
    // safe height of 1056 starting at 60 gives 60 - 40 = 20.
    SAFE_POSITION = Vec2{s.safeX * a, s.safeY * a} - (WIN_SIZE - SAFE_SIZE) * 0.5f;
    if (engine::FrameLoop* loop = node()->Loop()) loop->time.targetFrameRate = 60;
    // An estimate until the ad reports its height: 90 units at 160 dpi, scaled to this screen, at
    // most 15% of the height but never below 100.
    BANNER_HEIGHT = std::max(100.0f, std::min(a * s.dpi * 90 / 160, WIN_SIZE.y * 0.15f));
    if (_adMob) _adMob->InitAds([this](float pixels) { OnBannerHeight(pixels); });

    audioSource = node()->AddComponent<engine::AudioChannel>();
    reelSource = node()->AddComponent<engine::AudioChannel>();
    reelSource->SetVolume(0.5f);
    reelSource->loop = true;
    if (!reelSound.empty()) reelSource->clip = reelSound[0];
}

void Game::OnBannerHeight(float pixels) {
    // Scales by the share of the screen: 200 pixels of 2272 on a height of 1136 units give 100,
    // plus 5 to spare.
    BANNER_HEIGHT = WIN_SIZE.y * (pixels / float(Screen::Current().height)) + 5;
    AdjustLayout();
}

void Game::AdjustLayout() {
    BoxLayout l = LayoutBoxes(SAFE_POSITION.y + 568);
    // A box that does not exist is passed over; paytableView_ below has no such check and must be
    // set before this runs.
    if (ViewNode* n = panelBox.Get()) n->localPosition = {0, l.panelY, 0};
    if (ViewNode* n = statBox.Get()) n->localPosition = {0, l.statY, 0};
    if (ViewNode* n = buttonBox.Get()) n->localPosition = {0, l.buttonY, 0};
    if (ViewNode* n = bottomBox.Get()) {
        n->size = {606, l.bottomH};
        n->localPosition = {0, l.bottomY, 0};
    }
    paytableView_->FitWings();
}

std::string PopupHost::Language() {
    static const std::pair<const char*, const char*> kCodes[] = {{"Arabic", "ar"},
                                                                 {"Chinese", "zh"},
                                                                 {"ChineseSimplified", "zh"},
                                                                 {"ChineseTraditional", "tw"},
                                                                 {"French", "fr"},
                                                                 {"German", "de"},
                                                                 {"Indonesian", "id"},
                                                                 {"Italian", "it"},
                                                                 {"Japanese", "ja"},
                                                                 {"Korean", "ko"},
                                                                 {"Portuguese", "pt"},
                                                                 {"Russian", "ru"},
                                                                 {"Spanish", "es"},
                                                                 {"Thai", "th"},
                                                                 {"Turkish", "tr"},
                                                                 {"Vietnamese", "vi"}};
    const std::string& lang = Screen::Current().language;
    for (auto& [name, code] : kCodes)
        if (lang == name) return code;
    // Names must match exactly; one not in the table, such as "Polish", gets "en".
    return "en";
}

}  // namespace velmora
