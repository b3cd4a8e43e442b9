// velmora_shots DIR: pictures of every popup, dialog and service screen (the review request, the
// sign-in prompt, a leaderboard with a score on it, the notification permission prompt and
// settings, the consent and privacy forms, the full-screen ads, the info view, free credits,
// achievements, the language picker, the cross-promotion banner, the paytable and the last
// spins), drawn headless by the game's own code, for the docs and for looking at. A view that
// stays after its close (its ad never answered) is a fault: said, and the exit status is 1.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "Assets/Scripts/GPGSIds.h"
#include "Assets/Scripts/GameFace.h"
#include "Assets/Scripts/PaytableView.h"
#include "Assets/Scripts/RewardedAdsScript.h"
#include "Assets/Scripts/Utilities.h"
#include "Assets/Scripts/WinTier.h"
#include "app/Scene.h"
#include "platform/engine/ButtonView.h"
#include "platform/engine/TreeDump.h"
#include "platform/sdl/SdlPlatform.h"

using namespace velmora;

int main(int argc, char** argv) {
    // velmora_shots OUTPUT_DIR [--dumps] [--screen W H [SAFE_X SAFE_Y SAFE_W SAFE_H]] [--dpi N]
    bool dumps = false;
    int screenW = 1080, screenH = 1920;
    std::optional<float> dpi;
    std::optional<std::array<float, 4>> safe;
    // An option where the folder belongs (--help) is not a folder to fill with pictures.
    bool usage = argc < 2 || argv[1][0] == '-';
    for (int i = 2; i < argc && !usage; ++i) {
        std::string a = argv[i];
        if (a == "--dumps") {
            dumps = true;
        } else if (a == "--screen" && i + 2 < argc) {
            screenW = std::atoi(argv[i + 1]), screenH = std::atoi(argv[i + 2]);
            i += 2;
            if (i + 4 < argc && argv[i + 1][0] != '-') {
                safe = {float(std::atof(argv[i + 1])), float(std::atof(argv[i + 2])),
                        float(std::atof(argv[i + 3])), float(std::atof(argv[i + 4]))};
                i += 4;
            }
            usage = screenW < 100 || screenH < 100 || screenW > 4096 || screenH > 4096;
        } else if (a == "--dpi" && i + 1 < argc) {
            // A screen drawn at a share of its pixels keeps its layout at that share of its
            // density.
            dpi = float(std::atof(argv[++i]));
            usage = !(*dpi >= 1 && *dpi <= 2000);
        } else {
            usage = true;
        }
    }
    if (usage) {
        bool help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
        std::fprintf(help ? stdout : stderr,
                     "usage: velmora_shots OUTPUT_DIR [--dumps] [--screen W H [SAFE_X SAFE_Y "
                     "SAFE_W SAFE_H]] [--dpi N]\n");
        return help ? 0 : 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.utc = "2026-12-23T20:00:00.0000000Z";
    o.dataDir = (std::filesystem::temp_directory_path() / "velmora-shots").string();
    std::filesystem::remove_all(o.dataDir);
    o.resources = VELMORA_SOURCE_RESOURCES;
    engine::Resources::SetBuiltFallback(VELMORA_BUILT_RESOURCES);
    // A first start in the consent region. Not headless for the scene, so the ads wait for the
    // clicks below as they wait for a player in a window.
    o.sim = {{"consent.region", "eea"}, {"ads.latency", "0.2"}};
    o.headless = false;
    o.screenW = screenW, o.screenH = screenH, o.safeArea = safe;
    if (dpi) o.dpi = *dpi;
    app::ApplyScreen(o);
    sdl::SdlPlatform platform(true);
    std::string error;
    if (!platform.Init()) return 1;
    auto scene = app::BuildScene(o, error);
    if (!scene) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i)
            scene->loop.Step(1 / 60.f);
    };
    // With --dumps, each picture's screen tree goes beside it as NAME.json.
    auto shot = [&](const char* name) {
        platform.Render(scene->loop);
        platform.Screenshot((out / name).string());
        if (!dumps) return;
        std::ofstream json(out / std::filesystem::path(name).replace_extension(".json"));
        json << "[" << engine::DumpTree(*scene->canvas) << ",\n"
             << engine::DumpTree(*scene->loop.Overlay()) << "]\n";
    };
    auto click = [&](const char* path) {
        engine::ViewNode* n = scene->loop.FindPath(path);
        if (!n) return (void)std::fprintf(stderr, "no %s\n", path);
        n->GetComponent<engine::ButtonView>()->Click();
    };
    // Closing a view may show an interstitial first: its close button is pressed once it is there,
    // until the view is gone.
    bool stuck = false;
    auto closeAd = [&](const char* view) {
        for (int i = 0; i < 60 * 60 && scene->loop.FindPath(view); ++i) {
            steps(1);
            engine::ViewNode* ad = scene->loop.FindPath("_overlay/Ads/Interstitial/Close");
            if (ad && ad->ActiveInHierarchy())
                if (auto* b = ad->GetComponent<engine::ButtonView>()) b->Click();
        }
        // Its ad's answer never came: said, and taken away so the next pictures show their own.
        if (engine::ViewNode* left = scene->loop.FindPath(view)) {
            std::fprintf(stderr, "%s stayed after its close\n", view);
            left->DestroyImmediate();
            stuck = true;
        }
    };
    steps(3);
    // A first start asks for the notification permission over the game.
    shot("notifications-prompt.png");
    click("_overlay/Notifications/PermissionPrompt/Panel/DenyButton");
    steps(40);
    shot("ads-consent.png");
    click("_overlay/Ads/Consent/Panel/ManageButton");
    steps(2);
    click("_overlay/Ads/ConsentOptions/Panel/Purpose1/Switch");
    click("_overlay/Ads/ConsentOptions/Panel/Purpose2/Switch");
    steps(1);
    shot("ads-consent-options.png");
    click("_overlay/Ads/ConsentOptions/Panel/ConfirmButton");
    steps(60);
    shot("ads-banner.png");

    scene->game->ShowInterstitial([] {});
    steps(90);
    shot("ads-interstitial.png");
    steps(300);
    click("_overlay/Ads/Interstitial/Close");
    steps(30);

    // The reward button of the free-credits view carries one of these.
    engine::ViewNode* holder = scene->canvas->AddChild(engine::ViewNode::Make("RewardHolder"));
    auto* rewarded = holder->AddComponent<RewardedAdsScript>(scene->game->Platform().mobileAds,
                                                             scene->game->Platform().videoAds);
    rewarded->LoadAd();
    steps(30);
    rewarded->ShowAd([](bool) {});
    steps(60 * 5);
    shot("ads-rewarded.png");
    click("_overlay/Ads/RewardedVideo/Close");
    holder->Destroy();
    steps(2);

    scene->game->ShowReviewAlert(true);
    steps(1);
    shot("dialog-review.png");
    click("_canvas/Confirm/Popup/Cancel");
    steps(1);

    GameServices& services = *scene->gameServices;
    services.Authenticate(true, [](SignInStatus) {});
    steps(2);
    shot("services-signin.png");
    click("_overlay/GameServices/SignIn/Panel/SignInButton");
    steps(3);
    services.ReportScore(12340, GPGSIds::leaderboard_total_wins, [](bool) {});
    steps(2);
    services.ShowLeaderboard(GPGSIds::leaderboard_total_wins);
    steps(2);
    shot("services-leaderboard.png");
    click("_overlay/GameServices/Leaderboard/Panel/Close");
    steps(2);
    scene->game->OnAchievement();
    steps(2);
    shot("services-achievements.png");
    click("_overlay/GameServices/Achievements/Panel/Close");
    steps(2);

    // The info view offers the privacy options (consent region) and the notification settings
    // (permission denied above).
    scene->game->ShowInfo();
    steps(2);
    shot("info-view.png");
    click("_canvas/InfoView/Popup/Language");
    steps(2);
    shot("language-picker.png");
    click("_canvas/InfoView/LanguagePicker/Panel/Close");
    steps(2);
    click("_canvas/InfoView/Popup/Privacy Options");
    steps(30);
    shot("ads-privacy-options.png");
    click("_overlay/Ads/Consent/Panel/ConsentButton");
    steps(5);
    click("_canvas/InfoView/Popup/Notifications");
    steps(5);
    shot("notifications-settings.png");
    click("_overlay/Notifications/NotificationSettings/Panel/Close");
    steps(2);
    click("_canvas/InfoView/Popup/Close");
    closeAd("_canvas/InfoView");

    scene->game->ShowFreeCredits();
    steps(30);
    shot("free-credits.png");
    click("_canvas/FreeCredits/Popup/Close");
    closeAd("_canvas/FreeCredits");
    // Closing may ask to turn the notifications on; the pictures go on without it.
    while (engine::ViewNode* n = scene->loop.FindPath("_canvas/Confirm/Popup/Cancel")) {
        n->GetComponent<engine::ButtonView>()->Click();
        steps(1);
    }

    // A few spins for the last-spins page.
    for (int i = 0; i < 4; ++i) {
        scene->game->StartSpin();
        steps(60 * 8);
    }
    // Spins, slammed, until a big win celebrates: its picture half a second in.
    GameFace& game = *scene->game;
    for (int i = 0; i < 2000; ++i) {
        while (engine::ViewNode* n = scene->loop.FindPath("_canvas/Confirm/Popup/Cancel")) {
            n->GetComponent<engine::ButtonView>()->Click();
            steps(1);
        }
        game.OnSpinButton();
        steps(2);
        game.HurrySpin();
        for (int f = 0;
             f < 120 && std::count(game.ReelStatus().begin(), game.ReelStatus().end(), 1); ++f)
            steps(1);
        if (TierOf(game.Win(), game.Bet(), game.WinType()) >= WinTier::Big) {
            steps(20);
            shot("celebration-big.png");
            break;
        }
        game.HurrySpin();
        steps(1);
    }
    game.HurrySpin();
    steps(400);
    scene->game->ShowPaytable(false);
    steps(2);
    shot("paytable.png");
    scene->game->ShowPaytable(true);
    steps(2);
    shot("last-spins.png");
    if (engine::ViewNode* v = scene->game->paytableView().View()) v->DestroyImmediate();
    steps(2);

    std::ifstream picture(o.resources + "/Images/ad_full_harbor.png", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(picture), {}};
    if (auto texture = scene->codec->Decode(bytes)) {
        scene->game->ShowBanner(*texture, "https://example.com/harbor");
        steps(30);
        shot("cross-promotion.png");
    }
    std::filesystem::remove_all(o.dataDir);
    return stuck ? 1 : 0;
}
