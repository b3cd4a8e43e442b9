// velmora_shots DIR: pictures of the screens a scripted run cannot reach on its own (the review
// request, the sign-in prompt, a leaderboard with a score on it, the notification permission
// prompt, the consent form and the full-screen ads), drawn headless by the game's own code, for
// the docs and for looking at.
#include <cstdio>
#include <filesystem>

#include "Assets/Scripts/GPGSIds.h"
#include "Assets/Scripts/RewardedAdsScript.h"
#include "app/Scene.h"
#include "platform/engine/ButtonView.h"
#include "platform/sdl/SdlPlatform.h"

using namespace velmora;

int main(int argc, char** argv) {
    if (argc != 2) return std::fprintf(stderr, "usage: velmora_shots OUTPUT_DIR\n"), 2;
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.utc = "2026-12-23T20:00:00.0000000Z";
    o.dataDir = (std::filesystem::temp_directory_path() / "velmora-shots").string();
    std::filesystem::remove_all(o.dataDir);
    o.resources = engine::Resources::FindDefaultRoot(argv[0]);
    // A first start in the consent region. Not headless for the scene, so the ads wait for the
    // clicks below as they wait for a player in a window.
    o.sim = {{"consent.region", "eea"}, {"ads.latency", "0.2"}};
    o.headless = false;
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
    auto shot = [&](const char* name) {
        platform.Render(scene->loop);
        platform.Screenshot((out / name).string());
    };
    auto click = [&](const char* path) {
        engine::ViewNode* n = scene->loop.FindPath(path);
        if (!n) return (void)std::fprintf(stderr, "no %s\n", path);
        n->GetComponent<engine::ButtonView>()->Click();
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
    std::filesystem::remove_all(o.dataDir);
    return 0;
}
