// The leaderboard and achievements buttons: open the screen, signing in first when needed.
#include "Dialogs.h"
#include "GPGSIds.h"
#include "Game.h"
#include "platform/engine/Messages.h"
#include "platform/gameservices/GameServices.h"

namespace velmora {

namespace {
void ShowSignedIn(Game& game, GameServices* services, const std::function<void()>& show) {
    if (!services) return;
    if (services->IsAuthenticated()) return show();
    services->Authenticate(true, [&game, show](SignInStatus status) {
        if (status == SignInStatus::Success) return show();
        // A cancelled prompt was the player's own answer; anything else would look like a dead
        // button.
        if (status != SignInStatus::Canceled)
            game.dialogs().ShowNotice(engine::Tr("Sign-In Failed"),
                                      engine::Tr("Could not sign in. Please try again later."));
    });
}
}  // namespace

void Game::OnLeaderBoard() {
    PlaySound(buttonSound, 0);
    GameServices* services = platform_.gameServices;
    ShowSignedIn(*this, services,
                 [services] { services->ShowLeaderboard(GPGSIds::leaderboard_total_wins); });
}

void Game::OnAchievement() {
    PlaySound(buttonSound, 0);
    GameServices* services = platform_.gameServices;
    ShowSignedIn(*this, services, [services] { services->ShowAchievements(); });
}

}  // namespace velmora
