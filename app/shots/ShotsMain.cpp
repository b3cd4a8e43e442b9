// velmora_shots DIR: pictures of the screens a scripted run cannot reach on its own (the review
// request, the sign-in prompt, the leaderboard and achievements screens, the notification
// permission prompt and settings page), drawn headless by the game's own code, for the docs and
// for looking at.
#include <cstdio>
#include <filesystem>

#include "Assets/Scripts/GPGSIds.h"
#include "Assets/Scripts/Utilities.h"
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
    services.ReportProgress(GPGSIds::achievement_triple_seven, 100, [](bool) {});
    services.ReportProgress(GPGSIds::achievement_three_single_bar, 100, [](bool) {});
    steps(2);
    services.ShowLeaderboard(GPGSIds::leaderboard_total_wins);
    steps(2);
    shot("services-leaderboard.png");
    services.ShowAchievements();
    steps(2);
    shot("services-achievements.png");
    click("_overlay/GameServices/Achievements/Panel/Close");
    steps(2);
    Utilities::OpenNotificationSettings();
    steps(2);
    shot("notifications-settings.png");
    std::filesystem::remove_all(o.dataDir);
    return 0;
}
