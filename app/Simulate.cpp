#include <cstdio>
#include <ostream>

#include "Assets/Scripts/Game.h"
#include "Tools.h"

namespace velmora::app {

// The game's own guard, bet, draw and settlement, without reels, sound or the store.
SimResult Simulate(long long spins, long long credit, int bet) {
    Game game;
    game._credit = credit;
    game.bet = bet;
    game.reel = Game::STRIPS;
    SimResult r;
    for (long long i = 0; i < spins; ++i) {
        if (!game.CanStartSpin()) {
            r.refused = true;
            break;
        }
        game._credit -= game.bet;
        game.play_count = engine::SaturatingAdd(game.play_count, 1);
        int chance = game.DrawOutcome();
        game._credit = engine::SaturatingAdd(game._credit, int64_t(game.win));
        r.spins += 1;
        r.totalBet = engine::SaturatingAdd(r.totalBet, (long long)game.bet);
        r.totalWon = engine::SaturatingAdd(r.totalWon, (long long)game.win);
        r.hits += game.win > 0;
        r.lucky += chance > 35;
    }
    r.finalCredit = game._credit;
    return r;
}

void PrintSimulation(std::ostream& out, const SimResult& r) {
    char buf[128];
    out << "spins: " << r.spins << "\n";
    out << "total bet: " << r.totalBet << "\n";
    out << "total won: " << r.totalWon << "\n";
    std::snprintf(buf, sizeof buf, "RTP: %.4f%%\n",
                  r.totalBet ? 100.0 * r.totalWon / r.totalBet : 0.0);
    out << buf;
    std::snprintf(buf, sizeof buf, "hit rate: %.4f%%\n", r.spins ? 100.0 * r.hits / r.spins : 0.0);
    out << buf;
    out << "lucky spins: " << r.lucky << "\n";
    out << "final credit: " << r.finalCredit << "\n";
    if (r.refused) out << "stopped early: too few credits for the bet\n";
}

}  // namespace velmora::app
