// The leaderboard and achievements buttons: open the screen, signing in first when needed.
#include "GPGSIds.h"
#include "Game.h"
#include "platform/gameservices/GameServices.h"

namespace velmora {

namespace {
void ShowSignedIn(GameServices* services, const std::function<void()>& show) {
    if (!services) return;
    if (services->IsAuthenticated()) return show();
    services->Authenticate(true, [show](SignInStatus status) {
        if (status == SignInStatus::Success) show();
    });
}
}  // namespace

void Game::OnLeaderBoard() {
    PlaySound(buttonSound, 0);
    GameServices* services = platform_.gameServices;
    ShowSignedIn(services,
                 [services] { services->ShowLeaderboard(GPGSIds::leaderboard_total_wins); });
}

void Game::OnAchievement() {
    PlaySound(buttonSound, 0);
    GameServices* services = platform_.gameServices;
    ShowSignedIn(services, [services] { services->ShowAchievements(); });
}

}  // namespace velmora
