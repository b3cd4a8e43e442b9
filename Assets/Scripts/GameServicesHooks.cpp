// The leaderboard and achievements buttons: open the screen, signing in first when needed.
#include "Dialogs.h"
#include "GPGSIds.h"
#include "Game.h"
#include "Machine.h"
#include "SpinHistory.h"
#include "platform/engine/Messages.h"
#include "platform/gameservices/GameServices.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

namespace {
void ShowSignedIn(Game& game, GameServices* services, const std::function<void()>& show) {
    if (!services) return;
    if (services->IsAuthenticated()) return show();
    services->Authenticate(true, [&game, show](SignInStatus status) {
        if (status == SignInStatus::Success) {
            game.ReportPastWins();
            return show();
        }
        // A cancelled prompt was the player's own answer; anything else would look like a dead
        // button.
        if (status != SignInStatus::Canceled)
            game.dialogs().ShowNotice(engine::Tr("Sign-In Failed"),
                                      engine::Tr("Could not sign in. Please try again later."));
    });
}
}  // namespace

void Game::ReportPastWins() {
    GameServices* services = platform_.gameServices;
    if (!services || !services->IsAuthenticated() || !platform_.prefs) return;
    PreferenceStore& prefs = *platform_.prefs;
    const int kinds = int(achievementID.size());
    const int stored = prefs.GetInt(kWinTypesKey, 0);
    int won = stored & ((1 << kinds) - 1);  // a damaged value claims nothing beyond the five
    // Wins from before the key was kept still show in the last spins.
    for (const SpinRecord& spin : lastSpins) {
        if (spin.win <= 0) continue;
        machine::Line items{};
        bool onStrip = true;
        for (int i = 0; i < REEL_COUNT; ++i) {
            onStrip = onStrip && spin.stops[i] >= 0 && spin.stops[i] < REEL_LENGTH;
            if (onStrip) items[i] = reel[i][spin.stops[i]];
        }
        if (!onStrip) continue;
        int type = int(machine::Evaluate(items, spin.bet).type);
        if (type >= 1 && type <= kinds) won |= 1 << (type - 1);
    }
    if (won != stored) prefs.SetInt(kWinTypesKey, won);
    for (int t = 1; t <= kinds; ++t)
        if (won & (1 << (t - 1)))
            services->ReportProgress(achievementID[t - 1], 100.0, [](bool) {});
    int64_t total = std::max(prefs.GetLong("WinAll", 0), int64_t(prefs.GetInt("WinAll", 0)));
    if (total > 0) services->ReportScore(total, GPGSIds::leaderboard_total_wins, [](bool) {});
}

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
